// Test solids built with OpenCASCADE directly, so that the kernel's own
// modelling operations are checked against shapes they did not make.
#include "tests/support/Fixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <gp_Pln.hxx>
#include <Geom_Plane.hxx>
#include <Bnd_Box.hxx>
#include <BRep_Builder.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Trsf.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS_Wire.hxx>

#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <gp_Ax1.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Elips.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {
namespace {

/// The only solid of a boolean result.
TopoDS_Shape solidOf(const TopoDS_Shape& shape, const char* fixture) {
  // Boolean operations and the fillet builders may hand back a compound, so the solid is searched
  // for inside the result. The face and edge count of a fixture only means something for a single
  // valid solid, so anything else ends in an exception that names the fixture.
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  TopoDS_Shape solid = it.Current();
  it.Next();
  // A second solid means that the dimensions made a cut go right through the part and split it, or
  // left a fused piece detached from it.
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  // The topology check comes last and covers the chosen solid, so a self-intersecting or badly
  // closed result stops here instead of misleading the test that uses it.
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return solid;
}

// The corner (x, y, z) is the one with the smallest coordinates; the sizes run from it in the
// positive directions.
TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// The point is the centre of the lower cap and the height runs upward, so a cutting tool that must
// pass below a part has to start below it.
TopoDS_Shape verticalCylinder(double x, double y, double z, double radius, double height) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, z), gp_Dir(0, 0, 1)), radius, height).Shape();
}

// Takes b away from a. The result is passed on as the operation gives it, without a look at how
// many solids it holds, so cuts can be chained and the check left to done() at the end. The
// fixture's name serves the error message alone.
TopoDS_Shape cutShape(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
  BRepAlgoAPI_Cut cut(a, b);
  if (!cut.IsDone()) throw std::runtime_error(std::string(fixture) + ": the cut failed");
  return cut.Shape();
}

// Joins a and b. Solids that share part of a face become one solid, which is how the bosses below
// are joined to the block they stand on; solids that do not touch stay two and are refused later
// by solidOf.
TopoDS_Shape fuseShape(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
  BRepAlgoAPI_Fuse fuse(a, b);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(fixture) + ": the fuse failed");
  return fuse.Shape();
}

/// The four edges of a box parallel to z.
std::vector<TopoDS_Edge> verticalEdges(const TopoDS_Shape& shape) {
  // Each edge of a box belongs to two faces, so the explorer meets it twice: 24 visits for 12
  // edges. The list keeps the first visit of each and ends with four entries.
  std::vector<TopoDS_Edge> edges;
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    // Reading two vertices without a check relies on every edge having both ends, as those of a
    // box do. A shape with edges that lack vertices must go through edgesWhere instead.
    TopExp_Explorer vertices(edge, TopAbs_VERTEX);
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
    vertices.Next();
    const gp_Pnt q = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
    // An edge is vertical when its ends agree in x and y. This is enough for straight edges; a
    // closed curve would pass as well, as its two ends are the same point.
    if (std::abs(p.X() - q.X()) < 1e-12 && std::abs(p.Y() - q.Y()) < 1e-12) {
      bool seen = false;
      // IsSame ignores orientation, which is needed here because the two faces of an edge use it
      // in opposite directions.
      for (const TopoDS_Edge& e : edges) seen = seen || e.IsSame(edge);
      if (!seen) edges.push_back(edge);
    }
  }
  return edges;
}

/// The edges of shape whose two end points satisfy test.
std::vector<TopoDS_Edge> edgesWhere(const TopoDS_Shape& shape, const std::function<bool(const gp_Pnt&, const gp_Pnt&)>& test) {
  // The test sees the end points and nothing of the curve between them, so arcs are accepted as
  // readily as lines, and a full circle is offered with the same point twice.
  std::vector<TopoDS_Edge> edges;
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    TopoDS_Vertex first, last;
    // The order of the two ends follows the edge's own direction, not a direction in space, so a
    // test has to give the same answer when its two points are swapped.
    TopExp::Vertices(edge, first, last);
    // An edge without both end vertices has no points to test and is passed over.
    if (first.IsNull() || last.IsNull()) continue;
    if (!test(BRep_Tool::Pnt(first), BRep_Tool::Pnt(last))) continue;
    bool seen = false;
    // The same edge comes back once per adjoining face, with the other orientation; one entry is
    // kept so that a caller can count edges, as topEdgeAlongX does.
    for (const TopoDS_Edge& e : edges) seen = seen || e.IsSame(edge);
    if (!seen) edges.push_back(edge);
  }
  return edges;
}

/// The face of shape that holds both ends of edge and whose normal is along direction.
TopoDS_Face faceOfEdgeAlong(const TopoDS_Shape& shape, const TopoDS_Edge& edge, const gp_Dir& direction) {
  // The map is keyed by edge, regardless of orientation, and lists the faces around each one. The
  // edge has to come from this very shape: an equal-looking edge of another shape is not a key,
  // and the lookup raises an exception.
  TopTools_IndexedDataMapOfShapeListOfShape faces;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces);
  for (TopTools_ListIteratorOfListOfShape it(faces.FindFromKey(edge)); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Value());
    BRepAdaptor_Surface surface(face);
    // Only a plane has one normal to compare; curved neighbours are skipped.
    if (surface.GetType() != GeomAbs_Plane) continue;
    gp_Dir normal = surface.Plane().Axis().Direction();
    // The plane's axis belongs to the surface, and a reversed face has its material on the other
    // side, so the axis is flipped to point out of the solid. On a box this separates the top (0,
    // 0, 1) from the bottom (0, 0, -1).
    if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
    if (normal.Angle(direction) < 1e-6) return face;
  }
  throw std::runtime_error("faceOfEdgeAlong: no face of the edge has that normal");
}

// An absolute tolerance in model units. It suits coordinates that were put in directly or by
// simple sums, not points found by intersection.
bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

/// The top edge along x at y (0 front, width back).
TopoDS_Edge topEdgeAlongX(const TopoDS_Shape& shape, double y, double height, const char* fixture) {
  // Both ends must lie at the given y, which drops the two top edges that run along y, since they
  // have one end at 0 and the other at width. Of the four top edges of a box, one is left for y =
  // 0 and one for y = width.
  const auto edges = edgesWhere(shape, [&](const gp_Pnt& p, const gp_Pnt& q) {
    return near(p.Z(), height) && near(q.Z(), height) && near(p.Y(), y) && near(q.Y(), y);
  });
  // Anything but one match is an error, both no edge and several, so the callers can use the front
  // entry without a further check.
  if (edges.size() != 1) throw std::runtime_error(std::string(fixture) + ": no top edge along x there");
  return edges.front();
}

// The common way out of the fixtures that give one solid: it unpacks and checks the result, then
// wraps it for the kernel.
kernel::Shape done(const TopoDS_Shape& shape, const char* fixture) { return kernel::Shape::fromOcc(solidOf(shape, fixture)); }

}  // namespace

// The tool reaches one thickness beyond the plate on both sides, so that its caps do not coincide
// with the plate's faces. For a thickness of 10 it runs from z = -10 to z = 20.
kernel::Shape plateWithThroughHole(double length, double width, double thickness, double holeRadius) {
  const char* name = "plateWithThroughHole";
  const TopoDS_Shape hole = verticalCylinder(length / 2, width / 2, -thickness, holeRadius, 3 * thickness);
  return done(cutShape(box(0, 0, 0, length, width, thickness), hole, name), name);
}

// The tool's lower cap becomes the floor of the hole, so it has to sit exactly at thickness -
// holeDepth, while the upper end goes well past the top. With thickness 10 and depth 4 it runs
// from z = 6 to z = 20. A depth equal to the thickness or more would leave no floor.
kernel::Shape plateWithBlindHole(double length, double width, double thickness, double holeRadius, double holeDepth) {
  const char* name = "plateWithBlindHole";
  const TopoDS_Shape hole =
      verticalCylinder(length / 2, width / 2, thickness - holeDepth, holeRadius, holeDepth + thickness);
  return done(cutShape(box(0, 0, 0, length, width, thickness), hole, name), name);
}

