// Geometry of faces: the kind and parameters of the underlying surface,
// evaluation at (u, v), the parameter range, closest points and a point inside.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

enum class SurfaceKind { Plane, Cylinder, Cone, Sphere, Torus, Revolution, Extrusion, BSpline, Bezier, Offset, Other };

/// "Plane", "Cylinder", ...
const char* surfaceKindName(SurfaceKind kind);

/// The parameters of a face's surface, in model coordinates. Which fields carry
/// meaning depends on the kind:
/// - plane: origin, axis (the plane's normal as the surface stores it), refDirection;
/// - cylinder: origin (a point on the axis), axis, refDirection, radius;
/// - cone: origin (the axis point where the radius is radius), axis, refDirection, radius, halfAngle, apex;
/// - sphere: origin (the centre), axis, refDirection, radius;
/// - torus: origin (the centre), axis, refDirection, majorRadius, minorRadius;
/// - revolution: origin and axis of the axis of revolution;
/// - extrusion: axis (the direction of extrusion);
/// - offset: radius holds the offset distance.
/// faceReversed tells whether the face runs against its surface's parametric
/// normal; outward whether the face's normal points away from the axis (or the
/// centre) of a cylinder, cone, sphere or torus, as on a boss and not in a hole.
struct SurfaceInfo {
  SurfaceKind kind = SurfaceKind::Other;
  Point origin;
  Vector axis;
  Vector refDirection;
  double radius = 0.0;
  double halfAngle = 0.0;
  Point apex;
  double majorRadius = 0.0;
  double minorRadius = 0.0;
  bool faceReversed = false;
  bool outward = false;
  /// The face's unit normal for a plane; null for other kinds.
  Vector faceNormal;
};

Result<SurfaceInfo> surfaceInfo(const Shape& face);

struct FaceEvaluation {
  Point point;
  Vector du;      ///< first derivative along u
  Vector dv;      ///< first derivative along v
  Vector normal;  ///< unit normal of the face (reversed with the face)
};

Result<FaceEvaluation> evaluateFace(const Shape& face, double u, double v);

/// The (u, v) box that the face's boundary occupies on its surface.
Result<ParameterRange> faceParameterRange(const Shape& face);

struct FacePoint {
  Point point;
  double u = 0.0;
  double v = 0.0;
  double distance = 0.0;  ///< from the query point
};

/// The point of the face (boundary included) nearest to p.
Result<FacePoint> closestPointOnFace(const Shape& face, const Point& p);

/// A point strictly inside the face, near the middle of its parameter range
/// when that lies inside.
Result<FacePoint> pointInsideFace(const Shape& face);

}  // namespace kernel
