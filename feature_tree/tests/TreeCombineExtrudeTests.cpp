// The tree's combine command on extrudes: pockets sketched in one plane become one cut of two
// profiles, bosses stacked on one axis one boss of the stack's depth, what does not make one
// extrude is refused with its code, the combination replays from its journal lines, and the
// part rebuilt from the combined feature is the imported part.
#include "feature_tree/tests/OlderHostTreeFixture.h"

#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "feature_tree/CCombinedExtrudeFeature.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "modeler/FacePredicates.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/RecognisedFeatureObjects.h"
#include "tests/support/TreeNodeSummary.h"
#include "tools/KorvaxFuncLoader.h"

#include "platform/host/IModeler.h"
#include "platform/host/ISelectionMgr.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The plate lies from the origin to (0.1, 0.04, 0.01). OpenPocketRow uses the same three sizes for
// the bare plate and for the pocketed one, so the two differ in the pockets alone; a size changed
// in one place only would break the face counts and volumes compared below.
constexpr double kPlateLength = 0.1;
constexpr double kPlateWidth = 0.04;
constexpr double kPlateThickness = 0.01;

// Keeps two bodies apart: the tree and the recognition work on the finished part, while the host's
// part starts as its base block. A test therefore goes through opening, recognition, Build,
// Combine, PrepareActiveNodesForCreation and creation in that order, and the part's volume then
// tells whether the combined features rebuild what was imported.
class TreeExtrudes : public treetest::OlderHostTreeFixture {
protected:
    /// The part is recognised as the working body of a part that holds only its base block, on
    /// which the features are then rebuilt, and the tree is built on it.
    void OpenOnBase(const kernel::Shape& part, const kernel::Shape& base) {
        // The counter gives each source part a title of its own. A test may open the row twice, as
        // the replay test does, and then gets source1 and source2.
        auto source = host.OpenPartFromShape(part, L"source" + std::to_wstring(++m_sources));
        ASSERT_TRUE(source.ok());
        CComQIPtr<IPartDoc> sourcePart(source->p);
        CComPtr<IBody2> sourceBody;
        ASSERT_EQ(sourcePart->GetBody(&sourceBody), S_OK);
        // The body is copied before Open brings in the second part, so the working body does not
        // depend on the source part's own body.
        const MOD_BODY work = MOD_BODY(sourceBody.p).copy();
        Open(base);
        // This has to follow Open, which leaves the base block as the working body (OpenBlock
        // below relies on that). Without the replacement, recognition would run on a plain block
        // and find no pockets.
        document->m_WorkingBody = work;
        // Recognition is set up on the same body that the tree receives next. Both must get this
        // one copy, because the tree's nodes and the face links are compared by the faces of that
        // body.
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
        Tree().SetBody(work);
    }

    /// Three equal pockets in a row, recognised, with the tree and its view.
    void OpenPocketRow() {
        auto plate = kernel::makeBox({0, 0, 0}, kPlateLength, kPlateWidth, kPlateThickness);
        ASSERT_TRUE(plate.ok());
        // The pocketed plate is what gets recognised and the bare plate is what the host holds.
        // Right after this call the tree's body has 21 faces and the part 6.
        OpenOnBase(PocketRow(), *plate);
        ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
        ASSERT_EQ(Build(), 1);
        Tree().CreateTreeView();
    }
    // One row of three pockets, each 0.01 square and 0.004 deep, so a pocket takes 0.01 * 0.01 *
    // 0.004 = 4e-7 out of the plate and its floor lies at 0.01 - 0.004 = 0.006.
    static kernel::Shape PocketRow() {
        return testsupport::plateWithPocketGrid(kPlateLength, kPlateWidth, kPlateThickness, 1, 3, 0.025, 0.01, 0.004);
    }

    // The walk starts at the list's tail, so the entry filed last becomes the first node after the
    // base body and gets the number 1. Tests that file features by hand depend on this: the boss
    // added last is Boss-Extrude1. The flag before the last argument is 1 when the document has
    // base features and 0 when that list is empty.
    int Build() {
        CObList& list = document->GetFeatureList();
        return Tree().BuildTree(list.GetTailPosition(), list, document->m_WorkingBody, document->m_BaseFeatureList,
                                document->m_BaseFeatureList.IsEmpty() ? 0 : 1, nullptr);
    }

    // A summary is the node's name, its type and a third number for its standing, parted by
    // colons. In the tests below that number is 0 for a node as it was built, 2 for one put behind
    // a combination and 1 for a member whose feature was undone.
    std::vector<std::wstring> Nodes() { return testsupport::TreeNodeSummaries(Tree()); }

    /// Creates every entry of the document's list in the host, as the creation pass does.
    void CreateAll() {
        // Entries are created from the head of the list on, and each is made the document's
        // current feature before its creation. A failed ASSERT leaves this helper but not the test
        // that called it, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        for (KVFeature* feature : Entries()) {
            document->SetCurrentFeature(feature);
            ASSERT_EQ(feature->CreateInModeller(), 1) << host.LastCreationFailure(title);
        }
    }

    int m_sources = 0;
};

// Null when the entry is not an interactive feature or its first description is not a face
// extrude. The tests use it to reach the depth and the profile count, which sit in the description
// and not in the entry.
CIfrFaceExtrudeFeature* DescriptionOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    return interactive != nullptr ? dynamic_cast<CIfrFaceExtrudeFeature*>(interactive->GetFirstFeature()) : nullptr;
}

/// The tree body's faces with a part link, and whether each link names a face of the body.
int LinkedFaces(const MOD_BODY& tree, const MOD_BODY& part, bool& allOnPart) {
    // Faces without a link are passed over and do not clear allOnPart. With no linked face at all
    // the flag stays true, so it means something only together with the returned count.
    MODENT_LIST faces;
    MODENT_LIST partFaces;
    tree.all_faces(faces);
    part.all_faces(partFaces);
    int linked = 0;
    allOnPart = true;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE link = GetPartLinkFace(MOD_FACE(faces[i]));
        if (link.isNULL()) continue;
        ++linked;
        // find gives 0 for a face that is not in the list. Such a link would name a face of some
        // other body, for instance the one the part had before it was rebuilt.
        if (partFaces.find(link) == 0) allOnPart = false;
    }
    return linked;
}