// The pocket is centred in the top face. With length 100 and pocketLength 40 it spans x = 30 to
// 70; with height 20 and depth 5 its floor is at z = 15 and the tool ends at z = 40, clear of the
// top.
kernel::Shape blockWithRectangularPocket(double length, double width, double height, double pocketLength,
                                         double pocketWidth, double pocketDepth) {
  const char* name = "blockWithRectangularPocket";
  const TopoDS_Shape pocket = box((length - pocketLength) / 2, (width - pocketWidth) / 2, height - pocketDepth,
                                  pocketLength, pocketWidth, pocketDepth + height);
  return done(cutShape(box(0, 0, 0, length, width, height), pocket, name), name);
}

// The boss starts exactly on the top face, and the shared disc is what joins the two solids into
// one. The radius should stay below half of the shorter side, or the boss overhangs the block.
kernel::Shape blockWithCylindricalBoss(double length, double width, double height, double bossRadius,
                                       double bossHeight) {
  const char* name = "blockWithCylindricalBoss";
  const TopoDS_Shape boss = verticalCylinder(length / 2, width / 2, height, bossRadius, bossHeight);
  return done(fuseShape(box(0, 0, 0, length, width, height), boss, name), name);
}

// Block and boss touch in the plane z = height, and the fuse removes the shared rectangle, which
// leaves a ring-shaped top face around the boss.
kernel::Shape blockWithRectangularBoss(double length, double width, double height, double bossLength,
                                       double bossWidth, double bossHeight) {
  const char* name = "blockWithRectangularBoss";
  const TopoDS_Shape boss = box((length - bossLength) / 2, (width - bossWidth) / 2, height, bossLength, bossWidth,
                                bossHeight);
  return done(fuseShape(box(0, 0, 0, length, width, height), boss, name), name);
}

// The top face is divided by lines from its centre to the corners. The triangle on the x = 0 side
// is lowered and the one on the x = length side raised, so the low, middle and high faces come
// together at the vertical line through the centre.
kernel::Shape blockWithTopsMeetingAtAPoint(double length, double width, double height, double pocketDepth,
                                           double bossHeight) {
  const char* name = "blockWithTopsMeetingAtAPoint";
  const gp_Pnt centre(length / 2, width / 2, 0.0);
  // Makes an upright prism over the triangle with one side on the block's edge at x and its tip at
  // the centre, starting at z and rising by rise.
  auto triangularPrism = [&](double x, double z, double rise) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : {gp_Pnt(x, 0, z), gp_Pnt(centre.X(), centre.Y(), z), gp_Pnt(x, width, z)}) polygon.Add(p);
    polygon.Close();
    BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
    if (!face.IsDone()) throw std::runtime_error(std::string(name) + ": the triangle failed");
    return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, rise)).Shape();
  };
  // The prism starts at the pocket's floor and rises twice the depth, so it ends one depth above
  // the top and leaves no skin there.
  const TopoDS_Shape pocketed =
      cutShape(box(0, 0, 0, length, width, height), triangularPrism(0.0, height - pocketDepth, 2 * pocketDepth), name);
  return done(fuseShape(pocketed, triangularPrism(length, height, bossHeight), name), name);
}

namespace {

/// The band feature of a drum along x: the drum's outline moved by height along z, kept over
/// the band's column and fused to the drum (height > 0) or cut out of it.
kernel::Shape withBandFeature(const std::function<TopoDS_Shape(double)>& drumAt, double radius, double length,
                              double bandLength, double bandWidth, double height, const char* name) {
  // The moved outline is what gives the feature a curved top parallel to the drum's in the z
  // direction. drumAt must build the same solid for every z it is given, since the feature is the
  // difference of two copies.
  const TopoDS_Shape drum = drumAt(0.0);
  // The column stands over the middle of the drum, centred on y = 0, and bounds the feature in x
  // and y. In z it runs from -2 * radius to 2 * radius + 2 * |height|, so a raised outline stays
  // inside it.
  const TopoDS_Shape column = box((length - bandLength) / 2, -bandWidth / 2, -2 * radius, bandLength, bandWidth,
                                  4 * radius + 2 * std::fabs(height));
  if (height > 0) {
    // Taking from the column what lies outside the raised drum leaves the part common to both. For
    // radius 20 and height 3 this band reaches z = 23 above the axis, and its underside at z = -17
    // is buried in the drum, so the fuse changes the top alone.
    const TopoDS_Shape band = cutShape(column, cutShape(column, drumAt(height), name), name);
    return done(fuseShape(drum, band, name), name);
  }
  // The inner cuts give the part common to column and drum; removing the lowered drum from it
  // leaves the layer to be cut away. For radius 20 and height -3 the layer lies between z = 17 and
  // z = 20 over the axis. The lowered drum covers the underside, so nothing is taken there.
  const TopoDS_Shape pocket = cutShape(cutShape(column, cutShape(column, drum, name), name), drumAt(height), name);
  return done(cutShape(drum, pocket, name), name);
}

}  // namespace

// The cylinder lies along x from 0 to length, with its axis at y = 0 and at the z that
// withBandFeature asks for.
kernel::Shape drumWithBandFeature(double radius, double length, double bandLength, double bandWidth, double height) {
  auto drumAt = [&](double z) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, z), gp_Dir(1, 0, 0)), radius, length).Shape();
  };
  return withBandFeature(drumAt, radius, length, bandLength, bandWidth, height, "drumWithBandFeature");
}

// The barrel has the given radius at its two ends and radius + bulge at mid-length. The bulge has
// to be positive: at zero the ratio below is 1 and the square root in the divisor becomes zero.
kernel::Shape barrelWithBandFeature(double radius, double bulge, double length, double bandLength, double bandWidth,
                                    double height) {
  const char* name = "barrelWithBandFeature";
  // The outline is an arc of an ellipse centred on the axis at length / 2, its major axis
  // along x. It lies under the axis, so that the seam of the swept surface stays clear of the
  // band on top.
  const double minor = radius + bulge;
  // Solves the ellipse equation for the major axis that puts the curve at radius when x is half a
  // length from the centre. With radius 30, bulge 20 and length 160, minor is 50, the root is 0.8
  // and major is 80 / 0.8 = 100. The ellipse needs major to be no smaller than minor, so a short
  // barrel with a large bulge does not work.
  const double major = (length / 2) / std::sqrt(1.0 - (radius / minor) * (radius / minor));
  // The curve parameter at the x = length end; by symmetry the other end is at pi minus it. In the
  // example above the cosine is 0.8 and the sine 0.6, which gives a z distance of 50 * 0.6 = 30,
  // the end radius.
  const double end = std::acos((length / 2) / major);
  auto barrelAt = [&](double z) {
    // With the normal along +y and the first axis along +x, the ellipse's second axis points to
    // -z. Parameters between 0 and pi therefore give the lower half of the curve.
    const gp_Elips ellipse(gp_Ax2(gp_Pnt(length / 2, 0, z), gp_Dir(0, 1, 0), gp_Dir(1, 0, 0)), major, minor);
    const Handle(Geom_TrimmedCurve) arc = GC_MakeArcOfEllipse(ellipse, end, M_PI - end, Standard_True).Value();
    const TopoDS_Edge outline = BRepBuilderAPI_MakeEdge(arc).Edge();
    const TopoDS_Edge left = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, z - radius), gp_Pnt(0, 0, z)).Edge();
    // This side lies on the axis of revolution, so it sweeps no face; it is there to close the
    // profile.
    const TopoDS_Edge axis = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, z), gp_Pnt(length, 0, z)).Edge();
    const TopoDS_Edge right = BRepBuilderAPI_MakeEdge(gp_Pnt(length, 0, z), gp_Pnt(length, 0, z - radius)).Edge();
    // The four edges follow one another around the profile: along the arc from x = length back to
    // x = 0, up to the axis, along it and down again. Each must share an end with the part of the
    // wire already made.
    const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(outline, left, axis, right).Wire();
    const TopoDS_Face profile = BRepBuilderAPI_MakeFace(wire, Standard_True).Face();
    BRepPrimAPI_MakeRevol revol(profile, gp_Ax1(gp_Pnt(0, 0, z), gp_Dir(1, 0, 0)), 2 * M_PI);
    if (!revol.IsDone()) throw std::runtime_error(std::string(name) + ": the revolution failed");
    return solidOf(revol.Shape(), name);
  };
  // The largest radius is handed on, not the end radius, so that the column is tall enough for the
  // bulged middle.
  return withBandFeature(barrelAt, radius + bulge, length, bandLength, bandWidth, height, name);
}

