// KVRestoreAfterBDiffDlg: the saved window rectangle, empty at load, and restore and exit.
#include "ui/KVRestoreAfterBDiffDlg.h"

CRect KVRestoreAfterBDiffDlg::m_rcSavedPosition(0, 0, 0, 0);

KVRestoreAfterBDiffDlg::KVRestoreAfterBDiffDlg() = default;

KVRestoreAfterBDiffDlg::~KVRestoreAfterBDiffDlg() = default;

// Restoring the part needs the body-difference check's own restore of the host part and its
// colours, which this library does not build yet.
int KVRestoreAfterBDiffDlg::RestoreAndExit() { return 0; }
