// FRMatrix operations and builders.
#include "geometry/FRMatrix.h"

#include <cmath>

// The default is the zero matrix, not the identity; multiplying by it maps everything to the
// origin.
FRMatrix::FRMatrix() { zero(); }

FRMatrix::FRMatrix(const FRVector& r0, const FRVector& r1, const FRVector& r2) {
  const FRVector* rows[3] = {&r0, &r1, &r2};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m_element[i][j] = (*rows[i])[j];
  }
}

double FRMatrix::element(int i, int j) const { return m_element[i][j]; }

double FRMatrix::set_element(int i, int j, double v) { return m_element[i][j] = v; }

void FRMatrix::zero() {
  for (auto& row : m_element) {
    for (double& e : row) e = 0.0;
  }
}

FRMatrix FRMatrix::transpose() const {
  FRMatrix t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t.m_element[i][j] = m_element[j][i];
  }
  return t;
}

FRMatrix& FRMatrix::operator*=(const FRMatrix& b) {
  for (auto& row : m_element) {
    // All three columns need the old row, so the new one is built aside before it is stored.
    double product[3];
    for (int j = 0; j < 3; ++j) {
      product[j] = row[0] * b.m_element[0][j] + row[1] * b.m_element[1][j] + row[2] * b.m_element[2][j];
    }
    for (int j = 0; j < 3; ++j) row[j] = product[j];
  }
  return *this;
}

FRMatrix operator*(const FRMatrix& a, const FRMatrix& b) {
  // With row vectors, v * (a * b) equals (v * a) * b, so a acts first.
  FRMatrix product(a);
  product *= b;
  return product;
}

FRVector operator*(const FRVector& v, const FRMatrix& m) {
  FRVector r;
  for (int j = 0; j < 3; ++j) {
    r[j] = v.x() * m.element(0, j) + v.y() * m.element(1, j) + v.z() * m.element(2, j);
  }
  return r;
}

FRPosition operator*(const FRPosition& p, const FRMatrix& m) {
  // Positions are mapped like vectors: there is no translation part, and the origin stays where it
  // is.
  const FRVector r = FRVector(p.x(), p.y(), p.z()) * m;
  return FRPosition(r.x(), r.y(), r.z());
}

FRVector operator*(const FRMatrix& m, const FRVector& v) {
  FRVector r;
  for (int i = 0; i < 3; ++i) {
    // Here v is a column vector, which gives the same result as v * m.transpose().
    r[i] = m.element(i, 0) * v.x() + m.element(i, 1) * v.y() + m.element(i, 2) * v.z();
  }
  return r;
}

FRPosition operator*(const FRMatrix& m, const FRPosition& p) {
  const FRVector r = m * FRVector(p.x(), p.y(), p.z());
  return FRPosition(r.x(), r.y(), r.z());
}

FRMatrix GetScalingMatrix(double s) { return GetScalingMatrix(s, s, s); }

FRMatrix GetScalingMatrix(double a, double b, double c) {
  return FRMatrix(FRVector(a, 0, 0), FRVector(0, b, 0), FRVector(0, 0, c));
}

FRMatrix GetRotationMatrix(double angle, const FRVector& axis) {
  // The axis length has no effect on the rotation; the angle is in radians, as std::cos expects.
  const FRUnitVector m = normalise(axis);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double k = 1.0 - c;
  FRMatrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.set_element(i, j, k * m[i] * m[j]);
    // The diagonal gets c only after the inner loop, which would otherwise overwrite it.
    r.set_element(i, i, r.element(i, i) + c);
  }
  // These signs suit row vectors: about z by a quarter turn, element (0, 1) is 1 and v * r takes x
  // to y. r * v turns the opposite way.
  r.set_element(0, 1, r.element(0, 1) + s * m.z());
  r.set_element(1, 0, r.element(1, 0) - s * m.z());
  r.set_element(0, 2, r.element(0, 2) - s * m.y());
  r.set_element(2, 0, r.element(2, 0) + s * m.y());
  r.set_element(1, 2, r.element(1, 2) + s * m.x());
  r.set_element(2, 1, r.element(2, 1) - s * m.x());
  return r;
}

FRMatrix GetReflectionMatrix(const FRVector& n) {
  const FRUnitVector m = normalise(n);
  FRMatrix r;
  for (int i = 0; i < 3; ++i) {
    // Flips the part along n and keeps the rest: n = (0, 0, 2) gives the diagonal 1, 1, -1. The
    // matrix is symmetric, so v * r and r * v agree.
    for (int j = 0; j < 3; ++j) r.set_element(i, j, (i == j ? 1.0 : 0.0) - 2.0 * m[i] * m[j]);
  }
  return r;
}
