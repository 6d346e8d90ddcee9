// Primitive solids over BRepPrimAPI.
#include "platform/kernel/Primitives.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

// Refuses NaN and infinity as well as sizes up to and including kLinearTolerance, so a size that
// is above zero but within the tolerance does not count as positive.
bool positive(double value) { return std::isfinite(value) && value > kLinearTolerance; }

}  // namespace

Result<Shape> makeBox(const Point& corner, double dx, double dy, double dz) {
  if (!positive(dx) || !positive(dy) || !positive(dz))
    return makeError(ErrorCode::InvalidArgument, "a box needs three positive sizes");
  auto box = detail::guarded<Shape>("box", [&]() -> Result<Shape> {
    BRepPrimAPI_MakeBox make(gp_Pnt(corner.x, corner.y, corner.z), dx, dy, dz);
    return Shape::fromOcc(make.Shape());
  });
  // The guard covers the construction alone. An error from it is passed on here, because the check
  // below needs a shape to dereference.
  if (!box) return box;
  return detail::checkedSolidResult(*box, "box");
}

Result<Shape> makeCylinder(const Axis& axis, double radius, double height) {
  if (!positive(radius) || !positive(height))
    return makeError(ErrorCode::InvalidArgument, "a cylinder needs a positive radius and height");
  // Written as a negated comparison so that a NaN length is refused too. It must come before
  // normalized() and gp_Dir, which need a direction of some length.
  if (!(axis.direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "a cylinder needs an axis direction");
  auto cylinder = detail::guarded<Shape>("cylinder", [&]() -> Result<Shape> {
    const Vector d = axis.direction.normalized();
    BRepPrimAPI_MakeCylinder make(gp_Ax2(gp_Pnt(axis.origin.x, axis.origin.y, axis.origin.z), gp_Dir(d.x, d.y, d.z)),
                                  radius, height);
    return Shape::fromOcc(make.Shape());
  });
  if (!cylinder) return cylinder;
  return detail::checkedSolidResult(*cylinder, "cylinder");
}

Result<Shape> makeCone(const Axis& axis, double baseRadius, double height, double topRadius) {
  // One radius may be 0, which gives a pointed end, so positive() is asked of just one of them and
  // finiteness of both. Radii 5 and 0 pass; 5 and 5 fail on the difference, as that would be a
  // cylinder; 0 and 0 fail because neither is positive.
  const bool radiiValid = std::isfinite(baseRadius) && std::isfinite(topRadius) && baseRadius >= 0.0 &&
                          topRadius >= 0.0 && (positive(baseRadius) || positive(topRadius)) &&
                          std::abs(baseRadius - topRadius) > kLinearTolerance;
  if (!radiiValid || !positive(height))
    return makeError(ErrorCode::InvalidArgument, "a cone needs a positive height and two different radii, not both 0");
  if (!(axis.direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "a cone needs an axis direction");
  auto cone = detail::guarded<Shape>("cone", [&]() -> Result<Shape> {
    const Vector d = axis.direction.normalized();
    // BRepPrimAPI_MakeCone takes both radii before the height, while this function takes the
    // height between them.
    BRepPrimAPI_MakeCone make(gp_Ax2(gp_Pnt(axis.origin.x, axis.origin.y, axis.origin.z), gp_Dir(d.x, d.y, d.z)),
                              baseRadius, topRadius, height);
    return Shape::fromOcc(make.Shape());
  });
  if (!cone) return cone;
  return detail::checkedSolidResult(*cone, "cone");
}

}  // namespace kernel
