// Face drafts over BRepOffsetAPI_DraftAngle.
#include "platform/kernel/FaceDraft.h"

#include <Message_ProgressRange.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepTools_History.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

// Every listed face goes into one draft operation with the same pull, angle and neutral plane, and
// the body is built once at the end, so a single face that fails rejects the whole call. The
// result is returned only after the check for a sound solid, and history is written only when that
// check passes.
Result<Shape> draftFaces(const Shape& solid, const std::vector<Shape>& faces, const Vector& pullDirection,
                         double angle, const Plane& neutralPlane, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "draft", "body"); !s) return s.error();
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, "draft: no faces");
  if (!(pullDirection.length() > 0.0) || !(neutralPlane.normal.length() > 0.0))
    return makeError(ErrorCode::InvalidArgument, "draft: the pull direction and the neutral plane need directions");
  // The size of the angle must lie above 1e-12 and below a right angle, but either sign is
  // accepted here, where draftFacesAboutHinges refuses negative angles and takes zero. The
  // isfinite test is needed because a NaN would pass both comparisons.
  if (!std::isfinite(angle) || std::abs(angle) <= 1e-12 || std::abs(angle) >= 1.5707963267948966)
    return makeError(ErrorCode::InvalidArgument, "draft: the angle lies between 0 and a right angle");
  // Recorded apart from the caller's history, which therefore stays as it was on any failure.
  ShapeHistory recorded;
  auto raw = detail::bounded<Shape>("draft", [&](const Message_ProgressRange& range) -> Result<Shape> {
    // The map matches a face by its entity and location and ignores orientation, so a face of the
    // body handed in reversed is still found.
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(solid.occ(), TopAbs_FACE, own);
    const Vector d = pullDirection.normalized();
    const Vector n = neutralPlane.normal.normalized();
    const gp_Pln neutral(gp_Pnt(neutralPlane.origin.x, neutralPlane.origin.y, neutralPlane.origin.z), gp_Dir(n.x, n.y, n.z));
    BRepOffsetAPI_DraftAngle draft(solid.occ());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].type() != ShapeType::Face || !own.Contains(faces[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "draft: face " + std::to_string(i + 1) + " is not a face of the body");
      draft.Add(TopoDS::Face(faces[i].occ()), gp_Dir(d.x, d.y, d.z), angle, neutral);
      // Asked after each Add rather than once at the end, so that the message can name the face,
      // counted from 1.
      if (!draft.AddDone())
        return makeError(ErrorCode::OperationFailed, "draft: face " + std::to_string(i + 1) + " cannot be drafted");
    }
    draft.Build(range);
    if (!draft.IsDone()) return makeError(ErrorCode::OperationFailed, "the drafted faces do not close up");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    // The history is read from the finished operation, so this has to come after Build has
    // succeeded.
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, draft));
    return Shape::fromOcc(draft.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "draft");
  if (result && history) *history = recorded;
  return result;
}

