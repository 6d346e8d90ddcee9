// Surface and curve queries, evaluation, closest points and point classification.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::CurveKind;
using kernel::Point;
using kernel::PointState;
using kernel::Shape;
using kernel::SurfaceKind;
using kernel::Topology;
using testsupport::directionsParallel;
using testsupport::pointsNear;

// Asks the kernel's geometric queries about solids of known dimensions and compares the answers
// with figures worked out from those dimensions. The HolePlateTest fixture builds a plate with one
// through hole and picks out the hole's wall and the top face for its tests; the other tests build
// their own solids. Queries return a Result, so value() is taken where an answer is expected and
// error() where a refusal is. One test casts the same rays twice, singly and then as a batch, and
// demands the same hits.
constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1, kWidth = 0.08, kThickness = 0.02, kHoleRadius = 0.01;

// GoogleTest makes a new fixture for each test, so no test sees faces another has used. wall and
// top stay null if no face matches, and a test that relies on them then fails at its first query.
class HolePlateTest : public ::testing::Test {
protected:
  HolePlateTest() : topology(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius)) {
    for (const Shape& face : topology.faces()) {
      auto info = kernel::surfaceInfo(face).value();
      if (info.kind == SurfaceKind::Cylinder) wall = face;
      // The normal's z is 1 on the top face, -1 on the bottom and 0 on the sides, so 0.5 separates
      // the top from the rest with room for rounding.
      if (info.kind == SurfaceKind::Plane && info.faceNormal.z > 0.5) top = face;
    }
  }
  // wall and top come from this object, and it is the one later asked for the edges of wall and
  // for the solid.
  Topology topology;
  Shape wall;
  Shape top;
  // The hole runs through the middle of the plate, at (0.05, 0.04), so its rim reaches x = 0.06.
  const Point axisPoint{kLength / 2, kWidth / 2, 0.0};
};

TEST_F(HolePlateTest, HoleWallIsACylinderOfTheHoleRadiusAlongZ) {
  ASSERT_FALSE(wall.isNull());
  auto info = kernel::surfaceInfo(wall).value();
  EXPECT_NEAR(info.radius, kHoleRadius, 1e-12);
  EXPECT_TRUE(directionsParallel(info.axis, {0, 0, 1}));
  // A cylinder's origin may lie at any height on its axis, so only its x and y are compared.
  EXPECT_NEAR(std::hypot(info.origin.x - axisPoint.x, info.origin.y - axisPoint.y), 0.0, 1e-12);
  EXPECT_FALSE(info.outward) << "a hole wall faces its axis";
}

TEST_F(HolePlateTest, NormalsPointOutOfTheMaterial) {
  auto range = kernel::faceParameterRange(wall).value();
  auto at = kernel::evaluateFace(wall, range.u.middle(), range.v.middle()).value();
  // On the hole wall the material lies away from the axis, so the normal points to it.
  kernel::Vector radial = at.point - Point{axisPoint.x, axisPoint.y, at.point.z};
  EXPECT_NEAR(kernel::dot(at.normal, radial.normalized()), -1.0, 1e-9);
  EXPECT_NEAR(radial.length(), kHoleRadius, 1e-12);
  // Where a derivative vanishes the surface is singular and the cross product of the two gives no
  // normal; neither may happen on a cylinder.
  EXPECT_GT(at.du.length(), 0.0);
  EXPECT_GT(at.dv.length(), 0.0);

  auto topRange = kernel::faceParameterRange(top).value();
  auto onTop = kernel::evaluateFace(top, topRange.u.middle(), topRange.v.middle()).value();
  // Only z is compared: for a unit normal, z = 1 leaves nothing for x and y.
  EXPECT_TRUE(pointsNear(kernel::Point{0, 0, onTop.normal.z}, kernel::Point{0, 0, 1}));
  EXPECT_NEAR(onTop.point.z, kThickness, 1e-12);
}

