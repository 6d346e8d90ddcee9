// FRMatrix: a 3x3 matrix stored row by row, with the row-vector products and the
// scaling, rotation and reflection builders.
#pragma once

#include "geometry/FRPosition.h"

class TRX_API FRMatrix {
public:
  /// All nine elements 0.
  FRMatrix();
  /// The rows r0, r1, r2.
  FRMatrix(const FRVector& r0, const FRVector& r1, const FRVector& r2);

  /// Element in row i, column j; indices 0..2, not range-tested.
  double element(int i, int j) const;
  /// Stores v at (i, j) and returns v.
  double set_element(int i, int j, double v);
  FRMatrix transpose() const;
  /// this = this·B.
  FRMatrix& operator*=(const FRMatrix& b);

private:
  void zero();

  double m_element[3][3];
};

/// The product A·B.
TRX_API FRMatrix operator*(const FRMatrix& a, const FRMatrix& b);
/// Row form v·M.
TRX_API FRVector operator*(const FRVector& v, const FRMatrix& m);
TRX_API FRPosition operator*(const FRPosition& p, const FRMatrix& m);
/// Column form M·v.
TRX_API FRVector operator*(const FRMatrix& m, const FRVector& v);
TRX_API FRPosition operator*(const FRMatrix& m, const FRPosition& p);

/// Diagonal s, s, s.
TRX_API FRMatrix GetScalingMatrix(double s);
/// Diagonal a, b, c.
TRX_API FRMatrix GetScalingMatrix(double a, double b, double c);
/// Rotation by angle (radians) about axis: a row vector p·M turns by the right-hand rule.
TRX_API FRMatrix GetRotationMatrix(double angle, const FRVector& axis);
/// Reflection in the plane through the origin with normal n.
TRX_API FRMatrix GetReflectionMatrix(const FRVector& n);
