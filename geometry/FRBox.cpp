// FRBox operations and the corner functions.
#include "geometry/FRBox.h"

#include "geometry/FRMatrix.h"

namespace {

/// The eight corners from the plain bound fields, in the fixed order the corner
/// functions rely on.
void corners(const FRBox& box, FRPosition (&out)[8]) {
  // Indices 0 to 3 walk round the low-z face. The high-z corners follow in another order: 4 lies
  // above 3, 5 above 0, 6 above 1 and 7 above 2.
  const FRPosition l = box.low();
  const FRPosition h = box.high();
  out[0] = FRPosition(l.x(), l.y(), l.z());
  out[1] = FRPosition(h.x(), l.y(), l.z());
  out[2] = FRPosition(h.x(), h.y(), l.z());
  out[3] = FRPosition(l.x(), h.y(), l.z());
  out[4] = FRPosition(l.x(), h.y(), h.z());
  out[5] = FRPosition(l.x(), l.y(), h.z());
  out[6] = FRPosition(h.x(), l.y(), h.z());
  out[7] = FRPosition(h.x(), h.y(), h.z());
}

}  // namespace

FRBox::FRBox() = default;

FRBox::FRBox(const FRInterval& x, const FRInterval& y, const FRInterval& z) : m_range{x, y, z} {}

FRBox::FRBox(const FRPosition& p) : m_range{FRInterval(p.x()), FRInterval(p.y()), FRInterval(p.z())} {}

// Each interval orders its own pair, so a and b may be any two opposite corners: (3, 0, 5) and (1,
// 2, 4) give x 1..3, y 0..2 and z 4..5.
FRBox::FRBox(const FRPosition& a, const FRPosition& b)
    : m_range{FRInterval(a.x(), b.x()), FRInterval(a.y(), b.y()), FRInterval(a.z(), b.z())} {}

FRPosition FRBox::low() const {
  return FRPosition(m_range[0].start_pt(), m_range[1].start_pt(), m_range[2].start_pt());
}

FRPosition FRBox::high() const {
  return FRPosition(m_range[0].end_pt(), m_range[1].end_pt(), m_range[2].end_pt());
}

FRPosition FRBox::mid() const {
  return FRPosition(m_range[0].mid_pt(), m_range[1].mid_pt(), m_range[2].mid_pt());
}

FRInterval FRBox::x_range() const { return m_range[0]; }
FRInterval FRBox::y_range() const { return m_range[1]; }
FRInterval FRBox::z_range() const { return m_range[2]; }

int FRBox::empty() const { return m_range[0].empty() || m_range[1].empty() || m_range[2].empty(); }

void FRBox::x_setrange(const FRInterval& r) { m_range[0] = r; }
void FRBox::y_setrange(const FRInterval& r) { m_range[1] = r; }
void FRBox::z_setrange(const FRInterval& r) { m_range[2] = r; }

void FRBox::offset(double d) {
  offset_along_x(d);
  offset_along_y(d);
  offset_along_z(d);
}

namespace {

// The setters neither reorder the bounds nor change the kind, so a negative d can turn a finite
// range empty: 0..4 with d = -3 becomes 3..1.
void offsetRange(FRInterval& r, double d) {
  r.set_low(r.low() - d);
  r.set_high(r.high() + d);
}

}  // namespace

void FRBox::offset_along_x(double d) { offsetRange(m_range[0], d); }
void FRBox::offset_along_y(double d) { offsetRange(m_range[1], d); }
void FRBox::offset_along_z(double d) { offsetRange(m_range[2], d); }
void FRBox::expand(double d) { offset(d); }

// A box with three empty ranges adds nothing, so a default box can start a running hull.
FRBox& FRBox::operator|=(const FRBox& b) {
  for (int i = 0; i < 3; ++i) m_range[i] |= b.m_range[i];
  return *this;
}

FRBox& FRBox::operator&=(const FRBox& b) {
  for (int i = 0; i < 3; ++i) m_range[i] &= b.m_range[i];
  return *this;
}

FRBox& FRBox::operator+=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_range[i] += v[i];
  return *this;
}

FRBox& FRBox::operator-=(const FRVector& v) {
  for (int i = 0; i < 3; ++i) m_range[i] -= v[i];
  return *this;
}

FRBox& FRBox::operator*=(double x) {
  for (FRInterval& r : m_range) r *= x;
  return *this;
}

FRBox& FRBox::operator/=(double x) {
  for (FRInterval& r : m_range) r /= x;
  return *this;
}

