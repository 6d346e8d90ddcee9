// The curve classifier on edges of real solids opened in the host stand-in, and its fits on
// sample points at the boundary of their tolerances.
#include "modeler/CurveClassification.h"
#include "modeler/SimGeomCurve.h"
#include "modeler/SimGeomTolerance.h"
#include "modeler/tests/ClassifyFixtures.h"
#include "platform/windows/Interaction.h"
#include "platform/windows/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

using classifytest::PartFixture;

// Solids are built in memory and opened as parts. An edge of a wanted layer kind is picked, and
// its coedge goes through RecognizeCurveGeometry. The answer is checked twice, as a code (0 no
// curve, 1 line, 2 circle, 3 ellipse, 4 parabola) and as a description object that the caller owns
// and reads through its getters. The later tests skip the solids and hand point arrays to the fits
// directly. SetSimGeomTolerance and FitParabolas are settings that outlast a call, so a test that
// leans on a particular value sets it before it classifies.
class CurveClassificationTest : public PartFixture {
protected:
    /// The code of an edge of the given layer kind of the part.
    int Classify(int edgeKind, std::unique_ptr<CSimGeomCurve>* description = nullptr) {
        const MOD_EDGE edge = EdgeOfKind(edgeKind);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns int.
        EXPECT_TRUE(edge.notNULL());
        // The junk pointer shows whether the classifier writes its out parameter. Without a
        // description it must come back null. With one it goes into the unique_ptr, so a failing
        // call has to null it too, or the unique_ptr would delete address 0x1.
        CSimGeomCurve* curve = reinterpret_cast<CSimGeomCurve*>(0x1);
        const int code = RecognizeCurveGeometry(edge.coedge(), description != nullptr ? 1 : 0, curve);
        if (description != nullptr)
            description->reset(curve);
        else
            EXPECT_EQ(curve, nullptr);
        return code;
    }
};

// One row of the table below. The solid is a function, so it is built inside the loop under the
// row's trace. edgeKind is the layer's own type used to pick the edge, while code is the
// classifier's answer for it.
struct EdgeCase {
    std::string name;
    std::function<kernel::Shape()> solid;
    int edgeKind;
    int code;
};

TEST_F(CurveClassificationTest, EdgesOfRealSolidsGetTheirCurveCodes) {
    // The last two rows share one solid: its curved edge must give 3 and the straight chord that
    // closes it 1, so the kind decides which edge is tested.
    const EdgeCase cases[] = {
        {"box edge", [] { return classifytest::Box(0.04, 0.03, 0.02); }, MIL_LINE, 1},
        {"cylinder rim", [] { return classifytest::Cylinder(0.02, 0.05); }, MIL_CIRCLE, 2},
        {"cone rim", [] { return classifytest::Cone(0.03, 0.01, 0.04); }, MIL_CIRCLE, 2},
        {"ellipse", [] { return classifytest::EllipticCylinder(0.03, 0.02, 0.05); }, MIL_ELLIPSE, 3},
        {"tilted ellipse", [] { return classifytest::EllipticCylinder(0.03, 0.02, 0.05, FRUnitVector(1, 2, 3)); },
         MIL_ELLIPSE, 3},
        {"downward ellipse", [] { return classifytest::EllipticCylinder(0.03, 0.02, 0.05, FRUnitVector(0, 0, -1)); },
         MIL_ELLIPSE, 3},
        {"elliptical arc", [] { return classifytest::HalfEllipticPrism(0.03, 0.015, 0.01); }, MIL_ELLIPSE, 3},
        {"chord of an elliptical arc", [] { return classifytest::HalfEllipticPrism(0.03, 0.015, 0.01); }, MIL_LINE, 1},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.solid());
        std::unique_ptr<CSimGeomCurve> description;
        EXPECT_EQ(Classify(c.edgeKind, &description), c.code);
        // Stops here when no description was made, since the next line dereferences it.
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->GetType(), c.code);
    }
}

