// The parallel feature tree's operations that the stage machine and creation call: the view,
// the build of the node list from the recognised features, node names, the stage counters and
// the preparation of the nodes for creation.
#include "feature_tree/CPFTreeMgr.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/KVDocument.h"
#include "document/CFeatHighLighter.h"
#include "feature_tree/CPFTreeBodyNodes.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CCombinedFeature.h"
#include "feature_tree/CPFTreeSession.h"
#include "feature_tree/CRerecognizedFeature.h"
#include "feature_tree/CPFTreeView.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IModelDoc2.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "features/KVFeature.h"
#include "modeler/PartLinks.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_FACE.h"

#include <algorithm>
#include <array>

namespace {

// The value is read through the pointer at each use. A value of 1 lets GetPFTreeTypeName choose
// string 32999 for some types, and makes BuildTree count the shown nodes and refresh the tree
// control itself.
int* g_pOldPageSwitch = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

// No two types share a counter slot, so each numbered type counts its own nodes. The slots run
// from 0 to 22, and m_NameCounters must have room for all of them.
struct TypeName {
    int stringId;
    int counterSlot;  // -1: named without a number
    bool extrudeOnNewerHost;
};

// Indexed by type code 1..31; a string id of 0 means the type has no name.
constexpr std::array<TypeName, 32> kTypeNames = {{
    {0, -1, false},      {26020, 0, true},   {26021, 1, true},   {26018, 2, false},  {26019, 3, false},
    {26022, 4, false},   {26023, 5, false},  {26024, 6, false},  {26025, 7, false},  {26026, 8, false},
    {26028, -1, false},  {26027, -1, true},  {25128, -1, false}, {26033, 9, false},  {26034, 10, false},
    {32861, -1, false},  {0, -1, false},     {32872, 11, false}, {32873, 12, false}, {32880, 13, false},
    {32881, 14, false},  {32882, -1, false}, {0, -1, false},     {32883, 15, false}, {32885, 16, false},
    {32884, 17, false},  {32937, 18, false}, {26043, 21, false}, {26044, 22, false}, {33310, -1, false},
    {32970, 19, false},  {33307, 20, false},
}};

// Features are matched by address alone; list entries that are no nodes, or nodes without a
// feature, are passed over.
bool WrapsFeature(const CObList& nodes, const KVFeature* feature) {
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        KVFeature* wrapped = nullptr;
        if (node != nullptr && node->GetFeature(wrapped) == 1 && wrapped == feature) return true;
    }
    return false;
}

// The range test must come before the table access. Types 16 and 22 lie inside the range but have
// string id 0, so they count as unnamed.
bool HasTypeName(int type) { return type >= 1 && type <= 31 && kTypeNames[type].stringId != 0; }

bool IsOneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

// The host's revision as a release year and build: major version 28, minor 1 is 2020001.
int HostRevisionNumber() {
    // An unknown revision becomes 0, which lies below every threshold compared here, so such a
    // host is treated as an old one.
    if (g_pKVApp == nullptr || g_pKVApp->GetZQRevisionNumber() == 0) return 0;
    const double revision = g_pKVApp->GetZQRevision();
    const int major = static_cast<int>(revision);
    // Only the first decimal is kept. Adding 0.5 rounds it, because a difference such as 0.3 can
    // come out slightly too small in binary and would be cut to 2.
    const int minor = static_cast<int>((revision - major) * 10.0 + 0.5);
    return (1992 + major) * 1000 + minor;
}

}  // namespace

// The name is written only on success; for an unnamed type or a string that does not load, the
// caller's text stays as it was.
int GetPFTreeTypeName(int type, CString& name) {
    if (!HasTypeName(type)) return 0;
    const TypeName& entry = kTypeNames[type];
    const int revision = HostRevisionNumber();
    // Types 1, 2 and 11 carry the flag. Type 1, for example, takes string 32999 when the revision
    // is above 2007106 and the switch is 1, and 26020 otherwise.
    const int id = entry.extrudeOnNewerHost && revision > 2007106 && *g_pOldPageSwitch == 1 ? 32999 : entry.stringId;
    CResourceSwitch resources;
    CString text;
    if (!text.LoadString(id)) return 0;
    name = text;
    return 1;
}

