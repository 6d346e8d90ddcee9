// Profile sketches drawn from real faces: a face with an inner loop gives one sketch of both
// contours that extrudes to the face's region; the relation steps as the host records them;
// entities off the sketch plane and refused by the host; the free helpers of the drawing
// (snapping, arc sense, point tests) and the exact reference-plane look-ups.
#include "recognition/automatic/tests/CreationTestSupport.h"

#include "recognition/automatic/ProfileSketchFunctions.h"
#include "recognition/interactive/CReferencePlaneFeature.h"
#include "modeler/FacePredicates.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GrooveFixtures.h"

#include <functional>

namespace {

using creationtest::CreationFixture;

constexpr double kPi = 3.14159265358979;

// Adds three look-ups to the shared creation fixture. Each one queries the host again when called,
// so a test that has just cut, extruded or changed a sketch calls it again to see the new state.
class ProfileSketch : public CreationFixture {
protected:
    MOD_BODY PartBody() {
        CComQIPtr<IPartDoc> part(model.p);
        CComPtr<IBody2> hostBody;
        part->GetBody(&hostBody);
        return MOD_BODY(hostBody.p);
    }
    /// The part's top face at height (outward normal +z).
    MOD_FACE TopFace(double height) { return PlanarFace(PartBody(), FRZAxis, FRPosition(0, 0, height)); }
    // Walks the feature history in order and returns the first sketch whose edited flag is set, or
    // nullopt when no sketch is being edited. The record comes back by value, so a test asks again
    // after a step that changes the sketch.
    std::optional<hoststandin::SketchRecord> OpenSketchRecord() {
        for (const auto& feature : host.FeatureHistory(kTitle)) {
            auto sketch = host.SketchOf(kTitle, feature.name);
            if (sketch && sketch->edited) return sketch;
        }
        return std::nullopt;
    }
};

TEST_F(ProfileSketch, FaceWithAnInnerLoopGivesBothContoursInOneSketch) {
    ASSERT_NO_FATAL_FAILURE(OpenBase(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005)));
    const MOD_FACE top = TopFace(0.01);
    ASSERT_TRUE(top.notNULL());
    // The outer rectangle and the hole's rim. Without the second loop the contour counts below
    // would prove nothing about inner loops.
    ASSERT_EQ(top.num_loops(), 2);
    ASSERT_EQ(manager->CreateSketchOnFace(top, 0), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    auto sketch = OpenSketchRecord();
    ASSERT_TRUE(sketch);
    EXPECT_EQ(sketch->referenceType, hostapi::kSelectFace) << "opened on the picked face";
    // The % operator is the dot product, so 1 for two unit vectors means that the sketch normal
    // points the same way as the face's outward normal, not merely along the same axis.
    EXPECT_NEAR(manager->m_SketchNormal % FRZAxis, 1.0, 1e-12);
    int lines = 0;
    int circles = 0;
    // Each segment is held in two frames: the model frame, where it lies at the face's height of
    // 0.01, and the sketch's own frame, where its z must be 0.
    for (const auto& segment : sketch->segments) {
        lines += segment.kind == L"line";
        circles += segment.kind == L"circle";
        EXPECT_NEAR(segment.start[2], 0.01, 1e-9);
        EXPECT_NEAR(segment.sketchStart[2], 0.0, 1e-9);
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(circles, 1);
    // The region between the contours: the rectangle less the hole.
    const double before = Volume();
    ASSERT_EQ(manager->CreateBossExtrude(hostapi::kEndBlind, 0.005, 0, 0.0, 0), 1) << host.LastCreationFailure(kTitle);
    // The gain is (0.006 - 0.0000785) * 0.005, about 2.9607e-5. Had the hole's circle been left
    // out of the profile, it would be 3.0e-5, a difference far above the tolerance.
    EXPECT_NEAR(Volume() - before, (0.1 * 0.06 - kPi * 0.005 * 0.005) * 0.005, 1e-12);
}

TEST_F(ProfileSketch, FacePlaneRouteReusesItsReferencePlane) {
    OpenBaseBlock(0.1, 0.06, 0.02);
    const MOD_FACE top = TopFace(0.02);
    ASSERT_EQ(manager->CreateSketchOnFaceAlternate(top, 0), 1);
    auto first = OpenSketchRecord();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->referenceType, hostapi::kSelectReferencePlane);
    EXPECT_EQ(first->segments.size(), 4u);
    EXPECT_NEAR(first->normal[2], 1.0, 1e-12);
    // Closes the first sketch. OpenSketchRecord returns the first sketch under edit, so with this
    // one still open the second look-up would find it again and the name comparison would hold
    // trivially.
    model->InsertSketch();
    // Counted once the first sketch and its reference plane exist, so the allowed growth of one
    // leaves room for the second sketch but not for a second plane.
    const LONG features = FeatureCount();
    ASSERT_EQ(manager->CreateSketchOnFaceAlternate(top, 0), 1);
    auto second = OpenSketchRecord();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->referenceName, first->referenceName);
    EXPECT_EQ(FeatureCount(), features + 1) << "only the new sketch";
    EXPECT_EQ(manager->GetReferencePlaneList().GetCount(), 1);
}

