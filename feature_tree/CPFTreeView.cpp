// CPFTreeView: the tree control over the client area, the selection list, the re-highlight on
// every selection change and the context commands.
#include "feature_tree/CPFTreeView.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/CFeatHighLighter.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CImageList.h"
#include "platform/windows/MessageBox.h"

#include <algorithm>

// Shows the manager's features as a flat tree under one root and keeps an ordered list of the
// selected nodes beside it. OnCreate builds the control and its images, and FillTree then stores a
// node pointer in each item, which NodeOf reads back. A selection notification runs
// SyncSelectionList first and then highlights from the resulting list. The menu tests and commands
// work from that same list, mostly from its head, so they depend on it having been synced. A
// command that changed the tree refills it and syncs again, which empties the list.
IMPLEMENT_DYNAMIC(CPFTreeView, CView)

BEGIN_MESSAGE_MAP(CPFTreeView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

namespace {

// The box has no owner window, so it does not disable the view while it is open.
void Inform(UINT textId) {
    CResourceSwitch resources;
    CString text;
    CString caption;
    text.LoadString(textId);
    caption.LoadString(26000);
    MessageBoxW(nullptr, text, caption, MB_ICONINFORMATION);
}

// The root carries 0 as its data, so it gives null here, as does a null item. The cast goes back
// through CObject* because FillTree stored that type, and a pointer passed through an integer gets
// no base-class adjustment.
CPFTreeFeat* NodeOf(const CTreeCtrl& tree, HTREEITEM item) {
    if (item == nullptr) return nullptr;
    return dynamic_cast<CPFTreeFeat*>(reinterpret_cast<CObject*>(tree.GetItemData(item)));
}

}  // namespace

CPFTreeView::CPFTreeView(KVDocument* document, CPFTreeMgr* manager) : m_pDocument(document), m_pManager(manager) {}

const UINT* CPFTreeView::ImageBitmapIds() {
    // FillTree reads the slots in pairs, the normal image followed by the selected one. Slot 18,
    // for example, is bitmap 242 and slot 19 is bitmap 280, the pair used for the root.
    static const UINT ids[48] = {233, 268, 234, 269, 235, 270, 236, 271, 237, 272, 238, 273, 239, 275, 240, 276,
                                 241, 277, 242, 280, 249, 274, 250, 279, 282, 283, 291, 288, 292, 289, 296, 298,
                                 299, 300, 305, 304, 306, 307, 308, 309, 311, 312, 315, 316, 325, 326, 327, 328};
    return ids;
}

// The handle tests cover a view whose window was never created or is already gone.
CPFTreeView::~CPFTreeView() {
    delete m_pImageList;
    if (m_TreeCtrl.GetSafeHwnd() != nullptr) m_TreeCtrl.DestroyWindow();
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// With a manager, the view and the manager work on one and the same list, so a change made here is
// at once what the manager's commands see.
CObList& CPFTreeView::GetSelectionList() {
    return m_pManager != nullptr ? m_pManager->GetSelectionList() : m_OwnSelection;
}

int CPFTreeView::OnCreate(LPCREATESTRUCT create) {
    (void)create;
    CRect client;
    GetClientRect(&client);
    // Returning -1 from the WM_CREATE handler makes Windows abandon the creation of the view.
    if (!m_TreeCtrl.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, client, this,
                           IDC_TREE))
        return -1;
    m_pImageList = new CImageList;
    m_pImageList->Create(16, 18, ILC_COLOR32, 8, 4);
    CResourceSwitch resources;
    int slots[48] = {};
    auto* bitmaps = new CObList;
    for (int slot = 0; slot < 48; ++slot) {
        auto* bitmap = new CBitmap;
        bitmap->LoadBitmap(ImageBitmapIds()[slot]);
        // Add returns the image's index in the list, which need not equal the slot. The table
        // keeps that mapping, and GetImageIndex is asked for it when items are inserted.
        slots[slot] = m_pImageList->Add(bitmap, 0);
        bitmaps->AddHead(bitmap);
    }
    m_TreeCtrl.SetImageList(m_pImageList, TVSIL_NORMAL);
    // The manager is handed the bitmap objects. Without one they are deleted here, which the image
    // list survives because it holds copies of the pixels.
    if (m_pManager != nullptr) {
        m_pManager->SetImageSlotTable(slots);
        m_pManager->SetBitmapList(bitmaps);
    } else {
        for (POSITION at = bitmaps->GetHeadPosition(); at != nullptr;) delete bitmaps->GetNext(at);
        delete bitmaps;
    }
    return 0;
}

void CPFTreeView::OnSize(UINT, int cx, int cy) {
    Default();
    // A size message can reach the view while it has no tree control, for instance after a failed
    // creation.
    if (m_TreeCtrl.GetSafeHwnd() != nullptr)
        m_TreeCtrl.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The focus goes to the view first and then on to the control, so the keyboard ends up in the
// tree.
void CPFTreeView::OnEnable(BOOL enable) {
    Default();
    if (enable == TRUE) {
        SetFocus();
        if (m_TreeCtrl.GetSafeHwnd() != nullptr) m_TreeCtrl.SetFocus();
    }
}

// Returns 0 without a control or when the root cannot be inserted. The old items go first, so
// after a successful call the tree holds only nodes that are shown now.
int CPFTreeView::FillTree() {
    if (m_TreeCtrl.GetSafeHwnd() == nullptr) return 0;
    m_TreeCtrl.DeleteAllItems();
    std::wstring title;
    if (m_pDocument != nullptr) GetModelDocTitle(m_pDocument->GetModelDoc(), title);
    // Without a manager there is no slot table, and image 0 is used throughout.
    auto image = [this](int slot) { return m_pManager != nullptr ? m_pManager->GetImageIndex(slot) : 0; };
    HTREEITEM root = m_TreeCtrl.InsertItem(title.c_str(), image(18), image(19), TVI_ROOT, TVI_LAST);
    if (root == nullptr) return 0;
    // The zero marks the root as an item without a node, which keeps it out of the selection list.
    m_TreeCtrl.SetItemData(root, 0);
    if (m_pManager != nullptr) {
        CObList& list = m_pManager->GetFeatureList();
        for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
            auto* node = dynamic_cast<CPFTreeFeat*>(list.GetNext(at));
            if (node == nullptr || node->GetState() != PFTreeShown) continue;
            CString name;
            node->GetNodeName(name);
            // A type without images of its own shows the part's.
            int slot = CPFTreeMgr::GetImageSlot(node->GetType());
            if (slot < 0) slot = 18;
            HTREEITEM item = m_TreeCtrl.InsertItem(name, image(slot), image(slot + 1), root, TVI_LAST);
            // The upcast to CObject* must match the cast in NodeOf.
            m_TreeCtrl.SetItemData(item, reinterpret_cast<DWORD_PTR>(static_cast<CObject*>(node)));
        }
    }
    m_TreeCtrl.Expand(root, TVE_EXPAND);
    return 1;
}

// One level is enough, since FillTree puts every node directly under the root.
std::vector<CPFTreeFeat*> CPFTreeView::RootChildren() const {
    std::vector<CPFTreeFeat*> nodes;
    if (m_TreeCtrl.GetSafeHwnd() == nullptr) return nodes;
    HTREEITEM root = m_TreeCtrl.GetRootItem();
    for (HTREEITEM item = root != nullptr ? m_TreeCtrl.GetChildItem(root) : nullptr; item != nullptr;
         item = m_TreeCtrl.GetNextSiblingItem(item))
        nodes.push_back(NodeOf(m_TreeCtrl, item));
    return nodes;
}

// With the list at C, A and the items A, B, C selected, collected starts as A, B, C. C and A are
// found and struck out of it, so only B is appended and the list becomes C, A, B.
int CPFTreeView::SyncSelectionList() {
    std::vector<CPFTreeFeat*> collected;
    for (HTREEITEM item : m_TreeCtrl.VisibleItems())
        if (m_TreeCtrl.IsSelected(item))
            if (CPFTreeFeat* node = NodeOf(m_TreeCtrl, item)) collected.push_back(node);
    CObList& selection = GetSelectionList();
    for (POSITION at = selection.GetHeadPosition(); at != nullptr;) {
        // GetNext moves the position on before RemoveAt can invalidate it, so the current one is
        // kept separately.
        const POSITION here = at;
        auto* node = static_cast<CPFTreeFeat*>(selection.GetNext(at));
        auto found = std::find(collected.begin(), collected.end(), node);
        if (found != collected.end())
            collected.erase(found);
        else
            selection.RemoveAt(here);
    }
    for (CPFTreeFeat* node : collected) selection.AddTail(node);
    return 1;
}

void CPFTreeView::OnDraw(CDC*) {
    if (m_TreeCtrl.GetSafeHwnd() != nullptr) m_TreeCtrl.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The message reaches the base class whether or not it was handled here.
BOOL CPFTreeView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom != 0 && (header->code == TVN_SELCHANGED || header->code == TVN_KEYDOWN)) {
        // The highlighter and the body come from the application's active document, not from
        // m_pDocument. Without an active document the highlighter stays null and nothing is
        // synced.
        KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
        CFeatHighLighter* highlighter = document != nullptr ? document->GetFeatureHighLighter() : nullptr;
        CPFTreeMgr* manager = nullptr;
        if (document != nullptr) document->GetParallelFeatureTreeMgr(manager);
        MOD_BODY body;
        if (manager != nullptr) manager->GetBody(body);
        if (highlighter != nullptr &&
            (m_TreeCtrl.m_bClickSelection == 1 || m_TreeCtrl.m_bClearedSelection == 1)) {
            SyncSelectionList();
            document->DisablePartNotifications();
            // A plain selection replaces the highlight, while an extending one only adds to it.
            // Switching a node off or clearing the selection must also wipe the old highlight,
            // because highlighting the remaining nodes would not remove it from the dropped ones.
            if (m_TreeCtrl.m_bExtend == 0 || m_TreeCtrl.m_bToggledOff == 1 || m_TreeCtrl.m_bClearedSelection == 1)
                highlighter->ClearHighlight();
            highlighter->HighlightFeatures(&body, GetSelectionList());
            document->EnablePartNotifications();
            // Resetting the flag keeps a later notification, such as a key press, from repeating
            // the work for the same click.
            m_TreeCtrl.m_bClickSelection = 0;
        }
    }
    return CView::OnNotify(wParam, lParam, result);
}

