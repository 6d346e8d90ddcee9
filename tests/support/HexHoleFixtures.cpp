// A block with a hexagonal through hole, one edge of whose opening is bevelled.
#include "tests/support/HexHoleFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <stdexcept>

namespace testsupport {

// Cuts a hexagonal prism out of a box, finds the wanted edge by its position, since the cut's
// result carries no names for its edges, bevels it and turns the finished block last. The search
// therefore works with the hole still along z and the top at z = height.
kernel::Shape blockWithHexHoleAndOneBevelledOpeningEdge(double length, double width, double height, double side,
                                                        double distance, double turn, bool alongX) {
  constexpr double kPi = 3.14159265358979323846;
  const double cx = 0.5 * length, cy = 0.5 * width;
  BRepBuilderAPI_MakePolygon hexagon;
  for (int k = 0; k < 6; ++k) {
    const double a = turn + k * kPi / 3.0;
    // A regular hexagon's corners lie one side length from its centre, so side serves as the
    // radius. Starting at -height, the prism of 3 * height ends at 2 * height, clear of both
    // faces.
    hexagon.Add(gp_Pnt(cx + side * std::cos(a), cy + side * std::sin(a), -height));
  }
  hexagon.Close();
  const TopoDS_Shape prism =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(hexagon.Wire()).Face(), gp_Vec(0, 0, 3.0 * height)).Shape();
  const TopoDS_Shape block = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(length, width, height).Shape(), prism).Shape();

  // The opening's edge on the top face whose middle lies furthest along the turned +x side.
  const gp_Vec toward(std::cos(turn + kPi / 6.0), std::sin(turn + kPi / 6.0), 0.0);
  TopoDS_Edge chosen;
  double best = -1e300;
  // The explorer meets an edge once for each face that uses it; the strict comparison below makes
  // such repeats harmless.
  for (TopExp_Explorer it(block, TopAbs_EDGE); it.More(); it.Next()) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    const gp_Pnt m = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    // Keeps edges lying in the top face: an upright edge of the hole has its middle at half the
    // height, and the bottom ones are at z = 0.
    if (std::abs(m.Z() - height) > 1e-9) continue;
    const gp_Vec off(m.X() - cx, m.Y() - cy, 0.0);
    // The opening's edge middles lie about 0.866 * side from the centre, so they pass. Half the
    // length and half the width must exceed 1.5 * side, or the block's own top edges would
    // compete.
    if (off.Magnitude() > 1.5 * side) continue;
    const double along = off.Dot(toward);
    if (along > best) {
      best = along;
      chosen = TopoDS::Edge(it.Current());
    }
  }
  if (chosen.IsNull()) throw std::runtime_error("no edge of the opening");
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndAncestors(block, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  BRepFilletAPI_MakeChamfer chamfer(block);
  // The map finds the edge whatever its orientation. Both distances are equal, so either of the
  // edge's two faces can serve as the reference.
  chamfer.Add(distance, distance, chosen, TopoDS::Face(edgeFaces.FindFromKey(chosen).First()));
  chamfer.Build();
  if (!chamfer.IsDone()) throw std::runtime_error("the opening's edge cannot be bevelled");
  TopoDS_Shape shape = chamfer.Shape();
  if (alongX) {
    gp_Trsf trsf;
    // A quarter turn about y takes (x, y, z) to (z, y, -x): the top face comes to x = height and
    // the block then spans z = -length to 0.
    trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), 0.5 * kPi);
    shape = BRepBuilderAPI_Transform(shape, trsf, true).Shape();
  }
  if (!BRepCheck_Analyzer(shape).IsValid()) throw std::runtime_error("the bevelled block is not valid");
  return kernel::Shape::fromOcc(shape);
}

}  // namespace testsupport
