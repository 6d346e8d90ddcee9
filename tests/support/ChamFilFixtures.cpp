// Solids with chamfers and fillets on the features under them.
#include "tests/support/ChamFilFixtures.h"

#include <BRep_Tool.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomConvert.hxx>
#include <ShapeCustom.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {
namespace {

// Builds test solids from blocks, pockets, bosses, fillets and chamfers whose sizes are set by the
// arguments. Typically a builder makes a box with a corner at the origin, picks edges by the
// coordinates of their end points, gives them to an OpenCASCADE algorithm and sends the result
// through solid, which insists on a single valid solid before wrapping it as a kernel::Shape.
// Edges belong to the shape they were found in, so after a boolean or a blend the next step
// searches the new shape again. Coordinates count as equal when they differ by less than 1e-9,
// absolute. The builders share no state.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

// The point is the box's lowest corner and dx, dy, dz are sizes, not the opposite corner.
TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

/// The edges of shape whose two end points satisfy test.
std::vector<TopoDS_Edge> edgesWhere(const TopoDS_Shape& shape,
                                    const std::function<bool(const gp_Pnt&, const gp_Pnt&)>& test) {
  // Only the end points are tested, never the curve between them. They arrive in the curve's own
  // direction, which a caller can't foresee, so a test has to treat its two points alike.
  std::vector<TopoDS_Edge> edges;
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    // An edge without a vertex at each end, such as an unbounded one, has no points to test.
    if (first.IsNull() || last.IsNull()) continue;
    if (!test(BRep_Tool::Pnt(first), BRep_Tool::Pnt(last))) continue;
    // The explorer reaches an edge once through each face that holds it, so a box's 12 edges turn
    // up 24 times. IsSame ignores orientation, which differs between the two faces, so one copy is
    // kept; otherwise callers that expect exactly one edge would count two.
    bool seen = false;
    for (const TopoDS_Edge& e : edges) seen = seen || e.IsSame(edge);
    if (!seen) edges.push_back(edge);
  }
  return edges;
}

// Booleans and blends can return a compound around their result, so the solid is searched for
// rather than cast. None, several or an invalid one throws with the fixture's name, so a bad
// combination of sizes stops here and not in a later assertion.
kernel::Shape solid(const TopoDS_Shape& shape, const char* fixture) {
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  // Copied before the explorer moves on, as Current refers to the explorer's present position.
  TopoDS_Shape found = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(found).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(found);
}

/// The plane face of the edge (in shape) whose outward normal is along normal; null if none.
TopoDS_Face planeFaceOfEdge(const TopoDS_Shape& shape, const TopoDS_Edge& edge, const gp_Dir& normal) {
  TopTools_IndexedDataMapOfShapeListOfShape faces;
  // The map lists, for each edge, the faces around it. FindFromKey raises an exception for an edge
  // that isn't in shape, so the edge must come from this very shape and not from the one before a
  // blend.
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces);
  for (TopTools_ListIteratorOfListOfShape it(faces.FindFromKey(edge)); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Value());
    BRepAdaptor_Surface surface(face);
    if (surface.GetType() != GeomAbs_Plane) continue;
    // The plane's axis knows nothing of which side the material is on; the face's orientation
    // does, so a reversed face has its direction flipped.
    gp_Dir outward = surface.Plane().Axis().Direction();
    if (face.Orientation() == TopAbs_REVERSED) outward.Reverse();
    // Angle runs from 0 to pi, so a face looking the opposite way gives pi and is refused. For the
    // front top edge of a block and +z, the top face gives 0 and matches, while the front face
    // gives pi / 2.
    if (outward.Angle(normal) < 1e-6) return face;
  }
  return TopoDS_Face();
}

}  // namespace

