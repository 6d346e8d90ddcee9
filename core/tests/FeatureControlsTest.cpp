// The options object: loading from the settings, saving through the option setters, the page
// state's derived queries, the operation record's reset and the options dump file.
#include "core/CKVFeatureControls.h"
#include "core/CSetting.h"
#include "core/KVDebugVariables.h"
#include "core/KVAPP.h"
#include "core/SettingOperations.h"

#include "core/tests/OptionsTestSupport.h"
#include "environment/CQBEnvApp.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/SystemInfo.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using optionstest::kGeneral;
using optionstest::OptionsEnvironment;

// Registers the application's settings before any test asks for the options object, since its
// first request is what reads them from the registry.
class Options : public OptionsEnvironment {
protected:
    void SetUp() override {
        OptionsEnvironment::SetUp();
        m_app->RegisterApplicationSettings();
    }
};

TEST_F(Options, SecondRequestGivesTheSameObjectWithoutReadingAgain) {
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"CombineFilletsAutomatic", 0);
    CKVFeatureControls* first = CKVFeatureControls::GetInstance();
    // Changes the stored value behind the object's back. The getter still gives 0, so a changed
    // registry value has no effect on an existing object.
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"CombineFilletsAutomatic", 1);
    EXPECT_EQ(CKVFeatureControls::GetInstance(), first);
    EXPECT_EQ(first->GetCombineFilletsAutomatic(), 0);
}

// One stored number and the value the option should make of it.
struct StoredCase {
    const char* name;
    const wchar_t* setting;
    DWORD stored;
    // A pointer to the getter, so that one test body can serve options with quite different
    // accessors.
    int (CKVFeatureControls::*getter)() const;
    int expected;
};

// Found by the test framework through the argument's namespace; it prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredOption : public Options, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredOption, ReadsAsTheOptionExpects) {
    const StoredCase& c = GetParam();
    // The value has to be in place before the first GetInstance(), because the options are not
    // read a second time.
    PutNumber(HKEY_CURRENT_USER, kGeneral, c.setting, c.stored);
    EXPECT_EQ((CKVFeatureControls::GetInstance()->*c.getter)(), c.expected);
}

