// The all-at-once recognition command on a plate with a hole that no compound-hole template
// takes: the generic hole chain and the base feature rebuild the part exactly when the summary
// is accepted, nothing is created when it is closed, and a part that is not a bare imported
// part is refused with its message.
#include "document/tests/DocumentTestSupport.h"

#include "core/KVAPP.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/windows/MessageBox.h"
#include "tests/support/CompoundHoleFixtures.h"

#include <algorithm>

namespace {

using documenttest::DocumentFixture;

constexpr double kSide = 0.04;
constexpr double kThickness = 0.01;
const std::wstring kMassChanged = L"The rebuilt part differs in its mass properties from the part that was recognised.";

class RecognizeAllCommand : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        OnlyStages({&KVDocument::m_bRecognizeBasicFeatures});
        KVDocument::m_IsApiCall = 1;
        KVDocument::m_bPerformMassPropertiesCheck = 1;
        KVAPP::m_bPerformImportedNodeValidation = 0;
    }
    void TearDown() override {
        KVDocument::m_IsApiCall = m_apiCall;
        DocumentFixture::TearDown();
    }

    /// Wider at its floor than at its opening: only the generic hole chains take it.
    static kernel::Shape PlateWithUndercutHole() {
        return testsupport::plateWithRevolvedHole(kSide, kSide, kThickness,
                                                  {{0, 0.003}, {0.004, 0.003}, {0.004, 0.005}, {0.008, 0.005}, {0.008, 0}});
    }

    /// Runs the command with the summary answered by pressing button; the command's result.
    int RunPressing(KVDocument& document, int button) {
        CModalDriverScope driver([&](CWnd& window) {
            ++m_summaries;
            AfxPressButton(window, button);
            return -1;  // never the answer unless the button failed to end the run
        });
        return document.RecognizeAll();
    }

    int m_summaries = 0;

private:
    int m_apiCall = KVDocument::m_IsApiCall;
};

TEST_F(RecognizeAllCommand, AcceptedTheGenericHoleChainAndTheBaseRebuildThePartExactly) {
    KVDocument* document = OpenPrepared(PlateWithUndercutHole(), L"Undercut");
    ASSERT_NE(document, nullptr);
    const double imported = PartVolume(document->GetModelDoc());
    ASSERT_EQ(RunPressing(*document, IDOK), 1) << m_host.LastCreationFailure(m_title);
    EXPECT_EQ(m_summaries, 1) << "the summary is shown once, modally";
    const std::vector<std::wstring> types = SolidFeatureTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), L"Extrusion"), types.end()) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_NE(std::find(types.begin(), types.end(), L"RevCut"), types.end()) << m_host.DescribeHistory(m_title).c_str();
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), imported, imported * 1e-6);
    EXPECT_TRUE(MessageTexts().empty()) << "the mass check finds the part as it was";
}

TEST_F(RecognizeAllCommand, ClosedTheSummaryCreatesNothingAndTheMassCheckStillRuns) {
    KVDocument* document = OpenPrepared(PlateWithUndercutHole(), L"Undercut");
    ASSERT_NE(document, nullptr);
    const std::vector<std::wstring> before = HistoryTypes();
    const double imported = PartVolume(document->GetModelDoc());
    ASSERT_EQ(RunPressing(*document, IDCANCEL), 1);
    EXPECT_EQ(m_summaries, 1);
    EXPECT_EQ(HistoryTypes(), before);
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), imported, imported * 1e-12);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(RecognizeAllCommand, WithImportedPartsValidatedOnlyABareImportedPartIsRecognised) {
    KVAPP::m_bPerformImportedNodeValidation = 1;
    {
        // An imported part with one feature more than its own.
        KVDocument* document = OpenPrepared(PlateWithUndercutHole(), L"Planed");
        ASSERT_NE(document, nullptr);
        MODENT_LIST faces;
        MOD_BODY(document->m_WorkingBody).all_faces(faces);
        IFeature* plane = nullptr;
        ASSERT_EQ(document->GetRefPlaneMgr()->CreateReferencePlane(MOD_FACE(faces[0]), plane), 1);
        ASSERT_NE(plane, nullptr);
        plane->Release();
        const std::vector<std::wstring> before = HistoryTypes();
        EXPECT_EQ(RunPressing(*document, IDOK), 0);
        EXPECT_EQ(m_summaries, 0) << "nothing is recognised";
        EXPECT_EQ(HistoryTypes(), before);
        const std::vector<std::wstring> texts = MessageTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(L"features besides its imported one"), std::wstring::npos) << texts[0].c_str();
        g_pKVApp->removeDoc();
    }
    // The bare imported part is rebuilt; what that leaves is no imported part any more.
    winplatform::ClearMessageBoxRecords();
    KVDocument* document = OpenPrepared(PlateWithUndercutHole(), L"Undercut");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(RunPressing(*document, IDOK), 1);
    EXPECT_EQ(m_summaries, 1);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(RunPressing(*document, IDOK), 0);
    EXPECT_EQ(m_summaries, 1);
    const std::vector<std::wstring> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(L"no imported feature"), std::wstring::npos) << texts[0].c_str();
}

}  // namespace
