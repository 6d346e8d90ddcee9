// Planar intersection routines: segments, circles and arcs, the scalar helpers and the
// trivial-intersection switch.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/FRPlanarIntersection.h"
#include "geometry/tests/GeometryTestSupport.h"

namespace {

// Runs the planar intersection routines on small cases, mostly around the unit circle, and
// compares the returned code, the point count and the points written. Pt names the coordinates in
// the tables, and p() passes its two adjacent doubles to the routines as a coordinate array;
// pointAt reads pair k back from the flat output array. Code and count are checked separately,
// because neither one determines the other. The arc tests depend on a library-wide switch and so
// run on a fixture that turns it back on afterwards. The last tests cover the quadratic solver,
// angles, nearness to a line and polygon area.
struct Pt {
  double x;
  double y;
  const double* p() const { return &x; }
};
// p() lets callers step from x to y as if they were array elements, so padding between the two
// would make them read the wrong value.
static_assert(sizeof(Pt) == 2 * sizeof(double));

// Point k occupies out[2 * k] and out[2 * k + 1], and z is 0 on both sides to reuse the spatial
// comparison. Tests pass a tol of 0 where the routine should hand back an input point itself.
testing::AssertionResult pointAt(const double* out, int k, double x, double y, double tol = 1e-12) {
  return nearXYZ(out[2 * k], out[2 * k + 1], 0, x, y, 0, tol);
}

const Pt kOrigin{0, 0};
// Height of the unit circle at x = 0.5, the square root of 1 - 0.25.
const double kHalfRoot3 = 0.8660254037844386;

// One row holds the second segment, the expected code and count, and the expected points in output
// order. The first segment is fixed in the test.
struct LineLineCase {
  Pt q1;
  Pt q2;
  int code;
  int n;
  Pt first;
  Pt second;
};

// Against the segment from (0, 0) to (2, 2), code 1 is a crossing inside both, 2 a shared end
// point, 5 a collinear overlap with two points, 7 parallel lines and 0 collinear segments apart.
// Code 6 still reports a point, but it lies on the extension of the second segment: (0, 2) to
// (0.5, 1.5) reaches (1, 1) only when prolonged. A count of 1 alone therefore doesn't mean that
// the segments meet.
TEST(LineLineXn, ClassifiesSegmentPairs) {
  const Pt p1{0, 0};
  const Pt p2{2, 2};
  const LineLineCase cases[] = {
      {{0, 2}, {2, 0}, 1, 1, {1, 1}, {}},
      {{0, 2}, {0.5, 1.5}, 6, 1, {1, 1}, {}},
      {{0, 0}, {1, -1}, 2, 1, {0, 0}, {}},
      {{2, 2}, {3, 0}, 2, 1, {2, 2}, {}},
      {{1, 1}, {3, 3}, 5, 2, {2, 2}, {1, 1}},
      {{2, 2}, {4, 4}, 2, 1, {2, 2}, {}},
      {{0, 1}, {2, 3}, 7, 0, {}, {}},
      {{3, 3}, {4, 4}, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    double out[8] = {};
    int n = -1;
    EXPECT_EQ(LineLineXn(p1.p(), p2.p(), c.q1.p(), c.q2.p(), &n, out), c.code) << c.q1.x << "," << c.q1.y;
    EXPECT_EQ(n, c.n) << c.q1.x << "," << c.q1.y;
    if (c.n >= 1) {
      EXPECT_TRUE(pointAt(out, 0, c.first.x, c.first.y));
    }
    if (c.n >= 2) {
      EXPECT_TRUE(pointAt(out, 1, c.second.x, c.second.y));
    }
  }
}

// A segment of zero length has no direction, so the answer is 0 with the count set to 0, even
// though the point a is an end of the other segment.
TEST(LineLineXn, DegenerateSegmentsGiveNothing) {
  double out[8];
  int n = -1;
  const Pt a{1, 1};
  EXPECT_EQ(LineLineXn(a.p(), a.p(), kOrigin.p(), a.p(), &n, out), 0);
  EXPECT_EQ(n, 0);
}

struct LineCircleCase {
  Pt p1;
  Pt p2;
  int code;
  int n;
};

// Code 1 is a crossing, 3 a tangent, 2 a segment that touches with its end and runs outwards, 4 a
// segment wholly inside and 0 a miss. A segment from the centre outwards crosses once, so code 1
// comes with one or two points.
TEST(LineCircleXn, ClassifiesASegmentAgainstTheUnitCircle) {
  const LineCircleCase cases[] = {
      {{-2, 0}, {2, 0}, 1, 2},    {{-2, 1}, {2, 1}, 3, 1},  {{-0.5, 0}, {0.5, 0}, 4, 0},
      {{1, 0}, {3, 0}, 2, 1},     {{-2, 5}, {2, 5}, 0, -1}, {{2, 0}, {3, 0}, 0, 0},
      {{0, 0}, {0, 3}, 1, 1},     {{3, 1}, {5, 1}, 0, -1},
  };
  for (const auto& c : cases) {
    double out[4] = {};
    // Preset to -1, so a row expecting -1 accepts a call that leaves the count alone. A caller
    // should look at the code before trusting the count.
    int n = -1;
    EXPECT_EQ(LineCircleXn(c.p1.p(), c.p2.p(), kOrigin.p(), 1.0, &n, out), c.code)
        << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
    EXPECT_EQ(n, c.n) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
  }
}

TEST(LineCircleXn, ReportsThePointsAlongTheSegment) {
  double out[4];
  int n = 0;
  const Pt a{-2, 0};
  const Pt b{2, 0};
  ASSERT_EQ(LineCircleXn(a.p(), b.p(), kOrigin.p(), 1.0, &n, out), 1);
  // The points come in the order met from the first end: starting at x = -2, -1 precedes 1.
  EXPECT_TRUE(pointAt(out, 0, -1, 0));
  EXPECT_TRUE(pointAt(out, 1, 1, 0));
  const Pt c{-2, 1};
  const Pt d{2, 1};
  ASSERT_EQ(LineCircleXn(c.p(), d.p(), kOrigin.p(), 1.0, &n, out), 3);
  EXPECT_TRUE(pointAt(out, 0, 0, 1));
  const Pt e{1, 0};
  const Pt f{3, 0};
  ASSERT_EQ(LineCircleXn(e.p(), f.p(), kOrigin.p(), 1.0, &n, out), 2);
  EXPECT_TRUE(pointAt(out, 0, 1, 0));
  const Pt g{0, 0};
  const Pt h{0, 3};
  ASSERT_EQ(LineCircleXn(g.p(), h.p(), kOrigin.p(), 1.0, &n, out), 1);
  EXPECT_TRUE(pointAt(out, 0, 0, 1));
}

TEST(LineCircleXnOld, SolvesTheQuadratic) {
  double out[4];
  int n = 0;
  const Pt a{-2, 0};
  const Pt b{2, 0};
  ASSERT_EQ(LineCircleXnOld(a.p(), b.p(), kOrigin.p(), 1.0, &n, out), 1);
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(pointAt(out, 0, -1, 0));
  EXPECT_TRUE(pointAt(out, 1, 1, 0));
  const Pt c{-2, 1};
  const Pt d{2, 1};
  EXPECT_EQ(LineCircleXnOld(c.p(), d.p(), kOrigin.p(), 1.0, &n, out), 3);
  EXPECT_EQ(n, 1);
  // Near a tangent the quadratic has almost a double root, where a rounding error grows to about
  // its square root, so this check needs 1e-6 instead of 1e-12.
  EXPECT_TRUE(pointAt(out, 0, 0, 1, 1e-6));
  const Pt e{1, 0};
  const Pt f{3, 0};
  // LineCircleXn gives 2 for this same segment, so the two routines' codes aren't interchangeable.
  EXPECT_EQ(LineCircleXnOld(e.p(), f.p(), kOrigin.p(), 1.0, &n, out), 1);  // one end touching
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, 1, 0));
  const Pt g{-0.5, 0};
  const Pt h{0.5, 0};
  EXPECT_EQ(LineCircleXnOld(g.p(), h.p(), kOrigin.p(), 1.0, &n, out), 4);
  const Pt i{-2, 3};
  const Pt j{2, 3};
  EXPECT_EQ(LineCircleXnOld(i.p(), j.p(), kOrigin.p(), 1.0, &n, out), 0);
}

