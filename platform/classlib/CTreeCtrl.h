// CTreeCtrl: a tree of labelled items (HTREEITEM) with item data, state bits (selection,
// expansion, check-box state image) and the tree notifications (TVN_SELCHANGING,
// TVN_SELCHANGED, TVN_DELETEITEM, TVN_KEYDOWN, NM_CLICK...) sent to the parent through
// WM_NOTIFY. Items are laid out as rows of fixed height so that hit tests and item
// rectangles answer as a drawn tree would.
#pragma once

#include "platform/classlib/CWnd.h"

// Declares the vocabulary of the tree control and the class that drives it. The constants and
// structures carry the values and layout roles of the Win32 tree-view interface, in their
// wide-character form. Callers build a tree with InsertItem, keep the HTREEITEM handles it
// returns, and pass them back to walk, change, select or delete items. Requests travel as TVM_
// messages or method calls; events come back to the parent as WM_NOTIFY with the structures
// declared here. The mask fields decide which parts of an item structure count, so they must be
// set before a structure is passed in.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

class CImageList;

// These four are marker values, never addresses of items, so compare against them before treating
// a handle as a pointer. The cast through ULONG_PTR sign-extends: TVI_ROOT is 0xFFFF0000 in a
// 32-bit build and 0xFFFFFFFFFFFF0000 in a 64-bit one. TVI_ROOT stands for a parent, the other
// three for a position among siblings.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD));

inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_CHECKBOXES = 0x0100;
inline constexpr DWORD TVS_SINGLEEXPAND = 0x0400;

// TVIF_ bits go into TVITEMW::mask and name the fields that are valid on a set or wanted on a get.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
// Bits 12 to 15 hold the state image index; 0 there means that the item has no state image.
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
// Moves an index into the TVIS_STATEIMAGEMASK bits: 1 (unchecked) gives 0x1000 and 2 (checked)
// gives 0x2000. Indexes above 15 do not fit the mask.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }

inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
// Equals TVE_COLLAPSE | TVE_EXPAND, so the action has to be compared as a whole value; testing the
// expand bit alone would also match a toggle.
inline constexpr UINT TVE_TOGGLE = 0x0003;
// A modifier bit to be combined with TVE_COLLAPSE; it also drops the children of the collapsed
// item.
inline constexpr UINT TVE_COLLAPSERESET = 0x8000;

// TVGN_ codes name a relation to a given item. TVGN_CARET, TVGN_DROPHILITE and TVGN_FIRSTVISIBLE
// also serve as the action code when selecting.
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;

// TVC_ values fill the action field of a selection notification and tell what caused the change.
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
// Combines icon (0x02), label (0x04) and state icon (0x40). Test it with a bitwise and: a click on
// the check box gives 0x40 and matches, while the expand button (0x10) and the space right of the
// label (0x20) do not.
inline constexpr UINT TVHT_ONITEM = 0x0046;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;

inline constexpr UINT TVSIL_NORMAL = 0;
inline constexpr UINT TVSIL_STATE = 2;

inline constexpr UINT TVM_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TVM_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TVM_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TVM_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TVM_FIRST + 5;
inline constexpr UINT TVM_GETIMAGELIST = TVM_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TVM_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TVM_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TVM_FIRST + 11;
inline constexpr UINT TVM_GETVISIBLECOUNT = TVM_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TVM_FIRST + 17;
inline constexpr UINT TVM_SORTCHILDREN = TVM_FIRST + 19;
inline constexpr UINT TVM_ENSUREVISIBLE = TVM_FIRST + 20;
inline constexpr UINT TVM_GETITEMSTATE = TVM_FIRST + 39;
inline constexpr UINT TVM_INSERTITEMW = TVM_FIRST + 50;
inline constexpr UINT TVM_GETITEMW = TVM_FIRST + 62;
inline constexpr UINT TVM_SETITEMW = TVM_FIRST + 63;

