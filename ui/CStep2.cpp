// CStep2: the result dialog's layout, its placement, and the terminate stage it leads to.
#include "ui/CStep2.h"

#include "core/SettingOperations.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/KVDocument.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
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
    ON_WM_CLOSE()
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
    // The document deletes its dialog: the window goes without touching the document.
    m_pDocument = nullptr;
    if (m_hWnd != nullptr) KVModelessDlg::DestroyWindow();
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

BOOL CStep2::DestroyWindow() {
    if (m_bModalRun == 0 && m_pDocument != nullptr && m_hWnd != nullptr) m_pDocument->PostProcessDisplayFeaturesStage();
    m_bIgnoreNextMove = 1;
    return KVModelessDlg::DestroyWindow();
}

void CStep2::OnOK() {
    if (m_bModalRun == 1) {
        EndDialog(IDOK);
        return;
    }
    KVModelessDlg::OnOK();
    m_bIgnoreNextMove = 1;
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    CAutomaticRecogMgr* automatic = document->GetRefPlaneMgr();
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (automatic != nullptr && automatic->m_nPassNumber == 1 && document->m_bFreshPartCreated == 0 &&
        journal != nullptr && journal->GetMacroRunStatus() == 0)
        journal->WriteCommand(CString(L"RecognizeFeatures"));
    document->ProcessNextStage();
}

void CStep2::OnCancel() {
    if (m_bModalRun == 1) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_pDocument != nullptr) m_pDocument->DisablePartNotifications();
    KVModelessDlg::OnCancel();
    Abandon();
}

void CStep2::OnClose() {
    if (m_bModalRun == 1) {
        EndDialog(IDCANCEL);
        return;
    }
    if (m_pDocument != nullptr) m_pDocument->DisablePartNotifications();
    KVModelessDlg::OnClose();
    Abandon();
}

void CStep2::Abandon() {
    m_bIgnoreNextMove = 1;
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    document->CleanupFeaturesInModeller();
    // The document owns this dialog: nothing touches it after the document is gone.
    if (g_pKVApp != nullptr && g_pKVApp->GetCurrentActiveDocument() == document) g_pKVApp->removeDoc();
}

void CStep2::CloseDialog() {
    KVModelessDlg::CloseDialog();
    KVDocument* document = m_pDocument;
    if (document == nullptr) return;
    document->DisablePartNotifications();
    document->m_nStage = KvStageTerminate;
    document->ProcessNextStage();
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}
