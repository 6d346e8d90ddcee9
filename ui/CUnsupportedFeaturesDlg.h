// CUnsupportedFeaturesDlg: the modal dialog (template 320) that shows, before the features of
// a part are copied for recognition, the features the system cannot re-create, and lets the
// user choose for the features of kind 1 between the two settings of the unsupported-features
// option, which the feature copier hands to the copy add-in at once. OK goes on with the
// recognition; Cancel stops it. Every choice is journalled.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CString.h"
#include "platform/classlib/CStringList.h"

class CObList;

class KORVAXFUNC_API CUnsupportedFeaturesDlg : public CDialog {
    DECLARE_DYNAMIC(CUnsupportedFeaturesDlg)
public:
    enum {
        IDD = 320,
        IDC_ALL_NAMES = 1296,
        IDC_OPTION_OFF = 1297,
        IDC_OPTION_ON = 1298,
        IDC_KIND_ONE_NAMES = 1299,
        IDC_OPTION_TEXT = 1300
    };

    /// Copies the names of the entries (null entries and empty names skipped) by kind.
    CUnsupportedFeaturesDlg(const CObList& entries, CWnd* parent = nullptr);
    ~CUnsupportedFeaturesDlg() override;

    /// Registers the layout of template 320 when none is registered for it.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    /// A click on radio 1297 or 1298: the option becomes 0 or 1, the copier takes it, journalled.
    void OnOptionRadio(UINT id);

    CString m_strAllNames;
    CString m_strKindTwoNames;
    CString m_strKindOneNames;
    CStringList m_AllNames{10};
    CStringList m_OtherNames{10};
    CStringList m_KindOneNames{10};
    int m_nOption = 0;
    int m_bOthersOnly = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void GiveOptionToCopier() const;
    void JournalOption() const;
};
