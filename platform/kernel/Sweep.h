// Sweeping a planar profile along a path.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The solid swept by profile (a face) along path (a wire or an edge), the
/// profile keeping its attitude to the path as it turns.
Result<Shape> sweep(const Shape& profile, const Shape& path);

}  // namespace kernel