// The first circle has its centre at the origin and radius r1; the second has centre c2 and radius
// r2.
struct CircleCircleCase {
  Pt c2;
  double r1;
  double r2;
  int code;
  int n;
};

// With radii 1 and 1, distance 2 touches from outside and distance 1 crosses; with 1 and 2,
// distance 1 touches from inside. Identical circles also give code 3 but with count 0, so that
// code doesn't promise a point.
TEST(CircleCircleXn, ClassifiesBothForms) {
  const CircleCircleCase cases[] = {
      {{2, 0}, 1, 1, 3, 1},  {{1, 0}, 1, 1, 1, 2},  {{0, 0}, 0.5, 2, 4, -1},
      {{5, 0}, 1, 1, 0, -1}, {{0, 0}, 1, 1, 3, 0},  {{1, 0}, 1, 2, 3, 1},
  };
  // Both routines have the same signature, so one loop holds them to the same table.
  for (auto* routine : {&CircleCircleXn, &CircleCircleXnOld}) {
    for (const auto& c : cases) {
      double out[4] = {};
      int n = -1;
      EXPECT_EQ(routine(kOrigin.p(), c.c2.p(), c.r1, c.r2, &n, out, 0), c.code) << c.c2.x << " " << c.r2;
      EXPECT_EQ(n, c.n) << c.c2.x << " " << c.r2;
    }
  }
}

