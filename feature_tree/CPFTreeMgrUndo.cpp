// The parallel feature tree's undo: its own sessions of changes, undone and redone from the tree
// dialog, and its side of the document's undo list: the nodes of the features that an undo
// withdraws or a redo brings back change state, the nodes of the features that a tail clear
// deletes leave the tree, and the session cursor follows the tree-session states passed.
#include "feature_tree/CPFTreeMgr.h"

#include "document/KVDocument.h"
#include "core/KVDebugVariables.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeSession.h"
#include "feature_tree/CPatternTreeFeat.h"

namespace {

bool IsPatternType(int type) {
    return type == KVFeatureLinearPattern || type == KVFeatureCircularPattern || type == KVFeatureSketchPattern ||
           type == KVFeatureMirrorPattern;
}

// A node that stands for others is told by GetRelated alone; CollectNodesOfFeatures puts such
// nodes behind the plain ones.
bool IsCompositeNode(CPFTreeFeat* node) { return node->GetRelated() != nullptr; }

// The wanted position is only compared, not followed, so a position whose entry has left the list
// can be tested here before GetAt or GetPrev uses it.
bool IsPositionOf(const CObList& list, POSITION wanted) {
    for (POSITION position = list.GetHeadPosition(); position != nullptr; list.GetNext(position))
        if (position == wanted) return true;
    return false;
}

}  // namespace

// Sorts the matching nodes into two lists on one walk of the tree and joins them at the end. Plain
// nodes are added at the head and so come out in reverse tree order; composite nodes follow in
// tree order. With A, B, C and D all matching and C composite, the result is D, B, A, C.
void CPFTreeMgr::CollectNodesOfFeatures(const CObList& features, CObList& nodes) const {
    CObList plain;
    CObList composite;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        if (node == nullptr) continue;
        // A pattern node is judged by its instances: one instance with a listed feature is enough.
        // The continue below keeps it from being tested again by its own feature, so it can't be
        // added twice.
        if (auto* pattern = dynamic_cast<CPatternTreeFeat*>(node); pattern != nullptr && IsPatternType(node->GetType())) {
            CObList instances;
            pattern->GetInstanceNodes(instances);
            bool matches = false;
            for (POSITION i = instances.GetHeadPosition(); i != nullptr && !matches;) {
                KVFeature* wrapped = nullptr;
                auto* instance = dynamic_cast<CPFTreeFeat*>(instances.GetNext(i));
                if (instance != nullptr && instance->GetFeature(wrapped) == 1 && features.Find(wrapped) != nullptr)
                    matches = true;
            }
            if (matches) composite.AddTail(node);
            continue;
        }
        KVFeature* wrapped = nullptr;
        // A node that yields no feature is passed over before the lookup, so a null is not
        // searched for.
        if (node->GetFeature(wrapped) == 0 || features.Find(wrapped) == nullptr) continue;
        if (IsCompositeNode(node)) composite.AddTail(node);
        else plain.AddHead(node);
    }
    nodes.RemoveAll();
    for (CObList* part : {&plain, &composite})
        for (POSITION position = part->GetHeadPosition(); position != nullptr;) nodes.AddTail(part->GetNext(position));
}

// Shared by document undo and redo, which differ only in the flag. The features handed in are
// first translated to recognised ones, because it is those that the tree's nodes are matched
// against.
void CPFTreeMgr::SetNodesOfFeaturesActive(POSITION lastActive, CObList& features, bool active) {
    CObList recognised;
    m_pDocument->GetRecognizedFeatsFromWrapFeats(features, recognised);
    CObList nodes;
    CollectNodesOfFeatures(recognised, nodes);
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        CPFTreeFeat* node = static_cast<CPFTreeFeat*>(nodes.GetNext(position));
        if (active) node->Activate();
        else node->Deactivate();
    }
    // The build start moves only when at least one node was matched; features unknown to the tree
    // leave it where it was.
    if (!nodes.IsEmpty()) m_BuildStart = lastActive;
}

// Undoing the document step withdraws the features, so their nodes become active again;
// OnDocumentRedo is the mirror image. An empty tree or a missing document has nothing to update
// and still answers 1.
int CPFTreeMgr::OnDocumentUndo(POSITION lastActive, CObList& features) {
    if (m_TreeList.IsEmpty() || m_pDocument == nullptr) return 1;
    SetNodesOfFeaturesActive(lastActive, features, true);
    return 1;
}

int CPFTreeMgr::OnDocumentRedo(POSITION lastActive, CObList& features) {
    if (m_TreeList.IsEmpty() || m_pDocument == nullptr) return 1;
    SetNodesOfFeaturesActive(lastActive, features, false);
    return 1;
}

