// The compound-hole template set of the hole manager, and the document's hole manager.
#include "recognition/holes/CHolesManager.h"

#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFREngine.h"
#include "recognition/compound_holes/CCompHolesMgr.h"

namespace {

/// The plain hole accepts every candidate and sets no parameter of its own.
unsigned char AcceptEveryHole(void*) { return 1; }
unsigned char SetNoHoleParameters(void*) { return 1; }

}  // namespace

int CHolesManager::LoadUserDefinedCompoundHoleTemplates(AFR_Lin_List*& list) {
    list = new AFR_Lin_List;
    void* templates = list;
    const char* plainHole[] = {"CYL"};
    afr_make_user_comphole_templates(templates, "HOLE", plainHole, 1, &AcceptEveryHole, &SetNoHoleParameters, 0);
    return 1;
}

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
