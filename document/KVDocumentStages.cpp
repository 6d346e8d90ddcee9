// KVDocument: the recognition stage machine, its entries and stage handlers, and the cancel
// and progress polling of the automatic stages.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocumentRunMode.h"
#include "environment/Outcome.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeMgr.h"
#include "modeler/CViewStateSaver.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/WinUser.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IModelView.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "ui/CStep2.h"
#include "ui/KVRestoreAfterBDiffDlg.h"
#include "verification/CMassPropManager.h"
#include "verification/CBodyDiffOptions.h"

int g_bFeatureCreationRunning = 0;

namespace {

using document_detail::IsDoingEditFeature;
using document_detail::MacroRunning;
using document_detail::kMessageCaptionId;

int* g_pOldFeatureEdit = RegisterDebugVariable(L"OLD_FEATURE_EDIT");
int* g_pOldPropertyPage = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

/// The view saver of the start stage that lives beside the document's own until the
/// terminate stage.
CViewStateSaver* g_pProcessViewStateSaver = nullptr;

constexpr UINT kBodyDiffQuestionId = 26014;
constexpr SHORT kHostYes = 6;

/// Whether the active view of the document shows the display state (the host's ids).
bool ViewStateOn(IModelView* view, LONG id) {
    LONG on = 0;
    return SUCCEEDED(view->GetDisplayState(id, &on)) && on == 1;
}

/// Switches the document's view to the display mode the display-state word codes as its
/// mode: 4 wireframe, 8 hidden lines greyed, 16 hidden lines removed, 2 shaded (any other
/// word). False when the host reports failure.
bool ApplyDisplayMode(IModelDoc* document, SHORT word) {
    if (document == nullptr) return false;
    HRESULT result = S_OK;
    switch (word & ~(1 | 32)) {
    case 4: result = document->ViewWireframe(); break;
    case 8: result = document->ViewHiddenLinesGreyed(); break;
    case 16: result = document->ViewHiddenLinesRemoved(); break;
    default: result = document->ViewShaded(); break;
    }
    return result == S_OK;
}

} // namespace

void KVDocument::DeleteProcessViewStateSaver() {
    // A command that ends without its terminate stage (an API run, a run waiting for a page)
    // leaves the saver behind; it must not outlive the document it points to.
    if (g_pProcessViewStateSaver != nullptr && g_pProcessViewStateSaver->GetSavedState().document == this) {
        delete g_pProcessViewStateSaver;
        g_pProcessViewStateSaver = nullptr;
    }
}

// ---- the machine and its entries -------------------------------------------------------------------

int KVDocument::ProcessNextStage() {
    // Each handler stores its next stage before anything that can re-enter the machine, so
    // the code is read afresh after every handler.
    for (;;) {
        switch (static_cast<int>(m_nStage)) {
        case KvStageWait: return 1;
        case KvStageStart: ProcessStartStage(); break;
        case KvStageRecognizeInModeller: RecognizeFeaturesInModeller(); break;
        case KvStageMapFeatures: ProcessMapFeaturesStage(); break;
        case KvStageDisplayFeatures: ProcessDisplayFeaturesStage(); break;
        case KvStageInteractive: ProcessInteractiveFeaturesStage(); break;
        case KvStageRecognizeEditedFeature: ProcessRecogEditStage(); break;
        case KvStageTerminate: ProcessTerminateStage(); break;
        case KvStageBodyDiff: ProcessBodyDiffStage(); break;
        case KvStageShowPFTree: ProcessShowPFTreeStage(m_nStageAfterTree); break;
        case KvStageLocalRecognition: RecognizeLocalFeaturesInModeller(); break;
        case KvStagePropertyManagerUI: ProcessPropertyManagerUIStage(); break;
        default: m_nStage = KvStageWait; break;
        }
    }
}

int KVDocument::RecognizeFeatures() {
    if (CheckFullyConstrainedSketchStatus() == 1) {
        if (g_pKVApp != nullptr) g_pKVApp->SetRecognitionOver();
        return 0;
    }
    if (m_bPerformMassPropertiesCheck == 1 && m_pMassPropManager != nullptr)
        m_pMassPropManager->StoreOriginalProperties();
    ProcessNextStage();
    return 0;
}

int KVDocument::EditFeature() {
    m_bEditFeatureFailedStatus = 0;
    const int savedFreshPart = m_bCreateFreshPartDocument;
    m_bCreateFreshPartDocument = 0;
    RecognizeFeatures();
    m_bCreateFreshPartDocument = savedFreshPart;
    return 0;
}

// ---- the stage handlers ----------------------------------------------------------------------------