kernel::Shape roundedBlockWithFilletedChamferedPocket(double length, double width, double height, double outerRadius,
                                                      double pocketLength, double pocketWidth, double pocketDepth,
                                                      double floorRadius, double rimDistance) {
  const char* name = "roundedBlockWithFilletedChamferedPocket";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet outer(block);
  // Ends that share x and y mark a vertical edge: 4 of the box's 12.
  for (const TopoDS_Edge& edge : edgesWhere(block, [](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.X(), q.X()) && near(p.Y(), q.Y());
       }))
    outer.Add(outerRadius, edge);
  outer.Build();
  // The result may be read only after a successful Build; Shape raises OpenCASCADE's own exception
  // otherwise, without the fixture's name.
  if (!outer.IsDone()) throw std::runtime_error(std::string(name) + ": the outer fillet failed");

  const double floor = height - pocketDepth;
  const double x0 = (length - pocketLength) / 2;
  const double y0 = (width - pocketWidth) / 2;
  // The cutter is made taller than the pocket so that it sticks out of the top instead of ending
  // flush with it. With height 0.02 and pocketDepth 0.005 it runs from z = 0.015 up to z = 0.04.
  BRepAlgoAPI_Cut cut(outer.Shape(), box(x0, y0, floor, pocketLength, pocketWidth, pocketDepth + height));
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the pocket cut failed");
  const TopoDS_Shape pocketed = cut.Shape();

  // The corners of the pocket lie exactly on these limits, hence the slack of 1e-9 on each side.
  // Only x and y are tested; the callers add the height.
  const auto inPocket = [&](const gp_Pnt& p) {
    return p.X() > x0 - 1e-9 && p.X() < x0 + pocketLength + 1e-9 && p.Y() > y0 - 1e-9 &&
           p.Y() < y0 + pocketWidth + 1e-9;
  };
  // The floor is rounded while the rim is still sharp. A wall's upright edges aren't picked here,
  // since only one of their ends is at floor height.
  BRepFilletAPI_MakeFillet floorFillet(pocketed);
  for (const TopoDS_Edge& edge : edgesWhere(pocketed, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), floor) && near(q.Z(), floor) && inPocket(p) && inPocket(q);
       }))
    floorFillet.Add(floorRadius, edge);
  floorFillet.Build();
  if (!floorFillet.IsDone()) throw std::runtime_error(std::string(name) + ": the floor fillet failed");
  const TopoDS_Shape filleted = floorFillet.Shape();

  // The rim edges are looked up in the filleted shape, because edges found in pocketed need not
  // exist in it. The block's outer top edges are at the same height and are kept out by inPocket.
  BRepFilletAPI_MakeChamfer rim(filleted);
  for (const TopoDS_Edge& edge : edgesWhere(filleted, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), height) && near(q.Z(), height) && inPocket(p) && inPocket(q);
       }))
    rim.Add(rimDistance, edge);
  rim.Build();
  if (!rim.IsDone()) throw std::runtime_error(std::string(name) + ": the rim chamfer failed");
  return solid(rim.Shape(), name);
}

