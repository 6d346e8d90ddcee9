// CLoftManager: construction.
#include "recognition/families/CLoftManager.h"

CLoftManager::CLoftManager(KVDocument* document) : m_pDocument(document) {}

CLoftManager::~CLoftManager() = default;

