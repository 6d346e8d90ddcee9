// Profile faces and wires from lines, arcs, circles and ellipses.
#include "platform/kernel/Profile.h"

#include <gtest/gtest.h>

#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::ArcSegment;
using kernel::CircleSegment;
using kernel::EllipseSegment;
using kernel::ErrorCode;
using kernel::LineSegment;
using kernel::ProfileLoop;
using testsupport::relativelyNear;

constexpr double kPi = 3.14159265358979323846;

// Corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), which is counter-clockwise seen from +z as
// long as x0 < x1 and y0 < y1. Each segment ends exactly where the next starts. The tests below
// edit segments by index, so the order matters: [1] is the side at x1, [2] the side at y1.
ProfileLoop rectangle(double x0, double y0, double x1, double y1, double z = 0.0) {
  return {LineSegment{{x0, y0, z}, {x1, y0, z}}, LineSegment{{x1, y0, z}, {x1, y1, z}},
          LineSegment{{x1, y1, z}, {x0, y1, z}}, LineSegment{{x0, y1, z}, {x0, y0, z}}};
}

/// A stadium: two straight sides of length and two half circles of radius.
ProfileLoop slot(double length, double radius) {
  const kernel::Vector up{0, 0, 1};
  // Both arcs turn counter-clockwise about up, so they bulge away from the straight sides. The
  // first goes from (length, -radius) through (length + radius, 0) to (length, radius).
  return {LineSegment{{0, -radius, 0}, {length, -radius, 0}},
          ArcSegment{{length, 0, 0}, {length, -radius, 0}, {length, radius, 0}, up},
          LineSegment{{length, radius, 0}, {0, radius, 0}},
          ArcSegment{{0, 0, 0}, {0, radius, 0}, {0, -radius, 0}, up}};
}

double areaOf(const kernel::Result<kernel::Shape>& face) {
  EXPECT_TRUE(face) << face.error().message;
  return face ? kernel::faceArea(*face).value() : 0.0;
}

