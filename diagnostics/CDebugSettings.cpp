// The debug settings dialog and its switches.
#include "diagnostics/CDebugSettings.h"

#include "core/CResourceSwitch.h"
#include "platform/classlib/AfxResource.h"
#include "core/KVAPP.h"
#include "core/KVEngineNotifications.h"
#include "document/KVDocument.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/CDataExchange.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/engine/AFREngine.h"

// Shows the process-wide debug switches in a modal dialog and writes them back. Most settings take
// a buffered path: OnInitDialog copies the globals into members, the click handlers change the
// members, and OnOK stores them, so Cancel drops the changes. The two engine-state switches and
// the intermediate dump take a direct path: their handlers change the global mirror and call the
// engine at the click, and Cancel doesn't undo that. The mirrors must stay in step with the
// engine, because the handlers work out the new state from them and not from the engine.
int gEngineState300Switch = 1;
int gEngineState0Switch = 1;
int gIntermediateSolidDumpSwitch = 0;

namespace {

DialogItemTemplate Placed(DialogItemTemplate item, RECT rect) {
    item.rect = rect;
    return item;
}

constexpr int kEngineState0 = 0;
constexpr int kEngineState300 = 300;
constexpr int kEngineState304 = 304;

}  // namespace

IMPLEMENT_DYNAMIC(CDebugSettings, CDialog)

BEGIN_MESSAGE_MAP(CDebugSettings, CDialog)
    ON_BN_CLICKED(CDebugSettings::IDC_EXTRUDABLE_TEST, &CDebugSettings::OnExtrudableTest)
    ON_BN_CLICKED(CDebugSettings::IDC_REJECT_EXTRUDABLES, &CDebugSettings::OnRejectExtrudables)
    ON_BN_CLICKED(CDebugSettings::IDC_NORMAL_ORDER, &CDebugSettings::OnNormalOrder)
    ON_BN_CLICKED(CDebugSettings::IDC_ALTERNATIVE_ORDER, &CDebugSettings::OnAlternativeOrder)
    ON_BN_CLICKED(CDebugSettings::IDC_STATISTICS, &CDebugSettings::OnDumpStatistics)
    ON_BN_CLICKED(CDebugSettings::IDC_IMPORTED_NODE, &CDebugSettings::OnImportedNodeValidation)
    ON_BN_CLICKED(CDebugSettings::IDC_MASS_CHECK, &CDebugSettings::OnMassPropertiesCheck)
    ON_BN_CLICKED(CDebugSettings::IDC_RESTORE_ON_ERROR, &CDebugSettings::OnRestorePartOnError)
    ON_BN_CLICKED(CDebugSettings::IDC_CONTINUE_ON_ERROR, &CDebugSettings::OnContinueOnError)
    ON_BN_CLICKED(CDebugSettings::IDC_DUMP_BODY_BEFORE_STAGE, &CDebugSettings::OnDumpBodyBeforeEachStage)
    ON_BN_CLICKED(CDebugSettings::IDC_ENGINE_STATE_300, &CDebugSettings::OnEngineState300)
    ON_BN_CLICKED(CDebugSettings::IDC_ENGINE_STATE_0, &CDebugSettings::OnEngineState0)
    ON_BN_CLICKED(CDebugSettings::IDC_INTERMEDIATE_DUMP, &CDebugSettings::OnIntermediateDump)
END_MESSAGE_MAP()

CDebugSettings::CDebugSettings() : CDialog(IDD, nullptr) { RegisterTemplate(); }

CDebugSettings::~CDebugSettings() = default;

void CDebugSettings::RegisterTemplate() {
    // The template is the resource library's: its layout is registered for that module.
    CTestResourceSwitch resources;
    // Each dialog object comes here from its constructor; only the first call for this module and
    // id builds the layout.
    if (AfxIsDialogTemplateRegistered(AfxGetResourceHandle(), IDD)) return;
    DialogTemplate layout;
    layout.caption = L"Debug Settings";
    layout.rect = {0, 0, 300, 330};
    // Rows are 20 units apart and 18 high: row 3 spans 70 to 88. Row 2, from 50 to 68, is left to
    // the two radio buttons, which is why the rows given below jump from 1 to 3.
    const auto box = [](UINT id, const wchar_t* text, int row) {
        return Placed(classlib::CheckBox(id, text), {10, 10 + 20 * row, 290, 28 + 20 * row});
    };
    // The alternative-order button must directly follow the normal-order one, because DDX_Radio
    // numbers the buttons of a group in this sequence and the stage-order switch takes that
    // number, 0 or 1.
    layout.items = {box(IDC_EXTRUDABLE_TEST, L"Extrudable feature test", 0),
                    box(IDC_REJECT_EXTRUDABLES, L"Reject extrudables", 1),
                    Placed(classlib::RadioButton(IDC_NORMAL_ORDER, L"Normal stage order", true), {10, 50, 150, 68}),
                    Placed(classlib::RadioButton(IDC_ALTERNATIVE_ORDER, L"Alternative stage order"), {150, 50, 290, 68}),
                    box(IDC_STATISTICS, L"Dump statistics", 3),
                    box(IDC_IMPORTED_NODE, L"Validate the imported node", 4),
                    box(IDC_MASS_CHECK, L"Mass-property check", 5),
                    box(IDC_RESTORE_ON_ERROR, L"Restore the part on error", 6),
                    box(IDC_CONTINUE_ON_ERROR, L"Continue on error", 7),
                    box(IDC_DUMP_BODY_BEFORE_STAGE, L"Dump the body before each stage", 8),
                    box(IDC_ENGINE_STATE_300, L"Engine states 300 and 304", 9),
                    box(IDC_ENGINE_STATE_0, L"Engine state 0", 10),
                    box(IDC_INTERMEDIATE_DUMP, L"Dump intermediate solids", 11),
                    Placed(classlib::PushButton(IDOK, L"OK", true), {130, 290, 200, 315}),
                    Placed(classlib::PushButton(IDCANCEL, L"Cancel"), {210, 290, 290, 315})};
    AfxRegisterDialogTemplate(IDD, std::move(layout));
}