// A return of 0 after the flag is set leaves the view object, and the bitmap if already made, in
// their members. A later call reuses them, and DestroyTreeView still frees them because it tests
// the flag and not this result.
int CPFTreeMgr::CreateTreeView() {
    if (m_pDocument == nullptr) return 0;
    // The selection list serves the node commands from here on, also when the host has no tab
    // for the view.
    m_bTreeView = 1;
    if (m_pTreeView == nullptr) m_pTreeView = new CPFTreeView(m_pDocument, this);
    CComQIPtr<IModelDoc2> model(m_pDocument->GetModelDoc());
    if (!model) return 0;
    CComBSTR title;
    {
        CResourceSwitch resources;
        if (m_pTabBitmap == nullptr) {
            m_pTabBitmap = new CBitmap;
            m_pTabBitmap->LoadBitmap(243);
        }
        CString text;
        text.LoadString(26029);
        // The title is declared outside this block so that it outlives the resource switch, which
        // is needed only while the bitmap and the string are loaded.
        title = CComBSTR(text.GetString());
    }
    VARIANT_BOOL added = VARIANT_FALSE;
    // Both the call's result and the flag it fills in must report success; either one alone is not
    // taken as an added view.
    if (FAILED(model->AddFeatureMgrView(m_pTabBitmap, static_cast<CWnd*>(m_pTreeView), title, &added)) ||
        added != VARIANT_TRUE)
        return 0;
    // Activation is an extra step: its outcome is not checked, and a host of unknown revision (0)
    // does not get it.
    if (HostRevisionNumber() > 2000004) {
        VARIANT_BOOL shown = VARIANT_FALSE;
        model->ActivateFeatureMgrView(static_cast<CWnd*>(m_pTreeView), &shown);
    }
    RefreshTreeItems();
    return 1;
}

// The caller must supply at least 48 entries. A null pointer keeps the present table and still
// returns 1.
int CPFTreeMgr::SetImageSlotTable(const int* slots) {
    if (slots != nullptr) std::copy(slots, slots + 48, m_ImageSlots);
    return 1;
}

// The range check also absorbs the -1 that GetImageSlot gives for types without a picture; they
// end up with index 0.
int CPFTreeMgr::GetImageIndex(int slot) const { return slot >= 0 && slot < 48 ? m_ImageSlots[slot] : 0; }

// The slots handed out are even numbers from 0 to 46, so the entry after each one still lies
// inside the table of 48. Several types may share a slot: 8, 9 and 12 all give 16.
int CPFTreeMgr::GetImageSlot(int type) {
    switch (type) {
    case 11: return 0;
    case 5: case 10: return 2;
    case 1: return 4;
    case 4: return 6;
    case 2: return 8;
    case 6: return 10;
    case 3: case 23: return 12;
    case 8: case 9: case 12: return 16;
    case 13: return 20;
    case 14: return 22;
    case 15: return 24;
    case 17: return 26;
    case 18: return 28;
    case 19: return 30;
    case 20: return 32;
    case 21: return 34;
    case 24: return 36;
    case 25: return 38;
    case 26: return 40;
    case 27: return 42;
    case 7: return 44;
    case 30: return 46;
    default: return -1;
    }
}

// The manager takes over the list and the bitmaps in it, and frees them on the next change or when
// the view is destroyed. Setting the same list again must return early, or the list just passed in
// would be deleted.
void CPFTreeMgr::SetBitmapList(CObList* bitmaps) {
    if (bitmaps == m_pBitmapList) return;
    FreeBitmapList();
    m_pBitmapList = bitmaps;
}

void CPFTreeMgr::FreeBitmapList() {
    if (m_pBitmapList == nullptr) return;
    // GetNext moves the position on before the object it returned is deleted. RemoveAll afterwards
    // drops only the list's entries, not the objects.
    for (POSITION at = m_pBitmapList->GetHeadPosition(); at != nullptr;) delete m_pBitmapList->GetNext(at);
    m_pBitmapList->RemoveAll();
    delete m_pBitmapList;
    m_pBitmapList = nullptr;
}

