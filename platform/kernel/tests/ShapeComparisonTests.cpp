// The comparison of two solids: which aspects it finds beyond their tolerances for parts that
// are the same, moved, turned, mirrored or missing a hole, and the figures it gives.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <ShapeUpgrade_ShapeDivideClosedEdges.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/ShapeComparison.h"
#include "tests/support/Fixtures.h"

namespace {

using kernel::Shape;
using kernel::ShapeAspect;

constexpr double kPi = 3.14159265358979323846;

Shape Box(double x, double y, double z, double dx, double dy, double dz) {
  return Shape::fromOcc(BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Shape());
}

Shape Moved(const Shape& shape, const gp_Trsf& motion) {
  return Shape::fromOcc(BRepBuilderAPI_Transform(shape.occ(), motion, Standard_True).Shape());
}

/// A wedge of a cylinder about the z axis from the x axis through angle.
Shape Wedge(double angle) {
  return Shape::fromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.02, 0.01, angle).Shape());
}

std::set<ShapeAspect> AspectsOf(const kernel::ShapeComparison& comparison) {
  std::set<ShapeAspect> aspects;
  for (const kernel::ShapeDifference& difference : comparison.differences) aspects.insert(difference.aspect);
  return aspects;
}

TEST(ShapeComparison, FindsWhatDiffersAndNothingElse) {
  using A = ShapeAspect;
  struct Case {
    const char* name;
    std::function<Shape()> reference;
    std::function<Shape()> candidate;
    std::set<ShapeAspect> beyond;
  };
  gp_Trsf along;
  along.SetTranslation(gp_Vec(0.017, 0, 0));
  gp_Trsf turned;  // a quarter turn about the box's own vertical centre line
  turned.SetRotation(gp_Ax1(gp_Pnt(0.005, 0.01, 0), gp_Dir(0, 0, 1)), kPi / 2);
  gp_Trsf mirrored;  // across the plane the wedge starts from
  mirrored.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)));
  gp_Trsf wedgeTurned;
  wedgeTurned.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), kPi / 2);
  const Case cases[] = {
      {"the same box", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, {}},
      {"the box fused from two halves",
       [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.02, 0.03, 0.02)).value(); },
       {}},
      {"the same wedge far from the origin",
       [] {
         gp_Trsf far;
         far.SetTranslation(gp_Vec(300, -200, 100));
         return Moved(Wedge(kPi / 2), far);
       },
       [] {
         gp_Trsf far;
         far.SetTranslation(gp_Vec(300, -200, 100));
         return Moved(Wedge(kPi / 2), far);
       },
       {}},
      {"the box moved 17 mm", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [&] { return Moved(Box(0, 0, 0, 0.04, 0.03, 0.02), along); }, {A::Centre, A::ReferenceOnly, A::CandidateOnly}},
      {"the box turned about its centre", [] { return Box(0, 0, 0, 0.01, 0.02, 0.03); },
       [&] { return Moved(Box(0, 0, 0, 0.01, 0.02, 0.03), turned); }, {A::Moments, A::ReferenceOnly, A::CandidateOnly}},
      {"the wedge mirrored across its start plane", [] { return Wedge(kPi / 2); },
       [&] { return Moved(Wedge(kPi / 2), mirrored); }, {A::Centre, A::Moments, A::ReferenceOnly, A::CandidateOnly}},
      {"the wedge turned a quarter about its axis", [] { return Wedge(kPi / 2); },
       [&] { return Moved(Wedge(kPi / 2), wedgeTurned); }, {A::Centre, A::Moments, A::ReferenceOnly, A::CandidateOnly}},
      {"the plate without its hole", [] { return testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01); },
       [] { return Box(0, 0, 0, 0.1, 0.08, 0.02); }, {A::Volume, A::Area, A::Moments, A::CandidateOnly}},
      {"the plate with a hole it should not have", [] { return Box(0, 0, 0, 0.1, 0.08, 0.02); },
       [] { return testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01); },
       {A::Volume, A::Area, A::Moments, A::ReferenceOnly}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto comparison = kernel::compareShapes(c.reference(), c.candidate());
    ASSERT_TRUE(comparison.ok()) << comparison.error().message;
    EXPECT_EQ(AspectsOf(*comparison), c.beyond);
    EXPECT_EQ(comparison->same(), c.beyond.empty());
    for (const kernel::ShapeDifference& difference : comparison->differences)
      EXPECT_GT(difference.measured, difference.allowed);
  }
}

