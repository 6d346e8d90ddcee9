// The classification tolerances, the numeric kernels and the curve and surface descriptions.
#include "modeler/SimGeomCurve.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SimGeomTolerance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

using ::testing::DoubleNear;
using ::testing::ElementsAre;

namespace {

// The tolerances are global variables shared by the whole test program, so each test of this
// fixture starts from 0.001 and hands the same value on.
class SimGeomKernelsTest : public ::testing::Test {
protected:
    void SetUp() override { SetSimGeomTolerance(0.001); }
    // The tolerance test ends with 0.01 and 0.001 in the two globals; without this reset, tests
    // that run later could accept ten times larger deviations.
    void TearDown() override { SetSimGeomTolerance(0.001); }
};

// Copies just the entries the solver reported. The rest of the caller's array may be uninitialised
// or left from an earlier call.
std::vector<double> Roots(const double* roots, int count) { return std::vector<double>(roots, roots + count); }

// ---- tolerances ---------------------------------------------------------------------------

TEST_F(SimGeomKernelsTest, ToleranceIsCappedAndTheAngularOneIsATenthOfIt) {
    struct Case {
        double asked;
        double distance;
        double angular;
    };
    // 0.05 is cut to the cap of 0.01, and the angular value follows the capped distance: 0.001,
    // not 0.005. The request of exactly 0.01 passes through unchanged. The setter returns true
    // even when it cuts the value.
    for (const Case& c : {Case{0.05, 0.01, 0.001}, Case{0.001, 0.001, 0.0001}, Case{0.01, 0.01, 0.001}}) {
        EXPECT_TRUE(SetSimGeomTolerance(c.asked));
        EXPECT_DOUBLE_EQ(SimGeomDistanceTolerance, c.distance) << c.asked;
        EXPECT_DOUBLE_EQ(SimGeomAngularTolerance, c.angular) << c.asked;
    }
}

// ---- scalars ------------------------------------------------------------------------------

TEST_F(SimGeomKernelsTest, CubeRootAgreesWithTheCLibraryBitForBit) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {-8.0, 27.0, 0.0, -0.0, 1000.0, 1e-300, 5e-324, -3.375, 2.0, inf, -inf}) {
        // The bit patterns are compared because -0.0 == 0.0 holds for doubles, so a lost sign of
        // zero would go unseen. The list also takes in the smallest subnormal, 5e-324, and both
        // infinities.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(SimGeomCubeRoot(x)), std::bit_cast<std::uint64_t>(std::cbrt(x))) << x;
    }
    EXPECT_DOUBLE_EQ(SimGeomCubeRoot(-8.0), -2.0);
    EXPECT_DOUBLE_EQ(SimGeomCubeRoot(27.0), 3.0);
    EXPECT_DOUBLE_EQ(SimGeomCubeRoot(1000.0), 10.0);
    EXPECT_EQ(SimGeomCubeRoot(0.0), 0.0);
    EXPECT_TRUE(std::signbit(SimGeomCubeRoot(-0.0)));
    // NaN stays out of the bitwise list, since NaN has many bit patterns and only being NaN
    // matters here.
    EXPECT_TRUE(std::isnan(SimGeomCubeRoot(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(SimGeomKernelsTest, DeterminantsExpandAlongTheFirstRow) {
    // The entries are stored row by row: 3·6 - 8·4 = -14.
    const double m2[4] = {3, 8, 4, 6};
    EXPECT_DOUBLE_EQ(Determinant2x2(m2), -14.0);
    // Along the first row: 6·(-14 - 40) - 1·(28 - 10) + 1·(32 + 4) = -324 - 18 + 36 = -306.
    const double m3[9] = {6, 1, 1, 4, -2, 5, 2, 8, 7};
    EXPECT_DOUBLE_EQ(Determinant3x3(m3), -306.0);
    // The second row is twice the first, so the determinant is -12 + 48 - 36 = 0, exact in
    // integers.
    const double singular[9] = {1, 2, 3, 2, 4, 6, 7, 8, 9};
    EXPECT_DOUBLE_EQ(Determinant3x3(singular), 0.0);
}

TEST_F(SimGeomKernelsTest, NearZeroTestsAreStrictlyBelowTheirBounds) {
    struct Case {
        bool (*test)(double);
        double bound;
    };
    // A value equal to the bound no longer counts as near zero, and the sign makes no difference.
    // The three functions differ in their bound alone, so one table of function pointers serves
    // them.
    for (const Case& c : {Case{IsNegligible, 1e-30}, Case{IsNearZeroLoose, 1e-3}, Case{IsNearZero, 1e-6}}) {
        EXPECT_FALSE(c.test(c.bound)) << c.bound;
        EXPECT_FALSE(c.test(-c.bound)) << c.bound;
        EXPECT_TRUE(c.test(0.99 * c.bound)) << c.bound;
        EXPECT_TRUE(c.test(-0.99 * c.bound)) << c.bound;
    }
}

// ---- roots --------------------------------------------------------------------------------

TEST_F(SimGeomKernelsTest, QuadraticSolversByDiscriminant) {
    // Coefficients run from the constant term upwards, so {1, -2, 1} is 1 - 2t + t². In the
    // comments below, a is half the linear coefficient after division by the leading one.
    double roots[2];
    // (t - 1)²: discriminant exactly 0.
    ASSERT_EQ(SolveQuadraticTolerant({1, -2, 1}, roots), 1);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    ASSERT_EQ(SolveQuadratic({1, -2, 1}, roots), 1);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    // t² - 2t + 1.0005: a = -1, discriminant -0.0005: the tolerant solver still gives -a.
    ASSERT_EQ(SolveQuadraticTolerant({1.0005, -2, 1}, roots), 1);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    // The plain solver takes the same slightly negative discriminant at its word and finds no
    // root, so the two solvers can differ in their count for the same input.
    EXPECT_EQ(SolveQuadratic({1.0005, -2, 1}, roots), 0);
    // Discriminant -0.002: no root either way.
    EXPECT_EQ(SolveQuadraticTolerant({1.002, -2, 1}, roots), 0);
    EXPECT_EQ(SolveQuadratic({1.002, -2, 1}, roots), 0);
    // (t - 1)(t - 3), scaled: √d - a first.
    ASSERT_EQ(SolveQuadraticTolerant({6, -8, 2}, roots), 2);
    // Dividing by 2 gives 3 - 4t + t², so a = -2 and the discriminant is 4 - 3 = 1. The roots are
    // 1 + 2 = 3 and then -1 + 2 = 1; ElementsAre checks this order as well.
    EXPECT_THAT(Roots(roots, 2), ElementsAre(DoubleNear(3, 1e-12), DoubleNear(1, 1e-12)));
    ASSERT_EQ(SolveQuadratic({6, -8, 2}, roots), 2);
    EXPECT_THAT(Roots(roots, 2), ElementsAre(DoubleNear(3, 1e-12), DoubleNear(1, 1e-12)));
}

TEST_F(SimGeomKernelsTest, CubicWithThreeDistinctRootsGivesThemFromTheTrigonometricForm) {
    // Five entries are needed because the tolerant solver can return up to five values, as a later
    // test shows; an array of three would be overrun.
    double roots[5];
    // (t - 1)(t - 2)(t - 3).
    ASSERT_EQ(SolveCubicTolerant({-6, 11, -6, 1}, roots), 3);
    // With t = s + 2 the cubic becomes s³ - s = 0, whose roots 1, 0 and -1 give 3, 2 and 1. The
    // order is part of the check.
    EXPECT_THAT(Roots(roots, 3), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(2, 1e-9), DoubleNear(1, 1e-9)));
    ASSERT_EQ(SolveCubic({-6, 11, -6, 1}, roots), 3);
    EXPECT_THAT(Roots(roots, 3), ElementsAre(DoubleNear(3, 1e-9), DoubleNear(2, 1e-9), DoubleNear(1, 1e-9)));
}

TEST_F(SimGeomKernelsTest, CubicWithADoubleRootGivesThePairThenTheCardanoRoot) {
    double roots[5];
    // (t - 1)²(t - 2) = t³ - 4t² + 5t - 2.
    const int count = SolveCubicTolerant({-2, 5, -4, 1}, roots);
    ASSERT_EQ(count, 3);
    // The count is not the number of distinct roots, as 2 appears twice. Near a double root a
    // coefficient error e shifts the root by about √e, so 1e-16 grows to 1e-8 and the bound is
    // looser than for distinct roots.
    EXPECT_THAT(Roots(roots, 3), ElementsAre(DoubleNear(2, 1e-6), DoubleNear(1, 1e-6), DoubleNear(2, 1e-6)));
    ASSERT_EQ(SolveCubic({-2, 5, -4, 1}, roots), 2);
    EXPECT_THAT(Roots(roots, 2), ElementsAre(DoubleNear(2, 1e-6), DoubleNear(1, 1e-6)));
}

TEST_F(SimGeomKernelsTest, CubicWithADiscriminantSlightlyBelowZeroGivesFiveValues) {
    double roots[5];
    // (t - 1)(t - 1.2)(t - 2): three real roots, two of them close, discriminant just below 0.
    const double a0 = -1.0 * 1.2 * 2.0;
    // The coefficients are a0 = -2.4, a1 = 5.6 and a2 = -4.2. With t = s + 1.4 this is s³ - 0.28s
    // - 0.048, and (q/2)² + (p/3)³ is about 0.00058 - 0.00081 = -0.00023, close enough to zero for
    // the tolerant solver to treat it both ways.
    const double a1 = 1.0 * 1.2 + 1.0 * 2.0 + 1.2 * 2.0;
    const double a2 = -(1.0 + 1.2 + 2.0);
    ASSERT_EQ(SolveCubicTolerant({a0, a1, a2, 1}, roots), 5);
    // Only the last three values are held to be roots, by putting them into the polynomial. The
    // first two are left unchecked, so a caller cannot take every returned value for an accurate
    // root.
    for (int i = 2; i < 5; ++i) {
        const double t = roots[i];
        EXPECT_NEAR((t - 1.0) * (t - 1.2) * (t - 2.0), 0.0, 1e-9) << i;
    }
    EXPECT_EQ(SolveCubic({a0, a1, a2, 1}, roots), 3);
}

// ---- point sets ---------------------------------------------------------------------------

TEST_F(SimGeomKernelsTest, PlaneFitRefusesTooFewCollinearOrCoincidentPoints) {
    FRPosition point;
    FRUnitVector normal;
    // Neither points on one line nor points in one place determine a normal, however many there
    // are. With two points the count alone is too low.
    const FRPosition line[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    EXPECT_FALSE(FitPlaneThroughPoints(line, 4, point, normal));
    const FRPosition same[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_FALSE(FitPlaneThroughPoints(same, 3, point, normal));
    const FRPosition two[] = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_FALSE(FitPlaneThroughPoints(two, 2, point, normal));
}

TEST_F(SimGeomKernelsTest, PlaneFitOfASquareGivesTheFirstCornerAndItsNormal) {
    const FRPosition square[] = {{1, 1, 2}, {2, 1, 2}, {2, 2, 2}, {1, 2, 2}};
    FRPosition point;
    FRUnitVector normal;
    ASSERT_TRUE(FitPlaneThroughPoints(square, 4, point, normal));
    // The returned point is the first input point, not the centroid (1.5, 1.5, 2). The direction
    // of the normal is left open, hence the absolute value below.
    EXPECT_EQ(point, FRPosition(1, 1, 2));
    EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-12);
}

TEST_F(SimGeomKernelsTest, PlaneFitHoldsThePointsToTheAngularTolerance) {
    // The fourth point seen from the first leaves the plane z = 0 at a sine of about lift.
    struct Case {
        double lift;
        bool planar;
    };
    for (const Case& c : {Case{0.9e-4, true}, Case{1.1e-4, false}}) {
        // The fourth point is about √2 away from the first, so a height of lift·√2 gives a sine of
        // lift. The angular tolerance is 0.0001 here, a tenth of 0.001, and the two cases lie on
        // either side of it.
        const double h = c.lift * std::sqrt(2.0);
        const FRPosition points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, h}};
        FRPosition point;
        FRUnitVector normal;
        EXPECT_EQ(FitPlaneThroughPoints(points, 4, point, normal), c.planar) << c.lift;
    }
}

TEST_F(SimGeomKernelsTest, LinesMeetWhereTheyCrossAndParallelLinesLeaveTheOutputAlone) {
    FRPosition out(7, 7, 7);
    // Both points come first, then both directions. The second line starts at y = -1 and reaches y
    // = 0 after one unit, at (2, 0, 0).
    ASSERT_TRUE(IntersectLines({0, 0, 0}, {2, -1, 0}, FRVector(1, 0, 0), FRVector(0, 1, 0), out));
    EXPECT_EQ(out, FRPosition(2, 0, 0));
    // Skew lines: the point of the second line nearest the first.
    ASSERT_TRUE(IntersectLines({0, 0, 0}, {2, -1, 5}, FRVector(1, 0, 0), FRVector(0, 1, 0), out));
    // Success does not mean that the lines meet: these pass each other at a distance of 5, and the
    // result lies on the second line only.
    EXPECT_EQ(out, FRPosition(2, 0, 5));
    out = FRPosition(7, 7, 7);
    // (-2, 0, 0) is opposite and longer, yet it still counts as parallel.
    EXPECT_FALSE(IntersectLines({0, 0, 0}, {0, 1, 0}, FRVector(1, 0, 0), FRVector(-2, 0, 0), out));
    EXPECT_EQ(out, FRPosition(7, 7, 7));
}

TEST_F(SimGeomKernelsTest, PointLineDistanceIgnoresTheComponentAlongTheLine) {
    // The difference (4, 3, 4) loses its x component along the line, which leaves (3, 4) with
    // length 5.
    EXPECT_DOUBLE_EQ(PointLineDistance({5, 3, 4}, {1, 0, 0}, FRUnitVector(1, 0, 0)), 5.0);
    EXPECT_DOUBLE_EQ(PointLineDistance({1, 0, 0}, {1, 0, 0}, FRUnitVector(0, 0, 1)), 0.0);
}

TEST_F(SimGeomKernelsTest, ConsecutiveDuplicatesAndTheClosingPointAreDropped) {
    const FRPosition p(0, 0, 0), q(1, 0, 0), r(1, 1, 0);
    const FRPosition in[] = {p, p, q, r, p};
    FRPosition out[5];
    int count = -1;
    // The second p repeats its predecessor and the last p repeats the first point, so p, q and r
    // remain.
    ASSERT_TRUE(RemoveDuplicatePoints(in, 5, out, count, 1e-6));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[0], p);
    EXPECT_EQ(out[1], q);
    EXPECT_EQ(out[2], r);
    // Not thinned against the last point kept: p, q, p keeps the second p until the closing test.
    const FRPosition open[] = {p, q, q, r};
    ASSERT_TRUE(RemoveDuplicatePoints(open, 4, out, count, 1e-6));
    // One q goes; r differs from p, so an open run keeps its last point.
    EXPECT_EQ(count, 3);
}

