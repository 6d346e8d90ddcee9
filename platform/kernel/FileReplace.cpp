// Replacing the contents of a file the user named, safely: only nothing or a regular file of
// the user's own is replaced, through a new file created exclusively beside it and renamed over
// it once it is on disk.
#include "platform/kernel/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace kernel {
namespace {

/// What a write may replace: nothing, or a regular file of the user's own. The mode of that
/// file, nullopt when there is none yet; an error naming what the path is otherwise.
Result<std::optional<mode_t>> checkWriteTarget(const std::filesystem::path& path) {
  const std::string name = path.string();
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::optional<mode_t>();
    return makeError(ErrorCode::WriteFailed, "cannot write " + name + ": " + std::strerror(errno));
  }
  const auto refuse = [&](const char* what) {
    return makeError(ErrorCode::WriteFailed, "cannot write " + name + ": it " + what);
  };
  if (S_ISLNK(info.st_mode)) return refuse("is a symbolic link");
  if (S_ISDIR(info.st_mode)) return refuse("is a directory");
  if (!S_ISREG(info.st_mode)) return refuse("is not a regular file");
  if (info.st_uid != geteuid()) return refuse("belongs to another user");
  return std::optional<mode_t>(info.st_mode & 0777);
}

/// Creates a new file beside path, exclusively and never through a link: its descriptor and
/// name ("<file name>.tmp-" and six random letters or digits), or the errno of the failure.
std::pair<int, std::string> createTemporaryBeside(const std::filesystem::path& path, int& error) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Kept short enough that the suffix still fits in a file name.
  const std::string base = path.filename().string().substr(0, 200);
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".tmp-";
    for (int i = 0; i < 6; ++i) suffix += kLetters[pick(random)];
    const std::string name = (path.parent_path() / (base + suffix)).string();
    // Mode 0666 lets the umask decide a new file's permissions, as for any other file made.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, name};
    if (errno != EEXIST) break;
  }
  error = errno;
  return {-1, {}};
}

/// Puts text at path through a flushed temporary file renamed over it, so that a failure or a
/// crash leaves the old file whole. A replaced file keeps its mode.
Status replaceFile(const std::filesystem::path& path, const std::string& text, std::optional<mode_t> mode) {
  int error = 0;
  const auto [fd, temporary] = createTemporaryBeside(path, error);
  const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
  if (fd < 0)
    return makeError(ErrorCode::WriteFailed, "cannot create a file in " + folder + ": " + std::strerror(error));
  bool done = detail::writeAll(fd, text) && (!mode || fchmod(fd, *mode) == 0) && fsync(fd) == 0;
  error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && rename(temporary.c_str(), path.string().c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    return makeError(ErrorCode::WriteFailed, "cannot write " + path.string() + ": " + std::strerror(error));
  }
  // The rename itself must reach the disk for the new file to survive a crash.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

}  // namespace

Status checkFileReplaceable(const std::filesystem::path& path) {
  const Result<std::optional<mode_t>> target = checkWriteTarget(path);
  if (!target) return target.error();
  return {};
}

Status replaceFileContents(const std::filesystem::path& path, const std::string& text) {
  if (path.empty() || !path.has_filename()) return makeError(ErrorCode::InvalidArgument, "no file name to write to");
  const Result<std::optional<mode_t>> target = checkWriteTarget(path);
  if (!target) return target.error();
  return replaceFile(path, text, target.value());
}


namespace detail {

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace detail

}  // namespace kernel
