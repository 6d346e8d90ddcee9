// Positions: tolerance tests, projections and the position operators.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "geometry/FRBox.h"
#include "geometry/FRPosition.h"
#include "geometry/tests/GeometryTestSupport.h"

namespace {

// Tests FRPosition from its tolerance comparisons through projections and plane or line membership
// to arithmetic, storage access and box containment. Results go mostly through positionNear and
// vectorNear, while yes or no answers are compared with 1 and 0. Several tolerances are in play
// and differ in shape and size: == looks at each coordinate separately, is_pos_within_tol measures
// true distance, and box containment is much finer than both. Null directions are tried
// throughout, since projections and membership tests answer them differently.
struct EqualityCase {
  FRPosition q;
  int equal;
};

// Each coordinate must differ by less than 0.0001, so a difference of exactly that much is
// unequal. NaN fails the comparison and makes the positions unequal.
TEST(FRPosition, EqualityIsStrictWithinResabsPerCoordinate) {
  const FRPosition origin;
  const EqualityCase cases[] = {
      {FRPosition(0.00009, 0, 0), 1},
      {FRPosition(0.0001, 0, 0), 0},
      {FRPosition(0, -0.00009, 0.00009), 1},
      {FRPosition(0, 0, -0.0001), 0},
      {FRPosition(0, 0, std::numeric_limits<double>::quiet_NaN()), 0},
  };
  for (const auto& c : cases) {
    FRPosition p = origin;
    EXPECT_EQ(p == c.q, c.equal) << c.q.x() << ", " << c.q.y() << ", " << c.q.z();
    EXPECT_EQ(p != c.q, 1 - c.equal);
    EXPECT_EQ(p && c.q, c.equal);
  }
}

TEST(FRPosition, WithinToleranceIsABallOfRadiusTol) {
  const FRPosition origin;
  // Passes the per-coordinate step at equality, then fails tol² > d².
  EXPECT_EQ(origin.is_pos_within_tol(FRPosition(0.0001, 0, 0), 0.0001), 0);
  // The squared distance is 2 * 4.9e-9 = 9.8e-9, below 1e-8. With 0.00008 it becomes 1.28e-8 and
  // fails.
  EXPECT_EQ(origin.is_pos_within_tol(FRPosition(0.00007, 0.00007, 0), 0.0001), 1);
  // Inside the cube of side 2·tol but outside the ball.
  EXPECT_EQ(origin.is_pos_within_tol(FRPosition(0.00008, 0.00008, 0), 0.0001), 0);
  EXPECT_EQ(POSEQ(origin, FRPosition(0.00011, 0, 0), 0.0001), 0);
  EXPECT_EQ(POSEQ(origin, FRPosition(0, 0, 0.00005), 0.0001), 1);
}

TEST(FRPosition, ProjectionsOnLinesAndPlanes) {
  const FRPosition p(3, 4, 5);
  // The direction need not have unit length: (2, 0, 0) acts as the x axis, so x is taken from p
  // while y and z come from the line's point.
  EXPECT_TRUE(positionNear(p.project(FRPosition(0, 0, 1), FRVector(2, 0, 0)), 3, 0, 1));
  // A direction too short to normalise gives the line's point.
  EXPECT_TRUE(positionNear(p.project(FRPosition(1, 2, 3), FRVector(0, 0, 0)), 1, 2, 3));
  EXPECT_TRUE(positionNear(p.project_on_plane(FRPosition(0, 0, 2), FRUnitVector(0, 0, 1)), 3, 4, 2));
  // A null normal defines no plane, and the position comes back unchanged.
  EXPECT_TRUE(positionNear(p.project_on_plane(FRPosition(0, 0, 2), FRUnitVector()), 3, 4, 5));
}

TEST(FRPosition, OnPlaneAndOnLineRefuseNullDirections) {
  FRPosition p(1, 2, 0);
  EXPECT_EQ(p.is_on_plane(FRPosition(5, 5, 0), FRZAxis), 1);
  EXPECT_EQ(p.is_on_plane(FRPosition(5, 5, 0.001), FRZAxis), 0);
  EXPECT_EQ(p.is_on_plane(FRPosition(5, 5, 0), FRNullUnitVector), 0);
  EXPECT_EQ(p.is_on_line(FRUnitVector(1, 2, 0), FRPosition(0, 0, 0)), 1);
  EXPECT_EQ(p.is_on_line(FRXAxis, FRPosition(0, 0, 0)), 0);
  // Refused even though p is the line's own point, so a null direction can't pass as a match.
  EXPECT_EQ(p.is_on_line(FRNullUnitVector, p), 0);
}

TEST(FRPosition, ArithmeticAndProducts) {
  const FRPosition p(1, 2, 3);
  const FRPosition q(4, 6, 3);
  EXPECT_TRUE(vectorNear(q - p, 3, 4, 0));
  EXPECT_DOUBLE_EQ(p.distance(q), 5.0);
  EXPECT_DOUBLE_EQ(FRPosition(3, 4, 0).len(), 5.0);
  EXPECT_TRUE(positionNear(p + FRVector(1, 1, 1), 2, 3, 4));
  EXPECT_TRUE(positionNear(FRVector(1, 1, 1) + p, 2, 3, 4));
  EXPECT_TRUE(positionNear(p - FRVector(1, 1, 1), 0, 1, 2));
  EXPECT_TRUE(positionNear(p + q, 5, 8, 6));
  EXPECT_TRUE(positionNear(p * 2.0, 2, 4, 6));
  EXPECT_TRUE(positionNear(q / 2.0, 2, 3, 1.5));
  EXPECT_TRUE(positionNear(-p, -1, -2, -3));
  EXPECT_DOUBLE_EQ(p % FRVector(1, 0, 1), 4.0);
  EXPECT_DOUBLE_EQ(FRZAxis % p, 3.0);
  // A quarter of the way from p to q: 1 + 0.25 * 3 = 1.75 and 2 + 0.25 * 4 = 3.
  EXPECT_TRUE(positionNear(interpolate(0.25, p, q), 1.75, 3, 3));
  // Cross products with a unit vector, in both orders.
  EXPECT_TRUE(positionNear(FRPosition(1, 0, 0) * FRYAxis, 0, 0, 1));
  EXPECT_TRUE(positionNear(FRYAxis * FRPosition(1, 0, 0), 0, 0, -1));

  FRPosition r(1, 1, 1);
  r += FRVector(1, 0, 0);
  r -= FRVector(0, 1, 0);
  r += FRPosition(0, 0, 2);
  r *= 2.0;
  // The steps give (2, 1, 1), (2, 0, 1), (2, 0, 3) and, doubled, (4, 0, 6).
  EXPECT_TRUE(positionNear(r, 4, 0, 6));
}

TEST(FRPosition, AccessorsShareOneStorage) {
  FRPosition p;
  p.x() = 1;
  p.set_y(2);
  p[2] = 3;
  EXPECT_EQ(p.coordinate(0), 1);
  // Overwrites the 1 set through x(), and the pointer from get_coords must show the 7.
  p.set_coordinate(0, 7);
  const double* c = p.get_coords();
  EXPECT_EQ(c[0], 7);
  EXPECT_EQ(c[1], 2);
  EXPECT_EQ(c[2], 3);
  const double raw[3] = {4, 5, 6};
  EXPECT_TRUE(positionNear(FRPosition(raw), 4, 5, 6));
}

TEST(FRPosition, ContainmentInABoxWrittenPositionFirst) {
  const FRBox box(FRPosition(0, 0, 0), FRPosition(1, 1, 1));
  EXPECT_EQ(FRPosition(0.5, 0.5, 0.5) << box, 1);
  // Outside by 5e-7 still counts as inside, but the margin is far below the 0.0001 used by ==.
  EXPECT_EQ(FRPosition(1.0000005, 0.5, 0.5) << box, 1);
  EXPECT_EQ(FRPosition(1.1, 0.5, 0.5) << box, 0);
}

}  // namespace
