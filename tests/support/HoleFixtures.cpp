// The hole fixtures, made with OpenCASCADE directly: boxes cut by cylinders, cones and
// revolved profiles.
#include "tests/support/HoleFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

// Takes the bare solid out of whatever container the cut returned. A tool that misses nothing of
// the plate, or one that splits it in two, ends in an exception here instead of a misleading
// fixture.
TopoDS_Shape onlySolid(const TopoDS_Shape& shape, const char* fixture) {
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return solid;
}

// One corner is at the origin, so the bottom is at z = 0 and the top at z = thickness; the hole
// profiles below count their heights from there.
TopoDS_Shape plate(double length, double width, double thickness) {
  return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), length, width, thickness).Shape();
}

// Takes all tools in a single operation, so tools that cross or overlap need not be fused first.
// It checks only that the operation finished; the result's solids are checked later by onlySolid.
TopoDS_Shape cut(const TopoDS_Shape& a, const TopTools_ListOfShape& tools, const char* fixture) {
  TopTools_ListOfShape arguments;
  arguments.Append(a);
  BRepAlgoAPI_Cut operation;
  operation.SetArguments(arguments);
  operation.SetTools(tools);
  operation.Build();
  if (!operation.IsDone()) throw std::runtime_error(std::string(fixture) + ": the cut failed");
  return operation.Shape();
}

TopoDS_Shape cut(const TopoDS_Shape& a, const TopoDS_Shape& tool, const char* fixture) {
  TopTools_ListOfShape tools;
  tools.Append(tool);
  return cut(a, tools, fixture);
}

/// A solid of revolution about the vertical line through (x, y): the profile is a list of
/// (height, radius) points, turned about the axis; the profile closes along the axis.
TopoDS_Shape revolvedTool(double x, double y, const std::vector<std::pair<double, double>>& profile,
                          const char* fixture) {
  BRepBuilderAPI_MakePolygon polygon;
  // Starts on the axis at the profile's first height, which closes the tool's lower end with a
  // flat disc. Where the first radius is 0 the next point coincides with this one, and MakePolygon
  // adds no edge between them. The profile must not be empty, since front() and back() are read
  // unchecked.
  polygon.Add(gp_Pnt(x, y, profile.front().first));
  // Two neighbouring pairs with the same height make a flat ring, and two with the same radius
  // make a cylinder. Radii must not be negative, or the outline would cross the axis it is turned
  // about.
  for (const auto& [z, r] : profile) polygon.Add(gp_Pnt(x + r, y, z));
  polygon.Add(gp_Pnt(x, y, profile.back().first));
  polygon.Close();
  // Standard_True accepts only a planar wire; the outline is flat because its points all share the
  // same y.
  BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
  if (!face.IsDone()) throw std::runtime_error(std::string(fixture) + ": the profile is not planar");
  BRepPrimAPI_MakeRevol revolution(face.Face(), gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), 2 * M_PI);
  if (!revolution.IsDone()) throw std::runtime_error(std::string(fixture) + ": the revolution failed");
  return revolution.Shape();
}

// The common last step of the fixtures here: the solid is checked before it is wrapped as a kernel
// shape.
kernel::Shape done(const TopoDS_Shape& shape, const char* fixture) {
  return kernel::Shape::fromOcc(onlySolid(shape, fixture));
}

/// The axial length of a 118 degree drill cone narrowing from r0 to r1.
double drillConeLength(double r0, double r1) { return (r0 - r1) / std::tan(59.0 * M_PI / 180.0); }

/// The plate with a hole turned about the vertical line through its middle, the hole's profile
/// given as (height, radius) pairs from its bottom up.
kernel::Shape plateWithTurnedHole(double length, double width, double thickness,
                                  const std::vector<std::pair<double, double>>& profile, const char* fixture) {
  // The tool stands at the plate's middle, and its profile's heights are the plate's own z values,
  // so pairs below 0 or above thickness lie outside the material.
  return done(cut(plate(length, width, thickness), revolvedTool(length / 2, width / 2, profile, fixture), fixture),
              fixture);
}

}  // namespace

