// The engine's body comparison on real solids: a body against its copy and against the same
// part built another way (faces split differently), a part against the part with one feature
// removed (the feature's faces deleted, the face it opened into modified), a plate against the
// plate with a hole (the hole's wall new), faces on one plane with the material on opposite
// sides, and a null body; a described body moved by a transform against the moved copy.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TaperFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Exercises CompareBodies and DescribeBody through the number of faces they report as the same,
// changed, or found in one body only. Most tests open two shapes and pass them to the fixture's
// Compare, which sets the controls, runs the comparison and keeps the reported faces in members
// for closer checks. The described form is tested directly, by holding its counts against those of
// a body that was really moved.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;

// Same and changed count pairs of faces, so a face that matches two pieces on the other side is
// counted twice.
struct Counts {
    int same, changed, onlyFirst, onlySecond;
};

class BodyComparison : public modelertest::PartFixture {
protected:
    // Returns the fixture's body member, which belongs to the part opened last. A test that needs
    // an earlier body alongside a later one therefore takes a copy before it opens the next.
    MOD_BODY OpenBody(const kernel::Shape& shape) {
        Open(shape);
        return body;
    }
    // The face lists are appended to and emptied only in TearDown, so a test that looks at them
    // should call this once.
    Counts Compare(const MOD_BODY& first, const MOD_BODY& second) {
        // The controls are not tied to a body or a result and stay in force after the call, so
        // they are set each time rather than inherited from a test that chose others.
        SetBodyDiffControls(1e-6, 1e-6, 0, 0, 0, 0, 0, -1.0);
        BodyDiffResult result;
        EXPECT_EQ(CompareBodies(first.data(), second.data(), result), 1);
        const Counts counts{result.sameCount, result.changedCount, result.onlyFirstCount, result.onlySecondCount};
        // The faces are wrapped and the counts read before afr_free_body_diff, which releases the
        // arrays and resets their pointers to null.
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
    // The face objects are dropped before the base fixture takes down the part they came from.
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
    // Entries at the same index of the two lists form a pair, so each can be checked for equal
    // geometry and area.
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
    // Both arcs turn about +z, from east to west and back again, so each covers half the circle
    // and together they close the loop.
    const kernel::ProfileLoop hole = {kernel::ArcSegment{c, east, west, {0, 0, 1}},
                                      kernel::ArcSegment{c, west, east, {0, 0, 1}}};
    auto profile = kernel::makeProfileFace(outline, {hole});
    ASSERT_TRUE(profile.ok()) << profile.error().message;
    auto extruded = kernel::extrudeBlind(*profile, {0, 0, 1}, kThickness);
    ASSERT_TRUE(extruded.ok()) << extruded.error().message;
    const MOD_BODY built = OpenBody(*extruded);
    // Guards the setup: with equal face counts the wall would not be split, and the test would
    // show nothing about split faces.
    ASSERT_NE(built.num_faces(), cut.num_faces());
    const Counts counts = Compare(cut, built);
    // The cut plate has seven faces and the extruded one eight. The undivided wall pairs with each
    // half, which gives eight pairs, the larger of the two counts.
    EXPECT_EQ(counts.same, std::max(cut.num_faces(), built.num_faces()));
    EXPECT_EQ(counts.changed + counts.onlyFirst + counts.onlySecond, 0);
}

// A frustum whose cone was made from the other end (its axis the other way, its half angle of
// the other sign) is the same frustum: its cone matches.
TEST_F(BodyComparison, AConeReadFromItsOtherEndIsTheSameCone) {
    const MOD_BODY up = OpenBody(testsupport::frustumAbout(0.03, 0.022, 0.015, false)).copy();
    const MOD_BODY down = OpenBody(testsupport::frustumAbout(0.03, 0.022, 0.015, true));
    const Counts counts = Compare(up, down);
    // The three faces are the two flat ends and the cone between them.
    EXPECT_EQ(counts.same, 3);
    EXPECT_EQ(counts.changed + counts.onlyFirst + counts.onlySecond, 0);
}

TEST_F(BodyComparison, RemovedFeatureIsDeletedAndItsNeighbourModified) {
    const MOD_BODY part =
        OpenBody(testsupport::plateWithHoleAndPocket(kLength, kWidth, kThickness, 0.005, 0.03, 0.02, 0.004)).copy();
    auto plate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness);
    // The drill has to sit where the fixture puts its hole, or the wall would not match. It runs
    // from z = -0.01 to 0.02 through a plate between 0 and 0.01, so its end faces stay clear of
    // the plate's top and bottom.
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
    // Each face of the pocket reaches below the top plane, while the top face itself lies wholly
    // in it, so this shows that the top is not among the deleted faces.
    for (const MOD_FACE& face : deleted) EXPECT_LT(face.get_box().low().z(), kThickness - 1e-9);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NEAR(changed[0].get_box().low().z(), kThickness, 1e-9);
}

TEST_F(BodyComparison, HoleChangesTheFacesItCutsAndAddsItsWall) {
    const MOD_BODY plain = OpenBody(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.005)).copy();
    const MOD_BODY box = OpenBody(*kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness));
    // The plate with the hole is given second, so its wall counts as a face of the second body
    // only; in the other order it would be reported under the first.
    const Counts counts = Compare(box, plain);
    EXPECT_EQ(counts.same, 4) << "the four side faces";
    EXPECT_EQ(counts.changed, 2) << "top and bottom, now with the hole";
    EXPECT_EQ(counts.onlyFirst, 0);
    EXPECT_EQ(counts.onlySecond, 1) << "the hole's wall";
}

