// Face moves over BRepOffset_MakeOffset with an offset of its own on each moved face, face
// rotations over BRepOffsetAPI_DraftAngle (each face tilted about the line where its plane meets
// its turned plane), and offset surfaces over the offset of a sewn sheet, its faces joined by
// intersection.
#include "platform/kernel/FaceMove.h"

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <gp_Pln.hxx>
#include <BRepTools_History.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <Message_ProgressRange.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cmath>
#include <string>

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

namespace {

/// Whether the face after lies on the surface of the face before, facing the same way: points
/// inside before lie on after's surface with the same normal.
bool OnTheSameSurface(const TopoDS_Face& before, const TopoDS_Face& after) {
  BRepAdaptor_Surface a(before), b(after);
  if (a.GetType() != b.GetType()) return false;
  double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
  BRepTools::UVBounds(before, u0, u1, v0, v1);
  const opencascade::handle<Geom_Surface> surface = BRep_Tool::Surface(after);
  if (surface.IsNull()) return false;
  BRepGProp_Face normalsBefore(before), normalsAfter(after);
  const double samples[3][2] = {{0.5, 0.5}, {0.3, 0.6}, {0.7, 0.35}};
  for (const auto& sample : samples) {
    const double u = u0 + sample[0] * (u1 - u0), v = v0 + sample[1] * (v1 - v0);
    gp_Pnt point;
    gp_Vec normal;
    normalsBefore.Normal(u, v, point, normal);
    GeomAPI_ProjectPointOnSurf projection(point, surface);
    if (projection.NbPoints() == 0 || projection.LowerDistance() > 10.0 * Precision::Confusion()) return false;
    double pu = 0.0, pv = 0.0;
    projection.LowerDistanceParameters(pu, pv);
    gp_Pnt onAfter;
    gp_Vec normalAfter;
    normalsAfter.Normal(pu, pv, onAfter, normalAfter);
    if (normal.Magnitude() < gp::Resolution() || normalAfter.Magnitude() < gp::Resolution()) return false;
    if (normal.Normalized().Dot(normalAfter.Normalized()) < 1.0 - 1e-9) return false;
  }
  return true;
}

}  // namespace

Result<Shape> offsetFacesOfSolid(const Shape& solid, const std::vector<Shape>& faces,
                                 const std::vector<double>& distances, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "move face", "body"); !s) return s.error();
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, "move face: no faces to move");
  if (faces.size() != distances.size())
    return makeError(ErrorCode::InvalidArgument, "move face: one distance per face is needed");
  bool moves = false;
  for (double d : distances) {
    if (!std::isfinite(d)) return makeError(ErrorCode::InvalidArgument, "move face: a distance is not a number");
    moves = moves || std::abs(d) > kLinearTolerance;
  }
  if (!moves) return makeError(ErrorCode::InvalidArgument, "move face: the faces do not move");
  ShapeHistory recorded;
  auto raw = detail::bounded<Shape>("move face", [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(solid.occ(), TopAbs_FACE, own);
    BRepOffset_MakeOffset make;
    make.Initialize(solid.occ(), 0.0, Precision::Confusion(), BRepOffset_Skin, /*Inter=*/Standard_False,
                    /*SelfInter=*/Standard_False, GeomAbs_Intersection, /*Thickening=*/Standard_False);
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].type() != ShapeType::Face || !own.Contains(faces[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "move face: face " + std::to_string(i + 1) + " is not a face of the body");
      make.SetOffsetOnFace(TopoDS::Face(faces[i].occ()), distances[i]);
    }
    make.MakeOffsetShape(range);
    if (!make.IsDone() || make.Shape().IsNull())
      return makeError(ErrorCode::OperationFailed, "the faces could not be moved by that distance");
    // The faces that stay where they were are kept on their own surfaces, grown or trimmed: each
    // is recorded as changed into the face of the result on its surface, so that it keeps what
    // it stood for. The moved faces are new.
    TopTools_IndexedMapOfShape moved;
    for (const Shape& face : faces) moved.Add(face.occ());
    TopTools_IndexedMapOfShape made;
    TopExp::MapShapes(make.Shape(), TopAbs_FACE, made);
    opencascade::handle<BRepTools_History> kept = new BRepTools_History();
    for (int i = 1; i <= own.Extent(); ++i) {
      const TopoDS_Face& before = TopoDS::Face(own(i));
      if (moved.Contains(before)) continue;
      for (int j = 1; j <= made.Extent(); ++j) {
        const TopoDS_Face& after = TopoDS::Face(made(j));
        if (!after.IsSame(before) && OnTheSameSurface(before, after)) kept->AddModified(before, after);
      }
    }
    recorded = ShapeHistory::fromOcc(kept);
    return Shape::fromOcc(make.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "move face");
  if (result && history) *history = recorded;
  return result;
}