void CDebugSettings::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EXTRUDABLE_TEST, m_bExtrudableTest);
    DDX_Check(pDX, IDC_REJECT_EXTRUDABLES, m_bRejectExtrudables);
    // Names only the first button of the group; the member receives the index of the selected one.
    DDX_Radio(pDX, IDC_NORMAL_ORDER, m_nStageOrder);
    DDX_Check(pDX, IDC_STATISTICS, m_bDumpStatistics);
    DDX_Check(pDX, IDC_IMPORTED_NODE, m_bImportedNodeValidation);
    DDX_Check(pDX, IDC_MASS_CHECK, m_bMassPropertiesCheck);
    DDX_Check(pDX, IDC_RESTORE_ON_ERROR, m_bRestorePartOnError);
    DDX_Check(pDX, IDC_CONTINUE_ON_ERROR, m_bContinueOnError);
    DDX_Check(pDX, IDC_DUMP_BODY_BEFORE_STAGE, m_bDumpBodyBeforeEachStage);
    // These three are bound straight to the global mirrors and have no member, so OnInitDialog has
    // nothing to copy for them.
    DDX_Check(pDX, IDC_ENGINE_STATE_300, gEngineState300Switch);
    DDX_Check(pDX, IDC_ENGINE_STATE_0, gEngineState0Switch);
    DDX_Check(pDX, IDC_INTERMEDIATE_DUMP, gIntermediateSolidDumpSwitch);
}

BOOL CDebugSettings::OnInitDialog() {
    // Replaces the initial -1, which would select neither button. Here and in the other tests
    // against 1, a different non-zero value such as 2 is shown as off, and OK then stores 0.
    m_nStageOrder = gAlternativeStageOrder == 1 ? 1 : 0;
    m_bExtrudableTest = gPerformExtrudableTest == 1 ? 1 : 0;
    m_bRejectExtrudables = gRejectExtrudables == 1 ? 1 : 0;
    m_bDumpStatistics = KVDocument::m_bDumpStatistics == 1 ? 1 : 0;
    m_bMassPropertiesCheck = KVDocument::m_bPerformMassPropertiesCheck;
    m_bRestorePartOnError = KVDocument::m_bRestorePartOnError;
    m_bImportedNodeValidation = KVAPP::m_bPerformImportedNodeValidation;
    m_bDumpBodyBeforeEachStage = KVDocument::m_bDumpBodyBeforeEachStage;
    m_bContinueOnError = g_bContinueOnError == 1 ? 1 : 0;
    CDialog::OnInitDialog();  // moves the fields and the mirrors into the controls
    return TRUE;
}

// The globals are set before the base class reads the controls for the last time. That works
// because the click handlers have kept the members equal to the controls; a new check box without
// such a handler would have its old value stored here.
void CDebugSettings::OnOK() {
    gAlternativeStageOrder = m_nStageOrder;
    gPerformExtrudableTest = m_bExtrudableTest;
    gRejectExtrudables = m_bRejectExtrudables;
    KVDocument::m_bDumpStatistics = m_bDumpStatistics;
    KVAPP::m_bPerformImportedNodeValidation = m_bImportedNodeValidation;
    KVDocument::m_bPerformMassPropertiesCheck = m_bMassPropertiesCheck;
    KVDocument::m_bRestorePartOnError = m_bRestorePartOnError;
    g_bContinueOnError = m_bContinueOnError;
    KVDocument::m_bDumpBodyBeforeEachStage = m_bDumpBodyBeforeEachStage;
    CDialog::OnOK();
}

// The new state comes from the mirror, not from the check box, which toggles itself on the same
// click. States 300 and 304 move as a pair: with the mirror at 1, a click sets it and both states
// to 0, and the next click sets all three back to 1.
void CDebugSettings::OnEngineState300() {
    const bool wasOn = gEngineState300Switch != 0;
    gEngineState300Switch = wasOn ? 0 : 1;
    afr_set_control_state(kEngineState300, wasOn ? 0 : 1);
    afr_set_control_state(kEngineState304, wasOn ? 0 : 1);
}

// Works as OnEngineState300 does, but for a single state.
void CDebugSettings::OnEngineState0() {
    const bool wasOn = gEngineState0Switch != 0;
    gEngineState0Switch = wasOn ? 0 : 1;
    afr_set_control_state(kEngineState0, wasOn ? 0 : 1);
}

// The dump is switched by a pair of calls instead of a control state. The mirror's old value picks
// the call, so a mirror out of step would repeat the previous one.
void CDebugSettings::OnIntermediateDump() {
    const bool wasOn = gIntermediateSolidDumpSwitch != 0;
    gIntermediateSolidDumpSwitch = wasOn ? 0 : 1;
    if (wasOn) DisableIntermediateSolidDump();
    else EnableIntermediateSolidDump();
}

// The resource switch is declared before the dialog and outlives it, so the template is looked up
// in the module it was registered for. The result is 1 for OK and Cancel alike.
int KVAPP::DebugSettings() {
    CTestResourceSwitch resources;
    CDebugSettings dialog;
    dialog.DoModal();
    return 1;
}
