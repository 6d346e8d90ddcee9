// Interactive recognition through the exported API on solids of the host stand-in: each kind
// recognises from faces selected in the host, the creation rebuilds the part with its volume,
// and refused selections leave the part whole.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/KVDebugVariables.h"
#include "core/KVRecognitionApi.h"
#include "platform/com/CComBSTR.h"
#include "document/CInteractiveSelectionSet.h"
#include "platform/host/IPartDoc.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "ui/CPropertyPageDialog.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RevolveFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>
#include <memory>

namespace {

using appcoretest::SameVolume;
using Ray = appcoretest::FacePick;

// Opens a small solid as the host's part, picks its faces by ray, asks for a recognition of one
// kind and compares volumes before and after creation. The base class supplies these steps; this
// fixture adds nothing and only gives the suite its own name. Control runs from OpenPart through
// Select and Recognize to CreateFeatures, and the state the steps share is the host's part and
// selection, the active document and the application's selection set. Volumes serve as the measure
// because a feature taken out or put back changes them by a known amount.
class InteractiveApi : public appcoretest::InteractiveApiEnvironment {};

// The boss is centred on the block, so a ray down through x 0.05, y 0.04 meets its top at z 0.035.
// The block holds 0.1 * 0.08 * 0.02 = 0.00016 and the boss adds 0.04 * 0.03 * 0.015 = 0.000018,
// which makes 0.000178 for the part.
kernel::Shape BossOnBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015); }
// The hole has radius 0.01 about x 0.05, y 0.04. A ray that starts on that axis inside the plate
// and runs along +x therefore meets the wall at x 0.06.
kernel::Shape HoleInPlate() { return testsupport::plateWithThroughHole(0.1, 0.08, 0.03, 0.01); }
// The plate is 0.002 thick and lies at z 0.02 to 0.022. Horizontal picks at z 0.021 pass just
// above the block's top and strike the plate's sides halfway up, so changing either height means
// moving those rays as well.
kernel::Shape PlateOnBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.06, 0.05, 0.002); }
kernel::Shape OpenBox() { return testsupport::openBox(0.1, 0.08, 0.04, 0.004); }

TEST_F(InteractiveApi, EachKindRecognisesFromSelectedFacesAndTheRebuiltPartKeepsItsVolume) {
    // Each row gives the shape, the kind to ask for, the picks and the type code expected. A pick
    // is a start point followed by a direction: {0.05, 0.04, 0.1, 0, 0, -1} looks straight down
    // from z 0.1. The thicken needs five picks, the plate's top and its four sides.
    const appcoretest::RebuildCase cases[] = {
        {"boss from its top face", BossOnBlock, L"Boss", {Ray{0.05, 0.04, 0.1, 0, 0, -1}}, KVFeatureBossExtrude},
        {"cut from its wall", HoleInPlate, L"Cut", {Ray{0.05, 0.04, 0.025, 1, 0, 0}}, KVFeatureCutExtrude},
        {"thicken of a plate's faces",
         PlateOnBlock,
         L"Thicken",
         {Ray{0.05, 0.04, 0.1, 0, 0, -1},
          Ray{0.0, 0.04, 0.021, 1, 0, 0},
          Ray{0.1, 0.04, 0.021, -1, 0, 0},
          Ray{0.05, 0.0, 0.021, 0, 1, 0},
          Ray{0.05, 0.08, 0.021, 0, -1, 0}},
         KVFeatureBossThicken},
        {"shell from its inner floor", OpenBox, L"Shell", {Ray{0.05, 0.04, 0.1, 0, 0, -1}}, KVFeatureShell},
    };
    for (const appcoretest::RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop variable is a reference into the array, so &c - cases is the row's index and
        // gives each part its own title. A loop by value would break this subtraction.
        EXPECT_TRUE(RecognizeAndRebuild(c, L"Part" + std::to_wstring(&c - cases)));
    }
}

}  // namespace

