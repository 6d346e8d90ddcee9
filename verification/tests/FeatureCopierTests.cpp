// The main library's binding of the copy add-in after start-up: the add-in loaded from the
// loader's folder, a feature copied with the mode body initialisation passes (the feature and
// its followers) or alone, the selection copied either way, the clipboard cleared, and the
// options handed on.
#include "core/tests/AppCoreTestSupport.h"

#include "platform/host/IRefPlane.h"
#include "verification/KVFeatureCopier.h"

#include <gmock/gmock.h>

namespace {

using appcoretest::AppCoreEnvironment;

class FeatureCopierTest : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        copier = g_pKVApp->GetFeatureCopier();
        ASSERT_NE(copier, nullptr);
        ASSERT_EQ(copier->IsNULL(), 0);
        source = m_host.NewDocument(hostapi::kDocumentPart, L"Source");
        for (const double z : {0.01, 0.02, 0.03}) {
            const double a[] = {0, 0, z}, b[] = {1, 0, z}, c[] = {0, 1, z};
            CComPtr<IFeature> plane;
            ASSERT_EQ(source->CreatePlaneThroughPoints(a, b, c, 0, &plane), S_OK);
        }
    }
    void TearDown() override {
        source.Release();
        AppCoreEnvironment::TearDown();
    }

    CComPtr<IFeature> Feature(const wchar_t* name) {
        CComPtr<IFeature> feature;
        source->GetFeatureByName(CComBSTR(name), &feature);
        return feature;
    }

    /// The heights of the planes a paste into a new part makes, in history order.
    std::vector<double> PastedPlaneHeights(const std::wstring& title) {
        m_host.NewDocument(hostapi::kDocumentPart, title);
        EXPECT_EQ(copier->PasteFeatures(), 1);
        std::vector<double> heights;
        CComPtr<IModelDoc> part = m_host.FindDocument(title);
        for (const auto& record : m_host.FeatureHistory(title)) {
            if (record.typeName != L"RefPlane" || record.name.find(L"Plane") != 0 || record.name.find(L' ') != std::wstring::npos)
                continue;
            CComPtr<IFeature> plane;
            part->GetFeatureByName(CComBSTR(record.name.c_str()), &plane);
            CComPtr<IDispatch> object;
            plane->GetFeatureObject(&object);
            CComQIPtr<IRefPlane> refPlane(object);
            double values[9] = {};
            if (refPlane) refPlane->GetParameters(values);
            heights.push_back(values[2]);
        }
        m_host.ActivateDocument(L"Source");
        return heights;
    }

    KVFeatureCopier* copier = nullptr;
    CComPtr<IModelDoc> source;
};

TEST_F(FeatureCopierTest, TheModeOfBodyInitialisationTakesTheFeatureAndItsFollowers) {
    struct Case {
        int mode;
        int result;
        std::vector<double> pasted;
    };
    const Case cases[] = {
        // The features other than the one given: those that follow it when it comes first.
        {3, 1, {0.02, 0.03}},
        {2, 1, {0.02}},  // the feature alone
        {1, 0, {}},      // no other mode asks the add-in anything
        {4, 0, {}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        EXPECT_EQ(copier->CopyFeature(Feature(c.mode == 3 ? L"Plane1" : L"Plane2"), c.mode), c.result);
        EXPECT_EQ(PastedPlaneHeights(L"Target" + std::to_wstring(++run)), c.pasted);
    }
}

TEST_F(FeatureCopierTest, TheSelectionIsCopiedEitherWayAndTheClipboardCleared) {
    source->ClearSelection(hostapi::kClearWholeSelection);
    CComQIPtr<IEntity> entity(Feature(L"Plane3"));
    ASSERT_TRUE(entity);
    VARIANT_BOOL selected = VARIANT_FALSE;
    entity->Select(VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(copier->CopySelectedFeatures(0), 1);
    EXPECT_EQ(PastedPlaneHeights(L"Selected"), (std::vector<double>{0.03}));

    source->ClearSelection(hostapi::kClearWholeSelection);
    entity->Select(VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(copier->CopySelectedFeatures(1), 1);
    EXPECT_EQ(PastedPlaneHeights(L"Unselected"), (std::vector<double>{0.01, 0.02}));

    EXPECT_EQ(copier->CopySelectedFeatures(2), 0);
    EXPECT_EQ(copier->CopyFeature(Feature(L"Plane1"), 2), 1);
    EXPECT_EQ(copier->Clear(), 1);
    EXPECT_TRUE(PastedPlaneHeights(L"Cleared").empty());
}

TEST_F(FeatureCopierTest, AFeatureTheAddInHasNoRecordForIsNotCopied) {
    ASSERT_TRUE(m_host.AddMarkerFeature(L"Source", L"", L"Boss", L"Boss-Extrude1"));
    EXPECT_EQ(copier->CopyFeature(Feature(L"Boss-Extrude1"), 2), 0);
}

TEST_F(FeatureCopierTest, TheOptionsAreHandedToTheAddIn) {
    EXPECT_EQ(copier->SetUnsupportedFeaturesOption(1), 1);
    EXPECT_EQ(copier->GetUnsupportedFeaturesOption(), 1);
    EXPECT_EQ(copier->SetAllowFailedFeatureCreation(1), 1);
    ASSERT_EQ(copier->Unload(), 1);
    EXPECT_EQ(copier->SetUnsupportedFeaturesOption(0), 0);
    EXPECT_EQ(copier->GetUnsupportedFeaturesOption(), 0);
    EXPECT_EQ(copier->SetAllowFailedFeatureCreation(1), 0);
}

}  // namespace
