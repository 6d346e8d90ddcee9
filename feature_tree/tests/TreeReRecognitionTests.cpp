// Re-recognition in the tree on recognised parts: an interactive feature recognised again as a
// cut revolve, a hole or a boss revolve from its own faces and solid, the base node's body as a
// revolve; each is created in place of what it replaces, is journalled, and the journal
// replayed on the part opened afresh gives the same features and the same solid.
#include "feature_tree/tests/OlderHostAppFixture.h"

#include "core/KVDebugVariables.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPFTreeView.h"
#include "features/KVFeature.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/Gdi.h"
#include "platform/classlib/UserInput.h"
#include "platform/host/LoaderMacroReplay.h"
#include "tests/support/TreeNodeSummary.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The program itself: the loader finds the playback function in it.
HMODULE MainLibrary() { return GetModuleHandleW(nullptr); }

// Each summary reads name, kind and state: "Hole-1:7:2" is the node Hole-1 of kind 7 in state 2.
// In the expectations of these tests a node that stands has state 0 and one replaced by a
// re-recognition has state 2.
std::vector<std::wstring> NodesOf(CPFTreeMgr& tree) { return testsupport::TreeNodeSummaries(tree); }

/// The solid features of the active part's history (the rebuilt part), by the host's type names.
std::vector<std::wstring> CreatedFeatures(hoststandin::HostController& host) {
    // The title comes from whichever document is active at the call, so this reads the rebuilt
    // part only while that part is the active one.
    CComBSTR title;
    host.ActiveDocument()->GetTitle(&title);
    std::vector<std::wstring> types;
    // Sketches and reference planes are left out. The order of the history is kept, so a
    // comparison also checks the order of the features.
    for (const auto& feature : host.FeatureHistory(title.ToWString()))
        if (feature.typeName != L"OriginProfileFeature" && feature.typeName != L"RefPlane" &&
            feature.typeName != L"ProfileFeature")
            types.push_back(feature.typeName);
    return types;
}

/// The features of a document's history that make its solid, by the host's type names.
std::vector<std::wstring> SolidFeatures(hoststandin::HostController& host, const std::wstring& title) {
    std::vector<std::wstring> types;
    for (const auto& feature : host.FeatureHistory(title))
        if (feature.typeName != L"OriginProfileFeature" && feature.typeName != L"RefPlane" &&
            feature.typeName != L"ProfileFeature")
            types.push_back(feature.typeName);
    return types;
}

/// The tree's own journal lines (the playback commands of the tree and its dialog).
std::vector<std::wstring> TreeCommands(const std::vector<std::wstring>& journal) {
    const std::wstring callback = L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"";
    std::vector<std::wstring> commands;
    // rfind from position 0 is a starts-with test. The cut begins after the head, so the PFTree
    // prefix stays, and the 2 taken off the end is the closing quote and bracket: a line ending in
    // PFTreeMapFeatures") yields PFTreeMapFeatures.
    for (const std::wstring& line : journal)
        if (line.rfind(callback + L"PFTree", 0) == 0)
            commands.push_back(line.substr(callback.size(), line.size() - callback.size() - 2));
    return commands;
}

struct ReRecognitionCase {
    const char* what;
    // A function, so each shape is built when its row runs and not while the table is set up.
    std::function<kernel::Shape()> part;
    // The hole stage for SetRecognizeHolesOption. It decides the node to start from: the same
    // drilled plate gives Hole-1 with 1 and Cut-Extrude1 with 0.
    int holes;
    const wchar_t* node;
    int target;
    std::vector<std::wstring> tree;
    std::vector<std::wstring> created;
};

class TreeReRecognition : public treetest::OlderHostAppFixture {
protected:
    /// Recognises the open part with the hole stage as given, waiting in the tree dialog.
    CPFTreeMgr* Recognise(int holes) {
        // The application object is used at once, so a test has to open its part and call Start()
        // first.
        KVAPP& app = *g_pKVApp;
        // Set before ExtractFeatures, which works under these options. The test that replays notes
        // the journal's length before this call, so the options are replayed along with the
        // commands.
        app.SetRecognizeHolesOption(holes);
        app.SetCombineHolesAutomatic(0);
        app.SetInteractiveFROption(0);
        // Map ends the recognition; the document stays for the checks (a journalled option).
        app.SetBodyDiffStatus(0);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the callers stop on a null tree instead.
        EXPECT_EQ(app.ExtractFeatures(), 1);
        CPFTreeMgr* tree = nullptr;
        app.GetCurrentActiveDocument()->GetParallelFeatureTreeMgr(tree);
        return tree;
    }
};

