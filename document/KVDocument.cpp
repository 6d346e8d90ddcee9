// KVDocument: construction and destruction with the per-document managers, the accessors and
// small operations of the document object, and the class-wide switches with their values at
// load.
#include "document/KVDocument.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVModelessDlg.h"
#include "document/KVDocumentSettings.h"
#include "document/KVFaceColorMgr.h"
#include "document/KVSelectionManager.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/KVFeature.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "recognition/families/CDraftsManager.h"
#include "recognition/families/CLoftManager.h"
#include "recognition/families/CRevolvesMgr.h"
#include "recognition/families/CSweepManager.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/patterns/CGenFeatMgr.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "ui/CStep2.h"
#include "ui/CZqApiUndoHandler.h"
#include "ui/KVRestoreAfterBDiffDlg.h"
#include "ui/ui_GraphicsView.h"
#include "modeler/CViewStateSaver.h"
#include "verification/CMassPropManager.h"

// Builds, hands out and tears down the object that holds one recognition command's state on a host
// part. The constructor that takes a host document creates the managers as raw pointers, each
// given the document itself, and the destructor frees them after the lists and dialogs. Accessors
// lend out pointers without adding a reference, and those for ribs, chamfers, general holes and
// patterns go through the automatic recognition manager. Interfaces of the working document are
// queried once and then kept. The switches are static, so a change made for one document holds for
// every other in the process.
IMPLEMENT_DYNAMIC(KVDocument, CObject)

int KVDocument::m_bRecognizeAutomaticFeatures = 1;
int KVDocument::m_bRecognizeInteractiveFeatures = 1;
int KVDocument::m_bRecognizeBasicFeatures = 1;
int KVDocument::m_bRecognizeHoles = 1;
int KVDocument::m_bRecognizeChamFil = 1;
int KVDocument::m_bRecoginzeRibFeatures = 1;
int KVDocument::m_bRecognizeDrafts = 1;
int KVDocument::m_bRecognizeRevolves = 1;
// The five sheet-metal switches load as 0, while the recognition switches above them load as 1.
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
// Static like the rest, so the constructor for a host document sets it back to true; a document
// that ended with notifications off does not silence the next one.
bool KVDocument::m_bArePartNotificationsEnabled = true;
int KVDocument::m_IsApiCall = 0;
// -1 because 0 is already the index of a real body.
int KVDocument::m_nAcitveBodyIndex = -1;
int KVDocument::m_bEditFeatureFailedStatus = 0;
int KVDocument::once_done = 0;

namespace {

/// The host's length-unit code of a part; this host measures every part in metres.
constexpr int kLengthUnitMetres = 2;

// Deletion needs the complete type, or the destructor would not run; that is why the headers of
// the managers and dialogs are included above. Taking the pointer by reference lets the member
// itself become null, so a second call on it does nothing.
template <class T>
void DeleteAndClear(T*& object) {
    delete object;
    object = nullptr;
}

} // namespace

// ---- construction and destruction ----------------------------------------------------------------

KVDocument::KVDocument() {
    // No host document is set here, so GetModelDoc2 and GetPartDoc answer null, as do the manager
    // accessors other than the tree's. The destructor runs for such a document too and must cope
    // with the null members.
    CKVFeatureControls::GetInstance()->SetLengthUnit(kLengthUnitMetres);
    m_pPFTreeMgr = new CPFTreeMgr(this);
}

// Original and working document start as the same pointer; they differ only once the working one
// is replaced by a fresh part.
KVDocument::KVDocument(IModelDoc* modelDoc) : m_pOriginalModelDoc(modelDoc), m_pModelDoc(modelDoc) {
    // The result is not needed here: if the query gives nothing, GetModelDoc2 tries again on its
    // first call.
    if (m_pModelDoc) m_pModelDoc.QueryInterface(&m_pModelDoc2);
    // The host offers no length-unit query: its parts are all in metres.
    CKVFeatureControls::GetInstance()->SetLengthUnit(kLengthUnitMetres);
    // C++ does not run the destructor of an object whose constructor throws, so the managers
    // already built must be freed here before the exception goes on. Those not yet built are still
    // null from their member initialisers, and deleting null does nothing.
    try {
        // The display manager, the colour managers and the highlighter come with the services
        // block; the rest in the order the managers expect to find one another.
        m_bArePartNotificationsEnabled = true;
        // Each manager receives a document that is still being built. A manager constructor that
        // asks for one created further down gets null, so changing this order can change what they
        // find.
        m_pDocFeatureManager = new CInteractiveFeatureManager(this);
        m_pMassPropManager = new CMassPropManager(this);
        m_pSelectionManager = new KVSelectionManager(this);
        m_pInteractiveRecogMgr = new CInteractiveRecogMgr(this);
        m_pAutomaticRecogMgr = new CAutomaticRecogMgr(this);
        m_pLocalRecogMgr = new CLocalFeatureRecogMgr(this);
        m_pUdfRecogMgr = new CUdfRecogMgr(this);
        m_pHolesManager = new CHolesManager(this);
        m_pSweepManager = new CSweepManager(this);
        m_pLoftManager = new CLoftManager(this);
        m_pRevolvesMgr = new CRevolvesMgr(this);
        m_pMultiBodyMgr = new CMultiBodyMgr(this);
        m_pGenFeatMgr = new CGenFeatMgr(this);
        m_pDraftsManager = new CDraftsManager(this);
        // The flag is process-wide; clearing it makes the once-per-run preparation of creation due
        // again for the new document.
        once_done = 0;
        if (g_pKVApp != nullptr) g_pKVApp->InitZRVAttribDefs();
        m_pPFTreeMgr = new CPFTreeMgr(this);
    } catch (...) {
        DeleteManagers();
        throw;
    }
}