kernel::Shape blockWithCurvedVariableFillet(double length, double width, double height,
                                            const std::vector<double>& radii) {
  const char* name = "blockWithCurvedVariableFillet";
  // With a single radius the step below would divide by count - 1 = 0.
  if (radii.size() < 2) throw std::runtime_error(std::string(name) + ": a law needs a radius at each end");
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  const std::vector<TopoDS_Edge> edges = edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
    return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), 0.0) && near(q.Y(), 0.0);
  });
  // The law is set for one edge only, so finding none or several must stop the build.
  if (edges.size() != 1) throw std::runtime_error(std::string(name) + ": the front top edge is not one edge");
  const TopoDS_Edge& edge = edges.front();
  // The law runs over the edge's parameter, which may run from x = length.
  TopoDS_Vertex first, last;
  TopExp::Vertices(edge, first, last);
  // Both the vertices and the range follow the curve's direction, so first sits at u0 and
  // comparing x tells which end of the block that is.
  const bool forward = BRep_Tool::Pnt(first).X() < BRep_Tool::Pnt(last).X();
  double u0 = 0.0, u1 = 0.0;
  BRep_Tool::Range(edge, u0, u1);
  const int count = static_cast<int>(radii.size());
  TColgp_Array1OfPnt2d law(1, count);
  // The radii are given from x = 0, so they are read backwards when the edge starts at x = length.
  // With radii 1, 3, 2 and a range of 0 to 10, the law is (0, 1), (5, 3), (10, 2) going forward
  // and (0, 2), (5, 3), (10, 1) going backward. The product with k is taken in floating point
  // before the division, so no step is truncated.
  for (int k = 0; k < count; ++k)
    law.SetValue(k + 1, gp_Pnt2d(u0 + (u1 - u0) * k / (count - 1),
                                 radii[static_cast<std::size_t>(forward ? k : count - 1 - k)]));
  BRepFilletAPI_MakeFillet fillet(block);
  fillet.Add(edge);
  // Contours and the edges in them count from 1. The single edge added above is the first edge of
  // the first contour.
  fillet.SetRadius(law, 1, 1);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error(std::string(name) + ": the fillet failed");
  return solid(fillet.Shape(), name);
}

kernel::Shape blockWithTwoRadiusFillets(double length, double width, double height, double frontRadius,
                                        double sideRadius) {
  const char* name = "blockWithTwoRadiusFillets";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  // Both edges go into one algorithm and are blended in one Build, so both can be picked from the
  // plain block.
  BRepFilletAPI_MakeFillet fillet(block);
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), 0.0) && near(q.Y(), 0.0);
       }))
    fillet.Add(frontRadius, edge);
  // This upright edge shares no vertex with the front one: its top end is at y = width, the front
  // edge's ends are at y = 0.
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.X(), length) && near(q.X(), length) && near(p.Y(), width) && near(q.Y(), width);
       }))
    fillet.Add(sideRadius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error(std::string(name) + ": the fillet failed");
  return solid(fillet.Shape(), name);
}

kernel::Shape blockWithTwoBevels(double length, double width, double height, double frontDistance,
                                 double backDistance) {
  const char* name = "blockWithTwoBevels";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  // Both bevels take from the same top face. With width 0.05 and distances 0.004 and 0.006 a flat
  // strip 0.04 wide remains between them; the distances must add up to less than width for the
  // bevels to stay apart.
  BRepFilletAPI_MakeChamfer chamfer(block);
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), 0.0) && near(q.Y(), 0.0);
       }))
    chamfer.Add(frontDistance, edge);
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), width) && near(q.Y(), width);
       }))
    chamfer.Add(backDistance, edge);
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error(std::string(name) + ": the chamfer failed");
  return solid(chamfer.Shape(), name);
}

namespace {

/// The block with its vertical edge at x = length, y = width rounded with radius, its front top
/// edge (y = 0, z = height) and the top face at that edge, for a chamfer to be added there.
struct RoundedBlockFront {
  // The shape that edge and top are parts of; a chamfer on it accepts only its own edges and
  // faces.
  TopoDS_Shape shape;
  TopoDS_Edge edge;
  TopoDS_Face top;
};

// The fillet comes first and the edge and face are then taken from its result, so the caller can
// chamfer straight away. The name is the calling fixture's, so that a failure here is reported
// under it.
RoundedBlockFront roundedBlockFront(double length, double width, double height, double radius, const char* name) {
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet fillet(block);
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.X(), length) && near(q.X(), length) && near(p.Y(), width) && near(q.Y(), width);
       }))
    fillet.Add(radius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error(std::string(name) + ": the fillet failed");
  RoundedBlockFront out{fillet.Shape(), {}, {}};
  const auto front = edgesWhere(out.shape, [&](const gp_Pnt& p, const gp_Pnt& q) {
    return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), 0.0) && near(q.Y(), 0.0);
  });
  if (front.size() != 1) throw std::runtime_error(std::string(name) + ": no front top edge");
  out.edge = front.front();
  // The distance goes on the top face: the face of the edge whose normal is +z.
  out.top = planeFaceOfEdge(out.shape, out.edge, gp_Dir(0, 0, 1));
  if (out.top.IsNull()) throw std::runtime_error(std::string(name) + ": no top face at the front edge");
  return out;
}

}  // namespace

