// Matrices and transforms: the row-vector convention, composition order, flags,
// inverse, rotations, reflections and frame changes.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "geometry/FRConstants.h"
#include "geometry/FRTransf.h"
#include "geometry/tests/GeometryTestSupport.h"

namespace {

// Stops at the first element that is off and names it in the failure text. A tol of 0 demands
// exact ones and zeros, which several tests below rely on.
testing::AssertionResult matrixIsUnit(const FRMatrix& m, double tol) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double expected = i == j ? 1.0 : 0.0;
      if (std::fabs(m.element(i, j) - expected) > tol) {
        return testing::AssertionFailure() << "element (" << i << ", " << j << ") is " << m.element(i, j);
      }
    }
  }
  return testing::AssertionSuccess();
}

TEST(FRMatrix, ProductsUseRowVectors) {
  const FRMatrix m(FRVector(1, 2, 3), FRVector(4, 5, 6), FRVector(7, 8, 10));
  // A vector on the left picks out a row of m, a vector on the right a column: (1, 0, 0) * m is
  // row 0, (1, 2, 3), while m * (1, 0, 0) is column 0, (1, 4, 7).
  EXPECT_TRUE(vectorNear(FRVector(1, 0, 0) * m, 1, 2, 3));
  EXPECT_TRUE(vectorNear(m * FRVector(1, 0, 0), 1, 4, 7));
  EXPECT_TRUE(positionNear(FRPosition(0, 1, 0) * m, 4, 5, 6));
  EXPECT_TRUE(positionNear(m * FRPosition(0, 1, 0), 2, 5, 8));
  const FRMatrix t = m.transpose();
  EXPECT_EQ(t.element(0, 2), 7);
  EXPECT_EQ(t.element(2, 0), 3);

  const FRMatrix swapXY(FRVector(0, 1, 0), FRVector(1, 0, 0), FRVector(0, 0, 1));
  // (A·B)(i, j) = Σ A(i, k)·B(k, j): right-multiplying swaps columns.
  const FRMatrix product = m * swapXY;
  // Element (0, 0) is 1·0 + 2·1 + 3·0 = 2. Multiplying in the other order would swap the rows of m
  // and give 4 here, so this value pins the operand order.
  EXPECT_EQ(product.element(0, 0), 2);
  EXPECT_EQ(product.element(0, 1), 1);
  FRMatrix inPlace = m;
  inPlace *= swapXY;
  // Compared exactly, so the in-place product must give the same bits as the binary one.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(inPlace.element(i, j), product.element(i, j));
  }
  FRVector v(1, 1, 1);
  v *= swapXY;
  FRPosition p(1, 2, 3);
  p *= swapXY;
  EXPECT_TRUE(positionNear(p, 2, 1, 3));
  // The setter returns the value it stored.
  EXPECT_EQ(inPlace.set_element(1, 1, 9.5), 9.5);
  EXPECT_EQ(inPlace.element(1, 1), 9.5);
  // A default matrix is all zeros, not the unit matrix; the default FRTransf, by contrast, carries
  // a unit affine part.
  EXPECT_EQ(FRMatrix().element(2, 2), 0.0);
}

TEST(FRMatrix, RotationTurnsByTheRightHandRule) {
  const FRMatrix aboutZ = GetRotationMatrix(FR_PI / 2, FRZAxis);
  // FR_PI stops at 14 decimals, about 3.2e-15 short of pi, so the cosine of FR_PI / 2 is about
  // 1.6e-15 instead of zero. The 2e-15 tolerance leaves just enough room for that.
  EXPECT_TRUE(vectorNear(FRVector(1, 0, 0) * aboutZ, 0, 1, 0, 2e-15));
  const FRMatrix aboutY = GetRotationMatrix(FR_PI / 2, FRYAxis);
  EXPECT_TRUE(vectorNear(FRVector(1, 0, 0) * aboutY, 0, 0, -1, 2e-15));
  // The axis need not be unit length.
  const FRMatrix aboutX = GetRotationMatrix(FR_PI / 2, FRVector(5, 0, 0));
  EXPECT_TRUE(vectorNear(FRVector(0, 1, 0) * aboutX, 0, 0, 1, 2e-15));
  // A null axis leaves cos(angle) times the unit matrix.
  const FRMatrix nullAxis = GetRotationMatrix(FR_PI / 3, FRVector());
  EXPECT_NEAR(nullAxis.element(0, 0), 0.5, 1e-14);
  EXPECT_EQ(nullAxis.element(0, 1), 0.0);
}