TEST_F(TreeExtrudes, TreeFacesLinkToThePartFacesTheyAreAndAChangedFaceToNone) {
    OpenPocketRow();
    MOD_BODY tree;
    ASSERT_EQ(Tree().GetBody(tree), 1);
    // The plate keeps its six outer faces, and each pocket adds four walls and a floor: 6 + 3 * 5
    // = 21.
    ASSERT_EQ(tree.num_faces(), 6 + 3 * 5);
    // The part holds the plate alone: the pockets' floors and walls are faces it does not have.
    ASSERT_EQ(Tree().LinkFacesToPart(), 1);
    bool onPart = false;
    EXPECT_EQ(LinkedFaces(tree, PartBody(), onPart), 6);
    EXPECT_TRUE(onPart);
    ASSERT_NO_FATAL_FAILURE(CreateAll());
    // Creation gives the part new faces, so the links have to be made again. The count then rises
    // from 6 to all 21 while the tree's body stays the same.
    ASSERT_EQ(Tree().LinkFacesToPart(), 1);
    EXPECT_EQ(LinkedFaces(tree, PartBody(), onPart), tree.num_faces()) << "the rebuilt part has every face";
    EXPECT_TRUE(onPart) << "the links name the rebuilt part's faces, not the earlier body's";
}

TEST_F(TreeExtrudes, CoplanarPocketsOfOneDepthBecomeOneCutOfTwoProfilesThatRebuildsThePart) {
    OpenPocketRow();
    ASSERT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:0", L"Cut-Extrude2:2:0",
                                                  L"Cut-Extrude3:2:0"}));
    KVFeature* third = nullptr;
    Node(L"Cut-Extrude3")->GetFeature(third);
    // A selection together with the depth given to the third pocket for that case. The depth is
    // written into the shared description of Cut-Extrude3, so every row states it, even those that
    // do not select that pocket.
    struct Refusal {
        const char* why;
        std::vector<const wchar_t*> nodes;
        double thirdDepth;
    };
    const Refusal refusals[] = {
        {"a pocket and the body", {L"Cut-Extrude1", L"Base-Body"}, 0.004},
        {"nothing to combine with", {L"Cut-Extrude1"}, 0.004},
        {"a pocket of another depth", {L"Cut-Extrude1", L"Cut-Extrude3"}, 0.004 + 1e-5},
    };
    // Each refusal returns 0 and leaves the error code at 0 as well, so here the return value
    // alone reports it. The last row differs from the pocket depth by 1e-5, which shows that the
    // depths must agree more closely than that.
    for (const Refusal& r : refusals) {
        DescriptionOf(third)->SetExtrudeDepth(r.thirdDepth);
        CObList selection;
        for (const wchar_t* name : r.nodes) selection.AddTail(Node(name));
        EXPECT_EQ(Tree().Combine(&selection, nullptr), 0) << r.why;
        EXPECT_EQ(Tree().GetCombineError(), 0) << r.why;
    }
    // Puts back the depth that the last row changed. The steps below need three equal pockets
    // again.
    DescriptionOf(third)->SetExtrudeDepth(0.004);
    EXPECT_TRUE(TreeLines().empty()) << "refusals journal nothing";

    // Here the tree's own selection list is filled and Combine gets null, which makes it work on
    // that list. The first node selected is the seed, and the order selected is also the order of
    // the names in the journal line checked below.
    Tree().GetSelectionList().AddTail(Node(L"Cut-Extrude1"));
    Tree().GetSelectionList().AddTail(Node(L"Cut-Extrude2"));
    ASSERT_EQ(Tree().CanCombineSelection(), 1);
    ASSERT_EQ(Tree().Combine(nullptr, nullptr), 1);
    const std::vector<std::wstring> recorded = Nodes();
    // The seed and the member stay in the list with a 2, and the combined node is put right after
    // the seed. It takes the next free number, 4, because three cuts are already named. The third
    // pocket was not selected and is untouched.
    EXPECT_EQ(recorded, (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:2", L"Cut-Extrude4:2:0",
                                                   L"Cut-Extrude2:2:2", L"Cut-Extrude3:2:0"}));
    auto* combined = dynamic_cast<CCombinedCoplanarCutExtrFeature*>(Node(L"Cut-Extrude4"));
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->m_nProfileCount, 2);
    EXPECT_NEAR(combined->m_dDepth, 0.004, 1e-12);
    EXPECT_EQ(Node(L"Cut-Extrude2")->GetOwner(), combined);
    EXPECT_EQ(TreeLines(), (std::vector<std::wstring>{L"PFTreeSelection Cut-Extrude1>Cut-Extrude2>",
                                                      L"PFTreeCombineRecognition"}));
    CObList again;
    again.AddTail(Node(L"Cut-Extrude3"));
    again.AddTail(Node(L"Cut-Extrude2"));
    EXPECT_EQ(Tree().Combine(&again, nullptr), 0);
    EXPECT_EQ(Tree().GetCombineError(), 4) << "a pocket already combined is refused";

    // The same lines replayed on the same part give the same tree.
    const double imported = kernel::volume(PocketRow()).value();
    // Opening again gives a new document and a new tree in which the pockets are named from 1 once
    // more. That is why the recorded names can be played back as they stand.
    OpenPocketRow();
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    // Playback has to run between setting and resetting the macro run status. The two calls in
    // between use EXPECT, which carries on after a failure, so the status is reset even if one of
    // them fails.
    journal->SetMacroRunStatus();
    EXPECT_EQ(Tree().PlaybackSelection(L"Cut-Extrude1>Cut-Extrude2>"), 1);
    EXPECT_EQ(Tree().PlaybackCombine(), 1);
    journal->ResetMacroRunStatus();
    ASSERT_EQ(Nodes(), recorded);

    // This rewrites the document's feature list to match the tree: the three recognised pockets
    // become two entries, since the merged cut replaces the seed's entry and the member's entry
    // leaves the list.
    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    ASSERT_EQ(Entries().size(), 2u) << "the merged cut and the third pocket";
    // The merged cut takes the seed's place, the newest entry.
    KVFeature* mergedEntry = Entries().back();
    CIfrFaceExtrudeFeature* merged = DescriptionOf(mergedEntry);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->m_bMultiProfile, 1);
    EXPECT_EQ(merged->m_nProfileCount, 2);
    // Taken before the merged cut is created, so that the drop in volume belongs to that cut
    // alone. Two pockets amount to 2 * 4e-7 = 8e-7.
    const double base = PartBody().volume();
    document->SetCurrentFeature(mergedEntry);
    ASSERT_EQ(mergedEntry->CreateInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_TRUE(NearlyEqual(base - PartBody().volume(), 2 * 0.01 * 0.01 * 0.004, 1e-6)) << "one cut takes both pockets";
    // The third pocket was not part of the combination and is still an entry of its own. Once it
    // is cut too, the part must have the imported volume.
    document->SetCurrentFeature(Entries().front());
    ASSERT_EQ(Entries().front()->CreateInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), imported, 1e-6));
}

