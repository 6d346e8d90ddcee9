// Face drafts over BRepOffsetAPI_DraftAngle.
#include "platform/kernel/FaceDraft.h"

#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepTools_History.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

Result<Shape> draftFaces(const Shape& solid, const std::vector<Shape>& faces, const Vector& pullDirection,
                         double angle, const Plane& neutralPlane, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "draft", "body"); !s) return s.error();
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, "draft: no faces");
  if (!(pullDirection.length() > 0.0) || !(neutralPlane.normal.length() > 0.0))
    return makeError(ErrorCode::InvalidArgument, "draft: the pull direction and the neutral plane need directions");
  if (!std::isfinite(angle) || std::abs(angle) <= 1e-12 || std::abs(angle) >= 1.5707963267948966)
    return makeError(ErrorCode::InvalidArgument, "draft: the angle lies between 0 and a right angle");
  ShapeHistory recorded;
  auto raw = detail::guarded<Shape>("draft", [&]() -> Result<Shape> {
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
      if (!draft.AddDone())
        return makeError(ErrorCode::OperationFailed, "draft: face " + std::to_string(i + 1) + " cannot be drafted");
    }
    draft.Build();
    if (!draft.IsDone()) return makeError(ErrorCode::OperationFailed, "the drafted faces do not close up");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, draft));
    return Shape::fromOcc(draft.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "draft");
  if (result && history) *history = recorded;
  return result;
}

}  // namespace kernel
