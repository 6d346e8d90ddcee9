// The deletions of the host feature tree by feature names: the complete tree after the origin
// sketch, the feature before the final one with its sub-features, the tree from a feature on,
// and all but one feature; and what an edit-feature run leaves.
#include "document/tests/ServicesTestSupport.h"

#include "recognition/automatic/CInteractiveRecogMgr.h"

namespace {

using servicestest::DocumentServices;

const std::vector<std::wstring> kSystemNames = {L"Front Plane", L"Top Plane", L"Right Plane", L"Origin"};

class FeatureTreeDeletion : public DocumentServices {
protected:
    void TearDown() override {
        CKVFeatureControls::GetInstance()->GetOperationControls()->Reset();
        DocumentServices::TearDown();
    }
    void Add(const std::wstring& type, const std::wstring& name, const std::wstring& owner = {}) {
        ASSERT_TRUE(m_host.AddMarkerFeature(m_title, owner, type, name)) << std::string(name.begin(), name.end());
    }
    static std::vector<std::wstring> With(std::vector<std::wstring> names) {
        std::vector<std::wstring> all = kSystemNames;
        all.insert(all.end(), names.begin(), names.end());
        return all;
    }
    std::wstring ImportedName() const { return m_host.FeatureHistory(m_title).back().name; }
};

TEST_F(FeatureTreeDeletion, TheCompleteTreeByNamesKeepsWhatHasNoSelectionType) {
    Add(L"Fillet", L"Fillet1");
    Add(L"Rib", L"Rib1");
    Add(L"ProfileFeature", L"Sketch1");
    Add(L"RefAxis", L"Axis1");
    Add(L"CosmeticThread", L"Thread1");
    Add(L"SheetMetal", L"Sheet-Metal1");
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree(), 1);
    EXPECT_EQ(HistoryNames(), With({L"Thread1"}));
}

TEST_F(FeatureTreeDeletion, AnEditFeatureRunOnlySelects) {
    Add(L"Fillet", L"Fillet1");
    Add(L"CosmeticThread", L"Thread1");
    const std::vector<std::wstring> before = HistoryNames();
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetDoingEditFeature(1);
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree(), 1);
    EXPECT_EQ(HistoryNames(), before);
    EXPECT_EQ(SelectionCount(), 2) << "the imported feature and the fillet";
    EXPECT_EQ(m_document->DeleteLastFeature(), 1);
    EXPECT_EQ(HistoryNames(), before);
}

TEST_F(FeatureTreeDeletion, TheLastFeatureIsTheOneBeforeTheFinalOneWithItsSubFeatures) {
    // The plate's history is exactly five features: the fifth is the imported one.
    EXPECT_EQ(m_document->DeleteLastFeature(), 1);
    EXPECT_EQ(HistoryNames(), kSystemNames);
    // Fewer than five features: nothing to delete.
    EXPECT_EQ(m_document->DeleteLastFeature(), 0);
    EXPECT_EQ(HistoryNames(), kSystemNames);

    Add(L"Imported", L"Body1");
    Add(L"Boss", L"Boss1");
    Add(L"ProfileFeature", L"Sketch1", L"Boss1");
    Add(L"CosmeticThread", L"Thread1");
    EXPECT_EQ(m_document->DeleteLastFeature(), 1);
    EXPECT_EQ(HistoryNames(), With({L"Body1", L"Thread1"}));
}

TEST_F(FeatureTreeDeletion, TheTreeFromAFeatureOnGoesWhole) {
    const std::wstring importedName = ImportedName();
    Add(L"Fillet", L"Fillet1");
    Add(L"CosmeticThread", L"Thread1");
    const CComPtr<IFeature> imported = Feature(importedName);
    ASSERT_TRUE(imported);
    EXPECT_EQ(m_document->DeleteFeatureTreeFromFeature(imported), 1);
    EXPECT_EQ(HistoryNames(), kSystemNames);
}

TEST_F(FeatureTreeDeletion, AllButOneByNameKeepsTheKeptFeature) {
    Add(L"Fillet", L"Fillet1");
    Add(L"CosmeticThread", L"Thread1");
    Add(L"Chamfer", L"Chamfer1");
    const CComPtr<IFeature> keep = Feature(L"Fillet1");
    ASSERT_TRUE(keep);
    EXPECT_EQ(m_document->DeleteFeaturesExceptThis(keep), 0);
    // A type without its own selection type is selected as the one before it was.
    EXPECT_EQ(HistoryNames(), With({L"Fillet1"}));
}

}  // namespace

namespace {

class EditRunTreeDeletion : public FeatureTreeDeletion {
protected:
    void TearDown() override {
        if (g_pKVApp != nullptr) g_pKVApp->SetEditedHostFeature(nullptr);
        FeatureTreeDeletion::TearDown();
    }
};

TEST_F(EditRunTreeDeletion, AnEditRunThatRebuildsTheBaseDeletesTheImportedFeatureAndLetsItGo) {
    const std::wstring importedName = ImportedName();
    const CComPtr<IFeature> imported = Feature(importedName);
    ASSERT_TRUE(imported);
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    controls->SetDoingEditFeature(1);
    g_pKVApp->SetEditedHostFeature(imported);
    CInteractiveRecogMgr* interactive = m_document->GetInteractiveRecogMgr();
    ASSERT_NE(interactive, nullptr);
    // Without the base being rebuilt the feature is only selected.
    interactive->m_bEditBase = 0;
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    EXPECT_EQ(HistoryNames(), With({importedName}));
    EXPECT_EQ(g_pKVApp->GetEditedHostFeature(), imported.p);
    EXPECT_EQ(controls->IsFeatureTreeDeletedForEdit(), 0);
    // Rebuilt: the imported feature goes, and the session holds it no more.
    interactive->m_bEditBase = 1;
    m_document->m_bPropertyPageMode = 0;
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    EXPECT_EQ(HistoryNames(), kSystemNames);
    EXPECT_EQ(g_pKVApp->GetEditedHostFeature(), nullptr);
    EXPECT_EQ(controls->IsFeatureTreeDeletedForEdit(), 1);
    interactive->m_bEditBase = 0;
}

}  // namespace
