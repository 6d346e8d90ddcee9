// The document's hole manager. (Its compound-hole template set lives with the templates, in
// recognition/compound_holes.)
#include "recognition/holes/CHolesManager.h"

#include "recognition/compound_holes/CCompHolesMgr.h"

CHolesManager::CHolesManager(KVDocument* document) : m_pDocument(document), m_pCompHolesMgr(new CCompHolesMgr) {}

CHolesManager::~CHolesManager() {
    m_nHolesCount = 0;
    m_dAngleOfWrap = 0.0;
    delete m_pCompHolesMgr;
    m_pCompHolesMgr = nullptr;
}

int CHolesManager::GetHolesCount(int& count) const {
    count = m_nHolesCount;
    return 1;
}
