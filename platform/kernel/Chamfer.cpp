// Chamfers over BRepFilletAPI_MakeChamfer.
#include "platform/kernel/Chamfer.h"

#include <Message_ProgressRange.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepTools_History.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <string>
#include <utility>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {
namespace {

// Both public functions end in one routine that bevels edges of a solid with two distances; the
// equal form passes its distance twice and leaves each reference face null. The arguments are
// checked first, then the chamfer is built and its history recorded inside the callback given to
// detail::rehearsedHandingBackUnlessPlanar. The outcome and that history go on together to
// detail::checkedInRehearsal, along with the caller's history pointer.
Result<Shape> chamfer(const Shape& solid, const std::vector<ChamferEdge>& edges, double distance1, double distance2,
                      ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "chamfer", "body"); !s) return s.error();
  if (edges.empty()) return makeError(ErrorCode::InvalidArgument, "chamfer: no edges");
  // NaN fails any comparison, so without isfinite it would get past the tolerance tests.
  if (!std::isfinite(distance1) || !std::isfinite(distance2) || distance1 <= kLinearTolerance ||
      distance2 <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "chamfer: the distances must be positive");
  ShapeHistory recorded;
  auto raw = detail::rehearsedHandingBackUnlessPlanar("chamfer", solid, recorded, [&](const Message_ProgressRange& range) -> Result<Shape> {
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    // Unique ancestors list a face once even where it meets itself, so the seam of a cylinder
    // counts one face and is refused below.
    TopExp::MapShapesAndUniqueAncestors(solid.occ(), TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    BRepFilletAPI_MakeChamfer make(solid.occ());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const std::string which = "chamfer: edge " + std::to_string(i + 1);
      const Shape& edge = edges[i].edge;
      // The map compares shapes by IsSame, so an edge is found whichever way it is oriented.
      if (edge.type() != ShapeType::Edge || !edgeFaces.Contains(edge.occ()))
        return makeError(ErrorCode::InvalidArgument, which + " is not an edge of the body");
      const TopTools_ListOfShape& faces = edgeFaces.FindFromKey(edge.occ());
      if (faces.Extent() != 2) return makeError(ErrorCode::InvalidArgument, which + " does not join two faces");
      TopoDS_Shape reference = faces.First();
      if (!edges[i].referenceFace.isNull()) {
        if (!edges[i].referenceFace.occ().IsSame(faces.First()) && !edges[i].referenceFace.occ().IsSame(faces.Last()))
          return makeError(ErrorCode::InvalidArgument, which + ": the reference face is not one of the edge's faces");
        reference = edges[i].referenceFace.occ();
      }
      // distance1 is laid off on the reference face and distance2 on the other.
      make.Add(distance1, distance2, TopoDS::Edge(edge.occ()), TopoDS::Face(reference));
    }
    make.Build(range);
    if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the chamfer could not be made with those distances");
    TopTools_ListOfShape arguments;
    arguments.Append(solid.occ());
    // The history is read out of make, which lives only in this callback, so it has to be taken
    // after Build and before the return.
    recorded = ShapeHistory::fromOcc(new BRepTools_History(arguments, make));
    // A chamfer leaves the faces away from its edges as they were: only what it made is
    // checked, here in the rehearsal, where the chamfer's time limit also bounds the check.
    return detail::checkedSolidResult(Shape::fromOcc(make.Shape()), "chamfer", nullptr, &solid);
  });
  return detail::checkedInRehearsal(std::move(raw), recorded, history);
}

}  // namespace

Result<Shape> chamferEdges(const Shape& solid, const std::vector<Shape>& edges, double distance, ShapeHistory* history) {
  std::vector<ChamferEdge> plain;
  for (const Shape& edge : edges) plain.push_back(ChamferEdge{edge, Shape()});
  return chamfer(solid, plain, distance, distance, history);
}

Result<Shape> chamferEdgesTwoDistances(const Shape& solid, const std::vector<ChamferEdge>& edges, double distance1,
                                       double distance2, ShapeHistory* history) {
  return chamfer(solid, edges, distance1, distance2, history);
}

}  // namespace kernel
