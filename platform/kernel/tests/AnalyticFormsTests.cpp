// Spline faces and edges that lie on planes, cylinders, lines and circles take that form;
// true splines, and splines that stray from the form by more than the tolerance, keep theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/kernel/AnalyticForms.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SplineFixtures.h"

namespace {

using kernel::CurveKind;
using kernel::Shape;
using kernel::SurfaceKind;
using kernel::Topology;

std::map<SurfaceKind, int> surfaceKinds(const Shape& shape) {
  std::map<SurfaceKind, int> kinds;
  for (const Shape& face : Topology(shape).faces()) ++kinds[kernel::surfaceInfo(face).value().kind];
  return kinds;
}

std::map<CurveKind, int> curveKinds(const Shape& shape) {
  std::map<CurveKind, int> kinds;
  for (const Shape& edge : Topology(shape).edges())
    if (auto info = kernel::curveInfo(edge)) ++kinds[info->kind];
  return kinds;
}

double volumeOf(const Shape& shape) { return kernel::preciseVolume(shape).value(); }

struct SplinePart {
  std::string name;
  std::function<Shape()> make;
};

class AnalyticFormsOfSplineParts : public ::testing::TestWithParam<SplinePart> {};

// Each part written with splines only comes back with the kinds of faces and edges the part
// had once its closed faces were split: planes and cylinders, lines and circles.
TEST_P(AnalyticFormsOfSplineParts, TakeThePartsOwnForms) {
  const Shape part = GetParam().make();
  const Shape splines = testsupport::asSplines(part);
  ASSERT_EQ(surfaceKinds(splines).count(SurfaceKind::Plane), 0u);

  const auto forms = kernel::takeAnalyticForms(splines);
  ASSERT_TRUE(forms) << forms.error().message;
  ASSERT_TRUE(kernel::checkValidity(forms->shape));
  EXPECT_NEAR(volumeOf(forms->shape), volumeOf(part), 1e-9 * volumeOf(part));

  const auto kinds = surfaceKinds(forms->shape);
  const auto wanted = surfaceKinds(part);
  EXPECT_EQ(kinds.count(SurfaceKind::BSpline), 0u);
  EXPECT_EQ(kinds.at(SurfaceKind::Plane), wanted.at(SurfaceKind::Plane));
  // A closed cylinder was split in two halves.
  EXPECT_EQ(kinds.at(SurfaceKind::Cylinder), 2 * wanted.at(SurfaceKind::Cylinder));
  EXPECT_EQ(forms->surfaces, static_cast<int>(Topology(splines).faces().size()));
  const auto edges = curveKinds(forms->shape);
  EXPECT_EQ(edges.count(CurveKind::BSpline), 0u);
  EXPECT_GT(edges.at(CurveKind::Circle), 0);
  EXPECT_GT(edges.at(CurveKind::Line), 0);
  EXPECT_EQ(forms->faces.size(), Topology(splines).faces().size());
}

INSTANTIATE_TEST_SUITE_P(
    Parts, AnalyticFormsOfSplineParts,
    ::testing::Values(SplinePart{"BlindHole", [] { return testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.008, 0.012); }},
                      SplinePart{"Boss", [] { return testsupport::blockWithCylindricalBoss(0.08, 0.06, 0.02, 0.01, 0.015); }},
                      SplinePart{"CounterboredHole",
                                 [] { return testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.006); }}),
    [](const ::testing::TestParamInfo<SplinePart>& info) { return info.param.name; });

// The fitted cylinder keeps the face's side: a hole's wall faces its axis, a boss's faces away,
// with the radius the part was made with.
TEST(AnalyticForms, CylindersKeepTheirRadiusAndSide) {
  const struct {
    Shape part;
    double radius;
    bool outward;
  } cases[] = {{testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.008, 0.012), 0.008, false},
               {testsupport::blockWithCylindricalBoss(0.08, 0.06, 0.02, 0.01, 0.015), 0.01, true}};
  for (const auto& c : cases) {
    const auto forms = kernel::takeAnalyticForms(testsupport::asSplines(c.part));
    ASSERT_TRUE(forms);
    int cylinders = 0;
    for (const Shape& face : Topology(forms->shape).faces()) {
      const auto info = kernel::surfaceInfo(face).value();
      if (info.kind != SurfaceKind::Cylinder) continue;
      ++cylinders;
      EXPECT_NEAR(info.radius, c.radius, 1e-12);
      EXPECT_EQ(info.outward, c.outward);
    }
    EXPECT_EQ(cylinders, 2);
  }
}

