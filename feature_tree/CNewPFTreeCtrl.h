// CNewPFTreeCtrl: the tree control of the tree view. The platform tree selects one item at a
// time; this control keeps a multi-selection in the items' selected bits (plain, Ctrl and
// Shift clicks), tells its parent view of every change it makes with TVN_SELCHANGED, offers
// the context commands that apply to the selection and forwards them to the view. Every
// selection walk runs over the visible items from the root in display order.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CTreeCtrl.h"

#include <vector>

class CPFTreeView;

/// Command ids of the context menu and the control.
namespace pftreecmd {
inline constexpr UINT ID_FEATURE_DETAILS = 32848;
inline constexpr UINT ID_RERECOGNIZE_AS_REVOLVE = 32849;
inline constexpr UINT ID_RERECOGNIZE_AS_EXTRUDE = 32850;
inline constexpr UINT ID_RERECOGNIZE_AS_HOLE = 32851;
inline constexpr UINT ID_COMBINE = 32852;
inline constexpr UINT ID_REQUEST_HOST_VIEW = 32854;
inline constexpr UINT ID_LINEAR_PATTERN = 32858;
inline constexpr UINT ID_CIRCULAR_PATTERN = 32859;
inline constexpr UINT ID_RECTANGULAR_PATTERN = 32860;
inline constexpr UINT ID_CLEAR_SELECTION = 32861;
inline constexpr UINT ID_SKETCH_PATTERN = 32862;
inline constexpr UINT ID_RERECOGNIZE_AS_RIB = 32967;
inline constexpr UINT ID_MIRROR_PATTERN = 33308;
}  // namespace pftreecmd

/// The context menu as pruned for a selection and shown: the commands of the first popup in
/// their positions, with the re-recognition and pattern submenus (empty when removed).
struct KORVAXFUNC_API PFTreeContextMenu {
    std::vector<UINT> commands;        // top-level commands (0 for the separator)
    std::vector<UINT> reRecognitions;  // the re-recognition submenu, when present
    std::vector<UINT> patterns;        // the pattern submenu, when present
    bool hasReRecognitions = false;
    bool hasPatterns = false;
    bool hasSeparator = false;
};

class KORVAXFUNC_API CNewPFTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CNewPFTreeCtrl)
public:
    CNewPFTreeCtrl();
    ~CNewPFTreeCtrl() override;

    // ---- selection queries ----
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) const;
    HTREEITEM GetLastSelectedItem() const;
    int GetSelectedCount(int& count) const;
    int IsRootSelected() const;
    /// Removes the selected bit of every visible item; with keepCaret 0 the caret goes first.
    void ClearSelection(int keepCaret);
    /// The visible items in display order.
    std::vector<HTREEITEM> VisibleItems() const;
    bool IsSelected(HTREEITEM item) const { return item != nullptr && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0; }

    // ---- the flags the view and the tree dialog read ----
    int m_bClickSelection = 0;
    int m_bExtend = 0;
    int m_bToggledOff = 0;
    int m_bClearedSelection = 0;
    HTREEITEM GetClickedItem() const { return m_hClicked; }
    HTREEITEM GetAnchorItem() const { return m_hAnchor; }
    HTREEITEM GetHoverItem() const { return m_hHover; }
    int GetNotifyFlag() const { return m_bNotify; }
    /// The menu the last right click offered (empty when it offered none), and whether one
    /// was offered.
    const PFTreeContextMenu& GetLastContextMenu() const { return m_LastMenu; }
    int HasOfferedContextMenu() const { return m_bMenuOffered; }

    /// Starts or ends the hover highlight of the item: the node's faces in the host are
    /// highlighted (on) or not, and the hover item follows.
    void SetHoverItem(HTREEITEM item, int on);

    BOOL PreTranslateMessage(MSG* message) override;

    // ---- the command handlers (the context menu's, reached by WM_COMMAND) ----
    void OnFeatureDetails();
    void OnClearSelection();

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnReRecognizeAsRevolve();
    void OnReRecognizeAsHole();
    void OnReRecognizeAsExtrude();
    void OnReRecognizeAsRib();
    void OnCombine();
    void OnLinearPattern();
    void OnCircularPattern();
    void OnMirrorPattern();
    void OnRectangularPattern();
    void OnSketchPattern();
    void OnRequestHostView();

    DECLARE_MESSAGE_MAP()

private:
    bool IsUsableHit(CPoint point) const;
    void SelectByClick(HTREEITEM item, UINT flags);
    int SelectRange(HTREEITEM anchor, HTREEITEM item);
    void SetSelected(HTREEITEM item, bool selected);
    void SendSelChanged(HTREEITEM oldItem, HTREEITEM newItem);
    CPFTreeView* ParentView() const;
    /// Loads menu 245, prunes it to what applies to the selection and tracks it at the point
    /// (client coordinates); the chosen command is posted to the control.
    void BuildContextMenu(CPFTreeView* view, CPoint point);

    HTREEITEM m_hClicked = nullptr;
    HTREEITEM m_hAnchor = nullptr;
    HTREEITEM m_hHover = nullptr;
    int m_bNotify = 0;
    int m_bButtonDown = 0;
    PFTreeContextMenu m_LastMenu;
    int m_bMenuOffered = 0;
};
