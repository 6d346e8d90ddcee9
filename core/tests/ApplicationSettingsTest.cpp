// The application's settings table at start-up: a first start writing every missing setting
// back, stored values reaching the option flags and the dialogs' positions, and stored flags
// outside their range reaching the flags unchanged.
#include "core/CKVFeatureControls.h"
#include "core/CKVOption.h"
#include "core/KVAPP.h"
#include "core/SettingOperations.h"
#include "document/CKVIntermediateOption.h"
#include "document/KVCancelDialog.h"
#include "feature_tree/CPFTreeDialog.h"
#include "recognition/interactive/CIAFeat.h"
#include "ui/CStep2.h"
#include "ui/KVRestoreAfterBDiffDlg.h"

#include "core/tests/OptionsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

using optionstest::kDialogs;
using optionstest::kGeneral;
using optionstest::OptionsEnvironment;

// Runs the start-up of the settings table against a registry prepared by each test, then compares
// the registry, the process-wide flags, the options object and the dialog rectangles. StartUp is
// the common path, registering the settings and then loading them, so stored values have to be put
// in place before it is called. The fixture marks the listed flags beforehand and clears the
// dialog rectangles afterwards, because both are static and outlive a test. The table of flags
// drives the checks of a first start and of refused writes, and a parameterised suite covers
// stored numbers outside the range.
struct LoadedFlag {
    const wchar_t* setting;
    int* flag;
    DWORD firstStart;  ///< what a first start writes and puts into the flag
};

// Ties each registry value name to the flag it fills. The names are compared as they stand,
// including the final 1 of AllowFailedFeatureCreation1. A first start gives 0 or 1 throughout, so
// the fixture's 7 cannot pass for a default.
const LoadedFlag kLoadedFlags[] = {
    {L"ExtractBasicFeatures", &KVDocument::m_bRecognizeBasicFeatures, 1},
    {L"ExtractChamferFillets", &KVDocument::m_bRecognizeChamFil, 1},
    {L"RecognizeRibFeatures", &KVDocument::m_bRecoginzeRibFeatures, 0},
    {L"ExtractHoles", &KVDocument::m_bRecognizeHoles, 1},
    {L"AllowFailedFeatureCreation1", &KVDocument::m_bAllowFailedFeatureCreation, 1},
    {L"PerformBodyCheck", &KVDocument::m_bPerformBodyCheck, 1},
    {L"PerformBodyDiffInKV", &KVDocument::m_bPerformBodyDiff, 0},
    {L"PerformFeatureIntrusionCheck", &KVDocument::m_bPerformFeatureIntrusionCheck, 1},
    {L"AddRemoveVolumes", &KVDocument::m_bAddRemoveVolumes, 0},
    {L"AddConstraintsToSketch", &KVDocument::m_bAddConstraintsToSketch, 0},
    {L"AutomaticFeatureExtraction", &KVDocument::m_bRecognizeAutomaticFeatures, 1},
    {L"InteractiveFeatureExtraction", &KVDocument::m_bRecognizeInteractiveFeatures, 1},
    {L"CreateNewPart", &KVDocument::m_bCreateFreshPartDocument, 1},
    {L"ExtractFeaturesOnOpenPart", &KVAPP::m_bExtractFeaturesOnOpenPart, 1},
    {L"ExtractSheetMetalFeatures", &KVDocument::m_bRecognizeSheetMetal, 0},
    {L"ExtractSketchedBendsFeatures", &KVDocument::m_bRecognizeSketchedBends, 0},
    {L"ExtractAutoHemFlangeFeatures", &KVDocument::m_bRecognizeAutoHemBends, 0},
    {L"ExtractAutoEdgeFlangeFeatures", &KVDocument::m_bRecognizeAutoEdgeBends, 0},
    {L"ExtractBaseFlangeFeatures", &KVDocument::m_bRecognizeBaseFlange, 0},
    {L"RecognizeRevolveFeatures", &KVDocument::m_bRecognizeRevolves, 0},
    {L"AllowWizardHoleRecognition", &KVDocument::m_bAllowWizardHoleRecognition, 1},
    {L"CombineFilletsAutomatic", &KVDocument::m_bCombineFilletsAutomatic, 1},
    {L"CombineChamfersAutomatic", &KVDocument::m_bCombineChamfersAutomatic, 1},
    {L"CombineHolesAutomatic", &KVDocument::m_bCombineHolesAutomatic, 1},
    {L"uiIsToolBarActive", &KVDocument::m_bIsToolBarActive, 0},
};

