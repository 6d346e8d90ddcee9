// kvTreeControl: the tree window of the control. Items are numbered by the tree itself in the
// order they are added; several items can carry the selected mark at once (plain click,
// Ctrl-click toggle, Shift-click range), the tree's caret being one of them. Every walk runs
// over the visible items in display order.
#pragma once

#include "platform/classlib/CTreeCtrl.h"

#include <vector>

class CkvactvTreeCtrlCtrl;

class kvTreeControl : public CTreeCtrl {
    DECLARE_DYNAMIC(kvTreeControl)
public:
    explicit kvTreeControl(CkvactvTreeCtrlCtrl* owner);
    ~kvTreeControl() override;

    /// Adds an item under the item numbered parentId (0: at the top level; the parent is
    /// searched among the first visible item and its next siblings). The new item's number,
    /// or 0 when the parent is not found or the insertion fails.
    LONG AddItem(const CString& name, LONG parentId);
    /// The number of the caret item; -1 without one.
    LONG GetCaretNumber() const;
    /// The visible items in display order.
    std::vector<HTREEITEM> VisibleItems() const;
    /// The visible items that carry the selected mark.
    std::vector<HTREEITEM> MarkedItems() const;
    /// The last visible item that carries the mark, or none.
    HTREEITEM GetLastSelectedItem() const;
    LONG NumberOf(HTREEITEM item) const { return static_cast<LONG>(GetItemData(item)); }
    bool IsMarked(HTREEITEM item) const { return (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0; }
    void SetMark(HTREEITEM item, bool marked);
    /// Removes the caret, then the mark of every visible item.
    void ClearSelection();
    /// Marks the items numbered in the list (the marks of others and the caret stay).
    void MarkNumbers(const LONG* numbers, LONG count);
    /// Removes the caret and its mark; marks of other items stay.
    void RemoveCaretSelection();

    HTREEITEM GetAnchor() const { return m_hAnchor; }
    int GetNotifyFlag() const { return m_bNotify; }

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnDblClk(NMHDR* header, LRESULT* result);
    void OnRClick(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void SelectOnClick(HTREEITEM item, UINT flags);
    void SelectRange(HTREEITEM anchor, HTREEITEM item);

    CkvactvTreeCtrlCtrl* m_pOwner = nullptr;
    LONG m_nCounter = 0;
    int m_bNotify = 0;
    HTREEITEM m_hAnchor = nullptr;
    HTREEITEM m_hClicked = nullptr;
};
