// Dialog templates: the controls a dialog is built from. A resource library declares which
// dialog ids it holds; the layout of each (its controls with class, id, text, style and
// place) is registered here by the code that owns the dialog, or by a test.
#pragma once

#include <string>
#include <vector>

#include "platform/classlib/AfxDefs.h"
#include "platform/classlib/WinUser.h"

/// One control. WS_CHILD and WS_VISIBLE are added when the dialog is built.
struct DialogItemTemplate {
    std::wstring className;  ///< "Button", "Edit", "Static", "ListBox", "ComboBox", "SysTreeView32", "msctls_progress32"...
    UINT id = 0;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{0, 0, 80, 20};  ///< in the dialog's client coordinates, pixels
};

struct DialogTemplate {
    std::wstring caption;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    /// The window rectangle: screen coordinates for a top-level dialog, parent-client ones for
    /// a child dialog (a property page).
    RECT rect{0, 0, 320, 240};
    std::vector<DialogItemTemplate> items;
};

/// Registers (or replaces) the layout of a dialog template id.
void AfxRegisterDialogTemplate(UINT nIDTemplate, DialogTemplate layout);
BOOL AfxUnregisterDialogTemplate(UINT nIDTemplate);
/// The layout a dialog of this id is built from: registered, and declared by the current
/// resource module when one is current (as Windows looks the template up there). Null
/// otherwise, and the dialog then fails to open.
const DialogTemplate* AfxFindDialogTemplate(UINT nIDTemplate);

namespace classlib {

DialogItemTemplate PushButton(UINT id, LPCWSTR text, bool isDefault = false);
DialogItemTemplate CheckBox(UINT id, LPCWSTR text, bool startsGroup = false);
/// An automatic radio button; the first of a group starts it.
DialogItemTemplate RadioButton(UINT id, LPCWSTR text, bool startsGroup = false);
DialogItemTemplate EditBox(UINT id, DWORD style = 0);
DialogItemTemplate Label(UINT id, LPCWSTR text);
DialogItemTemplate ListBoxControl(UINT id, DWORD style = 0);
DialogItemTemplate ComboBoxControl(UINT id, DWORD style = 0);
DialogItemTemplate TreeControl(UINT id, DWORD style = 0);
DialogItemTemplate ProgressBar(UINT id);

} // namespace classlib
