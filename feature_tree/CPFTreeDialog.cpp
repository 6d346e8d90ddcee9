// CPFTreeDialog: the tree dialog's layout, placement and the stages it resumes.
#include "feature_tree/CPFTreeDialog.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The button's callback line, unless the button is pressed by a replayed command.
void JournalButton(const wchar_t* command) {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal != nullptr && journal->GetMacroRunStatus() == 0) journal->WriteCommand(CString(command));
}

}  // namespace

IMPLEMENT_DYNAMIC(CPFTreeDialog, KVModelessDlg)

BEGIN_MESSAGE_MAP(CPFTreeDialog, KVModelessDlg)
    ON_WM_MOVE()
    ON_COMMAND(CPFTreeDialog::IDC_UNDO, &CPFTreeDialog::OnUndo)
    ON_COMMAND(CPFTreeDialog::IDC_REDO, &CPFTreeDialog::OnRedo)
END_MESSAGE_MAP()

CRect CPFTreeDialog::m_rcSavedPosition(0, 0, 0, 0);

void CPFTreeDialog::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Recognised Feature Tree";
    layout.rect = {0, 0, 300, 120};
    layout.items = {Placed(classlib::Label(0xFFFF, L"Create the recognised features?"), {10, 10, 290, 50}),
                    Placed(classlib::PushButton(IDC_UNDO, L"Undo"), {10, 80, 60, 105}),
                    Placed(classlib::PushButton(IDC_REDO, L"Redo"), {65, 80, 115, 105}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {120, 80, 200, 105}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {210, 80, 290, 105})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

CPFTreeDialog::CPFTreeDialog(KVDocument* document) : KVModelessDlg(IDD, nullptr), m_pDocument(document) {
    RegisterTemplate();
}

CPFTreeDialog::~CPFTreeDialog() {
    if (m_hWnd != nullptr) DestroyWindow();
}

int CPFTreeDialog::CreateModeless(bool hidden) {
    if (!Create(IDD, nullptr)) return 0;
    ShowWindow(hidden ? SW_HIDE : SW_SHOW);
    return 1;
}

void CPFTreeDialog::SetStageValues(const int (&values)[kStageValueCount]) {
    for (int i = 0; i < kStageValueCount; ++i) m_StageValues[i] = values[i];
}

int CPFTreeDialog::GetStageValue(int index) const {
    return index >= 0 && index < kStageValueCount ? m_StageValues[index] : 0;
}

BOOL CPFTreeDialog::OnInitDialog() {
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
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    SetUndoRedoButtons(tree != nullptr ? tree->CanUndo() : 0, tree != nullptr ? tree->CanRedo() : 0);
    return TRUE;
}

int CPFTreeDialog::SetUndoRedoButtons(int undoEnabled, int redoEnabled) {
    CWnd* undo = m_hWnd != nullptr ? GetDlgItem(IDC_UNDO) : nullptr;
    CWnd* redo = m_hWnd != nullptr ? GetDlgItem(IDC_REDO) : nullptr;
    if (undo == nullptr || redo == nullptr) return 0;
    undo->EnableWindow(undoEnabled != 0);
    redo->EnableWindow(redoEnabled != 0);
    return 1;
}

namespace {

CPFTreeMgr* ActiveTree() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    return tree;
}

}  // namespace

int CPFTreeDialog::UpdateUndoRedoButtons() {
    CPFTreeMgr* tree = ActiveTree();
    if (tree == nullptr) return 0;
    return SetUndoRedoButtons(tree->CanUndo(), tree->CanRedo());
}

void CPFTreeDialog::OnUndo() {
    if (CPFTreeMgr* tree = ActiveTree()) tree->Undo();
    UpdateUndoRedoButtons();
}

void CPFTreeDialog::OnRedo() {
    if (CPFTreeMgr* tree = ActiveTree()) tree->Redo();
    UpdateUndoRedoButtons();
}

void CPFTreeDialog::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    if (m_bIgnoreNextMove != 0) {
        m_bIgnoreNextMove = 0;
        return;
    }
    m_rcSavedPosition.left = x;
    m_rcSavedPosition.top = y;
    StoreDialogSetting(CString(L"uiCPFTreeDialog_c"), m_rcSavedPosition);
}

void CPFTreeDialog::OnOK() {
    JournalButton(L"PFTreeMapFeatures");
    KVModelessDlg::OnOK();
    Resume(m_nStageOnAccept);
}

void CPFTreeDialog::OnCancel() {
    JournalButton(L"PFTreeOnCancel");
    KVModelessDlg::OnCancel();
    Resume(KvStageTerminate);
}

void CPFTreeDialog::Resume(int stage) {
    if (m_pDocument == nullptr) return;
    m_bResuming = true;
    m_pDocument->m_nStage = static_cast<KvStage_e>(stage);
    m_pDocument->ProcessNextStage();
    m_bResuming = false;
}

int CPFTreeDialog::PlayMapFeatures() {
    if (IsReplayedCommandRunning()) OnOK();
    return 1;
}

int CPFTreeDialog::PlayOnCancel() {
    if (IsReplayedCommandRunning()) OnCancel();
    return 1;
}

int CPFTreeDialog::PlayOnContinueRecognition() {
    if (IsReplayedCommandRunning()) OnContinue();
    return 1;
}

int CPFTreeDialog::CanContinue() const {
    if (m_nStageOnAccept == KvStageMapFeatures) return 0;
    return m_pDocument == nullptr || m_pDocument->m_BaseFeatureList.IsEmpty() ? 1 : 0;
}

void CPFTreeDialog::OnContinue() {
    if (CanContinue() == 0) return;
    JournalButton(L"PFTreeOnContinueRecognition");
    KVModelessDlg::OnOK();
    Resume(m_nStageOnAccept);
    if (m_pDocument == nullptr) return;
    CPFTreeMgr* tree = nullptr;
    m_pDocument->GetParallelFeatureTreeMgr(tree);
    if (tree != nullptr) tree->DestroyTreeView();
}

void CPFTreeDialog::OnAutoPattern(int kind) {
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    if (tree != nullptr) tree->AutoRecognizePatterns(kind, 0, 0);
}
