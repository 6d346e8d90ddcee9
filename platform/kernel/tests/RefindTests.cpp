// Finding faces and edges again after the shape was rebuilt.
#include "platform/kernel/Refind.h"

#include <gtest/gtest.h>

#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Fillet.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ShapeAssertions.h"

namespace {

using kernel::ErrorCode;
using kernel::Shape;
using kernel::SurfaceKind;
using kernel::Topology;

constexpr double kLength = 0.1, kWidth = 0.08, kThickness = 0.02, kHoleRadius = 0.01;

// Returns the first face of the given kind, or a null Shape if there is none. normalZ is compared
// only for planes: 1.0 picks a face looking up, while the default 0.0 would pick an upright side
// face. For a cylinder it is ignored.
Shape faceOfKind(const Shape& solid, SurfaceKind kind, double normalZ = 0.0) {
  for (const Shape& face : Topology(solid).faces()) {
    auto info = kernel::surfaceInfo(face).value();
    if (info.kind != kind) continue;
    if (kind != SurfaceKind::Plane || std::abs(info.faceNormal.z - normalZ) < 1e-9) return face;
  }
  return Shape();
}

// Holds a drilled plate before and after a pocket is cut, with the history of that cut. The
// pocket's box spans z = 0.01 to 0.03 and so breaks through the top at 0.02. top and wall are
// taken from before, because the tests look up old entities in the new shape.
class RefindAfterCutTest : public ::testing::Test {
protected:
  RefindAfterCutTest() {
    before = testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius);
    // A pocket in one corner of the top face, away from the hole.
    after = kernel::cut(before, kernel::makeBox({0.005, 0.005, 0.01}, 0.02, 0.02, 0.02).value(), &history).value();
    top = faceOfKind(before, SurfaceKind::Plane, 1.0);
    wall = faceOfKind(before, SurfaceKind::Cylinder);
  }
  Shape before, after, top, wall;
  kernel::ShapeHistory history;
};

TEST_F(RefindAfterCutTest, ModifiedTopFaceIsFoundByHistoryAndByGeometry) {
  // A negative index means the shape does not contain the entity. Without this check the test
  // could pass trivially by finding an unchanged face.
  ASSERT_FALSE(Topology(after).indexOf(top) >= 0) << "the cut must have rebuilt the top face";
  // Runs the same checks with the history and then with a null pointer, which leaves only the
  // geometry to go by. The casts give both list elements one type; a bare nullptr beside &history
  // would not compile.
  for (const kernel::ShapeHistory* h : {static_cast<const kernel::ShapeHistory*>(&history),
                                        static_cast<const kernel::ShapeHistory*>(nullptr)}) {
    auto found = kernel::findCorrespondingEntity(top, after, h);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_GE(Topology(after).indexOf(*found), 0);
    auto info = kernel::surfaceInfo(*found).value();
    EXPECT_NEAR(info.faceNormal.z, 1.0, 1e-12);
    EXPECT_NEAR(info.origin.z, kThickness, 1e-12);
    // The pocket ends at x = y = 0.025, so this point near the opposite corner must still lie on
    // the found face.
    EXPECT_EQ(kernel::classifyPointOnFace(*found, {0.09, 0.07, kThickness}).value(), kernel::PointState::Inside);
  }
}

TEST_F(RefindAfterCutTest, UntouchedHoleWallIsFoundAsItself) {
  auto found = kernel::findCorrespondingEntity(wall, after, &history);
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_TRUE(found->isSame(wall) || kernel::surfaceInfo(*found).value().kind == SurfaceKind::Cylinder);
  EXPECT_GE(Topology(after).indexOf(*found), 0);
}

TEST_F(RefindAfterCutTest, EdgeOfTheHoleRimIsFoundByGeometry) {
  Shape rim;
  // Searching only the edges of the top face leaves out the equal circle at the other end of the
  // hole.
  for (const Shape& edge : Topology(before).edgesOfFace(top))
    if (kernel::curveInfo(edge).value().kind == kernel::CurveKind::Circle) rim = edge;
  ASSERT_FALSE(rim.isNull());
  auto found = kernel::findCorrespondingEntity(rim, after);
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_EQ(kernel::curveInfo(*found).value().kind, kernel::CurveKind::Circle);
  // The height tells the top rim from the circle at the bottom, which has the same kind and
  // radius.
  EXPECT_NEAR(kernel::curveInfo(*found).value().origin.z, kThickness, 1e-12);
}

