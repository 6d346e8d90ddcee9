// FRInterval: an interval of reals, possibly unbounded on one or both sides, with its
// arithmetic, hull, intersection, containment and ordering. The overlap, containment
// and intersection tests allow the interval tolerance 1e-6.
#pragma once

#include "geometry/TRXUtilsExport.h"

/// Which bounds of an interval count.
enum eFRIntervalType : int {
  /// Not a stored kind: asks the kind-and-bounds constructor to deduce one.
  FR_INTERVAL_UNKNOWN = 0,
  FR_INTERVAL_FINITE = 1,
  FR_INTERVAL_FINITE_BELOW = 2,
  FR_INTERVAL_FINITE_ABOVE = 3,
  FR_INTERVAL_INFINITE = 4,
};

class TRX_API FRInterval {
public:
  /// The empty interval: low 1, high 0, finite.
  FRInterval();
  /// The single number v.
  explicit FRInterval(double v);
  /// From the smaller to the larger of a and b.
  FRInterval(double a, double b);
  /// Stores the three values unchanged, without ordering.
  FRInterval(double low, double high, eFRIntervalType kind);
  /// Finite bounds are ordered; kind 0 is read as finite.
  FRInterval(eFRIntervalType kind, const double& low, const double& high);

  eFRIntervalType type() const;
  int finite() const;
  int finite_below() const;
  int finite_above() const;
  int infinite() const;
  int bounded() const;
  int unbounded() const;
  int bounded_below() const;
  int bounded_above() const;
  int unbounded_below() const;
  int unbounded_above() const;
  /// Finite with low > high.
  int empty() const;
  /// Finite with low == high.
  int scalar() const;
  double low() const;
  double high() const;
  double start_pt() const;
  double end_pt() const;
  double mid_pt() const;
  /// (1 - t)·low + t·high.
  double interpolate(double t) const;
  /// high - low; -1 when empty, -2 when not finite.
  double length() const;

  // The kind stays as it is.
  void set_low(double v);
  void set_high(double v);

  FRInterval& operator+=(double x);
  FRInterval& operator-=(double x);
  FRInterval& operator*=(double x);
  FRInterval& operator/=(double x);
  FRInterval& operator+=(const FRInterval& b);
  FRInterval& operator-=(const FRInterval& b);
  /// Hull.
  FRInterval& operator|=(const FRInterval& b);
  /// Intersection.
  FRInterval& operator&=(const FRInterval& b);
  /// 1 when x lies in this interval.
  int operator>>(double x) const;
  /// 1 when b lies in this interval.
  int operator>>(const FRInterval& b) const;
  /// 1 when this interval lies in b.
  int operator<<(const FRInterval& b) const;

private:
  double m_low;
  double m_high;
  eFRIntervalType m_kind;
};

TRX_API FRInterval operator+(const FRInterval& a, double x);
TRX_API FRInterval operator+(double x, const FRInterval& a);
TRX_API FRInterval operator-(const FRInterval& a, double x);
/// From x - high to x - low, with the kind of a.
TRX_API FRInterval operator-(double x, const FRInterval& a);
TRX_API FRInterval operator*(const FRInterval& a, double x);
TRX_API FRInterval operator*(double x, const FRInterval& a);
/// Division by exactly 0 makes the interval infinite.
TRX_API FRInterval operator/(const FRInterval& a, double x);
TRX_API FRInterval operator-(const FRInterval& a);
TRX_API FRInterval operator+(const FRInterval& a, const FRInterval& b);
TRX_API FRInterval operator-(const FRInterval& a, const FRInterval& b);
/// Hull.
TRX_API FRInterval operator|(const FRInterval& a, const FRInterval& b);
/// Intersection; intervals that miss each other by at most 1e-6 meet in one point.
TRX_API FRInterval operator&(const FRInterval& a, const FRInterval& b);
/// Overlap test: intervals that touch or miss by less than 1e-6 overlap.
TRX_API int operator&&(const FRInterval& a, const FRInterval& b);
/// 1 when x lies in a.
TRX_API int operator<<(double x, const FRInterval& a);

// Ordering: exact comparisons of the bounds that count; emptiness plays no part.
TRX_API int operator<(const FRInterval& a, const FRInterval& b);
TRX_API int operator<=(const FRInterval& a, const FRInterval& b);
TRX_API int operator>(const FRInterval& a, const FRInterval& b);
TRX_API int operator>=(const FRInterval& a, const FRInterval& b);
TRX_API int operator<(const FRInterval& a, double x);
TRX_API int operator<=(const FRInterval& a, double x);
TRX_API int operator>(const FRInterval& a, double x);
TRX_API int operator>=(const FRInterval& a, double x);
TRX_API int operator<(double x, const FRInterval& a);
TRX_API int operator<=(double x, const FRInterval& a);
TRX_API int operator>(double x, const FRInterval& a);
TRX_API int operator>=(double x, const FRInterval& a);
/// 1 when the kinds are equal; the bounds play no part.
TRX_API int operator==(const FRInterval& a, const FRInterval& b);
TRX_API int operator!=(const FRInterval& a, const FRInterval& b);
