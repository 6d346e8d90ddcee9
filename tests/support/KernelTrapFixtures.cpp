// Fixtures that send kernel operations astray, built with OpenCASCADE directly.
#include "tests/support/KernelTrapFixtures.h"

#include "tests/support/HoleFixtures.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

/// The only solid of shape, checked for validity.
kernel::Shape onlySolid(const TopoDS_Shape& shape, const char* fixture) {
  // A boolean operation can hand back a compound round its result, so the solid is taken out of it
  // here. An empty result and one that fell into several pieces both throw.
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  const TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

// Cuts a full cylinder down to its x >= 0 half, turns a copy of that half by 180 degrees about z
// and fuses the two. Both halves come from the one cut, so their flat faces match on the plane x =
// 0.
kernel::Shape cylinderFusedFromHalves(double radius, double height) {
  const char* fixture = "cylinderFusedFromHalves";
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  // The box overshoots the cylinder on every side but one, so only its face at x = 0 cuts. For
  // radius 1 and height 3 it spans x from -2 to 0, y from -2 to 2 and z from -3 to 6, clear of the
  // caps at 0 and 3.
  const TopoDS_Shape left =
      BRepPrimAPI_MakeBox(gp_Pnt(-2 * radius, -2 * radius, -height), 2 * radius, 4 * radius, 3 * height).Shape();
  BRepAlgoAPI_Cut half(cylinder, left);
  if (!half.IsDone()) throw std::runtime_error(std::string(fixture) + ": the half cannot be cut");
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), std::numbers::pi);
  const TopoDS_Shape other = BRepBuilderAPI_Transform(half.Shape(), turn, Standard_True).Shape();
  BRepAlgoAPI_Fuse whole(half.Shape(), other);
  if (!whole.IsDone()) throw std::runtime_error(std::string(fixture) + ": the halves cannot be fused");
  return onlySolid(whole.Shape(), fixture);
}

kernel::Shape blockWithPocketOnArcsOfOppositeSense(double length, double width, double height, double x0, double y0,
                                                   double radius, double spacing, double depth) {
  const char* fixture = "blockWithPocketOnArcsOfOppositeSense";
  // Below twice the radius the circles cross, which keeps the root for meet real. Above the radius
  // their upper crossing lies less than 60 degrees round the first circle from +x, so it comes
  // before the split at 135 degrees. The negated form also refuses NaN.
  if (!(spacing > radius && spacing < 2 * radius)) throw std::runtime_error(std::string(fixture) + ": bad spacing");
  const double z = height - depth;
  const auto at = [&](double x, double y) { return gp_Pnt(x0 + x, y0 + y, z); };
  // Height of the circles' upper crossing above the line through their centres. With radius 5 and
  // spacing 6 it is sqrt(25 - 9) = 4, so top lies at (3, 4) from the first centre.
  const double meet = std::sqrt(radius * radius - spacing * spacing / 4);
  const gp_Pnt foot(at(0, -radius));
  const gp_Pnt otherFoot(at(spacing, -radius));
  const gp_Pnt top(at(spacing / 2, meet));
  // Where the first arc is split: three quarters of the way from its top to its foot.
  const double split = 0.75 * std::numbers::pi;
  const gp_Pnt apart(at(radius * std::cos(split), radius * std::sin(split)));
  const gp_Circ upright(gp_Ax2(at(0, 0), gp_Dir(0, 0, 1)), radius);
  // With its axis along -z and its start direction along -y, this circle begins at foot and runs
  // clockwise seen from above, through -x to the split point. The upright circle reaches the same
  // point counter-clockwise from top, which gives the two edges their opposite senses.
  const gp_Circ upsideDown(gp_Ax2(at(0, 0), gp_Dir(0, 0, -1), gp_Dir(0, -1, 0)), radius);
  const gp_Circ other(gp_Ax2(at(spacing, 0), gp_Dir(0, 0, 1)), radius);
  BRepBuilderAPI_MakeWire wire;
  // Each added edge has to touch the wire built so far, so the outline is added as a chain:
  // tangent, second arc, then the first arc down to the split. The last edge starts at foot and
  // closes the loop at the split point.
  wire.Add(BRepBuilderAPI_MakeEdge(foot, otherFoot).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(other, otherFoot, top, Standard_True).Value()).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(upright, top, apart, Standard_True).Value()).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(upsideDown, foot, apart, Standard_True).Value()).Edge());
  if (!wire.IsDone()) throw std::runtime_error(std::string(fixture) + ": the outline does not close");
  BRepBuilderAPI_MakeFace outline(wire.Wire(), Standard_True);
  if (!outline.IsDone()) throw std::runtime_error(std::string(fixture) + ": the outline makes no face");
  // The prism starts at the pocket floor and rises twice the depth, so it ends above the block and
  // leaves no face coplanar with the top. With height 10 and depth 3 it runs from z = 7 to 13.
  const TopoDS_Shape pocket = BRepPrimAPI_MakePrism(outline.Face(), gp_Vec(0, 0, 2 * depth)).Shape();
  BRepAlgoAPI_Cut cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), length, width, height).Shape(), pocket);
  if (!cut.IsDone()) throw std::runtime_error(std::string(fixture) + ": the pocket cannot be cut");
  return onlySolid(cut.Shape(), fixture);
}

