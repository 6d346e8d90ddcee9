// The registry of dialog layouts.
#include "platform/classlib/DialogTemplate.h"

#include <map>
#include <utility>

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/windows/ResourceModule.h"

namespace {
/// Layouts by the module that holds them and the template id; a null module is a layout
/// registered while no module was current.
using LayoutKey = std::pair<HINSTANCE, UINT>;
// Built on first use and never freed, so a layout can be registered or looked up while other
// statics are still being constructed or already destroyed. Access to the map takes no lock.
std::map<LayoutKey, DialogTemplate>& Layouts() {
    static auto* layouts = new std::map<LayoutKey, DialogTemplate>;
    return *layouts;
}

DialogItemTemplate Item(LPCWSTR className, UINT id, LPCWSTR text, DWORD style) {
    DialogItemTemplate item;
    item.className = className;
    item.id = id;
    item.text = text != nullptr ? text : L"";
    item.style = style;
    return item;
}
} // namespace

void AfxRegisterDialogTemplate(HINSTANCE module, UINT nIDTemplate, DialogTemplate layout) {
    // Replacing assigns into the existing map entry, so a pointer from an earlier
    // AfxFindDialogTemplate stays valid but shows the new layout. Unregistering erases the entry
    // and leaves such a pointer dangling.
    Layouts()[LayoutKey(module, nIDTemplate)] = std::move(layout);
}

void AfxRegisterDialogTemplate(UINT nIDTemplate, DialogTemplate layout) {
    AfxRegisterDialogTemplate(AfxGetResourceHandle(), nIDTemplate, std::move(layout));
}

BOOL AfxUnregisterDialogTemplate(HINSTANCE module, UINT nIDTemplate) {
    return Layouts().erase(LayoutKey(module, nIDTemplate)) > 0 ? TRUE : FALSE;
}

BOOL AfxUnregisterDialogTemplate(UINT nIDTemplate) {
    // With no module current both calls use the null key, and the second one then just answers
    // FALSE again.
    if (AfxUnregisterDialogTemplate(AfxGetResourceHandle(), nIDTemplate)) return TRUE;
    return AfxUnregisterDialogTemplate(nullptr, nIDTemplate);
}

const DialogTemplate* AfxFindDialogTemplate(HINSTANCE module, UINT nIDTemplate) {
    // This test comes before the registry is searched, so even a layout registered for this very
    // module is not found unless the module declares the id.
    if (module != nullptr && !winplatform::ModuleHasDialog(module, nIDTemplate)) return nullptr;
    auto& layouts = Layouts();
    auto it = layouts.find(LayoutKey(module, nIDTemplate));
    if (it == layouts.end() && module != nullptr) it = layouts.find(LayoutKey(nullptr, nIDTemplate));
    if (it != layouts.end()) return &it->second;
    // A current module never borrows another module's layout; only a null module goes on to the
    // scan below.
    if (module != nullptr) return nullptr;
    // No module is current: any module's layout of the id serves, the earliest loaded first.
    for (const auto& [key, layout] : layouts) {
        // The map sorts by module handle before id, so the match with the lowest handle wins.
        if (key.second == nIDTemplate) return &layout;
    }
    return nullptr;
}

const DialogTemplate* AfxFindDialogTemplate(UINT nIDTemplate) {
    return AfxFindDialogTemplate(AfxGetResourceHandle(), nIDTemplate);
}

BOOL AfxIsDialogTemplateRegistered(HINSTANCE module, UINT nIDTemplate) {
    return Layouts().count(LayoutKey(module, nIDTemplate)) > 0 ? TRUE : FALSE;
}

namespace classlib {

DialogItemTemplate PushButton(UINT id, LPCWSTR text, bool isDefault) {
    return Item(L"Button", id, text, (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP);
}

DialogItemTemplate CheckBox(UINT id, LPCWSTR text, bool startsGroup) {
    return Item(L"Button", id, text, BS_AUTOCHECKBOX | WS_TABSTOP | (startsGroup ? WS_GROUP : 0));
}

DialogItemTemplate RadioButton(UINT id, LPCWSTR text, bool startsGroup) {
    // Only the button that starts the group is a tab stop, so Tab enters the group once and the
    // arrow keys move within it.
    return Item(L"Button", id, text, BS_AUTORADIOBUTTON | (startsGroup ? WS_GROUP | WS_TABSTOP : 0));
}

DialogItemTemplate EditBox(UINT id, DWORD style) { return Item(L"Edit", id, L"", style | WS_TABSTOP | WS_BORDER); }
DialogItemTemplate Label(UINT id, LPCWSTR text) { return Item(L"Static", id, text, 0); }

DialogItemTemplate ListBoxControl(UINT id, DWORD style) {
    return Item(L"ListBox", id, L"", style | LBS_NOTIFY | WS_TABSTOP | WS_BORDER);
}

DialogItemTemplate ComboBoxControl(UINT id, DWORD style) {
    // A style other than 0 replaces CBS_DROPDOWNLIST altogether, so it must name the combo box
    // kind itself; only WS_TABSTOP is added to it.
    return Item(L"ComboBox", id, L"", (style != 0 ? style : CBS_DROPDOWNLIST) | WS_TABSTOP);
}

DialogItemTemplate TreeControl(UINT id, DWORD style) {
    return Item(L"SysTreeView32", id, L"", style | WS_TABSTOP | WS_BORDER);
}

DialogItemTemplate ProgressBar(UINT id) { return Item(L"msctls_progress32", id, L"", WS_BORDER); }

} // namespace classlib
