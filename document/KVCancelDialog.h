// KVCancelDialog: the progress and cancel dialog of long recognition runs. It holds the
// dialog's saved window rectangle, which start-up fills from the setting "uiKVCancelDialog_c"
// and the dialog stores again whenever it moves. One dialog exists for the process; the
// document's progress and cancel polling reach it through GetInstance.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API KVCancelDialog {
public:
    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    // ---- the process's dialog: progress and cancel state --------------------------------------

    /// The one dialog of the process.
    static KVCancelDialog& GetInstance();

    /// 1 once the user confirmed the cancel, until ResetCancelled.
    int IsCancelRequested();
    /// Moves the progress bar (percent); 1, or 0 when no document is current.
    int SetProgressPos(int position);
    /// The progress bar's position.
    int GetProgressPos() const { return m_nProgressPos; }
    /// Cancelled flag 0; 1.
    int ResetCancelled();
    /// The user confirmed the cancel.
    virtual void MarkCancelling();
    virtual ~KVCancelDialog() = default;

private:
    int m_bCancelled = 0;
    int m_nProgressPos = 0;
};
