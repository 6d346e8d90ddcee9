// Sweeps and lofts on real solids opened in the host stand-in: a straight sweep along a slanted
// path, a sweep round an arc, a cut sweep from the end walls and from the side walls of a
// pocket, a bar standing on a plate swept from its top down to the plate, ruled lofts between
// two squares, and the faces between which nothing is swept.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps the faces in the order given, which matters: the first end face becomes the start of the
// sweep and the second its end. Null faces are not filtered out, so the tests assert notNULL
// before passing them.
AFRList<IFace*> ListOf(std::initializer_list<MOD_FACE> faces) {
    AFRList<IFace*> list;
    for (const MOD_FACE& face : faces) list.add(static_cast<IFace*>(face.data()));
    return list;
}

QLMSweepControls Controls() {
    QLMSweepControls controls;
    controls.SetRecognizeSweepsWithInnerLoops(0);
    controls.SetSweepTolerance(0.13);
    return controls;
}

class Sweeps : public modelertest::PartFixture {};

TEST_F(Sweeps, ASlantedBarIsAStraightSweepFromItsBottomToItsTop) {
    // The 0.02 x 0.01 section is carried 0.03 in x, 0.01 in y and 0.05 in z. Its centre starts at
    // (0.01, 0.005, 0), so the path ends at (0.04, 0.015, 0.05), the numbers checked below.
    Open(testsupport::slantedBar(0.02, 0.01, 0.03, 0.01, 0.05));
    const MOD_FACE bottom = modelertest::PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.05));
    ASSERT_TRUE(bottom.notNULL() && top.notNULL());
    QLMSweepFeature* raw = nullptr;
    ASSERT_TRUE(QlrRecognizeSweepFeaturesFromEndFaces(ListOf({bottom, top}), raw, Controls()).ok());
    ASSERT_NE(raw, nullptr);
    // The call hands the feature out through a raw pointer and the caller owns it; taking it over
    // here frees it even when a later ASSERT returns.
    std::unique_ptr<QLMSweepFeature> sweep(raw);
    EXPECT_EQ(sweep->GetSweepType(), SWEEP_EITHER);
    EXPECT_EQ(sweep->GetCreatedShellFaces().num_entry(), 4);
    EXPECT_NEAR(sweep->GetStartPosition()[0], 0.01, 1e-9);
    EXPECT_NEAR(sweep->GetEndPosition()[0], 0.04, 1e-9);
    EXPECT_NEAR(sweep->GetEndPosition()[2], 0.05, 1e-9);
    AFRList<QLMSweepSketch*> path = sweep->GetSketchList();
    ASSERT_EQ(path.num_entry(), 1);
    ASSERT_NE(path[0]->GetCurve(), nullptr);
    SHORT line = 0;
    ASSERT_EQ(path[0]->GetCurve()->IsLine(&line), S_OK);
    EXPECT_EQ(line, 1);
    EXPECT_NEAR(path[0]->GetEndPos()[1], 0.015, 1e-9);
    ASSERT_NE(sweep->GetStartProfile(), nullptr);
    EXPECT_EQ(MOD_BODY(sweep->GetStartProfile()).num_faces(), 1);
    EXPECT_NEAR(MOD_BODY(sweep->GetEndProfile()).face().area(), 0.02 * 0.01, 1e-12);
    EXPECT_NEAR(sweep->GetFeatureSolid().volume(), body.volume(), 1e-12);
}

