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
#include <utility>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

namespace {

/// The kernel's own fillet settings, but for the walk along the fillet's spine. By default
/// the walk keeps to 1e-4 of a unit: on a body in metres that leaves a fillet between curved
/// faces a micrometre or more off the rolling ball's surface, and a part rebuilt with it
/// misses the original's volume by parts in a million or more. The walk keeps to the kernel's
/// linear tolerance instead. The approximation's settings stay: tighter ones let long chains
/// be made that the kernel refuses now, not true enough for the part to come back, and a
/// chain that cannot be made stays in the body on its own while one made wrong costs the
/// chains beside it.
constexpr double kFilletAngularTolerance = 1e-2;
constexpr double kFilletParametricTolerance = 1e-5;
constexpr double kFilletApproximation = 1e-4;
constexpr double kFilletParametricApproximation = 1e-5;
constexpr double kFilletDeflection = 1e-3;

}  // namespace

void detail::setFilletTolerances(BRepFilletAPI_MakeFillet& fillet) {
  fillet.SetParams(kFilletAngularTolerance, kLinearTolerance, kFilletParametricTolerance, kFilletApproximation,
                   kFilletParametricApproximation, kFilletDeflection);
}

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
    detail::setFilletTolerances(fillet);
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
    // A fillet leaves the faces away from its edges as they were: only what it made is
    // checked, here in the rehearsal, where the fillet's time limit also bounds the check.
    return detail::checkedSolidResult(Shape::fromOcc(fillet.Shape()), "fillet", nullptr, &solid);
  });
  return detail::checkedInRehearsal(std::move(raw), recorded, history);
}

}  // namespace kernel
