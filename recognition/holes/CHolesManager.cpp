// The document's hole manager. (Its compound-hole template set lives with the templates, in
// recognition/compound_holes.)
#include "recognition/holes/CHolesManager.h"

CHolesManager::CHolesManager(KVDocument* document) : m_pDocument(document) {}

CHolesManager::~CHolesManager() = default;

int CHolesManager::GetHolesCount(int& count) const {
    count = m_nHolesCount;
    return 1;
}
