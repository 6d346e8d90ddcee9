// CSelectFeatByName: the dialog's layout and its data exchange.
#include "document/CSelectFeatByName.h"

#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

// Lays out a dialog with two labelled text boxes and exchanges their contents with two string
// members. The constructor registers the layout, so it exists before the dialog can be opened.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CSelectFeatByName, CDialog)

CSelectFeatByName::CSelectFeatByName(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

CSelectFeatByName::~CSelectFeatByName() = default;

void CSelectFeatByName::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Select Feature";
    layout.rect = {0, 0, 300, 130};
    // The two labels can share an id because the code never looks them up; the edit boxes need
    // their own for the data exchange.
    layout.items = {Placed(classlib::Label(0xFFFF, L"Name"), {10, 10, 90, 30}),
                    Placed(classlib::EditBox(IDC_FEATURE_NAME), {100, 10, 290, 30}),
                    Placed(classlib::Label(0xFFFF, L"Type"), {10, 40, 90, 60}),
                    Placed(classlib::EditBox(IDC_FEATURE_TYPE), {100, 40, 290, 60}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {120, 90, 200, 115}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {210, 90, 290, 115})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

// Works in both directions: on opening the members fill the boxes, so a caller can preset them,
// and on OK the boxes are read back.
void CSelectFeatByName::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FEATURE_NAME, m_strFeatureName);
    DDX_Text(pDX, IDC_FEATURE_TYPE, m_strFeatureType);
}
