// Fillets over BRepFilletAPI_MakeFillet.
#include "platform/kernel/Fillet.h"

#include <Message_ProgressRange.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepTools_History.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

Result<Shape> filletEdges(const Shape& solid, const std::vector<Shape>& edges, double radius, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "fillet", "body"); !s) return s.error();
  if (edges.empty()) return makeError(ErrorCode::InvalidArgument, "fillet: no edges");
  if (!std::isfinite(radius) || radius <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "fillet: the radius must be positive");
  ShapeHistory recorded;
  auto raw = detail::rehearsedHandingBack("fillet", solid, recorded, [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(solid.occ(), TopAbs_EDGE, own);
    BRepFilletAPI_MakeFillet fillet(solid.occ());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (edges[i].type() != ShapeType::Edge || !own.Contains(edges[i].occ()))
        return makeError(ErrorCode::InvalidArgument, "fillet: edge " + std::to_string(i + 1) + " is not an edge of the body");
      fillet.Add(radius, TopoDS::Edge(edges[i].occ()));
    }
    fillet.Build(range);
    if (!fillet.IsDone()) return makeError(ErrorCode::OperationFailed, "the fillet could not be made with that radius");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, fillet));
    return Shape::fromOcc(fillet.Shape());
  });
  if (!raw) return raw;
  // A fillet leaves the faces away from its edges as they were: only what it made is checked.
  auto result = detail::checkedSolidResult(*raw, "fillet", nullptr, &solid);
  if (result && history) *history = recorded;
  return result;
}

}  // namespace kernel
