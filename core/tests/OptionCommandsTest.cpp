// The option commands: each writes its flag, its registry value and its journal line together,
// refuses a value outside its range with nothing written, and journals nothing during a replay.
#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "recognition/interactive/CIAFeat.h"

#include "core/tests/OptionsTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using optionstest::OptionsEnvironment;

// One row for each option. The flags are static members, so a plain pointer reaches them without a
// document, and the setter is called on the fixture's application object.
struct OptionCase {
    const char* name;
    int (KVAPP::*setter)(int);
    int* flag;             ///< where the option is kept; null when it lives in the registry only
    const wchar_t* setting;  ///< its integer setting under "General"
    const wchar_t* command;  ///< the playback command of its journal line
    // For an on/off option this is 2, or -1 to try the lower end of the range. Options with more
    // choices need a higher value, such as 3 for DimensionScheme.
    int refused;           ///< a value the setter refuses
};

// GoogleTest finds this function by its name and argument type. Without it a failing case would be
// printed as the raw bytes of the row.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// Builds the whole journal line, with its closing line break. LineOf(L"SetBodyCheck", 1) ends in
// "SetBodyCheck 1") and a new line, with a single space between command and value.
std::wstring LineOf(const wchar_t* command, int value) {
    return L"retval = zqApp.Callback ( \"korvax@KVPlaybackManager\", 0, \"" + std::wstring(command) + L" " +
           std::to_wstring(value) + L"\")\n";
}