// The boss is two boxes side by side, each half of bossLength long and of its own height. With
// length 100 and bossLength 40 the low half spans x = 30 to 50 and the high half x = 50 to 70;
// equal heights would leave no step between them.
kernel::Shape blockWithSteppedBoss(double length, double width, double height, double bossLength, double bossWidth,
                                   double lowHeight, double highHeight) {
  const char* name = "blockWithSteppedBoss";
  const double x = (length - bossLength) / 2;
  const double y = (width - bossWidth) / 2;
  const TopoDS_Shape low = box(x, y, height, bossLength / 2, bossWidth, lowHeight);
  const TopoDS_Shape high = box(x + bossLength / 2, y, height, bossLength / 2, bossWidth, highHeight);
  return done(fuseShape(fuseShape(box(0, 0, 0, length, width, height), low, name), high, name), name);
}

// The depth is measured from the top of the boss, so a depth above bossHeight carries the hole on
// into the block. With height 20, bossHeight 10 and depth 15, the hole's floor is at z = 15 and
// the tool ends at z = 50.
kernel::Shape blockWithHoledBoss(double length, double width, double height, double bossLength, double bossWidth,
                                 double bossHeight, double holeRadius, double holeDepth) {
  const char* name = "blockWithHoledBoss";
  const TopoDS_Shape hole = verticalCylinder(length / 2, width / 2, height + bossHeight - holeDepth, holeRadius,
                                             holeDepth + height);
  return done(cutShape(blockWithRectangularBoss(length, width, height, bossLength, bossWidth, bossHeight).occ(), hole,
                       name),
              name);
}

// The slot runs along x and is open at both ends: its tool goes from -length to 2 * length. Across
// y it is centred, and its floor lies slotDepth below the top.
kernel::Shape blockWithSlot(double length, double width, double height, double slotWidth, double slotDepth) {
  const char* name = "blockWithSlot";
  const TopoDS_Shape slot = box(-length, (width - slotWidth) / 2, height - slotDepth, 3 * length, slotWidth,
                                slotDepth + height);
  return done(cutShape(box(0, 0, 0, length, width, height), slot, name), name);
}

// Takes away the top corner on the x = length side. The tool overshoots in x, in y on both sides
// and in z, so only its wall at length - stepLength and its floor at height - stepHeight leave
// faces on the block.
kernel::Shape blockWithStep(double length, double width, double height, double stepLength, double stepHeight) {
  const char* name = "blockWithStep";
  const TopoDS_Shape step = box(length - stepLength, -width, height - stepHeight, 2 * stepLength, 3 * width,
                                stepHeight + height);
  return done(cutShape(box(0, 0, 0, length, width, height), step, name), name);
}

// The wall stands at x = stepAt, measured from the cylinder's axis. With radius 10 and stepAt 4
// the tool covers x = 4 to 24, past the cylinder's side. stepAt has to lie between -radius and
// radius for a wall to be left.
kernel::Shape cylinderWithStep(double radius, double height, double stepAt, double stepHeight) {
  const char* name = "cylinderWithStep";
  const TopoDS_Shape step = box(stepAt, -2 * radius, height - stepHeight, 2 * radius, 4 * radius, 2 * stepHeight);
  return done(cutShape(verticalCylinder(0, 0, 0, radius, height), step, name), name);
}

// The slot is centred on the axis and runs along y through both sides, so its walls end on the
// cylindrical face. The width must be less than the diameter and the depth less than the height.
kernel::Shape cylinderWithSlot(double radius, double height, double slotWidth, double slotDepth) {
  const char* name = "cylinderWithSlot";
  const TopoDS_Shape slot = box(-slotWidth / 2, -2 * radius, height - slotDepth, slotWidth, 4 * radius, 2 * slotDepth);
  return done(cutShape(verticalCylinder(0, 0, 0, radius, height), slot, name), name);
}

namespace {

// The radius is that of the base at z = 0, and a positive angle, in radians, narrows the solid
// upward. Radius 20, height 10 and 45 degrees give a top radius of 10. The angle must not be zero,
// as OpenCASCADE's cone needs two different radii, and must not be so large that the top radius
// falls below zero.
TopoDS_Shape frustum(double radius, double height, double sideAngle) {
  return BRepPrimAPI_MakeCone(radius, radius - height * std::tan(sideAngle), height).Shape();
}

}  // namespace

// As in cylinderWithStep, stepAt counts from the axis. The wall has to stand inside the cone's
// radius at the step's level, which is smaller than the base radius given here.
kernel::Shape frustumWithStep(double radius, double height, double sideAngle, double stepAt, double stepHeight) {
  const char* name = "frustumWithStep";
  const TopoDS_Shape step = box(stepAt, -2 * radius, height - stepHeight, 2 * radius, 4 * radius, 2 * stepHeight);
  return done(cutShape(frustum(radius, height, sideAngle), step, name), name);
}

// The step is taken from the wide end: the tool runs from -stepHeight to +stepHeight, so its upper
// face becomes a ceiling that looks down at z = stepHeight.
kernel::Shape frustumWithStepBelow(double radius, double height, double sideAngle, double stepAt, double stepHeight) {
  const char* name = "frustumWithStepBelow";
  const TopoDS_Shape step = box(stepAt, -2 * radius, -stepHeight, 2 * radius, 4 * radius, 2 * stepHeight);
  return done(cutShape(frustum(radius, height, sideAngle), step, name), name);
}

// The slot's floor cuts the cone where it is wider than at the top, so the floor is longer along y
// than the slot's opening.
kernel::Shape frustumWithSlot(double radius, double height, double sideAngle, double slotWidth, double slotDepth) {
  const char* name = "frustumWithSlot";
  const TopoDS_Shape slot = box(-slotWidth / 2, -2 * radius, height - slotDepth, slotWidth, 4 * radius, 2 * slotDepth);
  return done(cutShape(frustum(radius, height, sideAngle), slot, name), name);
}

// Where pocketTo lies decides whether the pocket is closed. If the cone's radius is 20 at the top
// and 24 at the pocket's floor, an end at 22 breaks through the rim above but still has a wall at
// the floor, on the line y = 0.
kernel::Shape frustumWithRimPocket(double radius, double height, double sideAngle, double pocketFrom, double pocketTo,
                                   double pocketWidth, double pocketDepth) {
  const char* name = "frustumWithRimPocket";
  const TopoDS_Shape pocket = box(pocketFrom, -pocketWidth / 2, height - pocketDepth, pocketTo - pocketFrom,
                                  pocketWidth, 2 * pocketDepth);
  return done(cutShape(frustum(radius, height, sideAngle), pocket, name), name);
}

// The block stands on the frustum's top, centred on the axis, and should fit within the top radius
// to leave a ring around it.
kernel::Shape frustumWithBlockOnTop(double radius, double height, double sideAngle, double blockLength,
                                    double blockWidth, double blockHeight, double stepFloor) {
  const char* name = "frustumWithBlockOnTop";
  TopoDS_Shape part = BRepAlgoAPI_Fuse(frustum(radius, height, sideAngle),
                                       box(-blockLength / 2, -blockWidth / 2, height, blockLength, blockWidth, blockHeight))
                          .Shape();
  // A positive stepFloor also removes the frustum beyond the block's +x side, from that level up
  // to the top. The step's wall is then in one plane with the side of the block. stepFloor has to
  // be below height; zero leaves the frustum whole.
  if (stepFloor > 0.0)
    part = cutShape(part, box(blockLength / 2, -2 * radius, stepFloor, 2 * radius, 4 * radius, height - stepFloor), name);
  return done(part, name);
}

