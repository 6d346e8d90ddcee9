// Menus: the table of live menu handles with their items, the menu templates, the pop-up
// tracking through the menu picker, and the CMenu wrapper.
#include "platform/classlib/CMenu.h"

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CWnd.h"
#include "platform/windows/ResourceModule.h"
#include "platform/windows/WinError.h"

#include <algorithm>
#include <map>
#include <memory>

// Implements menus as entries in one table, where each handle leads to a MenuData with its items,
// and submenus are linked both from the item down and from the child up. The global functions look
// a handle up through Find and so answer a dead or null handle with a failure value. Templates
// registered by number are turned into live menus by LoadMenuW. TrackPopupMenu shows nothing
// itself: it asks the installed picker for a command and accepts it if the menu offers it. CMenu
// wraps a handle and destroys the menu in its destructor unless detached, while the wrappers made
// by FromHandle belong to the table and must be detached before they are deleted.
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

struct MenuItem {
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED
    UINT id = 0;
    // Set for pop-up items, whose id stays 0. The submenu's parent field must name the menu that
    // holds this item.
    HMENU submenu = nullptr;
    std::wstring text;
};

struct MenuData {
    bool popup = false;
    // Null for a top-level menu. A menu can sit in one place at a time, and AppendMenuW relies on
    // this field to refuse a second one.
    HMENU parent = nullptr;  // the menu whose item this one is
    std::vector<MenuItem> items;
};

struct MenuTable {
    // Owns the data of every live menu, submenus included. A handle is valid exactly as long as it
    // has an entry here.
    std::map<HMENU, std::unique_ptr<MenuData>> menus;
    std::map<HMENU, std::unique_ptr<CMenu>> wrappers;  // FromHandle's, not owning
    std::map<UINT, MenuTemplate> templates;
    AfxMenuPicker picker;
    ~MenuTable() {
        // The wrappers are detached first because ~CMenu destroys a menu it still holds, which
        // would reach back into this table while it is being torn down.
        for (auto& entry : wrappers) entry.second->Detach();
    }
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

// The handle is searched for as a key and never dereferenced, so a stale handle gives null instead
// of a read of freed memory.
MenuData* Find(HMENU menu) {
    if (menu == nullptr) return nullptr;
    auto& menus = Table().menus;
    const auto found = menus.find(menu);
    return found != menus.end() ? found->second.get() : nullptr;
}

HMENU Make(bool popup) {
    auto data = std::make_unique<MenuData>();
    data->popup = popup;
    // The address of the data serves as the handle. It must be taken before the move, which
    // empties data; the object itself stays at the same address in the map.
    const HMENU handle = reinterpret_cast<HMENU>(data.get());
    Table().menus.emplace(handle, std::move(data));
    return handle;
}

// Pointers that FromHandle gave out for this menu are invalid after this call.
void DropWrapper(HMENU menu) {
    auto& wrappers = Table().wrappers;
    const auto found = wrappers.find(menu);
    if (found == wrappers.end()) return;
    std::unique_ptr<CMenu> wrapper = std::move(found->second);
    wrappers.erase(found);
    // The wrapper is deleted at the end of this function; without the detach its destructor would
    // try to destroy the menu again.
    wrapper->Detach();
}

// Destroys the menu and everything below it, but doesn't touch the item in a parent menu. Callers
// take that item out first, or are destroying the parent as well.
void Destroy(HMENU menu) {
    MenuData* data = Find(menu);
    if (data == nullptr) return;
    // The handles are copied because erasing the menu frees data and its items before the submenus
    // are destroyed.
    std::vector<HMENU> submenus;
    for (const MenuItem& item : data->items)
        if (item.submenu != nullptr) submenus.push_back(item.submenu);
    DropWrapper(menu);
    Table().menus.erase(menu);
    for (HMENU submenu : submenus) Destroy(submenu);
}

/// The menu and index of the item: by position in this menu, or by command here and then in
/// the submenus (depth first).
bool Locate(HMENU menu, UINT item, UINT flags, HMENU& owner, std::size_t& index) {
    MenuData* data = Find(menu);
    if (data == nullptr) return false;
    if ((flags & MF_BYPOSITION) != 0) {
        if (item >= data->items.size()) return false;
        owner = menu;
        index = item;
        return true;
    }
    // The menu's own items are all tried before any submenu is entered. With a pop-up holding
    // command 5 at position 0 and a plain command 5 at position 1, the result is position 1 of
    // this menu. Separators and pop-ups are passed over, since their id of 0 is not a command.
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        const MenuItem& entry = data->items[i];
        if (entry.submenu == nullptr && (entry.flags & MF_SEPARATOR) == 0 && entry.id == item) {
            owner = menu;
            index = i;
            return true;
        }
    }
    for (const MenuItem& entry : data->items)
        if (entry.submenu != nullptr && Locate(entry.submenu, item, flags, owner, index)) return true;
    return false;
}

