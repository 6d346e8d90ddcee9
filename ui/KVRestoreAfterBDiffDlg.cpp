// KVRestoreAfterBDiffDlg: the saved window rectangle, empty at load.
#include "ui/KVRestoreAfterBDiffDlg.h"

CRect KVRestoreAfterBDiffDlg::m_rcSavedPosition(0, 0, 0, 0);