// The tool is a through hole that widens into a cone ending at the top face. The sink's depth
// follows from the two radii and the angle, and must stay below the thickness for a cylindrical
// part to remain.
kernel::Shape plateWithCountersunkHole(double length, double width, double thickness, double holeRadius,
                                       double sinkRadius, double sinkAngle) {
  const char* name = "plateWithCountersunkHole";
  // sinkAngle is the cone's full angle in radians, hence the half. Radii of 0.003 and 0.006 with a
  // right angle give a depth of 0.003.
  const double sinkDepth = (sinkRadius - holeRadius) / std::tan(sinkAngle / 2);
  const double x = length / 2, y = width / 2;
  // The profile runs from -thickness to 2 * thickness, so the tool's ends are clear of both faces.
  // Above the top it keeps sinkRadius, which leaves the rim at exactly that radius.
  return done(cut(plate(length, width, thickness),
                  revolvedTool(x, y,
                               {{-thickness, holeRadius},
                                {thickness - sinkDepth, holeRadius},
                                {thickness, sinkRadius},
                                {2 * thickness, sinkRadius}},
                               name),
                  name),
              name);
}

kernel::Shape plateWithTaperedHole(double length, double width, double thickness, double topRadius,
                                   double bottomRadius) {
  const char* name = "plateWithTaperedHole";
  // The cone continued past both faces so that the cut leaves clean rims.
  const double slope = (topRadius - bottomRadius) / thickness;
  // Thickness 0.02 with radii 0.006 and 0.004 gives a slope of 0.1, so the tool ends 0.005 outside
  // each face with radii 0.0065 and 0.0035, while the rims keep the given sizes. The smaller end
  // must stay above 0, which for a hole widening upwards means topRadius below five times
  // bottomRadius.
  const double extra = 0.25 * thickness;
  return plateWithTurnedHole(length, width, thickness,
                             {{-extra, bottomRadius - slope * extra}, {thickness + extra, topRadius + slope * extra}},
                             name);
}

// The taper runs from the top face down to the shoulder, and a drill point closes the hole below
// it.
kernel::Shape plateWithDrilledTaperedHole(double length, double width, double thickness, double topRadius,
                                          double shoulderRadius, double holeDepth) {
  const char* name = "plateWithDrilledTaperedHole";
  // holeDepth is measured to the shoulder, so the drill point lies deeper still; the plate must be
  // thick enough for both if the hole is to stay blind.
  const double shoulder = thickness - holeDepth;
  // The cone continued past the top face so that the cut leaves a clean rim.
  const double slope = (topRadius - shoulderRadius) / holeDepth;
  // Only the upper end is extended, along the same slope. Thickness 0.02, depth 0.01 and radii
  // 0.006 and 0.004 give a slope of 0.2 and a radius of 0.007 at 0.005 above the top.
  const double extra = 0.25 * thickness;
  return plateWithTurnedHole(length, width, thickness,
                             {{shoulder - drillConeLength(shoulderRadius, 0.0), 0.0},
                              {shoulder, shoulderRadius},
                              {thickness + extra, topRadius + slope * extra}},
                             name);
}

// The hole's drill cone stops short of its tip at a flat floor of floorRadius, so the profile
// starts at that radius instead of at 0.
kernel::Shape plateWithFlatDrilledHole(double length, double width, double thickness, double holeRadius,
                                       double holeDepth, double floorRadius) {
  const char* name = "plateWithFlatDrilledHole";
  // holeDepth reaches only to where the cone begins. Narrowing from 0.005 to 0.001 takes about
  // 0.0024 more, and the floor lies that much deeper. floorRadius must be smaller than holeRadius
  // for the cone to point down.
  const double coneBottom = thickness - holeDepth - drillConeLength(holeRadius, floorRadius);
  return plateWithTurnedHole(length, width, thickness,
                             {{coneBottom, floorRadius},
                              {thickness - holeDepth, holeRadius},
                              {2 * thickness, holeRadius}},
                             name);
}

