// Vectors and unit vectors: normalisation rules, the parallel, perpendicular and angle
// tests, and the components along inclined axes.
#include <cmath>

#include <gtest/gtest.h>

#include "geometry/FRConstants.h"
#include "geometry/FRVector.h"
#include "geometry/tests/GeometryTestSupport.h"

namespace {

// The constructors and the free normalise share a threshold near FR_RESNOR (1e-9): a length of
// 5e-10 collapses to the null vector, 1e-6 still gives a full unit vector.
TEST(FRVector, ConstructorRuleNormalisesDownToResnor) {
  EXPECT_TRUE(FRUnitVector(0, 0, 0) == FRNullUnitVector);
  EXPECT_TRUE(vectorNear(normalise(FRVector(5e-10, 0, 0)), 0, 0, 0, 0));
  EXPECT_TRUE(vectorNear(normalise(FRVector(1e-6, 0, 0)), 1, 0, 0, 0));
  EXPECT_TRUE(vectorNear(FRUnitVector(3, 0, 4), 0.6, 0, 0.8));
  const double raw[3] = {0, -2, 0};
  EXPECT_TRUE(vectorNear(FRUnitVector(raw), 0, -1, 0));
}

// The member normalize is much stricter than the free normalise: it works against FR_RESABS
// (1e-4), so the 1e-6 vector that becomes (1, 0, 0) in the test above turns into the null vector
// here. Swapping one for the other changes results for short vectors.
TEST(FRVector, MemberRuleNeedsMoreThanResabs) {
  EXPECT_TRUE(vectorNear(FRVector(1e-5, 0, 0).normalize(), 0, 0, 0, 0));
  EXPECT_TRUE(vectorNear(FRVector(1e-6, 0, 0).normalize(), 0, 0, 0, 0));
  EXPECT_TRUE(vectorNear(FRVector(0, 0, -7).normalize(), 0, 0, -1));
}

TEST(FRVector, EqualityIsStrictWithinResabs) {
  // A difference of 0.00009 is below FR_RESABS and counts as equal; 0.0001, at the limit, does
  // not.
  EXPECT_EQ(FRVector(1, 2, 3) == FRVector(1.00009, 2, 3), 1);
  EXPECT_EQ(FRVector(1, 2, 3) == FRVector(1, 2, 3.0001), 0);
  // A short vector compares equal to the null vector.
  EXPECT_EQ(FRVector(0.00005, 0, 0) == FRNullVector, 1);
}

struct ParallelCase {
  FRVector a;
  FRVector b;
  // 1 for the same direction, -1 for opposite directions, 0 when not parallel or when either
  // vector is null. A caller testing only for non-zero accepts both directions.
  int expected;
};

TEST(FRVector, ParallelIsThreeWay) {
  const ParallelCase cases[] = {
      {FRVector(1, 0, 0), FRVector(-2, 0, 0), -1},
      {FRVector(1, 0, 0), FRVector(3, 0, 0), 1},
      {FRVector(1, 0, 0), FRVector(0, 1, 0), 0},
      {FRVector(0, 0, 0), FRVector(1, 0, 0), 0},
      {FRVector(1, 0, 0), FRVector(0, 0, 0), 0},
      {FRVector(1, 0, 0), FRVector(1, 0.001, 0), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parallel(c.a, c.b), c.expected) << c.b.x() << ", " << c.b.y();
  }
  // The directions differ by about 0.001 radians: too much for the default tolerance in the
  // table's last case, but within 0.01.
  EXPECT_EQ(parallel(FRVector(1, 0, 0), FRVector(1, 0.001, 0), 0.01), 1);
}

TEST(FRVector, PerpendicularRefusesNullVectors) {
  EXPECT_EQ(perpendicular(FRVector(1, 0, 0), FRVector(0, 0, 3)), 1);
  // The dot product with a null vector is zero, so a bare dot test would answer 1; the null case
  // has to be refused separately.
  EXPECT_EQ(perpendicular(FRVector(0, 0, 0), FRVector(1, 0, 0)), 0);
  EXPECT_EQ(perpendicular(FRVector(1, 0, 0), FRVector(1, 1, 0)), 0);
  EXPECT_EQ(perpendicular(FRVector(1, 0, 0), FRVector(0.001, 1, 0), 0.01), 1);
}

TEST(FRVector, AngleLiesInZeroToPi) {
  double out = -1;
  EXPECT_EQ(FRVector(1, 0, 0).angle(FRVector(-1, 0, 0), out), 1);
  // Full double pi, not FR_PI: the two lie about 3.1e-15 apart, more than the four units in the
  // last place that EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(out, 3.141592653589793);
  EXPECT_EQ(FRVector(1, 0, 0).angle(FRVector(0, 2, 0), out), 1);
  EXPECT_DOUBLE_EQ(out, std::atan2(1.0, 0.0));
  EXPECT_EQ(FRVector(1, 0, 0).angle(FRVector(5, 0, 0), out), 1);
  EXPECT_EQ(out, 0.0);
  // A marker value, to show that a null operand returns 0 and leaves the output unwritten.
  out = 42;
  EXPECT_EQ(FRVector(1, 0, 0).angle(FRVector(0, 0, 0), out), 0);
  EXPECT_EQ(out, 42);
}

TEST(FRVector, ComponentsAlongInclinedAxes) {
  double c1 = -7;
  double c2 = -7;
  EXPECT_EQ(FRVector(1, 1, 0).GetComponentsAlongInclinedAxes(FRXAxis, FRYAxis, c1, c2), 1);
  EXPECT_DOUBLE_EQ(c1, 1);
  EXPECT_DOUBLE_EQ(c2, 1);

  const FRUnitVector diagonal(1, 1, 0);
  EXPECT_EQ(FRVector(2, 1, 0).GetComponentsAlongInclinedAxes(FRXAxis, diagonal, c1, c2), 1);
  // The axes are not perpendicular, so these are not projections: (2, 1, 0) = 1·(1, 0, 0) + √2·(1,
  // 1, 0)/√2.
  EXPECT_NEAR(c1, 1, 1e-12);
  EXPECT_NEAR(c2, std::sqrt(2.0), 1e-12);

  c1 = c2 = -7;
  EXPECT_EQ(FRVector(1, 1, 0).GetComponentsAlongInclinedAxes(FRXAxis, FRXAxis, c1, c2), 1);
  // With identical axes the answer is 1 but the outputs keep their old values, so a caller must
  // set them beforehand.
  EXPECT_EQ(c1, -7);
  EXPECT_EQ(c2, -7);
  EXPECT_EQ(FRVector(1, 1, 0).GetComponentsAlongInclinedAxes(FRXAxis, -FRXAxis, c1, c2), 0);
  EXPECT_EQ(FRVector(0, 0, 1).GetComponentsAlongInclinedAxes(FRXAxis, FRYAxis, c1, c2), 0);
}

TEST(FRVector, ArithmeticAndCrossProduct) {
  const FRVector a(1, 2, 3);
  const FRVector b(4, 5, 6);
  // Between vectors * is the cross product and % the dot product, here 4 + 10 + 18 = 32.
  EXPECT_TRUE(vectorNear(a * b, -3, 6, -3));
  EXPECT_DOUBLE_EQ(a % b, 32);
  EXPECT_TRUE(vectorNear(a + b, 5, 7, 9));
  EXPECT_TRUE(vectorNear(b - a, 3, 3, 3));
  EXPECT_TRUE(vectorNear(-a, -1, -2, -3));
  EXPECT_TRUE(vectorNear(2.0 * a, 2, 4, 6));
  EXPECT_TRUE(vectorNear(a * 2.0, 2, 4, 6));
  EXPECT_TRUE(vectorNear(b / 2.0, 2, 2.5, 3));
  EXPECT_DOUBLE_EQ(FRVector(2, 3, 6).len(), 7);
  FRVector c = a;
  c += b;
  c -= FRVector(1, 1, 1);
  c *= 2;
  c /= 4;
  // The steps run (5, 7, 9), (4, 6, 8), (8, 12, 16), (2, 3, 4).
  EXPECT_TRUE(vectorNear(c, 2, 3, 4));
}

TEST(FRUnitVector, DotProductIsClamped) {
  // Components whose dot product computes to 1.0000000000000002.
  FRUnitVector u;
  // The component setters do not normalise, which lets the test build a vector slightly too long.
  u.set_x(0.6000000000000001);
  u.set_y(0.8);
  const double raw = u.x() * u.x() + u.y() * u.y();
  // Guards the premise: if the raw sum did not exceed 1, the clamping checks would prove nothing.
  ASSERT_GT(raw, 1.0);
  EXPECT_EQ(u % u, 1.0);
  EXPECT_EQ(u % -u, -1.0);
  // The static type selects the operator: seen as FRVector, the same object gives the unclamped
  // product.
  EXPECT_GT(static_cast<const FRVector&>(u) % static_cast<const FRVector&>(u), 1.0);
}

TEST(FRUnitVector, OperatorsDoNotNormaliseAgain) {
  FRUnitVector u = -FRZAxis;
  EXPECT_TRUE(vectorNear(u, 0, 0, -1, 0));
  // The result stays an FRUnitVector of length 3, so the type alone does not guarantee unit length
  // after scaling.
  u *= 3.0;
  EXPECT_TRUE(vectorNear(u, 0, 0, -3, 0));
}

}  // namespace