TEST(ShapeComparison, GivesTheFiguresOfAMove) {
  gp_Trsf along;
  along.SetTranslation(gp_Vec(0.017, 0, 0));
  const Shape box = Box(0, 0, 0, 0.04, 0.03, 0.02);
  const auto comparison = kernel::compareShapes(box, Moved(box, along));
  ASSERT_TRUE(comparison.ok()) << comparison.error().message;
  EXPECT_NEAR(comparison->centreShift, 0.017, 1e-12);
  // What the move uncovers on either side: a slab 17 mm thick.
  EXPECT_NEAR(comparison->referenceOnly, 0.017 * 0.03 * 0.02, 1e-15);
  EXPECT_NEAR(comparison->candidateOnly, 0.017 * 0.03 * 0.02, 1e-15);
  EXPECT_NEAR(comparison->reference.volume, 0.04 * 0.03 * 0.02, 1e-15);
  EXPECT_NEAR(comparison->size, std::sqrt(0.04 * 0.04 + 0.03 * 0.03 + 0.02 * 0.02), 1e-12);
  EXPECT_LT(comparison->volumeDifference, 1e-9);
  EXPECT_LT(comparison->areaDifference, 1e-9);
  EXPECT_LT(comparison->momentDifference, 1e-9);
  const kernel::ShapeDifference& centre = comparison->differences.front();
  EXPECT_EQ(centre.aspect, ShapeAspect::Centre);
  EXPECT_NEAR(centre.allowed, kernel::kShapeCentreTolerance * comparison->size, 1e-15);
}

/// A 60 x 60 x 5 mm plate with a grid of 3 mm holes, one of them moved along x by shift.
Shape PlateOfHoles(double shift) {
  Shape plate = Box(0, 0, 0, 0.06, 0.06, 0.005);
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 5; ++k) {
      const double x = 0.01 * (i + 1) + (i == 2 && k == 3 ? shift : 0.0);
      const Shape drill = Shape::fromOcc(
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x, 0.01 * (k + 1), -0.001), gp_Dir(0, 0, 1)), 0.0015, 0.007).Shape());
      plate = kernel::cut(plate, drill).value();
    }
  return plate;
}

/// A reference and a candidate shape, whether their boundaries match face for face or region
/// by region, and whether they are the same shape.
struct ComparisonCase {
  const char* name;
  std::function<Shape()> reference;
  std::function<Shape()> candidate;
  bool matched;
  bool same;
};

void ExpectComparison(const ComparisonCase& c) {
  SCOPED_TRACE(c.name);
  const auto comparison = kernel::compareShapes(c.reference(), c.candidate());
  ASSERT_TRUE(comparison.ok()) << comparison.error().message;
  EXPECT_EQ(comparison->boundariesMatched, c.matched);
  EXPECT_EQ(comparison->same(), c.same);
  if (c.matched) {
    EXPECT_EQ(comparison->referenceOnly, 0.0);
    EXPECT_EQ(comparison->candidateOnly, 0.0);
  }
}

TEST(ShapeComparison, MatchesBoundariesFaceForFaceOnlyWhereTheyAreOne) {
  using Case = ComparisonCase;
  gp_Trsf there, back;
  there.SetTranslation(gp_Vec(0.3, -0.2, 0.1));
  back.SetTranslation(gp_Vec(-0.3, 0.2, -0.1));
  const Case cases[] = {
      {"the same box", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, true,
       true},
      {"a plate of holes made twice", [] { return PlateOfHoles(0.0); }, [] { return PlateOfHoles(0.0); }, true, true},
      {"a plate of holes moved away and back", [] { return PlateOfHoles(0.0); },
       [&] { return Moved(Moved(PlateOfHoles(0.0), there), back); }, true, true},
      // Faces split otherwise are matched by the regions they cover (see the test below).
      {"the box fused from two halves", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.02, 0.03, 0.02)).value(); }, true,
       true},
      {"one hole moved by 10 micrometres", [] { return PlateOfHoles(0.0); }, [] { return PlateOfHoles(1e-5); }, false,
       false},
      {"one hole moved by a nanometre", [] { return PlateOfHoles(0.0); }, [] { return PlateOfHoles(1e-9); }, false, true},
      {"the wedge of another angle", [] { return Wedge(kPi / 2); }, [] { return Wedge(kPi / 2 + 1e-5); }, false, false},
  };
  for (const Case& c : cases) ExpectComparison(c);
}

/// A 100 x 80 x 20 mm plate with a 10 mm hole through it at (50 + shift, 40) mm, fused from the
/// halves either side of x = split, each with its part of the hole: its top and bottom are two
/// faces each, and so is the hole's wall where the split runs through it (split 100 mm or more
/// leaves the plate whole).
Shape PlateOfTwoHalves(double split, double shift) {
  const Shape drill = Shape::fromOcc(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05 + shift, 0.04, -0.01), gp_Dir(0, 0, 1)), 0.01, 0.04).Shape());
  if (split >= 0.1) return kernel::cut(Box(0, 0, 0, 0.1, 0.08, 0.02), drill).value();
  const Shape left = kernel::cut(Box(0, 0, 0, split, 0.08, 0.02), drill).value();
  const Shape right = kernel::cut(Box(split, 0, 0, 0.1 - split, 0.08, 0.02), drill).value();
  return kernel::fuse(left, right).value();
}

/// The shape turned about the axis by angle.
Shape Turned(const Shape& shape, const gp_Ax1& axis, double angle) {
  gp_Trsf turn;
  turn.SetRotation(axis, angle);
  return Moved(shape, turn);
}

