// CSweepManager: construction.
#include "recognition/families/CSweepManager.h"

CSweepManager::CSweepManager(KVDocument* document) : m_pDocument(document) {}

CSweepManager::~CSweepManager() = default;