// The window must exist before the tree can be filled, which is why CreateTreeView calls this only
// after the host has added the view.
int CPFTreeMgr::RefreshTreeItems() {
    if (m_pTreeView == nullptr || m_pTreeView->GetSafeHwnd() == nullptr) return 0;
    return m_pTreeView->FillTree();
}

// The selection only has to be non-empty; its nodes are not looked at, and rootSelected alone
// picks the view command.
int CPFTreeMgr::RequestHostView(int rootSelected) {
    if (m_SelectionList.IsEmpty() || m_pDocument == nullptr) return 0;
    IModelDoc* model = m_pDocument->GetModelDoc();
    if (model == nullptr) return 0;
    if (rootSelected != 0)
        model->ViewZoomToFit();
    else
        model->ViewHiddenLinesGreyed();
    return 1;
}

// The order matters: the host gives up the view first, then the window is destroyed, and only then
// are the view object and the tab bitmap deleted. Otherwise the host would still hold a view that
// is gone.
int CPFTreeMgr::DestroyTreeView() {
    // A second call ends here, so the session is not ended twice for one view.
    if (m_bTreeView == 0) return 1;
    m_bTreeView = 0;
    if (m_pTreeView != nullptr) {
        CComQIPtr<IModelDoc2> model(m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr);
        if (model) {
            VARIANT_BOOL hidden = VARIANT_FALSE;
            model->DeActivateFeatureMgrView(static_cast<CWnd*>(m_pTreeView), &hidden);
            model->DeleteFeatureMgrView(static_cast<CWnd*>(m_pTreeView));
        }
        if (m_pTreeView->GetSafeHwnd() != nullptr) m_pTreeView->DestroyWindow();
        delete m_pTreeView;
        m_pTreeView = nullptr;
    }
    FreeBitmapList();
    delete m_pTabBitmap;
    m_pTabBitmap = nullptr;
    // Only the list's entries go; the nodes themselves are not deleted here.
    m_SelectionList.RemoveAll();
    // What was done in the tree becomes one step of the document's undo.
    EndSession();
    return 1;
}

// The number is appended to the type's text, so the third node of type 3 gets that text followed
// by 3. Types with slot -1 get the bare text, and an unnamed type gets an empty name.
int CPFTreeMgr::AssignNodeName(CPFTreeFeat* node) {
    if (node == nullptr) return 0;
    const int type = node->GetType();
    CString name;
    GetPFTreeTypeName(type, name);
    if (HasTypeName(type) && kTypeNames[type].counterSlot >= 0) {
        // The counter is raised before use, so numbering starts one above the stored value.
        // BuildTree does not reset it, and names go on counting from build to build.
        const int number = ++m_NameCounters[kTypeNames[type].counterSlot];
        CString digits;
        digits.Format(L"%d", number);
        name += digits;
    }
    node->SetNodeName(name);
    return 1;
}

// The same node pointer goes into both lists; newNodes may be null when the caller wants no
// report.
void CPFTreeMgr::AddFeatureNode(KVFeature* feature, CObList* newNodes) {
    auto* node = new CPFTreeFeat(this, feature, 0, nullptr);
    AssignNodeName(node);
    m_TreeList.AddTail(node);
    if (newNodes != nullptr) newNodes->AddTail(node);
}