TEST(FRMatrix, ReflectionAndScaling) {
  // The normal has length 2 but the image still has length-preserving coordinates, so the normal's
  // length must not enter the matrix.
  const FRMatrix mirror = GetReflectionMatrix(FRVector(0, 0, 2));
  EXPECT_TRUE(vectorNear(FRVector(1, 2, 3) * mirror, 1, 2, -3));
  const FRMatrix diagonalMirror = GetReflectionMatrix(FRVector(1, 1, 0));
  // With the unit normal n = (1, 1, 0)/√2, v - 2(v·n)n gives (1, 0, 0) - (1, 1, 0) = (0, -1, 0).
  EXPECT_TRUE(vectorNear(FRVector(1, 0, 0) * diagonalMirror, 0, -1, 0, 1e-15));
  // A null normal defines no plane; the answer is exactly the unit matrix, not an error.
  EXPECT_TRUE(matrixIsUnit(GetReflectionMatrix(FRVector()), 0));
  const FRMatrix scale = GetScalingMatrix(2, 3, 4);
  EXPECT_TRUE(vectorNear(FRVector(1, 1, 1) * scale, 2, 3, 4));
  EXPECT_TRUE(vectorNear(FRVector(1, 1, 1) * GetScalingMatrix(5), 5, 5, 5));
}

TEST(FRTransf, DefaultIsIdentity) {
  const FRTransf t;
  EXPECT_TRUE(matrixIsUnit(t.affine(), 0));
  EXPECT_TRUE(vectorNear(t.translation(), 0, 0, 0, 0));
  // This member returns the scale factor as a number, unlike the free function of the same name,
  // which returns a matrix.
  EXPECT_EQ(t.GetScalingMatrix(), 1.0);
  EXPECT_EQ(t.rotate(), 0);
  EXPECT_EQ(t.reflect(), 0);
  EXPECT_EQ(t.shear(), 0);
  EXPECT_TRUE(positionNear(FRPosition(1, 2, 3) * t, 1, 2, 3, 0));
}

TEST(FRTransf, PointsMapAsScaledRowsPlusTranslation) {
  const FRTransf t(GetRotationMatrix(FR_PI / 2, FRZAxis), FRVector(10, 0, 0), 2.0, 1, 0, 0);
  // The point is turned to (0, 1, 0), scaled to (0, 2, 0) and only then shifted to (10, 2, 0); the
  // scale does not touch the translation. The free vector on the next line leaves the shift out.
  EXPECT_TRUE(positionNear(FRPosition(1, 0, 0) * t, 10, 2, 0, 1e-14));
  EXPECT_TRUE(vectorNear(FRVector(1, 0, 0) * t, 0, 2, 0, 1e-14));
  // A unit vector is only turned: no scale, no translation.
  EXPECT_TRUE(vectorNear(FRXAxis * t, 0, 1, 0, 1e-14));
  FRPosition p(1, 0, 0);
  p *= t;
  FRVector v(1, 0, 0);
  v *= t;
  // Works on a copy, because the in-place product would otherwise be applied to the shared axis
  // constant.
  FRUnitVector u = FRXAxis;
  u *= t;
  EXPECT_TRUE(positionNear(p, 10, 2, 0, 1e-14));
  EXPECT_TRUE(vectorNear(v, 0, 2, 0, 1e-14));
  EXPECT_TRUE(vectorNear(u, 0, 1, 0, 1e-14));
}