TEST_F(TreeExtrudes, AMembersUndoDissolvesTheCombinationUntilItsRedoAndADissolvedOneIsCreatedPocketByPocket) {
    OpenPocketRow();
    Tree().GetSelectionList().AddTail(Node(L"Cut-Extrude1"));
    Tree().GetSelectionList().AddTail(Node(L"Cut-Extrude2"));
    ASSERT_EQ(Tree().Combine(nullptr, nullptr), 1);
    auto* combined = dynamic_cast<CCombinedFeature*>(Node(L"Cut-Extrude4"));
    ASSERT_NE(combined, nullptr);
    MODENT_LIST held;
    ASSERT_EQ(combined->GetFeatureFaces(held), 1);
    // The document's undo and redo speak of features, not nodes. The list handed over therefore
    // holds the feature of Cut-Extrude2, and the tree has to find the node that wraps it.
    KVFeature* second = nullptr;
    Node(L"Cut-Extrude2")->GetFeature(second);
    CObList undone;
    undone.AddTail(second);

    // Undoing one of two combined pockets leaves a single active one, too few for a combination.
    // The combined node dissolves but stays in the list, and its member remains known to it, so
    // that the redo below can restore both.
    ASSERT_EQ(Tree().OnDocumentUndo(nullptr, undone), 1);
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:2", L"Cut-Extrude4:2:0",
                                                  L"Cut-Extrude2:2:1", L"Cut-Extrude3:2:0"}))
        << "the undone pocket is withdrawn; the combined node stands for its seed alone";
    EXPECT_EQ(combined->IsDissolved(), 1);
    // The seed is counted here: with the one member withdrawn, the count is still 1. GetMembers,
    // by contrast, leaves the seed out, as the next test shows.
    EXPECT_EQ(combined->GetActiveMemberCount(), 1);
    MODENT_LIST seedOnly;
    ASSERT_EQ(combined->GetFeatureFaces(seedOnly), 1);
    EXPECT_LT(seedOnly.num_ents(), held.num_ents()) << "a dissolved combination holds its seed's faces only";

    ASSERT_EQ(Tree().OnDocumentRedo(nullptr, undone), 1);
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:2", L"Cut-Extrude4:2:0",
                                                  L"Cut-Extrude2:2:2", L"Cut-Extrude3:2:0"}))
        << "the redo brings the combination back";
    EXPECT_EQ(combined->IsDissolved(), 0);
    EXPECT_EQ(Node(L"Cut-Extrude2")->GetOwner(), combined);

    // A combination the tree's undo removed stays removed through the document's undo and redo.
    ASSERT_EQ(Tree().Undo(), 1);
    EXPECT_EQ(combined->Activate(), 0);
    EXPECT_EQ(combined->Deactivate(), 0);
    EXPECT_EQ(combined->GetState(), PFTreeRemoved);
    // The tree's own undo and redo are a separate pair from the document's. While the combination
    // is removed by the tree's undo, Activate and Deactivate return 0 and change nothing; the
    // tree's redo is what shows it again.
    ASSERT_EQ(Tree().Redo(), 1);
    EXPECT_EQ(combined->GetState(), PFTreeShown);

    // Dissolved at creation: the merged cut is not created and every pocket is made as it was
    // recognised, which rebuilds the part.
    ASSERT_EQ(Tree().OnDocumentUndo(nullptr, undone), 1);
    const double imported = kernel::volume(PocketRow()).value();
    // The combination is dissolved at this point, so preparation leaves the list at its three
    // recognised entries.
    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    ASSERT_EQ(Entries().size(), 3u) << "nothing merged, nothing removed";
    for (KVFeature* entry : Entries()) {
        const CIfrFaceExtrudeFeature* description = DescriptionOf(entry);
        ASSERT_NE(description, nullptr);
        // A merged cut would show a count of 2 here, as in the test before. A value of 0 or 1
        // means the dissolved combination left nothing behind in the pocket's description.
        EXPECT_LE(description->m_nProfileCount, 1) << "each pocket keeps its one profile";
    }
    ASSERT_NO_FATAL_FAILURE(CreateAll());
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), imported, 1e-6));
}

TEST_F(TreeExtrudes, AMemberClearedFromTheUndoTailLeavesTheCombinationWhichLetsTheOthersGo) {
    OpenPocketRow();
    CObList selection;
    for (const wchar_t* name : {L"Cut-Extrude1", L"Cut-Extrude2", L"Cut-Extrude3"}) selection.AddTail(Node(name));
    ASSERT_EQ(Tree().Combine(&selection, nullptr), 1);
    auto* combined = dynamic_cast<CCombinedFeature*>(Node(L"Cut-Extrude4"));
    ASSERT_NE(combined, nullptr);
    // The first pocket selected is the seed and the other two are members, which makes three
    // related nodes without the combined node itself.
    CObList related;
    ASSERT_EQ(combined->CollectRelated(related), 1);
    EXPECT_EQ(related.GetCount(), 3) << "the seed and both members, each once";
    KVFeature* third = nullptr;
    Node(L"Cut-Extrude3")->GetFeature(third);
    CObList cleared;
    cleared.AddTail(third);
    // Clearing differs from undoing in that the feature cannot come back. The node of Cut-Extrude3
    // leaves the tree, and the combination gives up its members for good: Cut-Extrude2 goes back
    // to 0 with no owner. The seed keeps its 2, because the combined node still stands in for it.
    ASSERT_EQ(Tree().OnTailClearUndo(cleared), 1);
    EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Cut-Extrude1:2:2", L"Cut-Extrude4:2:0",
                                                  L"Cut-Extrude2:2:0"}));
    EXPECT_EQ(combined->IsDissolved(), 1);
    EXPECT_TRUE(combined->GetMembers().IsEmpty());
    EXPECT_EQ(Node(L"Cut-Extrude2")->GetOwner(), nullptr);
    EXPECT_EQ(combined->RemoveMember(Node(L"Cut-Extrude2")), 0) << "no longer a member";
}