TEST_F(ProfileSketch, FaceThatIsNotPlanarOpensNoSketch) {
    ASSERT_NO_FATAL_FAILURE(OpenBase(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005)));
    MODENT_LIST faces;
    PartBody().all_faces(faces);
    MOD_FACE cylinder;
    // The modeler files cylinders under the cone family, so this picks the wall of the hole, the
    // plate's one curved face.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).surf_type() == MIL_CONE_FAMILY) cylinder = MOD_FACE(faces[i]);
    ASSERT_TRUE(cylinder.notNULL());
    // Both the direct route and the route through a reference plane must refuse the face with the
    // same code.
    for (const int viaPlane : {0, 1}) {
        EXPECT_EQ(manager->SelectSketchSurface(cylinder, viaPlane), 0);
        EXPECT_EQ(document->m_nErrorCode, 1001);
    }
    EXPECT_EQ(manager->CreateSketchOnFace(cylinder, 0), 0);
    EXPECT_FALSE(SketchOpen());
}

TEST_F(ProfileSketch, RelationStepsFixTheSegmentsWhenAsked) {
    struct Case {
        const char* name;
        int addConstraints;
        SHORT toggle;
        bool fixed;
    };
    // The relations appear only when the document's setting and host toggle 11 are both on; each
    // of the other two cases switches off just one of them.
    for (const Case c : {Case{"asked", 1, 1, true}, Case{"constraints off", 0, 1, false},
                         Case{"toggle 11 off", 1, 0, false}}) {
        SCOPED_TRACE(c.name);
        // The framework builds the fixture once per test, not once per table row. Rerunning the
        // pair by hand gives each case a new part, and the framework's own final TearDown matches
        // the last SetUp.
        TearDown();
        SetUp();
        KVDocument::m_bAddConstraintsToSketch = c.addConstraints;
        host.SetToggle(11, c.toggle);
        OpenBaseBlock(0.1, 0.06, 0.02);
        ASSERT_EQ(manager->CreateSketchOnFace(TopFace(0.02), 0), 1);
        auto sketch = OpenSketchRecord();
        ASSERT_TRUE(sketch);
        ASSERT_EQ(sketch->segments.size(), 4u);
        if (!c.fixed) {
            EXPECT_TRUE(sketch->relations.empty());
            continue;
        }
        // The selection grows segment by segment: the k-th request covers k segments.
        ASSERT_EQ(sketch->relations.size(), 4u);
        // The size assertion before this loop must stop the test on a mismatch, because the loop
        // indexes the relations directly.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(sketch->relations[k].name, L"sgFIXED");
            EXPECT_EQ(sketch->relations[k].entities.size(), k + 1);
        }
    }
}

