// The parallel feature tree on parts whose features the basic stage recognised: the node list a
// build makes and the names it gives, pattern recognition over the tree and over the selection
// with the lines it journals and their replay, the hand-over of a pattern at creation, the
// targets re-recognition accepts, node states under the document's undo, and the tree's
// continue button.
#include "feature_tree/tests/OlderHostTreeFixture.h"

#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "feature_tree/CCombinedFeature.h"
#include "feature_tree/CCombinedHoleFeature.h"
#include "features/ChamfilEdgePoint.h"
#include "features/IfrCflFilletFeature.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "tests/support/ChamFilFixtures.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "feature_tree/CPFTreeSession.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/patterns/CPatternFeature.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/TreeNodeSummary.h"
#include "tools/KorvaxFuncLoader.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Exercises the feature tree from recognition to creation. A test opens a part, gives the tree its
// working body, fills the document's feature list through a recognition stage or by filing entries
// directly, and then builds the nodes from that list. Tree operations such as patterns,
// combinations and undo change node states, and the tests read these back as one text line per
// node. PrepareActiveNodesForCreation then carries the tree's choices over to the document's list,
// whose entries show what is left to create. Replay tests open the same part again, so that the
// names in the journal lines match the new nodes.
class TreeNodes : public treetest::OlderHostTreeFixture {
protected:
    /// A row of three equal pockets, recognised by the basic stage, and the tree built on them.
    void OpenPocketRow() {
        Open(testsupport::plateWithPocketGrid(0.1, 0.04, 0.01, 1, 3, 0.025, 0.01, 0.004));
        // The tree gets the same body that recognition works on and that Build later passes to
        // BuildTree.
        Tree().SetBody(document->m_WorkingBody);
        ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
        Build();
    }

    /// A plate with two rows of two equal holes, recognised by the hole stage, and the tree
    /// built on them.
    void OpenHoleGrid() {
        Open(testsupport::plateWithHoleGrid(0.08, 0.08, 0.01, 0.004, 2, 0.03));
        Tree().SetBody(document->m_WorkingBody);
        // The switch is a static member of the document class and has to be on before the hole
        // stage runs.
        KVDocument::m_bRecognizeHoles = 1;
        // A failed ASSERT leaves only this helper, not the test that called it. Callers that must
        // stop as well wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(manager->RecognizeHoles(), 1);
        Build();
    }

    // Starts BuildTree at the tail of the document's list, so the newest entry is met first. The
    // flag passed is 0 while the base feature list is empty and 1 otherwise. A caller that passes
    // newNodes gets the nodes this build added, and the return value is BuildTree's own.
    int Build(CObList* newNodes = nullptr) {
        CObList& list = document->GetFeatureList();
        return Tree().BuildTree(list.GetTailPosition(), list, document->m_WorkingBody, document->m_BaseFeatureList,
                                document->m_BaseFeatureList.IsEmpty() ? 0 : 1, newNodes);
    }

    /// "name:type:state" of each node, in order.
    std::vector<std::wstring> Nodes() { return testsupport::TreeNodeSummaries(Tree()); }

    // Feature types in the order of the document's list, not of the tree. Read after
    // PrepareActiveNodesForCreation, they show which features remain to be created.
    std::vector<int> ListTypes() {
        std::vector<int> types;
        for (KVFeature* feature : Entries()) types.push_back(feature->GetType());
        return types;
    }
};

TEST_F(TreeNodes, ABuildListsTheBodyNodeThenTheNewFeaturesNewestFirstAndNumbersContinue) {
    OpenPocketRow();
    // Each line ends with the state: 0 is a shown node, 2 one hidden behind a pattern or a
    // combination.
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:0", L"Cut-Extrude2:2:0",
                                                  L"Cut-Extrude3:2:0"}));
    // The walk starts at the newest feature, the tail of the document's list.
    KVFeature* wrapped = nullptr;
    Node(L"Cut-Extrude1")->GetFeature(wrapped);
    // Numbers therefore run against the order of recognition: of three pockets, the last one
    // recognised is Cut-Extrude1 and the first is Cut-Extrude3.
    EXPECT_EQ(wrapped, Entries().back());
    // Preset to -1, which is no expected count, so a value the call fails to write shows up in the
    // comparison.
    int values[6] = {-1, -1, -1, -1, -1, -1};
    Tree().GetStageValues(values[0], values[1], values[2], values[3], values[4], values[5]);
    // The basic stage's features carry the interactive creation flag: they count as interactive.
    EXPECT_EQ(std::vector<int>(values, values + 6), (std::vector<int>{0, 3, 0, 0, 0, 0}));

    // A second build over the same list adds no feature again, and its new body node replaces
    // the first; a feature recognised since then is numbered on.
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    // Collects what the second build adds, so that the new names can be checked apart from those
    // the tree already had.
    CObList added;
    ASSERT_EQ(Build(&added), 1);
    const std::vector<std::wstring> second = Nodes();
    // The body node and the three earlier cuts are the least there can be. The check is fatal
    // because front() below needs a line to read.
    ASSERT_GE(second.size(), 4u);
    EXPECT_EQ(second.front(), L"Base-Body:12:0");
    EXPECT_EQ(std::count(second.begin(), second.end(), L"Base-Body:12:0"), 1);
    // GetNext moves the position on, so the loop header has no step of its own. The list stores
    // plain object pointers, hence the cast to a node.
    for (POSITION position = added.GetHeadPosition(); position != nullptr;) {
        CString name;
        static_cast<CPFTreeFeat*>(added.GetNext(position))->GetNodeName(name);
        EXPECT_NE(name, CString(L"Cut-Extrude1")) << "numbers are never given twice";
    }
}

