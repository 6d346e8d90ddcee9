// The extrude analysis of atomic form features stated for real parts: a blind pocket, a
// rectangular through cut, cylindrical and rectangular bosses, drafted through features, a
// corner slot that is extrudable only when turned, a cone capped by a plane, the developer
// switches, and the ray test for material beyond a face.
#include "modeler/AFSExtrudeAnalysis.h"

#include "modeler/AFSHelpers.h"
#include "modeler/tests/AFSTestSupport.h"
#include "platform/kernel/Revolve.h"

#include <cmath>

namespace {

using namespace afstest;

constexpr double kLength = 0.1;
constexpr double kWidth = 0.08;
constexpr double kHeight = 0.04;

/// What GetAFSExtrudeEndCondition answers.
struct EndCondition {
    int result = -1;
    MOD_FACE profile;
    int has_draft = -1;
    double angle = -1.0;
    int from_other_end = -1;
    int end_condition = -1;
    MOD_FACE up_to_face;
};

EndCondition EndConditionOf(AFS* afs) {
    EndCondition e;
    e.result = GetAFSExtrudeEndCondition(afs, e.profile, e.has_draft, e.angle, e.from_other_end, e.end_condition,
                                         e.up_to_face);
    return e;
}

/// A box feature of the part: the solid between the corners, its top (+z) and bottom (-z)
/// end faces, its four walls shared.
class BoxFeature : public AFSFixture {
protected:
    void TearDown() override {
        // The handles are cleared before the base fixture tears down, so that none of them still
        // refers to a body or face at that point.
        solid = MOD_BODY();
        solidTop = solidBottom = MOD_FACE();
        AFSFixture::TearDown();
    }

    FoundFeature Described(const MOD_BODY& box, int subType, VOLUME_TYPE volume, const FoundFace& first,
                           const FoundFace& second) {
        // The axis is set to -z, which suits a cut entered from above. A test whose feature grows
        // upwards has to replace it afterwards.
        FoundFeature feature = TwoEndedFeature(box, subType, volume, -FRZAxis, first, second);
        feature.shared = OtherFaces(box, {first.solidFace, second.solidFace}, 2);
        return feature;
    }
    // The points passed to FaceOf only fix the plane: (0, 0, z1) lies outside a box that begins at
    // x = 0.03. The method returns void because ASSERT_TRUE requires it, and a failed assertion
    // leaves only this method, not its caller.
    void MakeSolid(double x0, double y0, double z0, double x1, double y1, double z1) {
        solid = Box(x0, y0, z0, x1, y1, z1);
        solidTop = FaceOf(solid, FRZAxis, FRPosition(0, 0, z1));
        solidBottom = FaceOf(solid, -FRZAxis, FRPosition(0, 0, z0));
        ASSERT_TRUE(solidTop.notNULL() && solidBottom.notNULL());
    }

    MOD_BODY solid;
    MOD_FACE solidTop, solidBottom;
};

class BlindPocket : public BoxFeature {
protected:
    void SetUp() override {
        BoxFeature::SetUp();
        Open(testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, 0.04, 0.03, 0.02));
        // The solid fills the pocket exactly. An opening of 0.04 by 0.03 centred on the 0.1 by
        // 0.08 block spans x from 0.03 to 0.07 and y from 0.025 to 0.055, and a depth of 0.02
        // below the top at 0.04 puts the floor at z = 0.02.
        MakeSolid(0.03, 0.025, 0.02, 0.07, 0.055, kHeight);
    }
    // Only the role of the first end face varies. The top is listed as created in either case,
    // since it is the pocket's opening.
    AFS* Pocket(int firstRole) {
        FoundFeature pocket =
            Described(solid, FEA_BLIND, VOLUME_DEPRESSION, {firstRole, solidTop, {}}, {3, solidBottom, {}});
        pocket.created = {{1, solidTop, {}}};
        return RecogniseOne(pocket);
    }
};

