// FRPosition: a point in 3-D space, with its operators, projections and tolerance tests.
#pragma once

#include "geometry/FRUnitVector.h"

class FRBox;

class TRX_API FRPosition {
public:
  constexpr FRPosition() = default;
  constexpr FRPosition(double x, double y, double z) : m_xyz{x, y, z} {}
  /// Reads three consecutive doubles x, y, z.
  explicit FRPosition(const double* xyz);

  double x() const;
  double y() const;
  double z() const;
  double& x();
  double& y();
  double& z();
  void set_x(double v);
  void set_y(double v);
  void set_z(double v);

  /// Coordinate i: 0 is x, 1 is y, 2 is z. The index is not range-tested.
  double operator[](int i) const;
  double& operator[](int i);
  double coordinate(int i) const;
  double& coordinate(int i);
  void set_coordinate(int i, double v);
  /// The three coordinates, in the order x, y, z.
  const double* get_coords() const;

  FRPosition& operator+=(const FRVector& v);
  FRPosition& operator-=(const FRVector& v);
  FRPosition& operator+=(const FRPosition& p);
  FRPosition& operator*=(double s);
  /// Row form: this = this·M.
  FRPosition& operator*=(const FRMatrix& m);
  /// this = (this·M)·s + t.
  FRPosition& operator*=(const FRTransf& t);
  FRPosition operator-() const;

  /// 1 when every coordinate differs by less than FR_RESABS (strict), else 0.
  int operator==(const FRPosition& q) const;
  /// The same test as ==.
  int operator&&(const FRPosition& q);
  int operator!=(const FRPosition& q) const;
  /// 1 when q lies strictly inside the ball of radius tol about this point.
  int is_pos_within_tol(const FRPosition& q, double tol) const;

  /// Distance from the origin.
  double len() const;
  double distance(const FRPosition& q) const;
  /// Projection on the line through a with direction d.
  FRPosition project(FRPosition a, FRVector d) const;
  /// Projection on the plane through a with normal n.
  FRPosition project_on_plane(FRPosition a, FRUnitVector n) const;
  /// 1 when the point lies on the plane through a with normal n; 0 for a null normal.
  int is_on_plane(FRPosition a, FRUnitVector n);
  /// 1 when the point lies on the line through a with direction d; 0 for a null direction.
  int is_on_line(FRUnitVector d, FRPosition a);

private:
  double m_xyz[3] = {0.0, 0.0, 0.0};
};

/// The vector p - q.
TRX_API FRVector operator-(const FRPosition& p, const FRPosition& q);
TRX_API FRPosition operator+(const FRPosition& p, const FRVector& v);
TRX_API FRPosition operator+(const FRVector& v, const FRPosition& p);
TRX_API FRPosition operator-(const FRPosition& p, const FRVector& v);
/// Coordinate sums.
TRX_API FRPosition operator+(const FRPosition& p, const FRPosition& q);
TRX_API FRPosition operator*(const FRPosition& p, double s);
TRX_API FRPosition operator/(const FRPosition& p, double s);
/// Dot product of the coordinates with the vector (not clamped).
TRX_API double operator%(const FRPosition& p, const FRVector& v);
TRX_API double operator%(const FRVector& v, const FRPosition& p);
TRX_API double operator%(const FRPosition& p, const FRUnitVector& u);
TRX_API double operator%(const FRUnitVector& u, const FRPosition& p);
/// The point whose coordinates are the cross product p × u.
TRX_API FRPosition operator*(const FRPosition& p, const FRUnitVector& u);
/// The point whose coordinates are the cross product u × p.
TRX_API FRPosition operator*(const FRUnitVector& u, const FRPosition& p);
/// (1 - t)·p + t·q.
TRX_API FRPosition interpolate(double t, const FRPosition& p, const FRPosition& q);
/// p.is_pos_within_tol(q, tol).
TRX_API int POSEQ(const FRPosition& p, const FRPosition& q, double tol);
/// 1 when p lies in the box, as FRBox::operator>>(p).
TRX_API int operator<<(const FRPosition& p, const FRBox& box);