/// A box body made by the host's modeller, from low to high corner.
MOD_BODY HostBox(IModeler& modeler, const FRPosition& low, const FRPosition& high) {
    CComPtr<IBody2> box;
    modeler.CreateBox(low.x(), low.y(), low.z(), high.x(), high.y(), high.z(), &box);
    return MOD_BODY(box.p);
}

TEST_F(TreeExtrudes, NodesAreTestedInTheFrameOfAnAxisAndSelectTheirFacesOnceMappedToThePart) {
    OpenPocketRow();
    CPFTreeFeat* first = Node(L"Cut-Extrude1");
    CPFTreeFeat* third = Node(L"Cut-Extrude3");
    ASSERT_NE(first, nullptr);
    FRUnitVector direction;
    FRPosition point;
    ASSERT_EQ(first->GetAxis(direction, point), 1);
    // The sense of the axis is left open, so the z component is compared without its sign.
    EXPECT_NEAR(std::fabs(direction.z()), 1.0, 1e-9) << "a pocket's axis is its sketch plane's normal";
    EXPECT_EQ(Node(L"Base-Body")->GetAxis(direction, point), 0) << "the body has no axis";

    // Aligned to the x axis the plate's box turns its length onto z, and back again.
    MOD_BODY plate;
    ASSERT_EQ(Tree().GetBody(plate), 1);
    MOD_BODY aligned = plate;
    double forward[16];
    double inverse[16];
    // The call turns the body it is given and fills two 4 by 4 matrices. With x as the axis, the
    // plate's length of 0.1 ends up along z, and applying the inverse to the turned body must give
    // the first box again.
    ASSERT_EQ(AlignBodyToAxis(aligned, FRPosition(0, 0, 0), FRUnitVector(1, 0, 0), forward, inverse), 1);
    const FRBox before = plate.get_box();
    const FRBox along = aligned.get_box();
    EXPECT_NEAR(along.high().z() - along.low().z(), kPlateLength, 1e-9);
    ASSERT_EQ(aligned.transform(inverse), 1);
    EXPECT_TRUE(aligned.get_box() == before) << "the inverse brings the body back";
    EXPECT_TRUE(plate.get_box() == before) << "the tree's body is not moved";

    // A body at the pocket nearest the origin (the newest node, Cut-Extrude3) meets that pocket
    // only; the list handed in is emptied first.
    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    const FRPosition up(0, 0, 0);
    const FRUnitVector z(0, 0, 1);
    // The probe is 0.006 wide in x, narrower than the pocket's 0.01, and starts at z 0.005, which
    // is 0.001 below the pocket floors at 0.006. It therefore reaches into the plate's material as
    // well as the pocket, but cannot enclose the pocket.
    MOD_BODY probe = HostBox(*modeler, FRPosition(0.022, 0.01, 0.005), FRPosition(0.028, 0.03, 0.02));
    ASSERT_TRUE(probe.notNULL());
    MODENT_LIST bodies;
    bodies.add(probe);
    CObList nodes;
    nodes.AddTail(Node(L"Base-Body"));
    for (const wchar_t* name : {L"Cut-Extrude1", L"Cut-Extrude2", L"Cut-Extrude3"}) nodes.AddTail(Node(name));
    CObList meeting;
    meeting.AddTail(first);
    // The result keeps the order of the nodes handed in, with the base body before the pocket. The
    // first pocket, put into the list beforehand, must be gone.
    ASSERT_EQ(CollectIntersectingNodes(bodies, nodes, z, up, meeting), 1);
    std::vector<std::wstring> names;
    for (POSITION at = meeting.GetHeadPosition(); at != nullptr;) {
        CString name;
        static_cast<CPFTreeFeat*>(meeting.GetNext(at))->GetNodeName(name);
        names.emplace_back(name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Base-Body", L"Cut-Extrude3"})) << "the body meets the plate too";
    MODENT_LIST none;
    // With no bodies to test against, the answer is 0 and not an error.
    EXPECT_EQ(first->BodiesIntersect(none, up, z), 0);
    EXPECT_EQ(Node(L"Base-Body")->BoxesIntersect({probe.get_box()}, up, z), 0) << "the body is never tested by box";
    EXPECT_EQ(third->BoxesIntersect({probe.get_box()}, up, z), 1);
    EXPECT_EQ(first->BoxesIntersect({probe.get_box()}, up, z), 0);
    MODENT_LIST whole;
    // A box from -1 to 1 encloses the entire plate, so the third pocket's box must lie inside it.
    // The probe used next meets the same pocket but does not contain it, which sets the two
    // questions apart.
    whole.add(HostBox(*modeler, FRPosition(-1, -1, -1), FRPosition(1, 1, 1)));
    EXPECT_EQ(third->BoxInsideBodies(whole, up, z), 1);
    EXPECT_EQ(third->BoxInsideBodies(bodies, up, z), 0) << "the probe does not hold the whole pocket";
    EXPECT_EQ(HaveSameHoleGenericType(first, third), 1) << "neither is a hole";

    // Once the part has the pockets' faces, each node maps to its own faces of the part and
    // selects them.
    ASSERT_NO_FATAL_FAILURE(CreateAll());
    ASSERT_EQ(Tree().LinkFacesToPart(), 1);
    // The order matters: the pockets must exist in the part, then the tree's faces are linked to
    // it, and then the mapping can fill each node's entities from those links. GetEntities and
    // SelectFaces below depend on all three steps.
    ASSERT_EQ(Tree().MapFeatureFacesToHighlightBody(), 1);
    MODENT_LIST featureFaces;
    first->GetFeatureFaces(featureFaces);
    EXPECT_GT(first->GetEntities().num_ents(), 0);
    EXPECT_EQ(first->GetEntities().num_ents(), featureFaces.num_ents()) << "every face of the pocket is on the part";
    MODENT_LIST partFaces;
    PartBody().all_faces(partFaces);
    for (int i = 0; i < first->GetEntities().num_ents(); ++i)
        EXPECT_NE(partFaces.find(static_cast<IUnknown*>(first->GetEntities()[i])), 0);
    // The selection is emptied first so that the count read back comes from this node's faces
    // alone.
    document->ClearSelection();
    ASSERT_EQ(first->SelectFaces(), 1);
    CComPtr<ISelectionMgr> selection;
    host.ActiveDocument()->GetSelectionManager(&selection);
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    EXPECT_EQ(count, first->GetEntities().num_ents());
    MODENT_LIST collected;
    CObList two;
    two.AddTail(first);
    two.AddTail(third);
    ASSERT_EQ(CollectNodeFaces(two, collected), 1);
    MODENT_LIST thirdFaces;
    third->GetFeatureFaces(thirdFaces);
    // The two pockets share no face, so the collected number is the plain sum of both.
    EXPECT_EQ(collected.num_ents(), featureFaces.num_ents() + thirdFaces.num_ents());
}

/// A node that stands for the faces it is given.
class FacesNode : public CPFTreeFeat {
public:
    // The base gets no feature and no replaced node; the faces alone decide how the tree sees this
    // node. That lets a test place a node on any faces it likes without a recognised feature
    // behind them.
    FacesNode(CPFTreeMgr* manager, const MODENT_LIST& faces) : CPFTreeFeat(manager, nullptr, 0, nullptr), m_Faces(faces) {}
    int GetFeatureFaces(MODENT_LIST& faces) override {
        faces.add(m_Faces);
        return 1;
    }

private:
    MODENT_LIST m_Faces;
};

TEST_F(TreeExtrudes, ANodeBetweenTheCombinedOnesThatTouchesAMemberRefusesTheCoplanarCut) {
    OpenPocketRow();
    CPFTreeFeat* first = Node(L"Cut-Extrude1");
    CPFTreeFeat* second = Node(L"Cut-Extrude2");
    CPFTreeFeat* third = Node(L"Cut-Extrude3");
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr);
    // A node of the face the last pocket opens into (the plate's top), and one of the first
    // pocket's own faces, which lie around no other pocket.
    MODENT_LIST thirdFaces;
    third->GetFeatureFaces(thirdFaces);
    MODENT_LIST aroundThird;
    ASSERT_EQ(CollectAdjacentFaces(thirdFaces, aroundThird), 1);
    // The adjacent faces may include the pocket's own, so those are passed over. The loop ends at
    // the first face outside the pocket, and the check after it fails if there was none.
    MODENT_LIST opening;
    for (int i = 0; i < aroundThird.num_ents() && opening.num_ents() == 0; ++i)
        if (thirdFaces.find(aroundThird[i]) == 0) opening.add(aroundThird[i]);
    ASSERT_EQ(opening.num_ents(), 1);
    MODENT_LIST firstFaces;
    first->GetFeatureFaces(firstFaces);
    FacesNode* body = new FacesNode(&Tree(), opening);
    FacesNode* firstWalls = new FacesNode(&Tree(), firstFaces);
    // These nodes are never put into the tree's list, so the test owns them. They are deleted when
    // the test body ends, before the fixture's TearDown takes the tree down.
    std::unique_ptr<CPFTreeFeat> owned[] = {std::unique_ptr<CPFTreeFeat>(body), std::unique_ptr<CPFTreeFeat>(firstWalls)};
    struct Case {
        const char* name;
        std::vector<CPFTreeFeat*> combined, selected;
        int expected;
    };
    // The last two rows mark the border. A node with a face next to the later member blocks the
    // combination, while one that holds the seed's own faces does not. A lone node gives 0 because
    // there is nothing to combine it with.
    const Case cases[] = {
        {"one node", {first}, {first}, 0},
        {"nothing between", {first, third}, {first, third}, 1},
        {"a pocket between that touches neither", {first, third}, {first, second, third}, 1},
        {"a node between with the face a member opens into", {first, third}, {first, body, third}, 0},
        {"a node between with the seed's own faces", {first, third}, {first, firstWalls, third}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObList combined;
        for (CPFTreeFeat* node : c.combined) combined.AddTail(node);
        CObList selected;
        for (CPFTreeFeat* node : c.selected) selected.AddTail(node);
        EXPECT_EQ(Tree().CheckInBetweenNodes(combined, &selected), c.expected);
    }
}

class TreeStackedBosses : public TreeExtrudes {
protected:
    static constexpr double kLength = 0.1;
    static constexpr double kWidth = 0.06;
    static constexpr double kHeight = 0.02;
    static constexpr double kBossLength = 0.03;
    static constexpr double kBossWidth = 0.02;

    // The modeller has to be let go before the base fixture ends its host session. Release also
    // sets the pointer to null, so after the SetUp that the case loops call, Modeler fetches the
    // new host's modeller instead of using the old one.
    void TearDown() override {
        m_modeler.Release();
        TreeExtrudes::TearDown();
    }
    IModeler& Modeler() {
        if (!m_modeler) host.Application()->GetModeler(&m_modeler);
        return *m_modeler;
    }
    /// The block alone, opened, its body the tree's.
    void OpenBlock() {
        auto block = kernel::makeBox({0, 0, 0}, kLength, kWidth, kHeight);
        ASSERT_TRUE(block.ok());
        Open(*block);
        Tree().SetBody(document->m_WorkingBody);
    }
    /// A box boss on the block's centre from bottom to bottom + height, its foot the profile.
    KVFeature* AddBoss(double bottom, double height, double shift) {
        // Centred on the block, the boss starts at x = (0.1 - 0.03) / 2 = 0.035 and y = (0.06 -
        // 0.02) / 2 = 0.02. The shift moves it along x only, which takes it off the common axis.
        const double x0 = (kLength - kBossLength) / 2 + shift;
        const double y0 = (kWidth - kBossWidth) / 2;
        // The normal (0, 0, -1) picks the foot as the profile face. The stacked pockets further
        // down pass (0, 0, 1) instead, since they are sketched on their tops.
        return testsupport::AddRecognisedExtrude(*document, Modeler(), KVFeatureBossExtrude, {x0, y0, bottom},
                                                 {x0 + kBossLength, y0 + kBossWidth, bottom + height},
                                                 FRUnitVector(0, 0, -1));
    }
    // The revolve's axis stands at the block's centre, (0.05, 0.03). alongY chooses the half-plane
    // of the profile, and axisSense, 1 or -1, the direction of the axis.
    KVFeature* AddRevolve(double bottom, double height, double radius, bool alongY, double angle, double axisSense) {
        return testsupport::AddRecognisedBossRevolve(*document, Modeler(), kLength / 2, kWidth / 2, bottom, height,
                                                     radius, alongY, angle, axisSense);
    }

    CComPtr<IModeler> m_modeler;
};

TEST_F(TreeStackedBosses, BossesStackedOnOneAxisBecomeOneBossOfTheStacksDepth) {
    struct Case {
        const char* name;
        double upperBottom, shift;
        int combined;
    };
    // The lower boss ends at kHeight + 0.005. The second row starts the upper boss 0.001 above
    // that, and the third keeps contact but moves it 0.002 sideways; either is enough for a
    // refusal.
    const Case cases[] = {
        {"touching", kHeight + 0.005, 0.0, 1},
        {"with a gap", kHeight + 0.006, 0.0, 0},
        {"off the axis", kHeight + 0.005, 0.002, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once and will run TearDown once more at the end.
        // Closing first and opening again gives each case a fresh host and tree and keeps the
        // calls in pairs.
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenBlock());
        // The upper boss is filed first: the lower one is still the combination's source.
        AddBoss(c.upperBottom, 0.005, c.shift);
        // Filed last, the lower boss is the tail entry and so becomes Boss-Extrude1.
        AddBoss(kHeight, 0.005, 0.0);
        ASSERT_EQ(Build(), 1);
        ASSERT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Boss-Extrude1:1:0", L"Boss-Extrude2:1:0"}));
        // The lower boss is selected first: were the upper one the seed, the lower one's top would
        // lie in its start plane facing the other way, which refuses the pair as profiles of one
        // sketch before any stack is looked for.
        CObList selection;
        selection.AddTail(Node(L"Boss-Extrude1"));
        selection.AddTail(Node(L"Boss-Extrude2"));
        ASSERT_EQ(Tree().Combine(&selection, nullptr), c.combined);
        if (c.combined == 0) {
            EXPECT_EQ(Nodes(), (std::vector<std::wstring>{L"Base-Body:12:0", L"Boss-Extrude1:1:0", L"Boss-Extrude2:1:0"}))
                << "a refusal leaves the nodes as they were";
            continue;
        }
        auto* combined = dynamic_cast<CCombinedCutExtrFeature*>(Node(L"Boss-Extrude3"));
        ASSERT_NE(combined, nullptr);
        EXPECT_NEAR(combined->m_dDepth, 0.01, 1e-9);
        // The bosses' axis runs out of their feet, downwards: the upper boss is lowest along it
        // and the stack is built from its top, down through both.
        EXPECT_EQ(combined->m_bReversed, 1);
        ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
        ASSERT_EQ(Entries().size(), 1u);
        ASSERT_NO_FATAL_FAILURE(CreateAll());
        // The block has 0.1 * 0.06 * 0.02 = 1.2e-4 and the joined boss adds 0.03 * 0.02 * 0.01 =
        // 6e-6, which makes 1.26e-4.
        const double expected =
            kernel::volume(testsupport::blockWithRectangularBoss(kLength, kWidth, kHeight, kBossLength, kBossWidth, 0.01))
                .value();
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), expected, 1e-6));
    }
}

