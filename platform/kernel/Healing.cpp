// Sewing and shape fixing over BRepBuilderAPI_Sewing and ShapeFix.
#include "platform/kernel/Healing.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/kernel/KernelGuard.h"

namespace kernel {

Result<Shape> sewFaces(const std::vector<Shape>& shapes, double tolerance) {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(tolerance > 0.0)) return makeError(ErrorCode::InvalidArgument, "sewing needs a positive tolerance");
  return detail::guarded<Shape>("sewing", [&]() -> Result<Shape> {
    BRepBuilderAPI_Sewing sewing(tolerance);
    int faces = 0;
    for (const Shape& shape : shapes) {
      if (shape.isNull()) continue;
      // Null shapes are skipped and faces are counted across all the inputs, so an empty list, or
      // one holding only nulls and loose edges, ends in the error below before any sewing.
      for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next(), ++faces) sewing.Add(it.Current());
    }
    if (faces == 0) return makeError(ErrorCode::InvalidArgument, "sewing was given no faces");
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull()) return makeError(ErrorCode::OperationFailed, "sewing gave nothing");

    BRep_Builder builder;
    TopoDS_Compound pieces;
    builder.MakeCompound(pieces);
    int count = 0;
    TopoDS_Shape last;
    // Each piece goes into the compound and is also kept as last, so that a lone piece can be
    // returned bare. One closed shell gives a solid, while two give a compound of two solids.
    auto add = [&](const TopoDS_Shape& piece) {
      builder.Add(pieces, piece);
      last = piece;
      ++count;
    };
    for (TopExp_Explorer it(sewn, TopAbs_SHELL); it.More(); it.Next()) {
      TopoDS_Shell shell = TopoDS::Shell(it.Current());
      // An open shell bounds no volume, so it is kept as a shell and not made into a solid.
      if (!BRep_Tool::IsClosed(shell)) {
        add(shell);
        continue;
      }
      TopoDS_Solid solid = BRepBuilderAPI_MakeSolid(shell).Solid();
      BRepLib::OrientClosedSolid(solid);  // outward normals, positive volume
      add(solid);
    }
    // The third argument skips faces inside a shell, which the loop above has already added with
    // their shells. Only faces left outside any shell are picked up here.
    for (TopExp_Explorer it(sewn, TopAbs_FACE, TopAbs_SHELL); it.More(); it.Next()) add(it.Current());
    if (count == 0) return makeError(ErrorCode::OperationFailed, "sewing gave nothing");
    return Shape::fromOcc(count == 1 ? last : TopoDS_Shape(pieces));
  });
}

Result<Shape> fixShape(const Shape& shape) {
  if (shape.isNull()) return makeError(ErrorCode::InvalidArgument, "fixing a null shape");
  return detail::guarded<Shape>("shape fixing", [&]() -> Result<Shape> {
    ShapeFix_Shape fix(shape.occ());
    fix.SetPrecision(Precision::Confusion());
    // Caps how far fixing may widen a tolerance, well above the working precision set just before.
    fix.SetMaxTolerance(1e-3);
    fix.Perform();
    if (fix.Shape().IsNull()) return makeError(ErrorCode::OperationFailed, "fixing gave nothing");
    return Shape::fromOcc(fix.Shape());
  });
}

}  // namespace kernel