// Every row runs two rounds on one shape. The first recognises, re-recognises a node, creates the
// features and cuts its own stretch out of the journal; the second starts the application anew and
// replays that stretch alone. Features and volume of the two rounds must agree.
TEST_F(TreeReRecognition, AFeatureOrTheBaseRecognisedAgainIsCreatedInItsPlaceAndReplaysToTheSameSolid) {
    using namespace testsupport;
    // The replaced node stays in the list with state 2 and its replacement follows it directly
    // with state 0, ahead of any later node: in the cup row Base-Revolve comes between
    // Base-Extrude and Cut-Extrude1. The first and third rows use the same plate; the hole stage
    // alone decides whether they start from Hole-1 or Cut-Extrude1.
    const ReRecognitionCase cases[] = {
        {"a hole as a cut revolve", [] { return plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01); }, 1, L"Hole-1",
         KVFeatureCutRevolve, {L"Base-Extrude:11:0", L"Hole-1:7:2", L"Cut-Revolve1:6:0"},
         {L"Extrusion", L"RevCut"}},
        {"a simple hole as a cut extrude", [] { return plateWithBlindHole(0.08, 0.06, 0.02, 0.00937, 0.01); }, 1,
         L"Hole-1", KVFeatureCutExtrude, {L"Base-Extrude:11:0", L"Hole-1:7:2", L"Cut-Extrude1:2:0"},
         {L"Extrusion", L"Cut"}},
        {"a round cut as a hole", [] { return plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01); }, 0, L"Cut-Extrude1",
         KVFeatureHole, {L"Base-Extrude:11:0", L"Cut-Extrude1:2:2", L"Hole-1:7:0"},
         {L"Extrusion", L"HoleWzd"}},
        {"a round boss as a boss revolve", [] { return blockWithCylindricalBoss(0.08, 0.06, 0.02, 0.01, 0.015); }, 0,
         L"Boss-Extrude1", KVFeatureBossRevolve, {L"Base-Extrude:11:0", L"Boss-Extrude1:1:2", L"Boss-Revolve1:5:0"},
         {L"Extrusion", L"Revolution"}},
        {"the base of a cup as a revolve", [] { return cup(0.03, 0.04, 0.005); }, 0, L"Base-Extrude",
         KVFeatureBaseRevolve, {L"Base-Extrude:11:2", L"Base-Revolve:10:0", L"Cut-Extrude1:2:0"},
         {L"Revolution", L"Cut"}},
    };
    int opened = 0;
    for (const ReRecognitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const kernel::Shape part = c.part();
        const std::wstring title = L"Imported part " + std::to_wstring(++opened);
        ASSERT_TRUE(m_host.OpenPartFromShape(part, title).ok());
        ASSERT_EQ(Start(), 1);
        const double imported = Volume();
        // Marked after Start() and before the options are set, so the slice taken from here holds
        // the whole recognition and nothing of the start-up, which the second round does for
        // itself.
        const std::size_t journalStart = m_host.MacroLines().size();
        CPFTreeMgr* tree = Recognise(c.holes);
        ASSERT_NE(tree, nullptr);
        CPFTreeFeat* node = nullptr;
        ASSERT_EQ(tree->FindNodeByName(c.node, node), 1);
        ASSERT_EQ(tree->CanReRecognizeNode(node), 1);
        ASSERT_EQ(tree->ReRecognize(node, c.target), 1);
        EXPECT_EQ(NodesOf(*tree), c.tree);
        ASSERT_NE(tree->GetTreeDialog(), nullptr);
        // OnOK creates the host features from the tree as it now stands, so the checks below see
        // the replacement and not the node it replaced.
        tree->GetTreeDialog()->OnOK();
        EXPECT_EQ(CreatedFeatures(m_host), c.created);
        const double volume = Volume();
        // Relative to the volume, because the parts are small: a plate of 0.08 by 0.06 by 0.02 has
        // about 9.6e-5, so the bound is near 1e-10.
        EXPECT_NEAR(volume, imported, 1e-6 * imported) << "the rebuilt part is the imported part";
        const std::vector<std::wstring> all = m_host.MacroLines();
        const std::vector<std::wstring> journal(all.begin() + static_cast<std::ptrdiff_t>(journalStart), all.end());
        // For the first row the line ends in PFTreeReRecognize Hole-1 6, the number being the
        // value of KVFeatureCutRevolve.
        const std::wstring line = L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"PFTreeReRecognize " +
                                  std::wstring(c.node) + L" " + std::to_wstring(c.target) + L"\")";
        EXPECT_NE(std::find(journal.begin(), journal.end(), line), journal.end());

        // The same part opened afresh: the journal repeats the recognition and the tree command.
        UnInitializeApp();
        // The first round is torn down before the part is reopened, so whatever the second round
        // creates comes from the journal.
        CKVFeatureControls::DiscardInstance();
        ASSERT_TRUE(m_host.CloseDocument(title));
        // The same shape has to be opened, since the journalled command finds its node by name and
        // Hole-1 must turn up again.
        ASSERT_TRUE(m_host.OpenPartFromShape(part, title).ok());
        ASSERT_EQ(Start(), 1);
        hoststandin::ReplayJournal(m_host, MainLibrary(), journal);
        KVDocument* replayed = g_pKVApp->GetCurrentActiveDocument();
        // The replay includes SetBodyDiffStatus(0), so the document is still active here, as it
        // was in the first round.
        ASSERT_NE(replayed, nullptr);
        EXPECT_EQ(CreatedFeatures(m_host), c.created);
        // Tighter than the bound above, because here two rebuilds made by the same steps are
        // compared, and not a rebuild with the import.
        EXPECT_NEAR(Volume(), volume, 1e-9 * volume);
        UnInitializeApp();
        CKVFeatureControls::DiscardInstance();
        ASSERT_TRUE(m_host.CloseDocument(title));
    }
}

