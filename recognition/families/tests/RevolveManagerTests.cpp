// The revolve manager and its stage on real parts: turned bosses and revolved cuts become
// revolve features whose creation in the host gives back the imported solid; a part without
// revolves keeps its body; a refused host revolve leaves no sketch and reports 1004; a feature
// body that cannot be taken from the body is not mappable, nor a tool turned the wrong way
// round the axis (the feature mirrored, its volume and area the same); the stage replaces the
// working body only when switched on.
#include "document/KVCancelDialog.h"
#include "recognition/families/tests/RevolveTestSupport.h"

#include "features/CIfrRevolveFeature.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISketch.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/families/CRevolvesMgr.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RevolveFixtures.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Unify.h"

#include <functional>
#include <vector>

namespace {

using revolvetest::RevolveFixture;

class RevolveManager : public RevolveFixture {
protected:
    /// The revolve features the last run filed in the document's common feature list.
    std::vector<CInteractiveFeature*> Filed() {
        std::vector<CInteractiveFeature*> filed;
        CObList& list = document->GetFeatureList();
        for (POSITION p = list.GetHeadPosition(); p != nullptr;)
            if (auto* feature = dynamic_cast<CInteractiveFeature*>(list.GetNext(p))) filed.push_back(feature);
        return filed;
    }

    std::wstring LastFeatureType() {
        CComPtr<IFeature> last;
        model->GetFeatureFromEnd(0, &last);
        CComBSTR type;
        if (last) last->GetTypeName(&type);
        return type.ToWString();
    }

    bool SketchOpen() {
        CComPtr<ISketch> sketch;
        return model->GetActiveSketch(&sketch) == S_OK && sketch;
    }
};

TEST_F(RevolveManager, TurnedFeaturesBecomeRevolvesThatRebuildThePart) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        int typeCode;
        const wchar_t* hostType;
    };
    const Case cases[] = {
        {"shaft with a collar and a groove on a plate",
         [] { return testsupport::turnedShaftWithCollarAndGroove(0.05, 0.01, 0.01, 0.1, 0.016, 0.03, 0.01, 0.007, 0.06, 0.008); },
         KVFeatureBossRevolve, hostapi::kTypeRevolution},
        {"block with a grooved boss",
         [] { return testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006); },
         KVFeatureBossRevolve, hostapi::kTypeRevolution},
        {"plate with a counterbored hole",
         [] { return testsupport::plateWithCounterboredHole(0.08, 0.06, 0.02, 0.004, 0.008, 0.006); },
         KVFeatureCutRevolve, hostapi::kTypeRevolvedCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        const double imported = Volume();
        CRevolvesMgr* manager = document->GetRevolvesManager();
        MOD_BODY result;
        ASSERT_EQ(manager->RecognizeAutomatic(work, result), 1);
        int count = 0;
        manager->GetRevovlesCount(count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(manager->GetAngleOfWrap(), 179.0);
        const std::vector<CInteractiveFeature*> filed = Filed();
        ASSERT_EQ(filed.size(), 1u);
        CInteractiveFeature* feature = filed.front();
        EXPECT_EQ(feature->GetTypeCode(), c.typeCode);
        EXPECT_EQ(feature->GetBossFlag(), c.typeCode == KVFeatureBossRevolve ? 1 : 0);
        EXPECT_NE(dynamic_cast<CIfrRevolveFeature*>(feature->GetFirstFeature()), nullptr);
        MODENT_LIST faces;
        feature->GetFeatureFaces(faces);
        EXPECT_GE(faces.num_ents(), 1);
        MOD_BODY solid;
        ASSERT_EQ(feature->GetFeatureSolid(solid), 1);
        // The result body lacks exactly the feature's volume.
        const double expected = c.typeCode == KVFeatureBossRevolve ? imported - solid.volume() : imported + solid.volume();
        EXPECT_NEAR(result.volume(), expected, 1e-9 * imported);

        // The part without the revolve, then the revolve created on it: the imported part again.
        ASSERT_NE(feature->UpdateImportedBody(result), 0);
        EXPECT_NEAR(Volume(), result.volume(), 1e-9 * imported);
        const LONG before = FeatureCount();
        ASSERT_EQ(feature->CreateInModeller(), 1) << host.LastCreationFailure(kTitle);
        EXPECT_EQ(FeatureCount(), before + 3) << "the profile plane, the sketch and the revolve";
        EXPECT_EQ(LastFeatureType(), c.hostType);
        EXPECT_NEAR(Volume(), imported, 1e-9 * imported);
        EXPECT_FALSE(SketchOpen());
        TearDown();
        SetUp();
    }
}