TEST_F(TreeStackedBosses, AGapInTheStackPassesOnlyWhereAnotherBossFillsIt) {
    constexpr double kGapBottom = kHeight + 0.005;
    constexpr double kGapTop = kHeight + 0.006;
    const double x0 = (kLength - kBossLength) / 2;
    const double y0 = (kWidth - kBossWidth) / 2;
    struct Case {
        const char* name;
        int neighbourType;  // 0 for none
        FRPosition low, high;
        int combined;
    };
    // The gap runs from 0.025 to 0.026. The wider boss spans 0.0245 to 0.0265 and reaches 0.002
    // past the stack on every side, so it covers the gap completely. The cut in the last row has
    // the same box and is still refused: the neighbour must add material there.
    const Case cases[] = {
        {"no neighbour", 0, {}, {}, 0},
        {"a wider boss fills the gap", KVFeatureBossExtrude, {x0 - 0.002, y0 - 0.002, kGapBottom - 0.0005},
         {x0 + kBossLength + 0.002, y0 + kBossWidth + 0.002, kGapTop + 0.0005}, 1},
        {"a boss beside the stack", KVFeatureBossExtrude, {0.0, 0.0, kHeight}, {0.01, 0.01, kHeight + 0.01}, 0},
        {"a cut meets the gap", KVFeatureCutExtrude, {x0 - 0.002, y0 - 0.002, kGapBottom - 0.0005},
         {x0 + kBossLength + 0.002, y0 + kBossWidth + 0.002, kGapTop + 0.0005}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenBlock());
        KVFeature* upper = AddBoss(kGapTop, 0.005, 0.0);
        KVFeature* lower = AddBoss(kHeight, 0.005, 0.0);
        if (c.neighbourType != 0)
            testsupport::AddRecognisedExtrude(*document, Modeler(), c.neighbourType, c.low, c.high, FRUnitVector(0, 0, -1));
        ASSERT_EQ(Build(), 1);
        const std::vector<std::wstring> before = Nodes();
        // Nodes are looked up by feature because names shift between the cases: a neighbouring
        // boss is filed last and takes the name Boss-Extrude1 from the lower boss.
        const auto nodeOf = [&](KVFeature* feature) -> CObject* {
            for (POSITION at = Tree().GetFeatureList().GetHeadPosition(); at != nullptr;) {
                auto* node = static_cast<CPFTreeFeat*>(Tree().GetFeatureList().GetNext(at));
                KVFeature* wrapped = nullptr;
                if (node->GetFeature(wrapped) == 1 && wrapped == feature) return node;
            }
            return nullptr;
        };
        CObList selection;
        selection.AddTail(nodeOf(lower));
        selection.AddTail(nodeOf(upper));
        // nodeOf returns null for a feature without a node, and this stops the case before Combine
        // is given a null entry.
        ASSERT_EQ(selection.Find(nullptr), nullptr);
        CObList others;
        for (POSITION at = Tree().GetFeatureList().GetHeadPosition(); at != nullptr;) {
            CObject* node = Tree().GetFeatureList().GetNext(at);
            if (selection.Find(node) == nullptr) others.AddTail(node);
        }
        // The second argument hands over the rest of the tree, base body included, as the nodes
        // that may fill a gap. The tests that pass null there give the command no such neighbours.
        ASSERT_EQ(Tree().Combine(&selection, &others), c.combined);
        if (c.combined == 0) {
            EXPECT_EQ(Nodes(), before) << "a refusal leaves the nodes as they were";
        }
    }
}