TEST_F(CurveClassificationTest, LineStartsAtTheLowerEndOfTheParameterRange) {
    Open(classifytest::Box(0.04, 0.03, 0.02));
    const MOD_EDGE edge = EdgeOfKind(MIL_LINE);
    CSimGeomCurve* curve = nullptr;
    ASSERT_EQ(RecognizeCurveGeometry(edge.coedge(), 1, curve), 1);
    std::unique_ptr<CSimGeomCurve> owned(curve);
    auto* line = dynamic_cast<CSimGeomLinearCurve*>(curve);
    ASSERT_NE(line, nullptr);
    FRPosition point, start, end, mid;
    FRUnitVector direction;
    ASSERT_TRUE(line->GetLineData(point, direction, start, end, mid));
    // The line's point belongs to the lower parameter, whichever end the edge starts from, so it
    // is compared with the position at that parameter and not with start_pos.
    const double low = std::min(edge.start_param(), edge.end_param());
    EXPECT_EQ(point, edge.coedge().param_pos(low));
    EXPECT_EQ(start, edge.start_pos());
    EXPECT_EQ(end, edge.end_pos());
    EXPECT_EQ(mid, edge.mid_pos());
    // The operator % is the dot product. Its absolute value is 1 for parallel unit vectors, so the
    // direction may run either way along the edge.
    EXPECT_NEAR(std::fabs(direction % normalise(end - start)), 1.0, 1e-12);
}

TEST_F(CurveClassificationTest, ClosedCircleGivesItsCentreRadiusAndNormal) {
    Open(classifytest::Cylinder(0.02, 0.05));
    std::unique_ptr<CSimGeomCurve> description;
    ASSERT_EQ(Classify(MIL_CIRCLE, &description), 2);
    auto* circle = dynamic_cast<CSimGeomCircularCurve*>(description.get());
    ASSERT_NE(circle, nullptr);
    FRPosition centre, start, end, mid;
    FRVector radiusVector;
    FRUnitVector normal;
    ASSERT_TRUE(circle->GetCircleData(centre, radiusVector, normal, start, end, mid));
    EXPECT_NEAR(radiusVector.len(), 0.02, 1e-9);
    EXPECT_NEAR(centre.x(), 0.0, 1e-9);
    EXPECT_NEAR(centre.y(), 0.0, 1e-9);
    // The cylinder has a rim at z = 0 and another at z = 0.05, and either may be the edge that was
    // picked.
    EXPECT_TRUE(std::fabs(centre.z()) < 1e-9 || std::fabs(centre.z() - 0.05) < 1e-9) << centre.z();
    EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-9);
    EXPECT_EQ(start, end);  // closed
    FRUnitVector axis;
    FRPosition axisPoint;
    // For a circle the axis is its normal through its centre, so both getters must agree.
    ASSERT_TRUE(circle->GetAxis(axis, axisPoint));
    EXPECT_EQ(axis, normal);
    EXPECT_EQ(axisPoint, centre);
}

TEST_F(CurveClassificationTest, EllipseGivesItsSemiAxesThroughAxisVectorAndRatio) {
    // The expected plane normal and smaller semi-axis; the larger one is 0.03 in every row.
    struct Case {
        std::function<kernel::Shape()> solid;
        FRUnitVector normal;
        double minor;
    };
    const Case cases[] = {
        {[] { return classifytest::EllipticCylinder(0.03, 0.02, 0.05); }, FRUnitVector(0, 0, 1), 0.02},
        {[] { return classifytest::EllipticCylinder(0.03, 0.02, 0.05, FRUnitVector(1, 2, 3)); }, FRUnitVector(1, 2, 3),
         0.02},
        {[] { return classifytest::HalfEllipticPrism(0.03, 0.015, 0.01); }, FRUnitVector(0, 0, 1), 0.015},
    };
    for (const Case& c : cases) {
        Open(c.solid());
        std::unique_ptr<CSimGeomCurve> description;
        ASSERT_EQ(Classify(MIL_ELLIPSE, &description), 3);
        auto* ellipse = dynamic_cast<CSimGeomEllipticalCurve*>(description.get());
        ASSERT_NE(ellipse, nullptr);
        FRPosition centre, start, end, mid;
        FRVector axisVector;
        FRUnitVector normal;
        double ratio = 0.0;
        ASSERT_TRUE(ellipse->GetEllipseData(centre, axisVector, normal, ratio, start, end, mid));
        // Either semi-axis may be the stored one.
        const double stored = axisVector.len();
        // The ratio may be above 1: a stored semi-axis of 0.02 with ratio 1.5 gives 0.03 for the
        // other. Sorting the two makes the check independent of which one was stored.
        const double other = stored * ratio;
        const double major = std::max(stored, other);
        const double minor = std::min(stored, other);
        EXPECT_NEAR(major, 0.03, 1e-6);
        EXPECT_NEAR(minor, c.minor, 1e-6);
        EXPECT_NEAR(std::fabs(normal % c.normal), 1.0, 1e-6);
        // The stored semi-axis lies in the ellipse's plane, so its dot product with the normal is
        // zero.
        EXPECT_NEAR(std::fabs(axisVector % c.normal), 0.0, 1e-6);
        // The centre lies in the ellipse's plane at the right distance from every end point.
        EXPECT_NEAR(std::fabs((start - centre) % c.normal), 0.0, 1e-6);
        // Every point of an ellipse is between the minor and the major semi-axis away from the
        // centre, so these bounds hold wherever the edge starts.
        EXPECT_LE(start.distance(centre), major + 1e-6);
        EXPECT_GE(start.distance(centre), minor - 1e-6);
    }
}

