// KVDocument: the undo list of recognition states (append, undo, redo, the tail clear and what
// it tells the parallel feature tree), the steps of the interactive feature list, and the
// clearing of the host's own undo history.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "document/KVDocumentRunMode.h"
#include "document/KVUndoState.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/KVFeature.h"
#include "platform/engine/FEAT_SET.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <vector>

namespace {

using document_detail::IsDoingEditFeature;

// The slot order here is a contract with RestoreCounters, which reads the same seven slots by
// number. A new counter needs a slot in both functions and a larger kCounterCount.
void CopyCounters(const CAutomaticRecogMgr& manager, KVUndoState& state) {
    const int counters[KVUndoState::kCounterCount] = {manager.m_nTotalEngineFeatures, manager.m_nTotalGenHoleChains,
                                                      manager.m_nTotalRibs,          manager.m_nTotalHoles,
                                                      manager.m_nTotalRevolves,      manager.m_nTotalPutBack,
                                                      manager.m_nTotalChamFils};
    for (int i = 0; i < KVUndoState::kCounterCount; ++i) state.counters[i] = counters[i];
    state.passNumber = manager.m_nPassNumber;
}

// Leaves the pass number alone, although CopyCounters saves it. TailClearUndo compares the old and
// the saved pass before it sets the number itself.
void RestoreCounters(CAutomaticRecogMgr& manager, const KVUndoState& state) {
    manager.m_nTotalEngineFeatures = state.counters[0];
    manager.m_nTotalGenHoleChains = state.counters[1];
    manager.m_nTotalRibs = state.counters[2];
    manager.m_nTotalHoles = state.counters[3];
    manager.m_nTotalRevolves = state.counters[4];
    manager.m_nTotalPutBack = state.counters[5];
    manager.m_nTotalChamFils = state.counters[6];
}

/// The common-list position of the entry at index (null for a negative index or past the end).
POSITION PositionAt(CObList& list, int index) { return index < 0 ? nullptr : list.FindIndex(index); }

}  // namespace

int KVDocument::GetUndoStateCount() const { return m_Services.m_UndoList.num_entry(); }

// The number of states in effect, counted from 1, whereas State() counts from 0. With index 3 the
// current state is State(2), and State(3), if there is one, is the next to redo.
int KVDocument::GetCurrentUndoIndex() const { return m_Services.m_nCurrentUndoIndex; }

// Records the body, the length of the common feature list and the manager's counters as a new last
// state, and makes it current. It returns 0 when nothing was added because the feature count has
// not changed, and 1 without adding anything while a feature is being edited.
int KVDocument::AddtoUndoRedoList(IBody* body) {
    if (IsDoingEditFeature()) return 1;
    const int count = m_Services.m_UndoList.num_entry();
    const int features = static_cast<int>(m_CommonFeatureList.GetCount());
    if (count > 0) {
        const KVUndoState* last = m_Services.State(count - 1);
        // Only a recognition state with the same feature count makes the new one a duplicate.
        // After a tree session marker a state is added even when the count is equal.
        if (last->isTreeSession == 0 && last->featureCount == features) return 0;
    }
    auto* state = new KVUndoState;
    state->body = MOD_BODY(body);
    state->featureCount = features;
    if (CAutomaticRecogMgr* manager = GetRefPlaneMgr()) CopyCounters(*manager, *state);
    m_Services.m_UndoList.push(state);
    m_Services.m_nCurrentUndoIndex = m_Services.m_UndoList.num_entry();
    return 1;
}

// The tree manager must be told first, while the features about to go still exist; TailClearUndo
// then deletes them.
int KVDocument::AddPFTreeSessionToUndoRedoList() {
    NotifyPFTreeMgrOnTailClearUndo();
    TailClearUndo();
    const int count = m_Services.m_UndoList.num_entry();
    auto* marker = new KVUndoState;
    // The marker takes over the body, feature count and counters of the state before it. Code that
    // lands on a marker as the current state, as Undo can, therefore finds valid data without
    // treating it specially.
    if (count > 0) *marker = *m_Services.State(count - 1);
    marker->isTreeSession = 1;
    m_Services.m_UndoList.push(marker);
    m_Services.m_nCurrentUndoIndex = m_Services.m_UndoList.num_entry();
    return 1;
}

// Two states are needed, the one to leave and the one to return to. This does not look at session
// markers, so Undo can still return 0 when the first state is followed only by markers.
int KVDocument::IsUndoPossible() {
    return m_Services.m_UndoList.num_entry() > 0 && m_Services.m_nCurrentUndoIndex >= 2 ? 1 : 0;
}

