// The engine's body comparison on real solids: a body against its copy and against the same
// part built another way (faces split differently), a part against the part with one feature
// removed (the feature's faces deleted, the face it opened into modified), a plate against the
// plate with a hole (the hole's wall new), faces on one plane with the material on opposite
// sides, and a null body.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;

struct Counts {
    int same, changed, onlyFirst, onlySecond;
};

class BodyComparison : public modelertest::PartFixture {
protected:
    MOD_BODY OpenBody(const kernel::Shape& shape) {
        Open(shape);
        return body;
    }
    Counts Compare(const MOD_BODY& first, const MOD_BODY& second) {
        SetBodyDiffControls(1e-6, 1e-6, 0, 0, 0, 0, 0, -1.0);
        BodyDiffResult result;
        EXPECT_EQ(CompareBodies(first.data(), second.data(), result), 1);
        const Counts counts{result.sameCount, result.changedCount, result.onlyFirstCount, result.onlySecondCount};
        for (int i = 0; i < result.sameCount; ++i) {
            sameFirst.emplace_back(result.sameFirst[i]);
            sameSecond.emplace_back(result.sameSecond[i]);
        }
        for (int i = 0; i < result.onlyFirstCount; ++i) deleted.emplace_back(result.onlyFirst[i]);
        for (int i = 0; i < result.changedCount; ++i) changed.emplace_back(result.changedFirst[i]);
        afr_free_body_diff(result);
        EXPECT_EQ(result.sameFirst, nullptr);
        return counts;
    }
    void TearDown() override {
        sameFirst.clear();
        sameSecond.clear();
        deleted.clear();
        changed.clear();
        PartFixture::TearDown();
    }
    std::vector<MOD_FACE> sameFirst, sameSecond, deleted, changed;
};

TEST_F(BodyComparison, BodyAndItsCopyHaveOnlySameFaces) {
    const MOD_BODY plate = OpenBody(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.005));
    const Counts counts = Compare(plate, plate.copy());
    EXPECT_EQ(counts.same, plate.num_faces());
    EXPECT_EQ(counts.changed + counts.onlyFirst + counts.onlySecond, 0);
    for (std::size_t i = 0; i < sameFirst.size(); ++i) {
        EXPECT_EQ(sameFirst[i].geometry_is_same(sameSecond[i]), 1);
        EXPECT_NEAR(sameFirst[i].area(), sameSecond[i].area(), 1e-12);
    }
}

TEST_F(BodyComparison, PartBuiltAnotherWayHasOnlySameFaces) {
    const MOD_BODY cut = OpenBody(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.005)).copy();
    // The same plate as an extruded outline with a hole of two half circles: its wall is two
    // faces where the cut made one.
    const kernel::Point c{kLength / 2, kWidth / 2, 0};
    const kernel::ProfileLoop outline = {kernel::LineSegment{{0, 0, 0}, {kLength, 0, 0}},
                                         kernel::LineSegment{{kLength, 0, 0}, {kLength, kWidth, 0}},
                                         kernel::LineSegment{{kLength, kWidth, 0}, {0, kWidth, 0}},
                                         kernel::LineSegment{{0, kWidth, 0}, {0, 0, 0}}};
    const kernel::Point east{c.x + 0.005, c.y, 0};
    const kernel::Point west{c.x - 0.005, c.y, 0};
    const kernel::ProfileLoop hole = {kernel::ArcSegment{c, east, west, {0, 0, 1}},
                                      kernel::ArcSegment{c, west, east, {0, 0, 1}}};
    auto profile = kernel::makeProfileFace(outline, {hole});
    ASSERT_TRUE(profile.ok()) << profile.error().message;
    auto extruded = kernel::extrudeBlind(*profile, {0, 0, 1}, kThickness);
    ASSERT_TRUE(extruded.ok()) << extruded.error().message;
    const MOD_BODY built = OpenBody(*extruded);
    ASSERT_NE(built.num_faces(), cut.num_faces());
    const Counts counts = Compare(cut, built);
    EXPECT_EQ(counts.same, std::max(cut.num_faces(), built.num_faces()));
    EXPECT_EQ(counts.changed + counts.onlyFirst + counts.onlySecond, 0);
}

TEST_F(BodyComparison, RemovedFeatureIsDeletedAndItsNeighbourModified) {
    const MOD_BODY part =
        OpenBody(testsupport::plateWithHoleAndPocket(kLength, kWidth, kThickness, 0.005, 0.03, 0.02, 0.004)).copy();
    auto plate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness);
    auto drill = kernel::makeCylinder({{kLength / 4, kWidth / 2, -kThickness}, {0, 0, 1}}, 0.005, 3 * kThickness);
    ASSERT_TRUE(plate.ok() && drill.ok());
    auto withoutPocket = kernel::cut(*plate, *drill);
    ASSERT_TRUE(withoutPocket.ok());
    const MOD_BODY rebuilt = OpenBody(*withoutPocket);

    const Counts counts = Compare(part, rebuilt);
    EXPECT_EQ(counts.onlyFirst, 5) << "the pocket's four walls and floor";
    EXPECT_EQ(counts.changed, 1) << "the top face the pocket opened into";
    EXPECT_EQ(counts.same, 6) << "bottom, four sides and the hole's wall";
    EXPECT_EQ(counts.onlySecond, 0);
    for (const MOD_FACE& face : deleted) EXPECT_LT(face.get_box().low().z(), kThickness - 1e-9);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NEAR(changed[0].get_box().low().z(), kThickness, 1e-9);
}

TEST_F(BodyComparison, HoleChangesTheFacesItCutsAndAddsItsWall) {
    const MOD_BODY plain = OpenBody(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.005)).copy();
    const MOD_BODY box = OpenBody(*kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness));
    const Counts counts = Compare(box, plain);
    EXPECT_EQ(counts.same, 4) << "the four side faces";
    EXPECT_EQ(counts.changed, 2) << "top and bottom, now with the hole";
    EXPECT_EQ(counts.onlyFirst, 0);
    EXPECT_EQ(counts.onlySecond, 1) << "the hole's wall";
}

TEST_F(BodyComparison, FacesOnOnePlaneWithMaterialOnOppositeSidesDoNotMatch) {
    const MOD_BODY lower = OpenBody(*kernel::makeBox({0, 0, 0}, 0.01, 0.01, 0.01)).copy();
    const MOD_BODY upper = OpenBody(*kernel::makeBox({0, 0, 0.01}, 0.01, 0.01, 0.01));
    const Counts counts = Compare(lower, upper);
    EXPECT_EQ(counts.same + counts.changed, 0) << "touching along a face or an edge shares no area";
    EXPECT_EQ(counts.onlyFirst, 6);
    EXPECT_EQ(counts.onlySecond, 6);
}

TEST_F(BodyComparison, NullBodyGivesAnEmptyResult) {
    const MOD_BODY plate = OpenBody(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.005));
    BodyDiffResult result;
    EXPECT_EQ(CompareBodies(plate.data(), nullptr, result), 0);
    EXPECT_EQ(result.sameCount, 0);
    EXPECT_EQ(result.sameFirst, nullptr);
}

}  // namespace
