// The select-by-id test dialog, the delete-faces options dialog and the analytic surface code.
#include "diagnostics/CSelectByIDTest.h"

#include "core/KVAPP.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SurfaceClassification.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/AfxResource.h"
#include "platform/classlib/DialogTemplate.h"
#include "core/CResourceSwitch.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CSelectByIDTest, CDialog)

BEGIN_MESSAGE_MAP(CSelectByIDTest, CDialog)
    ON_BN_CLICKED(CSelectByIDTest::IDC_FACE, &CSelectByIDTest::OnFace)
    ON_BN_CLICKED(CSelectByIDTest::IDC_EDGE, &CSelectByIDTest::OnEdge)
    ON_BN_CLICKED(CSelectByIDTest::IDC_VERTEX, &CSelectByIDTest::OnVertex)
END_MESSAGE_MAP()

CSelectByIDTest::CSelectByIDTest(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

// Called by each constructor; the second and later calls find the template registered and leave it
// alone.
void CSelectByIDTest::RegisterTemplate() {
    // The template is the resource library's: its layout is registered for that module.
    CTestResourceSwitch resources;
    // The lookup names the current resource module, so the switch above has to be in place first,
    // and must last until the registration at the end.
    if (AfxIsDialogTemplateRegistered(AfxGetResourceHandle(), IDD)) return;
    DialogTemplate layout;
    layout.caption = L"Select By ID";
    layout.rect = {0, 0, 260, 170};
    // Rectangles are left, top, right, bottom: {10, 10, 80, 30} is a button 70 wide and 20 high.
    layout.items = {Placed(classlib::RadioButton(IDC_FACE, L"Face", true), {10, 10, 80, 30}),
                    Placed(classlib::RadioButton(IDC_EDGE, L"Edge"), {90, 10, 160, 30}),
                    Placed(classlib::RadioButton(IDC_VERTEX, L"Vertex"), {170, 10, 250, 30}),
                    Placed(classlib::EditBox(IDC_X), {10, 50, 80, 70}),
                    Placed(classlib::EditBox(IDC_Y), {90, 50, 160, 70}),
                    Placed(classlib::EditBox(IDC_Z), {170, 50, 250, 70}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {90, 130, 160, 155}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {170, 130, 250, 155})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CSelectByIDTest::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_X, m_dX);
    DDX_Text(pDX, IDC_Y, m_dY);
    DDX_Text(pDX, IDC_Z, m_dZ);
}

// Closes the dialog, then asks the host to select at the typed point and reports the answer in a
// message box. Without the application, a clicked entity type or an active document it ends
// silently.
void CSelectByIDTest::OnOK() {
    // Comes first because the base class runs DoDataExchange, which brings the typed coordinates
    // into m_dX, m_dY and m_dZ for the selection below.
    CDialog::OnOK();
    // The range test also guards the three tables below, which m_nEntityType indexes; it is still
    // -1 when no radio button was clicked.
    if (g_pKVApp == nullptr || m_nEntityType < 0 || m_nEntityType > 2) return;
    CComPtr<IModelDoc> document;
    // Attach takes over the reference that comes with the returned document, so it is released
    // once, on leaving.
    document.Attach(GetHostActiveDoc(g_pKVApp->GetZanthec()));
    if (!document) return;
    // The three tables run parallel in the order 0 face, 1 edge, 2 vertex set by the click
    // handlers. A new type needs an entry in each and a wider range test above.
    static const wchar_t* const kTypes[] = {L"FACE", L"EDGE", L"VERTEX"};
    static const wchar_t* const kSelected[] = {L"A FACE IS SELECTED", L"A EDGE IS SELECTED", L"The VERTEX IS SELECTED"};
    static const wchar_t* const kNotSelected[] = {L"A FACE IS NOT SELECTED", L"A EDGE IS NOT SELECTED",
                                                  L"A VERTEX IS NOT SELECTED"};
    CComBSTR name(L"");
    CComBSTR type(kTypes[m_nEntityType]);
    // Starts as false, so a call that leaves it unset is reported as not selected.
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(name, type, m_dX, m_dY, m_dZ, VARIANT_FALSE, 0, &selected);
    MessageBoxW(nullptr, selected == VARIANT_TRUE ? kSelected[m_nEntityType] : kNotSelected[m_nEntityType], nullptr,
                MB_OK);
}

IMPLEMENT_DYNAMIC(CSetDelfacesOptions, CDialog)

BEGIN_MESSAGE_MAP(CSetDelfacesOptions, CDialog)
    ON_BN_CLICKED(CSetDelfacesOptions::IDC_OPTION_0, &CSetDelfacesOptions::OnOption0)
    ON_BN_CLICKED(CSetDelfacesOptions::IDC_OPTION_1, &CSetDelfacesOptions::OnOption1)
END_MESSAGE_MAP()

CSetDelfacesOptions::CSetDelfacesOptions(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

void CSetDelfacesOptions::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Delete Faces Options";
    layout.rect = {0, 0, 260, 200};
    layout.items = {Placed(classlib::RadioButton(IDC_OPTION_0, L"Option 0", true), {10, 10, 120, 30}),
                    Placed(classlib::RadioButton(IDC_OPTION_1, L"Option 1"), {130, 10, 250, 30}),
                    Placed(classlib::CheckBox(IDC_LOCAL_CHECK, L"Local check", true), {10, 40, 250, 60}),
                    Placed(classlib::CheckBox(IDC_DIFFERENCE_DUMP, L"Dump the difference"), {10, 70, 250, 90}),
                    Placed(classlib::CheckBox(IDC_RESULT_DUMP, L"Dump the result"), {10, 100, 250, 120}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {90, 160, 160, 185}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {170, 160, 250, 185})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

// Each opening starts again from option 0 with the local check off, whatever the last run left in
// the members. The two dump members are not reset here; they change in OnOK.
BOOL CSetDelfacesOptions::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_LOCAL_CHECK, BST_UNCHECKED);
    m_bLocalCheck = 0;
    CheckDlgButton(IDC_OPTION_0, BST_CHECKED);
    // Set by hand because CheckDlgButton sends no click, so OnOption0 does not run. Later clicks
    // change the member at once, even if the dialog is then cancelled.
    m_nDeleteOption = 0;
    return TRUE;
}

void CSetDelfacesOptions::OnOK() {
    // The boxes are read before the base class call, which ends the dialog.
    const UINT local = IsDlgButtonChecked(IDC_LOCAL_CHECK);
    // The member takes 0 or -1, the values of a VARIANT_BOOL, while the box answers 0 or 1. A box
    // in neither state leaves the member as it was.
    if (local == BST_UNCHECKED) m_bLocalCheck = 0;
    else if (local == BST_CHECKED) m_bLocalCheck = -1;
    // The dump flags keep the box state as it is, so a checked box gives 1 here and not -1.
    m_bDifferenceDump = static_cast<int>(IsDlgButtonChecked(IDC_DIFFERENCE_DUMP));
    m_bResultDump = static_cast<int>(IsDlgButtonChecked(IDC_RESULT_DUMP));
    CDialog::OnOK();
}

// A null face gives 0, the same code as a face with no analytic surface.
int GetFaceSimGeomType(IFace* face) {
    if (face == nullptr) return 0;
    CSimGeomSurface* surface = nullptr;
    const int code = RecognizeFaceGeometry(MOD_FACE(face), 1, surface);
    // The recognizer hands its surface object over to the caller; only the code is wanted.
    // Deleting is harmless when the pointer stayed null.
    delete surface;
    return code;
}
