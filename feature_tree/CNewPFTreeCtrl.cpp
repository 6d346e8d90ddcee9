// CNewPFTreeCtrl: the clicks, the selection walks, the hover item, the context menu's pruning
// and the forwarding of its commands to the tree view.
#include "feature_tree/CNewPFTreeCtrl.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/CFeatDetails.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeView.h"
#include "platform/classlib/CMenu.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFace2.h"
#include "platform/windows/MessageBox.h"

#include <algorithm>

// Keeps a multi-selection on top of a single-caret tree. A mouse press first passes
// PreTranslateMessage, which settles what the focus change did to the selection, then reaches a
// button handler that ends the hover and calls SelectByClick. SelectByClick rewrites the selected
// bits with m_bNotify at 0, then sends the parent one hand-made notification. A right click goes
// on to BuildContextMenu, which asks the view what applies and prunes the menu; the chosen command
// comes back through the message map and is forwarded to the view.
IMPLEMENT_DYNAMIC(CNewPFTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CNewPFTreeCtrl, CTreeCtrl)
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CNewPFTreeCtrl::OnSelChanged)
    ON_WM_KEYDOWN()
    ON_WM_RBUTTONDOWN()
    ON_COMMAND(pftreecmd::ID_FEATURE_DETAILS, &CNewPFTreeCtrl::OnFeatureDetails)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_COMMAND(pftreecmd::ID_RERECOGNIZE_AS_REVOLVE, &CNewPFTreeCtrl::OnReRecognizeAsRevolve)
    ON_COMMAND(pftreecmd::ID_RERECOGNIZE_AS_HOLE, &CNewPFTreeCtrl::OnReRecognizeAsHole)
    ON_COMMAND(pftreecmd::ID_RERECOGNIZE_AS_EXTRUDE, &CNewPFTreeCtrl::OnReRecognizeAsExtrude)
    ON_COMMAND(pftreecmd::ID_RERECOGNIZE_AS_RIB, &CNewPFTreeCtrl::OnReRecognizeAsRib)
    ON_COMMAND(pftreecmd::ID_COMBINE, &CNewPFTreeCtrl::OnCombine)
    ON_COMMAND(pftreecmd::ID_LINEAR_PATTERN, &CNewPFTreeCtrl::OnLinearPattern)
    ON_COMMAND(pftreecmd::ID_CIRCULAR_PATTERN, &CNewPFTreeCtrl::OnCircularPattern)
    ON_COMMAND(pftreecmd::ID_MIRROR_PATTERN, &CNewPFTreeCtrl::OnMirrorPattern)
    ON_COMMAND(pftreecmd::ID_RECTANGULAR_PATTERN, &CNewPFTreeCtrl::OnRectangularPattern)
    ON_COMMAND(pftreecmd::ID_SKETCH_PATTERN, &CNewPFTreeCtrl::OnSketchPattern)
    ON_COMMAND(pftreecmd::ID_REQUEST_HOST_VIEW, &CNewPFTreeCtrl::OnRequestHostView)
    ON_COMMAND(pftreecmd::ID_CLEAR_SELECTION, &CNewPFTreeCtrl::OnClearSelection)
END_MESSAGE_MAP()

namespace {

// Leaves out the indent and the expand button: IsUsableHit accepts those hits, but they must go to
// Default rather than select anything.
constexpr UINT kOnItem = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

// Keys for which PreTranslateMessage dispatches at once, bypassing the base class. OnKeyDown then
// passes just 0x21 to 0x28 on to Default.
bool IsKeyDispatchedDirectly(WPARAM key) {
    switch (key) {
    case 0x21: case 0x22: case 0x23: case 0x24:
    case 0x25: case 0x26: case 0x27: case 0x28:
    case 0x20: case 0x1B: case 0x0D: case 0x6B: case 0x6D:
        return true;
    default:
        return false;
    }
}

}  // namespace

