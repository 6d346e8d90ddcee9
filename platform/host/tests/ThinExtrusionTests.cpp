// Thin extrusions of a rectangle: walls outside, inside, about and on both sides of it, open
// or capped at both ends, checked by the volume of the walls; a thin cut out of the plate;
// the values and profiles a thin extrusion refuses; and the revolve calls that hand out their
// feature.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IModelDoc2.h"

#include <numbers>

namespace {

constexpr double kA = 0.04;   // the rectangle along x
constexpr double kB = 0.03;   // and along y
constexpr double kDepth = 0.02;

class ThinExtrusionTest : public hosttest::SolidFeatureTest {
protected:
    void SetUp() override {
        SolidFeatureTest::SetUp();
        Fresh();
    }
    /// A new empty part to extrude in.
    void Fresh() {
        EmptyPart();
        model = document;
        ASSERT_TRUE(model);
    }
    void RectangleSketch() {
        SketchOn(L"Front Plane");
        Rectangle(0, 0, kA, kB, 0);
    }
    struct Wall {
        LONG type = hostapi::kThinWallOutside;
        double thickness1 = 0.0;
        double thickness2 = 0.0;
        SHORT capEnds = 0;
        double capStart = 0.0;
        double capEnd = 0.0;
        SHORT oneDirection = 1;
    };
    HRESULT ThinBoss(const Wall& w) {
        return model->InsertBossExtrusionThin(w.oneDirection, 0, 0, hostapi::kEndBlind, hostapi::kEndBlind, kDepth,
                                              kDepth, 0, 0, 0, 0, 0, 0, 0, 0, w.thickness1, w.thickness2, w.capStart,
                                              w.type, 0, w.capEnds, w.capEnd);
    }
    /// The body is valid and of the volume.
    testing::AssertionResult VolumeIs(double expected) {
        CComPtr<IBody2> body = hosttest::BodyOf(document);
        if (!body) return testing::AssertionFailure() << "the part has no single body";
        LONG faults = -1;
        body->Check(&faults);
        if (faults != 0) return testing::AssertionFailure() << "the body has " << faults << " faults";
        return testsupport::relativelyNear(Volume(), expected, 1e-9);
    }
    CComQIPtr<IModelDoc2> model;
};

/// The area between a rectangle grown by out on every side and one shrunk by in.
double Ring(double out, double in) { return (kA + 2 * out) * (kB + 2 * out) - (kA - 2 * in) * (kB - 2 * in); }

TEST_F(ThinExtrusionTest, TheWallLiesWhereItsTypeSaysAndCapsCloseItsEnds) {
    const double t = 0.002, t2 = 0.001, c1 = 0.003, c2 = 0.004;
    struct Case {
        const char* name;
        Wall wall;
        double volume;
    };
    const Case cases[] = {
        {"outside", {hostapi::kThinWallOutside, t}, Ring(t, 0) * kDepth},
        {"inside", {hostapi::kThinWallInside, t}, Ring(0, t) * kDepth},
        {"about the profile", {hostapi::kThinWallMidPlane, t}, Ring(t / 2, t / 2) * kDepth},
        {"on both sides", {hostapi::kThinWallTwoSides, t, t2}, Ring(t, t2) * kDepth},
        {"outside, capped", {hostapi::kThinWallOutside, t, 0, 1, c1, c2}, Ring(t, 0) * kDepth + kA * kB * (c1 + c2)},
        {"inside, capped",
         {hostapi::kThinWallInside, t, 0, 1, c1, c2},
         Ring(0, t) * kDepth + (kA - 2 * t) * (kB - 2 * t) * (c1 + c2)},
        {"both directions", {hostapi::kThinWallOutside, t, 0, 0, 0, 0, 0}, Ring(t, 0) * 2 * kDepth},
        {"caps meeting half way", {hostapi::kThinWallOutside, t, 0, 1, kDepth / 2, kDepth / 2},
         (kA + 2 * t) * (kB + 2 * t) * kDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        RectangleSketch();
        EXPECT_EQ(ThinBoss(c.wall), S_OK) << Failure();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeBoss);
        EXPECT_TRUE(VolumeIs(c.volume));
    }
}

TEST_F(ThinExtrusionTest, AThinCutTakesTheWallOutOfThePlateAndSuppressionGivesItBack) {
    // The plate of the fixture, its top at kThickness: a groove round a rectangle, half deep.
    auto opened = host.OpenPartFromShape(
        testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius), L"grooved");
    ASSERT_TRUE(opened);
    document = *opened;
    model = document;
    const double before = Volume();
    SketchOnTop();
    Rectangle(0.005, 0.005, 0.025, 0.02, kThickness);
    const double t = 0.001;
    ASSERT_EQ(model->InsertCutExtrusionThin(1, 0, 0, hostapi::kEndBlind, hostapi::kEndBlind, kThickness / 2, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, t, 0, 0, hostapi::kThinWallOutside, 0, 0, 0),
              S_OK)
        << Failure();
    const double groove = ((0.02 + 2 * t) * (0.015 + 2 * t) - 0.02 * 0.015) * kThickness / 2;
    EXPECT_TRUE(VolumeIs(before - groove));
    ASSERT_TRUE(Suppress(LastFeature(), hostapi::kSuppress));
    EXPECT_TRUE(VolumeIs(before));
    ASSERT_TRUE(Suppress(LastFeature(), hostapi::kUnsuppress));
    EXPECT_TRUE(VolumeIs(before - groove));
}