// The pointer leads into the items vector, so it is good until items are added to or removed from
// that menu, or the menu is destroyed.
MenuItem* Item(HMENU menu, UINT item, UINT flags) {
    HMENU owner = nullptr;
    std::size_t index = 0;
    if (!Locate(menu, item, flags, owner, index)) return nullptr;
    return &Find(owner)->items[index];
}

// Walks up the parent links from menu. AppendMenuW uses it to keep the links free of cycles, which
// this loop and the recursive functions need in order to end.
bool IsAncestorOrSelf(HMENU candidate, HMENU menu) {
    for (HMENU at = menu; at != nullptr;) {
        if (at == candidate) return true;
        const MenuData* data = Find(at);
        at = data != nullptr ? data->parent : nullptr;
    }
    return false;
}

/// 1 when the command is an enabled command item of the menu or of a submenu that can be
/// opened (one that is neither grayed nor disabled).
bool OffersCommand(HMENU menu, UINT command) {
    const MenuData* data = Find(menu);
    // Command 0 means that nothing was picked, so it is refused even if an item has that id.
    if (data == nullptr || command == 0) return false;
    for (const MenuItem& item : data->items) {
        // Skipping a grayed or disabled pop-up hides its whole submenu, even items in it that are
        // enabled themselves.
        if ((item.flags & (MF_GRAYED | MF_DISABLED)) != 0 || (item.flags & MF_SEPARATOR) != 0) continue;
        if (item.submenu != nullptr) {
            if (OffersCommand(item.submenu, command)) return true;
        } else if (item.id == command) {
            return true;
        }
    }
    return false;
}

// Shared by RemoveMenu and DeleteMenu, which differ in what happens to a submenu. By command, the
// item taken may lie in a submenu, so the change is made in owner, not necessarily in menu.
BOOL Take(HMENU menu, UINT position, UINT flags, bool destroy) {
    HMENU owner = nullptr;
    std::size_t index = 0;
    if (!Locate(menu, position, flags, owner, index)) return FALSE;
    MenuData* data = Find(owner);
    // Read before the erase, which invalidates the item.
    const HMENU submenu = data->items[index].submenu;
    data->items.erase(data->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (submenu != nullptr) {
        // A submenu that is kept loses its parent link, so it can be appended elsewhere; from then
        // on it must be destroyed separately.
        if (destroy) Destroy(submenu);
        else if (MenuData* child = Find(submenu)) child->parent = nullptr;
    }
    return TRUE;
}

// Fills the menu from templates, depth first. On failure the items added so far stay in the menu,
// and the caller destroys it.
bool Build(HMENU menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        if (item.popup) {
            const HMENU submenu = Make(true);
            // The submenu is filled before it is attached. If either step fails, no menu holds it
            // yet, so it has to be destroyed here.
            if (!Build(submenu, item.items) ||
                AppendMenuW(menu, MF_POPUP | item.flags, reinterpret_cast<UINT_PTR>(submenu), item.text.c_str()) == FALSE) {
                Destroy(submenu);
                return false;
            }
        } else if (item.id == 0 && item.text.empty()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING | item.flags, item.id, item.text.c_str());
        }
    }
    return true;
}

}  // namespace

