// Version query, clocks and environment access.
#include "platform/windows/SystemInfo.h"

#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace winplatform {
namespace {

// Answers version, clock and environment queries. The version answer lives in one process-wide
// state behind a mutex: the setters replace it or mark the query as failing, and GetVersionExW
// copies it out. Both time functions read the steady clock, one from its epoch and the other from
// processStart.
OSVERSIONINFOW WindowsTenAnswer() {
    OSVERSIONINFOW info;
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    info.dwMajorVersion = 10;
    info.dwMinorVersion = 0;
    info.dwBuildNumber = 19045;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    return info;
}

// The mutex guards both other fields. While fails is set it wins over answer, which stays stored.
struct VersionState {
    std::mutex mutex;
    OSVERSIONINFOW answer = WindowsTenAnswer();
    bool fails = false;
};

// Built on the first call, so it is ready even for callers that run during static initialization.
VersionState& Version() {
    static VersionState state;
    return state;
}

// Taken when the library is loaded, which is at process start for everything linked to it.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

} // namespace

void SetVersionAnswer(const OSVERSIONINFOW& answer) {
    std::lock_guard lock(Version().mutex);
    Version().answer = answer;
    // GetVersionExW copies the whole structure, so this keeps the caller's size field valid for a
    // repeated query.
    Version().answer.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    Version().fails = false;
}

void SetVersionQueryFails() {
    std::lock_guard lock(Version().mutex);
    Version().fails = true;
}

void ResetVersionAnswer() {
    std::lock_guard lock(Version().mutex);
    Version().answer = WindowsTenAnswer();
    Version().fails = false;
}

long ElapsedProcessMilliseconds() {
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::optional<std::wstring> GetEnvironmentText(std::wstring_view name) {
    if (name.empty()) return std::nullopt;
    const char* value = std::getenv(WideToUtf8(name).c_str());
    if (value == nullptr) return std::nullopt;
    // A variable that is set but empty gives an empty text, not nothing. Malformed bytes become
    // U+FFFD.
    return Utf8ToWide(value);
}

} // namespace winplatform

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& state = winplatform::Version();
    std::lock_guard lock(state.mutex);
    if (state.fails) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    *info = state.answer;
    return TRUE;
}

DWORD GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits. Unsigned differences stay right across one wrap: 5 -
    // 4294967290 gives 11.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