CNewPFTreeCtrl::CNewPFTreeCtrl() = default;

CNewPFTreeCtrl::~CNewPFTreeCtrl() = default;

// Returns a snapshot, so callers may change item states while they walk it. Items under a
// collapsed parent aren't in it, hence they are neither counted nor cleared by the walks below.
// Without a window the list is empty.
std::vector<HTREEITEM> CNewPFTreeCtrl::VisibleItems() const {
    std::vector<HTREEITEM> items;
    if (GetSafeHwnd() == nullptr) return items;
    for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextVisibleItem(item)) items.push_back(item);
    return items;
}

HTREEITEM CNewPFTreeCtrl::GetFirstSelectedItem() const {
    for (HTREEITEM item : VisibleItems())
        if (IsSelected(item)) return item;
    return nullptr;
}

// The match is tested before past is set, so the given item is never returned itself. With A and C
// selected out of A, B, C, asking after A gives C and asking after C gives null. A null or hidden
// item also gives null. Each call rebuilds the visible list.
HTREEITEM CNewPFTreeCtrl::GetNextSelectedItem(HTREEITEM after) const {
    bool past = false;
    for (HTREEITEM item : VisibleItems()) {
        if (past && IsSelected(item)) return item;
        if (item == after) past = true;
    }
    return nullptr;
}

HTREEITEM CNewPFTreeCtrl::GetLastSelectedItem() const {
    HTREEITEM last = nullptr;
    for (HTREEITEM item : VisibleItems())
        if (IsSelected(item)) last = item;
    return last;
}

int CNewPFTreeCtrl::GetSelectedCount(int& count) const {
    count = 0;
    for (HTREEITEM item : VisibleItems())
        if (IsSelected(item)) ++count;
    return 1;
}

int CNewPFTreeCtrl::IsRootSelected() const {
    HTREEITEM root = GetSafeHwnd() != nullptr ? GetRootItem() : nullptr;
    return IsSelected(root) ? 1 : 0;
}

