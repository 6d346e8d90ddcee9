// The draft, rib and sweep requests of the exported interactive recognition on parts opened in
// the host stand-in: the faces are picked in the host as a user picks them, the request
// recognises its feature, and the creation gives the imported part back.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrRevolveFeature.h"
#include "features/CIfrSweepFeat.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/RevolveFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using appcoretest::SameVolume;
using Pick = appcoretest::FacePick;

class InteractiveFamilyApi : public appcoretest::InteractiveApiEnvironment {};

kernel::Shape DraftedEnd() { return testsupport::blockWithDraftedEnd(0.08, 0.05, 0.02, 0.1); }
// The end wall leans out from x 0.06 at the foot to 0.063 at the top; a pocket from the far end
// spans z 0.012 to 0.016 up to x 0.0612, past the wall's foot.
kernel::Shape OverhangWithPocket() {
    return testsupport::blockWithOverhangAndPocket(0.06, 0.04, 0.02, 0.15, 0.01, 0.0012, 0.004, 0.004);
}
kernel::Shape RibOnPlate() { return testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02); }
kernel::Shape RibbedBox() { return testsupport::openBoxWithRib(0.08, 0.05, 0.03, 0.004, 0.003, 0.015); }
// The shaft runs up the z axis; its collar spans z 0.03 to 0.04 at radius 0.016.
kernel::Shape CollaredShaft() {
    return testsupport::turnedShaftWithCollarAndGroove(0.05, 0.01, 0.01, 0.1, 0.016, 0.03, 0.01, 0.007, 0.06, 0.008);
}
// The hole runs up through (0.03, 0.02) at radius 0.004; its countersink spans z 0.007 to 0.01.
kernel::Shape CountersunkPlate() {
    return testsupport::plateWithCountersunkHole(0.06, 0.04, 0.01, 0.004, 0.007, 1.5707963267948966);
}
// The shaft of radius 0.01 runs up the z axis to z 0.04; its top 0.01 is turned down to radius
// 0.006 all round, or over the sector from -40 to 120 degrees.
kernel::Shape TurnedDownShaft() { return testsupport::shaftWithTurnedDownEnd(0.01, 0.04, 0.006, 0.01, 2 * M_PI, 0.0); }
kernel::Shape SectorTurnedDownShaft() {
    return testsupport::shaftWithTurnedDownEnd(0.01, 0.04, 0.006, 0.01, 120.0 * M_PI / 180, 40.0 * M_PI / 180);
}
/// A pick of the turned-down sector's cylinder or shoulder at the angle (degrees).
Pick SectorCylinderPick(double degrees) {
    const double a = degrees * M_PI / 180;
    return {std::cos(a), std::sin(a), 0.035, -std::cos(a), -std::sin(a), 0, false};
}
Pick SectorShoulderPick(double degrees) {
    const double a = degrees * M_PI / 180;
    return {0.008 * std::cos(a), 0.008 * std::sin(a), 1.0, 0, 0, -1, false};
}
/// A pick of a sector wall from inside the turned-down sector, 10 degrees before the wall at
/// the angle, running round towards it (sense 1 counter-clockwise, -1 clockwise).
Pick SectorWallPick(double degrees, int sense) {
    const double a = (degrees - sense * 10.0) * M_PI / 180;
    return {0.008 * std::cos(a), 0.008 * std::sin(a), 0.035, -sense * std::sin(a), sense * std::cos(a), 0, false};
}

// A pin of radius 0.003 stands up to z 0.025 on the block's top at (0.05, 0.03): its volume is far below
// a cubic centimetre.
kernel::Shape PinnedBlock() { return testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.003, 0.005); }
// A boss of radius 0.012 up to z 0.03 and of radius 0.006 on to z 0.038 stands at (0.05, 0.03).
kernel::Shape SteppedBossBlock() {
    return testsupport::blockWithRevolvedBoss(0.1, 0.06, 0.02, 0.012, 0.01, 0.006, 0.008);
}

// The pocket spans x 0.03 to 0.07, y 0.02 to 0.04 and z 0.012 to 0.02.
kernel::Shape PocketedBlock() { return testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.02, 0.008); }