TEST_F(SimGeomKernelsTest, AllDuplicatesAreDropped) {
    const FRPosition p(0, 0, 0), q(1, 0, 0);
    const FRPosition in[] = {p, q, p, q};
    FRPosition out[4];
    int count = -1;
    // No two neighbours in p, q, p, q are equal, so comparing neighbours alone would remove
    // nothing. Here a point goes if it occurred anywhere before, and the first occurrences keep
    // their order.
    ASSERT_TRUE(RemoveAllDuplicatePoints(in, 4, out, count, 1e-6));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], p);
    EXPECT_EQ(out[1], q);
}

TEST_F(SimGeomKernelsTest, ThinningRefusesNullArraysAndSinglePoints) {
    const FRPosition one[] = {{1, 2, 3}};
    FRPosition out[1];
    // Both functions share one signature. The count is set to 9 before each call to show that a
    // refusal still writes 0, so a caller can read it without looking at the result first.
    for (auto thin : {RemoveDuplicatePoints, RemoveAllDuplicatePoints}) {
        int count = 9;
        EXPECT_FALSE(thin(one, 1, out, count, 1e-6));
        EXPECT_EQ(count, 0);
        count = 9;
        EXPECT_FALSE(thin(nullptr, 3, out, count, 1e-6));
        EXPECT_EQ(count, 0);
        count = 9;
        EXPECT_FALSE(thin(one, 1, nullptr, count, 1e-6));
        EXPECT_EQ(count, 0);
    }
}

