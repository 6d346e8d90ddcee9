// Finding a face or an edge again after the shape it belonged to was rebuilt.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

/// The face, edge or vertex of newShape that corresponds to oldEntity: itself
/// when newShape still holds it; else its image by history, when given (the
/// image holding oldEntity's sample point when it was split); else the entity of
/// newShape on the same kind of surface or curve with the same parameters (within
/// tolerance) that holds oldEntity's sample point. NotFound when none matches or
/// history records the entity as removed.
Result<Shape> findCorrespondingEntity(const Shape& oldEntity, const Shape& newShape,
                                      const ShapeHistory* history = nullptr, double tolerance = kLinearTolerance);

}  // namespace kernel