TEST_F(HolePlateTest, TopFaceParameterRangeCoversTheFace) {
  auto info = kernel::surfaceInfo(top).value();
  auto range = kernel::faceParameterRange(top).value();
  // Which of u and v runs along the length is left open, so the product is compared. A plane's
  // parameters are lengths, which makes it the area of the rectangle, 0.1 * 0.08 = 0.008.
  EXPECT_NEAR(range.u.length() * range.v.length(), kLength * kWidth, 1e-12);
  EXPECT_TRUE(directionsParallel(info.faceNormal, {0, 0, 1}));
}

TEST_F(HolePlateTest, ClosestPointOnAFaceStaysInsideItsBoundary) {
  // Above the hole the nearest point of the top face is on the rim, not in the hole.
  auto overHole = kernel::closestPointOnFace(top, {axisPoint.x + 0.002, axisPoint.y, kThickness + 0.01}).value();
  // The point stands 0.002 off the axis towards +x, which makes (0.06, 0.04, 0.02) the one nearest
  // rim point. Straight over the axis all rim points would be equally near and the answer open.
  EXPECT_TRUE(pointsNear(overHole.point, {axisPoint.x + kHoleRadius, axisPoint.y, kThickness}, 1e-7));
  auto above = kernel::closestPointOnFace(top, {0.02, 0.02, 0.05}).value();
  EXPECT_TRUE(pointsNear(above.point, {0.02, 0.02, kThickness}));
  EXPECT_NEAR(above.distance, 0.05 - kThickness, 1e-12);
  auto back = kernel::evaluateFace(top, above.u, above.v).value();
  EXPECT_TRUE(pointsNear(back.point, above.point, 1e-9)) << "the parameters give the point back";
}

// The rim and the outer edge both count as boundary. A point 0.001 above the plane is outside
// although it stands over material, so the answer depends on the distance from the surface and not
// only on the outline.
TEST_F(HolePlateTest, PointsClassifyAgainstTheTopFace) {
  struct Case {
    Point p;
    PointState expected;
  } cases[] = {
      {{0.02, 0.02, kThickness}, PointState::Inside},
      {{axisPoint.x, axisPoint.y, kThickness}, PointState::Outside},                // in the hole
      {{axisPoint.x + kHoleRadius, axisPoint.y, kThickness}, PointState::OnBoundary},  // on the rim
      {{0.0, 0.04, kThickness}, PointState::OnBoundary},
      {{0.02, 0.02, kThickness + 0.001}, PointState::Outside},                      // off the surface
      {{0.2, 0.02, kThickness}, PointState::Outside},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kernel::classifyPointOnFace(top, c.p).value(), c.expected)
        << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
}

// The hole belongs to the outside, and a point on the hole's wall or on an outer face is on the
// boundary, not inside.
TEST_F(HolePlateTest, PointsClassifyAgainstTheSolid) {
  const Shape solid = topology.solids()[0];
  struct Case {
    Point p;
    PointState expected;
  } cases[] = {
      {{0.01, 0.01, 0.01}, PointState::Inside},
      {{axisPoint.x, axisPoint.y, 0.01}, PointState::Outside},
      {{axisPoint.x + kHoleRadius, axisPoint.y, 0.01}, PointState::OnBoundary},
      {{0.01, 0.01, kThickness}, PointState::OnBoundary},
      {{0.01, 0.01, -0.01}, PointState::Outside},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kernel::classifyPointInSolid(solid, c.p).value(), c.expected)
        << "(" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
}