kernel::Shape plateWithGroovedHoleOpenedBySlot(double length, double width, double thickness, double holeRadius,
                                               double grooveRadius, double grooveWidth, double slotWidth,
                                               double slotDepth) {
  const char* fixture = "plateWithGroovedHoleOpenedBySlot";
  const kernel::Shape plate = plateWithGroovedHole(length, width, thickness, holeRadius, grooveRadius, grooveWidth);
  // The slot starts outside the plate at y = -width and ends at y = width / 2, on the hole's axis:
  // for width 40, from -40 to 20. It also rises slotDepth above the top face, so the cut breaks
  // cleanly through both faces.
  const TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(length / 2 - slotWidth / 2, -width, thickness - slotDepth),
                                                slotWidth, width + width / 2, 2 * slotDepth)
                                .Shape();
  BRepAlgoAPI_Cut cut(plate.occ(), slot);
  if (!cut.IsDone()) throw std::runtime_error(std::string(fixture) + ": the slot cannot be cut");
  return onlySolid(cut.Shape(), fixture);
}

namespace {

/// A face on the plane x = 0 bounded by first and an edge from its end at top to beyond: the
/// wire does not close, so the face fails its check.
TopoDS_Face unclosedFace(const TopoDS_Edge& first, const TopoDS_Vertex& top, const gp_Pnt& beyond) {
  // The second edge is built on the vertex top itself, which must be an end of first, so that the
  // two join into one wire. Both first and beyond must lie on x = 0, the plane of the face.
  BRepBuilderAPI_MakeWire wire(first, BRepBuilderAPI_MakeEdge(top, BRepBuilderAPI_MakeVertex(beyond).Vertex()).Edge());
  if (!wire.IsDone()) throw std::runtime_error("ringsWithFailingFaces: the open wire cannot be built");
  TopoDS_Face face;
  BRep_Builder builder;
  // The low-level builder puts the face together without checking that its boundary closes.
  builder.MakeFace(face, new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 1e-7);
  builder.Add(face, wire.Wire());
  // The check is reversed here: a face that passed would be useless as a failing one, so the
  // fixture stops.
  if (BRepCheck_Analyzer(face).IsValid())
    throw std::runtime_error("ringsWithFailingFaces: the open face passes its check");
  return face;
}

}  // namespace

RingsWithFailingFaces ringsWithFailingFaces(double radius, double height, bool farFailing, bool besideFirstFailing) {
  const kernel::Shape first = cylinderFusedFromHalves(radius, height);
  gp_Trsf along;
  // Centres 4 radii apart leave a gap of 2 radii between the sides: with radius 1 the cylinders
  // span x from -1 to 1 and from 3 to 5.
  along.SetTranslation(gp_Vec(4 * radius, 0, 0));
  const TopoDS_Shape second =
      BRepBuilderAPI_Transform(cylinderFusedFromHalves(radius, height).occ(), along, Standard_True).Shape();
  RingsWithFailingFaces out;
  TopoDS_Compound all;
  BRep_Builder builder;
  builder.MakeCompound(all);
  for (const TopoDS_Shape& solid : {first.occ(), second}) {
    builder.Add(all, solid);
    std::vector<kernel::Shape> ring;
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(solid, TopAbs_FACE, faces);
    // The map numbers its faces from 1 and holds each once. The flat caps are skipped by surface
    // type, and a ring keeps the map's order, which need not follow the way round the cylinder.
    for (int i = 1; i <= faces.Extent(); ++i)
      if (BRepAdaptor_Surface(TopoDS::Face(faces(i)), Standard_False).GetType() == GeomAbs_Cylinder)
        ring.push_back(kernel::Shape::fromOcc(faces(i)));
    if (ring.size() < 2) throw std::runtime_error("ringsWithFailingFaces: a cylinder's side is one face");
    out.rings.push_back(std::move(ring));
  }
  if (farFailing) {
    // The edge stands 9 heights above the cylinder tops, so this face touches neither of them.
    const TopoDS_Vertex low = BRepBuilderAPI_MakeVertex(gp_Pnt(0, radius, 10 * height)).Vertex();
    const TopoDS_Vertex high = BRepBuilderAPI_MakeVertex(gp_Pnt(0, radius, 11 * height)).Vertex();
    builder.Add(all, unclosedFace(BRepBuilderAPI_MakeEdge(low, high).Edge(), high, gp_Pnt(0, 2 * radius, 11 * height)));
  }
  if (besideFirstFailing) {
    // The first cylinder's straight edge at x = 0, y = radius, where its halves meet.
    TopoDS_Edge seamless;
    // Both ends must lie on the line x = 0, y = radius. The cap arcs are passed over because they
    // end elsewhere. The search walks the solid already placed in the compound, so the new face
    // shares that very edge instead of a coincident copy.
    for (TopExp_Explorer it(first.occ(), TopAbs_EDGE); it.More() && seamless.IsNull(); it.Next()) {
      const TopoDS_Edge edge = TopoDS::Edge(it.Current());
      const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(edge));
      const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(edge));
      if (std::fabs(a.X()) < 1e-9 && std::fabs(b.X()) < 1e-9 && std::fabs(a.Y() - radius) < 1e-9 &&
          std::fabs(b.Y() - radius) < 1e-9)
        seamless = edge;
    }
    if (seamless.IsNull()) throw std::runtime_error("ringsWithFailingFaces: the halves' edge is not found");
    const TopoDS_Vertex a = TopExp::FirstVertex(seamless);
    const TopoDS_Vertex b = TopExp::LastVertex(seamless);
    // The edge may run up or down, so the upper end is picked by its z. The second edge then
    // leaves it level, from (0, radius, height) outwards to (0, 2 * radius, height).
    const TopoDS_Vertex top = BRep_Tool::Pnt(a).Z() > BRep_Tool::Pnt(b).Z() ? a : b;
    builder.Add(all, unclosedFace(seamless, top, gp_Pnt(0, 2 * radius, height)));
  }
  out.shape = kernel::Shape::fromOcc(all);
  return out;
}

}  // namespace testsupport
