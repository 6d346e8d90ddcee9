// Revolution of planar profile faces about an axis.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The profile turned by angle (radians, up to a full turn) about axis,
/// counter-clockwise seen from the axis direction. The axis may touch the
/// profile's boundary but not cross it.
Result<Shape> revolve(const Shape& profile, const Axis& axis, double angle);

}  // namespace kernel