TEST(CircleCircleXn, CrossingAndTouchingPoints) {
  for (auto* routine : {&CircleCircleXn, &CircleCircleXnOld}) {
    double out[4];
    int n = 0;
    const Pt right{2, 0};
    ASSERT_EQ(routine(kOrigin.p(), right.p(), 1, 1, &n, out, 0), 3);
    EXPECT_TRUE(pointAt(out, 0, 1, 0));
    const Pt near{1, 0};
    ASSERT_EQ(routine(kOrigin.p(), near.p(), 1, 1, &n, out, 0), 1);
    // The order of the two crossings isn't part of the contract tested here; the sign of y tells
    // which slot holds the upper one.
    const int upper = out[1] > 0 ? 0 : 1;
    EXPECT_TRUE(pointAt(out, upper, 0.5, kHalfRoot3));
    EXPECT_TRUE(pointAt(out, 1 - upper, 0.5, -kHalfRoot3));
    // Inner touching: the point lies on the small circle away from the big centre.
    ASSERT_EQ(routine(near.p(), kOrigin.p(), 1, 2, &n, out, 0), 3);
    // Centre x 1 plus radius 1 gives 2, which is also the big circle's radius.
    EXPECT_TRUE(pointAt(out, 0, 2, 0));
  }
}

// With d = 0.99995 the law of cosines gives (d * d + 1 - 4) / (2 * d), about -1.0001, and acos of
// that is NaN. The expected point is the small circle's far side, 0.99995 + 1 = 1.99995. The last
// argument is 1 here, and the touch is still reported.
TEST(CircleCircleXn, InnerTangencyWithSkipInnerGivesNoNaN) {
  // Just inside inner touching: the cosine computes below -1.
  const Pt small{0.99995, 0};
  for (auto* routine : {&CircleCircleXn, &CircleCircleXnOld}) {
    double out[4];
    int n = 0;
    EXPECT_EQ(routine(small.p(), kOrigin.p(), 1, 2, &n, out, 1), 3);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(std::isnan(out[0]) || std::isnan(out[1]));
    EXPECT_TRUE(pointAt(out, 0, 1.99995, 0, 1e-9));
  }
}