kernel::Shape plateWithBlindCounterboredHole(double length, double width, double thickness, double holeRadius,
                                             double holeDepth, double boreRadius, double boreDepth) {
  const char* name = "plateWithBlindCounterboredHole";
  // The first pair's full radius makes a flat floor. The two pairs at thickness - boreDepth form
  // the flat seat between hole and bore, so boreDepth must be less than holeDepth and boreRadius
  // greater than holeRadius.
  return plateWithTurnedHole(length, width, thickness,
                             {{thickness - holeDepth, holeRadius},
                              {thickness - boreDepth, holeRadius},
                              {thickness - boreDepth, boreRadius},
                              {2 * thickness, boreRadius}},
                             name);
}

// Has the same seat between bore and hole as the blind counterbored plate, but ends in a drill
// point.
kernel::Shape plateWithDrilledCounterboredHole(double length, double width, double thickness, double holeRadius,
                                               double holeDepth, double boreRadius, double boreDepth) {
  const char* name = "plateWithDrilledCounterboredHole";
  const double shoulder = thickness - holeDepth;
  // Starting at radius 0 puts the tip on the axis. With a hole radius of 0.005 the tip is about
  // 0.003 below the shoulder, and holeDepth does not include it.
  return plateWithTurnedHole(length, width, thickness,
                             {{shoulder - drillConeLength(holeRadius, 0.0), 0.0},
                              {shoulder, holeRadius},
                              {thickness - boreDepth, holeRadius},
                              {thickness - boreDepth, boreRadius},
                              {2 * thickness, boreRadius}},
                             name);
}

kernel::Shape plateWithDrilledCountersunkHole(double length, double width, double thickness, double holeRadius,
                                              double holeDepth, double sinkRadius, double sinkAngle) {
  const char* name = "plateWithDrilledCountersunkHole";
  const double shoulder = thickness - holeDepth;
  // Both depths count from the top face, so sinkDepth must be less than holeDepth to leave a
  // cylinder between the sink and the drill point. As above, the angle is the full one, in
  // radians.
  const double sinkDepth = (sinkRadius - holeRadius) / std::tan(sinkAngle / 2);
  return plateWithTurnedHole(length, width, thickness,
                             {{shoulder - drillConeLength(holeRadius, 0.0), 0.0},
                              {shoulder, holeRadius},
                              {thickness - sinkDepth, holeRadius},
                              {thickness, sinkRadius},
                              {2 * thickness, sinkRadius}},
                             name);
}

// A wide drilling from the top narrows through a drill cone into a smaller hole that goes right
// through.
kernel::Shape plateWithCounterdrilledHole(double length, double width, double thickness, double holeRadius,
                                          double drillRadius, double drillDepth) {
  const char* name = "plateWithCounterdrilledHole";
  // drillDepth covers only the full-width part. Thickness 0.020, drillDepth 0.008 and radii 0.006
  // and 0.003 start the cone at z = 0.012 and end it at about 0.0102, which must stay above the
  // bottom face.
  const double coneBottom = thickness - drillDepth - drillConeLength(drillRadius, holeRadius);
  return plateWithTurnedHole(length, width, thickness,
                             {{-thickness, holeRadius},
                              {coneBottom, holeRadius},
                              {thickness - drillDepth, drillRadius},
                              {2 * thickness, drillRadius}},
                             name);
}

// Holds two drill cones: one between the wide and the narrow part, and one closing the blind end.
kernel::Shape plateWithDrilledCounterdrilledHole(double length, double width, double thickness, double holeRadius,
                                                 double holeDepth, double drillRadius, double drillDepth) {
  const char* name = "plateWithDrilledCounterdrilledHole";
  const double shoulder = thickness - holeDepth;
  // The narrow part runs from the shoulder up to coneBottom, so holeDepth must exceed drillDepth
  // plus the length of the upper cone, or the profile would double back on itself.
  const double coneBottom = thickness - drillDepth - drillConeLength(drillRadius, holeRadius);
  return plateWithTurnedHole(length, width, thickness,
                             {{shoulder - drillConeLength(holeRadius, 0.0), 0.0},
                              {shoulder, holeRadius},
                              {coneBottom, holeRadius},
                              {thickness - drillDepth, drillRadius},
                              {2 * thickness, drillRadius}},
                             name);
}

