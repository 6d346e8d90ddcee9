// Revolutions over BRepPrimAPI_MakeRevol.
#include "platform/kernel/Revolve.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Lin.hxx>

#include <cmath>

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

// Turns a planar face about an axis into a solid. revolve refuses bad input first, then tests the
// axis against the profile and builds the body inside one guarded call. The body goes through
// checkedSolidResult last, so a revolution that was built can still come back as an error.
constexpr double kFullTurn = 6.283185307179586;

/// True when the axis passes through the inside of the profile, which would make
/// the revolved body cross itself.
bool axisCrossesProfile(const TopoDS_Face& profile, const gp_Ax1& axis, const gp_Dir& normal) {
  // Both directions are unit vectors, so the dot product is the sine of the angle between axis and
  // plane; up to 1e-9 counts as parallel.
  if (std::abs(gp_Vec(axis.Direction()).Dot(gp_Vec(normal))) > 1e-9) {
    // The axis pierces the profile's plane: crossing means meeting the inside.
    IntCurvesFace_ShapeIntersector intersector;
    intersector.Load(profile, Precision::Confusion());
    intersector.Perform(gp_Lin(axis), -Precision::Infinite(), Precision::Infinite());
    // Only hits strictly inside the face count. A hit on its boundary has state ON and passes, so
    // the axis may touch the profile.
    for (int i = 1; i <= intersector.NbPnt(); ++i)
      if (intersector.State(i) == TopAbs_IN) return true;
    return false;
  }
  // The axis lies in (or parallel to) the plane: the profile must keep to one side of it.
  const gp_Vec side = gp_Vec(axis.Direction()).Crossed(gp_Vec(normal));
  bool positive = false, negative = false;
  for (TopExp_Explorer it(profile, TopAbs_EDGE); it.More(); it.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    for (int k = 0; k <= 16; ++k) {
      // Seventeen evenly spaced parameters per edge, both ends included, so that bulging arcs are
      // judged by more than their end points.
      const double t = curve.FirstParameter() + k * (curve.LastParameter() - curve.FirstParameter()) / 16.0;
      // Signed distance from the axis, measured in the profile's plane; any offset of the axis
      // along the normal drops out.
      const double s = gp_Vec(axis.Location(), curve.Value(t)).Dot(side);
      // Points within the tolerance count for neither side, so an edge lying on the axis does not
      // make the profile cross it.
      positive = positive || s > kLinearTolerance;
      negative = negative || s < -kLinearTolerance;
    }
  }
  return positive && negative;
}

}  // namespace

Result<Shape> revolve(const Shape& profile, const Axis& axis, double angle) {
  if (Status s = detail::requirePlanarFace(profile, "revolve"); !s) return s.error();
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(axis.direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "revolve: the axis has no direction");
  if (!std::isfinite(angle) || angle <= 1e-9 || angle > kFullTurn + 1e-9)
    return makeError(ErrorCode::InvalidArgument, "revolve: the angle lies above 0 and up to a full turn");
  auto info = surfaceInfo(profile);
  if (!info) return info.error();
  auto revolved = detail::guarded<Shape>("revolve", [&]() -> Result<Shape> {
    const Vector d = axis.direction.normalized();
    const gp_Ax1 ax(gp_Pnt(axis.origin.x, axis.origin.y, axis.origin.z), gp_Dir(d.x, d.y, d.z));
    const TopoDS_Face& face = TopoDS::Face(profile.occ());
    const Vector n = info->faceNormal;
    if (axisCrossesProfile(face, ax, gp_Dir(n.x, n.y, n.z)))
      return makeError(ErrorCode::InvalidArgument, "revolve: the axis crosses the profile");
    // The check above lets an angle exceed a full turn by up to 1e-9; the minimum cuts that
    // rounding excess off before the kernel sees it.
    BRepPrimAPI_MakeRevol make(face, ax, std::min(angle, kFullTurn), /*Copy=*/Standard_True);
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the revolution could not be made");
    return Shape::fromOcc(make.Shape());
  });
  if (!revolved) return revolved;
  return detail::checkedSolidResult(*revolved, "revolve");
}

}  // namespace kernel
