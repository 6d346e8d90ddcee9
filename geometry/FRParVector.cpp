// FRParVector and FRParDirection operations.
#include "geometry/FRParVector.h"

#include <cmath>

#include "geometry/FRConstants.h"

// Does the component arithmetic of parameter-space vectors and keeps directions at unit length by
// normalising them as they are built. The pointer and vector constructors of a direction delegate
// to the two-number one, so the length test stands in one place.
FRParVector::FRParVector() : u(0.0), v(0.0) {}
FRParVector::FRParVector(double uValue, double vValue) : u(uValue), v(vValue) {}
FRParVector::FRParVector(const double* uv) : u(uv[0]), v(uv[1]) {}
FRParVector::FRParVector(const FRParDirection& d) : u(d.u), v(d.v) {}

const FRParVector& FRParVector::operator+=(const FRParVector& b) {
  u = u + b.u;
  v = v + b.v;
  return *this;
}

const FRParVector& FRParVector::operator-=(const FRParVector& b) {
  u = u - b.u;
  v = v - b.v;
  return *this;
}

const FRParVector& FRParVector::operator*=(double s) {
  u = u * s;
  v = v * s;
  return *this;
}

// s is not tested, so a caller has to rule out 0.
const FRParVector& FRParVector::operator/=(double s) {
  u = u / s;
  v = v / s;
  return *this;
}

double FRParVector::len() const { return std::sqrt(u * u + v * v); }

FRParDirection::FRParDirection() = default;

FRParDirection::FRParDirection(double uValue, double vValue) {
  const double length = std::sqrt(uValue * uValue + vValue * vValue);
  // The base constructor has already set (0, 0), so returning here leaves that value and avoids
  // dividing by a length near 0.
  if (length < FR_RESNOR) return;
  // For (3, 4) the length is 5 and the stored direction is (0.6, 0.8).
  u = uValue / length;
  v = vValue / length;
}

FRParDirection::FRParDirection(const double* uv) : FRParDirection(uv[0], uv[1]) {}

FRParDirection::FRParDirection(const FRParVector& vector) : FRParDirection(vector.u, vector.v) {}

FRParVector operator-(const FRParVector& a) { return FRParVector(-a.u, -a.v); }
FRParVector operator+(const FRParVector& a, const FRParVector& b) { return FRParVector(a.u + b.u, a.v + b.v); }
FRParVector operator-(const FRParVector& a, const FRParVector& b) { return FRParVector(a.u - b.u, a.v - b.v); }
FRParVector operator*(const FRParVector& a, double s) { return FRParVector(a.u * s, a.v * s); }
FRParVector operator*(double s, const FRParVector& a) { return FRParVector(a.u * s, a.v * s); }
FRParVector operator/(const FRParVector& a, double s) { return FRParVector(a.u / s, a.v / s); }
double operator%(const FRParVector& a, const FRParVector& b) { return a.u * b.u + a.v * b.v; }
// Positive when b lies counter-clockwise from a: (1, 0) and (0, 1) give 1, and swapping them gives
// -1.
double operator*(const FRParVector& a, const FRParVector& b) { return a.u * b.v - a.v * b.u; }

FRParDirection operator-(const FRParDirection& d) {
  // Copying and then writing the fields skips the normalising constructor, so the length stays
  // exactly that of d.
  FRParDirection negated(d);
  negated.u = -d.u;
  negated.v = -d.v;
  return negated;
}