int KVDocument::ProcessStartStage() {
    {
        CResourceSwitch resources;
        delete m_pViewStateSaver;
        m_pViewStateSaver = new CViewStateSaver(this);
        delete g_pProcessViewStateSaver;
        g_pProcessViewStateSaver = new CViewStateSaver(this);
    }
    m_nStage = KvStageRecognizeInModeller;
    return 1;
}

int KVDocument::ProcessMapFeaturesStage() {
    g_bFeatureCreationRunning = 1;
    if (g_pKVApp != nullptr) g_pKVApp->DumpSettingsData();
    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->DestroyTreeView();
    CreateFeaturesInModeller();
    g_bFeatureCreationRunning = 0;
    m_nStage = KvStageTerminate;
    return 1;
}

int KVDocument::ProcessDisplayFeaturesStage() {
    if (m_bChange_ViewSettings == 0 && m_pModelDoc) {
        CComPtr<IModelView> view;
        if (m_pModelDoc->GetActiveView(&view) == S_OK && view) {
            // The later affirmative answer wins: wireframe 3, hidden greyed 4, hidden removed
            // 5, shaded 2; the two further states add their bits.
            SHORT word = 0;
            const std::pair<LONG, SHORT> modes[] = {{3, 4}, {4, 8}, {5, 16}, {2, 2}};
            for (const auto& [id, value] : modes)
                if (ViewStateOn(view, id)) word = value;
            if (ViewStateOn(view, 1)) word |= 1;
            if (ViewStateOn(view, 6)) word |= 32;
            m_nViewDisplayState = word;
        }
    }

    const int shown = DisplayFeaturesOnBody();
    if (m_bChange_ViewSettings == 1 && m_pViewStateSaver != nullptr) m_pViewStateSaver->Restore(1);

    if (shown != 1) {
        PostProcessDisplayFeaturesStage();
        m_nStage = KvStageInteractive;
        return 1;
    }

    CResourceSwitch resources;
    if (m_bChange_ViewSettings == 1) {
        ApplyDisplayMode(m_pModelDoc, 2);
        ViewIsometric();
        ViewZoomToFit();
    }
    // The stage waits for the dialog, whose closing runs the terminate stage.
    m_nStage = KvStageWait;
    delete m_pResultDialog;
    m_pResultDialog = new CStep2(this);
    m_pResultDialog->CreateModeless();
    return 1;
}

int KVDocument::PostProcessDisplayFeaturesStage() {
    if (!MacroRunning()) CleanupDisplayFeaturesOnBody();
    m_nStage = KvStageInteractive;
    return 1;
}

int KVDocument::ProcessInteractiveFeaturesStage() {
    if (m_bUndoStateTaken != 0 || m_bSkipInteractiveUndo != 0) {
        m_bUndoStateTaken = 0;
        m_bSkipInteractiveUndo = 0;
    } else {
        AddtoUndoRedoList(m_WorkingBody.data());
    }

    // Opening the dialog or the page puts the document in page mode, which decides the next
    // stage; the user's actions there resume the machine only later.
    const int result = StartInteractiveRecognition();
    if (IsDoingEditFeature()) {
        m_nStage = KvStageRecognizeEditedFeature;
    } else if (m_bPropertyPageMode == 1) {
        m_nStage = KvStageWait;
    } else {
        m_nStageAfterTree = KvStageMapFeatures;
        m_nStage = KvStageShowPFTree;
    }
    return result;
}

int KVDocument::ProcessRecogEditStage() {
    CWaitCursor wait;
    int result = 0;
    if (m_pInteractiveRecogMgr != nullptr) {
        result = RecognizeEditedFeature(*g_pOldFeatureEdit == 0);
        CKVFeatureControls::GetInstance()->SetEditFeatureRecognized(result);
    }

    m_nStage = KvStageMapFeatures;
    ProcessNextStage();

    if (*g_pOldFeatureEdit == 0) {
        // A resized feature keeps the host's undo record of the edit, closed under its name;
        // otherwise the edit leaves nothing to undo.
        CInteractiveFeature* current = nullptr;
        if (CInteractiveFeatureManager* features = GetInteractiveFeatureManager()) features->GetCurrent(current);
        IModelDoc2* model = GetModelDoc2();
        CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
        if (current == nullptr || current->GetResizeMark() == 0) {
            if (model != nullptr) model->ClearUndoList();
        } else if (controls->IsResizeUndoNamePending() != 0) {
            VARIANT_BOOL ended = VARIANT_FALSE;
            if (model != nullptr) model->EndUndoRecord(CComBSTR(L"KV Resize Feature"), &ended);
            controls->SetResizeUndoNamePending(0);
        }
    }
    return result;
}

