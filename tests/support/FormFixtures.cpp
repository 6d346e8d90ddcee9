// The thin-wall, arrangement, sweep, loft and sheet fixtures, built with OpenCASCADE
// directly so that the recognisers are checked against shapes they did not make.
#include "tests/support/FormFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

// The point is the corner with the smallest coordinates as long as the three sizes are positive,
// so callers place a box by that corner and never by its centre.
TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

// Joins the shapes from left to right, each one fused into the result so far. The list must hold
// at least one shape, because the first is read before the loop. The faces this leaves split along
// the joins are merged later by done.
TopoDS_Shape fused(std::initializer_list<TopoDS_Shape> shapes, const char* fixture) {
  auto it = shapes.begin();
  TopoDS_Shape result = *it;
  for (++it; it != shapes.end(); ++it) {
    BRepAlgoAPI_Fuse fuse(result, *it);
    // The fixture name leads the message because many fixtures share this helper, and the failure
    // would otherwise not tell which one broke.
    if (!fuse.IsDone()) throw std::runtime_error(std::string(fixture) + ": the fuse failed");
    result = fuse.Shape();
  }
  return result;
}

// Removes b from a. Callers let b stick out of a wherever the cut has to open a face, so that no
// face of the tool lies on the face being opened.
TopoDS_Shape cut(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
  BRepAlgoAPI_Cut operation(a, b);
  if (!operation.IsDone()) throw std::runtime_error(std::string(fixture) + ": the cut failed");
  return operation.Shape();
}

/// A prism of the closed polygon through the points, swept by v.
TopoDS_Shape prism(std::initializer_list<gp_Pnt> points, const gp_Vec& v, const char* fixture) {
  // Close adds the edge back to the first point, so the caller lists each corner once and does not
  // repeat the first. The points must follow each other round the outline.
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : points) polygon.Add(p);
  polygon.Close();
  // Standard_True accepts a flat face only: corners that do not lie in one plane leave IsDone
  // false and end in the exception below, not in a curved profile.
  BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
  if (!face.IsDone()) throw std::runtime_error(std::string(fixture) + ": the profile face failed");
  // The vector must lead out of the plane of the polygon, since a sweep within that plane encloses
  // no volume.
  return BRepPrimAPI_MakePrism(face.Face(), v).Shape();
}