HMENU CreateMenu() { return Make(false); }

HMENU CreatePopupMenu() { return Make(true); }

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU menu) {
    MenuData* data = Find(menu);
    if (data == nullptr) return FALSE;
    // A submenu still in its menu is destroyed with it; destroying it alone takes it out first.
    if (data->parent != nullptr) {
        if (MenuData* parent = Find(data->parent)) {
            auto& items = parent->items;
            // Without this the parent would keep an item with a dead submenu handle.
            items.erase(std::remove_if(items.begin(), items.end(), [menu](const MenuItem& item) { return item.submenu == menu; }),
                        items.end());
        }
    }
    Destroy(menu);
    return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text) {
    MenuData* data = Find(menu);
    if (data == nullptr) return FALSE;
    MenuItem item;
    // Just the flags that describe the item's state or kind are stored; others, such as
    // MF_BYPOSITION, are dropped.
    item.flags = flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if ((flags & MF_SEPARATOR) != 0) {
        // A separator wins over the other flags and keeps neither id nor text, whatever was
        // passed.
        item.flags = MF_SEPARATOR;
    } else if ((flags & MF_POPUP) != 0) {
        const HMENU submenu = reinterpret_cast<HMENU>(idOrSubmenu);
        MenuData* child = Find(submenu);
        // The submenu must be live, not yet in a menu, and neither this menu nor one above it. The
        // checks come before any change, so a refusal leaves both menus as they were.
        if (child == nullptr || child->parent != nullptr || IsAncestorOrSelf(submenu, menu)) return FALSE;
        child->parent = menu;
        // A menu made with CreateMenu becomes a pop-up here and stays one after RemoveMenu, so
        // TrackPopupMenu then accepts it.
        child->popup = true;
        item.submenu = submenu;
    } else {
        item.id = static_cast<UINT>(idOrSubmenu);
    }
    if (text != nullptr && (flags & MF_SEPARATOR) == 0) item.text = text;
    data->items.push_back(std::move(item));
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, false); }

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, true); }

// The enable argument carries both the way to find the item and its new state. Passing neither
// MF_GRAYED nor MF_DISABLED enables it. The answer is the earlier state: a grayed item set to
// MF_DISABLED answers MF_GRAYED.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    MenuItem* entry = Item(menu, item, enable);
    if (entry == nullptr) return MENU_ITEM_NOT_FOUND;
    const UINT before = entry->flags & (MF_GRAYED | MF_DISABLED);
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return before;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    MenuItem* entry = Item(menu, item, check);
    if (entry == nullptr) return MENU_ITEM_NOT_FOUND;
    const UINT before = entry->flags & MF_CHECKED;
    // Only the check mark changes; the other flags are kept.
    entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return before;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const MenuItem* entry = Item(menu, item, flags);
    if (entry == nullptr) return MENU_ITEM_NOT_FOUND;
    UINT state = entry->flags;
    // For a pop-up the second byte holds the number of items in its submenu, so three items add
    // 0x300. The mask keeps the count from spilling into higher bits, so 256 items show as 0.
    if (entry->submenu != nullptr) state |= static_cast<UINT>(GetMenuItemCount(entry->submenu) & 0xFF) << 8;
    return state;
}

