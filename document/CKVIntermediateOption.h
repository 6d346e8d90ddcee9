// CKVIntermediateOption: the intermediate recognition options dialog (template 220) that the
// interactive recognition dialog opens: six recognition switches as check boxes, applied to the
// switches only by its Apply button. One dialog lives for the process and keeps its check
// values between openings. It remembers where it was in the dialog setting
// "uiCKVIntermediateOption_c".
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CDialog.h"
#include "platform/classlib/CRect.h"

class KORVAXFUNC_API CKVIntermediateOption : public CDialog {
    DECLARE_DYNAMIC(CKVIntermediateOption)
public:
    enum {
        IDD = 220,
        IDC_APPLY = 3,
        IDC_BASIC_FEATURES = 1155,
        IDC_CHAMFERS_FILLETS = 1156,
        IDC_HOLES = 1186,
        IDC_ADD_REMOVE_VOLUMES = 1189,
        IDC_RIBS = 1230,
        IDC_SHEET_METAL = 1272,
    };
    /// The help topic of the dialog in the main help file.
    static constexpr unsigned long kHelpTopic = 1004;

    /// Where the dialog last was; (0, 0, 0, 0) until start-up loads it. While its top-left
    /// corner is (0, 0) the dialog centres itself when it opens.
    static CRect m_rcSavedPosition;

    /// The one dialog of the process.
    static CKVIntermediateOption& GetInstance();
    /// Registers the layout of template 220 when none is registered for it.
    static void RegisterTemplate();

    explicit CKVIntermediateOption(CWnd* parent = nullptr);
    ~CKVIntermediateOption() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    /// 1 once the check values were loaded from the switches.
    int m_bInitialised = 0;
    int m_bIgnoreNextMove = 1;
    int m_bBasicFeatures = 0;
    int m_bChamfersFillets = 0;
    int m_bHoles = 0;
    int m_bAddRemoveVolumes = 0;
    int m_bRibs = 0;
    int m_bSheetMetal = 0;

protected:
    void OnApply();
    void OnBasicFeatures();
    void OnSheetMetal();
    void OnHelp();
    BOOL OnHelpInfo(HELPINFO* info);
    void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void EnableItem(int id, bool enabled);
    bool IsItemChecked(int id);
};
