// Extrudes rebuilt in the host from the engine's atomic features of real parts: the cut of a
// through hole and of a blind pocket, the boss of a prismatic and a cylindrical boss, each
// with its sketch read back and the part's volume changed by the feature's; the face-plane
// route and its direction flag; the draft rule; the base extrusion of a part without a body;
// a cut profile the host cannot use; and the feature-count check.
#include "recognition/automatic/tests/CreationTestSupport.h"

#include "features/CExtrudeFeature.h"
#include "recognition/automatic/ProfileSketchFunctions.h"
#include "tests/support/Fixtures.h"

#include <functional>

namespace {

using creationtest::CreationFixture;

constexpr double kPi = 3.14159265358979;

using Creator = int (CAutomaticRecogMgr::*)(void*, int);

// One row of the table: how to make the part, the size of the bare block it stands on, which
// manager method rebuilds its feature, and what the host should hold afterwards.
struct AtomicCase {
    const char* name;
    std::function<kernel::Shape()> part;
    double length, width, height;  // the block the part is made on
    // A pointer to a member function, so that one test body can drive different manager methods;
    // Rebuild calls it with the feature set and the feature's id.
    Creator creator;
    VOLUME_TYPE volume;
    const wchar_t* typeName;
    LONG endCondition;
    double depth;  // checked for blind extrusions only
    // Compared index by index with the segments the host recorded, so both the number and the
    // order matter.
    std::vector<std::wstring> segmentKinds;
    // Signed: negative for a cut, positive for a boss. The blind pocket gives -0.04 * 0.03 * 0.005
    // = -6e-6.
    double volumeChange;
};

// The order of the rows is part of the contract: the face-plane test picks rows 1 and 2 by index,
// expecting a depression and then a protrusion. Add new rows at the end.
const std::vector<AtomicCase>& AtomicCases() {
    static const std::vector<AtomicCase> cases = {
        {"through hole", [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); }, 0.1, 0.06, 0.01,
         &CAutomaticRecogMgr::MapThroughDepression, VOLUME_DEPRESSION, L"Cut", hostapi::kEndUpToNext, 0.0,
         {L"circle"}, -kPi * 0.005 * 0.005 * 0.01},
        {"blind pocket",
         [] { return testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.005); }, 0.1, 0.06, 0.02,
         &CAutomaticRecogMgr::MapBlindDepression, VOLUME_DEPRESSION, L"Cut", hostapi::kEndBlind, 0.005,
         {L"line", L"line", L"line", L"line"}, -0.04 * 0.03 * 0.005},
        {"prismatic boss",
         [] { return testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01); }, 0.1, 0.06, 0.02,
         &CAutomaticRecogMgr::MapBlindProtrusion, VOLUME_PROTRUSION, L"Boss", hostapi::kEndBlind, 0.01,
         {L"line", L"line", L"line", L"line"}, 0.03 * 0.02 * 0.01},
        {"cylindrical boss", [] { return testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015); },
         0.1, 0.06, 0.02, &CAutomaticRecogMgr::MapBlindProtrusion, VOLUME_PROTRUSION, L"Boss", hostapi::kEndBlind,
         0.015, {L"circle"}, kPi * 0.01 * 0.01 * 0.015},
    };
    return cases;
}

// Both helpers use fatal assertions, which leave only the helper itself. Callers wrap them in
// ASSERT_NO_FATAL_FAILURE, otherwise the test would go on with a half-prepared fixture.
class ExtrudeCreation : public CreationFixture {
protected:
    /// Recognises the part, opens the block it stands on and rebuilds its one feature.
    void Rebuild(const AtomicCase& c, int& result, double& before) {
        // Recognition comes first, so that the block opened next is the active document when the
        // KVDocument is created. Recognise returns -1 on failure, so the comparison with 1 covers
        // that as well as a wrong count.
        ASSERT_EQ(Recognise(c.part()), 1);
        OpenBaseBlock(c.length, c.width, c.height);
        const VOLUME_TYPE volume = c.volume;
        // The set holds a single feature here, so the filter also confirms that it was classed as
        // the expected depression or protrusion; otherwise the id is -1 and the next assertion
        // stops.
        const int id = FeatureId([volume](AFS* afs) { return afs->get_feature()->get_volume_type() == volume; });
        ASSERT_GE(id, 0);
        // Taken after the bare block is open and before the creator runs, so the later difference
        // is the feature's volume alone.
        before = Volume();
        result = std::invoke(c.creator, *manager, set.get(), id);
    }