// The main walk runs backwards, but a run is added forwards. Take S, A, B, C with C at the given
// position and only A to C tagged as chamfer-fillet: the walk back stops with first on S. S is
// added too unless its tag is none or pass separator, then A, B and C. The resume position lies
// before S, so BuildTree does not meet any of them again.
void CPFTreeMgr::AddChamferFilletRun(CObList& commonList, POSITION at, POSITION& resume) {
    // Back to the first feature of the run; the main walk goes on before it.
    POSITION walk = at;
    POSITION first = at;
    for (;;) {
        first = walk;
        auto* taken = dynamic_cast<KVFeature*>(commonList.GetPrev(walk));
        // GetPrev has already moved walk one step back, so taken is the feature at first, while
        // walk is tested as the next candidate. Stopping at m_BuildStart keeps features of the
        // previous build out of the run.
        if (walk == nullptr || walk == m_BuildStart || taken == nullptr || taken->m_iStageTag != KVStageChamferFillet)
            break;
    }
    resume = first;
    // Called only to move resume one entry back; the returned feature is not needed.
    commonList.GetPrev(resume);
    if (resume == m_BuildStart) resume = nullptr;
    // The run's nodes go in list order, the feature the walk met last.
    for (POSITION position = first; position != nullptr && position != at;) {
        auto* feature = dynamic_cast<KVFeature*>(commonList.GetNext(position));
        if (feature != nullptr && feature->m_iStageTag != KVStageNone && feature->m_iStageTag != KVStagePassSeparator)
            AddFeatureNode(feature, nullptr);
    }
    AddFeatureNode(dynamic_cast<KVFeature*>(commonList.GetAt(at)), nullptr);
}

// The finished list holds the base node, then the new nodes from the latest feature backwards,
// then the nodes kept from earlier builds. If one build started at F5 and the next starts at F8,
// the second walks F8, F7, F6 and stops at F5, which already had its turn.
int CPFTreeMgr::BuildTree(POSITION start, CObList& commonList, MOD_BODY& workingBody, CObList& baseList,
                          int baseListNotEmpty, CObList* newNodes) {
    for (int& counter : m_StageCounters) counter = 0;
    // Nodes whose feature the document has deleted since (a finished run, a replaced base
    // feature) stand for nothing any more; their features are not looked at again.
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        // The entry's own position is saved because GetNext moves on, and RemoveAt needs the entry
        // itself. The advanced position stays valid after the removal.
        const POSITION at = position;
        auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        KVFeature* wrapped = nullptr;
        if (node == nullptr || node->GetFeature(wrapped) == 0) continue;
        // Find compares addresses only, so a wrapped feature that no longer exists is never
        // dereferenced. Nodes without a feature were passed over above and stay.
        if (commonList.Find(wrapped) != nullptr || baseList.Find(wrapped) != nullptr) continue;
        m_TreeList.RemoveAt(at);
        // The selection must drop the node together with the tree, or later selection commands
        // would act on a node the tree no longer lists.
        if (const POSITION selected = m_SelectionList.Find(node)) m_SelectionList.RemoveAt(selected);
        m_DroppedNodes.AddTail(node);
    }
    // The imported-body node of an earlier build leaves the tree (not deleted: its owner
    // still refers to it), the rest waits behind the new nodes.
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        if (node != nullptr && node->GetType() == KVFeatureImportedBody) {
            m_TreeList.RemoveAt(at);
            m_DroppedNodes.AddTail(node);
            break;
        }
    }
    // The kept nodes are parked here in their order. Besides being appended at the end, they let
    // the walk recognise features that already have a node.
    CObList earlier;
    while (!m_TreeList.IsEmpty()) earlier.AddTail(m_TreeList.RemoveHead());

    // The flag alone decides the kind of base node; the base list is not tested. The cast gives
    // both branches one pointer type, which the conditional expression needs.
    CPFTreeFeat* base = baseListNotEmpty != 0 ? static_cast<CPFTreeFeat*>(new CBasePFTreeFeat(this, workingBody, baseList))
                                             : new CImportedFeature(this, workingBody);
    AssignNodeName(base);
    m_TreeList.AddTail(base);

    // A start left from a list that has changed since is no longer a position of it.
    bool startKnown = false;
    // The position is only compared with those in the list, never followed. With no earlier build
    // m_BuildStart is null, matches nothing, and the walk below runs to the head of the list.
    for (POSITION position = commonList.GetHeadPosition(); position != nullptr && !startKnown; commonList.GetNext(position))
        startKnown = position == m_BuildStart;
    if (!startKnown) m_BuildStart = nullptr;
    for (POSITION position = start; position != nullptr && position != m_BuildStart;) {
        const POSITION at = position;
        auto* feature = dynamic_cast<KVFeature*>(commonList.GetPrev(position));
        if (feature == nullptr || feature->m_iStageTag == KVStagePassSeparator) continue;
        if (feature->m_iStageTag == KVStageChamferFillet) {
            // This call moves position past the whole run, so the loop must continue without
            // adding the current feature again.
            AddChamferFilletRun(commonList, at, position);
            continue;
        }
        // Features of an interactive pass skip both tests. Others get no node when their volume is
        // already applied or when they are generic.
        if (feature->m_bInteractivePass != 1 && (feature->m_bVolumeApplied == 1 || feature->GetType() == KVFeatureGeneric))
            continue;
        // Without a known start the walk reaches features of earlier builds: they keep their nodes.
        if (!startKnown && WrapsFeature(earlier, feature)) continue;
        AddFeatureNode(feature, newNodes);
    }
    // The start becomes the exclusive end of the next build's walk. It must be stored after the
    // walk, which still needs the old value.
    m_BuildStart = start;
    while (!earlier.IsEmpty()) m_TreeList.AddTail(earlier.RemoveHead());

    // Only this branch fills the stage counters during a build; on the other one they keep the
    // zeros set at the top.
    if (*g_pOldPageSwitch == 1) {
        // The older page lists the shown nodes in its tree control; each is counted there.
        for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
            auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
            if (node != nullptr && node->GetState() == PFTreeShown) CountNodeForStageValues(node);
        }
        RefreshTreeItems();
    } else {
        EndSession();
    }
    BeginSession();
    UpdateDialogUndoRedo();
    return 1;
}

