// FRParBox: a box of two intervals in the (u, v) parameter space of a surface. The
// tests allow the interval tolerance 1e-6.
#pragma once

#include "geometry/FRInterval.h"
#include "geometry/FRParPosition.h"

class TRX_API FRParBox {
public:
  /// Both ranges empty.
  FRParBox();
  FRParBox(const FRInterval& u, const FRInterval& v);
  /// The box of one point.
  explicit FRParBox(const FRParPosition& p);
  /// The box spanned by two corners, ordered per axis.
  FRParBox(const FRParPosition& a, const FRParPosition& b);

  FRParPosition low() const;
  FRParPosition high() const;
  FRParPosition mid() const;
  FRInterval u_range() const;
  FRInterval v_range() const;
  void SetURange(FRInterval r);
  void SetVRange(FRInterval r);

  /// Hull.
  FRParBox& operator|=(const FRParBox& b);
  /// Intersection.
  FRParBox& operator&=(const FRParBox& b);
  FRParBox& operator+=(const FRParVector& d);
  FRParBox& operator-=(const FRParVector& d);
  /// 1 when p lies in the box.
  unsigned char operator>>(const FRParPosition& p) const;
  /// 1 when b lies in this box.
  unsigned char operator>>(const FRParBox& b) const;
  /// 1 when this box lies in b.
  unsigned char operator<<(const FRParBox& b) const;

private:
  FRInterval m_u;
  FRInterval m_v;
};

/// Hull.
TRX_API FRParBox operator|(const FRParBox& a, const FRParBox& b);
/// Intersection.
TRX_API FRParBox operator&(const FRParBox& a, const FRParBox& b);
/// 1 when both ranges overlap pairwise.
TRX_API unsigned char operator&&(const FRParBox& a, const FRParBox& b);
TRX_API FRParBox operator+(const FRParBox& a, const FRParVector& d);
TRX_API FRParBox operator+(const FRParVector& d, const FRParBox& a);
TRX_API FRParBox operator-(const FRParBox& a, const FRParVector& d);
/// The range of the box's projection on the direction.
TRX_API FRInterval operator%(const FRParDirection& d, const FRParBox& a);
TRX_API FRInterval operator%(const FRParBox& a, const FRParDirection& d);
/// 1 when p lies in the box.
TRX_API unsigned char operator<<(const FRParPosition& p, const FRParBox& box);
