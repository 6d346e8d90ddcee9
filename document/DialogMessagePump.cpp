// The message pump of the cancel and progress dialogs.
#include "document/DialogMessagePump.h"

#include "platform/classlib/CWnd.h"
#include "platform/classlib/WinUser.h"

namespace document_detail {

// Handles the thread's waiting messages without blocking, so that a dialog stays responsive during
// a long stage.
void PumpDialogMessages(CWnd& dialog, const int& cancelled) {
    MSG message;
    // Both conditions are tested again before each message, because the handler just run may have
    // closed the dialog or set the flag.
    while (dialog.m_hWnd != nullptr && cancelled == 0 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!dialog.IsDialogMessage(&message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        const bool overDialog = message.message == WM_MOUSEMOVE && message.hwnd == dialog.m_hWnd;
        SetCursor(LoadCursor(nullptr, overDialog ? IDC_ARROW : IDC_WAIT));
    }
}

}  // namespace document_detail