kernel::Shape frustumWithFlatAcrossRim(double radius, double height, double sideAngle, double flatAt, double flatAngle) {
  const char* name = "frustumWithFlatAcrossRim";
  // A large block under the base beyond the plane's foot, its top turned up about the foot by
  // flatAngle.
  const double size = 4 * radius;
  // Turning by a negative angle about +x lifts the block's top on the side away from the axis. The
  // line y = -flatAt on the base stays fixed. For flatAt 8 and 45 degrees, the plane is at z = 2
  // when y = -10, and the material under it is removed.
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, -flatAt, 0), gp_Dir(1, 0, 0)), -flatAngle);
  const TopoDS_Shape beyond =
      BRepBuilderAPI_Transform(box(-size / 2, -flatAt - size, -size, size, size, size), turn, Standard_True).Shape();
  // An angle of exactly zero takes the cylinder, because a cone with two equal radii cannot be
  // built.
  const TopoDS_Shape stock = sideAngle == 0.0 ? verticalCylinder(0, 0, 0, radius, height) : frustum(radius, height, sideAngle);
  return done(cutShape(stock, beyond, name), name);
}

// A V-shaped notch, symmetric about y = 0, whose upright edge stands at x = notchApex and which
// opens toward +x through the whole height. With radius 10, apex 5 and a half angle of 45 degrees
// the far corners are at (25, 20) and (25, -20), outside the solid.
kernel::Shape frustumWithSideNotch(double radius, double height, double sideAngle, double notchApex, double halfAngle) {
  const char* name = "frustumWithSideNotch";
  const double reach = 2 * radius;
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(notchApex, 0, -height), gp_Pnt(notchApex + reach, reach * std::tan(halfAngle), -height),
                          gp_Pnt(notchApex + reach, -reach * std::tan(halfAngle), -height)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape notch =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(), gp_Vec(0, 0, 3 * height))
          .Shape();
  return done(cutShape(frustum(radius, height, sideAngle), notch, name), name);
}

// The square shaft goes through top and base, and its outer wall may leave through the cone on the
// way. With a base radius of 20, a top radius of 12 and passageTo 16, that wall meets the cone at
// half height on the line y = 0: below it there is material outside the wall, above it none.
kernel::Shape frustumWithPassageOutThroughCone(double radius, double height, double sideAngle, double passageFrom,
                                               double passageTo) {
  const char* name = "frustumWithPassageOutThroughCone";
  const double side = passageTo - passageFrom;
  const TopoDS_Shape passage = box(passageFrom, -side / 2, -height, side, side, 3 * height);
  return done(cutShape(frustum(radius, height, sideAngle), passage, name), name);
}

// The radius applies at the foot of the boss, and the draft narrows it upward. The draft must not
// be zero, for the same reason as in frustum, and bossHeight * tan(draftAngle) has to stay within
// the radius.
kernel::Shape blockWithDraftedRoundBoss(double length, double width, double height, double radius, double bossHeight,
                                        double draftAngle) {
  const char* name = "blockWithDraftedRoundBoss";
  const TopoDS_Shape boss = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(length / 2, width / 2, height), gp_Dir(0, 0, 1)), radius,
                                                 radius - bossHeight * std::tan(draftAngle), bossHeight)
                                .Shape();
  return done(BRepAlgoAPI_Fuse(box(0, 0, 0, length, width, height), boss).Shape(), name);
}

// Rounds the four upright edges alone, so top and bottom stay flat with sharp outlines. Two rounds
// share each side, so twice the radius must be less than the shorter of length and width.
kernel::Shape filletedBlock(double length, double width, double height, double radius) {
  const char* name = "filletedBlock";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet fillet(block);
  for (const TopoDS_Edge& edge : verticalEdges(block)) fillet.Add(radius, edge);
  // Edges are added first and the rounds computed together here; asking for the shape of a failed
  // build would raise an exception, so the state is checked first.
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("filletedBlock: the fillet failed");
  return done(fillet.Shape(), name);
}

// The flats are symmetric: each of the two sides loses distance. Two of them share a side, so
// twice the distance must stay below the shorter side.
kernel::Shape chamferedBlock(double length, double width, double height, double distance) {
  const char* name = "chamferedBlock";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeChamfer chamfer(block);
  for (const TopoDS_Edge& edge : verticalEdges(block)) chamfer.Add(distance, edge);
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error("chamferedBlock: the chamfer failed");
  return done(chamfer.Shape(), name);
}

// A count by count grid centred on the plate. The holes need room: a pitch of no more than twice
// the radius would make neighbours run into each other.
kernel::Shape plateWithHoleGrid(double length, double width, double thickness, double holeRadius, int count,
                                double pitch) {
  const char* name = "plateWithHoleGrid";
  if (count < 1) throw std::runtime_error("plateWithHoleGrid: the count must be positive");
  TopTools_ListOfShape plate, holes;
  plate.Append(box(0, 0, 0, length, width, thickness));
  // The span goes from the first centre to the last, so one hole gives a span of zero and lands in
  // the middle. With length 100, pitch 20 and count 3 the span is 40 and the centres are at x =
  // 30, 50 and 70.
  const double span = pitch * (count - 1);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j)
      holes.Append(verticalCylinder((length - span) / 2 + i * pitch, (width - span) / 2 + j * pitch, -thickness,
                                    holeRadius, 3 * thickness));
  // One cut with every hole at once is much quicker than one cut per hole.
  BRepAlgoAPI_Cut cut;
  // The default constructor runs nothing, unlike the two-shape form used in cutShape, so arguments
  // and tools must both be set before Build.
  cut.SetArguments(plate);
  cut.SetTools(holes);
  cut.Build();
  if (!cut.IsDone()) throw std::runtime_error("plateWithHoleGrid: the cut failed");
  return done(cut.Shape(), name);
}

// The two features are kept apart by placing them at a quarter and three quarters of the length:
// for 100, the hole is centred at x = 25 and the pocket at x = 75. Large sizes would still make
// them overlap.
kernel::Shape plateWithHoleAndPocket(double length, double width, double thickness, double holeRadius,
                                     double pocketLength, double pocketWidth, double pocketDepth) {
  const char* name = "plateWithHoleAndPocket";
  const TopoDS_Shape hole = verticalCylinder(length / 4, width / 2, -thickness, holeRadius, 3 * thickness);
  const TopoDS_Shape pocket = box(3 * length / 4 - pocketLength / 2, (width - pocketWidth) / 2, thickness - pocketDepth,
                                  pocketLength, pocketWidth, pocketDepth + thickness);
  return done(cutShape(cutShape(box(0, 0, 0, length, width, thickness), hole, name), pocket, name), name);
}

// The slot runs along y and is centred in the top that the step leaves over. With length 100,
// stepLength 20 and slotWidth 10 it spans x = 35 to 45, the middle of 0 to 80. It keeps clear of
// the step as long as slotWidth is less than that remaining length.
kernel::Shape blockWithSlotAndStep(double length, double width, double height, double slotWidth, double slotDepth,
                                   double stepLength, double stepHeight) {
  const char* name = "blockWithSlotAndStep";
  const TopoDS_Shape slot = box((length - stepLength - slotWidth) / 2, -width, height - slotDepth, slotWidth,
                                3 * width, slotDepth + height);
  const TopoDS_Shape step = box(length - stepLength, -width, height - stepHeight, 2 * stepLength, 3 * width,
                                stepHeight + height);
  return done(cutShape(cutShape(box(0, 0, 0, length, width, height), slot, name), step, name), name);
}

