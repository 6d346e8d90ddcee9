// Ray casting over IntCurvesFace_ShapeIntersector.
#include "platform/kernel/RayCast.h"

#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

Result<std::vector<RayHit>> castRay(const Shape& shape, const Point& origin, const Vector& direction,
                                    double maxDistance) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "ray cast against a null shape");
  if (!(direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "ray cast along a null direction");
  if (std::isnan(maxDistance) || maxDistance < 0.0)
    return makeError(ErrorCode::InvalidArgument, "ray cast with a negative length");
  return detail::guarded<std::vector<RayHit>>("ray cast", [&]() -> Result<std::vector<RayHit>> {
    const Vector d = direction.normalized();
    const gp_Lin line(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(d.x, d.y, d.z));
    IntCurvesFace_ShapeIntersector intersector;
    intersector.Load(shape.occ(), Precision::Confusion());
    intersector.Perform(line, 0.0, std::isinf(maxDistance) ? Precision::Infinite() : maxDistance);
    if (!intersector.IsDone()) return makeError(ErrorCode::OperationFailed, "the ray intersection did not complete");
    std::vector<RayHit> hits;
    for (int i = 1; i <= intersector.NbPnt(); ++i) {
      RayHit hit;
      hit.face = Shape::fromOcc(intersector.Face(i));
      const gp_Pnt& p = intersector.Pnt(i);
      hit.point = {p.X(), p.Y(), p.Z()};
      hit.distance = intersector.WParameter(i);
      hit.u = intersector.UParameter(i);
      hit.v = intersector.VParameter(i);
      hit.onBoundary = intersector.State(i) == TopAbs_ON;
      hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return hits;
  });
}

}  // namespace kernel
