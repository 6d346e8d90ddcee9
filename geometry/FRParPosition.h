// FRParPosition: a point in the (u, v) parameter space of a surface.
#pragma once

#include "geometry/FRParVector.h"

class TRX_API FRParPosition {
public:
  /// (0, 0).
  FRParPosition();
  FRParPosition(double u, double v);
  /// Reads u, v.
  explicit FRParPosition(const double* uv);

  const FRParPosition& operator+=(const FRParVector& d);
  const FRParPosition& operator-=(const FRParVector& d);

  FRParameter u;
  FRParameter v;
};

TRX_API FRParPosition operator+(const FRParPosition& p, const FRParVector& d);
TRX_API FRParPosition operator+(const FRParVector& d, const FRParPosition& p);
TRX_API FRParPosition operator-(const FRParPosition& p, const FRParVector& d);
/// The vector from q to p.
TRX_API FRParVector operator-(const FRParPosition& p, const FRParPosition& q);
/// Dot products of the coordinates with the vector or direction.
TRX_API double operator%(const FRParPosition& p, const FRParVector& d);
TRX_API double operator%(const FRParVector& d, const FRParPosition& p);
TRX_API double operator%(const FRParDirection& d, const FRParPosition& p);
TRX_API double operator%(const FRParPosition& p, const FRParDirection& d);
