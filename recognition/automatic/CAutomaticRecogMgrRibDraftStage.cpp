// CAutomaticRecogMgr: the rib stage (the rib manager recognises and suppresses the ribs of the
// working body), the draft stage (the draft manager hands each draft group to the interactive
// draft recogniser) and the older path's rib creation pass.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "document/KVDocument.h"
#include "modeler/DebugDumpSolid.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/families/CDraftsManager.h"
#include "recognition/families/CRibsManager.h"

using namespace automaticdetail;

namespace {

// Stage text indexes of the cancel dialog.
constexpr int kTextRibs = 2;
constexpr int kTextDrafts = 8;

// Runs a stage body and turns an exception into kErrorException with result 0, so nothing thrown
// leaves the stage. The document may be null here, so each body tests m_pDocument itself before
// using it.
template <class Body>
int GuardedStage(KVDocument* document, Body&& body) {
    try {
        return body();
    } catch (...) {
        if (document != nullptr) document->m_nErrorCode = kErrorException;
        return 0;
    }
}

// Both callers test the working body for null first, since it is handed to the dump without
// another check.
void DumpBeforeStage(KVDocument& document) {
    if (KVDocument::m_bDumpBodyBeforeEachStage == 1) DebugDumpSolid(WorkingBody(document), 1);
}

}  // namespace

int CAutomaticRecogMgr::RecognizeRibs() {
    // A stage that is switched off counts as success, so 1 is returned and the working body stays
    // as it was.
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecoginzeRibFeatures == 0) return 1;
    return GuardedStage(m_pDocument, [&] {
        if (m_pDocument == nullptr || m_pRibsManager == nullptr) return 0;
        KVDocument& document = *m_pDocument;
        MOD_BODY& working = WorkingBody(document);
        if (working.isNULL()) return 0;
        DumpBeforeStage(document);
        ShowStage(kTextRibs, 0);
        CRibsManager& ribs = *m_pRibsManager;
        // The copy flag is set before the body is handed over, and both come before Recognize.
        ribs.SetCopyBodyFlag(1);
        ribs.SetBody(working);
        ribs.Recognize();
        // Construction comes before suppression on either path. Only the older path also builds
        // wrap features, and it does so after the suppression.
        if (IsOlderPathSelected() == 1) {
            ribs.ConstructRibsObjects();
            ribs.Suppress();
            ribs.ConstructWrapFeatureObjects();
        } else {
            ribs.ConstructRibsObjects2();
            ribs.Suppress2();
        }
        // A cancel leaves before the working body is assigned, so later stages still see the body
        // with its ribs.
        if (document.m_bCancelled == 1) {
            ribs.ReInitRibsManager();
            return 0;
        }
        ShowProgress(100);
        MOD_BODY suppressed;
        ribs.GetSuppressedBody(suppressed);
        int result = 1;
        // The working body is replaced only by a body that exists and passes the check; otherwise
        // it is kept and the stage reports kErrorBodyCheck.
        if (suppressed.notNULL() && suppressed.check() == 1) {
            working = suppressed;
        } else {
            document.m_nErrorCode = kErrorBodyCheck;
            result = 0;
        }
        // The count is read before the manager is reinitialised and is added to the running total
        // even when the body was rejected.
        int count = 0;
        ribs.GetRibsCount(count);
        m_nTotalRibs += count;
        ribs.ReInitRibsManager();
        return result;
    });
}

int CAutomaticRecogMgr::RecognizeDrafts() {
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeDrafts == 0) return 1;
    return GuardedStage(m_pDocument, [&] {
        if (m_pDocument == nullptr) return 0;
        KVDocument& document = *m_pDocument;
        if (WorkingBody(document).isNULL()) return 0;
        DumpBeforeStage(document);
        ShowStage(kTextDrafts, 3);
        CDraftsManager* drafts = document.GetDraftsManager();
        if (drafts == nullptr) return 0;
        // A result of 0 from the recogniser only skips the count; the stage itself still succeeds.
        // Unlike the rib stage, it assigns no new working body here.
        if (drafts->RecognizeAutomatic() != 0) {
            int count = 0;
            drafts->GetDraftsCount(count);
            m_nTotalDrafts += count;
        }
        return 1;
    });
}

int CAutomaticRecogMgr::CreateRibsInModeller() {
    try {
        // Without a rib manager there is nothing to create, which counts as success.
        return m_pRibsManager != nullptr ? m_pRibsManager->CreateInModeller() : 1;
    } catch (...) {
        if (m_pDocument != nullptr) m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}
