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

/// The volume enclosed by the solids of shape, by Gauss integration with a fixed number of
/// points per face: exact to about 1e-12 relative on planar and other analytic faces, but off
/// by as much as 1e-2 relative on freeform (B-spline) faces. For comparing parts, preciseVolume.
Result<double> volume(const Shape& shape);

/// The relative precision preciseVolume integrates to.
constexpr double kVolumePrecision = 1e-9;

/// The volume enclosed by the solids of shape, precise to kVolumePrecision on every kind of
/// face, freeform ones included: two parts that differ by 1e-6 tell apart. Where every face is
/// one the fixed integration is exact on (an elementary surface, or one swept from a line, a
/// circle or an ellipse, bounded by lines, circles and ellipses) it is integrated as volume()
/// integrates it, though never taken from what volume() remembers; otherwise it is integrated
/// adaptively until the estimated relative error is below kVolumePrecision, some tens of times
/// slower than volume().
Result<double> preciseVolume(const Shape& shape);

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