TEST(ProfileTest, FacesHaveTheAreaOfTheirLoops) {
  const kernel::Vector up{0, 0, 1};
  struct Case {
    const char* name;
    ProfileLoop outer;
    std::vector<ProfileLoop> inner;
    // Expected area in closed form, holes subtracted. The two square holes are 0.01 by 0.01 each,
    // so 2e-4 comes off 0.0012 and leaves 0.001. The clockwise rectangle expects the same positive
    // area as the counter-clockwise one.
    double area;
  } cases[] = {
      {"rectangle", rectangle(0, 0, 0.04, 0.03), {}, 0.04 * 0.03},
      {"circle", {CircleSegment{{0, 0, 0}, up, 0.01}}, {}, kPi * 1e-4},
      {"ellipse", {EllipseSegment{{0, 0, 0}, up, {1, 0, 0}, 0.02, 0.01}}, {}, kPi * 0.02 * 0.01},
      {"slot", slot(0.05, 0.01), {}, 0.05 * 0.02 + kPi * 1e-4},
      {"rectangle with a round hole", rectangle(0, 0, 0.04, 0.03), {{CircleSegment{{0.02, 0.015, 0}, up, 0.005}}},
       0.04 * 0.03 - kPi * 0.005 * 0.005},
      {"rectangle with two square holes", rectangle(0, 0, 0.04, 0.03),
       {rectangle(0.005, 0.005, 0.015, 0.015), rectangle(0.025, 0.005, 0.035, 0.015)}, 0.04 * 0.03 - 2e-4},
      {"clockwise rectangle", {LineSegment{{0, 0, 0}, {0, 0.03, 0}}, LineSegment{{0, 0.03, 0}, {0.04, 0.03, 0}},
                               LineSegment{{0.04, 0.03, 0}, {0.04, 0, 0}}, LineSegment{{0.04, 0, 0}, {0, 0, 0}}},
       {}, 0.04 * 0.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(relativelyNear(areaOf(kernel::makeProfileFace(c.outer, c.inner)), c.area, 1e-9));
  }
}

TEST(ProfileTest, NormalFollowsTheOuterLoopCounterClockwise) {
  auto ccw = kernel::surfaceInfo(kernel::makeProfileFace(rectangle(0, 0, 1, 1)).value()).value();
  EXPECT_NEAR(ccw.faceNormal.z, 1.0, 1e-12);
  // The same unit square, but going up the x = 0 side first, which is clockwise seen from +z and
  // must flip the normal.
  ProfileLoop reversed = {LineSegment{{0, 0, 0}, {0, 1, 0}}, LineSegment{{0, 1, 0}, {1, 1, 0}},
                          LineSegment{{1, 1, 0}, {1, 0, 0}}, LineSegment{{1, 0, 0}, {0, 0, 0}}};
  auto cw = kernel::surfaceInfo(kernel::makeProfileFace(reversed).value()).value();
  EXPECT_NEAR(cw.faceNormal.z, -1.0, 1e-12);
}

TEST(ProfileTest, TinyGapsAtJointsAreClosed) {
  ProfileLoop loop = rectangle(0, 0, 0.04, 0.03);
  // The side now starts at x = 0.0400004 while the segment before it still ends at 0.04.
  std::get<LineSegment>(loop[1]).start.x += 4e-7;  // below the joint tolerance
  auto face = kernel::makeProfileFace(loop);
  ASSERT_TRUE(face) << face.error().message;
  // Four vertices show that the two sides of the gap were merged into one corner; a gap left in
  // place would add a fifth.
  EXPECT_EQ(kernel::Topology(*face).vertices().size(), 4u);
}

TEST(ProfileTest, BadLoopsAreRefusedWithAReason) {
  const kernel::Vector up{0, 0, 1};
  ProfileLoop open = rectangle(0, 0, 1, 1);
  // Drops the side from (0, 1) back to (0, 0), so the chain no longer returns to its start.
  open.pop_back();
  ProfileLoop gap = rectangle(0, 0, 1, 1);
  // The joint opens by 1e-4, 250 times the 4e-7 gap that the previous test expects to be closed.
  std::get<LineSegment>(gap[2]).start.x += 1e-4;
  ProfileLoop bent = rectangle(0, 0, 1, 1);
  // Both segments meeting at (1, 1) are lifted to z = 0.1 together. The joint stays closed, so
  // leaving the plane is the only defect of this loop.
  std::get<LineSegment>(bent[1]).end.z = 0.1;
  std::get<LineSegment>(bent[2]).start.z = 0.1;
  // Each case should carry one defect, so that the refusal has a single cause. The arc, for
  // example, starts 1 from its centre and ends 2 away, yet the line after it closes the loop. The
  // crossing circle reaches x = 0.9 + 0.3 = 1.2, past the side at x = 1.
  struct Case {
    const char* name;
    ProfileLoop outer;
    std::vector<ProfileLoop> inner;
  } cases[] = {
      {"no segments", {}, {}},
      {"open loop", open, {}},
      {"gap between segments", gap, {}},
      {"not planar", bent, {}},
      {"circle inside a chain", {LineSegment{{0, 0, 0}, {1, 0, 0}}, CircleSegment{{0, 0, 0}, up, 1}}, {}},
      {"zero-length line", {LineSegment{{0, 0, 0}, {0, 0, 0}}}, {}},
      {"arc end off its radius", {ArcSegment{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, up}, LineSegment{{0, 2, 0}, {1, 0, 0}}}, {}},
      {"inner loop outside", rectangle(0, 0, 1, 1), {{CircleSegment{{3, 3, 0}, up, 0.1}}}},
      {"inner loop off the plane", rectangle(0, 0, 1, 1), {{CircleSegment{{0.5, 0.5, 0.2}, up, 0.1}}}},
      {"inner loop crossing the outer one", rectangle(0, 0, 1, 1), {{CircleSegment{{0.9, 0.5, 0}, up, 0.3}}}},
      {"ellipse without a minor radius", {EllipseSegment{{0, 0, 0}, up, {1, 0, 0}, 1, 0}}, {}},
  };
  for (const auto& c : cases) {
    auto face = kernel::makeProfileFace(c.outer, c.inner);
    // Must be an ASSERT, since the next line reads the error, which only a failed result has.
    ASSERT_FALSE(face) << c.name;
    EXPECT_EQ(face.error().code, ErrorCode::InvalidArgument) << c.name << ": " << face.error().message;
  }
}

TEST(ProfileTest, OpenWireForASweepPath) {
  // The line climbs to z = 0.05, then a quarter circle of radius 0.02 about +y continues in the
  // same direction and bends towards +x, ending at (0.02, 0, 0.07). The ends stay apart, which a
  // wire allows but a profile face does not.
  const ProfileLoop path = {LineSegment{{0, 0, 0}, {0, 0, 0.05}},
                            ArcSegment{{0.02, 0, 0.05}, {0, 0, 0.05}, {0.02, 0, 0.07}, {0, 1, 0}}};
  auto wire = kernel::makeWire(path);
  ASSERT_TRUE(wire) << wire.error().message;
  const kernel::Topology topology(*wire);
  EXPECT_EQ(topology.edges().size(), 2u);
  // Two separate edges would have four end points; three means they share the one at (0, 0, 0.05).
  EXPECT_EQ(topology.vertices().size(), 3u);
}

}  // namespace