kernel::Shape blockWithUnequalChamferAndFillet(double length, double width, double height, double topDistance,
                                               double frontDistance, double radius) {
  const char* name = "blockWithUnequalChamferAndFillet";
  const RoundedBlockFront rounded = roundedBlockFront(length, width, height, radius, name);
  BRepFilletAPI_MakeChamfer chamfer(rounded.shape);
  // The first distance is measured on the face passed in, the second on the edge's other face.
  // With 0.004 and 0.002 the bevel runs from y = 0.004 on the top down to 0.002 below it on the
  // front. Passing the front face would swap the two.
  chamfer.Add(topDistance, frontDistance, rounded.edge, rounded.top);
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error(std::string(name) + ": the chamfer failed");
  return solid(chamfer.Shape(), name);
}

kernel::Shape blockWithUnequalChamferedPocket(double length, double width, double height, double pocketLength,
                                              double pocketWidth, double pocketDepth, double topDistance,
                                              double wallDistance) {
  const char* name = "blockWithUnequalChamferedPocket";
  const double x0 = (length - pocketLength) / 2;
  const double y0 = (width - pocketWidth) / 2;
  BRepAlgoAPI_Cut cut(box(0, 0, 0, length, width, height),
                      box(x0, y0, height - pocketDepth, pocketLength, pocketWidth, pocketDepth + height));
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the pocket cut failed");
  const TopoDS_Shape pocketed = cut.Shape();
  BRepFilletAPI_MakeChamfer rim(pocketed);
  // Both ends must be at the top and within the pocket's outline, which leaves out the block's own
  // top edges as long as the pocket is smaller than the block.
  for (const TopoDS_Edge& edge : edgesWhere(pocketed, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), height) && near(q.Z(), height) && p.X() > x0 - 1e-9 && q.X() > x0 - 1e-9 &&
                p.X() < x0 + pocketLength + 1e-9 && q.X() < x0 + pocketLength + 1e-9 && p.Y() > y0 - 1e-9 &&
                q.Y() > y0 - 1e-9 && p.Y() < y0 + pocketWidth + 1e-9 && q.Y() < y0 + pocketWidth + 1e-9;
       })) {
    // Each rim edge lies between the top face and a wall. Naming the top for each of them keeps
    // topDistance on the same side all around the rim.
    const TopoDS_Face top = planeFaceOfEdge(pocketed, edge, gp_Dir(0, 0, 1));
    if (top.IsNull()) throw std::runtime_error(std::string(name) + ": a rim edge has no top face");
    rim.Add(topDistance, wallDistance, edge, top);
  }
  rim.Build();
  if (!rim.IsDone()) throw std::runtime_error(std::string(name) + ": the rim chamfer failed");
  return solid(rim.Shape(), name);
}

kernel::Shape blockWithDistanceAngleChamferAndFillet(double length, double width, double height, double distance,
                                                     double angle, double radius) {
  const char* name = "blockWithDistanceAngleChamferAndFillet";
  const RoundedBlockFront rounded = roundedBlockFront(length, width, height, radius, name);
  BRepFilletAPI_MakeChamfer chamfer(rounded.shape);
  // The angle is measured from the top face, so the bevel goes distance * tan(angle) down the
  // front: for 0.004 and pi / 4 that is 0.004, for pi / 6 about 0.0023.
  chamfer.AddDA(distance, angle, rounded.edge, rounded.top);
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error(std::string(name) + ": the chamfer failed");
  return solid(chamfer.Shape(), name);
}

