// Analytic forms of spline geometry: parts written by other systems often carry planes,
// cylinders, lines and circles as B-spline (or Bezier) surfaces and curves. Recognition asks
// for the analytic kinds, so such faces and edges are given the analytic form they lie on.
#pragma once

#include <utility>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The largest distance between a spline and the analytic form that stands for it, in model
/// units (metres): a spline that strays further keeps its own form.
inline constexpr double kAnalyticFormTolerance = 1e-9;

struct AnalyticForms {
  Shape shape;       ///< the shape with the analytic forms (the input itself when none was found)
  int surfaces = 0;  ///< faces that took a plane or a cylinder
  int curves = 0;    ///< edges that took a line or a circle
  /// Each face of the input with the face of shape that stands for it.
  std::vector<std::pair<Shape, Shape>> faces;
};

/// Gives each face of shape whose spline surface lies on a plane or a cylinder within tolerance
/// that surface, and each edge whose spline curve lies on a line or a circle (and whose faces
/// are all analytic then, one of them a plane or a cylinder) that curve; the boundaries stay where they are. The check is made on
/// points spread over each face and along each edge. A face closed on itself (one with a seam)
/// keeps its form, and so does a seam edge. When the result would not be a valid shape of the same volume, the input
/// comes back unchanged, with no form counted.
Result<AnalyticForms> takeAnalyticForms(const Shape& shape, double tolerance = kAnalyticFormTolerance);

}  // namespace kernel
