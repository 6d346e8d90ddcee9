// The plates with repeated pockets, built with OpenCASCADE directly.
#include "tests/support/PatternFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

// The point is the corner of least x, y and z for positive sizes, not the centre, so callers that
// place by centre subtract half the size first.
TopoDS_Shape box(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape();
}

/// A pocket tool centred at (x, y), reaching from depth below the top to above the plate,
/// turned by angle about its vertical centre line.
TopoDS_Shape pocketTool(double x, double y, double thickness, double along, double across, double depth, double angle) {
  // The tool starts at the pocket floor and ends at twice the thickness. For thickness 0.01 and
  // depth 0.004 it runs from z = 0.006 to 0.02, so its top does not coincide with the plate's top
  // face. A depth below the thickness keeps the pocket blind.
  TopoDS_Shape tool = box(x - along / 2, y - across / 2, thickness - depth, along, across, depth + thickness);
  if (angle == 0.0) return tool;
  gp_Trsf turn;
  // The axis passes through (x, y), so the turn leaves the centre where it is. The angle is in
  // radians, counter-clockwise seen from +z.
  turn.SetRotation(gp_Ax1(gp_Pnt(x, y, 0), gp_Dir(0, 0, 1)), angle);
  return BRepBuilderAPI_Transform(tool, turn, true).Shape();
}

// The round counterpart of pocketTool, with the same overshoot above the plate: the cylinder's
// base is the hole's floor and its height carries it to z = 2 * thickness.
TopoDS_Shape holeTool(double x, double y, double thickness, double radius, double depth) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, y, thickness - depth), gp_Dir(0, 0, 1)), radius, depth + thickness)
      .Shape();
}

TopoDS_Shape mirrored(const TopoDS_Shape& shape, const gp_Pnt& point, const gp_Dir& normal) {
  gp_Trsf mirror;
  // The gp_Ax2 overload mirrors in the plane through the point square to normal. Passing a gp_Ax1
  // here would choose the overload that mirrors about a line, which is a half turn and gives no
  // mirror image.
  mirror.SetMirror(gp_Ax2(point, normal));
  return BRepBuilderAPI_Transform(shape, mirror, true).Shape();
}

// Cuts all the tools from the plate in one boolean operation and returns the single solid left.
// The fixture name goes into the messages so that a failing test shows which helper threw.
kernel::Shape cutAll(double length, double width, double thickness, const TopTools_ListOfShape& tools,
                     const char* fixture) {
  TopTools_ListOfShape plate;
  plate.Append(box(0, 0, 0, length, width, thickness));
  BRepAlgoAPI_Cut cut;
  // The arguments and the tools must both be set before Build, which is what runs the operation in
  // this form of the class.
  cut.SetArguments(plate);
  cut.SetTools(tools);
  cut.Build();
  if (!cut.IsDone()) throw std::runtime_error(std::string(fixture) + ": the cut failed");
  TopExp_Explorer solids(cut.Shape(), TopAbs_SOLID);
  if (!solids.More()) throw std::runtime_error(std::string(fixture) + ": no solid");
  const TopoDS_Shape solid = solids.Current();
  solids.Next();
  // A second solid means that the tools cut right through and parted the plate.
  if (solids.More()) throw std::runtime_error(std::string(fixture) + ": the plate fell apart");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

kernel::Shape plateWithPocketGrid(double length, double width, double thickness, int rows, int columns, double pitch,
                                  double pocketSize, double pocketDepth,
                                  const std::vector<std::pair<int, int>>& missing) {
  if (rows < 1 || columns < 1) throw std::runtime_error("plateWithPocketGrid: rows and columns must be positive");
  // The first centre is set so that the margins on both sides are equal: length 0.1, pitch 0.02
  // and 4 columns give (0.1 - 0.06) / 2 = 0.02, with the last centre at 0.08. A single column
  // falls on the middle line.
  const double x0 = (length - pitch * (columns - 1)) / 2;
  const double y0 = (width - pitch * (rows - 1)) / 2;
  TopTools_ListOfShape tools;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // The pairs are (row, column), counted from 0 at the corner of least x and y. Repeated pairs
      // and cells outside the grid have no effect.
      if (std::find(missing.begin(), missing.end(), std::make_pair(r, c)) != missing.end()) continue;
      tools.Append(pocketTool(x0 + c * pitch, y0 + r * pitch, thickness, pocketSize, pocketSize, pocketDepth, 0.0));
    }
  return cutAll(length, width, thickness, tools, "plateWithPocketGrid");
}