// The view answers for its selection, so each round puts the one hole node in the selection list
// and asks both questions of it.
TEST_F(TreeReRecognition, AHoleIsOfferedAsAnExtrudeOnlyWhenOneExtrusionMakesIt) {
    struct Case {
        const char* what;
        kernel::Shape part;
        int offered;
    };
    const Case cases[] = {
        // A diameter of no standard drill size: a plain simple hole.
        {"a simple blind hole", testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.00937, 0.01), 1},
        // A standard drill size: the standard hole-wizard hole, which is no simple hole.
        {"a standard drilled hole", testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01), 0},
        {"a counterbored hole", testsupport::plateWithBlindCounterboredHole(0.08, 0.06, 0.02, 0.006, 0.014, 0.012, 0.004),
         0},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring title = L"Offered hole " + std::to_wstring(++opened);
        ASSERT_TRUE(m_host.OpenPartFromShape(c.part, title).ok());
        ASSERT_EQ(Start(), 1);
        CPFTreeMgr* tree = Recognise(1);
        ASSERT_NE(tree, nullptr);
        CPFTreeFeat* hole = nullptr;
        ASSERT_EQ(tree->FindNodeByName(L"Hole-1", hole), 1) << testing::PrintToString(NodesOf(*tree));
        CPFTreeView* view = tree->GetTreeView();
        ASSERT_NE(view, nullptr);
        view->GetSelectionList().RemoveAll();
        view->GetSelectionList().AddTail(hole);
        EXPECT_EQ(view->CanReRecognizeAsExtrude(), c.offered);
        EXPECT_EQ(view->CanReRecognizeAsRevolve(), 1) << "every hole is offered as a revolve";
        // Emptied again so that the list holds no pointer to the node when the cancel ends the
        // recognition.
        view->GetSelectionList().RemoveAll();
        ASSERT_NE(tree->GetTreeDialog(), nullptr);
        AfxPressButton(*tree->GetTreeDialog(), IDCANCEL);
        UnInitializeApp();
        CKVFeatureControls::DiscardInstance();
        ASSERT_TRUE(m_host.CloseDocument(title));
    }
}

