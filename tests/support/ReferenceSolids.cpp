// Expected solids built with OpenCASCADE directly: primitives, booleans, lofts, sweeps and
// rigid motions, and the facts of a solid measured the same way.
#include "tests/support/ReferenceSolids.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Builds expected shapes from plain coordinates and reduces solids to figures a test can compare.
// Each builder turns its points into OpenCASCADE types, runs a construction there and hands the
// outcome to wrap, which throws when the shape is null. The fuse, cut, loft and sweep also throw
// when their algorithm reports failure. The three motions set up a gp_Trsf and share transformed.
// Finally factsOf measures a shape, and sameSolid lists how two measurements differ. No state is
// kept between calls.
gp_Pnt pnt(const Point3& p) { return {p[0], p[1], p[2]}; }
gp_Dir dir(const Point3& v) { return {v[0], v[1], v[2]}; }

kernel::Shape wrap(const TopoDS_Shape& shape, const char* what) {
  if (shape.IsNull()) throw std::runtime_error(std::string(what) + ": nothing was built");
  return kernel::Shape::fromOcc(shape);
}

// Close adds the edge from the last corner back to the first, so a square is given as four points,
// with the first not repeated.
TopoDS_Wire polygonWire(const std::vector<Point3>& corners) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const Point3& corner : corners) polygon.Add(pnt(corner));
  polygon.Close();
  return polygon.Wire();
}

kernel::Shape transformed(const kernel::Shape& shape, const gp_Trsf& trsf) {
  // Standard_True copies the geometry, so the result does not share curves and surfaces with the
  // shape passed in.
  return wrap(BRepBuilderAPI_Transform(shape.occ(), trsf, Standard_True).Shape(), "transform");
}

}  // namespace

kernel::Shape referenceBox(const Point3& corner, const Point3& size) {
  return wrap(BRepPrimAPI_MakeBox(pnt(corner), size[0], size[1], size[2]).Shape(), "box");
}

kernel::Shape referenceCylinder(const Point3& base, const Point3& axis, double radius, double height) {
  // gp_Dir normalises the axis: its length has no effect on the cylinder, and a zero vector is not
  // allowed. Only height sets the extent.
  return wrap(BRepPrimAPI_MakeCylinder(gp_Ax2(pnt(base), dir(axis)), radius, height).Shape(), "cylinder");
}

kernel::Shape referencePolygonFace(const std::vector<Point3>& corners) {
  // Standard_True accepts a planar surface only, so the corners must lie in one plane.
  return wrap(BRepBuilderAPI_MakeFace(polygonWire(corners), Standard_True).Face(), "polygon face");
}

kernel::Shape referenceDisc(const Point3& centre, const Point3& normal, double radius) {
  const gp_Circ circle(gp_Ax2(pnt(centre), dir(normal)), radius);
  const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
  return wrap(BRepBuilderAPI_MakeFace(wire, Standard_True).Face(), "disc");
}

kernel::Shape referenceFuse(const kernel::Shape& a, const kernel::Shape& b) {
  // Coplanar faces are not merged afterwards: two unit cubes set side by side give 10 faces, not
  // 6. An expected face count has to allow for that.
  BRepAlgoAPI_Fuse fuse(a.occ(), b.occ());
  if (!fuse.IsDone()) throw std::runtime_error("reference fuse failed");
  return wrap(fuse.Shape(), "fuse");
}

kernel::Shape referenceCut(const kernel::Shape& a, const kernel::Shape& b) {
  BRepAlgoAPI_Cut cut(a.occ(), b.occ());
  if (!cut.IsDone()) throw std::runtime_error("reference cut failed");
  return wrap(cut.Shape(), "cut");
}

kernel::Shape referenceLoft(const std::vector<std::vector<Point3>>& sections) {
  // The first flag asks for a closed solid, the second for a smooth skin instead of ruled strips
  // between neighbouring sections. Three four-cornered sections thus give 4 side faces and 2 caps,
  // where ruled strips would give 8 sides.
  BRepOffsetAPI_ThruSections thru(Standard_True, Standard_False);
  thru.CheckCompatibility(Standard_True);
  for (const auto& section : sections) thru.AddWire(polygonWire(section));
  thru.Build();
  if (!thru.IsDone()) throw std::runtime_error("reference loft failed");
  return wrap(thru.Shape(), "loft");
}

