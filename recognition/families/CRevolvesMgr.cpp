// CRevolvesMgr: construction, the revolve count and the reset for a new run.
#include "recognition/families/CRevolvesMgr.h"

CRevolvesMgr::CRevolvesMgr(KVDocument* document) : m_pDocument(document) {}

CRevolvesMgr::~CRevolvesMgr() = default;

int CRevolvesMgr::GetRevovlesCount(int& count) const {
    count = m_nRevolvesCount;
    return 1;
}

int CRevolvesMgr::ReInitRevolveManager() {
    m_bCopyBody = 1;
    m_nRevolvesCount = 0;
    return 1;
}
