// The application and the host's part documents: the current document of a command (at most
// one, with its host references), the recognition command on view-only and editable parts with
// the host's toggle preference 97, the end of a recognition, recognition when a part opens, and
// the one-time part initialisation.
#include "core/tests/AppCoreTestSupport.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "verification/KVFeatureCopier.h"

#include "core/KVThinDocManager.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "platform/com/ComTypes.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"

namespace {

using appcoretest::AppCoreEnvironment;

class Documents : public AppCoreEnvironment {
protected:
    // The application starts with no document open. Each test opens what it needs afterwards, so
    // the part initialisation has not yet met a part.
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
    }
};

TEST_F(Documents, WithoutAnActiveDocumentNoDocumentIsMade) {
    EXPECT_EQ(g_pKVApp->createDoc(), nullptr);
    EXPECT_EQ(g_pKVApp->ExtractFeatures(), 0);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
}

TEST_F(Documents, CreatingADocumentWhileOneIsCurrentReleasesTheOldOne) {
    OpenPlate(L"First");
    CComPtr<IModelDoc> first = m_host.FindDocument(L"First");
    // The baseline is taken after the local pointer has its own reference, so later differences
    // come from the application alone.
    const ULONG firstReferences = References(first);
    KVDocument* older = g_pKVApp->createDoc();
    ASSERT_NE(older, nullptr);
    EXPECT_GT(References(first), firstReferences);

    OpenPlate(L"Second");
    KVDocument* newer = g_pKVApp->createDoc();
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), newer);
    // Back to the baseline: making the second document gave up every reference the first had
    // taken. The pointer older must not be used from here on.
    EXPECT_EQ(References(first), firstReferences);
    EXPECT_EQ(newer->GetModelDoc(), m_host.FindDocument(L"Second").p);
    EXPECT_EQ(g_pKVApp->removeDoc(), 1);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
}

TEST_F(Documents, TheAccessorsReachTheCurrentDocumentsManagersAndNothingWithoutOne) {
    EXPECT_EQ(GetActiveFaceColorManager(), nullptr);
    EXPECT_EQ(GetActiveIAFeatDlg(), nullptr);
    EXPECT_EQ(GetActivePFTreeWindow(), nullptr);
    EXPECT_EQ(GetActivePFTreeObject(), nullptr);
    EXPECT_EQ(GetActiveGraphicsView(), nullptr);
    OpenPlate(L"Plate");
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(GetActiveFaceColorManager(), document->GetFaceColorManager());
    EXPECT_EQ(GetActiveIAFeatDlg(), document->GetIAFeatDlg());
    EXPECT_EQ(GetActiveGraphicsView(), document->GetGraphicsView());
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    // The tree manager may be absent. The dialog is then null, and both tree accessors are
    // expected to answer null as well.
    CPFTreeDialog* dialog = tree != nullptr ? tree->GetTreeDialog() : nullptr;
    EXPECT_EQ(GetActivePFTreeObject(), dialog);
    EXPECT_EQ(GetActivePFTreeWindow(), static_cast<CWnd*>(dialog));
    EXPECT_EQ(g_pKVApp->removeDoc(), 1);
    EXPECT_EQ(GetActiveFaceColorManager(), nullptr);
}

TEST_F(Documents, AViewOnlyPartIsRefusedAndItsToggleLeftAlone) {
    m_host.SetViewOnly(OpenPlate(), true);
    m_host.SetToggle(97, 1);
    // The log is cleared after the test's own toggle set-up, so the counts below hold only the
    // calls made by the command. Neither a read nor a write of the toggle is allowed, which means
    // the refusal comes before the preference is looked at.
    m_host.ClearCallLog();
    EXPECT_EQ(g_pKVApp->ExtractFeatures(), 0);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
    EXPECT_EQ(m_host.CallCount("IZanthec::SetToggle"), 0u);
    EXPECT_EQ(m_host.CallCount("IZanthec::GetToggle"), 0u);
}

TEST_F(Documents, ARefusedBodyPreparationGivesTheToggleBack) {
    OpenPlate();
    m_host.SetToggle(97, 1);
    m_host.ClearCallLog();
    EXPECT_EQ(g_pKVApp->ExtractFeatures(), 0);
    EXPECT_EQ(m_host.Toggle(97), 1);
    // One call changes the toggle and one puts it back. The final value alone would not show that
    // it had been touched.
    EXPECT_EQ(m_host.CallCount("IZanthec::SetToggle"), 2u);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
}

TEST_F(Documents, AFinishedRecognitionEndsAndAWaitingOneKeepsItsDocument) {
    OpenPlate();
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    // PostExtractFeatures answers 1 in all three steps of this test, so only the current document
    // tells the outcomes apart. It is let go only when the recognition is over and the body
    // difference status is also 1; either one missing keeps it.
    EXPECT_EQ(g_pKVApp->PostExtractFeatures(), 1);
    EXPECT_EQ(GetActiveKVDocument(), document);

    g_pKVApp->SetRecognitionOver();
    g_pKVApp->SetBodyDiffStatus(0);
    EXPECT_EQ(g_pKVApp->PostExtractFeatures(), 1);
    EXPECT_EQ(GetActiveKVDocument(), document);

    g_pKVApp->SetBodyDiffStatus(1);
    EXPECT_EQ(g_pKVApp->PostExtractFeatures(), 1);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
}