TEST_F(TreeNodes, ABuildDropsTheNodesOfFeaturesTheDocumentDeleted) {
    OpenPocketRow();
    KVFeature* newest = Entries().back();
    CObList gone;
    // The newest pocket is the one behind Cut-Extrude1, so that is the node which has to go.
    gone.AddTail(newest);
    ASSERT_EQ(document->RemoveFeaturesFromFeatList(gone, 1), 1);
    // The next build looks at no deleted feature (the sanitizer would say so) and lists the rest.
    ASSERT_EQ(Build(), 1);
    // The remaining nodes keep their numbers; nothing is renumbered to fill the gap left by
    // Cut-Extrude1.
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude2:2:0", L"Cut-Extrude3:2:0"}));
}

TEST_F(TreeNodes, AutomaticPatternsOfTheTreeGoAfterTheirSeedAndReplaceTheInstancesAtCreation) {
    OpenPocketRow();
    ASSERT_EQ(Tree().HasPatternCandidates(), 1);
    ASSERT_EQ(Tree().AutoRecognizePatterns(0, 1, 0), 1);
    const std::vector<std::wstring> nodes = Nodes();
    // Five lines are the body, the three cuts and the new pattern: instances are hidden, not taken
    // out of the list.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0], L"Base-Body:12:0");
    const auto pattern = std::find(nodes.begin(), nodes.end(), L"Linear-Pattern1:17:0");
    // Fatal, because the line before the match is read below. That line exists, since the body
    // node holds the first place.
    ASSERT_NE(pattern, nodes.end());
    auto* patternNode = static_cast<CPatternTreeFeat*>(Node(L"Linear-Pattern1"));
    CObList seeds;
    patternNode->GetPatternFeature()->GetSeedFeatures(seeds);
    // GetHead needs a non-empty list, so this check has to stop the test.
    ASSERT_FALSE(seeds.IsEmpty());
    KVFeature* before = nullptr;
    // Cuts the preceding line at its first colon, so "Cut-Extrude1:2:0" gives the name
    // "Cut-Extrude1", then looks that node up for its feature. The test thus does not fix which
    // pocket becomes the seed.
    Node(std::wstring(pattern[-1].substr(0, pattern[-1].find(L':'))).c_str())->GetFeature(before);
    EXPECT_EQ(before, seeds.GetHead()) << "the pattern follows the node of its first seed";
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const std::wstring& n) { return n.ends_with(L":2:2"); }), 2)
        << "the two other instances are hidden behind the pattern";
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"PFTreeAutoPatternRecognition 0"}));

    // Until here the document's list still held three cuts. Preparing it takes out the two hidden
    // instances and puts the pattern in, which leaves one cut and one linear pattern.
    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    const std::vector<int> types = ListTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), KVFeatureLinearPattern), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), KVFeatureCutExtrude), 1) << "only the seed is left to create";
}

TEST_F(TreeNodes, APatternOfTheSelectionJournalsTheSelectionAndReplaysOnAFreshTree) {
    OpenPocketRow();
    ASSERT_EQ(Tree().RecognizePatternFromSelection(0), 0) << "without the tree's view there is no selection";
    ASSERT_EQ(Tree().CreateTreeView(), 1);
    // The order matters twice: the first node added becomes the seed, and the journal line lists
    // the names in the order they were selected.
    for (const wchar_t* name : {L"Cut-Extrude1", L"Cut-Extrude2", L"Cut-Extrude3"})
        Tree().GetSelectionList().AddTail(Node(name));
    ASSERT_EQ(Tree().IsPatternableSelection(), 1);
    ASSERT_EQ(Tree().RecognizePatternFromSelection(0), 1);
    // Kept as plain text, because the nodes themselves are not carried over to the part opened for
    // the replay.
    const std::vector<std::wstring> recorded = Nodes();
    // The pattern follows its seed, the first selected.
    EXPECT_EQ(recorded, (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:0", L"Linear-Pattern1:17:0",
                                                   L"Cut-Extrude2:2:2", L"Cut-Extrude3:2:2"}));
    const std::vector<std::wstring> lines = TreeLines();
    // The whole selection is one journal line, with a ">" after each name including the last. The
    // pattern request follows it, since on replay the selection has to stand before the pattern is
    // recognised.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"PFTreeSelection Cut-Extrude1>Cut-Extrude2>Cut-Extrude3>",
                                                L"PFTreePatternRecognition 0"}));

    // The same lines replayed on the same part give the same tree.
    OpenPocketRow();
    Tree().CreateTreeView();
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    // Playback runs between setting and resetting the macro status. The status matters to playback
    // calls: the re-recognition test shows one that returns 1 outside a replay without finding its
    // node.
    journal->SetMacroRunStatus();
    // Five pieces of text, three nodes: "Nothing" names no node, and "trailing" names none either
    // and has no closing ">".
    EXPECT_EQ(Tree().PlaybackSelection(L"Nothing>Cut-Extrude1>Cut-Extrude2>Cut-Extrude3>trailing"), 1);
    EXPECT_EQ(Tree().GetSelectionList().GetCount(), 3) << "an unknown name is skipped, the rest still found";
    int kind = 0;
    EXPECT_EQ(Tree().PlaybackPatternRecognition(kind), 1);
    journal->ResetMacroRunStatus();
    EXPECT_EQ(Nodes(), recorded);
}

