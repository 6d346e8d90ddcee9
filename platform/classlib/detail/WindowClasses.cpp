// The built-in window classes: controls, the dialog class with its default handling
// (default button, close as cancel) and the plain window class.
#include <cwctype>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CProgressCtrl.h"
#include "platform/classlib/CStatic.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/detail/WindowTable.h"

namespace classlib::detail {
namespace {

// Maps window class names to a message procedure and a factory for the matching CWnd object, and
// holds the procedure that gives dialogs their behaviour. FindWindowClass walks the table and
// falls back to the plain class, so an unknown name still yields a usable reference. The dialog
// procedure answers default-button and close messages itself and leaves the rest to
// DefaultWindowProc. The id set by DM_SETDEFID is kept as data of the dialog window.
struct DialogData : ControlData {
    UINT defaultId = 0;
    bool defaultKnown = false;
};

UINT DefaultButtonOf(Window& window) {
    auto& data = window.Data<DialogData>();
    // Without a DM_SETDEFID the children are searched afresh on each call, so a button style
    // changed later counts. Once one has come, its id wins, even 0.
    if (!data.defaultKnown) {
        for (HWND child : window.children) {
            Window* control = LookupWindow(child);
            // The button type is a value within BS_TYPEMASK, not a single flag, so it is masked
            // and compared whole.
            if (control != nullptr && control->windowClass->proc == &ButtonProc &&
                (control->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                return control->id;
            }
        }
        return 0;
    }
    return data.defaultId;
}

LRESULT DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = LookupWindow(hWnd);
    if (window == nullptr) return 0;
    switch (message) {
        case DM_GETDEFID: {
            UINT id = DefaultButtonOf(*window);
            return id != 0 ? MAKELONG(static_cast<WORD>(id), DC_HASDEFID) : 0;
        }
        case DM_SETDEFID: {
            auto& data = window->Data<DialogData>();
            data.defaultId = static_cast<UINT>(wParam);
            data.defaultKnown = true;
            return TRUE;
        }
        case WM_CLOSE: {
            // Closing a dialog cancels it, unless its Cancel button is disabled.
            HWND cancel = GetDlgItem(hWnd, IDCANCEL);
            if (cancel != nullptr && !IsWindowEnabled(cancel)) return 0;
            // Nothing is destroyed here: the dialog goes only if its WM_COMMAND handling ends it.
            // Without a Cancel button the command is still sent, with a null lParam.
            SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        default: return DefaultWindowProc(hWnd, message, wParam, lParam);
    }
}

template <class T>
CWnd* Make() {
    return new T;
}

const WindowClass kClasses[] = {
    {L"Button", &ButtonProc, &Make<CButton>},
    {L"Edit", &EditProc, &Make<CEdit>},
    {L"Static", &StaticProc, &Make<CStatic>},
    {L"ListBox", &ListBoxProc, &Make<CListBox>},
    {L"ComboBox", &ComboBoxProc, &Make<CComboBox>},
    {L"SysTreeView32", &TreeViewProc, &Make<CTreeCtrl>},
    {L"msctls_progress32", &ProgressProc, &Make<CProgressCtrl>},
    {L"#32770", &DialogProc, &Make<CWnd>},
};
const WindowClass kPlainClass = {L"", &DefaultWindowProc, &Make<CWnd>};

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    }
    return true;
}

} // namespace

const WindowClass& FindWindowClass(std::wstring_view name) {
    for (const WindowClass& windowClass : kClasses) {
        if (SameName(windowClass.name, name)) return windowClass;
    }
    return kPlainClass;
}

} // namespace classlib::detail
