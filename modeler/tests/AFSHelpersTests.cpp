// The atomic form feature helpers on features stated for real parts: end faces and roles,
// face counts by feature type, surface kinds, edge angles, drafts within the application's
// limits, faces without draft, and the face-set tests.
#include "modeler/AFSHelpers.h"

#include "modeler/tests/AFSTestSupport.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"

#include <cmath>

namespace {

using namespace afstest;

// Most tests here work on a part opened in a host. The pocket tests can also state the part's
// feature through the engine script, recognise it with RecogniseOne and question the record that
// comes back. The others pass faces straight to the helpers, or build engine records by hand with
// no part open. Expected values follow from the sizes of the solids, in metres and radians. The
// fixtures' SetUp has to run first, because it creates the global application object from which
// the draft limits are read.
constexpr double kHeight = 0.04;

/// A block with a pocket over x 0.03..0.07, y 0.025..0.055, z 0.02..0.04, and the pocket
/// as the engine describes it: its box solid, the opening on top and the floor below.
class Pocket : public AFSFixture {
protected:
    // The pocket is centred in the block: x from (0.1 - 0.04) / 2 = 0.03, y from (0.08 - 0.03) / 2
    // = 0.025, and z down from 0.04 by 0.02. The box below repeats these numbers, so the two must
    // change together.
    void SetUp() override {
        AFSFixture::SetUp();
        Open(testsupport::blockWithRectangularPocket(0.1, 0.08, kHeight, 0.04, 0.03, 0.02));
        solid = Box(0.03, 0.025, 0.02, 0.07, 0.055, kHeight);
        // solidTop and solidBottom belong to the box solid, floor and top to the part. solidBottom
        // and floor coincide at z = 0.02 but face opposite ways, because each normal points out of
        // its own solid.
        solidTop = FaceOf(solid, FRZAxis, FRPosition(0, 0, kHeight));
        solidBottom = FaceOf(solid, -FRZAxis, FRPosition(0, 0, 0.02));
        floor = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.02));
        top = PlanarFace(body, FRZAxis, FRPosition(0, 0, kHeight));
        ASSERT_TRUE(solidTop.notNULL() && solidBottom.notNULL() && floor.notNULL() && top.notNULL());
    }
    // The handles are dropped before the base class resets the engine and deletes the application.
    void TearDown() override {
        solid = MOD_BODY();
        solidTop = solidBottom = floor = top = MOD_FACE();
        AFSFixture::TearDown();
    }

    // The first end names no part face because the pocket is open there, while the second pairs
    // solidBottom with floor. firstRole changes only the first end; the created list keeps role 1.
    FoundFeature Described(int firstRole = 1) const {
        FoundFeature pocket = TwoEndedFeature(solid, FEA_BLIND, VOLUME_DEPRESSION, -FRZAxis, {firstRole, solidTop, {}},
                                              {3, solidBottom, floor});
        pocket.created = {{1, solidTop, {}}};
        // The box has six faces, so leaving out its two ends gives four walls with role 2. With
        // the floor added, five faces are shared.
        pocket.shared = OtherFaces(solid, {solidTop, solidBottom}, 2);
        pocket.shared.push_back({3, solidBottom, floor});
        return pocket;
    }

    MOD_BODY solid;
    MOD_FACE solidTop, solidBottom, floor, top;
};