// Setting and command are given separately because neither can be derived from the other: BodyDiff
// is stored as PerformBodyDiffInKV but journalled as SetPerformBodyDiff. The spellings must match
// the setters letter for letter, including Recoginze and the 1 at the end of
// AllowFailedFeatureCreation1. A new option needs only a new row here to run through all three
// parameterised tests.
const OptionCase kOptions[] = {
    {"AutomaticFR", &KVAPP::SetAutomaticFROption, &KVDocument::m_bRecognizeAutomaticFeatures,
     L"AutomaticFeatureExtraction", L"SetAutomaticFeatureRecognition", 2},
    {"InteractiveFR", &KVAPP::SetInteractiveFROption, &KVDocument::m_bRecognizeInteractiveFeatures,
     L"InteractiveFeatureExtraction", L"SetInteractiveFeatureRecognition", -1},
    {"CreateNewPart", &KVAPP::SetCreateNewPartOption, &KVDocument::m_bCreateFreshPartDocument, L"CreateNewPart",
     L"SetCreateNewPart", 2},
    {"SheetMetal", &KVAPP::SetRecognizeSheetMetalOption, &KVDocument::m_bRecognizeSheetMetal,
     L"ExtractSheetMetalFeatures", L"SetRecognizeSheetMetalFeatures", 2},
    {"BaseFlange", &KVAPP::SetRecognizeBaseFlangeOption, &KVDocument::m_bRecognizeBaseFlange,
     L"ExtractBaseFlangeFeatures", L"SetRecognizeBaseFlangeFeatures", 2},
    {"SketchBend", &KVAPP::SetRecognizeSketchBendOption, &KVDocument::m_bRecognizeSketchedBends,
     L"ExtractSketchedBendsFeatures", L"SetRecognizeSketchedBendsFeatures", 2},
    {"AutoHemBend", &KVAPP::SetRecognizeAutoHemBendOption, &KVDocument::m_bRecognizeAutoHemBends,
     L"ExtractAutoHemFlangeFeatures", L"SetRecognizeAutoHemBendsFeatures", 2},
    {"AutoEdgeBend", &KVAPP::SetRecognizeAutoEdgeBendOption, &KVDocument::m_bRecognizeAutoEdgeBends,
     L"ExtractAutoEdgeFlangeFeatures", L"SetRecognizeAutoEdgeBendsFeatures", 2},
    {"BasicFeatures", &KVAPP::SetRecognizeBasicFeaturesOption, &KVDocument::m_bRecognizeBasicFeatures,
     L"ExtractBasicFeatures", L"SetRecognizeBasicFeatures", 2},
    {"Chamfil", &KVAPP::SetRecognizeChamfilOption, &KVDocument::m_bRecognizeChamFil, L"ExtractChamferFillets",
     L"SetRecognizeChamferFillets", 2},
    {"RibFeatures", &KVAPP::SetRecoginzeRibFeatures, &KVDocument::m_bRecoginzeRibFeatures, L"RecognizeRibFeatures",
     L"SetRecoginzeRibFeatures", 2},
    {"Holes", &KVAPP::SetRecognizeHolesOption, &KVDocument::m_bRecognizeHoles, L"ExtractHoles",
     L"SetRecognizeHoles", 5},
    {"ExtractOnOpen", &KVAPP::SetExtractFeaturesOnOpenPartOption, &KVAPP::m_bExtractFeaturesOnOpenPart,
     L"ExtractFeaturesOnOpenPart", L"SetExtractFeaturesOnOpenPart", 2},
    {"AddRemoveVolumes", &KVAPP::SetAddRemoveVolumesOption, &KVDocument::m_bAddRemoveVolumes, L"AddRemoveVolumes",
     L"SetAddRemoveVolumes", 2},
    {"AddConstraints", &KVAPP::SetAddConstraintsToSketchOption, &KVDocument::m_bAddConstraintsToSketch,
     L"AddConstraintsToSketch", L"SetAddConstraintsToSketch", 2},
    {"AllowFailed", &KVAPP::SetAllowFailedFeatureCreationOption, &KVDocument::m_bAllowFailedFeatureCreation,
     L"AllowFailedFeatureCreation1", L"SetAllowFailedFeatureCreation", 2},
    {"BodyCheck", &KVAPP::SetBodyCheckOption, &KVDocument::m_bPerformBodyCheck, L"PerformBodyCheck", L"SetBodyCheck",
     2},
    {"IntrusionCheck", &KVAPP::SetFeatureIntrusionCheckOption, &KVDocument::m_bPerformFeatureIntrusionCheck,
     L"PerformFeatureIntrusionCheck", L"SetFeatureIntrusionCheckOption", 2},
    {"AutoDim", &KVAPP::SetEnableAutoDimOption, nullptr, L"EnableAutoDimension", L"SetEnableAutoDimOption", 2},
    {"DimensionScheme", &KVAPP::SetDimensionScheme, nullptr, L"DimensionScheme", L"SetDimensionScheme", 3},
    {"HorizontalPlacement", &KVAPP::SetHorizontalPlacement, nullptr, L"HorizontalPlacement",
     L"SetHorizontalPlacement", 2},
    {"VerticalPlacement", &KVAPP::SetVerticalPlacement, nullptr, L"VerticalPlacement", L"SetVerticalPlacement", 2},
    {"BodyDiff", &KVAPP::SetPerformBodyDiffOption, &KVDocument::m_bPerformBodyDiff, L"PerformBodyDiffInKV",
     L"SetPerformBodyDiff", 2},
    {"WizardHoles", &KVAPP::SetAllowWizardHoleRecognition, &KVDocument::m_bAllowWizardHoleRecognition,
     L"AllowWizardHoleRecognition", L"SetAllowWizardHoleRecognition", 2},
    {"CombineFillets", &KVAPP::SetCombineFilletsAutomatic, &KVDocument::m_bCombineFilletsAutomatic,
     L"CombineFilletsAutomatic", L"SetCombineFilletsAutomatic", 2},
    {"CombineChamfers", &KVAPP::SetCombineChamfersAutomatic, &KVDocument::m_bCombineChamfersAutomatic,
     L"CombineChamfersAutomatic", L"SetCombineChamfersAutomatic", 2},
    {"CombineHoles", &KVAPP::SetCombineHolesAutomatic, &KVDocument::m_bCombineHolesAutomatic,
     L"CombineHolesAutomatic", L"SetCombineHolesAutomatic", 2},
};

class OptionCommands : public OptionsEnvironment {
protected:
    // The base SetUp comes first because m_app belongs to OptionsEnvironment and the next step
    // already uses it.
    void SetUp() override {
        OptionsEnvironment::SetUp();
        m_app->RegisterApplicationSettings();
    }
};