// A groove under a shallow step, with its side in the plane of the step's wall: the wall is the
// only face of the groove's end plane, and it faces the other way. Sketched on that wall, the
// cut ran out of the groove into the block beyond the wall, which it met in one line. The
// profile is sketched through its own plane instead, and the cut takes the groove out.
TEST_F(ProfileSketch, CutProfileIsNotSketchedOnAFaceOfItsPlaneThatFacesAway) {
    struct Case {
        const char* name;
        kernel::Point corner;  ///< of the feature's box
        double dx, dy, dz;
        FRUnitVector profileNormal;
        FRPosition profilePoint;
        // Also the result expected from CreateSketchOnFace: 1 when a part face takes the sketch, 0
        // when the test must go on through the profile's own plane.
        int onFace;  ///< the sketch opens on the part face the profile lies on
        double depth;
        FRPosition farEnd;  ///< a point of the plane of the far end the cut leaves, facing as the profile
    };
    // In the first case the box spans x from 0.05 to 0.055, so its profile at 0.055 lies in the
    // plane of stepTo, and a cut of depth 0.005 ends at x = 0.05. Its top, 0.0345 + 0.002 =
    // 0.0365, is the step's floor, 0.0375 - 0.001. In the second case the box reaches the block's
    // top at 0.0375 and the cut ends at 0.0325.
    const Case cases[] = {
        {"groove's end in the plane of the step's wall", {0.05, 0.0, 0.0345}, 0.005, 0.023, 0.002, FRUnitVector(1, 0, 0),
         FRPosition(0.055, 0.0, 0.0), 0, 0.005, FRPosition(0.05, 0.0, 0.0)},
        {"pocket's opening on the top face", {0.07, 0.005, 0.0325}, 0.01, 0.01, 0.005, FRZAxis,
         FRPosition(0.0, 0.0, 0.0375), 1, 0.005, FRPosition(0.0, 0.0, 0.0325)},
    };
    testsupport::SteppedGrooveBlock block;
    block.length = 0.1;
    block.width = 0.023;
    block.height = 0.0375;
    block.stepFrom = 0.04;
    block.stepTo = 0.055;
    block.stepDepth = 0.001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenBase(testsupport::blockWithStepOverGrooves(block)));
        // The profile face belongs to this separate box and not to the part being cut, so the
        // sketch call has to find a face of the part that the profile lies on.
        const MOD_BODY feature = testsupport::HostSolidPart(host, kernel::makeBox(c.corner, c.dx, c.dy, c.dz).value(), L"source");
        const MOD_FACE profile = PlanarFace(feature, c.profileNormal, c.profilePoint);
        ASSERT_TRUE(profile.notNULL());
        const int onFace = manager->CreateSketchOnFace(profile, 0);
        EXPECT_EQ(onFace, c.onFace);
        // The refused first attempt must leave the manager able to open the sketch by the other
        // route straight away.
        if (onFace != 1) {
            ASSERT_EQ(manager->CreateSketchOnFaceAlternate(profile, 0), 1);
        }
        const double before = Volume();
        ASSERT_EQ(manager->CreateCutExtrude(hostapi::kEndBlind, c.depth, 0, 0.0, nullptr, 0), 1)
            << host.LastCreationFailure(kTitle);
        // The loss equals the whole box, 2.3e-7 in the first case and 5e-7 in the second. A cut
        // that ran the wrong way or only grazed the block would remove a different volume.
        EXPECT_NEAR(before - Volume(), c.dx * c.dy * c.dz, 1e-12);
        EXPECT_TRUE(PlanarFace(PartBody(), c.profileNormal, c.farEnd).notNULL()) << "the cut's far end";
    }
}

