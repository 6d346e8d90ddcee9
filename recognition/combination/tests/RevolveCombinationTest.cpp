// Full revolves on one axis merged into one profile: overlapping profiles united, separate ones
// bridged, profiles in other half-planes turned to the seed's side, and what is no full revolve
// on one axis of one sense refused.
#include "core/tests/AppCoreTestSupport.h"

#include "features/CRevolveVolumeFeature.h"
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/RevolveCombination.h"
#include "recognition/interactive/RevolveProfileBody.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// A full turn in radians. It is the default angle of Revolve, so tests name an angle only when the
// sweep itself is under test.
constexpr double kFull = 2.0 * std::numbers::pi;

class RevolveCombination : public appcoretest::AppCoreEnvironment {
protected:
    // The base set-up runs first because Start depends on it. A failed ASSERT here is fatal, so
    // the test body does not run on a half-started environment.
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
    }

    /// A boss revolve about the z axis of the rectangle reaching radius out from the axis
    /// between heights low and high, in the half-plane of the given angle about z.
    CBossRevolveFeature* Revolve(double low, double high, double radius, double halfPlane = 0.0,
                                 double angle = kFull, FRUnitVector direction = FRUnitVector(0, 0, 1),
                                 FRPosition point = FRPosition(0, 0, 0)) {
        // The half-plane turns only the profile's outer corners about z. At angle pi the radius
        // 0.01 lands at x = -0.01, on the far side of the axis.
        const double c = std::cos(halfPlane);
        const double s = std::sin(halfPlane);
        // The first and last corners lie on the axis, so one edge of the rectangle runs along it
        // and the revolve is solid to its middle.
        const FRPosition corners[4] = {FRPosition(0, 0, low), FRPosition(radius * c, radius * s, low),
                                       FRPosition(radius * c, radius * s, high), FRPosition(0, 0, high)};
        MOD_BODY sheet;
        if (BuildPlanarSheetFromPolygon(corners, 4, sheet) == 0) return nullptr;
        // The fixture owns the feature and callers get a plain pointer. Each one sits in its own
        // allocation, so later calls that grow the vector leave earlier pointers valid until the
        // test ends.
        m_revolves.push_back(
            std::make_unique<CBossRevolveFeature>(nullptr, sheet, sheet.face(), direction, angle, point));
        return m_revolves.back().get();
    }

    std::vector<std::unique_ptr<CBossRevolveFeature>> m_revolves;
};

