// FRParameter operations.
#include "geometry/FRParameter.h"

// Wraps one double and forwards its arithmetic and comparisons to the built-in ones. The compound
// operators change the stored value, while the binary operators unwrap their operands and return a
// plain double. Nothing is rounded, clamped or compared with a tolerance.
FRParameter::FRParameter() : m_value(0.0) {}
FRParameter::FRParameter(double value) : m_value(value) {}
FRParameter::operator double() const { return m_value; }

FRParameter FRParameter::operator-() const { return FRParameter(-m_value); }

// The result is a copy, so a chained change is lost on the original: with p = 1, (p += 1) += 2
// yields 4 but leaves p at 2.
FRParameter FRParameter::operator+=(double x) {
  m_value += x;
  return *this;
}

FRParameter FRParameter::operator-=(double x) {
  m_value -= x;
  return *this;
}

FRParameter FRParameter::operator*=(double x) {
  m_value *= x;
  return *this;
}

// x = 0 is not caught and follows the floating-point rules.
FRParameter FRParameter::operator/=(double x) {
  m_value /= x;
  return *this;
}

namespace {
// Unwrapping first makes the operators below work on built-in doubles; a + b on the parameters
// themselves would call the same overload again without end.
double value(const FRParameter& p) { return static_cast<double>(p); }
}  // namespace

double operator+(const FRParameter& a, const FRParameter& b) { return value(a) + value(b); }
double operator+(const FRParameter& a, double b) { return value(a) + b; }
double operator+(double a, const FRParameter& b) { return a + value(b); }
double operator-(const FRParameter& a, const FRParameter& b) { return value(a) - value(b); }
double operator-(const FRParameter& a, double b) { return value(a) - b; }
double operator-(double a, const FRParameter& b) { return a - value(b); }
double operator*(const FRParameter& a, const FRParameter& b) { return value(a) * value(b); }
double operator*(const FRParameter& a, double b) { return value(a) * b; }
double operator*(double a, const FRParameter& b) { return a * value(b); }
double operator/(const FRParameter& a, const FRParameter& b) { return value(a) / value(b); }
double operator/(const FRParameter& a, double b) { return value(a) / b; }
double operator/(double a, const FRParameter& b) { return a / value(b); }

// The bool result becomes 0 or 1. If either value is NaN, all the comparisons from here on give 0,
// so !(a < b) is not the same test as a >= b.
unsigned char operator<(const FRParameter& a, const FRParameter& b) { return value(a) < value(b); }
unsigned char operator<(const FRParameter& a, double b) { return value(a) < b; }
unsigned char operator<(double a, const FRParameter& b) { return a < value(b); }
unsigned char operator<=(const FRParameter& a, const FRParameter& b) { return value(a) <= value(b); }
unsigned char operator<=(const FRParameter& a, double b) { return value(a) <= b; }
unsigned char operator<=(double a, const FRParameter& b) { return a <= value(b); }
unsigned char operator>(const FRParameter& a, const FRParameter& b) { return value(a) > value(b); }
unsigned char operator>(const FRParameter& a, double b) { return value(a) > b; }
unsigned char operator>(double a, const FRParameter& b) { return a > value(b); }
unsigned char operator>=(const FRParameter& a, const FRParameter& b) { return value(a) >= value(b); }
unsigned char operator>=(const FRParameter& a, double b) { return value(a) >= b; }
unsigned char operator>=(double a, const FRParameter& b) { return a >= value(b); }