int GetMenuItemCount(HMENU menu) {
    const MenuData* data = Find(menu);
    return data != nullptr ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const MenuData* data = Find(menu);
    if (data == nullptr || position < 0 || static_cast<std::size_t>(position) >= data->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = data->items[static_cast<std::size_t>(position)];
    // A pop-up has no command, so it answers like a bad position; a separator answers 0.
    if (item.submenu != nullptr) return static_cast<UINT>(-1);
    return (item.flags & MF_SEPARATOR) != 0 ? 0 : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    const MenuData* data = Find(menu);
    if (data == nullptr || position < 0 || static_cast<std::size_t>(position) >= data->items.size()) return nullptr;
    return data->items[static_cast<std::size_t>(position)].submenu;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
    const MenuItem* entry = Item(menu, item, flags);
    if (entry == nullptr) {
        if (buffer != nullptr && maxCount > 0) buffer[0] = L'\0';
        return 0;
    }
    // With no buffer or no room the answer is the full length without terminator, which lets a
    // caller size its buffer.
    if (buffer == nullptr || maxCount <= 0) return static_cast<int>(entry->text.size());
    // The maximum includes the terminator. For "Open" and a maximum of 3, two characters are
    // copied, the buffer holds "Op" and the answer is 2.
    const std::size_t count = std::min(entry->text.size(), static_cast<std::size_t>(maxCount - 1));
    entry->text.copy(buffer, count);
    buffer[count] = L'\0';
    return static_cast<int>(count);
}

HMENU LoadMenuW(HINSTANCE module, UINT id) {
    const auto& templates = Table().templates;
    const auto found = templates.find(id);
    // Both are needed: a registered template for the layout, and the module listing a menu with
    // this id.
    if (found == templates.end() || winplatform::ModuleHasMenu(module, id) == FALSE) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const HMENU menu = Make(false);
    if (!Build(menu, found->second.items)) {
        // Also destroys the submenus that were already attached before the failure.
        Destroy(menu);
        return nullptr;
    }
    return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect) {
    (void)reserved;
    (void)rect;
    const MenuData* data = Find(menu);
    // A menu bar can't be tracked, and the owner must be a live window because the command may be
    // posted to it.
    if (data == nullptr || !data->popup || owner == nullptr || IsWindow(owner) == FALSE) return FALSE;
    AfxTrackedMenu tracked;
    tracked.menu = menu;
    tracked.screenPoint = POINT{x, y};
    tracked.owner = owner;
    tracked.flags = flags;
    // The picker may change the menu table (a test that builds menus); copy it first.
    const AfxMenuPicker picker = Table().picker;
    UINT command = picker ? picker(tracked) : 0;
    // Checked after the picker ran, against the menu as it is now. If the picker destroyed the
    // menu, the lookup fails and nothing counts as picked. The data pointer from above must not be
    // used after the picker.
    if (!OffersCommand(menu, command)) command = 0;
    // The caller gets the command itself, or 0 for none, and no message is posted.
    if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(command);
    if (command == 0) return FALSE;
    // Posted, not sent, so the owner handles the command later from its message queue and not
    // inside this call.
    PostMessageW(owner, WM_COMMAND, static_cast<WPARAM>(command), 0);
    return TRUE;
}

// Replaces a template already registered under the number. Menus loaded earlier are separate
// copies and don't change.
void AfxRegisterMenuTemplate(UINT nIDResource, MenuTemplate layout) { Table().templates[nIDResource] = std::move(layout); }

BOOL AfxUnregisterMenuTemplate(UINT nIDResource) { return Table().templates.erase(nIDResource) != 0 ? TRUE : FALSE; }

// Hands back the previous picker so that the caller can restore it, as CMenuPickerScope does. An
// empty picker makes TrackPopupMenu act as if nothing was picked.
AfxMenuPicker AfxSetMenuPicker(AfxMenuPicker picker) {
    AfxMenuPicker previous = std::move(Table().picker);
    Table().picker = std::move(picker);
    return previous;
}

CMenuPickerScope::CMenuPickerScope(AfxMenuPicker picker) : m_previous(AfxSetMenuPicker(std::move(picker))) {}

// Puts back the picker found at construction, so overlapping scopes must end in the reverse order
// of their start.
CMenuPickerScope::~CMenuPickerScope() { AfxSetMenuPicker(std::move(m_previous)); }

namespace classlib {

MenuItemTemplate MenuCommand(UINT id, LPCWSTR text, UINT flags) {
    MenuItemTemplate item;
    item.id = id;
    item.text = text != nullptr ? text : L"";
    item.flags = flags;
    return item;
}

MenuItemTemplate MenuSeparator() { return MenuItemTemplate{}; }

MenuItemTemplate MenuPopup(LPCWSTR text, std::vector<MenuItemTemplate> items) {
    MenuItemTemplate item;
    item.text = text != nullptr ? text : L"";
    item.popup = true;
    item.items = std::move(items);
    return item;
}

// Copies the whole tree by value, so the result stays readable after the menu changes or is
// destroyed. A dead handle gives an empty list.
std::vector<MenuSnapshotItem> SnapshotMenu(HMENU menu) {
    std::vector<MenuSnapshotItem> snapshot;
    const MenuData* data = Find(menu);
    if (data == nullptr) return snapshot;
    for (const MenuItem& item : data->items) {
        MenuSnapshotItem entry;
        entry.id = item.submenu != nullptr ? 0 : item.id;
        entry.text = item.text;
        entry.flags = item.flags;
        if (item.submenu != nullptr) entry.items = SnapshotMenu(item.submenu);
        snapshot.push_back(std::move(entry));
    }
    return snapshot;
}

// The picker keeps the shown pointer, not a copy, so the vector must outlive it. Each tracking
// adds one snapshot, taken before the command is checked against the menu.
AfxMenuPicker PickCommand(UINT command, std::vector<std::vector<MenuSnapshotItem>>* shown) {
    return [command, shown](const AfxTrackedMenu& tracked) {
        if (shown != nullptr) shown->push_back(SnapshotMenu(tracked.menu));
        return command;
    };
}

// Counts submenus as menus of their own: a bar with two pop-ups gives 3.
int LiveMenuCount() { return static_cast<int>(Table().menus.size()); }

}  // namespace classlib

CMenu::~CMenu() {
    if (m_hMenu != nullptr) DestroyMenu();
}

// Returns the same wrapper for a handle until that menu is destroyed. The table owns it, so
// callers must neither delete it nor keep it longer than the menu.
CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (Find(hMenu) == nullptr) return nullptr;
    auto& wrappers = Table().wrappers;
    auto found = wrappers.find(hMenu);
    if (found == wrappers.end()) {
        auto wrapper = std::make_unique<CMenu>();
        wrapper->m_hMenu = hMenu;
        found = wrappers.emplace(hMenu, std::move(wrapper)).first;
    }
    return found->second.get();
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(::LoadMenuW(AfxGetResourceHandle(), nIDResource)); }

// Refuses a second handle while one is held, and any handle that isn't live. A failed LoadMenuW
// passes null and so ends in FALSE here.
BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu != nullptr || Find(hMenu) == nullptr) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

// Gives up the handle without destroying the menu; whoever receives it is then responsible for it.
HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) return FALSE;
    // The handle is copied and cleared first. If this object is a wrapper from FromHandle,
    // destroying the menu also deletes this object, so no member may be used after the call below.
    const HMENU menu = Detach();
    return ::DestroyMenu(menu);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }

UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // Reads the item directly instead of going through a buffer, so the text is not cut to a
    // maximum. An unknown item empties rString and answers 0.
    const MenuItem* entry = Item(m_hMenu, nIDItem, nFlags);
    rString = entry != nullptr ? CString(entry->text.c_str()) : CString();
    return entry != nullptr ? static_cast<int>(entry->text.size()) : 0;
}

// Null when the position is bad or the item has no submenu, because FromHandle finds no menu for a
// null handle.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // A null pWnd leads to a null owner, which the global function answers with FALSE.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
