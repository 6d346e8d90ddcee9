// CInteractiveRecogMgr: construction and destruction, and the interactive creation pass that
// creates the latest recognition pass of the common feature list in the host, telling the
// progress hook how far it got.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVProgressHook.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "document/KVUnmadeFeatures.h"
#include "environment/Outcome.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
#include "core/KVAPP.h"
#include "modeler/PartLinks.h"
#include "features/KVFeature.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/interactive/CIAFeat.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "ui/CPropertyPageDialog.h"
#include "ui/CZqApiUndoHandler.h"

#include <string>

using namespace automaticdetail;

namespace {

constexpr UINT kMessageCreationFailed = 26011;
constexpr UINT kMessageEditCreationFailed = 32991;
constexpr UINT kCaptionProduct = 26000;

// The warning of a failed creation during an edit-feature run. The host request that comes
// before it in an edit-feature run has no counterpart in the host interface here.
void WarnEditCreationFailed() {
    if (KVDocument::m_IsApiCall == 1) return;
    CResourceSwitch resources;
    Outcome(0, SeverityWarning).Display(kMessageEditCreationFailed, kCaptionProduct);
}

/// The entries the creation pass walks from the saved position towards the head: up to a pass
/// separator or an entry of another pass.
int PassLength(CObList& list, POSITION from) {
    int count = 0;
    for (POSITION at = from; at != nullptr;) {
        auto* feature = static_cast<KVFeature*>(list.GetPrev(at));
        if (feature == nullptr) continue;
        if (feature->m_iStageTag == KVStagePassSeparator || feature->m_bInteractivePass == 0) break;
        ++count;
    }
    return count;
}

}  // namespace

CInteractiveRecogMgr::CInteractiveRecogMgr() = default;

CInteractiveRecogMgr::CInteractiveRecogMgr(KVDocument* document) : m_pDocument(document) {
    m_pFeatureManager = new CInteractiveFeatureManager(document);
}

CInteractiveRecogMgr::~CInteractiveRecogMgr() {
    delete m_pFeatureManager;
    m_pFeatureManager = nullptr;
    delete m_pDialog;
    m_pDialog = nullptr;
    delete m_pOldPage;
    m_pOldPage = nullptr;
    m_WorkingBody = MOD_BODY();
}

void CInteractiveRecogMgr::SetIAFeatDlg(CIAFeat* dialog) {
    if (dialog == m_pDialog) return;
    delete m_pDialog;
    m_pDialog = dialog;
}

void CInteractiveRecogMgr::SetOldPage(CPropertyPageDialog* page) {
    if (page == m_pOldPage) return;
    delete m_pOldPage;
    m_pOldPage = page;
}

int CInteractiveRecogMgr::ReservedOperation() { return 0; }

int CInteractiveRecogMgr::CreateInteractiveFeaturesInModeller() {
    if (m_pDocument == nullptr) return 1;
    KVDocument& document = *m_pDocument;
    CObList& list = CommonFeatureList(document);
    POSITION& saved = SavedListPosition(document);
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    const int editing = controls->IsDoingEditFeature();
    const int localEdit = controls->IsLocalEditRecognition();

    // The edit of a created feature becomes one host undo step: the record opened here is
    // closed under "KV Resize Feature" once the edit's features stand again.
    if (editing != 0 && document.m_PickBody.notNULL()) {
        IModelDoc2* model = document.GetModelDoc2();
        if (model != nullptr && model->StartUndoRecord() == S_OK) controls->SetResizeUndoNamePending(1);
        // The host's undo of the step gives the edited feature the body as it was before.
        const MOD_BODY saved = CopyBodyWithLocalPartLinks(document.m_PickBody);
        IFeature* edited = g_pKVApp != nullptr ? g_pKVApp->GetEditedHostFeature() : nullptr;
        auto* handler = new CZqApiUndoHandler(document.m_pModelDoc.p, saved.data(), edited);
        CComPtr<IModelDocExtension> registrar;
        if (model != nullptr) model->GetExtension(&registrar);
        RegisterResizeUndoHandler(handler, registrar);
        if (document.m_pEditUndoHandler != nullptr) document.m_pEditUndoHandler->InternalRelease();
        document.m_pEditUndoHandler = handler;
    }

    int created = 0;
    bool stopped = false;
    const int count = PassLength(list, saved);
    int position = 0;
    KVProgressPace pace;
    POSITION at = saved;
    while (at != nullptr) {
        auto* feature = static_cast<KVFeature*>(list.GetPrev(at));
        if (feature == nullptr) continue;
        // A separator ends the pass; the next call resumes with the pass before it.
        if (feature->m_iStageTag == KVStagePassSeparator) {
            saved = at;
            break;
        }
        if (feature->m_bInteractivePass == 0) {
            stopped = true;
            break;
        }
        ++position;
        if (pace.Due()) {
            const std::string text = "creating feature " + std::to_string(position) + " of " + std::to_string(count);
            KVProgressHook::Report(text.c_str());
        }
        document.SetCurrentFeature(feature);
        const long before = KVHostFeatureCount(document);
        const int made = feature->CreateInModeller();
        KVNoteIfUnmade(document, *feature, made, before);
        if (made != 0) {
            ++created;
        } else if (editing == 0 && g_bContinueOnError == 1) {
            // Failed features are passed over: what this one would have made is on record.
        } else if (editing != 0 && localEdit == 0) {
            WarnEditCreationFailed();
            return 0;
        } else if (editing == 0) {
            if (controls->IsWarningSuppressed() != 0) return 0;
            if (KVDocument::m_IsApiCall != 1) {
                CResourceSwitch resources;
                Outcome(0, SeverityWarning).Display(kMessageCreationFailed, kCaptionProduct);
            }
            document.m_nErrorCode = kErrorFeatureNotCreated;
            return 0;
        }
        saved = at;
    }
    if (created == 0 && localEdit != 0 && !stopped) WarnEditCreationFailed();
    return 1;
}
