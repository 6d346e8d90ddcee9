// CAutomaticRecogMgr: the creation passes of the recognition families it owns, each a guarded
// call into the family's own pass, and the pass separator that ends one recognition pass in
// the common feature list.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/sheetmetal/CAutoBendsManager.h"
#include "recognition/sheetmetal/CSketchedBendsManager.h"

using namespace automaticdetail;

namespace {

// The guard of every creation pass: an exception becomes error 1009 and the result 0.
template <class Pass>
int GuardedPass(KVDocument* document, Pass&& pass) {
    try {
        return pass();
    } catch (...) {
        if (document != nullptr) document->m_nErrorCode = kErrorException;
        return 0;
    }
}


}  // namespace


int CAutomaticRecogMgr::CreateSketchedBendsInModeller() {
    return GuardedPass(m_pDocument, [this] {
        return m_pSketchedBendsManager != nullptr ? m_pSketchedBendsManager->CreateInModeller() : 1;
    });
}

int CAutomaticRecogMgr::CreateEdgeHemFlangesInModeller() {
    return GuardedPass(m_pDocument, [this] {
        return m_pAutoBendsManager != nullptr ? m_pAutoBendsManager->CreateInModeller() : 1;
    });
}

int CAutomaticRecogMgr::AddPassSeparator() {
    if (m_pDocument == nullptr) return 1;
    auto* separator = new KVFeature();
    KVFeature::SetStageTag(separator, KVStagePassSeparator);
    separator->m_bInteractivePass = 0;
    CommonFeatureList(*m_pDocument).AddTail(separator);
    return 1;
}
