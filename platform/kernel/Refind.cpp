// Correspondence of entities between two versions of a shape: by identity, by
// the operation's history, then by geometry.
#include "platform/kernel/Refind.h"

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <optional>

#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/PointQueries.h"

namespace kernel {
namespace {

// Bounds 1 minus the cosine in sameSense, about 4.5e-5 rad. The sine grows with the angle itself,
// not its square, so parallel takes the root, about 3.2e-5 rad.
constexpr double kDirectionTolerance = 1e-9;

// Opposite directions pass too, since the length of the cross product is the sine of the angle: an
// axis has no sense that matters here.
bool parallel(const Vector& a, const Vector& b) {
  return cross(a.normalized(), b.normalized()).length() < std::sqrt(kDirectionTolerance);
}

bool sameSense(const Vector& a, const Vector& b) { return dot(a.normalized(), b.normalized()) > 1.0 - kDirectionTolerance; }

double distanceToLine(const Point& p, const Point& origin, const Vector& direction) {
  return cross(p - origin, direction.normalized()).length();
}

bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// Compares the underlying surfaces, not the faces' bounds: two separate faces on one plane match,
// and it takes holds to tell them apart.
bool sameSurface(const SurfaceInfo& a, const SurfaceInfo& b, double tol) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case SurfaceKind::Plane:
      // The origins may be different points of one plane, so only their offset along the normal
      // counts: (0,0,5) and (7,3,5) with normal z give 0. The sense of the normal keeps faces
      // looking opposite ways apart.
      return sameSense(a.faceNormal, b.faceNormal) &&
             std::abs(dot(a.origin - b.origin, b.faceNormal.normalized())) <= tol;
    // The origin may lie anywhere along the axis, so its distance to the other axis is measured,
    // not to the other origin; outward tells a hole from a boss of the same radius.
    case SurfaceKind::Cylinder:
      return a.outward == b.outward && near(a.radius, b.radius, tol) && parallel(a.axis, b.axis) &&
             distanceToLine(a.origin, b.origin, b.axis) <= tol;
    case SurfaceKind::Cone:
      // The sign of the angle is dropped because parallel lets the axes run opposite ways. The
      // angle has its own bound, as tol is a length.
      return a.outward == b.outward && near(std::abs(a.halfAngle), std::abs(b.halfAngle), 1e-7) &&
             parallel(a.axis, b.axis) && distance(a.apex, b.apex) <= tol;
    case SurfaceKind::Sphere:
      return a.outward == b.outward && near(a.radius, b.radius, tol) && distance(a.origin, b.origin) <= tol;
    case SurfaceKind::Torus:
      return a.outward == b.outward && near(a.majorRadius, b.majorRadius, tol) &&
             near(a.minorRadius, b.minorRadius, tol) && parallel(a.axis, b.axis) && distance(a.origin, b.origin) <= tol;
    case SurfaceKind::Revolution:
      return parallel(a.axis, b.axis) && distanceToLine(a.origin, b.origin, b.axis) <= tol;
    case SurfaceKind::Extrusion: return parallel(a.axis, b.axis);
    default: return true;  // free-form: the sample point decides
  }
}

bool sameCurve(const CurveInfo& a, const CurveInfo& b, double tol) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case CurveKind::Line: return parallel(a.direction, b.direction) && distanceToLine(a.origin, b.origin, b.direction) <= tol;
    case CurveKind::Circle:
      return near(a.radius, b.radius, tol) && parallel(a.direction, b.direction) && distance(a.origin, b.origin) <= tol;
    case CurveKind::Ellipse:
      return near(a.majorRadius, b.majorRadius, tol) && near(a.minorRadius, b.minorRadius, tol) &&
             parallel(a.direction, b.direction) && distance(a.origin, b.origin) <= tol;
    default: return true;
  }
}

// The point that stands for the old entity in every later test. An edge gives the middle of its
// parameter range, since an end would also lie on the neighbouring edges.
Result<Point> samplePoint(const Shape& entity) {
  switch (entity.type()) {
    case ShapeType::Face: {
      auto p = pointInsideFace(entity);
      if (!p) return p.error();
      return p->point;
    }
    case ShapeType::Edge: {
      auto range = edgeParameterRange(entity);
      if (!range) return range.error();
      auto at = evaluateEdge(entity, range->middle());
      if (!at) return at.error();
      return at->point;
    }
    case ShapeType::Vertex: return vertexPoint(entity);
    default: return makeError(ErrorCode::InvalidArgument, "only faces, edges and vertices can be found again");
  }
}

