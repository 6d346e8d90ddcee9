// CDialog: building a dialog from its template, the modal run and the default commands.
#include "platform/classlib/CDialog.h"

#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/detail/WindowTable.h"

// Builds a dialog window and its controls from a registered template and runs it either modally or
// modeless. DoModal and Create both go through CreateFromTemplate, which sends WM_INITDIALOG; the
// message map leads that to HandleInitDialog and on to the virtual OnInitDialog. In a modal run
// m_bEnded records that EndDialog was called, so a dialog ended during its own initialisation is
// neither shown nor given a message loop.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

BOOL CDialog::CreateFromTemplate(const DialogTemplate& layout, HWND hWndParent, bool asChild, bool showAfterInit) {
    classlib::detail::DispatchScope scope;
    classlib::detail::CreateParams params;
    params.className = L"#32770";
    params.text = layout.caption;
    // WS_VISIBLE is held back so that the window does not appear before its controls exist and
    // WM_INITDIALOG has run; the show step at the end reads it from the template again.
    params.style = layout.style & ~WS_VISIBLE;
    // A child cannot also be a popup, and it loses the caption and modal frame so that it sits
    // plainly inside its parent.
    if (asChild) params.style = (params.style & ~(WS_POPUP | WS_CAPTION | DS_MODALFRAME)) | WS_CHILD;
    params.exStyle = layout.exStyle;
    params.rect = layout.rect;
    params.parent = hWndParent;
    HWND hWnd = classlib::detail::CreateWindowInternal(params, this);
    if (hWnd == nullptr) {
        m_hWnd = nullptr;
        return FALSE;
    }
    for (const DialogItemTemplate& item : layout.items) {
        classlib::detail::CreateParams control;
        control.className = item.className;
        control.text = item.text;
        control.style = item.style | WS_CHILD | WS_VISIBLE;
        control.exStyle = item.exStyle;
        control.rect = item.rect;
        control.parent = hWnd;
        control.id = item.id;
        // One missing control fails the whole dialog, and the half-built window is destroyed
        // first.
        if (classlib::detail::CreateWindowInternal(control, nullptr) == nullptr) {
            ::DestroyWindow(hWnd);
            return FALSE;
        }
    }
    // Centring comes before WM_INITDIALOG, so a position set by the handler is kept.
    if (layout.style & DS_CENTER) CenterWindow();
    HWND focus = classlib::detail::FirstTabStop(hWnd);
    LRESULT setFocus = ::SendMessageW(hWnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), 0);
    // The handler may have destroyed the window; nothing below may use it then.
    if (!::IsWindow(hWnd)) return FALSE;
    // As the dialog manager does: a TRUE answer gives the focus to the first control.
    if (setFocus != 0) {
        // The tab stop is looked up again because the handler may have changed the controls since
        // the first lookup.
        if (HWND first = classlib::detail::FirstTabStop(hWnd)) ::SetFocus(first);
    }
    if (::IsWindow(hWnd) && ((layout.style & WS_VISIBLE) || showAfterInit) && !m_bEnded) ::ShowWindow(hWnd, SW_SHOW);
    return ::IsWindow(hWnd);
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* layout = AfxFindDialogTemplate(m_nIDTemplate);
    if (layout == nullptr || m_hWnd != nullptr) return -1;
    CWnd* owner = GetSafeOwner(m_pParentWnd);
    HWND ownerWindow = owner != nullptr ? owner->m_hWnd : nullptr;
    // Only an owner that was enabled is disabled here and enabled again later, so one already
    // disabled by an outer modal dialog stays disabled.
    bool ownerDisabled = ownerWindow != nullptr && ::IsWindowEnabled(ownerWindow);
    if (ownerDisabled) ::EnableWindow(ownerWindow, FALSE);
    m_bModal = true;
    // These are reset before the window is built, since OnInitDialog can already call EndDialog.
    // The result stays -1 if creation fails.
    m_bEnded = false;
    m_nModalResult = -1;
    // Also when a handler or the driver throws: the owner is enabled again before the
    // dialog goes, as Windows does, and the window goes.
    struct EndRun {
        CDialog& dialog;
        HWND owner;
        bool reenable;
        ~EndRun() {
            if (reenable) ::EnableWindow(owner, TRUE);
            if (dialog.m_hWnd != nullptr) dialog.DestroyWindow();
            dialog.m_bModal = false;
        }
    } endRun{*this, ownerWindow, ownerDisabled};
    if (CreateFromTemplate(*layout, ownerWindow, false, true) && !m_bEnded) RunModalLoop();
    // The result is read before endRun's destructor destroys the window.
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    if (m_hWnd != nullptr) return FALSE;
    const DialogTemplate* layout = AfxFindDialogTemplate(nIDTemplate);
    if (layout == nullptr) return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd != nullptr ? pParentWnd : AfxGetMainWnd();
    bool asChild = (layout->style & WS_CHILD) != 0;
    m_bEnded = false;
    return CreateFromTemplate(*layout, m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr, asChild, false);
}

// Hides the window but does not destroy it. After a modal run the EndRun guard in DoModal does
// that; a modeless dialog keeps its handle, and Create answers FALSE while it has one.
void CDialog::EndDialog(int nResult) {
    if (m_bModal) {
        m_bEnded = true;
        EndModalLoop(nResult);
    }
    if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    // When the transfer from the controls fails, the dialog stays open with what was entered.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl != nullptr) ::SetFocus(pWndCtrl->m_hWnd);
}

void CDialog::MapDialogRect(LPRECT) const {}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only keyboard messages go on to dialog navigation; FALSE leaves the others to normal
    // dispatch.
    if (pMsg == nullptr || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

// The answer travels back to CreateFromTemplate, where nonzero gives the focus to the first tab
// stop.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }
