// Edge convexity. Convention: seen from the material, the rim where a hole
// meets the top face is convex (a quarter-turn wedge of material, like a box
// edge); the floor of a blind hole or a pocket meets its wall at a concave edge;
// a fillet meets its faces smoothly.
#include "platform/kernel/Convexity.h"

#include <gtest/gtest.h>

#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Primitives.h"
#include "tests/support/Fixtures.h"

namespace {

using kernel::Convexity;
using kernel::Shape;
using kernel::SurfaceKind;
using kernel::Topology;

/// The convexity of every coedge of the faces of one kind where they meet a planar face at height z.
std::vector<Convexity> convexityWherePlaneMeets(const Topology& topology, SurfaceKind kind, double z) {
  std::vector<Convexity> out;
  for (const auto& coedge : topology.coedges()) {
    auto info = kernel::surfaceInfo(coedge.face).value();
    if (info.kind != kind) continue;
    auto partner = topology.partner(coedge);
    if (!partner) continue;
    auto other = kernel::surfaceInfo(partner->face).value();
    if (other.kind != SurfaceKind::Plane || std::abs(other.origin.z - z) > 1e-9 || std::abs(other.faceNormal.z) < 0.5)
      continue;
    out.push_back(kernel::edgeConvexity(topology, coedge).value());
  }
  return out;
}

TEST(ConvexityTest, EveryEdgeOfABoxIsConvexFromBothSides) {
  const Topology topology(kernel::makeBox({0, 0, 0}, 0.03, 0.02, 0.01).value());
  ASSERT_EQ(topology.coedges().size(), 24u);
  for (const auto& coedge : topology.coedges())
    for (double at : {0.0, 0.5, 1.0}) EXPECT_EQ(kernel::edgeConvexity(topology, coedge, at).value(), Convexity::Convex);
}

TEST(ConvexityTest, HoleRimIsConvexAndBlindHoleFloorIsConcave) {
  const Topology through(testsupport::plateWithThroughHole(0.1, 0.08, 0.02, 0.01));
  for (double z : {0.0, 0.02}) {
    const auto rim = convexityWherePlaneMeets(through, SurfaceKind::Cylinder, z);
    ASSERT_EQ(rim.size(), 1u) << "z " << z;
    EXPECT_EQ(rim[0], Convexity::Convex) << "z " << z;
  }
  const Topology blind(testsupport::plateWithBlindHole(0.1, 0.08, 0.03, 0.01, 0.012));
  const auto top = convexityWherePlaneMeets(blind, SurfaceKind::Cylinder, 0.03);
  const auto floor = convexityWherePlaneMeets(blind, SurfaceKind::Cylinder, 0.018);
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(floor.size(), 1u);
  EXPECT_EQ(top[0], Convexity::Convex);
  EXPECT_EQ(floor[0], Convexity::Concave);
}

TEST(ConvexityTest, PocketFloorEdgesAreConcaveAndBossFootIsConcave) {
  const Topology pocket(testsupport::blockWithRectangularPocket(0.1, 0.08, 0.03, 0.04, 0.03, 0.01));
  const auto floor = convexityWherePlaneMeets(pocket, SurfaceKind::Plane, 0.02);
  EXPECT_EQ(floor.size(), 4u);
  for (Convexity c : floor) EXPECT_EQ(c, Convexity::Concave);
  const Topology boss(testsupport::blockWithCylindricalBoss(0.1, 0.08, 0.02, 0.01, 0.015));
  const auto foot = convexityWherePlaneMeets(boss, SurfaceKind::Cylinder, 0.02);
  const auto head = convexityWherePlaneMeets(boss, SurfaceKind::Cylinder, 0.035);
  ASSERT_EQ(foot.size(), 1u);
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(foot[0], Convexity::Concave);
  EXPECT_EQ(head[0], Convexity::Convex);
}

TEST(ConvexityTest, FilletMeetsItsFacesSmoothly) {
  const Topology topology(testsupport::filletedBlock(0.05, 0.04, 0.02, 0.005));
  int smooth = 0;
  for (const auto& coedge : topology.coedges()) {
    const bool onFillet = kernel::surfaceInfo(coedge.face).value().kind == SurfaceKind::Cylinder;
    const bool alongZ = kernel::curveInfo(coedge.edge).value().kind == kernel::CurveKind::Line;
    if (!onFillet || !alongZ) continue;
    EXPECT_EQ(kernel::edgeConvexity(topology, coedge).value(), Convexity::Smooth);
    ++smooth;
  }
  EXPECT_EQ(smooth, 8);  // each of the four fillets meets two side faces
}

TEST(ConvexityTest, IncompleteCoedgeIsRefused) {
  const Topology topology(kernel::makeBox({0, 0, 0}, 1, 1, 1).value());
  EXPECT_EQ(kernel::edgeConvexity(topology, kernel::Coedge{}).error().code, kernel::ErrorCode::InvalidArgument);
}

}  // namespace