// The operators taking a transform pointer accept null and then return the left operand unchanged,
// hence the zero tolerances. The last check shows that a non-null pointer is really applied.
TEST(FRTransf, NullTransformPointerIsIdentity) {
  const FRTransf* none = nullptr;
  const FRTransf shift = GetTranslateTransf(FRVector(1, 2, 3));
  EXPECT_TRUE(positionNear(FRPosition(4, 5, 6) * none, 4, 5, 6, 0));
  EXPECT_TRUE(vectorNear(FRVector(4, 5, 6) * none, 4, 5, 6, 0));
  EXPECT_TRUE((shift * none) == shift);
  EXPECT_TRUE(positionNear(FRPosition(0, 0, 0) * &shift, 1, 2, 3, 0));
}

TEST(FRTransf, CompositionAppliesTheLeftOperandFirst) {
  const FRTransf turn = GetRotateTransf(FR_PI / 2, FRZAxis);
  const FRTransf shift = GetTranslateTransf(FRVector(1, 0, 0));
  const FRTransf scale = GetScaleTransf(3);
  const FRPosition p(1, 2, 3);
  // Step by step, (1, 2, 3) turns to (-2, 1, 3), shifts to (-1, 1, 3) and scales to (-3, 3, 9).
  // The composed transform must give the same point, so products read from left to right in order
  // of application.
  const FRPosition stepwise = ((p * turn) * shift) * scale;
  EXPECT_TRUE(positionNear(p * ((turn * shift) * scale), stepwise.x(), stepwise.y(), stepwise.z(), 1e-13));
  // Turning first and shifting first differ.
  EXPECT_TRUE(positionNear(p * (turn * shift), -1, 1, 3, 1e-14));
  // Shifting first gives (2, 2, 3), which the quarter turn takes to (-2, 2, 3).
  EXPECT_TRUE(positionNear(p * (shift * turn), -2, 2, 3, 1e-14));
  FRTransf accumulated = turn;
  accumulated *= shift;
  EXPECT_TRUE(accumulated == turn * shift);
}

TEST(FRTransf, FlagsCombineUnderComposition) {
  const FRTransf mirror = GetReflectTransf(FRVector(0, 0, 1));
  const FRTransf twice = mirror * mirror;
  // Two reflections cancel, so the reflect flag cannot be a plain OR of the operands' flags: 1
  // with 1 gives 0, while 0 with 1 gives 1 in the last check of this test.
  EXPECT_EQ(twice.reflect(), 0);
  EXPECT_TRUE(matrixIsUnit(twice.affine(), 0));
  const FRTransf mixed = GetRotateTransf(0.3, FRXAxis) * GetScaleTransf(1, 2, 3);
  // Each operand contributes one flag: the turn sets rotate and the unequal scale factors set
  // shear.
  EXPECT_EQ(mixed.rotate(), 1);
  EXPECT_EQ(mixed.shear(), 1);
  EXPECT_EQ((mixed * mirror).reflect(), 1);
}

TEST(FRTransf, RotateFlagFollowsTheAngle) {
  const FRTransf none = GetRotateTransf(0, FRZAxis);
  EXPECT_TRUE(matrixIsUnit(none.affine(), 0));
  EXPECT_EQ(none.get_rotate_flag(), 0);
  EXPECT_EQ(GetRotateTransf(0.1, FRZAxis).get_rotate_flag(), 1);
  // A NaN angle counts as a rotation, as it does in a test for being unequal to zero; a test of
  // the form "greater than zero" would give 0 here.
  EXPECT_EQ(GetRotateTransf(std::nan(""), FRZAxis).get_rotate_flag(), 1);
}

TEST(FRTransf, RotationAboutALineKeepsItsPointFixed) {
  const FRPosition centre(1, 1, 0);
  const FRTransf t = GetRotateTransf(FR_PI / 2, centre, FRZAxis);
  EXPECT_TRUE(positionNear(centre * t, 1, 1, 0, 1e-14));
  // Relative to the centre the point is (1, 0, 5); the quarter turn makes that (0, 1, 5), and
  // adding the centre back gives (1, 2, 5). The height along the axis is kept.
  EXPECT_TRUE(positionNear(FRPosition(2, 1, 5) * t, 1, 2, 5, 1e-14));
  EXPECT_EQ(t.rotate(), 1);
}

