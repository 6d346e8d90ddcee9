// KVAdvSettingPropPage: the advanced page's members, controls and their way into the options
// object, and the body-difference control that follows the create mode.
#include "core/KVAdvSettingPropPage.h"

#include "core/CKVFeatureControls.h"
#include "core/KVOptionsDlg.h"
#include "core/OptionsDialogTemplates.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"

namespace {

// Carries the advanced options between the options object, this page's members and its check
// boxes. LoadFromOptions fills the members at construction, DoDataExchange moves them to or from
// the controls, and OnOK stores them in the options object. The two checks are held here in the
// opposite sense, as "skip" instead of "perform". Each exchange also reads the general page's
// create mode to decide whether the body difference may be chosen.
constexpr UINT kAllowFailed = 1207;
constexpr UINT kBodyDiff = 1210;
constexpr UINT kWizardHoles = 1212;
constexpr UINT kSkipIntrusion = 1211;
constexpr UINT kSkipBodyCheck = 1208;
constexpr UINT kCombineFillets = 1332;
constexpr UINT kCombineChamfers = 1330;
constexpr UINT kCombineHoles = 1331;

}  // namespace

IMPLEMENT_DYNAMIC(KVAdvSettingPropPage, KVPage)

KVAdvSettingPropPage::KVAdvSettingPropPage(KVOptionsDlg* dialog) : KVPage(IDD, dialog) {
    RegisterOptionsDialogTemplates();
    LoadFromOptions();
}

void KVAdvSettingPropPage::LoadFromOptions() {
    const CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    m_bAllowFailedFeatureCreation = options->GetAllowFailedFeatureCreation();
    m_bPerformBodyDiff = options->GetPerformBodyDiffCheck();
    m_bAllowWizardHoleRecognition = options->GetRecognizeHolesAsWizardFeature();
    m_bCombineFilletsAutomatic = options->GetCombineFilletsAutomatic();
    m_bCombineChamfersAutomatic = options->GetCombineChamfersAutomatic();
    m_bCombineHolesAutomatic = options->GetCombineHolesAutomatic();
    // The options say "perform" and the page says "skip", so a stored 1 gives 0, an empty box, and
    // a stored 0 gives 1. OnOK turns both values back; change the two places together.
    m_bSkipIntrusionCheck = options->GetPerformIntrusionCheck() == 0 ? 1 : 0;
    m_bSkipBodyCheck = options->GetPerformBodyCheck() == 0 ? 1 : 0;
}

void KVAdvSettingPropPage::DoDataExchange(CDataExchange* pDX) {
    KVPage::DoDataExchange(pDX);
    DDX_Check(pDX, kAllowFailed, m_bAllowFailedFeatureCreation);
    DDX_Check(pDX, kBodyDiff, m_bPerformBodyDiff);
    DDX_Check(pDX, kWizardHoles, m_bAllowWizardHoleRecognition);
    DDX_Check(pDX, kSkipIntrusion, m_bSkipIntrusionCheck);
    DDX_Check(pDX, kSkipBodyCheck, m_bSkipBodyCheck);
    DDX_Check(pDX, kCombineFillets, m_bCombineFilletsAutomatic);
    DDX_Check(pDX, kCombineChamfers, m_bCombineChamfersAutomatic);
    DDX_Check(pDX, kCombineHoles, m_bCombineHolesAutomatic);

    CWnd* bodyDiff = GetDlgItem(kBodyDiff);
    if (bodyDiff == nullptr) return;
    // The mode comes from the general page's member, not from its control, so this sees the value
    // that member holds now. Without a parent dialog the mode counts as not overwriting, and the
    // box is enabled.
    const bool overwrite = m_pDialog != nullptr && m_pDialog->m_GeneralPage.m_iCreateMode == 0;
    if (overwrite) {
        // A body difference needs the imported part beside the new one: with overwrite it is
        // off, and what the page applies says so too.
        CheckDlgButton(kBodyDiff, BST_UNCHECKED);
        // The exchange above may already have copied a ticked box into the member. Clearing the
        // control alone would leave that 1 for OnOK to store.
        m_bPerformBodyDiff = 0;
        bodyDiff->EnableWindow(FALSE);
    } else {
        bodyDiff->EnableWindow(TRUE);
    }
}

void KVAdvSettingPropPage::OnOK() {
    KVPage::OnOK();
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    // The setters take the members as the last exchange left them; the controls are not read here.
    options->SetAllowFailedFeatureCreation(m_bAllowFailedFeatureCreation);
    options->SetPerformBodyDiffCheck(m_bPerformBodyDiff);
    options->SetRecognizeHolesAsWizardFeature(m_bAllowWizardHoleRecognition);
    options->SetCombineFilletsAutomatic(m_bCombineFilletsAutomatic);
    options->SetCombineChamfersAutomatic(m_bCombineChamfersAutomatic);
    options->SetCombineHolesAutomatic(m_bCombineHolesAutomatic);
    options->SetPerformIntrusionCheck(m_bSkipIntrusionCheck == 0 ? 1 : 0);
    options->SetPerformBodyCheck(m_bSkipBodyCheck == 0 ? 1 : 0);
}
