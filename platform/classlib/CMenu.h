// Menus of the headless windows: menu handles with their items (commands, separators and
// submenus, each with its grayed, disabled and checked state), menu templates that a resource
// library declares by id and the owning code lays out, and pop-up menus that are tracked for a
// user. No menu is drawn: while a pop-up menu is tracked, the installed menu picker stands in
// for the user and answers the command chosen (or none), as a test or the command-line
// program decides.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/classlib/WinUser.h"

class CWnd;

// Item flags.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

/// The answer of GetMenuState, EnableMenuItem and CheckMenuItem for an item that is not there.
inline constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

/// A new empty menu bar or pop-up menu; destroyed with DestroyMenu.
HMENU CreateMenu();
HMENU CreatePopupMenu();
/// Destroys the menu and its submenus; FALSE for an unknown handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
/// Appends an item: a command (id, text), a separator, or with MF_POPUP the pop-up menu whose
/// handle is passed as the id (the menu then owns it). FALSE for an unknown menu, an unknown
/// submenu, a submenu that is already an item of a menu, or a menu made its own submenu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text);
/// Takes the item out (by command, also in the submenus, or by position); a submenu taken
/// out stays alive and belongs to the caller again. DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
/// Sets MF_GRAYED and MF_DISABLED (EnableMenuItem) or MF_CHECKED (CheckMenuItem) of the item;
/// the flags it had before, or MENU_ITEM_NOT_FOUND.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
/// The item's flags (MF_POPUP items add their item count in the high byte), or
/// MENU_ITEM_NOT_FOUND.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
/// The number of items, or -1 for an unknown menu.
int GetMenuItemCount(HMENU menu);
/// The command id of the item at the position: 0 for a separator, -1 (as UINT) for a submenu
/// or a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
/// The submenu at the position, or null.
HMENU GetSubMenu(HMENU menu, int position);
/// Copies the item's text (cut to maxCount - 1 characters); the characters copied, 0 when
/// there is no such item.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
/// A new menu built from the template of that id: registered, and declared by the module.
/// Null (ERROR_RESOURCE_NAME_NOT_FOUND) otherwise.
HMENU LoadMenuW(HINSTANCE module, UINT id);
/// Tracks the pop-up menu for the user at the screen point: the installed picker answers the
/// command chosen. A command that is no enabled item of the menu (or of its submenus) counts
/// as none. With TPM_RETURNCMD the answer is the command (0 for none); otherwise WM_COMMAND
/// with the command is posted to the owner and the answer is TRUE when one was chosen. FALSE
/// for an unknown menu, one that is no pop-up menu, or an owner that is no live window.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

/// A menu template: what LoadMenuW builds. Items of a submenu are given in `items` of an item
/// whose `popup` is true.
struct MenuItemTemplate {
    UINT id = 0;             ///< command id; 0 with an empty text and no items: a separator
    std::wstring text;
    UINT flags = 0;          ///< MF_GRAYED, MF_DISABLED, MF_CHECKED
    bool popup = false;
    std::vector<MenuItemTemplate> items;
};
struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};

/// Registers (or replaces) the layout of a menu template id.
void AfxRegisterMenuTemplate(UINT nIDResource, MenuTemplate layout);
BOOL AfxUnregisterMenuTemplate(UINT nIDResource);

namespace classlib {
MenuItemTemplate MenuCommand(UINT id, LPCWSTR text, UINT flags = 0);
MenuItemTemplate MenuSeparator();
MenuItemTemplate MenuPopup(LPCWSTR text, std::vector<MenuItemTemplate> items);
} // namespace classlib

/// One tracking of a pop-up menu as the picker sees it.
struct AfxTrackedMenu {
    HMENU menu = nullptr;
    POINT screenPoint{};
    HWND owner = nullptr;
    UINT flags = 0;
};
/// What stands in for the user while a pop-up menu is tracked: answers the command chosen, or
/// 0 to dismiss the menu. The default picker dismisses every menu.
using AfxMenuPicker = std::function<UINT(const AfxTrackedMenu& tracked)>;

/// Installs the picker for every later tracking; an empty one restores the default. Answers
/// the picker installed before.
AfxMenuPicker AfxSetMenuPicker(AfxMenuPicker picker);

/// Installs a picker for the scope's lifetime.
class CMenuPickerScope {
public:
    explicit CMenuPickerScope(AfxMenuPicker picker);
    ~CMenuPickerScope();
    CMenuPickerScope(const CMenuPickerScope&) = delete;
    CMenuPickerScope& operator=(const CMenuPickerScope&) = delete;

private:
    AfxMenuPicker m_previous;
};

namespace classlib {
/// A picker that chooses the command (whether the menu offers it or not; TrackPopupMenu then
/// decides) and records each menu it was shown, as a snapshot, in `shown` when given.
struct MenuSnapshotItem {
    UINT id = 0;  ///< 0 for a separator and a submenu
    std::wstring text;
    UINT flags = 0;
    std::vector<MenuSnapshotItem> items;  ///< a submenu's items
};
std::vector<MenuSnapshotItem> SnapshotMenu(HMENU menu);
AfxMenuPicker PickCommand(UINT command, std::vector<std::vector<MenuSnapshotItem>>* shown = nullptr);
/// Menus made and not yet destroyed (submenus owned by a menu included).
int LiveMenuCount();
} // namespace classlib

/// The class library's menu object: wraps a menu handle it may own.
class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    /// Destroys the menu when one is attached.
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return GetSafeHmenu(); }

    /// A wrapper of the handle that lives as long as the handle (not owning it); null for no
    /// handle or an unknown one.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    /// Builds the menu of the template id from the current resource module.
    BOOL LoadMenu(UINT nIDResource);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};