// Each counted node raises exactly one counter, and the first matching test wins: a rib whose
// status puts it under Interactive is not counted under Rib as well. Four types are left out of
// all counters.
void CPFTreeMgr::CountNodeForStageValues(CPFTreeFeat* node) {
    enum { Basic, Interactive, Chamfer, Fillet, Rib };
    const int type = node->GetType();
    if (IsOneOf(type, {KVFeatureImportedBody, KVFeatureDeleteFaces, KVFeatureGeneric, KVFeatureSketch})) return;
    const int status = node->GetFeatureStatus();
    const bool bodyKind = IsOneOf(type, {10, 11, 21, 27, 28, 29});
    // For the listed kinds only status 1 counts as interactive, for the rest any status but 0.
    // With status 2, a listed kind goes on to the type tests, while another kind is counted here.
    if ((!bodyKind && status != 0) || (bodyKind && status == 1)) ++m_StageCounters[Interactive];
    else if (type == KVFeatureRib) ++m_StageCounters[Rib];
    else if (type == KVFeatureChamfer) ++m_StageCounters[Chamfer];
    else if (type == KVFeatureFillet || type == KVFeatureVariableFillet) ++m_StageCounters[Fillet];
    else ++m_StageCounters[Basic];
}

// Every face of the tree's body is compared with the part's faces until one matches. A face
// without a match ends up with no link, and the result is still 1.
int CPFTreeMgr::LinkFacesToPart() {
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    CComPtr<IBody2> hostBody;
    if (m_Body.isNULL() || part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody) return 0;
    const MOD_BODY partBody(hostBody.p);
    MODENT_LIST treeFaces;
    MODENT_LIST partFaces;
    m_Body.all_faces(treeFaces);
    partBody.all_faces(partFaces);
    for (int i = 0; i < treeFaces.num_ents(); ++i) {
        const MOD_FACE face(treeFaces[i]);
        // A link left from the body the tree was copied from names a face of another body.
        RemovePartLink(face);
        const FRPosition point = face.getPointOnFace();
        for (int j = 0; j < partFaces.num_ents(); ++j) {
            const MOD_FACE candidate(partFaces[j]);
            // Both tests are needed. Two separate faces in one plane have the same geometry, so
            // the point must tell them apart; a point on a shared edge can lie on several faces,
            // so the geometry must decide there.
            if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) {
                AttachPartLink(face, candidate);
                break;
            }
        }
    }
    return 1;
}

// Entries that are no nodes go into the vector as null, and the shared mapping routine skips them.
int CPFTreeMgr::MapFeatureFacesToHighlightBody() {
    std::vector<CPFTreeFeat*> nodes;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;)
        nodes.push_back(dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position)));
    return MapNodeFacesToHighlightBody(nodes);
}