struct ReflectFlagCase {
  FRVector normal;
  // Expected rotate flag: 0 when the normal lies along a coordinate axis, where the mirror matrix
  // is diagonal, and 1 for an inclined normal, which brings in off-diagonal elements.
  unsigned char rotate;
};

TEST(FRTransf, ReflectionFlags) {
  const ReflectFlagCase cases[] = {
      {FRVector(0, 0, 1), 0}, {FRVector(0, -3, 0), 0}, {FRVector(1, 1, 0), 1}, {FRVector(1, 1, 1), 1}};
  for (const auto& c : cases) {
    const FRTransf t = GetReflectTransf(c.normal);
    EXPECT_EQ(t.rotate(), c.rotate) << c.normal.x() << ", " << c.normal.y() << ", " << c.normal.z();
    EXPECT_EQ(t.reflect(), 1);
    EXPECT_EQ(t.shear(), 0);
  }
}

TEST(FRTransf, ReflectionInAPlaneThroughAPoint) {
  const FRTransf t = GetReflectTransf(FRPosition(5, 0, 0), FRXAxis);
  EXPECT_TRUE(positionNear(FRPosition(5, 0, 0) * t, 5, 0, 0, 1e-14));
  // The mirror plane is x = 5, so x becomes 10 - x: 0 goes to 10 and 7 to 3, while y and z stay as
  // they are.
  EXPECT_TRUE(positionNear(FRPosition(0, 0, 0) * t, 10, 0, 0, 1e-14));
  EXPECT_TRUE(positionNear(FRPosition(7, 3, -2) * t, 3, 3, -2, 1e-14));
  EXPECT_EQ(t.reflect(), 1);
  EXPECT_EQ(t.rotate(), 0);
}

TEST(FRTransf, InverseUndoesOrthogonalTransforms) {
  const FRTransf t = (GetRotateTransf(0.7, FRVector(1, 2, 3)) * GetTranslateTransf(FRVector(4, -5, 6))) *
                     GetScaleTransf(2.5);
  const FRTransf back = t.inverse();
  const FRPosition p(0.3, -1.2, 8);
  // Both orders are checked, since translation, turn and scale do not commute and an inverse with
  // a wrongly composed translation could not pass them.
  EXPECT_TRUE(positionNear((p * t) * back, p.x(), p.y(), p.z(), 1e-12));
  EXPECT_TRUE(positionNear((p * back) * t, p.x(), p.y(), p.z(), 1e-12));
  EXPECT_EQ(back.rotate(), 1);
  EXPECT_DOUBLE_EQ(GetScaleTransf(2).inverse().GetScalingMatrix(), 0.5);
}

TEST(FRTransf, ShearHasNoInverse) {
  const FRTransf stretch = GetScaleTransf(1, 2, 3);
  EXPECT_EQ(stretch.shear(), 1);
  // The single scale factor is the length of (1, 2, 3), √(1 + 4 + 9). As points are mapped by
  // affine part times scale, the affine part must hold the three factors divided by √14 for (1, 1,
  // 1) to reach (1, 2, 3).
  EXPECT_NEAR(stretch.GetScalingMatrix(), std::sqrt(14.0), 1e-15);
  EXPECT_TRUE(positionNear(FRPosition(1, 1, 1) * stretch, 1, 2, 3, 1e-14));
  // A sheared transform answers inverse() with the identity and no error signal, so a caller has
  // to look at shear() before using the result.
  EXPECT_TRUE(stretch.inverse() == FRTransf());
}

TEST(FRTransf, EqualityComparesValuesNotFlags) {
  const FRTransf frame = GetCoordinateTransf(FRPosition(), FRXAxis, FRYAxis);
  // The frame's values are those of the identity, yet its rotate flag is set. Equality ignores
  // that difference, so code that depends on the flags must compare them itself.
  EXPECT_EQ(frame.rotate(), 1);
  EXPECT_EQ(frame == FRTransf(), 1);
  EXPECT_EQ(frame != FRTransf(), 0);
  FRTransf nudged;
  // Equality of transforms has no tolerance: a change of 1e-15 in the scale already makes them
  // differ, unlike FRVector, which allows for FR_RESABS.
  nudged.set_scaling_part(1.0 + 1e-15);
  EXPECT_EQ(nudged == FRTransf(), 0);
}

