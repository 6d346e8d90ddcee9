// Rigid motions, mirrors and uniform scalings of model space.
#pragma once

#include <array>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"

namespace kernel {

/// An affine map x -> M x + t whose matrix M is a rotation, possibly mirrored,
/// times a uniform scale.
class Transform {
public:
  Transform();  ///< the identity

  static Transform translation(const Vector& offset);
  /// Counter-clockwise by angle (radians) seen from the axis direction.
  static Result<Transform> rotation(const Axis& axis, double angle);
  static Result<Transform> mirror(const Plane& plane);
  static Result<Transform> scaling(const Point& centre, double factor);
  /// The map with these row-major 3 x 4 values (matrix rows, each followed by its translation
  /// component); refused unless the matrix is a rotation, possibly mirrored, times a uniform
  /// positive scale (within 1e-9 relative).
  static Result<Transform> fromValues(const std::array<double, 12>& values);

  /// This transform followed by next.
  Transform then(const Transform& next) const;

  Point apply(const Point& p) const;
  Vector apply(const Vector& v) const;

  /// Row-major 3 x 4: the matrix rows, each followed by its translation component.
  const std::array<double, 12>& values() const { return m_values; }
  double scaleFactor() const;  ///< the uniform scale, positive
  bool isMirror() const;       ///< the map turns a right-handed frame left-handed

private:
  std::array<double, 12> m_values;
};

}  // namespace kernel
