// The modeless dialog base, its private command protocol and the active-dialog cell.
#include "core/KVModelessDlg.h"

namespace {

// A single heap cell remembers the dialog that was initialised last, and destroying that dialog
// empties it. The free functions pack their arguments into a command block, SendToActive delivers
// it as WM_COMMAND, and OnCommand unpacks it and calls a virtual operation that derived dialogs
// override. An answer travels back in the same block.
KVModelessDlgCell* g_pActiveCell = nullptr;

// Looks at the cell directly instead of through GetActiveModelessDlg, so a dialog that goes after
// the cell was freed does not create a new one.
void ForgetIfActive(const KVModelessDlg* dialog) {
    if (g_pActiveCell != nullptr && g_pActiveCell->m_pDialog == dialog) g_pActiveCell->m_pDialog = nullptr;
}

LRESULT SendToActive(UINT command, KVModelessDlgCommandBlock* block) {
    KVModelessDlg* dialog = GetActiveModelessDlg()->m_pDialog;
    if (dialog == nullptr) return 0;
    // SendMessageW returns only after the handler has run, which keeps the sender's stack block
    // valid; a posted message would outlive it.
    return ::SendMessageW(dialog->GetSafeHwnd(), WM_COMMAND, command, reinterpret_cast<LPARAM>(block));
}

} // namespace

IMPLEMENT_DYNAMIC(KVModelessDlg, CDialog)

