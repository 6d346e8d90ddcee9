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

/// unifySameDomain of shape, which an operation made from base, a solid found valid: a merged
/// solid is checked and measured over the faces it does not share with base (its volume is
/// then known to volume()).
Result<Shape> unifySameDomainBeside(const Shape& shape, const Shape& base, ShapeHistory* history = nullptr);

/// unifySameDomainBeside, with a merged solid checked over the faces it does not share with base
/// but not measured: for a caller that integrates the whole result itself.
Result<Shape> unifySameDomainCheckedBeside(const Shape& shape, const Shape& base, ShapeHistory* history = nullptr);

}  // namespace kernel
