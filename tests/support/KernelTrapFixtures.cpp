// Fixtures that send kernel operations astray, built with OpenCASCADE directly.
#include "tests/support/KernelTrapFixtures.h"

#include "tests/support/HoleFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <numbers>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

/// The only solid of shape, checked for validity.
kernel::Shape onlySolid(const TopoDS_Shape& shape, const char* fixture) {
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  const TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

kernel::Shape cylinderFusedFromHalves(double radius, double height) {
  const char* fixture = "cylinderFusedFromHalves";
  const TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), radius, height).Shape();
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

kernel::Shape plateWithGroovedHoleOpenedBySlot(double length, double width, double thickness, double holeRadius,
                                               double grooveRadius, double grooveWidth, double slotWidth,
                                               double slotDepth) {
  const char* fixture = "plateWithGroovedHoleOpenedBySlot";
  const kernel::Shape plate = plateWithGroovedHole(length, width, thickness, holeRadius, grooveRadius, grooveWidth);
  const TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(length / 2 - slotWidth / 2, -width, thickness - slotDepth),
                                                slotWidth, width + width / 2, 2 * slotDepth)
                                .Shape();
  BRepAlgoAPI_Cut cut(plate.occ(), slot);
  if (!cut.IsDone()) throw std::runtime_error(std::string(fixture) + ": the slot cannot be cut");
  return onlySolid(cut.Shape(), fixture);
}

}  // namespace testsupport