// One tree serves all four refusals, which works because a refusal changes nothing; the comparison
// after the loop covers them together.
TEST_F(TreeReRecognition, TargetsOutsideTheTableAndKindsThatTheFacesDoNotMakeAreRefused) {
    ASSERT_TRUE(m_host.OpenPartFromShape(testsupport::blockWithCylindricalBoss(0.08, 0.06, 0.02, 0.01, 0.015), L"Boss")
                    .ok());
    ASSERT_EQ(Start(), 1);
    CPFTreeMgr* tree = Recognise(0);
    ASSERT_NE(tree, nullptr);
    CPFTreeFeat* base = nullptr;
    CPFTreeFeat* boss = nullptr;
    ASSERT_EQ(tree->FindNodeByName(L"Base-Extrude", base), 1);
    ASSERT_EQ(tree->FindNodeByName(L"Boss-Extrude1", boss), 1);
    const std::vector<std::wstring> before = NodesOf(*tree);
    struct Refusal {
        CPFTreeFeat* node;
        int target;
    };
    // Two different reasons are tried: a kind that is not offered for the node, and a kind that is
    // offered but that the faces do not make. The base revolve is of the second sort, since the
    // cup's base takes it while this block's does not.
    const Refusal refusals[] = {
        {base, KVFeatureBossExtrude},   // the base node takes only the other base kind
        {base, KVFeatureBaseRevolve},   // a block is no revolve
        {boss, KVFeatureCutRevolve},    // not in the table for a boss
        {boss, KVFeatureHole},          // not in the table for a boss
    };
    for (const Refusal& r : refusals) EXPECT_EQ(tree->ReRecognize(r.node, r.target), 0) << r.target;
    EXPECT_EQ(NodesOf(*tree), before) << "a refusal leaves the tree as it is";
    EXPECT_EQ(tree->CanUndo(), 0) << "and records no change";
}

TEST_F(TreeReRecognition, MapCreatesTheTreesFeaturesOnTheRebuiltPartEndsTheRecognitionAndReplays) {
    const kernel::Shape part = testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01);
    const std::wstring title = L"Mapped plate";
    ASSERT_TRUE(m_host.OpenPartFromShape(part, title).ok());
    ASSERT_EQ(Start(), 1);
    const double imported = Volume();
    const std::size_t journalStart = m_host.MacroLines().size();
    KVAPP& app = *g_pKVApp;
    // The options are set here and not through Recognise, which would also call
    // SetBodyDiffStatus(0) and keep the document after the map; this test needs the recognition to
    // end.
    app.SetRecognizeHolesOption(1);
    app.SetCombineHolesAutomatic(0);
    app.SetInteractiveFROption(0);
    ASSERT_EQ(app.ExtractFeatures(), 1);
    CPFTreeMgr* tree = nullptr;
    app.GetCurrentActiveDocument()->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    CPFTreeDialog* dialog = tree->GetTreeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CPFTreeDialog::GetPFTreeDialog(), dialog);
    EXPECT_EQ(KVDocument::m_bKVTreeEnabled, 1) << "the tree is enabled while its dialog is open";
    ASSERT_NE(dialog->GetDlgItem(CPFTreeDialog::IDC_CONTINUE), nullptr);
    EXPECT_FALSE(dialog->GetDlgItem(CPFTreeDialog::IDC_CONTINUE)->IsWindowEnabled()) << "the tree leads to the map";
    {
        // The message box is drawn on white, with one brush; the buttons as the base draws them.
        CDC dc;
        CWnd* message = dialog->GetDlgItem(CPFTreeDialog::IDC_MESSAGE);
        ASSERT_NE(message, nullptr);
        const HBRUSH brush = dialog->OnCtlColor(&dc, message, CTLCOLOR_EDIT);
        COLORREF colour = 0;
        EXPECT_TRUE(classlib::GetBrushColor(brush, colour));
        EXPECT_EQ(colour, 0xFFFFFFu);
        EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
        // The same handle again: the brush is kept between calls, where a new one for each paint
        // would pile up GDI objects.
        EXPECT_EQ(dialog->OnCtlColor(&dc, message, CTLCOLOR_EDIT), brush);
        CDC other;
        EXPECT_NE(dialog->OnCtlColor(&other, dialog->GetDlgItem(CPFTreeDialog::IDC_MAP), CTLCOLOR_BTN), brush);
    }
    CPFTreeFeat* hole = nullptr;
    ASSERT_EQ(tree->FindNodeByName(L"Hole-1", hole), 1);
    ASSERT_EQ(tree->ReRecognize(hole, KVFeatureCutRevolve), 1);

    // The dialog and the tree are not touched after this, since the map ends the recognition they
    // belong to.
    AfxPressButton(*dialog, CPFTreeDialog::IDC_MAP);
    EXPECT_EQ(app.GetCurrentActiveDocument(), nullptr) << "the recognition ended with the map";
    EXPECT_EQ(KVDocument::m_bKVTreeEnabled, 0);
    // The features were created on a part of their own, the first the host made.
    const std::wstring rebuilt = L"Part1";
    ASSERT_NE(m_host.FindDocument(rebuilt), nullptr);
    const std::vector<std::wstring> created = SolidFeatures(m_host, rebuilt);
    EXPECT_EQ(created, (std::vector<std::wstring>{L"Extrusion", L"RevCut"}));
    const double volume = testsupport::HostPartVolume(m_host.FindDocument(rebuilt).p);
    EXPECT_NEAR(volume, imported, 1e-6 * imported) << "the rebuilt part is the imported part";
    const std::vector<std::wstring> all = m_host.MacroLines();
    const std::vector<std::wstring> journal(all.begin() + static_cast<std::ptrdiff_t>(journalStart), all.end());
    // Lines that are not tree commands are filtered out, which leaves the tree's two commands in
    // their order; 6 is KVFeatureCutRevolve.
    EXPECT_EQ(TreeCommands(journal), (std::vector<std::wstring>{L"PFTreeReRecognize Hole-1 6", L"PFTreeMapFeatures"}));

    // The journal replayed on the part opened afresh maps the same tree to the same solid.
    UnInitializeApp();
    CKVFeatureControls::DiscardInstance();
    ASSERT_TRUE(m_host.CloseDocument(rebuilt));
    ASSERT_TRUE(m_host.CloseDocument(title));
    ASSERT_TRUE(m_host.OpenPartFromShape(part, title).ok());
    ASSERT_EQ(Start(), 1);
    hoststandin::ReplayJournal(m_host, MainLibrary(), journal);
    // Read through the global again, because app refers to the application that was torn down
    // before the replay.
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "the replayed map ended the recognition too";
    // The host goes on counting: Part1 was closed, yet the part made by the replay is Part2.
    const std::wstring replayed = L"Part2";
    ASSERT_NE(m_host.FindDocument(replayed), nullptr);
    EXPECT_EQ(SolidFeatures(m_host, replayed), created);
    EXPECT_NEAR(testsupport::HostPartVolume(m_host.FindDocument(replayed).p), volume, 1e-9 * volume);
    // Both sides count the whole journal, so equal numbers mean that the replay added no tree
    // command.
    EXPECT_EQ(TreeCommands(m_host.MacroLines()).size(), TreeCommands(all).size()) << "a replay journals nothing again";
    UnInitializeApp();
    CKVFeatureControls::DiscardInstance();
}

