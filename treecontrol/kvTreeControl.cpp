// kvTreeControl: numbering, the multi-selection of clicks and the queries over visible items.
#include "treecontrol/kvTreeControl.h"

#include "treecontrol/CkvactvTreeCtrlCtrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(kvTreeControl, CTreeCtrl)

// A right double click in the tree.
static constexpr UINT NM_RDBLCLK = static_cast<UINT>(-6);

// Tree notifications go to the parent window, and reflection hands them back to the tree.
// SelectOnClick relies on this path when it sends its own TVN_SELCHANGED to the parent and
// OnSelChanged receives it.
BEGIN_MESSAGE_MAP(kvTreeControl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &kvTreeControl::OnSelChanged)
    ON_NOTIFY_REFLECT(NM_DBLCLK, &kvTreeControl::OnDblClk)
    ON_NOTIFY_REFLECT(NM_RCLICK, &kvTreeControl::OnRClick)
    ON_NOTIFY_REFLECT(NM_RDBLCLK, &kvTreeControl::OnRClick)
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Hits that leave a click to the tree itself: empty space and an expand button.
constexpr UINT kDefaultHits = TVHT_NOWHERE | TVHT_ONITEMBUTTON;

}  // namespace

// The owner is a plain pointer and must outlive the tree. The control ensures this by holding the
// tree itself.
kvTreeControl::kvTreeControl(CkvactvTreeCtrlCtrl* owner) : m_pOwner(owner) {}

kvTreeControl::~kvTreeControl() = default;

LONG kvTreeControl::AddItem(const CString& name, LONG parentId) {
    HTREEITEM parent = TVI_ROOT;
    if (parentId != 0) {
        parent = nullptr;
        for (HTREEITEM item = GetFirstVisibleItem(); item != nullptr; item = GetNextSiblingItem(item)) {
            if (NumberOf(item) == parentId) {
                parent = item;
                break;
            }
        }
        if (parent == nullptr) return 0;
    }
    HTREEITEM inserted = InsertItem(name, parent, TVI_LAST);
    // A failed insertion returns before the counter moves, so it uses up no number.
    if (inserted == nullptr) return 0;
    ++m_nCounter;
    // The number is kept as the item's data, where NumberOf reads it back. On a new tree the first
    // item gets 1; adding another with parentId 1 puts it below that item and returns 2.
    SetItemData(inserted, static_cast<DWORD_PTR>(static_cast<ULONG>(m_nCounter)));
    return m_nCounter;
}

LONG kvTreeControl::GetCaretNumber() const {
    HTREEITEM caret = GetSelectedItem();
    return caret != nullptr ? NumberOf(caret) : -1;
}

// Items inside collapsed branches are not reached, and the walk starts at the first item shown in
// the window. The marking and query methods built on this list share that limit.
std::vector<HTREEITEM> kvTreeControl::VisibleItems() const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM item = GetFirstVisibleItem(); item != nullptr; item = GetNextVisibleItem(item)) items.push_back(item);
    return items;
}

std::vector<HTREEITEM> kvTreeControl::MarkedItems() const {
    std::vector<HTREEITEM> items;
    for (HTREEITEM item : VisibleItems())
        if (IsMarked(item)) items.push_back(item);
    return items;
}

// Last means lowest in display order, not most recently clicked.
HTREEITEM kvTreeControl::GetLastSelectedItem() const {
    std::vector<HTREEITEM> marked = MarkedItems();
    return marked.empty() ? nullptr : marked.back();
}