kernel::Shape plateWithPocketCircle(double length, double width, double thickness, int count, double circleRadius,
                                    double pocketLength, double pocketWidth, double pocketDepth,
                                    const std::vector<int>& missing) {
  if (count < 1) throw std::runtime_error("plateWithPocketCircle: the count must be positive");
  TopTools_ListOfShape tools;
  for (int k = 0; k < count; ++k) {
    // A missing position leaves a gap and does not move the others, as the angle depends on k and
    // count alone. With count 4 and position 1 missing, pockets stay at 0, pi and 3 pi / 2.
    if (std::find(missing.begin(), missing.end(), k) != missing.end()) continue;
    const double angle = 2 * std::numbers::pi * k / count;
    // The same angle places the centre and turns the tool, which is what keeps each pocket's
    // length along its own radius.
    tools.Append(pocketTool(length / 2 + circleRadius * std::cos(angle), width / 2 + circleRadius * std::sin(angle),
                            thickness, pocketLength, pocketWidth, pocketDepth, angle));
  }
  return cutAll(length, width, thickness, tools, "plateWithPocketCircle");
}

kernel::Shape plateWithMirroredPockets(double length, double width, double thickness, double pocketLength,
                                       double pocketWidth, double pocketDepth, double angle) {
  const TopoDS_Shape first = pocketTool(length / 4, width / 2, thickness, pocketLength, pocketWidth, pocketDepth, angle);
  TopTools_ListOfShape tools;
  tools.Append(first);
  // The image's centre lands at x = 3 * length / 4 with y unchanged, and its turn is reversed: a
  // pocket turned by 0.3 comes out turned by -0.3.
  tools.Append(mirrored(first, gp_Pnt(length / 2, 0, 0), gp_Dir(1, 0, 0)));
  return cutAll(length, width, thickness, tools, "plateWithMirroredPockets");
}

// The centres are (length / 4, width / 4), (3 * length / 4, width / 4) and (length / 4, 3 * width
// / 4), and the fourth quarter stays empty.
kernel::Shape plateWithPocketMirroredTwice(double length, double width, double thickness, double pocketLength,
                                           double pocketWidth, double pocketDepth, double angle) {
  const TopoDS_Shape first = pocketTool(length / 4, width / 4, thickness, pocketLength, pocketWidth, pocketDepth, angle);
  TopTools_ListOfShape tools;
  tools.Append(first);
  tools.Append(mirrored(first, gp_Pnt(length / 2, 0, 0), gp_Dir(1, 0, 0)));
  // This mirrors the first pocket, not the image made above. The two images are therefore related
  // to each other by a half turn about the plate's centre.
  tools.Append(mirrored(first, gp_Pnt(0, width / 2, 0), gp_Dir(0, 1, 0)));
  return cutAll(length, width, thickness, tools, "plateWithPocketMirroredTwice");
}

kernel::Shape plateWithPocketPairsMirroredApart(double thickness, double pocketDepth) {
  TopTools_ListOfShape tools;
  // The small pockets span x = 0.036 to 0.042 and 0.047 to 0.053, and y = 0.012 to 0.018.
  for (const double x : {0.039, 0.050}) tools.Append(pocketTool(x, 0.015, thickness, 0.006, 0.006, pocketDepth, 0.0));
  // The large pockets span x = 0.0335 to 0.0415 and 0.0535 to 0.0615. Their y range, 0.041 to
  // 0.049, keeps them clear of the small ones although the x ranges overlap.
  for (const double x : {0.0375, 0.0575}) tools.Append(pocketTool(x, 0.045, thickness, 0.008, 0.008, pocketDepth, 0.0));
  return cutAll(0.1, 0.06, thickness, tools, "plateWithPocketPairsMirroredApart");
}

