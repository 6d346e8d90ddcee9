// Boss and cut extrude descriptions creating real host features on a plate: the history and
// the volume grow or shrink by the feature, the feature-count check and its allowance, and a
// creation that leaves the description's own parameters for the next one.
#include "features/tests/FeatureTestSupport.h"

#include "features/CIfrExtrudeFeature.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

namespace {

using featuretest::PlateFixture;

class ExtrudeDescription : public PlateFixture {
protected:
    /// A boss of a 0.02 x 0.02 square standing height on the plate, from the bottom face of
    /// its solid.
    CIfrBossExtrudeFeature* Boss(double height) {
        const MOD_BODY solid = Box(0.01, 0.01, kThickness, 0.03, 0.03, kThickness + height);
        auto* boss = new CIfrBossExtrudeFeature;
        boss->SetProfileFace(PlanarFace(solid, -FRZAxis, FRPosition(0.02, 0.02, kThickness)));
        boss->SetEndFace(PlanarFace(solid, FRZAxis, FRPosition(0.02, 0.02, kThickness + height)));
        boss->SetExtrudeDepth(height);
        document->GetFeatureList().AddTail(boss);
        document->SetCurrentFeature(boss);
        return boss;
    }
    /// A pocket of a 0.02 x 0.03 rectangle, depth deep, from the top face of its solid.
    CIfrCutExtrudeFeature* Pocket(double depth) {
        const MOD_BODY solid = Box(0.05, 0.01, kThickness - depth, 0.07, 0.04, kThickness);
        auto* cut = new CIfrCutExtrudeFeature;
        cut->SetType(KVFeatureCutExtrude);
        cut->SetProfileFace(PlanarFace(solid, FRZAxis, FRPosition(0.06, 0.02, kThickness)));
        cut->SetEndFace(PlanarFace(solid, -FRZAxis, FRPosition(0.06, 0.02, kThickness - depth)));
        cut->SetExtrudeDepth(depth);
        document->GetFeatureList().AddTail(cut);
        document->SetCurrentFeature(cut);
        return cut;
    }
    /// Features added by the extrusion call alone (the sketch comes before it).
    LONG ExtrusionsAdded(LONG before) { return FeatureCount() - before - 1; }
};

TEST_F(ExtrudeDescription, BossAddsItsVolumeAndTakesTheNewFeaturesName) {
    const double before = Volume();
    const LONG features = FeatureCount();
    CIfrBossExtrudeFeature* boss = Boss(0.015);
    ASSERT_EQ(boss->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    EXPECT_EQ(ExtrusionsAdded(features), 1);
    EXPECT_NEAR(Volume(), before + 0.02 * 0.02 * 0.015, 1e-12);
    EXPECT_EQ(std::wstring(boss->GetName().GetString()), LastFeatureName());
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->GetRefPlaneMgr()->m_bReverseDirection, 0);
}

TEST_F(ExtrudeDescription, CutRemovesItsPocketAtItsDepth) {
    const double before = Volume();
    const LONG features = FeatureCount();
    CIfrCutExtrudeFeature* cut = Pocket(0.004);
    ASSERT_EQ(cut->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    EXPECT_EQ(ExtrusionsAdded(features), 1);
    EXPECT_NEAR(Volume(), before - 0.02 * 0.03 * 0.004, 1e-12);
    auto record = host.ExtrusionOf(L"plate", LastFeatureName());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->first.endCondition, hostapi::kEndBlind);
    EXPECT_DOUBLE_EQ(record->first.depth, 0.004);
    EXPECT_EQ(std::wstring(cut->GetName().GetString()), LastFeatureName());
}

// A host call that reports failure fails without an error code of its own; allowing failed
// creations concerns only the feature-count check.
TEST_F(ExtrudeDescription, FailedHostExtrusionFailsEvenWhenFailuresAreAllowed) {
    struct Case {
        const char* name;
        int allowFailed;
        int result;
        int error;
    };
    for (const Case c : {Case{"not allowed", 0, 0, 0}, Case{"allowed", 1, 0, 0}}) {
        SCOPED_TRACE(c.name);
        KVDocument::m_bAllowFailedFeatureCreation = c.allowFailed;
        document->m_nErrorCode = 0;
        host.FailCall("IModelDoc::InsertBossExtrusion", S_FALSE);
        const double before = Volume();
        CIfrBossExtrudeFeature* boss = Boss(0.01);
        EXPECT_EQ(boss->CreateInModeller(), c.result);
        EXPECT_EQ(document->m_nErrorCode, c.error);
        // Nothing was made, so nothing is named after the newest feature (the sketch).
        EXPECT_EQ(std::wstring(boss->GetName().GetString()), L"Untitled");
        EXPECT_NEAR(Volume(), before, 1e-12);
        host.ClearFailures();
    }
}

TEST_F(ExtrudeDescription, WithoutTheCountCheckAFailedExtrusionStillFails) {
    KVDocument::m_bPerformFeatCountCheck = 0;
    host.FailCall("IModelDoc::InsertCutExtrusion", S_FALSE);
    CIfrCutExtrudeFeature* cut = Pocket(0.004);
    host.ClearCallLog();
    EXPECT_EQ(cut->CreateInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(host.CallCount("IFeature::GetNextFeature"), 0u);  // nothing was counted
}

TEST_F(ExtrudeDescription, BossCreationLeavesItsUpToVertexEndConditionForTheNextCreation) {
    CIfrBossExtrudeFeature* boss = Boss(0.01);
    boss->SetUpToVertex(1);
    boss->SetUpToFace(PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness)));
    boss->SetUpToPoint(FRPosition(0.08, 0.05, kThickness));
    boss->CreateInModeller();
    EXPECT_EQ(boss->GetEndCondition(), 2);
    int upToVertex = 0;
    boss->GetUpToVertex(upToVertex);
    EXPECT_EQ(upToVertex, 1);
    // The next creation takes the same path again: no reference plane or surface is made.
    host.ClearCallLog();
    boss->CreateInModeller();
    EXPECT_EQ(host.CallCount("IPartDoc::CreateReferencePlane"), 0u);
    EXPECT_EQ(host.CallCount("IPartDoc::CreateFeatureFromBody"), 0u);
}

