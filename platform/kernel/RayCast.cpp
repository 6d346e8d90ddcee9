// Ray casting over IntCurvesFace_ShapeIntersector.
#include "platform/kernel/RayCast.h"

#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/RecentShapes.h"

namespace kernel {

namespace {

/// The hits of one ray with the faces loaded into the intersector, nearest first.
Result<std::vector<RayHit>> hitsOf(IntCurvesFace_ShapeIntersector& intersector, const Point& origin,
                                   const Vector& direction, double maxDistance) {
  const Vector d = direction.normalized();
  const gp_Lin line(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(d.x, d.y, d.z));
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
}

/// The intersector loaded last, kept with its shape: a part is cast at several times between
/// two changes (to pick a face, then to look past one), and the face classifiers the
/// intersector builds on its first use of each face serve them all. A modelling shape does not
/// change once made, so the kept intersector answers as a new one.
struct LoadedRayCast {
  TopoDS_Shape shape;
  std::unique_ptr<IntCurvesFace_ShapeIntersector> intersector;
};

LoadedRayCast& loadedRayCast() {
  thread_local LoadedRayCast last;
  return last;
}

/// The intersector loaded with shape.
IntCurvesFace_ShapeIntersector& intersectorFor(const TopoDS_Shape& shape) {
  LoadedRayCast& last = loadedRayCast();
  if (!last.intersector || !last.shape.IsEqual(shape)) {
    last.intersector.reset();
    auto fresh = std::make_unique<IntCurvesFace_ShapeIntersector>();
    fresh->Load(shape, Precision::Confusion());
    last.intersector = std::move(fresh);
    last.shape = shape;
  }
  return *last.intersector;
}

}  // namespace

Result<std::vector<RayHit>> castRay(const Shape& shape, const Point& origin, const Vector& direction,
                                    double maxDistance) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "ray cast against a null shape");
  if (!(direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "ray cast along a null direction");
  if (std::isnan(maxDistance) || maxDistance < 0.0)
    return makeError(ErrorCode::InvalidArgument, "ray cast with a negative length");
  return detail::guarded<std::vector<RayHit>>("ray cast", [&]() -> Result<std::vector<RayHit>> {
    return hitsOf(intersectorFor(shape.occ()), origin, direction, maxDistance);
  });
}

Result<std::vector<std::vector<RayHit>>> castRays(const Shape& shape, const std::vector<Ray>& rays,
                                                  double maxDistance) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "ray cast against a null shape");
  for (const Ray& ray : rays)
    if (!(ray.direction.length() > 0.0))
      return makeError(ErrorCode::InvalidArgument, "ray cast along a null direction");
  if (std::isnan(maxDistance) || maxDistance < 0.0)
    return makeError(ErrorCode::InvalidArgument, "ray cast with a negative length");
  return detail::guarded<std::vector<std::vector<RayHit>>>(
      "ray cast", [&]() -> Result<std::vector<std::vector<RayHit>>> {
        IntCurvesFace_ShapeIntersector& intersector = intersectorFor(shape.occ());
        std::vector<std::vector<RayHit>> all;
        all.reserve(rays.size());
        for (const Ray& ray : rays) {
          auto hits = hitsOf(intersector, ray.origin, ray.direction, maxDistance);
          if (!hits) return hits.error();
          all.push_back(std::move(*hits));
        }
        return all;
      });
}

namespace detail {

void forgetLoadedRayCast() {
  LoadedRayCast& last = loadedRayCast();
  last.intersector.reset();
  last.shape.Nullify();
}

}  // namespace detail

}  // namespace kernel
