// Sweeps over BRepOffsetAPI_MakePipe, and over BRepOffsetAPI_MakePipeShell for paths with
// corners and profiles that keep their attitude in space.
#include "platform/kernel/Sweep.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepTools.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

namespace {

TopoDS_Wire spineOf(const Shape& path) {
  return path.type() == ShapeType::Wire ? TopoDS::Wire(path.occ())
                                        : BRepBuilderAPI_MakeWire(TopoDS::Edge(path.occ())).Wire();
}

/// The solid one closed wire of the profile sweeps out.
Result<TopoDS_Shape> sweptWire(const TopoDS_Wire& spine, const TopoDS_Wire& section, SweepOrientation orientation) {
  BRepOffsetAPI_MakePipeShell pipe(spine);
  if (orientation == SweepOrientation::KeepNormal) {
    pipe.SetMode(gp_Ax2());
  } else {
    pipe.SetMode(Standard_False);
  }
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  pipe.Add(section, Standard_False, Standard_False);
  pipe.Build();
  if (!pipe.IsDone()) return makeError(ErrorCode::OperationFailed, "the sweep could not be made along that path");
  if (!pipe.MakeSolid()) return makeError(ErrorCode::OperationFailed, "the sweep does not close into a solid");
  TopoDS_Shape solid = pipe.Shape();
  // The profile's sense against the path decides which way the skin faces.
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  if (props.Mass() < 0.0) solid.Reverse();
  return solid;
}

}  // namespace

Result<Shape> sweep(const Shape& profile, const Shape& path) {
  if (profile.type() != ShapeType::Face) return makeError(ErrorCode::InvalidArgument, "sweep: the profile is not a face");
  if (path.type() != ShapeType::Wire && path.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the path is not a wire or an edge");
  auto raw = detail::guarded<Shape>("sweep", [&]() -> Result<Shape> {
    BRepOffsetAPI_MakePipe pipe(spineOf(path), profile.occ());
    pipe.Build();
    if (!pipe.IsDone()) return makeError(ErrorCode::OperationFailed, "the sweep could not be made along that path");
    return Shape::fromOcc(pipe.Shape());
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sweep");
}

Result<Shape> sweepAlongPath(const Shape& profile, const Shape& path, SweepOrientation orientation) {
  if (Status s = detail::requirePlanarFace(profile, "sweep"); !s) return s.error();
  if (path.type() != ShapeType::Wire && path.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the path is not a wire or an edge");
  auto raw = detail::guarded<Shape>("sweep", [&]() -> Result<Shape> {
    const TopoDS_Wire spine = spineOf(path);
    const TopoDS_Face face = TopoDS::Face(profile.occ());
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    auto solid = sweptWire(spine, outer, orientation);
    if (!solid) return solid.error();
    TopoDS_Shape result = *solid;
    // Each hole of the profile sweeps a solid of its own, taken out of the outer one.
    for (TopoDS_Iterator it(face); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Value());
      if (wire.IsSame(outer)) continue;
      auto hole = sweptWire(spine, wire, orientation);
      if (!hole) return hole.error();
      BRepAlgoAPI_Cut cut(result, *hole);
      if (!cut.IsDone()) return makeError(ErrorCode::OperationFailed, "a hole of the profile could not be swept");
      result = cut.Shape();
    }
    return Shape::fromOcc(result);
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sweep");
}

}  // namespace kernel