kernel::Shape plateWithGroovedHole(double length, double width, double thickness, double holeRadius,
                                   double grooveRadius, double grooveWidth) {
  const char* name = "plateWithGroovedHole";
  // Centres the groove in the thickness: 0.020 with a groove 0.004 wide puts its walls at z =
  // 0.008 and 0.012.
  const double low = (thickness - grooveWidth) / 2;
  // The paired heights at low and low + grooveWidth are the groove's two flat walls. grooveRadius
  // must be greater than holeRadius for the groove to open outwards from the hole.
  return plateWithTurnedHole(length, width, thickness,
                             {{-thickness, holeRadius},
                              {low, holeRadius},
                              {low, grooveRadius},
                              {low + grooveWidth, grooveRadius},
                              {low + grooveWidth, holeRadius},
                              {2 * thickness, holeRadius}},
                             name);
}

// The two axes cross at the middle of the plate, and both cylinders go to one cut as separate
// tools.
kernel::Shape plateWithCrossedHoles(double length, double width, double thickness, double radius, double crossRadius) {
  const char* name = "plateWithCrossedHoles";
  TopTools_ListOfShape tools;
  tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(length / 2, width / 2, -thickness), gp_Dir(0, 0, 1)), radius,
                                        3 * thickness)
                   .Shape());
  // Runs along x from -length to 2 * length, past both end faces. crossRadius must be less than
  // half the thickness, or the hole would break through the top and bottom faces.
  tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-length, width / 2, thickness / 2), gp_Dir(1, 0, 0)), crossRadius,
                                        3 * length)
                   .Shape());
  return done(cut(plate(length, width, thickness), tools, name), name);
}

kernel::Shape plateWithHalfHoleAtEdge(double length, double width, double thickness, double radius) {
  const char* name = "plateWithHalfHoleAtEdge";
  // The axis lies in the end face x = length, so only half the cylinder meets material and the
  // hole is an open half round in that face.
  return done(cut(plate(length, width, thickness),
                  BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(length, width / 2, -thickness), gp_Dir(0, 0, 1)), radius,
                                           3 * thickness)
                      .Shape(),
                  name),
              name);
}

// The side outline is drawn in the plane y = 0 and swept along y. Its top slopes from lowHeight at
// x = 0 to highHeight at x = length, so the upright hole meets it in an ellipse.
kernel::Shape wedgeWithThroughHole(double length, double width, double lowHeight, double highHeight, double radius) {
  const char* name = "wedgeWithThroughHole";
  BRepBuilderAPI_MakePolygon side;
  side.Add(gp_Pnt(0, 0, 0));
  side.Add(gp_Pnt(length, 0, 0));
  side.Add(gp_Pnt(length, 0, highHeight));
  side.Add(gp_Pnt(0, 0, lowHeight));
  side.Close();
  const TopoDS_Shape wedge =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(side.Wire(), Standard_True).Face(), gp_Vec(0, width, 0)).Shape();
  // The drill runs from -highHeight to 2 * highHeight, which clears the sloping top as long as
  // highHeight really is the greater height.
  return done(cut(wedge,
                  BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(length / 2, width / 2, -highHeight), gp_Dir(0, 0, 1)),
                                           radius, 3 * highHeight)
                      .Shape(),
                  name),
              name);
}

// Lays the holes out row by row on a nearly square grid, with a margin of one pitch between the
// outer axes and the plate's edges. holeRadius must stay below half the pitch to keep neighbouring
// holes apart.
kernel::Shape plateWithHoleArray(double thickness, double holeRadius, int count, double pitch) {
  const char* name = "plateWithHoleArray";
  if (count < 1) throw std::runtime_error("plateWithHoleArray: the count must be positive");
  // Finds the smallest number of columns whose square holds the count, using whole numbers only.
  // For 7 holes that is 3.
  int columns = 1;
  while (columns * columns < count) ++columns;
  // Division rounded up: 7 holes in 3 columns need 3 rows, the last of them holding one hole.
  const int rows = (count + columns - 1) / columns;
  TopTools_ListOfShape holes;
  // The remainder picks the column and the quotient the row: with 3 columns, hole 4 lands at (2 *
  // pitch, 2 * pitch).
  for (int k = 0; k < count; ++k)
    holes.Append(BRepPrimAPI_MakeCylinder(
                     gp_Ax2(gp_Pnt(pitch * (k % columns + 1), pitch * (k / columns + 1), -thickness), gp_Dir(0, 0, 1)),
                     holeRadius, 3 * thickness)
                     .Shape());
  // One pitch more than the last axis in each direction: 3 columns and 3 rows make a plate 4 *
  // pitch square.
  return done(cut(plate(pitch * (columns + 1), pitch * (rows + 1), thickness), holes, name), name);
}

