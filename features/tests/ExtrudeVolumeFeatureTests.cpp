// Extrude volume features from atomic features the engine script states for the plate: a
// blind pocket cut at its depth and a through hole cut through the plate, the failed host
// cut that is reported, the exchange of the two end faces and cloning.
#include "features/tests/FeatureTestSupport.h"

#include "document/KVUnmadeFeatures.h"
#include "features/CExtrudeFeature.h"
#include "platform/engine/ZRVFRLib.h"

#include <memory>
#include <numbers>

namespace {

using featuretest::PlateFixture;

class ExtrudeVolumeFeature : public PlateFixture {
protected:
    void TearDown() override {
        delete m_set;
        m_set = nullptr;
        PlateFixture::TearDown();
    }

    /// The one atomic feature the engine finds in the plate: a depression whose solid is
    /// solid, from the face at the top of the plate (first end) to the face below it.
    AFS* Recognise(const MOD_BODY& solid, int subType, FEA_TYPE type, double depth) {
        const FRPosition centre = solid.get_box().mid();
        const MOD_FACE top = PlanarFace(solid, FRZAxis, FRPosition(centre.x(), centre.y(), kThickness));
        const MOD_FACE bottom = PlanarFace(solid, -FRZAxis, FRPosition(centre.x(), centre.y(), kThickness - depth));
        enginestandin::FoundFeature found = testsupport::TwoEndedFeature(
            solid, subType, VOLUME_DEPRESSION, -FRZAxis, {2, top, {}}, {subType == FEA_THROUGH ? 2 : 1, bottom, {}});
        found.type = type;
        found.depth = depth;
        enginestandin::Script::Instance().Add(body, {found});
        EXPECT_NE(afr_initialize(body.data(), "features"), 0);
        MOD_BODY remaining;
        EXPECT_EQ(afr_recog_atomic_features(body.data(), remaining, m_set), 1);
        return m_set != nullptr ? m_set->get_afs(0) : nullptr;
    }

    /// The cut as the map pass creates it: appended to the list and made the current feature.
    CCutExtrudeFeature* Cut(AFS* afs) {
        auto* cut = new CCutExtrudeFeature(afs, document);
        document->GetFeatureList().AddTail(cut);
        document->SetCurrentFeature(cut);
        return cut;
    }

    std::string Describe() {
        const std::wstring text = host.DescribeHistory(L"plate");
        return std::string(text.begin(), text.end());
    }

