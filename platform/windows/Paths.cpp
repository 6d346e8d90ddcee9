// Windows path strings over POSIX paths, and the folder and file calls made with them.
#include "platform/windows/Paths.h"

#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/detail/ErrnoMapping.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace winplatform {
namespace {

// Converts between Windows and POSIX path strings and carries out folder and file calls on the
// result. The calls that take a path check it for null, pass it through ToPosixPath and hand it to
// the POSIX function; most then turn errno into a Windows last error, while _wfopen reports
// through errno itself. The calls that hand out a folder go the other way, through ToWindowsPath
// and CopyToBuffer. Nothing is kept between calls, apart from the process's own current folder.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

/// The Windows convention of the "fill a buffer" calls: the length copied, or the size needed.
DWORD CopyToBuffer(const std::wstring& text, DWORD bufferLength, LPWSTR buffer) {
    // The two results can be told apart by comparing with the buffer length. For the five
    // characters of "\tmp\", a buffer of 6 is filled and 5 is returned, while a buffer of 5 is
    // left untouched and 6 is returned.
    if (buffer == nullptr || bufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}

// The capacity includes the terminator and must be at least 1, or the subtraction would wrap
// around. A longer part is cut silently: 300 characters into a capacity of 256 leave 255 and the
// terminator.
void CopyPart(std::wstring_view part, wchar_t* out, std::size_t capacity) {
    if (out == nullptr) return;
    const std::size_t n = part.size() < capacity - 1 ? part.size() : capacity - 1;
    part.substr(0, n).copy(out, n);
    out[n] = L'\0';
}

} // namespace

// Splits the path into steps, resolves them on a stack and joins what is left.
// "D:\app\addin\..\lang\" loses its drive, pushes "app" and "addin", pops "addin", pushes "lang"
// and gives "/app/lang/". The disk is not consulted, so a symbolic link before ".." is not
// followed.
std::string ToPosixPath(std::wstring_view windowsPath) {
    std::wstring_view rest = windowsPath;
    if (rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == L':') rest.remove_prefix(2);
    const bool rooted = !rest.empty() && IsSeparator(rest.front());
    const bool trailingSeparator = !rest.empty() && IsSeparator(rest.back());

    std::vector<std::wstring_view> parts;
    std::size_t pos = 0;
    while (pos <= rest.size()) {
        std::size_t end = pos;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::wstring_view part = rest.substr(pos, end - pos);
        if (part.empty() || part == L".") {
            // Repeated separators and "." steps name the same folder.
        } else if (part == L"..") {
            // A ".." cancels the named step before it. With none left, a rooted path drops it, so
            // "\..\x" is "/x", while a relative path keeps it, so "..\..\x" stays "../../x".
            if (!parts.empty() && parts.back() != L"..") {
                parts.pop_back();
            } else if (!rooted) {
                parts.push_back(part);
            }
        } else {
            parts.push_back(part);
        }
        pos = end + 1;
    }

    std::wstring joined = rooted ? L"/" : L"";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += L'/';
        joined += parts[i];
    }
    if (joined.empty()) {
        // Only an empty input gives an empty result. A path whose steps cancel out, such as "a\.."
        // or "D:", means the current folder and becomes ".".
        if (windowsPath.empty()) return {};
        joined = L".";
    }
    // The check on the last character keeps the root "\" from becoming "//".
    if (trailingSeparator && joined.back() != L'/') joined += L'/';
    return WideToFileName(joined);
}

std::wstring ToWindowsPath(std::string_view posixPath) {
    std::wstring path = FileNameToWide(posixPath);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

} // namespace winplatform

// "D:\lang.en\KVRESU.DLL" splits into "D:", "\lang.en\", "KVRESU" and ".DLL". A null path gives
// four empty parts.
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext) {
    std::wstring_view rest = path != nullptr ? std::wstring_view(path) : std::wstring_view();
    std::wstring_view drivePart;
    if (rest.size() >= 2 && rest[1] == L':') {
        drivePart = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    std::size_t lastSeparator = std::wstring_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == L'\\' || rest[i] == L'/') lastSeparator = i;
    }
    const std::size_t nameStart = lastSeparator == std::wstring_view::npos ? 0 : lastSeparator + 1;
    const std::wstring_view dirPart = rest.substr(0, nameStart);
    const std::wstring_view name = rest.substr(nameStart);
    // Searched only in the last step, so a dot in a folder name starts no extension. The last dot
    // counts: "a.b.c" has the extension ".c", and ".cfg" is all extension with an empty name.
    const std::size_t dot = name.rfind(L'.');
    const std::wstring_view namePart = dot == std::wstring_view::npos ? name : name.substr(0, dot);
    const std::wstring_view extPart = dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot);

    winplatform::CopyPart(drivePart, drive, _MAX_DRIVE);
    winplatform::CopyPart(dirPart, dir, _MAX_DIR);
    winplatform::CopyPart(namePart, fname, _MAX_FNAME);
    winplatform::CopyPart(extPart, ext, _MAX_EXT);
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
    const char* tmp = std::getenv("TMPDIR");
    std::wstring folder = winplatform::ToWindowsPath(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    return winplatform::CopyToBuffer(folder, bufferLength, buffer);
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
    std::vector<char> cwd(4096);
    while (getcwd(cwd.data(), cwd.size()) == nullptr) {
        // Only ERANGE means that the buffer was too small. The buffer doubles from 4096 bytes, and
        // the call gives up once a buffer above 1 MiB still does not suffice.
        if (errno != ERANGE || cwd.size() > (1u << 20)) {
            SetLastError(winplatform::detail::WindowsErrorFromErrno(errno));
            return 0;
        }
        cwd.resize(cwd.size() * 2);
    }
    return winplatform::CopyToBuffer(winplatform::ToWindowsPath(cwd.data()), bufferLength, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    if (path == nullptr || *path == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (chdir(winplatform::ToPosixPath(path).c_str()) != 0) {
        // A missing folder is reported as a missing path here; other errors take the common
        // mapping.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : winplatform::detail::WindowsErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    if (path == nullptr || *path == L'\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The mode 0777 is narrowed by the process's umask. Because mkdir makes only the last step,
    // ENOENT means that a parent is missing, hence ERROR_PATH_NOT_FOUND.
    if (mkdir(winplatform::ToPosixPath(path).c_str(), 0777) != 0) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : winplatform::detail::WindowsErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    if (path == nullptr || *path == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
    // missing.
    if (stat(winplatform::ToPosixPath(path).c_str(), &info) != 0) {
        SetLastError(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : winplatform::detail::WindowsErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    std::string posixMode;
    // Reduces the Windows mode to what fopen takes: "rt, ccs=UTF-8" becomes "r", since "t" and
    // spaces are skipped and reading stops at the comma. The encoding named after it has no
    // effect. A character outside the accepted set fails with EINVAL.
    for (const wchar_t* m = mode; *m != L'\0' && *m != L','; ++m) {
        if (*m == L' ' || *m == L't') continue;
        if (*m != L'r' && *m != L'w' && *m != L'a' && *m != L'+' && *m != L'b' && *m != L'x') {
            errno = EINVAL;
            return nullptr;
        }
        posixMode.push_back(static_cast<char>(*m));
    }
    // Reached by modes such as "" or "t", which leave nothing that says how to open the file.
    if (posixMode.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(winplatform::ToPosixPath(path).c_str(), posixMode.c_str());
}
