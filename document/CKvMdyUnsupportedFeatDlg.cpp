// CKvMdyUnsupportedFeatDlg: the dialog's layout, its text and its data exchange.
#include "document/CKvMdyUnsupportedFeatDlg.h"

#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

// Shows a list of feature descriptions in a read-only edit box. The constructor registers the
// layout and joins the descriptions into one string, which the data exchange puts into the box
// when the dialog opens.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CKvMdyUnsupportedFeatDlg, CDialog)

CKvMdyUnsupportedFeatDlg::CKvMdyUnsupportedFeatDlg(const CStringList& descriptions, CWnd* parent)
    : CDialog(IDD, parent) {
    RegisterTemplate();
    // GetNext returns the current entry and advances the position. "A" and "B" become
    // "A\r\nB\r\n"; an empty list leaves the text empty.
    for (POSITION at = descriptions.GetHeadPosition(); at != nullptr;) {
        m_strFeatures += descriptions.GetNext(at);
        m_strFeatures += L"\r\n";
    }
}

CKvMdyUnsupportedFeatDlg::~CKvMdyUnsupportedFeatDlg() = default;

void CKvMdyUnsupportedFeatDlg::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Unsupported Features";
    layout.rect = {0, 0, 400, 300};
    // The box must be multiline, or the line breaks in the text would not separate the
    // descriptions.
    layout.items = {Placed(classlib::EditBox(IDC_FEATURES, ES_MULTILINE | ES_READONLY), {10, 10, 390, 250}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {220, 260, 300, 285}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {310, 260, 390, 285})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CKvMdyUnsupportedFeatDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FEATURES, m_strFeatures);
}
