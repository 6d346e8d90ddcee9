// CSelectFeatByName: the small dialog (template 214) that asks for a feature's name and its
// host type name, one text box each.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"

class KORVAXFUNC_API CSelectFeatByName : public CDialog {
    DECLARE_DYNAMIC(CSelectFeatByName)
public:
    enum { IDD = 214, IDC_FEATURE_NAME = 1117, IDC_FEATURE_TYPE = 1118 };

    explicit CSelectFeatByName(CWnd* parent = nullptr);
    ~CSelectFeatByName() override;

    /// Registers the layout of template 214 when none is registered for it.
    static void RegisterTemplate();

    /// The feature's name (text box 1117) and its host type name (text box 1118).
    CString m_strFeatureName;
    CString m_strFeatureType;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