// The order differs from that of SavedPositions: the sixth name here belongs to CStep2, while
// there CStep2 comes fifth. The two lists must not be paired by index.
const wchar_t* const kDialogSettings[] = {L"uiCIAFeatDlg_c",    L"uiKVCancelDialog_c",         L"uiCKVIntermediateOption_c",
                                          L"uiCKVOption_c",     L"uiKVRestoreAfterBDiffDlg_c", L"uiCStep2_c",
                                          L"uiCPFTreeDialog_c"};

// The rectangles are static members of the dialog classes; the pointers let TearDown clear them in
// one loop.
std::vector<CRect*> SavedPositions() {
    return {&CIAFeat::m_rcSavedPosition, &KVCancelDialog::m_rcSavedPosition,
            &CKVIntermediateOption::m_rcSavedPosition, &CKVOption::m_rcSavedPosition,
            &CStep2::m_rcSavedPosition, &KVRestoreAfterBDiffDlg::m_rcSavedPosition,
            &CPFTreeDialog::m_rcSavedPosition};
}

class SettingsLoad : public OptionsEnvironment {
protected:
    void SetUp() override {
        OptionsEnvironment::SetUp();
        // A flag that the load skips stays at 7 and so fails a comparison with 0 or 1.
        for (const LoadedFlag& loaded : kLoadedFlags) *loaded.flag = 7;
    }
    void TearDown() override {
        // The hook of one test refers to a local counter of that test. Clearing it here covers a
        // test that ends before it clears the hook itself.
        winplatform::SetRegistryWriteHook(nullptr);
        // Without this, a position loaded by one test would still be there when the next one
        // starts.
        for (CRect* saved : SavedPositions()) *saved = CRect(0, 0, 0, 0);
        OptionsEnvironment::TearDown();
    }
    // Registration comes first because the load works on the registered settings. A failed
    // ASSERT_EQ returns from this function, so no load is tried after a failed registration.
    void StartUp() {
        ASSERT_EQ(m_app->RegisterApplicationSettings(), 1);
        ASSERT_EQ(m_app->LoadSettingsFromRegistryDuringInit(), 1);
    }
};

TEST_F(SettingsLoad, FirstStartWritesEveryLoadedSettingWithItsDefault) {
    StartUp();
    for (const LoadedFlag& loaded : kLoadedFlags) {
        SCOPED_TRACE(winplatform::WideToUtf8(loaded.setting));
        EXPECT_EQ(General(loaded.setting), loaded.firstStart);
        EXPECT_EQ(*loaded.flag, static_cast<int>(loaded.firstStart));
    }
    // These two settings have no entry in the flag table, so their written defaults are checked by
    // name.
    EXPECT_EQ(General(L"EFLocalRecognitionPrompt"), 1u);
    EXPECT_EQ(General(L"EFLocalRecognitionPromptOption"), 1u);
    // A rectangle is stored as text in the order left, top, right, bottom; four zeros stand for a
    // dialog with no saved position.
    for (const wchar_t* dialog : kDialogSettings) EXPECT_EQ(Text(HKEY_CURRENT_USER, kDialogs, dialog), L"0,0,0,0");
    // The options object, created on the way, writes the four dimension settings it reads.
    for (const wchar_t* setting : {L"EnableAutoDimension", L"DimensionScheme", L"HorizontalPlacement", L"VerticalPlacement"}) {
        EXPECT_EQ(General(setting), 0u);
    }
    // What nothing at start-up reads is not written.
    for (const wchar_t* setting :
         {L"IsInteractiveRadioChecked", L"IsSheetMetalRadioChecked", L"IsFeatureGroupExpanded", L"IsAdvOptionsGroupExpanded"}) {
        EXPECT_EQ(General(setting), std::nullopt);
    }
    // Defaults are written to the current user's hive only, so the machine's hive must still lack
    // the value.
    EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, kGeneral, L"ExtractHoles"), std::nullopt);
}

