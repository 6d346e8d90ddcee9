// FRPosition operations.
#include "geometry/FRPosition.h"

#include <cmath>

#include "geometry/FRBox.h"
#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRTransf.h"

namespace {

// The cross products with a plain vector stay inside the library.
FRPosition cross(const FRPosition& p, const FRVector& v) {
  // Determinant expansion of p × v, with p as the left operand; swapping the operands flips every
  // sign.
  return FRPosition(p.y() * v.z() - p.z() * v.y(), p.z() * v.x() - p.x() * v.z(),
                    p.x() * v.y() - p.y() * v.x());
}

// Uses v × p = -(p × v) = p × (-v), so the expansion is written once.
FRPosition cross(const FRVector& v, const FRPosition& p) { return cross(p, -v); }

}  // namespace

// xyz must point to at least three readable doubles; there is no null test.
FRPosition::FRPosition(const double* xyz) : m_xyz{xyz[0], xyz[1], xyz[2]} {}

double FRPosition::x() const { return m_xyz[0]; }
double FRPosition::y() const { return m_xyz[1]; }
double FRPosition::z() const { return m_xyz[2]; }
double& FRPosition::x() { return m_xyz[0]; }
double& FRPosition::y() { return m_xyz[1]; }
double& FRPosition::z() { return m_xyz[2]; }
void FRPosition::set_x(double v) { m_xyz[0] = v; }
void FRPosition::set_y(double v) { m_xyz[1] = v; }
void FRPosition::set_z(double v) { m_xyz[2] = v; }

double FRPosition::operator[](int i) const { return m_xyz[i]; }
double& FRPosition::operator[](int i) { return m_xyz[i]; }
double FRPosition::coordinate(int i) const { return m_xyz[i]; }
double& FRPosition::coordinate(int i) { return m_xyz[i]; }
void FRPosition::set_coordinate(int i, double v) { m_xyz[i] = v; }
// The pointer refers to this object's own storage: it shows later changes and must not outlive the
// point.
const double* FRPosition::get_coords() const { return m_xyz; }

FRPosition& FRPosition::operator+=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_xyz[i] += v[i];
  return *this;
}

FRPosition& FRPosition::operator-=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_xyz[i] -= v[i];
  return *this;
}

FRPosition& FRPosition::operator+=(const FRPosition& p) {
  for (int i = 0; i < 3; ++i) m_xyz[i] += p.m_xyz[i];
  return *this;
}

FRPosition& FRPosition::operator*=(double s) {
  for (double& c : m_xyz) c *= s;
  return *this;
}

// The product is built complete before it is assigned, because each new coordinate can depend on
// all three old ones.
FRPosition& FRPosition::operator*=(const FRMatrix& m) { return *this = *this * m; }

FRPosition& FRPosition::operator*=(const FRTransf& t) { return *this = *this * t; }

FRPosition FRPosition::operator-() const { return FRPosition(-m_xyz[0], -m_xyz[1], -m_xyz[2]); }

// Compares coordinate by coordinate, so the accepted region is a cube, not a ball, and equality is
// not transitive: a == b and b == c do not give a == c.
int FRPosition::operator==(const FRPosition& q) const {
  for (int i = 0; i < 3; ++i) {
    // Written as a positive test so that a NaN coordinate fails it.
    if (!(std::fabs(m_xyz[i] - q.m_xyz[i]) < FR_RESABS)) return 0;
  }
  return 1;
}

// Being an overloaded operator, this && evaluates both operands and does not short-circuit.
int FRPosition::operator&&(const FRPosition& q) { return *this == q; }

// The exact opposite of ==, so a point with a NaN coordinate is unequal even to itself.
int FRPosition::operator!=(const FRPosition& q) const { return *this == q ? 0 : 1; }

int FRPosition::is_pos_within_tol(const FRPosition& q, double tol) const {
  double squared = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double d = m_xyz[i] - q.m_xyz[i];
    // A cheap early exit that also rejects a negative tol, which the squared comparison below
    // would treat as positive.
    if (std::fabs(d) > tol) return 0;
    squared += d * d;
  }
  // Needed after the coordinate tests: with tol 1 and differences (0.8, 0.8, 0) each one passes,
  // but 1.28 > 1 gives 0. Being strict, a tol of 0 rejects even identical points.
  return tol * tol > squared ? 1 : 0;
}

