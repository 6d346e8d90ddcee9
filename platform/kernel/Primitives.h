// Primitive solids.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The box from corner to corner + (dx, dy, dz); every size must be positive.
Result<Shape> makeBox(const Point& corner, double dx, double dy, double dz);

/// The cylinder whose base circle is centred at axis.origin, rising height along axis.direction.
Result<Shape> makeCylinder(const Axis& axis, double radius, double height);

/// The cone (or truncated cone) whose base circle of baseRadius is centred at axis.origin,
/// rising height along axis.direction to a circle of topRadius (0: a point). The two radii may
/// not both be 0 nor be equal.
Result<Shape> makeCone(const Axis& axis, double baseRadius, double height, double topRadius);

}  // namespace kernel