TEST(FRTransf, CoordinateTransformGoesFromLocalToGlobal) {
  const FRPosition origin(1, 2, 3);
  // ydir is not normal to xdir: it is made so first.
  const FRTransf t = GetCoordinateTransf(origin, FRYAxis, FRUnitVector(1, 1, 0));
  EXPECT_TRUE(positionNear(FRPosition(0, 0, 0) * t, 1, 2, 3, 1e-15));
  EXPECT_TRUE(positionNear(FRPosition(2, 0, 0) * t, 1, 4, 3, 1e-15));
  EXPECT_TRUE(positionNear(FRPosition(0, 1, 0) * t, 2, 2, 3, 1e-15));
  // The third axis is xdir × ydir. Here ydir becomes (1, 0, 0), and (0, 1, 0) × (1, 0, 0) = (0, 0,
  // -1), so local z runs down from 3 to 2.
  EXPECT_TRUE(positionNear(FRPosition(0, 0, 1) * t, 1, 2, 2, 1e-15));
}

TEST(FRTransf, TransformToXYPlaneMapsTheNormalOntoZ) {
  const FRTransf t = get_transform_to_xy_plane(FRXAxis, FRPosition(1, 2, 3));
  EXPECT_TRUE(vectorNear(FRXAxis * t, 0, 0, 1, 1e-15));
  EXPECT_TRUE(vectorNear(t.translation(), -1, -2, -3, 0));

  // Length 3 with no zero component, so this normal exercises a direction off every coordinate
  // axis.
  const FRUnitVector n(1, -2, 2);
  const FRTransf general = get_transform_to_xy_plane(n, FRPosition());
  EXPECT_TRUE(vectorNear(n * general, 0, 0, 1, 1e-15));
}

TEST(FRTransf, SettersStoreOnePartOnly) {
  FRTransf t;
  t.set_translation_part(FRVector(1, 2, 3));
  t.set_affine_part(GetScalingMatrix(2));
  t.set_rotate_flag(1);
  t.set_reflect_flag(1);
  t.set_shear_flag(1);
  EXPECT_TRUE(vectorNear(t.get_translation_part(), 1, 2, 3, 0));
  EXPECT_EQ(t.get_affine_part().element(1, 1), 2);
  // Storing a matrix of twice the unit leaves the scale at 1: the setters derive nothing from one
  // another, and keeping matrix, scale and flags consistent is up to the caller.
  EXPECT_EQ(t.get_scaling_part(), 1);
  EXPECT_EQ(t.get_reflect_flag(), 1);
  EXPECT_EQ(t.get_shear_flag(), 1);
  // The flags are taken as given, in the order rotate, reflect, shear, not worked out from the
  // matrix.
  const FRTransf restored = GetRestoreTransf(t.affine(), t.translation(), 4, 1, 0, 1);
  EXPECT_EQ(restored.GetScalingMatrix(), 4);
  EXPECT_EQ(restored.reflect(), 0);
}

TEST(FRTransf, DebugWritesTheTitleLiterally) {
  const FRTransf t(GetScalingMatrix(1), FRVector(1, 2, 3), 0.5, 1, 1, 1);
  // A null stream must be accepted; there is nothing to write to.
  t.debug("ignored", nullptr);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The title holds a conversion specifier on purpose. Used as a format string it would read an
  // argument that was never passed, so it has to be written as plain data.
  t.debug("T %d", f);
  // Needed between writing and reading the same stream, besides going back to its start.
  std::rewind(f);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr) text += buffer;
  std::fclose(f);
  // The matrix is printed without the scale, which has its own section, and the three flags do not
  // appear although all are set.
  const std::string expected =
      "T %d\n Affine part : \n"
      "       1.000000        0.000000        0.000000\n"
      "       0.000000        1.000000        0.000000\n"
      "       0.000000        0.000000        1.000000\n"
      "\n Translation part : \n"
      "       1.000000        2.000000        3.000000\n"
      "\n Scaling part : \n"
      "       0.500000\n\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