TEST_F(TreeStackedBosses, DraftedBossesWhoseWallsRunOnBecomeOneDraftedBossOfTheStacksDepth) {
    constexpr double kLean = 0.1;
    constexpr double kStep = 0.005;
    struct Case {
        const char* name;
        double upperLean;
        int combined;
    };
    // The upper boss is swept from the lower one's top face, so their outlines meet in both rows.
    // With an equal lean the walls continue in one plane; with 0.2 above 0.1 they bend at the
    // joint and no single draft describes both.
    const Case cases[] = {
        {"walls in one plane", kLean, 1},
        {"the upper boss leaning more", 2 * kLean, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenBlock());
        // The lower boss narrows from its foot on the block; the upper one stands on its top.
        const double x0 = (kLength - kBossLength) / 2;
        const double y0 = (kWidth - kBossWidth) / 2;
        CComPtr<IBody2> foot;
        // This thin box is needed only for its bottom face, whose loop is swept into the lower
        // boss. Its height of 0.001 does not enter the result.
        Modeler().CreateBox(x0, y0, kHeight, x0 + kBossLength, y0 + kBossWidth, kHeight + 0.001, &foot);
        const MOD_BODY lowerSolid =
            testsupport::FaceFacing(MOD_BODY(foot.p), FRUnitVector(0, 0, -1)).loop().sweep(FRVector(0, 0, kStep), -kLean);
        ASSERT_TRUE(lowerSolid.notNULL());
        const MOD_BODY upperSolid = testsupport::FaceFacing(lowerSolid, FRUnitVector(0, 0, 1))
                                        .loop()
                                        .sweep(FRVector(0, 0, kStep), -c.upperLean);
        ASSERT_TRUE(upperSolid.notNULL());
        // Builds the recognised feature by hand so that the draft flag can be set. The description
        // hangs on the feature, and the feature is entered both in the document's list, from which
        // the tree is built, and in the interactive manager.
        auto drafted = [&](const MOD_BODY& solid) {
            auto* feature = new CInteractiveFeature(document->GetInteractiveFeatureManager());
            feature->SetType(KVFeatureBossExtrude);
            feature->SetBossFlag(1);
            feature->SetFeatureSolid(solid);
            auto* description = new CIfrBossExtrudeFeature;
            description->SetProfileFace(testsupport::FaceFacing(solid, FRUnitVector(0, 0, -1)));
            description->SetEndFace(testsupport::FaceFacing(solid, FRUnitVector(0, 0, 1)));
            description->SetExtrudeDepth(kStep);
            description->SetDraftFlag(1);
            feature->GetFeatureList().AddTail(description);
            document->GetFeatureList().AddTail(feature);
            document->GetInteractiveFeatureManager()->Add(feature);
            return feature;
        };
        drafted(upperSolid);
        drafted(lowerSolid);
        ASSERT_EQ(Build(), 1);
        const std::vector<std::wstring> before = Nodes();
        CObList selection;
        selection.AddTail(Node(L"Boss-Extrude1"));
        selection.AddTail(Node(L"Boss-Extrude2"));
        ASSERT_EQ(Tree().Combine(&selection, nullptr), c.combined);
        if (c.combined == 0) {
            EXPECT_EQ(Nodes(), before) << "a refusal leaves the nodes as they were";
            continue;
        }
        auto* combined = dynamic_cast<CCombinedCutExtrFeature*>(Node(L"Boss-Extrude3"));
        ASSERT_NE(combined, nullptr);
        EXPECT_NEAR(combined->m_dDepth, 2 * kStep, 1e-9);
        KVFeature* result = nullptr;
        ASSERT_EQ(combined->GetResultFeature(result), 1);
        MOD_BODY solid;
        ASSERT_EQ(result->GetFeatureSolid(solid), 1);
        // The union is made from copies, because the two solids have been given to the features.
        // They touch in one face without overlapping, so the united volume is the sum of both.
        MOD_BODY both = lowerSolid.copy();
        ASSERT_EQ(both.unite(upperSolid.copy()), 1);
        EXPECT_TRUE(NearlyEqual(solid.volume(), both.volume(), 1e-6)) << "one frustum of the stack's depth";
    }
}

