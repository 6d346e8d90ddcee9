// Conversions between the host's arrays of doubles and the geometry value types.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <cmath>

namespace mil::detail {

// Small inline helpers that turn triples of doubles into geometry values and do the vector
// arithmetic the analysis needs; a pointer must have three doubles behind it, and an offset such
// as values + 3 reads the second triple of a parameter array.
inline FRPosition Position(const double* xyz) { return FRPosition(xyz[0], xyz[1], xyz[2]); }
inline FRUnitVector Direction(const double* xyz) { return FRUnitVector(xyz[0], xyz[1], xyz[2]); }
inline FRVector Vector(const double* xyz) { return FRVector(xyz[0], xyz[1], xyz[2]); }
inline double Dot(const FRVector& a, const FRVector& b) { return a.x() * b.x() + a.y() * b.y() + a.z() * b.z(); }
// Right-handed: (1,0,0) with (0,1,0) gives (0,0,1).
inline FRVector Cross(const FRVector& a, const FRVector& b) {
    return FRVector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}
inline double Distance(const FRPosition& a, const FRPosition& b) {
    return std::sqrt((a.x() - b.x()) * (a.x() - b.x()) + (a.y() - b.y()) * (a.y() - b.y()) +
                     (a.z() - b.z()) * (a.z() - b.z()));
}
// Compares exactly, without a tolerance, so it finds a vector that was never set, not one that is
// merely short.
inline bool IsNull(const FRVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

}  // namespace mil::detail
