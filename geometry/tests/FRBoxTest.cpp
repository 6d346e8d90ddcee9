// Boxes: the empty default, per-axis overlap and intersection, offsets, mapping by a
// matrix, projection and the corner functions.
#include <gtest/gtest.h>

#include "geometry/FRBox.h"
#include "geometry/FRMatrix.h"
#include "geometry/tests/GeometryTestSupport.h"

namespace {

// Exercises box operations mainly on unit cubes built here from their low corner, so expected
// corners can be worked out by hand. A box is three independent ranges, and the cases probe each
// axis in turn. They also cover the edges: the empty box, boxes that just touch, gaps on both
// sides of the tolerance, and reversed corners. The last argument of positionNear is the allowed
// error, left at 0 except where a rotation or projection may round.
FRBox unitBoxAt(double x, double y, double z) {
  return FRBox(FRPosition(x, y, z), FRPosition(x + 1, y + 1, z + 1));
}

TEST(FRBox, DefaultIsEmptyAndMeetsNothing) {
  const FRBox none;
  EXPECT_EQ(none.empty(), 1);
  // The default box has low 1 above high 0 on each axis; this reversed order is what makes it
  // empty.
  EXPECT_TRUE(positionNear(none.low(), 1, 1, 1, 0));
  EXPECT_TRUE(positionNear(none.high(), 0, 0, 0, 0));
  EXPECT_EQ(none && unitBoxAt(0, 0, 0), 0);
  EXPECT_EQ(unitBoxAt(0, 0, 0) && none, 0);
  EXPECT_EQ((none & unitBoxAt(0, 0, 0)).empty(), 1);
  EXPECT_EQ((none | unitBoxAt(2, 0, 0)).empty(), 0);
}

TEST(FRBox, CornersAreOrderedPerAxis) {
  // The x values arrive as 2 and 0 and must be stored as the range 0 to 2, or the box would count
  // as empty.
  const FRBox box(FRPosition(2, 0, 0), FRPosition(0, 1, 1));
  EXPECT_EQ(box.x_range().low(), 0);
  EXPECT_EQ(box.x_range().high(), 2);
  EXPECT_TRUE(positionNear(box.mid(), 1, 0.5, 0.5, 0));
  const FRBox point(FRPosition(1, 2, 3));
  EXPECT_EQ(point.empty(), 0);
  // A box made from one point has ranges of zero width, which is not the same as empty.
  EXPECT_EQ(point.z_range().scalar(), 1);
}

TEST(FRBox, OverlapAndIntersectionWorkAxisByAxis) {
  const FRBox a = unitBoxAt(0, 0, 0);
  EXPECT_EQ(a && unitBoxAt(1, 0, 0), 1);           // shared face
  // The gap is 5e-7 on y alone, small enough to count as touching.
  EXPECT_EQ(a && unitBoxAt(0, 1.0000005, 0), 1);   // within the interval tolerance
  EXPECT_EQ(a && unitBoxAt(0, 0, 1.00001), 0);     // 1e-5 apart
  EXPECT_EQ((a & unitBoxAt(0, 0, 1.00001)).empty(), 1);
  const FRBox common = a & unitBoxAt(0.5, 0.5, 0.5);
  EXPECT_TRUE(positionNear(common.low(), 0.5, 0.5, 0.5, 0));
  EXPECT_TRUE(positionNear(common.high(), 1, 1, 1, 0));
  // The hull also covers the gap between the boxes, from x = 1 to x = 3.
  const FRBox hull = a | unitBoxAt(3, 0, 0);
  EXPECT_TRUE(positionNear(hull.high(), 4, 1, 1, 0));
}

TEST(FRBox, ContainmentOfPointsAndBoxes) {
  const FRBox a(FRPosition(0, 0, 0), FRPosition(4, 4, 4));
  EXPECT_EQ(a >> FRPosition(4.0000005, 2, 2), 1);
  EXPECT_EQ(a >> FRPosition(4.1, 2, 2), 0);
  EXPECT_EQ(a >> unitBoxAt(1, 1, 1), 1);
  // The inner box runs from 3.5 to 4.5 in x and so sticks out past 4, although the two overlap.
  EXPECT_EQ(a >> unitBoxAt(3.5, 1, 1), 0);
  EXPECT_EQ(unitBoxAt(1, 1, 1) << a, 1);
  // The empty box counts as contained.
  EXPECT_EQ(a >> FRBox(), 1);
}

TEST(FRBox, OffsetGrowsEverySideAndKeepsKinds) {
  FRBox box = unitBoxAt(0, 0, 0);
  box.z_setrange(FRInterval(0.0, 0.0, FR_INTERVAL_FINITE_BELOW));
  // Both stored z bounds move, from 0, 0 to -1, 1, even though the range is of the finite-below
  // kind, and that kind must survive.
  box.offset(1);
  EXPECT_TRUE(positionNear(box.low(), -1, -1, -1, 0));
  EXPECT_TRUE(positionNear(box.high(), 2, 2, 1, 0));
  EXPECT_EQ(box.z_range().type(), FR_INTERVAL_FINITE_BELOW);
  box.offset(-1);
  EXPECT_TRUE(positionNear(box.low(), 0, 0, 0, 0));
  EXPECT_TRUE(positionNear(box.high(), 1, 1, 0, 0));
  box.offset_along_y(2);
  // After the y offset the low corner is (0, -2, 0); expanding by 0.5 moves it to (-0.5, -2.5,
  // -0.5).
  box.expand(0.5);
  EXPECT_TRUE(positionNear(box.low(), -0.5, -2.5, -0.5, 0));
}

TEST(FRBox, ShiftsAndScales) {
  const FRBox a = unitBoxAt(0, 0, 0);
  EXPECT_TRUE(positionNear((a + FRVector(1, 2, 3)).low(), 1, 2, 3, 0));
  EXPECT_TRUE(positionNear((FRVector(1, 2, 3) + a).high(), 2, 3, 4, 0));
  EXPECT_TRUE(positionNear((a - FRVector(1, 2, 3)).low(), -1, -2, -3, 0));
  // A negative factor swaps the ends: 0 to 1 becomes -2 to 0 and must still be stored low end
  // first.
  EXPECT_TRUE(positionNear((a * -2.0).low(), -2, -2, -2, 0));
  EXPECT_TRUE(positionNear((2.0 * a).high(), 2, 2, 2, 0));
  EXPECT_TRUE(positionNear((a / 2.0).high(), 0.5, 0.5, 0.5, 0));
}

TEST(FRBox, MappedByAMatrixContainsTheMappedBox) {
  const FRBox a(FRPosition(0, 0, 0), FRPosition(1, 2, 3));
  const FRMatrix quarterTurn = GetRotationMatrix(1.5707963267948966, FRVector(0, 0, 1));
  // The ranges x 0 to 1 and y 0 to 2 become x -2 to 0 and y 0 to 1. The small tolerance is for the
  // cosine of a rounded pi/2, which is not exactly 0.
  const FRBox mapped = a * quarterTurn;
  // (x, y) turns to (-y, x).
  EXPECT_TRUE(positionNear(mapped.low(), -2, 0, 0, 1e-15));
  EXPECT_TRUE(positionNear(mapped.high(), 0, 1, 3, 1e-15));
  // The vectors are the matrix rows, so (x, y, z) maps to (x, x + y, z) and y reaches 1 + 2 = 3.
  const FRBox skewed = a * FRMatrix(FRVector(1, 1, 0), FRVector(0, 1, 0), FRVector(0, 0, 1));
  EXPECT_TRUE(positionNear(skewed.low(), 0, 0, 0, 0));
  EXPECT_TRUE(positionNear(skewed.high(), 1, 3, 3, 0));
}

TEST(FRBox, ProjectionOnADirection) {
  const FRBox a(FRPosition(0, 5, 7), FRPosition(1, 6, 8));
  const FRInterval onX = FRXAxis % a;
  EXPECT_EQ(onX.low(), 0);
  EXPECT_EQ(onX.high(), 1);
  // Projecting on the negated axis turns z 7 to 8 into -8 to -7.
  const FRInterval onMinusZ = a % -FRZAxis;
  EXPECT_EQ(onMinusZ.low(), -8);
  EXPECT_EQ(onMinusZ.high(), -7);
}

TEST(FRBox, FarthestCornerTiesGoToTheEarliest) {
  const FRBox a(FRPosition(0, 0, 0), FRPosition(1, 2, 3));
  EXPECT_TRUE(positionNear(GetFarthestPointOnBoxAlongDirection(a, FRXAxis), 1, 0, 0, 0));
  // Four corners share z = 3, so the expected (0, 2, 3) fixes which of them comes first in the
  // corner order. Reordering the corners would change this result.
  EXPECT_TRUE(positionNear(GetFarthestPointOnBoxAlongDirection(a, FRZAxis), 0, 2, 3, 0));
  EXPECT_TRUE(positionNear(GetFarthestPointOnBoxAlongDirection(a, FRUnitVector(1, 1, 1)), 1, 2, 3, 0));
}

TEST(FRBox, BoxFromPoints) {
  FRPosition points[] = {FRPosition(3, -1, 2), FRPosition(-2, 4, 2), FRPosition(0, 0, 5)};
  const FRBox box = CreateBoxFromPoints(points, 3);
  EXPECT_TRUE(positionNear(box.low(), -2, -1, 2, 0));
  EXPECT_TRUE(positionNear(box.high(), 3, 4, 5, 0));
  // No points give a box holding just the origin, not the empty default box.
  const FRBox origin = CreateBoxFromPoints(nullptr, 0);
  EXPECT_EQ(origin.empty(), 0);
  EXPECT_TRUE(positionNear(origin.low(), 0, 0, 0, 0));
  EXPECT_TRUE(positionNear(origin.high(), 0, 0, 0, 0));
}

TEST(FRBox, ProjectedBoxFlattensOntoThePlane) {
  const FRBox a(FRPosition(0, 0, 0), FRPosition(1, 2, 3));
  const FRBox flat = GetProjectedBox(a, FRPosition(0, 0, 10), FRZAxis);
  // The plane is z = 10, so the z range collapses to 10 while x and y keep their extent.
  EXPECT_TRUE(positionNear(flat.low(), 0, 0, 10, 1e-15));
  EXPECT_TRUE(positionNear(flat.high(), 1, 2, 10, 1e-15));
}

TEST(FRBox, EqualityUsesPositionTolerance) {
  const FRBox a = unitBoxAt(0, 0, 0);
  // A shift of 9e-5 still counts as equal, whereas the overlap test above already separates boxes
  // 1e-5 apart: equality uses the looser tolerance.
  EXPECT_EQ(a == unitBoxAt(0.00009, 0, 0), 1);
  EXPECT_EQ(a == unitBoxAt(0.0002, 0, 0), 0);
}

}  // namespace
