// KVCancelDialog: the process's progress and cancel dialog of automatic recognition, its
// confirmation panel and tips panel, and the placement it remembers.
#include "document/KVCancelDialog.h"

#include "core/DialogPlacement.h"
#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/SettingOperations.h"
#include "document/DialogMessagePump.h"
#include "document/KVDocument.h"
#include "document/KVDocumentRunMode.h"
#include "environment/Outcome.h"
#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CProgressCtrl.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/Gdi.h"
#include "ui/CKVProgressBarTipsHelper.h"

namespace {

using document_detail::kMessageCaptionId;

// Runs the one progress dialog of automatic recognition, which works without a modal loop: stage,
// progress and cancel calls from the running operation pump the window messages. The tips option
// selects between two templates. Without tips, Cancel asks in a message box and closes the window;
// with tips, the window turns into a confirmation panel, and Yes sets the cancel flag but leaves
// the window to be destroyed later. The methods ask for the option afresh, so it has to stay the
// same while the window is open.
constexpr UINT kConfirmTextId = 25120;
constexpr UINT kLocalCaptionId = 32874;
constexpr UINT kWholeBodyCaptionId = 32875;
/// The stage texts by stage index 0 to 8.
constexpr UINT kStageTextIds[] = {25117, 25119, 26039, 32886, 32945, 32950, 25012, 25013, 25015};
/// How much the tips panel, and the panel with the confirmation, add to the window's height.
constexpr int kTipsPanelHeight = 230;
// In layout units both ways into the panel end at the plain template's height: with tips 380 - 250
// = 130, with tips hidden 380 - 230 - 20 = 130.
constexpr int kConfirmTipsHeight = 250;
constexpr int kConfirmPlainHeight = 20;
/// A stored negative top is replaced by this one.
constexpr int kTopWhenAboveScreen = 50;

int HasCurrentDocument() { return g_pKVApp != nullptr && g_pKVApp->GetCurrentActiveDocument() != nullptr ? 1 : 0; }

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(KVCancelDialog, CDialog)

BEGIN_MESSAGE_MAP(KVCancelDialog, CDialog)
    ON_WM_MOVE()
    ON_COMMAND(KVCancelDialog::IDC_TIPS_CHECK, &KVCancelDialog::OnToggleTips)
    ON_COMMAND(IDYES, &KVCancelDialog::OnYes)
    ON_COMMAND(IDNO, &KVCancelDialog::OnNo)
END_MESSAGE_MAP()

CRect KVCancelDialog::m_rcSavedPosition(0, 0, 0, 0);

KVCancelDialog& KVCancelDialog::GetInstance() {
    static KVCancelDialog dialog;
    return dialog;
}

void KVCancelDialog::RegisterTemplates() {
    // The tips template is the plain one with the confirmation panel and the tips below it.
    DialogTemplate plain;
    plain.caption = L"Korvath";
    plain.rect = {0, 0, 360, 130};
    plain.items = {Placed(classlib::Label(IDC_STAGE_TEXT, L""), {10, 10, 340, 30}),
                   Placed(classlib::ProgressBar(IDC_PROGRESS), {10, 40, 340, 60}),
                   Placed(classlib::Label(IDC_STATIC_LABEL, L""), {10, 70, 240, 90}),
                   Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {260, 70, 340, 95})};
    if (AfxFindDialogTemplate(IDD_TIPS) == nullptr) {
        DialogTemplate tips = plain;
        tips.rect = {0, 0, 360, 380};
        // No has the same rectangle as Cancel, and Yes overlaps the static label, so the
        // confirmation panel must hide Cancel and the label while these two are shown.
        tips.items.insert(tips.items.end(),
                          {Placed(classlib::PushButton(IDYES, L"Yes"), {170, 70, 250, 95}),
                           Placed(classlib::PushButton(IDNO, L"No"), {260, 70, 340, 95}),
                           Placed(classlib::CheckBox(IDC_TIPS_CHECK, L"Show tips"), {10, 100, 200, 120}),
                           Placed(classlib::Label(IDC_TIP_CAPTION, L""), {10, 130, 340, 150}),
                           Placed(classlib::Label(IDC_TIP_PICTURE, L""), {10, 160, 340, 350})});
        AfxRegisterDialogTemplate(IDD_TIPS, std::move(tips));
    }
    // The plain layout is moved away only here, after the tips layout has taken its copy.
    if (AfxFindDialogTemplate(IDD_PLAIN) == nullptr) AfxRegisterDialogTemplate(IDD_PLAIN, std::move(plain));
}

