// Measures of shapes: bounding boxes, face areas, volumes and mass properties.
#pragma once

#include <array>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The tight axis-aligned box of any shape, from its exact geometry; empty for a
/// shape without geometry.
Result<BoundingBox> boundingBox(const Shape& shape);

Result<double> faceArea(const Shape& face);

/// The volume enclosed by the solids of shape.
Result<double> volume(const Shape& shape);

/// Mass properties at unit density. Moments are about the centroid; principal
/// axes are unit vectors, ordered like principalMoments.
struct MassProperties {
  double volume = 0.0;
  double surfaceArea = 0.0;
  Point centroid;
  std::array<std::array<double, 3>, 3> inertia{};  ///< the inertia matrix about the centroid
  std::array<double, 3> principalMoments{};
  std::array<Vector, 3> principalAxes{};
};

/// Mass properties of the solids of shape (a solid, or a compound of solids).
Result<MassProperties> massProperties(const Shape& shape);

}  // namespace kernel