    /// A rectangle sketch open on the top face of the rebuilt block.
    void OpenTopRectangleSketch(double height) {
        // The three points lie at the given height, at the origin and one unit along x and y, so
        // the sketch plane is horizontal. The corners below are given in model coordinates.
        ASSERT_EQ(manager->OpenSketchPlaneThroughPoints({0, 0, height}, {1, 0, height}, {0, 1, height}), 1);
        // A rectangle of 0.03 by 0.02, area 6e-4. Several volume checks below rely on these sizes;
        // change them together.
        const FRPosition corners[4] = {{0.02, 0.02, height}, {0.05, 0.02, height}, {0.05, 0.04, height},
                                       {0.02, 0.04, height}};
        // The modulo closes the loop: for i = 3 the line runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i) ASSERT_EQ(manager->CreateSketchLine(corners[i], corners[(i + 1) % 4]), 1);
    }
};

TEST_F(ExtrudeCreation, AtomicFeaturesAreRebuiltWithTheirSketchAndEndCondition) {
    for (const AtomicCase& c : AtomicCases()) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp and TearDown once per test, not per row, so the loop does it by
        // hand to give the row fresh documents and default switches. The framework's own TearDown
        // then matches the last SetUp.
        TearDown();
        SetUp();
        int result = 0;
        double before = 0.0;
        ASSERT_NO_FATAL_FAILURE(Rebuild(c, result, before));
        ASSERT_EQ(result, 1) << host.LastCreationFailure(kTitle) << " error " << document->m_nErrorCode;
        EXPECT_EQ(document->m_nErrorCode, 0);
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        EXPECT_EQ(extrusion->typeName, c.typeName);
        EXPECT_EQ(extrusion->first.endCondition, c.endCondition);
        // An up-to-next cut ends where the geometry stops it, so its row carries a depth of 0.0
        // that is not compared.
        if (c.endCondition == hostapi::kEndBlind) {
            EXPECT_NEAR(extrusion->first.depth, c.depth, 1e-12);
        }
        EXPECT_FALSE(extrusion->first.draft);
        // The tolerance is tight against the values: the smallest change in the table, the hole's,
        // is about -7.85e-7.
        EXPECT_NEAR(Volume() - before, c.volumeChange, 1e-12);

        auto sketch = SketchOfLastExtrusion();
        ASSERT_TRUE(sketch);
        EXPECT_FALSE(sketch->edited) << "the extrusion consumed the open sketch";
        // Fatal, because the loop below indexes the host's segments by the expected count.
        ASSERT_EQ(sketch->segments.size(), c.segmentKinds.size());
        for (std::size_t i = 0; i < c.segmentKinds.size(); ++i) {
            EXPECT_EQ(sketch->segments[i].kind, c.segmentKinds[i]);
            // Drawn in the sketch's own coordinates: on its plane there.
            EXPECT_NEAR(sketch->segments[i].sketchStart[2], 0.0, 1e-9);
            EXPECT_NEAR(sketch->segments[i].sketchEnd[2], 0.0, 1e-9);
        }
        EXPECT_EQ(manager->m_bPlaneRouteUsed, 0);
    }
}

TEST_F(ExtrudeCreation, CircleOfAHoleIsDrawnAboutItsCentreInSketchCoordinates) {
    ASSERT_EQ(Recognise(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005)), 1);
    OpenBaseBlock(0.1, 0.06, 0.01);
    // The set was just asserted to hold one feature, so a predicate that accepts anything finds
    // its id.
    ASSERT_EQ(manager->MapThroughDepression(set.get(), FeatureId([](AFS*) { return true; })), 1);
    auto sketch = SketchOfLastExtrusion();
    ASSERT_TRUE(sketch);
    ASSERT_EQ(sketch->segments.size(), 1u);
    const auto& circle = sketch->segments[0];
    EXPECT_NEAR(circle.radius, 0.005, 1e-9);
    // The expected centre is the middle of the plate: 0.1 / 2 = 0.05 and 0.06 / 2 = 0.03, in model
    // coordinates.
    EXPECT_NEAR(circle.centre[0], 0.05, 1e-9);
    EXPECT_NEAR(circle.centre[1], 0.03, 1e-9);
    // The stored transform takes the model centre to the sketch centre the host reports.
    const FRPosition mapped = FRPosition(circle.centre[0], circle.centre[1], circle.centre[2]) *
                              document->m_SketchTransform;
    EXPECT_NEAR(mapped.x(), circle.sketchCentre[0], 1e-9);
    EXPECT_NEAR(mapped.y(), circle.sketchCentre[1], 1e-9);
    // A point on the sketch plane has z = 0 once it is in sketch coordinates, although the centre
    // was read in model coordinates.
    EXPECT_NEAR(mapped.z(), 0.0, 1e-9);
}

