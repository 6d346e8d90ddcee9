// The checks the korvath program makes on its files before anything runs: that the part is
// a regular file it can read, and that the output is a place it may write without losing the
// part or anything that is not the user's own file.
#pragma once

#include "platform/windows/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvathtools {

/// The text of an errno value as it goes into a message: "permission denied".
inline std::string ErrnoText(int error) {
    std::string text = std::strerror(error);
    const bool acronym = text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z';
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && !acronym) text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

/// What is wrong with a part file before it is read ("it is a directory", "permission
/// denied"...), or nullopt: it must be a regular file that can be opened for reading.
/// Opening does not wait on a FIFO put in its place.
inline std::optional<std::string> PartFileProblem(const std::filesystem::path& part) {
    struct stat info {};
    if (::stat(part.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(part.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return "it is a symbolic link to nothing";
        return error == ENOENT ? "no such file" : ErrnoText(error);
    }
    if (S_ISDIR(info.st_mode)) return "it is a directory";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    const int fd = ::open(part.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ErrnoText(errno);
    ::close(fd);
    return std::nullopt;
}

/// Where the rebuilt part of `part` may go: the absolute path of `output` with its folder
/// resolved, as the host is to be handed it. Nullopt, with the reason in `problem`, when the
/// output is the part itself under any name or link, a symbolic link, anything but a regular
/// file, another user's file, in a folder that is missing or not the user's to write in, or
/// a path the host cannot take (a backslash is a separator there).
inline std::optional<std::string> OutputTarget(const std::filesystem::path& part, const std::filesystem::path& output,
                                               std::string& problem) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        problem = std::move(why);
        return std::nullopt;
    };
    if (output.empty() || !output.has_filename()) return refuse("it names no file");
    const std::string name = output.filename().string();
    if (name == "." || name == "..") return refuse("it is a directory");

    struct stat partInfo {};
    struct stat outputInfo {};
    if (::stat(part.c_str(), &partInfo) == 0 && ::stat(output.c_str(), &outputInfo) == 0 &&
        partInfo.st_dev == outputInfo.st_dev && partInfo.st_ino == outputInfo.st_ino)
        return refuse("it is the part itself, which would be lost if the rebuild went wrong");
    if (::lstat(output.c_str(), &outputInfo) == 0) {
        if (S_ISLNK(outputInfo.st_mode)) return refuse("it is a symbolic link");
        if (S_ISDIR(outputInfo.st_mode)) return refuse("it is a directory");
        if (!S_ISREG(outputInfo.st_mode)) return refuse("it is not a regular file");
        if (outputInfo.st_uid != ::geteuid()) return refuse("it belongs to another user");
    } else if (errno != ENOENT) {
        return refuse(ErrnoText(errno));
    }

    const std::filesystem::path folder = output.has_parent_path() ? output.parent_path() : ".";
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return refuse(errno == ENOENT ? "the folder " + folder.string() + " does not exist" : ErrnoText(errno));
    if (!S_ISDIR(folderInfo.st_mode)) return refuse(folder.string() + " is not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return refuse("the folder " + folder.string() + ": " + ErrnoText(errno));
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr) return refuse(ErrnoText(errno));

    std::string target = resolved;
    if (target.back() != '/') target += '/';
    target += name;
    if (target.find('\\') != std::string::npos) return refuse("the host cannot take a path with a backslash");
    if (winplatform::ToPosixPath(winplatform::ToWindowsPath(target)) != target)
        return refuse("the host cannot take this path");
    return target;
}

}  // namespace korvathtools