// Kept apart from OptionCommands so that the single tests further down can share the set-up
// without taking a row of the table.
class OptionCommand : public OptionCommands, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionCommand, WritesFlagRegistryAndJournalTogether) {
    const OptionCase& c = GetParam();
    for (int value : {0, 1}) {
        // 7 is neither of the values tried, so the flag can only match afterwards if the setter
        // wrote it. Options without a flag are judged by registry and journal alone.
        if (c.flag != nullptr) *c.flag = 7;
        EXPECT_EQ((m_app.get()->*c.setter)(value), 1);
        if (c.flag != nullptr) {
            EXPECT_EQ(*c.flag, value);
        }
        EXPECT_EQ(General(c.setting), static_cast<DWORD>(value));
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().back(), LineOf(c.command, value));
    }
    // Two calls, two lines: a setter that journalled twice would pass the check of the last line
    // but fail here.
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_P(OptionCommand, RefusesAValueOutOfRangeWritingNothing) {
    const OptionCase& c = GetParam();
    // An accepted 1 comes first, so that flag, registry and journal hold known contents which the
    // refused call could disturb.
    ASSERT_EQ((m_app.get()->*c.setter)(1), 1);
    const std::size_t lines = Lines().size();
    EXPECT_EQ((m_app.get()->*c.setter)(c.refused), 0);
    if (c.flag != nullptr) {
        EXPECT_EQ(*c.flag, 1);
    }
    EXPECT_EQ(General(c.setting), 1u);
    EXPECT_EQ(Lines().size(), lines);
}

TEST_P(OptionCommand, DuringAReplayKeepsFlagAndRegistryButRecordsNoLine) {
    const OptionCase& c = GetParam();
    // Marks a macro as running. A setter called from a replay must still take effect, but
    // recording it would write the replayed commands into the journal a second time.
    m_app->GetJournalManager()->SetMacroRunStatus();
    EXPECT_EQ((m_app.get()->*c.setter)(0), 1);
    if (c.flag != nullptr) {
        EXPECT_EQ(*c.flag, 0);
    }
    EXPECT_EQ(General(c.setting), 0u);
    EXPECT_TRUE(Lines().empty());
}

// The names become part of the test names, as in
// Setters/OptionCommand.RefusesAValueOutOfRangeWritingNothing/BodyCheck. They have to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Setters, OptionCommand, ::testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionCommands, DimensionSchemeTakesTwoWhereAFlagRefusesIt) {
    EXPECT_EQ(m_app->SetDimensionScheme(2), 1);
    EXPECT_EQ(General(L"DimensionScheme"), 2u);
    EXPECT_EQ(m_app->SetBodyCheckOption(2), 0);
    // The setting does not exist at all after the refusal, which is more than it holding an old
    // value: General gives nullopt and not 0.
    EXPECT_EQ(General(L"PerformBodyCheck"), std::nullopt);
    EXPECT_EQ(Lines(), std::vector<std::wstring>{LineOf(L"SetDimensionScheme", 2)});
}

TEST_F(OptionCommands, LocalRecognitionPromptsGoToTheOptionsObject) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    EXPECT_EQ(m_app->SetEFLocalRecognitionPrompt(0), 1);
    EXPECT_EQ(options.GetEFLocalRecognitionPrompt(), 0);
    EXPECT_EQ(General(L"EFLocalRecognitionPrompt"), 0u);

    // 2 is the answer no: stored, written and journalled as 0.
    options.SetEFLocalRecognitionPromptOption(1);
    // The stored answer was set to 1 just above, so the 0 read back can only come from this call.
    // Here 2 is accepted and turned into 0, while 3 is refused.
    EXPECT_EQ(m_app->SetEFLocalRecognitionPromptOption(2), 1);
    EXPECT_EQ(options.GetEFLocalRecognitionPromptOption(), 0);
    EXPECT_EQ(General(L"EFLocalRecognitionPromptOption"), 0u);
    EXPECT_EQ(m_app->SetEFLocalRecognitionPromptOption(3), 0);
    // Three calls succeeded or failed after each other, but only the two accepted ones left a
    // line, and the second records the 0 that was stored, not the 2 that was passed.
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{LineOf(L"SetEFLocalRecognitionPrompt", 0),
                                                  LineOf(L"SetEFLocalRecognitionPromptOption", 0)}));
}