// The hole's tool ends at z = height, inside the space the pocket has already emptied, so its
// upper cap leaves no mark. This holds while the hole's radius is smaller than half of the
// pocket's shorter side.
kernel::Shape blockWithHoleInPocketFloor(double length, double width, double height, double pocketLength,
                                         double pocketWidth, double pocketDepth, double holeRadius) {
  const char* name = "blockWithHoleInPocketFloor";
  const TopoDS_Shape pocket = box((length - pocketLength) / 2, (width - pocketWidth) / 2, height - pocketDepth,
                                  pocketLength, pocketWidth, pocketDepth + height);
  const TopoDS_Shape hole = verticalCylinder(length / 2, width / 2, -height, holeRadius, 2 * height);
  return done(cutShape(cutShape(box(0, 0, 0, length, width, height), pocket, name), hole, name), name);
}

// The boss stands on the lowered floor, midway along the step, so the step has to be cut before
// the boss is fused. A radius of half stepLength or more would make it touch the step's wall.
kernel::Shape blockWithBossOnStep(double length, double width, double height, double stepLength, double stepHeight,
                                  double bossRadius, double bossHeight) {
  const char* name = "blockWithBossOnStep";
  const TopoDS_Shape step = box(length - stepLength, -width, height - stepHeight, 2 * stepLength, 3 * width,
                                stepHeight + height);
  const TopoDS_Shape boss =
      verticalCylinder(length - stepLength / 2, width / 2, height - stepHeight, bossRadius, bossHeight);
  return done(fuseShape(cutShape(box(0, 0, 0, length, width, height), step, name), boss, name), name);
}

// The window goes right through, so it leaves four walls and no floor, and both plate faces get an
// inner outline.
kernel::Shape plateWithRectangularCutOut(double length, double width, double thickness, double cutLength,
                                         double cutWidth) {
  const char* name = "plateWithRectangularCutOut";
  const TopoDS_Shape window =
      box((length - cutLength) / 2, (width - cutWidth) / 2, -thickness, cutLength, cutWidth, 3 * thickness);
  return done(cutShape(box(0, 0, 0, length, width, thickness), window, name), name);
}

// Both cylinders share one axis. The wide bore stops at thickness - boreDepth and the narrow hole
// goes through; boreRadius has to be the larger one, or the ring-shaped shoulder between them
// disappears.
kernel::Shape plateWithCounterboredHole(double length, double width, double thickness, double holeRadius,
                                        double boreRadius, double boreDepth) {
  const char* name = "plateWithCounterboredHole";
  const TopoDS_Shape bore = verticalCylinder(length / 2, width / 2, thickness - boreDepth, boreRadius, 2 * thickness);
  const TopoDS_Shape hole = verticalCylinder(length / 2, width / 2, -thickness, holeRadius, 3 * thickness);
  return done(cutShape(cutShape(box(0, 0, 0, length, width, thickness), bore, name), hole, name), name);
}

// The island is put back after the pocket is cut, since the pocket's tool would take it away
// otherwise. It rises by the full depth, so its top is level with the block's top face but
// separate from it.
kernel::Shape blockWithIslandInPocket(double length, double width, double height, double pocketLength,
                                      double pocketWidth, double pocketDepth, double islandRadius) {
  const char* name = "blockWithIslandInPocket";
  const TopoDS_Shape pocket = box((length - pocketLength) / 2, (width - pocketWidth) / 2, height - pocketDepth,
                                  pocketLength, pocketWidth, pocketDepth + height);
  const TopoDS_Shape island = verticalCylinder(length / 2, width / 2, height - pocketDepth, islandRadius, pocketDepth);
  return done(fuseShape(cutShape(box(0, 0, 0, length, width, height), pocket, name), island, name), name);
}

// holeDepth is the depth of the cylindrical part; the conical tip goes further down.
kernel::Shape plateWithDrilledHole(double length, double width, double thickness, double holeRadius,
                                   double holeDepth) {
  const char* name = "plateWithDrilledHole";
  // The tip's height for a cone with a half angle of 59 degrees, 118 degrees in all. A radius of 5
  // gives about 3.0, so the plate must be thicker than holeDepth plus that for the hole to stay
  // blind.
  const double tip = holeRadius / std::tan(59.0 * M_PI / 180.0);
  const double bottom = thickness - holeDepth;
  const TopoDS_Shape bore = verticalCylinder(length / 2, width / 2, bottom, holeRadius, holeDepth + thickness);
  // The cone opens upward from a point to the full radius at the bore's bottom, where it meets the
  // bore edge to edge without a shoulder.
  const TopoDS_Shape cone =
      BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(length / 2, width / 2, bottom - tip), gp_Dir(0, 0, 1)), 0.0, holeRadius, tip)
          .Shape();
  return done(cutShape(cutShape(box(0, 0, 0, length, width, thickness), bore, name), cone, name), name);
}

// The corners are rounded on the tool before the cut, so the pocket receives them as concave
// quarter cylinders. The edges around its floor remain sharp. Twice cornerRadius must be less than
// the pocket's shorter side.
kernel::Shape blockWithRoundedPocket(double length, double width, double height, double pocketLength,
                                     double pocketWidth, double pocketDepth, double cornerRadius) {
  const char* name = "blockWithRoundedPocket";
  const TopoDS_Shape tool = box((length - pocketLength) / 2, (width - pocketWidth) / 2, height - pocketDepth,
                                pocketLength, pocketWidth, pocketDepth + height);
  BRepFilletAPI_MakeFillet fillet(tool);
  for (const TopoDS_Edge& edge : verticalEdges(tool)) fillet.Add(cornerRadius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("blockWithRoundedPocket: the fillet failed");
  return done(cutShape(box(0, 0, 0, length, width, height), fillet.Shape(), name), name);
}

kernel::Shape blockWithConeInPocketAndHole(double length, double width, double height, double pocketLength,
                                           double pocketWidth, double pocketDepth, double coneRadius,
                                           double holeRadius) {
  const char* name = "blockWithConeInPocketAndHole";
  // The pocket sits off centre to make room for the hole: for length 100 it is centred at x = 40
  // and the hole at x = 90. The hole's radius has to be below a tenth of the length to stay inside
  // the block.
  const double x = 0.4 * length;
  const TopoDS_Shape pocket = box(x - pocketLength / 2, (width - pocketWidth) / 2, height - pocketDepth, pocketLength,
                                  pocketWidth, pocketDepth + height);
  // The cone stands on the pocket's floor and tapers to a point exactly at the level of the
  // block's top, so it touches that plane without having a face in it.
  const TopoDS_Shape cone =
      BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(x, width / 2, height - pocketDepth), gp_Dir(0, 0, 1)), coneRadius, 0.0,
                           pocketDepth)
          .Shape();
  const TopoDS_Shape hole = verticalCylinder(0.9 * length, width / 2, -height, holeRadius, 3 * height);
  const TopoDS_Shape cut = cutShape(cutShape(box(0, 0, 0, length, width, height), pocket, name), hole, name);
  // The cone is fused last; before the pocket is cut it would be inside the material and vanish
  // with it.
  return done(fuseShape(cut, cone, name), name);
}

// A U-shaped profile along y: a floor and two walls, open above and at both ends. The tool starts
// at floorThickness and is height tall, so it ends floorThickness above the walls. The length must
// exceed two wall thicknesses.
kernel::Shape channel(double length, double width, double height, double wallThickness, double floorThickness) {
  const char* name = "channel";
  const TopoDS_Shape inside =
      box(wallThickness, -width, floorThickness, length - 2 * wallThickness, 3 * width, height);
  return done(cutShape(box(0, 0, 0, length, width, height), inside, name), name);
}

