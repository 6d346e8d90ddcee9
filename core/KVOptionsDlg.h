// KVOptionsDlg: the user's options dialog: a tree of four entries beside a property sheet of
// four pages (general, feature editing, dimensioning, advanced settings) whose own tab strip
// is hidden, so that the tree chooses the page. The pages edit the options object; OK hands
// every page's values to it and the options object passes every option to the application
// object's setters. A button restores the defaults.
#pragma once

#include "core/KVAdvSettingPropPage.h"
#include "core/KVDimPropPage.h"
#include "core/KVEditFeatPage.h"
#include "core/KVGeneralPage.h"
#include "core/KVTreeCtrl.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CPropertySheet.h"

class KORVAXFUNC_API KVOptionsDlg : public CDialog {
    DECLARE_DYNAMIC(KVOptionsDlg)
public:
    static constexpr UINT IDD = 338;
    static constexpr UINT IDC_PAGE_TREE = 1313;
    static constexpr UINT IDC_RESTORE_DEFAULTS = 1314;
    static constexpr UINT IDC_SHEET_FRAME = 1315;

    KVOptionsDlg();
    ~KVOptionsDlg() override;

    INT_PTR DoModal() override;
    /// Adds the pages to the sheet, places the sheet as a child over the frame control with its
    /// tab strip hidden, and fills the tree with the four page titles.
    BOOL OnInitDialog() override;
    /// Each page in turn is activated and takes its values into the options object; the dialog
    /// closes and the options object stores the page state and passes every option on.
    void OnOK() override;
    /// After the user confirms: the options object's defaults, shown by every page.
    virtual void OnRestoreDefaults();
    void OnHelpButton();
    BOOL OnHelpInfo(HELPINFO* pHelpInfo);

    /// Makes the page the sheet's active one.
    void ActivatePage(CPropertyPage* page);

    CPropertySheet m_Sheet;
    KVDimPropPage m_DimPage;
    KVAdvSettingPropPage m_AdvSettingPage;
    KVEditFeatPage m_EditFeatPage;
    KVGeneralPage m_GeneralPage;
    KVTreeCtrl m_Tree;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