void CNewPFTreeCtrl::SetSelected(HTREEITEM item, bool selected) {
    if (item == nullptr || IsSelected(item) == selected) return;
    SetItemState(item, selected ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

// A nonzero keepCaret leaves the caret where it is, but the caret item still loses its selected
// bit in the loop.
void CNewPFTreeCtrl::ClearSelection(int keepCaret) {
    if (keepCaret == 0) SelectItem(nullptr);
    for (HTREEITEM item : VisibleItems()) SetSelected(item, false);
}

// Rejects empty space and the area to the right of a label. The button handlers drop such clicks
// entirely, so they don't disturb the selection. The cast is needed because HitTest is called from
// a const method.
bool CNewPFTreeCtrl::IsUsableHit(CPoint point) const {
    UINT hit = 0;
    const_cast<CNewPFTreeCtrl*>(this)->HitTest(point, &hit);
    return (hit & (TVHT_NOWHERE | TVHT_ONITEMRIGHT)) == 0;
}

// Null when the parent is missing or of another class; the callers then skip the forwarding.
CPFTreeView* CNewPFTreeCtrl::ParentView() const {
    CWnd* parent = GetParent();
    return parent != nullptr ? dynamic_cast<CPFTreeView*>(parent) : nullptr;
}

// SendMessage is synchronous, so the parent has dealt with the change on return, and flags it
// should read must be set before the call.
void CNewPFTreeCtrl::SendSelChanged(HTREEITEM oldItem, HTREEITEM newItem) {
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    NMTREEVIEWW notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = TVN_SELCHANGED;
    notify.action = 0;
    auto describe = [this](TVITEMW& entry, HTREEITEM item) {
        // A null item leaves its entry zeroed with mask 0, so the receiver can tell that no item
        // is described.
        if (item == nullptr) return;
        entry.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        entry.hItem = item;
        entry.state = GetItemState(item, ~0u);
        entry.lParam = static_cast<LPARAM>(GetItemData(item));
    };
    describe(notify.itemOld, oldItem);
    describe(notify.itemNew, newItem);
    parent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

void CNewPFTreeCtrl::SelectByClick(HTREEITEM item, UINT flags) {
    // Stays 0 while the bits are rewritten, which makes OnSelChanged answer 1 for the control's
    // own intermediate changes.
    m_bNotify = 0;
    if ((flags & MK_SHIFT) != 0) {
        // Without an anchor the caret stands in, and failing that the clicked item, which gives a
        // range of one. The anchor then stays put: after a plain click on A, Shift clicks on C and
        // then E select A to C and then A to E.
        if (m_hAnchor == nullptr) m_hAnchor = GetSelectedItem();
        if (m_hAnchor == nullptr) m_hAnchor = item;
        SelectRange(m_hAnchor, item);
        m_bExtend = 1;
    } else if ((flags & MK_CONTROL) != 0) {
        if (IsSelected(item)) {
            SetSelected(item, false);
            m_bToggledOff = 1;
        } else {
            SetSelected(item, true);
            m_bToggledOff = 0;
        }
        // An existing anchor survives a Ctrl click, so a later Shift click still measures its
        // range from there.
        if (m_hAnchor == nullptr) m_hAnchor = item;
        m_bExtend = 1;
    } else {
        // Dropping the caret first makes SelectItem take effect even when the clicked item already
        // was the caret.
        ClearSelection(0);
        SelectItem(item);
        SetSelected(item, true);
        m_hAnchor = item;
        m_bExtend = 0;
    }
    m_bNotify = 1;
    if (GetParent() == nullptr) return;
    // Raised before the notification, so that the parent can read it while handling the message.
    m_bClickSelection = 1;
    // Both callers store the item in m_hClicked beforehand, so the old and new entries describe
    // the same item in its state after the click. The receiver can't work out the difference from
    // them.
    SendSelChanged(item, m_hClicked);
}

int CNewPFTreeCtrl::SelectRange(HTREEITEM anchor, HTREEITEM item) {
    std::vector<HTREEITEM> visible = VisibleItems();
    auto first = std::find_if(visible.begin(), visible.end(), [&](HTREEITEM at) { return at == anchor || at == item; });
    // With neither end visible nothing has been changed yet.
    if (first == visible.end()) return 0;
    // The order on screen, not the order of clicking, decides which end opens the range. With
    // items A, B, C, D, anchor C and a click on A, A opens and C closes: A, B and C are marked and
    // D is cleared.
    const bool itemFirst = *first == item;
    SelectItem(anchor);
    SetSelected(item, true);
    HTREEITEM opens = itemFirst ? item : anchor;
    HTREEITEM closes = itemFirst ? anchor : item;
    bool inside = false;
    for (HTREEITEM at : VisibleItems()) {
        // mark covers the current item and inside the ones after it, so both ends are included.
        // When anchor and item are the same, the range opens and closes on that one item. Each
        // visible item is written, which drops any earlier selection outside the range.
        bool mark = inside;
        if (at == opens) inside = mark = true;
        if (at == closes && mark) inside = false;
        SetSelected(at, mark);
    }
    return 1;
}

void CNewPFTreeCtrl::OnLButtonUp(UINT, CPoint point) {
    // Cleared before the hit check, so releasing the button over empty space still lets
    // OnMouseMove update the hover again.
    m_bButtonDown = 0;
    if (!IsUsableHit(point)) return;
    m_hClicked = nullptr;
    Default();
}

void CNewPFTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    if (!IsUsableHit(point)) return;
    m_bButtonDown = 1;
    UINT hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    // The highlight must go before the click changes the selection, since OnMouseMove doesn't end
    // a hover while the button is down.
    SetHoverItem(m_hHover, 0);
    if ((hit & kOnItem) != 0 && item != nullptr) {
        SetFocus();
        // Has to precede SelectByClick, which reports m_hClicked as the new item.
        m_hClicked = item;
        SelectByClick(item, flags);
        // Returns without Default, so the platform tree's own single-selection click handling
        // doesn't run over the bits just set.
        return;
    }
    // Reached for the expand button or the indent: the selection and the anchor are dropped, and
    // Default lets the platform tree expand or collapse.
    m_hAnchor = nullptr;
    ClearSelection(0);
    Default();
}

void CNewPFTreeCtrl::OnSelChanged(NMHDR*, LRESULT* result) {
    // Also 1 before the first click, because m_bNotify starts at 0.
    if (result != nullptr) *result = m_bNotify == 0 ? 1 : 0;
}

void CNewPFTreeCtrl::OnKeyDown(UINT key, UINT, UINT) {
    if (key >= 0x21 && key <= 0x28) Default();
}

void CNewPFTreeCtrl::OnLButtonDblClk(UINT, CPoint point) {
    if (IsUsableHit(point)) Default();
}

void CNewPFTreeCtrl::OnRButtonDown(UINT flags, CPoint point) {
    if (!IsUsableHit(point)) return;
    m_bMenuOffered = 0;
    // The old record is emptied before the exits below, so a right click that gets no menu doesn't
    // leave the previous one readable.
    m_LastMenu = PFTreeContextMenu{};
    HTREEITEM caret = GetSelectedItem();
    UINT hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if (item == nullptr) return;
    // A right click on an item already selected keeps the whole selection: with three items
    // selected, clicking one of them offers a menu for all three. Otherwise the click selects
    // first, because the menu is built from the selection as the view sees it.
    if (caret == nullptr || !IsSelected(item)) {
        SetHoverItem(m_hHover, 0);
        if ((hit & kOnItem) != 0 && (flags & MK_CONTROL) != 0)
            SetFocus();
        else
            ClearSelection(0);
        m_hClicked = item;
        SelectByClick(item, flags);
    }
    if (CPFTreeView* view = ParentView()) BuildContextMenu(view, point);
}

namespace {

constexpr UINT IDR_PFTREE_CONTEXT_MENU = 245;

/// The layout of menu 245: positions 0 to 2 the details, host view and clear-selection
/// commands, 3 a separator, 4 the re-recognitions, 5 the patterns, 6 combine.
void RegisterContextMenuTemplate() {
    // The static makes the registration run once, on first use. BuildContextMenu addresses items
    // 3, 4 and 5 by position, so a change of the order here needs the same change there.
    static const bool registered = [] {
        using namespace classlib;
        MenuTemplate layout;
        layout.items = {MenuPopup(L"Tree", {
            MenuCommand(pftreecmd::ID_FEATURE_DETAILS, L"Feature details"),
            MenuCommand(pftreecmd::ID_REQUEST_HOST_VIEW, L"Show in the part"),
            MenuCommand(pftreecmd::ID_CLEAR_SELECTION, L"Clear selection"),
            MenuSeparator(),
            MenuPopup(L"Recognise again as", {
                MenuCommand(pftreecmd::ID_RERECOGNIZE_AS_REVOLVE, L"Revolve"),
                MenuCommand(pftreecmd::ID_RERECOGNIZE_AS_EXTRUDE, L"Extrude"),
                MenuCommand(pftreecmd::ID_RERECOGNIZE_AS_HOLE, L"Hole"),
                MenuCommand(pftreecmd::ID_RERECOGNIZE_AS_RIB, L"Rib"),
            }),
            MenuPopup(L"Recognise pattern", {
                MenuCommand(pftreecmd::ID_LINEAR_PATTERN, L"Linear"),
                MenuCommand(pftreecmd::ID_RECTANGULAR_PATTERN, L"Rectangular"),
                MenuCommand(pftreecmd::ID_CIRCULAR_PATTERN, L"Circular"),
                MenuCommand(pftreecmd::ID_SKETCH_PATTERN, L"Sketch driven"),
                MenuCommand(pftreecmd::ID_MIRROR_PATTERN, L"Mirror"),
            }),
            MenuCommand(pftreecmd::ID_COMBINE, L"Combine"),
        })};
        AfxRegisterMenuTemplate(IDR_PFTREE_CONTEXT_MENU, std::move(layout));
        return true;
    }();
    (void)registered;
}

}  // namespace

void CNewPFTreeCtrl::BuildContextMenu(CPFTreeView* view, CPoint point) {
    const int reRecognisable = view->CanReRecognizeSelected();
    const int combinable = view->CanCombineSelected();
    const int selection = view->HasSelection();
    const int patternable = view->CanRecognizePattern();
    int asRevolve = 0;
    int asExtrude = 0;
    int asHole = 0;
    int asRib = 0;
    if (reRecognisable != 0) {
        asRevolve = view->CanReRecognizeAsRevolve();
        asExtrude = view->CanReRecognizeAsExtrude();
        asHole = view->CanReRecognizeAsHole();
        asRib = view->CanReRecognizeAsRib();
    }
    // Pattern recognition alone doesn't open a menu; it only decides on the submenu once one of
    // the other three holds.
    if (reRecognisable == 0 && combinable == 0 && selection == 0) return;

    CMenu menu;
    {
        // The block ends the resource switch as soon as the menu is loaded, before the pruning and
        // the modal tracking.
        CResourceSwitch resources;
        RegisterContextMenuTemplate();
        if (!menu.LoadMenu(IDR_PFTREE_CONTEXT_MENU)) return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) return;
    // Both handles are taken while the positions are still those of the template. Later they serve
    // only to recognise a submenu by comparison, so a handle whose submenu was deleted does no
    // harm.
    const HMENU reRecognitions = ::GetSubMenu(*popup, 4);
    const HMENU patterns = ::GetSubMenu(*popup, 5);
    if (reRecognisable == 0) {
        popup->DeleteMenu(4, MF_BYPOSITION);
    } else {
        // Removal by command also searches submenus, so these entries go without their position
        // being known.
        if (asRevolve == 0) popup->RemoveMenu(pftreecmd::ID_RERECOGNIZE_AS_REVOLVE, MF_BYCOMMAND);
        if (asExtrude == 0) popup->RemoveMenu(pftreecmd::ID_RERECOGNIZE_AS_EXTRUDE, MF_BYCOMMAND);
        if (asHole == 0) popup->RemoveMenu(pftreecmd::ID_RERECOGNIZE_AS_HOLE, MF_BYCOMMAND);
        if (asRib == 0) popup->RemoveMenu(pftreecmd::ID_RERECOGNIZE_AS_RIB, MF_BYCOMMAND);
    }
    // Once the re-recognition submenu is deleted the patterns move up from position 5 to 4.
    if (patternable == 0) popup->DeleteMenu(reRecognisable != 0 ? 5 : 4, MF_BYPOSITION);
    if (combinable == 0) popup->RemoveMenu(pftreecmd::ID_COMBINE, MF_BYCOMMAND);
    // Has to run before the two removals below: so far only items behind the separator have gone,
    // so it is still at 3. With the details entry gone first it would be at 2.
    if (combinable == 0 && patternable == 0 && reRecognisable == 0) popup->RemoveMenu(3, MF_BYPOSITION);
    // This menu doesn't offer the details, whatever the selection.
    popup->RemoveMenu(pftreecmd::ID_FEATURE_DETAILS, MF_BYCOMMAND);
    if (selection == 0) popup->RemoveMenu(pftreecmd::ID_REQUEST_HOST_VIEW, MF_BYCOMMAND);

    // What is offered, as the tests and the tree dialog read it back.
    PFTreeContextMenu offered;
    // Reads the pruned menu itself rather than the flags. With patterns, combine and a selection
    // but no re-recognition, commands becomes 32854, 32861, 0, 32852 and patterns holds the five
    // pattern ids.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const HMENU submenu = ::GetSubMenu(*popup, i);
        if (submenu == nullptr) {
            const UINT id = popup->GetMenuItemID(i);
            offered.commands.push_back(id);
            if (id == 0) offered.hasSeparator = true;
            continue;
        }
        const bool isReRecognition = submenu == reRecognitions;
        if (isReRecognition) offered.hasReRecognitions = true;
        else if (submenu == patterns) offered.hasPatterns = true;
        else continue;
        std::vector<UINT>& ids = isReRecognition ? offered.reRecognitions : offered.patterns;
        for (int j = 0; j < ::GetMenuItemCount(submenu); ++j) ids.push_back(::GetMenuItemID(submenu, j));
    }
    // Stored before the tracking below, which blocks until the menu closes.
    m_LastMenu = offered;
    m_bMenuOffered = 1;

    // TrackPopupMenu expects screen coordinates, while the click came in client coordinates.
    ClientToScreen(&point);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CNewPFTreeCtrl::OnMouseMove(UINT, CPoint point) {
    UINT hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    if ((hit & TVHT_ONITEMLABEL) == 0) item = nullptr;
    // A selected item or the root never becomes the hover item, so m_hHover stays null over it and
    // each move repeats this test at little cost. The old highlight is ended before a new one
    // starts, as m_hHover can name only one item.
    if (item != m_hHover && m_bButtonDown != 1) {
        SetHoverItem(m_hHover, 0);
        if (item != nullptr && !IsSelected(item) && item != GetRootItem()) SetHoverItem(item, 1);
    }
    Default();
}

void CNewPFTreeCtrl::SetHoverItem(HTREEITEM item, int on) {
    if (item == nullptr) return;
    // The item data must be zero or a live CObject: the cast reads the object to find its type, so
    // a node must not be deleted while its item still points to it.
    auto* node = dynamic_cast<CPFTreeFeat*>(reinterpret_cast<CObject*>(GetItemData(item)));
    if (node == nullptr) return;
    const MODENT_LIST& faces = node->GetEntities();
    for (int i = 0; i < faces.num_ents(); ++i) {
        // Entities that don't offer IFace2 are passed over.
        CComQIPtr<IFace2> face(faces[i]);
        if (face) face->Highlight(on != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }
    // The label is drawn inverted while the hover lasts (a second inversion restores it).
    CRect label;
    if (GetItemRect(item, &label, TRUE)) RedrawWindow(&label);
    m_hHover = on != 0 ? item : nullptr;
}

void CNewPFTreeCtrl::OnFeatureDetails() {
    CResourceSwitch resources;
    int count = 0;
    GetSelectedCount(count);
    // The dialog also opens with nothing selected; two or more items get the message box instead.
    if (count <= 1) {
        CFeatDetails details(this);
        details.DoModal();
        return;
    }
    CString text;
    CString caption;
    text.LoadString(32853);
    caption.LoadString(26000);
    MessageBoxW(nullptr, text, caption, MB_ICONINFORMATION);
}

void CNewPFTreeCtrl::OnClearSelection() {
    m_bNotify = 0;
    SelectItem(nullptr);
    for (HTREEITEM item : VisibleItems()) SetSelected(item, false);
    // Set ahead of the notification for the same reason as the click flag.
    m_bClearedSelection = 1;
    m_bNotify = 1;
    SendSelChanged(nullptr, GetSelectedItem());
}

BOOL CNewPFTreeCtrl::PreTranslateMessage(MSG* message) {
    if (message == nullptr) return FALSE;
    if (message->message == WM_LBUTTONDOWN || message->message == WM_RBUTTONDOWN) {
        ::TranslateMessage(message);
        // Giving the tree the focus can make the platform select an item by itself. Comparing the
        // selection before and after SetFocus finds such items: with nothing selected before and B
        // after, B loses its bit again and its node runs SelectFacesByPoint. The root only loses
        // its bit.
        std::vector<HTREEITEM> before;
        for (HTREEITEM item : VisibleItems())
            if (IsSelected(item)) before.push_back(item);
        SetFocus();
        std::vector<HTREEITEM> after;
        for (HTREEITEM item : VisibleItems())
            if (IsSelected(item)) after.push_back(item);
        if (before.size() != after.size()) {
            KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
            for (HTREEITEM item : after) {
                if (std::find(before.begin(), before.end(), item) != before.end()) continue;
                SetSelected(item, false);
                if (item == GetRootItem() || document == nullptr) continue;
                if (auto* node = dynamic_cast<CPFTreeFeat*>(reinterpret_cast<CObject*>(GetItemData(item)))) {
                    // The two calls must stay paired; an exit between them would leave the
                    // document's part notifications disabled.
                    document->DisablePartNotifications();
                    node->SelectFacesByPoint();
                    document->EnablePartNotifications();
                }
            }
        }
        // Brings the view's list up to date before the button handler runs in the dispatch below.
        if (CPFTreeView* view = ParentView()) view->SyncSelectionList();
        ::DispatchMessageW(message);
        // The message has already been dispatched here, so TRUE keeps the message loop from
        // delivering it a second time.
        return TRUE;
    }
    if (message->message >= 0x100 && message->message <= 0x109) {
        // These keys are dispatched without TranslateMessage, so no character message follows
        // them; 0x2E below is translated first. Other keys take the base class's route.
        if (IsKeyDispatchedDirectly(message->wParam)) {
            ::DispatchMessageW(message);
            return TRUE;
        }
        if (message->wParam == 0x2E) {
            ::TranslateMessage(message);
            ::DispatchMessageW(message);
            return TRUE;
        }
    }
    return CTreeCtrl::PreTranslateMessage(message);
}

void CNewPFTreeCtrl::OnReRecognizeAsRevolve() {
    if (CPFTreeView* view = ParentView()) view->OnReRecognizeAsRevolve();
}
void CNewPFTreeCtrl::OnReRecognizeAsHole() {
    if (CPFTreeView* view = ParentView()) view->OnReRecognizeAsHole();
}
void CNewPFTreeCtrl::OnReRecognizeAsExtrude() {
    if (CPFTreeView* view = ParentView()) view->OnReRecognizeAsExtrude();
}
void CNewPFTreeCtrl::OnReRecognizeAsRib() {
    if (CPFTreeView* view = ParentView()) view->OnReRecognizeAsRib();
}
void CNewPFTreeCtrl::OnCombine() {
    if (CPFTreeView* view = ParentView()) view->OnCombine();
}
// The pattern handlers pass the kind as a plain number: 0 linear, 1 rectangular, 2 circular, 3
// sketch driven, 4 mirror. The numbers follow neither the command ids nor the order of these
// handlers, so they must be kept in step with OnRecognizePattern.
void CNewPFTreeCtrl::OnLinearPattern() {
    if (CPFTreeView* view = ParentView()) view->OnRecognizePattern(0);
}
void CNewPFTreeCtrl::OnCircularPattern() {
    if (CPFTreeView* view = ParentView()) view->OnRecognizePattern(2);
}
void CNewPFTreeCtrl::OnMirrorPattern() {
    if (CPFTreeView* view = ParentView()) view->OnRecognizePattern(4);
}
void CNewPFTreeCtrl::OnRectangularPattern() {
    if (CPFTreeView* view = ParentView()) view->OnRecognizePattern(1);
}
void CNewPFTreeCtrl::OnSketchPattern() {
    if (CPFTreeView* view = ParentView()) view->OnRecognizePattern(3);
}
void CNewPFTreeCtrl::OnRequestHostView() {
    if (CPFTreeView* view = ParentView()) view->OnRequestHostView();
}