TEST_F(Documents, NotRecognisingOnOpenStoresTheChoiceInBothPlaces) {
    OpenPlate();
    EXPECT_EQ(g_pKVApp->ExtractFeaturesOnOpenPart(true, false), 1);
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, 0);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetPromptFileOpen(), 0);
}

TEST_F(Documents, TheClosedGateStopsRecognitionOnOpenWhileTheImportedNodeIsChecked) {
    OpenPlate();
    // The flag serves as a witness. The recognition command sets it to 0, so a value still at 1
    // proves that the command was not reached.
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    EXPECT_EQ(g_pKVApp->ExtractFeaturesOnOpenPart(false, true), 0);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
    // The recognition command was not run: it would have switched automatic recognition off.
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 1);

    // With the validation switched off, the same arguments go through to the command, which clears
    // the flag.
    KVAPP::m_bPerformImportedNodeValidation = 0;
    EXPECT_EQ(g_pKVApp->ExtractFeaturesOnOpenPart(false, true), 1);
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 0);
}

TEST_F(Documents, APartOfTwoSolidsIsNotRecognisedOnOpenWithoutTraxel) {
    ASSERT_EQ(g_pKVApp->GetFeatureCopier()->Unload(), 1);
    const auto first = kernel::makeBox(kernel::Point{0, 0, 0}, 0.01, 0.01, 0.01);
    // The second cube starts at x = 0.05 while the first ends at 0.01, so fusing them gives one
    // shape that still holds two separate solids.
    const auto second = kernel::makeBox(kernel::Point{0.05, 0, 0}, 0.01, 0.01, 0.01);
    ASSERT_TRUE(first.ok() && second.ok());
    const auto both = kernel::fuse(*first, *second);
    ASSERT_TRUE(both.ok());
    ASSERT_TRUE(m_host.OpenPartFromShape(*both, L"Pair").ok());
    // Set to 1 again as the witness: it stays 1 for the pair and drops to 0 once the single plate
    // reaches the command.
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    EXPECT_EQ(g_pKVApp->ExtractFeaturesOnOpenPart(true, true), 0);
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 1);

    // One solid goes through to the recognition command.
    OpenPlate();
    EXPECT_EQ(g_pKVApp->ExtractFeaturesOnOpenPart(true, true), 1);
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 0);
}

TEST_F(Documents, ThePartInitialisationWaitsForAPart) {
    // SetUp has already started the application without a document, so it is shut down first and
    // started again with an assembly active.
    UnInitializeApp();
    m_host.NewDocument(hostapi::kDocumentAssembly, L"Assembly");
    m_host.ClearCallLog();
    ASSERT_EQ(Start(), 1);
    // A document was built and deleted for the assembly, but the modeler was not handed over.
    EXPECT_EQ(m_host.CallCount("IZanthec::GetModeler"), 0u);
    EXPECT_EQ(g_pKVApp->GetThinDocManager()->GetCount(), 0);

    OpenPlate();
    m_host.ClearCallLog();
    // The first change to a part does the postponed work: the modeler is fetched once and one thin
    // document manager entry appears. The second notification must find it done and add nothing.
    OnActiveDocChangeNotify();
    EXPECT_EQ(m_host.CallCount("IZanthec::GetModeler"), 1u);
    EXPECT_EQ(g_pKVApp->GetThinDocManager()->GetCount(), 1);
    m_host.ClearCallLog();
    OnActiveDocChangeNotify();
    EXPECT_EQ(m_host.CallCount("IZanthec::GetModeler"), 0u);
    EXPECT_EQ(g_pKVApp->GetThinDocManager()->GetCount(), 1);
}

TEST_F(Documents, TheDocumentAnswersTheHostsViewOnlyState) {
    const std::wstring title = OpenPlate();
    KVDocument* document = g_pKVApp->createDoc();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->IsZQDocumentViewOnly(), 0);
    m_host.SetViewOnly(title, true);
    EXPECT_EQ(document->IsZQDocumentViewOnly(), 1);
    // The part is still view-only in the host, but a failed query counts as not view-only. The
    // earlier answer of 1 is not remembered.
    m_host.FailCall("IModelDoc::IsViewOnly", E_FAIL);
    EXPECT_EQ(document->IsZQDocumentViewOnly(), 0);
    // Each call hands out the current number and moves on, starting from 0 for a new document.
    EXPECT_EQ(document->GetNextAttributeID(), 0);
    EXPECT_EQ(document->GetNextAttributeID(), 1);
    // A part of one solid counts as no multi-body part at all.
    EXPECT_EQ(document->GetMultiBodyMgr()->GetNumSolidBodies(), 0);
}

}  // namespace