TEST_F(TreeReRecognition, CancelAndTheCloseBoxEndTheRecognitionWithoutFeaturesAndOnlyCancelIsJournalled) {
    const kernel::Shape part = testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.01, 0.01);
    struct Case {
        const char* how;
        bool closeBox;
        // The tree commands expected in the journal: one for the button, none for the close box.
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {{"cancel", false, {L"PFTreeOnCancel"}}, {"close box", true, {}}};
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::wstring title = L"Cancelled plate " + std::to_wstring(++opened);
        ASSERT_TRUE(m_host.OpenPartFromShape(part, title).ok());
        ASSERT_EQ(Start(), 1);
        const double imported = Volume();
        const std::size_t journalStart = m_host.MacroLines().size();
        KVAPP& app = *g_pKVApp;
        app.SetRecognizeHolesOption(1);
        app.SetInteractiveFROption(0);
        ASSERT_EQ(app.ExtractFeatures(), 1);
        CPFTreeMgr* tree = nullptr;
        app.GetCurrentActiveDocument()->GetParallelFeatureTreeMgr(tree);
        ASSERT_NE(tree, nullptr);
        CPFTreeDialog* dialog = tree->GetTreeDialog();
        ASSERT_NE(dialog, nullptr);
        if (c.closeBox)
            dialog->SendMessage(WM_CLOSE);
        else
            AfxPressButton(*dialog, IDCANCEL);
        EXPECT_EQ(app.GetCurrentActiveDocument(), nullptr);
        EXPECT_EQ(KVDocument::m_bKVTreeEnabled, 0);
        const std::vector<std::wstring> all = m_host.MacroLines();
        EXPECT_EQ(TreeCommands({all.begin() + static_cast<std::ptrdiff_t>(journalStart), all.end()}), c.lines);
        // The tight bound fits a part that must not have been rebuilt at all.
        EXPECT_NEAR(testsupport::HostPartVolume(m_host.FindDocument(title).p), imported, 1e-9 * imported)
            << "the part is as it was";
        UnInitializeApp();
        CKVFeatureControls::DiscardInstance();
        ASSERT_TRUE(m_host.CloseDocument(title));
    }
}

}  // namespace