/// The only solid, its faces on one surface merged, checked for validity.
kernel::Shape done(const TopoDS_Shape& shape, const char* fixture) {
  // The flags merge edges and faces but do not join B-splines. Without this step a fused shape
  // keeps the seams of its parts: in channelWithRib the side of the plate at x = 0 and the outer
  // face of the wall above it would stay two faces on one plane.
  ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
  unify.Build();
  TopExp_Explorer it(unify.Shape(), TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  // The solid is copied out before the explorer moves on to look for a second one. A second solid
  // means that parts of the fixture did not touch, or that a cut split it.
  TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  // This proves the topology and geometry consistent, not that the sizes are the ones asked for; a
  // wrong offset that still gives one valid solid passes.
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

kernel::Shape plateWithRib(double length, double width, double thickness, double ribLength, double ribThickness,
                           double ribHeight) {
  const char* name = "plateWithRib";
  return done(fused({box(0, 0, 0, length, width, thickness),
                     box((length - ribLength) / 2, (width - ribThickness) / 2, thickness, ribLength, ribThickness,
                         ribHeight)},
                    name),
              name);
}

// The second rib swaps the x and y sizes of the first. Both fill the same ribThickness x
// ribThickness column in the middle; the fuse counts it once, and done merges their level tops
// into one cross-shaped face.
kernel::Shape plateWithRibCross(double length, double width, double thickness, double ribLength, double ribThickness,
                                double ribHeight) {
  const char* name = "plateWithRibCross";
  return done(fused({box(0, 0, 0, length, width, thickness),
                     box((length - ribLength) / 2, (width - ribThickness) / 2, thickness, ribLength, ribThickness,
                         ribHeight),
                     box((length - ribThickness) / 2, (width - ribLength) / 2, thickness, ribThickness, ribLength,
                         ribHeight)},
                    name),
              name);
}

// Taking ribThickness off before halving makes spacing run from middle to middle. With width 0.06,
// spacing 0.02 and ribThickness 0.004 the ribs fill y = 0.018 to 0.022 and 0.038 to 0.042. Keep
// spacing above ribThickness, or the two ribs grow into one.
kernel::Shape plateWithTwoRibs(double length, double width, double thickness, double ribLength, double ribThickness,
                               double ribHeight, double spacing) {
  const char* name = "plateWithTwoRibs";
  const double x = (length - ribLength) / 2;
  return done(fused({box(0, 0, 0, length, width, thickness),
                     box(x, (width - spacing - ribThickness) / 2, thickness, ribLength, ribThickness, ribHeight),
                     box(x, (width + spacing - ribThickness) / 2, thickness, ribLength, ribThickness, ribHeight)},
                    name),
              name);
}

kernel::Shape plateWithDraftedRib(double length, double width, double thickness, double ribLength,
                                  double ribThickness, double ribHeight, double draftAngle) {
  const char* name = "plateWithDraftedRib";
  const double x = (length - ribLength) / 2;
  // Half the rib's width at its top, where the given thickness holds; the section is symmetric
  // about y.
  const double top = ribThickness / 2;
  const double y = width / 2;
  // The section in the plane x = x0, swept along x; its foot sinks into the plate.
  const double z0 = 0.5 * thickness;
  // Half the width at z0, found by following the slope down from the top. With ribThickness 0.004,
  // thickness 0.01, ribHeight 0.02 and a draft of 0.1 the drop is 0.025, so this is 0.002 + 0.025
  // * 0.1003, about 0.0045. Where the walls meet the plate's top face the half width is about
  // 0.0040.
  const double footBelow = top + (thickness + ribHeight - z0) * std::tan(draftAngle);
  const TopoDS_Shape rib = prism({gp_Pnt(x, y - footBelow, z0), gp_Pnt(x, y + footBelow, z0),
                                  gp_Pnt(x, y + top, thickness + ribHeight), gp_Pnt(x, y - top, thickness + ribHeight)},
                                 gp_Vec(ribLength, 0, 0), name);
  // The sunken part of the rib lies inside the plate and vanishes in the fuse, so the visible foot
  // is the line where the sloping walls cross the top face.
  return done(fused({box(0, 0, 0, length, width, thickness), rib}, name), name);
}

kernel::Shape channelWithRib(double length, double width, double thickness, double wallThickness, double wallHeight,
                             double ribThickness, double ribHeight) {
  const char* name = "channelWithRib";
  return done(fused({box(0, 0, 0, length, width, thickness), box(0, 0, thickness, wallThickness, width, wallHeight),
                     box(length - wallThickness, 0, thickness, wallThickness, width, wallHeight),
                     box(wallThickness, (width - ribThickness) / 2, thickness, length - 2 * wallThickness,
                         ribThickness, ribHeight)},
                    name),
              name);
}

kernel::Shape openBoxWithRib(double length, double width, double height, double wallThickness, double ribThickness,
                             double ribHeight) {
  const char* name = "openBoxWithRib";
  // The cavity starts wallThickness above the bottom but is as tall as the whole box, so it passes
  // the rim by wallThickness and leaves the top open. Length and width must each exceed twice
  // wallThickness.
  const TopoDS_Shape shell =
      cut(box(0, 0, 0, length, width, height),
          box(wallThickness, wallThickness, wallThickness, length - 2 * wallThickness, width - 2 * wallThickness, height),
          name);
  // The rib touches the floor and both end walls, so it joins the shell on three of its sides. A
  // ribHeight below height - wallThickness keeps its top under the rim.
  return done(fused({shell, box(wallThickness, (width - ribThickness) / 2, wallThickness, length - 2 * wallThickness,
                                ribThickness, ribHeight)},
                    name),
              name);
}

kernel::Shape openBoxWithBentRib(double length, double width, double height, double wallThickness,
                                 double ribThickness, double ribHeight, double ribReach) {
  const char* name = "openBoxWithBentRib";
  const TopoDS_Shape shell =
      cut(box(0, 0, 0, length, width, height),
          box(wallThickness, wallThickness, wallThickness, length - 2 * wallThickness, width - 2 * wallThickness, height),
          name);
  // The two legs have their middles at one third and two thirds of the outer length. With length
  // 0.12 and ribThickness 0.004 they start at x = 0.038 and 0.078.
  const double first = length / 3 - ribThickness / 2;
  const double second = 2 * length / 3 - ribThickness / 2;
  // The bar runs from the near side of the first leg to the far side of the second, 0.038 to 0.082
  // for the numbers above, and takes up the last ribThickness of the reach. It therefore overlaps
  // both leg ends and leaves no notch at the corners. For a space to remain inside the U, ribReach
  // must exceed ribThickness.
  return done(fused({shell, box(first, wallThickness, wallThickness, ribThickness, ribReach, ribHeight),
                     box(second, wallThickness, wallThickness, ribThickness, ribReach, ribHeight),
                     box(first, wallThickness + ribReach - ribThickness, wallThickness, second + ribThickness - first,
                         ribThickness, ribHeight)},
                    name),
              name);
}

// The same shell that the two ribbed boxes start from. The height must exceed wallThickness,
// because the cavity begins at that level and would otherwise not enter the block.
kernel::Shape openBox(double length, double width, double height, double wallThickness) {
  const char* name = "openBox";
  return done(cut(box(0, 0, 0, length, width, height),
                  box(wallThickness, wallThickness, wallThickness, length - 2 * wallThickness,
                      width - 2 * wallThickness, height),
                  name),
              name);
}

kernel::Shape cup(double radius, double height, double wallThickness) {
  const char* name = "cup";
  const TopoDS_Shape outer = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  // Raised by wallThickness to leave the floor, and kept at full height so that it overshoots the
  // rim by the same amount. The radius must be larger than wallThickness for the inner cylinder to
  // exist.
  const TopoDS_Shape inner = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, wallThickness), gp_Dir(0, 0, 1)),
                                                      radius - wallThickness, height)
                                 .Shape();
  return done(cut(outer, inner, name), name);
}

