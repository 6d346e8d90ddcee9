// The document object: the managers it builds and frees, the host references it holds, its
// small accessors, and the pure helpers of recognition and creation (interaction-type names,
// the recognised-feature list text, the created-feature count, the base-feature type codes).
#include "document/tests/DocumentTestSupport.h"

#include "feature_tree/CPFTreeMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"

namespace {

using documenttest::CountedFeature;
using documenttest::DocumentFixture;

class DocumentObject : public DocumentFixture {};

// The caller owns the returned feature. The tests put it in a list and free it with DeleteAll,
// since a CObList does not delete the objects it points to.
KVFeature* FeatureOfType(int type) {
    auto* feature = new KVFeature;
    feature->SetType(type);
    return feature;
}

// Builds the marker that stands between passes in a feature list: a plain feature that only its
// stage tag tells apart, with the interactive pass flag off. The caller owns it.
KVFeature* Separator() {
    auto* separator = new KVFeature;
    KVFeature::SetStageTag(separator, KVStagePassSeparator);
    separator->m_bInteractivePass = 0;
    return separator;
}

// Takes each object out of the list before deleting it, so the list never holds a dangling
// pointer. Deleting through CObject works because its destructor is virtual.
void DeleteAll(CObList& list) {
    while (!list.IsEmpty()) delete list.RemoveHead();
}

TEST_F(DocumentObject, ADocumentOfAPartBuildsEveryManagerAndStartsAtTheStartStage) {
    KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket());
    ASSERT_NE(document, nullptr);
    EXPECT_NE(document->GetModelDoc2(), nullptr);
    EXPECT_NE(document->GetRefPlaneMgr(), nullptr);
    EXPECT_NE(document->GetInteractiveRecogMgr(), nullptr);
    EXPECT_NE(document->GetInteractiveFeatureManager(), nullptr);
    // The interactive feature manager belongs to the interactive recognition manager. The document
    // only passes it on, so both ways have to give the same object.
    EXPECT_EQ(document->GetInteractiveFeatureManager(),
              document->GetInteractiveRecogMgr()->GetInteractiveFeatureManager());
    EXPECT_NE(document->GetLocalRecogMgr(), nullptr);
    EXPECT_NE(document->GetHolesManager(), nullptr);
    EXPECT_NE(document->GetRevolvesManager(), nullptr);
    EXPECT_NE(document->GetDraftsManager(), nullptr);
    EXPECT_NE(document->GetSweepManager(), nullptr);
    EXPECT_NE(document->GetMultiBodyMgr(), nullptr);
    EXPECT_NE(document->GetGenFeatMgr(), nullptr);
    EXPECT_NE(document->GetSelectionManager(), nullptr);
    EXPECT_NE(document->m_pMassPropManager, nullptr);
    EXPECT_NE(document->m_pDocFeatureManager, nullptr);
    CPFTreeMgr* tree = nullptr;
    EXPECT_EQ(document->GetParallelFeatureTreeMgr(tree), 1);
    EXPECT_NE(tree, nullptr);
    EXPECT_EQ(document->m_nStage, KvStageStart);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(KVDocument::once_done, 0);
    EXPECT_TRUE(KVDocument::m_bArePartNotificationsEnabled);
}

TEST_F(DocumentObject, AttributeNumbersCountUpFromZero) {
    // The count belongs to the document: a newly opened one starts at 0, and each call hands out a
    // number and moves on.
    KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetNextAttributeID(), 0);
    EXPECT_EQ(document->GetNextAttributeID(), 1);
    EXPECT_EQ(document->GetNextAttributeID(), 2);
}

TEST_F(DocumentObject, ADocumentWithoutAHostDocumentQueriesNothing) {
    KVDocument document;
    EXPECT_EQ(document.GetModelDoc(), nullptr);
    EXPECT_EQ(document.GetModelDoc2(), nullptr);
    EXPECT_EQ(document.GetPartDoc(), nullptr);
    EXPECT_EQ(document.GetHolesManager(), nullptr);
    EXPECT_EQ(document.GetInteractiveFeatureManager(), nullptr);
    // The tree manager is the exception among the managers: it is handed out even when the
    // document has no host document, while the others asked for here are null.
    CPFTreeMgr* tree = nullptr;
    document.GetParallelFeatureTreeMgr(tree);
    EXPECT_NE(tree, nullptr);
    EXPECT_EQ(document.IsZQDocumentViewOnly(), 0);
}