TEST_F(BlindPocket, DrawnFromItsOpeningOrFromItsFloorWithTheMaterialBelow) {
    struct Case {
        int firstRole;
        bool profileIsTop;
    };
    // Role 1 on the top makes the top the profile; role 2 there moves the profile to the floor.
    // The other answers do not depend on it.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        AFS* afs = Pocket(c.firstRole);
        ASSERT_NE(afs, nullptr);
        const EndCondition e = EndConditionOf(afs);
        ASSERT_EQ(e.result, 1) << c.firstRole;
        EXPECT_EQ(e.profile, c.profileIsTop ? solidTop : solidBottom) << c.firstRole;
        EXPECT_EQ(e.has_draft, 0);
        EXPECT_EQ(e.angle, 0.0);
        EXPECT_EQ(e.from_other_end, 1);
        // A blind cut with material behind its floor answers 2 and names no face to run up to. The
        // through cut and the boss drawn from its base answer 4 together with a face.
        EXPECT_EQ(e.end_condition, 2) << c.firstRole;
        EXPECT_TRUE(e.up_to_face.isNULL());
        EXPECT_EQ(CheckBlindAFS(afs), 1);
        EXPECT_EQ(TestExtrudableAFS(afs), 1);
        EXPECT_EQ(IsThroughCutAFS(afs), 0);
        EXPECT_EQ(AFSIsBlind(afs), 1);
        // Drops the feature scripted in this round, so that the next round recognises only its
        // own.
        enginestandin::Script::Instance().Clear();
    }
    // The block continues below the floor, from z = 0.02 down to 0, so there is material to be
    // found.
    EXPECT_EQ(IsPartMaterialBeyond(solidTop, solidBottom), 1);
}

TEST_F(BlindPocket, BlindFeatureWithoutEndFacesIsNotExtrudable) {
    FoundFeature pocket = Described(solid, FEA_BLIND, VOLUME_DEPRESSION, {1, solidTop, {}}, {3, solidBottom, {}});
    // The faces themselves are still described; only the flags that make them count as ends are
    // taken away.
    pocket.hasFirstEnd = pocket.hasSecondEnd = false;
    AFS* afs = RecogniseOne(pocket);
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(EndConditionOf(afs).result, 0);
    EXPECT_EQ(CheckBlindAFS(afs), 0);
    EXPECT_EQ(TestExtrudableAFS(afs), 0);
    // Neither 7.0 nor the x axis could come out of a successful call for this pocket, so finding
    // them unchanged shows that a refusal writes neither output.
    double depth = 7.0;
    FRUnitVector direction = FRXAxis;
    EXPECT_EQ(GetAFSExtrudeDirection(afs, depth, direction, 1), 0);
    EXPECT_EQ(depth, 7.0);
    EXPECT_TRUE(direction == FRXAxis);
}

TEST_F(BlindPocket, TheDirectionRunsFromTheFirstEndFaceToTheSecondAndFindsTheFloor) {
    AFS* afs = Pocket(1);
    ASSERT_NE(afs, nullptr);
    // The flag must not influence direction or depth: both runs expect -z and 0.04 - 0.02 = 0.02.
    for (int findEndCondition : {0, 1}) {
        SCOPED_TRACE(findEndCondition);
        double depth = 0.0;
        FRUnitVector direction = FRXAxis;
        ASSERT_EQ(GetAFSExtrudeDirection(afs, depth, direction, findEndCondition), 1);
        EXPECT_TRUE(direction == -FRZAxis);
        EXPECT_NEAR(depth, kHeight - 0.02, 1e-9);
    }
}