TEST_F(Sweeps, ABarStandingOnAPlateIsASweepFromItsTopDownToThePlate) {
    // A 0.01 x 0.008 bar swept by (0.006, 0.002, 0.012) from its corner (0.02, 0.02) on a 0.01 plate.
    Open(testsupport::plateWithSlantedBars(0.12, 0.06, 0.01, 0.01, 0.008, 0.006, 0.002, 0.012, {{0.02, 0.02}}));
    // The plate's top is at 0.01 and the bar rises by 0.012, so the bar's top is at 0.022.
    const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.022));
    const MOD_FACE plate = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01));
    ASSERT_TRUE(top.notNULL() && plate.notNULL());
    const double bar = 0.01 * 0.008 * 0.012;
    // Centres of the bar's section: on the plate (0.02 + 0.01 / 2, 0.02 + 0.008 / 2) = (0.025,
    // 0.024), and on top the same moved by (0.006, 0.002) to (0.031, 0.026).
    const FRPosition onTop(0.031, 0.026, 0.022);
    const FRPosition onPlate(0.025, 0.024, 0.01);
    struct Case {
        const char* name;
        MOD_FACE first;
        MOD_FACE second;
        FRPosition start;
        FRPosition end;
    };
    // The foot is no face of the body: the profile at the plate is the top moved down onto it.
    const Case cases[] = {{"top first", top, plate, onTop, onPlate}, {"plate first", plate, top, onPlate, onTop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLMSweepFeature* raw = nullptr;
        ASSERT_TRUE(QlrRecognizeSweepFeaturesFromEndFaces(ListOf({c.first, c.second}), raw, Controls()).ok());
        ASSERT_NE(raw, nullptr);
        std::unique_ptr<QLMSweepFeature> sweep(raw);
        EXPECT_EQ(sweep->GetSweepType(), SWEEP_EITHER);
        EXPECT_EQ(sweep->GetCreatedShellFaces().num_entry(), 4) << "the bar's sides, not the plate's";
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(sweep->GetStartPosition()[i], c.start[i], 1e-9);
            EXPECT_NEAR(sweep->GetEndPosition()[i], c.end[i], 1e-9);
        }
        ASSERT_EQ(sweep->GetSketchList().num_entry(), 1);
        // The plate may be either end, so the profile lying on it is the start one when the plate
        // was passed first and the end one otherwise.
        const MOD_FACE foot = MOD_BODY(c.first == plate ? sweep->GetStartProfile() : sweep->GetEndProfile()).face();
        ASSERT_TRUE(foot.notNULL());
        EXPECT_NEAR(foot.area(), 0.01 * 0.008, 1e-12);
        EXPECT_NEAR(foot.getPointOnFace().z(), 0.01, 1e-9);
        EXPECT_NEAR(sweep->GetFeatureSolid().volume(), bar, 1e-12) << "the bar alone, not the plate";
    }
}

// As with the bar on its plate, both faces point up at different heights, but here the lower one
// is a pocket floor, 0.008 below the top. The call must give an error and leave the pointer null
// whichever face comes first.
TEST_F(Sweeps, FacesFacingOneWayWithNothingStandingBetweenThemAreRefused) {
    Open(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.02, 0.008));
    const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.02));
    const MOD_FACE floor = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.012));
    ASSERT_TRUE(top.notNULL() && floor.notNULL());
    // The pocket's walls meet its floor concavely and the top convexly, but the top is no free end.
    for (const auto& faces : {ListOf({top, floor}), ListOf({floor, top})}) {
        QLMSweepFeature* sweep = nullptr;
        EXPECT_FALSE(QlrRecognizeSweepFeaturesFromEndFaces(faces, sweep, Controls()).ok());
        EXPECT_EQ(sweep, nullptr);
    }
}

TEST_F(Sweeps, ACurvedBarIsASweepRoundAnArc) {
    Open(testsupport::curvedBar(0.03, 0.01, 0.008, kPi / 2));
    const MOD_FACE start = modelertest::PlanarFace(body, -FRYAxis, FRPosition(0, 0, 0));
    // A quarter turn about the Z axis carries the section from the plane y = 0, where it faces -Y,
    // to the plane x = 0, where it faces -X.
    const MOD_FACE end = modelertest::PlanarFace(body, -FRXAxis, FRPosition(0, 0, 0));
    ASSERT_TRUE(start.notNULL() && end.notNULL());
    QLMSweepFeature* raw = nullptr;
    ASSERT_TRUE(QlrRecognizeSweepFeaturesFromEndFaces(ListOf({start, end}), raw, Controls()).ok());
    std::unique_ptr<QLMSweepFeature> sweep(raw);
    EXPECT_EQ(sweep->GetSweepType(), SWEEP_FOLLOW_PATH);
    EXPECT_EQ(sweep->GetCreatedShellFaces().num_entry(), 4);
    AFRList<QLMSweepSketch*> path = sweep->GetSketchList();
    ASSERT_EQ(path.num_entry(), 1);
    SHORT circle = 0;
    ASSERT_EQ(path[0]->GetCurve()->IsCircle(&circle), S_OK);
    EXPECT_EQ(circle, 1);
    double values[7] = {};
    ASSERT_EQ(path[0]->GetCurve()->GetCircleParameters(values), S_OK);
    // values[6] is the radius: the bar's inner radius 0.03 plus half its width 0.01 gives 0.035.
    // The path starts at that distance on the x axis and ends at it on the y axis.
    EXPECT_NEAR(values[6], 0.035, 1e-9) << "the path runs through the middle of the profile";
    // values[5] is the z part of the circle's axis; the axis may point either way, so the sign is
    // ignored.
    EXPECT_NEAR(std::fabs(values[5]), 1.0, 1e-9);
    EXPECT_NEAR(path[0]->GetStartPos()[0], 0.035, 1e-9);
    EXPECT_NEAR(path[0]->GetEndPos()[1], 0.035, 1e-9);
    EXPECT_NEAR(sweep->GetFeatureSolid().volume(), body.volume(), 1e-12);
}

