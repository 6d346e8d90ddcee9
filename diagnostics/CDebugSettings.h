// The debug settings dialog (test template 219) and the process-wide switches it sets: the
// extrudable-feature test, the order of the recognition stages, continue-on-error (the
// start-up switch g_bContinueOnError that the creation passes read), the diagnostic and
// error-handling options of the document and the application, two engine control states and
// the engine's intermediate-solid dump. Nothing of it is stored; the switches hold until the
// process ends.
#pragma once

#include "core/KVStartupGlobals.h"
#include "core/KorvaxFuncExport.h"
#include "document/KVDocument.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "platform/classlib/CDialog.h"

/// When 0 the extrudable-feature test passes every atomic form feature: the switch the
/// extrudable test reads.
inline int& gPerformExtrudableTest = g_bExtrudeShapeCheck;
/// When 1 the extrudable-feature test fails every atomic form feature (tested first).
inline int& gRejectExtrudables = g_bSuppressExtrudes;
/// When 1 the modeller stage takes its alternative order: the switch the stage reads.
inline int& gAlternativeStageOrder = g_nDebugStageOrder;
/// Mirrors of the engine control states 300 and 304, of state 0, and of the intermediate-solid
/// dump, as start-up leaves them (on, on, off).
KORVAXFUNC_API extern int gEngineState300Switch;
KORVAXFUNC_API extern int gEngineState0Switch;
KORVAXFUNC_API extern int gIntermediateSolidDumpSwitch;

class KORVAXFUNC_API CDebugSettings : public CDialog {
    DECLARE_DYNAMIC(CDebugSettings)
public:
    enum {
        IDD = 219,
        IDC_REJECT_EXTRUDABLES = 1132,
        IDC_EXTRUDABLE_TEST = 1133,
        IDC_NORMAL_ORDER = 1134,
        IDC_ALTERNATIVE_ORDER = 1135,
        IDC_RESTORE_ON_ERROR = 1136,
        IDC_IMPORTED_NODE = 1137,
        IDC_STATISTICS = 1138,
        IDC_MASS_CHECK = 1139,
        IDC_CONTINUE_ON_ERROR = 1140,
        IDC_DUMP_BODY_BEFORE_STAGE = 1148,
        IDC_ENGINE_STATE_300 = 1162,
        IDC_ENGINE_STATE_0 = 1163,
        IDC_INTERMEDIATE_DUMP = 1164
    };

    CDebugSettings();
    ~CDebugSettings() override;
    static void RegisterTemplate();

    int m_bExtrudableTest = 0;
    int m_bRejectExtrudables = 0;
    int m_nStageOrder = -1;
    int m_bDumpStatistics = 0;
    int m_bImportedNodeValidation = 0;
    int m_bMassPropertiesCheck = 0;
    int m_bRestorePartOnError = 0;
    int m_bContinueOnError = 0;
    int m_bDumpBodyBeforeEachStage = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnExtrudableTest() { Flip(m_bExtrudableTest); }
    void OnRejectExtrudables() { Flip(m_bRejectExtrudables); }
    void OnNormalOrder() { m_nStageOrder = 0; }
    void OnAlternativeOrder() { m_nStageOrder = 1; }
    void OnDumpStatistics() { Flip(m_bDumpStatistics); }
    void OnImportedNodeValidation() { Flip(m_bImportedNodeValidation); }
    void OnMassPropertiesCheck() { Flip(m_bMassPropertiesCheck); }
    void OnRestorePartOnError() { Flip(m_bRestorePartOnError); }
    void OnContinueOnError() { Flip(m_bContinueOnError); }
    void OnDumpBodyBeforeEachStage() { Flip(m_bDumpBodyBeforeEachStage); }
    void OnEngineState300();
    void OnEngineState0();
    void OnIntermediateDump();
    DECLARE_MESSAGE_MAP()

private:
    static void Flip(int& field) { field = field == 0 ? 1 : 0; }
};

/// The number of ExtractAll switches; switches 1 to 11 (indices 0 to 10) are exclusive.
inline constexpr int kExtractAllSwitchCount = 43;
/// The ExtractAll switches, in the order the dispatcher tests them. Switch 1 is on and every
/// other off; only a build with other values changes them.
KORVAXFUNC_API extern int gExtractAllSwitches[kExtractAllSwitchCount];
/// The creation request of the feature-creation test of ExtractAll (1 to 8, 2 as built: the
/// thin boss); any other value makes it do nothing.
KORVAXFUNC_API extern int gCreateFeatureModeSwitch;