TEST_F(HolePlateTest, PointsClassifiedInTurnAgainstSeveralSolidsAnswerForEach) {
  // A solid is loaded once for the points classified in it: points asked of one solid, then of
  // others, then of the first again, each answer for the solid asked.
  const Shape plate = topology.solids()[0];
  const Shape far = kernel::makeBox({1.0, 1.0, 1.0}, 0.01, 0.01, 0.01).value();
  const Shape near = kernel::makeBox({0.0, 0.0, 0.0}, 0.01, 0.01, 0.01).value();
  // One radius beyond the rim: x = 0.05 + 0.02 = 0.07, at half the thickness.
  const Point inPlate{axisPoint.x + 2 * kHoleRadius, axisPoint.y, kThickness / 2};
  const Point inHole{axisPoint.x, axisPoint.y, kThickness / 2};
  // This point is inside far but outside near and plate, so an answer kept from the solid asked
  // before would show up as a wrong state.
  const Point inFar{1.005, 1.005, 1.005};
  struct Case {
    // The cases point at the three solids, so coming back to one asks with the very same Shape
    // object as before.
    const Shape* solid;
    Point p;
    PointState expected;
  } cases[] = {
      {&plate, inPlate, PointState::Inside}, {&plate, inHole, PointState::Outside}, {&far, inFar, PointState::Inside},
      {&far, inPlate, PointState::Outside},  {&near, inFar, PointState::Outside},   {&plate, inFar, PointState::Outside},
      {&plate, inPlate, PointState::Inside}, {&near, {0.005, 0.005, 0.005}, PointState::Inside},
      {&far, inFar, PointState::Inside},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(kernel::classifyPointInSolid(*cases[i].solid, cases[i].p).value(), cases[i].expected) << "case " << i;
}

TEST_F(HolePlateTest, HoleRimIsACircleOfTheHoleRadius) {
  int circles = 0;
  for (const Shape& edge : topology.edgesOfFace(wall)) {
    auto info = kernel::curveInfo(edge).value();
    // Besides the two rims the wall is bounded by its seam, the straight edge where the cylinder's
    // angle closes on itself.
    if (info.kind != CurveKind::Circle) continue;
    ++circles;
    EXPECT_NEAR(info.radius, kHoleRadius, 1e-12);
    EXPECT_TRUE(info.closed);
    EXPECT_TRUE(directionsParallel(info.direction, {0, 0, 1}));
    EXPECT_NEAR(kernel::edgeLength(edge).value(), 2 * kPi * kHoleRadius, 1e-12);
    auto range = kernel::edgeParameterRange(edge).value();
    // A circle's parameter is its angle, so a full rim spans 2 * pi, and its length is that times
    // the radius.
    EXPECT_NEAR(range.length(), 2 * kPi, 1e-12);
    // info.origin.z puts the point at the height of this very rim, so the nearest point lies
    // straight towards the axis, at x = 0.06.
    auto closest = kernel::closestPointOnEdge(edge, {axisPoint.x + 0.05, axisPoint.y, info.origin.z}).value();
    EXPECT_TRUE(pointsNear(closest.point, {axisPoint.x + kHoleRadius, axisPoint.y, info.origin.z}, 1e-9));
  }
  // One rim on the top face and one on the bottom.
  EXPECT_EQ(circles, 2);
}

TEST(EdgeGeometryTest, TangentFollowsTheCoedgeOrientation) {
  const Topology topology(kernel::makeBox({0, 0, 0}, 0.03, 0.02, 0.01).value());
  // An edge of a box borders two faces and is run through in opposite directions by them, so both
  // orientations are met here.
  for (const auto& coedge : topology.coedges()) {
    auto range = kernel::edgeParameterRange(coedge.edge).value();
    // A reversed coedge runs against its edge's parameter and so starts at range.last.
    // evaluateEdge is given the oriented edge, and its tangent must follow that orientation, which
    // keeps the dot product below positive for both.
    auto start = kernel::evaluateEdge(coedge.edge, coedge.isReversed() ? range.last : range.first).value();
    auto end = kernel::evaluateEdge(coedge.edge, coedge.isReversed() ? range.first : range.last).value();
    // The tangent points from where the coedge starts to where it ends.
    EXPECT_GT(kernel::dot(start.tangent, end.point - start.point), 0.0);
    auto info = kernel::curveInfo(coedge.edge).value();
    EXPECT_EQ(info.kind, CurveKind::Line);
    EXPECT_EQ(info.edgeReversed, coedge.isReversed());
  }
}

TEST(EdgeGeometryTest, LineLengthAndClosestPointClampToTheEnds) {
  const Topology topology(kernel::makeBox({0, 0, 0}, 0.03, 0.02, 0.01).value());
  for (const Shape& edge : topology.edges()) {
    auto info = kernel::curveInfo(edge).value();
    if (std::abs(info.direction.x) < 0.5) continue;  // the edges along x
    EXPECT_NEAR(kernel::edgeLength(edge).value(), 0.03, 1e-12);
    // The point lies on the line of the edge, 0.02 beyond its end at x = 0.03. On an unbounded
    // line it would be its own closest point at distance 0; the edge has to stop at its vertex.
    auto beyond = kernel::closestPointOnEdge(edge, {0.05, info.origin.y, info.origin.z}).value();
    EXPECT_TRUE(pointsNear(beyond.point, {0.03, info.origin.y, info.origin.z}));
    EXPECT_NEAR(beyond.distance, 0.02, 1e-12);
  }
}

TEST(FaceGeometryTest, SurfaceKindsOfPrimitiveAndFilletedFaces) {
  const Topology cylinder(kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 0.01, 0.02).value());
  int planes = 0, cylinders = 0;
  for (const Shape& face : cylinder.faces()) {
    auto info = kernel::surfaceInfo(face).value();
    planes += info.kind == SurfaceKind::Plane;
    if (info.kind == SurfaceKind::Cylinder) {
      ++cylinders;
      // The same kind of surface gives false on the hole wall of HolePlateTest, where the material
      // lies on the other side.
      EXPECT_TRUE(info.outward) << "the side of a solid cylinder faces away from its axis";
    }
  }
  EXPECT_EQ(planes, 2);
  EXPECT_EQ(cylinders, 1);
}

