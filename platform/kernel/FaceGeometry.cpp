// Face geometry over BRepAdaptor_Surface, BRepExtrema and the 2-D face classifier.
#include "platform/kernel/FaceGeometry.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GeomLib.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/kernel/FaceBoxes.h"
#include "platform/kernel/KernelGuard.h"

namespace kernel {
namespace {

// Answers geometric questions about one face of an Open CASCADE shape: which surface it lies on,
// its point and normal at (u, v), its parameter box, its nearest point to a query and a point in
// its interior. Each public query first rejects a shape that is not a face, then does its work
// inside detail::guarded and hands back a Result. Surface description and plain evaluation share
// one routine for the normal, so both apply the face's orientation alike. The two point searches
// take shortcuts on planes, classifying against a reduced face from detail::faceAroundPoint. No
// state is kept between calls.
Point toPoint(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
Vector toVector(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }
Vector toVector(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

// Only the X direction and the main axis are kept. Whether the frame is left-handed is lost here,
// so callers cannot rebuild the normal's sense from these fields alone.
void setFrame(SurfaceInfo& info, const gp_Ax3& frame) {
  info.origin = toPoint(frame.Location());
  info.axis = toVector(frame.Direction());
  info.refDirection = toVector(frame.XDirection());
}

// Must run before TopoDS::Face, which throws on a shape of another type. The text in what becomes
// the start of the error message.
Status requireFace(const Shape& face, const char* what) {
  if (face.type() != ShapeType::Face)
    return makeError(ErrorCode::InvalidArgument, std::string(what) + " asked of a shape that is not a face");
  return {};
}

/// Point, derivatives and the face's unit normal; false where no normal exists.
bool evaluate(const BRepAdaptor_Surface& surface, const TopoDS_Face& face, double u, double v, FaceEvaluation& out) {
  gp_Pnt p;
  gp_Vec du, dv;
  surface.D1(u, v, p, du, dv);
  out.point = toPoint(p);
  out.du = toVector(du);
  out.dv = toVector(dv);
  // The cross product gives the surface's own normal, before the face's orientation is applied.
  // Its length is compared with the product of the derivatives' lengths, so nearly parallel
  // derivatives count as degenerate as well as vanishing ones; the floor of 1.0 makes the limit an
  // absolute 1e-12 when that product is small.
  gp_Vec n = du.Crossed(dv);
  gp_Dir normal;
  if (n.Magnitude() > 1e-12 * std::max(1.0, du.Magnitude() * dv.Magnitude())) {
    normal = gp_Dir(n);
  } else {
    // At a pole or an apex the first derivatives degenerate; estimate from higher ones.
    if (GeomLib::NormEstim(BRep_Tool::Surface(face), gp_Pnt2d(u, v), 1e-9, normal) > 1) return false;
  }
  // Only the normal is flipped. The derivatives stay those of the surface, so on a reversed face
  // du x dv points against the returned normal.
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  out.normal = toVector(normal);
  return true;
}

/// The UV point of the face whose 3-D point is p, on the face's surface.
gp_Pnt2d uvOf(const TopoDS_Face& face, const gp_Pnt& p) {
  // BRep_Tool::Surface called without a location returns the surface already placed by the face's
  // location, so p can be given in model coordinates.
  ShapeAnalysis_Surface analysis(BRep_Tool::Surface(face));
  return analysis.ValueOfUV(p, Precision::Confusion());
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new kind lacks a name; the last
// return catches values outside the enumeration.
const char* surfaceKindName(SurfaceKind kind) {
  switch (kind) {
    case SurfaceKind::Plane: return "Plane";
    case SurfaceKind::Cylinder: return "Cylinder";
    case SurfaceKind::Cone: return "Cone";
    case SurfaceKind::Sphere: return "Sphere";
    case SurfaceKind::Torus: return "Torus";
    case SurfaceKind::Revolution: return "Revolution";
    case SurfaceKind::Extrusion: return "Extrusion";
    case SurfaceKind::BSpline: return "BSpline";
    case SurfaceKind::Bezier: return "Bezier";
    case SurfaceKind::Offset: return "Offset";
    case SurfaceKind::Other: return "Other";
  }
  return "Other";
}

Result<SurfaceInfo> surfaceInfo(const Shape& face) {
  if (Status s = requireFace(face, "surface"); !s) return s.error();
  return detail::guarded<SurfaceInfo>("surface query", [&]() -> Result<SurfaceInfo> {
    const TopoDS_Face& f = TopoDS::Face(face.occ());
    // A plane needs no bounds on its surface: its values and its normal are the same
    // everywhere, and its bounds are a walk over every edge of the face.
    const bool plane = BRepAdaptor_Surface(f, Standard_False).GetType() == GeomAbs_Plane;
    BRepAdaptor_Surface surface(f, plane ? Standard_False : Standard_True);
    SurfaceInfo info;
    info.faceReversed = f.Orientation() == TopAbs_REVERSED;
    switch (surface.GetType()) {
      case GeomAbs_Plane:
        info.kind = SurfaceKind::Plane;
        setFrame(info, surface.Plane().Position());
        break;
      case GeomAbs_Cylinder:
        info.kind = SurfaceKind::Cylinder;
        setFrame(info, surface.Cylinder().Position());
        info.radius = surface.Cylinder().Radius();
        break;
      case GeomAbs_Cone:
        info.kind = SurfaceKind::Cone;
        setFrame(info, surface.Cone().Position());
        // This is the radius at the frame's origin, which need not lie within the stretch of the
        // cone that the face covers.
        info.radius = surface.Cone().RefRadius();
        info.halfAngle = surface.Cone().SemiAngle();
        info.apex = toPoint(surface.Cone().Apex());
        break;
      case GeomAbs_Sphere:
        info.kind = SurfaceKind::Sphere;
        setFrame(info, surface.Sphere().Position());
        info.radius = surface.Sphere().Radius();
        break;
      case GeomAbs_Torus:
        info.kind = SurfaceKind::Torus;
        setFrame(info, surface.Torus().Position());
        info.majorRadius = surface.Torus().MajorRadius();
        info.minorRadius = surface.Torus().MinorRadius();
        break;
      case GeomAbs_SurfaceOfRevolution: {
        info.kind = SurfaceKind::Revolution;
        const gp_Ax1 axis = surface.AxeOfRevolution();
        info.origin = toPoint(axis.Location());
        info.axis = toVector(axis.Direction());
        break;
      }
      case GeomAbs_SurfaceOfExtrusion:
        info.kind = SurfaceKind::Extrusion;
        info.axis = toVector(surface.Direction());
        break;
      case GeomAbs_BSplineSurface: info.kind = SurfaceKind::BSpline; break;
      case GeomAbs_BezierSurface: info.kind = SurfaceKind::Bezier; break;
      case GeomAbs_OffsetSurface:
        info.kind = SurfaceKind::Offset;
        info.radius = surface.OffsetValue();
        break;
      default: info.kind = SurfaceKind::Other; break;
    }

    // Normal sense from an actual evaluation, so that the parametrisation's
    // handedness cannot mislead.
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    // A plane keeps all four bounds at zero and is evaluated at (0, 0), which may lie off the face
    // without changing the normal. For other kinds the middle of the box may fall in a hole, but
    // it is still a point of the surface.
    if (info.kind != SurfaceKind::Plane) BRepTools::UVBounds(f, u0, u1, v0, v1);
    FaceEvaluation mid;
    // If no normal can be found here, the description is still returned, with outward false and
    // faceNormal unset.
    if (evaluate(surface, f, 0.5 * (u0 + u1), 0.5 * (v0 + v1), mid)) {
      const gp_Pnt p(mid.point.x, mid.point.y, mid.point.z);
      const gp_Vec n(mid.normal.x, mid.normal.y, mid.normal.z);
      switch (info.kind) {
        case SurfaceKind::Plane: info.faceNormal = mid.normal; break;
        case SurfaceKind::Cylinder:
        case SurfaceKind::Cone: {
          const gp_Ax1 axis(gp_Pnt(info.origin.x, info.origin.y, info.origin.z),
                            gp_Dir(info.axis.x, info.axis.y, info.axis.z));
          // Removing the part along the axis leaves the vector from the axis straight out to p.
          // With the axis along z through the origin and p = (5, 0, 3), radial becomes (5, 0, 0):
          // a normal of (1, 0, 0) gives 5, so outward; the reversed normal of a hole gives -5. A
          // cone's normal is tilted by less than a right angle, so the sign still decides.
          gp_Vec radial(axis.Location(), p);
          radial -= gp_Vec(axis.Direction()) * radial.Dot(gp_Vec(axis.Direction()));
          info.outward = radial.Dot(n) > 0.0;
          break;
        }
        case SurfaceKind::Sphere:
          info.outward = gp_Vec(gp_Pnt(info.origin.x, info.origin.y, info.origin.z), p).Dot(n) > 0.0;
          break;
        case SurfaceKind::Torus: {
          const gp_Pnt centre(info.origin.x, info.origin.y, info.origin.z);
          const gp_Vec axis(info.axis.x, info.axis.y, info.axis.z);
          gp_Vec radial(centre, p);
          radial -= axis * radial.Dot(axis);
          // A point on the axis has no radial direction, and normalising a zero vector would
          // throw.
          if (radial.Magnitude() > 0.0) {
            // The sense is measured from the centre of the tube, not from the axis. With radii 10
            // and 2 and p = (8, 0, 0) on the inner side, the tube's centre is (10, 0, 0) and the
            // vector to p is (-2, 0, 0); a normal of (-1, 0, 0) gives 2, so outward, where the
            // distance from the axis would have given the opposite sign.
            const gp_Pnt onMajorCircle = centre.Translated(radial.Normalized() * info.majorRadius);
            info.outward = gp_Vec(onMajorCircle, p).Dot(n) > 0.0;
          }
          break;
        }
        default: break;
      }
    }
    return info;
  });
}

// The parameters are not checked against the face's boundary, so a pair in a hole still yields the
// surface's values. A missing normal fails the whole call, even though the point itself was
// computed.
Result<FaceEvaluation> evaluateFace(const Shape& face, double u, double v) {
  if (Status s = requireFace(face, "evaluation"); !s) return s.error();
  return detail::guarded<FaceEvaluation>("face evaluation", [&]() -> Result<FaceEvaluation> {
    const TopoDS_Face& f = TopoDS::Face(face.occ());
    BRepAdaptor_Surface surface(f);
    FaceEvaluation out;
    if (!evaluate(surface, f, u, v, out))
      return makeError(ErrorCode::OperationFailed, "the face has no normal at the given parameters");
    return out;
  });
}

// The box encloses the face but is not filled by it: a pair within the range may lie in a hole or
// beyond a slanted edge.
Result<ParameterRange> faceParameterRange(const Shape& face) {
  if (Status s = requireFace(face, "parameter range"); !s) return s.error();
  return detail::guarded<ParameterRange>("face parameter range", [&]() -> Result<ParameterRange> {
    ParameterRange range;
    BRepTools::UVBounds(TopoDS::Face(face.occ()), range.u.first, range.u.last, range.v.first, range.v.last);
    return range;
  });
}

Result<FacePoint> closestPointOnFace(const Shape& face, const Point& p) {
  if (Status s = requireFace(face, "closest point"); !s) return s.error();
  return detail::guarded<FacePoint>("closest point on a face", [&]() -> Result<FacePoint> {
    const TopoDS_Face& f = TopoDS::Face(face.occ());
    const gp_Pnt query(p.x, p.y, p.z);
    // On a plane the closest point is the foot of the perpendicular whenever that foot lies on
    // the face: no distance to each edge of the face needs to be measured then, which a face
    // with many holes makes costly.
    const BRepAdaptor_Surface surface(f, Standard_False);
    if (surface.GetType() == GeomAbs_Plane) {
      const gp_Pln plane = surface.Plane();
      double u = 0.0, v = 0.0;
      // Projects the query onto the plane: for the plane z = 0 with its frame at the origin and
      // the query (1, 2, 5), the foot is (1, 2, 0) and the distance 5.
      ElSLib::Parameters(plane, query, u, v);
      // On a plane u and v are lengths, so the face's 3-D tolerance can serve the 2-D classifier
      // unchanged.
      const double tolerance = BRep_Tool::Tolerance(f);
      const BRepClass_FaceClassifier classifier(detail::faceAroundPoint(f, ElSLib::Value(u, v, plane), tolerance),
                                                gp_Pnt2d(u, v), tolerance);
      // A foot on the boundary counts too. A foot in a hole or outside the outline falls through
      // to the general search, since the nearest point is then on an edge or vertex.
      if (classifier.State() == TopAbs_IN || classifier.State() == TopAbs_ON) {
        const gp_Pnt foot = ElSLib::Value(u, v, plane);
        FacePoint out;
        out.point = toPoint(foot);
        out.distance = query.Distance(foot);
        out.u = u;
        out.v = v;
        return out;
      }
    }
    // The face is passed second, hence the accessors ending in 2 below. Where several points are
    // equally near, the first solution is taken.
    BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(query).Vertex(), f);
    if (!extrema.IsDone() || extrema.NbSolution() < 1)
      return makeError(ErrorCode::OperationFailed, "no closest point found on the face");
    FacePoint out;
    const gp_Pnt found = extrema.PointOnShape2(1);
    out.point = toPoint(found);
    out.distance = extrema.Value();
    // The extrema holds face parameters only for a solution in the face's interior; for one on an
    // edge or vertex they are recovered by projecting the point back onto the surface.
    if (extrema.SupportTypeShape2(1) == BRepExtrema_IsInFace) {
      extrema.ParOnFaceS2(1, out.u, out.v);
    } else {
      const gp_Pnt2d uv = uvOf(f, found);
      out.u = uv.X();
      out.v = uv.Y();
    }
    return out;
  });
}

Result<FacePoint> pointInsideFace(const Shape& face) {
  if (Status s = requireFace(face, "inside point"); !s) return s.error();
  return detail::guarded<FacePoint>("point inside a face", [&]() -> Result<FacePoint> {
    const TopoDS_Face& f = TopoDS::Face(face.occ());
    double u0, u1, v0, v1;
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    const bool plane = BRepAdaptor_Surface(f, Standard_False).GetType() == GeomAbs_Plane;
    const BRepAdaptor_Surface surface(f, plane ? Standard_False : Standard_True);
    // A plane face of many wires has each candidate asked of the wires around it alone; any
    // other face has one classifier for them all.
    const bool aroundEach = !detail::faceAroundPoint(f, surface.Value(0.5 * (u0 + u1), 0.5 * (v0 + v1)),
                                                     Precision::Confusion())
                                 .IsSame(f);
    std::optional<BRepTopAdaptor_FClass2d> whole;
    if (!aroundEach) whole.emplace(f, Precision::PConfusion());
    auto inside = [&](const gp_Pnt2d& uv) {
      // Only IN is accepted, so a candidate on the boundary is passed over and the result is
      // strictly interior.
      if (whole) return whole->Perform(uv) == TopAbs_IN;
      const BRepTopAdaptor_FClass2d around(detail::faceAroundPoint(f, surface.Value(uv.X(), uv.Y()), Precision::Confusion()),
                                           Precision::PConfusion());
      return around.Perform(uv) == TopAbs_IN;
    };
    // Ever finer grids, each searched from the middle outwards, so that a
    // convex face gets its middle and a ring or an L-shape still gets a point.
    for (int n : {1, 5, 9, 17, 33, 65}) {
      std::vector<std::pair<double, gp_Pnt2d>> candidates;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          // Candidates are cell centres, so none lies on the edge of the box; n = 5 gives the
          // fractions 0.1, 0.3, 0.5, 0.7 and 0.9. Every n is odd, which keeps the exact middle in
          // each grid.
          const double a = (i + 0.5) / n, b = (j + 0.5) / n;
          // The sort key is the squared distance from the middle in fractions of the box, so a
          // long, thin range is searched evenly in both directions.
          candidates.emplace_back((a - 0.5) * (a - 0.5) + (b - 0.5) * (b - 0.5),
                                  gp_Pnt2d(u0 + a * (u1 - u0), v0 + b * (v1 - v0)));
        }
      // Stability keeps equal distances in the order of generation, so (0.3, 0.5) is tried before
      // (0.5, 0.3) and the answer is repeatable.
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      // For a flat ring of radii 5 and 10 centred in its box, the single middle point is in the
      // hole. The grid of 5 then tries points 4 away from the centre, still in the hole, and next
      // the diagonal ones such as (-4, -4), about 5.66 away, which are inside.
      for (const auto& [unused, uv] : candidates) {
        if (!inside(uv)) continue;
        FacePoint out;
        out.u = uv.X();
        out.v = uv.Y();
        out.point = toPoint(surface.Value(out.u, out.v));
        return out;
      }
    }
    // Reached after up to 5710 candidates have missed, as can happen with a sliver narrower than
    // the finest spacing, 1/65 of the box.
    return makeError(ErrorCode::OperationFailed, "no point found inside the face");
  });
}

}  // namespace kernel