// A query that fails counts as not holding the point, so one bad candidate is passed over and the
// search goes on. A point on a face's boundary counts as held.
bool holds(const Shape& candidate, const Point& sample, double tol) {
  switch (candidate.type()) {
    case ShapeType::Face: {
      auto state = classifyPointOnFace(candidate, sample, tol);
      return state && *state != PointState::Outside;
    }
    case ShapeType::Edge: {
      auto closest = closestPointOnEdge(candidate, sample);
      return closest && closest->distance <= tol;
    }
    case ShapeType::Vertex: {
      auto p = vertexPoint(candidate);
      return p && distance(*p, sample) <= tol;
    }
    default: return false;
  }
}

bool sameGeometry(const Shape& a, const Shape& b, double tol) {
  if (a.type() == ShapeType::Face) {
    auto sa = surfaceInfo(a), sb = surfaceInfo(b);
    return sa && sb && sameSurface(*sa, *sb, tol);
  }
  if (a.type() == ShapeType::Edge) {
    auto ca = curveInfo(a), cb = curveInfo(b);
    return ca && cb && sameCurve(*ca, *cb, tol);
  }
  // Vertices have no geometry beyond their position, which holds compares.
  return true;
}

}  // namespace

Result<Shape> findCorrespondingEntity(const Shape& oldEntity, const Shape& newShape, const ShapeHistory* history,
                                      double tolerance) {
  const ShapeType type = oldEntity.type();
  if (type != ShapeType::Face && type != ShapeType::Edge && type != ShapeType::Vertex)
    return makeError(ErrorCode::InvalidArgument, "only faces, edges and vertices can be found again");
  if (newShape.isNull()) return makeError(ErrorCode::InvalidArgument, "no shape to search");

  auto candidates = detail::guarded<std::vector<Shape>>("entity search", [&]() -> Result<std::vector<Shape>> {
    // The map keeps a sub-shape shared by several parents once: a box gives 12 edges, not 24. Its
    // indices start at 1.
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(newShape.occ(), oldEntity.occ().ShapeType(), map);
    std::vector<Shape> out;
    for (int i = 1; i <= map.Extent(); ++i) out.push_back(Shape::fromOcc(map(i)));
    return out;
  });
  if (!candidates) return candidates.error();
  // Returns the candidate rather than s, so the caller gets the entity as newShape holds it.
  auto member = [&](const Shape& s) -> std::optional<Shape> {
    for (const Shape& c : *candidates)
      if (c.isSame(s)) return c;
    return std::nullopt;
  };
  if (auto self = member(oldEntity)) return *self;

  auto sample = samplePoint(oldEntity);
  if (!sample) return sample.error();

  if (history) {
    // Removal ends the search: going on to the geometry could return another entity that happens
    // to lie in the same place.
    if (history->isRemoved(oldEntity))
      return makeError(ErrorCode::NotFound, std::string("the ") + shapeTypeName(type) + " was removed by the operation");
    // Images that newShape does not hold are dropped; if none is left, the search by geometry
    // below still runs.
    std::vector<Shape> images;
    for (const Shape& image : history->modified(oldEntity))
      if (auto present = member(image)) images.push_back(*present);
    if (images.size() == 1) return images.front();
    // A split entity has several images, and the one under the old sample point wins. If a slot
    // cut away the middle where that point lay, none holds it and the first image is taken.
    for (const Shape& image : images)
      if (holds(image, *sample, tolerance)) return image;
    if (!images.empty()) return images.front();
  }

  // Both tests are needed: geometry alone matches any coplanar face, and the point alone matches a
  // face that merely crosses there. The first candidate in map order wins.
  for (const Shape& candidate : *candidates)
    if (sameGeometry(oldEntity, candidate, tolerance) && holds(candidate, *sample, tolerance)) return candidate;
  return makeError(ErrorCode::NotFound, std::string("no ") + shapeTypeName(type) + " of the new shape corresponds");
}

}  // namespace kernel
