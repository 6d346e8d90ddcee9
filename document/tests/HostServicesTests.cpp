// The document's services on the host document: the fresh part document and its failure, the
// journal blocks around host requests, the fully-constrained-sketch check, the section view,
// the body's volume and face count.
#include "document/tests/ServicesTestSupport.h"

#include "core/SettingsRegistry.h"

#include <algorithm>

namespace {

using servicestest::DocumentServices;

class HostServices : public DocumentServices {
protected:
    std::vector<std::wstring> JournalLines() const { return m_host.MacroLines(); }

    std::size_t CountLines(const std::wstring& line) const {
        const auto& lines = m_host.MacroLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(HostServices, TheFreshPartBecomesTheWorkingDocument) {
    IModelDoc* original = m_document->GetModelDoc();
    const std::size_t documents = m_host.DocumentCount();
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    EXPECT_EQ(m_document->m_bFreshPartCreated, 1);
    EXPECT_EQ(m_host.DocumentCount(), documents + 1);
    EXPECT_NE(m_document->GetModelDoc(), original);
    EXPECT_EQ(m_document->GetOriginalModelDoc(), original);
    EXPECT_EQ(m_document->GetFreshPartDocument(), m_document->GetModelDoc());
    // The working interfaces follow the new document.
    CComQIPtr<IModelDoc2> fresh(m_document->GetModelDoc());
    EXPECT_EQ(m_document->GetModelDoc2(), fresh.p);
    EXPECT_NE(m_document->GetPartDoc(), nullptr);
    EXPECT_EQ(CountLines(L"'Korvath Block NewPart"), 2u);
    EXPECT_EQ(CountLines(L"Set Part = zqApp.ActiveDoc"), 1u);
}

TEST_F(HostServices, ASecondFreshPartRequestMakesNoDocumentAndNoJournalLine) {
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    const std::size_t documents = m_host.DocumentCount();
    const std::size_t lines = m_host.MacroLines().size();
    EXPECT_EQ(m_document->CreateFreshPartDoc(), 1);
    EXPECT_EQ(m_host.DocumentCount(), documents);
    EXPECT_EQ(m_host.MacroLines().size(), lines);
}

TEST_F(HostServices, AFreshPartTheHostDoesNotMakeLeavesTheWorkingDocumentAsItWas) {
    IModelDoc* original = m_document->GetModelDoc();
    m_host.FailCall("IZanthec::NewPart", E_FAIL);
    EXPECT_EQ(m_document->CreateFreshPartDoc(), 0);
    m_host.ClearFailures();
    EXPECT_EQ(m_document->m_bFreshPartCreated, 0);
    EXPECT_EQ(m_document->GetModelDoc(), original);
    EXPECT_EQ(m_document->GetFreshPartDocument(), nullptr);
    EXPECT_EQ(CountLines(L"Set Part = zqApp.ActiveDoc"), 0u);
    // A later request still makes the document.
    EXPECT_EQ(m_document->CreateFreshPartDoc(), 1);
    EXPECT_NE(m_document->GetModelDoc(), original);
}

TEST_F(HostServices, PreparingForInteractiveWorkTwiceLeavesOneBaseBody) {
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    m_document->m_WorkingBody = body.copy();
    ASSERT_EQ(m_document->PreparePartForIFR(), 1);
    EXPECT_EQ(m_document->m_bInteractivePrepared, 1);
    EXPECT_TRUE(m_document->m_PickBody.notNULL());
    ASSERT_EQ(m_document->PreparePartForIFR(), 1);
    std::wstring working;
    GetModelDocTitle(m_document->GetModelDoc(), working);
    const std::vector<std::wstring> types = HistoryTypes(working);
    EXPECT_EQ(std::count(types.begin(), types.end(), std::wstring(L"Imported")), 1);
    EXPECT_TRUE(KVDocument::m_bArePartNotificationsEnabled);
}

TEST_F(HostServices, TheRebuiltPartReceivesTheMatchingFacesOfTheImportedOne) {
    CComQIPtr<IPartDoc> imported(m_model);
    m_document->m_pOriginalPartDoc = imported;
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    const MOD_BODY copy = body.copy();
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    std::wstring fresh;
    GetModelDocTitle(m_document->GetModelDoc(), fresh);
    // Without a body in the rebuilt part there is no list to compare.
    EXPECT_EQ(m_document->SetFaceMap(), 0);
    ASSERT_EQ(m_document->CreateImportedBaseFeature(copy.data()), 1);
    ASSERT_EQ(m_document->SetFaceMap(), 1);
    EXPECT_EQ(m_host.FaceMapPairCount(fresh), body.num_faces());
    // Without the imported part's list nothing is compared.
    m_document->m_pOriginalPartDoc.Release();
    EXPECT_EQ(m_document->SetFaceMap(), 0);
}

TEST_F(HostServices, RebuildsAreWrappedInJournalBlocks) {
    EXPECT_EQ(m_document->ForceRebuild(), 1);
    EXPECT_EQ(m_document->EditRebuild(), 1);
    const std::vector<std::wstring> expected = {
        L"'Korvath Block ForceRebuild", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN", L"#END IF",
        L"'Korvath Block ForceRebuild", L"'Korvath Block EditRebuild",         L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN",
        L"#END IF",                     L"'Korvath Block EditRebuild"};
    const auto& lines = m_host.MacroLines();
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::wstring>(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()),
              expected);
    EXPECT_EQ(m_host.CallCount("IModelDoc::ForceRebuild"), 1u);
    EXPECT_EQ(m_host.CallCount("IModelDoc2::EditRebuild"), 1u);
}

TEST_F(HostServices, DuringMacroPlaybackTheRebuildRunsWithoutJournalLines) {
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    const std::size_t lines = m_host.MacroLines().size();
    EXPECT_EQ(m_document->ForceRebuild(), 1);
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
    EXPECT_EQ(m_host.MacroLines().size(), lines);
    EXPECT_EQ(m_host.CallCount("IModelDoc::ForceRebuild"), 1u);
}

struct ConstrainedSketchCase {
    std::optional<DWORD> stored;
    int expected;
    std::size_t messages;
};

class FullyConstrainedSketch : public HostServices, public ::testing::WithParamInterface<ConstrainedSketchCase> {};

TEST_P(FullyConstrainedSketch, TheHostSettingDecidesAndOnlyOneShowsTheMessage) {
    const ConstrainedSketchCase& value = GetParam();
    if (value.stored) {
        ASSERT_TRUE(m_host.SetHostPreference(L"Fully Constrained Sketch", *value.stored));
    }
    winplatform::ClearMessageBoxRecords();
    EXPECT_EQ(m_document->CheckFullyConstrainedSketchStatus(), value.expected);
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), value.messages);
}

