// KVRestoreAfterBDiffDlg: the dialog that offers to restore the part after the body-difference
// check. It holds the dialog's saved window rectangle, which start-up fills from the setting
// "uiKVRestoreAfterBDiffDlg_c" and the dialog stores again whenever it moves.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API KVRestoreAfterBDiffDlg {
public:
    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;
};