TEST_F(BodyComparison, FacesOnOnePlaneWithMaterialOnOppositeSidesDoNotMatch) {
    const MOD_BODY lower = OpenBody(*kernel::makeBox({0, 0, 0}, 0.01, 0.01, 0.01)).copy();
    const MOD_BODY upper = OpenBody(*kernel::makeBox({0, 0, 0.01}, 0.01, 0.01, 0.01));
    // The boxes touch at z = 0.01, where the top of one and the bottom of the other cover the same
    // square but face opposite ways. Their side walls share planes too, yet meet only along edges,
    // so all six faces of each box stay unmatched.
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

/// The engine's transform record of a kernel transform: the matrix acting on row vectors.
std::array<double, 16> RecordOf(const kernel::Transform& transform) {
    const auto& m = transform.values();
    std::array<double, 16> record{};
    for (int row = 0; row < 3; ++row) {
        // The 3 by 3 part is transposed: the element in row 0, column 1 of the kernel's matrix,
        // m[1], goes to record[4].
        for (int column = 0; column < 3; ++column) record[column * 4 + row] = m[row * 4 + column];
        record[row * 4 + 3] = m[row * 4 + 3];
    }
    record[15] = 1.0;
    return record;
}

TEST_F(BodyComparison, DescribedBodyMovedByATransformComparesAsItsMovedCopy) {
    // A pocket with rounded corners: planes, cylinders and faces of several sizes.
    const kernel::Shape shape = testsupport::blockWithRoundedPocket(0.04, 0.03, 0.02, 0.02, 0.012, 0.008, 0.003);
    const kernel::Axis upright{{0.01, 0.005, 0}, {0, 0, 1}};
    // The turn of 0.7 radians comes first and the shift second. In the reverse order the shift
    // would be turned as well, and the body would end up elsewhere.
    const kernel::Transform placed =
        kernel::Transform::rotation(upright, 0.7).value().then(kernel::Transform::translation({0.1, -0.02, 0.03}));
    const MOD_BODY original = OpenBody(shape).copy();
    const MOD_BODY moved = OpenBody(*kernel::transformShape(shape, placed));
    struct Case {
        const char* name;
        kernel::Transform transform;
        bool allSame;
    };
    // Only the first transform brings the original onto the moved body. The others make sure that
    // both ways of comparing also agree when the bodies do not coincide.
    const Case cases[] = {
        {"the placement", placed, true},
        {"a translation alone", kernel::Transform::translation({0.1, -0.02, 0.03}), false},
        {"a quarter turn", kernel::Transform::rotation(upright, M_PI / 2).value(), false},
        {"a mirror", kernel::Transform::mirror({{0.05, 0, 0}, {1, 0, 0}}).value(), false},
    };
    SetBodyDiffControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0);
    const auto first = DescribeBody(original.data());
    const auto second = DescribeBody(moved.data());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::array<double, 16> record = RecordOf(c.transform);
        // Each case moves a fresh copy, because transform changes the body it is called on and the
        // original must stay where it was described.
        MOD_BODY copy = original.copy();
        ASSERT_EQ(copy.transform(record.data()), 1);
        BodyDiffResult expected;
        ASSERT_EQ(CompareBodies(copy.data(), moved.data(), expected), 1);
        BodyDiffResult described;
        // The described comparison gets the same record that moved the copy, but no body is moved
        // for it; its four counts must equal those of the real move.
        ASSERT_EQ(CompareBodies(*first, record.data(), *second, described), 1);
        EXPECT_EQ(described.sameCount, expected.sameCount);
        EXPECT_EQ(described.changedCount, expected.changedCount);
        EXPECT_EQ(described.onlyFirstCount, expected.onlyFirstCount);
        EXPECT_EQ(described.onlySecondCount, expected.onlySecondCount);
        // Keeps the table honest: the faces all match under the placement and under none of the
        // other transforms.
        EXPECT_EQ(described.sameCount == moved.num_faces(), c.allSame);
        afr_free_body_diff(expected);
        afr_free_body_diff(described);
    }
    // Descriptions made under other controls are made again for the current ones.
    SetBodyDiffControls(1e-6, 1e-6, 0, 0, 0, 0, 0, -1.0);
    // Described under controls of 1e-6 and then compared under 0.001 and 0.0001, together with a
    // second description that was made under those values.
    const auto coarse = DescribeBody(original.data());
    SetBodyDiffControls(0.001, 0.0001, 0, 0, 0, 0, 0, -1.0);
    BodyDiffResult result;
    ASSERT_EQ(CompareBodies(*coarse, RecordOf(placed).data(), *second, result), 1);
    EXPECT_EQ(result.sameCount, moved.num_faces());
    afr_free_body_diff(result);
}

TEST_F(BodyComparison, DescribedComparisonRefusesWhatCannotMoveTheBody) {
    const MOD_BODY plate = OpenBody(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.005));
    EXPECT_EQ(DescribeBody(nullptr), nullptr);
    const auto described = DescribeBody(plate.data());
    ASSERT_NE(described, nullptr);
    std::array<double, 16> squashed = RecordOf(kernel::Transform());
    // Clearing the middle diagonal element of the identity flattens y to zero, so the matrix no
    // longer keeps lengths.
    squashed[5] = 0.0;  // not a rotation
    BodyDiffResult result;
    EXPECT_EQ(CompareBodies(*described, squashed.data(), *described, result), 0);
    EXPECT_EQ(CompareBodies(*described, nullptr, *described, result), 0);
    EXPECT_EQ(result.sameCount, 0);
}

}  // namespace
