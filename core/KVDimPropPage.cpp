// KVDimPropPage: the dimensioning page's members, controls and their way into the options
// object, the enabling of the dimension controls and the concentric-relations warning.
#include "core/KVDimPropPage.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/OptionsDialogTemplates.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/windows/MessageBox.h"

namespace {

// Stored choices go from the options object into the members in LoadFromOptions, pass between
// members and controls in DoDataExchange, and return to the options object in OnOK. The
// constructor loads them before a window exists, so the first exchange already has values to show.
// EnableDimensionControls runs on clicks of the check box and in each exchange, which keeps
// m_bAutoDim and the enabled state in step with the box in between.
constexpr UINT kAutoDim = 1327;
constexpr UINT kAddConstraints = 1209;
constexpr UINT kSchemeGroup = 1308;
constexpr UINT kHorizontalGroup = 1309;
constexpr UINT kVerticalGroup = 1311;
// EnableWindow acts on one window, so each control is listed by its own id; the id given to
// DDX_Radio names just the first button of a group.
constexpr UINT kDimensionControls[] = {1308, 1326, 1325, 1309, 1310, 1311, 1312};
constexpr UINT kCaptionId = 26000;

}  // namespace

IMPLEMENT_DYNAMIC(KVDimPropPage, KVPage)

BEGIN_MESSAGE_MAP(KVDimPropPage, KVPage)
    ON_BN_CLICKED(kAutoDim, &KVDimPropPage::EnableDimensionControls)
    ON_BN_CLICKED(kAddConstraints, &KVDimPropPage::WarnConcentricRelations)
END_MESSAGE_MAP()

KVDimPropPage::KVDimPropPage(KVOptionsDlg* dialog) : KVPage(IDD, dialog) {
    RegisterOptionsDialogTemplates();
    LoadFromOptions();
}

void KVDimPropPage::LoadFromOptions() {
    const CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    m_bAutoDim = options->GetAutoDim();
    m_bAddConstraintsToSketch = options->GetAddConstraintsToSketch();
    m_iAutoDimScheme = options->GetAutoDimScheme();
    m_iAutoDimPlacementHoz = options->GetAutoDimPlacementHoz();
    m_iAutoDimPlacementVert = options->GetAutoDimPlacementVert();
}

void KVDimPropPage::DoDataExchange(CDataExchange* pDX) {
    KVPage::DoDataExchange(pDX);
    DDX_Check(pDX, kAutoDim, m_bAutoDim);
    // DDX_Radio exchanges the zero-based place of the checked button in its group: 0 is button
    // 1308 itself, and -1 means that none is checked.
    DDX_Radio(pDX, kSchemeGroup, m_iAutoDimScheme);
    DDX_Radio(pDX, kHorizontalGroup, m_iAutoDimPlacementHoz);
    DDX_Radio(pDX, kVerticalGroup, m_iAutoDimPlacementVert);
    DDX_Check(pDX, kAddConstraints, m_bAddConstraintsToSketch);
    // Must follow the DDX_Check of 1327: run earlier while loading, it would read the box's old
    // state and overwrite m_bAutoDim with it.
    EnableDimensionControls();
}

void KVDimPropPage::OnOK() {
    KVPage::OnOK();
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    options->SetAutoDim(m_bAutoDim);
    options->SetAutoDimScheme(m_iAutoDimScheme);
    options->SetAutoDimPlacementHoz(m_iAutoDimPlacementHoz);
    options->SetAutoDimPlacementVert(m_iAutoDimPlacementVert);
    options->SetAddConstraintsToSketch(m_bAddConstraintsToSketch);
}

void KVDimPropPage::EnableDimensionControls() {
    const bool checked = IsDlgButtonChecked(kAutoDim) == BST_CHECKED;
    for (UINT id : kDimensionControls)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(checked);
    m_bAutoDim = checked ? 1 : 0;
}

void KVDimPropPage::WarnConcentricRelations() {
    if (CKVFeatureControls::GetInstance()->IsHostToggle11Set() != 1) return;
    // A box that is checked after the click has just been switched on, so there is nothing to warn
    // about.
    if (IsDlgButtonChecked(kAddConstraints) == BST_CHECKED) return;
    CResourceSwitch resources;
    CString caption;
    caption.LoadString(kCaptionId);
    MessageBoxW(m_hWnd, L"Concentric relations will not be added", caption, MB_ICONWARNING | MB_TASKMODAL);
}