// New nodes are appended at the tail, so the head is the one selected longest.
CPFTreeFeat* CPFTreeView::HeadNode() {
    CObList& selection = GetSelectionList();
    return selection.IsEmpty() ? nullptr : dynamic_cast<CPFTreeFeat*>(selection.GetHead());
}

// Needs exactly one selected node. A wrong count and a failed re-recognition show different texts,
// and both leave the tree as it was.
void CPFTreeView::ReRecognizeAs(int target) {
    CResourceSwitch resources;
    if (GetSelectionList().GetCount() != 1) {
        Inform(32853);
        return;
    }
    CPFTreeFeat* node = HeadNode();
    if (m_pManager == nullptr || node == nullptr || m_pManager->ReRecognize(node, target) == 0) {
        Inform(26038);
        return;
    }
    ShowChangedTree();
}

void CPFTreeView::OnReRecognizeAsExtrude() {
    // 16 goes on to ReRecognizeAs if the lookup sets no other kind. The selection count is checked
    // only there, after the lookup.
    int target = 16;
    CPFTreeMgr::GetExtrudeReRecognizeKind(HeadNode(), target);
    ReRecognizeAs(target);
}

void CPFTreeView::OnReRecognizeAsRevolve() {
    int target = 16;
    CPFTreeMgr::GetRevolveReRecognizeKind(HeadNode(), target);
    ReRecognizeAs(target);
}