// The order matters. Body attributes go first, while the host interfaces and managers still exist.
// The feature lists and reference planes are freed before DeleteManagers, because the plane list
// belongs to the automatic manager. The services block is a member, so its display and colour
// managers outlive this whole body and are destroyed after it.
KVDocument::~KVDocument() {
    RemoveAttributesOnBody();

    DeleteAndClear(m_pDocumentSettings);
    // DeleteManagers deletes this one again later, as it does the document's feature manager; both
    // are null by then, so the repeat has no effect.
    DeleteAndClear(m_pMassPropManager);
    DeleteAndClear(m_pViewStateSaver);
    DeleteProcessViewStateSaver();
    DeleteAndClear(m_pResultDialog);
    DeleteAndClear(m_pRestoreDialog);
    // The host keeps its own reference to the undo handler of an edit while it keeps the step.
    if (m_pEditUndoHandler != nullptr) m_pEditUndoHandler->InternalRelease();
    m_pEditUndoHandler = nullptr;

    // The working interfaces are released only when they are others than the original ones;
    // CComPtr keeps one reference per holder, so releasing each holder is that rule.
    m_pOriginalPartDoc.Release();
    m_pOriginalModelDoc.Release();
    // From here GetModelDoc, GetModelDoc2 and GetPartDoc answer null, so the clean-up steps below
    // cannot reach the host document through them.
    m_pModelDoc.Release();
    m_pPartDoc.Release();
    m_pModelDoc2.Release();

    DeleteAndClear(m_pDocFeatureManager);
    m_bFreshPartCreated = 0;

    // The planes are kept by the automatic manager, which a document built without a host part
    // does not have.
    if (m_pAutomaticRecogMgr != nullptr) DeleteRefPlanesList();
    CleanupUndoRedoList();
    ClearDependencyLists(0);
    CleanupCommonFeatureList();
    // Base features that no terminate stage cleaned up (an API run) go with the document.
    CleanupBaseFeatureInModeller();

    DeleteManagers();
    FreeActiveModelessDlg();

    // Cleared without deletion, as the document does not own the feature being created.
    m_pCurrentFeature = nullptr;
    m_pSavedListPosition = nullptr;
    ReleaseBodyArray();
    m_pImportedFeature.Release();
    m_pFirstBodyItem.Release();
    DestroyGraphicsView();
}

// Serves both the destructor and a constructor that failed halfway, so any of these members may be
// null.
void KVDocument::DeleteManagers() {
    DeleteAndClear(m_pAutomaticRecogMgr);
    DeleteAndClear(m_pInteractiveRecogMgr);
    DeleteAndClear(m_pLocalRecogMgr);
    DeleteAndClear(m_pUdfRecogMgr);
    DeleteAndClear(m_pSelectionManager);
    DeleteAndClear(m_pHolesManager);
    DeleteAndClear(m_pDraftsManager);
    DeleteAndClear(m_pSweepManager);
    DeleteAndClear(m_pLoftManager);
    DeleteAndClear(m_pRevolvesMgr);
    DeleteAndClear(m_pMultiBodyMgr);
    DeleteAndClear(m_pPFTreeMgr);
    DeleteAndClear(m_pGenFeatMgr);
    DeleteAndClear(m_pMassPropManager);
    DeleteAndClear(m_pDocFeatureManager);
}

// Drops the one reference held on each body, then the array; with three bodies and the second
// entry null, the first and third are released. The count keeps its value, so the null array
// pointer is what tells that no bodies are held.
void KVDocument::ReleaseBodyArray() {
    if (m_ppBodies == nullptr) return;
    for (int i = 0; i < m_nBodyCount; ++i)
        if (m_ppBodies[i] != nullptr) m_ppBodies[i]->Release();
    delete[] m_ppBodies;
    m_ppBodies = nullptr;
}

// ---- accessors -------------------------------------------------------------------------------------

IModelDoc* KVDocument::GetModelDoc() const { return m_pModelDoc; }

IModelDoc* KVDocument::GetOriginalModelDoc() const { return m_pOriginalModelDoc; }