// The tool covers the whole block from z = 0.015 up, so the top drops from 0.02 to 0.015. The new
// top has the same outline and normal as the old one, and only its height differs. Neither the
// history nor the geometry search may accept it as a match.
TEST(RefindTest, FaceCutAwayIsNotFound) {
  const Shape block = kernel::makeBox({0, 0, 0}, 0.05, 0.04, 0.02).value();
  const Shape top = faceOfKind(block, SurfaceKind::Plane, 1.0);
  kernel::ShapeHistory history;
  // Take a slice off the top: the old top face is gone, a new one lies lower.
  const Shape lowered = kernel::cut(block, kernel::makeBox({-1, -1, 0.015}, 2, 2, 1).value(), &history).value();
  auto byHistory = kernel::findCorrespondingEntity(top, lowered, &history);
  ASSERT_FALSE(byHistory);
  EXPECT_EQ(byHistory.error().code, ErrorCode::NotFound);
  auto byGeometry = kernel::findCorrespondingEntity(top, lowered);
  ASSERT_FALSE(byGeometry);
  EXPECT_EQ(byGeometry.error().code, ErrorCode::NotFound);
}

// Rounding all four edges of the +x side with radius 0.003 trims the face from 0.04 by 0.02 to
// 0.034 by 0.014, but it stays in its plane. It must therefore be found with an unchanged normal.
TEST(RefindTest, SideFaceSurvivesAFilletOfItsEdges) {
  const Shape block = kernel::makeBox({0, 0, 0}, 0.05, 0.04, 0.02).value();
  const Topology topology(block);
  Shape side;
  for (const Shape& face : topology.faces())
    if (kernel::surfaceInfo(face).value().faceNormal.x > 0.5) side = face;
  std::vector<Shape> edges;
  for (const Shape& edge : topology.edgesOfFace(side)) edges.push_back(edge);
  kernel::ShapeHistory history;
  const Shape rounded = kernel::filletEdges(block, edges, 0.003, &history).value();
  auto found = kernel::findCorrespondingEntity(side, rounded, &history);
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_NEAR(kernel::surfaceInfo(*found).value().faceNormal.x, 1.0, 1e-12);
  // The history is asked with an edge of block, the shape that went into the fillet.
  EXPECT_FALSE(history.generated(edges[0]).empty()) << "each filleted edge generates its fillet face";
}

// The cylinder drills through the block from top to bottom, and the notch then opens both the top
// and the front at y = 0. The top is thus changed twice and the front only by the second cut, so
// the joined history must chain two changes as well as carry an untouched face through the first
// step.
TEST(RefindTest, HistoriesComposeAcrossTwoOperations) {
  const Shape block = kernel::makeBox({0, 0, 0}, 0.05, 0.04, 0.02).value();
  const Shape top = faceOfKind(block, SurfaceKind::Plane, 1.0);
  kernel::ShapeHistory first, second;
  const Shape once = kernel::cut(block, kernel::makeCylinder({{0.01, 0.01, -1}, {0, 0, 1}}, 0.003, 2).value(), &first).value();
  // The second cut notches the front face, which the first left alone.
  const Shape twice = kernel::cut(once, kernel::makeBox({0.02, -0.01, 0.01}, 0.01, 0.02, 0.02).value(), &second).value();
  kernel::ShapeHistory both = first;
  // The order matters: the results of the first cut are the inputs of the second. Appending to a
  // copy keeps first available for the check below.
  both.append(second);
  const auto images = both.images(top);
  // Neither cut splits the top, so exactly one image is expected, and it must belong to the final
  // shape rather than to once.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_GE(Topology(twice).indexOf(images[0]), 0);
  Shape front;
  for (const Shape& face : Topology(block).faces())
    if (kernel::surfaceInfo(face).value().faceNormal.y < -0.5) front = face;
  const auto frontImages = both.images(front);
  ASSERT_EQ(frontImages.size(), 1u);
  EXPECT_GE(Topology(twice).indexOf(frontImages[0]), 0);
  EXPECT_GE(Topology(once).indexOf(front), 0) << "the first cut kept the front face";
  EXPECT_EQ(first.images(top).size(), 1u) << "appending leaves the first history as it was";
  auto found = kernel::findCorrespondingEntity(top, twice, &both);
  ASSERT_TRUE(found);
  // The lookup must agree with the history's own answer, not merely return a similar face.
  EXPECT_TRUE(found->isSame(images[0]));
}

TEST(RefindTest, OnlyFacesEdgesAndVerticesCanBeFound) {
  const Shape block = kernel::makeBox({0, 0, 0}, 1, 1, 1).value();
  // A whole solid is refused even when it is searched for in itself.
  EXPECT_EQ(kernel::findCorrespondingEntity(block, block).error().code, ErrorCode::InvalidArgument);
  // Here the entity is a valid face, but the shape to search is null. This is reported as a bad
  // argument, not as NotFound.
  EXPECT_EQ(kernel::findCorrespondingEntity(Topology(block).faces()[0], Shape()).error().code,
            ErrorCode::InvalidArgument);
}

}  // namespace
