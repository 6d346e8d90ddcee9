// FRUnitVector: the normalising constructors and the unit-vector operators.
#include "geometry/FRUnitVector.h"

#include <cmath>

#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRTransf.h"

// Dividing by the length at construction lets the operators below work on the components without
// measuring them again. Input shorter than FR_RESNOR becomes the exact null vector.
FRUnitVector::FRUnitVector(double x, double y, double z) : FRVector(x, y, z) {
  const double length = len();
  if (length < FR_RESNOR) {
    set_x(0.0);
    set_y(0.0);
    set_z(0.0);
  } else {
    *this /= length;
  }
}

FRUnitVector::FRUnitVector(const double* xyz) : FRUnitVector(xyz[0], xyz[1], xyz[2]) {}

FRUnitVector& FRUnitVector::operator*=(const FRTransf& t) { return *this = *this * t; }

FRUnitVector operator-(const FRUnitVector& u) {
  FRUnitVector result(u);
  result *= -1.0;
  return result;
}

double operator%(const FRUnitVector& a, const FRUnitVector& b) {
  // The casts select the plain FRVector dot product; without them this operator would call itself.
  const double d = static_cast<const FRVector&>(a) % static_cast<const FRVector&>(b);
  if (d > 1.0) return 1.0;
  if (d < -1.0) return -1.0;
  return d;
}