KVCancelDialog::KVCancelDialog() { RegisterTemplates(); }

// Inside a destructor the call reaches this class's own DestroyWindow, which gives the owner back
// and frees the tip bitmap.
KVCancelDialog::~KVCancelDialog() {
    delete m_pTipsHelper;
    m_pTipsHelper = nullptr;
    if (m_hWnd != nullptr) DestroyWindow();
}

bool KVCancelDialog::TipsOptionOn() const { return CKVFeatureControls::GetInstance()->GetShowTipsMessages() != 0; }

int KVCancelDialog::CreateModeless(CWnd* parent) {
    const bool tips = TipsOptionOn();
    if (tips && m_pTipsHelper == nullptr) m_pTipsHelper = new CKVProgressBarTipsHelper;
    m_pOwner = CWnd::GetSafeOwner(parent);
    // The flag is set only if the owner was enabled before. An owner that something else had
    // disabled is therefore not enabled by ReenableOwner.
    if (m_pOwner != nullptr && m_pOwner->IsWindowEnabled()) {
        m_pOwner->EnableWindow(FALSE);
        m_bOwnerDisabled = 1;
    }
    m_nIDTemplate = tips ? IDD_TIPS : IDD_PLAIN;
    if (!Create(m_nIDTemplate, parent)) {
        // Without a window there will be no closing step to enable the owner again, so a failed
        // creation does it at once.
        ReenableOwner();
        return 0;
    }
    return 1;
}

void KVCancelDialog::ReenableOwner() {
    if (m_bOwnerDisabled != 0 && m_pOwner != nullptr) m_pOwner->EnableWindow(TRUE);
    m_bOwnerDisabled = 0;
}

BOOL KVCancelDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bCancelled = 0;
    const int x = m_rcSavedPosition.left;
    int y = m_rcSavedPosition.top;
    // Done before the test for (0, 0), so a stored (0, -8) becomes (0, 50) and moves the window
    // instead of centring it.
    if (y < 0) y = kTopWhenAboveScreen;
    CRect window;
    GetWindowRect(&window);
    if (x == 0 && y == 0) {
        m_rcSavedPosition = window;
        CenterWindow(AfxGetMainWnd());
    } else {
        // The remembered position is the client-area origin that OnMove stored.
        MoveWindow(x - GetSystemMetrics(SM_CXDLGFRAME), y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME),
                   window.Width(), window.Height());
    }
    // What follows concerns controls that exist only in the tips template.
    if (!TipsOptionOn()) return TRUE;
    m_TipCaption.SubclassDlgItem(IDC_TIP_CAPTION, this);
    ShowItem(IDYES, false);
    ShowItem(IDNO, false);
    if (m_bTipsShown == 0) {
        ShowItem(IDC_TIP_CAPTION, false);
        ShowItem(IDC_TIP_PICTURE, false);
        // The tips template is created at full height, so hidden tips take their 230 off again
        // here, leaving 150 of 380 layout units.
        GrowWindow(-kTipsPanelHeight);
    }
    return TRUE;
}

void KVCancelDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The plain template has no such check box, so the exchange must skip it there.
    if (TipsOptionOn()) DDX_Check(pDX, IDC_TIPS_CHECK, m_bTipsShown);
}

// Left empty so that Enter does not reach the base class, which would end the dialog in the middle
// of the operation.
void KVCancelDialog::OnOK() {}

void KVCancelDialog::OnCancel() {
    if (!TipsOptionOn()) {
        UINT answer = 0;
        {
            // The inner block ends the resource switch as soon as the question is answered, before
            // the window is destroyed.
            CResourceSwitch resources;
            answer = Outcome(0, SeverityQuestion).Display(kConfirmTextId, kMessageCaptionId);
        }
        if (answer == IDYES) {
            m_bCancelled = 1;
            DestroyWindow();
        }
        return;
    }
    // A second cancel while the panel is up, from Escape for example, is ignored; otherwise the
    // window would shrink twice.
    if (m_bConfirmPanel == 0) ShowConfirmPanel(1);
}

void KVCancelDialog::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    KeepDialogPosition(m_rcSavedPosition, m_bIgnoreNextMove, x, y, L"uiKVCancelDialog_c");
}