kernel::Shape plateWithHoleGridBoltCircleAndMirroredPockets() {
  constexpr double length = 0.2, width = 0.12, thickness = 0.01;
  TopTools_ListOfShape tools;
  // Eleven holes, with centres from x = 0.02 to 0.065 and y = 0.02 to 0.05. The cell left out
  // would be centred at (0.05, 0.035), inside the grid and not at its rim.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (r != 1 || c != 2) tools.Append(holeTool(0.02 + 0.015 * c, 0.02 + 0.015 * r, thickness, 0.003, 0.005));
  // The leftmost hole reaches x = 0.14 - 0.022 - 0.002 = 0.116, while the grid ends at 0.068, so
  // the two sets stay apart. With six holes, neighbouring centres are one circle radius, 0.022,
  // from each other.
  for (int k = 0; k < 6; ++k) {
    const double angle = 2 * std::numbers::pi * k / 6;
    tools.Append(holeTool(0.14 + 0.022 * std::cos(angle), 0.045 + 0.022 * std::sin(angle), thickness, 0.002, 0.004));
  }
  const TopoDS_Shape pocket = pocketTool(0.08, 0.1, thickness, 0.016, 0.006, 0.003, std::numbers::pi / 6);
  tools.Append(pocket);
  // The image is centred at (0.12, 0.1) and turned the other way, by -pi / 6.
  tools.Append(mirrored(pocket, gp_Pnt(length / 2, 0, 0), gp_Dir(1, 0, 0)));
  return cutAll(length, width, thickness, tools, "plateWithHoleGridBoltCircleAndMirroredPockets");
}

}  // namespace testsupport