TEST_F(RevolveManager, APartWithoutRevolvesKeepsItsBody) {
    Open(testsupport::blockWithRectangularPocket(0.08, 0.06, 0.02, 0.03, 0.02, 0.005));
    CRevolvesMgr* manager = document->GetRevolvesManager();
    MOD_BODY result;
    ASSERT_EQ(manager->RecognizeAutomatic(work, result), 1);
    int count = -1;
    manager->GetRevovlesCount(count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Filed().empty());
    ASSERT_TRUE(result.notNULL());
    EXPECT_NEAR(result.volume(), work.volume(), 1e-12);
    EXPECT_EQ(result.num_faces(), work.num_faces());
}

TEST_F(RevolveManager, ARefusedHostRevolveLeavesNoSketchAndReportsTheFailedCreation) {
    Open(testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006));
    MOD_BODY result;
    ASSERT_EQ(document->GetRevolvesManager()->RecognizeAutomatic(work, result), 1);
    ASSERT_EQ(Filed().size(), 1u);
    CInteractiveFeature* feature = Filed().front();
    ASSERT_NE(feature->UpdateImportedBody(result), 0);
    const LONG before = FeatureCount();
    const double volume = Volume();
    host.FailCall("IFeatureManager::FeatureRevolve", S_FALSE);
    document->m_nErrorCode = 0;
    EXPECT_EQ(feature->CreateInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, 1004);
    EXPECT_EQ(FeatureCount(), before) << "the profile sketch is taken away again";
    EXPECT_FALSE(SketchOpen());
    EXPECT_NEAR(Volume(), volume, 1e-12);
}

TEST_F(RevolveManager, AFeatureBodyThatCannotBeTakenFromTheBodyIsNotMappable) {
    Open(testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006));
    MOD_FACE profile;
    MOD_BODY profileBody;
    double angle = 0.0;
    FRPosition point;
    FRUnitVector axis;
    MOD_BODY boss;
    {
        MOD_BODY scratch;
        ASSERT_EQ(document->GetRevolvesManager()->RecognizeAutomatic(work, scratch), 1);
        ASSERT_EQ(Filed().size(), 1u);
        ASSERT_EQ(Filed().front()->GetFeatureSolid(boss), 1);
    }
    ASSERT_EQ(ComputeRevolveAxisAndAngle(boss, profile, profileBody, angle, point, axis), 1);
    // The boss itself as the body: nothing would be left without the boss.
    MOD_BODY body = boss.copy();
    FRUnitVector direction = axis;
    EXPECT_EQ(document->GetRevolvesManager()->IsRevolvedFeatureMappable(body, profile, direction, angle, point, boss,
                                                                        IfrVolumeBoss, 1),
              0);
    MOD_BODY part = work.copy();
    direction = axis;
    EXPECT_EQ(document->GetRevolvesManager()->IsRevolvedFeatureMappable(part, profile, direction, angle, point, boss,
                                                                        IfrVolumeBoss, 1),
              1);
}

