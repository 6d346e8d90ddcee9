// The comparison of two solids: which aspects it finds beyond their tolerances for parts that
// are the same, moved, turned, mirrored or missing a hole, and the figures it gives.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <functional>
#include <set>
#include <string>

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

TEST(ShapeComparison, MatchesBoundariesFaceForFaceOnlyWhereTheyAreOne) {
  struct Case {
    const char* name;
    std::function<Shape()> reference;
    std::function<Shape()> candidate;
    bool matched;
    bool same;
  };
  gp_Trsf there, back;
  there.SetTranslation(gp_Vec(0.3, -0.2, 0.1));
  back.SetTranslation(gp_Vec(-0.3, 0.2, -0.1));
  const Case cases[] = {
      {"the same box", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); }, true,
       true},
      {"a plate of holes made twice", [] { return PlateOfHoles(0.0); }, [] { return PlateOfHoles(0.0); }, true, true},
      {"a plate of holes moved away and back", [] { return PlateOfHoles(0.0); },
       [&] { return Moved(Moved(PlateOfHoles(0.0), there), back); }, true, true},
      // Split faces are left to the booleans, which find the halves one box.
      {"the box fused from two halves", [] { return Box(0, 0, 0, 0.04, 0.03, 0.02); },
       [] { return kernel::fuse(Box(0, 0, 0, 0.02, 0.03, 0.02), Box(0.02, 0, 0, 0.02, 0.03, 0.02)).value(); }, false,
       true},
      {"one hole moved by 10 micrometres", [] { return PlateOfHoles(0.0); }, [] { return PlateOfHoles(1e-5); }, false,
       false},
      {"one hole moved by a nanometre", [] { return PlateOfHoles(0.0); }, [] { return PlateOfHoles(1e-9); }, false, true},
      {"the wedge of another angle", [] { return Wedge(kPi / 2); }, [] { return Wedge(kPi / 2 + 1e-5); }, false, false},
  };
  for (const Case& c : cases) {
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
}

TEST(ShapeComparison, RefusesWhatIsNoSolid) {
  const Shape box = Box(0, 0, 0, 0.01, 0.01, 0.01);
  EXPECT_EQ(kernel::compareShapes(Shape(), box).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::compareShapes(box, Shape()).error().code, kernel::ErrorCode::InvalidArgument);
}

}  // namespace
