// Geometry of edges: the kind and parameters of the underlying curve, evaluation,
// tangent, parameter range, length and closest points.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// Bezier curves count as B-splines; hyperbolas, parabolas and offset curves as other.
enum class CurveKind { Line, Circle, Ellipse, BSpline, Other };

/// "Line", "Circle", ...
const char* curveKindName(CurveKind kind);

/// The parameters of an edge's curve, in model coordinates:
/// - line: origin (a point on it), direction;
/// - circle: origin (the centre), direction (the axis), refDirection, radius;
/// - ellipse: origin (the centre), direction (the axis), refDirection (the major
///   axis), majorRadius, minorRadius.
struct CurveInfo {
  CurveKind kind = CurveKind::Other;
  Point origin;
  Vector direction;
  Vector refDirection;
  double radius = 0.0;
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  bool edgeReversed = false;  ///< the edge runs against its curve
  bool closed = false;        ///< start and end meet, as on a full circle
};

Result<CurveInfo> curveInfo(const Shape& edge);

struct EdgeEvaluation {
  Point point;
  Vector derivative;  ///< of the curve, along its own parameter
  Vector tangent;     ///< unit tangent in the direction the edge is oriented
};

Result<EdgeEvaluation> evaluateEdge(const Shape& edge, double parameter);

/// The curve parameters at the edge's two vertices, in increasing order.
Result<Interval> edgeParameterRange(const Shape& edge);

Result<double> edgeLength(const Shape& edge);

struct EdgePoint {
  Point point;
  double parameter = 0.0;
  double distance = 0.0;  ///< from the query point
};

/// The point of the edge (its ends included) nearest to p.
Result<EdgePoint> closestPointOnEdge(const Shape& edge, const Point& p);

}  // namespace kernel
