// The objects TRXUtils sets up when it is loaded. They are constant-initialised:
// their values are in place before any library's start-up code can read them, so no
// initialisation order between libraries matters. FR_SPLINE_POS_TOL is with the other
// tolerances in FRConstants.cpp.
#include "geometry/FRUnitVector.h"

namespace {

// The components are exact unit (or null) vectors, so they are stored as given.
constexpr FRUnitVector exactUnitVector(double x, double y, double z) {
  FRUnitVector u;
  static_cast<FRVector&>(u) = FRVector(x, y, z);
  return u;
}

}  // namespace

constinit const FRUnitVector FRXAxis = exactUnitVector(1.0, 0.0, 0.0);
constinit const FRUnitVector FRYAxis = exactUnitVector(0.0, 1.0, 0.0);
constinit const FRUnitVector FRZAxis = exactUnitVector(0.0, 0.0, 1.0);
constinit const FRVector FRNullVector = FRVector(0.0, 0.0, 0.0);
constinit const FRUnitVector FRNullUnitVector = exactUnitVector(0.0, 0.0, 0.0);
