// Face deletion over BRepAlgoAPI_Defeaturing (healed) and re-sewing (open), thickening over
// BRepOffsetAPI_MakeThickSolid, and solids of closed shells over BRepBuilderAPI_MakeSolid.
#include "platform/kernel/FaceRemoval.h"

#include <Message_ProgressRange.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepTools_History.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS_Face.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopLoc_Location.hxx>
#include <Geom_Surface.hxx>
#include <BRepTools.hxx>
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

// Membership is looked up in a map of the shape's own faces, keyed by identity with location,
// orientation ignored. A face with the same geometry taken from a copy of the body is therefore
// refused. The number in the message counts from one, so a bad faces[0] is reported as face 1.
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

/// The faces taken off and the one face around them closed over its hole with its own
/// surface, for features that sit inside a single face: the face loses the loops that only the
/// feature bordered. Null when the feature has more than one neighbour or touches the outer
/// boundary of its neighbour. Defeaturing gives up on such a neighbour when it cannot extend its
/// surface (surfaces of revolution of a free-form outline), though nothing needs extending.
TopoDS_Shape closeHoleInNeighbour(const TopoDS_Shape& solid, const std::vector<Shape>& faces,
                                  BRepTools_History& history) {
  // The map drops a face listed twice and matches without regard to orientation, so the lookups
  // below hold whichever way an explorer presents the face.
  TopTools_IndexedMapOfShape removed;
  for (const Shape& face : faces) removed.Add(face.occ());
  TopTools_IndexedMapOfShape boundary;
  // Edges between two removed faces are collected too. They do no harm: both their faces are in
  // removed, so they bring up no neighbour.
  for (int i = 1; i <= removed.Extent(); ++i) TopExp::MapShapes(removed(i), TopAbs_EDGE, boundary);
  TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
  TopExp::MapShapesAndAncestors(solid, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
  TopoDS_Face neighbour;
  for (int i = 1; i <= boundary.Extent(); ++i) {
    // FindFromKey raises on an unknown key, so an edge must be known to be in the map first.
    if (!facesOfEdges.Contains(boundary(i))) continue;
    for (TopTools_ListIteratorOfListOfShape it(facesOfEdges.FindFromKey(boundary(i))); it.More(); it.Next()) {
      if (removed.Contains(it.Value())) continue;
      // The same neighbour comes up once for each edge it shares with the feature, which is fine;
      // a second, different one means the feature spans several faces and cannot be closed by
      // dropping loops.
      if (!neighbour.IsNull() && !neighbour.IsSame(it.Value())) return {};
      neighbour = TopoDS::Face(it.Value());
    }
  }
  // Nothing is left around the removed faces, for instance when they are all the faces of the
  // solid.
  if (neighbour.IsNull()) return {};
  const TopoDS_Wire outer = BRepTools::OuterWire(neighbour);
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(neighbour, location);
  if (surface.IsNull() || outer.IsNull()) return {};
  BRep_Builder builder;
  TopoDS_Face closed;
  // The new face starts with no bounds on the same surface, location and tolerance; the loops
  // worth keeping are added below. The neighbour itself is not edited, as the caller's solid still
  // uses it.
  builder.MakeFace(closed, surface, location, BRep_Tool::Tolerance(neighbour));
  bool dropped = false;
  // Taking the neighbour as forward gives each wire its orientation relative to the surface. The
  // face's own orientation is put back after the loop; exploring a reversed face directly would
  // apply the reversal to the wires twice.
  for (TopExp_Explorer wires(neighbour.Oriented(TopAbs_FORWARD), TopAbs_WIRE); wires.More(); wires.Next()) {
    const TopoDS_Wire& wire = TopoDS::Wire(wires.Current());
    // Both counters run over the same visits, so a seam edge met twice counts twice in each. A
    // loop of four edges is kept with 0 shared, dropped with 4, and makes the whole attempt fail
    // with 2, since part of it still borders a face that stays.
    int shared = 0;
    int edges = 0;
    for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next(), ++edges)
      if (boundary.Contains(it.Current())) ++shared;
    if (shared == 0) {
      builder.Add(closed, wire);
      continue;
    }
    if (shared != edges || wire.IsSame(outer)) return {};
    dropped = true;
  }
  if (!dropped) return {};
  closed.Orientation(neighbour.Orientation());
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next()) {
    if (removed.Contains(it.Current())) continue;
    // The kept wires are the original ones, so the new face still shares its edges with the faces
    // around it and the shell needs no sewing.
    builder.Add(shell, it.Current().IsSame(neighbour) ? TopoDS_Shape(closed) : it.Current());
  }
  // The shell is put together by hand, with nothing to say it closes or that the neighbour's
  // bounds still fit the faces around it: a shell that fails the check is no solid to hand on.
  if (!BRep_Tool::IsClosed(shell)) return {};
  // The builder does not set this flag when faces are added, so it is set by hand once the edges
  // have shown that the shell closes.
  shell.Closed(Standard_True);
  TopoDS_Solid result;
  builder.MakeSolid(result);
  builder.Add(result, shell);
  if (!BRepLib::OrientClosedSolid(result) || !BRepCheck_Analyzer(result).IsValid()) return {};
  // The history is written only after the solid has passed its checks, so an attempt that returns
  // null leaves it empty.
  for (int i = 1; i <= removed.Extent(); ++i) history.Remove(removed(i));
  history.AddModified(neighbour, closed);
  return result;
}

}  // namespace