TEST_F(BlindPocket, DeveloperSwitchesOverrideTheShapeCheck) {
    FoundFeature broken = Described(solid, FEA_BLIND, VOLUME_DEPRESSION, {1, solidTop, {}}, {3, solidBottom, {}});
    // The end faces stay intact, so this chain id alone is what makes the shape check answer 0.
    // That lets the table below tell a verdict of the check from an effect of the switches.
    broken.breakChainId = -1;
    AFS* afs = RecogniseOne(broken);
    ASSERT_NE(afs, nullptr);
    struct Case {
        int shapeCheck;
        int suppress;
        int verdict;
    };
    // With the check on, the broken feature is refused; with it off, accepted. Suppression wins in
    // both cases, so (0, 1) gives 0 although (0, 0) gives 1.
    for (const Case& c : {Case{1, 0, 0}, Case{0, 0, 1}, Case{0, 1, 0}, Case{1, 1, 0}}) {
        g_bExtrudeShapeCheck = c.shapeCheck;
        g_bSuppressExtrudes = c.suppress;
        EXPECT_EQ(TestExtrudableAFS(afs), c.verdict) << c.shapeCheck << c.suppress;
        EXPECT_EQ(TestExtrudableAFS(nullptr), 0);
    }
    // The switches are globals and would carry over into later tests. The loop uses EXPECT, which
    // does not leave the test on a failure, so these two lines are reached in any case.
    g_bExtrudeShapeCheck = 1;
    g_bSuppressExtrudes = 0;
    EXPECT_EQ(IsExtrudableAFSById(records.get(), 1), 0);
    EXPECT_EQ(IsExtrudableAFSById(nullptr, 1), 0);
}

TEST_F(BlindPocket, BreakChainEndingInAnApexConeIsExtrudable) {
    FoundFeature chained = Described(solid, FEA_BLIND, VOLUME_DEPRESSION, {1, solidTop, {}}, {3, solidBottom, {}});
    // Without end faces a blind feature is refused, as BlindFeatureWithoutEndFacesIsNotExtrudable
    // shows. Here the chain id and the apex cone together make it extrudable all the same.
    chained.hasFirstEnd = chained.hasSecondEnd = false;
    chained.breakChainId = 4;
    chained.apexCone = 1;
    AFS* afs = RecogniseOne(chained);
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(TestExtrudableAFS(afs), 1);
    EXPECT_EQ(IsExtrudableAFS(afs, 0), 1);
}

class ThroughCut : public BoxFeature {
protected:
    void SetUp() override {
        BoxFeature::SetUp();
        // The pocket's depth equals the block's height, which turns it into a through cut, and the
        // solid accordingly runs from z = 0 to 0.04.
        Open(testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, 0.04, 0.03, kHeight));
        MakeSolid(0.03, 0.025, 0.0, 0.07, 0.055, kHeight);
    }
};

TEST_F(ThroughCut, DrawnFromItsTopUpToItsBottomWithNothingBeyond) {
    FoundFeature cut = Described(solid, FEA_THROUGH, VOLUME_DEPRESSION, {1, solidTop, {}}, {1, solidBottom, {}});
    // Both ends are listed as created, since the cut is open at the top and at the bottom; the
    // blind pocket lists its top only.
    cut.created = {{1, solidTop, {}}, {1, solidBottom, {}}};
    AFS* afs = RecogniseOne(cut);
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(IsThroughCutAFS(afs), 1);
    EXPECT_EQ(AFSIsBlind(afs), 0);

    MOD_FACE profile;
    int has_draft = -1;
    double angle = -1.0;
    ASSERT_EQ(GetAFSEndFaceDraft(afs, profile, has_draft, angle), 1);
    EXPECT_EQ(profile, solidTop);
    EXPECT_EQ(has_draft, 0);
    EXPECT_EQ(angle, 0.0);
    // Answers 1 although has_draft is 0. It tells whether an end face to draw from was found, not
    // whether the walls are drafted.
    EXPECT_EQ(HasAFSEndFaceDraft(afs), 1);
    EXPECT_EQ(TestExtrudableAFS(afs), 1);

    // The second end lies at z = 0, the underside of the block, so nothing follows it in the
    // direction from top to bottom.
    EXPECT_EQ(IsPartMaterialBeyond(solidTop, solidBottom), 0);
    const EndCondition e = EndConditionOf(afs);
    ASSERT_EQ(e.result, 1);
    EXPECT_EQ(e.profile, solidTop);
    EXPECT_EQ(e.from_other_end, 1);
    EXPECT_EQ(e.end_condition, 4);
    EXPECT_EQ(e.up_to_face, solidBottom);
}

