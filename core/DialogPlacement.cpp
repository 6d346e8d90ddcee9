// Where the main library's dialogs open and how they remember being moved.
#include "core/DialogPlacement.h"

#include "core/SettingOperations.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/CWnd.h"

// Restores a dialog's position when it opens and records where it is moved afterwards. The two
// functions share the caller's rectangle and flag: placing sets the flag, and the next report of a
// move clears it without storing anything.
void PlaceDialogAtSavedPosition(CWnd& dialog, CRect& saved, int& ignoreNext) {
    ignoreNext = 1;
    const int x = saved.left;
    const int y = saved.top;
    CRect window;
    dialog.GetWindowRect(&window);
    if (x == 0 && y == 0) {
        saved = window;
        dialog.CenterWindow(AfxGetMainWnd());
    } else {
        // The saved corner lies inside frame and caption: with metrics 3 and 19, 200,150 becomes
        // 197,128.
        dialog.MoveWindow(x - GetSystemMetrics(SM_CXDLGFRAME),
                          y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME), window.Width(),
                          window.Height());
    }
}

void KeepDialogPosition(CRect& saved, int& ignoreNext, int x, int y, const wchar_t* setting) {
    if (ignoreNext != 0) {
        ignoreNext = 0;
        return;
    }
    saved.left = x;
    saved.top = y;
    StoreDialogSetting(CString(setting), saved);
}
