// The application's settings table: registration of the 35 integer settings and 7 dialog
// rectangles, and the start-up load that copies them into the option flags, the options object
// and the dialogs' saved positions.
#include "core/KVAPPSettings.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVOption.h"
#include "core/CSetting.h"
#include "core/KVAPP.h"
#include "core/SettingOperations.h"
#include "document/CKVIntermediateOption.h"
#include "document/KVCancelDialog.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeDialog.h"
#include "recognition/interactive/CIAFeat.h"
#include "ui/CStep2.h"
#include "ui/KVRestoreAfterBDiffDlg.h"

#include <cwchar>
#include <iterator>

namespace kvsettings {
namespace {

// In registration order (the rectangles, numbers 21 to 27, come between the 20th and the
// 21st entry). Three loaded settings are written as 0 on a first start although their default
// is 1: a first start leaves rib recognition, added and removed volumes and sketch constraints
// off until the user turns them on.
constexpr ApplicationIntegerSetting kIntegerSettings[] = {
    {L"ExtractBasicFeatures", 1, 0, 1, 1},
    {L"ExtractChamferFillets", 1, 0, 1, 1},
    {L"RecognizeRibFeatures", 1, 0, 1, 0},
    {L"ExtractHoles", 1, 0, 1, 1},
    {L"AddRemoveVolumes", 1, 0, 1, 0},
    {L"AllowFailedFeatureCreation1", 1, 0, 1, 1},
    {L"AddConstraintsToSketch", 1, 0, 1, 0},
    {L"EnableAutoDimension", 0, 0, 1, 0},
    {L"DimensionScheme", 0, 0, 2, 0},
    {L"HorizontalPlacement", 0, 0, 1, 0},
    {L"VerticalPlacement", 0, 0, 1, 0},
    {L"PerformBodyCheck", 1, 0, 1, 1},
    {L"PerformBodyDiffInKV", 0, 0, 1, 0},
    {L"PerformFeatureIntrusionCheck", 1, 0, 1, 1},
    {L"AutomaticFeatureExtraction", 1, 0, 1, 1},
    {L"InteractiveFeatureExtraction", 1, 0, 1, 1},
    {L"CreateNewPart", 1, 0, 1, 1},
    {L"ExtractFeaturesOnOpenPart", 1, 0, 1, 1},
    {L"EFLocalRecognitionPrompt", 1, 0, 1, 1},
    {L"EFLocalRecognitionPromptOption", 1, 0, 1, 1},
    {L"ExtractSheetMetalFeatures", 0, 0, 1, 0},
    {L"ExtractSketchedBendsFeatures", 0, 0, 1, 0},
    {L"ExtractAutoHemFlangeFeatures", 0, 0, 1, 0},
    {L"ExtractAutoEdgeFlangeFeatures", 0, 0, 1, 0},
    {L"ExtractBaseFlangeFeatures", 0, 0, 1, 0},
    {L"RecognizeRevolveFeatures", 0, 0, 1, 0},
    {L"AllowWizardHoleRecognition", 1, 0, 1, 1},
    {L"CombineFilletsAutomatic", 1, 0, 1, 1},
    {L"CombineChamfersAutomatic", 1, 0, 1, 1},
    {L"CombineHolesAutomatic", 1, 0, 1, 1},
    {L"IsInteractiveRadioChecked", 0, 0, 1, 0},
    {L"IsSheetMetalRadioChecked", 0, 0, 1, 0},
    {L"IsFeatureGroupExpanded", 0, 0, 1, 0},
    {L"uiIsToolBarActive", 0, 0, 1, 0},
    {L"IsAdvOptionsGroupExpanded", 0, 0, 1, 0},
};
constexpr int kIntegersBeforeRectangles = 20;

struct DialogPosition {
    const wchar_t* name;
    CRect* saved;
};

/// The dialogs whose saved positions the load fills, in registration order.
const DialogPosition kDialogPositions[] = {
    {L"uiCIAFeatDlg_c", &CIAFeat::m_rcSavedPosition},
    {L"uiKVCancelDialog_c", &KVCancelDialog::m_rcSavedPosition},
    {L"uiCKVIntermediateOption_c", &CKVIntermediateOption::m_rcSavedPosition},
    {L"uiCKVOption_c", &CKVOption::m_rcSavedPosition},
    {L"uiCStep2_c", &CStep2::m_rcSavedPosition},
    {L"uiKVRestoreAfterBDiffDlg_c", &KVRestoreAfterBDiffDlg::m_rcSavedPosition},
    {L"uiCPFTreeDialog_c", &CPFTreeDialog::m_rcSavedPosition},
};

void RegisterInteger(const ApplicationIntegerSetting& entry) {
    RegisterIntegerSetting(entry.name, entry.name, L"General", entry.name, entry.defaultValue, 1, entry.low,
                           entry.high);
}

/// The stored value of a table setting, as it is stored: the range is not checked here, so a
/// stored 5 reaches its flag as 5. One that no hive holds gives way to the table's value for
/// an absent setting, which is written back to the current user.
int LoadTableInteger(const wchar_t* name) {
    const ApplicationIntegerSetting* entry = FindApplicationIntegerSetting(name);
    int value = 0;
    if (LoadIntegerSetting(name, value) != 0) return value;
    GetIntegerSettingValue(name, value);
    if (entry != nullptr) value = entry->absentValue;
    StoreIntegerSetting(name, value);
    return value;
}

void LoadDialogPosition(const DialogPosition& dialog) {
    CRect rect(0, 0, 0, 0);
    if (LoadDialogSetting(dialog.name, rect) == 0) {
        GetDialogSettingValue(dialog.name, rect);
        StoreDialogSetting(dialog.name, rect);
    }
    *dialog.saved = rect;
}

} // namespace

const ApplicationIntegerSetting* FindApplicationIntegerSetting(const wchar_t* name) {
    if (name == nullptr) return nullptr;
    for (const ApplicationIntegerSetting& entry : kIntegerSettings) {
        if (std::wcscmp(entry.name, name) == 0) return &entry;
    }
    return nullptr;
}

} // namespace kvsettings