// CreateNewPart is stored in the opposite sense, so 0 reads as overwrite 1. Numbers outside an
// option's range fall back to a fixed value: a stored 2 reads as 0 for an on/off option, and a
// scheme of 5 reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredOption,
    ::testing::Values(
        StoredCase{"NewPartOffOverwrites", L"CreateNewPart", 0, &CKVFeatureControls::GetFileOverwriteOrNew, 1},
        StoredCase{"NewPartOn", L"CreateNewPart", 1, &CKVFeatureControls::GetFileOverwriteOrNew, 0},
        StoredCase{"SchemeTwo", L"DimensionScheme", 2, &CKVFeatureControls::GetAutoDimScheme, 2},
        StoredCase{"SchemeOne", L"DimensionScheme", 1, &CKVFeatureControls::GetAutoDimScheme, 1},
        StoredCase{"WizardHolesOff", L"AllowWizardHoleRecognition", 0,
                   &CKVFeatureControls::GetRecognizeHolesAsWizardFeature, 0},
        StoredCase{"BodyDiffOn", L"PerformBodyDiffInKV", 1, &CKVFeatureControls::GetPerformBodyDiffCheck, 1},
        StoredCase{"StoredTwoReadsAsOff", L"AllowFailedFeatureCreation1", 2,
                   &CKVFeatureControls::GetAllowFailedFeatureCreation, 0},
        StoredCase{"StoredTwoOfTheCombineOptionReadsAsOff", L"CombineFilletsAutomatic", 2,
                   &CKVFeatureControls::GetCombineFilletsAutomatic, 0},
        StoredCase{"StoredFiveOfTheSchemeReadsAsOne", L"DimensionScheme", 5, &CKVFeatureControls::GetAutoDimScheme,
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Options, MissingSettingsAreWrittenBackAsAFirstStartGivesThem) {
    // Nothing is stored beforehand, so this request both takes the defaults and writes them to the
    // registry, where General() finds them.
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    EXPECT_EQ(options.GetPerformIntrusionCheck(), 1);
    EXPECT_EQ(General(L"PerformFeatureIntrusionCheck"), 1u);
    EXPECT_EQ(options.GetAddConstraintsToSketch(), 0);
    EXPECT_EQ(General(L"AddConstraintsToSketch"), 0u);
    EXPECT_EQ(options.GetPerformBodyCheck(), 1);
    EXPECT_EQ(General(L"PerformBodyCheck"), 1u);
    EXPECT_EQ(options.GetPromptFileOpen(), 1);
    EXPECT_EQ(options.GetFileOverwriteOrNew(), 0);
    // Options that have no setting keep their defaults.
    EXPECT_EQ(options.GetEFLocalRecognitionPrompt(), 1);
    EXPECT_EQ(options.GetLengthUnit(), 2);
    EXPECT_EQ(options.GetShowMessageBoxPMP(), 1);
}

TEST_F(Options, SavingThePageOnlyCallsNoSetter) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    // Choosing overwrite would store CreateNewPart as 0 in a full save. With the page-only save
    // the registry keeps 1 and no journal line appears.
    options.SetFileOverwriteOrNew(1);
    options.SaveToSettings(1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(General(L"CreateNewPart"), 1u);
    // The page's names are not in the table: nothing of the page reaches the registry.
    EXPECT_EQ(General(L"NEW_PROP_PAGE_RECOGNITION_MODE"), std::nullopt);
}

TEST_F(Options, SavingPushesEveryOptionThroughTheSetters) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    // Four options are moved away from their defaults, so that the journal below shows changed and
    // unchanged values side by side.
    options.SetFileOverwriteOrNew(1);
    options.SetAutoDimScheme(2);
    options.SetCombineHolesAutomatic(0);
    options.SetEFLocalRecognitionPromptOption(0);
    options.SaveToSettings(0);

    // The overwrite choice is turned round on its way out: 1 in the options object becomes 0 in
    // both the document flag and the registry.
    EXPECT_EQ(KVDocument::m_bCreateFreshPartDocument, 0);
    EXPECT_EQ(General(L"CreateNewPart"), 0u);
    EXPECT_EQ(General(L"DimensionScheme"), 2u);
    EXPECT_EQ(KVDocument::m_bCombineHolesAutomatic, 0);
    EXPECT_EQ(options.GetEFLocalRecognitionPromptOption(), 0);
    EXPECT_EQ(General(L"EFLocalRecognitionPromptOption"), 0u);

    std::vector<std::wstring> commands;
    for (const std::wstring& line : Lines()) {
        const std::size_t open = line.rfind(L", \"");
        // Cuts the command out of its journal line by dropping three characters before it (comma,
        // blank, quote) and three after it. With the comma at 50 in a line of 70, \"SetBodyCheck
        // 1\" starts at 53 and has 70 - 50 - 6 = 14 characters.
        commands.push_back(line.substr(open + 3, line.size() - open - 6));
    }
    // All seventeen setters are called in this fixed order, also those whose option still has its
    // default.
    EXPECT_EQ(commands, (std::vector<std::wstring>{
                            L"SetCreateNewPart 0", L"SetAllowFailedFeatureCreation 1", L"SetBodyCheck 1",
                            L"SetAddConstraintsToSketch 0", L"SetEnableAutoDimOption 0", L"SetDimensionScheme 2",
                            L"SetHorizontalPlacement 0", L"SetVerticalPlacement 0", L"SetPerformBodyDiff 0",
                            L"SetExtractFeaturesOnOpenPart 1", L"SetAllowWizardHoleRecognition 1",
                            L"SetCombineFilletsAutomatic 1", L"SetCombineChamfersAutomatic 1",
                            L"SetCombineHolesAutomatic 0", L"SetFeatureIntrusionCheckOption 1",
                            L"SetEFLocalRecognitionPrompt 1", L"SetEFLocalRecognitionPromptOption 0"}));
}

TEST_F(Options, InteractiveTypeFollowsTheStoredFeatureGroup) {
    // The page's names are not among the settings registered in SetUp(), so without this line the
    // stored group would not be read.
    RegisterIntegerSetting(L"NEW_PROP_PAGE_FEATURE_GROUP", L"NEW_PROP_PAGE_FEATURE_GROUP", L"General",
                           L"NEW_PROP_PAGE_FEATURE_GROUP", 0, 1, 0, 1);
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"NEW_PROP_PAGE_FEATURE_GROUP", 1);
    CKVPropertyPageControls& page = *CKVFeatureControls::GetInstance()->GetPropertyPageControls();
    EXPECT_EQ(page.GetFeatureGroup(), 1);
    // Loading derives the feature type from the group: group 1 gives type 13, with extrude as the
    // selected kind.
    EXPECT_EQ(page.GetFeatureType(), 13);
    EXPECT_EQ(page.GetExtrude(), 1);
    EXPECT_EQ(page.GetVolume(), 0);
}

