// KVPage: the base of the options sheet's pages. Each page re-reads its members from the
// options object on request, and paints its background in its parent's colour.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CPropertyPage.h"

class CDC;
class KVOptionsDlg;

class KORVAXFUNC_API KVPage : public CPropertyPage {
    DECLARE_DYNAMIC(KVPage)
public:
    KVPage(UINT nIDTemplate, KVOptionsDlg* dialog);
    ~KVPage() override;

    /// Re-reads the page's members from the options object.
    virtual void LoadFromOptions() = 0;

    /// The base OK. A page whose window exists first takes its controls into its members: the
    /// page that is shown when the dialog's OK is pressed has not handed them over by being
    /// left.
    void OnOK() override;

    /// Fills the page with the parent's background colour when the parent gives a device
    /// context; otherwise the default erase.
    BOOL OnEraseBkgnd(CDC* pDC);

    KVOptionsDlg* GetOptionsDialog() const { return m_pDialog; }

protected:
    KVOptionsDlg* m_pDialog;

    DECLARE_MESSAGE_MAP()
};
