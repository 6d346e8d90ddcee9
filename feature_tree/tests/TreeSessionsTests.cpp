// The tree's sessions of undoable changes: the interactions of a session undone and redone, the
// undone tail discarded by a new change or at the session's end, the session cursor that the
// document's undo moves; and on a recognised part, tree changes undone and redone from the
// tree dialog before the features are created.
#include "feature_tree/tests/OlderHostAppFixture.h"

#include "core/KVDebugVariables.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPFTreeSession.h"
#include "features/KVFeature.h"
#include "platform/classlib/UserInput.h"
#include "platform/com/Bstr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc2.h"
#include "tests/support/TreeNodeSummary.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A node that notes every undo and redo it is asked for, as "U<id>" and "R<id>".
class NotingNode : public CPFTreeFeat {
public:
    // Keeps a reference to the list, so the list has to outlive the node. Several nodes write to
    // one list, which shows the order between them.
    NotingNode(int id, std::vector<std::string>& notes) : m_id(id), m_notes(notes) {}
    int Undo() override {
        m_notes.push_back("U" + std::to_string(m_id));
        return 1;
    }
    int Redo() override {
        m_notes.push_back("R" + std::to_string(m_id));
        return 1;
    }

private:
    int m_id;
    std::vector<std::string>& m_notes;
};

class TreeSession : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) m_nodes.push_back(std::make_unique<NotingNode>(i + 1, m_notes));
    }
    // Takes the node's id, 1 to 4, and not its index: node 1 is m_nodes[0]. The interaction is
    // handed to a session and is not deleted by the test, while the node stays with the fixture.
    CPFTreeInteraction* Change(int node) { return new CPFTreeInteraction(nullptr, m_nodes[node - 1].get()); }

    // Declared before the nodes, so it is destroyed after them and their references stay valid.
    std::vector<std::string> m_notes;
    std::vector<std::unique_ptr<NotingNode>> m_nodes;
};

// Adding a change only records it: no undo or redo reaches a node then, so the notes hold just the
// walk. With 1, 2 and 3 added, two undos take back 3 and 2, and the redo brings 2 forward, leaving
// two done.
TEST_F(TreeSession, UndoAndRedoWalkTheInteractionsAndANewChangeDropsTheUndoneOnes) {
    CPFTreeSession session(nullptr);
    EXPECT_EQ(session.Undo(), 0);
    EXPECT_EQ(session.Redo(), 0);
    EXPECT_EQ(session.CanUndo(), 0);
    for (int node : {1, 2, 3}) session.AddInteraction(Change(node));
    EXPECT_EQ(session.GetDoneCount(), 3);
    EXPECT_EQ(session.Redo(), 0) << "nothing is undone";
    ASSERT_EQ(session.Undo(), 1);
    ASSERT_EQ(session.Undo(), 1);
    EXPECT_EQ(session.GetDoneCount(), 1);
    EXPECT_EQ(session.CanRedo(), 1);
    ASSERT_EQ(session.Redo(), 1);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"U3", "U2", "R2"}));

    // A new change after the undone third: the third is gone, the new one follows the second.
    session.AddInteraction(Change(4));
    // Two were done; change 3 is dropped and change 4 added, so the count is 3 as before and all
    // are done. The undo walk below shows which three they are.
    EXPECT_EQ(session.GetInteractionCount(), 3);
    EXPECT_EQ(session.GetDoneCount(), 3);
    EXPECT_EQ(session.CanRedo(), 0);
    m_notes.clear();
    // Ends when Undo returns 0, that is with nothing left done.
    while (session.Undo() == 1) {}
    EXPECT_EQ(m_notes, (std::vector<std::string>{"U4", "U2", "U1"}));
    EXPECT_EQ(session.CanUndo(), 0);

    // With everything undone redo starts at the first change again.
    m_notes.clear();
    ASSERT_EQ(session.Redo(), 1);
    EXPECT_EQ(m_notes, (std::vector<std::string>{"R1"}));
}