INSTANTIATE_TEST_SUITE_P(Setting, FullyConstrainedSketch,
                         ::testing::Values(ConstrainedSketchCase{std::nullopt, 0, 0}, ConstrainedSketchCase{0, 0, 0},
                                           ConstrainedSketchCase{1, 1, 1}));

TEST_F(HostServices, TheSectionViewIsSwitchedOffOnlyWhenTheUserAgrees) {
    EXPECT_EQ(m_document->removeSectionView(), 0);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());

    ASSERT_TRUE(m_host.SetSectionView(m_title, true));
    winplatform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(m_document->removeSectionView(), 1);
    EXPECT_TRUE(m_host.HasSectionView(m_title));

    winplatform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(m_document->removeSectionView(), 2);
    EXPECT_FALSE(m_host.HasSectionView(m_title));

    ASSERT_TRUE(m_host.SetSectionView(m_title, true, true));
    winplatform::ClearMessageBoxRecords();
    winplatform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(m_document->removeSectionView(), 3);
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 2u);
}

TEST_F(HostServices, ThePartBodyGivesItsVolumeAndFaceCount) {
    double volume = 0.0;
    ASSERT_EQ(m_document->GetMainBodyVolume(volume), 1);
    const double expected = 0.1 * 0.06 * 0.01 - 3.14159265358979 * 0.005 * 0.005 * 0.01;
    EXPECT_NEAR(volume, expected, 1e-9);
    int faces = -1;
    ASSERT_EQ(m_document->GetMainBodyNoFaces(faces), 1);
    EXPECT_EQ(faces, 7);
    EXPECT_EQ(m_document->DoesBaseFeatureExist(), 1);
}

TEST_F(HostServices, AModelDocumentsTitleIsTheHostsTitle) {
    std::wstring title = L"stale";
    EXPECT_EQ(GetModelDocTitle(m_model, title), 1);
    EXPECT_EQ(title, m_title);
    EXPECT_EQ(GetModelDocTitle(nullptr, title), 1);
    EXPECT_TRUE(title.empty());
}

}  // namespace
