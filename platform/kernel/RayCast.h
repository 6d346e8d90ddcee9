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

/// One ray: its origin and its direction.
struct Ray {
  Point origin;
  Vector direction;
};

/// The hits of each ray as castRay gives them, in the order of the rays. The faces of shape
/// are prepared once for all the rays, which makes many rays against one shape much cheaper
/// than as many castRay calls. A null direction fails the whole call.
Result<std::vector<std::vector<RayHit>>> castRays(const Shape& shape, const std::vector<Ray>& rays,
                                                  double maxDistance = std::numeric_limits<double>::infinity());

}  // namespace kernel
