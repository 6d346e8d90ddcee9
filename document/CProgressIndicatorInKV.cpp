// CProgressIndicatorInKV: the progress dialog with its message and range modes.
#include "document/CProgressIndicatorInKV.h"

#include "document/DialogMessagePump.h"
#include "platform/classlib/CProgressCtrl.h"
#include "platform/classlib/DialogTemplate.h"

#include <algorithm>

// Shows progress in one of two looks built from the same template, either a message or a caption
// with a bar, by hiding and showing controls. Updates that reach their control also pump window
// messages, so a press on Cancel is handled while the caller's long operation is still running.
// Cancelling sets a flag and destroys the window; later updates find no window and leave the
// controls alone, and the caller learns of it from IsCancelRequested.
IMPLEMENT_DYNAMIC(CProgressIndicatorInKV, CDialog)

void CProgressIndicatorInKV::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Korvath";
    layout.rect = {0, 0, 360, 120};
    // Message and caption start at the same place, so the two mode methods must keep one of them
    // hidden.
    DialogItemTemplate message = classlib::Label(IDC_MESSAGE, L"");
    message.rect = {10, 10, 340, 40};
    DialogItemTemplate caption = classlib::Label(IDC_CAPTION, L"");
    caption.rect = {10, 10, 340, 30};
    DialogItemTemplate bar = classlib::ProgressBar(IDC_PROGRESS);
    bar.rect = {10, 40, 340, 60};
    DialogItemTemplate cancel = classlib::PushButton(IDCANCEL, L"Cancel");
    cancel.rect = {260, 80, 340, 105};
    layout.items = {message, caption, bar, cancel};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

CProgressIndicatorInKV::CProgressIndicatorInKV(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

CProgressIndicatorInKV::~CProgressIndicatorInKV() = default;

BOOL CProgressIndicatorInKV::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowMessageMode();
    return TRUE;
}

// The dialog is modeless, so it destroys its window and does not call the base class, which would
// end a modal loop. The flag is not set back in this class, so a cancelled object keeps reporting
// 1.
void CProgressIndicatorInKV::OnCancel() {
    m_bCancelled = 1;
    DestroyWindow();
}

void CProgressIndicatorInKV::ShowItem(int id, bool show) {
    if (m_hWnd == nullptr) return;
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CProgressIndicatorInKV::IsCancelRequested() {
    if (m_bCancelled == 1) return 1;
    if (m_hWnd != nullptr) PumpMessages();
    return m_bCancelled;
}

void CProgressIndicatorInKV::PumpMessages() {
    document_detail::PumpDialogMessages(*this, m_bCancelled);
}

int CProgressIndicatorInKV::SetMessage(CString text) {
    CWnd* item = m_hWnd != nullptr ? GetDlgItem(IDC_MESSAGE) : nullptr;
    // In range mode the message control is hidden, so the text is refused with 0 and nothing is
    // pumped.
    if (item == nullptr || !item->IsWindowVisible()) return 0;
    item->SetWindowText(text);
    PumpMessages();
    return 1;
}

int CProgressIndicatorInKV::SetPosition(int position) {
    CWnd* bar = m_hWnd != nullptr ? GetDlgItem(IDC_PROGRESS) : nullptr;
    if (bar == nullptr) return 0;
    // With a range of 10 to 50, 70 becomes 50 and 3 becomes 10. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    position = std::clamp(position, m_nLow, std::max(m_nLow, m_nHigh));
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0);
    PumpMessages();
    return 1;
}

int CProgressIndicatorInKV::SetPositionToMax() {
    CWnd* bar = m_hWnd != nullptr ? GetDlgItem(IDC_PROGRESS) : nullptr;
    if (bar == nullptr) return 0;
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(m_nHigh), 0);
    PumpMessages();
    return 1;
}

int CProgressIndicatorInKV::SetRange(int low, int high) {
    if (low < 0) low = 0;
    // Checked after low has been raised: -5 and 20 give 0 to 20, but -5 and -1 are refused because
    // -1 is below 0, and the old range stays.
    if (high < low) return 0;
    m_nLow = low;
    m_nHigh = high;
    if (m_hWnd != nullptr)
        if (CWnd* bar = GetDlgItem(IDC_PROGRESS))
            bar->SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
    return 1;
}

int CProgressIndicatorInKV::ShowMessageMode() {
    ShowItem(IDC_CAPTION, false);
    ShowItem(IDC_PROGRESS, false);
    ShowItem(IDC_MESSAGE, true);
    m_bMessageMode = 1;
    PumpMessages();
    return 1;
}

int CProgressIndicatorInKV::ShowRangeMode(CString text, int low, int high) {
    ShowItem(IDC_MESSAGE, false);
    ShowItem(IDC_CAPTION, true);
    ShowItem(IDC_PROGRESS, true);
    m_bMessageMode = 0;
    CWnd* caption = m_hWnd != nullptr ? GetDlgItem(IDC_CAPTION) : nullptr;
    // The caption has to be shown before this test, as a hidden one would not get its text.
    if (caption != nullptr && caption->IsWindowVisible()) caption->SetWindowText(text);
    SetRange(low, high);
    PumpMessages();
    return 1;
}