// Here the cosine is d / 2 = 1.00005, again outside the domain of acos. The code isn't checked,
// only that at least one point comes back and that no reported coordinate is NaN.
TEST(CircleCircleXn, OuterTangencyJustApartGivesNoNaN) {
  // Just outside touching: the cosine computes above 1.
  const Pt apart{2.0001, 0};
  for (auto* routine : {&CircleCircleXn, &CircleCircleXnOld}) {
    double out[4];
    int n = 0;
    routine(kOrigin.p(), apart.p(), 1, 1, &n, out, 0);
    ASSERT_GE(n, 1);
    for (int k = 0; k < 2 * n; ++k) EXPECT_FALSE(std::isnan(out[k])) << k;
    // The gap runs from 1 to 1.0001, so the tolerance accepts a point on either circle or between
    // them.
    EXPECT_TRUE(pointAt(out, 0, 1.00005, 0, 1e-4));
  }
}

struct ArcPointCase {
  Pt pt;
  int dir;
  int expected;
};

// Direction 0 runs counter-clockwise from (1, 0) to (0, 1), a quarter turn; direction 1 covers the
// other three quarters. The end points belong to both arcs, and (0, 2) fails on its radius
// although its angle matches an end.
TEST(TestPointOnArc, QuarterAndThreeQuarterArcs) {
  const Pt s{1, 0};
  const Pt e{0, 1};
  const ArcPointCase cases[] = {
      {{-1, 0}, 0, 0}, {{-1, 0}, 1, 1}, {{0, 1}, 0, 1}, {{0, 1}, 1, 1}, {{1, 0}, 0, 1},
      {{0, 2}, 0, 0},  {{0.6, 0.8}, 0, 1}, {{0.6, 0.8}, 1, 0}, {{0, -1}, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TestPointOnArc(c.pt.p(), s.p(), e.p(), kOrigin.p(), c.dir), c.expected)
        << c.pt.x << "," << c.pt.y << " dir " << c.dir;
  }
}

/// Restores the library-wide switch whatever a test does with it.
class TrivialSwitch : public testing::Test {
protected:
  // The destructor also runs when an ASSERT leaves the test body early, so a switch turned off
  // can't leak into later tests.
  ~TrivialSwitch() override { SetInt2dTrivialIntersection(1); }
};

// Holds in whatever order the tests run, because the fixture puts the value back to 1.
TEST_F(TrivialSwitch, IsOnFromLoad) { EXPECT_EQ(GetInt2dTrivialIntersection(), 1); }

// The segment starts 5e-5 outside the arc's end (1, 0), close enough to count as shared. With the
// switch on, the segment's own end (1.00005, 0) is returned; with it off, the point is (1, 0) on
// the circle. Code and count are the same either way.
TEST_F(TrivialSwitch, LineArcReportsASharedEndPointItselfWhileOn) {
  const Pt s{1, 0};
  const Pt e{0, 1};
  const Pt p1{1.00005, 0};
  const Pt p2{3, 0};
  double out[4];
  int n = 0;
  EXPECT_EQ(LineArcXn(p1.p(), p2.p(), s.p(), e.p(), kOrigin.p(), 0, &n, out), 2);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, 1.00005, 0, 0));
  SetInt2dTrivialIntersection(0);
  EXPECT_EQ(LineArcXn(p1.p(), p2.p(), s.p(), e.p(), kOrigin.p(), 0, &n, out), 2);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, 1, 0, 1e-12));
}

// The line y = 0.5 cuts the circle on both sides. The quarter arc from (0, 1) to (-1, 0) holds the
// left point, and direction 1 selects the rest of the circle with the right one.
TEST_F(TrivialSwitch, LineArcKeepsOnlyThePointsOnTheArc) {
  const Pt s{0, 1};
  const Pt e{-1, 0};
  const Pt p1{-2, 0.5};
  const Pt p2{2, 0.5};
  double out[4];
  int n = 0;
  EXPECT_EQ(LineArcXn(p1.p(), p2.p(), s.p(), e.p(), kOrigin.p(), 0, &n, out), 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, -kHalfRoot3, 0.5));
  EXPECT_EQ(LineArcXn(p1.p(), p2.p(), s.p(), e.p(), kOrigin.p(), 1, &n, out), 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, kHalfRoot3, 0.5));
  const Pt far1{-2, -3};
  const Pt far2{2, -3};
  EXPECT_EQ(LineArcXn(far1.p(), far2.p(), s.p(), e.p(), kOrigin.p(), 0, &n, out), 0);
  // The count was 1 from the call before, so this shows that a miss really writes 0.
  EXPECT_EQ(n, 0);
}