/// The 100 x 80 x 20 mm plate with a hole of radius 10 mm whose axis leans by angle about a
/// line along y through the plate's middle.
Shape PlateWithLeaningHole(double angle) {
  gp_Trsf lean;
  lean.SetRotation(gp_Ax1(gp_Pnt(0.05, 0.04, 0.01), gp_Dir(0, 1, 0)), angle);
  const Shape drill = Moved(
      Shape::fromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05, 0.04, -0.01), gp_Dir(0, 0, 1)), 0.01, 0.04).Shape()),
      lean);
  return kernel::cut(Box(0, 0, 0, 0.1, 0.08, 0.02), drill).value();
}

TEST(ShapeComparison, MatchesBoundariesSplitOtherwiseByTheRegionsTheyCover) {
  using Case = ComparisonCase;
  const gp_Ax1 upright(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  const auto plate = [] { return PlateOfTwoHalves(0.1, 0.0); };  // one piece: the plate whole
  const auto halves = [] {
    return kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.02, 0.03, 0.02)).value();
  };
  const Case cases[] = {
      {"the box whole and fused from two halves", halves, [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, true, true},
      {"the box split across x and across y",
       halves, [] { return kernel::fuse(Box(0, 0, 0, 0.04, 0.01, 0.02), Box(0, 0.01, 0, 0.04, 0.02, 0.02)).value(); },
       true, true},
      {"a plate whose hole's wall is split in two", plate, [] { return PlateOfTwoHalves(0.05, 0.0); }, true, true},
      {"a plate split beside its hole and through it", [] { return PlateOfTwoHalves(0.02, 0.0); },
       [] { return PlateOfTwoHalves(0.05, 0.0); }, true, true},
      {"a cylinder whose seam lies elsewhere",
       [] { return Shape::fromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.02, 0.03).Shape()); },
       [&] {
         return Turned(
             Shape::fromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.02, 0.03).Shape()),
             upright, 1.0);
       },
       true, true},
      {"a ball whose seam lies elsewhere", [] { return Shape::fromOcc(BRepPrimAPI_MakeSphere(0.02).Shape()); },
       [&] { return Turned(Shape::fromOcc(BRepPrimAPI_MakeSphere(0.02).Shape()), upright, 2.0); }, true, true},
      {"a ring whose seams lie elsewhere",
       [] { return Shape::fromOcc(BRepPrimAPI_MakeTorus(0.03, 0.01).Shape()); },
       [&] {
         return Turned(Shape::fromOcc(BRepPrimAPI_MakeTorus(0.03, 0.01).Shape()), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)),
                       0.5);
       },
       true, true},
      // A part made again from sketch points that carry the last digits of their coordinates
      // has walls that lean by some 1e-8: turned that far, the box moves by far less than the
      // tolerance; turned by 1e-5, by more.
      {"the box turned by 1e-8 about an edge", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return Turned(Box(0, 0, 0, 0.04, 0.03, 0.02), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1e-8); }, true, true},
      {"the box turned by 1e-5 about an edge", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return Turned(Box(0, 0, 0, 0.04, 0.03, 0.02), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1e-5); }, false,
       false},
      // A hole made again about an axis read with the last digits of an export leans by some
      // 1e-8, which moves its wall by far less than the tolerance; leaning by 1e-3, by more.
      {"a plate whose hole leans by 1e-8", [] { return PlateWithLeaningHole(0.0); },
       [] { return PlateWithLeaningHole(1e-8); }, true, true},
      {"a plate whose hole leans by 1e-3", [] { return PlateWithLeaningHole(0.0); },
       [] { return PlateWithLeaningHole(1e-3); }, false, false},
      // Where the regions differ, or a face has no like on the other side, the booleans judge.
      {"a plate of halves whose hole is 10 micrometres off", plate, [] { return PlateOfTwoHalves(0.05, 1e-5); }, false,
       false},
      {"halves 10 micrometres short of the box", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.01999, 0.03, 0.02)).value(); }, false,
       false},
      // Their touching walls have no like on the box, and add to the area.
      {"the halves side by side unfused", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return testsupport::compoundOf({Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.02, 0.03, 0.02)}); }, false, false},
      // Every face has its like on one surface, but covers the region twice.
      {"the box twice over", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return testsupport::compoundOf({Box(0, 0, 0, 0.04, 0.03, 0.02), Box(0, 0, 0, 0.04, 0.03, 0.02)}); }, false, false},
  };
  for (const Case& c : cases) ExpectComparison(c);
}

/// A cylinder of radius 10 mm along x from 0 to 100 mm with a boss of radius bossRadius along z
/// at x = 30 mm standing 20 mm above its axis: where the boss meets the cylinder, the edge is a
/// B-spline. Split at x = split (0 for none), the cylinder is fused from two pieces, so that its
/// wall is split otherwise, and so is that edge where the split runs through the boss.
Shape Tee(double bossRadius, double split = 0.0) {
  const auto along = [](double from, double length) {
    return Shape::fromOcc(
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(from, 0, 0), gp_Dir(1, 0, 0)), 0.01, length).Shape());
  };
  const Shape bar = split > 0.0 ? kernel::fuse(along(0, split), along(split, 0.1 - split)).value() : along(0, 0.1);
  const Shape boss = Shape::fromOcc(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.03, 0, 0), gp_Dir(0, 0, 1)), bossRadius, 0.02).Shape());
  return kernel::fuse(bar, boss).value();
}