namespace testsupport {

// The boss is taken out of the pocket's tool, so the plate keeps that material when the tool is
// cut from it.
kernel::Shape plateWithBossedPockets(double length, double width, double thickness, double pocketLength,
                                     double pocketWidth, double pocketDepth, double bossSide, double bossOffset,
                                     double bossAcross, double bossHeight,
                                     const std::vector<BossedPocketPlace>& places) {
  // Equal heights are allowed: the boss's top is then flush with the plate's top face.
  if (bossHeight > pocketDepth) throw std::runtime_error("plateWithBossedPockets: the boss must not stand above the top");
  TopTools_ListOfShape tools;
  for (const BossedPocketPlace& place : places) {
    // The pocket less its boss, then turned about the pocket's centre.
    TopoDS_Shape pocket = box(place.x - pocketLength / 2, place.y - pocketWidth / 2, thickness - pocketDepth,
                              pocketLength, pocketWidth, pocketDepth + thickness);
    // The boss starts one thickness below the pocket floor so that it cuts cleanly through the
    // tool's bottom face. With thickness 0.01, pocketDepth 0.004 and bossHeight 0.003 it runs from
    // z = -0.004 to 0.009, which is 0.003 above the floor at 0.006.
    const TopoDS_Shape boss = box(place.x + bossOffset - bossSide / 2, place.y + bossAcross - bossSide / 2,
                                  thickness - pocketDepth - thickness, bossSide, bossSide, bossHeight + thickness);
    BRepAlgoAPI_Cut hollow(pocket, boss);
    if (!hollow.IsDone()) throw std::runtime_error("plateWithBossedPockets: the boss cut failed");
    pocket = hollow.Shape();
    // Turning after the boss is cut out carries the boss round with the pocket, so bossOffset and
    // bossAcross are measured in the pocket's own directions.
    if (place.angle != 0.0) {
      gp_Trsf turn;
      turn.SetRotation(gp_Ax1(gp_Pnt(place.x, place.y, 0), gp_Dir(0, 0, 1)), place.angle);
      pocket = BRepBuilderAPI_Transform(pocket, turn, true).Shape();
    }
    tools.Append(pocket);
  }
  return cutAll(length, width, thickness, tools, "plateWithBossedPockets");
}

namespace {

/// The plate and the forms fused into one solid, faces of one surface merged.
kernel::Shape fusedOnPlate(const TopTools_ListOfShape& plate, const TopTools_ListOfShape& forms, const char* name) {
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(plate);
  fuse.SetTools(forms);
  fuse.Build();
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  // The flags ask for edges and faces to be unified and B-splines not to be joined. Without this
  // step a block flush with the plate's side would leave a seam across what is one plane.
  ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), Standard_True, Standard_True, Standard_False);
  unify.Build();
  TopExp_Explorer solids(unify.Shape(), TopAbs_SOLID);
  if (!solids.More()) throw std::runtime_error(std::string(name) + ": no solid");
  const TopoDS_Shape solid = solids.Current();
  solids.Next();
  // A form whose foot misses the plate shares no face with it and stays a solid of its own.
  if (solids.More()) throw std::runtime_error(std::string(name) + ": a form stands apart from the plate");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

kernel::Shape plateWithStandingForms(double length, double width, double thickness, double blockLength,
                                     double blockWidth, double pinRadius, double height,
                                     const std::vector<BossedPocketPlace>& places) {
  const char* name = "plateWithStandingForms";
  TopTools_ListOfShape plate;
  plate.Append(box(0, 0, 0, length, width, thickness));
  TopTools_ListOfShape forms;
  for (const BossedPocketPlace& place : places) {
    // A positive pinRadius decides the form for every place. The block sizes and the place's angle
    // are then unused, since a turn does not change a round pin.
    if (pinRadius > 0.0) {
      forms.Append(
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(place.x, place.y, thickness), gp_Dir(0, 0, 1)), pinRadius, height)
              .Shape());
      continue;
    }
    // The foot lies exactly on the plate's top plane, without overlap, and the fuse joins the two
    // through that contact.
    TopoDS_Shape block = box(place.x - blockLength / 2, place.y - blockWidth / 2, thickness, blockLength, blockWidth,
                             height);
    if (place.angle != 0.0) {
      gp_Trsf turn;
      turn.SetRotation(gp_Ax1(gp_Pnt(place.x, place.y, 0), gp_Dir(0, 0, 1)), place.angle);
      block = BRepBuilderAPI_Transform(block, turn, true).Shape();
    }
    forms.Append(block);
  }
  return fusedOnPlate(plate, forms, name);
}

kernel::Shape plateWithSlantedBars(double length, double width, double thickness, double barWidth, double barDepth,
                                   double dx, double dy, double height, const std::vector<std::pair<double, double>>& places) {
  const char* name = "plateWithSlantedBars";
  TopTools_ListOfShape plate;
  plate.Append(box(0, 0, 0, length, width, thickness));
  TopTools_ListOfShape bars;
  for (const auto& [x, y] : places) {
    // The last argument closes the outline back to its first corner. The place is the corner of
    // least x and y, not the centre as in plateWithStandingForms.
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(x, y, thickness), gp_Pnt(x + barWidth, y, thickness),
                                       gp_Pnt(x + barWidth, y + barDepth, thickness), gp_Pnt(x, y + barDepth, thickness),
                                       Standard_True);
    BRepBuilderAPI_MakeFace foot(outline.Wire(), Standard_True);
    // The sweep shifts the bar's top without turning it: dx = 0.005 and height = 0.01 put the top
    // rectangle 0.005 further along x, still parallel to the plate. The height must be positive
    // for the bar to stand on the plate.
    bars.Append(BRepPrimAPI_MakePrism(foot.Face(), gp_Vec(dx, dy, height)).Shape());
  }
  return fusedOnPlate(plate, bars, name);
}

}  // namespace testsupport