TEST_F(DocumentObject, TheViewOnlyAnswerIsZeroWhenTheHostCallFails) {
    KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->IsZQDocumentViewOnly(), 0);
    m_host.SetViewOnly(L"Plate", true);
    EXPECT_EQ(document->IsZQDocumentViewOnly(), 1);
    // The part is still view-only at this point, and the check above has just answered 1, so the 0
    // that follows can only come from the failing call.
    m_host.FailCall("IModelDoc::IsViewOnly", E_FAIL);
    EXPECT_EQ(document->IsZQDocumentViewOnly(), 0);
}

TEST_F(DocumentObject, RemovingADocumentGivesBackEveryHostReferenceWithOrWithoutItsBody) {
    // Both rounds are needed because preparing the body may take further host references, which
    // the removal has to give back too.
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "not prepared");
        const std::wstring title = prepared ? L"Prepared" : L"Bare";
        ASSERT_TRUE(m_host.OpenPartFromShape(documenttest::PlateWithHoleAndPocket(), title).ok());
        g_pKVApp->OneTimeInitOnPartPresent();
        CComPtr<IModelDoc> part = m_host.FindDocument(title);
        // The count is taken before the document exists and with the test's own pointer already
        // included, so equality at the end means that every reference taken since then was
        // released. One missed release would leave it 1 higher.
        const ULONG before = References(part);
        KVDocument* document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        if (prepared) {
            ASSERT_EQ(document->InitBody(), 1);
        }
        EXPECT_GT(References(part), before);
        g_pKVApp->removeDoc();
        EXPECT_EQ(References(part), before);
    }
}

TEST_F(DocumentObject, TheDocumentFreesTheFeaturesOfBothItsLists) {
    KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket());
    ASSERT_NE(document, nullptr);
    // The counter is static, so it is zeroed before the three features are made. The lists own
    // them: removing the document has to bring the count from 3 back to 0.
    CountedFeature::s_alive = 0;
    document->m_CommonFeatureList.AddTail(new CountedFeature);
    document->m_CommonFeatureList.AddTail(new CountedFeature);
    document->m_BaseFeatureList.AddTail(new CountedFeature);
    ASSERT_EQ(CountedFeature::s_alive, 3);
    g_pKVApp->removeDoc();
    EXPECT_EQ(CountedFeature::s_alive, 0);
}

TEST(DocumentHelpers, InteractionTypesHaveTheirEngineNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "SEF_TO_CSF"}, {1, "SEF_TO_CEF"}, {2, "SSF_TO_CSF"},         {3, "SSF_TO_CEF"},
        {4, "CSF_TO_SEF"}, {5, "CEF_TO_SEF"}, {6, "CSF_TO_SSF"},         {7, "CEF_TO_SSF"},
        {8, "UNKNOWN_INTER_TYPE"}, {9, "PROCESSING_ERROR"}, {-1, "PROCESSING_ERROR"}};
    // Codes 0 to 7 name the conversions and 8 is the unknown type. Anything outside, on either
    // side (9 and -1), answers PROCESSING_ERROR, so the lookup has to check both bounds.
    // EXPECT_STREQ compares the characters and not the pointers.
    for (const auto& [type, name] : cases) EXPECT_STREQ(KVDocument::AFRTestGetInteractionType(type), name) << type;
}

