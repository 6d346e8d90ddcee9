// CKVOption: the older options dialog: its controls and their data, its placement and the
// position it remembers, applying the choices, and its performance record.
#include "core/CKVOption.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/OptionsDialogTemplates.h"
#include "core/SettingOperations.h"
#include "document/KVDocument.h"
#include "environment/KVHelpSystem.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"

namespace {

// Both the Help button and the F1 handler open this topic, because OnHelpInfo goes through
// OnHelpButton.
constexpr unsigned long kHelpTopic = 1003;

/// 1 when the document is a part with at least two bodies.
int HasSeveralBodies(IModelDoc* document) {
    // A null document, a document that is not a part and a failed body count all give 0, the same
    // answer as a part of one body. The caller then leaves the body-diff box available for a new
    // part.
    if (document == nullptr) return 0;
    CComQIPtr<IPartDoc> part(document);
    LONG count = 0;
    if (!part || FAILED(part->GetBodyCount(&count))) return 0;
    return count >= 2 ? 1 : 0;
}

/// The pieces of a list, each ending in a comma, as one option: the last comma dropped, or
/// "None" for an empty list.
CString OptionList(CString list) {
    // The empty list has to be caught first, because the line below would otherwise ask for a
    // length of -1. With "A,B," the length is 4, so the first 3 characters, "A,B", are kept.
    if (list.IsEmpty()) return CString(L" OPTION:None");
    return CString(L" OPTION:") + list.Left(list.GetLength() - 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CKVOption, CDialog)

BEGIN_MESSAGE_MAP(CKVOption, CDialog)
    ON_WM_MOVE()
    ON_COMMAND_RANGE(CKVOption::IDC_OVERWRITE_PART, CKVOption::IDC_NEW_PART, &CKVOption::OnCreateModeChanged)
    ON_COMMAND(IDHELP, &CKVOption::OnHelpButton)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

CRect CKVOption::m_rcSavedPosition(0, 0, 0, 0);
// Static, like the saved rectangle, so it outlives each dialog object.
CPoint CKVOption::m_ptLastPosition(0, 0);

// The templates are registered before the caller can open the window. The body count is taken
// once, here, and the document is not kept, so bodies added later do not change m_bMultiBody.
CKVOption::CKVOption(IModelDoc* document, CWnd* pParentWnd) : CDialog(IDD, pParentWnd) {
    RegisterOptionsDialogTemplates();
    m_bMultiBody = HasSeveralBodies(document);
}

CKVOption::~CKVOption() = default;

// Serves both directions: the base OnInitDialog copies the members to the boxes, and
// UpdateData(TRUE) in OnOK copies them back. The two radio buttons are not exchanged here;
// OnCreateModeChanged keeps m_iCreateMode up to date instead.
void CKVOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RECOGNIZE_ON_OPEN, m_bRecognizeOnOpen);
    DDX_Check(pDX, IDC_ALLOW_FAILED_CREATION, m_bAllowFailedFeatureCreation);
    DDX_Check(pDX, IDC_ADD_CONSTRAINTS, m_bAddConstraintsToSketch);
    DDX_Check(pDX, IDC_BODY_DIFF, m_bPerformBodyDiff);
    DDX_Check(pDX, IDC_SKIP_BODY_CHECK, m_bSkipBodyCheck);
    DDX_Check(pDX, IDC_SKIP_INTRUSION_CHECK, m_bSkipIntrusionCheck);
    DDX_Check(pDX, IDC_WIZARD_HOLES, m_bAllowWizardHoleRecognition);
}