// A feature group, three of the page's check boxes and whether the page should then count as
// having nothing selected.
struct NothingSelectedCase {
    const char* name;
    int featureGroup;
    int volume;
    int chamfil;
    int hem;
    int expected;
};

void PrintTo(const NothingSelectedCase& c, std::ostream* os) { *os << c.name; }

// Needs no registry or application: the page state is tested as an object on its own.
class PageSelection : public ::testing::TestWithParam<NothingSelectedCase> {};

TEST_P(PageSelection, NoFeatureSelectedCountsOnlyTheKindsOfTheGroup) {
    const NothingSelectedCase& c = GetParam();
    // SetDefaults() is not called, so the kinds a row does not name have to start out unselected;
    // otherwise no row could expect 1.
    CKVPropertyPageControls page;
    page.SetFeatureGroup(c.featureGroup);
    page.SetVolume(c.volume);
    page.SetChamfil(c.chamfil);
    page.SetHem(c.hem);
    EXPECT_EQ(page.IsNoFeatureSelected(), c.expected);
}

// In group 1 the hem box counts and chamfil does not; in group 0 it is the other way round, and
// volume does not count there either.
INSTANTIATE_TEST_SUITE_P(Groups, PageSelection,
                         ::testing::Values(NothingSelectedCase{"SheetMetalIgnoresChamfil", 1, 0, 1, 0, 1},
                                           NothingSelectedCase{"SheetMetalCountsHem", 1, 0, 0, 1, 0},
                                           NothingSelectedCase{"StandardIgnoresVolume", 0, 1, 0, 0, 1},
                                           NothingSelectedCase{"StandardIgnoresHem", 0, 0, 0, 1, 1},
                                           NothingSelectedCase{"StandardCountsChamfil", 0, 0, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageState, SheetMetalChecksCountOnlyInTheirGroup) {
    CKVPropertyPageControls page;
    // The defaults tick chamfil, hem and edge flange together and choose group 0. Only the group
    // changes below, so the answers flip without any box being touched.
    page.SetDefaults();
    EXPECT_EQ(page.IsChamfilSelected(), 1);
    EXPECT_EQ(page.IsHemSelected(), 0);
    page.SetFeatureGroup(1);
    EXPECT_EQ(page.IsChamfilSelected(), 0);
    EXPECT_EQ(page.IsHemSelected(), 1);
    EXPECT_EQ(page.IsEdgeFlangeSelected(), 1);
}

TEST(OperationRecord, ResetKeepsHostFaceDeletionOn) {
    CKVKorvathModelDocOperationControls record;
    // Each flag is set to the opposite of what a reset should give. Two go back to 0, while face
    // deletion goes back to 1, so clearing the whole record to zero would break this test.
    record.SetDoingEditFeature(1);
    record.SetLoftProfileRunning(1);
    record.SetHostDeleteFacesFlag(0);
    record.Reset();
    EXPECT_EQ(record.IsDoingEditFeature(), 0);
    EXPECT_EQ(record.IsLoftProfileRunning(), 0);
    EXPECT_EQ(record.GetHostDeleteFacesFlag(), 1);
}

/// The options with the recognition order loaded from this build's resource library, and a
/// temporary folder of the test's own.
class OptionsDump : public Options {
protected:
    // The environment and the resource library come after the base set-up, which provides the
    // application object, and before the options are first requested, since the recognition order
    // comes from the resources.
    void SetUp() override {
        Options::SetUp();
        CString english(L"english");
        ASSERT_NE(InitAppEnv(0, english), nullptr);
        ASSERT_NE(m_app->loadResources(), nullptr);
        const char* previous = std::getenv("TMPDIR");
        // Copied at once, because the pointer from getenv() need not stay valid when setenv()
        // changes the variable below.
        if (previous != nullptr) m_previousTemporary = previous;
        setenv("TMPDIR", m_temporary.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_previousTemporary.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_previousTemporary.c_str(), 1);
        }
        // Undoes SetUp() in reverse: the options go before the library that supplied their
        // recognition order, then the environment, and last the base fixture with the application
        // object.
        CKVFeatureControls::DiscardInstance();
        FreeLibrary(m_app->GetResourceHandle());
        DestroyAppEnv();
        Options::TearDown();
    }

    /// The only dump file in the product folder of the temporary folder, or an empty path.
    std::filesystem::path OnlyDump() const {
        std::filesystem::path found;
        int count = 0;
        // With an error code the iterator does not throw when the folder is missing; the loop then
        // finds nothing and the result is the empty path.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_temporary.Path() + "/korvax", error)) {
            ++count;
            found = entry.path();
        }
        // Several files give the empty path as well, so a test that finds a dump knows it to be
        // the only one.
        return count == 1 ? found : std::filesystem::path();
    }

    // Serves as the process's temporary folder for the length of one test, so that no dump from
    // elsewhere can be counted.
    ScratchFolder m_temporary;
    std::string m_previousTemporary;
};