TEST_F(ThroughCut, MaterialIsAssumedWhenTheHostCannotTell) {
    // The same pair of faces answers 0 while the host works, so each 1 in this test comes from the
    // fallback: when the rays, the body or the application cannot be had, material is assumed.
    host.FailCall("IModelDoc::IntersectRays", E_FAIL);
    EXPECT_EQ(IsPartMaterialBeyond(solidTop, solidBottom), 1);
    host.ClearFailures();
    host.FailCall("IPartDoc::GetBody", E_FAIL);
    EXPECT_EQ(IsPartMaterialBeyond(solidTop, solidBottom), 1);
    host.ClearFailures();
    // The application pointer is global, so it is saved and put back. The last expectation then
    // confirms that the ordinary answer returns.
    KVAPP* app = g_pKVApp;
    g_pKVApp = nullptr;
    EXPECT_EQ(IsPartMaterialBeyond(solidTop, solidBottom), 1);
    g_pKVApp = app;
    EXPECT_EQ(IsPartMaterialBeyond(solidTop, solidBottom), 0);
}

TEST_F(ThroughCut, EndFacesSharingAnEdgeGiveNoProfile) {
    // This wall meets the top in an edge at y = 0.025. Two ends that touch cannot bound an
    // extrusion, so neither the draft query nor the extrudability test accepts the pair.
    const MOD_FACE wall = FaceOf(solid, -FRYAxis, FRPosition(0, 0.025, 0));
    FoundFeature cut = Described(solid, FEA_THROUGH, VOLUME_DEPRESSION, {1, solidTop, {}}, {1, wall, {}});
    AFS* afs = RecogniseOne(cut);
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(HasAFSEndFaceDraft(afs), 0);
    EXPECT_EQ(TestExtrudableAFS(afs), 0);
}

class Bosses : public BoxFeature {};

TEST_F(Bosses, CylindricalBossWithOneSideFaceIsDrawnFromItsTop) {
    Open(testsupport::blockWithCylindricalBoss(kLength, kWidth, 0.02, 0.015, 0.03));
    // The solid matches the boss on the block: it starts at the block's top, z = 0.02, and is 0.03
    // high, which puts its upper face at z = 0.05.
    const MOD_BODY cylinder = Cylinder(kLength / 2, kWidth / 2, 0.02, 0.015, 0.03);
    const MOD_FACE upper = FaceOf(cylinder, FRZAxis, FRPosition(0, 0, 0.05));
    const MOD_FACE lower = FaceOf(cylinder, -FRZAxis, FRPosition(0, 0, 0.02));
    ASSERT_TRUE(upper.notNULL() && lower.notNULL());
    // The first end is the boss's free top, and the face on the block is the created one. This is
    // the opposite order to the rectangular boss below, which is drawn from its base.
    FoundFeature boss =
        TwoEndedFeature(cylinder, FEA_BLIND, VOLUME_PROTRUSION, FRZAxis, {2, upper, {}}, {1, lower, {}});
    boss.created = {{1, lower, {}}};
    boss.shared = {{2, CylindricalFace(cylinder), {}}};
    AFS* afs = RecogniseOne(boss);
    ASSERT_NE(afs, nullptr);

    const EndCondition e = EndConditionOf(afs);
    ASSERT_EQ(e.result, 1);
    EXPECT_EQ(e.profile, upper);
    EXPECT_EQ(e.has_draft, 0);
    // Drawn from its free end, the boss answers 0 here and 0 as end condition. Drawn from the
    // base, the rectangular boss answers 1 and 4.
    EXPECT_EQ(e.from_other_end, 0);
    EXPECT_EQ(e.end_condition, 0);
    EXPECT_EQ(TestExtrudableAFS(afs), 1);
    EXPECT_EQ(IsPlaneCappedCone(afs->get_feature()), 0);
    EXPECT_EQ(HasCurvedFaceBetweenEndFaces(afs), 1);
}

