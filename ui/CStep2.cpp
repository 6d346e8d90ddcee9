// CStep2: the result dialog's layout, its placement, and the terminate stage it leads to.
#include "ui/CStep2.h"

#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CStep2, KVModelessDlg)

BEGIN_MESSAGE_MAP(CStep2, KVModelessDlg)
    ON_WM_MOVE()
END_MESSAGE_MAP()

CRect CStep2::m_rcSavedPosition(0, 0, 0, 0);

void CStep2::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Recognised Features";
    layout.rect = {0, 0, 300, 120};
    layout.items = {Placed(classlib::Label(0xFFFF, L"The recognised features are shown on the part."), {10, 10, 290, 50}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {120, 80, 200, 105}),
                    Placed(classlib::PushButton(IDCANCEL, L"Close"), {210, 80, 290, 105})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

CStep2::CStep2(KVDocument* document) : KVModelessDlg(IDD, nullptr), m_pDocument(document) { RegisterTemplate(); }

CStep2::~CStep2() {
    if (m_hWnd != nullptr) DestroyWindow();
}

int CStep2::CreateModeless() {
    if (!Create(IDD, nullptr)) return 0;
    ShowWindow(SW_SHOW);
    return 1;
}

BOOL CStep2::OnInitDialog() {
    KVModelessDlg::OnInitDialog();
    m_bIgnoreNextMove = 1;
    const int x = m_rcSavedPosition.left;
    const int y = m_rcSavedPosition.top;
    CRect window;
    GetWindowRect(&window);
    if (x == 0 && y == 0) {
        m_rcSavedPosition = window;
        CenterWindow(AfxGetMainWnd());
    } else {
        MoveWindow(x - GetSystemMetrics(SM_CXDLGFRAME), y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME),
                   window.Width(), window.Height());
    }
    return TRUE;
}

void CStep2::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    if (m_bIgnoreNextMove != 0) {
        m_bIgnoreNextMove = 0;
        return;
    }
    m_rcSavedPosition.left = x;
    m_rcSavedPosition.top = y;
    StoreDialogSetting(CString(L"uiCStep2_c"), m_rcSavedPosition);
}

INT_PTR CStep2::DoModal() {
    m_bModalRun = 1;
    const INT_PTR result = KVModelessDlg::DoModal();
    m_bModalRun = 0;
    return result;
}

void CStep2::OnOK() {
    if (m_bModalRun == 1) {
        EndDialog(IDOK);
        return;
    }
    KVModelessDlg::OnOK();
    Terminate();
}

void CStep2::OnCancel() {
    if (m_bModalRun == 1) {
        EndDialog(IDCANCEL);
        return;
    }
    KVModelessDlg::OnCancel();
    Terminate();
}

void CStep2::Terminate() {
    if (m_pDocument == nullptr) return;
    m_pDocument->m_nStage = KvStageTerminate;
    m_pDocument->ProcessNextStage();
}
