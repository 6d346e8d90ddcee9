// Parameter-space types: parameters, positions, vectors, directions and boxes.
#include <gtest/gtest.h>

#include "geometry/FRParBox.h"

namespace {

// Checks the two-coordinate (u, v) types from the bottom up: the FRParameter number wrapper, then
// vectors, directions and positions, and last the boxes, which expose one FRInterval for u and one
// for v. Components are mostly cast to double before an exact comparison, and normalised ones are
// compared with EXPECT_DOUBLE_EQ because they can carry rounding. Box containment follows the
// interval tolerance, so a point 5e-7 outside still counts as inside. The compound operators are
// run in short chains whose end value shows that each step took effect.
TEST(FRParameter, ArithmeticGivesPlainDoubles) {
  FRParameter p(2.0);
  const double sum = p + 3.0;
  EXPECT_EQ(sum, 5.0);
  const FRParameter after = (p += 3.0);
  EXPECT_EQ(static_cast<double>(p), 5.0);
  EXPECT_EQ(static_cast<double>(after), 5.0);
  // The compound operators return a copy, not the parameter itself.
  FRParameter copy = (p *= 2.0);
  copy /= 10.0;
  EXPECT_EQ(static_cast<double>(p), 10.0);
  EXPECT_EQ(static_cast<double>(-p), -10.0);
  EXPECT_EQ(FRParameter(6.0) / FRParameter(4.0), 1.5);
  EXPECT_EQ(1.0 - FRParameter(4.0), -3.0);
  EXPECT_EQ(static_cast<double>(FRParameter()), 0.0);
  EXPECT_EQ(FRParameter(1.0) < FRParameter(2.0), 1);
  EXPECT_EQ(FRParameter(2.0) <= 2.0, 1);
  EXPECT_EQ(3.0 > FRParameter(2.0), 1);
  EXPECT_EQ(FRParameter(2.0) >= 2.5, 0);
}

TEST(FRParVector, ProductsAndLength) {
  // Between two vectors * is the scalar cross product u1 * v2 - v1 * u2, so exchanging the
  // operands flips the sign, while % is the dot product: 1 * 3 + 2 * 4 = 11.
  EXPECT_EQ(FRParVector(1, 0) * FRParVector(0, 1), 1.0);
  EXPECT_EQ(FRParVector(0, 1) * FRParVector(1, 0), -1.0);
  EXPECT_EQ(FRParVector(1, 2) % FRParVector(3, 4), 11.0);
  EXPECT_EQ(FRParVector(3, 4).len(), 5.0);
  // The sum (4, 6) doubles to (8, 12), and taking off (1, 1) leaves (7, 11).
  const FRParVector v = (FRParVector(1, 2) + FRParVector(3, 4)) * 2.0 - FRParVector(1, 1);
  EXPECT_EQ(static_cast<double>(v.u), 7.0);
  EXPECT_EQ(static_cast<double>(v.v), 11.0);
  FRParVector w(2, 4);
  w /= 2.0;
  w -= FRParVector(1, 1);
  EXPECT_EQ(static_cast<double>(w.v), 1.0);
  EXPECT_EQ(static_cast<double>((-w).v), -1.0);
}

TEST(FRParDirection, NormalisesDownToResnor) {
  const FRParDirection d(3, 4);
  EXPECT_DOUBLE_EQ(d.u, 0.6);
  EXPECT_DOUBLE_EQ(d.v, 0.8);
  // A vector this short has no usable direction and becomes (0, 0) instead of (1, 0), so a caller
  // can't assume that a direction has length 1.
  const FRParDirection tiny(1e-10, 0);
  EXPECT_EQ(static_cast<double>(tiny.u), 0.0);
  EXPECT_EQ(static_cast<double>(tiny.v), 0.0);
  const FRParDirection fromVector(FRParVector(0, -2));
  EXPECT_EQ(static_cast<double>(fromVector.v), -1.0);
  const FRParDirection flipped = -d;
  EXPECT_DOUBLE_EQ(flipped.u, -0.6);
  // Turning a direction into a vector keeps its components, so both lengths agree exactly.
  EXPECT_EQ(FRParVector(d).len(), d.len());
}

TEST(FRParPosition, MovesAndDifferences) {
  const FRParPosition p(1, 2);
  const FRParPosition q = p + FRParVector(3, 4);
  EXPECT_EQ(static_cast<double>(q.u), 4.0);
  // The difference of two positions is a vector, while a position minus a vector is again a
  // position.
  const FRParVector between = q - p;
  EXPECT_EQ(static_cast<double>(between.v), 4.0);
  EXPECT_EQ(static_cast<double>((q - FRParVector(1, 1)).v), 5.0);
  EXPECT_EQ(p % FRParVector(1, 1), 3.0);
  EXPECT_EQ(FRParDirection(0, 1) % p, 2.0);
  FRParPosition r = p;
  r += FRParVector(1, 1);
  r -= FRParVector(0, 2);
  // (1, 2) plus (1, 1) is (2, 3), and minus (0, 2) gives (2, 1).
  EXPECT_EQ(static_cast<double>(r.u), 2.0);
  EXPECT_EQ(static_cast<double>(r.v), 1.0);
}

TEST(FRParBox, DefaultIsEmptyAndOverlapsNothing) {
  const FRParBox none;
  // Low corner (1, 1) above high corner (0, 0) repeats the empty interval's 1, 0 in both
  // coordinates.
  EXPECT_EQ(static_cast<double>(none.low().u), 1.0);
  EXPECT_EQ(static_cast<double>(none.low().v), 1.0);
  EXPECT_EQ(static_cast<double>(none.high().u), 0.0);
  EXPECT_EQ(none.u_range().empty(), 1);
  EXPECT_EQ(none && FRParBox(FRParPosition(0, 0), FRParPosition(1, 1)), 0);
}

TEST(FRParBox, CornersContainmentAndProjection) {
  // The corners are sorted per coordinate: u from 1, 0 becomes 0 to 1, while v keeps 2 to 5.
  const FRParBox box(FRParPosition(1, 2), FRParPosition(0, 5));
  EXPECT_EQ(box.u_range().low(), 0);
  EXPECT_EQ(box.u_range().high(), 1);
  EXPECT_EQ(box.v_range().low(), 2);
  EXPECT_EQ(box.v_range().high(), 5);
  EXPECT_EQ(box >> FRParPosition(1.0000005, 5), 1);
  EXPECT_EQ(FRParPosition(1.1, 5) << box, 0);
  // A box made from one position holds just that point, so this equals a point test.
  EXPECT_EQ(box >> FRParBox(FRParPosition(0.5, 3)), 1);
  EXPECT_EQ(FRParBox(FRParPosition(0.5, 3)) << box, 1);

  const FRParBox tall(FRInterval(0.0, 1.0), FRInterval(0.0, 2.0));
  // Projecting a box on a direction gives the interval of dot products over the box, here the v
  // range 0 to 2.
  const FRInterval onV = FRParDirection(0, 1) % tall;
  EXPECT_EQ(onV.low(), 0);
  EXPECT_EQ(onV.high(), 2);
  // Along (-1, 0) the u range 0 to 1 is mirrored to -1 to 0.
  EXPECT_EQ((tall % FRParDirection(-1, 0)).low(), -1);
}

TEST(FRParBox, OverlapHullAndShift) {
  const FRParBox a(FRParPosition(0, 0), FRParPosition(1, 1));
  const FRParBox b(FRParPosition(1, 0.5), FRParPosition(2, 3));
  EXPECT_EQ(a && b, 1);
  // Shifting by 0.1 opens a gap in u. One separated coordinate is enough to end the overlap,
  // though the v ranges still meet.
  EXPECT_EQ(a && (b + FRParVector(0.1, 0)), 0);
  const FRParBox hull = a | b;
  EXPECT_EQ(static_cast<double>(hull.high().v), 3.0);
  const FRParBox common = a & b;
  EXPECT_EQ(static_cast<double>(common.low().u), 1.0);
  // The boxes share u = 1 and v from 0.5 to 1, so the middle of v is 0.75.
  EXPECT_EQ(static_cast<double>(common.mid().v), 0.75);
  FRParBox moved = a;
  moved += FRParVector(1, 1);
  moved -= FRParVector(0, 2);
  EXPECT_EQ(static_cast<double>(moved.low().v), -1.0);
  EXPECT_EQ(static_cast<double>((FRParVector(5, 5) + a).low().u), 5.0);
  // The new range replaces the old u range 1 to 2; it isn't merged with it.
  moved.SetURange(FRInterval(7.0, 8.0));
  EXPECT_EQ(moved.u_range().low(), 7);
}

}  // namespace
