// Transformed copies of shapes, and the patterns made of them.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Transform.h"

namespace kernel {

/// An independent copy of shape moved by transform (mirrored solids keep their
/// material inside); history, when given, maps each sub-shape to its copy.
Result<Shape> transformShape(const Shape& shape, const Transform& transform, ShapeHistory* history = nullptr);

/// An independent copy of shape: new entities on the same geometry, so that
/// nothing of the copy is the same entity as anything of shape. history, when
/// given, maps each sub-shape to its copy.
Result<Shape> copyShape(const Shape& shape, ShapeHistory* history = nullptr);

/// The instances of shape placed by each transform, in order.
Result<std::vector<Shape>> patternShape(const Shape& shape, const std::vector<Transform>& placements);

/// count instances, the first where shape is, each further one moved by step.
Result<std::vector<Shape>> linearPattern(const Shape& shape, const Vector& step, int count);

/// count instances, the first where shape is, each further one turned by angleStep about axis.
Result<std::vector<Shape>> circularPattern(const Shape& shape, const Axis& axis, double angleStep, int count);

}  // namespace kernel
