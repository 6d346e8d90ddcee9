// KVSelectionManager: construction.
#include "document/KVSelectionManager.h"

KVSelectionManager::KVSelectionManager(KVDocument* document) : m_pDocument(document) {}

KVSelectionManager::~KVSelectionManager() = default;
