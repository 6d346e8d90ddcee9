// The stages of the stage machine that wait for a dialog, run headless: the result dialog of
// the display stage, whose closing runs the terminate stage; the parallel feature tree's
// dialog, whose accepting runs the stage it was given and whose cancelling terminates; and the
// edited feature's definition opened again at the end of an edit.
#include "document/tests/DocumentTestSupport.h"

#include "core/KVDebugVariables.h"
#include "document/CDisplayManager.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/classlib/UserInput.h"
#include "platform/host/IModelDoc2.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "ui/CStep2.h"
#include "platform/windows/HtmlHelp.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <memory>

namespace {

using documenttest::DocumentFixture;

class StageDialogs : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        m_document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
        ASSERT_NE(m_document, nullptr);
        // The tree dialog's map and cancel end the recognition; the document stays for the checks.
        g_pKVApp->SetBodyDiffStatus(0);
    }
    void TearDown() override {
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 0);
        DocumentFixture::TearDown();
    }

    /// The tree stage with the older page switched on, to run stageAfterTree once accepted.
    CPFTreeDialog* OpenTreeDialog(KvStage_e stageAfterTree) {
        SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", 1);
        // An older host, on which extrude nodes keep their boss and cut names.
        m_host.SetRevisionText(std::wstring(L"15.0"));
        EXPECT_EQ(m_document->ProcessShowPFTreeStage(stageAfterTree), 1);
        EXPECT_EQ(m_document->m_nStage, KvStageWait);
        CPFTreeMgr* tree = nullptr;
        m_document->GetParallelFeatureTreeMgr(tree);
        return tree != nullptr ? tree->GetTreeDialog() : nullptr;
    }

    /// Outlives the document, whose interactive feature manager refers to it.
    std::unique_ptr<CInteractiveFeature> m_feature;
};

TEST_F(StageDialogs, TheResultDialogsOkRunsTheStagesOnAndItsCancelAbandonsTheDocument) {
    // A later pass shows its features on the part itself.
    MOD_BODY part;
    ASSERT_EQ(m_document->GetActivePartBody(part), 1);
    CDisplayManager* display = m_document->GetDisplayManager();
    ASSERT_EQ(display->SetBodyToDisplay(part), 1);
    display->GetBodyForProcessing(m_document->m_WorkingBody);
    m_document->GetRefPlaneMgr()->m_nPassNumber = 2;

    // OK ends the display stage and runs the machine on from the interactive stage: the
    // document stays and nothing is journalled after a later pass.
    ASSERT_EQ(m_document->ProcessDisplayFeaturesStage(), 1);
    EXPECT_EQ(m_document->m_nStage, KvStageWait) << "the command waits for the dialog";
    CStep2* dialog = m_document->GetStep2();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    // Nothing recognised yet: the summary says so.
    CString summary;
    dialog->GetDlgItemText(CStep2::IDC_SUMMARY, summary);
    EXPECT_EQ(summary, CString(L"No features were recognised.\n"));
    // Five atomic features, one of them applied already, one generic hole chain and two ribs.
    CAutomaticRecogMgr* automatic = m_document->m_pAutomaticRecogMgr;
    ASSERT_NE(automatic, nullptr);
    automatic->m_nTotalEngineFeatures = 5;
    automatic->m_nTotalPutBack = 1;
    automatic->m_nTotalGenHoleChains = 1;
    automatic->m_nTotalRibs = 2;
    EXPECT_EQ(CStep2::SummaryText(m_document),
              CString(L"5 features were recognised.\n\n2 ribs were recognised.\n\n\n\nFeatures can be recognised "
                      L"interactively as well.\n\n0 features were recognised interactively."));
    automatic->m_nTotalEngineFeatures = automatic->m_nTotalPutBack = automatic->m_nTotalGenHoleChains = 0;
    automatic->m_nTotalRibs = 0;
    // Chamfers and fillets alone are not counted, but the summary is no longer "nothing".
    automatic->m_nTotalChamFils = 1;
    EXPECT_EQ(CStep2::SummaryText(m_document).Left(2), CString(L"0 "));
    automatic->m_nTotalChamFils = 0;
    // Help, by its button or by F1, shows the dialog's topic.
    winplatform::ClearHelpRequests();
    AfxPressButton(*dialog, CStep2::IDC_HELP_BUTTON);
    HELPINFO info{};
    dialog->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    const auto requests = winplatform::HelpRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) EXPECT_EQ(request.data, CStep2::kHelpTopic);
    EXPECT_NE(dialog->m_hWnd, nullptr) << "help leaves the dialog open";
    const std::size_t linesBefore = m_host.MacroLines().size();
    AfxPressButton(*dialog, IDOK);
    EXPECT_EQ(dialog->m_nResult, 1);
    EXPECT_EQ(dialog->m_hWnd, nullptr);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), m_document) << "OK keeps the recognition going";
    EXPECT_EQ(m_document->m_nStage, KvStageWait) << "the interactive stage waits for the page";
    for (std::size_t i = linesBefore; i < m_host.MacroLines().size(); ++i)
        EXPECT_EQ(m_host.MacroLines()[i].find(L"RecognizeFeatures"), std::wstring::npos);

    // Cancel abandons the recognition: the document, and the dialog with it, are deleted.
    ASSERT_EQ(m_document->ProcessDisplayFeaturesStage(), 1);
    dialog = m_document->GetStep2();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    AfxPressButton(*dialog, IDCANCEL);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr) << "Cancel deletes the document";
    m_document = nullptr;
}

