// FRUnitVector: a vector of length 1, or the null vector that stands for no direction,
// and the exported axis constants.
#pragma once

#include "geometry/FRVector.h"

class TRX_API FRUnitVector : public FRVector {
public:
  constexpr FRUnitVector() = default;
  /// Normalises; a length below FR_RESNOR gives the null vector.
  FRUnitVector(double x, double y, double z);
  /// Reads three consecutive doubles and normalises them.
  explicit FRUnitVector(const double* xyz);
  constexpr FRUnitVector(const FRUnitVector&) = default;
  constexpr FRUnitVector(FRUnitVector&&) = default;
  constexpr FRUnitVector& operator=(const FRUnitVector&) = default;
  constexpr FRUnitVector& operator=(FRUnitVector&&) = default;

  using FRVector::operator*=;
  /// this = this·M: neither scaled, translated nor normalised again.
  FRUnitVector& operator*=(const FRTransf& t);
};

/// Negated, not normalised again.
TRX_API FRUnitVector operator-(const FRUnitVector& u);
/// Dot product clamped to [-1, 1].
TRX_API double operator%(const FRUnitVector& a, const FRUnitVector& b);

extern TRX_API const FRUnitVector FRXAxis;
extern TRX_API const FRUnitVector FRYAxis;
extern TRX_API const FRUnitVector FRZAxis;
/// Result of a failed normalisation; compare with it to detect one.
extern TRX_API const FRUnitVector FRNullUnitVector;
