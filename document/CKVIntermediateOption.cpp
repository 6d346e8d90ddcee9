// CKVIntermediateOption: the dialog's layout, the dependencies between its check boxes, Apply,
// help and the placement it remembers.
#include "document/CKVIntermediateOption.h"

#include "core/DialogPlacement.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "environment/KVHelpSystem.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CWinApp.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

// Runs the recognition options dialog, whose check values pass through three places: the static
// switches of KVDocument, the dialog's members and the check boxes. The first opening copies the
// switches into the members, and the data exchange carries members to boxes and back. OK keeps the
// boxes in the members, while Apply also copies them to the switches. Click handlers grey out
// boxes that depend on others, and OnMove records the position that the next opening restores.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CKVIntermediateOption, CDialog)

BEGIN_MESSAGE_MAP(CKVIntermediateOption, CDialog)
    ON_COMMAND(CKVIntermediateOption::IDC_APPLY, &CKVIntermediateOption::OnApply)
    ON_COMMAND(CKVIntermediateOption::IDC_BASIC_FEATURES, &CKVIntermediateOption::OnBasicFeatures)
    ON_COMMAND(CKVIntermediateOption::IDC_SHEET_METAL, &CKVIntermediateOption::OnSheetMetal)
    ON_COMMAND(IDHELP, &CKVIntermediateOption::OnHelp)
    ON_WM_HELPINFO()
    ON_WM_MOVE()
END_MESSAGE_MAP()

CRect CKVIntermediateOption::m_rcSavedPosition(0, 0, 0, 0);

CKVIntermediateOption& CKVIntermediateOption::GetInstance() {
    static CKVIntermediateOption dialog;
    return dialog;
}

void CKVIntermediateOption::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Recognition Options";
    layout.rect = {0, 0, 300, 260};
    // Holes and volumes are indented, at 30 instead of 10, because they depend on the basic
    // features box above them.
    layout.items = {Placed(classlib::CheckBox(IDC_BASIC_FEATURES, L"Basic features"), {10, 10, 290, 30}),
                    Placed(classlib::CheckBox(IDC_HOLES, L"Holes"), {30, 35, 290, 55}),
                    Placed(classlib::CheckBox(IDC_ADD_REMOVE_VOLUMES, L"Add and remove volumes"), {30, 60, 290, 80}),
                    Placed(classlib::CheckBox(IDC_CHAMFERS_FILLETS, L"Chamfers and fillets"), {10, 85, 290, 105}),
                    Placed(classlib::CheckBox(IDC_RIBS, L"Ribs"), {10, 110, 290, 130}),
                    Placed(classlib::CheckBox(IDC_SHEET_METAL, L"Sheet metal"), {10, 135, 290, 155}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {10, 220, 75, 245}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {80, 220, 145, 245}),
                    Placed(classlib::PushButton(IDC_APPLY, L"Apply"), {150, 220, 215, 245}),
                    Placed(classlib::PushButton(IDHELP, L"Help"), {220, 220, 290, 245})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

CKVIntermediateOption::CKVIntermediateOption(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

CKVIntermediateOption::~CKVIntermediateOption() = default;

void CKVIntermediateOption::EnableItem(int id, bool enabled) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enabled ? TRUE : FALSE);
}

bool CKVIntermediateOption::IsItemChecked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED; }