TEST_F(TreeNodes, EqualHolesCombineIntoOneHoleAtEveryPlacementAndTheCombinationReplays) {
    // Used for the recording and again for the replay, so both start from the same holes with the
    // same names and with a view that can hold a selection.
    const auto open = [&] {
        ASSERT_NO_FATAL_FAILURE(OpenHoleGrid());
        Tree().CreateTreeView();
    };
    open();
    ASSERT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Hole-1:7:0", L"Hole-2:7:0", L"Hole-3:7:0",
                                                  L"Hole-4:7:0"}));
    // Refusals leave the tree as it is and journal nothing.
    Tree().GetSelectionList().AddTail(Node(L"Hole-1"));
    // With no list given, Combine works on the tree's selection, which holds Hole-1 alone. The
    // refusal leaves that selection in place.
    EXPECT_EQ(Tree().Combine(nullptr, nullptr), 0) << "one node has nothing to combine with";
    CObList withBody;
    withBody.AddTail(Node(L"Hole-1"));
    withBody.AddTail(Node(L"Base-Body"));
    // A list passed in is used instead of the selection, so the Hole-1 selected above plays no
    // part here.
    EXPECT_EQ(Tree().Combine(&withBody, nullptr), 0) << "a hole combines only with holes";
    EXPECT_TRUE(TreeLines().empty());

    // Hole-1 is still selected from the refused attempt, so adding three names makes four.
    for (const wchar_t* name : {L"Hole-2", L"Hole-3", L"Hole-4"}) Tree().GetSelectionList().AddTail(Node(name));
    ASSERT_EQ(Tree().CanCombineSelection(), 1);
    ASSERT_EQ(Tree().Combine(nullptr, nullptr), 1);
    const std::vector<std::wstring> recorded = Nodes();
    // The hole recognised first stands for the others; all four are hidden behind the new node.
    ASSERT_EQ(recorded.size(), 6u);
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(), [](const std::wstring& n) { return n.ends_with(L":7:2"); }), 4);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), L"Hole-5:7:0"), 1);
    // Asked before the journal is read, so the two lines expected below also show that this
    // refusal wrote none.
    EXPECT_EQ(Tree().ReRecognize(Node(L"Hole-5"), KVFeatureCutExtrude), 0) << "a combined node is not recognised again";
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"PFTreeSelection Hole-1>Hole-2>Hole-3>Hole-4>",
                                                      L"PFTreeCombineRecognition"}));
    CObList again;
    again.AddTail(Node(L"Hole-1"));
    again.AddTail(Node(L"Hole-2"));
    EXPECT_EQ(Tree().Combine(&again, nullptr), 0);
    // The code tells this refusal from a plain mismatch, for which the fillet test expects 0.
    EXPECT_EQ(Tree().GetCombineError(), 4) << "a hole already combined is refused";

    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    ASSERT_EQ(ListTypes(), std::vector<int>{KVFeatureHole}) << "one hole feature is created";
    // The list entry is a wrapper. The hole description inside it carries the placements, so four
    // holes become one entry with four positions.
    auto* interactive = dynamic_cast<CInteractiveFeature*>(Entries().front());
    ASSERT_NE(interactive, nullptr);
    auto* hole = dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature());
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetPositions().size(), 4u);
    EXPECT_EQ(hole->m_bMultiplePlacement, 1);

    // Replayed on the same part, the lines give the same tree.
    open();
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    journal->SetMacroRunStatus();
    EXPECT_EQ(Tree().PlaybackSelection(L"Hole-1>Hole-2>Hole-3>Hole-4>"), 1);
    EXPECT_EQ(Tree().PlaybackCombine(), 1);
    journal->ResetMacroRunStatus();
    // Compares names, types, states and order together, so the replayed combination must also land
    // in the same place in the tree.
    EXPECT_EQ(Nodes(), recorded);
}