TEST_F(InteractiveFamilyApi, FamilyFeaturesAreRecognisedFromPickedFacesAndCreatedAgain) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        std::vector<Pick> picks;
        int typeCode;
    };
    const Case cases[] = {
        {"draft of the slanted end about the bottom face",
         DraftedEnd,
         L"Draft",
         {{1.0, 0.025, 0.01, -1, 0, 0, false}, {0.04, 0.025, -1.0, 0, 0, 1, true}},
         KVFeatureDraft},
        // The rib runs from wall to wall of the box: its two sides and its top, picked from inside.
        {"rib from its sides and top",
         RibbedBox,
         L"Rib",
         {{0.04, 0.025, 1.0, 0, 0, -1, false},
          {0.04, 0.01, 0.015, 0, 1, 0, false},
          {0.04, 0.04, 0.015, 0, -1, 0, false}},
         KVFeatureRib},
        {"boss revolve of the collar from its cylinder and both its shoulders",
         CollaredShaft,
         L"Revolution",
         {{1.0, 0, 0.035, -1, 0, 0, false}, {0.013, 0, 0.029, 0, 0, 1, false}, {0.013, 0, 0.045, 0, 0, -1, false}},
         KVFeatureBossRevolve},
        {"boss revolve of a standing pin from its cylinder and top",
         PinnedBlock,
         L"Revolution",
         {{1.0, 0.03, 0.022, -1, 0, 0, false}, {0.05, 0.03, 1.0, 0, 0, -1, false}},
         KVFeatureBossRevolve},
        {"boss revolve of a stepped boss from both its cylinders, its shoulder and its top",
         SteppedBossBlock,
         L"Revolution",
         {{1.0, 0.03, 0.025, -1, 0, 0, false},
          {0.059, 0.03, 1.0, 0, 0, -1, false},
          {1.0, 0.03, 0.034, -1, 0, 0, false},
          {0.05, 0.03, 1.0, 0, 0, -1, false}},
         KVFeatureBossRevolve},
        {"cut revolve of the countersunk hole from its cylinder and its cone",
         CountersunkPlate,
         L"RevCut",
         {{0.03, 0.02, 0.003, 1, 0, 0, false}, {0.03, 0.02, 0.0085, 1, 0, 0, false}},
         KVFeatureCutRevolve},
        // The turned-down end's faces turn away from the axis as a boss's do: the cut is
        // found by revolving a profile of its tool body.
        {"cut revolve of a turned-down end from its cylinder and shoulder",
         TurnedDownShaft,
         L"RevCut",
         {{1.0, 0, 0.035, -1, 0, 0, false}, {0.008, 0, 1.0, 0, 0, -1, false}},
         KVFeatureCutRevolve},
        {"cut sweep of the pocket between its end walls",
         PocketedBlock,
         L"SweepCut",
         {{0.05, 0.03, 0.016, -1, 0, 0, false}, {0.05, 0.03, 0.016, 1, 0, 0, true}},
         28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Family" + std::to_wstring(&c - cases));
        ASSERT_GT(volume, 0.0);
        // The document first: its body initialisation clears the host's selection around the
        // copy add-in's copy of the part's features.
        KVDocument* open = GetOrCreateApiDocument();
        ASSERT_NE(open, nullptr);
        Select(c.picks);
        // A base revolve reported for an earlier request does not make this one a base feature.
        ASSERT_NE(open->GetInteractiveRecogMgr(), nullptr);
        open->GetInteractiveRecogMgr()->m_bBaseFeature = 1;
        ASSERT_EQ(Recognize(c.kind), 1);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
        auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetHead());
        EXPECT_EQ(feature->GetType(), c.typeCode);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 1);
        EXPECT_NE(CreateFeatures(0), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

TEST_F(InteractiveFamilyApi, ASweepBetweenThePickedEndsBecomesThePartsBaseFeature) {
    const double volume = OpenPart(testsupport::slantedBar(0.02, 0.01, 0.03, 0.01, 0.05), L"Bar");
    ASSERT_GT(volume, 0.0);
    Select({{0.01, 0.005, -1.0, 0, 0, 1, false}, {0.04, 0.015, 1.0, 0, 0, -1, true}});
    ASSERT_EQ(Recognize(L"Sweep"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetFeatureList().GetCount(), 0) << "no interactive feature is kept";
    ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    EXPECT_NE(dynamic_cast<CIfrSweepFeat*>(static_cast<KVFeature*>(document->m_BaseFeatureList.GetHead())), nullptr);
    EXPECT_NE(CreateFeatures(0), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

TEST_F(InteractiveFamilyApi, ASectorTurnedDownBothWaysIsACutRevolvedOnBothSidesOfItsProfile) {
    const double volume = OpenPart(SectorTurnedDownShaft(), L"Sector");
    ASSERT_GT(volume, 0.0);
    Select({SectorCylinderPick(40.0), SectorShoulderPick(40.0), SectorWallPick(120.0, 1), SectorWallPick(-40.0, -1)});
    ASSERT_EQ(Recognize(L"RevCut"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetHead());
    EXPECT_EQ(feature->GetType(), KVFeatureCutRevolve);
    auto* revolve = dynamic_cast<CIfrCutRevolveFeature*>(feature->GetFirstFeature());
    ASSERT_NE(revolve, nullptr);
    EXPECT_EQ(revolve->IsFromProfileLoop(), 1);
    double angle = 0.0;
    revolve->GetRevolveAngle(angle);
    EXPECT_NEAR(angle + revolve->GetSecondAngle(), 160.0 * M_PI / 180, 1e-6) << "the sector's whole sweep";
    EXPECT_NE(CreateFeatures(0), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

TEST_F(InteractiveFamilyApi, EveryFaceOfATurnedPartSelectedAsARevolveMakesTheBaseRevolve) {
    const double volume = OpenPart(TurnedDownShaft(), L"WholeRevolve");
    ASSERT_GT(volume, 0.0);
    const std::vector<Pick> everyFace = {{1.0, 0.002, 0.01, -1, 0, 0, false},
                                         {0.003, 0.001, -1.0, 0, 0, 1, false},
                                         {0.008, 0.001, 1.0, 0, 0, -1, false},
                                         {1.0, 0.002, 0.035, -1, 0, 0, false},
                                         {0.003, 0.001, 1.0, 0, 0, -1, false}};
    Select(everyFace);
    ASSERT_EQ(Recognize(L"Revolution"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetFeatureList().GetCount(), 0) << "no interactive feature is kept";
    ASSERT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    EXPECT_NE(dynamic_cast<CIfrBossRevolveFeature*>(static_cast<KVFeature*>(document->m_BaseFeatureList.GetHead())),
              nullptr);
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    ASSERT_NE(interactive, nullptr);
    // The whole body is the part's base feature, found by the base-feature attempt.
    int baseFlag = 0;
    static_cast<CIfrFeature*>(static_cast<KVFeature*>(document->m_BaseFeatureList.GetHead()))->GetBaseFlag(baseFlag);
    EXPECT_EQ(baseFlag, 1);
    // A part has one base feature: a second whole-body revolve is refused.
    CInteractiveFeature again(document->GetInteractiveFeatureManager());
    MOD_BODY body = document->m_WorkingBody.copy();
    EXPECT_EQ(again.RecognizeBossRevolveFromAxis(body), 0);
    EXPECT_EQ(document->m_BaseFeatureList.GetCount(), 1);
    EXPECT_EQ(interactive->m_bBaseFeature, 0);
    body.delete_body();
    EXPECT_NE(CreateFeatures(0), 0);
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

TEST_F(InteractiveFamilyApi, RefusedRequestsLeaveThePartWhole) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        const wchar_t* kind;
        std::vector<Pick> picks;
    };
    const Case cases[] = {
        // A square wall has no draft about the bottom face.
        {"draft of a square end", DraftedEnd, L"Draft", {{-1.0, 0.025, 0.01, 1, 0, 0, false}, {0.04, 0.025, -1.0, 0, 0, 1, true}}},
        {"draft without a neutral face", DraftedEnd, L"Draft", {{1.0, 0.025, 0.01, -1, 0, 0, false}}},
        // Standing the wall upright would take it through the pocket.
        {"draft of an overhang that a pocket reaches past", OverhangWithPocket, L"Draft",
         {{1.0, 0.02, 0.005, -1, 0, 0, false}, {0.03, 0.02, -1.0, 0, 0, 1, true}}},
        // The ends of a rib and a plate face between them are no sweep of the rib alone.
        {"sweep of a bottom and the rib top", RibOnPlate, L"Sweep", {{0.05, 0.03, -1.0, 0, 0, 1, false}, {0.05, 0.03, 1.0, 0, 0, -1, true}}},
        // The collar's faces turn away from the axis: a boss, no cut.
        {"cut revolve of the collar", CollaredShaft, L"RevCut",
         {{1.0, 0, 0.035, -1, 0, 0, false}, {0.013, 0, 0.029, 0, 0, 1, false}, {0.013, 0, 0.045, 0, 0, -1, false}}},
        {"revolve of planar faces only", PocketedBlock, L"Revolution", {{0.05, 0.03, 0.016, -1, 0, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Refused" + std::to_wstring(&c - cases));
        Select(c.picks);
        EXPECT_EQ(Recognize(c.kind), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_EQ(document->m_BaseFeatureList.GetCount(), 0);
    }
}

}  // namespace
