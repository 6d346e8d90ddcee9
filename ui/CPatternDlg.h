// CPatternDlg: the developer's modal pattern test dialog (template 293). It lists the
// parallel feature tree's features of a given list by name, highlights the one chosen on the
// tree's body, and offers fields for pattern counts and spacings in one or two directions,
// which nobody reads back. FindTreeFeatureByName looks a tree feature of the active document
// up by its name.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CString.h"
#include "platform/modeler/MOD_BODY.h"

class CFeatHighLighter;
class CObList;
class CPFTreeFeat;

/// The tree feature of the active document whose name is exactly name (case and all); null
/// for "BY DEFAULT", without an active document or when no node has that name.
KORVAXFUNC_API CPFTreeFeat* FindTreeFeatureByName(const CString& name);

class KORVAXFUNC_API CPatternDlg : public CDialog {
    DECLARE_DYNAMIC(CPatternDlg)
public:
    enum {
        IDD = 293,
        IDC_FEATURE = 1200,
        IDC_LIST_ONE = 1169,
        IDC_LIST_TWO = 1168,
        IDC_LIST_THREE = 1277,
        IDC_SCROLL_SECOND = 1276,
        IDC_SCROLL_FIRST = 1274,
        IDC_FIRST_COUNT = 1273,
        IDC_SECOND_COUNT = 1275,
        IDC_KIND_FIRST = 1270,
        IDC_KIND_SECOND = 1271,
        IDC_SECOND_DIRECTION = 1272,
        IDC_FIRST_SPACING = 1281,
        IDC_SECOND_SPACING = 1282,
        IDC_NOTHING = 1278
    };

    /// features: tree features (CPFTreeFeat) to offer, the caller's; may be null.
    explicit CPatternDlg(CObList* features, CWnd* parent = nullptr);
    ~CPatternDlg() override;

    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    /// Reads the controls back, then enables the second direction's controls by the check box.
    void UpdateSecondDirection();
    /// Highlights the feature chosen in the combo (none for "BY DEFAULT").
    void OnSelchangeFeature();
    void OnFirstKind();
    void OnSecondKind();
    void OnNothing() {}

    MOD_BODY m_Body;
    CComboBox m_Features;
    CListBox m_ListOne;
    CListBox m_ListTwo;
    CListBox m_ListThree;
    CWnd m_SecondScroll;
    CWnd m_FirstScroll;
    CObList* m_pFeatureList = nullptr;
    CFeatHighLighter* m_pHighLighter = nullptr;
    int m_nFirstCount = -1;
    int m_nSecondCount = -1;
    int m_nKind = 0;
    int m_bSecondDirection = 0;
    double m_dFirstSpacing = -0.001;
    double m_dSecondSpacing = -0.001;
    CString m_strName = L"BY DEFAULT";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