// ---- descriptions -------------------------------------------------------------------------

std::vector<std::unique_ptr<CSimGeomCurve>> EveryCurve() {
    // The position in the list has to equal the type code, because the tests below use the index
    // as the expected code. A new curve type must be added at its code's place.
    std::vector<std::unique_ptr<CSimGeomCurve>> all;
    all.push_back(std::make_unique<CSimGeomCurve>());
    all.push_back(std::make_unique<CSimGeomLinearCurve>());
    all.push_back(std::make_unique<CSimGeomCircularCurve>(FRPosition(1, 2, 3), FRVector(1, 0, 0), FRUnitVector(0, 0, 1),
                                                          FRPosition(), FRPosition(), FRPosition()));
    all.push_back(std::make_unique<CSimGeomEllipticalCurve>());
    all.push_back(std::make_unique<CSimGeomParabolicCurve>());
    return all;
}

std::vector<std::unique_ptr<CSimGeomSurface>> EverySurface() {
    // The index is the type code here too, so the torus (4) has to stand before the sphere (5).
    std::vector<std::unique_ptr<CSimGeomSurface>> all;
    all.push_back(std::make_unique<CSimGeomSurface>());
    all.push_back(std::make_unique<CSimGeomPlanarSurface>());
    all.push_back(std::make_unique<CSimGeomCylindricalSurface>());
    all.push_back(std::make_unique<CSimGeomConicalSurface>());
    all.push_back(std::make_unique<CSimGeomToroidalSurface>());
    all.push_back(std::make_unique<CSimGeomSphericalSurface>());
    all.push_back(std::make_unique<CSimGeomExtrudeSurface>());
    all.push_back(std::make_unique<CSimGeomRevolvedSurface>());
    return all;
}