int KVDocument::ProcessTerminateStage() {
    if (m_nErrorCode == 0 && m_bPerformMassPropertiesCheck == 1 && m_pMassPropManager != nullptr)
        m_pMassPropManager->StoreFinalProperties();
    DumpStatistics();
    CleanupFeaturesInModeller();

    delete m_pViewStateSaver;
    m_pViewStateSaver = nullptr;
    delete g_pProcessViewStateSaver;
    g_pProcessViewStateSaver = nullptr;

    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->DestroyTreeView();
    RestorePartStatus();
    if (g_pKVApp != nullptr) g_pKVApp->SetRecognitionOver();

    const bool editing = IsDoingEditFeature();
    if (editing) {
        PopUpEditDefinition();
        m_nStage = KvStageWait;
    } else if (m_bPerformBodyDiff == 1 && m_bCreateFreshPartDocument == 1) {
        m_nStage = KvStageBodyDiff;
    } else {
        m_nStage = KvStageWait;
    }

    if (SetFaceMap() == 0) return 0;

    if (!editing) {
        setDimensionsAndRelations();
        IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
        CComPtr<IModelDoc> active;
        if (host != nullptr && host->GetActiveDocument(&active) == S_OK && active) {
            VARIANT_BOOL rebuilt = VARIANT_FALSE;
            active->ForceRebuild(0, &rebuilt);
        }
    }
    return 1;
}

int KVDocument::PopUpEditDefinition() {
    CWaitCursor wait;
    if (m_strEditedFeatureName.IsEmpty() || !m_pModelDoc) return 1;
    CComBSTR name(m_strEditedFeatureName.GetString());
    CComBSTR type(L"BODYFEATURE");
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (m_pModelDoc->SelectByID(name, type, 0, 0, 0, VARIANT_FALSE, 0, &selected) != S_OK || selected != VARIANT_TRUE)
        return 1;
    setDimensionsAndRelations();
    selected = VARIANT_FALSE;
    m_pModelDoc->SelectByID(name, type, 0, 0, 0, VARIANT_FALSE, 0, &selected);
    VARIANT_BOOL opened = VARIANT_FALSE;
    if (IModelDoc2* model = GetModelDoc2()) model->EditDefinition(&opened);
    return 1;
}

int KVDocument::ProcessBodyDiffStage() {
    m_nStage = KvStageWait;
    if (!m_pOriginalPartDoc || m_bFreshPartCreated != 1 || !m_pPartDoc || m_ppBodies != nullptr ||
        m_bHasDeleteFacesFeature == 0)
        return 1;

    if (!MacroRunning()) {
        CResourceSwitch resources;
        const UINT answer = Outcome(0, SeverityQuestion).Display(kBodyDiffQuestionId, kMessageCaptionId);
        m_bProceedWithBodyDiff = answer == kHostYes ? 1 : 0;
        if (g_pKVApp != nullptr) g_pKVApp->SetProceedWithBodyDiffOption(m_bProceedWithBodyDiff);
    }
    if (m_bProceedWithBodyDiff != 1) return 1;

    int compared = 0;
    {
        CWaitCursor wait;
        compared = CompareBodiesWithOriginal();
    }
    if (compared != 1) return 1;

    if (!ApplyDisplayMode(m_pModelDoc, 2)) {
        SetAllFacesToPartColor();
        return 1;
    }
    CResourceSwitch resources;
    delete m_pRestoreDialog;
    m_pRestoreDialog = new KVRestoreAfterBDiffDlg(this);
    // During a replay the window exists but stays hidden: the replayed restore closes the run.
    m_pRestoreDialog->CreateModeless(!MacroRunning());
    if (g_pKVApp != nullptr) g_pKVApp->SetBodyDiffStatus(0);
    m_nStage = KvStageWait;
    return 1;
}

int KVDocument::ProcessShowPFTreeStage(KvStage_e stageAfterTree) {
    if (*g_pOldPropertyPage == 0) {
        m_nStage = KvStageWait;
        return 1;
    }
    DisplayOriginalBody();
    {
        CResourceSwitch resources;
        if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->CreateTreeView();
    }
    POSITION lastActive = nullptr;
    GetLastActiveFeaturePosition(lastActive);
    int stageValues[6] = {};
    if (m_pPFTreeMgr != nullptr) {
        {
            CWaitCursor wait;
            m_pPFTreeMgr->BuildTree(lastActive, m_CommonFeatureList, m_WorkingBody, m_BaseFeatureList,
                                    m_BaseFeatureList.IsEmpty() ? 0 : 1, nullptr);
        }
        m_pPFTreeMgr->LinkFacesToPart();
        // The view's items when it has a window, else every node of the tree.
        if (m_pPFTreeMgr->MapTreeItemFacesToHighlightBody() == 0) m_pPFTreeMgr->MapFeatureFacesToHighlightBody();
        m_pPFTreeMgr->GetStageValues(stageValues[0], stageValues[1], stageValues[2], stageValues[3], stageValues[4],
                                     stageValues[5]);
    }

    if (IsDoingEditFeature()) {
        m_nStage = stageAfterTree;
        ProcessNextStage();
        return 1;
    }
    // The command waits for the dialog: accepting it runs stageAfterTree, cancelling it the
    // terminate stage.
    m_nStage = KvStageWait;
    if (m_pPFTreeMgr != nullptr) {
        auto* dialog = new CPFTreeDialog(this);
        m_pPFTreeMgr->SetTreeDialog(dialog);
        dialog->SetStageOnAccept(stageAfterTree);
        const int handed[CPFTreeDialog::kStageValueCount] = {stageValues[0], stageValues[1], stageValues[2],
                                                             stageValues[3], stageValues[4]};
        dialog->SetStageValues(handed);
        dialog->CreateModeless(MacroRunning());
    }
    return 1;
}