FRBox& FRBox::operator*=(const FRMatrix& m) {
  // Every mapped range reads all three old ones, so the results are collected here; writing
  // straight into m_range would feed a new range into the next column.
  FRInterval mapped[3];
  for (int j = 0; j < 3; ++j) {
    // Interval scaling swaps the bounds for a negative element, so the sum reaches the extremes
    // without visiting corners. With x 0..2, y 0..1 and a quarter turn taking x to y and y to -x,
    // the new x range is -1..0 and the new y range 0..2. An empty old range stays empty through
    // scaling and addition, and so empties all three results.
    mapped[j] = (m_range[0] * m.element(0, j) + m_range[1] * m.element(1, j)) + m_range[2] * m.element(2, j);
  }
  for (int j = 0; j < 3; ++j) m_range[j] = mapped[j];
  return *this;
}

int FRBox::operator>>(const FRPosition& p) const {
  return (m_range[0] >> p.x()) && (m_range[1] >> p.y()) && (m_range[2] >> p.z());
}

int FRBox::operator>>(const FRBox& b) const {
  // The axes are tested separately: an empty range of b passes on its own axis, but the other two
  // must still be contained.
  return (m_range[0] >> b.m_range[0]) && (m_range[1] >> b.m_range[1]) && (m_range[2] >> b.m_range[2]);
}

int FRBox::operator<<(const FRBox& b) const { return b >> *this; }

unsigned char FRBox::operator==(const FRBox& b) const {
  return (high() == b.high() && low() == b.low()) ? 1 : 0;
}

FRBox operator|(const FRBox& a, const FRBox& b) { return FRBox(a) |= b; }

FRBox operator&(const FRBox& a, const FRBox& b) { return FRBox(a) &= b; }

int operator&&(const FRBox& a, const FRBox& b) {
  // Each inner && is the overloaded interval overlap test; the outer ones are the built-in
  // operator and stop at the first axis that misses.
  return (a.x_range() && b.x_range()) && (a.y_range() && b.y_range()) && (a.z_range() && b.z_range());
}

FRBox operator+(const FRBox& a, const FRVector& v) { return FRBox(a) += v; }
FRBox operator+(const FRVector& v, const FRBox& a) { return FRBox(a) += v; }
FRBox operator-(const FRBox& a, const FRVector& v) { return FRBox(a) -= v; }
FRBox operator*(const FRBox& a, double x) { return FRBox(a) *= x; }
FRBox operator*(double x, const FRBox& a) { return FRBox(a) *= x; }
FRBox operator/(const FRBox& a, double x) { return FRBox(a) /= x; }
FRBox operator*(const FRBox& a, const FRMatrix& m) { return FRBox(a) *= m; }

FRInterval operator%(const FRUnitVector& u, const FRBox& a) {
  return (a.x_range() * u.x() + a.y_range() * u.y()) + a.z_range() * u.z();
}

FRInterval operator%(const FRBox& a, const FRUnitVector& u) { return u % a; }

FRPosition GetFarthestPointOnBoxAlongDirection(const FRBox& box, const FRUnitVector& dir) {
  FRPosition corner[8];
  corners(box, corner);
  int best = 0;
  double bestProjection = corner[0] % dir;
  for (int k = 1; k < 8; ++k) {
    const double projection = corner[k] % dir;
    // The strict comparison leaves ties with the earlier corner: for 0..1 on each axis and dir (0,
    // 0, 1), corners 4 to 7 all project to 1 and corner 4 is returned.
    if (projection > bestProjection) {
      best = k;
      bestProjection = projection;
    }
  }
  return corner[best];
}

FRBox CreateBoxFromPoints(FRPosition* points, int count) {
  FRPosition lo;
  FRPosition hi;
  for (int k = 0; k < count; ++k) {
    const FRPosition& p = points[k];
    // The first point seeds both corners; otherwise the origin would join the hull, and points
    // with x from 5 to 7 would give 0..7.
    if (k == 0) lo = hi = p;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < lo[i]) lo[i] = p[i];
      if (p[i] > hi[i]) hi[i] = p[i];
    }
  }
  return FRBox(lo, hi);
}

FRBox GetProjectedBox(const FRBox& box, const FRPosition& point, const FRUnitVector& normal) {
  FRPosition corner[8];
  corners(box, corner);
  // A projection keeps straight lines straight, so the hull of the projected corners also covers
  // the projection of every point between them.
  for (FRPosition& c : corner) c = c.project_on_plane(point, normal);
  return CreateBoxFromPoints(corner, 8);
}