TEST_F(TrivialSwitch, ArcAgainstCircleAndArcAgainstArc) {
  const Pt s1{1, 0};
  const Pt e1{-1, 0};  // upper half of the unit circle
  const Pt c2{1, 0};
  double out[4];
  int n = 0;
  EXPECT_EQ(ArcCircleXn(s1.p(), e1.p(), kOrigin.p(), c2.p(), 1.0, 0, &n, out), 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, 0.5, kHalfRoot3));
  // When the arc lies on the circle itself there are infinitely many common points; code 3 then
  // reports the two ends of the arc.
  EXPECT_EQ(ArcCircleXn(s1.p(), e1.p(), kOrigin.p(), kOrigin.p(), 1.0, 0, &n, out), 3);
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(pointAt(out, 0, 1, 0, 0));
  EXPECT_TRUE(pointAt(out, 1, -1, 0, 0));

  const Pt s2{2, 0};
  const Pt e2{0, 0};  // upper half of the circle about (1, 0)
  EXPECT_EQ(ArcArcXn(s1.p(), e1.p(), kOrigin.p(), s2.p(), e2.p(), c2.p(), 0, 0, &n, out, 0), 1);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, 0.5, kHalfRoot3));
  // Lower half of the first against the upper half of the second: no common point.
  EXPECT_EQ(ArcArcXn(s1.p(), e1.p(), kOrigin.p(), s2.p(), e2.p(), c2.p(), 1, 0, &n, out, 0), 0);
  EXPECT_EQ(n, 0);
  // With both arcs running through their lower halves, the other crossing of the same two circles
  // is found.
  EXPECT_EQ(ArcArcXn(s1.p(), e1.p(), kOrigin.p(), s2.p(), e2.p(), c2.p(), 1, 1, &n, out, 0), 1);
  EXPECT_TRUE(pointAt(out, 0, 0.5, -kHalfRoot3));
}

// Two adjoining quarters of one circle meet at (0, 1). With the switch on, that point is reported
// once with code 2. With it off, code 3 comes with the same point twice, so a caller must expect
// duplicates.
TEST_F(TrivialSwitch, ArcsOnOneCircleShareTheirEnds) {
  const Pt s1{1, 0};
  const Pt e1{0, 1};
  const Pt s2{0, 1};
  const Pt e2{-1, 0};
  double out[4];
  int n = 0;
  EXPECT_EQ(ArcArcXn(s1.p(), e1.p(), kOrigin.p(), s2.p(), e2.p(), kOrigin.p(), 0, 0, &n, out, 0), 2);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(pointAt(out, 0, 0, 1, 0));
  SetInt2dTrivialIntersection(0);
  EXPECT_EQ(ArcArcXn(s1.p(), e1.p(), kOrigin.p(), s2.p(), e2.p(), kOrigin.p(), 0, 0, &n, out, 0), 3);
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(pointAt(out, 0, 0, 1, 0));
  EXPECT_TRUE(pointAt(out, 1, 0, 1, 0));
}

struct RootsCase {
  double a, b, c;
  int code;
  double t0, t1;
};

// The positive or larger root comes first in these rows: t * t - 3 * t + 2 gives 2, then 1. A
// double root has code 2 and fills both slots.
TEST(Roots, QuadraticCases) {
  const RootsCase cases[] = {
      {1, -3, 2, 1, 2, 1},
      {1, -2, 1, 2, 1, 1},
      {2, 0, -8, 1, 2, -2},
  };
  for (const auto& c : cases) {
    double t[2] = {};
    int n = -1;
    EXPECT_EQ(roots(c.a, c.b, c.c, t, &n), c.code) << c.a << " " << c.b << " " << c.c;
    EXPECT_DOUBLE_EQ(t[0], c.t0);
    EXPECT_DOUBLE_EQ(t[1], c.t1);
  }
  double t[2];
  int n = -1;
  EXPECT_EQ(roots(1, 0, 1, t, &n), 0);
  EXPECT_EQ(n, 0);
  // With a and b both 0 there is no unknown left to solve for, so no root is reported.
  EXPECT_EQ(roots(0, 0, 1, t, &n), 0);
  EXPECT_EQ(n, 0);
}