/// A copy of the shape whose edges along curves of the kinds given run along the B-splines that
/// are those very curves, as some writers hold them.
Shape WithEdgesAsSplines(const Shape& shape, const std::vector<Handle(Standard_Type)>& kinds) {
  TopoDS_Shape copy = BRepBuilderAPI_Copy(shape.occ()).Shape();
  BRep_Builder builder;
  for (TopExp_Explorer it(copy, TopAbs_EDGE); it.More(); it.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
    double first = 0.0, last = 0.0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull() ||
        std::none_of(kinds.begin(), kinds.end(), [&](const Handle(Standard_Type)& kind) { return curve->IsKind(kind); }))
      continue;
    const Handle(Geom_BSplineCurve) spline =
        GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last), Convert_TgtThetaOver2);
    builder.UpdateEdge(edge, spline, BRep_Tool::Tolerance(edge));
    builder.Range(edge, spline->FirstParameter(), spline->LastParameter(), /*Only3d=*/Standard_True);
    builder.SameParameter(edge, Standard_False);
    BRepLib::SameParameter(edge, 1e-7);
  }
  return Shape::fromOcc(copy);
}

/// The 100 x 80 x 20 mm plate with a hole of radius 10 mm (see PlateOfTwoHalves) whose edges
/// run along B-splines that are the very lines and circles.
Shape PlateWithEdgesAsSplines() {
  return WithEdgesAsSplines(PlateOfTwoHalves(0.1, 0.0), {STANDARD_TYPE(Geom_Circle), STANDARD_TYPE(Geom_Line)});
}

/// A cylinder of radius 10 mm standing 40 mm on the xy plane, cut off above a plane through
/// (0, 0, 30 mm + rise) that leans 30 degrees about the x axis: its top and its wall meet along
/// an ellipse, held as its B-spline where asSpline is set.
Shape SlantedStub(bool asSpline, double rise = 0.0) {
  const Shape stub =
      Shape::fromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.01, 0.04).Shape());
  gp_Trsf lean;
  lean.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0.03 + rise), gp_Dir(1, 0, 0)), kPi / 6);
  const Shape cut = kernel::cut(stub, Moved(Box(-0.05, -0.05, 0.03 + rise, 0.1, 0.1, 0.05), lean)).value();
  return asSpline ? WithEdgesAsSplines(cut, {STANDARD_TYPE(Geom_Ellipse)}) : cut;
}

TEST(ShapeComparison, MatchesBoundariesAlongFreeCurvesOnlyWhereTheyAreOne) {
  using Case = ComparisonCase;
  // The edges of each kind the shape holds.
  const auto edgesOf = [](const Shape& shape) {
    std::multiset<GeomAbs_CurveType> kinds;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape.occ(), TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) kinds.insert(BRepAdaptor_Curve(TopoDS::Edge(edges(i))).GetType());
    return kinds;
  };
  ASSERT_GT(edgesOf(Tee(0.006)).count(GeomAbs_BSplineCurve), 0u)
      << "the boss no longer meets the cylinder along a B-spline";
  const Shape plate = PlateWithEdgesAsSplines();
  ASSERT_TRUE(BRepCheck_Analyzer(plate.occ()).IsValid());
  ASSERT_GT(edgesOf(SlantedStub(false)).count(GeomAbs_Ellipse), 0u) << "the slanted cut meets the wall along no ellipse";
  ASSERT_EQ(edgesOf(SlantedStub(true)).count(GeomAbs_Ellipse), 0u);
  ASSERT_TRUE(BRepCheck_Analyzer(SlantedStub(true).occ()).IsValid());
  ASSERT_EQ(edgesOf(plate).count(GeomAbs_BSplineCurve), edgesOf(plate).size());
  const Case cases[] = {
      {"a tee made twice", [] { return Tee(0.006); }, [] { return Tee(0.006); }, true, true},
      {"a tee whose cylinder is fused from two halves", [] { return Tee(0.006); }, [] { return Tee(0.006, 0.06); }, true,
       true},
      {"edges along B-splines that are the lines and circles", [] { return PlateOfTwoHalves(0.1, 0.0); },
       PlateWithEdgesAsSplines, true, true},
      {"edges along B-splines, on a plate split through its hole", [] { return PlateOfTwoHalves(0.05, 0.0); },
       PlateWithEdgesAsSplines, true, true},
      // A micrometre off, the curves are not one, and the booleans judge.
      {"a tee whose boss is a micrometre wider", [] { return Tee(0.006); }, [] { return Tee(0.006 + 1e-6); }, false,
       false},
      {"a tee of halves whose boss is a micrometre wider", [] { return Tee(0.006); },
       [] { return Tee(0.006 + 1e-6, 0.06); }, false, false},
      // Split otherwise on either side, the pieces of a free curve are followed along it.
      {"a tee split through its boss", [] { return Tee(0.006); }, [] { return Tee(0.006, 0.03); }, true, true},
      {"a tee split through a boss a micrometre wider", [] { return Tee(0.006); },
       [] { return Tee(0.006 + 1e-6, 0.03); }, false, false},
      {"edges along B-splines that are the ellipses of a slanted cut", [] { return SlantedStub(false); },
       [] { return SlantedStub(true); }, true, true},
      {"the ellipses of a slanted cut along B-splines, the cut a micrometre higher", [] { return SlantedStub(false); },
       [] { return SlantedStub(true, 1e-6); }, false, false},
      {"edges along B-splines beside a hole a micrometre wider", PlateWithEdgesAsSplines,
       [] {
         const Shape drill = Shape::fromOcc(
             BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05, 0.04, -0.01), gp_Dir(0, 0, 1)), 0.01 + 1e-6, 0.04).Shape());
         return kernel::cut(Box(0, 0, 0, 0.1, 0.08, 0.02), drill).value();
       },
       false, false},
  };
  for (const Case& c : cases) ExpectComparison(c);
}