int KVDocument::IsRedoPossible() {
    const int count = m_Services.m_UndoList.num_entry();
    const int current = m_Services.m_nCurrentUndoIndex;
    if (count == 0 || current >= count) return 0;
    // Session markers alone give nothing to redo; at least one recognition state must lie beyond
    // the current index.
    for (int i = current; i < count; ++i)
        if (m_Services.State(i)->isTreeSession == 0) return 1;
    return 0;
}

// Steps back over one recognition state, together with any session markers that follow it. With
// states R0, R1 and marker T2 and index 3, the search finds R1 at position 1, one session is
// stepped back, and the index becomes 1, so R0 is current. The undone features stay in the common
// list, where Redo finds them again.
int KVDocument::Undo() {
    if (IsUndoPossible() == 0) return 0;
    int current = m_Services.m_nCurrentUndoIndex;
    int sessions = 0;
    if (m_Services.State(current - 1)->isTreeSession == 1) {
        int found = -1;
        sessions = 1;
        // Walks back over consecutive markers, counting each one so that the tree manager can be
        // stepped back by the same number of sessions.
        for (int i = current - 2; i >= 0; --i) {
            if (m_Services.State(i)->isTreeSession == 0) {
                found = i;
                break;
            }
            ++sessions;
        }
        // The state before the recognition step found is the one to make current; when that
        // step is the first state there is none, and nothing may change (the index would
        // point before the list).
        if (found < 1) return 0;
        current = found + 1;
    }
    if (current - 2 < 0) return 0;
    if (m_pPFTreeMgr != nullptr)
        for (int i = 0; i < sessions; ++i) m_pPFTreeMgr->StepSessionBack();
    --current;
    // Stored before the calls below, because GetLastActiveFeaturePosition works from this member.
    m_Services.m_nCurrentUndoIndex = current;
    DeleteFeatureTree();
    KVUndoState* state = m_Services.State(current - 1);
    // The rebuild is given a copy rather than the state's own body, which the undo list still
    // needs for later steps.
    MOD_BODY copy = state->body.copy();
    CreateFinalBaseBodyInPlace(copy);
    m_WorkingBody = state->body;
    CObList features;
    // The features between the new current state and the one just left, which are those being
    // undone.
    GetFeatsSpanningUndoRedoStates(current - 1, current, features);
    POSITION lastActive = nullptr;
    GetLastActiveFeaturePosition(lastActive);
    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->OnDocumentUndo(lastActive, features);
    return 1;
}

// Mirror of Undo: skips any markers ahead and makes the next recognition state current. With R0,
// R1, marker T2 and R3 and index 2, State(2) is a marker, so one session is stepped forward, R3 is
// found at position 3, and the index becomes 4. Markers after the state reached are left for a
// later redo.
int KVDocument::Redo() {
    if (IsRedoPossible() == 0) return 0;
    int current = m_Services.m_nCurrentUndoIndex;
    const int count = m_Services.m_UndoList.num_entry();
    if (m_Services.State(current)->isTreeSession == 1) {
        int found = -1;
        int sessions = 1;
        for (int i = current + 1; i < count; ++i) {
            if (m_Services.State(i)->isTreeSession == 0) {
                found = i;
                break;
            }
            ++sessions;
        }
        // Checked before the tree manager is stepped, so a failed redo changes nothing.
        if (found < 0) return 0;
        if (m_pPFTreeMgr != nullptr)
            for (int i = 0; i < sessions; ++i) m_pPFTreeMgr->StepSessionForward();
        current = found;
    }
    ++current;
    m_Services.m_nCurrentUndoIndex = current;
    KVUndoState* state = m_Services.State(current - 1);
    MOD_BODY copy = state->body.copy();
    DeleteFeatureTree();
    CreateFinalBaseBodyInPlace(copy);
    m_WorkingBody = state->body;
    CObList features;
    // The index has already moved on, so these positions are the state before the new current one
    // and the current one itself.
    GetFeatsSpanningUndoRedoStates(current - 2, current - 1, features);
    POSITION lastActive = nullptr;
    GetLastActiveFeaturePosition(lastActive);
    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->OnDocumentRedo(lastActive, features);
    return 1;
}

