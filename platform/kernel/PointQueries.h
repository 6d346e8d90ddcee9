// Points of vertices, and where a point lies against a face or a solid.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

enum class PointState { Inside, OnBoundary, Outside };

/// "Inside", "OnBoundary", "Outside"
const char* pointStateName(PointState state);

Result<Point> vertexPoint(const Shape& vertex);

/// Inside the face, on its boundary (within tolerance of an edge), or outside,
/// which includes every point farther than tolerance from the face's surface.
Result<PointState> classifyPointOnFace(const Shape& face, const Point& p, double tolerance = kLinearTolerance);

/// Inside the material, on the boundary (within tolerance of a face), or outside.
Result<PointState> classifyPointInSolid(const Shape& solid, const Point& p, double tolerance = kLinearTolerance);

}  // namespace kernel
