// KVRestoreAfterBDiffDlg: its layout, its placement, and the restore every way out makes.
#include "ui/KVRestoreAfterBDiffDlg.h"

#include "core/DialogPlacement.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc2.h"

namespace {

// Runs the dialog from layout to the end of the recognition. The constructor registers the
// template, CreateModeless makes the window, and OnInitDialog fills the labels and holds the host
// part. The ways out meet in two steps: Restore, which releases the part and resets status and
// colours, then Exit, which ends the run. Exit has to come last, because the document and this
// object are gone after it.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The document's host part, in the interface that holds and releases it.
CComQIPtr<IModelDoc2> HostDocumentOf(KVDocument* document) {
    // The result is null both without a document and when its host part lacks IModelDoc2, so
    // callers test it before use.
    return CComQIPtr<IModelDoc2>(document != nullptr ? document->GetModelDoc() : nullptr);
}

CString Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(KVRestoreAfterBDiffDlg, KVModelessDlg)

BEGIN_MESSAGE_MAP(KVRestoreAfterBDiffDlg, KVModelessDlg)
    ON_WM_MOVE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CRect KVRestoreAfterBDiffDlg::m_rcSavedPosition(0, 0, 0, 0);

void KVRestoreAfterBDiffDlg::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Body Difference";
    layout.rect = {0, 0, 300, 170};
    layout.items = {Placed(classlib::Label(1223, L""), {10, 10, 290, 30}),
                    Placed(classlib::Label(1231, L""), {10, 35, 290, 55}),
                    Placed(classlib::Label(1232, L""), {10, 60, 290, 80}),
                    Placed(classlib::Label(1233, L""), {10, 85, 290, 105}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {120, 130, 200, 155}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {210, 130, 290, 155})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

KVRestoreAfterBDiffDlg::KVRestoreAfterBDiffDlg(KVDocument* document) : KVModelessDlg(IDD, nullptr), m_pDocument(document) {
    // The base class was given only the template number; the layout has to be registered before
    // CreateModeless asks for it.
    RegisterTemplate();
}

KVRestoreAfterBDiffDlg::~KVRestoreAfterBDiffDlg() {
    m_pDocument = nullptr;
    // The window can still stand here, for example after RestoreAndExit, which does not close it;
    // m_hWnd is null when it has already been destroyed.
    if (m_hWnd != nullptr) KVModelessDlg::DestroyWindow();
}

int KVRestoreAfterBDiffDlg::CreateModeless(bool shown) {
    if (!Create(IDD, nullptr)) return 0;
    if (shown) ShowWindow(SW_SHOW);
    return 1;
}

BOOL KVRestoreAfterBDiffDlg::OnInitDialog() {
    KVModelessDlg::OnInitDialog();
    // Pairs of control id and string id: label 1223, for example, gets string 26015. The template
    // leaves these labels empty, so their text comes from the string resources.
    const std::pair<int, UINT> texts[] = {{1223, 26015}, {1231, 32862}, {1232, 32863}, {1233, 32864}};
    for (const auto& [control, text] : texts)
        if (CWnd* item = GetDlgItem(control)) item->SetWindowText(Text(text));
    // The part is held while the coloured faces are looked at.
    if (CComQIPtr<IModelDoc2> host = HostDocumentOf(m_pDocument)) host->HoldDocument(2);
    PlaceDialogAtSavedPosition(*this, m_rcSavedPosition, m_bIgnoreNextMove);
    return TRUE;
}

void KVRestoreAfterBDiffDlg::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    KeepDialogPosition(m_rcSavedPosition, m_bIgnoreNextMove, x, y, L"uiKVRestoreAfterBDiffDlg_c");
}

void KVRestoreAfterBDiffDlg::Restore(int journal) {
    KVJournalManager* journalManager = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // The line is written only when the caller asks for it and no macro is running, so that
    // replaying a macro does not record the command again.
    if (journal == 1 && journalManager != nullptr && journalManager->GetMacroRunStatus() == 0)
        journalManager->WriteCommand(CString(L"RestoreAndExitBodyDiffDlg"));
    // Counterpart of the HoldDocument(2) call in OnInitDialog; without it the host part would stay
    // held after the dialog has gone.
    if (CComQIPtr<IModelDoc2> host = HostDocumentOf(m_pDocument)) {
        host->ReleaseDocument();
        host->ReleaseDocument();
    }
    if (g_pKVApp != nullptr) g_pKVApp->SetBodyDiffStatus(1);
    if (m_pDocument != nullptr) m_pDocument->SetAllFacesToPartColor();
}

void KVRestoreAfterBDiffDlg::Exit() {
    // Set before the run is ended, since m_pDocument no longer points to a live document
    // afterwards.
    if (m_pDocument != nullptr) m_pDocument->m_nStage = KvStageWait;
    // Ending the run deletes the document, which deletes this dialog.
    if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
}

void KVRestoreAfterBDiffDlg::OnOK() {
    Restore(1);
    KVModelessDlg::OnOK();
    // Has to stand before Exit: the member belongs to an object that Exit deletes.
    m_bIgnoreNextMove = 1;
    Exit();
}

void KVRestoreAfterBDiffDlg::OnCancel() {
    Restore(1);
    // The base class version is named on purpose. This class's own OnClose calls OnCancel, so an
    // unqualified call would recurse without end.
    KVModelessDlg::OnClose();
    m_bIgnoreNextMove = 1;
    Exit();
}

void KVRestoreAfterBDiffDlg::OnClose() { OnCancel(); }

void KVRestoreAfterBDiffDlg::CloseDialog() {
    // Here the window is closed before the restore. Restore uses the document and the application
    // object but not the window, so it still works at this point.
    KVModelessDlg::CloseDialog();
    Restore(1);
    Exit();
}

int KVRestoreAfterBDiffDlg::RestoreAndExit() {
    if (m_pDocument == nullptr) return 0;
    Restore(0);
    Exit();
    // A constant, so nothing of this object is read after Exit has deleted it.
    return 1;
}