TEST(FaceGeometryTest, PointInsideAFaceAvoidsItsHole) {
  // The hole of radius 0.015 covers the middle of the 0.04 square, so on the top and bottom faces
  // the middle of the parameter range falls into it. Only 0.005 of material is left between the
  // rim and the nearest side.
  const Topology topology(testsupport::plateWithThroughHole(0.04, 0.04, 0.01, 0.015));
  for (const Shape& face : topology.faces()) {
    auto inside = kernel::pointInsideFace(face).value();
    EXPECT_EQ(kernel::classifyPointOnFace(face, inside.point).value(), PointState::Inside)
        << "face " << topology.indexOf(face);
  }
}

TEST(FaceGeometryTest, PointQueriesOnAFaceOfManyHolesAnswerAsOnAFaceOfFew) {
  // The top face of a plate with a 3 x 3 grid of holes, the middle one under the face's middle:
  // the queries ask only the holes near their point, and must answer as if asking them all.
  constexpr double kSide = 0.1, kThick = 0.01, kRadius = 0.004, kPitch = 0.03;
  const Shape plate = testsupport::plateWithHoleGrid(kSide, kSide, kThick, kRadius, 3, kPitch);
  Shape top;
  // Ten loops are the outer one and nine holes. The bottom face has as many, so the normal has to
  // tell the two apart.
  for (const Shape& face : Topology(plate).faces())
    if (Topology(plate).loopsOfFace(face).size() == 10 && kernel::surfaceInfo(face).value().faceNormal.z > 0.5) top = face;
  ASSERT_FALSE(top.isNull());

  const auto inside = kernel::pointInsideFace(top).value();
  EXPECT_EQ(kernel::classifyPointOnFace(top, inside.point).value(), PointState::Inside);

  const double above = 0.002;
  // Over the centre of the hole the whole rim is equally near, so only the distance is compared:
  // the root of 0.002 squared plus 0.004 squared, about 0.00447.
  const auto overHole = kernel::closestPointOnFace(top, {kSide / 2, kSide / 2, kThick + above}).value();
  EXPECT_NEAR(overHole.distance, std::hypot(above, kRadius), 1e-7) << "the rim of the middle hole";
  // Half a pitch aside is x = 0.065, which is 0.015 from the centres of both neighbouring holes
  // and well clear of their radius of 0.004.
  const auto overMaterial = kernel::closestPointOnFace(top, {kSide / 2 + kPitch / 2, kSide / 2, kThick + above}).value();
  EXPECT_NEAR(overMaterial.distance, above, 1e-9);
  EXPECT_TRUE(pointsNear(overMaterial.point, {kSide / 2 + kPitch / 2, kSide / 2, kThick}));

  const kernel::Vector down{0, 0, -1};
  // The ray runs along the hole's axis, parallel to the wall, and so meets no face at all.
  EXPECT_TRUE(kernel::castRay(plate, {kSide / 2, kSide / 2, 0.05}, down).value().empty()) << "down the middle hole";
  const auto beside = kernel::castRay(plate, {kSide / 2 + kPitch / 2, kSide / 2, 0.05}, down).value();
  // In through the top and out through the bottom, with the nearer hit first: 0.05 - 0.01 = 0.04
  // down to the top face.
  ASSERT_EQ(beside.size(), 2u);
  EXPECT_TRUE(beside.front().face.isSame(top));
  EXPECT_NEAR(beside.front().distance, 0.05 - kThick, 1e-9);
}