TEST_F(StageDialogs, TheTreeStageLeavesItsDialogWithTheStageToRunAndTheTreesValues) {
    CPFTreeDialog* dialog = OpenTreeDialog(KvStageMapFeatures);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    EXPECT_EQ(dialog->GetStageOnAccept(), KvStageMapFeatures);
    CPFTreeMgr* tree = nullptr;
    m_document->GetParallelFeatureTreeMgr(tree);
    ASSERT_NE(tree, nullptr);
    int values[6] = {};
    tree->GetStageValues(values[0], values[1], values[2], values[3], values[4], values[5]);
    for (int i = 0; i < CPFTreeDialog::kStageValueCount; ++i) EXPECT_EQ(dialog->GetStageValue(i), values[i]) << i;
}

TEST_F(StageDialogs, AcceptingTheTreeRunsTheStageItWasGivenAndCancellingTerminates) {
    struct Case {
        const char* name;
        int button;
        bool creates;
    };
    const Case cases[] = {{"accepted", IDOK, true}, {"cancelled", IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPFTreeDialog* dialog = OpenTreeDialog(KvStageMapFeatures);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->m_hWnd, nullptr);
        m_host.ClearCallLog();
        AfxPressButton(*dialog, c.button);
        EXPECT_EQ(m_host.CallCount("IPartDoc::CreateFeatureFromBody") > 0, c.creates) << "the map stage";
        EXPECT_GT(m_host.CallCount("IModelDoc::ForceRebuild"), 0u) << "the terminate stage ran";
        EXPECT_EQ(g_pKVApp->GetRecognitionState(), 2);
    }
}

TEST_F(StageDialogs, AnEditEndsWithTheEditedFeaturesDefinitionOpen) {
    const std::wstring imported = m_host.FeatureHistory(m_title).back().name;
    ASSERT_FALSE(imported.empty());
    m_document->m_strEditedFeatureName = CString(imported.c_str());
    EXPECT_EQ(m_document->PopUpEditDefinition(), 1);
    EXPECT_EQ(m_host.DefinitionBeingEdited(m_title), imported);

    // A feature the host does not find opens nothing, and that is no failure.
    m_host.ClearCallLog();
    m_document->m_strEditedFeatureName = CString(L"NoSuchFeature");
    EXPECT_EQ(m_document->PopUpEditDefinition(), 1);
    EXPECT_EQ(m_host.CallCount("IModelDoc2::EditDefinition"), 0u);
}

TEST_F(StageDialogs, AnEditLeavesTheHostUndoListEmptyUnlessItResizedTheFeature) {
    struct Case {
        const char* name;
        bool current;
        int resized;
        bool recordNamed;
    };
    const Case cases[] = {
        {"no current feature", false, 0, false},
        {"a feature that was not resized", true, 0, false},
        {"a resized feature", true, 1, true},
    };
    CInteractiveFeatureManager* features = m_document->GetInteractiveFeatureManager();
    ASSERT_NE(features, nullptr);
    // The features are made again in the part itself.
    KVDocument::m_bCreateFreshPartDocument = 0;
    CComQIPtr<IModelDoc2> model(m_document->GetModelDoc());
    ASSERT_TRUE(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.current && !m_feature) {
            m_feature = std::make_unique<CInteractiveFeature>(features);
            ASSERT_EQ(features->Add(m_feature.get()), 1);
        }
        if (m_feature) m_feature->SetResizeMark(c.resized);
        ASSERT_EQ(model->StartUndoRecord(), S_OK);
        OperationControls()->SetResizeUndoNamePending(1);
        OperationControls()->SetDoingEditFeature(1);
        const int clearsBefore = m_host.UndoListClearCount(m_title);
        const std::size_t recordsBefore = m_host.UndoRecords(m_title).size();

        m_document->ProcessRecogEditStage();
        OperationControls()->SetDoingEditFeature(0);

        EXPECT_EQ(m_host.UndoListClearCount(m_title) > clearsBefore, !c.recordNamed);
        const std::vector<std::wstring> records = m_host.UndoRecords(m_title);
        ASSERT_EQ(records.size(), recordsBefore + (c.recordNamed ? 1u : 0u));
        if (c.recordNamed) {
            EXPECT_EQ(records.back(), L"KV Resize Feature");
            EXPECT_EQ(OperationControls()->IsResizeUndoNamePending(), 0);
            EXPECT_FALSE(m_host.IsUndoRecordOpen(m_title));
        }
    }
}

}  // namespace