TEST_F(Bosses, RectangularBossDrawnFromItsBaseRunsUpToItsTop) {
    Open(testsupport::blockWithRectangularBoss(kLength, kWidth, 0.02, 0.04, 0.03, 0.03));
    MakeSolid(0.03, 0.025, 0.02, 0.07, 0.055, 0.05);
    FoundFeature boss = Described(solid, FEA_BLIND, VOLUME_PROTRUSION, {1, solidBottom, {}}, {2, solidTop, {}});
    // Described sets -z for cuts; a boss drawn from its base grows towards +z.
    boss.axis = FRZAxis;
    boss.created = {{1, solidBottom, {}}};
    AFS* afs = RecogniseOne(boss);
    ASSERT_NE(afs, nullptr);
    const EndCondition e = EndConditionOf(afs);
    ASSERT_EQ(e.result, 1);
    EXPECT_EQ(e.profile, solidBottom);
    EXPECT_EQ(e.from_other_end, 1);
    EXPECT_EQ(e.end_condition, 4);
    // The extrusion starts at the base at z = 0.02 and ends on the boss's own top at z = 0.05,
    // which is therefore the face to run up to.
    EXPECT_EQ(e.up_to_face, solidTop);
    EXPECT_EQ(CheckBlindAFS(afs), 1);
}

class DraftedThrough : public AFSFixture {
protected:
    void SetUp() override {
        AFSFixture::SetUp();
        prism = SolidPart(DraftedPrism(0.03, 0.02, 0.07, 0.05, 0.0, 0.02, kDraft), L"Prism");
        // The second prism differs only by 1e-5 radians of draft. Its lower face, paired with the
        // first prism's upper face, gives two ends whose angles do not match.
        steeper = SolidPart(DraftedPrism(0.03, 0.02, 0.07, 0.05, 0.0, 0.02, kDraft + 1e-5), L"Steeper");
        upper = FaceOf(prism, FRZAxis, FRPosition(0, 0, 0.02));
        lower = FaceOf(prism, -FRZAxis, FRPosition(0, 0, 0));
        steeperLower = FaceOf(steeper, -FRZAxis, FRPosition(0, 0, 0));
        ASSERT_TRUE(upper.notNULL() && lower.notNULL() && steeperLower.notNULL());
        Open(testsupport::blockWithRectangularBoss(kLength, kWidth, 0.02, 0.04, 0.03, 0.02));
    }
    void TearDown() override {
        prism = steeper = MOD_BODY();
        upper = lower = steeperLower = MOD_FACE();
        AFSFixture::TearDown();
    }
    FoundFeature Described(int subType, VOLUME_TYPE volume, const MOD_FACE& second) const {
        return TwoEndedFeature(prism, subType, volume, FRZAxis, {1, upper, {}}, {1, second, {}});
    }

    // In radians; kDegree converts the 5 degrees.
    static constexpr double kDraft = 5 * kDegree;
    MOD_BODY prism, steeper;
    MOD_FACE upper, lower, steeperLower;
};

TEST_F(DraftedThrough, DraftedEndFacesMustAddUpToAStraightAngle) {
    const std::vector<AFS*> found = Recognise(
        {Described(FEA_THROUGH, VOLUME_PROTRUSION, lower), Described(FEA_THROUGH, VOLUME_PROTRUSION, steeperLower)});
    ASSERT_EQ(found.size(), 2u);
    // The upper end measures 90 - 5 = 85 degrees and the lower one 90 + 5 = 95, which makes 180.
    // With the steeper prism's lower face the sum is off by 1e-5 radians, and that is already
    // beyond the tolerance.
    EXPECT_EQ(TestExtrudableAFS(found[0]), 1);
    // Off by 1e-5: the walls of the two ends would not meet.
    EXPECT_EQ(TestExtrudableAFS(found[1]), 0);
}

