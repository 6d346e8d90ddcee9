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

/// Registers (or replaces) the layout of a dialog template id held by a resource module.
/// Templates belong to their module: two modules may hold different dialogs under one id.
/// A layout registered for no module (null) serves every module that declares the id and
/// has no layout of its own for it.
void AfxRegisterDialogTemplate(HINSTANCE module, UINT nIDTemplate, DialogTemplate layout);
/// The same for the current resource module (AfxGetResourceHandle).
void AfxRegisterDialogTemplate(UINT nIDTemplate, DialogTemplate layout);
BOOL AfxUnregisterDialogTemplate(HINSTANCE module, UINT nIDTemplate);
/// Takes off the current module's layout of the id, or else the one registered for no module.
BOOL AfxUnregisterDialogTemplate(UINT nIDTemplate);
/// The layout a dialog of this id is built from when the module is current: the module must
/// declare the id (as Windows looks the template up there); then its own layout, else the
/// one registered for no module. With no module current (null) the layout registered for no
/// module serves, else the layout of the earliest loaded module that has one. Null otherwise,
/// and the dialog then fails to open.
const DialogTemplate* AfxFindDialogTemplate(HINSTANCE module, UINT nIDTemplate);
/// The same through the current resource module.
const DialogTemplate* AfxFindDialogTemplate(UINT nIDTemplate);
/// Whether a layout of the id is registered for exactly this module (null: for no module).
BOOL AfxIsDialogTemplateRegistered(HINSTANCE module, UINT nIDTemplate);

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
