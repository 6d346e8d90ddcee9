// CEFPromptHandler: its layout and its three controls.
#include "verification/CEFPromptHandler.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

// Builds the question dialog from code and turns its buttons into one stored answer. The
// constructor registers the layout before the dialog can be shown; the two answer buttons store 1
// or 0 through Answer and end the dialog with a matching code, while the check box writes its
// choice at once and leaves the dialog open. The session options take the answer either way; the
// settings take it only once the question is switched off, so the tick has to come before the
// button for the answer to be kept there.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The settings keep what the options object holds beyond the session.
KVAPP* Settings() { return g_pKVApp; }

}  // namespace

IMPLEMENT_DYNAMIC(CEFPromptHandler, CDialog)

BEGIN_MESSAGE_MAP(CEFPromptHandler, CDialog)
    ON_COMMAND(CEFPromptHandler::IDC_LOCALLY, &CEFPromptHandler::OnLocally)
    ON_COMMAND(CEFPromptHandler::IDC_MODULES, &CEFPromptHandler::OnModules)
    ON_COMMAND(CEFPromptHandler::IDC_DO_NOT_ASK, &CEFPromptHandler::OnDoNotAsk)
END_MESSAGE_MAP()

CEFPromptHandler::CEFPromptHandler(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

CEFPromptHandler::~CEFPromptHandler() = default;

void CEFPromptHandler::RegisterTemplate() {
    // Each construction comes here, so a template already registered under the id is left as it
    // is.
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Korvath";
    layout.rect = {0, 0, 380, 150};
    layout.items = {
        Placed(classlib::Label(0xFFFF, L"The selected face can be recognised with the features on and around it, "
                                       L"one after the other."),
               {10, 10, 370, 50}),
        Placed(classlib::PushButton(IDC_LOCALLY, L"Recognise locally", true), {10, 60, 180, 85}),
        Placed(classlib::PushButton(IDC_MODULES, L"Recognise as one feature"), {190, 60, 370, 85}),
        Placed(classlib::CheckBox(IDC_DO_NOT_ASK, L"Do not ask again"), {10, 100, 370, 120})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

BOOL CEFPromptHandler::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

void CEFPromptHandler::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

void CEFPromptHandler::Answer(int answer) {
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    options->SetEFLocalRecognitionPromptOption(answer);
    // Without the question the answer stands for later edits too.
    if (options->GetEFLocalRecognitionPrompt() == 0 && Settings() != nullptr)
        Settings()->SetEFLocalRecognitionPromptOption(answer);
}

void CEFPromptHandler::OnLocally() {
    Answer(1);
    EndDialog(IDOK);
}

void CEFPromptHandler::OnModules() {
    Answer(0);
    // IDCANCEL is also what dismissing the dialog gives, so the caller treats both as a choice of
    // the modules.
    EndDialog(IDCANCEL);
}

void CEFPromptHandler::OnDoNotAsk() {
    // The flag is the reverse of the tick: checked gives 0, unchecked gives 1, so clearing the box
    // turns the question on again.
    const int prompt = IsDlgButtonChecked(IDC_DO_NOT_ASK) == BST_CHECKED ? 0 : 1;
    CKVFeatureControls::GetInstance()->SetEFLocalRecognitionPrompt(prompt);
    if (Settings() != nullptr) Settings()->SetEFLocalRecognitionPrompt(prompt);
}