TEST_F(TreeNodes, EqualFilletsCombineIntoOneHostFilletAndUnequalOrMixedNodesAreRefused) {
    constexpr double kLength = 0.1;
    constexpr double kWidth = 0.06;
    constexpr double kHeight = 0.02;
    auto block = kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight);
    // Dereferencing the result is valid only after ok() has held, so the check is fatal.
    ASSERT_TRUE(block.ok());
    Open(*block);
    Tree().SetBody(document->m_WorkingBody);
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    // Entries as the chamfer and fillet stage files them, one edge point each.
    const auto fillet = [&](double radius, const FRPosition& at) {
        AFR_Lin_List points;
        points.push(new ChamfilEdgePoint{at, 0});
        MODENT_LIST faces;
        interactive->AddFilletFeature(points, radius, 1, document, faces, nullptr);
    };
    const auto chamfer = [&](double distance, int type) {
        AFR_Lin_List points;
        points.push(new FRPosition(0.05, kWidth, kHeight));
        MODENT_LIST faces;
        // Lies on the top face, 0.001 in from the edge at y = kWidth, and so tells the top face
        // from the side face that meets it there.
        FRPosition support(0.05, kWidth - 0.001, kHeight);
        interactive->AddChamferFeature(points, distance, 0.7, support, type, document, nullptr, faces);
    };
    // Each point is the middle of one edge: a long top edge, an upright edge at a corner, and a
    // short top edge. The first two share the radius 0.003 and have no corner in common, so
    // neither rounding cuts into the other.
    fillet(0.003, {0.05, 0.0, kHeight});
    fillet(0.003, {kLength, kWidth, 0.01});
    fillet(0.002, {0.0, 0.03, kHeight});
    chamfer(0.001, 0);
    ASSERT_EQ(Build(), 1);
    Tree().CreateTreeView();
    // The numbers follow the order of filing here: Fillet-1 and Fillet-2 have radius 0.003,
    // Fillet-3 has 0.002.
    ASSERT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Fillet-1:3:0", L"Fillet-2:3:0", L"Fillet-3:3:0",
                                                  L"Chamfer-1:4:0"}));

    struct Refusal {
        const char* why;
        std::vector<const wchar_t*> nodes;
    };
    // Run before any combination exists, so the reason for each refusal lies in the nodes' types,
    // sizes or number alone.
    const Refusal refusals[] = {
        {"a fillet and a chamfer", {L"Fillet-1", L"Chamfer-1"}},
        {"fillets of other radii", {L"Fillet-2", L"Fillet-3"}},
        {"nothing to combine with", {L"Fillet-2"}},
    };
    for (const Refusal& r : refusals) {
        CObList selection;
        for (const wchar_t* name : r.nodes) selection.AddTail(Node(name));
        EXPECT_EQ(Tree().Combine(&selection, nullptr), 0) << r.why;
        // These refusals set no code; 4 is seen only once a node already belongs to a combination.
        EXPECT_EQ(Tree().GetCombineError(), 0) << r.why;
    }
    // Selected against the filing order on purpose, to separate the choice of the seed from the
    // order of selection. The journal line still keeps the order of selection.
    Tree().GetSelectionList().AddTail(Node(L"Fillet-2"));
    Tree().GetSelectionList().AddTail(Node(L"Fillet-1"));
    ASSERT_EQ(Tree().CanCombineSelection(), 1);
    ASSERT_EQ(Tree().Combine(nullptr, nullptr), 1);
    // The fillet filed first is the seed, the node the combination follows, though the other
    // was selected first.
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Fillet-1:3:2", L"Fillet-4:3:0", L"Fillet-2:3:2",
                                                  L"Fillet-3:3:0", L"Chamfer-1:4:0"}));
    auto* combined = dynamic_cast<CCombinedFeature*>(Node(L"Fillet-4"));
    ASSERT_NE(combined, nullptr);
    // The combination points to its seed, and both fillets point back to it as their owner.
    // Combined holes differ: there only the seed has an owner.
    EXPECT_EQ(combined->GetRelated(), Node(L"Fillet-1"));
    EXPECT_EQ(Node(L"Fillet-1")->GetOwner(), combined);
    EXPECT_EQ(Node(L"Fillet-2")->GetOwner(), combined);
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"PFTreeSelection Fillet-2>Fillet-1>", L"PFTreeCombineRecognition"}));
    EXPECT_EQ(Tree().ReRecognize(combined, KVFeatureFillet), 0) << "a combined node is not recognised again";
    // Fillet-3 differs in radius and Fillet-2 is already taken. The code that comes back is 4, so
    // the earlier combination is what gets reported.
    CObList again;
    again.AddTail(Node(L"Fillet-3"));
    again.AddTail(Node(L"Fillet-2"));
    EXPECT_EQ(Tree().Combine(&again, nullptr), 0);
    EXPECT_EQ(Tree().GetCombineError(), 4) << "a fillet already combined is refused";

    // Undone and redone in the tree, the combination stands again.
    ASSERT_EQ(Tree().Undo(), 1);
    EXPECT_EQ(Node(L"Fillet-2")->GetState(), PFTreeShown);
    EXPECT_EQ(combined->GetState(), PFTreeRemoved);
    ASSERT_EQ(Tree().Redo(), 1);
    EXPECT_EQ(Node(L"Fillet-2")->GetState(), PFTreeHidden);

    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    // Of the four entries filed, the one behind Fillet-2 is gone: the seed, Fillet-3 and the
    // chamfer remain.
    ASSERT_EQ(ListTypes(), (std::vector<int>{KVFeatureFillet, KVFeatureFillet, KVFeatureChamfer}))
        << "the absorbed fillet leaves the list";
    KVFeature* seed = nullptr;
    combined->GetFeature(seed);
    auto* description = dynamic_cast<IfrCflFilletFeature*>(dynamic_cast<CInteractiveFeature*>(seed)->GetFirstFeature());
    ASSERT_NE(description, nullptr);
    AFR_Lin_List points;
    description->GetChains(points);
    // The seed's description now holds one edge point from each of the two fillets, which is how a
    // single feature reaches both edges.
    EXPECT_EQ(points.num_entry(), 2);
    // Taken just before creation, so the difference is due to this one call. Two separate fillets
    // would raise the count by two.
    const int before = manager->CountHostFeatures();
    KVDocument::m_bPerformFeatCountCheck = 1;
    document->SetCurrentFeature(seed);
    ASSERT_EQ(seed->CreateInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_EQ(manager->CountHostFeatures(), before + 1) << "one host fillet of both edges";
    // Only the seed is created, not Fillet-3 or the chamfer, so the reference is the block with
    // nothing but the two 0.003 fillets.
    auto expected = kernel::volume(testsupport::blockWithTwoRadiusFillets(kLength, kWidth, kHeight, 0.003, 0.003));
    ASSERT_TRUE(expected.ok());
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), *expected, 1e-6));
}

