// KVPage: the options sheet's page base.
#include "core/KVPage.h"

#include "platform/classlib/CDC.h"

// Gives the option pages a shared OK step and background, both falling back on CPropertyPage: OnOK
// adds a control read before the base call, OnEraseBkgnd replaces the base erase.
IMPLEMENT_DYNAMIC(KVPage, CPropertyPage)

BEGIN_MESSAGE_MAP(KVPage, CPropertyPage)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

KVPage::KVPage(UINT nIDTemplate, KVOptionsDlg* dialog) : CPropertyPage(nIDTemplate), m_pDialog(dialog) {}

KVPage::~KVPage() = default;

void KVPage::OnOK() {
    // Without a window there are no controls to read, so the members keep their values.
    if (m_hWnd != nullptr) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

BOOL KVPage::OnEraseBkgnd(CDC* pDC) {
    CWnd* parent = GetParent();
    CDC* parentContext = parent != nullptr ? parent->GetDC() : nullptr;
    if (parentContext == nullptr || pDC == nullptr) return CPropertyPage::OnEraseBkgnd(pDC);
    CRect area;
    GetClientRect(&area);
    pDC->FillSolidRect(&area, parentContext->GetBkColor());
    parent->ReleaseDC(parentContext);
    return TRUE;
}