// Notification codes are negative numbers held in an unsigned field, so compare them as UINT: -2
// is 0xFFFFFFFE. CWnd::OnNotify routes by the low word alone, which for TVN_SELCHANGINGW (-450) is
// 0xFE3E.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);
inline constexpr UINT TVN_KEYDOWN = static_cast<UINT>(-412);
inline constexpr UINT TVN_SELCHANGINGW = static_cast<UINT>(-450);
inline constexpr UINT TVN_SELCHANGEDW = static_cast<UINT>(-451);
inline constexpr UINT TVN_ITEMEXPANDINGW = static_cast<UINT>(-454);
inline constexpr UINT TVN_ITEMEXPANDEDW = static_cast<UINT>(-455);
inline constexpr UINT TVN_DELETEITEMW = static_cast<UINT>(-458);
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGW;
inline constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDW;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGW;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDW;
inline constexpr UINT TVN_DELETEITEM = TVN_DELETEITEMW;

// Used in both directions: mask selects the fields, hItem names the item, and the remaining fields
// are read or filled accordingly.
struct TVITEMW {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    // Limits which bits of state are meaningful; bits outside it are to be ignored.
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    // The capacity in characters of the pszText buffer when text is being fetched; it plays no
    // part when text is being set.
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
using TVITEM = TVITEMW;
using LPTVITEM = TVITEMW*;

// hInsertAfter takes either an existing sibling or one of TVI_FIRST, TVI_LAST and TVI_SORT.
struct TVINSERTSTRUCTW {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEMW item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTW;
using LPTVINSERTSTRUCT = TVINSERTSTRUCTW*;

// For a selection change, itemOld is the item losing the selection and itemNew the one gaining it.
// The header must stay the first member, because WM_NOTIFY hands over an NMHDR pointer that
// handlers cast to this type.
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action = 0;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag{};
};
using NMTREEVIEW = NMTREEVIEWW;
using LPNMTREEVIEW = NMTREEVIEWW*;

// Needs the header first for the same cast as NMTREEVIEWW.
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

// The caller sets pt, in client coordinates; the test fills flags with TVHT_ bits and hItem with
// the item hit, or null.
struct TVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    // Makes only the object; the window comes from Create or from attaching to an existing one.
    CTreeCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    // With the defaults, the item becomes the last top-level one.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    /// Deletes the item and everything under it (TVN_DELETEITEM for each).
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    // The named getters that follow ask for the same relations as the TVGN_ codes.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetLastVisibleItem() const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const;

    // Set mask and hItem before the call, and pszText with cchTextMax as well when asking for
    // text.
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    // The data is pointer-sized and shares its slot with TVITEMW::lParam. When it points to an
    // object, TVN_DELETEITEM is the moment to release it.
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    // Changes just the bits in nStateMask: passing 0 with TVIS_BOLD clears bold and keeps the
    // selection and expansion bits.
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const;
    UINT GetVisibleCount() const;

    /// Makes the item the selected one (TVN_SELCHANGING, which the parent may refuse, then
    /// TVN_SELCHANGED); null clears the selection.
    BOOL SelectItem(HTREEITEM hItem);
    BOOL SelectDropTarget(HTREEITEM hItem);
    BOOL SelectSetFirstVisible(HTREEITEM hItem);
    // nCode is a TVGN_ action, which makes this the general form of the three methods before it.
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    /// Expands the item's ancestors.
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL SortChildren(HTREEITEM hItem);

    /// The check box of the item (state image 2 checked, 1 unchecked).
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);

    // bTextOnly limits the rectangle to the label; otherwise it spans the whole row.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;

    /// Sets the normal (TVSIL_NORMAL) or state (TVSIL_STATE) image list, not owned; the list
    /// set before, or null.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;

private:
    // Borrowed pointers: the caller keeps both lists alive for as long as they are set here.
    CImageList* m_pNormalImages = nullptr;
    CImageList* m_pStateImages = nullptr;
};

namespace classlib::detail {
LRESULT TreeViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
/// Selects as a user's click would (TVC_BYMOUSE).
BOOL UserSelectTreeItem(HWND hWnd, HTREEITEM hItem);
}
