// KVOptionsDlg: the options dialog: the sheet placed over its frame control, the page tree,
// applying every page, restoring the defaults and help.
#include "core/KVOptionsDlg.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/OptionsDialogTemplates.h"
#include "environment/KVHelpSystem.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/windows/MessageBox.h"

namespace {

// Runs a modal dialog in which a tree stands in for the tab strip of an embedded property sheet.
// OnInitDialog builds and places the sheet first, then fills the tree; ActivatePage is how this
// code changes the shown page. The values are shared through the CKVFeatureControls singleton:
// OnOK lets each page finish before the dialog closes and the singleton saves, while
// OnRestoreDefaults resets the singleton and has the pages read it back.
constexpr unsigned long kHelpTopic = 1003;
constexpr UINT kRestoreQuestionId = 33006;
constexpr UINT kCaptionId = 26000;
/// The tree's entries, in their order: general, dimensioning, feature editing, advanced.
constexpr UINT kPageTitleIds[] = {33005, 33002, 33003, 33001};
/// Where the sheet's top-left corner lies from the frame control's.
constexpr int kSheetLeftOfFrame = 7;
constexpr int kSheetAboveFrame = 27;

}  // namespace

IMPLEMENT_DYNAMIC(KVOptionsDlg, CDialog)

BEGIN_MESSAGE_MAP(KVOptionsDlg, CDialog)
    ON_COMMAND(KVOptionsDlg::IDC_RESTORE_DEFAULTS, &KVOptionsDlg::OnRestoreDefaults)
    ON_COMMAND(IDHELP, &KVOptionsDlg::OnHelpButton)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

KVOptionsDlg::KVOptionsDlg()
    : CDialog((RegisterOptionsDialogTemplates(), IDD)),
      m_DimPage(this),
      m_AdvSettingPage(this),
      m_EditFeatPage(this),
      m_GeneralPage(this),
      m_Tree(this) {}

KVOptionsDlg::~KVOptionsDlg() = default;

INT_PTR KVOptionsDlg::DoModal() { return CDialog::DoModal(); }

void KVOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE_TREE, m_Tree);
}

BOOL KVOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_Sheet.AddPage(&m_GeneralPage);
    m_Sheet.AddPage(&m_EditFeatPage);
    m_Sheet.AddPage(&m_DimPage);
    m_Sheet.AddPage(&m_AdvSettingPage);
    m_Sheet.Create(this, WS_CHILD | WS_VISIBLE, 0);
    // Lets keyboard navigation with Tab go into the sheet's own child controls instead of treating
    // the sheet as one stop.
    m_Sheet.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    m_Sheet.ModifyStyle(WS_BORDER, 0);
    m_Sheet.EnableStackedTabs(FALSE);

    if (CWnd* frame = GetDlgItem(IDC_SHEET_FRAME)) {
        CRect area;
        frame->GetWindowRect(&area);
        // A child window is positioned in its parent's client coordinates, but GetWindowRect
        // answers in screen coordinates.
        ScreenToClient(&area);
        // A frame control at client position (100, 50) puts the sheet at (93, 23). SWP_NOSIZE
        // makes the two zero sizes count for nothing.
        m_Sheet.SetWindowPos(nullptr, area.left - kSheetLeftOfFrame, area.top - kSheetAboveFrame, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (CWnd* tabs = m_Sheet.GetTabControl()) tabs->ShowWindow(SW_HIDE);

    if (m_Tree.GetSafeHwnd() != nullptr) {
        m_Tree.SetParent(this);
        CResourceSwitch resources;
        // This order differs from the sheet's: the second entry is dimensioning, the second page
        // feature editing. A tree position is therefore no page index.
        for (UINT id : kPageTitleIds) {
            CString title;
            title.LoadString(id);
            m_Tree.InsertItem(title, TVI_ROOT, TVI_LAST);
        }
    }
    return TRUE;
}

void KVOptionsDlg::ActivatePage(CPropertyPage* page) { m_Sheet.SetActivePage(page); }

void KVOptionsDlg::OnOK() {
    for (KVPage* page : std::initializer_list<KVPage*>{&m_DimPage, &m_AdvSettingPage, &m_EditFeatPage, &m_GeneralPage}) {
        // Activation comes first because KVPage::OnOK reads the controls only of a page that has a
        // window.
        ActivatePage(page);
        page->OnOK();
    }
    CDialog::OnOK();
    CKVFeatureControls::GetInstance()->SaveToSettings(0);
}

void KVOptionsDlg::OnRestoreDefaults() {
    CString question;
    CString caption;
    {
        CResourceSwitch resources;
        question.LoadString(kRestoreQuestionId);
        caption.LoadString(kCaptionId);
    }
    if (MessageBoxW(m_hWnd, question, caption, MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) == IDNO) return;
    CKVFeatureControls::GetInstance()->SetDefaults();
    for (KVPage* page : std::initializer_list<KVPage*>{&m_DimPage, &m_AdvSettingPage, &m_EditFeatPage, &m_GeneralPage})
        page->LoadFromOptions();
    // LoadFromOptions refreshes members; this copies them into the controls of the page on view.
    if (CPropertyPage* active = m_Sheet.GetActivePage()) active->UpdateData(FALSE);
}

void KVOptionsDlg::OnHelpButton() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    const long cookie = g_pKVApp != nullptr ? g_pKVApp->GetCookie() : 0;
    KVHelpSystem::Instance()->ShowHelp2(kHelpTopic, cookie, host, 1);
}

BOOL KVOptionsDlg::OnHelpInfo(HELPINFO*) {
    OnHelpButton();
    return TRUE;
}