TEST_F(CurveClassificationTest, NearlyStraightArcIsALineOnlyWithinTheAngularTolerance) {
    // A chord of 0.1 m: the samples leave the chord at a sine of about 0.047 / radius.
    struct Case {
        double radius;
        double tolerance;
        int code;
    };
    // Radius 600 gives a sine of about 0.000078 and radius 400 about 0.000118. At tolerance 0.001
    // the first is a line and the second a circle, so the switch lies between them, well below the
    // tolerance itself. Raising the tolerance to 0.01 makes the second a line as well.
    for (const Case& c : {Case{600.0, 0.001, 1}, Case{400.0, 0.001, 2}, Case{400.0, 0.01, 1}}) {
        SCOPED_TRACE(c.radius);
        SetSimGeomTolerance(c.tolerance);
        Open(classifytest::ArcSegmentPrism(0.1, c.radius, 0.01));
        // The layer calls the edge a circle in all three cases; only the classifier's answer
        // changes.
        EXPECT_EQ(Classify(MIL_CIRCLE), c.code);
    }
}

TEST_F(CurveClassificationTest, NearlyCircularEllipseIsACircleOnlyWithinATenthOfAPercent) {
    struct Case {
        double ratio;
        int code;
    };
    // With a major semi-axis of 0.03 the minor ones are 0.029991 and 0.02991, which is 0.03 and
    // 0.3 percent shorter, on either side of the limit.
    for (const Case& c : {Case{0.9997, 2}, Case{0.997, 3}}) {
        SCOPED_TRACE(c.ratio);
        Open(classifytest::EllipticCylinder(0.03, 0.03 * c.ratio, 0.05));
        EXPECT_EQ(Classify(MIL_ELLIPSE), c.code);
    }
}

TEST_F(CurveClassificationTest, CircleOfRadiusAboveAMillionIsNoCurve) {
    Open(classifytest::Cylinder(2e6, 1.0));
    // The edge is still found as a circle in the layer, so the 0 comes from the classifier and not
    // from a missing edge.
    EXPECT_EQ(Classify(MIL_CIRCLE), 0);
}

TEST_F(CurveClassificationTest, DescriptionIsMadeOnlyWhenCreateIsExactlyOne) {
    Open(classifytest::Cylinder(0.02, 0.05));
    const MOD_COEDGE coedge = EdgeOfKind(MIL_CIRCLE).coedge();
    // 2 is non-zero but not 1, so it must make no description either. The curve code is returned
    // all the same.
    for (unsigned char create : {0, 2}) {
        CSimGeomCurve* curve = reinterpret_cast<CSimGeomCurve*>(0x1);
        EXPECT_EQ(RecognizeCurveGeometry(coedge, create, curve), 2);
        EXPECT_EQ(curve, nullptr) << int(create);
    }
}

