// FRBox: an axis-aligned box of three intervals. Every operation works axis by axis
// through the interval operations, so boxes share the intervals' empty default, their
// unbounded kinds and the interval tolerance 1e-6.
#pragma once

#include "geometry/FRInterval.h"
#include "geometry/FRPosition.h"

class TRX_API FRBox {
public:
  /// The empty box: three empty ranges.
  FRBox();
  FRBox(const FRInterval& x, const FRInterval& y, const FRInterval& z);
  /// The box of one point.
  explicit FRBox(const FRPosition& p);
  /// The box spanned by two corners, ordered per axis.
  FRBox(const FRPosition& a, const FRPosition& b);

  /// Corners and centre from the plain bound fields, whatever the kinds.
  FRPosition low() const;
  FRPosition high() const;
  FRPosition mid() const;
  FRInterval x_range() const;
  FRInterval y_range() const;
  FRInterval z_range() const;
  /// 1 when any range is empty.
  int empty() const;

  void x_setrange(const FRInterval& r);
  void y_setrange(const FRInterval& r);
  void z_setrange(const FRInterval& r);
  /// Grows every range by d on both sides (shrinks for negative d); kinds stay.
  void offset(double d);
  void offset_along_x(double d);
  void offset_along_y(double d);
  void offset_along_z(double d);
  /// The same as offset.
  void expand(double d);

  /// Hull.
  FRBox& operator|=(const FRBox& b);
  /// Intersection.
  FRBox& operator&=(const FRBox& b);
  FRBox& operator+=(const FRVector& v);
  FRBox& operator-=(const FRVector& v);
  FRBox& operator*=(double x);
  FRBox& operator/=(double x);
  /// The box of this box mapped by the matrix (row vectors).
  FRBox& operator*=(const FRMatrix& m);
  /// 1 when p lies in the box.
  int operator>>(const FRPosition& p) const;
  /// 1 when b lies in this box.
  int operator>>(const FRBox& b) const;
  /// 1 when this box lies in b.
  int operator<<(const FRBox& b) const;
  /// 1 when both corners are equal by position equality.
  unsigned char operator==(const FRBox& b) const;

private:
  FRInterval m_range[3];
};

/// Hull.
TRX_API FRBox operator|(const FRBox& a, const FRBox& b);
/// Intersection.
TRX_API FRBox operator&(const FRBox& a, const FRBox& b);
/// 1 when the ranges overlap pairwise on all three axes.
TRX_API int operator&&(const FRBox& a, const FRBox& b);
TRX_API FRBox operator+(const FRBox& a, const FRVector& v);
TRX_API FRBox operator+(const FRVector& v, const FRBox& a);
TRX_API FRBox operator-(const FRBox& a, const FRVector& v);
TRX_API FRBox operator*(const FRBox& a, double x);
TRX_API FRBox operator*(double x, const FRBox& a);
TRX_API FRBox operator/(const FRBox& a, double x);
/// Contains every point of the box mapped by the matrix.
TRX_API FRBox operator*(const FRBox& a, const FRMatrix& m);
/// The range of the box's projection on the direction.
TRX_API FRInterval operator%(const FRUnitVector& u, const FRBox& a);
TRX_API FRInterval operator%(const FRBox& a, const FRUnitVector& u);

/// The corner farthest along dir; ties go to the earliest corner in a fixed order.
TRX_API FRPosition GetFarthestPointOnBoxAlongDirection(const FRBox& box, const FRUnitVector& dir);
/// The box of the points; with count <= 0 the box of the origin.
TRX_API FRBox CreateBoxFromPoints(FRPosition* points, int count);
/// The box of the box's corners projected on the plane through point with normal.
TRX_API FRBox GetProjectedBox(const FRBox& box, const FRPosition& point, const FRUnitVector& normal);
