// CPatternDlg: its layout, the feature combo and its highlight, the second direction's
// controls, and the look-up of a tree feature by name.
#include "ui/CPatternDlg.h"

#include "core/KVAPP.h"
#include "document/CFeatHighLighter.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/DialogTemplate.h"

namespace {

constexpr const wchar_t* kByDefault = L"BY DEFAULT";

// Takes the item by value and fills in only its rectangle, so a control builder's result can be
// placed inside the one initializer list of RegisterTemplate. The rectangle runs left, top, right,
// bottom.
DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

/// The windowing layer has no scroll-bar class: a scroll bar that is bound but never used
/// stands as a static control of its id.
DialogItemTemplate ScrollBarPlace(UINT id, RECT rect) { return Placed(classlib::Label(id, L""), rect); }

KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

}  // namespace

// Each look-up goes to the active document's tree again; nothing is cached, so the result follows
// a change of document. node starts as null and is returned as it is when the tree leaves it
// untouched.
CPFTreeFeat* FindTreeFeatureByName(const CString& name) {
    if (name == kByDefault) return nullptr;
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return nullptr;
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    if (tree == nullptr) return nullptr;
    CPFTreeFeat* node = nullptr;
    tree->FindNodeByName(name, node);
    return node;
}

IMPLEMENT_DYNAMIC(CPatternDlg, CDialog)

BEGIN_MESSAGE_MAP(CPatternDlg, CDialog)
    ON_BN_CLICKED(IDC_NOTHING, &CPatternDlg::OnNothing)
    ON_BN_CLICKED(IDC_KIND_FIRST, &CPatternDlg::OnFirstKind)
    ON_BN_CLICKED(IDC_KIND_SECOND, &CPatternDlg::OnSecondKind)
    ON_BN_CLICKED(IDC_SECOND_DIRECTION, &CPatternDlg::UpdateSecondDirection)
    ON_CBN_SELCHANGE(IDC_FEATURE, &CPatternDlg::OnSelchangeFeature)
END_MESSAGE_MAP()

void CPatternDlg::RegisterTemplate() {
    // Each constructor calls this, so the layout is registered by the first dialog only and later
    // calls end here.
    if (AfxFindDialogTemplate(IDD) != nullptr) return;
    DialogTemplate layout;
    layout.caption = L"Pattern Test";
    layout.rect = {0, 0, 320, 260};
    using namespace classlib;
    // DDX_Radio numbers the radio buttons from IDC_KIND_FIRST on, so the two must stay neighbours
    // in this order: m_nKind is 0 for Rectangular and 1 for Linear. The combo's height of 110
    // includes its dropped-down list.
    layout.items = {Placed(ComboBoxControl(IDC_FEATURE, CBS_DROPDOWNLIST), {10, 10, 200, 120}),
                    Placed(RadioButton(IDC_KIND_FIRST, L"Rectangular", true), {10, 35, 100, 50}),
                    Placed(RadioButton(IDC_KIND_SECOND, L"Linear"), {110, 35, 200, 50}),
                    Placed(Label(0, L"First count"), {10, 60, 90, 75}),
                    Placed(EditBox(IDC_FIRST_COUNT), {100, 60, 150, 75}),
                    ScrollBarPlace(IDC_SCROLL_FIRST, {152, 60, 162, 75}),
                    Placed(Label(0, L"First spacing"), {170, 60, 240, 75}),
                    Placed(EditBox(IDC_FIRST_SPACING), {245, 60, 310, 75}),
                    Placed(CheckBox(IDC_SECOND_DIRECTION, L"Second direction"), {10, 85, 150, 100}),
                    Placed(Label(0, L"Second count"), {10, 105, 90, 120}),
                    Placed(EditBox(IDC_SECOND_COUNT), {100, 105, 150, 120}),
                    ScrollBarPlace(IDC_SCROLL_SECOND, {152, 105, 162, 120}),
                    Placed(Label(0, L"Second spacing"), {170, 105, 240, 120}),
                    Placed(EditBox(IDC_SECOND_SPACING), {245, 105, 310, 120}),
                    Placed(ListBoxControl(IDC_LIST_ONE), {10, 130, 105, 200}),
                    Placed(ListBoxControl(IDC_LIST_TWO), {110, 130, 205, 200}),
                    Placed(ListBoxControl(IDC_LIST_THREE), {210, 130, 310, 200}),
                    Placed(PushButton(IDC_NOTHING, L"Find"), {10, 225, 90, 245}),
                    Placed(PushButton(IDOK, L"OK", true), {140, 225, 220, 245}),
                    Placed(PushButton(IDCANCEL, L"Cancel"), {230, 225, 310, 245})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

// The list is borrowed: the dialog keeps the pointer and reads it in OnInitDialog, so it must live
// at least until then.
CPatternDlg::CPatternDlg(CObList* features, CWnd* parent) : CDialog(IDD, parent), m_pFeatureList(features) {
    RegisterTemplate();
}

CPatternDlg::~CPatternDlg() = default;

// Runs in both directions. The DDX_Control lines bind the member objects to their windows, which
// m_Features needs before OnInitDialog can add strings to it; the other lines carry values.
// IDC_FEATURE has both, the combo object and its text in m_strName.
void CPatternDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FEATURE, m_Features);
    DDX_Control(pDX, IDC_LIST_ONE, m_ListOne);
    DDX_Control(pDX, IDC_LIST_TWO, m_ListTwo);
    DDX_Control(pDX, IDC_LIST_THREE, m_ListThree);
    DDX_Control(pDX, IDC_SCROLL_SECOND, m_SecondScroll);
    DDX_Control(pDX, IDC_SCROLL_FIRST, m_FirstScroll);
    DDX_Text(pDX, IDC_FIRST_COUNT, m_nFirstCount);
    DDX_Text(pDX, IDC_SECOND_COUNT, m_nSecondCount);
    DDX_Radio(pDX, IDC_KIND_FIRST, m_nKind);
    DDX_Check(pDX, IDC_SECOND_DIRECTION, m_bSecondDirection);
    DDX_Text(pDX, IDC_FIRST_SPACING, m_dFirstSpacing);
    DDX_Text(pDX, IDC_SECOND_SPACING, m_dSecondSpacing);
    DDX_Text(pDX, IDC_FEATURE, m_strName);
}

