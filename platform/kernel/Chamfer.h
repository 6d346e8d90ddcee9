// Chamfers on edges of a solid.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

/// An edge to chamfer with unequal distances: the first distance is measured on
/// referenceFace, one of the edge's two faces (the first of them when null).
struct ChamferEdge {
  Shape edge;
  Shape referenceFace;
};

/// Bevels each edge (which must belong to solid) by distance on both faces.
Result<Shape> chamferEdges(const Shape& solid, const std::vector<Shape>& edges, double distance,
                           ShapeHistory* history = nullptr);

/// Bevels each edge by distance1 on its reference face and distance2 on the other.
Result<Shape> chamferEdgesTwoDistances(const Shape& solid, const std::vector<ChamferEdge>& edges, double distance1,
                                       double distance2, ShapeHistory* history = nullptr);

}  // namespace kernel
