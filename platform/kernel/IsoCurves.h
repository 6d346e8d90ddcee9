// The parameter curves of a face's surface: the curve along which u (or v) keeps one value,
// as an edge of its own.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The edge of the curve of the face's surface along which u keeps the value fixed (constantU)
/// or v does, running over [first, last] of the other parameter; first equal to last takes the
/// face's own range of that parameter. Fails for a shape that is no face, a value outside the
/// surface's own range, or a range of no length.
Result<Shape> isoCurveOfFace(const Shape& face, bool constantU, double fixed, double first, double last);

}  // namespace kernel