// Follows one setting through all three places that hold it. The flag was 7 before the start, so a
// 0 proves that the load wrote it.
TEST_F(SettingsLoad, FirstStartLeavesSketchConstraintsOffInFlagRegistryAndOptions) {
    StartUp();
    EXPECT_EQ(KVDocument::m_bAddConstraintsToSketch, 0);
    EXPECT_EQ(General(L"AddConstraintsToSketch"), 0u);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetAddConstraintsToSketch(), 0);
}

// Each stored number is the opposite of its first-start default, such as 0 for ExtractHoles where
// the default is 1, so a default used by mistake cannot pass.
TEST_F(SettingsLoad, StoredValuesReachFlagsOptionsAndDialogPositions) {
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"ExtractHoles", 0);
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"AddConstraintsToSketch", 1);
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"ExtractFeaturesOnOpenPart", 0);
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"EFLocalRecognitionPromptOption", 0);
    // Put only under the machine's hive, which is read after the current user's hive has no such
    // value.
    PutNumber(HKEY_LOCAL_MACHINE, kGeneral, L"ExtractSheetMetalFeatures", 1);
    PutText(HKEY_CURRENT_USER, kDialogs, L"uiCPFTreeDialog_c", L"120,80,520,380");
    StartUp();

    EXPECT_EQ(KVDocument::m_bRecognizeHoles, 0);
    EXPECT_EQ(KVDocument::m_bAddConstraintsToSketch, 1);
    EXPECT_EQ(KVAPP::m_bExtractFeaturesOnOpenPart, 0);
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    EXPECT_EQ(options.GetPromptFileOpen(), 0);
    EXPECT_EQ(options.GetAddConstraintsToSketch(), 1);
    EXPECT_EQ(options.GetEFLocalRecognitionPromptOption(), 0);
    EXPECT_EQ(KVDocument::m_bRecognizeSheetMetal, 1);
    // A value found under the machine's hive is used where it is, not copied.
    EXPECT_EQ(General(L"ExtractSheetMetalFeatures"), std::nullopt);
    EXPECT_EQ(CPFTreeDialog::m_rcSavedPosition, CRect(120, 80, 520, 380));
    // Nothing was stored for this dialog, so it gets the zero rectangle while the tree dialog gets
    // its four numbers.
    EXPECT_EQ(CIAFeat::m_rcSavedPosition, CRect(0, 0, 0, 0));
}

TEST_F(SettingsLoad, AFailedWriteBackIsNotReportedAndFlagAndMemoryStillTakeTheValue) {
    int refusedWrites = 0;
    // Deleting the temporary file and returning false makes the write fail. The counter shows that
    // writes were really attempted; without it the test could pass with no write at all.
    winplatform::SetRegistryWriteHook([&refusedWrites](const std::string& temporary) {
        ++refusedWrites;
        std::remove(temporary.c_str());
        return false;
    });
    StartUp();
    // The hook has to go before the last step, which expects a store to succeed.
    winplatform::SetRegistryWriteHook(nullptr);

    EXPECT_GT(refusedWrites, 0);
    for (const LoadedFlag& loaded : kLoadedFlags) {
        SCOPED_TRACE(winplatform::WideToUtf8(loaded.setting));
        EXPECT_EQ(*loaded.flag, static_cast<int>(loaded.firstStart));
        // Starts at -1, which is no default, so a call that gives 1 without filling the variable
        // is noticed.
        int inMemory = -1;
        EXPECT_EQ(GetIntegerSettingValue(loaded.setting, inMemory), 1);
        EXPECT_EQ(inMemory, static_cast<int>(loaded.firstStart));
        EXPECT_EQ(General(loaded.setting), std::nullopt);
    }
    for (const wchar_t* dialog : kDialogSettings) EXPECT_EQ(Text(HKEY_CURRENT_USER, kDialogs, dialog), std::nullopt);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty()) << winplatform::MessageBoxRecords().front().text;

    // The store itself is not left broken: the next write lands.
    EXPECT_EQ(StoreIntegerSetting(L"ExtractHoles", 0), 1);
    EXPECT_EQ(General(L"ExtractHoles"), 0u);
}