namespace {

// Walks one boss through recognise, undo, redo, undo and recognise again, comparing the host's
// part at each stage. The part swings between 0.000178 with the boss and 0.00016 without it, and
// the closing creation must bring back the larger figure.
TEST_F(InteractiveApi, UndoRedoAndANewRecognitionAfterAnUndoKeepTheListsWhole) {
    const double volume = OpenPart(BossOnBlock(), L"Undo");
    Select({{0.05, 0.04, 0.1, 0, 0, -1}});
    ASSERT_EQ(Recognize(L"Boss"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    CInteractiveFeatureManager* manager = document->GetInteractiveFeatureManager();
    CInteractiveFeature* first = nullptr;
    manager->GetCurrent(first);
    ASSERT_NE(first, nullptr);
    // The volume is kept as a number, not read again through the pointer later on, because the
    // second recognition drops this feature.
    const double without = first->GetBodyWithoutFeature().volume();
    // Recognition already takes the feature out of the host's part: before any creation the part
    // has the volume of the bare block.
    EXPECT_TRUE(SameVolume(without, testsupport::HostPartVolume(m_model)));

    ASSERT_EQ(document->UndoAnInteractiveFeature(), 1);
    // One feature was recognised and it is now undone, so there is nothing further back to undo.
    EXPECT_EQ(manager->CanUndo(), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    ASSERT_EQ(document->RedoAnInteractiveFeature(), 1);
    EXPECT_TRUE(SameVolume(without, testsupport::HostPartVolume(m_model)));
    // Undoing once more leaves a feature that could still be redone, which is the state the next
    // recognition has to clear up.
    ASSERT_EQ(document->UndoAnInteractiveFeature(), 1);

    // Recognising again drops the undone feature: neither list may keep it.
    Select({{0.05, 0.04, 0.1, 0, 0, -1}});
    ASSERT_EQ(Recognize(L"Boss"), 1);
    // A stale entry would show here as a count of 2. The current index counts from one, so it
    // equals the count while the newest feature is current.
    EXPECT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(manager->GetCurrentIndex(), 1);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    CInteractiveFeature* current = nullptr;
    manager->GetCurrent(current);
    // The document's list and the manager's list must name the same object, not merely have equal
    // lengths.
    EXPECT_EQ(document->GetFeatureList().GetHead(), current);
    EXPECT_NE(CreateFeatures(0), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

// When the recognised feature is all the material there is, no body remains to carry it. It then
// goes to the document's base feature list and not to the interactive one, and creation has to
// build the part from that feature alone.
TEST_F(InteractiveApi, ABossOrRevolveThatIsTheWholePartBecomesItsBaseFeature) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        Ray pick;
        bool (*isItsKind)(CObject*);
        double depth;  ///< of an extrude; 0 for a revolve
    };
    // These lambdas capture nothing, so they convert to the plain function pointers the case rows
    // hold.
    const auto isBoss = [](CObject* feature) { return dynamic_cast<CIfrBossExtrudeFeature*>(feature) != nullptr; };
    const auto isRevolve = [](CObject* feature) { return dynamic_cast<CIfrBossRevolveFeature*>(feature) != nullptr; };
    // Every pick starts outside its solid. The stepped block is looked at along +y from y = -1 and
    // meets its end face, so the expected depth is the block's width of 0.06 and not one of its
    // heights.
    const Case cases[] = {
        {"a cube picked by its top", [] { return testsupport::cube(0.05); }, L"Boss", {0.025, 0.025, 1.0, 0, 0, -1},
         isBoss, 0.05},
        // The L-shaped section runs the block's whole width: the picked end is the profile.
        {"a stepped block picked by its end",
         [] { return testsupport::blockWithStep(0.1, 0.06, 0.04, 0.04, 0.02); },
         L"Boss",
         {0.03, -1.0, 0.01, 0, 1, 0},
         isBoss,
         0.06},
        {"a turned shaft picked by its cylinder",
         [] { return testsupport::shaftWithTurnedDownEnd(0.01, 0.04, 0.006, 0.01, 2 * M_PI, 0.0); },
         L"Revolution",
         {1.0, 0.002, 0.01, -1, 0, 0},
         isRevolve,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Base" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        Select({c.pick});
        ASSERT_EQ(Recognize(c.kind), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        // A whole-part feature must appear in one list only: the interactive list stays empty
        // while the base list holds exactly one entry.
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0) << "a base feature is no interactive entry";
        ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
        CObject* base = document->m_BaseFeatureList.GetHead();
        EXPECT_TRUE(c.isItsKind(base));
        // Depth doubles as the marker of the extrude rows. The revolve row carries 0 and skips
        // this block, since the cast below is meant for extrudes.
        if (c.depth > 0.0) {
            double depth = 0.0;
            // The list hands out CObject pointers, so the cast goes down in two steps, through
            // KVFeature to the class that has GetDepth.
            static_cast<CIfrFaceExtrudeFeature*>(static_cast<KVFeature*>(base))->GetDepth(depth);
            EXPECT_NEAR(depth, c.depth, 1e-9);
        }
        // A zero result means nothing was created; the host's own reason for this title is then
        // printed with the failure.
        ASSERT_NE(CreateFeatures(0), 0) << m_host.LastCreationFailure(title);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

// Asks for kinds that contradict the geometry. A refusal must return 0 and have no side effect:
// the host's part keeps its volume, and neither the document's list nor the manager gains an
// entry.
TEST_F(InteractiveApi, RefusedSelectionsLeaveThePartAndTheListsAsTheyWere) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        // Written out per row because the picks differ in direction: the block's bottom, for
        // instance, is reached from z = -0.1 looking up.
        std::vector<Ray> rays;
    };
    const Case cases[] = {
        // Deleting the boss's top face removes material: no cut.
        {"cut asked of a boss face", BossOnBlock, L"Cut", {{0.05, 0.04, 0.1, 0, 0, -1}}},
        // Deleting the hole's wall fills it: no boss.
        {"boss asked of a hole wall", HoleInPlate, L"Boss", {{0.05, 0.04, 0.025, 1, 0, 0}}},
        // A face that bounds no thin feature: its deletion gives no body.
        {"thicken of the block's bottom", BossOnBlock, L"Thicken", {{0.05, 0.04, -0.1, 0, 0, 1}}},
        {"shell of a solid block", BossOnBlock, L"Shell", {{0.05, 0.04, 0.1, 0, 0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The volume is taken right after opening, so the comparison further down is with the part
        // as it stood before the recognition touched it.
        const double volume = OpenPart(c.shape(), L"Refused" + std::to_wstring(&c - cases));
        Select(c.rays);
        EXPECT_EQ(Recognize(c.kind), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 0);
    }
}

}  // namespace

#include "modeler/AttributeMarkers.h"

namespace {

// Runs the face deletion on a feature object directly instead of through the exported call, so
// that its two bodies can be inspected: the one without the feature and the working body it
// started from.
TEST_F(InteractiveApi, DeletingTheFacesOfABossLeavesTheBlockAndAnUnmarkedWorkingBody) {
    const double volume = OpenPart(BossOnBlock(), L"DeleteFaces");
    // The five picks are the boss's top and its four sides. The side rays start above the block's
    // edges at z 0.03, between the block's top at 0.02 and the boss's top at 0.035, so they pass
    // over the block and strike the boss.
    Select({{0.05, 0.04, 0.1, 0, 0, -1},
            {0.0, 0.04, 0.03, 1, 0, 0},
            {0.1, 0.04, 0.03, -1, 0, 0},
            {0.05, 0.0, 0.03, 0, 1, 0},
            {0.05, 0.08, 0.03, 0, -1, 0}});
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    // The host's selection is read into the set before the document is fetched, because setting up
    // the document's body clears the selection in the host.
    selection->ReadHostSelection();
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    // The feature works on a copy, which leaves the document's own working body out of the
    // operation.
    MOD_BODY body = document->m_WorkingBody.copy();
    ASSERT_EQ(feature.SetWorkingBody(body), 1);
    ASSERT_EQ(feature.RecognizeDeleteFaces(), 1);
    EXPECT_EQ(feature.GetType(), KVFeatureDeleteFaces);
    // Without the boss 0.1 * 0.08 * 0.02 = 0.00016 remains, while the working body must still hold
    // the full part: the deletion acts on a separate result.
    EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, feature.GetBodyWithoutFeature().volume()));
    EXPECT_TRUE(SameVolume(volume, feature.GetWorkingBody().volume()));
    MODENT_LIST faces;
    feature.GetWorkingBody().all_faces(faces);
    // A mark left on the working body would still be there for whatever next examines its faces,
    // so every face is checked and not just the five that were picked.
    for (int i = 0; i < faces.num_ents(); ++i) EXPECT_FALSE(HasDelFacesMark(MOD_FACE(faces[i])));
    EXPECT_EQ(feature.CreateInModeller(), 1);
    // The set belongs to the global application object and outlives the local feature, so the
    // picks are dropped by hand.
    selection->Clear();
}

}  // namespace

namespace {

using Pick = appcoretest::SelectionPick;

// The leading false says this pick is a face found by a ray; the mark tells the reader of the
// selection which role the face plays, with 0 for a profile face.
Pick FaceHit(double x, double y, double z, double dx, double dy, double dz, long mark = 0) {
    return {false, x, y, z, dx, dy, dz, mark};
}
// An edge is named by a point lying on it and needs no direction, so the remaining members are
// left to their initial values.
Pick EdgeAt(double x, double y, double z) { return {true, x, y, z}; }
// The same ray pick as a profile face, told apart only by its mark. Without the mark the face
// would count as one more profile face.
Pick EndFaceHit(double x, double y, double z, double dx, double dy, double dz) {
    return FaceHit(x, y, z, dx, dy, dz, CInteractiveSelectionSet::kMarkedFaceMark);
}

// Adds the step from picks to a document ready for recognition, for tests that call a recogniser
// directly on a feature object of their own and not through the exported API.
class InteractiveExtrude : public InteractiveApi {
protected:
    /// Picks in the host's part and reads them as the selection of an extrude of the type (0 a
    /// boss, 1 a cut); the document the recognition runs on.
    void ReadPicks(const std::vector<Pick>& picks, int type, KVDocument*& document) {
        SelectPicks(picks);
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        // An ASSERT here returns from this helper alone, and works only in a function returning
        // void. Hence the document goes out through a reference and callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(selection->ReadHostSelection(), 1);
        // The kind is set after the host's selection has been read, so it applies to the picks now
        // in the set.
        selection->SetFeatureType(type);
        // This comes after the read on purpose: creating the document can clear the host's
        // selection, but the picks are already held in the set by then.
        document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
    }
};

kernel::Shape SplitTop() { return testsupport::blockWithSplitWalls(0.1, 0.08, 0.02, 0.03); }
kernel::Shape WholeCube() { return testsupport::cube(0.05); }
kernel::Shape TopsMeetingAtAPoint() { return testsupport::blockWithTopsMeetingAtAPoint(0.1, 0.08, 0.02, 0.008, 0.01); }
// The drum has radius 0.04 and lies along x. The last argument is signed: 0.01 raises the band so
// that its cap reaches z 0.05, and -0.006 sinks it to z 0.034.
kernel::Shape BossOnDrum() { return testsupport::drumWithBandFeature(0.04, 0.1, 0.04, 0.02, 0.01); }
kernel::Shape PocketInDrum() { return testsupport::drumWithBandFeature(0.04, 0.1, 0.04, 0.02, -0.006); }
// At x 0.05 the barrel is as thick as the drum, 0.035 + 0.005 = 0.04, so the same picks serve both
// shapes.
kernel::Shape BossOnBarrel() { return testsupport::barrelWithBandFeature(0.035, 0.005, 0.1, 0.04, 0.02, 0.01); }
kernel::Shape PocketInBarrel() { return testsupport::barrelWithBandFeature(0.035, 0.005, 0.1, 0.04, 0.02, -0.006); }
kernel::Shape PocketInBlock() { return testsupport::blockWithRectangularPocket(0.1, 0.08, 0.02, 0.04, 0.03, 0.008); }

// The boss stands on x 0.03..0.07, y 0.025..0.055, z 0.02..0.035; the pocket is sunk in the
// same outline from z 0.02 down to 0.012.
std::vector<Pick> BossTopOutline() {
    // The points are the middles of the four top edges, taken in order around the outline. Staying
    // clear of the corners matters, as a corner point lies on more than one edge.
    return {EdgeAt(0.05, 0.025, 0.035), EdgeAt(0.07, 0.04, 0.035), EdgeAt(0.05, 0.055, 0.035),
            EdgeAt(0.03, 0.04, 0.035)};
}
std::vector<Pick> PocketRim() {
    // The rim runs where the pocket opens into the block's top at z 0.02; the floor's outline has
    // the same x and y but lies at z 0.012.
    return {EdgeAt(0.05, 0.025, 0.02), EdgeAt(0.07, 0.04, 0.02), EdgeAt(0.05, 0.055, 0.02), EdgeAt(0.03, 0.04, 0.02)};
}
std::vector<Pick> PocketFloorOutline() {
    return {EdgeAt(0.05, 0.025, 0.012), EdgeAt(0.07, 0.04, 0.012), EdgeAt(0.05, 0.055, 0.012),
            EdgeAt(0.03, 0.04, 0.012)};
}
kernel::Shape HoledBossOnBlock() {
    // The hole opens in the middle of the boss, so a ray down at x 0.05 would miss its top. The
    // picks for this shape use x 0.06, which is still inside the boss's edge at 0.07.
    return testsupport::blockWithHoledBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015, 0.005, 0.015);
}
// The pocket spans x 0.02 to 0.08. A ray down at x 0.03 meets its floor beside the island, while
// one at x 0.05 meets the island.
kernel::Shape IslandInPocket() { return testsupport::blockWithIslandInPocket(0.1, 0.08, 0.02, 0.06, 0.05, 0.008, 0.01); }
// The boss has two tops at different heights, so it takes two face picks, at x 0.04 and x 0.06, to
// name its whole profile.
kernel::Shape SteppedBossOnBlock() { return testsupport::blockWithSteppedBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.01, 0.02); }
// The outline is taken by value, so the end face is added to a copy and the caller's list stays as
// it was.
std::vector<Pick> WithEndFace(std::vector<Pick> picks, const Pick& end) {
    picks.push_back(end);
    return picks;
}

// The same two requests, L"Boss" and L"Cut", are made with faces alone, faces with an end face,
// edges alone and edges with an end face. The kind does not change between these forms, so the mix
// of picks is what must lead to a suitable recogniser.
TEST_F(InteractiveExtrude, WhatTheSelectionHoldsChoosesTheRecogniserAndTheRebuiltPartKeepsItsVolume) {
    // The end face pick at x 0.01, y 0.01 lands on the block's top outside every boss and pocket
    // outline here. On the drum the pick at x 0.015 lies off the band, which begins at x 0.03, and
    // so meets the drum itself.
    const appcoretest::RebuildCase cases[] = {
        {"boss from its profile face", BossOnBlock, L"Boss", {FaceHit(0.05, 0.04, 0.1, 0, 0, -1)}, KVFeatureBossExtrude},
        {"cut from the pocket's floor", PocketInBlock, L"Cut", {FaceHit(0.05, 0.04, 0.1, 0, 0, -1)}, KVFeatureCutExtrude},
        {"boss from its top up to the face it stands on",
         BossOnBlock,
         L"Boss",
         {FaceHit(0.05, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)},
         KVFeatureBossExtrude},
        {"cut from the pocket's floor up to the block's top",
         PocketInBlock,
         L"Cut",
         {FaceHit(0.05, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)},
         KVFeatureCutExtrude},
        {"boss from the edges of its top", BossOnBlock, L"Boss", BossTopOutline(), KVFeatureBossExtrude},
        {"cut from the pocket's rim", PocketInBlock, L"Cut", PocketRim(), KVFeatureCutExtrude},
        {"boss from the edges of its top up to the face it stands on",
         BossOnBlock,
         L"Boss",
         WithEndFace(BossTopOutline(), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)),
         KVFeatureBossExtrude},
        {"cut from the edges of the pocket's floor up to the block's top",
         PocketInBlock,
         L"Cut",
         WithEndFace(PocketFloorOutline(), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)),
         KVFeatureCutExtrude},
        {"boss with a hole from its top up to the face it stands on",
         HoledBossOnBlock,
         L"Boss",
         {FaceHit(0.06, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)},
         KVFeatureBossExtrude},
        {"cut around an island from the pocket's floor up to the block's top",
         IslandInPocket,
         L"Cut",
         {FaceHit(0.03, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)},
         KVFeatureCutExtrude},
        {"boss from both tops of a stepped boss up to the face it stands on",
         SteppedBossOnBlock,
         L"Boss",
         {FaceHit(0.04, 0.04, 0.1, 0, 0, -1), FaceHit(0.06, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)},
         KVFeatureBossExtrude},
        // The feature's caps follow the drum: the host extrude starts from the drum's face.
        {"boss on a drum from its curved top up to the drum",
         BossOnDrum,
         L"Boss",
         {FaceHit(0.05, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.015, 0.0, 0.1, 0, 0, -1)},
         KVFeatureBossExtrude},
        {"pocket in a drum from its curved floor up to the drum",
         PocketInDrum,
         L"Cut",
         {FaceHit(0.05, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.015, 0.0, 0.1, 0, 0, -1)},
         KVFeatureCutExtrude},
    };
    for (const appcoretest::RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RecognizeAndRebuild(c, L"Extrude" + std::to_wstring(&c - cases)));
    }
}

}  // namespace