TEST_F(ProfileSketch, FirstPointOfAFeatureSketchIsFixed) {
    OpenBaseBlock(0.1, 0.06, 0.02);
    ASSERT_EQ(manager->CreateSketchOnFace(TopFace(0.02), 0), 1);
    ASSERT_EQ(manager->CreateCutExtrude(hostapi::kEndBlind, 0.005, 0, 0.0, nullptr, 0), 1);
    CComPtr<IFeature> cut;
    // Index 0 counted from the end is the newest feature, here the cut just made.
    model->GetFeatureFromEnd(0, &cut);
    EXPECT_EQ(FixFeatureSketchFirstPoint(model, nullptr), 0);
    ASSERT_EQ(FixFeatureSketchFirstPoint(model, cut), 1);
    // Fixing the point leaves the cut's sketch open for editing, which is what lets this look-up
    // find it.
    auto sketch = OpenSketchRecord();
    ASSERT_TRUE(sketch);
    ASSERT_EQ(sketch->relations.size(), 1u);
    EXPECT_EQ(sketch->relations[0].name, L"sgFIXED");
    EXPECT_EQ(sketch->relations[0].entities, std::vector<std::wstring>{L"point 1"});
}

TEST_F(ProfileSketch, EntitiesOffTheSketchPlaneOrRefusedSetTheErrorCode) {
    OpenBaseBlock(0.1, 0.06, 0.02);
    // The points are the origin, a point along x and a point along y, so the sketch lies in the
    // plane z = 0.02.
    ASSERT_EQ(manager->OpenSketchPlaneThroughPoints({0, 0, 0.02}, {1, 0, 0.02}, {0, 1, 0.02}), 1);
    struct Case {
        const char* name;
        double offset;
        int result;
        int error;
    };
    // The accepted 5e-7 and the refused 2e-6 bracket the plane tolerance without fixing its exact
    // value, and the negative offset shows that the distance counts on both sides of the plane.
    for (const Case c : {Case{"on the plane", 0.0, 1, 0}, Case{"5e-7 off", 5e-7, 1, 0}, Case{"2e-6 off", 2e-6, 0, 1002},
                         Case{"2e-6 below", -2e-6, 0, 1002}}) {
        SCOPED_TRACE(c.name);
        // A refused entity leaves 1002 behind, so the code is cleared to keep one case from
        // deciding the next.
        document->m_nErrorCode = 0;
        const double z = 0.02 + c.offset;
        EXPECT_EQ(manager->CreateSketchLine({0.01, 0.01, 0.02}, {0.02, 0.01, z}), c.result);
        // The arguments are centre, start and end. Only the start leaves the plane here, as only
        // the end does for the line above, so one stray point is enough for a refusal.
        EXPECT_EQ(manager->CreateSketchArc({0.03, 0.03, 0.02}, {0.04, 0.03, z}, {0.03, 0.04, 0.02}, 1), c.result);
        EXPECT_EQ(document->m_nErrorCode, c.error);
    }
    // S_FALSE is a success code in COM, so a check with SUCCEEDED would not notice these refusals.
    host.FailCall("IModelDoc::CreateSketchArc", S_FALSE);
    host.FailCall("IModelDoc::CreateSketchLine", S_FALSE);
    host.FailCall("IModelDoc::CreateSketchCircle", S_FALSE);
    document->m_nErrorCode = 0;
    EXPECT_EQ(manager->CreateSketchLine({0.01, 0.01, 0.02}, {0.02, 0.01, 0.02}), 0);
    EXPECT_EQ(document->m_nErrorCode, 0) << "a refused line sets no code";
    EXPECT_EQ(manager->CreateSketchCircle({0.05, 0.03, 0.02}, {0.06, 0.03, 0.02}), 1) << "circles always succeed";
    EXPECT_EQ(manager->CreateSketchArc({0.03, 0.03, 0.02}, {0.04, 0.03, 0.02}, {0.03, 0.04, 0.02}, 1), 0);
    // The three refusals differ: the line reports failure through its result alone, the circle
    // reports success, and the arc returns 0 and sets 1003.
    EXPECT_EQ(document->m_nErrorCode, 1003);
}