namespace {

/// The plate less every tool, in one cut.
kernel::Shape plateLess(double length, double width, double thickness, const TopTools_ListOfShape& tools,
                        const char* fixture) {
  TopTools_ListOfShape plate;
  plate.Append(box(0, 0, 0, length, width, thickness));
  // Built empty so that the whole list of tools can be handed over; nothing is computed until
  // Build, which needs both the arguments and the tools set first.
  BRepAlgoAPI_Cut operation;
  operation.SetArguments(plate);
  operation.SetTools(tools);
  operation.Build();
  if (!operation.IsDone()) throw std::runtime_error(std::string(fixture) + ": the cut failed");
  // Tools that together sever the plate are caught here, since done refuses more than one solid.
  return done(operation.Shape(), fixture);
}

// The cylinder runs from one thickness below the plate to one thickness above it, for a 0.01 plate
// from z = -0.01 to 0.02, so neither of its ends lies on a face of the plate.
TopoDS_Shape throughHole(double x, double y, double thickness, double radius) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, -thickness), gp_Dir(0, 0, 1)), radius, 3 * thickness).Shape();
}

/// A pocket centred on (x, y) of the top face, its length turned by angle from x.
TopoDS_Shape turnedPocket(double x, double y, double thickness, double length, double width, double depth,
                          double angle) {
  // The floor lies depth below the top face and the tool ends at z = 2 * thickness, clear above
  // the plate: with thickness 0.01 and depth 0.004 it spans 0.006 to 0.02. The depth must stay
  // below thickness, or the pocket becomes a through opening.
  const TopoDS_Shape pocket = box(x - length / 2, y - width / 2, thickness - depth, length, width, depth + thickness);
  gp_Trsf turn;
  // The axis goes through the pocket's own centre, so the turn changes its direction but not its
  // place, and being vertical it leaves the floor level.
  turn.SetRotation(gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), angle);
  return BRepBuilderAPI_Transform(pocket, turn, Standard_True).Shape();
}

// A full turn in radians.
constexpr double kTurn = 6.283185307179586;

}  // namespace

