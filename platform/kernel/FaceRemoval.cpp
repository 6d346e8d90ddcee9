// Face deletion over BRepAlgoAPI_Defeaturing (healed) and re-sewing (open), thickening over
// BRepOffsetAPI_MakeThickSolid, and solids of closed shells over BRepBuilderAPI_MakeSolid.
#include "platform/kernel/FaceRemoval.h"

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <cmath>
#include <string>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Validity.h"

namespace kernel {
namespace {

Status requireOwnFaces(const Shape& shape, const std::vector<Shape>& faces, const char* operation) {
  if (faces.empty()) return makeError(ErrorCode::InvalidArgument, std::string(operation) + ": no faces");
  TopTools_IndexedMapOfShape own;
  TopExp::MapShapes(shape.occ(), TopAbs_FACE, own);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i].type() != ShapeType::Face || !own.Contains(faces[i].occ()))
      return makeError(ErrorCode::InvalidArgument,
                       std::string(operation) + ": face " + std::to_string(i + 1) + " is not a face of the body");
  return {};
}

}  // namespace

Result<Shape> deleteFacesHealed(const Shape& solid, const std::vector<Shape>& faces, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "face deletion", "body"); !s) return s.error();
  if (Status s = requireOwnFaces(solid, faces, "face deletion"); !s) return s.error();
  ShapeHistory recorded;
  auto raw = detail::guarded<Shape>("face deletion", [&]() -> Result<Shape> {
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(solid.occ());
    for (const Shape& face : faces) defeaturing.AddFaceToRemove(face.occ());
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.SetToFillHistory(Standard_True);
    defeaturing.Build();
    if (!defeaturing.IsDone() || defeaturing.HasErrors())
      return makeError(ErrorCode::OperationFailed, "the neighbouring faces cannot close the gap the faces leave");
    recorded = ShapeHistory::fromOcc(defeaturing.History());
    return Shape::fromOcc(defeaturing.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "face deletion");
  if (result && history) *history = recorded;
  return result;
}

Result<Shape> deleteFacesOpen(const Shape& shape, const std::vector<Shape>& faces) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "face deletion: no body");
  if (Status s = requireOwnFaces(shape, faces, "face deletion"); !s) return s.error();
  return detail::guarded<Shape>("face deletion", [&]() -> Result<Shape> {
    TopTools_IndexedMapOfShape doomed;
    for (const Shape& face : faces) doomed.Add(face.occ());
    BRepBuilderAPI_Sewing sewing(Precision::Confusion());
    int kept = 0;
    for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next()) {
      if (doomed.Contains(it.Current())) continue;
      sewing.Add(it.Current());
      ++kept;
    }
    if (kept == 0) return makeError(ErrorCode::EmptyResult, "face deletion: no face would remain");
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull()) return makeError(ErrorCode::OperationFailed, "face deletion: the remaining faces do not hold together");
    return Shape::fromOcc(sewn);
  });
}

Result<Shape> thickenSheet(const Shape& sheet, double thickness, ThickenSide side) {
  if (sheet.isNull()) return makeError(ErrorCode::InvalidArgument, "thicken: no sheet");
  if (!std::isfinite(thickness) || thickness <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "thicken: the thickness must be positive");
  const auto one = [&](double offset) {
    return detail::guarded<Shape>("thicken", [&]() -> Result<Shape> {
      BRepOffsetAPI_MakeThickSolid make;
      make.MakeThickSolidBySimple(sheet.occ(), offset);
      make.Build();
      if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the sheet could not be thickened");
      return Shape::fromOcc(make.Shape());
    });
  };
  if (side == ThickenSide::Both) {
    auto along = one(thickness / 2);
    if (!along) return along;
    auto against = one(-thickness / 2);
    if (!against) return against;
    return fuse(*along, *against);
  }
  auto raw = one(side == ThickenSide::Along ? thickness : -thickness);
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "thicken");
}

Result<Shape> solidOfClosedShells(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "the surface holds nothing");
  auto raw = detail::guarded<Shape>("filling", [&]() -> Result<Shape> {
    BRep_Builder builder;
    TopoDS_Compound solids;
    builder.MakeCompound(solids);
    int count = 0;
    for (TopExp_Explorer it(shape.occ(), TopAbs_SHELL); it.More(); it.Next()) {
      const TopoDS_Shell& shell = TopoDS::Shell(it.Current());
      if (!BRep_Tool::IsClosed(shell)) return makeError(ErrorCode::InvalidArgument, "the surface does not close a volume");
      TopoDS_Solid solid = BRepBuilderAPI_MakeSolid(shell).Solid();
      BRepLib::OrientClosedSolid(solid);
      builder.Add(solids, solid);
      ++count;
    }
    if (count == 0) return makeError(ErrorCode::InvalidArgument, "the surface does not close a volume");
    return Shape::fromOcc(solids);
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "filling");
}

}  // namespace kernel
