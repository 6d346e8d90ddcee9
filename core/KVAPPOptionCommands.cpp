// The option commands of the application object: each keeps an option where recognition reads
// it, stores it in the registry for the next start and journals the playback command that sets
// it again when a recorded macro replays.
#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "core/SettingOperations.h"
#include "core/SettingsRegistry.h"
#include "document/KVDocument.h"
#include "recognition/interactive/CIAFeat.h"

namespace {

// The setters call this before they change anything, so a refused value such as 2 or -1 leaves
// flag, registry, options object and journal untouched and the setter returns 0.
bool IsFlag(int value) { return value == 0 || value == 1; }

/// The playback callback line of the command with its value, unless a replayed command runs:
/// that one must not record itself again.
void JournalOption(KVJournalManager* journal, const wchar_t* command, int value) {
    // A missing journal is no error: the option is still set, just not recorded.
    if (journal == nullptr || journal->GetMacroRunStatus() != 0) return;
    CString line;
    // Command and value share one quoted string, separated by a space, so holes switched on are
    // recorded as "SetRecognizeHoles 1". The temporary string from QuoteForMacro lives until the
    // end of this statement, which is long enough for Format to read its characters.
    line.Format(L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"%s %d\")\n",
                KVJournalManager::QuoteForMacro(command).GetString(), value);
    // The outcome of the recording is not passed on, so a journal failure does not turn a
    // successful setter into a failed one.
    int result = 0;
    journal->RecordLine(line, &result);
}

/// The options object's copy of an option. The options object reads its options from their
/// settings when it is made; once made, a setter that writes the setting keeps the copy in
/// step, so that the options dialogs show, and hand on again, what the setter set.
using OptionCopy = void (CKVFeatureControls::*)(int);

void KeepOptionCopy(OptionCopy copy, int value) {
    CKVFeatureControls* options = CKVFeatureControls::FindInstance();
    // Options without a copy pass a null member pointer. Without an options object there is
    // nothing to keep in step either, and the setting stored before this call remains the source
    // it reads when it is made.
    if (copy != nullptr && options != nullptr) (options->*copy)(value);
}

/// The common form of a 0/1 option: flag, setting, the options object's copy (inverted for the
/// create-mode copy), journal line.
int SetFlagOption(KVJournalManager* journal, int value, int& flag, const wchar_t* setting, const wchar_t* command,
                  OptionCopy copy = nullptr, bool invertedCopy = false) {
    if (!IsFlag(value)) return 0;
    // The flag comes in by reference, so this writes straight to the caller's variable. For most
    // options that is a static member of KVDocument, shared by all documents.
    flag = value;
    StoreIntegerSetting(setting, value);
    // 1 - value is a true inversion only because IsFlag has limited value to 0 and 1.
    KeepOptionCopy(copy, invertedCopy ? 1 - value : value);
    // The journal gets the value as passed, not the inverted copy, so a replay goes through the
    // same inversion again.
    JournalOption(journal, command, value);
    return 1;
}

/// A 0/1 option that lives in the registry and the options object only.
int SetStoredOption(KVJournalManager* journal, int value, const wchar_t* setting, const wchar_t* command,
                    OptionCopy copy) {
    // No flag is written here, so code that needs such an option has to take it from the registry
    // or the options object.
    if (!IsFlag(value)) return 0;
    StoreIntegerSetting(setting, value);
    KeepOptionCopy(copy, value);
    JournalOption(journal, command, value);
    return 1;
}

} // namespace

int KVAPP::SetAutomaticFROption(int value) {
    // Three names belong to one option: the flag, the registry value and the playback command.
    // They differ from each other and from the method name, so each has to be kept as it is when
    // another changes.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeAutomaticFeatures,
                         L"AutomaticFeatureExtraction", L"SetAutomaticFeatureRecognition");
}

int KVAPP::SetInteractiveFROption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeInteractiveFeatures,
                         L"InteractiveFeatureExtraction", L"SetInteractiveFeatureRecognition");
}

int KVAPP::SetCreateNewPartOption(int value) {
    // The options object holds the opposite sense: a value of 1 sets the flag and the registry to
    // 1 but hands 0 to SetFileOverwriteOrNew.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bCreateFreshPartDocument, L"CreateNewPart",
                         L"SetCreateNewPart", &CKVFeatureControls::SetFileOverwriteOrNew, true);
}

int KVAPP::SetRecognizeSheetMetalOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeSheetMetal, L"ExtractSheetMetalFeatures",
                         L"SetRecognizeSheetMetalFeatures");
}

int KVAPP::SetRecognizeBaseFlangeOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeBaseFlange, L"ExtractBaseFlangeFeatures",
                         L"SetRecognizeBaseFlangeFeatures");
}

int KVAPP::SetRecognizeSketchBendOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeSketchedBends,
                         L"ExtractSketchedBendsFeatures", L"SetRecognizeSketchedBendsFeatures");
}