/// A copy of the shape whose closed edges (those that start where they end) are each cut into
/// eight, as some writers hold a loop where a boss meets a wall.
Shape ClosedEdgesInEight(const Shape& shape) {
  ShapeUpgrade_ShapeDivideClosedEdges divide(shape.occ());
  divide.SetNbSplitPoints(7);
  divide.Perform();
  return Shape::fromOcc(divide.Result());
}

/// A 40 x 30 x 20 mm block with a groove of radius 5 mm along x in its top, and a hole of radius
/// holeRadius up through its middle into the groove's floor, which it meets along one closed
/// B-spline.
Shape GroovedBlock(double holeRadius) {
  const Shape groove = Shape::fromOcc(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-0.01, 0.015, 0.02), gp_Dir(1, 0, 0), gp_Dir(0, 0, 1)), 0.005, 0.06)
          .Shape());
  const Shape hole = Shape::fromOcc(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.02, 0.015, -0.01), gp_Dir(0, 0, 1)), holeRadius, 0.04).Shape());
  return kernel::cut(kernel::cut(Box(0, 0, 0, 0.04, 0.03, 0.02), groove).value(), hole).value();
}

TEST(ShapeComparison, MatchesFreeCurvesThatCloseOnThemselvesWhereverTheirPiecesStart) {
  using Case = ComparisonCase;
  // The closed free curves of the shape.
  const auto closedFree = [](const Shape& shape) {
    int count = 0;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape.occ(), TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
      if (BRepAdaptor_Curve(edge).GetType() == GeomAbs_BSplineCurve &&
          TopExp::FirstVertex(edge).IsSame(TopExp::LastVertex(edge)))
        ++count;
    }
    return count;
  };
  ASSERT_EQ(closedFree(GroovedBlock(0.0015)), 1) << "the hole no longer meets the groove along one closed B-spline";
  ASSERT_EQ(closedFree(ClosedEdgesInEight(GroovedBlock(0.0015))), 0);
  ASSERT_TRUE(BRepCheck_Analyzer(ClosedEdgesInEight(GroovedBlock(0.0015)).occ()).IsValid());
  const Case cases[] = {
      // The whole loop on one side, its eight pieces on the other, either way round: the
      // pieces are placed on the loop's parameter read round it, one of them across its seam.
      {"a block whose loop is cut into pieces", [] { return GroovedBlock(0.0015); },
       [] { return ClosedEdgesInEight(GroovedBlock(0.0015)); }, true, true},
      {"the pieces against the whole loop", [] { return ClosedEdgesInEight(GroovedBlock(0.0015)); },
       [] { return GroovedBlock(0.0015); }, true, true},
      {"a block whose loop is cut into pieces, the hole a micrometre wider", [] { return GroovedBlock(0.0015); },
       [] { return ClosedEdgesInEight(GroovedBlock(0.0015 + 1e-6)); }, false, false},
  };
  for (const Case& c : cases) ExpectComparison(c);
}

/// A 100 mm cube with a blind hole of radius 1 mm and depth 1 mm in its top at
/// (50 + shift, 50) mm.
Shape CubeWithSmallHole(double shift) {
  const Shape drill = Shape::fromOcc(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.05 + shift, 0.05, 0.099), gp_Dir(0, 0, 1)), 0.001, 0.002).Shape());
  return kernel::cut(Box(0, 0, 0, 0.1, 0.1, 0.1), drill).value();
}

