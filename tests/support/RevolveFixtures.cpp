// The turned and revolved fixtures, made with OpenCASCADE directly: closed polygons in a
// half-plane through the z axis, revolved about it, and fused with or cut from boxes.
#include "tests/support/RevolveFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <BRepBuilderAPI_Transform.hxx>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

// Makes turned test parts by revolving closed polygons of (radius, z) points about a vertical line
// and combining them with boxes, and makes one part by cutting a ball. Fixtures with a polygon get
// their raw shape from revolvedProfile, then fuse, cut or rotate it as needed. Each fixture ends
// in onlySolid, which merges faces split by the modelling steps and accepts the result only if it
// holds exactly one valid solid. The explicit checks throw std::runtime_error with the fixture's
// name, so a failing test shows which part could not be made.
kernel::Shape onlySolid(const TopoDS_Shape& shape, const char* fixture) {
  // The flags merge edges on one curve and faces on one surface, but leave B-splines unjoined.
  // Without this step, face counts would depend on how a boolean happened to split the faces.
  ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
  unify.Build();
  TopExp_Explorer it(unify.Shape(), TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  TopoDS_Shape solid = it.Current();
  // Looks for a second solid, so that a part that fell into separate pieces is refused instead of
  // being reduced to its first piece.
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(solid);
}

// The polygon of (radius, z) points in the half-plane y = cy, x >= cx, turned about the vertical
// line through (cx, cy) by angle.
TopoDS_Shape revolvedProfile(double cx, double cy, const std::vector<std::pair<double, double>>& points, double angle,
                             const char* fixture) {
  BRepBuilderAPI_MakePolygon polygon;
  // Radii are measured from the axis towards +x: with cx 0.02 and cy 0.03, the point (0.01, 0.05)
  // lands at (0.03, 0.03, 0.05). They must not be negative, or the profile would cross its own
  // axis.
  for (const auto& [radius, z] : points) polygon.Add(gp_Pnt(cx + radius, cy, z));
  polygon.Close();
  const TopoDS_Face profile = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
  // The turn starts at the +x half-plane and runs counter-clockwise seen from above, so a partial
  // revolve covers 0 to angle. Callers wanting another range rotate the result.
  BRepPrimAPI_MakeRevol revol(profile, gp_Ax1(gp_Pnt(cx, cy, 0), gp_Dir(0, 0, 1)), angle);
  if (!revol.IsDone()) throw std::runtime_error(std::string(fixture) + ": the revolve failed");
  return revol.Shape();
}

}  // namespace

kernel::Shape turnedShaftWithCollarAndGroove(double plateSide, double plateThickness, double shaftRadius,
                                             double length, double collarRadius, double collarStart,
                                             double collarWidth, double grooveRadius, double grooveStart,
                                             double grooveWidth) {
  const char* name = "turnedShaftWithCollarAndGroove";
  const double c0 = collarStart;
  const double c1 = collarStart + collarWidth;
  const double g0 = grooveStart;
  const double g1 = grooveStart + grooveWidth;
  // The strict order keeps plate, collar, groove and shaft end apart along z, for instance plate
  // top 0.01, collar 0.03 to 0.04, groove 0.06 to 0.065, length 0.1. The radii are taken as given.
  if (!(plateThickness < c0 && c1 < g0 && g1 < length))
    throw std::runtime_error(std::string(name) + ": the collar must come before the groove, above the plate");
  // The shaft starts a little inside the plate so that the two fuse into one solid.
  const double foot = plateThickness / 2;
  // The outline climbs from the axis at foot to the axis at length. Its closing edge lies on the
  // axis and sweeps no face, so the other 11 edges give 11 faces.
  const TopoDS_Shape shaft = revolvedProfile(0, 0,
                                             {{0, foot},
                                              {shaftRadius, foot},
                                              {shaftRadius, c0},
                                              {collarRadius, c0},
                                              {collarRadius, c1},
                                              {shaftRadius, c1},
                                              {shaftRadius, g0},
                                              {grooveRadius, g0},
                                              {grooveRadius, g1},
                                              {shaftRadius, g1},
                                              {shaftRadius, length},
                                              {0, length}},
                                             2 * M_PI, name);
  const TopoDS_Shape plate =
      BRepPrimAPI_MakeBox(gp_Pnt(-plateSide / 2, -plateSide / 2, 0), plateSide, plateSide, plateThickness).Shape();
  // The foot disc vanishes inside the plate, leaving 10 faces of the shaft beside the plate's 6.
  BRepAlgoAPI_Fuse fuse(plate, shaft);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  return onlySolid(fuse.Shape(), name);
}

