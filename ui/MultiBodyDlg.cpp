// MultiBodyDlg: the list of bodies, the host selection that follows it, and the answer.
#include "ui/MultiBodyDlg.h"

#include "environment/KVHelpSystem.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc.h"

namespace {

// Lets the user pick one body from a list of names and keeps the host's selection in step with it.
// The constructor registers the template and stores the names, OnInitDialog fills the list and
// selects the first body, and OnSelchangeBodies follows later moves. DoModal gives the answer
// through m_bAccepted, which OnOK and OnCancel set, and the caller then reads the index with
// GetSelectedIndex.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(MultiBodyDlg, CDialog)

BEGIN_MESSAGE_MAP(MultiBodyDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_BODIES, &MultiBodyDlg::OnSelchangeBodies)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &MultiBodyDlg::OnHelpButton)
END_MESSAGE_MAP()

void MultiBodyDlg::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Choose the Body";
    layout.rect = {0, 0, 300, 110};
    // Windows counts the opened list in the height of a drop-down combo box, which is why this
    // rectangle reaches down to 120, past the buttons and the layout's height of 110.
    layout.items = {Placed(classlib::ComboBoxControl(IDC_BODIES, CBS_DROPDOWNLIST), {10, 10, 290, 120}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {30, 75, 110, 100}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {120, 75, 200, 100}),
                    Placed(classlib::PushButton(IDC_HELP_BUTTON, L"Help"), {210, 75, 290, 100})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

MultiBodyDlg::MultiBodyDlg(const CString* names, int count, IModelDoc* document, IBody2** bodies, CWnd* parent)
    : CDialog(IDD, parent), m_pDocument(document), m_ppBodies(bodies) {
    RegisterTemplate();
    SetBodyNames(names, count);
}

MultiBodyDlg::~MultiBodyDlg() = default;

int MultiBodyDlg::SetBodyNames(const CString* names, int count) {
    // Only the pointer is kept, so the caller's array has to live as long as the dialog uses it.
    m_pNames = names;
    // A null array or a negative count becomes 0, so the loop in OnInitDialog and the reads of
    // m_pNames[0] need no further check: null with a count of 5 gives 0.
    m_nCount = names != nullptr && count > 0 ? count : 0;
    m_nSelectedIndex = 0;
    m_strCurrentName = m_nCount > 0 ? m_pNames[0] : CString();
    return 1;
}

void MultiBodyDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BODIES, m_Bodies);
    DDX_CBIndex(pDX, IDC_BODIES, m_nSelectedIndex);
}

INT_PTR MultiBodyDlg::DoModal() {
    CDialog::DoModal();
    if (m_pDocument != nullptr) m_pDocument->ClearSelection(hostapi::kClearWholeSelection);
    return m_bAccepted;
}

int MultiBodyDlg::GetSelectedIndex(int& index) const {
    // After Cancel this is still the last index the user moved to, so DoModal's answer has to be
    // checked first.
    index = m_nSelectedIndex;
    return 1;
}

BOOL MultiBodyDlg::OnInitDialog() {
    // The base call runs the data exchange that attaches m_Bodies to its control; the list cannot
    // be filled before it.
    CDialog::OnInitDialog();
    m_Bodies.ResetContent();
    // List position i must remain the index into m_pNames, because OnSelchangeBodies looks the
    // name up by position; sorting the list would select the wrong body.
    for (int i = 0; i < m_nCount; ++i) m_Bodies.AddString(m_pNames[i]);
    m_Bodies.SetCurSel(0);
    m_nSelectedIndex = 0;
    m_strCurrentName = m_nCount > 0 ? m_pNames[0] : CString();
    // Setting the selection from code sends no change notification, so the first body is selected
    // in the host by hand.
    SelectBody(m_strCurrentName);
    return TRUE;
}

void MultiBodyDlg::OnSelchangeBodies() {
    // Brings the list's current position into m_nSelectedIndex. With 3 names the valid positions
    // are 0 to 2; an empty selection gives -1 and leaves the host's selection alone.
    UpdateData(TRUE);
    if (m_nSelectedIndex < 0 || m_nSelectedIndex >= m_nCount) return;
    m_strCurrentName = m_pNames[m_nSelectedIndex];
    SelectBody(m_strCurrentName);
}

void MultiBodyDlg::SelectBody(const CString& name) {
    if (m_pDocument == nullptr || name.IsEmpty()) return;
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_pDocument->SelectByID(CComBSTR(static_cast<const wchar_t*>(name)), CComBSTR(L"BODYFEATURE"), 0, 0, 0, VARIANT_FALSE,
                            0, &selected);
}

void MultiBodyDlg::OnOK() {
    m_bAccepted = 1;
    CDialog::OnOK();
}

void MultiBodyDlg::OnCancel() {
    m_bAccepted = 0;
    CDialog::OnCancel();
}

void MultiBodyDlg::OnHelpButton() {
    if (KVHelpSystem* help = KVHelpSystem::Instance()) help->ShowHelp(1007, 1);
}