TEST_F(TreeNodes, EqualChamfersCombineIntoOneHostChamferButChamfersOfTwoDistancesDoNot) {
    constexpr double kLength = 0.1;
    constexpr double kWidth = 0.06;
    constexpr double kHeight = 0.02;
    constexpr double kDistance = 0.002;
    auto block = kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight);
    ASSERT_TRUE(block.ok());
    Open(*block);
    Tree().SetBody(document->m_WorkingBody);
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    // The two long top edges as chamfers of the first kind, the two short ones of the second.
    const auto chamfer = [&](const FRPosition& at, const FRPosition& support, int type) {
        AFR_Lin_List points;
        points.push(new FRPosition(at));
        MODENT_LIST faces;
        FRPosition onSupport(support);
        interactive->AddChamferFeature(points, kDistance, 0.7, onSupport, type, document, nullptr, faces);
    };
    // Each support point lies on the top face, 0.001 from its edge towards the middle of the
    // block.
    chamfer({0.05, 0.0, kHeight}, {0.05, 0.001, kHeight}, 0);
    chamfer({0.05, kWidth, kHeight}, {0.05, kWidth - 0.001, kHeight}, 0);
    chamfer({0.0, 0.03, kHeight}, {0.001, 0.03, kHeight}, 1);
    chamfer({kLength, 0.03, kHeight}, {kLength - 0.001, 0.03, kHeight}, 1);
    ASSERT_EQ(Build(), 1);
    CObList unequal;
    // These two agree in distance, angle and type, so equal numbers alone do not make chamfers of
    // type 1 combinable.
    unequal.AddTail(Node(L"Chamfer-3"));
    unequal.AddTail(Node(L"Chamfer-4"));
    EXPECT_EQ(Tree().Combine(&unequal, nullptr), 0) << "each keeps the support face it is measured from";
    CObList equal;
    equal.AddTail(Node(L"Chamfer-1"));
    equal.AddTail(Node(L"Chamfer-2"));
    // Passing a list leaves the tree's selection unused, so the journal gets the combine line
    // without a selection line before it.
    ASSERT_EQ(Tree().Combine(&equal, nullptr), 1);
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"PFTreeCombineRecognition"})) << "the page's own list is not journalled";
    auto* combined = dynamic_cast<CCombinedChamferFeature*>(Node(L"Chamfer-5"));
    ASSERT_NE(combined, nullptr);

    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    // Four chamfers were filed and one was absorbed into its seed, so three are left.
    EXPECT_EQ(ListTypes(), (std::vector<int>{KVFeatureChamfer, KVFeatureChamfer, KVFeatureChamfer}));
    KVFeature* seed = nullptr;
    combined->GetFeature(seed);
    const int before = manager->CountHostFeatures();
    KVDocument::m_bPerformFeatCountCheck = 1;
    document->SetCurrentFeature(seed);
    ASSERT_EQ(seed->CreateInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_EQ(manager->CountHostFeatures(), before + 1) << "one host chamfer of both edges";
    // Each long edge loses a prism whose section is the chamfer's distance and angle.
    const double expected = kLength * kWidth * kHeight - 2 * 0.5 * kDistance * kDistance * std::tan(0.7) * kLength;
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), expected, 1e-6));
}

TEST_F(TreeNodes, ACombinedNodeIsNoCandidateOfAutomaticPatterns) {
    ASSERT_NO_FATAL_FAILURE(OpenHoleGrid());
    ASSERT_EQ(Tree().HasPatternCandidates(), 1);
    CObList three;
    for (const wchar_t* name : {L"Hole-1", L"Hole-2", L"Hole-3"}) three.AddTail(Node(name));
    // The combination is itself a shown hole node. If it counted as a candidate, it and Hole-4
    // would make two.
    ASSERT_EQ(Tree().Combine(&three, nullptr), 1);
    // Hole-4 is the one node left that could repeat.
    EXPECT_EQ(Tree().HasPatternCandidates(), 0);
}

