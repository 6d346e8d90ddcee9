// CInteractiveFeatureManager: the document it belongs to.
#include "recognition/interactive/CInteractiveFeatureManager.h"

CInteractiveFeatureManager::CInteractiveFeatureManager(KVDocument* document) : m_pDocument(document) {}

CInteractiveFeatureManager::~CInteractiveFeatureManager() = default;