double FRPosition::len() const { return std::sqrt(*this % FRVector(m_xyz[0], m_xyz[1], m_xyz[2])); }

double FRPosition::distance(const FRPosition& q) const { return (*this - q).len(); }

FRPosition FRPosition::project(FRPosition a, FRVector d) const {
  // d may have any length; the step below needs a unit direction for its dot product to be a
  // distance.
  const FRUnitVector n = normalise(d);
  // For the point (3, 4, 0), a at the origin and d = (2, 0, 0), the dot product is 3 and the
  // result (3, 0, 0).
  return a + ((*this - a) % n) * n;
}

FRPosition FRPosition::project_on_plane(FRPosition a, FRUnitVector n) const {
  const FRUnitVector m = normalise(n);
  // With this constant the plane is the set of points q where q·m + k = 0.
  const double k = -(a % m);
  // Positive on the side the normal points to. For a = (0, 0, 2), m = (0, 0, 1) and the point (1,
  // 1, 5), k is -2 and the distance 3, which leaves (1, 1, 2).
  const double signedDistance = *this % m + k;
  return *this - signedDistance * m;
}

int FRPosition::is_on_plane(FRPosition a, FRUnitVector n) {
  if (n == FRNullVector) return 0;
  // The tolerance applies to each coordinate of the shift, not to its length, so an oblique plane
  // accepts a slightly larger distance than one square to an axis.
  return project_on_plane(a, n) == *this ? 1 : 0;
}

// The direction comes first here, while is_on_plane takes the point first.
int FRPosition::is_on_line(FRUnitVector d, FRPosition a) {
  if (d == FRNullVector) return 0;
  return project(a, d) == *this ? 1 : 0;
}

FRVector operator-(const FRPosition& p, const FRPosition& q) {
  return FRVector(p.x() - q.x(), p.y() - q.y(), p.z() - q.z());
}

FRPosition operator+(const FRPosition& p, const FRVector& v) {
  return FRPosition(p.x() + v.x(), p.y() + v.y(), p.z() + v.z());
}

FRPosition operator+(const FRVector& v, const FRPosition& p) { return p + v; }

FRPosition operator-(const FRPosition& p, const FRVector& v) {
  return FRPosition(p.x() - v.x(), p.y() - v.y(), p.z() - v.z());
}

// The sum depends on where the origin is; it suits weighted sums such as (p + q) / 2.
FRPosition operator+(const FRPosition& p, const FRPosition& q) {
  return FRPosition(p.x() + q.x(), p.y() + q.y(), p.z() + q.z());
}

FRPosition operator*(const FRPosition& p, double s) {
  return FRPosition(p.x() * s, p.y() * s, p.z() * s);
}

FRPosition operator/(const FRPosition& p, double s) {
  return FRPosition(p.x() / s, p.y() / s, p.z() / s);
}

double operator%(const FRPosition& p, const FRVector& v) {
  return p.x() * v.x() + p.y() * v.y() + p.z() * v.z();
}

double operator%(const FRVector& v, const FRPosition& p) { return p % v; }

double operator%(const FRPosition& p, const FRUnitVector& u) {
  // The cast selects the plain vector overload; without it this operator would call itself without
  // end.
  return p % static_cast<const FRVector&>(u);
}

double operator%(const FRUnitVector& u, const FRPosition& p) {
  return p % static_cast<const FRVector&>(u);
}

FRPosition operator*(const FRPosition& p, const FRUnitVector& u) { return cross(p, u); }

FRPosition operator*(const FRUnitVector& u, const FRPosition& p) { return cross(u, p); }

// t is not clamped, so values outside 0 to 1 extrapolate. For t = 0.25 between x = 0 and x = 8 the
// result is 2.
FRPosition interpolate(double t, const FRPosition& p, const FRPosition& q) {
  const double s = 1.0 - t;
  return FRPosition(s * p.x() + t * q.x(), s * p.y() + t * q.y(), s * p.z() + t * q.z());
}

int POSEQ(const FRPosition& p, const FRPosition& q, double tol) {
  return p.is_pos_within_tol(q, tol);
}

int operator<<(const FRPosition& p, const FRBox& box) { return box >> p; }