TEST_F(Sweeps, APocketIsACutSweepFromItsEndWallsAndFromItsSideWalls) {
    Open(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.02, 0.008));
    // The pocket spans x from 0.03 to 0.07, y from 0.02 to 0.04 and z from 0.012 to 0.02. Its
    // walls face into the empty space, so the wall at the lower x points along +X.
    const MOD_FACE first = modelertest::PlanarFace(body, FRXAxis, FRPosition(0.03, 0, 0));
    const MOD_FACE second = modelertest::PlanarFace(body, -FRXAxis, FRPosition(0.07, 0, 0));
    const MOD_FACE floor = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.012));
    const MOD_FACE near = modelertest::PlanarFace(body, FRYAxis, FRPosition(0, 0.02, 0));
    const MOD_FACE far = modelertest::PlanarFace(body, -FRYAxis, FRPosition(0, 0.04, 0));
    ASSERT_TRUE(first.notNULL() && second.notNULL() && floor.notNULL() && near.notNULL() && far.notNULL());
    const double pocket = 0.04 * 0.02 * 0.008;

    CutSweepFeatureInfo* raw = nullptr;
    ASSERT_TRUE(QlrRecognizeCutSweepFeaturesFromEndFaces2(ListOf({first, second}), raw, Controls()).ok());
    std::unique_ptr<CutSweepFeatureInfo> fromEnds(raw);
    AFRList<IFace*> faces;
    // The floor and all four walls, the two end walls passed in among them; the return value is
    // the number of faces put in the list.
    EXPECT_EQ(fromEnds->GetFeatureFace(faces), 5);
    AFRList<ICoEdge*> path;
    ASSERT_EQ(fromEnds->GetPathCoedges(path), 1);
    MOD_COEDGE rail(path[0]);
    EXPECT_NEAR(rail.edge().length(), 0.04, 1e-12) << "the path runs the pocket's length";
    ASSERT_NE(fromEnds->GetSectionFace().GetFace(), nullptr);
    EXPECT_NE(fromEnds->GetSectionBody().GetBody(), nullptr);
    // The first face passed serves as the profile. The accessor returns a more general type, hence
    // the cast before the faces can be compared.
    EXPECT_EQ(MOD_FACE(static_cast<IFace*>(fromEnds->GetProfileFace().GetFace())), first);
    // The feature's solid is the material taken away, 0.04 * 0.02 * 0.008 = 0.0000064, and not the
    // block that is left.
    EXPECT_NEAR(MOD_BODY(static_cast<IBody*>(fromEnds->GetFeatureSolid().GetBody())).volume(), pocket, 1e-12);

    CutSweepFeatureInfo* rawSides = nullptr;
    // These three faces run along x, and the end walls are not given. The solid must still stop at
    // them, which the equal volume shows.
    ASSERT_TRUE(QlrRecognizeCutSweepFeaturesFromShellFaces2(ListOf({floor, near, far}), rawSides, Controls()).ok());
    std::unique_ptr<CutSweepFeatureInfo> fromSides(rawSides);
    EXPECT_NEAR(MOD_BODY(static_cast<IBody*>(fromSides->GetFeatureSolid().GetBody())).volume(), pocket, 1e-12);

    // The walls of the pocket are no boss: no material runs between them.
    QLMSweepFeature* boss = nullptr;
    EXPECT_FALSE(QlrRecognizeSweepFeaturesFromEndFaces(ListOf({first, second}), boss, Controls()).ok());
    EXPECT_EQ(boss, nullptr);
}