BOOL CKVIntermediateOption::OnInitDialog() {
    // Later openings show what the last data exchange took, not the switches.
    if (m_bInitialised == 0) {
        m_bBasicFeatures = KVDocument::m_bRecognizeBasicFeatures;
        m_bChamfersFillets = KVDocument::m_bRecognizeChamFil;
        m_bHoles = KVDocument::m_bRecognizeHoles;
        m_bAddRemoveVolumes = KVDocument::m_bAddRemoveVolumes;
        m_bRibs = KVDocument::m_bRecoginzeRibFeatures;
        m_bSheetMetal = KVDocument::m_bRecognizeSheetMetal;
        m_bInitialised = 1;
    }
    // The base class runs the data exchange that fills the check boxes, so the members must be
    // loaded before this call and the boxes may be read only after it.
    CDialog::OnInitDialog();
    const int x = m_rcSavedPosition.left;
    const int y = m_rcSavedPosition.top;
    CRect window;
    GetWindowRect(&window);
    // A single non-zero coordinate is enough to count as remembered: (0, 120) moves the window,
    // (0, 0) centres it.
    if (x != 0 || y != 0) {
        // The remembered position is the client-area origin that OnMove stored.
        MoveWindow(x - GetSystemMetrics(SM_CXDLGFRAME), y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME),
                   window.Width(), window.Height());
    } else {
        m_rcSavedPosition = window;
        // The window's creation has used up the flag already; the centring is no user's move.
        m_bIgnoreNextMove = 1;
        CenterWindow(AfxGetMainWnd());
    }
    if (m_bBasicFeatures == 0) {
        EnableItem(IDC_HOLES, false);
        EnableItem(IDC_ADD_REMOVE_VOLUMES, false);
    }
    // The box is read here and not the member, which works because the exchange above has already
    // set it.
    EnableItem(IDC_CHAMFERS_FILLETS, !IsItemChecked(IDC_SHEET_METAL));
    return TRUE;
}

void CKVIntermediateOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BASIC_FEATURES, m_bBasicFeatures);
    DDX_Check(pDX, IDC_CHAMFERS_FILLETS, m_bChamfersFillets);
    DDX_Check(pDX, IDC_HOLES, m_bHoles);
    DDX_Check(pDX, IDC_ADD_REMOVE_VOLUMES, m_bAddRemoveVolumes);
    DDX_Check(pDX, IDC_RIBS, m_bRibs);
    DDX_Check(pDX, IDC_SHEET_METAL, m_bSheetMetal);
}

// Reads the box itself, since the members change only in a data exchange. Disabling a dependent
// box does not untick it: a ticked Holes box stays ticked while grey, and Apply still copies its
// value.
void CKVIntermediateOption::OnBasicFeatures() {
    const bool basic = IsItemChecked(IDC_BASIC_FEATURES);
    EnableItem(IDC_HOLES, basic);
    EnableItem(IDC_ADD_REMOVE_VOLUMES, basic);
}

// The dependency is inverted here: ticking sheet metal disables chamfers and fillets, unticking it
// enables them again.
void CKVIntermediateOption::OnSheetMetal() { EnableItem(IDC_CHAMFERS_FILLETS, !IsItemChecked(IDC_SHEET_METAL)); }

void CKVIntermediateOption::OnApply() {
    m_bIgnoreNextMove = 1;
    // A failed exchange returns before the first switch is written, so the switches are not
    // changed by it. On success the dialog stays open.
    if (!UpdateData(TRUE)) return;
    KVDocument::m_bRecognizeBasicFeatures = m_bBasicFeatures;
    KVDocument::m_bRecognizeChamFil = m_bChamfersFillets;
    KVDocument::m_bRecognizeHoles = m_bHoles;
    KVDocument::m_bAddRemoveVolumes = m_bAddRemoveVolumes;
    KVDocument::m_bRecoginzeRibFeatures = m_bRibs;
    KVDocument::m_bRecognizeSheetMetal = m_bSheetMetal;
}

// Takes the boxes into the members without touching the switches. If Ribs is ticked and OK pressed
// without Apply, m_bRibs is 1 and the next opening shows the tick, but the switch in KVDocument
// keeps its old value.
void CKVIntermediateOption::OnOK() {
    m_bIgnoreNextMove = 1;
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// No exchange takes place, so ticks made since the last one are dropped and the next opening shows
// the members as they were. Switches already written by Apply are not taken back.
void CKVIntermediateOption::OnCancel() {
    m_bIgnoreNextMove = 1;
    EndDialog(IDCANCEL);
}

void CKVIntermediateOption::OnHelp() { KVHelpSystem::Instance()->ShowHelp(kHelpTopic, KVHelpMainFile); }

// Returning TRUE tells the framework that the help key has been dealt with.
BOOL CKVIntermediateOption::OnHelpInfo(HELPINFO*) {
    OnHelp();
    return TRUE;
}

void CKVIntermediateOption::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    KeepDialogPosition(m_rcSavedPosition, m_bIgnoreNextMove, x, y, L"uiCKVIntermediateOption_c");
}