// Each place is x, y and radius, in that order; the depth is common to all the holes.
kernel::Shape plateWithBlindHolesAt(double length, double width, double thickness, double holeDepth,
                                    const std::vector<std::array<double, 3>>& places) {
  const char* name = "plateWithBlindHolesAt";
  if (places.empty()) throw std::runtime_error("plateWithBlindHolesAt: no hole");
  TopTools_ListOfShape holes;
  // Each cylinder starts at the hole's flat floor and ends at 2 * thickness, well above the top,
  // so the floor is the only end that touches the plate.
  for (const auto& place : places)
    holes.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(place[0], place[1], thickness - holeDepth), gp_Dir(0, 0, 1)),
                                          place[2], holeDepth + thickness)
                     .Shape());
  return done(cut(plate(length, width, thickness), holes, name), name);
}

// Works out the positions and leaves the cutting to plateWithBlindHolesAt, so later errors carry
// that function's name.
kernel::Shape plateWithBlindHoleRow(double length, double width, double thickness, double holeRadius,
                                    double holeDepth, int count, double pitch) {
  if (count < 1) throw std::runtime_error("plateWithBlindHoleRow: the count must be positive");
  // A row has one gap fewer than it has holes. Length 0.10, pitch 0.02 and 3 holes give a span of
  // 0.04 and axes at x = 0.03, 0.05 and 0.07.
  const double span = pitch * (count - 1);
  std::vector<std::array<double, 3>> places;
  for (int i = 0; i < count; ++i) places.push_back({(length - span) / 2 + i * pitch, width / 2, holeRadius});
  return plateWithBlindHolesAt(length, width, thickness, holeDepth, places);
}

// Bores the block along x first, then cuts all the upright drillings together. Bore and drillings
// share the middle plane y = width / 2, so their axes meet.
kernel::Shape blockWithDrillingsIntoBore(double length, double width, double height, double boreRadius,
                                         double boreHeight, double boreStart, double drillRadius, double drillEnd,
                                         const std::vector<double>& drillings, bool topPlaneAtFirstDrilling) {
  const char* name = "blockWithDrillingsIntoBore";
  TopoDS_Shape block = plate(length, width, height);
  // Both ways give the same box; only the origin of the top face's plane differs. Without
  // drillings there is no point to put it on, so the plain box stays.
  if (topPlaneAtFirstDrilling && !drillings.empty()) {
    // The block swept down from its top face, whose plane has its origin on the first drilling.
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(0, 0, height), gp_Pnt(length, 0, height), gp_Pnt(length, width, height),
                                       gp_Pnt(0, width, height), Standard_True);
    const gp_Pln top(gp_Ax3(gp_Pnt(drillings.front(), width / 2, height), gp_Dir(0, 0, 1)));
    // The plane is handed over explicitly, because a face made from the wire alone would get a
    // plane with an origin of OpenCASCADE's choosing.
    BRepBuilderAPI_MakeFace face(top, outline.Wire());
    if (!face.IsDone()) throw std::runtime_error(std::string(name) + ": the top face failed");
    block = BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, 0, -height)).Shape();
  }
  // The bore starts outside the block, so that it ends on its own floor or beyond the block.
  const double from = boreStart > 0.0 ? boreStart : -length;
  // The length makes the bore end at x = 2 * length whatever its start. A positive boreStart gives
  // it a flat floor inside the block; otherwise it enters at -length and passes right through.
  block = cut(block,
              BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(from, width / 2, boreHeight), gp_Dir(1, 0, 0)), boreRadius,
                                       2 * length - from)
                  .Shape(),
              name);
  // drillEnd is the z of a drilling's lower end, not a depth. Within the bore's height range the
  // drilling opens into the bore; below it, the drilling goes on past the bore.
  TopTools_ListOfShape tools;
  for (double x : drillings)
    tools.Append(
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, width / 2, drillEnd), gp_Dir(0, 0, 1)), drillRadius, 2 * height)
            .Shape());
  // With no drillings the second cut is skipped, and the block with its bore alone is checked and
  // returned.
  return done(tools.IsEmpty() ? block : cut(block, tools, name), name);
}

