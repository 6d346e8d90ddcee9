// KVGeneralPage: the general page of the options sheet: recognition when a part is opened,
// new part or overwrite, the recognition page's messages and tips, and the edit-feature items
// of the host's pop-up menus.
#pragma once

#include "core/KVPage.h"

class KORVAXFUNC_API KVGeneralPage : public KVPage {
    DECLARE_DYNAMIC(KVGeneralPage)
public:
    static constexpr UINT IDD = 341;

    /// Reads the members from the options object; the recognise-on-open choice comes from its
    /// setting, and the options object takes it too.
    explicit KVGeneralPage(KVOptionsDlg* dialog);

    /// Hides the check boxes of messages, tips and pop-up menus unless the debug switch
    /// "KV_PMP_HELP_TIPS_CHECKBOX" is set.
    BOOL OnInitDialog() override;
    /// The members into the options object; the pop-up menu items are added or removed when
    /// the choice changed.
    void OnOK() override;
    /// Re-reads the recognise-on-open choice and the create mode.
    void LoadFromOptions() override;

    int m_bRecognizeOnOpen = 0;
    int m_bShowMessageBoxPMP = 0;
    int m_bShowTipsMessages = 0;
    int m_bEditFeaturePopUpMenus = 0;
    /// 0 overwrite the imported part, 1 create a new part.
    int m_iCreateMode = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