void KVCancelDialog::OnToggleTips() {
    // The caption is attached only with the tips template, so an empty handle means there is no
    // tips panel to toggle.
    if (m_TipCaption.GetSafeHwnd() == nullptr) return;
    if (m_bTipsShown != 0) {
        ShowItem(IDC_TIP_CAPTION, false);
        ShowItem(IDC_TIP_PICTURE, false);
        m_bTipsShown = 0;
        GrowWindow(-kTipsPanelHeight);
    } else {
        ShowItem(IDC_TIP_CAPTION, true);
        ShowItem(IDC_TIP_PICTURE, true);
        m_bTipsShown = 1;
        GrowWindow(kTipsPanelHeight);
    }
}

void KVCancelDialog::OnYes() { MarkCancelling(); }

void KVCancelDialog::OnNo() { LeaveConfirmPanel(); }

void KVCancelDialog::ShowConfirmPanel(int show) {
    CResourceSwitch resources;
    if (show != 0) {
        // Set before anything else so that SetStageMessage returns early and cannot write over the
        // question.
        m_bConfirmPanel = 1;
        ShowItem(IDYES, true);
        ShowItem(IDNO, true);
        // With the check box hidden the user cannot toggle the tips during the question, so the
        // height added on leaving matches the height removed here.
        ShowItem(IDC_TIPS_CHECK, false);
        ShowItem(IDCANCEL, false);
        ShowItem(IDC_STATIC_LABEL, false);
        ShowItem(IDC_TIP_PICTURE, false);
        EnableItem(IDC_PROGRESS, false);
        ShowItem(IDC_TIP_CAPTION, false);
        CString question;
        question.LoadString(kConfirmTextId);
        if (CWnd* text = GetDlgItem(IDC_STAGE_TEXT)) text->SetWindowText(question);
        GrowWindow(m_bTipsShown != 0 ? -kConfirmTipsHeight : -kConfirmPlainHeight);
        return;
    }
    m_bConfirmPanel = 0;
    ShowItem(IDYES, false);
    ShowItem(IDNO, false);
    ShowItem(IDC_TIPS_CHECK, true);
    EnableItem(IDC_PROGRESS, true);
    ShowItem(IDCANCEL, true);
    ShowItem(IDC_STATIC_LABEL, true);
    if (m_bTipsShown != 0) {
        ShowItem(IDC_TIP_CAPTION, true);
        ShowItem(IDC_TIP_PICTURE, true);
        GrowWindow(kConfirmTipsHeight);
    } else {
        GrowWindow(kConfirmPlainHeight);
    }
    // Puts the stage text back in place of the question. The panel flag must be 0 by now, or the
    // call would return without doing so.
    SetStageMessage(m_nStageIndex);
}