void CPFTreeView::OnReRecognizeAsHole() { ReRecognizeAs(7); }

void CPFTreeView::OnReRecognizeAsRib() {
    int target = 16;
    CPFTreeMgr::GetRibReRecognizeKind(HeadNode(), target);
    ReRecognizeAs(target);
}

void CPFTreeView::OnCombine() {
    CResourceSwitch resources;
    // Too small a selection ends silently; only a failed combination is reported.
    if (GetSelectionList().GetCount() <= 1) return;
    if (m_pManager == nullptr || m_pManager->Combine(nullptr, nullptr) == 0) {
        Inform(26037);
        return;
    }
    ShowChangedTree();
}

void CPFTreeView::OnRecognizePattern(int kind) {
    CResourceSwitch resources;
    int outcome = 0;
    // Kind 4 needs two selected nodes. With one, the manager is not called, outcome stays 0 and
    // the message appears. An outcome other than 0 or 1 does nothing further.
    if (!(kind == 4 && GetSelectionList().GetCount() < 2) && m_pManager != nullptr)
        outcome = m_pManager->RecognizePatternFromSelection(kind);
    if (outcome == 0) Inform(32871);
    if (outcome == 1) ShowChangedTree();
}

// The order matters: the fresh items are unselected, so the sync that follows empties the list.
// Syncing first would keep the nodes of the old selection.
void CPFTreeView::ShowChangedTree() {
    FillTree();
    SyncSelectionList();
}

void CPFTreeView::OnRequestHostView() {
    CResourceSwitch resources;
    if (GetSelectionList().IsEmpty() || m_pManager == nullptr) return;
    // The root has no node in the list, so whether it is selected has to be passed separately.
    // With the root alone selected, the list is empty and the method has already returned.
    m_pManager->RequestHostView(m_TreeCtrl.IsRootSelected());
}

int CPFTreeView::HasSelection() { return GetSelectionList().IsEmpty() ? 0 : 1; }

