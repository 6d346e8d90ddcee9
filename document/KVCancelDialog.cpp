// KVCancelDialog: the saved window rectangle, empty at load, and the process's dialog.
#include "document/KVCancelDialog.h"

#include "core/KVAPP.h"

CRect KVCancelDialog::m_rcSavedPosition(0, 0, 0, 0);

KVCancelDialog& KVCancelDialog::GetInstance() {
    static KVCancelDialog dialog;
    return dialog;
}

int KVCancelDialog::IsCancelRequested() { return m_bCancelled; }

int KVCancelDialog::SetProgressPos(int position) {
    if (g_pKVApp == nullptr || g_pKVApp->GetCurrentActiveDocument() == nullptr) return 0;
    m_nProgressPos = position;
    return 1;
}

int KVCancelDialog::ResetCancelled() {
    m_bCancelled = 0;
    return 1;
}

void KVCancelDialog::MarkCancelling() { m_bCancelled = 1; }
