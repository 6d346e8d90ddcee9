// CChamFilManager: the older manager's empty lifecycle.
#include "recognition/chamfil/CChamFilManager.h"

// Gives the class its zero and null statics, defaulted construction and destruction, and a cleanup
// that releases nothing and returns 1.
int CChamFilManager::m_nId = 0;
CChamFilManager* CChamFilManager::m_self = nullptr;
IAfrChamfilManager* CChamFilManager::m_pExposedChamfManager = nullptr;

CChamFilManager::CChamFilManager() = default;

CChamFilManager::~CChamFilManager() = default;

int CChamFilManager::CleanupChamFilObjects() { return 1; }
