// KVRestoreAfterBDiffDlg: the dialog that offers to restore the part after the body-difference
// check. It holds the dialog's saved window rectangle, which start-up fills from the setting
// "uiKVRestoreAfterBDiffDlg_c" and the dialog stores again whenever it moves, and its
// restore-and-exit operation, which a replayed macro runs.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API KVRestoreAfterBDiffDlg {
public:
    KVRestoreAfterBDiffDlg();
    virtual ~KVRestoreAfterBDiffDlg();
    KVRestoreAfterBDiffDlg(const KVRestoreAfterBDiffDlg&) = delete;
    KVRestoreAfterBDiffDlg& operator=(const KVRestoreAfterBDiffDlg&) = delete;

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// Restores the part after the body-difference check and ends the recognition; 1 when
    /// done. The restore is not part of this library yet: 0.
    virtual int RestoreAndExit();
};
