// Plain value types of the kernel API: points, vectors, axes, planes, boxes and
// parameter ranges. Lengths are in metres, angles in radians.
#pragma once

#include <cmath>

namespace kernel {

/// Distance below which two points are the same point (metres).
inline constexpr double kLinearTolerance = 1e-6;

struct Vector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  /// The vector scaled to unit length; the null vector stays null.
  Vector normalized() const;
};

struct Point {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
inline Vector operator*(const Vector& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector operator*(double s, const Vector& a) { return a * s; }
inline Vector operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point operator+(const Point& p, const Vector& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
inline Point operator-(const Point& p, const Vector& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }

inline double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double distance(const Point& a, const Point& b) { return (a - b).length(); }

inline Vector Vector::normalized() const {
  const double l = length();
  return l > 0.0 ? Vector{x / l, y / l, z / l} : Vector{};
}

/// A line through origin along direction (not necessarily of unit length).
struct Axis {
  Point origin;
  Vector direction;
};

/// The plane through origin whose normal is normal.
struct Plane {
  Point origin;
  Vector normal;
};

/// An axis-aligned box; empty until it holds a point.
struct BoundingBox {
  Point min;
  Point max;
  bool empty = true;

  Vector size() const { return empty ? Vector{} : max - min; }
  Point centre() const { return empty ? Point{} : min + (max - min) * 0.5; }
  double diagonal() const { return size().length(); }
};

struct Interval {
  double first = 0.0;
  double last = 0.0;

  double length() const { return last - first; }
  double middle() const { return 0.5 * (first + last); }
};

/// The (u, v) parameter box of a face.
struct ParameterRange {
  Interval u;
  Interval v;
};

}  // namespace kernel