TEST_F(RevolveManager, AToolTurnedTheWrongWayRoundTheAxisIsNotMappable) {
    // A quarter-turn wedge (radius 20 mm, 15 mm high, about a vertical axis off the centre) on
    // a 60 x 60 x 10 mm block: turned the other way from its profile, the tool has the wedge's
    // volume and area, but not its place.
    constexpr double kPi = 3.14159265358979323846;
    const kernel::Point foot{0.005, 0.002, 0.01};
    const auto section = kernel::makeProfileFace({kernel::LineSegment{{0.005, 0.002, 0.01}, {0.025, 0.002, 0.01}},
                                                  kernel::LineSegment{{0.025, 0.002, 0.01}, {0.025, 0.002, 0.025}},
                                                  kernel::LineSegment{{0.025, 0.002, 0.025}, {0.005, 0.002, 0.025}},
                                                  kernel::LineSegment{{0.005, 0.002, 0.025}, {0.005, 0.002, 0.01}}});
    ASSERT_TRUE(section.ok()) << section.error().message;
    const auto wedge = kernel::revolve(*section, kernel::Axis{foot, {0, 0, 1}}, kPi / 2);
    ASSERT_TRUE(wedge.ok()) << wedge.error().message;
    const auto block = kernel::makeBox({-0.03, -0.03, 0}, 0.06, 0.06, 0.01);
    ASSERT_TRUE(block.ok());
    const auto fused = kernel::fuse(*block, *wedge);
    ASSERT_TRUE(fused.ok()) << fused.error().message;
    const auto part = kernel::unifySameDomain(*fused);
    ASSERT_TRUE(part.ok()) << part.error().message;
    Open(*part);
    auto opened = host.OpenPartFromShape(*wedge, L"wedge");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    CComQIPtr<IPartDoc> wedgeDoc(opened->p);
    CComPtr<IBody2> wedgeBody;
    ASSERT_TRUE(wedgeDoc && wedgeDoc->GetBody(&wedgeBody) == S_OK && wedgeBody);
    const MOD_BODY boss(wedgeBody.p);

    MOD_FACE profile;
    MOD_BODY profileBody;
    double angle = 0.0;
    FRPosition point;
    FRUnitVector axis;
    ASSERT_EQ(ComputeRevolveAxisAndAngle(boss, profile, profileBody, angle, point, axis), 1);
    EXPECT_NEAR(angle, kPi / 2, 1e-9);
    CRevolvesMgr* revolves = document->GetRevolvesManager();
    // Unchecked by the end faces, only the way given is tried: the wrong one is refused.
    MOD_BODY body = work.copy();
    FRUnitVector direction = -axis;
    EXPECT_EQ(revolves->IsRevolvedFeatureMappable(body, profile, direction, angle, point, boss, IfrVolumeBoss, 0), 0);
    // Checked, the wrong way given is turned round to the one that makes the wedge.
    body = work.copy();
    direction = -axis;
    EXPECT_EQ(revolves->IsRevolvedFeatureMappable(body, profile, direction, angle, point, boss, IfrVolumeBoss, 1), 1);
    EXPECT_NEAR(direction % axis, 1.0, 1e-9);
    body = work.copy();
    direction = axis;
    EXPECT_EQ(revolves->IsRevolvedFeatureMappable(body, profile, direction, angle, point, boss, IfrVolumeBoss, 0), 1);
    EXPECT_NEAR(direction % axis, 1.0, 1e-9);
    host.CloseDocument(L"wedge");
}