// An integer read accepts only a REG_DWORD, so the text counts as absent and the default 1
// replaces it. The text is "0" so that parsing it by mistake would give a different flag.
TEST_F(SettingsLoad, IntegerStoredAsTextCountsAsAbsentAndIsReplaced) {
    PutText(HKEY_CURRENT_USER, kGeneral, L"ExtractChamferFillets", L"0");
    StartUp();
    EXPECT_EQ(KVDocument::m_bRecognizeChamFil, 1);
    EXPECT_EQ(General(L"ExtractChamferFillets"), 1u);
}

struct OutOfRangeCase {
    const char* name;
    const wchar_t* setting;
    DWORD stored;
    int* flag;
    // A pointer to the KVAPP member function that sets the same option, called on m_app in the
    // test.
    int (KVAPP::*setter)(int);
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct. It has to stay in the namespace of OutOfRangeCase.
void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class StoredFlagOutOfRange : public SettingsLoad, public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(StoredFlagOutOfRange, GoesIntoTheFlagUnchangedAndALaterStoreOfItIsRefused) {
    const OutOfRangeCase& c = GetParam();
    PutNumber(HKEY_CURRENT_USER, kGeneral, c.setting, c.stored);
    StartUp();
    // The cast matters for the negative case: 0xFFFFFFFF in the registry is -1 in the flag.
    EXPECT_EQ(*c.flag, static_cast<int>(c.stored));
    EXPECT_EQ(General(c.setting), c.stored);
    // The setter checks the range that the load does not.
    EXPECT_EQ(((*m_app).*c.setter)(static_cast<int>(c.stored)), 0);
    EXPECT_EQ(General(c.setting), c.stored);
}

// The stored values 5, 2, 5, -1 and 3 are all outside 0 to 1, and none equals the fixture's 7. The
// case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Flags, StoredFlagOutOfRange,
    ::testing::Values(
        OutOfRangeCase{"Holes", L"ExtractHoles", 5, &KVDocument::m_bRecognizeHoles, &KVAPP::SetRecognizeHolesOption},
        OutOfRangeCase{"SheetMetal", L"ExtractSheetMetalFeatures", 2, &KVDocument::m_bRecognizeSheetMetal,
                       &KVAPP::SetRecognizeSheetMetalOption},
        OutOfRangeCase{"Ribs", L"RecognizeRibFeatures", 5, &KVDocument::m_bRecoginzeRibFeatures,
                       &KVAPP::SetRecoginzeRibFeatures},
        OutOfRangeCase{"Negative", L"CreateNewPart", 0xFFFFFFFFu, &KVDocument::m_bCreateFreshPartDocument,
                       &KVAPP::SetCreateNewPartOption},
        OutOfRangeCase{"ExtractOnOpen", L"ExtractFeaturesOnOpenPart", 3, &KVAPP::m_bExtractFeaturesOnOpenPart,
                       &KVAPP::SetExtractFeaturesOnOpenPartOption}),
    [](const auto& info) { return std::string(info.param.name); });

// One stored value has two readers with different rules. The flag takes the number as it is, while
// the options object counts only 1 as on, so 7 and 2 both come out as 0 there.
TEST_F(SettingsLoad, TheOptionsObjectReadsOnlyOneAsOnWhileTheFlagKeepsTheStoredValue) {
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"CombineHolesAutomatic", 7);
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"AllowFailedFeatureCreation1", 2);
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"DimensionScheme", 9);
    StartUp();
    EXPECT_EQ(KVDocument::m_bCombineHolesAutomatic, 7);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetCombineHolesAutomatic(), 0);
    EXPECT_EQ(KVDocument::m_bAllowFailedFeatureCreation, 2);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetAllowFailedFeatureCreation(), 0);
    // Any non-zero scheme other than 2 reads as 1; the stored value stays.
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetAutoDimScheme(), 1);
    EXPECT_EQ(General(L"DimensionScheme"), 9u);
}

// The start has written ExtractHoles to the registry, yet the load gives 0, because the lookup by
// name in the emptied table fails before any registry read. The variable therefore keeps its -1.
TEST_F(SettingsLoad, CleanupEmptiesTheTable) {
    StartUp();
    m_app->CleanupSettingsData();
    int value = -1;
    EXPECT_EQ(LoadIntegerSetting(L"ExtractHoles", value), 0);
    EXPECT_EQ(value, -1);
}

} // namespace
