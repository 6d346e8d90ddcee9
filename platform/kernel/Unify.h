// Merging of faces and edges that lie on one surface or curve, so that one wall
// of a part is one face.
#pragma once

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

/// The shape with neighbouring faces on the same surface merged into one, and
/// likewise edges on the same curve.
Result<Shape> unifySameDomain(const Shape& shape, ShapeHistory* history = nullptr);

}  // namespace kernel