TEST_F(DraftedThrough, DraftedThroughCutIsDrawnFromItsDraftedTop) {
    AFS* afs = RecogniseOne(Described(FEA_THROUGH, VOLUME_DEPRESSION, lower));
    ASSERT_NE(afs, nullptr);
    MOD_FACE profile;
    int has_draft = 0;
    double angle = 0.0;
    ASSERT_EQ(GetAFSEndFaceDraft(afs, profile, has_draft, angle), 1);
    EXPECT_EQ(profile, upper);
    EXPECT_EQ(has_draft, 1);
    // The angle reported is the one between wall and end face, not the draft itself: 90 - 5 = 85
    // degrees, in radians.
    EXPECT_NEAR(angle, kAFSRightAngle - kDraft, 1e-9);
    EXPECT_EQ(TestExtrudableAFS(afs), 1);

    // With the drafts out of the limits no end face can be drawn from.
    g_pKVApp->GetAppLimits()->SetExtrudeFeatureMaximumDraftAngle(1 * kDegree);
    // The limit is now 1 degree and the draft 5, so the query that succeeded above fails for the
    // same feature, and extrudability falls with it.
    EXPECT_EQ(GetAFSEndFaceDraft(afs, profile, has_draft, angle), 0);
    EXPECT_EQ(TestExtrudableAFS(afs), 0);
}

class CornerSlot : public AFSFixture {
protected:
    void SetUp() override {
        AFSFixture::SetUp();
        Open(testsupport::blockWithStep(kLength, kWidth, kHeight, 0.03, 0.02));
        // The solid fills the step: 0.03 wide from x = 0.07 to the block's end at 0.1, and 0.02
        // deep from z = 0.02 to the top at 0.04.
        solid = Box(0.07, 0.0, 0.02, kLength, kWidth, kHeight);
        solidTop = FaceOf(solid, FRZAxis, FRPosition(0, 0, kHeight));
        solidBottom = FaceOf(solid, -FRZAxis, FRPosition(0, 0, 0.02));
        // Taken from the part's body, not from the solid. It lies in the same plane as solidBottom
        // but looks up, as the part's material is beneath it.
        stepFloor = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.02));
        ASSERT_TRUE(solidTop.notNULL() && solidBottom.notNULL() && stepFloor.notNULL());
    }
    void TearDown() override {
        solid = MOD_BODY();
        solidTop = solidBottom = stepFloor = MOD_FACE();
        AFSFixture::TearDown();
    }
    /// Seen first from a side without end faces; it can be turned to look down on the step.
    FoundFeature Described(FEA_TYPE type) const {
        FoundFeature slot;
        slot.type = type;
        slot.subType = FEA_BLIND;
        slot.volumeType = VOLUME_DEPRESSION;
        slot.axis = FRXAxis;
        slot.solid = solid;
        slot.created = {{0, solidBottom, stepFloor}, {1, solidTop, {}}};
        slot.shared = {{2, FaceOf(solid, -FRXAxis, FRPosition(0.07, 0, 0)), {}}, {3, solidBottom, stepFloor}};
        enginestandin::FoundSetup down;
        down.direction = FRZAxis;
        down.axis = -FRZAxis;
        // The distance between the two ends of this set-up: 0.04 - 0.02.
        down.depth = 0.02;
        down.firstEnd = {1, solidTop, {}};
        down.secondEnd = {3, solidBottom, stepFloor};
        slot.setups = {down};
        return slot;
    }

    MOD_BODY solid;
    MOD_FACE solidTop, solidBottom, stepFloor;
};