TEST_F(ThinExtrusionTest, WallsAndCapsThatCannotBeAreRefused) {
    struct Case {
        const char* name;
        Wall wall;
    };
    const Case cases[] = {
        {"no thickness", {hostapi::kThinWallOutside, 0.0}},
        {"an unknown type", {7, 0.002}},
        {"no second thickness", {hostapi::kThinWallTwoSides, 0.002, 0.0}},
        {"a cap of nothing", {hostapi::kThinWallOutside, 0.002, 0, 1, 0.0, 0.003}},
        {"caps deeper than it", {hostapi::kThinWallOutside, 0.002, 0, 1, 0.01, 0.011}},
        {"caps both ways", {hostapi::kThinWallOutside, 0.002, 0, 1, 0.003, 0.003, 0}},
        {"walls that meet inside", {hostapi::kThinWallInside, 0.02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        RectangleSketch();
        const LONG before = FeatureCount();
        EXPECT_EQ(ThinBoss(c.wall), S_FALSE);
        EXPECT_FALSE(Failure().empty());
        EXPECT_EQ(FeatureCount(), before);
    }
    // An open profile bounds no region to grow a wall about.
    Fresh();
    SketchOn(L"Front Plane");
    Line({0, 0, 0}, {kA, 0, 0});
    Line({kA, 0, 0}, {kA, kB, 0});
    EXPECT_EQ(ThinBoss({hostapi::kThinWallOutside, 0.002}), S_FALSE);
}

TEST_F(ThinExtrusionTest, TheRevolveCallsHandOutTheirFeature) {
    // A rectangle beside the y axis of the front plane, turned a quarter turn about it.
    const double pi = std::numbers::pi;
    for (const LONG merge : {1, 0}) {
        SCOPED_TRACE(merge);
        Fresh();
        SketchOn(L"Front Plane");
        Rectangle(0.01, 0.0, 0.02, 0.01, 0);
        CentreLine({0, 0, 0}, {0, 1, 0});
        CComPtr<IFeature> revolve;
        const HRESULT status = model->InsertRevolve(pi / 2, 0, 0, hostapi::kRevolveOneDirection, merge, &revolve);
        if (merge == 0) {
            EXPECT_EQ(status, S_FALSE);
            EXPECT_FALSE(revolve);
            continue;
        }
        ASSERT_EQ(status, S_OK) << Failure();
        ASSERT_TRUE(revolve);
        EXPECT_EQ(hosttest::FeatureTypeName(revolve), hostapi::kTypeRevolution);
        // Pappus: the area times the path of its centroid (radius 0.015) over a quarter turn.
        EXPECT_TRUE(VolumeIs(0.01 * 0.01 * 0.015 * pi / 2));
    }
}

TEST_F(ThinExtrusionTest, AThinRevolveTurnsTheWallOfItsProfileAndAFullTurnIsRefused) {
    // The square 0.01 beside the y axis of the front plane, its middle 0.015 from the axis:
    // by Pappus the wall's area in the profile's plane times the path of its middle.
    const double pi = std::numbers::pi;
    const double t = 0.001, side = 0.01, middle = 0.015;
    struct Case {
        const char* name;
        double angle;
        LONG type;
        HRESULT status;
        double volume;
    };
    const Case cases[] = {
        {"outside, a quarter turn", pi / 2, hostapi::kThinWallOutside, S_OK,
         ((side + 2 * t) * (side + 2 * t) - side * side) * middle * pi / 2},
        {"inside, half a turn", pi, hostapi::kThinWallInside, S_OK,
         (side * side - (side - 2 * t) * (side - 2 * t)) * middle * pi},
        {"a full turn", 2 * pi, hostapi::kThinWallOutside, S_FALSE, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        SketchOn(L"Front Plane");
        Rectangle(0.01, 0.0, 0.02, 0.01, 0);
        CentreLine({0, 0, 0}, {0, 1, 0});
        CComQIPtr<IPartDoc> part(document);
        ASSERT_TRUE(part);
        const LONG before = FeatureCount();
        ASSERT_EQ(part->FeatureRevolveThin(c.angle, 0, 0, hostapi::kRevolveOneDirection, t, 0, c.type), c.status)
            << Failure();
        if (c.status != S_OK) {
            EXPECT_EQ(FeatureCount(), before);
            continue;
        }
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeRevolution);
        EXPECT_TRUE(VolumeIs(c.volume));
    }
}

}  // namespace