kernel::Shape plateWithHoleRow(double length, double width, double thickness, double holeRadius, int count,
                               double pitch) {
  const char* name = "plateWithHoleRow";
  // A count of zero would give the cut no tools at all, so it is refused before any geometry is
  // made.
  if (count < 1) throw std::runtime_error("plateWithHoleRow: the count must be positive");
  TopTools_ListOfShape holes;
  // The row has count - 1 gaps, and half of what they leave over goes before the first hole. With
  // length 0.1, pitch 0.02 and count 3 the holes sit at x = 0.03, 0.05 and 0.07; a single hole
  // lands at length / 2.
  const double start = (length - pitch * (count - 1)) / 2;
  for (int i = 0; i < count; ++i) holes.Append(throughHole(start + i * pitch, width / 2, thickness, holeRadius));
  return plateLess(length, width, thickness, holes, name);
}

kernel::Shape plateWithHoleCircle(double length, double width, double thickness, double holeRadius, int count,
                                  double circleRadius) {
  const char* name = "plateWithHoleCircle";
  if (count < 1) throw std::runtime_error("plateWithHoleCircle: the count must be positive");
  TopTools_ListOfShape holes;
  for (int i = 0; i < count; ++i) {
    // The product with the double kTurn comes first, so no integer division takes place. With
    // count 4 the angles are 0, a quarter, a half and three quarters of a turn; i stops short of
    // count, so no hole is cut twice.
    const double a = kTurn * i / count;
    holes.Append(throughHole(length / 2 + circleRadius * std::cos(a), width / 2 + circleRadius * std::sin(a),
                             thickness, holeRadius));
  }
  return plateLess(length, width, thickness, holes, name);
}

kernel::Shape plateWithPocketCircle(double length, double width, double thickness, double pocketLength,
                                    double pocketWidth, double pocketDepth, int count, double circleRadius) {
  const char* name = "plateWithPocketCircle";
  if (count < 1) throw std::runtime_error("plateWithPocketCircle: the count must be positive");
  TopTools_ListOfShape pockets;
  for (int i = 0; i < count; ++i) {
    const double a = kTurn * i / count;
    // The direction from the centre to the pocket is a, and a quarter turn more is the tangent
    // there. The first pocket, at a = 0 on the +x side, thus has its length along y. Dropping the
    // quarter turn would make the pockets point outwards like spokes.
    pockets.Append(turnedPocket(length / 2 + circleRadius * std::cos(a), width / 2 + circleRadius * std::sin(a),
                                thickness, pocketLength, pocketWidth, pocketDepth, a + kTurn / 4));
  }
  return plateLess(length, width, thickness, pockets, name);
}

kernel::Shape plateWithMirroredPockets(double length, double width, double thickness, double pocketLength,
                                       double pocketWidth, double pocketDepth, double angle, double offset) {
  const char* name = "plateWithMirroredPockets";
  TopTools_ListOfShape pockets;
  // Reflection in x = length / 2 takes a direction at angle to a half turn less angle, and a
  // rectangle looks the same after a half turn, so -angle on the other side is the exact mirror
  // image. At angle 0 or a quarter turn the two are also plain shifted copies of each other.
  pockets.Append(turnedPocket(length / 2 - offset, width / 2, thickness, pocketLength, pocketWidth, pocketDepth, angle));
  pockets.Append(turnedPocket(length / 2 + offset, width / 2, thickness, pocketLength, pocketWidth, pocketDepth, -angle));
  return plateLess(length, width, thickness, pockets, name);
}

// The end face stays parallel to the rectangle at z = 0, so dz is the height and not the length of
// the path: a sweep by (0.03, 0, 0.04) is 0.05 long but 0.04 high. With dz at zero the rectangle
// would slide within its own plane and enclose nothing.
kernel::Shape slantedBar(double width, double depth, double dx, double dy, double dz) {
  const char* name = "slantedBar";
  return done(prism({gp_Pnt(0, 0, 0), gp_Pnt(width, 0, 0), gp_Pnt(width, depth, 0), gp_Pnt(0, depth, 0)},
                    gp_Vec(dx, dy, dz), name),
              name);
}