TEST_F(CurveClassificationTest, EdgeOrCurveTheHostCannotGiveIsNoCurve) {
    Open(classifytest::Cylinder(0.02, 0.05));
    // Fetched before any call is made to fail, so the failures hit only the classifier.
    const MOD_COEDGE coedge = EdgeOfKind(MIL_CIRCLE).coedge();
    for (const char* call : {"ICoEdge::GetEdge", "IEdge::GetCurve", "IEdge::GetParameterRange", "IEdge::Evaluate"}) {
        SCOPED_TRACE(call);
        host.FailCall(call, E_FAIL);
        CSimGeomCurve* curve = reinterpret_cast<CSimGeomCurve*>(0x1);
        EXPECT_EQ(RecognizeCurveGeometry(coedge, 1, curve), 0);
        EXPECT_EQ(curve, nullptr);
        // Without this the next round would run with two failing calls and could not tell which of
        // them gave the 0.
        host.ClearFailures();
    }
    CSimGeomCurve* curve = reinterpret_cast<CSimGeomCurve*>(0x1);
    EXPECT_EQ(RecognizeCurveGeometry(MOD_COEDGE(), 1, curve), 0);
    EXPECT_EQ(curve, nullptr);
}

TEST_F(CurveClassificationTest, HostCurveIsClassifiedOverItsEdge) {
    Open(classifytest::Cylinder(0.02, 0.05));
    CComPtr<ICurve> circle;
    ASSERT_EQ(EdgeOfKind(MIL_CIRCLE).data()->GetCurve(&circle), S_OK);
    CSimGeomCurve* curve = nullptr;
    ASSERT_EQ(RecognizeHostCurveGeometry(circle, 1, curve), 2);
    // Takes ownership now, because curve is passed to further calls below and overwritten there.
    std::unique_ptr<CSimGeomCurve> owned(curve);
    FRUnitVector normal;
    FRPosition centre;
    ASSERT_TRUE(curve->GetAxis(normal, centre));
    EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-9);

    CComPtr<ICurve> straight;
    ASSERT_EQ(EdgeOfKind(MIL_LINE).data()->GetCurve(&straight), S_OK);
    EXPECT_EQ(RecognizeHostCurveGeometry(straight, 0, curve), 1);
    EXPECT_EQ(curve, nullptr);
    EXPECT_EQ(RecognizeHostCurveGeometry(nullptr, 1, curve), 0);
    host.FailCall("ICurve::GetEndParams", E_FAIL);
    EXPECT_EQ(RecognizeHostCurveGeometry(circle, 1, curve), 0);
    EXPECT_EQ(curve, nullptr);
}

TEST_F(CurveClassificationTest, ParabolicArcIsNoCurveWhileTheParabolaStageIsOff) {
    Open(classifytest::ParabolicSegmentPrism(0.01, 0.02, 0.01));
    // Picks the edge by what it is not, so the test does not depend on the type the layer reports
    // for a parabola.
    const MOD_EDGE arc = EdgeWhere([](const MOD_EDGE& edge) { return edge.analytic_type() != MIL_LINE; });
    ASSERT_TRUE(arc.notNULL());
    CSimGeomCurve* curve = nullptr;
    EXPECT_EQ(RecognizeCurveGeometry(arc.coedge(), 1, curve), 0);
    EXPECT_EQ(curve, nullptr);

    // Switched on, the parabola is found and shown.
    winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
    winplatform::ClearMessageBoxRecords();
    FitParabolas = 1;
    const int code = RecognizeCurveGeometry(arc.coedge(), 1, curve);
    // Reset before the first ASSERT, which would leave the test early and keep the stage on for
    // later tests.
    FitParabolas = 0;
    std::unique_ptr<CSimGeomCurve> owned(curve);
    ASSERT_EQ(code, 4);
    auto* parabola = dynamic_cast<CSimGeomParabolicCurve*>(curve);
    ASSERT_NE(parabola, nullptr);
    FRPosition focus, apex, start, end;
    FRUnitVector normal;
    ASSERT_TRUE(parabola->GetParabolaData(focus, apex, normal, start, end));
    // Compares x and y only, by taking the apex's own z, since the arc may be on either end face
    // of the prism. The focus is checked in the same way.
    EXPECT_NEAR(apex.distance(FRPosition(0, 0, apex.z())), 0.0, 1e-6);
    EXPECT_NEAR(focus.distance(FRPosition(0.01, 0, focus.z())), 0.0, 1e-6);
    const auto boxes = winplatform::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the coordinates open.
    EXPECT_EQ(boxes[0].text.rfind(L"Parabola \n Apex = {", 0), 0u);
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, MB_OK);
}

