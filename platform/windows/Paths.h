// Windows path strings and the file-system calls the add-in code makes with them.
//
// Paths are composed as Windows strings ("D:\app\addin\..\lang\english\KVRESU.DLL") and
// turned into POSIX paths only where a file is opened, by ToPosixPath: backslashes become
// slashes, "." and ".." steps are resolved textually as Windows resolves them, and a drive
// letter is dropped ("D:\x" is "/x", "D:x" is the relative "x"). ToWindowsPath goes the
// other way for paths this platform hands out (module locations, folders).
#pragma once

#include "platform/windows/WinTypes.h"

#include <cstdio>
#include <string>
#include <string_view>

inline constexpr int MAX_PATH = 260;
inline constexpr int _MAX_PATH = 260;
inline constexpr int _MAX_DRIVE = 3;
inline constexpr int _MAX_DIR = 256;
inline constexpr int _MAX_FNAME = 256;
inline constexpr int _MAX_EXT = 256;

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

namespace winplatform {

/// The POSIX path (the bytes of a file name, see WideToFileName) at which a Windows path string
/// is opened.
std::string ToPosixPath(std::wstring_view windowsPath);

/// The Windows form of a POSIX path: slashes become backslashes, no drive letter. Bytes that
/// are no valid UTF-8 are kept (see FileNameToWide), so ToPosixPath gives them back.
std::wstring ToWindowsPath(std::string_view posixPath);

} // namespace winplatform

/// Splits a path into drive ("X:" or empty), directory (with its trailing separator), file
/// name and extension (with its dot). Any output may be null; each part is cut to the
/// standard maximal size (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT, terminator included).
void _wsplitpath(const wchar_t* path, wchar_t* drive, wchar_t* dir, wchar_t* fname, wchar_t* ext);

/// The temporary folder with a trailing backslash: its length, or the size needed
/// (terminator included) when the buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

/// The current folder, with the same result convention as GetTempPathW; 0 on failure.
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

/// Creates one folder; fails with ERROR_ALREADY_EXISTS or ERROR_PATH_NOT_FOUND as on Windows.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES securityAttributes);

/// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL, or INVALID_FILE_ATTRIBUTES when the
/// path does not exist (last error ERROR_FILE_NOT_FOUND).
DWORD GetFileAttributesW(LPCWSTR path);

/// Opens a file named by a Windows path; the mode is that of fopen ("t" and ", ccs=" are accepted).
std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode);