namespace {

// While a created feature is edited, the end face healed over a holed boss keeps the host
// identifier of the end face it replaces; outside an edit the identifier is not handed over.
TEST_F(InteractiveExtrude, TheHealedEndFaceTakesOverTheEndFacesIdentifierWhileAFeatureIsEdited) {
    // The controls come from a shared instance, so the editing flag set through them reaches
    // beyond the local feature and has to be put back.
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    for (const int editing : {1, 0}) {
        SCOPED_TRACE(editing == 1 ? "editing" : "not editing");
        OpenPart(HoledBossOnBlock(), L"Identifier" + std::to_wstring(editing));
        KVDocument* document = nullptr;
        ASSERT_NO_FATAL_FAILURE(
            ReadPicks({FaceHit(0.06, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1)}, 0, document));
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        // Returns the first face of the body that holds the point, or a null face. The points used
        // below lie inside faces and not on edges, where two faces would answer.
        auto faceOn = [](const MOD_BODY& body, const FRPosition& point) {
            MODENT_LIST all;
            body.all_faces(all);
            for (int i = 0; i < all.num_ents(); ++i)
                if (MOD_FACE(all[i]).isOnFace(point, 0) == 1) return MOD_FACE(all[i]);
            return MOD_FACE();
        };
        // Faces are looked up on the feature's own body, because the copy has its own faces and
        // the document's would not belong to it.
        const MOD_FACE top = faceOn(feature.GetWorkingBody(), FRPosition(0.06, 0.04, 0.035));
        const MOD_FACE end = faceOn(feature.GetWorkingBody(), FRPosition(0.01, 0.01, 0.02));
        ASSERT_TRUE(top.notNULL() && end.notNULL());
        // The inner loop is what makes this the holed case; without it the run would not exercise
        // the healing meant here.
        ASSERT_GT(top.num_internal_loops(), 0);
        // The number is arbitrary and only has to be recognisable when it turns up on another face
        // later.
        ASSERT_EQ(end.data()->SetFaceId(4711), S_OK);
        controls->SetDoingEditFeature(editing);
        int code = -1;
        const int built = feature.BuildExtrudeFeatureSolid(top, end, code);
        // The flag is cleared before the result is asserted, so a failed build cannot leave
        // editing switched on for later tests.
        controls->SetDoingEditFeature(0);
        ASSERT_EQ(built, 1);
        // This point lay under the boss, where the block had no exposed face, so a face found here
        // now can only come from the healing.
        const MOD_FACE healed = faceOn(feature.GetBodyWithoutFeature(), FRPosition(0.05, 0.04, 0.02));
        ASSERT_TRUE(healed.notNULL()) << "the block's top is whole again";
        LONG id = -1;
        // The exact code is compared because S_FALSE also counts as success in COM. Outside an
        // edit the face has no identifier, and the -1 set beforehand must survive.
        EXPECT_EQ(healed.data()->GetFaceId(&id), editing == 1 ? S_OK : S_FALSE);
        EXPECT_EQ(id, editing == 1 ? 4711 : -1);
        selection->Clear();
    }
}

// The edges-and-end-face recogniser reads the recognition page: while KV_OLD_PROPERTY_PAGE is
// 1, the older page's selection boxes (host selection marks 1 and 2), not the shared set.
TEST_F(InteractiveExtrude, EdgesAndAnEndFaceAreReadFromTheOlderPageWhileItsSwitchIsOn) {
    struct Case {
        const char* name;
        int oldPageSwitch;
        bool page;
        int recognised;
    };
    // The rows vary the switch and the page separately. The page has to be present and switched on
    // for a result; with the switch off, its boxes are ignored although they are filled.
    const Case cases[] = {
        {"the older page's boxes", 1, true, 1},
        {"the switch on without a page", 1, false, 0},
        {"the switch off: the shared set, which is empty", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart(BossOnBlock(), L"OldPage" + std::to_wstring(&c - cases));
        // The document first: its body initialisation clears the host's selection around the
        // copy add-in's copy of the part's features.
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        // The first edge replaces whatever the host had selected and the following ones are added
        // to it. Appending from the start could carry earlier picks along.
        bool append = false;
        for (const Pick& edge : BossTopOutline()) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            m_model->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), edge.x, edge.y, edge.z,
                                append ? VARIANT_TRUE : VARIANT_FALSE, CPropertyPageDialog::kFirstBoxMark, &selected);
            ASSERT_NE(selected, VARIANT_FALSE);
            append = true;
        }
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The end face is appended to the four edges under the second box's mark, which is how it
        // stays apart from the profile edges in the one host selection.
        m_model->SelectByRay(0.01, 0.01, 0.1, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_TRUE,
                             CPropertyPageDialog::kSecondBoxMark, &selected);
        ASSERT_NE(selected, VARIANT_FALSE);
        // Emptying the shared set leaves the host's marked selection as the only source of picks,
        // so a result proves that the older page's boxes were read.
        g_pKVApp->GetSelectionSet()->Clear();
        if (c.page) {
            auto* page = new CPropertyPageDialog;
            page->SetFeatureType(0);
            document->GetInteractiveRecogMgr()->SetOldPage(page);
        }
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", c.oldPageSwitch);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        const int recognised = feature.RecognizeExtrudeFromEdgesAndEndFace();
        // The switch and the page are reset before the first check on the result, since a failing
        // ASSERT would leave the function with both still in force.
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        document->GetInteractiveRecogMgr()->SetOldPage(nullptr);
        ASSERT_EQ(recognised, c.recognised);
        if (recognised == 1) {
            // The feature was found as a boss, and taking it away must leave exactly the block's
            // 0.00016.
            EXPECT_EQ(feature.GetBossFlag(), 1);
            EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, feature.GetBodyWithoutFeature().volume()));
        }
    }
}

