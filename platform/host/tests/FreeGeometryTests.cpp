// The free geometry of the host's modeler and of a face's surface: planes through a point,
// lines and arcs between given points, the parameter curves through a point of the plate's
// top and of its hole, each checked by the points and kinds the curves and surfaces give
// back; and the values each refuses.
#include "platform/host/tests/KindTestSupport.h"

#include "platform/host/ICurve.h"
#include "platform/host/ISurface.h"

#include <cmath>
#include <limits>
#include <numbers>

using hosttest::BodyOf;
using hosttest::Elements;

namespace {

using Point = std::array<double, 3>;

/// The curve's points at its start and its end.
std::pair<Point, Point> EndsOf(ICurve* curve) {
    double start = 0.0, end = 0.0;
    SHORT closed = 0, periodic = 0, reversed = 0;
    Point a{}, b{};
    double tangent[3] = {};
    EXPECT_EQ(curve->GetEndParams(&start, &end, &closed, &periodic, &reversed), S_OK);
    EXPECT_EQ(curve->Evaluate(start, a.data(), tangent), S_OK);
    EXPECT_EQ(curve->Evaluate(end, b.data(), tangent), S_OK);
    return {a, b};
}

double Distance(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

class FreeGeometryTest : public hosttest::FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        ASSERT_EQ(host.Application()->GetModeler(&modeler), S_OK);
    }
    CComPtr<IModeler> modeler;
};

TEST_F(FreeGeometryTest, APlaneThroughAPointIsThePlaneWithThatNormal) {
    const double point[3] = {0.01, 0.02, 0.03};
    const double normal[3] = {0.0, 0.0, 2.0};
    CComPtr<ISurface> plane;
    ASSERT_EQ(modeler->CreatePlanarSurface(point, normal, &plane), S_OK);
    SHORT planar = 0;
    ASSERT_EQ(plane->IsPlane(&planar), S_OK);
    EXPECT_EQ(planar, 1);
    double values[6] = {};
    ASSERT_EQ(plane->GetPlaneParameters(values), S_OK);
    EXPECT_NEAR(values[2], 0.03, 1e-12) << "the plane runs through the point";
    EXPECT_NEAR(std::abs(values[5]), 1.0, 1e-12);
    // Reversed, the plane is the same but for its normal; each gives a handle of its own.
    const double against[3] = {0.0, 0.0, -1.0};
    CComPtr<ISurface> back;
    ASSERT_EQ(modeler->CreatePlanarSurface(point, against, &back), S_OK);
    double backValues[6] = {};
    ASSERT_EQ(back->GetPlaneParameters(backValues), S_OK);
    EXPECT_NEAR(backValues[5] * values[5], -1.0, 1e-12);
    LONGLONG first = 0, second = 0, again = 0;
    ASSERT_EQ(plane->GetHandle(&first), S_OK);
    ASSERT_EQ(back->GetHandle(&second), S_OK);
    ASSERT_EQ(plane->GetHandle(&again), S_OK);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, again);
    // Through the part document the same modeler is offered.
    CComPtr<IModeler> ofPart;
    ASSERT_EQ(CComQIPtr<IPartDoc>(document)->GetModeler(&ofPart), S_OK);
    CComPtr<ISurface> third;
    EXPECT_EQ(ofPart->CreatePlanarSurface(point, normal, &third), S_OK);
}

