// KVAdvSettingPropPage: the advanced settings page of the options sheet: failed creation, the
// body difference, hole-wizard recognition, automatic combination and the two checks.
#pragma once

#include "core/KVPage.h"

class KORVAXFUNC_API KVAdvSettingPropPage : public KVPage {
    DECLARE_DYNAMIC(KVAdvSettingPropPage)
public:
    static constexpr UINT IDD = 334;

    explicit KVAdvSettingPropPage(KVOptionsDlg* dialog);

    void OnOK() override;
    void LoadFromOptions() override;

    int m_bAllowFailedFeatureCreation = 0;
    int m_bPerformBodyDiff = 0;
    int m_bAllowWizardHoleRecognition = 0;
    int m_bCombineFilletsAutomatic = 0;
    int m_bCombineChamfersAutomatic = 0;
    int m_bCombineHolesAutomatic = 0;
    int m_bSkipIntrusionCheck = 0;
    int m_bSkipBodyCheck = 0;

protected:
    /// After each exchange the body-difference check box follows the general page's create
    /// mode: with overwrite it is cleared (member too) and disabled, else enabled.
    void DoDataExchange(CDataExchange* pDX) override;
};