kernel::Shape bentSheet(double length, double height, double depth, double thickness, double radius) {
  const char* name = "bentSheet";
  // The outline in z = 0: the outer side, the top cap, the inner side back, the end cap.
  const double outer = radius + thickness;
  // Both arcs share this centre, which keeps the thickness constant around the bend. With length
  // 50, radius 3 and thickness 2, outer is 5 and the centre is (45, 5); the outer arc runs from
  // (45, 0) to (50, 5) and the inner one from (48, 5) to (45, 2).
  const gp_Pnt centre(length - outer, outer, 0);
  const gp_Pnt a(0, 0, 0), b(length - outer, 0, 0), c(length, outer, 0), d(length, height, 0);
  const gp_Pnt e(length - thickness, height, 0), f(length - thickness, outer, 0), g(length - outer, thickness, 0),
      h(0, thickness, 0);
  // The cosine of 45 degrees. A point halfway round each bend, toward +x and -y from the centre,
  // tells the three-point arc which way to curve.
  const double diagonal = std::sqrt(0.5);
  const gp_Pnt outerMiddle(centre.X() + outer * diagonal, centre.Y() - outer * diagonal, 0);
  const gp_Pnt innerMiddle(centre.X() + radius * diagonal, centre.Y() - radius * diagonal, 0);
  // The edges are added in the order of the outline, because each new one has to connect to the
  // wire made so far. A radius of zero is not possible here, as the three points of the inner arc
  // would coincide.
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(a, b).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(b, outerMiddle, c).Value()).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(d, e).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(e, f).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(f, innerMiddle, g).Value()).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(g, h).Edge());
  wire.Add(BRepBuilderAPI_MakeEdge(h, a).Edge());
  if (!wire.IsDone()) throw std::runtime_error("bentSheet: the outline does not close");
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(wire.Wire(), Standard_True).Face();
  return done(BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, depth)).Shape(), name);
}

// Centred on the origin, unlike the cube, which has a corner there.
kernel::Shape sphere(double radius) {
  return done(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), radius).Shape(), "sphere");
}

kernel::Shape cube(double edge) { return done(BRepPrimAPI_MakeBox(edge, edge, edge).Shape(), "cube"); }

kernel::Shape loftWithTorusRing(double length, double width, double height, double ringRadius, double tubeRadius) {
  const char* name = "loftWithTorusRing";
  constexpr double kPi = 3.14159265358979323846;
  // A closed curve through 24 points about the centre, its radius waving three times round.
  auto section = [&](double z, double wave, double scale) {
    // The points are spaced 15 degrees apart and the last is at 345 degrees: a periodic curve
    // closes by itself, so the first point must not be repeated.
    constexpr int kPoints = 24;
    Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double t = 2 * kPi * i / kPoints;
      // Scale 1 and wave 0 give an ellipse that touches the sides of the length by width
      // rectangle. In the middle section the factor varies between 1.05 * 0.92 = 0.966 and 1.05 *
      // 1.08 = 1.134, so the body bulges beyond that rectangle in places.
      const double r = scale * (1.0 + wave * std::cos(3 * t));
      // The OpenCASCADE array was created with bounds from 1, hence i + 1.
      points->SetValue(i + 1, gp_Pnt(length / 2 * (1 + r * std::cos(t)), width / 2 * (1 + r * std::sin(t)), z));
    }
    GeomAPI_Interpolate curve(points, /*periodic=*/Standard_True, 1e-9);
    curve.Perform();
    if (!curve.IsDone()) throw std::runtime_error(std::string(name) + ": a section cannot be made");
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(curve.Curve()).Edge()).Wire();
  };
  // Without the ruled option the sides are one smooth surface through all three sections rather
  // than flat-generated strips between them. The sections must be added in order of height.
  BRepOffsetAPI_ThruSections loft(/*isSolid=*/Standard_True, /*ruled=*/Standard_False);
  loft.AddWire(section(0, 0.0, 1.0));
  loft.AddWire(section(height / 2, 0.08, 1.05));
  loft.AddWire(section(height, 0.0, 0.9));
  loft.Build();
  if (!loft.IsDone()) throw std::runtime_error(std::string(name) + ": the loft failed");
  // The ring's centre circle lies in the loft's top plane, so half of the tube is sunk in the body
  // and half stands out. The ring must stay inside the top section, which is scaled by 0.9.
  const TopoDS_Shape ring =
      BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(length / 2, width / 2, height), gp_Dir(0, 0, 1)), ringRadius, tubeRadius).Shape();
  return done(fuseShape(loft.Shape(), ring, name), name);
}

// The four edges with both ends at the top height are rounded in one build, so that the builder
// can also make the corners where two rounds meet. The upright edges have one end at the bottom
// and are left sharp.
kernel::Shape blockWithFilletedTopEdges(double length, double width, double height, double radius) {
  const char* name = "blockWithFilletedTopEdges";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet fillet(block);
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), height) && near(q.Z(), height);
       }))
    fillet.Add(radius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("blockWithFilletedTopEdges: the fillet failed");
  return done(fillet.Shape(), name);
}