kernel::Shape blockWithSplitWalls(double length, double width, double height, double split) {
  const char* name = "blockWithSplitWalls";
  // The boxes meet in a wall at y = split, which the fuse removes, while the seams around it stay
  // because nothing merges the coplanar faces. That makes 10 faces: two each for the top, the
  // bottom and the two ends in x, and one each for front and back. The split must lie strictly
  // between 0 and width.
  BRepAlgoAPI_Fuse fuse(box(0, 0, 0, length, split, height), box(0, split, 0, length, width - split, height));
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  return solid(fuse.Shape(), name);
}

kernel::Shape blockWithSplitWallsAndJoinedBoss(double length, double width, double height, double split, double radius,
                                               double bossLength) {
  const char* name = "blockWithSplitWallsAndJoinedBoss";
  const gp_Dir along(0, 1, 0);
  // Within this function near is a cylinder and hides the comparison of the same name. It starts
  // on the back wall and covers the first half of the boss; with width 0.05 and bossLength 0.02
  // the halves span y = 0.05 to 0.06 and 0.06 to 0.07.
  const TopoDS_Shape near = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(length / 2, width, height / 2), along), radius,
                                                     bossLength / 2).Shape();
  const TopoDS_Shape far = BRepPrimAPI_MakeCylinder(
      gp_Ax2(gp_Pnt(length / 2, width + bossLength / 2, height / 2), along), radius, bossLength / 2).Shape();
  BRepAlgoAPI_Fuse boss(near, far);
  if (!boss.IsDone()) throw std::runtime_error(std::string(name) + ": the boss fuse failed");
  // The boss touches the block only in a disc on the back wall, which the fuse turns into the
  // inside of one solid. A failure while building the block is reported under blockWithSplitWalls.
  BRepAlgoAPI_Fuse fuse(blockWithSplitWalls(length, width, height, split).occ(), boss.Shape());
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  return solid(fuse.Shape(), name);
}

kernel::Shape blockWithTwoEdgesBlendedApart(double length, double width, double height, double size, bool rounded) {
  const char* name = "blockWithTwoEdgesBlendedApart";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  // The two searches can't return the same edge, since one asks for y = 0 and the other for y =
  // width, so the list needs no check for duplicates.
  std::vector<TopoDS_Edge> edges = edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
    return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), 0.0) && near(q.Y(), 0.0);
  });
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.X(), length) && near(q.X(), length) && near(p.Y(), width) && near(q.Y(), width);
       }))
    edges.push_back(edge);
  // Declared outside the branches because each algorithm lives only within its own.
  TopoDS_Shape blended;
  if (rounded) {
    BRepFilletAPI_MakeFillet fillet(block);
    for (const TopoDS_Edge& edge : edges) fillet.Add(size, edge);
    fillet.Build();
    if (!fillet.IsDone()) throw std::runtime_error(std::string(name) + ": the fillet failed");
    blended = fillet.Shape();
  } else {
    BRepFilletAPI_MakeChamfer chamfer(block);
    for (const TopoDS_Edge& edge : edges) chamfer.Add(size, edge);
    chamfer.Build();
    if (!chamfer.IsDone()) throw std::runtime_error(std::string(name) + ": the chamfer failed");
    blended = chamfer.Shape();
  }
  return solid(blended, name);
}

kernel::Shape blockWithTopEdgeCutOnAnArc(double length, double width, double height, double radius, double along) {
  const char* name = "blockWithTopEdgeCutOnAnArc";
  // Where the arc, whose centre lies radius below the top at y = along, comes out of the front.
  const double down = radius - std::sqrt(radius * radius - along * along);
  // The box around the part to be removed, from the front face to where the arc touches the top.
  // Taking the disc out of it leaves just the sliver outside the arc, and that sliver is what the
  // block loses.
  const TopoDS_Shape corner = box(0, 0, height - down, length, along, down);
  const TopoDS_Shape disc =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, along, height - radius), gp_Dir(1, 0, 0)), radius, length).Shape();
  BRepAlgoAPI_Cut outside(corner, disc);
  if (!outside.IsDone()) throw std::runtime_error(std::string(name) + ": the corner cut failed");
  BRepAlgoAPI_Cut cut(box(0, 0, 0, length, width, height), outside.Shape());
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the cut failed");
  return solid(cut.Shape(), name);
}