// The exact text expected after overwrite, automatic dimensions and scheme 2 have been set; the
// other lines show defaults. The spelling of the headings belongs to the comparison.
const char* const kDumpWithoutPage =
    "Korvath Options\n"
    "General Page\n"
    "\tm_iPromptFileOpen=1\n"
    "\tm_iFileOverwriteOrNew=1\n"
    "\n"
    "Dimesioning Page\n"
    "\tm_bAutoDim=1\n"
    "\tm_iAutoDimScheme=2\n"
    "\tm_iAutoDimPlacementHoz=0\n"
    "\tm_iAutoDimPlacementVert=0\n"
    "\n"
    "Resize Tool Page\n"
    "\tRecognition Order\n"
    "\t\tHole\n"
    "\t\tFillet\n"
    "\t\tChamfer\n"
    "\t\tCut Revolve\n"
    "\t\tBoss Revolve\n"
    "\t\tEdge Flange\n"
    "\t\tHem\n"
    "\t\tBoss Extrude\n"
    "\t\tCut Extrude\n"
    "\n"
    "Advance Settings Page\n"
    "\tm_bAllowFailedFeatureCreation=1\n"
    "\tm_bPerformBodyDiffCheck=0\n"
    "\tm_bAddConstraintsToSketch=0\n"
    "\tm_bRecognizeHolesAsWizardFeature=1\n"
    "\tm_bPerformIntrusionCheck=1\n"
    "\tm_bPerformBodyCheck=1\n";

// The part added when the page state is asked for. It begins with the empty line that separates
// it, so it can be appended directly to the text above.
const char* const kPageSection =
    "\n"
    "Korvath Property Page Controls\n"
    "\tm_iRecognitionMode=1\n"
    "\tm_iFeatureGroup=0\n"
    "\tmType=0\n"
    "\tm_bInteractiveRecognizePattern=0\n"
    "\tm_bRecognizeOther=0\n"
    "\tm_iInteractivePatternFeatureGroup=0\n"
    "\tm_bExtrude=1\n"
    "\tm_bVolume=0\n"
    "\tm_bRevolve=1\n"
    "\tm_bHoles=0\n"
    "\tm_bChamfil=1\n"
    "\tm_bRibs=1\n"
    "\tm_bBaseFlange=1\n"
    "\tm_bSketchBend=1\n"
    "\tm_bHem=1\n"
    "\tm_bEdgeFlange=1\n"
    "\tm_bDeleteFaces=0\n"
    "\tm_bRecognizeRibNormalToSketch=0\n"
    "\tm_bRecognizeSimilar=0\n"
    "\n"
    "\tm_bActiveXControl=1\n"
    "\n"
    "\tm_iPatternRecognitionMode=0\n"
    "\tm_iPatternFeatureGroup=0\n"
    "\tm_iPatternCheckWithinSelected=0\n";

TEST_F(OptionsDump, TemporaryFolderDumpHoldsTheOptionsAndThePageState) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    options.SetFileOverwriteOrNew(1);
    options.SetAutoDim(1);
    options.SetAutoDimScheme(2);
    CKVPropertyPageControls& page = *options.GetPropertyPageControls();
    page.SetRecognitionMode(1);
    page.SetHoles(0);
    page.SetActiveXControl(1);

    // No path is given, so the second argument sends the dump to the temporary folder under a name
    // of its own; the third adds the page state.
    options.DumpOptions(nullptr, 1, 1);
    const std::filesystem::path dump = OnlyDump();
    ASSERT_FALSE(dump.empty());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(dump.filename().string().rfind("Korvath-Options-Dump-", 0), 0u);
    EXPECT_EQ(dump.extension(), ".txt");
    EXPECT_EQ(ScratchFolder::Read(dump.string()), std::string(kDumpWithoutPage) + kPageSection);
}