TEST_F(Pocket, EndFacesRolesAndCounts) {
    AFS* afs = RecogniseOne(Described());
    ASSERT_NE(afs, nullptr);
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    MOD_FACE face;
    ASSERT_EQ(GetAFSFirstEndFace(feature, face), 1);
    EXPECT_EQ(face, solidTop);
    ASSERT_EQ(GetAFSSecondEndFace(feature, face), 1);
    EXPECT_EQ(face, solidBottom);
    // The variants ending in 2 give the face of the part, the plain ones the face of the feature's
    // solid.
    ASSERT_EQ(GetAFSSecondEndFace2(feature, face), 1);
    EXPECT_EQ(face, floor);
    // The opening lies on no face of the part.
    face = top;
    EXPECT_EQ(GetAFSFirstEndFace2(feature, face), 0);
    // face held top before the call, so a null here shows that the helper clears its output when
    // it finds nothing.
    EXPECT_TRUE(face.isNULL());

    EXPECT_EQ(AreAFSEndFacesPlanar(feature), 1);
    EXPECT_EQ(AreAFSEndFacesOpposed(feature), 1);
    int total = 0, side = 0, created = 0;
    // The total of 5 is the four walls plus the floor. The opening is reported through created and
    // is not part of that total.
    EXPECT_EQ(CountAFSFaces(feature, total, side, created), 5);
    EXPECT_EQ(side, 4);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(HasManySideFaces(feature), 1);
    EXPECT_EQ(IsPlanarAFS(feature), 1);
    EXPECT_EQ(HasExtrudableFaceTypes(feature), 1);
    EXPECT_EQ(HasExtrudableSideFaceTypes(feature), 1);
    EXPECT_EQ(AFSSolidHasInnerLoops(afs), 0);
    EXPECT_EQ(HasCurvedFaceBetweenEndFaces(afs), 0);
}

TEST_F(Pocket, NullFeaturesAndMissingEndsGiveNo) {
    MOD_FACE face = top;
    EXPECT_EQ(GetAFSFirstEndFace(nullptr, face), 0);
    EXPECT_TRUE(face.isNULL());
    EXPECT_EQ(AreAFSEndFacesPlanar(nullptr), 0);
    EXPECT_EQ(AreAFSEndFacesOpposed(nullptr), 0);
    EXPECT_EQ(HasExtrudableFaceTypes(nullptr), 0);
    EXPECT_EQ(IsPlanarAFS(nullptr), 0);
    EXPECT_EQ(HasManySideFaces(nullptr), 0);
    EXPECT_EQ(AFSSolidHasInnerLoops(nullptr), 0);
    EXPECT_EQ(HasCurvedFaceBetweenEndFaces(nullptr), 0);
    EXPECT_EQ(FeaFaceHasSurfaceType(nullptr, 0, nullptr), 0);

    FoundFeature open = Described();
    // Only the flag is switched off. The shared list still holds the floor with role 3, and the
    // helpers must not take it for a second end.
    open.hasSecondEnd = false;
    AFS* afs = RecogniseOne(open);
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(GetAFSSecondEndFace(afs->get_feature(), face), 0);
    EXPECT_EQ(AreAFSEndFacesPlanar(afs->get_feature()), 0);
}

TEST(FeatureFaceRoles, EndRolesInRange) {
    for (int role = 0; role <= 11; ++role) {
        const FEA_FACE node(role, {}, {});
        // Both bounds are inclusive: 2 and 8 pass, while 1 and 9 are the nearest roles that fail.
        EXPECT_EQ(FeaFaceKindInRange(&node), role >= 2 && role <= 8) << role;
    }
    EXPECT_FALSE(FeaFaceKindInRange(nullptr));
}

TEST(FeatureFaceRoles, SideFacesCountByFeatureType) {
    // Each type is given the same eight faces, so differences between the rows come from the
    // feature type alone.
    struct Case {
        FEA_TYPE type;
        int side;
        int total;
        int sideAndCreated;
    };
    // Shared roles 2, 4, 5, 7, 3; created roles 1, 11, 0.
    for (const Case& c : {Case{FEA_POCKET, 3, 5, 5}, Case{FEA_VIRTUAL_HOLE, 1, 3, 3}, Case{FEA_CORNER_STEP, 4, 6, 5}}) {
        ATOMIC_FORM_FEATURE feature(1, c.type, FEA_BLIND, VOLUME_DEPRESSION, MOD_BODY());
        feature.set_face_chains({{1, {}, {}}, {11, {}, {}}, {0, {}, {}}},
                                {{2, {}, {}}, {4, {}, {}}, {5, {}, {}}, {7, {}, {}}, {3, {}, {}}});
        int total = 0, side = 0, created = 0;
        EXPECT_EQ(CountAFSFaces(&feature, total, side, created), c.total) << c.type;
        EXPECT_EQ(side, c.side) << c.type;
        // Three created faces are listed but two are counted, so the count is not simply the
        // length of the list.
        EXPECT_EQ(created, 2) << c.type;
        // For the pocket this is 3 + 2 = 5 and for the virtual hole 1 + 2 = 3, but the corner step
        // gives 5 with 4 side faces. The value therefore can't be rebuilt by adding side and
        // created.
        EXPECT_EQ(CountAFSSideAndCreatedFaces(&feature), c.sideAndCreated) << c.type;
        // This holds for the virtual hole too, whose side count is 1, so the answer is not a test
        // of that count being above one.
        EXPECT_EQ(HasManySideFaces(&feature), 1) << c.type;
    }
}