// Collects the features that state b has beyond state a, newest first. If a holds 2 features and b
// holds 5, the walk adds indices 4, 3 and 2 and stops at index 1, the last feature of a. State a
// must be the earlier one, since the walk only goes backwards. Bad indices leave the list as it
// was and still return 1.
int KVDocument::GetFeatsSpanningUndoRedoStates(int a, int b, CObList& features) {
    const int count = m_Services.m_UndoList.num_entry();
    if (a < 0 || b < 0 || a >= count || b >= count) return 1;
    // Null when state a has no features; the walk then runs to the head of the list.
    const POSITION pa = PositionAt(m_CommonFeatureList, m_Services.State(a)->featureCount - 1);
    POSITION position = PositionAt(m_CommonFeatureList, m_Services.State(b)->featureCount - 1);
    if (pa == nullptr && position == nullptr) return 1;
    while (position != nullptr && position != pa) {
        CObject* feature = m_CommonFeatureList.GetPrev(position);
        features.AddTail(feature);
    }
    return 1;
}

int KVDocument::GetRecognizedFeatsFromWrapFeats(CObList& wrapped, CObList& features) {
    for (POSITION position = wrapped.GetHeadPosition(); position != nullptr;) features.AddTail(wrapped.GetNext(position));
    return 1;
}

namespace {

/// Whether a tail clear has features to delete, and the position of the current state's last
/// feature, which stays.
bool TailHasFeatures(KVDocumentServicesData& services, CObList& common, POSITION& stop) {
    // With feature counts 2, 5 and 7 and index 1, kept is 2 and stop is the position of feature 1,
    // so features 2 and up are to go. A kept count of 0 gives a null stop, meaning the whole list.
    // When the later states all have the kept count, as plain markers do, there is nothing to
    // delete.
    const int current = services.m_nCurrentUndoIndex;
    const int count = services.m_UndoList.num_entry();
    const int kept = current >= 1 ? services.State(current - 1)->featureCount : 0;
    stop = PositionAt(common, kept - 1);
    for (int i = current; i < count; ++i)
        if (services.State(i)->featureCount != kept) return true;
    return false;
}

}  // namespace

// Drops what lies beyond the current state: first the features, then the undo states, then the
// recognition passes. The working body and the manager's counters are brought back to the current
// state. Call NotifyPFTreeMgrOnTailClearUndo beforehand, as it needs the features alive.
int KVDocument::TailClearUndo() {
    const int count = m_Services.m_UndoList.num_entry();
    const int current = m_Services.m_nCurrentUndoIndex;
    if (current >= count) return 1;
    if (m_CommonFeatureList.IsEmpty()) return 0;
    POSITION stop = nullptr;
    if (TailHasFeatures(m_Services, m_CommonFeatureList, stop)) {
        for (;;) {
            POSITION position = m_CommonFeatureList.GetTailPosition();
            if (position == nullptr || position == stop) break;
            const POSITION doomed = position;
            // GetPrev returns the feature and moves position to the one before it, so the loop
            // still has a valid position after the node in doomed is removed.
            CObject* feature = m_CommonFeatureList.GetPrev(position);
            delete feature;
            m_CommonFeatureList.RemoveAt(doomed);
            if (position == nullptr || position == stop) break;
        }
    }
    std::vector<KVUndoState*> dropped;
    while (m_Services.m_UndoList.num_entry() > current && current >= 0)
        dropped.push_back(static_cast<KVUndoState*>(m_Services.m_UndoList.pop()));
    for (KVUndoState* state : dropped) delete state;
    if (current < 1) return 1;
    const KVUndoState* state = m_Services.State(current - 1);
    m_WorkingBody = state->body;
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr) return 1;
    const int pass = state->passNumber;
    // With no pass made yet, or the same pass as the saved one, the feature sets and counters are
    // left as they are.
    if (manager->m_nPassNumber == 0 || manager->m_nPassNumber == pass) return 1;
    manager->m_nPassNumber = pass;
    // Keeps one feature set per remaining pass: going back from pass 3 to pass 1 with three sets
    // pops and deletes two.
    while (manager->m_FeatureSets.num_entry() > pass && pass >= 0) {
        auto* set = static_cast<FEAT_SET*>(manager->m_FeatureSets.pop());
        delete set;
    }
    ClearDependencyLists(pass);
    RestoreCounters(*manager, *state);
    return 1;
}

