// CUnsupportedFeaturesDlg: its layout, its two lists and their data exchange.
#include "ui/CUnsupportedFeaturesDlg.h"

#include "document/UnsupportedFeatureEntry.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CUnsupportedFeaturesDlg, CDialog)

CUnsupportedFeaturesDlg::CUnsupportedFeaturesDlg(const CObList& entries, CWnd* parent) : CDialog(IDD, parent) {
    RegisterTemplate();
    for (POSITION at = entries.GetHeadPosition(); at != nullptr;) {
        const auto* entry = static_cast<const UnsupportedFeatureEntry*>(entries.GetNext(at));
        if (entry == nullptr) continue;
        CString* list = entry->m_nCategory == 1 ? &m_strCategoryOne : entry->m_nCategory == 2 ? &m_strCategoryTwo : nullptr;
        if (list == nullptr) continue;
        *list += CString(entry->m_strName.c_str());
        *list += L"\r\n";
    }
}

CUnsupportedFeaturesDlg::~CUnsupportedFeaturesDlg() = default;

void CUnsupportedFeaturesDlg::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Unsupported Features";
    layout.rect = {0, 0, 400, 330};
    layout.items = {Placed(classlib::EditBox(IDC_CATEGORY_ONE, ES_MULTILINE | ES_READONLY), {10, 10, 390, 140}),
                    Placed(classlib::EditBox(IDC_CATEGORY_TWO, ES_MULTILINE | ES_READONLY), {10, 150, 390, 280}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {220, 290, 300, 315}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {310, 290, 390, 315})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CUnsupportedFeaturesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CATEGORY_ONE, m_strCategoryOne);
    DDX_Text(pDX, IDC_CATEGORY_TWO, m_strCategoryTwo);
}