TEST_F(ExtrudeDescription, AccessorsRefuseWhatTheyCannotHold) {
    CIfrCutExtrudeFeature cut;
    EXPECT_EQ(cut.SetExtrudeDepth(0.0), 1);
    EXPECT_EQ(cut.SetExtrudeDepth(-0.001), 0);
    double depth = 1.0;
    cut.GetDepth(depth);
    EXPECT_EQ(depth, 0.0);
    struct Case {
        int flag;
        int endCondition;
    };
    for (const Case c : {Case{1, 2}, Case{0, 0}, Case{5, 0}}) {
        cut.SetUpToVertex(c.flag);
        EXPECT_EQ(cut.GetEndCondition(), c.endCondition);
    }
    // An empty face stops the copy; the faces before it are kept.
    const MOD_BODY solid = Box(0, 0, 0, 0.01, 0.01, 0.01);
    MOD_FACE faces[3] = {solid.face(), MOD_FACE(), solid.face()};
    cut.m_nProfileCount = 3;
    EXPECT_EQ(cut.AllocProfileFaces(faces), 0);
    MOD_FACE* held = nullptr;
    ASSERT_EQ(cut.GetProfileFaces(held), 1);
    EXPECT_TRUE(held[0] == faces[0]);
    EXPECT_TRUE(held[2].isNULL());
}

TEST_F(ExtrudeDescription, CloneOfAMultiProfileBossCopiesItsArraysButNotItsEndCondition) {
    const MOD_BODY solid = Box(0, 0, 0, 0.01, 0.01, 0.01);
    MODENT_LIST all;
    solid.all_faces(all);
    MOD_FACE faces[3] = {MOD_FACE(all[0]), MOD_FACE(all[1]), MOD_FACE(all[2])};
    for (int upToVertex : {0, 1}) {
        SCOPED_TRACE(upToVertex);
        CIfrBossExtrudeFeature boss;
        boss.m_bMultiProfile = 1;
        boss.m_nProfileCount = 3;
        boss.AllocProfileFaces(faces);
        boss.AllocEndFaces(faces);
        boss.SetUpToVertex(upToVertex);
        CIfrFeature* clone = nullptr;
        ASSERT_EQ(boss.Clone(clone), 1);
        auto* copy = static_cast<CIfrBossExtrudeFeature*>(clone);
        MOD_FACE* profiles = nullptr;
        MOD_FACE* ends = nullptr;
        ASSERT_EQ(copy->GetProfileFaces(profiles), 1);
        EXPECT_TRUE(profiles[2] == faces[2]);
        EXPECT_EQ(copy->GetEndFaces(ends), upToVertex == 0 ? 1 : 0);
        EXPECT_EQ(copy->GetEndCondition(), 0);
        EXPECT_EQ(copy->GetType(), KVFeatureBossExtrude);
        delete clone;
    }
}

}  // namespace
