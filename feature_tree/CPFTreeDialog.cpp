// CPFTreeDialog: the saved window rectangle, empty at load.
#include "feature_tree/CPFTreeDialog.h"

CRect CPFTreeDialog::m_rcSavedPosition(0, 0, 0, 0);