void KVCancelDialog::MarkCancelling() {
    m_bCancelled = 1;
    if (m_hWnd != nullptr) {
        if (CWnd* text = GetDlgItem(IDC_STAGE_TEXT)) text->SetWindowText(L"Cancelling ....");
        EnableWindow(FALSE);
        // Painted at once, because the message pump stops dispatching when the cancel flag is set
        // and a normal paint message could be left waiting.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    m_bConfirmPanel = 0;
}

void KVCancelDialog::LeaveConfirmPanel() {
    ShowConfirmPanel(0);
    m_bConfirmPanel = 0;
}

int KVCancelDialog::IsCancelRequested() {
    if (m_bCancelled != 0) {
        // Passes the cancellation on to the operation controls, so that code which asks them and
        // not the dialog can see it.
        CKVFeatureControls::GetInstance()->GetOperationControls()->SetCancelRequested(1);
        return 1;
    }
    if (m_hWnd != nullptr) PumpMessages();
    return m_bCancelled;
}

// An index outside 0 to 8 gives an empty text. Calls made through the API or after a cancel report
// 1 and change nothing, so the caller need not treat them as failures.
int KVCancelDialog::SetStageMessage(int index) {
    if (m_bConfirmPanel != 0) return 1;
    if (HasCurrentDocument() == 0) return 0;
    if (KVDocument::m_IsApiCall == 1 || m_bCancelled != 0) return 1;
    CResourceSwitch resources;
    CString text;
    if (index >= 0 && index < static_cast<int>(std::size(kStageTextIds))) text.LoadString(kStageTextIds[index]);
    m_nStageIndex = index;
    if (m_hWnd != nullptr)
        if (CWnd* item = GetDlgItem(IDC_STAGE_TEXT)) item->SetWindowText(text);
    PumpMessages();
    return 1;
}

int KVCancelDialog::SetProgressPos(int position) {
    if (HasCurrentDocument() == 0) return 0;
    if (KVDocument::m_IsApiCall == 1 || m_bCancelled != 0) return 1;
    CResourceSwitch resources;
    m_nProgressPos = position;
    if (m_hWnd != nullptr) SendDlgItemMessage(IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    PumpMessages();
    return 1;
}

int KVCancelDialog::SetCaptionForLocal(int local) {
    if (HasCurrentDocument() == 0) return 0;
    if (KVDocument::m_IsApiCall == 1) return 1;
    // Unlike the stage and progress calls, this one answers 0 after a cancel.
    if (m_hWnd == nullptr || m_bCancelled != 0) return 0;
    CResourceSwitch resources;
    CString caption;
    caption.LoadString(local != 0 ? kLocalCaptionId : kWholeBodyCaptionId);
    SetWindowText(caption);
    return 1;
}

// OnInitDialog clears the flag as well; without this call a run that opens no window would still
// see the cancellation of an earlier one.
int KVCancelDialog::ResetCancelled() {
    m_bCancelled = 0;
    return 1;
}

BOOL KVCancelDialog::DestroyWindow() {
    // The owner is enabled while this window still exists, so that Windows can activate it when
    // the dialog goes away.
    ReenableOwner();
    // The picture control can be reached only until the window is destroyed.
    ReleaseTipPicture();
    const BOOL destroyed = m_hWnd != nullptr ? CDialog::DestroyWindow() : FALSE;
    m_hWnd = nullptr;
    // The object outlives its window, so the move and panel flags are put back to their starting
    // state for the next opening.
    m_bIgnoreNextMove = 1;
    m_bConfirmPanel = 0;
    return destroyed;
}

void KVCancelDialog::PumpMessages() {
    // Tips have no timer here: they advance when an update or a cancel query pumps.
    UpdateTip();
    document_detail::PumpDialogMessages(*this, m_bCancelled);
}

void KVCancelDialog::ReleaseTipPicture() {
    CWnd* picture = m_hWnd != nullptr ? GetDlgItem(IDC_TIP_PICTURE) : nullptr;
    if (picture == nullptr) return;
    const auto previous = reinterpret_cast<HGDIOBJ>(picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, 0));
    // STM_SETIMAGE hands back the bitmap it replaces, and the control does not free it, so it is
    // deleted here.
    if (previous != nullptr) ::DeleteObject(previous);
}

void KVCancelDialog::UpdateTip() {
    if (!TipsOptionOn() || m_bTipsShown == 0 || m_pTipsHelper == nullptr) return;
    if (m_hWnd == nullptr || m_TipCaption.GetSafeHwnd() == nullptr) return;
    CString tip;
    int bitmapId = 0;
    m_pTipsHelper->GetTip(tip, nullptr, &bitmapId);
    const CString caption = CString(L"\u2022 ") + tip;
    CString shown;
    m_TipCaption.GetWindowText(shown);
    // An unchanged tip ends the work here, which avoids loading the bitmap and repainting at each
    // pump.
    if (shown == caption) return;
    m_TipCaption.SetWindowText(caption);
    if (CWnd* picture = GetDlgItem(IDC_TIP_PICTURE)) {
        HBITMAP bitmap = nullptr;
        {
            CResourceSwitch resources;
            bitmap = ::LoadBitmapW(AfxGetResourceHandle(), static_cast<UINT>(bitmapId));
        }
        // The picture gives back the tip shown before, which nobody else holds.
        const auto previous = reinterpret_cast<HGDIOBJ>(
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
        if (previous != nullptr) ::DeleteObject(previous);
    }
    // Writes m_bTipsShown back to the check box, keeping the tick in line with the panel.
    UpdateData(FALSE);
}

void KVCancelDialog::ShowItem(int id, bool show) {
    if (m_hWnd == nullptr) return;
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void KVCancelDialog::EnableItem(int id, bool enable) {
    if (m_hWnd == nullptr) return;
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

// Changes the height and keeps the top left corner; a negative delta shrinks the window. The
// deltas are relative, so each shrink needs an equal growth later, such as -250 and then 250.
void KVCancelDialog::GrowWindow(int delta) {
    if (m_hWnd == nullptr) return;
    CRect window;
    GetWindowRect(&window);
    // The height change is no move of the dialog: its position stays remembered as it was.
    const int ignore = m_bIgnoreNextMove;
    m_bIgnoreNextMove = 1;
    MoveWindow(window.left, window.top, window.Width(), window.Height() + delta);
    m_bIgnoreNextMove = ignore;
}