TEST_F(ExtrudeCreation, SimpleHoleOptionCreatesNothingForCircularDepressions) {
    // Set after the fixture's SetUp and put back by TearDown, which restores the saved switches.
    KVDocument::m_bMapCylindricalHolesAsSimpleHoles = 1;
    ASSERT_EQ(Recognise(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005)), 1);
    OpenBaseBlock(0.1, 0.06, 0.01);
    const LONG features = FeatureCount();
    // The result 0 is paired with an unchanged feature count, so neither a cut nor a leftover
    // sketch passes unnoticed.
    EXPECT_EQ(manager->MapThroughDepression(set.get(), FeatureId([](AFS*) { return true; })), 0);
    EXPECT_EQ(FeatureCount(), features);
    EXPECT_EQ(manager->MapThroughDepression(nullptr, 1), 0);
}

TEST_F(ExtrudeCreation, ProfileThroughTheFacePlaneTakesTheDirectionFlagForProtrusionsOnly) {
    // With picking refused the profile comes through a plane on the feature's own end face,
    // whose normal points out of the feature's solid: a boss then needs the direction flag to
    // run out of the part, a cut does not.
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        const AtomicCase& c = AtomicCases()[i];
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Injected after SetUp, because TearDown clears the host's failures; placed any earlier it
        // would be lost.
        host.FailCall("IModelDoc::SelectByRay", S_FALSE);
        int result = 0;
        double before = 0.0;
        ASSERT_NO_FATAL_FAILURE(Rebuild(c, result, before));
        ASSERT_EQ(result, 1) << host.LastCreationFailure(kTitle);
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        // False for the pocket, true for the boss. The volume check that follows confirms that the
        // direction really added or removed material.
        EXPECT_EQ(extrusion->reverse, c.volume == VOLUME_PROTRUSION);
        EXPECT_NEAR(Volume() - before, c.volumeChange, 1e-12);
        auto sketch = SketchOfLastExtrusion();
        ASSERT_TRUE(sketch);
        EXPECT_EQ(sketch->referenceType, hostapi::kSelectReferencePlane);
        EXPECT_EQ(manager->m_bPlaneRouteUsed, 0) << "the flag is cleared for the next feature";
    }
}

TEST_F(ExtrudeCreation, DraftFollowsTheFaceAngleWithinTheLimits) {
    struct Case {
        const char* name;
        // With 0 the face angle is not looked at: the last row passes the same 3.2 that is refused
        // with 1.
        int draftFlag;
        double faceAngle;
        int result;
        bool draft;
        bool outward;
        double angle;
    };
    // The draft is the distance of the face angle from pi/2, in radians, and the side decides
    // outward. 1.5 gives about 0.0708 outward, 1.7 about 0.1292 inward. Square edges give 0, below
    // the 0.1 degree minimum, and are extruded without draft. 3.2 lies beyond pi, and its distance
    // of about 1.629 also exceeds the 89.9 degree maximum of about 1.569.
    const Case cases[] = {
        {"square edges", 1, 1.5707963267949, 1, false, false, 0.0},
        {"widening walls", 1, 1.5, 1, true, true, 1.5707963267949 - 1.5},
        {"narrowing walls", 1, 1.7, 1, true, false, 1.7 - 1.5707963267949},
        {"angle beyond pi", 1, 3.2, 0, false, false, 0.0},
        {"angle ignored without draft", 0, 3.2, 1, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenBaseBlock(0.1, 0.06, 0.02);
        ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.02));
        host.ClearCallLog();
        EXPECT_EQ(manager->CreateBossExtrude(hostapi::kEndBlind, 0.01, c.draftFlag, c.faceAngle, 0), c.result);
        // A refused angle leaves the sketch open and creates no extrusion, so the record checks
        // below do not apply to this row.
        if (c.result == 0) {
            EXPECT_EQ(host.CallCount("IModelDoc::InsertBossExtrusion"), 0u) << "refused before any host call";
            EXPECT_TRUE(SketchOpen());
            continue;
        }
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        EXPECT_EQ(extrusion->first.draft, c.draft);
        EXPECT_EQ(extrusion->first.draftOutward, c.outward);
        EXPECT_NEAR(extrusion->first.draftAngle, c.angle, 1e-12);
    }
}