// ---- the fits on sample points --------------------------------------------------------------

std::vector<FRPosition> ArcPoints(int n, double radius, double sweep) {
    std::vector<FRPosition> points;
    for (int i = 0; i < n; ++i) {
        const double a = sweep * i / (n - 1);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a), 0.0);
    }
    return points;
}

TEST(CircleFitTest, RadiiMayDifferByATenthOfAPercent) {
    SetSimGeomTolerance(0.001);
    struct Case {
        double stretch;
        bool circle;
    };
    for (const Case& c : {Case{1.0009, true}, Case{1.0011, false}}) {
        // Sample 5 is none of the three the centre comes from.
        auto points = ArcPoints(20, 1.0, std::numbers::pi);
        // Moves the sample along its own radius, from 1 to 1.0009 or 1.0011, so only its distance
        // from the centre changes.
        points[5] = FRPosition(points[5].x() * c.stretch, points[5].y() * c.stretch, 0.0);
        FRPosition centre;
        FRVector radiusVector;
        FRUnitVector normal;
        EXPECT_EQ(FitCircleThroughPoints(points.data(), 20, centre, radiusVector, normal), c.circle) << c.stretch;
    }
}

TEST(CircleFitTest, FindCircleCentreNeedsPointsOnACircle) {
    SetSimGeomTolerance(0.001);
    FRPosition centre(5, 5, 5);
    EXPECT_FALSE(FindCircleCentre(nullptr, 20, centre));
    // A refused call leaves the caller's centre as it was.
    EXPECT_EQ(centre, FRPosition(5, 5, 5));
    auto points = ArcPoints(20, 2.0, std::numbers::pi / 2);
    // Shifts the arc off the origin, so a centre that was merely left at zero cannot pass.
    for (auto& p : points) p = p + FRVector(1, 2, 3);
    ASSERT_TRUE(FindCircleCentre(points.data(), 20, centre));
    EXPECT_EQ(centre, FRPosition(1, 2, 3));
    const FRPosition line[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_FALSE(FindCircleCentre(line, 4, centre));
}

TEST(LineFitTest, NeedsTwoDistinctPoints) {
    SetSimGeomTolerance(0.001);
    FRPosition point;
    FRUnitVector direction;
    const FRPosition same[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_FALSE(FitLineThroughPoints(same, 3, point, direction));
    EXPECT_FALSE(FitLineThroughPoints(same, 1, point, direction));
    // A closed sequence: the far end is the first point away from the start.
    const FRPosition back[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    ASSERT_TRUE(FitLineThroughPoints(back, 4, point, direction));
    EXPECT_EQ(direction, FRUnitVector(1, 0, 0));
}

TEST_F(CurveClassificationTest, CoedgeSamplesAreEvenlySpacedOverTheEdge) {
    Open(classifytest::Box(0.04, 0.03, 0.02));
    const MOD_EDGE edge = EdgeOfKind(MIL_LINE);
    FRPosition points[5];
    ASSERT_TRUE(SampleCoedgePoints(edge.coedge(), points, 5));
    // Five samples with both ends included leave four gaps. On a straight edge the distance
    // between neighbours equals the step along it.
    const double step = edge.length() / 4;
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(points[i].distance(points[i - 1]), step, 1e-12);
    // One sample has no spacing, so the smallest count is two.
    EXPECT_FALSE(SampleCoedgePoints(edge.coedge(), points, 1));
    EXPECT_FALSE(SampleCoedgePoints(edge.coedge(), nullptr, 5));
    EXPECT_FALSE(SampleCoedgePoints(MOD_COEDGE(), points, 5));
}

}  // namespace