TEST_F(TreeStackedBosses, PocketsStackedOnOneAxisBecomeOnePocketThatRebuildsThePartAndReplays) {
    // The lower pocket, from 0.014 to 0.017, is filed first and the upper one, from 0.017 to 0.02,
    // last. The upper pocket thus becomes Cut-Extrude1 and the seed, with its profile on the
    // block's top.
    const auto open = [&] {
        ASSERT_NO_FATAL_FAILURE(OpenBlock());
        const double x0 = (kLength - kBossLength) / 2;
        const double y0 = (kWidth - kBossWidth) / 2;
        // Each pocket is sketched on its top: the upper one on the block, the lower one on the
        // upper one's floor.
        testsupport::AddRecognisedExtrude(*document, Modeler(), KVFeatureCutExtrude, {x0, y0, kHeight - 0.006},
                                          {x0 + kBossLength, y0 + kBossWidth, kHeight - 0.003}, FRUnitVector(0, 0, 1));
        testsupport::AddRecognisedExtrude(*document, Modeler(), KVFeatureCutExtrude, {x0, y0, kHeight - 0.003},
                                          {x0 + kBossLength, y0 + kBossWidth, kHeight}, FRUnitVector(0, 0, 1));
        ASSERT_EQ(Build(), 1);
    };
    // Two pockets of 0.003 make one of 0.006, which takes 0.03 * 0.02 * 0.006 = 3.6e-6 out of the
    // block's 1.2e-4.
    const double expected =
        kernel::volume(testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, kBossLength, kBossWidth, 0.006))
            .value();
    ASSERT_NO_FATAL_FAILURE(open());
    Tree().GetSelectionList().AddTail(Node(L"Cut-Extrude1"));
    Tree().GetSelectionList().AddTail(Node(L"Cut-Extrude2"));
    ASSERT_EQ(Tree().CreateTreeView(), 1);
    ASSERT_EQ(Tree().Combine(nullptr, nullptr), 1);
    auto* combined = dynamic_cast<CCombinedCutExtrFeature*>(Node(L"Cut-Extrude3"));
    ASSERT_NE(combined, nullptr);
    EXPECT_NEAR(combined->m_dDepth, 0.006, 1e-9);
    // The rebuilt cut keeps the stack's depth when it is created.
    KVFeature* merged = nullptr;
    combined->GetResultFeature(merged);
    auto* rebuilt = dynamic_cast<CInteractiveFeature*>(merged);
    ASSERT_NE(rebuilt, nullptr);
    auto* cut = dynamic_cast<CIfrCutExtrudeFeature*>(rebuilt->GetFirstFeature());
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_bFixedDepth, 1);
    // The nodes are noted before preparation and creation, so the replay is compared with the tree
    // as Combine left it.
    const std::vector<std::wstring> tree = Nodes();
    const std::vector<std::wstring> lines = TreeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"PFTreeSelection Cut-Extrude1>Cut-Extrude2>");
    EXPECT_EQ(lines[1], L"PFTreeCombineRecognition");
    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    ASSERT_EQ(Entries().size(), 1u);
    ASSERT_NO_FATAL_FAILURE(CreateAll());
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), expected, 1e-6));

    // Replayed on the same part recognised afresh: the same tree and the same part.
    Tree().DestroyTreeView();
    // Nodes and features fetched so far belong to the session that ends here and must not be used
    // below. Tree() stays usable because it asks the current document for its tree on every call.
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(Tree().CreateTreeView(), 1);
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    journal->SetMacroRunStatus();
    EXPECT_EQ(Tree().PlaybackSelection(L"Cut-Extrude1>Cut-Extrude2>"), 1);
    EXPECT_EQ(Tree().PlaybackCombine(), 1);
    journal->ResetMacroRunStatus();
    EXPECT_EQ(Nodes(), tree);
    ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
    ASSERT_NO_FATAL_FAILURE(CreateAll());
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), expected, 1e-6));
    Tree().DestroyTreeView();
}