TEST_F(Pocket, EdgeAnglesOfSquareFaces) {
    double angle = 0.0;
    // Angles are measured through the material, so a convex square edge gives 90 degrees and a
    // concave one 270.
    ASSERT_EQ(GetUniformEdgeAngle(solidTop, angle), 1);
    EXPECT_NEAR(angle, kAFSRightAngle, 1e-9);
    // The floor meets the pocket walls at concave square edges.
    ASSERT_EQ(GetUniformEdgeAngle(floor, angle), 1);
    EXPECT_NEAR(angle, kAFSThreeRightAngles, 1e-9);
    EXPECT_EQ(GetUniformEdgeAngle(MOD_FACE(), angle), 0);

    for (const MOD_FACE* face : {&solidTop, &floor, &top}) EXPECT_EQ(IsFaceWithoutDraft(*face), 1);
    // Both outputs start at 7, so the zeros below can only have been written by the call. A face
    // without draft reports 0, not its edge angle of 270 degrees.
    int has_draft = 7;
    angle = 7.0;
    ASSERT_EQ(GetFaceDraftAngle(floor, has_draft, angle), 1);
    EXPECT_EQ(has_draft, 0);
    EXPECT_EQ(angle, 0.0);
}

TEST_F(Pocket, DraftLimitsAreTheApplications) {
    const double minimum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMinimumDraftAngle();
    const double maximum = g_pKVApp->GetAppLimits()->GetExtrudeFeatureMaximumDraftAngle();
    ASSERT_NEAR(minimum, 0.1 * kDegree, 1e-12);
    ASSERT_NEAR(maximum, 89.9 * kDegree, 1e-12);
    struct Case {
        double angle;
        int within;
    };
    // What counts is the distance from 90 degrees, on either side. With limits of 0.1 and 89.9
    // degrees, 90.0999 is too little draft and 90.1001 enough; about 0.19 degrees still passes,
    // and about 179.99 is too much.
    for (const Case& c : {Case{kAFSRightAngle, 0}, Case{kAFSRightAngle + minimum * 0.999, 0},
                          Case{kAFSRightAngle + minimum * 1.001, 1}, Case{kAFSRightAngle - 5 * kDegree, 1},
                          Case{kAFSRightAngle + 5 * kDegree, 1}, Case{kAFSRightAngle - maximum * 0.999, 1},
                          Case{kAFSRightAngle + maximum * 1.001, 0}})
        EXPECT_EQ(IsDraftInExtrudeLimits(c.angle), c.within) << c.angle;

    // Limits changed by the application take effect at once.
    g_pKVApp->GetAppLimits()->SetExtrudeFeatureMinimumDraftAngle(10 * kDegree);
    EXPECT_EQ(IsDraftInExtrudeLimits(kAFSRightAngle + 5 * kDegree), 0);
    // The minimum is restored before the next check. Otherwise 5 degrees would still fail against
    // the raised limit, and the 0 would say nothing about a null application.
    g_pKVApp->GetAppLimits()->SetExtrudeFeatureMinimumDraftAngle(minimum);

    KVAPP* app = g_pKVApp;
    // The pointer must be put back, since TearDown deletes the application through it. The check
    // in between is an EXPECT, which lets the test go on to the restore even when it fails.
    g_pKVApp = nullptr;
    EXPECT_EQ(IsDraftInExtrudeLimits(kAFSRightAngle + 5 * kDegree), 0);
    g_pKVApp = app;
}

