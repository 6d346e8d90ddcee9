// Message boxes: MessageBoxW with the Windows styles and results, over a process-wide
// service that prints them (console mode) or records them and answers from a queue
// (scripted mode, see Interaction.h).
#pragma once

#include "platform/windows/Interaction.h"
#include "platform/windows/WinTypes.h"

#include <string>
#include <vector>

// Buttons.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
// Icons, which give the severity.
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFBUTTON4 = 0x300;
// Modality and other flags (recorded, no effect here).
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_HELP = 0x4000;
inline constexpr UINT MB_NOFOCUS = 0x8000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x20000;
inline constexpr UINT MB_TOPMOST = 0x40000;
inline constexpr UINT MB_RIGHT = 0x80000;
inline constexpr UINT MB_RTLREADING = 0x100000;

inline constexpr UINT MB_TYPEMASK = 0x0F;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFMASK = 0xF00;
inline constexpr UINT MB_MODEMASK = 0x3000;
inline constexpr UINT MB_MISCMASK = 0xC000;

// Results beyond IDOK..IDNO of WinTypes.h.
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

/// Shows a message box; answers the button chosen, or 0 for a style with no valid button set.
/// A null caption shows as "Error", as on Windows.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);

namespace winplatform {

/// One message box as it was asked for, with the answer it gave.
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::wstring text;
    std::wstring caption;
    UINT style = 0;
    int answer = 0;
};

/// Queues the answer of a later message box in scripted mode (first queued, first used);
/// with the queue empty a box takes its default button.
void QueueMessageBoxAnswer(int answer);

/// The boxes shown in scripted mode since the last clear, oldest first.
std::vector<MessageBoxRecord> MessageBoxRecords();

/// Forgets the recorded boxes and the answers still queued.
void ClearMessageBoxRecords();

/// The result of pressing the default button of a box of this style; 0 when the style has
/// no valid button set. A default button beyond the buttons there are is the first button.
int DefaultMessageBoxAnswer(UINT style);

/// "error", "question", "warning", "information", or "message" when the style has no icon.
const wchar_t* MessageBoxSeverityName(UINT style);

} // namespace winplatform
