// The document's undo list: storing states, undo and redo over the base body, the refusal at
// the start of the list, tree-session markers and the tail clear.
#include "document/tests/ServicesTestSupport.h"

#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace {

using servicestest::DocumentServices;

// Drives the undo list through real documents with appended features. The current index counts
// from 1, so after a store it equals the number of entries. Tree-session markers occupy entries of
// their own between the states; the comments below write them as T1 and T2, and the states as A
// and B.
class UndoList : public DocumentServices {
protected:
    /// Stores a state of a working copy of the part's body after appending count features.
    int Store(int count) {
        // The features come first, because a state is accepted or refused by what was added since
        // the previous one.
        AppendFeatures(count);
        MOD_BODY body;
        m_document->GetActivePartBody(body);
        const MOD_BODY working = body.copy();
        return m_document->AddtoUndoRedoList(working.data());
    }

    int FeatureCount() { return static_cast<int>(m_document->GetFeatureList().GetCount()); }
};

// The first state is accepted without features, as the base to return to. After it, a store with
// nothing new returns 0 and adds no entry.
TEST_F(UndoList, AStateNeedsNewFeatures) {
    EXPECT_EQ(Store(0), 1);
    EXPECT_EQ(Store(0), 0);
    EXPECT_EQ(m_document->GetUndoStateCount(), 1);
    EXPECT_EQ(Store(2), 1);
    EXPECT_EQ(m_document->GetUndoStateCount(), 2);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 2);
}

// The store reports success although the list stays empty, so a result of 1 does not prove that a
// state was added.
TEST_F(UndoList, InAnEditFeatureRunNothingIsStored) {
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetDoingEditFeature(1);
    EXPECT_EQ(Store(1), 1);
    // The controls are a shared instance, so the flag is taken back before the test ends.
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetDoingEditFeature(0);
    EXPECT_EQ(m_document->GetUndoStateCount(), 0);
}

TEST_F(UndoList, UndoAndRedoMoveBetweenTwoStates) {
    ASSERT_EQ(Store(0), 1);
    ASSERT_EQ(Store(2), 1);
    EXPECT_EQ(m_document->IsUndoPossible(), 1);
    EXPECT_EQ(m_document->IsRedoPossible(), 0);

    ASSERT_EQ(m_document->Undo(), 1);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 1);
    EXPECT_EQ(m_document->IsUndoPossible(), 0);
    EXPECT_EQ(m_document->IsRedoPossible(), 1);
    // Starts as a non-null value, so that the null found below must have been written by the call.
    // The first state has no features and therefore no last one.
    POSITION last = reinterpret_cast<POSITION>(1);
    m_document->GetLastActiveFeaturePosition(last);
    EXPECT_EQ(last, nullptr);
    CObList added;
    // The states are numbered from 0 here, unlike the current index: 0 and 1 are the first and
    // second state, and the two features lie between them.
    m_document->GetFeatsSpanningUndoRedoStates(0, 1, added);
    EXPECT_EQ(added.GetCount(), 2);
    // The features come newest first: the head of the result is the tail of the document's list.
    EXPECT_EQ(added.GetHead(), m_document->GetFeatureList().GetTail());
    // The part shows the body of the state made current.
    EXPECT_EQ(HistoryTypes().back(), L"Imported");

    ASSERT_EQ(m_document->Redo(), 1);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 2);
    EXPECT_EQ(m_document->Redo(), 0);
}

// Both an empty list and a list with a single state refuse the step, since there is no earlier
// state to show.
TEST_F(UndoList, UndoAtTheStartOfTheListChangesNothing) {
    EXPECT_EQ(m_document->Undo(), 0);
    ASSERT_EQ(Store(1), 1);
    EXPECT_EQ(m_document->Undo(), 0);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 1);
}

// The list is [A, T1] with index 2. Stepping over T1 reaches A, but an undo needs a state before
// A, so it is refused and the index stays on the marker.
TEST_F(UndoList, UndoFromATreeSessionAfterTheFirstStateIsRefusedWithoutReadingBeforeTheList) {
    ASSERT_EQ(Store(1), 1);
    ASSERT_EQ(m_document->AddPFTreeSessionToUndoRedoList(), 1);
    ASSERT_EQ(m_document->GetCurrentUndoIndex(), 2);
    EXPECT_EQ(m_document->Undo(), 0);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 2);
    MOD_BODY body;
    // The last body can still be fetched while a marker is the current entry.
    EXPECT_EQ(m_document->GetLastBodyFromUndoList(body), 1);
    EXPECT_TRUE(body.notNULL());
}