// Takes the nodes in the order of the tree control instead of the list. Only the direct children
// of the root are visited, and deeper items are not mapped.
int CPFTreeMgr::MapTreeItemFacesToHighlightBody() {
    if (m_pTreeView == nullptr || m_pTreeView->GetSafeHwnd() == nullptr) return 0;
    CNewPFTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
    HTREEITEM root = tree.GetRootItem();
    HTREEITEM first = root != nullptr ? tree.GetChildItem(root) : nullptr;
    if (first == nullptr) return 0;
    // If the first item holds no node, nothing is mapped. Item data must be null or the address of
    // a live CObject, because dynamic_cast reads the object.
    if (dynamic_cast<CPFTreeFeat*>(reinterpret_cast<CObject*>(tree.GetItemData(first))) == nullptr) return 0;
    std::vector<CPFTreeFeat*> nodes;
    for (HTREEITEM item = first; item != nullptr; item = tree.GetNextSiblingItem(item))
        nodes.push_back(dynamic_cast<CPFTreeFeat*>(reinterpret_cast<CObject*>(tree.GetItemData(item))));
    return MapNodeFacesToHighlightBody(nodes);
}

// The order of the nodes matters: a part face given to one node leaves the free list, so a later
// node prefers another face. All checks come before the first node is touched, so a return of 0
// leaves the earlier mappings in place.
int CPFTreeMgr::MapNodeFacesToHighlightBody(const std::vector<CPFTreeFeat*>& nodes) {
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    CComPtr<IBody2> hostBody;
    if (part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody) return 0;
    const MOD_BODY partBody(hostBody.p);
    hostBody.Release();
    CFeatHighLighter* highlighter = m_pDocument->GetFeatureHighLighter();
    if (highlighter == nullptr) return 0;
    // The highlighter gets the same body whose faces are collected below, so the mapped faces
    // belong to the body it works on.
    highlighter->SetBody(partBody);
    MODENT_LIST free;
    partBody.all_faces(free);
    for (CPFTreeFeat* node : nodes) {
        if (node == nullptr) continue;
        MODENT_LIST& mapped = node->GetEntities();
        // Clearing first makes a repeated call replace the node's faces instead of adding to them.
        mapped.clear();
        MODENT_LIST faces;
        node->GetFeatureFaces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(static_cast<IUnknown*>(faces[i]));
            if (face.isNULL()) continue;
            const MOD_FACE link = GetPartLinkFace(face);
            if (link.isNULL()) continue;
            // The tree's faces link to the part's own faces; a face linked onward is found too.
            MOD_FACE found;
            // The search widens step by step: the linked face if still free, a free face linked to
            // it, any such face of the body, and last the linked face even if already taken. When
            // two nodes link to the same face, the first takes it from the free list and the
            // second can still get it through the last step.
            if (free.find(link) != 0) {
                found = link;
            } else {
                found = FindFaceLinkedTo(link, free);
                if (found.isNULL()) found = FindBodyFaceLinkedTo(partBody, link);
                if (found.isNULL() && partBody.num_faces() > 0) {
                    MODENT_LIST all;
                    partBody.all_faces(all);
                    if (all.find(link) != 0) found = link;
                }
            }
            if (found.isNULL()) continue;
            free.remove(found);
            // Several faces of one feature may lead to the same part face; it is listed once.
            if (mapped.find(found) == 0) mapped.add(found);
        }
    }
    return 1;
}

// The values come out in the order of CountNodeForStageValues: basic, interactive, chamfer,
// fillet, rib. The sixth has no counter and is always 0.
int CPFTreeMgr::GetStageValues(int& first, int& second, int& third, int& fourth, int& fifth, int& sixth) const {
    first = m_StageCounters[0];
    second = m_StageCounters[1];
    third = m_StageCounters[2];
    fourth = m_StageCounters[3];
    fifth = m_StageCounters[4];
    sixth = 0;
    return 1;
}