// The interface is kept after the first successful query. Code that puts another document into
// m_pModelDoc must also release m_pModelDoc2 and m_pPartDoc, or the old document's interfaces are
// still handed out.
IModelDoc2* KVDocument::GetModelDoc2() {
    if (!m_pModelDoc2 && m_pModelDoc) m_pModelDoc.QueryInterface(&m_pModelDoc2);
    return m_pModelDoc2;
}

// Both tests are needed: the flag tells that a fresh part was made, the comparison that it is
// still the working document.
IModelDoc* KVDocument::GetFreshPartDocument() const {
    return m_bFreshPartCreated != 0 && m_pModelDoc.p != m_pOriginalModelDoc.p ? m_pModelDoc.p : nullptr;
}

IPartDoc* KVDocument::GetPartDoc() {
    if (!m_pPartDoc && m_pModelDoc) m_pModelDoc.QueryInterface(&m_pPartDoc);
    return m_pPartDoc;
}

CAutomaticRecogMgr* KVDocument::GetRefPlaneMgr() { return m_pAutomaticRecogMgr; }

// Null when there is no automatic manager, as during the construction of the managers made before
// it; the three accessors below follow the same rule.
CRibsManager* KVDocument::GetRibsManager() {
    return m_pAutomaticRecogMgr != nullptr ? m_pAutomaticRecogMgr->GetRibsManager() : nullptr;
}

CChamFilManager* KVDocument::GetChamFilManager() {
    return m_pAutomaticRecogMgr != nullptr ? m_pAutomaticRecogMgr->GetChamFilManager() : nullptr;
}

CGenHolesManager* KVDocument::GetGenHolesManager() {
    return m_pAutomaticRecogMgr != nullptr ? m_pAutomaticRecogMgr->GetGenHolesManager() : nullptr;
}

CPatternMgr* KVDocument::GetPatternManager() {
    return m_pAutomaticRecogMgr != nullptr ? m_pAutomaticRecogMgr->GetPatternManager() : nullptr;
}

// Not the same object as m_pDocFeatureManager, the document's own interactive list; this one
// belongs to the interactive recognition manager.
CInteractiveFeatureManager* KVDocument::GetInteractiveFeatureManager() {
    return m_pInteractiveRecogMgr != nullptr ? m_pInteractiveRecogMgr->GetInteractiveFeatureManager() : nullptr;
}

CIAFeat* KVDocument::GetIAFeatDlg() {
    return m_pInteractiveRecogMgr != nullptr ? m_pInteractiveRecogMgr->GetIAFeatDlg() : nullptr;
}

// The answer is 1 even when the manager is null, so callers have to test the pointer.
int KVDocument::GetParallelFeatureTreeMgr(CPFTreeMgr*& manager) {
    manager = m_pPFTreeMgr;
    return 1;
}

int KVDocument::SetCurrentFeature(KVFeature* feature) {
    m_pCurrentFeature = feature;
    return 1;
}

int KVDocument::SetAfrUpdateFailure(int failure) {
    m_bAfrUpdateFailure = failure;
    return 1;
}

int KVDocument::EnablePartNotifications() {
    m_bArePartNotificationsEnabled = true;
    return 1;
}

int KVDocument::DisablePartNotifications() {
    m_bArePartNotificationsEnabled = false;
    return 1;
}

// The first call gives 0, the second 1; the counter belongs to the document, so two documents give
// out the same numbers.
int KVDocument::GetNextAttributeID() { return m_nNextAttributeID++; }

// A missing document and a failed host call both give 0, which a caller cannot tell from a
// document open for editing.
SHORT KVDocument::IsZQDocumentViewOnly() {
    if (!m_pModelDoc) return 0;
    SHORT viewOnly = 0;
    if (FAILED(m_pModelDoc->IsViewOnly(&viewOnly))) return 0;
    return viewOnly;
}

int KVDocument::PostRecognizeFeatures() { return 1; }

int KVDocument::DestroyGraphicsView() {
    DeleteAndClear(m_pGraphicsView);
    return 1;
}

// ---- small document operations ----------------------------------------------------------------------

int KVDocument::GetActivePartBody(MOD_BODY& body) {
    // A null or non-part document leaves this pointer null, so one test covers both cases.
    CComQIPtr<IPartDoc> part(m_pModelDoc.p);
    if (!part) return 0;
    CComPtr<IBody2> hostBody;
    if (part->GetBody(&hostBody) != S_OK || !hostBody) return 0;
    // Assigned only after every check has passed; on a 0 answer the caller's body is unchanged.
    body = MOD_BODY(hostBody.p);
    return 1;
}

int KVDocument::InitFaceColorManager() {
    KVFaceColorMgr* manager = GetFaceColorManager();
    if (manager == nullptr) return 0;
    CComQIPtr<IPartDoc> part(m_pModelDoc.p);
    if (!part) return 0;
    // Zeroed beforehand so that any value the host does not write reaches the colour manager as 0
    // and not as stack contents.
    double values[9] = {};
    part->GetMaterialPropertyValues(values);
    manager->SetPartColorValues(values);
    return 1;
}
