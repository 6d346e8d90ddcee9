// KVTreeCtrl: the tree of the options dialog, whose four entries choose the sheet's page.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CTreeCtrl.h"

class KVOptionsDlg;

class KORVAXFUNC_API KVTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(KVTreeCtrl)
public:
    explicit KVTreeCtrl(KVOptionsDlg* dialog);

    /// Activates the page whose title is the selected entry's text; another text changes nothing.
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
    KVOptionsDlg* m_pDialog;

    DECLARE_MESSAGE_MAP()
};
