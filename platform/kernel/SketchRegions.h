// The planar regions a sketch bounds: its lines, arcs, circles, ellipses, elliptic arcs and
// splines found into closed contours, and the contours nested into faces with holes.
#pragma once

#include <variant>
#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// The arc of an ellipse from start to end, counter-clockwise about normal; majorDirection
/// is taken perpendicular to normal.
struct EllipticArcSegment {
  Point centre;
  Vector normal;
  Vector majorDirection;
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  Point start;
  Point end;
};

/// A B-spline curve by its poles (with weights when rational), its distinct knots with
/// their multiplicities, and its degree.
struct SplineSegment {
  int degree = 3;
  std::vector<Point> poles;
  std::vector<double> weights;  ///< empty for a polynomial spline, else one per pole
  std::vector<double> knots;
  std::vector<int> multiplicities;
  bool periodic = false;
};

/// The spline through the points in order; closed when the last point is the first.
struct InterpolatedSplineSegment {
  std::vector<Point> points;
};

/// The arc of the parabola with that focus and apex (its axis runs from the apex through the
/// focus) from start to end, in the plane through the apex whose normal is normal.
struct ParabolaSegment {
  Point focus;
  Point apex;
  Point start;
  Point end;
  Vector normal;
};

using SketchCurve = std::variant<LineSegment, ArcSegment, CircleSegment, EllipseSegment, EllipticArcSegment,
                                 SplineSegment, InterpolatedSplineSegment, ParabolaSegment>;

/// Where a curve starts and ends; closed for a curve that ends where it starts (a circle).
struct CurveEnds {
  Point start;
  Point end;
  bool closed = false;
};

Result<CurveEnds> sketchCurveEnds(const SketchCurve& curve);

/// Points of the curve from its start to its end, count of them (at least 2).
Result<std::vector<Point>> sampleSketchCurve(const SketchCurve& curve, int count);

/// How the curves of a sketch join. Ends closer than the tolerance meet.
struct SketchContours {
  int closedLoops = 0;
  int openEnds = 0;       ///< curve ends that meet no other curve
  int branchPoints = 0;   ///< points where more than two curve ends meet
  bool crossing = false;  ///< two closed contours cross or touch, or one crosses itself

  /// Every curve is part of a closed contour, and the contours neither branch nor cross.
  bool usable() const { return closedLoops > 0 && openEnds == 0 && branchPoints == 0 && !crossing; }
};

Result<SketchContours> analyseSketchContours(const std::vector<SketchCurve>& curves, const Plane& plane,
                                             double tolerance = kLinearTolerance);

/// The curves chained end to end into one wire, open or closed, that runs along the first
/// curve as it is given (the curves may come in any order and either way round). Fails for
/// curves that do not join into one unbranched run.
Result<Shape> makeSketchPath(const std::vector<SketchCurve>& curves, double tolerance = kLinearTolerance);

/// The faces in the plane (their normal plane.normal) that the closed contours bound: each
/// outermost contour with the contours directly inside it as holes; a contour inside a hole
/// starts a face of its own. Fails for open, branching or crossing contours, and for none.
Result<std::vector<Shape>> makeSketchRegions(const std::vector<SketchCurve>& curves, const Plane& plane,
                                             double tolerance = kLinearTolerance);

}  // namespace kernel