TEST_F(Pocket, FacesWithoutDraftAreCollectedWithTheirOwnReferences) {
    const MOD_BODY prism = SolidPart(DraftedPrism(0, 0, 0.02, 0.02, 0, 0.01, 5 * kDegree), L"Prism");
    const MOD_FACE drafted = FaceOf(prism, FRZAxis, FRPosition(0, 0, 0.01));
    ASSERT_TRUE(drafted.notNULL());
    AFRList<IFace*> source;
    // The drafted face and the null entry are skipped, and the two square faces keep their order.
    source.push(solidTop.data()).push(drafted.data()).push(nullptr).push(floor.data());
    AFRList<IFace*> target;
    EXPECT_EQ(CollectFacesWithoutDraft(source, target), 2);
    EXPECT_EQ(target[0], static_cast<IFace*>(solidTop.data()));
    EXPECT_EQ(target[1], static_cast<IFace*>(floor.data()));
    source.clear();
    // The target holds its own reference.
    EXPECT_EQ(MOD_FACE(target[0]), solidTop);
}

TEST_F(Pocket, FaceSetsTouchingBothSets) {
    const MOD_FACE wall = FaceOf(solid, -FRYAxis, FRPosition(0, 0.025, 0));
    ASSERT_TRUE(wall.notNULL());
    MODENT_LIST first;
    MODENT_LIST second;
    first.add(solidTop);
    second.add(solidBottom);
    // Every wall meets the top and the bottom.
    EXPECT_EQ(DoOtherFacesTouchBothSets(solid, first, second), 1);
    // The two walls next to this one do touch both it and the top. A result of 0 therefore means
    // that every remaining face has to touch both sets, not just one of them.
    MODENT_LIST side;
    side.add(wall);
    // The bottom meets the wall but not the top.
    EXPECT_EQ(DoOtherFacesTouchBothSets(solid, first, side), 0);
    EXPECT_EQ(DoOtherFacesTouchBothSets(MOD_BODY(), first, second), 0);
}

// No part is open after SetUp here; a test that needs body calls Open itself.
class DraftedFaces : public AFSFixture {};

TEST_F(DraftedFaces, DraftedPrismFacesHaveUniformAnglesThatAddUpToAStraightAngle) {
    const double draft = 5 * kDegree;
    const MOD_BODY prism = SolidPart(DraftedPrism(0, 0, 0.04, 0.03, 0, 0.01, draft), L"Prism");
    const MOD_FACE upper = FaceOf(prism, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE lower = FaceOf(prism, -FRZAxis, FRPosition(0, 0, 0));
    ASSERT_TRUE(upper.notNULL() && lower.notNULL());
    double a1 = 0.0;
    double a2 = 0.0;
    ASSERT_EQ(GetUniformEdgeAngle(upper, a1), 1);
    ASSERT_EQ(GetUniformEdgeAngle(lower, a2), 1);
    // The walls lean inward going up, which makes 95 degrees at the top edges and 85 at the
    // bottom, together 180.
    EXPECT_NEAR(std::fabs(a1 - kAFSRightAngle), draft, 1e-9);
    EXPECT_NEAR(a1 + a2, kAFSStraightAngle, 1e-9);

    EXPECT_EQ(IsFaceWithoutDraft(upper), 0);
    int has_draft = 0;
    double angle = 0.0;
    ASSERT_EQ(GetFaceDraftAngle(upper, has_draft, angle), 1);
    EXPECT_EQ(has_draft, 1);
    // The value reported is the whole edge angle, about 95 degrees, not the 5 degrees of draft.
    EXPECT_NEAR(angle, a1, 1e-12);
    // A wall meets its four neighbours at different angles.
    const MOD_FACE wall = FaceOf(prism, FRUnitVector(0, -std::cos(draft), std::sin(draft)), FRPosition(0, 0, 0));
    ASSERT_TRUE(wall.notNULL());
    // The wall meets the top at 95 degrees and the bottom at 85, so there is no single angle. The
    // 7 shows that has_draft is left alone when the helper returns 0.
    has_draft = 7;
    EXPECT_EQ(GetFaceDraftAngle(wall, has_draft, angle), 0);
    EXPECT_EQ(has_draft, 7);
}

TEST_F(DraftedFaces, DraftedHoleInASquarePlateLeavesThePlateWithoutDraft) {
    auto plate = kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01);
    ASSERT_TRUE(plate.ok());
    // The cutting prism runs from z = -0.001 to 0.011, past both faces of the plate, so the cut
    // goes right through and leaves no coplanar faces.
    auto holed = kernel::cut(*plate, DraftedPrism(0.03, 0.02, 0.07, 0.04, -0.001, 0.012, 5 * kDegree));
    ASSERT_TRUE(holed.ok()) << holed.error().message;
    Open(*holed);
    const MOD_FACE upper = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01));
    ASSERT_TRUE(upper.notNULL());
    ASSERT_EQ(upper.num_internal_loops(), 1);
    // Only the outer loop is looked at; the drafted hole makes the angles differ.
    EXPECT_EQ(IsFaceWithoutDraft(upper), 1);
    double angle = 0.0;
    // The outer edges are at 90 degrees, but the hole narrows going up and leaves 85 degrees of
    // material at its rim.
    EXPECT_EQ(GetUniformEdgeAngle(upper, angle), 0);
}