TEST_F(CornerSlot, ExtrudableOnceTurnedToItsSquarePlanarCreatedFace) {
    AFS* afs = RecogniseOne(Described(FEA_CORNER_SLOT));
    ASSERT_NE(afs, nullptr);
    // These two calls must come before the one that may turn the slot, since a successful turn
    // changes the record. The second argument of IsExtrudableAFS allows the turning: 0 leaves the
    // feature as it stands, 1 tries its other set-ups.
    EXPECT_EQ(TestExtrudableAFS(afs), 0);
    EXPECT_EQ(IsExtrudableAFS(afs, 0), 0);
    EXPECT_EQ(IsExtrudableAFS(afs, 1), 1);
    // The record keeps the set-up that worked.
    EXPECT_NEAR(afs->get_axis() % -FRZAxis, 1.0, 1e-12);
    // The call that answered 0 at the start of the test now answers 1, because it works on the
    // set-up the record has kept.
    EXPECT_EQ(TestExtrudableAFS(afs), 1);
}

TEST_F(CornerSlot, OnlyCornerSlotsAreTurned) {
    // The geometry and the alternative set-up are those of the corner slot; only the type differs.
    // The turn is refused and the axis is still x.
    AFS* afs = RecogniseOne(Described(FEA_POCKET));
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(TestExtrudableAFSReoriented(afs), 0);
    EXPECT_NEAR(afs->get_axis() % FRXAxis, 1.0, 1e-12);
    EXPECT_EQ(TestExtrudableAFSReoriented(nullptr), 0);
}

class PlaneCappedCone : public AFSFixture {
protected:
    void SetUp() override {
        AFSFixture::SetUp();
        // The triangle lies in the xz plane with one side on the axis of revolution. Its bottom
        // side sweeps the base disc of radius 0.02 and its slanted side the mantle up to the apex
        // at 0.03. The side on the axis sweeps no face, which leaves the two faces asserted below.
        const kernel::ProfileLoop triangle{kernel::LineSegment{{0, 0, 0}, {0.02, 0, 0}},
                                           kernel::LineSegment{{0.02, 0, 0}, {0, 0, 0.03}},
                                           kernel::LineSegment{{0, 0, 0.03}, {0, 0, 0}}};
        auto profile = kernel::makeProfileFace(triangle);
        ASSERT_TRUE(profile.ok()) << profile.error().message;
        auto cone = kernel::revolve(*profile, kernel::Axis{{0, 0, 0}, {0, 0, 1}}, 2 * 3.14159265358979);
        ASSERT_TRUE(cone.ok()) << cone.error().message;
        Open(*cone);
        base = PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
        // The same helper that finds a cylinder's side face is used here to pick the conical
        // mantle.
        mantle = CylindricalFace(body);
        ASSERT_TRUE(base.notNULL() && mantle.notNULL());
        ASSERT_EQ(body.num_faces(), 2);
    }
    void TearDown() override {
        base = mantle = MOD_FACE();
        AFSFixture::TearDown();
    }
    // The mantle serves both as second end and as shared face, since the cone has no second plane.
    // The chain id is the only thing that varies: 0 for a cone on its own, another value for one
    // within a chain.
    FoundFeature Described(int breakChain) const {
        FoundFeature cone =
            TwoEndedFeature(body, FEA_BLIND, VOLUME_PROTRUSION, FRZAxis, {2, base, {}}, {2, mantle, {}});
        cone.breakChainId = breakChain;
        cone.created = {{1, base, {}}};
        cone.shared = {{2, mantle, {}}};
        return cone;
    }

    MOD_FACE base, mantle;
};

TEST_F(PlaneCappedCone, ConeOnAPlaneSquareToItsAxisGetsNoEndCondition) {
    AFS* afs = RecogniseOne(Described(0));
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(IsPlaneCappedCone(afs->get_feature()), 1);
    // The cone is blind and has two end faces, as extrudable features do. It is the plane-capped
    // shape that denies it an end condition.
    EXPECT_EQ(EndConditionOf(afs).result, 0);
    EXPECT_EQ(IsPlaneCappedCone(nullptr), 0);
}

TEST_F(PlaneCappedCone, ConeInABreakChainIsNotThePlaneCappedCone) {
    // The same cone as in the previous test; the chain id of 2 alone changes the answer from 1 to
    // 0.
    AFS* afs = RecogniseOne(Described(2));
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(IsPlaneCappedCone(afs->get_feature()), 0);
}