// The barrel's side is a surface of revolution of no analytic kind: the feature is found
// again on copies of the body and its sketch is placed beyond that face.
TEST_F(InteractiveExtrude, AFeatureOnABarrelRebuildsFromItsCapUpToTheBarrel) {
    // Both rows pick on the curved side at x 0.015, off the band, so the end face has no plane to
    // sketch on.
    const appcoretest::RebuildCase cases[] = {
        {"boss on a barrel from its top up to the barrel",
         BossOnBarrel,
         L"Boss",
         {FaceHit(0.05, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.015, 0.0, 0.1, 0, 0, -1)},
         KVFeatureBossExtrude},
        {"pocket in a barrel from its floor up to the barrel",
         PocketInBarrel,
         L"Cut",
         {FaceHit(0.05, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.015, 0.0, 0.1, 0, 0, -1)},
         KVFeatureCutExtrude},
    };
    for (const appcoretest::RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RecognizeAndRebuild(c, L"Barrel" + std::to_wstring(&c - cases)));
    }
}

// Each row is built to fail for one reason, and the message number left in the document is what
// tells the reasons apart. The return value alone is 0 in every row.
TEST_F(InteractiveExtrude, EachRefusedSelectionLeavesTheMessageOfItsFault) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        int type;  ///< 0 boss, 1 cut
        std::vector<Pick> picks;
        int message;
    };
    // Several faults share a number. 41005 covers profile faces that differ in normal as well as
    // parallel ones at z 0.035 and z 0.02, and 49007 covers an end face without a profile as well
    // as two end faces.
    const Case cases[] = {
        {"a cylindrical profile face", HoleInPlate, 0, {FaceHit(0.05, 0.04, 0.025, 1, 0, 0)}, 41003},
        {"profile faces of different normals",
         BossOnBlock,
         0,
         {FaceHit(0.05, 0.04, 0.1, 0, 0, -1), FaceHit(-0.1, 0.04, 0.01, 1, 0, 0)},
         41005},
        {"profile faces at different heights",
         BossOnBlock,
         0,
         {FaceHit(0.05, 0.04, 0.1, 0, 0, -1), FaceHit(0.01, 0.01, 0.1, 0, 0, -1)},
         41005},
        {"a cut asked of a boss's top", BossOnBlock, 1, {FaceHit(0.05, 0.04, 0.1, 0, 0, -1)}, 41002},
        {"edges of no common planar face", BossOnBlock, 0, {EdgeAt(0.05, 0.025, 0.035), EdgeAt(0.05, 0.0, 0.0)}, 41009},
        {"a boss asked of a pocket's rim", PocketInBlock, 0, PocketRim(), 41009},
        {"an up-to-face profile with a hole in it",
         BossOnBlock,
         0,
         {FaceHit(0.01, 0.01, 0.1, 0, 0, -1), EndFaceHit(0.05, 0.04, 0.1, 0, 0, -1)},
         41008},
        {"an end face and nothing else", BossOnBlock, 0, {EndFaceHit(0.05, 0.04, 0.1, 0, 0, -1)}, 49007},
        {"a face and the island nested in its hole",
         IslandInPocket,
         0,
         {FaceHit(0.01, 0.01, 0.1, 0, 0, -1), FaceHit(0.05, 0.04, 0.1, 0, 0, -1)},
         41006},
        // Both picks land on what the working body holds as one face: the second names no
        // face of its own.
        {"two picks on the halves of a top the working body holds as one face",
         SplitTop,
         0,
         {FaceHit(0.05, 0.01, 0.1, 0, 0, -1), FaceHit(0.05, 0.06, 0.1, 0, 0, -1)},
         41001},
        // The top extruded to its walls is the whole cube: nothing is left to take it from.
        {"a boss that is the whole part", WholeCube, 0, {FaceHit(0.025, 0.025, 0.1, 0, 0, -1)}, 49001},
        // One profile sketch of both would cross itself at the point where they meet.
        {"two faces of one plane meeting at a point",
         TopsMeetingAtAPoint,
         0,
         {FaceHit(0.05, 0.01, 0.1, 0, 0, -1), FaceHit(0.05, 0.07, 0.1, 0, 0, -1)},
         41007},
        {"two end faces",
         BossOnBlock,
         0,
         {FaceHit(0.05, 0.04, 0.1, 0, 0, -1), EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1),
          EndFaceHit(0.05, 0.04, -0.1, 0, 0, 1)},
         49007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Refused" + std::to_wstring(&c - cases));
        KVDocument* document = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReadPicks(c.picks, c.type, document));
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        // Cleared first, so the number read afterwards stems from this recognition and not from
        // anything done while the part was opened.
        document->m_nRecognitionMessageId = 0;
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        EXPECT_EQ(feature.RecognizeExtrude(21), 0);
        EXPECT_EQ(document->m_nRecognitionMessageId, c.message);
        // The feature's own body is checked here, since a refused attempt must not leave it half
        // cut.
        EXPECT_TRUE(SameVolume(volume, feature.GetWorkingBody().volume()));
        selection->Clear();
    }
}

}  // namespace