// Inactive nodes are passed over. The first failure stops the walk, and nodes prepared before it
// are not rolled back.
int CPFTreeMgr::PrepareActiveNodesForCreation(CObList& commonList) {
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        if (node == nullptr || node->GetActiveFlag() != 1) continue;
        // Pattern nodes must be told apart first, because their preparation also takes the
        // document.
        auto* pattern = dynamic_cast<CPatternTreeFeat*>(node);
        const int prepared = pattern != nullptr ? pattern->PrepareFeatureIn(m_pDocument) : node->PrepareFeature();
        if (prepared == 0) return 0;
    }
    (void)commonList;
    return 1;
}

int CPFTreeMgr::GetFeatureDetailsText(DWORD_PTR itemData, CString& text) const {
    // The data may be anything an item holds: only a node of this tree is looked at.
    CPFTreeFeat* node = nullptr;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr && node == nullptr;) {
        CObject* candidate = m_TreeList.GetNext(position);
        // The addresses are compared before any cast, since dynamic_cast on arbitrary item data
        // would read memory that may hold no object. Without a match the node stays null, and the
        // result is 0 with the text unchanged.
        if (reinterpret_cast<DWORD_PTR>(candidate) == itemData) node = dynamic_cast<CPFTreeFeat*>(candidate);
    }
    return GetNodeOriginText(node, text);
}

int CPFTreeMgr::GetNodeOriginText(CObject* object, CString& text) const {
    auto* node = dynamic_cast<CPFTreeFeat*>(object);
    if (node == nullptr) return 0;
    int id = 26035;
    const int type = node->GetType();
    // The class tests come before type and status, so a combined feature with status 1 gets string
    // 32858 and not 26036. Whatever matches no test keeps 26035.
    if (dynamic_cast<CRerecognizedFeature*>(node) != nullptr)
        id = 32859;
    else if (dynamic_cast<CCombinedFeature*>(node) != nullptr)
        id = 32858;
    else if (type == KVFeatureImportedBody)
        id = 32860;
    else if (node->GetFeatureStatus() == 1 || type == KVFeatureLinearPattern || type == KVFeatureCircularPattern)
        id = 26036;
    CResourceSwitch resources;
    CString loaded;
    loaded.LoadString(id);
    // Passing the loaded text as an argument keeps a percent sign in it from being read as a
    // format code.
    text.Format(L"%s", static_cast<const wchar_t*>(loaded));
    return 1;
}

// The mapping takes two steps through the part: from a face of the given body to its linked part
// face, and from there to the face of m_Body that links to the same part face.
int CPFTreeMgr::MapBodyFacesToOriginal(const MOD_BODY& body, MODENT_LIST& faces) const {
    MODENT_LIST own;
    body.all_faces(own);
    for (int i = 0; i < own.num_ents(); ++i) {
        const MOD_FACE face(own[i]);
        faces.add(FindBodyFaceLinkedTo(m_Body, GetPartLinkFace(face)));
    }
    return 1;
}

// Faces without a part link are passed over, and so are faces whose link finds no partner in
// m_Body; the result is 1 even when nothing was added.
int CPFTreeMgr::MapImportedBodyFaces(const MOD_BODY& body, MODENT_LIST& faces) const {
    if (body.isNULL()) return 0;
    MODENT_LIST own;
    body.all_faces(own);
    MODENT_LIST remaining;
    if (m_Body.notNULL()) m_Body.all_faces(remaining);
    for (int i = 0; i < own.num_ents(); ++i) {
        const MOD_FACE face(own[i]);
        if (face.isNULL()) continue;
        const MOD_FACE link = GetPartLinkFace(face);
        if (link.isNULL()) continue;
        // Faces of m_Body not used yet come first. If two faces of the given body share one part
        // link and m_Body has two such faces, each gets its own; once they are used up, the search
        // over the whole body may return one again.
        MOD_FACE found = FindFaceLinkedTo(link, remaining);
        if (found.notNULL()) remaining.remove(found);
        else found = FindBodyFaceLinkedTo(m_Body, link);
        if (found.notNULL()) faces.add(found);
    }
    return 1;
}