// A true spline side keeps its form, and so does one that strays from a plane by far less than
// a part's size but more than the tolerance; the rest of the plate is planes and lines.
TEST(AnalyticForms, SplinesOffTheFormKeepTheirs) {
  for (const double bulge : {0.01, 1e-7}) {
    SCOPED_TRACE(bulge);
    const Shape splines = testsupport::asSplines(testsupport::plateWithSplineSide(0.08, 0.04, 0.01, bulge));
    const auto forms = kernel::takeAnalyticForms(splines);
    ASSERT_TRUE(forms);
    EXPECT_NEAR(volumeOf(forms->shape), volumeOf(splines), 1e-9 * volumeOf(splines));
    auto kinds = surfaceKinds(forms->shape);
    EXPECT_EQ(kinds[SurfaceKind::BSpline], 1);
    EXPECT_EQ(kinds[SurfaceKind::Plane], 5);
    // The edges of the spline side stay splines (its straight ones too: a curve on a spline
    // face keeps its form); the other edges are lines.
    auto edges = curveKinds(forms->shape);
    EXPECT_EQ(edges[CurveKind::BSpline], 4);
    EXPECT_EQ(edges[CurveKind::Line], 8);
  }
}

// A whole cylinder written as one closed spline face keeps its form, with its seam and its rims
// (an edge on a spline face keeps its curve); the planes and their straight edges take theirs.
TEST(AnalyticForms, ClosedSplineFaceKeepsItsFormWithItsEdges) {
  const Shape part = testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.008, 0.012);
  const Shape splines = testsupport::asSplines(part, /*splitClosed=*/false);
  const auto forms = kernel::takeAnalyticForms(splines);
  ASSERT_TRUE(forms);
  ASSERT_TRUE(kernel::checkValidity(forms->shape));
  auto kinds = surfaceKinds(forms->shape);
  EXPECT_EQ(kinds[SurfaceKind::BSpline], 1);
  EXPECT_EQ(kinds[SurfaceKind::Plane], surfaceKinds(part).at(SurfaceKind::Plane));
  EXPECT_EQ(kinds[SurfaceKind::Cylinder], 0);
  auto edges = curveKinds(forms->shape);
  // The seam and the two rims of the hole's wall.
  EXPECT_EQ(edges[CurveKind::BSpline], 3);
  EXPECT_EQ(edges[CurveKind::Circle], 0);
  EXPECT_EQ(edges[CurveKind::Line], 12);
}

TEST(AnalyticForms, AnalyticPartComesBackAsItWas) {
  const Shape part = testsupport::plateWithBlindHole(0.08, 0.06, 0.02, 0.008, 0.012);
  const auto forms = kernel::takeAnalyticForms(part);
  ASSERT_TRUE(forms);
  EXPECT_EQ(forms->surfaces, 0);
  EXPECT_EQ(forms->curves, 0);
  EXPECT_TRUE(forms->shape.isSame(part));
  EXPECT_FALSE(kernel::takeAnalyticForms(Shape()));
  EXPECT_FALSE(kernel::takeAnalyticForms(part, 0.0));
}

// A STEP file written with splines is read with the analytic forms.
TEST(AnalyticForms, StepReaderGivesTheAnalyticForms) {
  const Shape part = testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.005, 0.009, 0.006);
  std::string text;
  const auto folder = std::filesystem::temp_directory_path() / ("korvath-analytic-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto path = folder / "splines.step";
  ASSERT_TRUE(kernel::writeStep({testsupport::asSplines(part)}, path));
  const auto solids = kernel::readStepSolids(path);
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(solids) << solids.error().message;
  ASSERT_EQ(solids->size(), 1u);
  const auto kinds = surfaceKinds(solids->front());
  EXPECT_EQ(kinds.count(SurfaceKind::BSpline), 0u);
  EXPECT_EQ(kinds.at(SurfaceKind::Cylinder), 4);
  EXPECT_NEAR(volumeOf(solids->front()), volumeOf(part), 1e-9 * volumeOf(part));
}

}  // namespace