// Defeaturing is tried first and closeHoleInNeighbour is the fallback; each path sets recorded to
// match the shape it returns. The caller's history is written only once the final solid check has
// passed, so a failure leaves it untouched.
Result<Shape> deleteFacesHealed(const Shape& solid, const std::vector<Shape>& faces, ShapeHistory* history) {
  if (Status s = detail::requireSolid(solid, "face deletion", "body"); !s) return s.error();
  if (Status s = requireOwnFaces(solid, faces, "face deletion"); !s) return s.error();
  ShapeHistory recorded;
  auto raw = detail::rehearsedHandingBackUnlessPlanar("face deletion", solid, recorded, [&](const Message_ProgressRange& range) -> Result<Shape> {
    BRepAlgoAPI_Defeaturing defeaturing;
    defeaturing.SetShape(solid.occ());
    for (const Shape& face : faces) defeaturing.AddFaceToRemove(face.occ());
    defeaturing.SetRunParallel(Standard_False);
    defeaturing.SetToFillHistory(Standard_True);
    defeaturing.Build(range);
    // Defeaturing hands the input back when it could not remove the feature.
    const bool unchanged = defeaturing.IsDone() && !defeaturing.HasErrors() && defeaturing.Shape().IsSame(solid.occ());
    // IsDone alone is not enough: the input handed back unchanged would otherwise pass for a
    // successful deletion with the faces still on it.
    if (!defeaturing.IsDone() || defeaturing.HasErrors() || unchanged) {
      Handle(BRepTools_History) closedHistory = new BRepTools_History;
      const TopoDS_Shape closed = closeHoleInNeighbour(solid.occ(), faces, *closedHistory);
      if (closed.IsNull())
        return makeError(ErrorCode::OperationFailed, "the neighbouring faces cannot close the gap the faces leave");
      recorded = ShapeHistory::fromOcc(closedHistory);
      return Shape::fromOcc(closed);
    }
    recorded = ShapeHistory::fromOcc(defeaturing.History());
    return Shape::fromOcc(defeaturing.Shape());
  });
  if (!raw) return raw;
  auto result = detail::checkedSolidResult(*raw, "face deletion");
  if (result && history) *history = recorded;
  return result;
}