kernel::Shape curvedBar(double innerRadius, double width, double height, double angle) {
  const char* name = "curvedBar";
  // Standard_True closes the outline. The innerRadius must not be negative, because the rectangle
  // would then cross the z axis it is turned about.
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(innerRadius, 0, 0), gp_Pnt(innerRadius + width, 0, 0),
                                     gp_Pnt(innerRadius + width, 0, height), gp_Pnt(innerRadius, 0, height), Standard_True);
  BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
  // The turn runs from +x towards +y. An angle short of a full turn leaves two flat end faces, the
  // first of them in the plane y = 0.
  return done(BRepPrimAPI_MakeRevol(face.Face(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), angle).Shape(), name);
}

kernel::Shape ruledSquareLoft(double bottomSide, double topSide, double height, double twist) {
  const char* name = "ruledSquareLoft";
  auto square = [](double side, double z, double turn) {
    BRepBuilderAPI_MakePolygon polygon;
    // The corners lie at half the diagonal from the axis, and the 0.5 puts them at 45 degrees so
    // that the sides run along x and y when turn is 0. For side 0.02 the radius is about 0.01414
    // and the first corner is (0.01, 0.01).
    for (int k = 0; k < 4; ++k) {
      const double a = turn + kTurn * (k + 0.5) / 4;
      const double r = side / std::sqrt(2.0);
      polygon.Add(gp_Pnt(r * std::cos(a), r * std::sin(a), z));
    }
    polygon.Close();
    return polygon.Wire();
  };
  // The first flag asks for a solid with its ends closed, the second for straight rulings between
  // the sections instead of a smooth surface.
  BRepOffsetAPI_ThruSections loft(Standard_True, Standard_True);
  // Both squares begin at the corner for k = 0 and go the same way round, so their corners differ
  // by size, height and twist alone. With a twist such as 0.3 the lower and upper edges of a wall
  // are skew lines, and the wall ruled between them is not flat.
  loft.AddWire(square(bottomSide, 0, 0));
  loft.AddWire(square(topSide, height, twist));
  loft.Build();
  if (!loft.IsDone()) throw std::runtime_error("ruledSquareLoft: the loft failed");
  return done(loft.Shape(), name);
}

kernel::Shape plateWithDraftedBoss(double length, double width, double thickness, double bossSide, double bossHeight,
                                   double draftAngle) {
  const char* name = "plateWithDraftedBoss";
  // A box bossSide wide whose walls lean in about its foot, on the top face.
  const TopoDS_Shape block = box((length - bossSide) / 2, (width - bossSide) / 2, thickness, bossSide, bossSide, bossHeight);
  BRepOffsetAPI_DraftAngle drafting(block);
  // The neutral plane: where a wall crosses it the wall stays put, so the foot keeps bossSide and
  // the narrowing happens above. With bossSide 0.03, bossHeight 0.02 and a draft of 0.1 the top is
  // 0.03 - 2 * 0.02 * 0.1003, about 0.026 wide. That value must stay positive.
  const gp_Pln foot(gp_Pnt(0, 0, thickness), gp_Dir(0, 0, 1));
  for (TopExp_Explorer it(block, TopAbs_FACE); it.More(); it.Next()) {
    const TopoDS_Face& face = TopoDS::Face(it.Current());
    BRepAdaptor_Surface surface(face);
    // Picks the four walls. Their normals are level, with a z part of 0, while those of the top
    // and bottom have one of 1 or -1, so 0.5 parts them with room for rounding.
    if (surface.GetType() != GeomAbs_Plane || std::abs(surface.Plane().Axis().Direction().Z()) > 0.5) continue;
    drafting.Add(face, gp_Dir(0, 0, 1), draftAngle, foot);
    // Asked after each face, so that a wall the algorithm refuses is told apart from a draft that
    // fails as a whole in Build.
    if (!drafting.AddDone()) throw std::runtime_error("plateWithDraftedBoss: a wall cannot be drafted");
  }
  drafting.Build();
  if (!drafting.IsDone()) throw std::runtime_error("plateWithDraftedBoss: the draft failed");
  return done(fused({box(0, 0, 0, length, width, thickness), drafting.Shape()}, name), name);
}