namespace {

// Calls the two-face recogniser directly, so both its result and its message can be checked.
// Accepted rows must also give the right class, type code and depth, and a solid that adds up to
// the part.
TEST_F(InteractiveExtrude, TwoNamedFacesGiveTheExtrudeOrTheMessageOfTheirFault) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        int type;
        std::vector<Pick> picks;
        int result;
        int message;
        // The default lets the refused rows leave the depth out; it is compared only where the
        // result is 1.
        double depth = 0.0;
    };
    // The same ray serves both shapes: it stops on the boss's top at z 0.035 or runs on through
    // the opening to the pocket's floor at z 0.012.
    const Pick bossTop = FaceHit(0.05, 0.04, 0.1, 0, 0, -1);
    const Pick blockTop = EndFaceHit(0.01, 0.01, 0.1, 0, 0, -1);
    // The depths are distances between the two picked faces: 0.035 - 0.02 = 0.015 for the boss,
    // 0.02 - 0.012 = 0.008 for the pocket and 0.05 - 0.04 = 0.01 on the drum. The last row is
    // refused with message 0, so a refusal does not always leave a number.
    const Case cases[] = {
        {"a boss by its top and the face it stands on", BossOnBlock, 0, {bossTop, blockTop}, 1, 0, 0.015},
        {"a pocket by its floor and the face it opens into", PocketInBlock, 1, {bossTop, blockTop}, 1, 0, 0.008},
        // The hole's wall lies across the top's inner loop: it goes with the boss and need
        // not reach the face the boss stands on.
        {"a boss with a hole by its top and the face it stands on", HoledBossOnBlock, 0, {FaceHit(0.06, 0.04, 0.1, 0, 0, -1), blockTop}, 1, 0, 0.015},
        // The curved top carries no sketch: the sketch lies on a plane built beyond the boss.
        {"a boss on a drum by its curved top", BossOnDrum, 0, {FaceHit(0.05, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.015, 0.0, 0.1, 0, 0, -1)}, 1, 0, 0.01},
        {"an edge besides the faces", BossOnBlock, 0, {EdgeAt(0.05, 0.0, 0.0), bossTop, blockTop}, 0, 41009},
        {"a boss asked of a pocket", PocketInBlock, 0, {bossTop, blockTop}, 0, 41002},
        {"side faces that do not reach the end face",
         BossOnBlock,
         0,
         {FaceHit(0.05, 0.04, -0.1, 0, 0, 1), EndFaceHit(0.05, 0.04, 0.1, 0, 0, -1)},
         0,
         41002},
        {"two faces and no end face", BossOnBlock, 0, {bossTop, FaceHit(0.01, 0.01, 0.1, 0, 0, -1)}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Named" + std::to_wstring(&c - cases));
        KVDocument* document = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReadPicks(c.picks, c.type, document));
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        document->m_nRecognitionMessageId = 0;
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        EXPECT_EQ(feature.RecognizeExtrudeFromFaces(), c.result);
        EXPECT_EQ(document->m_nRecognitionMessageId, c.message);
        if (c.result == 1) {
            auto* extrude = dynamic_cast<CIfrFaceExtrudeFeature*>(feature.GetFirstFeature());
            ASSERT_NE(extrude, nullptr);
            // Comparing the outcome of the cast with the type checks both directions: a boss must
            // have the boss class and a cut must not.
            EXPECT_EQ(dynamic_cast<CIfrBossExtrudeFeature*>(extrude) != nullptr, c.type == 0);
            EXPECT_EQ(feature.GetTypeCode(), c.type == 0 ? KVFeatureBossExtrude : KVFeatureCutExtrude);
            EXPECT_EQ(extrude->HasOwnSketch(), 1);
            double depth = 0.0;
            extrude->GetDepth(depth);
            EXPECT_NEAR(depth, c.depth, 1e-9);
            // The part without the feature and the feature make the part again.
            MOD_BODY solid;
            ASSERT_EQ(feature.GetFeatureSolid(solid), 1);
            // A boss is added back and a cut is taken away. For the boss 0.00016 + 0.000018 =
            // 0.000178; for the pocket 0.00016 - 0.04 * 0.03 * 0.008 = 0.0001504.
            const double rebuilt = feature.GetBodyWithoutFeature().volume() + (c.type == 0 ? 1 : -1) * solid.volume();
            EXPECT_TRUE(SameVolume(volume, rebuilt));
        }
        selection->Clear();
    }
}

}  // namespace