// The holes of a combined hole keep no owner, before and after the tree's undo and redo; the seed
// is the node's while the combination holds. At creation the absorbed holes leave the
// interactive results too, so that nothing creates or deletes them a second time.
TEST_F(TreeNodes, TheTypedReRecognitionsTakeTheirTargetsFromTheNodesType) {
    ASSERT_NO_FATAL_FAILURE(OpenHoleGrid());
    struct Case {
        // The targets expected from the three functions for a node of this type. The value 16
        // appears where a type has no such conversion, as for a fillet in all three columns.
        int type, extrude, rib, revolve;
    };
    const Case cases[] = {
        {KVFeatureBossExtrude, 16, KVFeatureRib, KVFeatureBossRevolve},
        {KVFeatureCutExtrude, 16, 16, KVFeatureCutRevolve},
        {KVFeatureBossRevolve, KVFeatureBossExtrude, 16, 16},
        {KVFeatureCutRevolve, KVFeatureCutExtrude, 16, 16},
        {KVFeatureHole, KVFeatureCutExtrude, 16, KVFeatureCutRevolve},
        {KVFeatureBaseRevolve, KVFeatureBaseExtrude, 16, 16},
        {KVFeatureBaseExtrude, 16, 16, KVFeatureBaseRevolve},
        {KVFeatureRib, KVFeatureBossExtrude, 16, 16},
        {KVFeatureFillet, 16, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Declared before the node that holds its address, so it is destroyed after it.
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.SetType(c.type);
        CPFTreeFeat node(&Tree(), &feature, 0, nullptr);
        int target = 0;
        // The call succeeds even when the target is 16. A return of 0 is for an argument that is
        // no tree node, as the checks after the loop show.
        EXPECT_EQ(CPFTreeMgr::GetExtrudeReRecognizeKind(&node, target), 1);
        EXPECT_EQ(target, c.extrude);
        EXPECT_EQ(CPFTreeMgr::GetRibReRecognizeKind(&node, target), 1);
        EXPECT_EQ(target, c.rib);
        EXPECT_EQ(CPFTreeMgr::GetRevolveReRecognizeKind(&node, target), 1);
        EXPECT_EQ(target, c.revolve);
    }
    // A list is an object too, but not a tree node, so the function has to check what it was given
    // before using it as one.
    CObList notANode;
    int target = 0;
    EXPECT_EQ(CPFTreeMgr::GetExtrudeReRecognizeKind(&notANode, target), 0);
    EXPECT_EQ(target, 16);
    EXPECT_EQ(CPFTreeMgr::GetRevolveReRecognizeKind(nullptr, target), 0);
}

TEST_F(TreeNodes, APlainHoleNodeIsCreatedAtItsOwnPlacementOnly) {
    ASSERT_NO_FATAL_FAILURE(OpenHoleGrid());
    CPFTreeFeat* node = Node(L"Hole-1");
    ASSERT_NE(node, nullptr);
    KVFeature* feature = nullptr;
    ASSERT_EQ(node->GetFeature(feature), 1);
    auto* hole = dynamic_cast<CIfrWizardHole*>(static_cast<CInteractiveFeature*>(feature)->GetFirstFeature());
    ASSERT_NE(hole, nullptr);
    // Two placements beyond the hole's own. Preparing the node either drops both or keeps both.
    const std::vector<FRPosition> extra = {FRPosition(0.01, 0.01, 0), FRPosition(0.02, 0.01, 0)};
    struct Case {
        const char* name;
        int state;
        int merged;
        std::size_t kept;
    };
    // Only a shown hole outside any combination loses the extra placements, going from two to
    // none. Either the merged flag or the hidden state is enough to keep them.
    const Case cases[] = {
        {"a shown hole of its own", PFTreeShown, 0, 0},
        {"a hole a combined hole took in", PFTreeShown, 1, 2},
        {"a hidden member", PFTreeHidden, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the first case empties the list.
        hole->SetPositions(extra);
        hole->m_bCombined = c.merged;
        node->SetState(c.state);
        EXPECT_EQ(node->PrepareFeature(), 1);
        EXPECT_EQ(hole->GetPositions().size(), c.kept);
    }
    // Puts the flag and the state back, so the tree is left with an ordinary shown hole.
    hole->m_bCombined = 0;
    node->SetState(PFTreeShown);
}

TEST_F(TreeNodes, CombinedHoleMembersStayOwnerlessThroughUndoAndRedoAndLeaveTheInteractiveResults) {
    ASSERT_NO_FATAL_FAILURE(OpenHoleGrid());
    CObList three;
    for (const wchar_t* name : {L"Hole-1", L"Hole-2", L"Hole-3"}) three.AddTail(Node(name));
    ASSERT_EQ(Tree().Combine(&three, nullptr), 1);
    CCombinedHoleFeature* combined = nullptr;
    CObList& nodes = Tree().GetFeatureList();
    // Finds the new node by its class rather than by its name, and stops at the first match.
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr && combined == nullptr;)
        combined = dynamic_cast<CCombinedHoleFeature*>(nodes.GetNext(position));
    ASSERT_NE(combined, nullptr);
    CPFTreeFeat* seed = combined->GetRelated();
    ASSERT_NE(seed, nullptr);
    // The members are the holes other than the seed: three were combined, so two are listed.
    ASSERT_EQ(combined->GetMembers().GetCount(), 2);

    struct Expected {
        const char* when;
        int combinedState;
        int othersState;
        CPFTreeFeat* seedOwner;
    };
    // The steps build on one another and must run in this order. The same node objects are checked
    // throughout, so undo and redo have to change their state rather than make new ones.
    const Expected steps[] = {
        {"combined", PFTreeShown, PFTreeHidden, combined},
        {"undone", PFTreeRemoved, PFTreeShown, nullptr},
        {"redone", PFTreeShown, PFTreeHidden, combined},
    };
    for (const Expected& step : steps) {
        SCOPED_TRACE(step.when);
        // The row's address decides which action comes first. This works because the loop variable
        // is a reference; a copy would match neither row and no undo or redo would run.
        if (&step == &steps[1]) {
            ASSERT_EQ(Tree().Undo(), 1);
        } else if (&step == &steps[2]) {
            ASSERT_EQ(Tree().Redo(), 1);
        }
        EXPECT_EQ(combined->GetState(), step.combinedState);
        EXPECT_EQ(seed->GetState(), step.othersState);
        EXPECT_EQ(seed->GetOwner(), step.seedOwner);
        for (POSITION position = combined->GetMembers().GetHeadPosition(); position != nullptr;) {
            auto* member = static_cast<CPFTreeFeat*>(combined->GetMembers().GetNext(position));
            EXPECT_EQ(member->GetState(), step.othersState);
            // Holds even while the member is hidden, so a missing owner does not mean that a hole
            // is free to be combined.
            EXPECT_EQ(member->GetOwner(), nullptr);
        }
    }

    CInteractiveFeatureManager* results = document->GetInteractiveFeatureManager();
    ASSERT_NE(results, nullptr);
    // Read before the preparation, so the later check is a difference and does not depend on how
    // many results the stage registered.
    const int registered = results->GetCount();
    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    EXPECT_EQ(ListTypes(), (std::vector<int>{KVFeatureHole, KVFeatureHole})) << "the seed's hole and Hole-4";
    // The absorbed holes leave two places: the document's list, which goes from four entries to
    // two, and the manager's results.
    EXPECT_EQ(results->GetCount(), registered - 2) << "the two absorbed holes are no interactive results any more";
}

TEST_F(TreeNodes, ReRecognitionTakesOnlyTheTargetsOfItsTable) {
    OpenPocketRow();
    CPFTreeFeat* cut = Node(L"Cut-Extrude1");
    ASSERT_NE(cut, nullptr);
    struct Case {
        int target;
        int allowed;
    };
    // A cut extrude may become a cut revolve or a hole, nothing else.
    const Case cases[] = {{1, 0}, {2, 0}, {5, 0}, {6, 1}, {7, 1}, {10, 0}, {11, 0}, {14, 0}, {3, 0}};
    for (const Case& c : cases) EXPECT_EQ(CPFTreeMgr::IsReRecognizeTargetAllowed(cut, c.target), c.allowed) << c.target;
    // The boss extrude is outside the table, so the request ends before the tree or the journal is
    // touched.
    EXPECT_EQ(Tree().ReRecognize(cut, KVFeatureBossExtrude), 0);
    EXPECT_EQ(Tree().ReRecognize(nullptr, KVFeatureCutRevolve), 0);
    EXPECT_EQ(Tree().CanReRecognizeNode(cut), 1);
    EXPECT_EQ(Tree().CanReRecognizeNode(Node(L"Base-Body")), 0) << "the imported body has no other type";
    EXPECT_TRUE(TreeLines().empty()) << "a refusal journals nothing";

    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    journal->SetMacroRunStatus();
    EXPECT_EQ(Tree().PlaybackReRecognize(L"Cut-Extrude9", 2), 0) << "no node has that name";
    journal->ResetMacroRunStatus();
    // A return of 1 here does not mean that a node was found or changed, only that the call had
    // nothing to do.
    EXPECT_EQ(Tree().PlaybackReRecognize(L"Cut-Extrude9", 2), 1) << "outside a replay nothing is asked";
}

TEST_F(TreeNodes, NodesFollowTheDocumentsUndoAndLeaveWithATailClear) {
    OpenPocketRow();
    CPFTreeFeat* first = Node(L"Cut-Extrude1");
    CPFTreeFeat* third = Node(L"Cut-Extrude3");
    KVFeature* firstFeature = nullptr;
    KVFeature* thirdFeature = nullptr;
    first->GetFeature(firstFeature);
    third->GetFeature(thirdFeature);
    // Holds features, not nodes: the document reports what it undid, and the tree finds the nodes
    // that wrap those features.
    CObList undone;
    undone.AddTail(firstFeature);
    undone.AddTail(thirdFeature);
    ASSERT_EQ(Tree().OnDocumentUndo(nullptr, undone), 1);
    // Despite its name, this is the withdrawn state. Activate puts a node into it and Deactivate
    // brings the node back to shown.
    EXPECT_EQ(first->GetState(), PFTreeActivated);
    EXPECT_EQ(third->GetState(), PFTreeActivated);
    EXPECT_EQ(first->Activate(), 1) << "a second undo leaves it withdrawn";
    EXPECT_EQ(first->GetState(), PFTreeActivated);
    ASSERT_EQ(Tree().OnDocumentRedo(nullptr, undone), 1);
    EXPECT_EQ(first->GetState(), PFTreeShown);
    // The two calls are not symmetric: repeating Activate succeeds, while Deactivate on a node
    // already shown returns 0.
    EXPECT_EQ(first->Deactivate(), 0) << "a shown node is not brought back again";

    CObList cleared;
    cleared.AddTail(thirdFeature);
    // Unlike an undo, this takes the node out of the list for good instead of changing its state.
    // The nodes left keep their names.
    ASSERT_EQ(Tree().OnTailClearUndo(cleared), 1);
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:0", L"Cut-Extrude2:2:0"}));
}

TEST_F(TreeNodes, TheDocumentsUndoStepsTheSessionCursorBackOverTheTreesStatesAndWithdrawsTheNodes) {
    Open(testsupport::plateWithPocketGrid(0.1, 0.04, 0.01, 1, 3, 0.025, 0.01, 0.004));
    Tree().SetBody(document->m_WorkingBody);
    // Records the state before recognition. The steps of OpenPocketRow are written out here
    // because a state has to be stored on each side of the recognition.
    ASSERT_EQ(document->AddtoUndoRedoList(document->m_WorkingBody.data()), 1);
    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    ASSERT_EQ(document->AddtoUndoRedoList(document->m_WorkingBody.data()), 1);
    Build();
    ASSERT_EQ(Tree().AutoRecognizePatterns(0, 1, 0), 1);
    ASSERT_EQ(Tree().CanUndo(), 1);
    // Ending the session adds the tree's own state after the two stored above, which makes three.
    // The second call adds another.
    ASSERT_EQ(Tree().EndSession(), 1);
    ASSERT_EQ(document->GetUndoStateCount(), 3);
    EXPECT_EQ(Tree().EndSession(), 1) << "the ended session stays current with its done change";
    ASSERT_EQ(document->GetUndoStateCount(), 4);
    // Counts the nodes in state 1. The two instances hidden behind the pattern are in state 2 and
    // so are not counted.
    const auto withdrawn = [&] {
        const std::vector<std::wstring> nodes = Nodes();
        return std::count_if(nodes.begin(), nodes.end(), [](const std::wstring& n) { return n.ends_with(L":1"); });
    };

    // [before, after, T, T]: the undo passes both tree states and makes the first state current.
    ASSERT_EQ(document->Undo(), 1);
    EXPECT_EQ(document->GetCurrentUndoIndex(), 1);
    EXPECT_EQ(Tree().HasCurrentSession(), 0) << "stepped back over the one session, past the first";
    EXPECT_EQ(withdrawn(), 2) << "the shown pocket and the pattern go with the step that recognised them";
    ASSERT_EQ(document->Redo(), 1);
    // One redo moves from the first state to the one stored after recognition. That is enough to
    // bring the pocket and the pattern back, though the two tree states still lie ahead.
    EXPECT_EQ(document->GetCurrentUndoIndex(), 2);
    EXPECT_EQ(withdrawn(), 0);
}

TEST_F(TreeNodes, ContinueLeavesTheTreeForItsStageAndIsJournalledUnlessTheStageIsTheMap) {
    OpenPocketRow();
    Tree().CreateTreeView();
    auto* dialog = new CPFTreeDialog(document);
    Tree().SetTreeDialog(dialog);
    dialog->SetStageOnAccept(KvStageMapFeatures);
    EXPECT_EQ(dialog->CanContinue(), 0);
    // Called although CanContinue says no, to show that the handler checks for itself: no line is
    // written and the view stays open.
    dialog->OnContinue();
    EXPECT_TRUE(TreeLines().empty()) << "towards the map stage Continue is not offered";
    EXPECT_EQ(Tree().HasTreeView(), 1);

    // The same dialog with another stage is now allowed to continue, so the stage set here is what
    // decides.
    dialog->SetStageOnAccept(KvStageTerminate);
    ASSERT_EQ(dialog->CanContinue(), 1);
    dialog->OnContinue();
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"PFTreeOnContinueRecognition"}));
    EXPECT_EQ(Tree().HasTreeView(), 0) << "the tree's view closes";
}

