// Turned stocks with notches cut into their sides across the axis.
#include "tests/support/NotchFixtures.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

/// The one valid solid of shape; throws naming the helper otherwise.
TopoDS_Shape OneValidSolid(const TopoDS_Shape& shape, const std::string& name) {
  // The walk stops at the second solid, so a shape in several pieces is refused and not cut down
  // to its first piece. The solid is taken before the explorer moves on.
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(name + ": no solid");
  const TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(name + ": more than one solid");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(name + ": the solid is not valid");
  return solid;
}

}  // namespace

// The section is drawn in a plane outside the stock at -y, swept along +y to endAt and cut away.
// The face left at y = endAt is the notch's end wall.
kernel::Shape turnedStockWithSideNotch(double bottomRadius, double topRadius, double height,
                                       const std::vector<std::pair<double, double>>& section, double endAt) {
  const std::string name = "turnedStockWithSideNotch";
  if (section.size() < 3) throw std::runtime_error(name + ": the section needs three corners");
  const gp_Ax2 axis(gp_Pnt(0, 0, 0), gp::DZ());
  // OpenCASCADE makes no cone of two equal radii, so that case needs a cylinder. The comparison is
  // exact: radii that differ slightly still go to the cone.
  const TopoDS_Shape stock = bottomRadius == topRadius
                                 ? BRepPrimAPI_MakeCylinder(axis, bottomRadius, height).Shape()
                                 : BRepPrimAPI_MakeCone(axis, bottomRadius, topRadius, height).Shape();
  // With radii 0.02 and 0.01 this is -0.04, well clear of the stock's side at y = -0.02, so the
  // start of the sweep does not touch the surface being cut.
  const double from = -2.0 * std::max(bottomRadius, topRadius);
  BRepBuilderAPI_MakePolygon polygon;
  for (const auto& [x, z] : section) polygon.Add(gp_Pnt(x, from, z));
  polygon.Close();
  if (!polygon.IsDone()) throw std::runtime_error(name + ": the section is no polygon");
  // The sweep length is measured from the start plane: from = -0.04 and endAt = 0.005 give 0.045.
  // An endAt at or below -max(radii) leaves the stock uncut.
  const TopoDS_Shape notch =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, endAt - from, 0)).Shape();
  BRepAlgoAPI_Cut cut(stock, notch);
  if (!cut.IsDone()) throw std::runtime_error(name + ": the cut failed");
  return kernel::Shape::fromOcc(OneValidSolid(cut.Shape(), name));
}

// The frustum is made as a cone whatever the radii, so bottomRadius and topRadius must differ
// here.
kernel::Shape steppedStockWithGrooveAcross(double bottomRadius, double topRadius, double height, double stepRadius,
                                           double stepHeight, const std::vector<std::pair<double, double>>& section) {
  const std::string name = "steppedStockWithGrooveAcross";
  if (section.size() < 3) throw std::runtime_error(name + ": the section needs three corners");
  const TopoDS_Shape frustum = BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), bottomRadius, topRadius, height).Shape();
  // The step's foot lies on the frustum's top plane, so the two solids meet in a shared face and
  // can fuse into one.
  const TopoDS_Shape step = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, height), gp::DZ()), stepRadius, stepHeight).Shape();
  BRepAlgoAPI_Fuse stock(frustum, step);
  if (!stock.IsDone()) throw std::runtime_error(name + ": the step could not be added");
  // The step's radius does not enter this reach, so stepRadius must stay below twice the larger
  // frustum radius for the groove to cross the step fully.
  const double from = -2.0 * std::max(bottomRadius, topRadius);
  BRepBuilderAPI_MakePolygon polygon;
  for (const auto& [x, z] : section) polygon.Add(gp_Pnt(x, from, z));
  polygon.Close();
  if (!polygon.IsDone()) throw std::runtime_error(name + ": the section is no polygon");
  // Starting at from = -0.04, a sweep of 0.08 ends at y = +0.04, as far beyond the stock on the
  // other side.
  const TopoDS_Shape groove =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, -2.0 * from, 0)).Shape();
  BRepAlgoAPI_Cut cut(OneValidSolid(stock.Shape(), name), groove);
  if (!cut.IsDone()) throw std::runtime_error(name + ": the cut failed");
  return kernel::Shape::fromOcc(OneValidSolid(cut.Shape(), name));
}

kernel::Shape cylinderWithGrooveAtAnAngle(double radius, double height, double lean,
                                          const std::vector<std::pair<double, double>>& section) {
  const std::string name = "cylinderWithGrooveAtAnAngle";
  if (section.size() < 3) throw std::runtime_error(name + ": the section needs three corners");
  const TopoDS_Shape stock = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), radius, height).Shape();
  // These two unit vectors are square to each other and to y, so the section keeps its shape at
  // any lean. With lean 0 they are plain x and z.
  const gp_Vec along(std::cos(lean), 0, std::sin(lean));
  const gp_Vec up(-std::sin(lean), 0, std::cos(lean));
  // No point of the stock is farther than radius + height from the origin. For 0.01 and 0.03 the
  // reach is 0.16, so both ends of the groove lie well outside.
  const double reach = 4.0 * (radius + height);
  BRepBuilderAPI_MakePolygon polygon;
  // Each corner is set out from the origin by y and w, then moved back along the groove by reach,
  // which puts the whole section in one plane square to the sweep.
  for (const auto& [y, w] : section) polygon.Add(gp_Pnt(0, 0, 0).Translated(gp_Vec(0, y, 0) + up * w - along * reach));
  polygon.Close();
  if (!polygon.IsDone()) throw std::runtime_error(name + ": the section is no polygon");
  const TopoDS_Shape groove =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), along * (2.0 * reach)).Shape();
  BRepAlgoAPI_Cut cut(stock, groove);
  if (!cut.IsDone()) throw std::runtime_error(name + ": the cut failed");
  return kernel::Shape::fromOcc(OneValidSolid(cut.Shape(), name));
}

kernel::Shape blockWithRoundCutAlongEdge(double length, double width, double height, double radius, double beside,
                                         double above) {
  const std::string name = "blockWithRoundCutAlongEdge";
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(length, width, height).Shape();
  // With beside 0.003 and above 0.004 the axis is 0.005 from the block's edge, so the radius must
  // be larger than that to cut anything. The cylinder runs from x = -length to 2 * length, past
  // both end faces.
  const gp_Ax2 axis(gp_Pnt(-length, -beside, height + above), gp::DX());
  const TopoDS_Shape round = BRepPrimAPI_MakeCylinder(axis, radius, 3.0 * length).Shape();
  BRepAlgoAPI_Cut cut(block, round);
  if (!cut.IsDone()) throw std::runtime_error(name + ": the cut failed");
  return kernel::Shape::fromOcc(OneValidSolid(cut.Shape(), name));
}

}  // namespace testsupport