TEST_F(RevolveCombination, OverlappingProfilesAreUnitedAndSeparateOnesBridged) {
    struct Case {
        const char* name;
        double low, high, radius, halfPlane;
        double area;  // of the one profile
        double top;
    };
    const double quarter = std::numbers::pi / 2;
    // The seed covers heights 0 to 0.02 at radius 0.01. Overlapping members reach 0.03, so the
    // union is 0.01 * 0.03 = 0.0003. The separate one adds 0.00005 to the seed's 0.0002, and the
    // trapezoid between the edges of 0.01 and 0.005 adds 0.000075, which makes 0.000325.
    const Case cases[] = {
        {"overlapping along the axis", 0.015, 0.03, 0.01, 0.0, 0.01 * 0.03, 0.03},
        {"apart: the gap bridged between the facing edges", 0.03, 0.04, 0.005, 0.0,
         0.01 * 0.02 + 0.005 * 0.01 + (0.01 + 0.005) / 2 * 0.01, 0.04},
        {"in another half-plane, turned to the seed's", 0.015, 0.03, 0.01, 3 * quarter, 0.01 * 0.03, 0.03},
        {"on the far side of the axis", 0.015, 0.03, 0.01, 2 * quarter, 0.01 * 0.03, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVFeature* seed = Revolve(0.0, 0.02, 0.01);
        KVFeature* member = Revolve(c.low, c.high, c.radius, c.halfPlane);
        ASSERT_NE(seed, nullptr);
        ASSERT_NE(member, nullptr);
        CObList members;
        members.AddTail(member);
        MOD_FACE face;
        MOD_BODY sheet;
        ASSERT_EQ(CombineRevolveFeatures(seed, members, face, sheet), 1);
        // The tolerance is relative to the expected area, because areas of about 0.0003 would make
        // a fixed one either too loose or too strict.
        EXPECT_NEAR(face.area(1e-6), c.area, c.area * 1e-6);
        // Back in the model, in the seed's half-plane.
        const FRBox box = sheet.get_box();
        // A box with no extent in y and x from 0 to 0.01 shows that the profile lies in the seed's
        // half-plane, even for members drawn at another angle.
        EXPECT_NEAR(box.low().x(), 0.0, 1e-7);
        EXPECT_NEAR(box.high().x(), 0.01, 1e-7);
        EXPECT_NEAR(box.low().y(), 0.0, 1e-7);
        EXPECT_NEAR(box.high().y(), 0.0, 1e-7);
        EXPECT_NEAR(box.low().z(), 0.0, 1e-7);
        EXPECT_NEAR(box.high().z(), c.top, 1e-7);
    }
}

TEST_F(RevolveCombination, ThreeProfilesAreJoinedInAxisOrderWhateverTheirListOrder) {
    KVFeature* seed = Revolve(0.0, 0.01, 0.01);
    KVFeature* far = Revolve(0.04, 0.05, 0.01);
    KVFeature* near = Revolve(0.02, 0.03, 0.01);
    CObList members;
    members.AddTail(far);
    members.AddTail(near);
    MOD_FACE face;
    MOD_BODY sheet;
    ASSERT_EQ(CombineRevolveFeatures(seed, members, face, sheet), 1);
    EXPECT_NEAR(face.area(1e-6), 0.01 * 0.05, 0.01 * 0.05 * 1e-6) << "every profile and both bridges";
}

TEST_F(RevolveCombination, WhatIsNoFullRevolveOnOneAxisOfOneSenseIsRefused) {
    struct Case {
        const char* name;
        double seedAngle, memberAngle;
        FRUnitVector direction;
        FRPosition point;
    };
    const double half = std::numbers::pi;
    // The member's rectangle is one the first test accepts, so a refusal comes from the angles or
    // the axis. The last case puts its point ahead in z, which leaves the sideways offset as the
    // only reason.
    const Case cases[] = {
        {"half revolves", half, half, FRUnitVector(0, 0, 1), FRPosition(0, 0, 0)},
        {"a half and a full revolve", kFull, half, FRUnitVector(0, 0, 1), FRPosition(0, 0, 0)},
        {"the axis the other way", kFull, kFull, FRUnitVector(0, 0, -1), FRPosition(0, 0, 0)},
        {"the member's axis point behind the seed's", kFull, kFull, FRUnitVector(0, 0, 1), FRPosition(0, 0, -0.01)},
        {"another axis", kFull, kFull, FRUnitVector(0, 0, 1), FRPosition(0.01, 0, 0.01)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVFeature* seed = Revolve(0.0, 0.02, 0.01, 0.0, c.seedAngle);
        KVFeature* member = Revolve(0.015, 0.03, 0.01, 0.0, c.memberAngle, c.direction, c.point);
        CObList members;
        members.AddTail(member);
        EXPECT_EQ(ValidateRevolveCombination(seed, members), 0);
        MOD_FACE face;
        MOD_BODY sheet;
        // Combining is called although validation has just said no: it must refuse by itself and
        // leave the sheet null.
        EXPECT_EQ(CombineRevolveFeatures(seed, members, face, sheet), 0);
        EXPECT_TRUE(sheet.isNULL());
    }
    // A member ahead on the axis is fine.
    KVFeature* seed = Revolve(0.0, 0.02, 0.01);
    CObList members;
    members.AddTail(Revolve(0.015, 0.03, 0.01, 0.0, kFull, FRUnitVector(0, 0, 1), FRPosition(0, 0, 0.01)));
    EXPECT_EQ(ValidateRevolveCombination(seed, members), 1);
    CObList none;
    MOD_FACE face;
    MOD_BODY sheet;
    EXPECT_EQ(CombineRevolveFeatures(seed, none, face, sheet), 0) << "nothing to combine with";
}

TEST_F(RevolveCombination, AGapWithoutAStraightFacingEdgeIsRefused) {
    // The member's end towards the seed is a point on the axis: a triangle with its tip there.
    KVFeature* seed = Revolve(0.0, 0.02, 0.01);
    // The tip at height 0.03 faces the seed's top at 0.02. The gap of 0.01 therefore has a
    // straight edge on one side only, and no bridge can be drawn.
    const FRPosition corners[3] = {FRPosition(0, 0, 0.03), FRPosition(0.01, 0, 0.04), FRPosition(0, 0, 0.04)};
    MOD_BODY triangle;
    ASSERT_EQ(BuildPlanarSheetFromPolygon(corners, 3, triangle), 1);
    // This member lives on the stack, outside the fixture's list. It is declared before the list
    // that holds its address and so outlives it.
    CBossRevolveFeature member(nullptr, triangle, triangle.face(), FRUnitVector(0, 0, 1), kFull, FRPosition(0, 0, 0));
    CObList members;
    members.AddTail(&member);
    MOD_FACE face;
    MOD_BODY sheet;
    EXPECT_EQ(CombineRevolveFeatures(seed, members, face, sheet), 0);
}

} // namespace
