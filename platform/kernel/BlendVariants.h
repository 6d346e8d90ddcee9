// Fillets and chamfers beyond one radius or distance for every edge: a radius per edge or per
// edge end, a chamfer by a distance and an angle, and the chamfer of a vertex.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/kernel/Chamfer.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel {

/// The radii of a fillet along one edge: at its start vertex and at its end vertex (in the
/// direction the edge runs in the solid), varying linearly between; equal for a constant radius.
/// With inner radii (control points) the radius runs on a smooth law through the start radius,
/// the inner radii at even steps of the edge's parameter, and the end radius.
struct EdgeRadii {
  double start = 0.0;
  double end = 0.0;
  std::vector<double> inner;
};

/// Rounds each edge (of solid) with its own radii. Edges that run on tangentially from one
/// another form one rounded chain.
Result<Shape> filletEdgesWithRadii(const Shape& solid, const std::vector<Shape>& edges,
                                   const std::vector<EdgeRadii>& radii, ShapeHistory* history = nullptr);

/// Bevels each edge by distance on its reference face (the first of its faces when null) and
/// at angle (radians, between 0 and a right angle) to that face.
Result<Shape> chamferEdgesDistanceAngle(const Shape& solid, const std::vector<ChamferEdge>& edges, double distance,
                                        double angle, ShapeHistory* history = nullptr);

/// Cuts the corner at vertex (of solid, where exactly three straight edges meet) by the plane
/// through the points at distances[i] from it along its i-th edge, in the solid's edge order.
Result<Shape> chamferVertex(const Shape& solid, const Shape& vertex, const std::array<double, 3>& distances,
                            ShapeHistory* history = nullptr);

}  // namespace kernel
