// KVDocument: construction, destruction, the host document it works on, its progress and
// cancel polling, and the class-wide switches with their values at load.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "core/KVModelessDlg.h"
#include "document/KVCancelDialog.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "ui/ui_GraphicsView.h"

IMPLEMENT_DYNAMIC(KVDocument, CObject)

int KVDocument::m_bRecognizeAutomaticFeatures = 1;
int KVDocument::m_bRecognizeInteractiveFeatures = 1;
int KVDocument::m_bRecognizeBasicFeatures = 1;
int KVDocument::m_bRecognizeHoles = 1;
int KVDocument::m_bRecognizeChamFil = 1;
int KVDocument::m_bRecoginzeRibFeatures = 1;
int KVDocument::m_bRecognizeDrafts = 1;
int KVDocument::m_bRecognizeRevolves = 1;
int KVDocument::m_bRecognizeSheetMetal = 0;
int KVDocument::m_bRecognizeSketchedBends = 0;
int KVDocument::m_bRecognizeAutoHemBends = 0;
int KVDocument::m_bRecognizeAutoEdgeBends = 0;
int KVDocument::m_bRecognizeBaseFlange = 0;
int KVDocument::m_bCombineFilletsAutomatic = 1;
int KVDocument::m_bCombineChamfersAutomatic = 1;
int KVDocument::m_bCombineHolesAutomatic = 1;
int KVDocument::m_bAllowWizardHoleRecognition = 1;
int KVDocument::m_bAddRemoveVolumes = 1;
int KVDocument::m_bAllowFailedFeatureCreation = 0;
int KVDocument::m_bPerformFeatCountCheck = 1;
int KVDocument::m_bPerformFeatureIntrusionCheck = 1;
int KVDocument::m_bPerformBodyCheck = 0;
int KVDocument::m_bPerformBodyDiff = 0;
int KVDocument::m_bProceedWithBodyDiff = 0;
int KVDocument::m_bPerformMassPropertiesCheck = 0;
int KVDocument::m_bCreateFreshPartDocument = 1;
int KVDocument::m_bRestorePartOnError = 1;
int KVDocument::m_bDumpStatistics = 0;
int KVDocument::m_bVisibilityControl = 0;
int KVDocument::m_bChange_ViewSettings = 0;
int KVDocument::m_bDumpBodyBeforeEachStage = 0;
int KVDocument::m_bAddConstraintsToSketch = 1;
int KVDocument::m_bAutoConstrainAll = 1;
int KVDocument::m_bMapCylindricalHolesAsSimpleHoles = 0;
int KVDocument::m_bShowRecognizedFeatures = 1;
int KVDocument::m_bClearUndoList = 1;
int KVDocument::m_bIsToolBarActive = 1;
int KVDocument::m_bPropertyPageActive = 0;
int KVDocument::m_bKVTreeEnabled = 0;
int KVDocument::m_bGenerateFeatInfo = 0;
bool KVDocument::m_bArePartNotificationsEnabled = true;
int KVDocument::m_IsApiCall = 0;
int KVDocument::m_nAcitveBodyIndex = -1;
int KVDocument::m_bEditFeatureFailedStatus = 0;

KVDocument::KVDocument() {
    m_pMultiBodyMgr = new CMultiBodyMgr(this);
    // Every document object registers a fresh host attribute definition.
    if (g_pKVApp != nullptr) g_pKVApp->InitZRVAttribDefs();
}

KVDocument::KVDocument(IModelDoc* modelDoc) : m_pOriginalModelDoc(modelDoc), m_pModelDoc(modelDoc) {
    if (m_pModelDoc) m_pModelDoc.QueryInterface(&m_pModelDoc2);
    m_pMultiBodyMgr = new CMultiBodyMgr(this);
    if (g_pKVApp != nullptr) g_pKVApp->InitZRVAttribDefs();
}

KVDocument::~KVDocument() {
    delete m_pMultiBodyMgr;
    m_pMultiBodyMgr = nullptr;
    DestroyGraphicsView();
    m_pModelDoc2.Release();
    m_pModelDoc.Release();
    m_pOriginalModelDoc.Release();
    m_bFreshPartCreated = 0;
    FreeActiveModelessDlg();
}

IModelDoc* KVDocument::GetModelDoc() const { return m_pModelDoc; }

IModelDoc* KVDocument::GetOriginalModelDoc() const { return m_pOriginalModelDoc; }

IModelDoc2* KVDocument::GetModelDoc2() {
    if (!m_pModelDoc2 && m_pModelDoc) m_pModelDoc.QueryInterface(&m_pModelDoc2);
    return m_pModelDoc2;
}

IModelDoc* KVDocument::GetFreshPartDocument() const {
    return m_bFreshPartCreated != 0 && m_pModelDoc.p != m_pOriginalModelDoc.p ? m_pModelDoc.p : nullptr;
}

SHORT KVDocument::IsZQDocumentViewOnly() {
    if (!m_pModelDoc) return 0;
    SHORT viewOnly = 0;
    if (FAILED(m_pModelDoc->IsViewOnly(&viewOnly))) return 0;
    return viewOnly;
}

int KVDocument::InitBody() { return 0; }

int KVDocument::RecognizeFeatures() {
    if (g_pKVApp != nullptr) g_pKVApp->SetRecognitionOver();
    return 1;
}

void KVDocument::ClearUndoList() {}

int KVDocument::GetNextAttributeID() { return m_nNextAttributeID++; }

int KVDocument::UpdateProgress(int position) {
    KVCancelDialog::GetInstance().SetProgressPos(position);
    return 1;
}

int KVDocument::IsAFRCancelRequested() {
    m_bCancelled = KVCancelDialog::GetInstance().IsCancelRequested();
    if (m_bCancelled == 1) m_nErrorCode = 1;
    return m_bCancelled;
}

int KVDocument::IsAFRStopRequested() { return 0; }

int KVDocument::DestroyGraphicsView() {
    delete m_pGraphicsView;
    m_pGraphicsView = nullptr;
    return 1;
}

ui_GraphicsView* KVDocument::GetGraphicsView() const { return m_pGraphicsView; }

CMultiBodyMgr* KVDocument::GetMultiBodyMgr() const { return m_pMultiBodyMgr; }