TEST_F(TreeStackedBosses, AnExtrudeOnASketchOfItsOwnIsNoSeed) {
    ASSERT_NO_FATAL_FAILURE(OpenBlock());
    AddBoss(kHeight + 0.005, 0.005, 0.0);
    KVFeature* lower = AddBoss(kHeight, 0.005, 0.0);
    // The flag goes on the lower boss, which is selected first and so would be the seed.
    // Everything else matches the touching pair that combines above, so the flag alone accounts
    // for the refusal. It is set before Build, so the tree is built with it in place.
    static_cast<CIfrFaceExtrudeFeature*>(static_cast<CInteractiveFeature*>(lower)->GetFirstFeature())->SetOwnSketchFlag(1);
    ASSERT_EQ(Build(), 1);
    CObList selection;
    selection.AddTail(Node(L"Boss-Extrude1"));
    selection.AddTail(Node(L"Boss-Extrude2"));
    EXPECT_EQ(Tree().Combine(&selection, nullptr), 0);
    EXPECT_EQ(Tree().GetCombineError(), 0);
    EXPECT_EQ(Tree().GetFeatureList().GetCount(), 3);
}

TEST_F(TreeStackedBosses, FullRevolvesOnOneAxisBecomeOneRevolveOfTheirJoinedProfiles) {
    constexpr double kFull = 6.2831853071796;
    struct Case {
        const char* name;
        double upperBottom, angle, upperSense;
        int combined;
    };
    // The first row is the one that passes, and each other row changes one thing: the angle to a
    // half turn, the upper axis to the opposite sense, or the upper bottom to leave a gap of
    // 0.001.
    const Case cases[] = {
        {"stepped", kHeight + 0.005, kFull, 1, 1},
        {"half turns", kHeight + 0.005, kFull / 2, 1, 0},
        {"opposite axes", kHeight + 0.005, kFull, -1, 0},
        {"with a gap", kHeight + 0.006, kFull, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenBlock());
        // The upper profile lies in another half-plane: it is turned into the lower one's.
        AddRevolve(c.upperBottom, 0.005, 0.006, true, c.angle, c.upperSense);
        AddRevolve(kHeight, 0.005, 0.01, false, c.angle, 1);
        ASSERT_EQ(Build(), 1);
        const std::vector<std::wstring> before = Nodes();
        ASSERT_EQ(before.size(), 3u);
        CObList selection;
        CObList& nodes = Tree().GetFeatureList();
        // The nodes are taken by position, counted from 0: the base body is 0, the lower revolve,
        // filed last, is 1 and the upper one 2. The check for three nodes above makes both
        // positions valid.
        selection.AddTail(nodes.GetAt(nodes.FindIndex(1)));
        selection.AddTail(nodes.GetAt(nodes.FindIndex(2)));
        ASSERT_EQ(Tree().Combine(&selection, nullptr), c.combined);
        if (c.combined == 0) {
            EXPECT_EQ(Nodes(), before) << "a refusal leaves the nodes as they were";
            continue;
        }
        ASSERT_EQ(Tree().PrepareActiveNodesForCreation(document->GetFeatureList()), 1);
        ASSERT_EQ(Entries().size(), 1u);
        ASSERT_NO_FATAL_FAILURE(CreateAll());
        // The expected boss is stepped: radius 0.01 over the first 0.005 and radius 0.006 over the
        // next 0.005, the same sizes as the two revolves filed above.
        const double expected =
            kernel::volume(testsupport::blockWithRevolvedBoss(kLength, kWidth, kHeight, 0.01, 0.005, 0.006, 0.005)).value();
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), expected, 1e-6));
    }
}

}  // namespace