TEST_F(ExtrudeCreation, CutPassesItsSecondEndCondition) {
    struct Case {
        int endCondition;
        // Optional: a given value is passed on as it is. With null the value depends on the first
        // end condition, 2 for up to next and 0 for blind.
        int* second;
        LONG expected;
    };
    // Declared outside the loop because the first case keeps its address.
    int one = 1;
    for (const Case c : {Case{hostapi::kEndUpToNext, &one, 1}, Case{hostapi::kEndUpToNext, nullptr, 2},
                         Case{hostapi::kEndBlind, nullptr, 0}}) {
        SCOPED_TRACE(c.endCondition);
        TearDown();
        SetUp();
        OpenBaseBlock(0.1, 0.06, 0.02);
        ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.02));
        // The host runs one direction; what it recorded of the second is what it was given.
        ASSERT_EQ(manager->CreateCutExtrude(c.endCondition, 0.005, 0, 0.0, c.second, 0), 1)
            << host.LastCreationFailure(kTitle);
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        EXPECT_EQ(extrusion->second.endCondition, c.expected);
    }
}

TEST_F(ExtrudeCreation, FirstBossOfAPartWithoutBodyIsItsBaseExtrusion) {
    // OpenBase needs a shape, so this test sets up the model, document and manager itself. The
    // title has to be kTitle, under which the fixture's readers look up extrusions.
    model = host.NewDocument(hostapi::kDocumentPart, kTitle);
    document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    manager = document->GetRefPlaneMgr();
    ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.0));
    ASSERT_EQ(manager->CreateBossExtrude(hostapi::kEndBlind, 0.01, 0, 0.0, 0), 1) << host.LastCreationFailure(kTitle);
    EXPECT_EQ(host.ExtrusionOf(kTitle, LastFeatureName())->typeName, L"Extrusion");
    EXPECT_EQ(manager->m_bBaseExtrudeCreated, 1);
    EXPECT_NEAR(Volume(), 0.03 * 0.02 * 0.01, 1e-12);
    // Height 0.01 is the top of the extrusion just made. The part now has a body, so the same call
    // yields a boss.
    ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.01));
    ASSERT_EQ(manager->CreateBossExtrude(hostapi::kEndBlind, 0.01, 0, 0.0, 0), 1) << host.LastCreationFailure(kTitle);
    EXPECT_EQ(host.ExtrusionOf(kTitle, LastFeatureName())->typeName, L"Boss");
}

TEST_F(ExtrudeCreation, BossRestoresApplicationToggle11) {
    host.SetToggle(11, 1);
    OpenBaseBlock(0.1, 0.06, 0.02);
    ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.02));
    // The refusal sends the call down its failure path, where the toggle must come back to 1 too.
    host.FailCall("IModelDoc::InsertBossExtrusion", S_FALSE);
    EXPECT_EQ(manager->CreateBossExtrude(hostapi::kEndBlind, 0.01, 0, 0.0, 0), 0);
    EXPECT_EQ(document->m_nErrorCode, 0) << "a refused host call sets no error code";
    EXPECT_EQ(host.Toggle(11), 1);
}

TEST_F(ExtrudeCreation, UnusableCutProfileIsDeletedAndReportedAsAFailure) {
    for (const int allowFailed : {0, 1}) {
        SCOPED_TRACE(allowFailed);
        TearDown();
        SetUp();
        // Has to follow SetUp, which sets this switch to 0.
        KVDocument::m_bAllowFailedFeatureCreation = allowFailed;
        OpenBaseBlock(0.1, 0.06, 0.02);
        const LONG features = FeatureCount();
        const double before = Volume();
        ASSERT_EQ(manager->OpenSketchPlaneThroughPoints({0, 0, 0.02}, {1, 0, 0.02}, {0, 1, 0.02}), 1);
        // A single line encloses no area, so the host cannot cut with it.
        ASSERT_EQ(manager->CreateSketchLine({0.02, 0.02, 0.02}, {0.05, 0.02, 0.02}), 1);
        // Counted while the sketch exists; one less afterwards means that the sketch was removed
        // and nothing was added.
        const LONG withSketch = FeatureCount();
        // The result equals the switch: 0 with error 1004 when failures are not allowed, 1 with
        // error 0 when they are.
        EXPECT_EQ(manager->CreateCutExtrude(hostapi::kEndBlind, 0.005, 0, 0.0, nullptr, 0), allowFailed);
        EXPECT_EQ(document->m_nErrorCode, allowFailed == 1 ? 0 : 1004);
        EXPECT_FALSE(SketchOpen());
        EXPECT_EQ(FeatureCount(), withSketch - 1) << "the sketch is gone, no cut was made";
        EXPECT_GE(FeatureCount(), features);
        EXPECT_DOUBLE_EQ(Volume(), before);
    }
}

