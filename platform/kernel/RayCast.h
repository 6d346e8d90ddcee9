// Rays cast against a shape: every face crossed, nearest first.
#pragma once

#include <limits>
#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

struct RayHit {
  Shape face;
  Point point;
  double distance = 0.0;  ///< from the ray's origin, along its unit direction
  double u = 0.0;         ///< parameters of the hit on the face
  double v = 0.0;
  bool onBoundary = false;  ///< the ray meets the face on one of its edges
};

/// The faces of shape that the ray from origin along direction meets, sorted by
/// distance, within maxDistance. A ray through an edge reports each face there.
Result<std::vector<RayHit>> castRay(const Shape& shape, const Point& origin, const Vector& direction,
                                    double maxDistance = std::numeric_limits<double>::infinity());

}  // namespace kernel