kernel::Shape blockWithGroovedBoss(double length, double width, double height, double bossRadius, double bossHeight,
                                   double grooveDepth, double grooveOffset, double grooveWidth) {
  const char* name = "blockWithGroovedBoss";
  const double top = height + bossHeight;
  // The groove is centred on grooveOffset: height 0.02, offset 0.01 and width 0.004 give 0.028 to
  // 0.032. The profile stays in order only while this band lies between height and top.
  const double z0 = height + grooveOffset - grooveWidth / 2;
  const double z1 = height + grooveOffset + grooveWidth / 2;
  // The boss starts a thousandth of the height inside the block, so the fuse joins overlapping
  // volumes instead of two touching faces. The sunk part adds nothing to the result.
  const TopoDS_Shape boss = revolvedProfile(length / 2, width / 2,
                                            {{0, height - 1e-3 * height},
                                             {bossRadius, height - 1e-3 * height},
                                             {bossRadius, z0},
                                             {bossRadius - grooveDepth, z0},
                                             {bossRadius - grooveDepth, z1},
                                             {bossRadius, z1},
                                             {bossRadius, top},
                                             {0, top}},
                                            2 * M_PI, name);
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), length, width, height).Shape();
  BRepAlgoAPI_Fuse fuse(block, boss);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  return onlySolid(fuse.Shape(), name);
}

kernel::Shape twoWayRevolvedSector(double innerRadius, double outerRadius, double height, double firstAngle,
                                   double secondAngle) {
  const char* name = "twoWayRevolvedSector";
  const TopoDS_Shape sector = revolvedProfile(
      0, 0, {{innerRadius, 0}, {outerRadius, 0}, {outerRadius, height}, {innerRadius, height}}, firstAngle + secondAngle,
      name);
  gp_Trsf back;
  // The sector was revolved over 0 to firstAngle + secondAngle; turning it back puts it at
  // -secondAngle to firstAngle. Angles of 1.0 and 0.5 move it from 0..1.5 to -0.5..1.0.
  back.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -secondAngle);
  return onlySolid(BRepBuilderAPI_Transform(sector, back, Standard_True).Shape(), name);
}

kernel::Shape shaftWithTurnedDownEnd(double radius, double length, double stepRadius, double stepLength,
                                     double firstAngle, double secondAngle) {
  const char* name = "shaftWithTurnedDownEnd";
  if (!(stepRadius < radius && stepLength < length))
    throw std::runtime_error(std::string(name) + ": the turned-down end must lie inside the shaft");
  const TopoDS_Shape shaft = revolvedProfile(0, 0, {{0, 0}, {radius, 0}, {radius, length}, {0, length}}, 2 * M_PI, name);
  const double turn = firstAngle + secondAngle;
  // Two angles meant to make a full turn may miss 2 pi by rounding. Within 1e-12 the exact value
  // is used, so the cutting ring closes without a sliver left standing.
  const bool full = std::fabs(turn - 2 * M_PI) < 1e-12;
  // The cut reaches beyond the shaft's radius and end so that no face of it lies on the shaft's.
  TopoDS_Shape cut = revolvedProfile(0, 0,
                                     {{stepRadius, length - stepLength},
                                      {2 * radius, length - stepLength},
                                      {2 * radius, length + stepLength},
                                      {stepRadius, length + stepLength}},
                                     full ? 2 * M_PI : turn, name);
  // A full ring looks the same however it is turned, so only a partial one has to be moved to its
  // range of angles.
  if (!full) {
    gp_Trsf back;
    back.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), -secondAngle);
    cut = BRepBuilderAPI_Transform(cut, back, Standard_True).Shape();
  }
  // With radius 0.01, length 0.1, stepRadius 0.006 and stepLength 0.02, the ring spans radii 0.006
  // to 0.02 and z from 0.08 to 0.12. Its inner wall becomes the new outside surface of the end.
  BRepAlgoAPI_Cut turned(shaft, cut);
  if (!turned.IsDone()) throw std::runtime_error(std::string(name) + ": the cut failed");
  return onlySolid(turned.Shape(), name);
}

kernel::Shape ballCutByTwoPlanes(double radius, double cutX, double cutY) {
  const char* name = "ballCutByTwoPlanes";
  const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), radius).Shape();
  // Makes the boxes 8 radii wide, reaching 4 radii either side of the centre across the cut, so
  // each slices with one face and its other sides stay clear of the ball.
  const double big = 4 * radius;
  const TopoDS_Shape beyondX = BRepPrimAPI_MakeBox(gp_Pnt(cutX, -big, -big), big * 2, big * 2, big * 2).Shape();
  const TopoDS_Shape beyondY = BRepPrimAPI_MakeBox(gp_Pnt(-big, cutY, -big), big * 2, big * 2, big * 2).Shape();
  BRepAlgoAPI_Cut first(ball, beyondX);
  if (!first.IsDone()) throw std::runtime_error(std::string(name) + ": the first cut failed");
  // Works on the result of the first cut so that both limits hold. A limit of radius or more
  // removes nothing and leaves no flat face on that side.
  BRepAlgoAPI_Cut second(first.Shape(), beyondY);
  if (!second.IsDone()) throw std::runtime_error(std::string(name) + ": the second cut failed");
  return onlySolid(second.Shape(), name);
}

}  // namespace testsupport