BOOL CKVOption::OnInitDialog() {
    // The members must be filled before the base OnInitDialog runs, because that call puts them
    // into the check boxes.
    m_iCreateMode = KVDocument::m_bCreateFreshPartDocument;
    m_bAllowFailedFeatureCreation = KVDocument::m_bAllowFailedFeatureCreation;
    // The box says "skip" while the flag says "perform", so the value is inverted: flag 1 leaves
    // the box clear and flag 0 checks it. OnOK inverts it back.
    m_bSkipBodyCheck = KVDocument::m_bPerformBodyCheck == 0 ? 1 : 0;
    m_bAddConstraintsToSketch = KVDocument::m_bAddConstraintsToSketch;
    m_bPerformBodyDiff = KVDocument::m_bPerformBodyDiff;
    m_bSkipIntrusionCheck = KVDocument::m_bPerformFeatureIntrusionCheck == 0 ? 1 : 0;
    m_bRecognizeOnOpen = g_pKVApp != nullptr ? g_pKVApp->GetExtractFeaturesOnOpenPartOption()
                                             : KVAPP::m_bExtractFeaturesOnOpenPart;
    CKVFeatureControls::GetInstance()->SetPromptFileOpen(m_bRecognizeOnOpen);
    m_bAllowWizardHoleRecognition = KVDocument::m_bAllowWizardHoleRecognition;

    CDialog::OnInitDialog();
    // Set by hand because the exchange leaves the radio buttons out. Any mode other than 0 selects
    // the new-part button.
    CheckRadioButton(IDC_OVERWRITE_PART, IDC_NEW_PART, m_iCreateMode == 0 ? IDC_OVERWRITE_PART : IDC_NEW_PART);

    CRect window;
    GetWindowRect(&window);
    // Only the corner is reused; the size comes from the window as just created. In the other
    // branch the frame and caption are subtracted, since MoveWindow wants the outer corner: with a
    // saved corner of (300, 200), a frame of 3 and a caption of 23, the window goes to (297, 174).
    if (m_rcSavedPosition.left == 0 && m_rcSavedPosition.top == 0) {
        m_rcSavedPosition = window;
        CenterWindow(AfxGetMainWnd());
    } else {
        // The remembered corner is the client-area origin that a move reported.
        MoveWindow(m_rcSavedPosition.left - GetSystemMetrics(SM_CXDLGFRAME),
                   m_rcSavedPosition.top - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYDLGFRAME),
                   window.Width(), window.Height());
    }

    EnableBodyDiffControl();
    // Disabling the box does not clear it, so OnOK still stores the value it shows.
    if (CWnd* wizardHoles = GetDlgItem(IDC_WIZARD_HOLES)) wizardHoles->EnableWindow(KVAPP::m_bZQDataBase != 0);
    return TRUE;
}

void CKVOption::EnableBodyDiffControl() {
    // Needs m_iCreateMode and m_bMultiBody to be current, so it is called again after each mode
    // change. Going back to overwrite greys the box but leaves its check as it was.
    if (CWnd* bodyDiff = GetDlgItem(IDC_BODY_DIFF)) bodyDiff->EnableWindow(m_bMultiBody == 0 && m_iCreateMode != 0);
}

void CKVOption::OnCreateModeChanged(UINT nID) {
    // The subtraction turns 1111 into 0 and 1112 into 1, so the two button ids must stay adjacent
    // and in this order.
    m_iCreateMode = static_cast<int>(nID) - static_cast<int>(IDC_OVERWRITE_PART);
    // Lives to the end of the function, so the former resource module comes back after the control
    // has been updated.
    CResourceSwitch resources;
    EnableBodyDiffControl();
}