TEST_F(Sweeps, FacesBetweenWhichNothingIsSweptAreRefused) {
    Open(testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015));
    const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.02));
    const MOD_FACE side = modelertest::PlanarFace(body, -FRXAxis, FRPosition(0, 0, 0));
    const MOD_FACE bottom = modelertest::PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE boss = modelertest::CylindricalFace(body);
    QLMSweepFeature* sweep = nullptr;
    // Four lists that hold no usable pair of ends: faces square to each other, a curved face, one
    // face alone, and the top and bottom of the block that carries the boss. The pointer is shared
    // by the rounds and must still be null after each.
    for (const auto& faces : {ListOf({top, side}), ListOf({boss, top}), ListOf({top}), ListOf({top, bottom})}) {
        EXPECT_FALSE(QlrRecognizeSweepFeaturesFromEndFaces(faces, sweep, Controls()).ok());
        EXPECT_EQ(sweep, nullptr);
    }
    CutSweepFeatureInfo* cut = nullptr;
    EXPECT_FALSE(QlrRecognizeCutSweepFeaturesFromEndFaces2(ListOf({top, bottom, side}), cut, Controls()).ok());
    EXPECT_FALSE(QlrRecognizeCutSweepFeaturesFromShellFaces2(ListOf({boss}), cut, Controls()).ok());
    EXPECT_EQ(cut, nullptr);

    // Faces of two bodies.
    MOD_BODY copy = body.copy();
    // The copy lies in the same place as the original, so this pair is set apart by the body each
    // face belongs to and not by position.
    const MOD_FACE other = modelertest::PlanarFace(copy, -FRZAxis, FRPosition(0, 0, 0));
    EXPECT_FALSE(QlrRecognizeSweepFeaturesFromEndFaces(ListOf({top, other}), sweep, Controls()).ok());
}

class Lofts : public modelertest::PartFixture {};

TEST_F(Lofts, RuledLoftsBetweenTwoSquaresAreFoundWithTheirProfiles) {
    // Without twist the squares are aligned and the sides flat; a turn of 30 degrees makes the
    // sides twisted ruled surfaces, which must be found as well.
    for (const double twist : {0.0, kPi / 6}) {
        SCOPED_TRACE(twist);
        // Clears the part of the round before. In the first round this test has opened none yet,
        // so TearDown has to cope with that.
        TearDown();
        Open(testsupport::ruledSquareLoft(0.04, 0.02, 0.03, twist));
        const MOD_FACE bottom = modelertest::PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
        const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.03));
        ASSERT_TRUE(bottom.notNULL() && top.notNULL());
        QLMLoftControls controls;
        controls.setBodyCompareFlag(0);
        AFRList<QLMLoftFeature*> lofts;
        ASSERT_TRUE(FRRecognizeBaseLoftsFromEndFaces(ListOf({bottom, top}), lofts, controls).ok());
        ASSERT_EQ(lofts.num_entry(), 1);
        std::unique_ptr<QLMLoftFeature> loft(lofts[0]);
        AFRList<QLMLoftProfileData*> profiles = loft->GetProfileList();
        ASSERT_EQ(profiles.num_entry(), 2);
        EXPECT_EQ(profiles[0]->GetCurveList().num_entry(), 4);
        EXPECT_EQ(profiles[1]->GetCurveList().num_entry(), 4);
        ASSERT_NE(loft->GetLoftParamters(), nullptr);
        EXPECT_EQ(loft->GetLoftParamters()->m_guideCurveCount, 0);
        EXPECT_EQ(loft->GetLoftParamters()->m_tangencyConditions, 0);
        // One point per profile, in the order of the faces passed: the first index picks the
        // profile and the second the coordinate, so [1][2] is the z of the top, 0.03.
        double** points = loft->GetProfilePoints();
        EXPECT_NEAR(points[0][2], 0.0, 1e-12);
        EXPECT_NEAR(points[1][2], 0.03, 1e-12);
        EXPECT_NEAR(loft->GetFeatureSolid().volume(), body.volume(), 1e-12);
    }
}

TEST_F(Lofts, FacesThatNoRuledLoftJoinsAreRefused) {
    Open(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.02, 0.008));
    const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.02));
    const MOD_FACE bottom = modelertest::PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE side = modelertest::PlanarFace(body, -FRXAxis, FRPosition(0, 0, 0));
    QLMLoftControls controls;
    // The top has the pocket's mouth cut out of it while the bottom is a plain rectangle; the
    // other two lists hold faces square to each other and a single face. An error must leave the
    // list of lofts empty.
    for (const auto& faces : {ListOf({top, bottom}), ListOf({bottom, side}), ListOf({bottom})}) {
        AFRList<QLMLoftFeature*> lofts;
        EXPECT_FALSE(FRRecognizeBaseLoftsFromEndFaces(faces, lofts, controls).ok());
        EXPECT_EQ(lofts.num_entry(), 0);
    }
}

}  // namespace