// Faces and hinges pair up by index, and each face gets a neutral plane of its own from its hinge,
// where draftFaces shares one plane among them all. An angle of zero is allowed and stands the
// face parallel to the pull.
Result<Shape> draftFacesAboutHinges(const Shape& solid, const std::vector<Shape>& faces,
                                    const std::vector<Shape>& hinges, const Vector& pullDirection, double angle,
                                    ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "draft", "body"); !s) return s.error();
  if (faces.empty() || hinges.size() != faces.size())
    return makeError(ErrorCode::InvalidArgument, "draft: one hinge edge per face");
  if (!(pullDirection.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "draft: the pull direction has no length");
  if (!std::isfinite(angle) || angle < 0.0 || angle >= 1.5707963267948966)
    return makeError(ErrorCode::InvalidArgument, "draft: the angle lies from 0 up to a right angle");
  ShapeHistory recorded;
  auto raw = detail::bounded<Shape>("draft", [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedMapOfShape ownFaces;
    TopExp::MapShapes(solid.occ(), TopAbs_FACE, ownFaces);
    const Vector d = pullDirection.normalized();
    BRepOffsetAPI_DraftAngle draft(solid.occ());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      if (faces[i].type() != ShapeType::Face || !ownFaces.Contains(faces[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "draft: face " + std::to_string(i + 1) + " is not a face of the body");
      TopTools_IndexedMapOfShape faceEdges;
      TopExp::MapShapes(faces[i].occ(), TopAbs_EDGE, faceEdges);
      if (hinges[i].type() != ShapeType::Edge || !faceEdges.Contains(hinges[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "draft: hinge " + std::to_string(i + 1) + " is not an edge of its face");
      // The face turns about its hinge: the neutral plane runs through the hinge across the pull.
      BRepAdaptor_Curve hinge(TopoDS::Edge(hinges[i].occ()));
      // The point halfway through the hinge's parameter range anchors the neutral plane in both
      // branches below.
      const gp_Pnt on = hinge.Value(0.5 * (hinge.FirstParameter() + hinge.LastParameter()));
      if (angle > 1e-12) {
        draft.Add(TopoDS::Face(faces[i].occ()), gp_Dir(d.x, d.y, d.z), angle, gp_Pln(on, gp_Dir(d.x, d.y, d.z)));
      } else {
        // A draft of no angle is no draft to OpenCASCADE: the face is stood parallel to the
        // pull as a draft of a direction turned about the hinge, at the angle that direction
        // makes with the upright face.
        auto info = surfaceInfo(faces[i]);
        // The steps below need one normal for the whole face and one direction for the whole
        // hinge, which only a plane and a line give.
        if (!info || info->kind != SurfaceKind::Plane || hinge.GetType() != GeomAbs_Line)
          return makeError(ErrorCode::InvalidArgument, "draft: only a planar face on a straight hinge is stood upright");
        const gp_Dir axis = hinge.Line().Direction();
        const Vector h{axis.X(), axis.Y(), axis.Z()};
        const Vector n = info->faceNormal.normalized();
        // The face's normal with its part along the pull taken out is the normal of the upright
        // face. With d = (0, 0, 1) and n = (0.6, 0, 0.8) this leaves (0.6, 0, 0), so upright is
        // (1, 0, 0). A normal along the pull leaves nothing to go by.
        const Vector upright = (n - d * dot(n, d)).normalized();
        if (upright.length() == 0.0) return makeError(ErrorCode::InvalidArgument, "draft: the face lies across the pull");
        constexpr double kTurn = 0.2;
        // Rodrigues' formula turns d about the hinge by 0.2 radians. With h = (0, 1, 0) and d =
        // (0, 0, 1), turned is about (0.199, 0, 0.980).
        const Vector turned = d * std::cos(kTurn) + cross(h, d) * std::sin(kTurn) + h * (dot(h, d) * (1 - std::cos(kTurn)));
        // The arcsine of a direction's dot product with a plane's unit normal is its angle to that
        // plane: with upright = (1, 0, 0) and the turned direction above, asin(0.199) gives 0.2. A
        // hinge running the other way gives -0.2, so the sign follows the edge's direction. The
        // clamp keeps rounding from pushing the product past 1, where asin gives NaN.
        const double slant = std::asin(std::clamp(dot(upright, turned.normalized()), -1.0, 1.0));
        const gp_Dir other(turned.x, turned.y, turned.z);
        // The neutral plane must be square to the turned direction, not to d. Turning about h
        // leaves a hinge that runs across d across the turned direction as well, so the plane
        // still holds it and the face pivots there.
        draft.Add(TopoDS::Face(faces[i].occ()), other, slant, gp_Pln(on, other));
      }
      if (!draft.AddDone())
        return makeError(ErrorCode::OperationFailed, "draft: face " + std::to_string(i + 1) + " cannot be drafted");
    }
    draft.Build(range);
    if (!draft.IsDone()) return makeError(ErrorCode::OperationFailed, "the drafted faces do not close up");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    Handle(BRepTools_History) made = new BRepTools_History(arguments, draft);
    // The faces stood on their hinges are what the draft made of them.
    for (const Shape& face : faces) {
      const TopoDS_Shape image = draft.ModifiedShape(face.occ());
      // An image is added only where the face really changed and the history has no entry for it
      // yet, so no face is recorded twice.
      if (!image.IsNull() && !image.IsSame(face.occ()) && made->Modified(face.occ()).IsEmpty())
        made->AddModified(face.occ(), image);
    }
    recorded = ShapeHistory::fromOcc(made);
    return Shape::fromOcc(draft.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "draft");
  // Written last, once the solid has passed its check; a caller that needs no history passes null.
  if (result && history) *history = recorded;
  return result;
}

}  // namespace kernel
