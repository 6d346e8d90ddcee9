// CDraftsManager: construction and the draft count.
#include "recognition/families/CDraftsManager.h"

CDraftsManager::CDraftsManager(KVDocument* document) : m_pDocument(document) {}

CDraftsManager::~CDraftsManager() = default;

int CDraftsManager::GetDraftsCount(int& count) const {
    count = m_nDraftsCount;
    return 1;
}