TEST_F(DraftedFaces, SmoothEdgesArePassedOver) {
    Open(testsupport::filletedBlock(0.1, 0.08, 0.04, 0.01));
    // A side face runs smoothly into the rounds at both its ends.
    const MOD_FACE side = PlanarFace(body, -FRYAxis, FRPosition(0, 0, 0));
    ASSERT_TRUE(side.notNULL());
    EXPECT_EQ(IsFaceWithoutDraft(side), 1);
    double angle = 0.0;
    // Unlike the check above, this helper does not pass over the smooth edges, where the faces
    // meet at a straight angle instead of a square one.
    EXPECT_EQ(GetUniformEdgeAngle(side, angle), 0);
}

TEST_F(DraftedFaces, SurfaceKindsOfPlanesCylindersAndCones) {
    Open(testsupport::blockWithCylindricalBoss(0.1, 0.08, 0.02, 0.015, 0.03));
    const MOD_FACE wall = CylindricalFace(body);
    // The boss stands on the block, so its top lies at 0.02 + 0.03 = 0.05.
    const MOD_FACE upper = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.05));
    ASSERT_TRUE(wall.notNULL() && upper.notNULL());
    // The two helpers number surfaces differently: a cylinder is 1 for the modeler and 2 for the
    // analytic codes, a plane 0 and 1.
    struct Case {
        const MOD_FACE* face;
        int modeler;
        int analytic;
    };
    for (const Case& c : {Case{&wall, 1, 2}, Case{&upper, 0, 1}}) {
        for (int type = 0; type <= 4; ++type)
            EXPECT_EQ(FaceHasModelerSurfaceType(*c.face, 1, &type), type == c.modeler ? 1 : 0) << type;
        for (int code = 0; code <= 7; ++code)
            EXPECT_EQ(FaceHasAnalyticSurfaceType(*c.face, 1, &code), code == c.analytic ? 1 : 0) << code;
    }
    // The cylinder's code 2 stands in the middle of the list, so a match at any position is
    // enough. With a count of 0 the same list matches nothing.
    const int several[] = {4, 2, 3};
    EXPECT_EQ(FaceHasAnalyticSurfaceType(wall, 3, several), 1);
    EXPECT_EQ(FaceHasAnalyticSurfaceType(wall, 0, several), 0);
    EXPECT_EQ(FaceHasModelerSurfaceType(MOD_FACE(), 3, several), 0);
    EXPECT_EQ(FaceHasAnalyticSurfaceType(MOD_FACE(), 3, several), 0);
    // The boss's top meets its cylinder square to the cylinder's axis.
    EXPECT_EQ(IsFaceWithoutDraft(upper), 1);
}

}  // namespace