// Matched face for face to half the volume allowed over the whole area, the cube's boundary is
// one within about 8 nanometres. A hole made again a little way off is one only more loosely,
// and so is the top it lies in; where those faces' areas times how closely they match leave a
// quarter of the volume allowed, and the rest match to half as closely, the booleans are spared.
TEST(ShapeComparison, MatchesBoundariesWhereOnlySomeFacesAreOneMoreLoosely) {
  using Case = ComparisonCase;
  const Case cases[] = {
      {"a small hole made again 10 nanometres off", [] { return CubeWithSmallHole(0.0); },
       [] { return CubeWithSmallHole(1e-8); }, true, true},
      // 50 nanometres off, the top matches only as closely as leaves more than that quarter:
      // the booleans judge, and find the tiny difference the shift makes.
      {"a small hole made again 50 nanometres off", [] { return CubeWithSmallHole(0.0); },
       [] { return CubeWithSmallHole(5e-8); }, false, true},
      {"a small hole made again 10 micrometres off", [] { return CubeWithSmallHole(0.0); },
       [] { return CubeWithSmallHole(1e-5); }, false, true},
      {"a small hole made again a millimetre off", [] { return CubeWithSmallHole(0.0); },
       [] { return CubeWithSmallHole(1e-3); }, false, false},
  };
  for (const Case& c : cases) ExpectComparison(c);
  const double volume = 1e-3;
  EXPECT_TRUE(kernel::boundariesWithin(CubeWithSmallHole(0.0), CubeWithSmallHole(1e-8), 1e-6 * volume));
  EXPECT_FALSE(kernel::boundariesWithin(CubeWithSmallHole(0.0), CubeWithSmallHole(5e-8), 1e-6 * volume));
}

/// A copy of the shape whose faces lie on B-spline surfaces that are their very surfaces, as
/// some writers hold them.
Shape AsSplines(const Shape& shape) { return Shape::fromOcc(BRepBuilderAPI_NurbsConvert(shape.occ()).Shape()); }

/// A ring (a torus of radii 30 and 10 mm about z) cut by a bar of radius 6 mm through
/// (30, -20, 11) mm, along y leaning 0.3 towards x: the cut meets the ring along B-splines.
/// Fused from halves either side of x = 0 (split set), the ring's faces are split otherwise, and
/// its B-splines are worked out apart.
Shape CutRing(bool split) {
  const Shape ring = Shape::fromOcc(BRepPrimAPI_MakeTorus(0.03, 0.01).Shape());
  const Shape whole =
      split ? kernel::fuse(kernel::common(ring, Box(-0.05, -0.05, -0.02, 0.05, 0.1, 0.04)).value(),
                           kernel::common(ring, Box(0, -0.05, -0.02, 0.05, 0.1, 0.04)).value())
                  .value()
            : ring;
  const Shape bar = Shape::fromOcc(
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.03, -0.02, 0.011), gp_Dir(std::sin(0.3), 1, 0)), 0.006, 0.04).Shape());
  return kernel::cut(whole, bar).value();
}

TEST(ShapeComparison, MatchesFreeformFacesOnlyWhereTheirSurfacesAreOne) {
  using Case = ComparisonCase;
  gp_Trsf there, back;
  there.SetTranslation(gp_Vec(0.3, -0.2, 0.1));
  back.SetTranslation(gp_Vec(-0.3, 0.2, -0.1));
  const auto splineBox = [] { return AsSplines(Box(0, 0, 0, 0.04, 0.03, 0.02)); };
  const auto splineCylinder = [] {
    return AsSplines(
        Shape::fromOcc(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.02, 0.03).Shape()));
  };
  const Case cases[] = {
      {"a box of B-spline faces made twice", splineBox, splineBox, true, true},
      {"a box of B-spline faces moved away and back", splineBox, [&] { return Moved(Moved(splineBox(), there), back); },
       true, true},
      // The wall closes on itself: its area tells the region its edges bound.
      {"a cylinder of B-spline faces made twice", splineCylinder, splineCylinder, true, true},
      // Other surfaces, or one surface parametrised otherwise: the booleans judge.
      {"a box of B-spline faces and the box of planes", splineBox, [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, false,
       true},
      {"a cylinder of B-spline faces and the same turned about its axis", splineCylinder,
       [&] { return Turned(splineCylinder(), gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0); }, false, true},
      {"a box of B-spline faces a micrometre taller", splineBox,
       [] { return AsSplines(Box(0, 0, 0, 0.04, 0.03, 0.02 + 1e-6)); }, false, false},
      // The B-splines where the bar meets the ring, worked out apart, lie within the tolerance
      // of one another, and the areas of the ring's faces they bound 1.01e-6 apart.
      {"a cut ring whole and fused from halves", [] { return CutRing(false); }, [] { return CutRing(true); }, true, true},
  };
  for (const Case& c : cases) ExpectComparison(c);
}

TEST(ShapeComparison, TellsBoundariesWithinAVolumeAllowed) {
  const Shape box = Box(0, 0, 0, 0.04, 0.03, 0.02);
  const Shape halves = kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.02, 0.03, 0.02)).value();
  const Shape shorter = kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.01999, 0.03, 0.02)).value();
  const double volume = 0.04 * 0.03 * 0.02;
  EXPECT_TRUE(kernel::boundariesWithin(box, halves, 1e-6 * volume));
  EXPECT_TRUE(kernel::boundariesWithin(Tee(0.006), Tee(0.006, 0.03), 1e-6 * volume));
  // 10 micrometres short is 6e-9 m^3 of difference: more than a box's face matched to half of
  // 1e-6 of the volume over the area can hold, and not the same boundary at all.
  EXPECT_FALSE(kernel::boundariesWithin(box, shorter, 1e-6 * volume));
  EXPECT_FALSE(kernel::boundariesWithin(box, halves, 0.0));
  EXPECT_FALSE(kernel::boundariesWithin(box, Shape(), 1e-6 * volume));
}

