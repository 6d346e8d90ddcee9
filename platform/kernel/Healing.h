// Repair of imported geometry: sewing loose faces into shells and solids, and
// fixing small faults of tolerances, orientation and wires.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// Sews the faces of shapes along edges closer than tolerance. Closed shells
/// become solids; the result is a solid, or a compound when more than one piece
/// (or an open shell) remains.
Result<Shape> sewFaces(const std::vector<Shape>& shapes, double tolerance = kLinearTolerance);

/// Fixes what ShapeFix can fix (tolerances, wire order, face and solid orientation).
Result<Shape> fixShape(const Shape& shape);

}  // namespace kernel