namespace {

/// The bend and flange beyond the end section of a base: the section (in the plane x = end,
/// facing +x when outward is 1, -x when -1) turned up about a line above the base, then swept on.
TopoDS_Shape bendAndFlange(double end, double outward, double width, double thickness, double bendRadius,
                           double angle, double flangeLength, const char* fixture) {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(end, 0, 0), gp_Pnt(end, width, 0), gp_Pnt(end, width, thickness),
                                     gp_Pnt(end, 0, thickness), Standard_True);
  // This section has the same outline as the end face of the base box, which is what lets the
  // later fuse join bend and base over a full face.
  BRepBuilderAPI_MakeFace section(polygon.Wire(), Standard_True);
  if (!section.IsDone()) throw std::runtime_error(std::string(fixture) + ": the end section failed");
  // Turning about -y carries a section facing +x up and over; about +y one facing -x.
  const gp_Ax1 axis(gp_Pnt(end, 0, thickness + bendRadius), gp_Dir(0, -outward, 0));
  BRepPrimAPI_MakeRevol bend(section.Face(), axis, angle);
  if (!bend.IsDone()) throw std::runtime_error(std::string(fixture) + ": the bend failed");
  // The section as it stands after the turn. Sweeping this very face makes the flange start
  // exactly where the bend ends.
  const TopoDS_Shape last = bend.LastShape();
  // The direction in which the bend ends, so the flange leaves it without a kink. For outward 1 a
  // quarter turn gives straight up, (0, 0, flangeLength); a half turn gives (-flangeLength, 0, 0),
  // back over the base with a gap of 2 * bendRadius above its top face.
  const gp_Vec along(outward * std::cos(angle) * flangeLength, 0, std::sin(angle) * flangeLength);
  const TopoDS_Shape flange = BRepPrimAPI_MakePrism(last, along).Shape();
  return fused({bend.Shape(), flange}, fixture);
}

}  // namespace

kernel::Shape bentSheet(double length, double width, double thickness, double bendRadius, double angle,
                        double flangeLength) {
  const char* name = "bentSheet";
  // The sides of base, bend and flange at y = 0 lie in one plane, as do those at y = width, so
  // done merges each set into a single face that follows the sheet's profile.
  return done(fused({box(0, 0, 0, length, width, thickness),
                     bendAndFlange(length, 1, width, thickness, bendRadius, angle, flangeLength, name)},
                    name),
              name);
}

kernel::Shape channelSheet(double length, double width, double thickness, double bendRadius, double angle,
                           double flangeLength) {
  const char* name = "channelSheet";
  // The second call mirrors the first at x = 0 by its outward of -1, with the same angle and
  // length. At a half turn both flanges lie over the base and meet once flangeLength reaches half
  // of length.
  return done(fused({box(0, 0, 0, length, width, thickness),
                     bendAndFlange(length, 1, width, thickness, bendRadius, angle, flangeLength, name),
                     bendAndFlange(0, -1, width, thickness, bendRadius, angle, flangeLength, name)},
                    name),
              name);
}

kernel::Shape sheetWithFlangeAndHem(double length, double width, double thickness, double bendRadius,
                                    double flangeLength, double hemLength) {
  const char* name = "sheetWithFlangeAndHem";
  const double halfTurn = 3.14159265358979323846;
  // The hem's half turn from the x = 0 end sends it towards +x, so it covers the base from x = 0
  // to hemLength and stays open by 2 * bendRadius: 0.002 for a radius of 0.001.
  return done(fused({box(0, 0, 0, length, width, thickness),
                     bendAndFlange(length, 1, width, thickness, bendRadius, halfTurn / 2, flangeLength, name),
                     bendAndFlange(0, -1, width, thickness, bendRadius, halfTurn, hemLength, name)},
                    name),
              name);
}

