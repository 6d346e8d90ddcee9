// CIAFeat: the saved window rectangle, empty at load.
#include "recognition/interactive/CIAFeat.h"

CRect CIAFeat::m_rcSavedPosition(0, 0, 0, 0);
