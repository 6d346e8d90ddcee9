// FRVector: a free 3-D vector of three doubles, with its operators, the parallel
// and perpendicular tests and the exported null vector.
#pragma once

#include "geometry/TRXUtilsExport.h"

class FRUnitVector;
class FRMatrix;
class FRTransf;

class TRX_API FRVector {
public:
  constexpr FRVector() = default;
  constexpr FRVector(double x, double y, double z) : m_xyz{x, y, z} {}
  /// Reads three consecutive doubles x, y, z.
  explicit FRVector(const double* xyz);

  double x() const;
  double y() const;
  double z() const;
  double& x();
  double& y();
  double& z();
  void set_x(double v);
  void set_y(double v);
  void set_z(double v);

  /// Component i: 0 is x, 1 is y, 2 is z. The index is not range-tested.
  double operator[](int i) const;
  double& operator[](int i);
  double component(int i) const;
  double& component(int i);
  void set_component(int i, double v);
  /// The three components, in the order x, y, z.
  const double* get_coords() const;

  FRVector& operator+=(const FRVector& v);
  FRVector& operator-=(const FRVector& v);
  FRVector& operator*=(double s);
  FRVector& operator/=(double s);
  /// Row form: this = this·M.
  FRVector& operator*=(const FRMatrix& m);
  /// this = (this·M)·s; a vector is not translated.
  FRVector& operator*=(const FRTransf& t);

  double len() const;
  /// Unit vector by the member rule: null unless the length exceeds FR_RESABS.
  FRUnitVector normalize() const;
  /// Angle to b in [0, pi] through out; 0 (out untouched) when either vector is null.
  int angle(const FRVector& b, double& out) const;
  /// Coefficients c1, c2 with this = c1·u1 + c2·u2. 0 when this lies outside the
  /// plane of the axes or the axes are opposite; 1 with c1, c2 untouched when the
  /// axes point the same way.
  int GetComponentsAlongInclinedAxes(const FRUnitVector& u1, const FRUnitVector& u2, double& c1,
                                     double& c2) const;

private:
  double m_xyz[3] = {0.0, 0.0, 0.0};
};

TRX_API FRVector operator-(const FRVector& a);
TRX_API FRVector operator+(const FRVector& a, const FRVector& b);
TRX_API FRVector operator-(const FRVector& a, const FRVector& b);
/// Dot product (not clamped).
TRX_API double operator%(const FRVector& a, const FRVector& b);
/// Cross product a × b.
TRX_API FRVector operator*(const FRVector& a, const FRVector& b);
TRX_API FRVector operator*(double s, const FRVector& a);
TRX_API FRVector operator*(const FRVector& a, double s);
TRX_API FRVector operator/(const FRVector& a, double s);
/// 1 when every component lies strictly within FR_RESABS of the other's.
TRX_API int operator==(const FRVector& a, const FRVector& b);

/// Unit vector by the constructor rule: null when the length is below FR_RESNOR.
TRX_API FRUnitVector normalise(const FRVector& a);
/// 1 same direction, -1 opposite direction, 0 not parallel or a null input.
TRX_API int parallel(const FRVector& a, const FRVector& b);
TRX_API int parallel(const FRVector& a, const FRVector& b, double tol);
/// 1 when the directions are perpendicular within tol (FR_RESABS by default).
TRX_API int perpendicular(const FRVector& a, const FRVector& b);
TRX_API int perpendicular(const FRVector& a, const FRVector& b, double tol);

extern TRX_API const FRVector FRNullVector;

// normalize() and normalise() hand back unit vectors.
#include "geometry/FRUnitVector.h"
