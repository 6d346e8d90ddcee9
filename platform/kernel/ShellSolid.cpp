// Shells over BRepOffsetAPI_MakeThickSolid.
#include "platform/kernel/ShellSolid.h"

#include <Message_ProgressRange.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepTools_History.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cmath>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

Result<Shape> shellSolid(const Shape& solid, const std::vector<Shape>& removedFaces, double thickness, ShellSide side,
                         ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "shell", "body"); !s) return s.error();
  if (removedFaces.empty()) return makeError(ErrorCode::InvalidArgument, "shell: no faces to remove");
  // The thickness carries no sign, since side decides the direction. Walls no thicker than
  // kLinearTolerance are refused as well.
  if (!std::isfinite(thickness) || thickness <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "shell: the thickness must be positive");
  // Filled inside the guarded work but handed out only after the final check, so a failed shell
  // leaves the caller's history as it was.
  ShapeHistory recorded;
  auto raw = detail::bounded<Shape>("shell", [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(solid.occ(), TopAbs_FACE, own);
    TopTools_ListOfShape closing;
    for (std::size_t i = 0; i < removedFaces.size(); ++i) {
      // The map compares shapes without regard to orientation, so a reversed face of the body is
      // still found. An equal face of another body is not. Messages count the faces from 1.
      if (removedFaces[i].type() != ShapeType::Face || !own.Contains(removedFaces[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "shell: face " + std::to_string(i + 1) + " is not a face of the body");
      closing.Append(removedFaces[i].occ());
    }
    BRepOffsetAPI_MakeThickSolid make;
    // A negative offset puts the walls inside the solid, a positive one outside.
    // GeomAbs_Intersection extends neighbouring offset faces until they meet instead of rounding
    // the gap.
    make.MakeThickSolidByJoin(solid.occ(), closing, side == ShellSide::Inward ? -thickness : thickness,
                              Precision::Confusion(), BRepOffset_Skin, /*Intersection=*/Standard_False,
                              /*SelfInter=*/Standard_False, GeomAbs_Intersection, /*RemoveIntEdges=*/Standard_False, range);
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the shell could not be made with that thickness");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    // The history is read from the builder, so it must be taken while make still exists and after
    // it is done.
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, make));
    return Shape::fromOcc(make.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "shell");
  if (result && history) *history = recorded;
  return result;
}

}  // namespace kernel