TEST_F(OptionsDump, TheDumpsNumberCountsWallClockMillisecondsSinceTheProcessStarted) {
    // A sleeping process uses no processor time: only a wall clock moves on while it sleeps.
    const auto number = [](const std::filesystem::path& dump) {
        // Takes the digits between the fixed prefix and the extension as a number.
        return std::stol(dump.stem().string().substr(std::string("Korvath-Options-Dump-").size()));
    };
    // Read before the dump is written, so it is a lower bound for the dump's number whatever time
    // the writing takes.
    const long before = winplatform::ElapsedProcessMilliseconds();
    CKVFeatureControls::GetInstance()->DumpOptions(nullptr, 1, 0);
    const std::filesystem::path first = OnlyDump();
    ASSERT_FALSE(first.empty());
    const long firstNumber = number(first);
    EXPECT_GE(firstNumber, before);
    // The first dump has to go, or OnlyDump() would see two files and return the empty path.
    std::filesystem::remove(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    CKVFeatureControls::GetInstance()->DumpOptions(nullptr, 1, 0);
    const std::filesystem::path second = OnlyDump();
    ASSERT_FALSE(second.empty());
    // Only a lower bound is checked: the sleep lasts at least 60 milliseconds, and a slow machine
    // can only widen the gap.
    EXPECT_GE(number(second) - firstNumber, 60);
}

TEST_F(OptionsDump, DumpToAGivenPathReplacesTheFileWithoutThePageState) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    options.SetFileOverwriteOrNew(1);
    options.SetAutoDim(1);
    options.SetAutoDimScheme(2);
    // Puts a file in the way, so that the exact comparison below also shows that none of the older
    // text is left.
    m_temporary.Write("options.txt", "an older dump that is longer than the new one will be, by far, ...\n");
    // The dump expects a Windows path, while the scratch folder's own functions use the path of
    // the host system.
    const std::wstring path = winplatform::ToWindowsPath(m_temporary.File("options.txt"));

    options.DumpOptions(path.c_str(), 0, 0);
    EXPECT_EQ(ScratchFolder::Read(m_temporary.File("options.txt")), kDumpWithoutPage);
    // Nothing named after the target with \".tmp\" added may remain beside it once the dump is
    // done.
    EXPECT_FALSE(std::filesystem::exists(m_temporary.File("options.txt.tmp")));
}

TEST_F(OptionsDump, HelpTipsSwitchAddsTheGeneralPagesCheckBoxes) {
    ASSERT_EQ(SetDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX", 1), 1);
    const std::wstring path = winplatform::ToWindowsPath(m_temporary.File("options.txt"));
    CKVFeatureControls::GetInstance()->DumpOptions(path.c_str(), 0, 0);
    // The switch lives outside the options object and would carry over to later tests, so it is
    // put back before the comparison.
    SetDebugVariable(L"KV_PMP_HELP_TIPS_CHECKBOX", 0);
    // The first 140 characters reach exactly to the end of the next page's heading, which shows
    // that the two extra lines stand at the end of the general page and nowhere else.
    EXPECT_EQ(ScratchFolder::Read(m_temporary.File("options.txt")).substr(0, 140),
              "Korvath Options\nGeneral Page\n\tm_iPromptFileOpen=1\n\tm_iFileOverwriteOrNew=0\n"
              "\tm_bShowMessageBoxPMP=1\n\tm_bShowTipsMessages=0\n\nDimesioning Page\n");
}

TEST_F(OptionsDump, NothingIsWrittenWithoutAPlaceForTheFile) {
    CKVFeatureControls& options = *CKVFeatureControls::GetInstance();
    // Three calls with nowhere to write: neither a path nor the temporary folder, then a path in a
    // folder that does not exist, then a product folder that cannot be made.
    options.DumpOptions(nullptr, 0, 1);
    const std::wstring missing = winplatform::ToWindowsPath(m_temporary.File("no-such-folder/options.txt"));
    options.DumpOptions(missing.c_str(), 0, 1);
    // A file where the product folder would go: the folder cannot be made.
    m_temporary.Write("korvax", "not a folder");
    options.DumpOptions(nullptr, 1, 1);
    // The blocking file is the sole entry, so none of the calls has left a dump, a partial file or
    // a new folder behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_temporary.Path()), {}), 1);
    EXPECT_EQ(ScratchFolder::Read(m_temporary.File("korvax")), "not a folder");
}

} // namespace