int CPFTreeView::CanReRecognizeSelected() {
    if (GetSelectionList().GetCount() != 1 || m_pManager == nullptr) return 0;
    // With the root and one node selected the list still counts 1, so the root has to be caught
    // through its item.
    HTREEITEM first = m_TreeCtrl.GetFirstSelectedItem();
    if (first == nullptr || first == m_TreeCtrl.GetRootItem()) return 0;
    return m_pManager->CanReRecognizeNode(HeadNode());
}

int CPFTreeView::CanCombineSelected() {
    if (GetSelectionList().GetCount() < 2 || m_TreeCtrl.IsRootSelected() != 0 || m_pManager == nullptr) return 0;
    return m_pManager->CanCombineSelection();
}

int CPFTreeView::CanRecognizePattern() {
    // The count includes the root, so at least three nodes must be in the tree: 4 items pass, 3 do
    // not.
    if (m_TreeCtrl.GetCount() <= 3 || GetSelectionList().IsEmpty() || m_TreeCtrl.IsRootSelected() != 0 ||
        m_pManager == nullptr)
        return 0;
    return m_pManager->IsPatternableSelection();
}

// This test and the three after it look only at the head node's type. That exactly one node is
// selected is checked by CanReRecognizeSelected and again by ReRecognizeAs.
int CPFTreeView::CanReRecognizeAsRib() {
    CPFTreeFeat* node = HeadNode();
    return node != nullptr && node->GetType() == 1 ? 1 : 0;
}

int CPFTreeView::CanReRecognizeAsHole() {
    CPFTreeFeat* node = HeadNode();
    if (node == nullptr) return 0;
    const int type = node->GetType();
    return type == 2 || type == 6 ? 1 : 0;
}

int CPFTreeView::CanReRecognizeAsRevolve() {
    CPFTreeFeat* node = HeadNode();
    if (node == nullptr) return 0;
    const int type = node->GetType();
    return type == 1 || type == 2 || type == 7 || type == 11 ? 1 : 0;
}

int CPFTreeView::CanReRecognizeAsExtrude() {
    CPFTreeFeat* node = HeadNode();
    if (node == nullptr) return 0;
    KVFeature* result = nullptr;
    node->GetResultFeature(result);
    // Without a result feature the answer is no, even for the types accepted below.
    if (result == nullptr) return 0;
    const int type = node->GetType();
    if (type == 5 || type == 6 || type == 10 || type == 14) return 1;
    // A hole is offered as an extrude only when one extrusion can make it.
    auto* interactive = dynamic_cast<CInteractiveFeature*>(result);
    return type == KVFeatureHole && interactive != nullptr && interactive->GetFirstHoleFlag() == 1 ? 1 : 0;
}

// The item must also be in the selection list, so a node selected since the last sync is not
// reported.
int CPFTreeView::GetFirstSelectedNode(CPFTreeFeat*& node) {
    node = nullptr;
    CPFTreeFeat* first = NodeOf(m_TreeCtrl, m_TreeCtrl.GetFirstSelectedItem());
    if (first == nullptr || GetSelectionList().Find(first) == nullptr) return 0;
    node = first;
    return 1;
}

// Appends without emptying nodes first, and takes unselected nodes too. With A, B, C, D in the
// tree and B and D selected, it adds A, B, C.
int CPFTreeView::GetNodesBeforeLastSelected(CObList& nodes) {
    CPFTreeFeat* last = NodeOf(m_TreeCtrl, m_TreeCtrl.GetLastSelectedItem());
    if (last == nullptr) return 0;
    for (CPFTreeFeat* node : RootChildren()) {
        if (node == last) break;
        nodes.AddTail(node);
    }
    return 1;
}

// The range includes both ends and whatever lies between. With B and D selected among A to E, it
// adds B, C, D; a single selected node gives just itself.
int CPFTreeView::GetNodesFromFirstToLastSelected(CObList& nodes) {
    CPFTreeFeat* first = NodeOf(m_TreeCtrl, m_TreeCtrl.GetFirstSelectedItem());
    CPFTreeFeat* last = NodeOf(m_TreeCtrl, m_TreeCtrl.GetLastSelectedItem());
    if (first == nullptr || last == nullptr) return 0;
    bool inside = false;
    for (CPFTreeFeat* node : RootChildren()) {
        if (node == first) inside = true;
        if (inside) nodes.AddTail(node);
        if (node == last) break;
    }
    return 1;
}

int CPFTreeView::GetNodeOriginText(CObject* node, CString& text) {
    return m_pManager != nullptr ? m_pManager->GetNodeOriginText(node, text) : 0;
}