int KVAPP::SetRecognizeAutoHemBendOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeAutoHemBends,
                         L"ExtractAutoHemFlangeFeatures", L"SetRecognizeAutoHemBendsFeatures");
}

int KVAPP::SetRecognizeAutoEdgeBendOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeAutoEdgeBends,
                         L"ExtractAutoEdgeFlangeFeatures", L"SetRecognizeAutoEdgeBendsFeatures");
}

int KVAPP::SetRecognizeBasicFeaturesOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeBasicFeatures, L"ExtractBasicFeatures",
                         L"SetRecognizeBasicFeatures");
}

int KVAPP::SetRecognizeChamfilOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeChamFil, L"ExtractChamferFillets",
                         L"SetRecognizeChamferFillets");
}

int KVAPP::SetRecoginzeRibFeatures(int value) {
    // Recorded macros contain the command exactly as spelled here, and the registry value is
    // spelled differently. Correcting either string would cut the link to macros or settings that
    // already exist.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecoginzeRibFeatures, L"RecognizeRibFeatures",
                         L"SetRecoginzeRibFeatures");
}

int KVAPP::SetRecognizeHolesOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bRecognizeHoles, L"ExtractHoles",
                         L"SetRecognizeHoles");
}

int KVAPP::SetExtractFeaturesOnOpenPartOption(int value) {
    // The flag is a member of the application object, not of KVDocument.
    // GetExtractFeaturesOnOpenPartOption refreshes it from the same registry value, so both
    // methods must use the same name.
    return SetFlagOption(m_pJournalManager, value, m_bExtractFeaturesOnOpenPart, L"ExtractFeaturesOnOpenPart",
                         L"SetExtractFeaturesOnOpenPart", &CKVFeatureControls::SetPromptFileOpen);
}

int KVAPP::SetAddRemoveVolumesOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bAddRemoveVolumes, L"AddRemoveVolumes",
                         L"SetAddRemoveVolumes");
}

int KVAPP::SetAddConstraintsToSketchOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bAddConstraintsToSketch, L"AddConstraintsToSketch",
                         L"SetAddConstraintsToSketch", &CKVFeatureControls::SetAddConstraintsToSketch);
}

int KVAPP::SetAllowFailedFeatureCreationOption(int value) {
    // The 1 at the end of the registry name is part of it; without it, a value stored earlier
    // would no longer be found.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bAllowFailedFeatureCreation,
                         L"AllowFailedFeatureCreation1", L"SetAllowFailedFeatureCreation",
                         &CKVFeatureControls::SetAllowFailedFeatureCreation);
}

int KVAPP::SetBodyCheckOption(int value) {
    // The modeler's relaxed-check control is separate: setResetBodyCheckOption sets it, and
    // SetFlagOption does not call that.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bPerformBodyCheck, L"PerformBodyCheck",
                         L"SetBodyCheck", &CKVFeatureControls::SetPerformBodyCheck);
}

int KVAPP::SetFeatureIntrusionCheckOption(int value) {
    // Likewise, the engine's intrusion control is switched by setResetFeatureIntrusionOption,
    // which this path does not call.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bPerformFeatureIntrusionCheck,
                         L"PerformFeatureIntrusionCheck", L"SetFeatureIntrusionCheckOption",
                         &CKVFeatureControls::SetPerformIntrusionCheck);
}

int KVAPP::SetEFLocalRecognitionPrompt(int value) {
    if (!IsFlag(value)) return 0;
    // The value has no flag in KVDocument, so the options object is its only holder in memory.
    // That is why GetInstance is used here, where KeepOptionCopy makes do with FindInstance and
    // skips a missing object.
    CKVFeatureControls::GetInstance()->SetEFLocalRecognitionPrompt(value);
    StoreIntegerSetting(L"EFLocalRecognitionPrompt", value);
    JournalOption(m_pJournalManager, L"SetEFLocalRecognitionPrompt", value);
    return 1;
}

int KVAPP::SetEFLocalRecognitionPromptOption(int value) {
    // 2 is the options object's word for "no": the remembered answer is then 0.
    if (value == 2) value = 0;
    // Checked after the mapping, so 0, 1 and 2 are accepted and 3 is refused. A call with 2 stores
    // and journals 0, and its replay therefore gives the same result.
    if (!IsFlag(value)) return 0;
    CKVFeatureControls::GetInstance()->SetEFLocalRecognitionPromptOption(value);
    StoreIntegerSetting(L"EFLocalRecognitionPromptOption", value);
    JournalOption(m_pJournalManager, L"SetEFLocalRecognitionPromptOption", value);
    return 1;
}

int KVAPP::SetEnableAutoDimOption(int value) {
    return SetStoredOption(m_pJournalManager, value, L"EnableAutoDimension", L"SetEnableAutoDimOption",
                           &CKVFeatureControls::SetAutoDim);
}

