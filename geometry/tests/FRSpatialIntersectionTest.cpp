// Spatial intersections of lines, planes and circles, and the same-axis test.
#include <gtest/gtest.h>

#include "geometry/FRSpatialIntersection.h"
#include "geometry/tests/GeometryTestSupport.h"

namespace {

// Checks the spatial routines by intersecting lines, planes and circles placed so that the answer
// can be read off the coordinates. The routines return a count or a yes or no value and write
// results through output arguments. Those outputs are first filled with marker values such as 9 or
// 7, which shows what a failed call does to them: the line routines leave them alone, while the
// circle routine overwrites them. Lines are unbounded in both directions, so an intersection may
// lie behind the given point.
struct AxisCase {
  FRPosition p2;
  FRUnitVector d2;
  unsigned char expected;
};

// The direction's sign doesn't matter, and an offset of 0.0005 passes the tolerance 0.001 while
// 0.01 doesn't. A shared point isn't enough when the directions differ, as the last row shows.
TEST(IdenticalAxis, NeedsParallelDirectionsAndAPointOnTheOtherAxis) {
  const FRPosition p1(0, 0, 0);
  const AxisCase cases[] = {
      {FRPosition(0, 0, 5), FRUnitVector(0, 0, -1), 1},
      {FRPosition(0, 0, 5), FRUnitVector(0, 0, 1), 1},
      {FRPosition(0.0005, 0, 5), FRUnitVector(0, 0, 1), 1},
      {FRPosition(0.01, 0, 5), FRUnitVector(0, 0, -1), 0},
      {FRPosition(0, 0, 5), FRUnitVector(0, 1, 0), 0},
      {FRPosition(0, 0, 0), FRUnitVector(0, 1, 0), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IdenticalAxis(p1, FRZAxis, c.p2, c.d2, 0.001), c.expected)
        << c.p2.x() << " dir " << c.d2.y() << ", " << c.d2.z();
  }
}

TEST(FRIntersectLinePlane, RightAngleObliqueAndAlongThePlane) {
  FRPosition out(9, 9, 9);
  EXPECT_EQ(FRIntersectLinePlane(FRPosition(1, 2, 3), FRZAxis, FRPosition(), FRZAxis, out), 1);
  EXPECT_TRUE(positionNear(out, 1, 2, 0));
  // Going from z = 2 down to the plane z = 1 moves the line by 1 in x as well, giving (1, 0, 1).
  EXPECT_EQ(FRIntersectLinePlane(FRPosition(0, 0, 2), FRUnitVector(1, 0, -1), FRPosition(0, 0, 1), FRZAxis, out),
            1);
  EXPECT_TRUE(positionNear(out, 1, 0, 1, 1e-14));
  // Reset to the marker so that the next check proves a line running along the plane leaves the
  // output untouched.
  out = FRPosition(9, 9, 9);
  EXPECT_EQ(FRIntersectLinePlane(FRPosition(0, 0, 1), FRXAxis, FRPosition(), FRZAxis, out), 0);
  EXPECT_TRUE(positionNear(out, 9, 9, 9, 0));
}

TEST(FRIntersectPlanePlane, CommonLineOrParallel) {
  FRPosition point;
  FRUnitVector dir;
  ASSERT_EQ(FRIntersectPlanePlane(FRPosition(0, 0, 0), FRPosition(2, 0, 0), FRZAxis, FRXAxis, point, dir), 1);
  // The planes z = 0 and x = 2 fix x and z. The y value is free along the common line, so it isn't
  // checked.
  EXPECT_NEAR(point.x(), 2, 1e-14);
  EXPECT_NEAR(point.z(), 0, 1e-14);
  // The direction is the cross product of the normals in argument order, Z by X giving +Y.
  EXPECT_TRUE(vectorNear(dir, 0, 1, 0));
  EXPECT_EQ(FRIntersectPlanePlane(FRPosition(), FRPosition(0, 0, 1), FRZAxis, -FRZAxis, point, dir), 0);
  EXPECT_EQ(FRIntersectPlanePlane(FRPosition(), FRPosition(0, 0, 1), FRZAxis, FRNullUnitVector, point, dir), 0);

  // An oblique pair: the point found lies on both planes.
  const FRUnitVector n1(1, 1, 0);
  const FRUnitVector n2(0, 1, 1);
  ASSERT_EQ(FRIntersectPlanePlane(FRPosition(1, 0, 0), FRPosition(0, 0, 3), n1, n2, point, dir), 1);
  // The dot product with the unit normal is the signed distance from the plane, so it must vanish
  // for both.
  EXPECT_NEAR((point - FRPosition(1, 0, 0)) % n1, 0, 1e-12);
  EXPECT_NEAR((point - FRPosition(0, 0, 3)) % n2, 0, 1e-12);
}

TEST(FRIntersectCirclePlane, CountsCrossingsTouchAndMiss) {
  FRPosition out[2];
  const FRPosition centre;
  EXPECT_EQ(FRIntersectCirclePlane(centre, 1.0, FRZAxis, FRPosition(0.5, 0, 0), FRXAxis, out), 2);
  const double h = 0.8660254037844386;
  // The order of the two crossings isn't assumed; the sign of y decides which slot is compared
  // with which point.
  const bool plusFirst = out[0].y() > 0;
  EXPECT_TRUE(positionNear(out[plusFirst ? 0 : 1], 0.5, h, 0, 1e-12));
  EXPECT_TRUE(positionNear(out[plusFirst ? 1 : 0], 0.5, -h, 0, 1e-12));

  // A touching plane returns 1 yet fills both slots with the same point.
  EXPECT_EQ(FRIntersectCirclePlane(centre, 1.0, FRZAxis, FRPosition(1, 0, 0), FRXAxis, out), 1);
  EXPECT_TRUE(positionNear(out[0], 1, 0, 0, 1e-12));
  EXPECT_TRUE(positionNear(out[1], 1, 0, 0, 1e-12));

  // The markers show that a miss writes the origin into both slots, so the return value must be
  // read before the points.
  out[0] = out[1] = FRPosition(7, 7, 7);
  EXPECT_EQ(FRIntersectCirclePlane(centre, 1.0, FRZAxis, FRPosition(2, 0, 0), FRXAxis, out), 0);
  EXPECT_TRUE(positionNear(out[0], 0, 0, 0, 0));
  EXPECT_TRUE(positionNear(out[1], 0, 0, 0, 0));
  // A plane parallel to the circle's own gives 0.
  EXPECT_EQ(FRIntersectCirclePlane(centre, 1.0, FRZAxis, FRPosition(0, 0, 1), FRZAxis, out), 0);
}

TEST(FRIntersectLineLine, CrossingSkewAndParallel) {
  FRPosition out(9, 9, 9);
  EXPECT_EQ(FRIntersectLineLine(FRPosition(), FRPosition(1, 1, 0), FRXAxis, FRYAxis, out), 1);
  EXPECT_TRUE(positionNear(out, 1, 0, 0, 1e-15));
  out = FRPosition(9, 9, 9);
  // The lines pass each other at a distance of 1 in z, so there is no common point; parallel lines
  // also give 0.
  EXPECT_EQ(FRIntersectLineLine(FRPosition(), FRPosition(1, 1, 1), FRXAxis, FRYAxis, out), 0);
  EXPECT_EQ(FRIntersectLineLine(FRPosition(), FRPosition(0, 1, 0), FRXAxis, FRXAxis, out), 0);
  EXPECT_TRUE(positionNear(out, 9, 9, 9, 0));
  // The second line is (3 - s, 0, s) up to scale and meets the z axis at s = 3. The first starts
  // at z = 2 heading down, so the point (0, 0, 3) lies behind its start.
  EXPECT_EQ(FRIntersectLineLine(FRPosition(0, 0, 2), FRPosition(3, 0, 0), FRUnitVector(0, 0, -1),
                                FRUnitVector(-1, 0, 1), out),
            1);
  EXPECT_TRUE(positionNear(out, 0, 0, 3, 1e-14));
}

}  // namespace