// With [A, B, T1, T2] and index 4, one undo passes both markers and the state B and ends on A,
// index 1.
TEST_F(UndoList, UndoFromTreeSessionsStepsBackOverThem) {
    ASSERT_EQ(Store(0), 1);
    ASSERT_EQ(Store(1), 1);
    ASSERT_EQ(m_document->AddPFTreeSessionToUndoRedoList(), 1);
    ASSERT_EQ(m_document->AddPFTreeSessionToUndoRedoList(), 1);
    ASSERT_EQ(m_document->GetCurrentUndoIndex(), 4);
    ASSERT_EQ(m_document->Undo(), 1);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 1);
    EXPECT_EQ(m_document->IsRedoPossible(), 1);
}

TEST_F(UndoList, RedoOverOnlyTreeSessionsIsRefused) {
    ASSERT_EQ(Store(0), 1);
    ASSERT_EQ(Store(1), 1);
    ASSERT_EQ(m_document->AddPFTreeSessionToUndoRedoList(), 1);
    ASSERT_EQ(m_document->Undo(), 1);  // [A, B, T1] with B current after stepping over T1: A
    ASSERT_EQ(m_document->GetCurrentUndoIndex(), 1);
    ASSERT_EQ(m_document->Redo(), 1);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 2);
    // Only T1 follows B, and a marker has no body to show, so the redo is refused and the index is
    // not moved onto it.
    EXPECT_EQ(m_document->Redo(), 0);
    EXPECT_EQ(m_document->GetCurrentUndoIndex(), 2);
}

// The three states add 1, 2 and 1 features. Two undos lead back to index 1, and the clear then
// removes two states with their three features, leaving one of each.
TEST_F(UndoList, TheTailClearDropsTheLaterStatesAndTheirFeatures) {
    ASSERT_EQ(Store(1), 1);
    ASSERT_EQ(Store(2), 1);
    ASSERT_EQ(Store(1), 1);
    ASSERT_EQ(m_document->Undo(), 1);
    ASSERT_EQ(m_document->Undo(), 1);
    ASSERT_EQ(m_document->GetCurrentUndoIndex(), 1);
    // Called ahead of the clear, while the later states are still in the list.
    EXPECT_EQ(m_document->NotifyPFTreeMgrOnTailClearUndo(), 1);
    EXPECT_EQ(m_document->TailClearUndo(), 1);
    EXPECT_EQ(m_document->GetUndoStateCount(), 1);
    EXPECT_EQ(FeatureCount(), 1);
    // With nothing behind the current state the clear still reports success.
    EXPECT_EQ(m_document->TailClearUndo(), 1);
}

TEST_F(UndoList, ATailClearWithAnEmptyFeatureListKeepsTheTail) {
    ASSERT_EQ(Store(0), 1);
    ASSERT_EQ(m_document->AddPFTreeSessionToUndoRedoList(), 1);
    // Accepted without new features, unlike a second store directly after a state: here a marker
    // lies between the two.
    ASSERT_EQ(Store(0), 1);
    ASSERT_EQ(m_document->Undo(), 1);
    // From the state at index 3 the undo moves to the marker just before it, and does not go on to
    // the first state.
    ASSERT_EQ(m_document->GetCurrentUndoIndex(), 2);
    EXPECT_EQ(m_document->TailClearUndo(), 0);
    EXPECT_EQ(m_document->GetUndoStateCount(), 3);
}

TEST_F(UndoList, TheCancelledPassLosesItsFeaturesAndCounters) {
    CAutomaticRecogMgr* manager = m_document->GetRefPlaneMgr();
    // Set before the store, because the state keeps the counter's value along with the features; 2
    // is what the clear must bring back.
    manager->m_nTotalHoles = 2;
    ASSERT_EQ(Store(1), 1);
    // These three features and the changed counter belong to no stored state, so they stand for
    // the pass that is cancelled.
    AppendFeatures(3);
    manager->m_nTotalHoles = 5;
    EXPECT_EQ(m_document->ClearExtraFeaturesFromCommonList(), 1);
    EXPECT_EQ(FeatureCount(), 1);
    EXPECT_EQ(manager->m_nTotalHoles, 2);
}

// The result is 1 whether or not the host was asked, so only the host's own count for this title
// tells the two cases apart.
TEST_F(UndoList, TheHostUndoHistoryIsClearedOnlyWhenAllowed) {
    const int saved = KVDocument::m_bClearUndoList;
    KVDocument::m_bClearUndoList = 0;
    EXPECT_EQ(m_document->ClearUndoList(), 1);
    EXPECT_EQ(m_host.UndoListClearCount(m_title), 0);
    KVDocument::m_bClearUndoList = 1;
    EXPECT_EQ(m_document->ClearUndoList(), 1);
    EXPECT_EQ(m_host.UndoListClearCount(m_title), 1);
    KVDocument::m_bClearUndoList = saved;
}

}  // namespace