// Gathers the features that TailClearUndo would delete, using the same stop position, and passes
// them on newest first. The list holds plain pointers and frees nothing; the features stay in the
// common list. The manager is called even when no feature is to go.
int KVDocument::NotifyPFTreeMgrOnTailClearUndo() {
    const int count = m_Services.m_UndoList.num_entry();
    if (m_Services.m_nCurrentUndoIndex >= count) return 1;
    if (m_CommonFeatureList.IsEmpty()) return 1;
    CObList doomed;
    POSITION stop = nullptr;
    if (TailHasFeatures(m_Services, m_CommonFeatureList, stop)) {
        for (POSITION position = m_CommonFeatureList.GetTailPosition(); position != nullptr && position != stop;)
            doomed.AddTail(m_CommonFeatureList.GetPrev(position));
    }
    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->OnTailClearUndo(doomed);
    return 1;
}

int KVDocument::ClearExtraFeaturesFromCommonList() {
    const int current = m_Services.m_nCurrentUndoIndex;
    if (current < 1 || current > m_Services.m_UndoList.num_entry()) return 1;
    const KVUndoState* state = m_Services.State(current - 1);
    // The common list owns its features, so each one taken off the tail is deleted. The test for a
    // negative count keeps RemoveTail from being called on an empty list. The undo states
    // themselves are not touched.
    while (static_cast<int>(m_CommonFeatureList.GetCount()) > state->featureCount && state->featureCount >= 0)
        delete m_CommonFeatureList.RemoveTail();
    if (CAutomaticRecogMgr* manager = GetRefPlaneMgr()) RestoreCounters(*manager, *state);
    return 1;
}

// Returns 0 and leaves body unchanged when there is no current state.
int KVDocument::GetLastBodyFromUndoList(MOD_BODY& body) {
    const int current = m_Services.m_nCurrentUndoIndex;
    if (current < 1 || current > m_Services.m_UndoList.num_entry()) return 0;
    body = m_Services.State(current - 1)->body;
    return 1;
}

// Gives a null position when there is no current state or it has no features. The return value is
// 1 either way, so callers must test the position.
int KVDocument::GetLastActiveFeaturePosition(POSITION& position) {
    position = nullptr;
    const int current = m_Services.m_nCurrentUndoIndex;
    if (current < 1 || current > m_Services.m_UndoList.num_entry()) return 1;
    position = PositionAt(m_CommonFeatureList, m_Services.State(current - 1)->featureCount - 1);
    return 1;
}

int KVDocument::CleanupUndoRedoList() {
    m_Services.FreeUndoStates();
    return 1;
}

// Clears the history of the host's model, not the recognition states kept in this document.
int KVDocument::ClearUndoList() {
    if (m_bClearUndoList != 1 || IsDoingEditFeature()) return 1;
    if (IModelDoc2* model = GetModelDoc2()) model->ClearUndoList();
    return 1;
}

int KVDocument::UndoAnInteractiveFeature() {
    CInteractiveFeatureManager* manager = GetInteractiveFeatureManager();
    if (manager == nullptr || manager->CanUndo() == 0) return 0;
    CInteractiveFeature* undone = nullptr;
    // Fetched before the step back, because the manager no longer reports this feature as current
    // afterwards. It is still read below when no feature is left.
    manager->GetCurrent(undone);
    manager->Undo();
    CInteractiveFeature* current = nullptr;
    manager->GetCurrent(current);
    if (current != nullptr) {
        MOD_BODY body = current->GetBodyWithoutFeature();
        current->UpdateImportedBody(body);
        m_WorkingBody = body;
    } else {
        // The current body has lost every interactive feature; the part before the first of
        // them is the body that feature was recognised on.
        if (undone != nullptr) {
            // The original body is preferred and the working body is the fallback. If neither is
            // set, m_WorkingBody stays as it was and the base body is rebuilt from that.
            const MOD_BODY& before =
                undone->GetOriginalBodyHandle().notNULL() ? undone->GetOriginalBodyHandle() : undone->GetWorkingBody();
            if (before.notNULL()) m_WorkingBody = before.copy();
        }
        DeleteFeatureTree();
        MOD_BODY copy = m_WorkingBody.copy();
        CreateFinalBaseBodyInPlace(copy);
    }
    return 1;
}

int KVDocument::RedoAnInteractiveFeature() {
    CInteractiveFeatureManager* manager = GetInteractiveFeatureManager();
    if (manager == nullptr || manager->CanRedo() == 0) return 0;
    manager->Redo();
    CInteractiveFeature* current = nullptr;
    manager->GetCurrent(current);
    if (current != nullptr) {
        MOD_BODY body = current->GetBodyWithoutFeature();
        current->UpdateImportedBody(body);
        m_WorkingBody = body;
    }
    return 1;
}