BEGIN_MESSAGE_MAP(KVModelessDlg, CDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

KVModelessDlg::KVModelessDlg(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

// Covers a dialog object that goes without its own DestroyWindow having run.
KVModelessDlg::~KVModelessDlg() { ForgetIfActive(this); }

BOOL KVModelessDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set after the base call, so commands reach the dialog only once its controls are set up.
    GetActiveModelessDlg()->m_pDialog = this;
    return TRUE;
}

BOOL KVModelessDlg::DestroyWindow() {
    // Only this dialog's own entry goes: another dialog that became active since stays.
    ForgetIfActive(this);
    return CDialog::DestroyWindow();
}

BOOL KVModelessDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    auto* block = reinterpret_cast<KVModelessDlgCommandBlock*>(lParam);
    // The whole wParam is compared. Derived dialogs must keep control ids 2001 to 2007 free: a
    // button click has notification code 0, so its wParam equals the bare id and its lParam, a
    // window handle, would be taken for a block.
    switch (wParam) {
    case KVModelessCmdClose:
        CloseDialog();
        return TRUE;
    case KVModelessCmdSelectionChanged:
        OnSelectionChanged();
        return TRUE;
    case KVModelessCmdSetValue:
        if (block != nullptr) SetValue(static_cast<int>(block->m_data));
        return TRUE;
    case KVModelessCmdViewMouseDown:
    case KVModelessCmdViewMouseMove:
        if (block != nullptr && block->m_data != 0) {
            const auto* point = reinterpret_cast<const POINT*>(block->m_data);
            const CPoint at(point->x, point->y);
            if (wParam == KVModelessCmdViewMouseDown) {
                OnViewMouseDown(static_cast<UINT>(block->m_nFlags), at);
            } else {
                OnViewMouseMove(static_cast<UINT>(block->m_nFlags), at);
            }
        }
        return TRUE;
    case KVModelessCmdViewMouseUp:
        if (block != nullptr && block->m_data != 0) {
            // The handler gets a copy, so its changes to the rectangle do not reach the sender.
            CRect copy(*reinterpret_cast<const RECT*>(block->m_data));
            OnViewMouseUp(static_cast<UINT>(block->m_nFlags), &copy);
        }
        return TRUE;
    case KVModelessCmdWantsViewMouseInput: {
        const int wants = WantsViewMouseInput();
        // The answer goes into the block because the return value only says that the command was
        // handled.
        if (block != nullptr) block->m_nFlags = wants;
        return TRUE;
    }
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// CDialog::OnOK is not called, since its EndDialog would merely hide a modeless dialog. Its
// UpdateData does not run either, so a derived dialog that needs the control values must fetch
// them first.
void KVModelessDlg::OnOK() {
    m_nResult = 1;
    DestroyWindow();
}

void KVModelessDlg::OnCancel() {
    m_nResult = 2;
    DestroyWindow();
}

void KVModelessDlg::OnClose() {
    m_nResult = 2;
    DestroyWindow();
}

void KVModelessDlg::SetValue(int) {}
// Leaves m_nResult alone, so a dialog closed by command 2001 before any OK or Cancel still reports
// 0.
void KVModelessDlg::CloseDialog() { DestroyWindow(); }
void KVModelessDlg::OnSelectionChanged() {}
void KVModelessDlg::OnViewMouseDown(UINT, CPoint) {}
void KVModelessDlg::OnViewMouseMove(UINT, CPoint) {}
void KVModelessDlg::OnViewMouseUp(UINT, CRect*) {}
int KVModelessDlg::WantsViewMouseInput() { return 0; }

KVModelessDlgCell* GetActiveModelessDlg() {
    if (g_pActiveCell == nullptr) g_pActiveCell = new KVModelessDlgCell;
    return g_pActiveCell;
}

// Pointers to the cell obtained earlier are invalid after this; callers should fetch the cell
// afresh each time.
void FreeActiveModelessDlg() {
    delete g_pActiveCell;
    g_pActiveCell = nullptr;
}

int HasActiveModelessDlg() { return GetActiveModelessDlg()->m_pDialog != nullptr ? 1 : 0; }

void CloseActiveModelessDlg() {
    if (GetActiveModelessDlg()->m_pDialog == nullptr) return;
    // DestroyWindow normally empties the cell already; the clearing afterwards also covers a
    // CloseDialog override that keeps its window.
    SendToActive(KVModelessCmdClose, nullptr);
    // The close may have freed the cell or the dialog: look again rather than keep pointers.
    GetActiveModelessDlg()->m_pDialog = nullptr;
}

void SendActiveModelessDlgValue(int value) {
    KVModelessDlgCommandBlock block{0, value};
    SendToActive(KVModelessCmdSetValue, &block);
}

void NotifyActiveModelessDlgSelection() { SendToActive(KVModelessCmdSelectionChanged, nullptr); }

void SendViewMouseDown(UINT nFlags, CPoint point) {
    // The block carries an address, so the point needs a local that lives until the send returns.
    POINT at{point.x, point.y};
    KVModelessDlgCommandBlock block{static_cast<int>(nFlags), reinterpret_cast<INT_PTR>(&at)};
    SendToActive(KVModelessCmdViewMouseDown, &block);
}

void SendViewMouseMove(UINT nFlags, CPoint point) {
    POINT at{point.x, point.y};
    KVModelessDlgCommandBlock block{static_cast<int>(nFlags), reinterpret_cast<INT_PTR>(&at)};
    SendToActive(KVModelessCmdViewMouseMove, &block);
}

void SendViewMouseUp(UINT nFlags, CRect* rect) {
    // The cast to RECT* comes first so that the integer holds the address OnCommand reads back as
    // a RECT. A null rect becomes 0, which OnCommand skips.
    KVModelessDlgCommandBlock block{static_cast<int>(nFlags), reinterpret_cast<INT_PTR>(static_cast<RECT*>(rect))};
    SendToActive(KVModelessCmdViewMouseUp, &block);
}

int QueryActiveDialogWantsViewMouseInput() {
    if (GetActiveModelessDlg()->m_pDialog == nullptr) return 0;
    // Flags start at 0, so a dialog that never fills in the block counts as not wanting input.
    KVModelessDlgCommandBlock block{0, 0};
    SendToActive(KVModelessCmdWantsViewMouseInput, &block);
    return block.m_nFlags;
}
