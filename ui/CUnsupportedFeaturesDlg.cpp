// CUnsupportedFeaturesDlg: its layout, the lists by kind, and the option it hands on.
#include "ui/CUnsupportedFeaturesDlg.h"

#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/UnsupportedFeatureEntry.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/DialogTemplate.h"
#include "verification/KVFeatureCopier.h"

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

}  // namespace

IMPLEMENT_DYNAMIC(CUnsupportedFeaturesDlg, CDialog)

BEGIN_MESSAGE_MAP(CUnsupportedFeaturesDlg, CDialog)
    ON_COMMAND_RANGE(IDC_OPTION_OFF, IDC_OPTION_ON, &CUnsupportedFeaturesDlg::OnOptionRadio)
END_MESSAGE_MAP()

CUnsupportedFeaturesDlg::CUnsupportedFeaturesDlg(const CObList& entries, CWnd* parent) : CDialog(IDD, parent) {
    RegisterTemplate();
    // One walk fills both the texts for the edit boxes and the name lists. Entries "A", "B" and
    // "C" of categories 0, 1 and 2 give the full text B and C, the kind-one text B, and the other
    // names A and C.
    for (POSITION at = entries.GetHeadPosition(); at != nullptr;) {
        const auto* entry = dynamic_cast<const UnsupportedFeatureEntry*>(entries.GetNext(at));
        // Entries of another type and entries without a name are passed over, so they influence
        // neither the texts nor the starting option.
        if (entry == nullptr || entry->m_strName.empty()) continue;
        const CString name(entry->m_strName.c_str());
        if (entry->m_nCategory != 0) {
            // A multi-line edit control breaks lines at the pair \r\n; a lone \n would not start a
            // new one.
            m_strAllNames += name + L"\r\n";
            m_AllNames.AddTail(name);
        }
        if (entry->m_nCategory == 1) {
            m_strKindOneNames += name + L"\r\n";
            m_KindOneNames.AddTail(name);
        } else {
            // The condition covers only the text. The name joins the other names for every
            // category except 1, including category 0, which the full text leaves out.
            if (entry->m_nCategory == 2) m_strKindTwoNames += name + L"\r\n";
            m_OtherNames.AddTail(name);
        }
    }
    // A single kind-one name makes 1 the starting option. The second flag is set only when there
    // are other names and no kind-one name; with no names at all both are 0.
    m_nOption = m_KindOneNames.IsEmpty() ? 0 : 1;
    m_bOthersOnly = !m_OtherNames.IsEmpty() && m_nOption == 0 ? 1 : 0;
}

CUnsupportedFeaturesDlg::~CUnsupportedFeaturesDlg() = default;

void CUnsupportedFeaturesDlg::RegisterTemplate() {
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Unsupported Features";
    layout.rect = {0, 0, 400, 360};
    layout.items = {Placed(classlib::EditBox(IDC_ALL_NAMES, ES_MULTILINE | ES_READONLY), {10, 10, 390, 120}),
                    Placed(classlib::RadioButton(IDC_OPTION_OFF, L"Leave them out", true), {10, 130, 390, 150}),
                    Placed(classlib::RadioButton(IDC_OPTION_ON, L"Copy them as they are"), {10, 155, 390, 175}),
                    Placed(classlib::Label(IDC_OPTION_TEXT, L"These features are copied as they are:"), {10, 180, 390, 200}),
                    Placed(classlib::EditBox(IDC_KIND_ONE_NAMES, ES_MULTILINE | ES_READONLY), {10, 205, 390, 310}),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {220, 320, 300, 345}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {310, 320, 390, 345})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CUnsupportedFeaturesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The exchange runs both ways. The base OnInitDialog uses it to fill the edit boxes, so both
    // texts must be complete by then, which is why the constructor builds them.
    DDX_Text(pDX, IDC_ALL_NAMES, m_strAllNames);
    DDX_Text(pDX, IDC_KIND_ONE_NAMES, m_strKindOneNames);
}

BOOL CUnsupportedFeaturesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const auto enable = [this](bool on) {
        // The "leave out" radio button is not in this set and stays usable when the copy choice,
        // its label and its list are greyed.
        for (int id : {IDC_OPTION_ON, IDC_OPTION_TEXT, IDC_KIND_ONE_NAMES})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    if (m_bOthersOnly == 1) {
        CheckRadioButton(IDC_OPTION_OFF, IDC_OPTION_ON, IDC_OPTION_OFF);
        m_nOption = 0;
        // The copier is told at once, since the user may close the dialog without touching a radio
        // button.
        GiveOptionToCopier();
        enable(false);
    } else {
        if (m_nOption == 1) CheckRadioButton(IDC_OPTION_OFF, IDC_OPTION_ON, IDC_OPTION_ON);
        // The copier takes the option of kind 1 whether a kind-1 entry exists or not.
        if (g_pKVApp != nullptr && g_pKVApp->GetFeatureCopier() != nullptr)
            g_pKVApp->GetFeatureCopier()->SetUnsupportedFeaturesOption(1);
        enable(true);
    }
    // Journalled on opening too, so the journal holds an option line even when no radio button is
    // clicked.
    JournalOption();
    return TRUE;
}

void CUnsupportedFeaturesDlg::OnOptionRadio(UINT id) {
    // The distance from the first id of the command range is the option: the "off" button gives 0,
    // and the "on" button a non-zero value, which the copier and the journal both receive as 1.
    m_nOption = static_cast<int>(id) - IDC_OPTION_OFF;
    GiveOptionToCopier();
    JournalOption();
}

void CUnsupportedFeaturesDlg::GiveOptionToCopier() const {
    // Without an application or a copier the choice stays in m_nOption and is not handed on.
    if (g_pKVApp == nullptr || g_pKVApp->GetFeatureCopier() == nullptr) return;
    g_pKVApp->GetFeatureCopier()->SetUnsupportedFeaturesOption(m_nOption != 0 ? 1 : 0);
}

void CUnsupportedFeaturesDlg::JournalOption() const {
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    // A non-zero macro status suppresses the line, so a running macro does not journal its own
    // options again.
    if (journal == nullptr || journal->GetMacroRunStatus() != 0) return;
    journal->WriteCommand(CString(m_nOption != 0 ? L"m_bUnsupportedFeaturesOption 1" : L"m_bUnsupportedFeaturesOption 0"));
}