    FEAT_SET* m_set = nullptr;
};

TEST_F(ExtrudeVolumeFeature, PocketIsCutBlindAtItsDepthFromItsOpening) {
    const double depth = 0.004;
    AFS* afs = Recognise(Box(0.02, 0.02, kThickness - depth, 0.05, 0.04, kThickness), FEA_BLIND, FEA_POCKET, depth);
    ASSERT_NE(afs, nullptr);
    CCutExtrudeFeature* cut = Cut(afs);
    MOD_FACE start;
    cut->GetStartFace(start);
    EXPECT_NEAR(start.planar_normal().z(), 1.0, 1e-12);
    int endCondition = -1;
    cut->GetEndCondition(endCondition);
    EXPECT_EQ(endCondition, 0);

    const double before = Volume();
    const LONG features = FeatureCount();
    ASSERT_EQ(cut->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    EXPECT_EQ(FeatureCount(), features + 2);  // the sketch, then the cut
    EXPECT_NEAR(Volume(), before - 0.03 * 0.02 * depth, 1e-12);
    auto record = host.ExtrusionOf(L"plate", LastFeatureName());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->first.endCondition, hostapi::kEndBlind);
    EXPECT_DOUBLE_EQ(record->first.depth, depth);
    EXPECT_EQ(std::wstring(cut->GetName().GetString()), LastFeatureName());
}

TEST_F(ExtrudeVolumeFeature, ThroughHoleIsCutThroughThePlate) {
    const double radius = 0.006;
    AFS* afs = Recognise(Cylinder(0.05, 0.03, 0.0, radius, kThickness), FEA_THROUGH, FEA_HOLE, kThickness);
    ASSERT_NE(afs, nullptr);
    CCutExtrudeFeature* cut = Cut(afs);
    int endCondition = -1;
    cut->GetEndCondition(endCondition);
    EXPECT_EQ(endCondition, 1);

    const double before = Volume();
    ASSERT_EQ(cut->CreateInModeller(), 1) << host.LastCreationFailure(L"plate") << Describe();
    EXPECT_NEAR(Volume(), before - std::numbers::pi * radius * radius * kThickness, 1e-9);
    auto record = host.ExtrusionOf(L"plate", LastFeatureName());
    ASSERT_TRUE(record);
    // Up to the next face: from the top face the plate's bottom, so through the plate.
    EXPECT_EQ(record->first.endCondition, hostapi::kEndUpToNext);
    EXPECT_EQ(PartBody().num_faces(), 7);
}

TEST_F(ExtrudeVolumeFeature, CutReportsAHostFailureInsteadOfSucceeding) {
    const double depth = 0.004;
    AFS* afs = Recognise(Box(0.02, 0.02, kThickness - depth, 0.05, 0.04, kThickness), FEA_BLIND, FEA_POCKET, depth);
    ASSERT_NE(afs, nullptr);
    CCutExtrudeFeature* cut = Cut(afs);
    host.FailCall("IModelDoc::InsertCutExtrusion", S_FALSE);
    EXPECT_EQ(cut->CreateInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, 0) << "a refused host call sets no error code";
    EXPECT_EQ(std::wstring(cut->GetName().GetString()), L"");
}

TEST_F(ExtrudeVolumeFeature, AFeatureThatMakesNothingIsOnRecordAsNotMade) {
    // What a creation run did not make stays in the imported body only when it is on record,
    // whether the host refused it or its creator gave up and answered 1 all the same.
    const double depth = 0.004;
    AFS* afs = Recognise(Box(0.02, 0.02, kThickness - depth, 0.05, 0.04, kThickness), FEA_BLIND, FEA_POCKET, depth);
    ASSERT_NE(afs, nullptr);
    KVUnmadeFeatures().clear();

    CCutExtrudeFeature* made = Cut(afs);
    long before = KVHostFeatureCount(*document);
    KVNoteIfUnmade(*document, *made, made->CreateInModeller(), before);
    EXPECT_TRUE(KVUnmadeFeatures().empty()) << KVUnmadeFeatures().front();

    CCutExtrudeFeature* refused = Cut(afs);
    refused->SetType(KVFeatureCutExtrude);
    host.FailCall("IModelDoc::InsertCutExtrusion", S_FALSE);
    before = KVHostFeatureCount(*document);
    KVNoteIfUnmade(*document, *refused, refused->CreateInModeller(), before);
    ASSERT_EQ(KVUnmadeFeatures().size(), 1u);
    EXPECT_EQ(KVUnmadeFeatures().back(), "cut extrude");

    // The refused cut left its sketch: a creator that left only that and answered 1 made
    // nothing either; nor did one that answered 1 and left the history as it was.
    ASSERT_EQ(FeatureCount(), before + 1);
    KVNoteIfUnmade(*document, *refused, 1, before);
    EXPECT_EQ(KVUnmadeFeatures().size(), 2u);
    KVFeature nothing;
    nothing.SetType(KVFeatureRib);
    before = KVHostFeatureCount(*document);
    KVNoteIfUnmade(*document, nothing, nothing.CreateInModeller(), before);
    ASSERT_EQ(KVUnmadeFeatures().size(), 3u);
    EXPECT_EQ(KVUnmadeFeatures().back(), "rib");
    KVUnmadeFeatures().clear();
}

TEST_F(ExtrudeVolumeFeature, BossNamesItselfOnlyAfterAFeatureWasMade) {
    // A block standing on the plate, found as a protrusion from its top face.
    const MOD_BODY solid = Box(0.02, 0.02, kThickness, 0.04, 0.04, kThickness + 0.01);
    const MOD_FACE top = PlanarFace(solid, FRZAxis, FRPosition(0.03, 0.03, kThickness + 0.01));
    const MOD_FACE bottom = PlanarFace(solid, -FRZAxis, FRPosition(0.03, 0.03, kThickness));
    enginestandin::FoundFeature found = testsupport::TwoEndedFeature(solid, FEA_BLIND, VOLUME_PROTRUSION, FRUnitVector(),
                                                                     {2, top, {}}, {1, bottom, {}});
    found.type = FEA_STEP;
    found.depth = 0.01;
    enginestandin::Script::Instance().Add(body, {found});
    ASSERT_NE(afr_initialize(body.data(), "features"), 0);
    MOD_BODY remaining;
    ASSERT_EQ(afr_recog_atomic_features(body.data(), remaining, m_set), 1);
    auto* boss = new CBossExtrudeFeature(m_set->get_afs(0));
    document->GetFeatureList().AddTail(boss);
    document->SetCurrentFeature(boss);
    host.FailCall("IModelDoc::InsertBossExtrusion", S_FALSE);
    EXPECT_EQ(boss->CreateInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, 1004);
    EXPECT_EQ(std::wstring(boss->GetName().GetString()), L"");
}

TEST_F(ExtrudeVolumeFeature, FacesAreExchangedOnlyWhenTheyFaceOppositeWays) {
    const MOD_BODY solid = Box(0, 0, 0, 0.01, 0.01, 0.01);
    const MOD_FACE top = PlanarFace(solid, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE bottom = PlanarFace(solid, -FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE side = PlanarFace(solid, FRXAxis, FRPosition(0.01, 0, 0));
    struct Case {
        const char* name;
        MOD_FACE start;
        MOD_FACE end;
        int swapped;
    };
    for (const Case& c : {Case{"opposed", top, bottom, 1}, Case{"square", top, side, 0}, Case{"same", top, top, 0}}) {
        SCOPED_TRACE(c.name);
        CCutExtrudeFeature cut;
        cut.SetStartFace(c.start);
        cut.SetEndFace(c.end);
        EXPECT_EQ(cut.SwapStartAndEndFaces(), c.swapped);
        EXPECT_EQ(cut.GetFacesSwapped(), c.swapped);
        MOD_FACE start;
        cut.GetStartFace(start);
        EXPECT_TRUE(start == (c.swapped == 1 ? c.end : c.start));
    }
}

TEST_F(ExtrudeVolumeFeature, CloneOfACombinedExtrudeIsUncombined) {
    CBossExtrudeFeature boss;
    boss.SetDepth(0.02);
    boss.m_bCombined = 1;
    boss.m_CombinedBodies.push(Box(0, 0, 0, 0.01, 0.01, 0.01));
    MODENT_LIST solids;
    EXPECT_EQ(boss.GetFeatureSolids(solids), 1);
    EXPECT_EQ(solids.num_ents(), 1);
    CFeature* clone = nullptr;
    ASSERT_EQ(boss.Clone(clone), 1);
    auto* copy = static_cast<CBossExtrudeFeature*>(clone);
    EXPECT_EQ(copy->m_bCombined, 0);
    EXPECT_EQ(copy->m_CombinedBodies.num_ents(), 0);
    double depth = 0.0;
    copy->GetDepth(depth);
    EXPECT_EQ(depth, 0.02);
    delete clone;
}

}  // namespace
