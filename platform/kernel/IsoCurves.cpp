/*
 * Cuts an edge out of a face's underlying surface along a line of constant u or v. The fixed value
 * is checked against the surface's bounds, the range of the other parameter is then settled, and
 * only after that is the curve taken and trimmed to an edge.
 */
#include "platform/kernel/IsoCurves.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <cmath>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

Result<Shape> isoCurveOfFace(const Shape& face, bool constantU, double fixed, double first, double last) {
  if (face.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, "a parameter curve asked of a shape that is not a face");
  if (!std::isfinite(fixed) || !std::isfinite(first) || !std::isfinite(last))
    return makeError(ErrorCode::InvalidArgument, "a parameter curve needs finite parameters");
  return detail::guarded<Shape>("parameter curve", [&]() -> Result<Shape> {
    const TopoDS_Face& f = TopoDS::Face(face.occ());
    Handle(Geom_Surface) surface = BRep_Tool::Surface(f);
    if (surface.IsNull()) return makeError(ErrorCode::OperationFailed, "the face has no surface");
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->Bounds(u0, u1, v0, v1);
    // These bounds belong to the parameter held fixed, not to the one first and last run over. The
    // small slack admits values that rounding has pushed just past an end.
    const double low = constantU ? u0 : v0;
    const double high = constantU ? u1 : v1;
    if (fixed < low - 1e-12 || fixed > high + 1e-12)
      return makeError(ErrorCode::InvalidArgument, "the parameter lies outside the surface");
    // The range comes from the trimmed face, since the surface's own bounds may be infinite, as a
    // plane's are.
    if (first == last) {
      double fu0 = 0.0, fu1 = 0.0, fv0 = 0.0, fv1 = 0.0;
      BRepTools::UVBounds(f, fu0, fu1, fv0, fv1);
      first = constantU ? fv0 : fu0;
      last = constantU ? fv1 : fu1;
    }
    // A reversed range is accepted: 3 to 1 becomes 1 to 3, so the edge follows the increasing
    // parameter.
    if (last < first) std::swap(first, last);
    if (last - first < 1e-12) return makeError(ErrorCode::InvalidArgument, "a parameter curve of no length");
    Handle(Geom_Curve) curve = constantU ? surface->UIso(fixed) : surface->VIso(fixed);
    if (curve.IsNull()) return makeError(ErrorCode::OperationFailed, "the surface gives no parameter curve");
    BRepBuilderAPI_MakeEdge edge(curve, first, last);
    if (!edge.IsDone()) return makeError(ErrorCode::OperationFailed, "the parameter curve makes no edge");
    return Shape::fromOcc(edge.Edge());
  });
}

}  // namespace kernel
