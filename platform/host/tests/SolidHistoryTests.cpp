// The solid kinds in one history: a tapped hole, a fillet and a chamfer on a plate, rebuilt,
// walked (type names, parents, sub-features), an earlier feature changed under the later ones,
// and the plate deleted with everything built on it.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IHoleWizardFeatureData.h"

#include <numbers>

namespace {

// Starts from a fresh plate, which SetUp opens as the feature Imported1, and has
// BuildTapFilletChamfer add Hole1, Fillet1 and Chamfer1 in that order. The tests look features up
// by these names, so changing what is built, or its order, changes the expected strings too. Walk
// flattens the feature tree into lines of text, so its structure can be compared in one step,
// while volumes show whether the geometry followed. Lengths are in metres and angles in radians.
constexpr double kL = 0.1;
constexpr double kW = 0.06;
constexpr double kT = 0.01;

class SolidHistoryTest : public hosttest::SolidFeatureTest {
protected:
    void SetUp() override {
        auto opened = host.OpenPartFromShape(hosttest::box(0, 0, 0, kL, kW, kT), L"history");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    /// A tap in the top face, a round on the front bottom edge, a bevel on the back top edge.
    void BuildTapFilletChamfer() {
        // The ray comes straight down onto the middle of the top face, well away from the two
        // edges picked below.
        ASSERT_TRUE(SelectFaceByRay({0.05, 0.03, 1.0}, {0, 0, -1}));
        CComPtr<IFeature> tap;
        // The hole stays blind: the drill's point adds 0.0034 / tan(59°), about 0.002, to the
        // depth of 0.005, which is less than the plate's 0.01. At the depth of 0.006 set in a
        // later test it still does.
        ASSERT_EQ(Manager()->HoleWizard(hostapi::kHoleTap, 1, 33, CComBSTR(L"M8"), hostapi::kHoleEndBlind, 0.0068,
                                        0.005, 0.004, 0, 0, 0, 0, 118.0 * std::numbers::pi / 180.0, 0, 0, 0, 0, 0, 0,
                                        &tap),
                  S_OK)
            << Failure();
        ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, 0}));
        LONG result = 0;
        ASSERT_EQ(document->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
            << Failure();
        ASSERT_TRUE(SelectEdgeAt({kL / 2, kW, kT}));
        ASSERT_EQ(document->InsertFeatureChamfer(0.002, std::numbers::pi / 4, 0), S_OK) << Failure();
    }
    // Writes a line for each feature: name and type, then "failed" on an error, "<" before a
    // parent's name and brackets round a sub-feature.
    std::vector<std::wstring> Walk() {
        std::vector<std::wstring> walk;
        CComPtr<IFeature> feature;
        document->GetFirstFeature(&feature);
        while (feature) {
            std::wstring line = hosttest::FeatureName(feature) + L" " + hosttest::FeatureTypeName(feature);
            // Starting from -1 makes a feature whose error code was never filled in show up as
            // failed.
            LONG error = -1;
            feature->GetErrorCode(&error);
            if (error != 0) line += L" failed";
            CComVariant parents;
            feature->GetParents(&parents);
            for (const auto& parent : hosttest::Elements<IFeature>(parents)) line += L" <" + hosttest::FeatureName(parent);
            CComPtr<IFeature> sub;
            feature->GetFirstSubFeature(&sub);
            while (sub) {
                line += L" [" + hosttest::FeatureName(sub) + L" " + hosttest::FeatureTypeName(sub) + L"]";
                CComPtr<IFeature> next;
                sub->GetNextSubFeature(&next);
                sub = next;
            }
            walk.push_back(line);
            // A fresh pointer on each pass is null unless a next feature is handed out, which ends
            // the loop, and the current feature stays held while it is asked.
            CComPtr<IFeature> next;
            feature->GetNextFeature(&next);
            feature = next;
        }
        return walk;
    }
};

TEST_F(SolidHistoryTest, RebuiltHistoryOfTheSolidKindsWalksWithTypesParentsAndSubFeatures) {
    BuildTapFilletChamfer();
    const double built = Volume();
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(1, &rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    EXPECT_DOUBLE_EQ(Volume(), built);
    // Sketch1 shows up as a parent and a sub-feature of Hole1, not on a line of its own. The
    // fillet and the chamfer name only Imported1 as parent because their edges belong to the
    // plate, not to the hole.
    const std::vector<std::wstring> expected{
        L"Front Plane RefPlane",
        L"Top Plane RefPlane",
        L"Right Plane RefPlane",
        L"Origin OriginProfileFeature",
        L"Imported1 Imported",
        L"Hole1 HoleWzd <Sketch1 <Imported1 [Sketch1 ProfileFeature] [Cosmetic Thread1 CosmeticThread]",
        L"Fillet1 Fillet <Imported1",
        L"Chamfer1 Chamfer <Imported1",
    };
    EXPECT_EQ(Walk(), expected);
}

TEST_F(SolidHistoryTest, DeeperTapRebuildsUnderTheRoundAndTheBevel) {
    BuildTapFilletChamfer();
    CComPtr<IFeature> tap = Feature(L"Hole1");
    auto data = DataOf<IHoleWizardFeatureData>(tap);
    ASSERT_TRUE(data);
    double depth = 0.0;
    data->GetDepth(&depth);
    EXPECT_DOUBLE_EQ(depth, 0.005);
    const double before = Volume();
    // Changes only the definition data; the part follows when Modify hands it back to the feature.
    ASSERT_EQ(data->SetDepth(0.006), S_OK);
    ASSERT_TRUE(Modify(tap, data));
    // One millimetre more of the 6.8 mm drill, the point the same.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), before - std::numbers::pi * 0.0034 * 0.0034 * 0.001, 1e-9));
    for (const wchar_t* name : {L"Fillet1", L"Chamfer1"}) {
        LONG error = -1;
        Feature(name)->GetErrorCode(&error);
        EXPECT_EQ(error, hostapi::kFeatureOk);
    }
}

TEST_F(SolidHistoryTest, PlateDeletedWithItsChildrenLeavesOnlyTheSystemFeatures) {
    BuildTapFilletChamfer();
    ASSERT_TRUE(SelectByName(L"Imported1", L"BODYFEATURE"));
    VARIANT_BOOL deleted = VARIANT_FALSE;
    // The walk below shows the effect of both flags: the three later features are gone, and the
    // hole's Sketch1 does not stay behind as a feature of its own.
    ASSERT_EQ(document->DeleteSelection(hostapi::kDeleteChildren | hostapi::kDeleteAbsorbed, &deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    EXPECT_EQ(Walk(), (std::vector<std::wstring>{L"Front Plane RefPlane", L"Top Plane RefPlane", L"Right Plane RefPlane",
                                                 L"Origin OriginProfileFeature"}));
    EXPECT_FALSE(hosttest::BodyOf(document));
}

}  // namespace
