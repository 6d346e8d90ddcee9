// Ray casting over IntCurvesFace_Intersector, face by face: only the faces whose boxes the ray's
// line crosses are asked, each through an intersector kept with its face, and those faces are
// found through a tree of their boxes when a shape is cast at more than once.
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
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "platform/kernel/BoxTree.h"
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
    m_faces.clear();
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) m_faces.push_back(TopoDS::Face(it.Current()));
    m_tree.reset();
    m_rays = 0;
    m_hits.clear();
  }
  /// Lets go of every face kept.
  void forget() {
    m_shape.Nullify();
    m_current.Clear();
    m_previous.Clear();
    m_faces.clear();
    m_tree.reset();
    m_rays = 0;
    m_hits.clear();
  }
  /// A ray: its origin, its direction as given and its length.
  using RayKey = std::array<double, 7>;
  /// The hits of a ray cast at the shape before, if it was.
  const std::vector<RayHit>* knownHits(const RayKey& ray) const {
    const auto found = m_hits.find(ray);
    return found == m_hits.end() ? nullptr : &found->second;
  }
  void rememberHits(const RayKey& ray, const std::vector<RayHit>& hits) {
    if (m_hits.size() >= kKeptRays) m_hits.clear();
    m_hits.emplace(ray, hits);
  }
  IntCurvesFace_Intersector& of(const TopoDS_Face& face) {
    if (const auto* known = m_current.Seek(face)) return **known;
    std::shared_ptr<IntCurvesFace_Intersector> intersector;
    if (const auto* earlier = m_previous.Seek(face)) intersector = *earlier;
    else intersector = std::make_shared<IntCurvesFace_Intersector>(face, Precision::Confusion());
    m_current.Bind(face, intersector);
    return *intersector;
  }
  /// The faces of the shape cast at, in the order it holds them.
  const std::vector<TopoDS_Face>& faces() const { return m_faces; }
  /// The positions in faces() of those whose boxes the line may cross. The first ray at a shape
  /// looks at every face; from the second on, the boxes are looked up in a tree made once, so
  /// that a shape cast at many times costs no pass over all its faces per ray.
  std::vector<int> facesNear(const gp_Lin& line) {
    if (++m_rays < 2 || m_faces.size() < kTreeFaces) {
      std::vector<int> all(m_faces.size());
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
      return all;
    }
    if (!m_tree) {
      std::vector<std::pair<int, detail::AxisBox>> boxes;
      for (std::size_t i = 0; i < m_faces.size(); ++i)
        if (const auto box = detail::axisBoxOf(detail::cachedBox(m_faces[i]))) boxes.emplace_back(static_cast<int>(i), *box);
      m_tree.emplace(std::move(boxes));
    }
    return m_tree->candidates([&](const detail::AxisBox& box) { return mayCross(box, line); });
  }

private:
  /// Shapes of fewer faces are looked at whole: the tree would cost more than it saves.
  static constexpr std::size_t kTreeFaces = 32;
  /// The rays whose hits are kept for the shape cast at: the probes of one hole are cast again
  /// for each hole it is compared with, and a ray that ends in a hole of a face costs the kernel
  /// a classifier of that face made anew.
  static constexpr std::size_t kKeptRays = 1 << 16;

  /// Whether the line may cross the box grown by the faces' margin, with room to spare: false
  /// only where the exact test of each face's box would say so too.
  static bool mayCross(const detail::AxisBox& box, const gp_Lin& line) {
    const double o[3] = {line.Location().X(), line.Location().Y(), line.Location().Z()};
    const double d[3] = {line.Direction().X(), line.Direction().Y(), line.Direction().Z()};
    double near = -Precision::Infinite();
    double far = Precision::Infinite();
    for (int k = 0; k < 3; ++k) {
      const double room = 2.0 * kBoxMargin + 1e-9 * (std::fabs(box.lo[k]) + std::fabs(box.hi[k]));
      const double lo = box.lo[k] - room;
      const double hi = box.hi[k] + room;
      if (std::fabs(d[k]) < 1e-12) {
        if (o[k] < lo || o[k] > hi) return false;
        continue;
      }
      double t0 = (lo - o[k]) / d[k];
      double t1 = (hi - o[k]) / d[k];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
      if (near > far + 1e-9 * (std::fabs(near) + std::fabs(far)) + room) return false;
    }
    return true;
  }

  using Map =
      NCollection_DataMap<TopoDS_Shape, std::shared_ptr<IntCurvesFace_Intersector>, TopTools_OrientedShapeMapHasher>;
  TopoDS_Shape m_shape;
  Map m_current;
  Map m_previous;
  std::vector<TopoDS_Face> m_faces;
  std::optional<detail::BoxTree> m_tree;
  std::size_t m_rays = 0;
  std::map<RayKey, std::vector<RayHit>> m_hits;
};

FaceIntersectors& faceIntersectors() {
  thread_local FaceIntersectors intersectors;
  return intersectors;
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
Result<std::vector<RayHit>> castHitsOf(FaceIntersectors& intersectors, const Point& origin, const Vector& direction,
                                       double maxDistance) {
  const Vector d = direction.normalized();
  const gp_Lin line(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(d.x, d.y, d.z));
  const double last = std::isinf(maxDistance) ? Precision::Infinite() : maxDistance;
  std::vector<RayHit> hits;
  const std::vector<TopoDS_Face>& faces = intersectors.faces();
  for (const int index : intersectors.facesNear(line)) {
    const TopoDS_Face& face = faces[static_cast<std::size_t>(index)];
    Bnd_Box box = detail::cachedBox(face);
    box.Enlarge(kBoxMargin);
    if (box.IsOut(line)) continue;
    // A plane face of many wires is asked with the wires around the line's point on its plane
    // alone, through the intersector kept with the face of those wires (rays near one hole of
    // a plate meet the same few wires); every other face through the intersector it keeps.
    TopoDS_Face asked = face;
    if (const auto crossing = planeCrossing(face, line))
      asked = detail::faceAroundPoint(face, *crossing, Precision::Confusion());
    IntCurvesFace_Intersector& intersector = intersectors.of(asked);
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

/// castHitsOf, or the hits it gave for the very same ray at the shape before: a shape does not
/// change once made, so the same ray meets it the same way.
Result<std::vector<RayHit>> hitsOf(FaceIntersectors& intersectors, const Point& origin, const Vector& direction,
                                   double maxDistance) {
  const FaceIntersectors::RayKey ray{origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, maxDistance};
  // Only rays of numbers are kept, which the ordering of the keys needs.
  const bool keep = std::all_of(ray.begin(), ray.end(), [](double value) { return !std::isnan(value); });
  if (keep)
    if (const std::vector<RayHit>* known = intersectors.knownHits(ray)) return *known;
  auto hits = castHitsOf(intersectors, origin, direction, maxDistance);
  if (hits && keep) intersectors.rememberHits(ray, *hits);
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
    FaceIntersectors& intersectors = faceIntersectors();
    intersectors.castAt(shape.occ());
    return hitsOf(intersectors, origin, direction, maxDistance);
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
        FaceIntersectors& intersectors = faceIntersectors();
        intersectors.castAt(shape.occ());
        std::vector<std::vector<RayHit>> all;
        all.reserve(rays.size());
        for (const Ray& ray : rays) {
          auto hits = hitsOf(intersectors, ray.origin, ray.direction, maxDistance);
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
