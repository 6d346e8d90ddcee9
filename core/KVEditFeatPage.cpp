// KVEditFeatPage: the feature-editing page's controls, the moving of an entry of the order,
// and their way into the options object.
#include "core/KVEditFeatPage.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/OptionsDialogTemplates.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CStringList.h"

namespace {

// The page keeps no separate copy of its choices: the list box and the combo hold the pending
// state themselves. OnInitDialog fills them from the options object, the move buttons reorder the
// list through KVListBox, and OnOK reads both back. Because the controls are the state, OnOK and
// LoadFromOptions first test whether their windows exist.
constexpr UINT kOrderList = 1324;
constexpr UINT kPromptCombo = 1307;
constexpr UINT kMoveUp = 1322;
constexpr UINT kMoveDown = 1323;
constexpr UINT kMoveUpBitmap = 344;
constexpr UINT kMoveDownBitmap = 345;
/// The prompt choices: ask, then always recognise locally, then never.
constexpr UINT kPromptTexts[] = {33336, 33337, 33338};

/// The combo's entry for the options object's prompt choice.
int PromptEntry(const CKVFeatureControls& options) {
    // Folds two stored flags into one combo index. A prompt flag of 1 gives 0 whatever the option
    // says; with the prompt at 0, option 1 gives 1 and anything else gives 2. The switch in OnOK
    // is the inverse and has to change together with this.
    if (options.GetEFLocalRecognitionPrompt() == 1) return 0;
    return options.GetEFLocalRecognitionPromptOption() == 1 ? 1 : 2;
}

}  // namespace

IMPLEMENT_DYNAMIC(KVEditFeatPage, KVPage)

BEGIN_MESSAGE_MAP(KVEditFeatPage, KVPage)
    ON_BN_CLICKED(kMoveUp, &KVEditFeatPage::OnMoveUp)
    ON_BN_DOUBLECLICKED(kMoveUp, &KVEditFeatPage::OnMoveUp)
    ON_BN_CLICKED(kMoveDown, &KVEditFeatPage::OnMoveDown)
    ON_BN_DOUBLECLICKED(kMoveDown, &KVEditFeatPage::OnMoveDown)
END_MESSAGE_MAP()

KVEditFeatPage::KVEditFeatPage(KVOptionsDlg* dialog) : KVPage(IDD, dialog) { RegisterOptionsDialogTemplates(); }

void KVEditFeatPage::DoDataExchange(CDataExchange* pDX) {
    KVPage::DoDataExchange(pDX);
    DDX_Control(pDX, kOrderList, m_OrderList);
    DDX_Control(pDX, kPromptCombo, m_PromptCombo);
}

BOOL KVEditFeatPage::OnInitDialog() {
    // Runs first because the list and the combo must be attached by DoDataExchange before they are
    // filled below.
    KVPage::OnInitDialog();
    const std::pair<UINT, CBitmap*> images[] = {{kMoveUp, &m_UpBitmap}, {kMoveDown, &m_DownBitmap}};
    const UINT bitmapIds[] = {kMoveUpBitmap, kMoveDownBitmap};
    for (int i = 0; i < 2; ++i) {
        auto* button = dynamic_cast<CButton*>(GetDlgItem(images[i].first));
        // A button that is absent or not a CButton only goes without its image; the rest of the
        // page is still set up.
        if (button == nullptr) continue;
        CResourceSwitch resources;
        // The bitmaps are members and may hold an image from an earlier window of this page;
        // LoadBitmap needs an object without a handle.
        images[i].second->DeleteObject();
        if (images[i].second->LoadBitmap(bitmapIds[i])) button->SetBitmap(*images[i].second);
        button->RedrawWindow();
    }
    FillOrderList();
    m_OrderList.SetFocus();
    // SetSel works on multiple-selection list boxes, so the order list needs that style, as does
    // the selection count in MoveSelection.
    if (m_OrderList.GetCount() > 0) m_OrderList.SetSel(0, TRUE);
    {
        CResourceSwitch resources;
        // The texts must enter in this order, as PromptEntry and OnOK treat the index as the
        // choice.
        for (UINT id : kPromptTexts) {
            CString text;
            text.LoadString(id);
            m_PromptCombo.AddString(text);
        }
    }
    m_PromptCombo.SetCurSel(PromptEntry(*CKVFeatureControls::GetInstance()));
    return TRUE;
}

void KVEditFeatPage::FillOrderList() {
    m_OrderList.ResetContent();
    CStringList order;
    CKVFeatureControls::GetInstance()->GetRecognitionOrder(order);
    // AddString keeps the stored order only in a list without the LBS_SORT style.
    for (POSITION position = order.GetHeadPosition(); position != nullptr;) m_OrderList.AddString(order.GetNext(position));
}

void KVEditFeatPage::OnOK() {
    KVPage::OnOK();
    // Without a window there are no entries to read, so the stored order and prompt choice stay
    // untouched.
    if (m_OrderList.GetSafeHwnd() == nullptr) return;
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    CStringList order;
    for (int i = 0; i < m_OrderList.GetCount(); ++i) {
        CString entry;
        m_OrderList.GetText(i, entry);
        order.AddTail(entry);
    }
    options->SetRecognitionOrder(order);
    // A missing combo and a combo without a selection both give -1, which leaves the stored prompt
    // flags alone.
    switch (m_PromptCombo.GetSafeHwnd() != nullptr ? m_PromptCombo.GetCurSel() : -1) {
        case 0:
            options->SetEFLocalRecognitionPrompt(1);
            options->SetEFLocalRecognitionPromptOption(0);
            break;
        case 1:
            options->SetEFLocalRecognitionPrompt(0);
            options->SetEFLocalRecognitionPromptOption(1);
            break;
        case 2:
            options->SetEFLocalRecognitionPrompt(0);
            options->SetEFLocalRecognitionPromptOption(0);
            break;
        default: break;
    }
}

void KVEditFeatPage::LoadFromOptions() {
    if (m_OrderList.GetSafeHwnd() == nullptr) return;
    FillOrderList();
    if (m_PromptCombo.GetSafeHwnd() == nullptr) return;
    m_PromptCombo.SetCurSel(0);
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    // These setters act at once, without waiting for OnOK; the pair 1 and 0 is what OnOK stores
    // for entry 0.
    options->SetEFLocalRecognitionPrompt(1);
    options->SetEFLocalRecognitionPromptOption(0);
}

// Direction 1 moves towards index 0. Double clicks are mapped here too, so the second press of a
// quick pair also moves the entry.
void KVEditFeatPage::OnMoveUp() { m_OrderList.MoveSelection(1); }

void KVEditFeatPage::OnMoveDown() { m_OrderList.MoveSelection(-1); }