// With a = 0 the root is -c / b, for example -0.003 / -0.001 = 3. It is written to both slots
// although the count is 1.
TEST(Roots, LinearEquationReturnsItsRoot) {
  const RootsCase cases[] = {
      {0, 2, -4, 2, 2, 2},
      // |D| = b² is below the tolerance here: once a division by a = 0.
      {0, 0.005, -0.01, 2, 2, 2},
      {0, -0.001, 0.003, 2, 3, 3},
  };
  for (const auto& c : cases) {
    // Preset to -1, which is no expected root, so a slot left unwritten fails the comparison.
    double t[2] = {-1, -1};
    int n = -1;
    EXPECT_EQ(roots(c.a, c.b, c.c, t, &n), c.code) << c.b << " " << c.c;
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(t[0], c.t0);
    EXPECT_DOUBLE_EQ(t[1], c.t1);
    EXPECT_TRUE(std::isfinite(t[0]) && std::isfinite(t[1]));
  }
}

// atan3 takes y before x like atan2, but reports -pi/2 as 3 * pi/2. AngleBetweenVectors keeps the
// sign, giving -pi for the opposite pair.
TEST(PlanarHelpers, ScalarFunctions) {
  EXPECT_DOUBLE_EQ(atan3(-1, 0), 4.7123889803846835);
  EXPECT_DOUBLE_EQ(atan3(1, 0), std::atan2(1.0, 0.0));
  EXPECT_EQ(atan3(0, 1), 0.0);
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(0, 1, 1, 0), std::atan2(1.0, 0.0));
  EXPECT_DOUBLE_EQ(AngleBetweenVectors(0, -1, 0, 1), -3.141592653589793);
  EXPECT_EQ(max1(2.0, 1.0), 2.0);
  // A lead of 5e-5 isn't enough for the first argument to win, so the result can be slightly below
  // the true maximum.
  EXPECT_EQ(max1(1.00005, 1.0), 1.0);
  EXPECT_EQ(max1(1.0, 3.0), 3.0);
}

// A point 0.5 beside the segment is accepted and one 3 away is not, so this is a coarse nearness
// test. The order of the ends doesn't matter, and a point past an end is rejected.
TEST(PlanarHelpers, IsOnLine) {
  EXPECT_EQ(IsOnLine(0, 0, 10, 0, 5, 0.5), 1);
  EXPECT_EQ(IsOnLine(10, 0, 0, 0, 5, -0.5), 1);
  EXPECT_EQ(IsOnLine(0, 0, 10, 0, 5, 3), 0);
  EXPECT_EQ(IsOnLine(0, 0, 10, 0, 20, 0), 0);
}

// Vertices running counter-clockwise as seen from the normal's tip give a positive area; reversing
// the normal flips the sign. Fewer than three vertices or a null array gives 0.
TEST(PlanarHelpers, SignedAreaFollowsTheNormal) {
  const FRPosition square[] = {FRPosition(0, 0, 0), FRPosition(1, 0, 0), FRPosition(1, 1, 0),
                               FRPosition(0, 1, 0)};
  EXPECT_DOUBLE_EQ(GetSignedAreaOfPolygon(4, square, FRZAxis), 1);
  EXPECT_DOUBLE_EQ(GetSignedAreaOfPolygon(4, square, -FRZAxis), -1);
  EXPECT_EQ(GetSignedAreaOfPolygon(2, square, FRZAxis), 0);
  EXPECT_EQ(GetSignedAreaOfPolygon(4, nullptr, FRZAxis), 0);
  // A right triangle with legs 2 and 3 has area 3, and lying away from the origin must not change
  // that.
  const FRPosition shifted[] = {FRPosition(5, 5, 0), FRPosition(7, 5, 0), FRPosition(5, 8, 0)};
  EXPECT_DOUBLE_EQ(GetSignedAreaOfPolygon(3, shifted, FRZAxis), 3);
}

}  // namespace
