// CStep2: the saved window rectangle, empty at load.
#include "ui/CStep2.h"

CRect CStep2::m_rcSavedPosition(0, 0, 0, 0);