namespace {

// Runs the same recognition twice on one feature object. Results kept from the first run would
// show as a tool count of 2 or as a body cut twice.
TEST_F(InteractiveExtrude, ASecondProfileRecognitionOnOneObjectStartsFromFreshToolArrays) {
    const double volume = OpenPart(BossOnBlock(), L"Twice");
    KVDocument* document = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadPicks({FaceHit(0.05, 0.04, 0.1, 0, 0, -1)}, 0, document));
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    feature.AssignWorkingBody(document->m_WorkingBody.copy());
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        ASSERT_EQ(feature.RecognizeExtrudeFromProfileFace(21), 1);
        EXPECT_EQ(feature.GetToolCount(), 1);
        ASSERT_NE(feature.GetToolBodyArray(), nullptr);
        ASSERT_NE(feature.GetToolStartFaceArray(), nullptr);
        // The tool is the boss itself, 0.04 * 0.03 * 0.015 = 0.000018. The check on the next line
        // subtracts the same amount from the part, so tool and remainder are held to one figure.
        EXPECT_TRUE(SameVolume(0.04 * 0.03 * 0.015, feature.GetToolBodyArray()[0].volume()));
        EXPECT_TRUE(SameVolume(volume - 0.04 * 0.03 * 0.015, feature.GetBodyWithoutFeature().volume()));
    }
    selection->Clear();
}

}  // namespace

#include "features/CIfrRevolveFeature.h"
#include "features/CIfrRevolveFeature2.h"
#include "recognition/interactive/CFeatureRecognizer.h"
#include "tests/support/RevolveFixtures.h"

namespace {

// Asks once for a boss revolve and once for a cut revolve on a body that is wholly turned. Both
// must give a boss, as there is no surrounding material for a cut to have removed.
TEST_F(InteractiveApi, ARevolvedPartIsOneBossRevolveWhileRevolvesAreRecognised) {
    constexpr double kFullTurn = 6.283185307179586;
    OpenPart(testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, kFullTurn, 0.0), L"Revolved");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    MOD_BODY body = document->m_WorkingBody.copy();
    // The switch is a static member shared by all documents, so its value is saved here and put
    // back after the loop.
    const int saved = KVDocument::m_bRecognizeRevolves;
    for (int code : {KVFeatureBossRevolve, KVFeatureCutRevolve}) {
        SCOPED_TRACE(code);
        KVDocument::m_bRecognizeRevolves = 1;
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        CObList results;
        // The codes are passed as a count and a pointer; here it is an array of one, the loop's
        // own variable.
        ASSERT_EQ(recognizer.Recognize(results, 1, &code), 1);
        EXPECT_NE(dynamic_cast<CIfrBossRevolveFeature*>(results.GetHead()), nullptr) << "a whole body is a boss revolve";
        while (!results.IsEmpty()) delete results.RemoveHead();
        // The list was emptied just before, so what it holds after the second call is due to that
        // call alone. With the switch off the same recogniser and body must add nothing.
        KVDocument::m_bRecognizeRevolves = 0;
        EXPECT_EQ(recognizer.Recognize(results, 1, &code), 0);
        EXPECT_TRUE(results.IsEmpty());
    }
    KVDocument::m_bRecognizeRevolves = saved;
}

}  // namespace

namespace {

// The caps of these features are curved: the modeller must cut the feature out, find its caps
// and prove the prism between them without any plane to lean on.
TEST_F(InteractiveExtrude, TheCurvedCapsOfAFeatureOnADrumBoundAPrismOfItsDepth) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        int type;
        double depth;
        // The sign comes from the feature's solid. A boss's top cap faces up, giving 1, while the
        // floor cap of the plug that fills a pocket faces down, giving -1.
        double directionZ;  ///< the direction follows the selected cap's outward normal
        double sketchBelow;  ///< the sketch plane lies below this height
        int reverse;
    };
    // The sketch lies beyond a margin past the end face: about the drum's axis, or for the
    // barrel's surface of revolution (no ring around its axis) past six times half its extent
    // along the direction, under the whole part. Drum and barrel both have the radius 0.04 at x = 0.05, where the feature's cap and, off
    // the band at y = 0.015, the end face are picked.
    const Case cases[] = {
        {"a boss raised on the drum", BossOnDrum, 0, 0.01, 1.0, 0.0, 0},
        {"a pocket sunk into the drum", PocketInDrum, 1, 0.006, -1.0, 0.0, 1},
        {"a boss raised on the barrel", BossOnBarrel, 0, 0.01, 1.0, -0.04, 0},
        {"a pocket sunk into the barrel", PocketInBarrel, 1, 0.006, -1.0, -0.04, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Drum" + std::to_wstring(&c - cases));
        KVDocument* document = nullptr;
        // The band covers y from -0.01 to 0.01, so the end face pick at y 0.015 falls beside it at
        // the same x.
        ASSERT_NO_FATAL_FAILURE(ReadPicks({FaceHit(0.05, 0.0, 0.1, 0, 0, -1), EndFaceHit(0.05, 0.015, 0.1, 0, 0, -1)},
                                          c.type, document));
        CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(document->m_WorkingBody.copy());
        // The recognisers work on the faces of their own copy of the body.
        auto faceAt = [&](const FRPosition& point) {
            MODENT_LIST all;
            feature.GetWorkingBody().all_faces(all);
            for (int i = 0; i < all.num_ents(); ++i)
                if (MOD_FACE(all[i]).isOnFace(point, 0) == 1) return MOD_FACE(all[i]);
            return MOD_FACE();
        };
        // The cap's height is the radius plus or minus the depth: 0.04 + 0.01 = 0.05 on the boss
        // and 0.04 - 0.006 = 0.034 in the pocket.
        const MOD_FACE selected = faceAt(FRPosition(0.05, 0.0, 0.04 + (c.type == 0 ? c.depth : -c.depth)));
        // Away from the crest the round face is lower: at y 0.015 the height is sqrt(0.0016 -
        // 0.000225), about 0.0371. Using 0.04 here would name a point off the surface and find no
        // face.
        const MOD_FACE end = faceAt(FRPosition(0.05, 0.015, std::sqrt(0.04 * 0.04 - 0.015 * 0.015)));
        ASSERT_TRUE(selected.notNULL());
        ASSERT_TRUE(end.notNULL());
        int code = -1;
        ASSERT_EQ(feature.BuildExtrudeFeatureSolid(selected, end, code), 1);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(feature.GetBossFlag(), c.type == 0 ? 1 : 0);
        MOD_FACE selectedCap;
        MOD_FACE endCap;
        // The faces passed in belong to the working body; those coming out are their counterparts
        // on the feature's own solid, and the steps below measure on those.
        ASSERT_EQ(feature.FindCapsInFeatureSolid(selected, end, selectedCap, endCap), 1);
        FRUnitVector direction;
        double depth = 0.0;
        ASSERT_EQ(feature.AnalyseExtrudeBetweenFaces(selectedCap, endCap, direction, depth), 1);
        // The tolerance is wider than for the planar features above, where 1e-9 is asked: this
        // depth is measured between curved caps.
        EXPECT_NEAR(depth, c.depth, 1e-7);
        EXPECT_NEAR(direction.z(), c.directionZ, 1e-9);
        MOD_BODY solid;
        ASSERT_EQ(feature.GetFeatureSolid(solid), 1);
        const double rebuilt = feature.GetBodyWithoutFeature().volume() + (c.type == 0 ? 1 : -1) * solid.volume();
        EXPECT_TRUE(SameVolume(volume, rebuilt));
        MOD_FACE sketch;
        MOD_BODY carrier;
        int reverse = -1;
        const int found = DetermineExtrudeEndCondition(&feature, depth, direction, selectedCap, endCap, sketch, 4.0,
                                                       c.type == 0 ? 1 : 0, carrier, reverse);
        ASSERT_EQ(found, 1);
        ASSERT_TRUE(sketch.notNULL() && carrier.notNULL());
        // The sketch must be level, but its normal may point up or down, hence the absolute value.
        EXPECT_NEAR(std::fabs(sketch.planar_normal().z()), 1.0, 1e-9);
        // The plane carries the band's outline seen along the direction, 0.04 * 0.02 = 0.0008, and
        // not the larger area of the curved cap.
        EXPECT_NEAR(sketch.area(), 0.04 * 0.02, 1e-9) << "the band's outline";
        EXPECT_LT(sketch.getPointOnFace().z(), c.sketchBelow);
        EXPECT_EQ(reverse, c.reverse);
        selection->Clear();
    }
}

}  // namespace