TEST_F(RevolveManager, AToolThatAddsBackWhatAPocketTrimmedFromItsBossIsNotMappable) {
    // A pin of 4 mm radius and 8 mm standing in a ring groove of 6 mm radius in the top of a
    // 60 x 60 x 20 mm block; where a pocket beside it trims a sliver off the pin (0.96 mm^3,
    // 1.3e-5 of the part), the revolved section gives the whole pin back: its mass properties
    // agree with the part's within 1e-4, but the rebuilt part would not be the part.
    constexpr double kPi = 3.14159265358979323846;
    const double cx = 0.03, cy = 0.03, top = 0.02, depth = 0.008, pin = 0.004, groove = 0.006;
    const kernel::Axis axis{{cx, cy, top - depth}, {0, 0, 1}};
    struct Case {
        const char* name;
        bool trimmed;
        int mappable;
    };
    const Case cases[] = {{"the whole pin", false, 1}, {"a pin a pocket trims", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto part = kernel::makeBox({0, 0, 0}, 0.06, 0.06, top);
        ASSERT_TRUE(part.ok());
        const auto ring = kernel::makeCylinder(axis, groove, depth + 0.001);
        const auto whole = kernel::makeCylinder(axis, pin, depth);
        ASSERT_TRUE(ring.ok() && whole.ok());
        part = kernel::cut(*part, *ring);
        ASSERT_TRUE(part.ok());
        part = kernel::fuse(*part, *whole);
        ASSERT_TRUE(part.ok());
        if (c.trimmed) {
            const auto pocket = kernel::makeBox({cx + 0.0039, cy - 0.002, top - 0.01}, 0.004, 0.004, 0.011);
            ASSERT_TRUE(pocket.ok());
            part = kernel::cut(*part, *pocket);
            ASSERT_TRUE(part.ok());
        }
        part = kernel::unifySameDomain(*part);
        ASSERT_TRUE(part.ok()) << part.error().message;
        const auto standing = kernel::common(*part, *whole);
        ASSERT_TRUE(standing.ok()) << standing.error().message;
        Open(*part);
        auto opened = host.OpenPartFromShape(*standing, L"pin");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        CComQIPtr<IPartDoc> pinDoc(opened->p);
        CComPtr<IBody2> pinBody;
        ASSERT_TRUE(pinDoc && pinDoc->GetBody(&pinBody) == S_OK && pinBody);
        const MOD_BODY boss(pinBody.p);
        // The section comes from the whole pin, as the revolve would make it.
        auto wholeDoc = host.OpenPartFromShape(*whole, L"whole pin");
        ASSERT_TRUE(wholeDoc.ok()) << wholeDoc.error().message;
        CComQIPtr<IPartDoc> wholePart(wholeDoc->p);
        CComPtr<IBody2> wholeBody;
        ASSERT_TRUE(wholePart && wholePart->GetBody(&wholeBody) == S_OK && wholeBody);
        MOD_FACE profile;
        MOD_BODY profileBody;
        double angle = 0.0;
        FRPosition point;
        FRUnitVector direction;
        ASSERT_EQ(ComputeRevolveAxisAndAngle(MOD_BODY(wholeBody.p), profile, profileBody, angle, point, direction), 1);
        EXPECT_NEAR(angle, 2 * kPi, 1e-9);
        MOD_BODY body = work.copy();
        EXPECT_EQ(document->GetRevolvesManager()->IsRevolvedFeatureMappable(body, profile, direction, angle, point,
                                                                            boss, IfrVolumeBoss, 1),
                  c.mappable);
        host.CloseDocument(L"whole pin");
        host.CloseDocument(L"pin");
    }
}

TEST_F(RevolveManager, TheStageReplacesTheWorkingBodyOnlyWhenSwitchedOn) {
    Open(testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006));
    MOD_BODY& working = automaticdetail::WorkingBody(*document);
    working = work;
    const double volume = work.volume();
    CAutomaticRecogMgr* stage = document->GetRefPlaneMgr();
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeRevolves = 0;
    EXPECT_EQ(stage->RecognizeRevolves(), 1);
    EXPECT_TRUE(working == work);
    EXPECT_TRUE(Filed().empty());

    KVDocument::m_bRecognizeRevolves = 1;
    EXPECT_EQ(stage->RecognizeRevolves(), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetStageIndex(), 5) << "the revolve stage's text";
    EXPECT_FALSE(working == work);
    EXPECT_LT(working.volume(), volume);
    EXPECT_EQ(Filed().size(), 1u);

    working = MOD_BODY();
    EXPECT_EQ(stage->RecognizeRevolves(), 0) << "no working body";
}

}  // namespace