TEST_F(OptionCommands, BodyDifferenceValuesHaveNoSetting) {
    EXPECT_EQ(m_app->GetBodyDiffStatus(), 1);
    EXPECT_EQ(m_app->SetBodyDiffStatus(0), 1);
    EXPECT_EQ(m_app->GetBodyDiffStatus(), 0);
    // The status is 0 at this point, so a refused 2 must leave it at 0 and not put back the
    // initial 1.
    EXPECT_EQ(m_app->SetBodyDiffStatus(2), 0);
    EXPECT_EQ(m_app->GetBodyDiffStatus(), 0);
    EXPECT_EQ(m_app->SetProceedWithBodyDiffOption(1), 1);
    EXPECT_EQ(KVDocument::m_bProceedWithBodyDiff, 1);
    EXPECT_EQ(m_app->SetProceedWithBodyDiffOption(-1), 0);
    EXPECT_EQ(KVDocument::m_bProceedWithBodyDiff, 1);
    // The refused 2 and -1 have left no lines between the accepted calls.
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{LineOf(L"SetBodyDiffStatus", 0),
                                                  LineOf(L"SetProceedWithBodyDiff", 1)}));
}

TEST_F(OptionCommands, ToolBarOptionIsStoredButNeverJournalled) {
    // A free function that takes the application object, unlike the member setters in the table,
    // so this option is tested on its own.
    EXPECT_EQ(SetToolBarDisplayOption(m_app.get(), 0), 1);
    EXPECT_EQ(KVDocument::m_bIsToolBarActive, 0);
    EXPECT_EQ(General(L"uiIsToolBarActive"), 0u);
    EXPECT_EQ(SetToolBarDisplayOption(m_app.get(), 4), 0);
    EXPECT_EQ(KVDocument::m_bIsToolBarActive, 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(OptionCommands, TogglesSwitchTheRecognitionModesOver) {
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeInteractiveFeatures = 0;
    // Each toggle turns only its own flag, so both are needed for the change of mode: 1 and 0
    // become 0 and 1. Each journals the ordinary setter command with the new value, so a replay
    // sets the state outright and does not depend on what it was before.
    EXPECT_EQ(m_app->ToggleAutomaticFROption(), 1);
    EXPECT_EQ(m_app->ToggleInteractiveFROption(), 1);
    EXPECT_EQ(KVDocument::m_bRecognizeAutomaticFeatures, 0);
    EXPECT_EQ(KVDocument::m_bRecognizeInteractiveFeatures, 1);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{LineOf(L"SetAutomaticFeatureRecognition", 0),
                                                  LineOf(L"SetInteractiveFeatureRecognition", 1)}));
}

TEST_F(OptionCommands, ExtractOnOpenIsRefreshedFromAnyStoredValue) {
    KVAPP::m_bExtractFeaturesOnOpenPart = 1;
    EXPECT_EQ(m_app->GetExtractFeaturesOnOpenPartOption(), 1);
    // The flag still holds 1, so the 0 returned shows that the getter reads the registry and finds
    // the machine-wide value.
    PutNumber(HKEY_LOCAL_MACHINE, optionstest::kGeneral, L"ExtractFeaturesOnOpenPart", 0);
    EXPECT_EQ(m_app->GetExtractFeaturesOnOpenPartOption(), 0);
    // The user's value wins over the machine's 0. It comes back as 5, unchecked, although the
    // setter for the same option refuses even 2.
    PutNumber(HKEY_CURRENT_USER, optionstest::kGeneral, L"ExtractFeaturesOnOpenPart", 5);
    EXPECT_EQ(m_app->GetExtractFeaturesOnOpenPartOption(), 5);
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, 5);
    // The flag is static and would carry the 5 into later tests.
    KVAPP::m_bExtractFeaturesOnOpenPart = 0;
}

TEST_F(OptionCommands, InteractiveDialogPositionIsKeptAndStored) {
    // The rectangle is stored as text in the order left, top, right, bottom. The negative left
    // edge, as on a monitor left of the main one, must survive both the static copy and the text.
    EXPECT_EQ(m_app->SetIAFeatDialogPosition(CRect(-1200, 30, -800, 330)), 1);
    EXPECT_EQ(CIAFeat::m_rcSavedPosition, CRect(-1200, 30, -800, 330));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, optionstest::kDialogs, L"uiCIAFeatDlg_c"), L"-1200,30,-800,330");
    EXPECT_TRUE(Lines().empty());
    CIAFeat::m_rcSavedPosition = CRect(0, 0, 0, 0);
}

} // namespace