namespace {

/// One piece of a miter flange along the edge y = 0, z = thickness from x = from to x = to:
/// the plate's end section turned up about a line bendRadius above the edge, the wall, the
/// second bend out over -y, the brim.
TopoDS_Shape miterPiece(double from, double to, double thickness, const MiterFlangeShape& flange, const char* fixture) {
  const double r = flange.bendRadius;
  const double t = thickness;
  // Makes both bend sections, the corners given in order round the outline and the closing edge
  // added here.
  auto section = [&](std::initializer_list<gp_Pnt> corners) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : corners) polygon.Add(p);
    polygon.Close();
    BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
    if (!face.IsDone()) throw std::runtime_error(std::string(fixture) + ": a section failed");
    return face.Face();
  };
  const double pi = 3.14159265358979323846;
  // The first bend: the end section at y = 0, turned about -x so that it rises over -y.
  BRepPrimAPI_MakeRevol first(section({gp_Pnt(from, 0, 0), gp_Pnt(to, 0, 0), gp_Pnt(to, 0, t), gp_Pnt(from, 0, t)}),
                              gp_Ax1(gp_Pnt(0, 0, t + r), gp_Dir(-1, 0, 0)), pi / 2);
  // The height of the wall's top, where the second bend's centre lies.
  const double wallTop = t + flange.height - t - r;
  // The wall fills y = -(r + t) to -r between the two bends and needs height above 2 * r + t to
  // have any length. With r and t both 0.001 and height 0.01, wallTop is 0.009 and the wall 0.007
  // long; the second bend adds r + t, so the brim's top lies at 0.011, which is t + height.
  const TopoDS_Shape wall = BRepPrimAPI_MakePrism(first.LastShape(), gp_Vec(0, 0, wallTop - (t + r))).Shape();
  // The second bend: the wall's top turned about +x, out over -y.
  BRepPrimAPI_MakeRevol second(
      section({gp_Pnt(from, -r - t, wallTop), gp_Pnt(to, -r - t, wallTop), gp_Pnt(to, -r, wallTop), gp_Pnt(from, -r, wallTop)}),
      gp_Ax1(gp_Pnt(0, -(2 * r + t), wallTop), gp_Dir(1, 0, 0)), pi / 2);
  // The second bend ends at y = -(2 * r + t), so this sweep brings the brim's edge to y = -(r +
  // brim). With r and t at 0.001 and brim 0.008 it adds 0.006 and ends at -0.009. The brim must be
  // larger than r + t.
  const TopoDS_Shape brim = BRepPrimAPI_MakePrism(second.LastShape(), gp_Vec(0, -(flange.brim - r - t), 0)).Shape();
  return fused({first.Shape(), wall, second.Shape(), brim}, fixture);
}

/// What of the shape lies on the side of the plane through point with normal that keep is on.
TopoDS_Shape keepSide(const TopoDS_Shape& shape, const gp_Pnt& point, const gp_Dir& normal, const gp_Pnt& keep,
                      const char* fixture) {
  // An unbounded plane. The sign of its normal does not matter, because the keep point alone
  // chooses the half-space; that point must not lie on the plane itself.
  const TopoDS_Face plane = BRepBuilderAPI_MakeFace(gp_Pln(point, normal)).Face();
  BRepAlgoAPI_Common common(shape, BRepPrimAPI_MakeHalfSpace(plane, keep).Solid());
  if (!common.IsDone()) throw std::runtime_error(std::string(fixture) + ": a miter cut failed");
  return common.Shape();
}

}  // namespace

