// The solids with drafted faces, made of planar prisms.
#include "tests/support/DraftFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Ax2.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

/// The planar polygon (in the xz-plane at y = y0) swept by width along y.
TopoDS_Shape sectionAlongY(std::initializer_list<gp_Pnt> points, double width, const char* fixture) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : points) polygon.Add(p);
  polygon.Close();
  BRepBuilderAPI_MakeFace face(polygon.Wire(), Standard_True);
  if (!face.IsDone()) throw std::runtime_error(std::string(fixture) + ": the section face failed");
  return BRepPrimAPI_MakePrism(face.Face(), gp_Vec(0, width, 0)).Shape();
}

kernel::Shape done(const TopoDS_Shape& shape, const char* fixture) {
  ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
  unify.Build();
  TopExp_Explorer it(unify.Shape(), TopAbs_SOLID);
  if (!it.More()) throw std::runtime_error(std::string(fixture) + ": no solid was built");
  TopoDS_Shape solid = it.Current();
  it.Next();
  if (it.More()) throw std::runtime_error(std::string(fixture) + ": more than one solid was built");
  if (!BRepCheck_Analyzer(solid).IsValid()) throw std::runtime_error(std::string(fixture) + ": the solid is invalid");
  return kernel::Shape::fromOcc(solid);
}

}  // namespace

kernel::Shape blockWithDraftedPocketAndEnds(double length, double width, double height, double pocketLength,
                                            double pocketWidth, double pocketDepth, double endDraft,
                                            double pocketDraft) {
  const char* name = "blockWithDraftedPocketAndEnds";
  const double lean = height * std::tan(endDraft);
  const TopoDS_Shape block = sectionAlongY(
      {gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length - lean, 0, height), gp_Pnt(lean, 0, height)}, width, name);
  // The pocket's tool runs above the top face, its walls leaning on at the draft.
  const double above = height * 0.1;
  const double spread = (pocketDepth + above) * std::tan(pocketDraft);
  const double x0 = (length - pocketLength) / 2;
  const double x1 = x0 + pocketLength;
  const double y0 = (width - pocketWidth) / 2;
  const double floor = height - pocketDepth;
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(x0, y0, floor), gp_Pnt(x1, y0, floor), gp_Pnt(x1 + spread, y0, height + above),
                          gp_Pnt(x0 - spread, y0, height + above)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape pocket = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(),
                                                    gp_Vec(0, pocketWidth, 0))
                                  .Shape();
  BRepAlgoAPI_Cut cut(block, pocket);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the pocket cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithDraftedEnd(double length, double width, double height, double draftAngle) {
  const char* name = "blockWithDraftedEnd";
  const double lean = height * std::tan(draftAngle);
  return done(sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length - lean, 0, height),
                             gp_Pnt(0, 0, height)},
                            width, name),
              name);
}

kernel::Shape blockWithDrilledDraftedEnd(double length, double width, double height, double draftAngle,
                                         double holeRadius, double holeDepth) {
  const char* name = "blockWithDrilledDraftedEnd";
  const double lean = height * std::tan(draftAngle);
  const TopoDS_Shape block = sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length - lean, 0, height),
                                            gp_Pnt(0, 0, height)},
                                           width, name);
  const double wall = length - lean / 2;  // where the axis meets the wall
  const TopoDS_Shape drill =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(length + height, width / 2, height / 2), gp_Dir(-1, 0, 0)), holeRadius,
                               length + height - wall + holeDepth)
          .Shape();
  BRepAlgoAPI_Cut cut(block, drill);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithOverhangAndPocket(double length, double width, double height, double draftAngle,
                                         double pocketWidth, double pocketReach, double pocketHeight,
                                         double pocketTop) {
  const char* name = "blockWithOverhangAndPocket";
  const double lean = height * std::tan(draftAngle);
  const double z1 = height - pocketTop;
  const double z0 = z1 - pocketHeight;
  const double x1 = length + pocketReach;
  if (!(z0 > 0.0 && pocketReach > 0.0 && x1 < length + lean * z0 / height && pocketWidth < width))
    throw std::runtime_error(std::string(name) + ": the pocket must lie inside the leaning wall and past its foot");
  const TopoDS_Shape block = sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length + lean, 0, height),
                                            gp_Pnt(0, 0, height)},
                                           width, name);
  const double y0 = (width - pocketWidth) / 2;
  const TopoDS_Shape pocket =
      sectionAlongY({gp_Pnt(-length, y0, z0), gp_Pnt(x1, y0, z0), gp_Pnt(x1, y0, z1), gp_Pnt(-length, y0, z1)},
                    pocketWidth, name);
  BRepAlgoAPI_Cut cut(block, pocket);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the cut failed");
  return done(cut.Shape(), name);
}

kernel::Shape blockWithTwoDraftAngles(double length, double width, double height, double firstAngle,
                                      double secondAngle) {
  const char* name = "blockWithTwoDraftAngles";
  const double half = width / 2;
  const TopoDS_Shape first = sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0),
                                            gp_Pnt(length - height * std::tan(firstAngle), 0, height),
                                            gp_Pnt(0, 0, height)},
                                           half, name);
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(0, half, 0), gp_Pnt(length, half, 0),
                          gp_Pnt(length - height * std::tan(secondAngle), half, height), gp_Pnt(0, half, height)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape second =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(), gp_Vec(0, half, 0)).Shape();
  BRepAlgoAPI_Fuse fuse(first, second);
  if (!fuse.IsDone()) throw std::runtime_error(std::string(name) + ": the fuse failed");
  return done(fuse.Shape(), name);
}

kernel::Shape blockWithVGroove(double length, double width, double height, double grooveWidth, double grooveDepth) {
  const char* name = "blockWithVGroove";
  const double x0 = (length - grooveWidth) / 2;
  const double x1 = x0 + grooveWidth;
  const double middle = length / 2;
  return done(sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length, 0, height), gp_Pnt(x1, 0, height),
                             gp_Pnt(middle, 0, height - grooveDepth), gp_Pnt(x0, 0, height), gp_Pnt(0, 0, height)},
                            width, name),
              name);
}

kernel::Shape blockWithTriangularPassage(double length, double width, double height, double baseWidth,
                                         double baseHeight, double triangleHeight) {
  const char* name = "blockWithTriangularPassage";
  const TopoDS_Shape block =
      sectionAlongY({gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0), gp_Pnt(length, 0, height), gp_Pnt(0, 0, height)}, width,
                    name);
  const double x0 = (length - baseWidth) / 2;
  // The tool runs past both ends of the block so that the passage goes through.
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : {gp_Pnt(x0, -width, baseHeight), gp_Pnt(x0 + baseWidth, -width, baseHeight),
                          gp_Pnt(length / 2, -width, baseHeight + triangleHeight)})
    polygon.Add(p);
  polygon.Close();
  const TopoDS_Shape passage = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face(),
                                                     gp_Vec(0, 3 * width, 0))
                                   .Shape();
  BRepAlgoAPI_Cut cut(block, passage);
  if (!cut.IsDone()) throw std::runtime_error(std::string(name) + ": the passage cut failed");
  return done(cut.Shape(), name);
}

}  // namespace testsupport
