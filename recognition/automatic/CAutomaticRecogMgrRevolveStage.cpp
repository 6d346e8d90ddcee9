// CAutomaticRecogMgr: the revolve stage: the document's revolve manager recognises the boss and
// cut revolves of the working body, which is replaced by the body without them when that body
// passes the modeler layer's check.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "document/KVDocument.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/families/CRevolvesMgr.h"

using namespace automaticdetail;

namespace {
// Stage text index of the cancel dialog.
constexpr int kTextRevolves = 5;
}  // namespace

int CAutomaticRecogMgr::RecognizeRevolves() {
    if (KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeRevolves == 0) return 1;
    if (m_pDocument == nullptr) return 0;
    try {
        CRevolvesMgr* revolves = m_pDocument->GetRevolvesManager();
        MOD_BODY& working = WorkingBody(*m_pDocument);
        if (revolves == nullptr || working.isNULL()) return 0;
        ShowStage(kTextRevolves, 10);
        MOD_BODY result;
        if (revolves->RecognizeAutomatic(working, result) == 0) return 0;
        int count = 0;
        revolves->GetRevovlesCount(count);
        m_nTotalRevolves += count;
        if (result.isNULL() || result.check() != 1) {
            m_pDocument->m_nErrorCode = kErrorBodyCheck;
            return 0;
        }
        working = result;
        m_RevolvesBody = result;
        return 1;
    } catch (...) {
        m_pDocument->m_nErrorCode = kErrorException;
        return 0;
    }
}
