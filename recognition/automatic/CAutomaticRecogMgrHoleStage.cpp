// CAutomaticRecogMgr: the hole stage (the hole manager's automatic recognition on the working
// body, whose holes it fills), the generic-hole-chain stage (chains of any turned shape taken
// out of the working body where that is exact), and the creation pass of the hole feature
// entries.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "document/KVDocument.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/holes/CGenHolesManager.h"
#include "recognition/holes/CHolesManager.h"

using namespace automaticdetail;

namespace {
// Stage text index of the cancel dialog.
constexpr int kTextHoles = 4;
}  // namespace

int CAutomaticRecogMgr::RecognizeHoles() {
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeHoles == 0) return 1;
    try {
        if (m_pDocument == nullptr || m_pHolesManager == nullptr) return 0;
        MOD_BODY& working = WorkingBody(*m_pDocument);
        if (working.isNULL()) return 0;
        ShowStage(kTextHoles, 10);
        MOD_BODY suppressed;
        if (m_pHolesManager->RecognizeAutomatic(working, suppressed) == 0) {
            // A cancel during the stage ends the run; a body without holes goes on as it was.
            return m_pDocument->m_bCancelled == 1 ? 0 : 1;
        }
        int count = 0;
        m_pHolesManager->GetHolesCount(count);
        m_nTotalHoles += count;
        if (suppressed.check() != 1) {
            m_pDocument->m_nErrorCode = kErrorBodyCheck;
            return 0;
        }
        working = suppressed;
        return 1;
    } catch (...) {
        m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}

int CAutomaticRecogMgr::RecognizeGenericHoleChains() {
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeBasicFeatures == 0) return 1;
    try {
        if (m_pDocument == nullptr || m_pGenHolesManager == nullptr) return 0;
        MOD_BODY& working = WorkingBody(*m_pDocument);
        if (working.isNULL()) return 0;
        CGenHolesManager& chains = *m_pGenHolesManager;
        m_pDocument->UpdateProgress(55);
        chains.SetCopyBodyFlag(1);
        chains.SetBody(working);
        chains.Recognize();
        m_pDocument->UpdateProgress(70);
        chains.ConstructGHFUsingNetworkNSuppress();
        m_pDocument->UpdateProgress(90);
        chains.ConstructWrapFeatureObjects();
        if (m_pDocument->m_bCancelled == 1) return 0;
        m_pDocument->UpdateProgress(100);
        chains.GetSuppressedBody(m_GenHolesBody);
        int count = 0;
        chains.GetGenHoleChainCount(count);
        m_nTotalGenHoleChains += count;
        if (m_GenHolesBody.isNULL() || m_GenHolesBody.check() != 1) {
            m_pDocument->m_nErrorCode = kErrorBodyCheck;
            return 0;
        }
        working = m_GenHolesBody;
        return 1;
    } catch (...) {
        m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}

int CAutomaticRecogMgr::CreateHolesInModeller() {
    try {
        return m_pHolesManager != nullptr ? m_pHolesManager->CreateInModeller() : 1;
    } catch (...) {
        if (m_pDocument != nullptr) m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}