TEST_F(FreeGeometryTest, LinesAndArcsRunBetweenTheirPoints) {
    const double origin[3] = {0.01, 0.0, 0.0};
    const double along[3] = {0.0, 0.03, 0.04};
    CComPtr<ICurve> line;
    ASSERT_EQ(modeler->CreateLine(origin, along, &line), S_OK);
    SHORT isLine = 0;
    line->IsLine(&isLine);
    EXPECT_EQ(isLine, 1);
    auto [a, b] = EndsOf(line);
    EXPECT_LT(Distance(a, {0.01, 0.0, 0.0}), 1e-12);
    EXPECT_LT(Distance(b, {0.01, 0.03, 0.04}), 1e-12);

    // A quarter arc round (0, 0, 1) from x to y about +z, and the three-quarter arc about -z.
    const double centre[3] = {0.0, 0.0, 1.0};
    const double start[3] = {0.5, 0.0, 1.0};
    const double end[3] = {0.0, 0.5, 1.0};
    struct Case {
        double normal[3];
        double length;
    };
    const Case cases[] = {{{0, 0, 1}, std::numbers::pi * 0.5 / 2}, {{0, 0, -1}, 3 * std::numbers::pi * 0.5 / 2}};
    for (const Case& c : cases) {
        CComPtr<ICurve> arc;
        ASSERT_EQ(modeler->CreateArc(centre, c.normal, 0.5, start, end, &arc), S_OK);
        double circle[7] = {};
        ASSERT_EQ(arc->GetCircleParameters(circle), S_OK);
        EXPECT_LT(Distance({circle[0], circle[1], circle[2]}, {0, 0, 1}), 1e-12);
        EXPECT_NEAR(circle[6], 0.5, 1e-12);
        auto [s, e] = EndsOf(arc);
        EXPECT_LT(Distance(s, {0.5, 0, 1}), 1e-9);
        EXPECT_LT(Distance(e, {0, 0.5, 1}), 1e-9);
        double first = 0.0, last = 0.0;
        SHORT closed = 0, periodic = 0, reversed = 0;
        arc->GetEndParams(&first, &last, &closed, &periodic, &reversed);
        EXPECT_NEAR(std::abs(last - first) * 0.5, c.length, 1e-9) << "the arc turns the way its normal says";
    }
    // End at the start: the whole circle.
    CComPtr<ICurve> circle;
    ASSERT_EQ(modeler->CreateArc(centre, cases[0].normal, 0.5, start, start, &circle), S_OK);
    double first = 0.0, last = 0.0;
    SHORT closed = 0, periodic = 0, reversed = 0;
    circle->GetEndParams(&first, &last, &closed, &periodic, &reversed);
    EXPECT_NEAR(last - first, 2 * std::numbers::pi, 1e-9);
}

TEST_F(FreeGeometryTest, GeometryThatCannotBeIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double zero[3] = {0, 0, 0};
    const double up[3] = {0, 0, 1};
    const double bad[3] = {nan, 0, 0};
    const double onCircle[3] = {1, 0, 0};
    const double offCircle[3] = {1.1, 0, 0};
    const double abovePlane[3] = {1, 0, 0.1};
    CComPtr<ISurface> plane;
    EXPECT_EQ(modeler->CreatePlanarSurface(zero, zero, &plane), E_INVALIDARG);
    EXPECT_EQ(modeler->CreatePlanarSurface(bad, up, &plane), E_INVALIDARG);
    EXPECT_FALSE(plane);
    CComPtr<ICurve> curve;
    EXPECT_EQ(modeler->CreateLine(zero, zero, &curve), E_INVALIDARG);
    EXPECT_EQ(modeler->CreateLine(bad, up, &curve), E_INVALIDARG);
    struct Case {
        const char* name;
        const double* normal;
        double radius;
        const double* start;
    };
    const Case cases[] = {{"no normal", zero, 1.0, onCircle},     {"no radius", up, 0.0, onCircle},
                          {"a negative radius", up, -1.0, onCircle}, {"off the circle", up, 1.0, offCircle},
                          {"off its plane", up, 1.0, abovePlane},   {"not a number", up, nan, onCircle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modeler->CreateArc(zero, c.normal, c.radius, c.start, onCircle, &curve), E_INVALIDARG);
        EXPECT_FALSE(curve);
    }
}