// The drill starts at x = 2 * radius and runs inwards for radius + holeDepth, so its flat floor is
// at radius - holeDepth. A radius of 0.020 and a depth of 0.005 put it at x = 0.015, the depth
// being measured from the round side.
kernel::Shape shaftWithRadialHole(double radius, double height, double holeRadius, double holeDepth) {
  const char* name = "shaftWithRadialHole";
  const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  // The drill starts outside the shaft, so that its end is the only face it leaves.
  const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2 * radius, 0, height / 2), gp_Dir(-1, 0, 0)),
                                                      holeRadius, radius + holeDepth)
                                 .Shape();
  return done(cut(shaft, drill, name), name);
}

// holeEnd is the x coordinate of the hole's floor, not a depth: starting at -2 * radius, a length
// of holeEnd + 2 * radius ends exactly there. A non-zero offset moves the axis off the disc's
// centre, so the drill enters the round side at a slant.
kernel::Shape discWithOffsetRadialHole(double radius, double thickness, double holeRadius, double offset, double holeEnd) {
  const char* name = "discWithOffsetRadialHole";
  const TopoDS_Shape disc = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, thickness).Shape();
  // The drill starts outside the disc, so that its end is the only face it leaves.
  const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-2 * radius, offset, thickness / 2), gp_Dir(1, 0, 0)),
                                                      holeRadius, holeEnd + 2 * radius)
                                 .Shape();
  return done(cut(disc, drill, name), name);
}

// Cuts away everything beyond the plane y = flat and then drills along -y, in through the flat and
// out through the round side. A flat of 0 leaves exactly half the shaft.
kernel::Shape halfShaftWithHoleThroughRound(double radius, double height, double flat, double holeRadius, double offset) {
  const char* name = "halfShaftWithHoleThroughRound";
  const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  // The box reaches 2 * radius beyond the flat and past both ends, enough to remove the whole far
  // side for any flat within the shaft.
  const TopoDS_Shape beyond =
      BRepPrimAPI_MakeBox(gp_Pnt(-2 * radius, flat, -height), 4 * radius, 2 * radius, 3 * height).Shape();
  // Starts one radius outside the flat and ends at y = flat - 3 * radius, past the round side at
  // -radius.
  const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(offset, flat + radius, height / 2), gp_Dir(0, -1, 0)),
                                                      holeRadius, 4 * radius)
                                 .Shape();
  return done(cut(cut(shaft, beyond, name), drill, name), name);
}

// Sinks a ring-shaped recess into the shaft's side and leaves a pin standing in its middle, whose
// tip keeps the shaft's own round surface.
kernel::Shape shaftWithRadialRingAroundPin(double radius, double height, double outerRadius, double pinRadius,
                                           double holeDepth) {
  const char* name = "shaftWithRadialRingAroundPin";
  const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
  const gp_Ax2 axis(gp_Pnt(2 * radius, 0, height / 2), gp_Dir(-1, 0, 0));
  // Both cylinders share axis and length, so the ring is a plain tube. pinRadius must be less than
  // outerRadius, or nothing of the tube is left to cut with. Its floor is at x = radius -
  // holeDepth.
  const TopoDS_Shape ring = cut(BRepPrimAPI_MakeCylinder(axis, outerRadius, radius + holeDepth).Shape(),
                                BRepPrimAPI_MakeCylinder(axis, pinRadius, radius + holeDepth).Shape(), name);
  return done(cut(shaft, ring, name), name);
}

}  // namespace testsupport