kernel::Shape plateWithMiterFlange(double length, double width, double thickness, const MiterFlangeShape& flange,
                                   bool twoEdges) {
  const char* name = "plateWithMiterFlange";
  const TopoDS_Shape plate = box(0, 0, 0, length, width, thickness);
  // With one edge both offsets apply to the edge y = 0 and gap is not used. With two, startOffset
  // is taken at x = 0 on the first edge and endOffset at y = width on the second.
  if (!twoEdges)
    return done(fused({plate, miterPiece(flange.startOffset, length - flange.endOffset, thickness, flange, name)}, name),
                name);
  // Round the corner (length, 0): the second piece is the first kind turned a quarter about z.
  const double beyond = 2 * (flange.height + flange.brim + thickness);
  const gp_Pnt corner(length, 0, thickness);
  // The normal of the vertical plane that halves the corner. That plane leaves the corner towards
  // +x and -y, midway between the outward directions of the two pieces.
  const gp_Dir half(std::sqrt(0.5), std::sqrt(0.5), 0);
  // The piece is built past the corner first, because its cut is slanted: the further out the brim
  // reaches, the further beyond x = length it has to run. The plane is then drawn back by gap / 2
  // along its normal, so a gap of 0.002 leaves 0.001 on either side, measured square to the plane.
  const TopoDS_Shape along = keepSide(miterPiece(flange.startOffset, length + beyond, thickness, flange, name),
                                      corner.Translated(gp_Vec(half) * (-flange.gap / 2)), half, gp_Pnt(0, 0, 0), name);
  gp_Trsf quarter;
  // Takes (x, y) to (-y, x): the run along x becomes a run along y, and the outward side -y
  // becomes +x.
  quarter.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3.14159265358979323846 / 2);
  gp_Trsf place;
  place.SetTranslation(gp_Vec(length, 0, 0));
  // The product applies the quarter turn first and the shift second, so (0.02, -0.005) goes to
  // (0.005, 0.02) and then to (length + 0.005, 0.02). In the other order the shift would be turned
  // too and the piece would miss the edge x = length. The overrun at -beyond ends up past the
  // corner, at negative y.
  const TopoDS_Shape turned =
      BRepBuilderAPI_Transform(miterPiece(-beyond, width - flange.endOffset, thickness, flange, name), place * quarter, true)
          .Shape();
  // The same plane moved the other way, with a keep point on the second edge's side.
  const TopoDS_Shape round = keepSide(turned, corner.Translated(gp_Vec(half) * (flange.gap / 2)), half,
                                      gp_Pnt(length, width, 0), name);
  // With a gap above zero the two pieces do not touch, and it is the plate that makes them one
  // solid.
  return done(fused({plate, along, round}, name), name);
}

// The wall starts at z = 0 and shares the end strip of the base, so flangeLength counts from the
// bottom face: with thickness 0.002 and flangeLength 0.03 it rises 0.028 above the top face. A
// flangeLength no larger than thickness would leave no wall standing.
kernel::Shape sharpCorneredSheet(double length, double width, double thickness, double flangeLength) {
  const char* name = "sharpCorneredSheet";
  return done(fused({box(0, 0, 0, length, width, thickness), box(length - thickness, 0, 0, thickness, width, flangeLength)},
                    name),
              name);
}

kernel::Shape bentSheetWithWindow(double length, double width, double thickness, double bendRadius, double angle,
                                  double flangeLength, double windowWidth, double windowLength) {
  const char* name = "bentSheetWithWindow";
  // The same build as bentSheet, but left as a raw shape because the window is still to be cut;
  // merging and checking happen once, at the end.
  const TopoDS_Shape sheet = fused({box(0, 0, 0, length, width, thickness),
                                    bendAndFlange(length, 1, width, thickness, bendRadius, angle, flangeLength, name)},
                                   name);
  // Where the wall leaves the bend on its inner face, the way it runs, and across it to its outer face.
  const gp_Pnt wallStart(length + bendRadius * std::sin(angle), 0, thickness + bendRadius - bendRadius * std::cos(angle));
  // These directions repeat those of bendAndFlange for outward 1 and must change along with it. At
  // a quarter turn along is +z and across is +x.
  const gp_Vec along(std::cos(angle), 0, std::sin(angle));
  const gp_Vec across(std::sin(angle), 0, -std::cos(angle));
  const gp_Vec sideways(0, 1, 0);
  // Half of the spare length and width goes before the window, and the corner is backed off by one
  // thickness on the inner side. With flangeLength 0.04 and windowLength 0.02 the window starts
  // 0.01 up the wall. The window must be smaller than the wall both ways to keep a closed rim.
  const gp_Pnt corner = wallStart.Translated(along * ((flangeLength - windowLength) / 2) +
                                             sideways * ((width - windowWidth) / 2) - across * thickness);
  // Three thicknesses deep: one before the wall, one through it and one beyond. At a half turn the
  // tool starts at z = 2 * bendRadius, so it stays out of the base only if that is at least
  // thickness.
  const TopoDS_Shape window =
      prism({corner, corner.Translated(sideways * windowWidth),
             corner.Translated(sideways * windowWidth + along * windowLength), corner.Translated(along * windowLength)},
            across * (3 * thickness), name);
  return done(cut(sheet, window, name), name);
}

}  // namespace testsupport
