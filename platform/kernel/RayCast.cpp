// Ray casting over IntCurvesFace_Intersector, face by face: only the faces whose boxes the ray's
// line crosses are asked, each through an intersector kept with its face.
#include "platform/kernel/RayCast.h"

#include <BRepAdaptor_Surface.hxx>
#include <Bnd_Box.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/RecentShapes.h"

namespace kernel {

namespace {

/// Room around a face's box: a ray meets a face within the intersection tolerance of it.
constexpr double kBoxMargin = 10.0 * 1e-7;

/// The intersectors of the faces of the shapes cast at last, one per face as a shape holds it.
/// The intersector builds the face's classifier on its first use, which is most of a ray's
/// cost; a part changed feature after feature keeps most of its faces, and a part is cast at
/// several times between two changes (to pick a face, then to look past one). The faces of the
/// shape cast last and of the one before are kept: a face the new shape still holds moves on
/// with it, the others go with the shape before. A face does not change once made and each
/// entry holds its face, so an entry only ever answers for that very face.
class FaceIntersectors {
public:
  void castAt(const TopoDS_Shape& shape) {
    if (shape.IsEqual(m_shape)) return;
    m_shape = shape;
    m_previous.Exchange(m_current);
    m_current.Clear();
  }
  /// Lets go of every face kept.
  void forget() {
    m_shape.Nullify();
    m_current.Clear();
    m_previous.Clear();
  }
  IntCurvesFace_Intersector& of(const TopoDS_Face& face) {
    if (const auto* known = m_current.Seek(face)) return **known;
    std::shared_ptr<IntCurvesFace_Intersector> intersector;
    if (const auto* earlier = m_previous.Seek(face)) intersector = *earlier;
    else intersector = std::make_shared<IntCurvesFace_Intersector>(face, Precision::Confusion());
    m_current.Bind(face, intersector);
    return *intersector;
  }

private:
  using Map =
      NCollection_DataMap<TopoDS_Shape, std::shared_ptr<IntCurvesFace_Intersector>, TopTools_OrientedShapeMapHasher>;
  TopoDS_Shape m_shape;
  Map m_current;
  Map m_previous;
};

FaceIntersectors& faceIntersectors() {
  thread_local FaceIntersectors intersectors;
  return intersectors;
}

/// The faces of a shape in the order it holds them.
std::vector<TopoDS_Face> facesIn(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
  return faces;
}

/// Where the line crosses the plane of a plane face; none for another face or a line along the plane.
std::optional<gp_Pnt> planeCrossing(const TopoDS_Face& face, const gp_Lin& line) {
  const BRepAdaptor_Surface surface(face, Standard_False);
  if (surface.GetType() != GeomAbs_Plane) return std::nullopt;
  const gp_Pln plane = surface.Plane();
  const gp_Dir& normal = plane.Axis().Direction();
  const double along = line.Direction().Dot(normal);
  if (std::fabs(along) < 1e-9) return std::nullopt;
  const double w = gp_Vec(line.Location(), plane.Location()).Dot(gp_Vec(normal)) / along;
  return line.Location().Translated(gp_Vec(line.Direction()) * w);
}

/// The hits of one ray with the faces, nearest first; of hits at one distance, those of the
/// face held first come first.
Result<std::vector<RayHit>> hitsOf(const std::vector<TopoDS_Face>& faces, const Point& origin,
                                   const Vector& direction, double maxDistance) {
  const Vector d = direction.normalized();
  const gp_Lin line(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(d.x, d.y, d.z));
  const double last = std::isinf(maxDistance) ? Precision::Infinite() : maxDistance;
  std::vector<RayHit> hits;
  for (const TopoDS_Face& face : faces) {
    Bnd_Box box = detail::cachedBox(face);
    box.Enlarge(kBoxMargin);
    if (box.IsOut(line)) continue;
    // A plane face of many wires is asked with the wires around the line's point on its plane
    // alone; every other face through the intersector it keeps.
    std::optional<IntCurvesFace_Intersector> around;
    if (const auto crossing = planeCrossing(face, line)) {
      const TopoDS_Face near = detail::faceAroundPoint(face, *crossing, Precision::Confusion());
      if (!near.IsSame(face)) around.emplace(near, Precision::Confusion());
    }
    IntCurvesFace_Intersector& intersector = around ? *around : faceIntersectors().of(face);
    intersector.Perform(line, 0.0, last);
    if (!intersector.IsDone()) return makeError(ErrorCode::OperationFailed, "the ray intersection did not complete");
    for (int i = 1; i <= intersector.NbPnt(); ++i) {
      RayHit hit;
      hit.face = Shape::fromOcc(face);
      const gp_Pnt& p = intersector.Pnt(i);
      hit.point = {p.X(), p.Y(), p.Z()};
      hit.distance = intersector.WParameter(i);
      hit.u = intersector.UParameter(i);
      hit.v = intersector.VParameter(i);
      hit.onBoundary = intersector.State(i) == TopAbs_ON;
      hits.push_back(hit);
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace

Result<std::vector<RayHit>> castRay(const Shape& shape, const Point& origin, const Vector& direction,
                                    double maxDistance) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "ray cast against a null shape");
  if (!(direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "ray cast along a null direction");
  if (std::isnan(maxDistance) || maxDistance < 0.0)
    return makeError(ErrorCode::InvalidArgument, "ray cast with a negative length");
  return detail::guarded<std::vector<RayHit>>("ray cast", [&]() -> Result<std::vector<RayHit>> {
    faceIntersectors().castAt(shape.occ());
    return hitsOf(facesIn(shape.occ()), origin, direction, maxDistance);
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
        faceIntersectors().castAt(shape.occ());
        const std::vector<TopoDS_Face> faces = facesIn(shape.occ());
        std::vector<std::vector<RayHit>> all;
        all.reserve(rays.size());
        for (const Ray& ray : rays) {
          auto hits = hitsOf(faces, ray.origin, ray.direction, maxDistance);
          if (!hits) return hits.error();
          all.push_back(std::move(*hits));
        }
        return all;
      });
}

namespace detail {

void forgetLoadedRayCast() {
  faceIntersectors().forget();
}

}  // namespace detail

}  // namespace kernel