int KVAPP::SetDimensionScheme(int value) {
    // The scheme has three values, so IsFlag and the common helpers do not fit and the steps are
    // written out here.
    if (value < 0 || value > 2) return 0;
    // The value is passed by address in the integer slot, with null for the slots that are not
    // used.
    WriteSettingValue(L"General", L"DimensionScheme", 0, nullptr, &value, nullptr);
    KeepOptionCopy(&CKVFeatureControls::SetAutoDimScheme, value);
    JournalOption(m_pJournalManager, L"SetDimensionScheme", value);
    return 1;
}

int KVAPP::SetHorizontalPlacement(int value) {
    return SetStoredOption(m_pJournalManager, value, L"HorizontalPlacement", L"SetHorizontalPlacement",
                           &CKVFeatureControls::SetAutoDimPlacementHoz);
}

int KVAPP::SetVerticalPlacement(int value) {
    return SetStoredOption(m_pJournalManager, value, L"VerticalPlacement", L"SetVerticalPlacement",
                           &CKVFeatureControls::SetAutoDimPlacementVert);
}

int KVAPP::SetPerformBodyDiffOption(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bPerformBodyDiff, L"PerformBodyDiffInKV",
                         L"SetPerformBodyDiff", &CKVFeatureControls::SetPerformBodyDiffCheck);
}

int KVAPP::SetProceedWithBodyDiffOption(int value) {
    if (!IsFlag(value)) return 0;
    // Nothing goes to the registry, so the choice lasts only for the process, although it is
    // journaled and a macro can set it again.
    KVDocument::m_bProceedWithBodyDiff = value;
    JournalOption(m_pJournalManager, L"SetProceedWithBodyDiff", value);
    return 1;
}

int KVAPP::SetBodyDiffStatus(int value) {
    if (!IsFlag(value)) return 0;
    // Kept in the application object alone, with neither a registry value nor an options copy
    // behind it.
    m_nBodyDiffStatus = value;
    JournalOption(m_pJournalManager, L"SetBodyDiffStatus", value);
    return 1;
}

int KVAPP::SetAllowWizardHoleRecognition(int value) {
    // The options object is told through SetRecognizeHolesAsWizardFeature, a different name for
    // the same 0/1 value, and it is not inverted.
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bAllowWizardHoleRecognition,
                         L"AllowWizardHoleRecognition", L"SetAllowWizardHoleRecognition",
                         &CKVFeatureControls::SetRecognizeHolesAsWizardFeature);
}

int KVAPP::SetCombineFilletsAutomatic(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bCombineFilletsAutomatic, L"CombineFilletsAutomatic",
                         L"SetCombineFilletsAutomatic", &CKVFeatureControls::SetCombineFilletsAutomatic);
}

int KVAPP::SetCombineChamfersAutomatic(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bCombineChamfersAutomatic,
                         L"CombineChamfersAutomatic", L"SetCombineChamfersAutomatic",
                         &CKVFeatureControls::SetCombineChamfersAutomatic);
}

int KVAPP::SetCombineHolesAutomatic(int value) {
    return SetFlagOption(m_pJournalManager, value, KVDocument::m_bCombineHolesAutomatic, L"CombineHolesAutomatic",
                         L"SetCombineHolesAutomatic", &CKVFeatureControls::SetCombineHolesAutomatic);
}

int KVAPP::ToggleAutomaticFROption() {
    // Going through the setter keeps registry and journal in step. The journal records the
    // resulting state and not a toggle, so a replay ends in the same state whatever the option was
    // before.
    SetAutomaticFROption(KVDocument::m_bRecognizeAutomaticFeatures == 1 ? 0 : 1);
    return 1;
}

int KVAPP::ToggleInteractiveFROption() {
    // Any current value other than 1 becomes 1, so the setter always receives a valid flag and its
    // result can be ignored.
    SetInteractiveFROption(KVDocument::m_bRecognizeInteractiveFeatures == 1 ? 0 : 1);
    return 1;
}

int KVAPP::GetExtractFeaturesOnOpenPartOption() {
    int stored = 0;
    // The registry is read on each call, so a value changed there since the last call takes
    // effect. If the read fails, the member keeps its current value and that is returned.
    if (ReadSettingValue(L"General", L"ExtractFeaturesOnOpenPart", 0, nullptr, &stored, nullptr) != 0) {
        m_bExtractFeaturesOnOpenPart = stored;
    }
    return m_bExtractFeaturesOnOpenPart;
}

int KVAPP::SetIAFeatDialogPosition(CRect rect) {
    // The static member serves the running session, and the stored setting keeps the rectangle for
    // later. No journal line is written, so a macro does not move the dialog.
    CIAFeat::m_rcSavedPosition = rect;
    StoreDialogSetting(L"uiCIAFeatDlg_c", rect);
    return 1;
}

// Follows the order of the other setters, check, flag, then registry, but records nothing in the
// journal, so replaying a macro leaves the toolbar option as it is.
int SetToolBarDisplayOption(KVAPP* app, int value) {
    if (!IsFlag(value)) return 0;
    KVDocument::m_bIsToolBarActive = value;
    StoreIntegerSetting(L"uiIsToolBarActive", value);
    return 1;
}