void CKVOption::OnOK() {
    // If the exchange fails, nothing is stored and the dialog stays open.
    if (!UpdateData(TRUE)) return;

    // The flags are written before anything else because the setters below and
    // OptionsPerformanceRecord read them.
    KVDocument::m_bCreateFreshPartDocument = m_iCreateMode;
    KVDocument::m_bAllowFailedFeatureCreation = m_bAllowFailedFeatureCreation;
    KVDocument::m_bAddConstraintsToSketch = m_bAddConstraintsToSketch;
    KVDocument::m_bPerformBodyDiff = m_bPerformBodyDiff;
    KVDocument::m_bAllowWizardHoleRecognition = m_bAllowWizardHoleRecognition;
    KVAPP::m_bExtractFeaturesOnOpenPart = m_bRecognizeOnOpen;
    KVDocument::m_bPerformBodyCheck = m_bSkipBodyCheck == 0 ? 1 : 0;
    KVDocument::m_bPerformFeatureIntrusionCheck = m_bSkipIntrusionCheck == 0 ? 1 : 0;

    // Without an application object the flags still change and the dialog still closes, but no
    // setter runs and no record is logged.
    if (g_pKVApp != nullptr) {
        KVAPP& app = *g_pKVApp;
        app.SetCreateNewPartOption(KVDocument::m_bCreateFreshPartDocument);
        app.SetAllowFailedFeatureCreationOption(KVDocument::m_bAllowFailedFeatureCreation);
        app.setResetBodyCheckOption(m_bSkipBodyCheck == 0 ? 1 : 0);
        app.SetBodyCheckOption(KVDocument::m_bPerformBodyCheck);
        app.SetAddConstraintsToSketchOption(KVDocument::m_bAddConstraintsToSketch);
        app.SetPerformBodyDiffOption(KVDocument::m_bPerformBodyDiff);
        app.setResetFeatureIntrusionOption(m_bSkipIntrusionCheck == 0 ? 1 : 0);
        app.SetFeatureIntrusionCheckOption(KVDocument::m_bPerformFeatureIntrusionCheck);
        app.SetExtractFeaturesOnOpenPartOption(KVAPP::m_bExtractFeaturesOnOpenPart);
        app.SetAllowWizardHoleRecognition(KVDocument::m_bAllowWizardHoleRecognition);
        CString record = OptionsPerformanceRecord();
        app.LogPerformance(record);
    }
    CDialog::OnOK();
}

// Leaves the option flags alone, but a position stored while the dialog was being moved stays
// stored.
void CKVOption::OnCancel() { CDialog::OnCancel(); }

void CKVOption::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    // The first move places the new window; it is not the user's.
    if (m_bSkipNextMove != 0) {
        m_bSkipNextMove = 0;
        return;
    }
    m_ptLastPosition = CPoint(x, y);
    // Only the left and top follow the move; right and bottom are carried over, so the rectangle's
    // width and height are not the dialog's size.
    m_rcSavedPosition = CRect(x, y, m_rcSavedPosition.right, m_rcSavedPosition.bottom);
    StoreDialogSetting(CString(L"uiCKVOption_c"), m_rcSavedPosition);
}

void CKVOption::OnHelpButton() { KVHelpSystem::Instance()->ShowHelp(kHelpTopic, 1); }

BOOL CKVOption::OnHelpInfo(HELPINFO*) {
    OnHelpButton();
    return TRUE;
}

// Reads the flags, not a dialog, so it must run after they are set. Each of the four parts yields
// an option even when nothing is chosen, which keeps their order fixed.
CString OptionsPerformanceRecord() {
    CString record(L"<KORVATH>CMD:SetOptions ");
    record += KVDocument::m_bCreateFreshPartDocument == 1 ? L"OPTION:NewFile " : L"OPTION:OverwriteFile ";
    CString creation;
    if (KVDocument::m_bAddConstraintsToSketch == 1) creation += L"AddSketchConstraints,";
    if (KVDocument::m_bAllowFailedFeatureCreation == 1) creation += L"AllowFailedFeatureCreation,";
    if (KVDocument::m_bPerformBodyDiff == 1) creation += L"PerformBodyDiffCheck,";
    if (KVDocument::m_bAllowWizardHoleRecognition == 1) creation += L"AllowWizardHoleRecognition,";
    record += OptionList(creation);
    CString checks;
    // The checks are listed when they are off, the reverse of the creation options above. With
    // only the body check off, this part becomes "OPTION:NoBodyCheck".
    if (KVDocument::m_bPerformBodyCheck == 0) checks += L"NoBodyCheck,";
    if (KVDocument::m_bPerformFeatureIntrusionCheck == 0) checks += L"NoFeatureIntrusionCheck,";
    record += OptionList(checks);
    record += KVAPP::m_bExtractFeaturesOnOpenPart == 1 ? L" OPTION:PromptFeatureRecognitionOnOpenPart"
                                                       : L" OPTION:None";
    record += L"</KORVATH>";
    return record;
}