/// Whether every figure of a and b is the same number.
void ExpectSameProperties(const kernel::MassProperties& a, const kernel::MassProperties& b) {
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.surfaceArea, b.surfaceArea);
  EXPECT_EQ(a.centroid.x, b.centroid.x);
  EXPECT_EQ(a.centroid.y, b.centroid.y);
  EXPECT_EQ(a.centroid.z, b.centroid.z);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.principalMoments[i], b.principalMoments[i]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.inertia[i][k], b.inertia[i][k]);
  }
}

// The reference measured ahead on its copy, in its own thread, gives the very figures the
// candidate's side gives for the same shape measured in place: compared with itself, a solid
// differs in nothing, not even in the last digit; and the comparison of a prepared reference
// with another solid is the one compareShapes gives, and the one it gives with each step taken
// in turn (the candidate measured in place, not beside the booleans), and the one a reference
// prepared apart gives.
TEST(ShapeComparison, APreparedReferenceMeasuresAsTheShapeItself) {
  struct Case {
    const char* name;
    std::function<Shape()> reference;
    std::function<Shape()> other;
  };
  gp_Trsf far;
  far.SetTranslation(gp_Vec(300, -200, 100));
  const Case cases[] = {
      {"a plate of holes far from the origin", [&] { return Moved(PlateOfHoles(0.0), far); },
       [&] { return Moved(PlateOfHoles(1e-5), far); }},
      {"a barrel with a band (a freeform side)", [] { return testsupport::barrelWithBandFeature(0.02, 0.004, 0.06, 0.02, 0.01, 0.003); },
       [] { return testsupport::barrelWithBandFeature(0.02, 0.004, 0.06, 0.02, 0.01, 0.0031); }},
      {"a filleted block", [] { return testsupport::filletedBlock(0.04, 0.03, 0.02, 0.004); },
       [] { return testsupport::filletedBlock(0.04, 0.03, 0.02, 0.0041); }},
      // Faces of another number: the booleans are needed, and run beside the candidate's measuring.
      {"a plate and the plate drilled", [&] { return Moved(Box(0, 0, 0, 0.06, 0.06, 0.005), far); },
       [&] { return Moved(PlateOfHoles(0.0), far); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shape reference = c.reference();
    auto prepared = kernel::PreparedReference::prepare(reference);
    ASSERT_TRUE(prepared.ok()) << prepared.error().message;
    const auto itself = kernel::compareShapes(*prepared, reference);
    ASSERT_TRUE(itself.ok()) << itself.error().message;
    ExpectSameProperties(itself->reference, itself->candidate);
    EXPECT_EQ(itself->volumeDifference, 0.0);
    EXPECT_EQ(itself->centreShift, 0.0);
    EXPECT_EQ(itself->momentDifference, 0.0);
    EXPECT_TRUE(itself->same());

    const Shape other = c.other();
    auto again = kernel::PreparedReference::prepare(reference);
    ASSERT_TRUE(again.ok()) << again.error().message;
    const auto ahead = kernel::compareShapes(*again, other);
    const auto plain = kernel::compareShapes(reference, other);
    ASSERT_TRUE(ahead.ok()) << ahead.error().message;
    ASSERT_TRUE(plain.ok()) << plain.error().message;
    ExpectSameProperties(ahead->reference, plain->reference);
    ExpectSameProperties(ahead->reference, itself->reference);
    ExpectSameProperties(ahead->candidate, plain->candidate);
    EXPECT_EQ(ahead->referenceOnly, plain->referenceOnly);
    EXPECT_EQ(ahead->candidateOnly, plain->candidateOnly);
    EXPECT_EQ(ahead->boundariesMatched, plain->boundariesMatched);
    EXPECT_EQ(AspectsOf(*ahead), AspectsOf(*plain));

    // Prepared apart, its copy made before the caller goes on: the same figures.
    auto apart = kernel::PreparedReference::prepareApart(reference);
    ASSERT_TRUE(apart.ok()) << apart.error().message;
    const auto fromApart = kernel::compareShapes(*apart, other);
    ASSERT_TRUE(fromApart.ok()) << fromApart.error().message;
    ExpectSameProperties(fromApart->reference, plain->reference);
    ExpectSameProperties(fromApart->candidate, plain->candidate);
    EXPECT_EQ(fromApart->boundariesMatched, plain->boundariesMatched);
    EXPECT_EQ(AspectsOf(*fromApart), AspectsOf(*plain));

    // Each step in turn, the candidate measured in place before the booleans: the same figures.
    auto third = kernel::PreparedReference::prepare(reference);
    ASSERT_TRUE(third.ok()) << third.error().message;
    const auto inTurn = kernel::detail::compareShapesInTurn(*third, other);
    ASSERT_TRUE(inTurn.ok()) << inTurn.error().message;
    ExpectSameProperties(ahead->reference, inTurn->reference);
    ExpectSameProperties(ahead->candidate, inTurn->candidate);
    EXPECT_EQ(ahead->size, inTurn->size);
    EXPECT_EQ(ahead->referenceOnly, inTurn->referenceOnly);
    EXPECT_EQ(ahead->candidateOnly, inTurn->candidateOnly);
    EXPECT_EQ(ahead->boundariesMatched, inTurn->boundariesMatched);
    ASSERT_EQ(ahead->differences.size(), inTurn->differences.size());
    for (std::size_t i = 0; i < ahead->differences.size(); ++i) {
      EXPECT_EQ(ahead->differences[i].aspect, inTurn->differences[i].aspect);
      EXPECT_EQ(ahead->differences[i].measured, inTurn->differences[i].measured);
      EXPECT_EQ(ahead->differences[i].allowed, inTurn->differences[i].allowed);
    }
  }
}

TEST(ShapeComparison, TellsWhichShapesAreMeasuredAdaptively) {
  const struct {
    const char* name;
    Shape shape;
    bool adaptive;
  } cases[] = {
      {"a plate of holes", PlateOfHoles(0.0), false},
      {"a filleted block", testsupport::filletedBlock(0.04, 0.03, 0.02, 0.004), false},
      {"a barrel with a band (a freeform side)", testsupport::barrelWithBandFeature(0.02, 0.004, 0.06, 0.02, 0.01, 0.003),
       true},
      {"nothing", Shape(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kernel::measuredAdaptively(c.shape), c.adaptive);
  }
}

// The prepared reference holds its own copy: the shape it came from may go before the
// comparison, and a reference prepared and never compared goes without harm.
TEST(ShapeComparison, APreparedReferenceStandsOnItsOwn) {
  std::optional<kernel::PreparedReference> prepared;
  {
    auto made = kernel::PreparedReference::prepare(PlateOfHoles(0.0));
    ASSERT_TRUE(made.ok()) << made.error().message;
    prepared = std::move(*made);
  }
  const auto compared = kernel::compareShapes(*prepared, PlateOfHoles(0.0));
  ASSERT_TRUE(compared.ok()) << compared.error().message;
  EXPECT_TRUE(compared->same());
  EXPECT_TRUE(compared->boundariesMatched);
  // Compared again, it gives the same.
  const auto twice = kernel::compareShapes(*prepared, Box(0, 0, 0, 0.06, 0.06, 0.005));
  ASSERT_TRUE(twice.ok()) << twice.error().message;
  ExpectSameProperties(twice->reference, compared->reference);
  EXPECT_FALSE(twice->same());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(kernel::PreparedReference::prepare(PlateOfHoles(0.0)).ok());
}

// Prepared apart, a reference is measured by a child process of its own: compared, or dropped
// before it is compared, it leaves no child behind, and a refusal still comes before any child.
TEST(ShapeComparison, AReferencePreparedApartLeavesNoChildBehind) {
  const Shape barrel = testsupport::barrelWithBandFeature(0.02, 0.004, 0.06, 0.02, 0.01, 0.003);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(kernel::PreparedReference::prepareApart(barrel).ok());
  {
    auto apart = kernel::PreparedReference::prepareApart(barrel);
    ASSERT_TRUE(apart.ok()) << apart.error().message;
    const auto compared = kernel::compareShapes(*apart, barrel);
    ASSERT_TRUE(compared.ok()) << compared.error().message;
    EXPECT_TRUE(compared->same());
    const auto plain = kernel::compareShapes(barrel, barrel);
    ASSERT_TRUE(plain.ok()) << plain.error().message;
    ExpectSameProperties(compared->reference, plain->reference);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(compared->reference.principalAxes[i].x, plain->reference.principalAxes[i].x);
      EXPECT_EQ(compared->reference.principalAxes[i].z, plain->reference.principalAxes[i].z);
    }
    EXPECT_EQ(compared->size, plain->size);
  }
  EXPECT_EQ(kernel::PreparedReference::prepareApart(Shape()).error().code, kernel::ErrorCode::InvalidArgument);
  int status = 0;
  errno = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(ShapeComparison, RefusesWhatIsNoSolid) {
  const Shape box = Box(0, 0, 0, 0.01, 0.01, 0.01);
  EXPECT_EQ(kernel::compareShapes(Shape(), box).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::compareShapes(box, Shape()).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::PreparedReference::prepare(Shape()).error().code, kernel::ErrorCode::InvalidArgument);
  const Shape face = Shape::fromOcc(TopExp_Explorer(box.occ(), TopAbs_FACE).Current());
  EXPECT_EQ(kernel::PreparedReference::prepare(face).error().code, kernel::ErrorCode::InvalidArgument);
  auto prepared = kernel::PreparedReference::prepare(box);
  ASSERT_TRUE(prepared.ok());
  EXPECT_EQ(kernel::compareShapes(*prepared, Shape()).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::compareShapes(*prepared, face).error().code, kernel::ErrorCode::InvalidArgument);
  // Refused candidates leave it whole for the next.
  const auto same = kernel::compareShapes(*prepared, box);
  ASSERT_TRUE(same.ok()) << same.error().message;
  EXPECT_TRUE(same->same());
}

}  // namespace
