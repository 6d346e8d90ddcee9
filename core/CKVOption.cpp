// CKVOption: the saved window rectangle, empty at load.
#include "core/CKVOption.h"

CRect CKVOption::m_rcSavedPosition(0, 0, 0, 0);
