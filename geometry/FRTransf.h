// FRTransf: a similarity transform (matrix, translation, scale factor and the rotate,
// reflect and shear flags), its operators and builders. Vectors are rows: a point maps
// as (p·M)·s + t, and A * B applies A first. Operators that take a transform through a
// pointer treat a null pointer as the identity.
#pragma once

#include <cstdio>

#include "geometry/FRMatrix.h"

class TRX_API FRTransf {
public:
  /// The identity: unit matrix, no translation, scale 1, all flags 0.
  FRTransf();
  FRTransf(const FRMatrix& m, const FRVector& t, double s, unsigned char rotate,
           unsigned char reflect, unsigned char shear);

  FRMatrix affine() const;
  FRVector translation() const;
  const FRMatrix& get_affine_part() const;
  const FRVector& get_translation_part() const;
  const double& get_scaling_part() const;
  /// The scale factor (a number, not a matrix).
  double GetScalingMatrix() const;
  unsigned char get_rotate_flag() const;
  unsigned char get_reflect_flag() const;
  unsigned char get_shear_flag() const;
  unsigned char rotate() const;
  unsigned char reflect() const;
  unsigned char shear() const;

  // Each setter stores one part; the flags and the other parts are not adjusted.
  void set_affine_part(const FRMatrix& m);
  void set_translation_part(const FRVector& t);
  void set_scaling_part(const double& s);
  void set_rotate_flag(const unsigned char& f);
  void set_reflect_flag(const unsigned char& f);
  void set_shear_flag(const unsigned char& f);

  /// 1 when scale, translation and matrix are exactly equal; the flags are not compared.
  int operator==(const FRTransf& b) const;
  int operator!=(const FRTransf& b) const;
  /// this = this * B.
  FRTransf& operator*=(const FRTransf& b);
  /// p maps to ((p - t)·Mᵀ)/s, the true inverse for an orthogonal M. A transform with
  /// the shear flag has no inverse here and gives the identity.
  FRTransf inverse() const;
  /// Writes the title, matrix, translation and scale as text to f; nothing when f is null.
  void debug(const char* title, FILE* f) const;

private:
  FRMatrix m_affine;
  FRVector m_translation;
  double m_scale;
  unsigned char m_rotate;
  unsigned char m_reflect;
  unsigned char m_shear;
};

/// Composition: A first, then B.
TRX_API FRTransf operator*(const FRTransf& a, const FRTransf& b);
TRX_API FRTransf operator*(const FRTransf& a, const FRTransf* b);
/// (p·M)·s + t.
TRX_API FRPosition operator*(const FRPosition& p, const FRTransf& t);
TRX_API FRPosition operator*(const FRPosition& p, const FRTransf* t);
/// (v·M)·s.
TRX_API FRVector operator*(const FRVector& v, const FRTransf& t);
TRX_API FRVector operator*(const FRVector& v, const FRTransf* t);
/// u·M: neither scaled, translated nor normalised again.
TRX_API FRUnitVector operator*(const FRUnitVector& u, const FRTransf& t);

TRX_API FRTransf GetRestoreTransf(const FRMatrix& m, const FRVector& t, double s,
                                  unsigned char rotate, unsigned char reflect, unsigned char shear);
TRX_API FRTransf GetTranslateTransf(const FRVector& v);
TRX_API FRTransf GetScaleTransf(double k);
/// Non-uniform scaling: the matrix carries the direction, the scale the length of (a, b, c).
TRX_API FRTransf GetScaleTransf(double a, double b, double c);
TRX_API FRTransf GetRotateTransf(double angle, const FRVector& axis);
/// Rotation about the line through c; c stays fixed.
TRX_API FRTransf GetRotateTransf(double angle, const FRPosition& c, const FRUnitVector& axis);
/// Reflection in the plane through the origin with normal n.
TRX_API FRTransf GetReflectTransf(const FRVector& n);
/// Reflection in the plane through c with normal n; c stays fixed.
TRX_API FRTransf GetReflectTransf(const FRPosition& c, const FRUnitVector& n);
/// From the local frame (o; xdir, y, z) to the global one; y is ydir made normal to xdir.
TRX_API FRTransf GetCoordinateTransf(const FRPosition& o, const FRUnitVector& xdir,
                                     const FRUnitVector& ydir);
/// Its linear part maps n onto (0, 0, 1); its translation is -p, added after the rotation.
TRX_API FRTransf get_transform_to_xy_plane(const FRUnitVector& n, const FRPosition& p);
