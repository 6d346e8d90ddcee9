// KVTreeCtrl: choosing the options sheet's page from the tree.
#include "core/KVTreeCtrl.h"

#include "core/CResourceSwitch.h"
#include "core/KVOptionsDlg.h"

// Turns a selection change in the options tree into a page change of the dialog. The selected
// entry's text is compared with four titles loaded from resources at that moment, and the matching
// page is activated.
IMPLEMENT_DYNAMIC(KVTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(KVTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &KVTreeCtrl::OnSelChanged)
END_MESSAGE_MAP()

KVTreeCtrl::KVTreeCtrl(KVOptionsDlg* dialog) : m_pDialog(dialog) {}

void KVTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult) {
    if (pResult != nullptr) *pResult = 0;
    HTREEITEM selected = GetSelectedItem();
    if (selected == nullptr || m_pDialog == nullptr) return;
    const CString text = GetItemText(selected);
    CString general, dimensioning, editing, advanced;
    {
        // The inner block ends the resource switch before ActivatePage runs. Matching is by exact
        // text, so the tree entries must carry the same strings as these resources.
        CResourceSwitch resources;
        general.LoadString(33005);
        dimensioning.LoadString(33002);
        editing.LoadString(33003);
        advanced.LoadString(33001);
    }
    if (text == editing)
        m_pDialog->ActivatePage(&m_pDialog->m_EditFeatPage);
    else if (text == advanced)
        m_pDialog->ActivatePage(&m_pDialog->m_AdvSettingPage);
    else if (text == dimensioning)
        m_pDialog->ActivatePage(&m_pDialog->m_DimPage);
    else if (text == general)
        m_pDialog->ActivatePage(&m_pDialog->m_GeneralPage);
}
