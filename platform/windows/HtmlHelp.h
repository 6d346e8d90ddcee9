// Help and browser requests: HtmlHelpW and HlinkSimpleNavigateToString. Nothing is shown
// here; in console mode the request is printed to standard error, in scripted mode it is
// recorded for tests to read (see Interaction.h).
#pragma once

#include "platform/windows/Interaction.h"
#include "platform/windows/WinTypes.h"

#include <string>
#include <vector>

inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
inline constexpr UINT HH_DISPLAY_TOC = 0x0001;
inline constexpr UINT HH_DISPLAY_INDEX = 0x0002;
inline constexpr UINT HH_DISPLAY_SEARCH = 0x0003;
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;
inline constexpr UINT HH_CLOSE_ALL = 0x0012;

/// Asks for a help file topic; answers no window (null), as when HTML Help shows nothing.
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

/// Asks the browser to open a target. Answers 0 (S_OK), or E_INVALIDARG (0x80070057) for a
/// null or empty target. The COM arguments are not used and may be null.
HRESULT HlinkSimpleNavigateToString(LPCWSTR target, LPCWSTR location, LPCWSTR targetFrameName,
                                    void* unknownHost, void* bindContext, void* bindStatusCallback,
                                    DWORD navigateFlags, DWORD reserved);

namespace winplatform {

struct HelpRequest {
    HWND caller = nullptr;
    std::wstring file;
    UINT command = 0;
    DWORD_PTR data = 0;
};

struct NavigationRequest {
    std::wstring target;
    std::wstring location;
    std::wstring targetFrameName;
};

/// The requests made in scripted mode since the last clear, oldest first.
std::vector<HelpRequest> HelpRequests();
std::vector<NavigationRequest> NavigationRequests();
/// Forgets both kinds of request.
void ClearHelpRequests();

} // namespace winplatform
