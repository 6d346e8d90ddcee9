// FRParameter: one value of a surface parameter, used like a double.
#pragma once

#include "geometry/TRXUtilsExport.h"

// Holds a surface parameter as a class of its own that still mixes freely with double. Conversions
// in both directions are implicit, and the operators return doubles, so a result can be stored in
// a parameter again without a cast.
class TRX_API FRParameter {
public:
  /// Value 0.
  FRParameter();
  // Left implicit on purpose of use: statements such as u = u + d.u assign a double to a parameter
  // and rely on this conversion.
  FRParameter(double value);
  // Lets a parameter be passed where a double is expected; == has no overload here and compares
  // through this conversion.
  operator double() const;

  FRParameter operator-() const;
  // These change the value and return a new parameter holding it, not a reference.
  FRParameter operator+=(double x);
  FRParameter operator-=(double x);
  FRParameter operator*=(double x);
  FRParameter operator/=(double x);

private:
  // Not tied to the range or period of a surface, so any double is kept as given.
  double m_value;
};

// The arithmetic gives plain doubles.
TRX_API double operator+(const FRParameter& a, const FRParameter& b);
// The mixed forms are needed because both conversions are implicit: with only the two-parameter
// form, p + 1.0 would be ambiguous between it and the built-in sum of doubles.
TRX_API double operator+(const FRParameter& a, double b);
TRX_API double operator+(double a, const FRParameter& b);
TRX_API double operator-(const FRParameter& a, const FRParameter& b);
TRX_API double operator-(const FRParameter& a, double b);
TRX_API double operator-(double a, const FRParameter& b);
TRX_API double operator*(const FRParameter& a, const FRParameter& b);
TRX_API double operator*(const FRParameter& a, double b);
TRX_API double operator*(double a, const FRParameter& b);
TRX_API double operator/(const FRParameter& a, const FRParameter& b);
TRX_API double operator/(const FRParameter& a, double b);
TRX_API double operator/(double a, const FRParameter& b);

// Exact comparisons of the values.
TRX_API unsigned char operator<(const FRParameter& a, const FRParameter& b);
TRX_API unsigned char operator<(const FRParameter& a, double b);
TRX_API unsigned char operator<(double a, const FRParameter& b);
TRX_API unsigned char operator<=(const FRParameter& a, const FRParameter& b);
TRX_API unsigned char operator<=(const FRParameter& a, double b);
TRX_API unsigned char operator<=(double a, const FRParameter& b);
TRX_API unsigned char operator>(const FRParameter& a, const FRParameter& b);
TRX_API unsigned char operator>(const FRParameter& a, double b);
TRX_API unsigned char operator>(double a, const FRParameter& b);
TRX_API unsigned char operator>=(const FRParameter& a, const FRParameter& b);
TRX_API unsigned char operator>=(const FRParameter& a, double b);
TRX_API unsigned char operator>=(double a, const FRParameter& b);