#include "recognition/interactive/RevolveProfileBody.h"

namespace {

// The tool body must fill the cylinder about its own axis: a profile laid out in a fixed
// plane of the part misses a cylinder that runs along x.
TEST_F(InteractiveApi, TheRevolvedToolBodyOfACylindricalFaceFillsItAboutItsOwnAxis) {
    constexpr double kFullTurn = 6.2831853071796;
    constexpr double kPi = 3.14159265358979323846;
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        FRPosition onFace;
        // The zero is a literal marker and is not computed, so the exact comparison further down
        // is sound.
        double volume;  ///< 0 when no body may be built
    };
    // The drum's point is at z -0.04, on the side away from its boss. Its expected volume, pi *
    // 0.04 * 0.04 * 0.1, is that of the plain drum and leaves the band feature out.
    const Case cases[] = {
        {"the wall of a vertical hole", HoleInPlate, FRPosition(0.06, 0.04, 0.015), kPi * 0.01 * 0.01 * 0.03},
        {"the side of a drum lying along x", BossOnDrum, FRPosition(0.05, 0.0, -0.04), kPi * 0.04 * 0.04 * 0.1},
        {"a planar face", HoleInPlate, FRPosition(0.01, 0.01, 0.03), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart(c.shape(), L"Turned" + std::to_wstring(&c - cases));
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        MODENT_LIST all;
        document->m_WorkingBody.all_faces(all);
        MODENT_LIST faces;
        for (int i = 0; i < all.num_ents(); ++i)
            if (MOD_FACE(all[i]).isOnFace(c.onFace, 0) == 1) faces.add(all[i]);
        // The point has to name exactly one face, since the builder takes the whole list and a
        // second face would change the body.
        ASSERT_EQ(faces.num_ents(), 1);
        FRPosition axisPoint;
        // The starting values give the planar row a defined axis and radius to pass on; for the
        // round rows the call below fills in the cylinder's own.
        FRUnitVector axis(0.0, 0.0, 1.0);
        double radius = 0.0;
        MOD_FACE(faces[0]).get_analytic_cyl_params(axisPoint, axis, radius);
        MOD_BODY body;
        const int built = BuildRevolvedBodyFromFaceBox(nullptr, faces, axis, kFullTurn, axisPoint, body);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        FRVector along(axis);
        MOD_BODY throughObject;
        // The member function is given the same faces and axis and must agree with the free one,
        // both where a body is built and where it is refused.
        EXPECT_EQ(feature.RevolveProfileFaces(nullptr, faces, throughObject, along, axisPoint), built);
        if (c.volume == 0.0) {
            EXPECT_EQ(built, 0);
            continue;
        }
        ASSERT_EQ(built, 1);
        EXPECT_TRUE(SameVolume(c.volume, body.volume()));
    }
}

// Two points enclose no area, so both builders must return 0, and the sheet has to stay null and
// not become an empty body.
TEST(RevolveProfileBody, APolygonOfFewerThanThreePointsGivesNoSheet) {
    const FRPosition points[] = {FRPosition(0, 0, 0), FRPosition(1, 0, 0)};
    double surfaces[12] = {};
    double curves[12] = {};
    EXPECT_EQ(BuildPolygonCurvesAndPlanes(points, surfaces, curves, 2), 0);
    MOD_BODY sheet;
    EXPECT_EQ(BuildPlanarSheetFromPolygon(points, 2, sheet), 0);
    EXPECT_TRUE(sheet.isNULL());
}

}  // namespace

#include "features/CSketch.h"
#include "features/CSketchEntity.h"