TEST(GeometryQueryTest, RaysCastAgainAtAPlateOfManyHolesMeetWhatTheFirstMet) {
  // From the second ray at one shape on, the faces a ray may meet come from a tree of their
  // boxes, and the wires of the plate's faces from a tree of theirs: every ray, cast first and
  // again, meets the same faces at the same distances.
  constexpr double kSide = 0.1, kThick = 0.01, kRadius = 0.003, kPitch = 0.01;
  constexpr int kCount = 7;
  const Shape plate = testsupport::plateWithHoleGrid(kSide, kSide, kThick, kRadius, kCount, kPitch);
  // Centres the grid on the side: (0.1 - 6 * 0.01) / 2 = 0.02. The hole centres run from 0.02 to
  // 0.08, and neighbouring rims leave 0.004 of material between them.
  const double first = (kSide - kPitch * (kCount - 1)) / 2;
  struct Case {
    const char* name;
    Point origin;
    kernel::Vector direction;
    std::size_t hits;
  };
  // Along a row the ray enters and leaves the plate and crosses two walls in each of 7 holes: 2 +
  // 14 = 16. The slanted ray falls 0.2 for each 1 along x, so it passes over the side, enters the
  // top at x = 0.03 and leaves the bottom at x = 0.08. The rim cases stand 2% of the radius,
  // 0.00006, to either side of a rim.
  const Case cases[] = {
      {"down a hole", {first + 3 * kPitch, first + 3 * kPitch, 0.05}, {0, 0, -1}, 0},
      {"down between holes", {first + 2.5 * kPitch, first + 3 * kPitch, 0.05}, {0, 0, -1}, 2},
      {"up beside the grid", {0.005, 0.005, -0.05}, {0, 0, 1}, 2},
      {"along a row of holes", {-0.05, first + kPitch, kThick / 2}, {1, 0, 0}, 2 + 2 * kCount},
      {"between two rows", {-0.05, first + 1.5 * kPitch, kThick / 2}, {1, 0, 0}, 2},
      {"between two rows at a slant", {-0.05, first + 2.5 * kPitch, 0.026}, {1, 0, -0.2}, 2},
      // Rays round one hole meet the plate's faces through the same few wires, inside the rim
      // and outside it; those round another hole through others.
      {"just outside a rim", {first + 3 * kPitch + 1.02 * kRadius, first + 3 * kPitch, 0.05}, {0, 0, -1}, 2},
      {"just inside that rim", {first + 3 * kPitch + 0.98 * kRadius, first + 3 * kPitch, 0.05}, {0, 0, -1}, 0},
      {"just outside it again", {first + 3 * kPitch, first + 3 * kPitch - 1.02 * kRadius, 0.05}, {0, 0, -1}, 2},
      {"just inside another rim", {first + kPitch + 0.98 * kRadius, first + 3 * kPitch, 0.05}, {0, 0, -1}, 0},
      {"just outside the other", {first + kPitch - 1.02 * kRadius, first + 3 * kPitch, 0.05}, {0, 0, -1}, 2},
  };
  std::vector<std::vector<kernel::RayHit>> once;
  // The first round goes ray by ray through castRay, the second as one batch through castRays, so
  // the two ways in are held against each other as well.
  for (const Case& c : cases) once.push_back(kernel::castRay(plate, c.origin, c.direction).value());
  std::vector<kernel::Ray> rays;
  for (const Case& c : cases) rays.push_back({c.origin, c.direction});
  // The batch gives one list of hits for each ray, in the order of the rays, so again[i] belongs
  // to cases[i].
  const auto again = kernel::castRays(plate, rays).value();
  ASSERT_EQ(again.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(once[i].size(), cases[i].hits);
    // This has to stop the test: the loop below indexes again[i] by the length of once[i] and
    // would read past the end of a shorter list.
    ASSERT_EQ(again[i].size(), once[i].size());
    for (std::size_t k = 0; k < once[i].size(); ++k) {
      EXPECT_TRUE(again[i][k].face.isSame(once[i][k].face));
      EXPECT_NEAR(again[i][k].distance, once[i][k].distance, 1e-12);
    }
  }

  // Points over the top face, asked about twice: over a hole and over the material.
  Shape top;
  // The outer loop and 49 holes make 50 loops, again on the top and the bottom face alike.
  for (const Shape& face : Topology(plate).faces())
    if (Topology(plate).loopsOfFace(face).size() == kCount * kCount + 1 && kernel::surfaceInfo(face).value().faceNormal.z > 0.5)
      top = face;
  ASSERT_FALSE(top.isNull());
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const double above = 0.002;
    // This is the corner hole of the grid; its rim is at the root of 0.002 squared plus 0.003
    // squared, about 0.0036.
    const auto overHole = kernel::closestPointOnFace(top, {first, first, kThick + above}).value();
    EXPECT_NEAR(overHole.distance, std::hypot(above, kRadius), 1e-7);
    // Half a pitch is 0.005, which leaves the point 0.002 outside the rims on either side.
    const auto overMaterial = kernel::closestPointOnFace(top, {first + kPitch / 2, first, kThick + above}).value();
    EXPECT_NEAR(overMaterial.distance, above, 1e-9);
  }
}

// A shape of the wrong type, or a null one, comes back as an InvalidArgument result and throws
// nothing by itself. Only taking value() of such a result throws, and then a std::logic_error.
TEST(GeometryQueryTest, WrongShapeTypesAreRefused) {
  const Shape box = kernel::makeBox({0, 0, 0}, 1, 1, 1).value();
  EXPECT_EQ(kernel::surfaceInfo(box).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::curveInfo(box).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::evaluateFace(Shape(), 0, 0).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_EQ(kernel::vertexPoint(box).error().code, kernel::ErrorCode::InvalidArgument);
  // A face is given where a solid is asked for; the point is of no account, since the type alone
  // must lead to the refusal.
  EXPECT_EQ(kernel::classifyPointInSolid(Topology(box).faces()[0], {}).error().code, kernel::ErrorCode::InvalidArgument);
  EXPECT_THROW((void)kernel::surfaceInfo(box).value(), std::logic_error);
}

}  // namespace
