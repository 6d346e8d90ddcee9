// The shared fixtures are what their names and sizes say.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::Shape;
using kernel::SurfaceKind;

// Builds each shared fixture and checks it against figures worked out by hand: its volume, its
// numbers of planar and cylindrical faces and its bounding box. The figures travel as a
// FixtureCase through one parameterized test, whose instances take their names from the case. A
// separate test checks where the holes of a grid lie.
constexpr double kPi = 3.14159265358979323846;

struct FixtureCase {
  const char* name;
  std::function<Shape()> make;
  double volume;
  // Counts of faces by surface kind, with the walls and floors of holes and pockets included.
  int planes;
  int cylinders;
  kernel::Point max;  ///< the box runs from the origin to here
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of FixtureCase; without it a failing case would be shown as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.name; }

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, SolidHasItsVolumeFacesAndBox) {
  const FixtureCase& c = GetParam();
  const Shape shape = c.make();
  EXPECT_EQ(shape.type(), kernel::ShapeType::Solid);
  EXPECT_TRUE(kernel::checkValidity(shape));
  EXPECT_TRUE(testsupport::volumeNear(shape, c.volume, 1e-9));
  std::map<SurfaceKind, int> kinds;
  for (const Shape& face : kernel::Topology(shape).faces()) ++kinds[kernel::surfaceInfo(face).value().kind];
  // operator[] gives 0 for a kind that no face has, so a case without cylinders needs no special
  // handling.
  EXPECT_EQ(kinds[SurfaceKind::Plane], c.planes);
  EXPECT_EQ(kinds[SurfaceKind::Cylinder], c.cylinders);
  kernel::BoundingBox expected;
  expected.min = {0, 0, 0};
  expected.max = c.max;
  expected.empty = false;
  EXPECT_TRUE(testsupport::boxesMatch(kernel::boundingBox(shape).value(), expected, 1e-9));
}

// To a block's six planes a blind hole adds its floor, a pocket or rectangular boss five faces, a
// step two and four chamfers four. A slot adds two walls and a floor and splits the top in two,
// which makes 10. Rounding an edge of radius r takes (1 - pi/4) * r * r off the section, with r *
// r = 25e-6 here; a chamfer takes half of 0.004 * 0.004 = 16e-6.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureTest,
    ::testing::Values(
        FixtureCase{"plate_with_through_hole", [] { return testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01); },
                    0.1 * 0.08 * 0.02 - kPi * 1e-4 * 0.02, 6, 1, {0.1, 0.08, 0.02}},
        FixtureCase{"plate_with_blind_hole",
                    [] { return testsupport::plateWithBlindHole(0.1, 0.08, 0.03, 0.01, 0.012); },
                    0.1 * 0.08 * 0.03 - kPi * 1e-4 * 0.012, 7, 1, {0.1, 0.08, 0.03}},
        FixtureCase{"block_with_rectangular_pocket",
                    [] { return testsupport::blockWithRectangularPocket(0.1, 0.08, 0.03, 0.04, 0.03, 0.01); },
                    0.1 * 0.08 * 0.03 - 0.04 * 0.03 * 0.01, 11, 0, {0.1, 0.08, 0.03}},
        FixtureCase{"block_with_cylindrical_boss",
                    [] { return testsupport::blockWithCylindricalBoss(0.1, 0.08, 0.02, 0.01, 0.015); },
                    0.1 * 0.08 * 0.02 + kPi * 1e-4 * 0.015, 7, 1, {0.1, 0.08, 0.035}},
        FixtureCase{"block_with_rectangular_boss",
                    [] { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.01); },
                    0.1 * 0.08 * 0.02 + 0.04 * 0.03 * 0.01, 11, 0, {0.1, 0.08, 0.03}},
        FixtureCase{"block_with_slot", [] { return testsupport::blockWithSlot(0.06, 0.04, 0.02, 0.01, 0.008); },
                    0.06 * 0.04 * 0.02 - 0.06 * 0.01 * 0.008, 10, 0, {0.06, 0.04, 0.02}},
        FixtureCase{"block_with_step", [] { return testsupport::blockWithStep(0.05, 0.04, 0.02, 0.02, 0.01); },
                    0.05 * 0.04 * 0.02 - 0.02 * 0.04 * 0.01, 8, 0, {0.05, 0.04, 0.02}},
        FixtureCase{"filleted_block", [] { return testsupport::filletedBlock(0.05, 0.04, 0.02, 0.005); },
                    0.05 * 0.04 * 0.02 - 4 * (1 - kPi / 4) * 25e-6 * 0.02, 6, 4, {0.05, 0.04, 0.02}},
        FixtureCase{"chamfered_block", [] { return testsupport::chamferedBlock(0.05, 0.04, 0.02, 0.004); },
                    0.05 * 0.04 * 0.02 - 4 * 0.5 * 16e-6 * 0.02, 10, 0, {0.05, 0.04, 0.02}},
        FixtureCase{"plate_with_hole_grid",
                    [] { return testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.005, 3, 0.03); },
                    0.1 * 0.1 * 0.01 - 9 * kPi * 25e-6 * 0.01, 6, 9, {0.1, 0.1, 0.01}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixtureTest, HoleGridIsCentredOnThePitch) {
  const kernel::Topology topology(testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.005, 3, 0.03));
  int centred = 0;
  for (const Shape& face : topology.faces()) {
    auto info = kernel::surfaceInfo(face).value();
    if (info.kind != SurfaceKind::Cylinder) continue;
    // Three holes at a pitch of 0.03, centred on a side of 0.1, start at (0.1 - 2 * 0.03) / 2 =
    // 0.02 and go on at 0.05 and 0.08. An axis on the grid therefore gives whole numbers for i and
    // j, up to rounding.
    const double i = (info.origin.x - 0.02) / 0.03, j = (info.origin.y - 0.02) / 0.03;
    if (std::abs(i - std::round(i)) < 1e-9 && std::abs(j - std::round(j)) < 1e-9) ++centred;
  }
  EXPECT_EQ(centred, 9);
}

}  // namespace
