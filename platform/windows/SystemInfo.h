// Operating-system facts the add-in code asks for: the version, a millisecond tick, the
// elapsed process time (what clock() means on Windows), and environment variables.
#pragma once

#include "platform/windows/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    WCHAR szCSDVersion[128] = {};
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

/// Fills the structure with the configured answer (Windows 10, build 19045, NT platform,
/// unless a test set another). Fails with ERROR_INVALID_PARAMETER when the size field is
/// not sizeof(OSVERSIONINFOW).
BOOL GetVersionExW(LPOSVERSIONINFOW info);

/// Milliseconds of a steady wall clock, wrapping at 2^32 as on Windows.
DWORD GetTickCount();

namespace winplatform {

/// Makes GetVersionExW answer this version (the size field is ignored).
void SetVersionAnswer(const OSVERSIONINFOW& answer);
/// Makes GetVersionExW fail, as a refused query would.
void SetVersionQueryFails();
/// Back to the Windows 10 answer.
void ResetVersionAnswer();

/// Milliseconds since the process started: the value clock() gives on Windows.
long ElapsedProcessMilliseconds();

/// The value of an environment variable, or nothing when it is not set.
std::optional<std::wstring> GetEnvironmentText(std::wstring_view name);

} // namespace winplatform