kernel::Shape blockWithCornerRoundsAndOneApart(double length, double width, double height, double radius) {
  const char* name = "blockWithCornerRoundsAndOneApart";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet fillet(block);
  // Picks three edges: the top front and top left ones, which meet at the corner (0, 0, height),
  // and the upright one at (length, width), which shares no vertex with them. The rounds thus form
  // one connected group and one on its own.
  for (const TopoDS_Edge& edge : edgesWhere(block, [&](const gp_Pnt& p, const gp_Pnt& q) {
         const bool top = near(p.Z(), height) && near(q.Z(), height);
         const bool front = near(p.Y(), 0) && near(q.Y(), 0);
         const bool left = near(p.X(), 0) && near(q.X(), 0);
         const bool backRight = near(p.X(), length) && near(q.X(), length) && near(p.Y(), width) && near(q.Y(), width);
         return (top && (front || left)) || backRight;
       }))
    fillet.Add(radius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error(std::string(name) + ": the fillet failed");
  return done(fillet.Shape(), name);
}

// The round on the front top edge and the chamfer on the back one are two separate builds, the
// second on the result of the first. Their sizes along y must together stay below the width.
kernel::Shape blockWithFilletedAndChamferedEdges(double length, double width, double height, double radius,
                                                 double distance) {
  const char* name = "blockWithFilletedAndChamferedEdges";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet fillet(block);
  fillet.Add(radius, topEdgeAlongX(block, 0.0, height, name));
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("blockWithFilletedAndChamferedEdges: the fillet failed");
  const TopoDS_Shape rounded = fillet.Shape();
  BRepFilletAPI_MakeChamfer chamfer(rounded);
  // The back edge is looked up again in the rounded shape, because the chamfer builder accepts
  // edges of the shape it was given.
  chamfer.Add(distance, topEdgeAlongX(rounded, width, height, name));
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error("blockWithFilletedAndChamferedEdges: the chamfer failed");
  return done(chamfer.Shape(), name);
}

// startRadius applies at the bottom, z = 0, and endRadius at the top; the radius changes along the
// edge at the origin.
kernel::Shape blockWithVariableFillet(double length, double width, double height, double startRadius,
                                      double endRadius) {
  const char* name = "blockWithVariableFillet";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  const auto edges = edgesWhere(block, [](const gp_Pnt& p, const gp_Pnt& q) {
    return near(p.X(), 0) && near(q.X(), 0) && near(p.Y(), 0) && near(q.Y(), 0);
  });
  if (edges.size() != 1) throw std::runtime_error("blockWithVariableFillet: no vertical edge at the origin");
  const TopoDS_Edge& edge = edges.front();
  TopoDS_Vertex first, last;
  TopExp::Vertices(edge, first, last);
  // The builder takes its two radii along the edge's own direction. If the edge runs downward they
  // are swapped, so the result does not depend on how the box happened to be made.
  const bool forward = BRep_Tool::Pnt(first).Z() < BRep_Tool::Pnt(last).Z();
  BRepFilletAPI_MakeFillet fillet(block);
  fillet.Add(forward ? startRadius : endRadius, forward ? endRadius : startRadius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("blockWithVariableFillet: the fillet failed");
  return done(fillet.Shape(), name);
}

kernel::Shape blockWithAllEdgesFilleted(double length, double width, double height, double radius) {
  const char* name = "blockWithAllEdgesFilleted";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeFillet fillet(block);
  // The explorer reaches each edge twice, once for each of its faces; the repeat asks for the same
  // radius on the same edge, so it is not filtered. Twice the radius must be less than the
  // smallest side.
  for (TopExp_Explorer it(block, TopAbs_EDGE); it.More(); it.Next()) fillet.Add(radius, TopoDS::Edge(it.Current()));
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("blockWithAllEdgesFilleted: the fillet failed");
  return done(fillet.Shape(), name);
}

kernel::Shape blockWithAllEdgesChamfered(double length, double width, double height, double distance) {
  const char* name = "blockWithAllEdgesChamfered";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  BRepFilletAPI_MakeChamfer chamfer(block);
  // As with the rounds, an edge met a second time carries the same distance. All corners are cut
  // by three chamfers at once, so twice the distance has to be less than the smallest side.
  for (TopExp_Explorer it(block, TopAbs_EDGE); it.More(); it.Next()) chamfer.Add(distance, TopoDS::Edge(it.Current()));
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error("blockWithAllEdgesChamfered: the chamfer failed");
  return done(chamfer.Shape(), name);
}

kernel::Shape blockWithUnequalChamfer(double length, double width, double height, double topDistance,
                                      double frontDistance) {
  const char* name = "blockWithUnequalChamfer";
  const TopoDS_Shape block = box(0, 0, 0, length, width, height);
  const TopoDS_Edge edge = topEdgeAlongX(block, 0.0, height, name);
  BRepFilletAPI_MakeChamfer chamfer(block);
  // The first distance is measured on the face that is handed in and the second on the other one.
  // Passing the face that looks up therefore puts topDistance on the top and frontDistance on the
  // front; the wrong face would exchange them.
  chamfer.Add(topDistance, frontDistance, edge, faceOfEdgeAlong(block, edge, gp_Dir(0, 0, 1)));
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error("blockWithUnequalChamfer: the chamfer failed");
  return done(chamfer.Shape(), name);
}

// The rounds are made on the tool, upright edges first and then the floor, so that the floor's
// outline is already smooth when it is rounded. A floorRadius below cornerRadius leaves room for
// the bend at the corners.
kernel::Shape blockWithFilletedPocket(double length, double width, double height, double pocketLength,
                                      double pocketWidth, double pocketDepth, double cornerRadius, double floorRadius) {
  const char* name = "blockWithFilletedPocket";
  const double floor = height - pocketDepth;
  const TopoDS_Shape tool = box((length - pocketLength) / 2, (width - pocketWidth) / 2, floor, pocketLength,
                                pocketWidth, pocketDepth + height);
  BRepFilletAPI_MakeFillet corners(tool);
  for (const TopoDS_Edge& edge : verticalEdges(tool)) corners.Add(cornerRadius, edge);
  corners.Build();
  if (!corners.IsDone()) throw std::runtime_error("blockWithFilletedPocket: the corner fillet failed");
  const TopoDS_Shape rounded = corners.Shape();
  // The floor's outline: the tool's edges at the floor's height, lines and arcs in one loop.
  BRepFilletAPI_MakeFillet floorFillet(rounded);
  // After the corner rounds this finds eight edges, four lines and four arcs. The upright edges
  // touch the floor's height with one end only and are not picked.
  for (const TopoDS_Edge& edge : edgesWhere(rounded, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), floor) && near(q.Z(), floor);
       }))
    floorFillet.Add(floorRadius, edge);
  floorFillet.Build();
  if (!floorFillet.IsDone()) throw std::runtime_error("blockWithFilletedPocket: the floor fillet failed");
  return done(cutShape(box(0, 0, 0, length, width, height), floorFillet.Shape(), name), name);
}

// Bevels the four edges around the upper face and leaves the lower outline sharp. The distance
// must be less than the thickness and less than half of the shorter side.
kernel::Shape plateWithChamferedOutline(double length, double width, double thickness, double distance) {
  const char* name = "plateWithChamferedOutline";
  const TopoDS_Shape plate = box(0, 0, 0, length, width, thickness);
  BRepFilletAPI_MakeChamfer chamfer(plate);
  for (const TopoDS_Edge& edge : edgesWhere(plate, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return near(p.Z(), thickness) && near(q.Z(), thickness);
       }))
    chamfer.Add(distance, edge);
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error("plateWithChamferedOutline: the chamfer failed");
  return done(chamfer.Shape(), name);
}

namespace {

/// The closed polygon in the half-plane of +x through the vertical axis at (x, y): each point
/// (radius, z), turned about that axis through angle from the +x side.
TopoDS_Shape revolvedPolygon(double x, double y, const std::vector<std::pair<double, double>>& points, double angle,
                             const char* fixture) {
  // The points are given without repeating the first, as Close adds the last side. Radii must not
  // be negative: a profile that crosses the axis would sweep through itself.
  BRepBuilderAPI_MakePolygon polygon;
  for (const auto& [radius, z] : points) polygon.Add(gp_Pnt(x + radius, y, z));
  polygon.Close();
  const TopoDS_Face profile = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
  // The turn is right-handed about +z, so it goes from +x toward +y; 2 * M_PI gives a full ring or
  // disc.
  BRepPrimAPI_MakeRevol revol(profile, gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), angle);
  if (!revol.IsDone()) throw std::runtime_error(std::string(fixture) + ": the revolve failed");
  return revol.Shape();
}

}  // namespace

// Two coaxial cylinders swept as one profile. With height 20, lowerHeight 5 and upperHeight 8 the
// shoulder is at z = 25 and the top at z = 33. The radii must differ for a shoulder to exist; if
// the upper one is larger, it faces down.
kernel::Shape blockWithRevolvedBoss(double length, double width, double height, double lowerRadius,
                                    double lowerHeight, double upperRadius, double upperHeight) {
  const char* name = "blockWithRevolvedBoss";
  const double top = height + lowerHeight + upperHeight;
  const TopoDS_Shape boss = revolvedPolygon(length / 2, width / 2,
                                            {{0, height},
                                             {lowerRadius, height},
                                             {lowerRadius, height + lowerHeight},
                                             {upperRadius, height + lowerHeight},
                                             {upperRadius, top},
                                             {0, top}},
                                            2 * M_PI, name);
  return done(fuseShape(box(0, 0, 0, length, width, height), boss, name), name);
}

// The ring reaches out to twice the shaft's radius, so it cuts the side cleanly. With length 100
// and grooveWidth 10 it lies between z = 45 and 55. grooveRadius is the core that remains and has
// to be above zero, or the shaft falls into two solids.
kernel::Shape shaftWithGroove(double shaftRadius, double length, double grooveRadius, double grooveWidth) {
  const char* name = "shaftWithGroove";
  const double z0 = (length - grooveWidth) / 2;
  const TopoDS_Shape shaft = verticalCylinder(0, 0, 0, shaftRadius, length);
  const TopoDS_Shape groove = revolvedPolygon(
      0, 0, {{grooveRadius, z0}, {2 * shaftRadius, z0}, {2 * shaftRadius, z0 + grooveWidth}, {grooveRadius, z0 + grooveWidth}},
      2 * M_PI, name);
  return done(cutShape(shaft, groove, name), name);
}

// A sector of a disc sunk into the top, with its tip on the block's centre line. An angle of pi /
// 2 removes the quarter between +x and +y and leaves two flat walls that meet at the axis. The
// tool rises cutDepth above the top.
kernel::Shape blockWithPartialRevolvedCut(double length, double width, double height, double cutRadius,
                                          double cutDepth, double angle) {
  const char* name = "blockWithPartialRevolvedCut";
  const TopoDS_Shape cut = revolvedPolygon(
      length / 2, width / 2, {{0, height - cutDepth}, {cutRadius, height - cutDepth}, {cutRadius, height + cutDepth}, {0, height + cutDepth}},
      angle, name);
  return done(cutShape(box(0, 0, 0, length, width, height), cut, name), name);
}

