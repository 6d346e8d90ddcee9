// Replacing the contents of a file the user named without following a planted link, writing
// into a device or another user's file, or leaving a half-written file in its place.
#pragma once

#include <filesystem>
#include <string>

#include "platform/kernel/Result.h"

namespace kernel {

/// Whether path may be replaced: it is absent, or a regular file of the user's own.
/// WriteFailed naming what it is otherwise (a symbolic link, a directory, a device, a FIFO,
/// another user's file).
Status checkFileReplaceable(const std::filesystem::path& path);

/// Puts text at path through a new file created exclusively beside it ("<name>.tmp-XXXXXX",
/// never through a link), flushed to disk and renamed over path, so that a failure leaves an
/// existing file as it was. A replaced file keeps its mode; a new one takes the umask's.
/// Refuses what checkFileReplaceable refuses.
Status replaceFileContents(const std::filesystem::path& path, const std::string& text);

namespace detail {

/// Writes the whole of text to the file descriptor, going on after interruptions; false when a
/// write fails or writes nothing.
bool writeAll(int fd, const std::string& text);

}  // namespace detail

}  // namespace kernel
