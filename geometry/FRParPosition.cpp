// FRParPosition operations.
#include "geometry/FRParPosition.h"

// Moves points of the parameter plane by vectors and projects them with dot products. The sums
// come out as plain doubles, which convert back to FRParameter when they are stored.
FRParPosition::FRParPosition() : u(0.0), v(0.0) {}
FRParPosition::FRParPosition(double uValue, double vValue) : u(uValue), v(vValue) {}
FRParPosition::FRParPosition(const double* uv) : u(uv[0]), v(uv[1]) {}

const FRParPosition& FRParPosition::operator+=(const FRParVector& d) {
  u = u + d.u;
  v = v + d.v;
  return *this;
}

const FRParPosition& FRParPosition::operator-=(const FRParVector& d) {
  u = u - d.u;
  v = v - d.v;
  return *this;
}

FRParPosition operator+(const FRParPosition& p, const FRParVector& d) {
  return FRParPosition(p.u + d.u, p.v + d.v);
}

FRParPosition operator+(const FRParVector& d, const FRParPosition& p) { return p + d; }

FRParPosition operator-(const FRParPosition& p, const FRParVector& d) {
  return FRParPosition(p.u - d.u, p.v - d.v);
}

// With p = (3, 1) and q = (1, 4) the result is (2, -3).
FRParVector operator-(const FRParPosition& p, const FRParPosition& q) {
  return FRParVector(p.u - q.u, p.v - q.v);
}

// The other three forms of % end here, so the sum is written only once.
double operator%(const FRParPosition& p, const FRParVector& d) { return p.u * d.u + p.v * d.v; }
double operator%(const FRParVector& d, const FRParPosition& p) { return p % d; }
double operator%(const FRParDirection& d, const FRParPosition& p) {
  return p % static_cast<const FRParVector&>(d);
}
double operator%(const FRParPosition& p, const FRParDirection& d) {
  // The cast selects the FRParVector overload; without it p % d would match this very function and
  // recurse without end.
  return p % static_cast<const FRParVector&>(d);
}