kernel::Shape blockWithFilletedBoss(double length, double width, double height, double bossRadius,
                                    double bossHeight, double filletRadius) {
  const char* name = "blockWithFilletedBoss";
  const TopoDS_Shape boss = fuseShape(box(0, 0, 0, length, width, height),
                                      verticalCylinder(length / 2, width / 2, height, bossRadius, bossHeight), name);
  // The solid is taken out of the fuse's result before edges are searched, so that the fillet
  // builder and the edges refer to the same shape.
  const TopoDS_Shape solid = solidOf(boss, name);
  // The circle where the boss meets the top face.
  const auto edges = edgesWhere(solid, [&](const gp_Pnt& p, const gp_Pnt& q) {
    return near(p.Z(), height) && near(q.Z(), height) && std::abs(std::hypot(p.X() - length / 2, p.Y() - width / 2) - bossRadius) < 1e-9;
  });
  // The distance from the boss's axis tells the foot circle from the outline of the top face,
  // which lies at the same height. The round fills the inner corner, so bossRadius + filletRadius
  // has to fit within the top face.
  if (edges.empty()) throw std::runtime_error("blockWithFilletedBoss: no edge at the foot of the boss");
  BRepFilletAPI_MakeFillet fillet(solid);
  for (const TopoDS_Edge& edge : edges) fillet.Add(filletRadius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error("blockWithFilletedBoss: the fillet failed");
  return done(fillet.Shape(), name);
}

// The cuts are made one after another on the same part and only the final result is checked. An
// empty list gives the plain block.
kernel::Shape blockWithThroughCuts(double length, double width, double height, const std::vector<ThroughCut>& cuts) {
  const char* name = "blockWithThroughCuts";
  const double size[3] = {length, width, height};
  TopoDS_Shape part = box(0, 0, 0, length, width, height);
  for (const ThroughCut& cut : cuts) {
    // The axis is used as an array index below and a polygon needs three corners, so both are
    // checked before any geometry is made.
    if (cut.axis < 0 || cut.axis > 2 || cut.corners.size() < 3) throw std::runtime_error(std::string(name) + ": a bad cut");
    // The coordinates the corners give, in order, and the one the prism runs along.
    const int u = (cut.axis + 1) % 3;
    const int v = (cut.axis + 2) % 3;
    BRepBuilderAPI_MakePolygon polygon;
    for (const auto& [a, b] : cut.corners) {
      double p[3] = {0, 0, 0};
      // The profile starts one block size before the block and the prism is three sizes long, so
      // it comes out on the far side by the same amount.
      p[cut.axis] = -size[cut.axis];
      p[u] = a;
      p[v] = b;
      polygon.Add(gp_Pnt(p[0], p[1], p[2]));
    }
    polygon.Close();
    const TopoDS_Face profile = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
    gp_Vec along(0, 0, 0);
    // SetCoord counts its coordinates from 1, while the axis counts from 0.
    along.SetCoord(cut.axis + 1, 3 * size[cut.axis]);
    part = cutShape(part, BRepPrimAPI_MakePrism(profile, along).Shape(), name);
  }
  return done(part, name);
}

// Tilts the surface of the side at x = 0 but leaves its edges and corners where they were, and
// widens their tolerances to cover the gap. The result is a part whose side is slightly off square
// although its vertices are unchanged.
kernel::Shape withSideTurned(const kernel::Shape& part, double angle) {
  const char* name = "withSideTurned";
  // The builder edits faces, edges and vertices in place, and shapes share that data, so the work
  // is done on a copy to leave the caller's part as it was.
  const TopoDS_Shape copy = BRepBuilderAPI_Copy(part.occ()).Shape();
  BRep_Builder builder;
  int turned = 0;
  for (TopExp_Explorer it(copy, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    const BRepAdaptor_Surface surface(face);
    if (surface.GetType() != GeomAbs_Plane) continue;
    const gp_Pln plane = surface.Plane();
    // Accepts planes through x = 0 with a normal along +x or -x, since the plane's own axis may
    // point either way.
    if (std::fabs(plane.Location().X()) > 1e-12 || std::fabs(std::fabs(plane.Axis().Direction().X()) - 1.0) > 1e-12)
      continue;
    Bnd_Box box;
    BRepBndLib::Add(face, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // The middle of the face's bounding box. The margin that the box adds for tolerance is equal
    // on both sides and drops out of the average.
    const gp_Pnt centre(0.0, (y0 + y1) / 2, (z0 + z1) / 2);
    gp_Pln moved(centre, plane.Axis().Direction());
    // Turning about the line through the centre along y splits the gap evenly between the top and
    // bottom edges, which keeps the tolerances needed as small as they can be.
    moved.Rotate(gp_Ax1(centre, gp_Dir(0, 1, 0)), angle);
    TopLoc_Location location;
    builder.UpdateFace(face, new Geom_Plane(moved), location, BRep_Tool::Tolerance(face));
    // The face's top and bottom edges stand off the turned plane by their distance from the
    // line times the angle; the tolerances cover twice that.
    const double standOff = 2.0 * std::max(z1 - centre.Z(), centre.Z() - z0) * std::fabs(angle);
    // Tolerances are raised and not lowered, because the edges belong to the neighbouring faces as
    // well.
    for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
      builder.UpdateEdge(TopoDS::Edge(edge.Current()), std::max(BRep_Tool::Tolerance(TopoDS::Edge(edge.Current())), standOff));
    // The vertices get the same treatment as the edges, as OpenCASCADE expects a vertex's
    // tolerance to be no smaller than that of the edges it ends.
    for (TopExp_Explorer vertex(face, TopAbs_VERTEX); vertex.More(); vertex.Next())
      builder.UpdateVertex(TopoDS::Vertex(vertex.Current()),
                           std::max(BRep_Tool::Tolerance(TopoDS::Vertex(vertex.Current())), standOff));
    ++turned;
  }
  // Both no match and several matches are refused, since a test that uses this part counts on one
  // turned side.
  if (turned != 1) throw std::runtime_error(std::string(name) + ": the part has no one plane side at x = 0");
  return done(copy, name);
}

// Builds a plate with a boss, rounds it, and then cuts it along a plane x = constant, so that the
// rounds end in open cross-sections. cutAt is measured from the boss's axis, and a value between
// -bossRadius and bossRadius goes through the boss.
kernel::Shape roundedBossCutThroughItsRounds(double side, double thickness, double bossRadius, double bossHeight,
                                             double roundRadius, double cutAt) {
  const char* name = "roundedBossCutThroughItsRounds";
  const TopoDS_Shape part =
      fuseShape(box(0, 0, 0, side, side, thickness),
                verticalCylinder(side / 2, side / 2, thickness, bossRadius, bossHeight), name);
  BRepFilletAPI_MakeFillet fillet(part);
  // Asking for both ends above mid-thickness keeps the plate's top outline and the circles at the
  // foot and the top of the boss, and drops the bottom outline and the plate's upright edges.
  for (const TopoDS_Edge& edge : edgesWhere(part, [&](const gp_Pnt& p, const gp_Pnt& q) {
         return p.Z() > thickness / 2 && q.Z() > thickness / 2;
       }))
    fillet.Add(roundRadius, edge);
  fillet.Build();
  if (!fillet.IsDone()) throw std::runtime_error(std::string(name) + ": the rounds failed");
  // The side at smaller x is removed. With side 100 and cutAt 5 the tool spans x = -100 to 55 and
  // the part from 55 to 100 remains. The tool ends at z = 2 * side, so the boss's top must be
  // lower than that.
  const double from = side / 2 + cutAt;
  return done(cutShape(fillet.Shape(), box(-side, -side, -side, side + from, 3 * side, 3 * side), name), name);
}

// The solids are put side by side without a boolean operation, so touching or overlapping ones
// stay separate. The result does not go through done(), which would refuse more than one solid; an
// empty list gives an empty compound.
kernel::Shape compoundOf(const std::vector<kernel::Shape>& solids) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const kernel::Shape& solid : solids) builder.Add(compound, solid.occ());
  return kernel::Shape::fromOcc(compound);
}

}  // namespace testsupport
