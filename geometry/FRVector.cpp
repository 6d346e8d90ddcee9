// FRVector operations, the parallel and perpendicular tests and normalisation.
#include "geometry/FRVector.h"

#include <cmath>

#include "geometry/FRConstants.h"
#include "geometry/FRMatrix.h"
#include "geometry/FRTransf.h"

// Does the arithmetic of row vectors held as three doubles. Between two vectors, % is the dot and
// * the cross product, and length, angle and the parallel and perpendicular tests are built on
// those two. Equality allows FR_RESABS per component, while normalise() gives the null vector
// below FR_RESNOR, so the two rules for "null" are separate thresholds.
FRVector::FRVector(const double* xyz) : m_xyz{xyz[0], xyz[1], xyz[2]} {}

double FRVector::x() const { return m_xyz[0]; }
double FRVector::y() const { return m_xyz[1]; }
double FRVector::z() const { return m_xyz[2]; }
// These references also work on a FRUnitVector, and a write through them does not normalise it
// again.
double& FRVector::x() { return m_xyz[0]; }
double& FRVector::y() { return m_xyz[1]; }
double& FRVector::z() { return m_xyz[2]; }
void FRVector::set_x(double v) { m_xyz[0] = v; }
void FRVector::set_y(double v) { m_xyz[1] = v; }
void FRVector::set_z(double v) { m_xyz[2] = v; }

double FRVector::operator[](int i) const { return m_xyz[i]; }
double& FRVector::operator[](int i) { return m_xyz[i]; }
double FRVector::component(int i) const { return m_xyz[i]; }
double& FRVector::component(int i) { return m_xyz[i]; }
void FRVector::set_component(int i, double v) { m_xyz[i] = v; }
const double* FRVector::get_coords() const { return m_xyz; }

FRVector& FRVector::operator+=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_xyz[i] += v.m_xyz[i];
  return *this;
}

FRVector& FRVector::operator-=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_xyz[i] -= v.m_xyz[i];
  return *this;
}

FRVector& FRVector::operator*=(double s) {
  for (double& c : m_xyz) c *= s;
  return *this;
}

FRVector& FRVector::operator/=(double s) {
  for (double& c : m_xyz) c /= s;
  return *this;
}

// The product is a complete new vector before it is assigned, so no component is overwritten while
// the others still need it.
FRVector& FRVector::operator*=(const FRMatrix& m) { return *this = *this * m; }

FRVector& FRVector::operator*=(const FRTransf& t) { return *this = *this * t; }

double FRVector::len() const { return std::sqrt(*this % *this); }

FRUnitVector FRVector::normalize() const {
  FRUnitVector result;
  const double length = len();
  if (length > FR_RESABS || length < -FR_RESABS) {
    // Set through the base part: the components are already unit length.
    result.set_x(m_xyz[0] / length);
    result.set_y(m_xyz[1] / length);
    result.set_z(m_xyz[2] / length);
  }
  return result;
}

int FRVector::angle(const FRVector& b, double& out) const {
  if (*this == FRNullVector || b == FRNullVector) return 0;
  // Cross length and dot product both carry the factor |a||b|, which cancels, so neither vector
  // need be normalised. For (1, 0, 0) and (0, 2, 0) this is atan2(2, 0), or pi/2.
  out = std::atan2((*this * b).len(), *this % b);
  if (std::fabs(out) < FR_RESNOR) out = 0.0;
  return 1;
}

int FRVector::GetComponentsAlongInclinedAxes(const FRUnitVector& u1, const FRUnitVector& u2,
                                             double& c1, double& c2) const {
  const double d = u1 % u2;
  if (d >= 1.0 - FR_RESABS && d <= 1.0 + FR_RESABS) return 1;
  // The cross product is not normalised: t is the distance from the plane of the axes times the
  // sine of the angle between them.
  const double t = *this % (u1 * u2);
  if (t > FR_RESABS || t < -FR_RESABS) return 0;
  const double h = 1.0 - d * d;
  // h is the squared sine of the angle between the axes. The same-direction case has already
  // returned, so opposite axes (d near -1) stop here, before the division by h.
  if (h > -FR_RESABS && h < FR_RESABS) return 0;
  const double e1 = u1 % *this;
  const double e2 = u2 % *this;
  // Solves e1 = c1 + c2·d and e2 = c1·d + c2. With u1 = (1, 0, 0), u2 = (0.6, 0.8, 0) and this =
  // (1.6, 0.8, 0), d is 0.6, h is 0.64 and both dot products are 1.6, so c1 = c2 = 0.64 / 0.64 =
  // 1.
  c1 = (e1 - e2 * d) / h;
  c2 = (e2 - e1 * d) / h;
  return 1;
}

FRVector operator-(const FRVector& a) { return FRVector(-a.x(), -a.y(), -a.z()); }

FRVector operator+(const FRVector& a, const FRVector& b) {
  return FRVector(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}

FRVector operator-(const FRVector& a, const FRVector& b) {
  return FRVector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

double operator%(const FRVector& a, const FRVector& b) {
  return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

FRVector operator*(const FRVector& a, const FRVector& b) {
  return FRVector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
                  a.x() * b.y() - a.y() * b.x());
}

FRVector operator*(double s, const FRVector& a) { return FRVector(a.x() * s, a.y() * s, a.z() * s); }

FRVector operator*(const FRVector& a, double s) { return FRVector(a.x() * s, a.y() * s, a.z() * s); }

FRVector operator/(const FRVector& a, double s) { return FRVector(a.x() / s, a.y() / s, a.z() / s); }

int operator==(const FRVector& a, const FRVector& b) {
  for (int i = 0; i < 3; ++i) {
    // Written as a negated range test, so a NaN component makes the vectors unequal.
    if (!(a[i] < b[i] + FR_RESABS && a[i] > b[i] - FR_RESABS)) return 0;
  }
  return 1;
}

FRUnitVector normalise(const FRVector& a) { return FRUnitVector(a.x(), a.y(), a.z()); }

int parallel(const FRVector& a, const FRVector& b) { return parallel(a, b, FR_RESABS); }

int parallel(const FRVector& a, const FRVector& b, double tol) {
  const FRUnitVector na = normalise(a);
  const FRUnitVector nb = normalise(b);
  if (na == FRNullUnitVector || nb == FRNullUnitVector) return 0;
  // For unit vectors the cross product's length is the sine of their angle, so tol bounds a sine,
  // whatever the input lengths.
  if (!((na * nb).len() < tol)) return 0;
  // The sign step keeps FR_RESABS whatever tol is.
  const double d = na % nb;
  return (d > 1.0 - FR_RESABS && d < 1.0 + FR_RESABS) ? 1 : -1;
}

int perpendicular(const FRVector& a, const FRVector& b) { return perpendicular(a, b, FR_RESABS); }

int perpendicular(const FRVector& a, const FRVector& b, double tol) {
  if (a == FRNullVector || b == FRNullVector) return 0;
  // The dot product of the unit vectors is the cosine of their angle; its absolute value treats
  // both senses of a direction alike.
  const double d = std::fabs(normalise(a) % normalise(b));
  return d < tol ? 1 : 0;
}