int KVDocument::ProcessPropertyManagerUIStage() {
    const int skippedPageUndo = m_bSkipPageUndo;
    if (m_bUndoStateTaken != 0 || m_bSkipInteractiveUndo != 0 || m_bSkipPageUndo != 0) {
        m_bUndoStateTaken = 0;
        m_bSkipInteractiveUndo = 0;
        m_bSkipPageUndo = 0;
    } else {
        AddtoUndoRedoList(m_WorkingBody.data());
    }

    if (m_bRecognizeInteractiveFeatures == 0) {
        // No page opens to take the command further: it ends here, or the machine would run
        // this stage for ever.
        m_nStage = KvStageTerminate;
        return 1;
    }

    PreparePartForIFR();
    ClearSelection();
    if (m_pPFTreeMgr != nullptr) m_pPFTreeMgr->DestroyTreeView();
    if (ShowPropertyManagerPage() == 0) {
        // Without a page nothing can take the command further: it ends as with interactive
        // recognition off, and the document never enters page mode.
        m_nStage = KvStageTerminate;
        return 0;
    }
    m_bPropertyPageMode = 1;
    m_nStage = KvStageWait;
    if (skippedPageUndo != 1) CreateGraphicsView();
    return 1;
}

// ---- what the stages ask of interactive recognition and verification ----------------------------------
// Interactive recognition is the interactive recognition manager's; the body comparison compares
// the rebuilt part with the original document's.

int KVDocument::StartInteractiveRecognition() {
    if (m_pInteractiveRecogMgr == nullptr) return 0;
    return m_pInteractiveRecogMgr->StartInteractiveRecognition();
}

int KVDocument::RecognizeEditedFeature(bool editedRegion) {
    if (m_pInteractiveRecogMgr == nullptr) return 0;
    return editedRegion ? m_pInteractiveRecogMgr->RecognizeEditedFeatureRegion()
                        : m_pInteractiveRecogMgr->RecognizeInteractiveFeature();
}

int KVDocument::ShowPropertyManagerPage() {
    if (m_pInteractiveRecogMgr == nullptr) return 0;
    return m_pInteractiveRecogMgr->ShowPropertyManagerPage();
}

int KVDocument::CompareBodiesWithOriginal() {
    // The options never change after they are made: a fresh holder compares as the
    // application's does.
    CBodyDiffOptions options;
    return options.CompareBodies(m_pOriginalModelDoc, m_pModelDoc, m_pOriginalPartDoc, m_pPartDoc);
}

// ---- cancel and progress ------------------------------------------------------------------------------

int KVDocument::StartAFRCancel() {
    if (m_IsApiCall == 1) return 1;
    m_bCancelled = 0;
    KVCancelDialog& dialog = KVCancelDialog::GetInstance();
    if (dialog.GetSafeHwnd() == nullptr) {
        CResourceSwitch resources;
        if (dialog.CreateModeless(AfxGetMainWnd()) == 1) dialog.ShowWindow(SW_SHOW);
    }
    dialog.IsCancelRequested();
    return 1;
}

int KVDocument::IsAFRCancelRequested() {
    m_bCancelled = KVCancelDialog::GetInstance().IsCancelRequested();
    if (m_bCancelled == 1) m_nErrorCode = KVErrorCancelled;
    return m_bCancelled;
}

int KVDocument::IsAFRStopRequested() { return 0; }

int KVDocument::EndAFRCancel() {
    KVCancelDialog& dialog = KVCancelDialog::GetInstance();
    if (dialog.IsCancelRequested() != 1 && dialog.GetSafeHwnd() != nullptr) dialog.DestroyWindow();
    return 1;
}

int KVDocument::UpdateProgress(int position) {
    // The dialog keeps the position and moves its bar while its window is shown.
    KVCancelDialog::GetInstance().SetProgressPos(position);
    return 1;
}