int KVAPP::RegisterApplicationSettings() {
    using kvsettings::kIntegerSettings;
    for (int i = 0; i < kvsettings::kIntegersBeforeRectangles; ++i) kvsettings::RegisterInteger(kIntegerSettings[i]);
    for (const kvsettings::DialogPosition& dialog : kvsettings::kDialogPositions) {
        RegisterDialogSetting(dialog.name, dialog.name, L"Dialogs", dialog.name, CRect(0, 0, 0, 0));
    }
    for (std::size_t i = kvsettings::kIntegersBeforeRectangles; i < std::size(kIntegerSettings); ++i) {
        kvsettings::RegisterInteger(kIntegerSettings[i]);
    }
    return 1;
}

int KVAPP::LoadSettingsFromRegistryDuringInit() {
    using kvsettings::LoadTableInteger;

    KVDocument::m_bRecognizeBasicFeatures = LoadTableInteger(L"ExtractBasicFeatures");
    KVDocument::m_bRecognizeChamFil = LoadTableInteger(L"ExtractChamferFillets");
    KVDocument::m_bRecoginzeRibFeatures = LoadTableInteger(L"RecognizeRibFeatures");
    KVDocument::m_bRecognizeHoles = LoadTableInteger(L"ExtractHoles");
    KVDocument::m_bAllowFailedFeatureCreation = LoadTableInteger(L"AllowFailedFeatureCreation1");
    KVDocument::m_bPerformBodyCheck = LoadTableInteger(L"PerformBodyCheck");
    setResetBodyCheckOption(KVDocument::m_bPerformBodyCheck);
    KVDocument::m_bPerformBodyDiff = LoadTableInteger(L"PerformBodyDiffInKV");
    KVDocument::m_bPerformFeatureIntrusionCheck = LoadTableInteger(L"PerformFeatureIntrusionCheck");
    setResetFeatureIntrusionOption(KVDocument::m_bPerformFeatureIntrusionCheck);
    KVDocument::m_bAddRemoveVolumes = LoadTableInteger(L"AddRemoveVolumes");
    KVDocument::m_bAddConstraintsToSketch = LoadTableInteger(L"AddConstraintsToSketch");

    KVDocument::m_bRecognizeAutomaticFeatures = LoadTableInteger(L"AutomaticFeatureExtraction");
    KVDocument::m_bRecognizeInteractiveFeatures = LoadTableInteger(L"InteractiveFeatureExtraction");
    KVDocument::m_bCreateFreshPartDocument = LoadTableInteger(L"CreateNewPart");
    m_bExtractFeaturesOnOpenPart = LoadTableInteger(L"ExtractFeaturesOnOpenPart");
    if (m_bExtractFeaturesOnOpenPart == 0) CKVFeatureControls::GetInstance()->SetPromptFileOpen(0);
    // The options object is created by its first use, here at the latest, and reads its own
    // settings then: those loaded above are already written back.
    const int prompt = LoadTableInteger(L"EFLocalRecognitionPrompt");
    CKVFeatureControls::GetInstance()->SetEFLocalRecognitionPrompt(prompt != 0 ? 1 : 0);
    const int promptOption = LoadTableInteger(L"EFLocalRecognitionPromptOption");
    CKVFeatureControls::GetInstance()->SetEFLocalRecognitionPromptOption(promptOption != 0 ? 1 : 0);

    for (const kvsettings::DialogPosition& dialog : kvsettings::kDialogPositions) kvsettings::LoadDialogPosition(dialog);

    KVDocument::m_bRecognizeSheetMetal = LoadTableInteger(L"ExtractSheetMetalFeatures");
    KVDocument::m_bRecognizeSketchedBends = LoadTableInteger(L"ExtractSketchedBendsFeatures");
    KVDocument::m_bRecognizeAutoHemBends = LoadTableInteger(L"ExtractAutoHemFlangeFeatures");
    KVDocument::m_bRecognizeAutoEdgeBends = LoadTableInteger(L"ExtractAutoEdgeFlangeFeatures");
    KVDocument::m_bRecognizeBaseFlange = LoadTableInteger(L"ExtractBaseFlangeFeatures");
    KVDocument::m_bRecognizeRevolves = LoadTableInteger(L"RecognizeRevolveFeatures");
    KVDocument::m_bAllowWizardHoleRecognition = LoadTableInteger(L"AllowWizardHoleRecognition");
    KVDocument::m_bCombineFilletsAutomatic = LoadTableInteger(L"CombineFilletsAutomatic");
    KVDocument::m_bCombineChamfersAutomatic = LoadTableInteger(L"CombineChamfersAutomatic");
    KVDocument::m_bCombineHolesAutomatic = LoadTableInteger(L"CombineHolesAutomatic");
    KVDocument::m_bIsToolBarActive = LoadTableInteger(L"uiIsToolBarActive");
    return 1;
}

int KVAPP::DumpSettingsData() { return 1; }