// Where an extrusion from the first end face of a pocketed block ends: the farthest planar
// face square to the direction within the depth times 4, else times 100, of a copy of the
// feature's solid; reverse tells that the face looks back against the direction.
class ExtrudeEnd : public BoxFeature {
protected:
    void SetUp() override {
        BoxFeature::SetUp();
        Open(testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, 0.04, 0.03, 0.02));
        top = FaceOf(body, FRZAxis, FRPosition(0, 0, kHeight));
        bottom = FaceOf(body, -FRZAxis, FRPosition(0, 0, 0));
        ASSERT_TRUE(top.notNULL() && bottom.notNULL());
    }
    void TearDown() override {
        top = bottom = MOD_FACE();
        BoxFeature::TearDown();
    }

    MOD_FACE top, bottom;
};

TEST_F(ExtrudeEnd, FoundWithinFourTimesTheDepthElseAHundredTimes) {
    // The whole pocketed block serves as the feature's solid, so the search starts at its top, z =
    // 0.04, with the pocket's floor 0.02 away and the bottom 0.04 away.
    AFS* afs = RecogniseOne(TwoEndedFeature(body, FEA_BLIND, VOLUME_DEPRESSION, -FRZAxis, {1, top, {}}, {1, bottom, {}}));
    ASSERT_NE(afs, nullptr);
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    // Kept to show at the end that the searches left this solid unchanged.
    const double volume = body.volume();
    struct Case {
        const char* name;
        double depth;
        FRUnitVector direction;
        int result;
        double z;  // of the face found
        double nz;
        int reverse;
    };
    // Reach against the distances 0.02 and 0.04: 4 x 0.006 = 0.024 covers the floor only. 4 x
    // 0.0045 = 0.018 covers neither, so the reach grows to 0.45, where both are covered and the
    // farther one wins. 100 x 0.0001 = 0.01 still covers neither.
    const Case cases[] = {
        // 4 x 0.006 reaches the pocket's floor, which looks back up; not the bottom beyond it.
        {"floor within four depths", 0.006, -FRZAxis, 1, 0.02, 1, 1},
        // 4 x 0.0045 falls short of the floor; 100 x 0.0045 reaches the bottom.
        {"bottom within a hundred depths", 0.0045, -FRZAxis, 1, 0.0, -1, 0},
        {"nothing within a hundred depths", 0.0001, -FRZAxis, 0, 0, 0, 0},
        {"nothing ahead", 0.01, FRZAxis, 0, 0, 0, 0},
        {"no depth", 0.0, -FRZAxis, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_FACE found;
        int reverse = -1;
        EXPECT_EQ(FindAFSExtrudeEnd(feature, c.depth, c.direction, 0, found, reverse), c.result);
        // The remaining columns of a case are read only when a face is expected.
        if (c.result == 0) {
            EXPECT_TRUE(found.isNULL());
            continue;
        }
        ASSERT_TRUE(found.notNULL());
        EXPECT_NEAR(found.planar_normal().z(), c.nz, 1e-12);
        EXPECT_NEAR(found.getPointOnFace().z(), c.z, 1e-12);
        // The floor looks up, against the direction -z, and gives 1; the bottom looks down, along
        // it, and gives 0.
        EXPECT_EQ(reverse, c.reverse);
        // A face of the copy: the feature's own solid is left as it was.
        EXPECT_FALSE(found.body() == body);
    }
    // The block has six faces and the pocket adds four walls and a floor, which makes 11.
    EXPECT_EQ(body.num_faces(), 11);
    EXPECT_NEAR(body.volume(), volume, 1e-15);
    MOD_FACE found;
    int reverse = 0;
    EXPECT_EQ(FindAFSExtrudeEnd(nullptr, 0.01, -FRZAxis, 0, found, reverse), 0);
    EXPECT_TRUE(found.isNULL());
}

}  // namespace