BOOL CPatternDlg::OnInitDialog() {
    // The base call comes first because it runs the data exchange that binds m_Features.
    CDialog::OnInitDialog();
    m_Features.AddString(kByDefault);
    if (m_pFeatureList != nullptr) {
        // GetNext moves the position on before the entry is tested, so skipping an entry that is
        // no CPFTreeFeat cannot stall the loop.
        for (POSITION at = m_pFeatureList->GetHeadPosition(); at != nullptr;) {
            auto* node = dynamic_cast<CPFTreeFeat*>(m_pFeatureList->GetNext(at));
            if (node == nullptr) continue;
            CString name;
            node->GetNodeName(name);
            m_Features.AddString(name);
        }
    }
    // Selecting by code sends no CBN_SELCHANGE, so nothing is highlighted when the dialog opens.
    m_Features.SetCurSel(0);
    // Without an active document m_pHighLighter stays null, and OnSelchangeFeature then does
    // nothing.
    if (KVDocument* document = ActiveDocument()) {
        m_pHighLighter = document->GetFeatureHighLighter();
        CPFTreeMgr* tree = nullptr;
        document->GetParallelFeatureTreeMgr(tree);
        if (tree != nullptr) tree->GetBody(m_Body);
    }
    return TRUE;
}

void CPatternDlg::UpdateSecondDirection() {
    // Brings the check box's present state into m_bSecondDirection, which otherwise holds the
    // value of the last exchange.
    UpdateData(TRUE);
    const BOOL enable = m_bSecondDirection != 0 ? TRUE : FALSE;
    for (const int id : {IDC_SCROLL_SECOND, IDC_SECOND_SPACING, IDC_SECOND_COUNT})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CPatternDlg::OnFirstKind() {
    // The check box is enabled again first; the second direction's fields then follow its state.
    if (CWnd* check = GetDlgItem(IDC_SECOND_DIRECTION)) check->EnableWindow(TRUE);
    UpdateSecondDirection();
}

void CPatternDlg::OnSecondKind() {
    if (CWnd* check = GetDlgItem(IDC_SECOND_DIRECTION)) check->EnableWindow(FALSE);
    UpdateSecondDirection();
}

void CPatternDlg::OnSelchangeFeature() {
    if (m_pHighLighter == nullptr) return;
    // The old highlight goes before the new choice is examined, so that going back to "BY DEFAULT"
    // leaves nothing highlighted.
    m_pHighLighter->ClearHighlight();
    const int index = m_Features.GetCurSel();
    if (index < 0) return;
    CString name;
    m_Features.GetLBText(index, name);
    if (name == kByDefault) return;
    // The combo holds names only, so the node is found again by name. Entries that share a name
    // therefore lead to the same node.
    if (CPFTreeFeat* node = FindTreeFeatureByName(name)) {
        // The list holds only the pointer; its end does not delete the node.
        CObList chosen;
        chosen.AddTail(node);
        m_pHighLighter->HighlightFeatures(&m_Body, chosen);
    }
}