// The count has to move even where there is no node to call, from 1 to 0 and back to 1, or the
// position in the session would drift from its list.
TEST_F(TreeSession, AnInteractionWithoutItsNodeStillCountsDown) {
    CPFTreeSession session(nullptr);
    session.AddInteraction(new CPFTreeInteraction(nullptr, nullptr));
    EXPECT_EQ(session.Undo(), 1);
    EXPECT_EQ(session.GetDoneCount(), 0);
    EXPECT_EQ(session.Redo(), 1);
    EXPECT_EQ(session.GetDoneCount(), 1);
}

TEST_F(TreeSession, EndingASessionKeepsItOnlyWithSomethingDoneAndLeavesNothingToRedo) {
    CPFTreeSessionMgr sessions(nullptr);
    // Neither of the two answers, so the checks on it prove that EndSession wrote it.
    int kept = -1;
    CPFTreeSession* current = nullptr;

    // Everything undone: the session goes, and the document is told of nothing.
    sessions.BeginSession();
    sessions.GetCurrentSession(current);
    current->AddInteraction(Change(1));
    current->Undo();
    // The call reports 1 although the session is dropped; whether it was kept comes back through
    // the argument.
    ASSERT_EQ(sessions.EndSession(kept), 1);
    EXPECT_EQ(kept, 0);
    EXPECT_EQ(sessions.GetSessionCount(), 0);
    // A failed lookup also clears the pointer, which until here held the session just dropped.
    EXPECT_EQ(sessions.GetCurrentSession(current), 0);
    EXPECT_EQ(current, nullptr);

    // Partly undone: kept, its undone change deleted.
    sessions.BeginSession();
    EXPECT_EQ(sessions.IsInSession(), 1);
    sessions.GetCurrentSession(current);
    current->AddInteraction(Change(1));
    current->AddInteraction(Change(2));
    current->Undo();
    ASSERT_EQ(sessions.EndSession(kept), 1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(sessions.IsInSession(), 0);
    // The ended session is still the current one though no session is open: being open and being
    // current are two states.
    ASSERT_EQ(sessions.GetCurrentSession(current), 1);
    EXPECT_EQ(current->GetInteractionCount(), 1);
    EXPECT_EQ(current->CanRedo(), 0);
    EXPECT_EQ(current->CanUndo(), 1);
}

// With two sessions the cursor goes from the second to the first and then to a place before the
// first, where no session is current. A step forward from there lands on the first again.
TEST_F(TreeSession, TheCursorStepsPastTheFirstSessionAndForwardAgainAndANewSessionDropsTheLaterOnes) {
    CPFTreeSessionMgr sessions(nullptr);
    EXPECT_EQ(sessions.StepBack(), 0);
    EXPECT_EQ(sessions.StepForward(), 0) << "an empty list";
    std::vector<CPFTreeSession*> made;
    for (int node : {1, 2}) {
        sessions.BeginSession();
        CPFTreeSession* session = nullptr;
        sessions.GetCurrentSession(session);
        // A change is needed, since a session ended with nothing done would not be kept.
        session->AddInteraction(Change(node));
        made.push_back(session);
        int kept = 0;
        sessions.EndSession(kept);
    }
    CPFTreeSession* current = nullptr;
    EXPECT_EQ(sessions.StepForward(), 0) << "the last session is current";
    ASSERT_EQ(sessions.StepBack(), 1);
    ASSERT_EQ(sessions.StepBack(), 1);
    EXPECT_EQ(sessions.GetCurrentSession(current), 0) << "past the first session none is current";
    EXPECT_EQ(sessions.StepBack(), 0);
    ASSERT_EQ(sessions.StepForward(), 1);
    sessions.GetCurrentSession(current);
    EXPECT_EQ(current, made[0]);

    // Stepped back to the first, a new session replaces the second (the sanitizer checks that
    // it is freed once).
    sessions.BeginSession();
    // The first session and the new one. The second is freed, so its pointer in made must not be
    // followed any more.
    EXPECT_EQ(sessions.GetSessionCount(), 2);
    sessions.GetCurrentSession(current);
    EXPECT_NE(current, made[0]);
    EXPECT_EQ(current->GetInteractionCount(), 0);
    EXPECT_TRUE(m_notes.empty()) << "stepping undoes nothing itself";
}

std::vector<std::wstring> NodesOf(CPFTreeMgr& tree) { return testsupport::TreeNodeSummaries(tree); }

class TreeSessionOnAPart : public treetest::OlderHostAppFixture {
protected:
    // A button that is missing counts as disabled. The test below also expects Undo and Redo to be
    // enabled at some point, so a missing one does not pass.
    static bool Enabled(CPFTreeDialog& dialog, int id) {
        CWnd* button = dialog.GetDlgItem(id);
        return button != nullptr && button->IsWindowEnabled() != 0;
    }
};

// Re-recognising both holes leaves each as 7:2 beside a cut 2:0; two undos turn these into 7:0 and
// 2:3, and one redo brings back one pair. So one hole and one cut are created.
TEST_F(TreeSessionOnAPart, TwoChangesUndoneAndOneRedoneInTheDialogAreWhatIsCreated) {
    // Two holes of two sizes: no pattern, two hole nodes.
    ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::plateWithBlindHolesAt(0.08, 0.04, 0.02, 0.01,
                                                                            {{0.025, 0.02, 0.004}, {0.055, 0.02, 0.003}}),
                                         L"Row")
                    .ok());
    ASSERT_EQ(Start(), 1);
    const double imported = Volume();
    KVAPP& app = *g_pKVApp;
    app.SetRecognizeHolesOption(1);
    app.SetCombineHolesAutomatic(0);
    app.SetInteractiveFROption(0);
    // Map ends the recognition; the document stays for the checks.
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    KVDocument* document = app.GetCurrentActiveDocument();
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    CPFTreeDialog* dialog = tree->GetTreeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(tree->HasCurrentSession(), 1) << "the build opens a session";
    EXPECT_FALSE(Enabled(*dialog, CPFTreeDialog::IDC_UNDO));
    EXPECT_FALSE(Enabled(*dialog, CPFTreeDialog::IDC_REDO));

    for (const wchar_t* name : {L"Hole-1", L"Hole-2"}) {
        CPFTreeFeat* hole = nullptr;
        ASSERT_EQ(tree->FindNodeByName(name, hole), 1);
        ASSERT_EQ(tree->ReRecognize(hole, KVFeatureCutExtrude), 1);
    }
    const std::vector<std::wstring> changed = NodesOf(*tree);
    EXPECT_EQ(std::count_if(changed.begin(), changed.end(), [](const std::wstring& n) { return n.ends_with(L":7:2"); }), 2);
    EXPECT_TRUE(Enabled(*dialog, CPFTreeDialog::IDC_UNDO));

    AfxPressButton(*dialog, CPFTreeDialog::IDC_UNDO);
    AfxPressButton(*dialog, CPFTreeDialog::IDC_UNDO);
    const std::vector<std::wstring> undone = NodesOf(*tree);
    EXPECT_EQ(std::count_if(undone.begin(), undone.end(), [](const std::wstring& n) { return n.ends_with(L":7:0"); }), 2)
        << "both holes are back";
    EXPECT_EQ(std::count_if(undone.begin(), undone.end(), [](const std::wstring& n) { return n.ends_with(L":2:3"); }), 2)
        << "both cuts are removed";
    EXPECT_FALSE(Enabled(*dialog, CPFTreeDialog::IDC_UNDO));
    EXPECT_TRUE(Enabled(*dialog, CPFTreeDialog::IDC_REDO));
    EXPECT_EQ(tree->Undo(), 0) << "nothing is left to undo";

    AfxPressButton(*dialog, CPFTreeDialog::IDC_REDO);
    const std::vector<std::wstring> redone = NodesOf(*tree);
    EXPECT_EQ(std::count_if(redone.begin(), redone.end(), [](const std::wstring& n) { return n.ends_with(L":7:2"); }), 1);
    EXPECT_EQ(std::count_if(redone.begin(), redone.end(), [](const std::wstring& n) { return n.ends_with(L":2:0"); }), 1);
    EXPECT_TRUE(Enabled(*dialog, CPFTreeDialog::IDC_UNDO));
    EXPECT_TRUE(Enabled(*dialog, CPFTreeDialog::IDC_REDO));

    const int states = document->GetUndoStateCount();
    dialog->OnOK();
    EXPECT_GT(document->GetUndoStateCount(), states) << "the tree's session became a step of the document's undo";
    std::vector<int> types;
    // GetNext moves the position on, and the cast passes over entries of the list that are no
    // KVFeature.
    for (POSITION position = document->GetFeatureList().GetHeadPosition(); position != nullptr;)
        if (auto* feature = dynamic_cast<KVFeature*>(document->GetFeatureList().GetNext(position)))
            types.push_back(feature->GetType());
    // Sorted so that the order in the list does not matter; the cut, kind 2, comes before the
    // hole, kind 7.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{KVFeatureCutExtrude, KVFeatureHole}));
    EXPECT_NEAR(Volume(), imported, 1e-6 * imported) << "the rebuilt part is the imported part";
}

