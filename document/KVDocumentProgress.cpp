// KVDocument: the progress dialog of long interactive operations: start, state, position,
// cancel query and end.
#include "document/KVDocument.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/CProgressIndicatorInKV.h"
#include "platform/classlib/CWinApp.h"

namespace {

// Keeps a single progress dialog for the document in m_Services. Starting creates and shows it,
// the state and position calls forward to it, and ending or a noticed cancel destroys it through
// this helper. The window is destroyed before its object is deleted, and the pointer is nulled
// through the reference, so null means that no dialog is up and the other methods test for that.
void FreeDialog(CProgressIndicatorInKV*& dialog) {
    if (dialog == nullptr) return;
    dialog->DestroyWindow();
    delete dialog;
    dialog = nullptr;
}

}  // namespace

int KVDocument::StartProgressIndicatorDlg() {
    // A second start returns 0 and leaves the running dialog and its cancel flag alone; macro
    // playback also gets 0 and no dialog.
    if (m_Services.m_pProgressDlg != nullptr) return 0;
    const KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal != nullptr && journal->GetMacroPlaybackStatus() == 1) return 0;
    {
        CResourceSwitch resources;
        m_Services.m_pProgressDlg = new CProgressIndicatorInKV(AfxGetMainWnd());
        m_Services.m_pProgressDlg->Create(CProgressIndicatorInKV::IDD, AfxGetMainWnd());
    }
    {
        CResourceSwitch resources;
        if (m_Services.m_pProgressDlg->GetSafeHwnd() != nullptr) {
            m_Services.m_pProgressDlg->ShowWindow(SW_SHOW);
            m_Services.m_pProgressDlg->SetFocus();
        }
    }
    WindowRedraw();
    m_Services.m_bProgressCancelled = 0;
    return 1;
}

int KVDocument::IsKVProgressDlgCancelRequested() {
    // No dialog counts as cancelled, so polls after a cancel has freed the dialog go on answering
    // 1.
    if (m_Services.m_pProgressDlg == nullptr) return 1;
    m_Services.m_bProgressCancelled = m_Services.m_pProgressDlg->IsCancelRequested();
    if (m_Services.m_bProgressCancelled == 1) FreeDialog(m_Services.m_pProgressDlg);
    return m_Services.m_bProgressCancelled;
}

int KVDocument::SetProgressIndicatorState(int messageMode, CString text, int low, int high) {
    CProgressIndicatorInKV* dialog = m_Services.m_pProgressDlg;
    if (dialog == nullptr) return 0;
    // Message mode ignores low and high, and the text is set only if the switch of mode returned
    // 1.
    if (messageMode != 0) return dialog->ShowMessageMode() == 1 ? dialog->SetMessage(text) : 0;
    return dialog->ShowRangeMode(text, low, high);
}

int KVDocument::SetProgressIndicatorValToMax() {
    CProgressIndicatorInKV* dialog = m_Services.m_pProgressDlg;
    if (dialog == nullptr || dialog->IsMessageMode() != 0) return 0;
    return dialog->SetPositionToMax();
}

int KVDocument::UpdateProgressIndicatorValue(int value) {
    CProgressIndicatorInKV* dialog = m_Services.m_pProgressDlg;
    return dialog != nullptr ? dialog->SetPosition(value) : 0;
}

CProgressIndicatorInKV* KVDocument::GetActiveKVProgressDlg() const { return m_Services.m_pProgressDlg; }

int KVDocument::EndProgressIndicatorDlg() {
    {
        CResourceSwitch resources;
        FreeDialog(m_Services.m_pProgressDlg);
    }
    WindowRedraw();
    return 1;
}