TEST_F(TreeNodes, ExtrudeNodesTakeTheNewerNameOnlyOnANewerHostWithTheOldPageSwitchOn) {
    struct Case {
        const wchar_t* revision;
        int oldPage;
        int type;
        const wchar_t* name;
    };
    // The first two rows meet both conditions, for a cut and a boss extrude. The next two each
    // drop one condition, the host's revision or the switch, and the cut falls back to its older
    // name. The last row keeps both conditions with a type that is no extrude.
    const Case cases[] = {
        {L"16.0", 1, 2, L"Extrude-"},    {L"16.0", 1, 1, L"Extrude-"},      {L"15.9", 1, 2, L"Cut-Extrude"},
        {L"16.0", 0, 2, L"Cut-Extrude"}, {L"16.0", 1, 3, nullptr},
    };
    for (const Case& c : cases) {
        host.SetRevisionText(std::wstring(c.revision));
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", c.oldPage);
        CString name;
        ASSERT_EQ(g_pKVApp->GetZQRevisionNumber(), 1) << "DEBUG";
        
        ASSERT_EQ(GetPFTreeTypeName(c.type, name), 1) << c.revision;
        // A row without a name does not fix what the type is called, only that it is not the newer
        // extrude name.
        if (c.name != nullptr)
            EXPECT_EQ(std::wstring(name.GetString()), c.name) << c.revision << " switch " << c.oldPage << " type " << c.type;
        else
            EXPECT_NE(std::wstring(name.GetString()), L"Extrude-") << "only extrudes take the newer name";
    }
}

}  // namespace
