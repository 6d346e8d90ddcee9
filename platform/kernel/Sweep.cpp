// Sweeps over BRepOffsetAPI_MakePipe.
#include "platform/kernel/Sweep.h"

#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

Result<Shape> sweep(const Shape& profile, const Shape& path) {
  if (profile.type() != ShapeType::Face) return makeError(ErrorCode::InvalidArgument, "sweep: the profile is not a face");
  if (path.type() != ShapeType::Wire && path.type() != ShapeType::Edge)
    return makeError(ErrorCode::InvalidArgument, "sweep: the path is not a wire or an edge");
  auto raw = detail::guarded<Shape>("sweep", [&]() -> Result<Shape> {
    const TopoDS_Wire spine = path.type() == ShapeType::Wire ? TopoDS::Wire(path.occ())
                                                             : BRepBuilderAPI_MakeWire(TopoDS::Edge(path.occ())).Wire();
    BRepOffsetAPI_MakePipe pipe(spine, profile.occ());
    pipe.Build();
    if (!pipe.IsDone()) return makeError(ErrorCode::OperationFailed, "the sweep could not be made along that path");
    return Shape::fromOcc(pipe.Shape());
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "sweep");
}

}  // namespace kernel