namespace {

// A revolve re-created from a sketch made beforehand: the cube's front face with a centre line
// along its bottom edge, turned a full turn, adds three quarters of a cylinder to the cube (a
// boss) or takes the quarter inside it away (a cut).
TEST_F(InteractiveApi, ARevolveFromAPreparedSketchRebuildsThePartOfItsVolume) {
    constexpr double kFullTurn = 6.2831853071796;
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kEdge = 0.05;
    // The cube's edge serves as both radius and length of the cylinder: pi * 0.05^3, about
    // 0.000393. A quarter of it lies inside the cube, because the cube fills one of the four
    // quadrants around its bottom front edge.
    const double cylinder = kPi * kEdge * kEdge * kEdge;
    struct Case {
        const char* name;
        bool cut;
        bool withSketch;
        double volume;  ///< of the part afterwards
    };
    // In numbers the cube is 0.000125. The boss raises it by about 0.000295 to 0.000420, the cut
    // lowers it by about 0.000098 to 0.000027, and without a sketch it stays at 0.000125.
    const Case cases[] = {
        {"a boss revolve", false, true, kEdge * kEdge * kEdge + 0.75 * cylinder},
        {"a cut revolve", true, true, kEdge * kEdge * kEdge - 0.25 * cylinder},
        {"a boss revolve without its sketch", false, false, kEdge * kEdge * kEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart(WholeCube(), L"Sketched" + std::to_wstring(&c - cases));
        KVDocument* document = GetOrCreateApiDocument();
        ASSERT_NE(document, nullptr);
        CSketch* sketch = nullptr;
        if (c.withSketch) {
            MODENT_LIST faces;
            document->m_WorkingBody.all_faces(faces);
            MOD_FACE front;
            // The front face is the one in the plane y = 0, found by the middle of that side.
            for (int i = 0; i < faces.num_ents(); ++i)
                if (MOD_FACE(faces[i]).isOnFace(FRPosition(0.025, 0.0, 0.025), 0) == 1) front = MOD_FACE(faces[i]);
            ASSERT_TRUE(front.notNULL());
            sketch = new CSketch(front);
            // The centre line overhangs the edge, which runs from x 0 to 0.05, by 0.01 at both
            // ends. It lies on the same line as the axis point and direction given to the revolve
            // below, and the two must be kept in step.
            sketch->AddEntity(new CSketchCenterLine(FRPosition(-0.01, 0.0, 0.0), FRPosition(0.06, 0.0, 0.0), sketch));
        }
        const FRPosition axisPoint(0.0, 0.0, 0.0);
        const FRUnitVector axis(1.0, 0.0, 0.0);
        std::unique_ptr<KVFeature> revolve;
        if (c.cut) revolve = std::make_unique<CIfrCutRevolveFeature2>(sketch, kFullTurn, axisPoint, axis, 0);
        else revolve = std::make_unique<CIfrBossRevolveFeature2>(sketch, kFullTurn, axisPoint, axis, 0);
        // Volume alone would not reveal an empty or failed feature left in the tree, so the
        // feature count is compared as well.
        const LONG before = testsupport::HostFeatureCount(m_model);
        // Without a sketch the creation must refuse before it adds anything to the host.
        EXPECT_EQ(revolve->CreateInModeller(), c.withSketch ? 1 : 0);
        if (!c.withSketch) {
            EXPECT_EQ(testsupport::HostFeatureCount(m_model), before) << "no revolve was asked for";
        }
        EXPECT_TRUE(SameVolume(c.volume, testsupport::HostPartVolume(m_model)));
    }
}

}  // namespace

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"

namespace {

// A block 0.04 x 0.02 x 0.03 whose top is hollowed by a cylinder of radius 0.01 along y, its
// axis at x = 0.02, z = 0.035: an extrude up from the bottom ends on the hollow, whose lowest
// line lies at z = 0.025.
kernel::Shape BlockUnderArch() {
    const kernel::Shape block = kernel::makeBox(kernel::Point{0, 0, 0}, 0.04, 0.02, 0.03).value();
    // The bore starts at y -0.01 and is 0.04 long, so it sticks out of the block by 0.01 at both
    // ends and leaves no thin skin there.
    const kernel::Shape bore =
        kernel::makeCylinder(kernel::Axis{kernel::Point{0.02, -0.01, 0.035}, kernel::Vector{0, 1, 0}}, 0.01, 0.04)
            .value();
    return kernel::booleanOperation(kernel::BooleanKind::Cut, block, bore).value();
}

// Finds either the flat bottom, by its downward normal, or the hollow, by its surface type: the
// cylinder is reported under the cone family. A null face comes back when neither fits, so callers
// check for it.
MOD_FACE FaceOfKind(KVDocument* document, bool planarBottom) {
    MODENT_LIST faces;
    document->m_WorkingBody.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (planarBottom && face.planar_normal().z() < -0.5) return face;
        if (!planarBottom && face.surf_type() == MIL_CONE_FAMILY) return face;
    }
    return MOD_FACE();
}

// The sketch face of an extrude lies outside the part: on the cut face of the swept profile's
// rear half for a planar end, beyond a curved end face by a quarter more than its radius.
TEST_F(InteractiveApi, TheExtrudeSketchFaceLiesBeyondItsEndFace) {
    OpenPart(BlockUnderArch(), L"Arch");
    KVDocument* document = GetOrCreateApiDocument();
    ASSERT_NE(document, nullptr);
    const MOD_FACE bottom = FaceOfKind(document, true);
    const MOD_FACE arch = FaceOfKind(document, false);
    ASSERT_TRUE(bottom.notNULL() && arch.notNULL());
    MOD_FACE top;
    MODENT_LIST faces;
    document->m_WorkingBody.all_faces(faces);
    // The hollow parts the top into two strips, both at z 0.03. The loop keeps the last one it
    // meets, and either gives the same height.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).planar_normal().z() > 0.5) top = MOD_FACE(faces[i]);
    ASSERT_TRUE(top.notNULL());
    CInteractiveFeature owner(document->GetInteractiveFeatureManager());
    struct Case {
        const char* name;
        MOD_FACE end;
        double depth;
        // Multiplied by the depth this gives the length of the swept tool: 4 * 0.025 = 0.1 for the
        // hollow.
        double factor;
        double z;  // of the sketch face
        int reverse;
    };
    // The planar rows follow from half the tool's length: 4 * 0.03 = 0.12 gives z 0.06, and 100 *
    // 0.03 = 3 gives z 1.5. The hollow's row is measured from the end face instead: 0.025 + 1.25 *
    // 0.01 = 0.0375.
    const Case cases[] = {
        // The tool runs 0.1 up; the cut at its centre of mass z = 0.05, seen from the rear half.
        {"the hollow", arch, 0.025, 4.0, 0.025 + 1.25 * 0.01, 0},
        // One outer boundary leaves no width to measure: the cut face itself, reverse.
        {"a planar top", top, 0.03, 4.0, 0.06, 1},
        {"a planar top, a hundred depths", top, 0.03, 100.0, 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_FACE sketch;
        MOD_BODY carrier;
        int reverse = -1;
        ASSERT_EQ(DetermineExtrudeEndCondition(&owner, c.depth, FRZAxis, bottom, c.end, sketch, c.factor, 1, carrier,
                                               reverse),
                  1);
        ASSERT_TRUE(sketch.notNULL() && carrier.notNULL());
        EXPECT_NEAR(std::fabs(sketch.planar_normal().z()), 1.0, 1e-9);
        EXPECT_NEAR(sketch.getPointOnFace().z(), c.z, 1e-9);
        // The outline is the full bottom, 0.0008. The hollow above must not reduce it, as the
        // sketch carries the profile and not the end face's shape.
        EXPECT_NEAR(sketch.area(), 0.04 * 0.02, 1e-9) << "the profile's outline";
        EXPECT_EQ(reverse, c.reverse);
        // The sketch is a face of the carrier body and not a loose copy, so the two outputs belong
        // together.
        EXPECT_TRUE(sketch.body() == carrier);
    }
    // Fresh outputs, so what the loop found cannot hide a refused call that writes to them.
    MOD_FACE sketch;
    MOD_BODY carrier;
    int reverse = 7;
    // A depth of zero leaves nothing to sweep, and in the call after it a null start face gives no
    // profile. Both return 0 and leave the sketch null.
    EXPECT_EQ(DetermineExtrudeEndCondition(&owner, 0.0, FRZAxis, bottom, top, sketch, 4.0, 1, carrier, reverse), 0);
    EXPECT_EQ(DetermineExtrudeEndCondition(&owner, 0.03, FRZAxis, MOD_FACE(), top, sketch, 4.0, 1, carrier, reverse),
              0);
    EXPECT_TRUE(sketch.isNULL());
    EXPECT_EQ(reverse, 7) << "left alone where nothing was measured";
}

}  // namespace