TEST_F(FreeGeometryTest, TheParameterCurvesOfAFaceRunThroughThePointOnItsSurface) {
    // The plate's top (a plane) and its hole (a cylinder of radius kHoleRadius, upright).
    CComVariant faces;
    BodyOf(document)->GetFaces(&faces);
    CComPtr<ISurface> top, hole;
    for (const auto& face : Elements<IFace2>(faces)) {
        CComPtr<ISurface> surface;
        face->GetSurface(&surface);
        SHORT planar = 0, cylinder = 0;
        surface->IsPlane(&planar);
        surface->IsCylinder(&cylinder);
        double normal[3] = {};
        if (planar != 0 && face->GetNormal(normal) == S_OK && normal[2] > 0.999) top = surface;
        if (cylinder != 0) hole = surface;
    }
    ASSERT_TRUE(top && hole);
    // Points of the faces: one of the top, and one half way up the hole's wall.
    double cylinder[7] = {};
    ASSERT_EQ(hole->GetCylinderParameters(cylinder), S_OK);
    double topUV[2] = {}, holeUV[2] = {};
    ASSERT_EQ(top->ReverseEvaluate(0.02, 0.02, kThickness, topUV), S_OK);
    ASSERT_EQ(hole->ReverseEvaluate(cylinder[0] + kHoleRadius, cylinder[1], kThickness / 2, holeUV), S_OK);
    struct Case {
        const char* name;
        ISurface* surface;
        double u, v;
    };
    const Case cases[] = {{"the top", top, topUV[0], topUV[1]}, {"the hole", hole, holeUV[0], holeUV[1]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<ICurve> alongV, alongU;
        ASSERT_EQ(c.surface->CreateIsoCurves(c.u, c.v, 0, 0, &alongV, &alongU), S_OK);
        ASSERT_TRUE(alongV && alongU);
        double point[3] = {}, normal[3] = {};
        ASSERT_EQ(c.surface->Evaluate(c.u, c.v, point, normal), S_OK);
        // Both curves pass through the surface's point at (u, v) and lie on the surface.
        for (ICurve* curve : {alongV.p, alongU.p}) {
            double closest[3] = {}, t = 0.0;
            ASSERT_EQ(curve->GetClosestPoint(point[0], point[1], point[2], closest, &t), S_OK);
            EXPECT_LT(Distance({closest[0], closest[1], closest[2]}, {point[0], point[1], point[2]}), 1e-9);
            auto [s, e] = EndsOf(curve);
            double uv[2] = {}, onSurface[3] = {}, n[3] = {};
            ASSERT_EQ(c.surface->ReverseEvaluate(e[0], e[1], e[2], uv), S_OK);
            ASSERT_EQ(c.surface->Evaluate(uv[0], uv[1], onSurface, n), S_OK);
            EXPECT_LT(Distance(e, {onSurface[0], onSurface[1], onSurface[2]}), 1e-9);
        }
    }
    // On the cylinder the curve of one angle is a line along the axis, that of one height a circle.
    CComPtr<ICurve> straight, round;
    ASSERT_EQ(hole->CreateIsoCurves(holeUV[0], holeUV[1], 0, 0, &straight, &round), S_OK);
    SHORT isLine = 0, isCircle = 0;
    straight->IsLine(&isLine);
    round->IsCircle(&isCircle);
    EXPECT_EQ(isLine, 1);
    EXPECT_EQ(isCircle, 1);
    double circle[7] = {};
    ASSERT_EQ(round->GetCircleParameters(circle), S_OK);
    EXPECT_NEAR(circle[6], kHoleRadius, 1e-12);
    auto [low, high] = EndsOf(straight);
    EXPECT_NEAR(std::abs(high[2] - low[2]), kThickness, 1e-9) << "over the face's own height";
    // A given range; outside the cylinder's angle and a range of no length are refused.
    CComPtr<ICurve> part, other;
    ASSERT_EQ(hole->CreateIsoCurves(holeUV[0], holeUV[1], 0.001, 0.003, &part, &other), S_OK);
    auto [from, to] = EndsOf(part);
    EXPECT_NEAR(std::abs(to[2] - from[2]), 0.002, 1e-9);
    CComPtr<ICurve> none, neither;
    EXPECT_EQ(hole->CreateIsoCurves(100.0, holeUV[1], 0, 0, &none, &neither), E_INVALIDARG);
    EXPECT_FALSE(none || neither);
}

}  // namespace
