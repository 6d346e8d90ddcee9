// Recorded or printed help and browser requests.
#include "platform/windows/HtmlHelp.h"

#include "platform/windows/TextConversion.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace winplatform {
namespace {

// Turns each help or browser request into a record or a line on standard error, depending on the
// interaction mode at the time of the call. Scripted requests are appended to two lists under one
// mutex, which tests copy out and clear; console requests are printed and not kept. Optional text
// passed as null becomes an empty string.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

struct HelpState {
    std::mutex mutex;
    std::vector<HelpRequest> help;
    std::vector<NavigationRequest> navigation;
};

HelpState& State() {
    static HelpState state;
    return state;
}

void Print(const std::string& line) {
    std::fputs((line + '\n').c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

// The copy is made before the lock is released, so later requests do not alter the caller's list.
std::vector<HelpRequest> HelpRequests() {
    std::lock_guard lock(State().mutex);
    return State().help;
}

std::vector<NavigationRequest> NavigationRequests() {
    std::lock_guard lock(State().mutex);
    return State().navigation;
}

void ClearHelpRequests() {
    std::lock_guard lock(State().mutex);
    State().help.clear();
    State().navigation.clear();
}

} // namespace winplatform

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
    using namespace winplatform;
    // Copies the file name, so a recorded request does not depend on the caller's buffer.
    HelpRequest request{caller, file != nullptr ? file : L"", command, data};
    if (GetInteractionMode() == InteractionMode::Scripted) {
        std::lock_guard lock(State().mutex);
        State().help.push_back(std::move(request));
        return nullptr;
    }
    Print("help: " + WideToUtf8(request.file) + " command " + std::to_string(command) + " data " +
          std::to_string(data));
    return nullptr;
}

HRESULT HlinkSimpleNavigateToString(LPCWSTR target, LPCWSTR location, LPCWSTR targetFrameName, void*, void*,
                                    void*, DWORD, DWORD) {
    using namespace winplatform;
    // Checked before the mode, so a refused target is neither recorded nor printed.
    if (target == nullptr || *target == L'\0') return kInvalidArgument;
    NavigationRequest request{target, location != nullptr ? location : L"",
                              targetFrameName != nullptr ? targetFrameName : L""};
    if (GetInteractionMode() == InteractionMode::Scripted) {
        std::lock_guard lock(State().mutex);
        State().navigation.push_back(std::move(request));
        return 0;
    }
    std::string line = "browse: " + WideToUtf8(request.target);
    // Target "page.htm" with location "top" prints "browse: page.htm#top"; the frame name is left
    // out.
    if (!request.location.empty()) {
        line += '#';
        line += WideToUtf8(request.location);
    }
    Print(line);
    return 0;
}
