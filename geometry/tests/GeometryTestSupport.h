// Comparison helpers shared by the geometry tests.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "geometry/FRPosition.h"

// The comparison is inclusive, so a tol of 0 accepts exact matches only. A NaN coordinate fails,
// because every comparison with it is false.
inline testing::AssertionResult nearXYZ(double x, double y, double z, double ex, double ey, double ez,
                                        double tol) {
  if (std::fabs(x - ex) <= tol && std::fabs(y - ey) <= tol && std::fabs(z - ez) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << x << ", " << y << ", " << z << ") is not within " << tol
                                     << " of (" << ex << ", " << ey << ", " << ez << ")";
}

/// Coordinates of p within tol of (x, y, z).
inline testing::AssertionResult positionNear(const FRPosition& p, double x, double y, double z,
                                             double tol = 1e-12) {
  return nearXYZ(p.x(), p.y(), p.z(), x, y, z, tol);
}

// Also takes an FRUnitVector, through its base. Coordinates are compared one by one instead of
// with FRVector's own ==, whose tolerance of 1e-4 would hide small errors.
inline testing::AssertionResult vectorNear(const FRVector& v, double x, double y, double z,
                                           double tol = 1e-12) {
  return nearXYZ(v.x(), v.y(), v.z(), x, y, z, tol);
}