void kvTreeControl::SetMark(HTREEITEM item, bool marked) {
    if (item == nullptr || IsMarked(item) == marked) return;
    // The mask limits the change to the selected bit, so other states such as expanded stay. The
    // caret does not move, which is what allows several marked items.
    SetItemState(item, marked ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

void kvTreeControl::ClearSelection() {
    SelectItem(nullptr);
    for (HTREEITEM item : VisibleItems()) SetMark(item, false);
}

void kvTreeControl::MarkNumbers(const LONG* numbers, LONG count) {
    SetFocus();
    for (HTREEITEM item : VisibleItems()) {
        const LONG number = NumberOf(item);
        // A negative count is raised to 0 so that the end never lies before the start. Numbers
        // without a visible item are passed over: for the list 3, 9 and visible items 1, 2, 3,
        // just item 3 is marked.
        if (std::find(numbers, numbers + std::max<LONG>(count, 0), number) != numbers + std::max<LONG>(count, 0))
            SetMark(item, true);
    }
    if (m_pOwner != nullptr) m_pOwner->Redraw();
}

void kvTreeControl::RemoveCaretSelection() {
    // The caret is read first because it is gone after SelectItem(nullptr). If there was none,
    // SetMark ignores the null item.
    HTREEITEM caret = GetSelectedItem();
    SelectItem(nullptr);
    SetMark(caret, false);
}

void kvTreeControl::OnLButtonDown(UINT nFlags, CPoint point) {
    UINT hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    // The tree's own handling is needed here to expand and collapse. For clicks on an item it is
    // left out, since it would reduce the selection to a single item.
    if ((hit & kDefaultHits) != 0) {
        Default();
        return;
    }
    if (item == nullptr) return;
    SetFocus();
    m_hClicked = item;
    SelectOnClick(item, nFlags);
}

void kvTreeControl::OnLButtonUp(UINT nFlags, CPoint point) {
    UINT hit = 0;
    HitTest(point, &hit);
    if ((hit & kDefaultHits) != 0) return;
    m_hClicked = nullptr;
    Default();
}

void kvTreeControl::SelectOnClick(HTREEITEM item, UINT flags) {
    // SelectItem below can raise selection notifications of its own. The zero flag makes
    // OnSelChanged ignore them, so that a click is reported through the one notification sent at
    // the end.
    m_bNotify = 0;
    NMTREEVIEWW notify;
    notify.itemOld.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    notify.itemOld.hItem = item;
    // Taken before the marks change, so that the notification carries both the old and the new
    // state.
    notify.itemOld.state = GetItemState(item, ~0u);
    notify.itemOld.lParam = static_cast<LPARAM>(GetItemData(item));
    if ((flags & MK_SHIFT) != 0) {
        // Before any other click there may be no anchor and no caret: the clicked item then
        // opens the range itself.
        if (m_hAnchor == nullptr) m_hAnchor = GetSelectedItem();
        if (m_hAnchor == nullptr) m_hAnchor = item;
        SelectRange(m_hAnchor, item);
    } else if ((flags & MK_CONTROL) != 0) {
        // The toggle leaves the caret alone and keeps an existing anchor, so a later Shift-click
        // still starts from that anchor.
        SetMark(item, !IsMarked(item));
        if (m_hAnchor == nullptr) m_hAnchor = item;
    } else {
        ClearSelection();
        SelectItem(item);
        SetMark(item, true);
        m_hAnchor = item;
    }
    // Must come before SendMessage, which runs OnSelChanged before it returns.
    m_bNotify = 1;
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = TVN_SELCHANGED;
    notify.action = 0;
    notify.itemNew = notify.itemOld;
    notify.itemNew.state = GetItemState(item, ~0u);
    parent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

// Marks the run between two items in either direction. With 1 to 5 visible, anchor 4 and a click
// on 2, item 2 opens the range and 4 closes it: 2, 3 and 4 are marked, 1 and 5 lose their marks.
void kvTreeControl::SelectRange(HTREEITEM anchor, HTREEITEM item) {
    std::vector<HTREEITEM> visible = VisibleItems();
    auto first = std::find_if(visible.begin(), visible.end(), [&](HTREEITEM at) { return at == anchor || at == item; });
    if (first == visible.end()) return;
    const bool itemFirst = *first == item;
    SelectItem(anchor);
    SetMark(item, true);
    HTREEITEM opens = itemFirst ? item : anchor;
    HTREEITEM closes = itemFirst ? anchor : item;
    bool inside = false;
    // The list is read anew because moving the caret can scroll the tree or expand a branch.
    for (HTREEITEM at : VisibleItems()) {
        bool mark = inside;
        if (at == opens) inside = mark = true;
        // When anchor and item are the same, the range opens and closes in one step and marks that
        // item alone.
        if (at == closes && (inside || at == opens)) {
            mark = true;
            inside = false;
        }
        SetMark(at, mark);
    }
}

void kvTreeControl::OnSelChanged(NMHDR*, LRESULT* result) {
    if (result != nullptr) *result = 0;
    if (m_bNotify != 1) return;
    // The event reports the caret, which after a Ctrl-click or Shift-click can differ from the
    // clicked item. Without a caret no event is raised.
    HTREEITEM caret = GetSelectedItem();
    if (caret == nullptr) return;
    if (m_pOwner != nullptr) {
        m_pOwner->FireClick(NumberOf(caret));
        m_pOwner->Redraw();
    }
}

void kvTreeControl::OnDblClk(NMHDR*, LRESULT* result) {
    if (result != nullptr) *result = 0;
    HTREEITEM caret = GetSelectedItem();
    if (caret != nullptr && m_pOwner != nullptr) m_pOwner->FireDblClick(NumberOf(caret));
}

void kvTreeControl::OnRClick(NMHDR*, LRESULT* result) {
    // A right click raises no event and changes no mark here; the zero result lets default
    // processing go on.
    if (result != nullptr) *result = 0;
}