kernel::Shape blockWithTopEdgesCutOnArcs(double length, double width, double height, double radius, double backAlong) {
  const char* name = "blockWithTopEdgesCutOnArcs";
  // The cross-section in the plane x = 0, swept along x.
  const auto at = [](double y, double z) { return gp_Pnt(0, y, z); };
  // Height of the back arc's end above its centre, which is at y = width - backAlong, z = height -
  // radius. It needs backAlong no larger than radius.
  const double root = std::sqrt(radius * radius - backAlong * backAlong);
  // Sine and cosine of 45 degrees, for the middle of the front arc's quarter circle.
  const double diagonal = std::sqrt(0.5);
  const gp_Pnt backTop = at(width - backAlong, height);
  const gp_Pnt backSide = at(width, height - radius + root);
  // The back arc's middle: halfway round from where it leaves the top to where it meets the side.
  const double start = std::acos(0.0), end = std::atan2(root, backAlong);
  // Angles are taken at the arc's centre from +y. For radius 5 and backAlong 4, start is 1.571,
  // end is atan2(3, 4) = 0.644 and middle 1.107, which puts the point 2.236 along y and 4.472 up
  // from the centre. This third point fixes which way round the arc goes.
  const double middle = 0.5 * (start + end);
  const gp_Pnt backMiddle = at(width - backAlong + radius * std::cos(middle), height - radius + radius * std::sin(middle));
  // Left as a circle, the arc would sweep into a plain cylinder. As a B-spline it sweeps into a
  // surface of extrusion, which the last step can convert.
  const Handle(Geom_BSplineCurve) backArc =
      GeomConvert::CurveToBSplineCurve(GC_MakeArcOfCircle(backTop, backMiddle, backSide).Value());
  // Each edge must touch the wire built so far, so they are added in order round the section:
  // bottom, back, back arc, top, front arc, front.
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(at(0, 0), at(width, 0)).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(at(width, 0), backSide).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(backArc), backSide, backTop).Edge());
  // This edge needs radius + backAlong to be less than width; for 5, 4 and 50 it runs from y = 46
  // to y = 5.
  wire.Add(BRepBuilderAPI_MakeEdge(backTop, at(radius, height)).Edge());
  // The front arc stays a true circle about y = radius, z = height - radius. For radius 5 its
  // middle point is 1.464 in from the front and 1.464 below the top.
  wire.Add(BRepBuilderAPI_MakeEdge(
               GC_MakeArcOfCircle(at(radius, height), at(radius * (1 - diagonal), height - radius * (1 - diagonal)),
                                  at(0, height - radius))
                   .Value())
               .Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(at(0, height - radius), at(0, 0)).Edge());
  if (!wire.IsDone()) throw std::runtime_error(std::string(name) + ": the cross-section does not close");
  // Standard_True accepts only a plane as the face's surface.
  BRepBuilderAPI_MakeFace face(wire.Wire(), Standard_True);
  if (!face.IsDone()) throw std::runtime_error(std::string(name) + ": the cross-section has no face");
  // Sweeping a face gives a solid. Of the three flags in the conversion below only the one for
  // extrusions is on, so the flat faces and the front round's cylinder keep their surface types.
  BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(length, 0, 0));
  if (!prism.IsDone()) throw std::runtime_error(std::string(name) + ": the sweep failed");
  // The back arc's sweep, a surface of extrusion, as the B-spline surface it is.
  return solid(ShapeCustom::ConvertToBSpline(prism.Shape(), Standard_True, Standard_False, Standard_False), name);
}

}  // namespace testsupport