TEST_F(ExtrudeCreation, FeatureCountCheckDecidesTheResult) {
    struct Case {
        const char* name;
        int check;
        int allowFailed;
        bool miscount;
        int result;
        int error;
    };
    // The error column tells three outcomes apart: 77 means the code was left alone, 1004 that a
    // miscount was reported, and 0 that the allowed failure reset it. With the check off the
    // injected miscount has no effect.
    const Case cases[] = {
        {"count grew by one", 1, 0, false, 1, 77},
        {"count did not grow by one", 1, 0, true, 0, 1004},
        {"failed creation allowed", 1, 1, true, 1, 0},
        {"check off", 0, 0, true, 1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KVDocument::m_bPerformFeatCountCheck = c.check;
        KVDocument::m_bAllowFailedFeatureCreation = c.allowFailed;
        OpenBaseBlock(0.1, 0.06, 0.02);
        ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.02));
        // An arbitrary marker, so that a code left untouched can be told from one set to 0.
        document->m_nErrorCode = 77;
        // The first count stops at the first feature: the count seems to jump.
        if (c.miscount) host.FailCall("IModelDoc::GetFirstFeature", S_FALSE, hoststandin::FailureMode::Once);
        // Drops the calls made while preparing the part, so the count below covers the cut alone.
        host.ClearCallLog();
        EXPECT_EQ(manager->CreateCutExtrude(hostapi::kEndBlind, 0.005, 0, 0.0, nullptr, 0), c.result);
        EXPECT_EQ(document->m_nErrorCode, c.error);
        // Read before the fixture's readers go back to the model, so that they cannot add to the
        // count.
        EXPECT_EQ(host.CallCount("IModelDoc::GetFirstFeature") > 0, c.check == 1);
        EXPECT_TRUE(LastExtrusion()) << "the host made the cut in every case";
    }
}

TEST_F(ExtrudeCreation, VolumeBossRunsOutOfThePartOnEitherSketchRoute) {
    // The boss is drawn from its foot: on the picked part face, or (picking refused) on the
    // plane of the foot of its own solid, which looks the other way.
    for (const bool picking : {true, false}) {
        SCOPED_TRACE(picking ? "on the part face" : "on the face's plane");
        TearDown();
        SetUp();
        if (!picking) host.FailCall("IModelDoc::SelectByRay", S_FALSE);
        ASSERT_EQ(Recognise(testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01)), 1);
        OpenBaseBlock(0.1, 0.06, 0.02);
        // The feature is built on an AFS held by the fixture's set, which stays alive until the
        // next TearDown.
        auto* boss = new CBossExtrudeFeature(set->get_afs(0));
        document->GetFeatureList().AddTail(boss);
        document->SetCurrentFeature(boss);
        const double before = Volume();
        ASSERT_EQ(boss->CreateInModeller(), 1) << host.LastCreationFailure(kTitle);
        // The gain proves the direction: a boss running into the block would overlap material
        // already there and not add its full 6e-6.
        EXPECT_NEAR(Volume() - before, 0.03 * 0.02 * 0.01, 1e-12);
    }
}

TEST_F(ExtrudeCreation, CutUpToNextFromThePartsOwnFaceRunsThroughIt) {
    OpenBaseBlock(0.1, 0.06, 0.02);
    const double before = Volume();
    ASSERT_NO_FATAL_FAILURE(OpenTopRectangleSketch(0.02));
    // The depth passed is 0.0, so only the end condition sets the length.
    ASSERT_EQ(manager->CreateCutExtrude(hostapi::kEndUpToNext, 0.0, 0, 0.0, nullptr, 0), 1)
        << host.LastCreationFailure(kTitle);
    // Area 6e-4 times the full height 0.02 gives 1.2e-5; the face that carries the sketch does not
    // count as the next one.
    EXPECT_NEAR(before - Volume(), 0.03 * 0.02 * 0.02, 1e-12);
}

}  // namespace