// Unlike undo and redo, which switch nodes on and off, this takes the nodes out of the tree and
// the selection. They are kept in m_DroppedNodes rather than deleted here.
int CPFTreeMgr::OnTailClearUndo(CObList& features) {
    if (m_TreeList.IsEmpty() || m_pDocument == nullptr) return 1;
    CObList recognised;
    m_pDocument->GetRecognizedFeatsFromWrapFeats(features, recognised);
    CObList nodes;
    CollectNodesOfFeatures(recognised, nodes);
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = static_cast<CPFTreeFeat*>(nodes.GetNext(position));
        node->ReleaseFromOwner();
        // Each list is searched for its own position of the node, since a position belongs to one
        // list and the node need not be selected.
        const POSITION at = m_TreeList.Find(node);
        if (at != nullptr) m_TreeList.RemoveAt(at);
        if (const POSITION selected = m_SelectionList.Find(node)) m_SelectionList.RemoveAt(selected);
        // The tree no longer lists it, but a composite node may still refer to it.
        m_DroppedNodes.AddTail(node);
    }
    // The next build must not start at a feature that is about to be deleted: it starts at the
    // nearest earlier one that stays.
    CObList& common = m_pDocument->GetFeatureList();
    // A feature goes when it is in either list, the one handed in or its recognised counterpart,
    // so the walk below steps over both kinds.
    const auto goes = [&](CObject* f) { return features.Find(f) != nullptr || recognised.Find(f) != nullptr; };
    if (m_BuildStart != nullptr && IsPositionOf(common, m_BuildStart)) {
        // With F1, F2, F3, F4 in the list, the start at F4 and both F3 and F4 going, the walk ends
        // at F2. If no earlier feature stays, GetPrev runs off the head and the start becomes
        // null.
        POSITION position = m_BuildStart;
        while (position != nullptr && goes(common.GetAt(position))) common.GetPrev(position);
        m_BuildStart = position;
    }
    return 1;
}

// Moves the session cursor only; no interaction of the session is undone by this call.
int CPFTreeMgr::StepSessionBack() { return m_pSessionMgr->StepBack(); }

int CPFTreeMgr::StepSessionForward() { return m_pSessionMgr->StepForward(); }

int CPFTreeMgr::HasCurrentSession() const {
    CPFTreeSession* session = nullptr;
    return m_pSessionMgr->GetCurrentSession(session);
}

int CPFTreeMgr::BeginSession() { return m_pSessionMgr->BeginSession(); }

// The document's undo list gets an entry only for a session in which something is still done. With
// no current session, or one left empty or fully undone, the answer is 0 and nothing is added.
int CPFTreeMgr::EndSession() {
    if (HasCurrentSession() == 0) return 0;
    int kept = 0;
    m_pSessionMgr->EndSession(kept);
    if (kept == 0) return 0;
    if (m_pDocument != nullptr) m_pDocument->AddPFTreeSessionToUndoRedoList();
    return 1;
}

// Without a current session no interaction is created, so the change can't be undone from the
// tree. Otherwise the session takes ownership of the new object.
void CPFTreeMgr::RecordInteraction(CPFTreeFeat* node) {
    CPFTreeSession* session = nullptr;
    if (m_pSessionMgr->GetCurrentSession(session) == 1) session->AddInteraction(new CPFTreeInteraction(this, node));
}

namespace {

// The value is read through this pointer at each Undo and Redo, so a change to the variable takes
// effect at the next call.
int* g_pOldPageSwitch = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

}  // namespace

int CPFTreeMgr::Undo() {
    CPFTreeSession* session = nullptr;
    // The order of the two tests matters: session is null when GetCurrentSession gives 0, and the
    // short circuit keeps Undo from being called on it. On a 0 the selections stay as they were.
    if (m_pSessionMgr->GetCurrentSession(session) == 0 || session->Undo() == 0) return 0;
    if (*g_pOldPageSwitch == 1) {
        m_SelectionList.RemoveAll();
        RefreshTreeItems();
    }
    // The document's selection is cleared whichever value the switch has; the tree's own list is
    // emptied only under the switch.
    if (m_pDocument != nullptr) m_pDocument->ClearSelection();
    return 1;
}

int CPFTreeMgr::Redo() {
    CPFTreeSession* session = nullptr;
    if (m_pSessionMgr->GetCurrentSession(session) == 0 || session->Redo() == 0) return 0;
    if (*g_pOldPageSwitch == 1) {
        m_SelectionList.RemoveAll();
        RefreshTreeItems();
    }
    if (m_pDocument != nullptr) m_pDocument->ClearSelection();
    return 1;
}

int CPFTreeMgr::CanUndo() const {
    CPFTreeSession* session = nullptr;
    return m_pSessionMgr->GetCurrentSession(session) == 1 ? session->CanUndo() : 0;
}

int CPFTreeMgr::CanRedo() const {
    CPFTreeSession* session = nullptr;
    return m_pSessionMgr->GetCurrentSession(session) == 1 ? session->CanRedo() : 0;
}

// Both states are taken afresh from the current session, so without one both buttons are set to 0.
// Without a dialog there is nothing to set and the result is 0.
int CPFTreeMgr::UpdateDialogUndoRedo() {
    if (m_pTreeDialog == nullptr) return 0;
    PFTreeUndoRedoFlags flags;
    flags.m_bUndoPossible = CanUndo();
    flags.m_bRedoPossible = CanRedo();
    return m_pTreeDialog->SetUndoRedoButtons(flags.m_bUndoPossible, flags.m_bRedoPossible);
}