TEST_F(SimGeomKernelsTest, EachDescriptionAnswersOnlyItsOwnTypeCode) {
    // In table order the codes run 0, 1, 2, ...: a torus is 4 and a sphere 5.
    const auto curves = EveryCurve();
    for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
        EXPECT_EQ(curves[i]->GetType(), i);
        // The codes run up to 7, past the last curve code of 4, so a curve must also refuse codes
        // that only surfaces use.
        for (int code = 0; code <= 7; ++code) EXPECT_EQ(curves[i]->IsType(code), code == i) << i << " " << code;
    }
    const auto surfaces = EverySurface();
    for (int i = 0; i < static_cast<int>(surfaces.size()); ++i) {
        EXPECT_EQ(surfaces[i]->GetType(), i);
        for (int code = 0; code <= 7; ++code) EXPECT_EQ(surfaces[i]->IsType(code), code == i) << i << " " << code;
    }
}

TEST_F(SimGeomKernelsTest, DescriptionsWithoutAnAxisLeaveTheOutputsUnchanged) {
    const FRUnitVector before(0.6, 0.8, 0);
    const FRPosition beforePoint(9, 9, 9);
    const auto curves = EveryCurve();
    const auto surfaces = EverySurface();
    // Untyped pointers let curves and surfaces share one list. They are borrowed from the two
    // vectors, which must outlive it. The sphere and the surface of revolution are listed because
    // their own GetAxis gives nothing; GetSurfaceAxis is a separate lookup.
    const std::vector<const void*> withoutAxis = {curves[0].get(),   curves[1].get(),   surfaces[0].get(),
                                                  surfaces[1].get(), surfaces[5].get(), surfaces[6].get(),
                                                  surfaces[7].get()};
    for (const auto& curve : curves) {
        FRUnitVector direction = before;
        FRPosition point = beforePoint;
        const bool expectedNone = std::find(withoutAxis.begin(), withoutAxis.end(), curve.get()) != withoutAxis.end();
        // The remaining types answer true even when default-constructed, so success says nothing
        // about whether the axis was ever set.
        EXPECT_EQ(curve->GetAxis(direction, point), !expectedNone) << curve->GetType();
        if (expectedNone) {
            EXPECT_EQ(direction, before);
            EXPECT_EQ(point, beforePoint);
        }
    }
    for (const auto& surface : surfaces) {
        FRUnitVector direction = before;
        FRPosition point = beforePoint;
        const bool expectedNone = std::find(withoutAxis.begin(), withoutAxis.end(), surface.get()) != withoutAxis.end();
        EXPECT_EQ(surface->GetAxis(direction, point), !expectedNone) << surface->GetType();
        if (expectedNone) {
            EXPECT_EQ(direction, before);
            EXPECT_EQ(point, beforePoint);
        }
    }
    FRUnitVector direction;
    FRPosition point;
    // Index 2 is the circle, the one curve built with real values: its axis runs through the
    // centre along its normal.
    ASSERT_TRUE(curves[2]->GetAxis(direction, point));
    EXPECT_EQ(direction, FRUnitVector(0, 0, 1));
    EXPECT_EQ(point, FRPosition(1, 2, 3));
}

TEST_F(SimGeomKernelsTest, DescriptionsDeletedThroughTheirRootAreReleasedWhole) {
    static_assert(std::has_virtual_destructor_v<CSimGeomCurve>);
    static_assert(std::has_virtual_destructor_v<CSimGeomSurface>);
    // Under the address sanitizer a delete through a root without a virtual destructor is
    // reported as a size mismatch.
    for (auto& curve : EveryCurve()) {
        // release() gives up ownership, so the delete below is the only one and the vector
        // destroys a null pointer afterwards. The temporary vector lives until the loop ends.
        CSimGeomCurve* root = curve.release();
        delete root;
    }
    for (auto& surface : EverySurface()) {
        CSimGeomSurface* root = surface.release();
        delete root;
    }
}

}  // namespace
