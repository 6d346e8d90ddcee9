// CKVIntermediateOption: the saved window rectangle, empty at load.
#include "document/CKVIntermediateOption.h"

CRect CKVIntermediateOption::m_rcSavedPosition(0, 0, 0, 0);
