// CKvMdyUnsupportedFeatDlg: the modal dialog (template 321) that lists, before a multibody part
// is recognised, the features of the part that cannot be re-created, one a line.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"
#include "platform/classlib/CStringList.h"

class KORVAXFUNC_API CKvMdyUnsupportedFeatDlg : public CDialog {
    DECLARE_DYNAMIC(CKvMdyUnsupportedFeatDlg)
public:
    enum { IDD = 321, IDC_FEATURES = 1296 };

    /// The text is each description followed by "\r\n", in the list's order.
    CKvMdyUnsupportedFeatDlg(const CStringList& descriptions, CWnd* parent = nullptr);
    ~CKvMdyUnsupportedFeatDlg() override;

    /// Registers the layout of template 321 when none is registered for it.
    static void RegisterTemplate();

    /// The text of edit control 1296.
    CString m_strFeatures;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