TEST(ProfileSketchHelpers, SnappingMovesTheNearestEndOntoTheNearestReference) {
    struct Case {
        const char* name;
        FRPosition start, end, first, second;
        FRPosition snappedStart, snappedEnd;
    };
    // Of the four distances between an end and a reference, the smallest decides, and only that
    // end moves. In the first case start to second is 0.01 against 1.01, 2 and 1, so start becomes
    // (1, 0, 0). In the third the smallest is still 8, yet start moves to -5. In the last the
    // distance 0 at the start wins, so the end keeps its gap of 0.1.
    const Case cases[] = {
        {"start joins the previous end", {1.01, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {"end joins the previous start", {5, 0, 0}, {0.01, 0, 0}, {0, 0, 0}, {1, 1, 0}, {5, 0, 0}, {0, 0, 0}},
        {"no distance limit", {3, 0, 0}, {9, 0, 0}, {-5, 0, 0}, {-6, 0, 0}, {-5, 0, 0}, {9, 0, 0}},
        {"start already on the first reference", {0, 0, 0}, {5, 5, 0}, {0, 0, 0}, {5, 5.1, 0}, {0, 0, 0}, {5, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because SnapSegmentEnds moves the points in place.
        FRPosition s = c.start;
        FRPosition e = c.end;
        EXPECT_EQ(SnapSegmentEnds(s, e, c.first, c.second), 1);
        EXPECT_EQ(IsSamePoint(s, c.snappedStart), 1) << s.x();
        EXPECT_EQ(IsSamePoint(e, c.snappedEnd), 1) << e.x();
    }
}

TEST(ProfileSketchHelpers, ArcSenseAndPointTests) {
    // The points are start, a point on the way and end. Going from +x over +y to -x is
    // counter-clockwise seen against the normal, giving 1; passing through -y or reversing the
    // normal gives -1.
    EXPECT_EQ(GetArcSense({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, FRZAxis), 1);
    EXPECT_EQ(GetArcSense({1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, FRZAxis), -1);
    EXPECT_EQ(GetArcSense({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, -FRZAxis), -1);
    EXPECT_EQ(GetArcSense({1, 0, 0}, {0, 1, 0}, {1, 0, 0}, FRZAxis), -1) << "a closed circle has no turn";

    // The points are about 1.27e-6 apart but count as the same, so the limit of 1e-6 applies to
    // each coordinate and not to the distance. A difference equal to the limit is already too
    // much, and the same holds for IsNearPoint at 1e-4.
    EXPECT_EQ(IsSamePoint({0, 0, 0}, {9e-7, -9e-7, 0}), 1);
    EXPECT_EQ(IsSamePoint({0, 0, 0}, {0, 0, 1e-6}), 0);
    EXPECT_EQ(IsNearPoint({0, 0, 0}, {9e-5, 0, 0}), 1);
    EXPECT_EQ(IsNearPoint({0, 0, 0}, {0, 1e-4, 0}), 0);

    FRPosition origin;
    FRPosition x;
    FRPosition y;
    GetFacePlaneFrame({0.3, 0.2, 0.5}, FRZAxis, origin, x, y);
    EXPECT_NEAR(origin.z(), 0.5, 1e-12);
    // The * operator is the cross product, so this also fixes the handedness: swapping x and y
    // would give -1.
    EXPECT_NEAR(normalise((x - origin) * (y - origin)) % FRZAxis, 1.0, 1e-12) << "the frame spans the plane along its normal";
}

TEST_F(ProfileSketch, PointOnHostFaceIsTestedAgainstTheClosestPoint) {
    OpenBaseBlock(0.1, 0.06, 0.02);
    const MOD_FACE top = TopFace(0.02);
    EXPECT_EQ(IsPointOnHostFace({0.05, 0.03, 0.02}, top.data()), 1);
    // A point directly above the face is refused at a gap of 1e-5, although its projection falls
    // inside the boundary.
    EXPECT_EQ(IsPointOnHostFace({0.05, 0.03, 0.02 + 1e-5}, top.data()), 0);
    EXPECT_EQ(IsPointOnHostFace({0.05, 0.03, 0.02}, nullptr), 0);
}

TEST_F(ProfileSketch, ReferencePlanesAreFoundWithTheirNormalUpToRounding) {
    OpenBaseBlock(0.1, 0.06, 0.02);
    const FRUnitVector n = FRZAxis;
    // The entry goes straight into the manager's list, so the look-ups below are tested without
    // opening a sketch first.
    manager->GetReferencePlaneList().AddTail(new CReferencePlaneFeature({0, 0, 0.02}, n, document));
    CReferencePlaneFeature* found = nullptr;
    EXPECT_EQ(manager->FindReferencePlane({0, 0, 0.02}, n, found), 1);
    EXPECT_NE(found, nullptr);
    EXPECT_EQ(manager->FindReferencePlane({0.04, 0.01, 0.02}, n, found), 1) << "elsewhere on the plane";
    EXPECT_EQ(manager->FindReferencePlane({0.04, 0.01, 0.03}, n, found), 0);
    // A failed look-up clears the output pointer, which still held the plane from the successful
    // call before, so callers never keep a stale match.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(manager->FindReferencePlaneByNormal(n, found), 1);
    // A normal off in the last bits, or a point a rounding error off the plane, is the plane's.
    const FRUnitVector rounded(3e-8, 0.0, 1.0);
    // Makes sure the tilt survives normalisation: the dot product is short of 1 by about 4.5e-16,
    // so a look-up demanding exactly 1 would miss the plane.
    ASSERT_LT(rounded % n, 1.0);
    EXPECT_EQ(manager->FindReferencePlaneByNormal(rounded, found), 1);
    EXPECT_EQ(manager->FindReferencePlane({0, 0, 0.02}, rounded, found), 1);
    EXPECT_EQ(manager->FindReferencePlane({0.04, 0.01, 0.02 + 1e-12}, n, found), 1);
    // A normal at a real angle, or the opposite normal, is another plane's.
    const FRUnitVector tilted(1e-4, 0.0, 1.0);
    // This tilt leaves the dot product about 5e-9 below 1, which must already count as a different
    // direction.
    EXPECT_EQ(manager->FindReferencePlaneByNormal(tilted, found), 0);
    EXPECT_EQ(manager->FindReferencePlane({0, 0, 0.02}, tilted, found), 0);
    EXPECT_EQ(manager->FindReferencePlaneByNormal(FRUnitVector(0, 0, -1), found), 0);
    EXPECT_EQ(found, nullptr);
}

}  // namespace

namespace {

// A planar face is mappable whatever its edges' curves are (lines, circles, B-splines); a face
// that is not planar is not.
TEST_F(ProfileSketch, PlanarFacesOfEveryEdgeCurveAreMappable) {
    struct Case {
        const char* name;
        // A function rather than a finished shape, so that each part is built only when its case
        // runs, after the fixture has been set up again.
        std::function<kernel::Shape()> part;
        FRUnitVector normal;
        double height;
    };
    const Case cases[] = {
        {"lines and a circle", [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); }, FRZAxis, 0.01},
        {"a B-spline oval", [] { return testsupport::loftWithTorusRing(0.08, 0.05, 0.03, 0.01, 0.002); }, -FRZAxis, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenBase(c.part()));
        MOD_FACE face = PlanarFace(PartBody(), c.normal, FRPosition(0, 0, c.height));
        ASSERT_TRUE(face.notNULL());
        EXPECT_EQ(document->IsSketchMappable(face), 1);
        MODENT_LIST faces;
        PartBody().all_faces(faces);
        int curved = 0;
        for (int i = 0; i < faces.num_ents(); ++i) {
            MOD_FACE other(faces[i]);
            // Planar faces are passed over, since only the refusal of curved ones is tested in
            // this loop.
            if (IsPlanarFace(other)) continue;
            ++curved;
            EXPECT_EQ(document->IsSketchMappable(other), 0);
        }
        // Without at least one curved face the loop would have tested nothing and still passed.
        EXPECT_GT(curved, 0);
    }
}

}  // namespace