kernel::Shape referenceSweep(const kernel::Shape& face, const std::vector<PathPiece>& path, bool keepNormal) {
  BRepBuilderAPI_MakeWire spine;
  for (const PathPiece& piece : path) {
    if (piece.arc) {
      // The through point fixes both the circle and which way round the arc goes, so the three
      // points must not lie on one line.
      spine.Add(BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(pnt(piece.start), pnt(piece.through), pnt(piece.end)).Value())
                    .Edge());
    } else {
      spine.Add(BRepBuilderAPI_MakeEdge(pnt(piece.start), pnt(piece.end)).Edge());
    }
  }
  BRepOffsetAPI_MakePipeShell pipe(spine.Wire());
  if (keepNormal) {
    // Sets a fixed frame for the whole path. The section keeps its orientation because the frame
    // is constant; where its origin lies does not matter.
    pipe.SetMode(gp_Ax2());
  } else {
    pipe.SetMode(Standard_False);
  }
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  // Only the outer boundary is swept, so holes in the face are ignored. Both flags are off: the
  // section is neither moved onto the spine nor turned square to it, so the caller must place the
  // face at the path's start.
  pipe.Add(BRepTools::OuterWire(TopoDS::Face(face.occ())), Standard_False, Standard_False);
  pipe.Build();
  // MakeSolid caps the swept shell and needs a successful Build, hence the order of the test.
  // Shape is read after it to get the solid.
  if (!pipe.IsDone() || !pipe.MakeSolid()) throw std::runtime_error("reference sweep failed");
  TopoDS_Shape solid = pipe.Shape();
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  // A negative volume means the faces point inwards. Reversing the solid makes its volume
  // positive, as sameSolid compares signed volumes.
  if (props.Mass() < 0) solid.Reverse();
  return wrap(solid, "sweep");
}

kernel::Shape referenceTranslated(const kernel::Shape& shape, const Point3& offset) {
  gp_Trsf trsf;
  trsf.SetTranslation(gp_Vec(offset[0], offset[1], offset[2]));
  return transformed(shape, trsf);
}

kernel::Shape referenceRotated(const kernel::Shape& shape, const Point3& point, const Point3& axis, double angle) {
  gp_Trsf trsf;
  trsf.SetRotation(gp_Ax1(pnt(point), dir(axis)), angle);
  return transformed(shape, trsf);
}

kernel::Shape referenceMirrored(const kernel::Shape& shape, const Point3& point, const Point3& normal) {
  gp_Trsf trsf;
  // The gp_Ax2 overload mirrors in the plane square to the normal; a gp_Ax1 here would give a half
  // turn about a line instead.
  trsf.SetMirror(gp_Ax2(pnt(point), dir(normal)));
  return transformed(shape, trsf);
}

SolidFacts factsOf(const kernel::Shape& shape) {
  SolidFacts facts;
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape.occ(), props);
  facts.volume = props.Mass();
  // The map holds a face once however often it is reached, so a face shared by two solids counts
  // as one.
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape.occ(), TopAbs_FACE, faces);
  facts.faces = faces.Extent();
  facts.valid = BRepCheck_Analyzer(shape.occ()).IsValid();
  return facts;
}

testing::AssertionResult sameSolid(const SolidFacts& actual, const SolidFacts& expected, double relativeTolerance) {
  std::ostringstream problems;
  // Written as a negated <= so that a NaN volume counts as a difference. With an expected volume
  // of 2 and a tolerance of 1e-9, the volumes may differ by 2e-9.
  if (!(std::abs(actual.volume - expected.volume) <= relativeTolerance * std::abs(expected.volume)))
    problems << " volume " << actual.volume << " against " << expected.volume << " (relative difference "
             << std::abs(actual.volume - expected.volume) / std::abs(expected.volume) << ");";
  if (actual.faces != expected.faces) problems << " " << actual.faces << " faces against " << expected.faces << ";";
  if (!actual.valid) problems << " the solid is not valid;";
  if (!expected.valid) problems << " the expected solid is not valid;";
  if (problems.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "solids differ:" << problems.str();
}

}  // namespace testsupport
