// FRParVector and FRParDirection: a vector and a unit direction in the (u, v)
// parameter space of a surface.
#pragma once

#include "geometry/FRParameter.h"

class FRParDirection;

class TRX_API FRParVector {
public:
  /// (0, 0).
  FRParVector();
  FRParVector(double u, double v);
  /// Reads u, v.
  explicit FRParVector(const double* uv);
  /// Copies the two components.
  FRParVector(const FRParDirection& d);

  const FRParVector& operator+=(const FRParVector& b);
  const FRParVector& operator-=(const FRParVector& b);
  const FRParVector& operator*=(double s);
  const FRParVector& operator/=(double s);
  double len() const;

  FRParameter u;
  FRParameter v;
};

/// A unit vector of the parameter space, or (0, 0) when built from a vector shorter
/// than FR_RESNOR.
class TRX_API FRParDirection : public FRParVector {
public:
  FRParDirection();
  /// Normalises.
  FRParDirection(double u, double v);
  explicit FRParDirection(const double* uv);
  FRParDirection(const FRParVector& vector);
};

TRX_API FRParVector operator-(const FRParVector& a);
TRX_API FRParVector operator+(const FRParVector& a, const FRParVector& b);
TRX_API FRParVector operator-(const FRParVector& a, const FRParVector& b);
TRX_API FRParVector operator*(const FRParVector& a, double s);
TRX_API FRParVector operator*(double s, const FRParVector& a);
TRX_API FRParVector operator/(const FRParVector& a, double s);
/// Dot product.
TRX_API double operator%(const FRParVector& a, const FRParVector& b);
/// Two-dimensional cross product a.u·b.v - a.v·b.u.
TRX_API double operator*(const FRParVector& a, const FRParVector& b);
/// Both components negated, not normalised again.
TRX_API FRParDirection operator-(const FRParDirection& d);
