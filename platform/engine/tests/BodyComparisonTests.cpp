// The engine's body comparison on real solids: a body against its copy, and a plate against
// the same plate with a hole (faces kept, faces changed around the hole, the hole's wall new).
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "platform/kernel/Primitives.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

class BodyComparison : public modelertest::PartFixture {
protected:
    MOD_BODY OpenBody(const kernel::Shape& shape) {
        Open(shape);
        return body;
    }
};

TEST_F(BodyComparison, BodyAndItsCopyHaveOnlySameFaces) {
    const MOD_BODY plate = OpenBody(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005));
    const MOD_BODY copy = plate.copy();
    ASSERT_EQ(SetBodyDiffControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0), 1);
    BodyDiffResult result;
    ASSERT_EQ(CompareBodies(plate.data(), copy.data(), result), 1);
    EXPECT_EQ(result.sameCount, plate.num_faces());
    EXPECT_EQ(result.changedCount, 0);
    EXPECT_EQ(result.onlyFirstCount, 0);
    EXPECT_EQ(result.onlySecondCount, 0);
    ASSERT_NE(result.sameFirst, nullptr);
    for (int i = 0; i < result.sameCount; ++i)
        EXPECT_EQ(MOD_FACE(result.sameFirst[i]).geometry_is_same(MOD_FACE(result.sameSecond[i])), 1);
    afr_free_body_diff(result);
    EXPECT_EQ(result.sameFirst, nullptr);
}

TEST_F(BodyComparison, HoleChangesTheFacesItCutsAndAddsItsWall) {
    const MOD_BODY plain = OpenBody(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005)).copy();
    const MOD_BODY box = OpenBody(*kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    BodyDiffResult result;
    SetBodyDiffControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0);
    ASSERT_EQ(CompareBodies(box.data(), plain.data(), result), 1);
    EXPECT_EQ(result.sameCount, 4) << "the four side faces";
    EXPECT_EQ(result.changedCount, 2) << "top and bottom, now with the hole";
    EXPECT_EQ(result.onlyFirstCount, 0);
    EXPECT_EQ(result.onlySecondCount, 1) << "the hole's wall";
    afr_free_body_diff(result);
}

TEST_F(BodyComparison, NullBodyGivesAnEmptyResult) {
    const MOD_BODY plate = OpenBody(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005));
    BodyDiffResult result;
    EXPECT_EQ(CompareBodies(plate.data(), nullptr, result), 0);
    EXPECT_EQ(result.sameCount, 0);
    EXPECT_EQ(result.sameFirst, nullptr);
}

}  // namespace
