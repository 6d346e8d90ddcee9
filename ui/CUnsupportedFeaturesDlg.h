// CUnsupportedFeaturesDlg: the modal dialog (template 320) that shows, before the features of
// a part are copied for recognition, the features the system cannot re-create, grouped by
// their category; OK goes on with the recognition.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"

class CObList;

class KORVAXFUNC_API CUnsupportedFeaturesDlg : public CDialog {
    DECLARE_DYNAMIC(CUnsupportedFeaturesDlg)
public:
    enum { IDD = 320, IDC_CATEGORY_ONE = 1297, IDC_CATEGORY_TWO = 1298 };

    /// The names of the entries of category 1 and of category 2, one a line, in list order.
    CUnsupportedFeaturesDlg(const CObList& entries, CWnd* parent = nullptr);
    ~CUnsupportedFeaturesDlg() override;

    /// Registers the layout of template 320 when none is registered for it.
    static void RegisterTemplate();

    CString m_strCategoryOne;
    CString m_strCategoryTwo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