// Healing is preferred, and patching follows on any failure of it. No history is reported on
// either path.
Result<Shape> deleteFacesHealedOrPatched(const Shape& solid, const std::vector<Shape>& faces) {
  auto healed = deleteFacesHealed(solid, faces);
  if (healed) return healed;
  // Healing may have failed because the faces were wrong, so they are checked again before
  // anything is patched.
  if (Status s = requireOwnFaces(solid, faces, "face deletion"); !s) return s.error();
  auto raw = detail::guarded<Shape>("face deletion", [&]() -> Result<Shape> {
    TopTools_IndexedMapOfShape doomed;
    for (const Shape& face : faces) doomed.Add(face.occ());
    BRepBuilderAPI_Sewing rest(Precision::Confusion());
    for (TopExp_Explorer it(solid.occ(), TopAbs_FACE); it.More(); it.Next())
      if (!doomed.Contains(it.Current())) rest.Add(it.Current());
    rest.Perform();
    const TopoDS_Shape open = rest.SewedShape();
    if (open.IsNull()) return makeError(ErrorCode::OperationFailed, "face deletion: no face would remain");
    // Each opening the faces leave is a closed loop of free edges; a planar one takes a patch.
    ShapeAnalysis_FreeBounds bounds(open, Precision::Confusion(), Standard_False, Standard_False);
    // A second sewing joins the patches to the free edges of the open sheet; until then they only
    // lie along them.
    BRepBuilderAPI_Sewing closed(Precision::Confusion());
    closed.Add(open);
    int patches = 0;
    // One patch is made per loop: taking off the wall of a round through hole leaves two circles,
    // so patches ends at 2. A single loop that is not planar fails the whole operation.
    for (TopExp_Explorer it(bounds.GetClosedWires(), TopAbs_WIRE); it.More(); it.Next()) {
      BRepBuilderAPI_MakeFace patch(TopoDS::Wire(it.Current()), Standard_True);
      if (!patch.IsDone()) return makeError(ErrorCode::OperationFailed, "an opening the faces leave is not planar");
      closed.Add(patch.Face());
      ++patches;
    }
    TopExp_Explorer freeOpen(bounds.GetOpenWires(), TopAbs_EDGE);
    // Free edges that form no closed loop would leave a gap no patch covers, so they are refused
    // even when other openings were patched.
    if (patches == 0 || freeOpen.More())
      return makeError(ErrorCode::OperationFailed, "the faces leave no closed opening to patch");
    closed.Perform();
    TopExp_Explorer shells(closed.SewedShape(), TopAbs_SHELL);
    if (!shells.More()) return makeError(ErrorCode::OperationFailed, "the patched faces make no shell");
    TopoDS_Shell shell = TopoDS::Shell(shells.Current());
    shells.Next();
    // Exactly one closed shell is accepted, as only the first is put into the solid and any
    // further one would be lost.
    if (shells.More() || !BRep_Tool::IsClosed(shell))
      return makeError(ErrorCode::OperationFailed, "the patched faces do not close one shell");
    BRep_Builder builder;
    TopoDS_Solid result;
    builder.MakeSolid(result);
    builder.Add(result, shell);
    // Sewing does not settle which side of the shell is the inside; this turns the solid so that
    // it holds the enclosed volume.
    if (!BRepLib::OrientClosedSolid(result))
      return makeError(ErrorCode::OperationFailed, "the patched shell bounds no solid");
    return Shape::fromOcc(result);
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "face deletion");
}

// Works for a solid or a sheet alike, so the result does not go through the solid check the healed
// deletion uses.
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
    // Caught before sewing, so that removing every face is reported as an empty result and not as
    // a failed operation.
    if (kept == 0) return makeError(ErrorCode::EmptyResult, "face deletion: no face would remain");
    sewing.Perform();
    // Depending on how the remaining faces connect, this can be a shell, a single face or a
    // compound of separate pieces; it is returned as it comes.
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull()) return makeError(ErrorCode::OperationFailed, "face deletion: the remaining faces do not hold together");
    return Shape::fromOcc(sewn);
  });
}

Result<Shape> thickenSheet(const Shape& sheet, double thickness, ThickenSide side) {
  if (sheet.isNull()) return makeError(ErrorCode::InvalidArgument, "thicken: no sheet");
  // A NaN compares false with the tolerance and would slip past the second test, hence the
  // finiteness test. Direction comes from side alone, so a negative thickness is refused.
  if (!std::isfinite(thickness) || thickness <= kLinearTolerance)
    return makeError(ErrorCode::InvalidArgument, "thicken: the thickness must be positive");
  // Builds the slab on one side of the sheet; the sign of offset picks the side, positive running
  // along the normals.
  const auto one = [&](double offset) {
    return detail::bounded<Shape>("thicken", [&](const Message_ProgressRange& range) -> Result<Shape> {
      BRepOffsetAPI_MakeThickSolid make;
      make.MakeThickSolidBySimple(sheet.occ(), offset);
      make.Build(range);
      if (!make.IsDone()) return makeError(ErrorCode::OperationFailed, "the sheet could not be thickened");
      return Shape::fromOcc(make.Shape());
    });
  };
  if (side == ThickenSide::Both) {
    // Each side gets half, so the total stays as asked: a thickness of 3 gives slabs at 1.5 and
    // -1.5, which meet at the sheet and are fused into one body.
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

// Makes one solid per shell and gathers them in a compound, even when there is just one. A single
// open shell refuses the whole shape, so no partial result is returned.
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
      // A shell whose faces point inward would make a solid of everything outside it; this
      // reverses such a solid.
      BRepLib::OrientClosedSolid(solid);
      builder.Add(solids, solid);
      ++count;
    }
    // Reached when the shape holds no shell at all, such as a lone face.
    if (count == 0) return makeError(ErrorCode::InvalidArgument, "the surface does not close a volume");
    return Shape::fromOcc(solids);
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "filling");
}

}  // namespace kernel
