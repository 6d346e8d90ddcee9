// KVGeneralPage: the general page's members, controls and their way into the options object.
#include "core/KVGeneralPage.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "core/OptionsDialogTemplates.h"
#include "platform/classlib/CDataExchange.h"

namespace {

// The constructor collects the choices into members, DoDataExchange passes them to and from the
// controls, and OnOK stores them in the options object. OnOK also brings the host's pop-up menus
// into line with a changed choice. The debug variable is registered while the library's statics
// are initialised and read through its pointer when the dialog opens, so a value set in between
// counts.
int* g_pHelpTipsCheckbox = RegisterDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX");

constexpr UINT kRecognizeOnOpen = 1166;
constexpr UINT kShowMessages = 1272;
constexpr UINT kShowTips = 1273;
constexpr UINT kPopUpMenus = 1274;
constexpr UINT kOverwritePart = 1111;

}  // namespace

IMPLEMENT_DYNAMIC(KVGeneralPage, KVPage)

KVGeneralPage::KVGeneralPage(KVOptionsDlg* dialog) : KVPage(IDD, dialog) {
    RegisterOptionsDialogTemplates();
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    // Without an application object the static setting is read directly.
    m_bRecognizeOnOpen =
        g_pKVApp != nullptr ? g_pKVApp->GetExtractFeaturesOnOpenPartOption() : KVAPP::m_bExtractFeaturesOnOpenPart;
    options->SetPromptFileOpen(m_bRecognizeOnOpen);
    m_bShowMessageBoxPMP = options->GetShowMessageBoxPMP();
    m_bShowTipsMessages = options->GetShowTipsMessages();
    m_bEditFeaturePopUpMenus = options->GetEditFeaturePopUpMenus();
    // The radio index runs opposite to the stored flag: a nonzero flag (overwrite) selects button
    // 0, and flag 0 selects button 1. OnOK turns it back.
    m_iCreateMode = options->GetFileOverwriteOrNew() == 0 ? 1 : 0;
}

void KVGeneralPage::DoDataExchange(CDataExchange* pDX) {
    KVPage::DoDataExchange(pDX);
    DDX_Check(pDX, kRecognizeOnOpen, m_bRecognizeOnOpen);
    DDX_Check(pDX, kShowMessages, m_bShowMessageBoxPMP);
    DDX_Check(pDX, kShowTips, m_bShowTipsMessages);
    DDX_Check(pDX, kPopUpMenus, m_bEditFeaturePopUpMenus);
    DDX_Radio(pDX, kOverwritePart, m_iCreateMode);
}

BOOL KVGeneralPage::OnInitDialog() {
    KVPage::OnInitDialog();
    // Hidden boxes still take part in the data exchange, so their stored values survive an OK
    // unchanged.
    if (*g_pHelpTipsCheckbox == 0) {
        for (UINT id : {kShowMessages, kShowTips, kPopUpMenus})
            if (CWnd* box = GetDlgItem(id)) box->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void KVGeneralPage::OnOK() {
    KVPage::OnOK();
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    options->SetPromptFileOpen(m_bRecognizeOnOpen);
    options->SetFileOverwriteOrNew(m_iCreateMode == 0 ? 1 : 0);
    options->SetShowMessageBoxPMP(m_bShowMessageBoxPMP);
    options->SetShowTipsMessages(m_bShowTipsMessages);
    if (g_pKVApp != nullptr) {
        // Compares the stored choice with the new one, so it must come before the setter below,
        // after which the two would be equal. Stored 1 with new 0 removes the items; equal values
        // leave the menus alone.
        if (options->GetEditFeaturePopUpMenus() == 1 && m_bEditFeaturePopUpMenus == 0)
            g_pKVApp->RemoveEditFeaturePopUpMenus();
        else if (options->GetEditFeaturePopUpMenus() == 0 && m_bEditFeaturePopUpMenus == 1)
            g_pKVApp->AddEditFeaturePopUpMenus();
    }
    options->SetEditFeaturePopUpMenus(m_bEditFeaturePopUpMenus);
}

// Changes members only; the controls show them at the next exchange. Messages, tips and pop-up
// menu choices keep their current values.
void KVGeneralPage::LoadFromOptions() {
    const CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    m_bRecognizeOnOpen = options->GetPromptFileOpen();
    m_iCreateMode = options->GetFileOverwriteOrNew() == 0 ? 1 : 0;
}
