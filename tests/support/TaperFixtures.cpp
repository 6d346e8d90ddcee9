// Turned stocks of discs and frustums trimmed by cuts along their axis.
#include "tests/support/TaperFixtures.h"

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

#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// Builds test solids from OpenCASCADE primitives: cones and cylinders about z are fused into a
// stock, a box or prism is cut away, and the result goes through solidOf, which hands back a
// kernel shape only if exactly one valid solid is left. Each fixture passes its own name down, so
// that an exception tells which of them failed. The cutting bodies reach past the stock, so their
// end faces do not lie in its faces.
TopoDS_Shape cone(double z, double bottomRadius, double topRadius, double height) {
  return BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, z), gp::DZ()), bottomRadius, topRadius, height).Shape();
}

TopoDS_Shape fused(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
  BRepAlgoAPI_Fuse fuse(a, b);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(fixture) + ": the fuse failed");
  return fuse.Shape();
}

TopoDS_Shape cut(const TopoDS_Shape& a, const TopoDS_Shape& b, const char* fixture) {
  BRepAlgoAPI_Cut made(a, b);
  if (!made.IsDone()) throw std::runtime_error(std::string(fixture) + ": the cut failed");
  return made.Shape();
}

/// The one valid solid of the shape.
kernel::Shape solidOf(const TopoDS_Shape& shape, const char* fixture) {
  TopExp_Explorer it(shape, TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid");
  // Copied before Next, because Current refers to the explorer's own position and would change
  // with it.
  const TopoDS_Shape solid = it.Current();
  it.Next();
  // A cut that splits the stock into two pieces ends here, so a fixture cannot hand back half a
  // part unnoticed.
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is not valid");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

kernel::Shape discAndFrustumWithFlat(double discRadius, double discHeight, double bottomRadius, double topRadius,
                                     double frustumHeight, double flatAt) {
  const char* name = "discAndFrustumWithFlat";
  const TopoDS_Shape disc =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -discHeight), gp::DZ()), discRadius, discHeight).Shape();
  const TopoDS_Shape stock = fused(disc, cone(0.0, bottomRadius, topRadius, frustumHeight), name);
  // The box is measured from the disc alone: with discRadius 0.05 and flatAt 0.03 it spans x from
  // 0.03 to 0.13 and y from -0.1 to 0.1, which takes in the rim at 0.05. A frustum much wider than
  // the disc would stick out of it.
  const double reach = 2 * discRadius;
  const TopoDS_Shape beyond =
      BRepPrimAPI_MakeBox(gp_Pnt(flatAt, -reach, -2 * discHeight), gp_Pnt(flatAt + reach, reach, 2 * frustumHeight)).Shape();
  return solidOf(cut(stock, beyond, name), name);
}

kernel::Shape frustumAbout(double bottomRadius, double topRadius, double height, bool fromTop) {
  const char* name = "frustumAbout";
  if (!fromTop) return solidOf(cone(0.0, bottomRadius, topRadius, height), name);
  // The origin lies at the top and the axis points down, so topRadius is passed as the first
  // radius: with height 0.02 the cone starts at z = 0.02 and ends at z = 0 with bottomRadius.
  const gp_Ax2 down(gp_Pnt(0, 0, height), -gp::DZ());
  return solidOf(BRepPrimAPI_MakeCone(down, topRadius, bottomRadius, height).Shape(), name);
}

kernel::Shape frustumStackWithPassage(double lowerBottomRadius, double lowerTopRadius, double lowerHeight,
                                      double upperBottomRadius, double upperTopRadius, double upperHeight,
                                      const std::vector<std::pair<double, double>>& section) {
  const char* name = "frustumStackWithPassage";
  if (section.size() < 3) throw std::runtime_error(std::string(name) + ": the section needs three corners");
  const TopoDS_Shape stock = fused(cone(0.0, lowerBottomRadius, lowerTopRadius, lowerHeight),
                                   cone(lowerHeight, upperBottomRadius, upperTopRadius, upperHeight), name);
  // The section is drawn at -total and swept by 3 * total, so it ends at 2 * total: heights 0.01
  // and 0.02 give a prism from -0.03 to 0.06 around a stock from 0 to 0.03.
  const double total = lowerHeight + upperHeight;
  BRepBuilderAPI_MakePolygon polygon;
  for (const auto& [x, y] : section) polygon.Add(gp_Pnt(x, y, -total));
  // Adds the edge from the last corner back to the first, so the caller need not repeat the first
  // corner.
  polygon.Close();
  const TopoDS_Shape passage =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, 3 * total)).Shape();
  return solidOf(cut(stock, passage, name), name);
}

}  // namespace testsupport