Result<Shape> rotateFacesOfSolid(const Shape& solid, const std::vector<Shape>& faces, const Transform& motion,
                                 ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "turn faces", "body"); !s) return s.error();
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, "turn faces: no faces to turn");
  if (motion.isMirror() || std::abs(motion.scaleFactor() - 1.0) > 1e-9)
    return makeError(ErrorCode::InvalidArgument, "turn faces: the motion is not a rotation");
  for (double value : motion.values())
    if (!std::isfinite(value)) return makeError(ErrorCode::InvalidArgument, "turn faces: the motion is not a number");
  // Each face's tilt: the line where its plane meets the turned plane, the pull direction across
  // that line in the face's plane, and the angle between the two planes.
  struct Tilt {
    TopoDS_Face face;
    gp_Dir pull;
    gp_Pln neutral;
    double angle = 0.0;
  };
  std::vector<Tilt> tilts;
  TopTools_IndexedMapOfShape own;
  TopExp::MapShapes(solid.occ(), TopAbs_FACE, own);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const std::string which = "turn faces: face " + std::to_string(i + 1);
    if (faces[i].type() != ShapeType::Face || !own.Contains(faces[i].occ()))
      return makeError(ErrorCode::InvalidArgument, which + " is not a face of the body");
    auto info = surfaceInfo(faces[i]);
    if (!info) return info.error();
    if (info->kind != SurfaceKind::Plane) return makeError(ErrorCode::InvalidArgument, which + " is not planar");
    const Vector n = info->faceNormal.normalized();
    const Point p = info->origin;
    const Vector turned = motion.apply(n).normalized();
    const Point q = motion.apply(p);
    const Vector axis = cross(n, turned);
    const double s = axis.length();
    const double c = dot(n, turned);
    if (s <= 1e-12 && c > 0.0) {
      if (std::abs(dot(q - p, n)) <= kLinearTolerance) continue;  // turned about its own normal
      return makeError(ErrorCode::InvalidArgument, which + " would be moved, not turned");
    }
    const double angle = std::atan2(s, c);
    if (angle >= 1.5707963267948966 - 1e-9)
      return makeError(ErrorCode::InvalidArgument, which + " cannot be turned by a right angle or more");
    // The point of the hinge line nearest the face's plane origin.
    const Vector l = axis * (1.0 / s);
    const double d1 = dot(p - Point{}, n), d2 = dot(q - Point{}, turned);
    const double k = 1.0 - c * c;
    Point hinge = Point{} + (n * ((d1 - d2 * c) / k) + turned * ((d2 - d1 * c) / k));
    hinge = hinge + l * dot(p - hinge, l);
    // Along the pull the turned plane runs into the material: the draft narrows the body.
    const Vector pull = cross(l, n);
    Tilt tilt;
    tilt.face = TopoDS::Face(faces[i].occ());
    tilt.pull = gp_Dir(pull.x, pull.y, pull.z);
    tilt.neutral = gp_Pln(gp_Pnt(hinge.x, hinge.y, hinge.z), tilt.pull);
    tilt.angle = angle;
    tilts.push_back(tilt);
  }
  if (tilts.empty()) return makeError(ErrorCode::InvalidArgument, "turn faces: the faces do not move");
  ShapeHistory recorded;
  auto raw = detail::bounded<Shape>("turn faces", [&](const Message_ProgressRange& range) -> Result<Shape> {
    BRepOffsetAPI_DraftAngle draft(solid.occ());
    for (std::size_t i = 0; i < tilts.size(); ++i) {
      draft.Add(tilts[i].face, tilts[i].pull, tilts[i].angle, tilts[i].neutral);
      if (!draft.AddDone()) return makeError(ErrorCode::OperationFailed, "the faces cannot be turned so far");
    }
    draft.Build(range);
    if (!draft.IsDone()) return makeError(ErrorCode::OperationFailed, "the turned faces do not close up");
    // What the turn only grew or trimmed keeps what it stood for; the turned faces are new.
    TopTools_IndexedMapOfShape turned;
    for (const Tilt& tilt : tilts) turned.Add(tilt.face);
    opencascade::handle<BRepTools_History> made = new BRepTools_History();
    for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE, TopAbs_VERTEX}) {
      TopTools_IndexedMapOfShape before;
      TopExp::MapShapes(solid.occ(), type, before);
      for (int i = 1; i <= before.Extent(); ++i) {
        if (turned.Contains(before(i))) continue;
        for (const TopoDS_Shape& image : draft.Modified(before(i)))
          if (!image.IsSame(before(i))) made->AddModified(before(i), image);
      }
    }
    recorded = ShapeHistory::fromOcc(made);
    return Shape::fromOcc(draft.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "turn faces");
  if (result && history) *history = recorded;
  return result;
}

Result<Shape> offsetSurfaceOfFaces(const std::vector<Shape>& faces, double distance) {
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, "offset surface: no faces");
  if (!std::isfinite(distance)) return makeError(ErrorCode::InvalidArgument, "offset surface: the distance is not a number");
  return detail::guarded<Shape>("offset surface", [&]() -> Result<Shape> {
    TopoDS_Shape sheet;
    if (faces.size() == 1) {
      if (faces[0].type() != ShapeType::Face) return makeError(ErrorCode::InvalidArgument, "offset surface: not a face");
      sheet = faces[0].occ();
    } else {
      BRepBuilderAPI_Sewing sewing(Precision::Confusion() * 10.0);
      for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].type() != ShapeType::Face)
          return makeError(ErrorCode::InvalidArgument, "offset surface: entity " + std::to_string(i + 1) + " is not a face");
        sewing.Add(faces[i].occ());
      }
      sewing.Perform();
      sheet = sewing.SewedShape();
    }
    if (std::abs(distance) <= kLinearTolerance) return Shape::fromOcc(sheet);
    // Joined by intersection, the offset faces are trimmed or grown to meet as the faces met.
    BRepOffsetAPI_MakeOffsetShape make;
    make.PerformByJoin(sheet, distance, Precision::Confusion(), BRepOffset_Skin, /*Intersection=*/Standard_False,
                       /*SelfInter=*/Standard_False, GeomAbs_Intersection);
    if (make.IsDone() && !make.Shape().IsNull()) return Shape::fromOcc(make.Shape());
    BRepOffsetAPI_MakeOffsetShape simple;
    simple.PerformBySimple(sheet, distance);
    if (!simple.IsDone() || simple.Shape().IsNull())
      return makeError(ErrorCode::OperationFailed, "no surface could be made at that distance from the faces");
    return Shape::fromOcc(simple.Shape());
  });
}

}  // namespace kernel