TEST(DocumentHelpers, TheRecognisedFeatureListNamesTheCommonFeaturesFirst) {
    struct Case {
        const char* name;
        std::vector<int> common;  ///< type codes; 0 stands for a pass separator
        std::vector<int> base;
        const wchar_t* text;
    };
    // Generic features and separators add neither a name nor a comma: a cut, a separator and
    // another cut give "CutExtrude,CutExtrude". If no name is left the text is "None", just as for
    // empty lists.
    const Case cases[] = {
        {"two named features", {KVFeatureBossExtrude, KVFeatureFillet}, {}, L"BossExtrude,Fillet-Round"},
        {"nothing named", {KVFeatureGeneric, 0}, {}, L"None"},
        {"empty lists", {}, {}, L"None"},
        {"base features last", {KVFeatureCutExtrude, 0, KVFeatureCutExtrude}, {KVFeatureBossExtrude},
         L"CutExtrude,CutExtrude,BossExtrude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObList common;
        CObList base;
        for (int type : c.common) common.AddTail(type == 0 ? Separator() : FeatureOfType(type));
        for (int type : c.base) base.AddTail(FeatureOfType(type));
        // The base list is the first argument although its names come last in the text. Both are
        // of the same type, so swapping them would compile and only change the order.
        EXPECT_EQ(std::wstring(BuildRecognizedFeatureList(base, common).GetString()), c.text);
        DeleteAll(common);
        DeleteAll(base);
    }
}

TEST(DocumentHelpers, TheCreatedFeatureCountLeavesPassSeparatorsOut) {
    struct Case {
        const char* name;
        int features;
        int separators;
        int baseCount;
        int expected;
    };
    // The count is the number of common features without separators, plus 1 if there is any base
    // feature. Two features and a base count of 1 give 3, while a base count of 3 alone gives 1
    // and not 3.
    const Case cases[] = {
        {"automatic pass without a separator", 5, 0, 0, 5},
        {"one pass closed by a separator", 4, 1, 0, 4},
        {"two passes", 3, 2, 0, 3},
        {"empty list", 0, 0, 0, 0},
        {"a base feature adds one", 2, 0, 1, 3},
        {"the base feature alone", 0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObList common;
        for (int i = 0; i < c.features; ++i) common.AddTail(FeatureOfType(KVFeatureCutExtrude));
        for (int i = 0; i < c.separators; ++i) common.AddTail(Separator());
        EXPECT_EQ(CountCreatedFeatures(common, c.baseCount), c.expected);
        DeleteAll(common);
    }
}

TEST(DocumentHelpers, TheBaseFeatureKindsFollowTheSwitches) {
    // The switches are static members reached by pointer. Their values are saved in the same order
    // and written back at the end, as later tests would otherwise run with the last case's
    // settings.
    const std::vector<int*> switches = documenttest::DocumentSwitches();
    std::vector<int> saved;
    for (int* flag : switches) saved.push_back(*flag);
    const int savedAutomatic = KVDocument::m_bRecognizeAutomaticFeatures;
    struct Case {
        int automatic, revolves, basic, sheetMetal, baseFlange;
        std::vector<int> codes;
    };
    // Code 5 comes first when automatic recognition and revolves are on and the base flange is
    // off; otherwise the order is 1, 5, 21. With the basic features off, 5 stands alone. The sheet
    // metal switch makes no difference in these rows: compare the first with the second and the
    // third with the fourth.
    const Case cases[] = {
        {1, 1, 0, 0, 0, {5}},
        {1, 1, 0, 1, 0, {5}},
        {1, 1, 1, 0, 0, {5, 1, 21}},
        {1, 1, 1, 1, 0, {5, 1, 21}},
        {1, 1, 1, 1, 1, {1, 5, 21}},
        {1, 0, 1, 0, 0, {1, 5, 21}},
        {0, 1, 1, 0, 0, {1, 5, 21}},
    };
    for (const Case& c : cases) {
        KVDocument::m_bRecognizeAutomaticFeatures = c.automatic;
        KVDocument::m_bRecognizeRevolves = c.revolves;
        KVDocument::m_bRecognizeBasicFeatures = c.basic;
        KVDocument::m_bRecognizeSheetMetal = c.sheetMetal;
        KVDocument::m_bRecognizeBaseFlange = c.baseFlange;
        // The longest answer has three codes, so the array must hold three. Only the first count
        // entries are compared, because a shorter answer leaves the rest at 0.
        int codes[3] = {};
        const int count = BaseFeatureTypeCodes(codes);
        EXPECT_EQ(std::vector<int>(codes, codes + count), c.codes)
            << c.automatic << c.revolves << c.basic << c.sheetMetal << c.baseFlange;
    }
    // The checks in the loop are EXPECTs, so a failing case does not end the test before the
    // switches are restored.
    KVDocument::m_bRecognizeAutomaticFeatures = savedAutomatic;
    for (std::size_t i = 0; i < switches.size(); ++i) *switches[i] = saved[i];
}

} // namespace