/// The ways out of the tree dialog: each gives the host document back.
enum class TreeWayOut { Map, Cancel, CloseBox };

class TreeDialogHold : public TreeSessionOnAPart, public ::testing::WithParamInterface<TreeWayOut> {};

TEST_P(TreeDialogHold, TheDialogHoldsTheHostDocumentAndItsPickingValueUntilItIsLeft) {
    ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::plateWithBlindHolesAt(0.08, 0.04, 0.02, 0.01, {{0.025, 0.02, 0.004}}),
                                         L"Held")
                    .ok());
    ASSERT_EQ(Start(), 1);
    CComQIPtr<IModelDoc2> model(m_host.ActiveDocument().p);
    ASSERT_TRUE(model);
    // The string returned by GetTitle belongs to the caller, so it is copied and freed at once.
    // The copy is needed to look up the holds after the dialog has been left.
    BSTR name = nullptr;
    model->GetTitle(&name);
    const std::wstring title = korvath::com::BstrToWString(name);
    SysFreeString(name);
    VARIANT_BOOL done = VARIANT_FALSE;
    // A value other than the 1 found while the dialog is open, so the check at the end can tell a
    // restored value from one left behind.
    ASSERT_EQ(model->SetDocumentSetting(hostapi::kDocumentSettingAddinPicking, 7, &done), S_OK);
    // Starts at -1, which matches neither expected value, in case the call writes nothing.
    const auto setting = [&] {
        LONG value = -1;
        model->GetDocumentSetting(hostapi::kDocumentSettingAddinPicking, &value);
        return value;
    };
    KVAPP& app = *g_pKVApp;
    app.SetRecognizeHolesOption(1);
    app.SetInteractiveFROption(0);
    app.SetBodyDiffStatus(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    CPFTreeMgr* tree = nullptr;
    app.GetCurrentActiveDocument()->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    CPFTreeDialog* dialog = tree->GetTreeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_host.DocumentHolds(title), std::vector<long>{2}) << "one hold, of a window that takes picks";
    EXPECT_EQ(setting(), 1);
    switch (GetParam()) {
        case TreeWayOut::Map: dialog->OnMapFeatures(); break;
        case TreeWayOut::Cancel: dialog->OnCancel(); break;
        case TreeWayOut::CloseBox: dialog->SendMessage(WM_CLOSE); break;
    }
    EXPECT_TRUE(m_host.DocumentHolds(title).empty()) << "the hold is given back";
    // The setting is compared only after cancel and the close box; for the map the test checks the
    // hold alone.
    if (GetParam() != TreeWayOut::Map) {
        EXPECT_EQ(setting(), 7) << "the value it found is written back";
    }
}

// The names replace the index in the test's name, so a failure tells which way out it was; they
// have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(WaysOut, TreeDialogHold,
                         ::testing::Values(TreeWayOut::Map, TreeWayOut::Cancel, TreeWayOut::CloseBox),
                         [](const ::testing::TestParamInfo<TreeWayOut>& info) {
                             return info.param == TreeWayOut::Map ? "Map" : info.param == TreeWayOut::Cancel ? "Cancel" : "CloseBox";
                         });

}  // namespace
