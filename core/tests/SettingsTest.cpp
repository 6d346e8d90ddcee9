// The settings store: values written to HKEY_CURRENT_USER and read back through the hive
// fallback, range checks, kinds, the text forms of rectangles and reals, long strings, and a
// corrupt registry file that gives errors while the file stays as it was.
#include "core/CSetting.h"
#include "core/KVAPP.h"
#include "core/SettingOperations.h"
#include "core/SettingsRegistry.h"

#include "platform/classlib/tests/TestPrinting.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

// These follow the root set in SetUp: Software, vendor, version, product, then the section a
// setting is registered with. The default user's path starts with .DEFAULT because it is opened
// under HKEY_USERS.
const wchar_t* const kGeneral = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\General";
const wchar_t* const kDialogs = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\Dialogs";
const wchar_t* const kDefaultUserGeneral = L".DEFAULT\\Software\\Zanthera\\Zanthera 2020\\Korvath\\General";

/// A private registry store and the product's registry root, with every setting freed after.
class SettingsStore : public ::testing::Test {
protected:
    // The variable must name the scratch folder before the registry is reloaded, or the store
    // would still be the one in use before. The assertion stops the test before an empty path can
    // get into the variable.
    void SetUp() override {
        ASSERT_FALSE(m_store.Path().empty());
        m_registryDir.Set(m_store.Path());
        winplatform::ReloadRegistry();
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
        CString vendor(L"Zanthera"), version(L"Zanthera 2020"), product(L"Korvath");
        SetRegistryRoot(vendor, version, product);
    }
    // gSettingsMap is static, so settings left in it would reach the next test and upset its count
    // of entries. The variable is restored before the reload, so that the registry goes back to
    // its former store and not to this scratch folder.
    void TearDown() override {
        m_app.CleanupSettingsData();
        CString empty;
        SetRegistryRoot(empty, empty, empty);
        m_registryDir.Restore();
        winplatform::ReloadRegistry();
        winplatform::ClearMessageBoxRecords();
    }

    // Writes through the registry API and not through the settings code, so a test can prepare any
    // hive, including those a store never writes to. A failed ASSERT leaves only this helper, not
    // the test that called it.
    static void PutNumber(HKEY hive, const wchar_t* path, const wchar_t* name, DWORD number) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(hive, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void PutText(HKEY hive, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(hive, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
        // The size is in bytes of UTF-16 and includes the terminating null: the text "1" gives (1
        // + 1) * 2 = 4.
        const DWORD bytes = static_cast<DWORD>((winplatform::Utf16Length(text) + 1) * 2);
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    /// The raw value as "dword <n>" or "sz <text>", or nothing.
    static std::optional<std::wstring> Raw(HKEY hive, const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        DWORD type = 0;
        DWORD size = 0;
        std::optional<std::wstring> result;
        // The first query passes no buffer and only learns the type and size; the second one
        // fetches the data. A missing value leaves the result empty, so callers can't tell it from
        // a missing key.
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
            if (type == REG_DWORD) {
                DWORD number = 0;
                DWORD numberSize = 4;
                RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &numberSize);
                result = L"dword " + std::to_wstring(number);
            } else {
                // One element more than the data needs, so the text ends in a null even if the
                // stored value has none. The 4 bytes of "1" give 3 elements, and c_str() then cuts
                // the result at the first null.
                std::wstring text(size / 2 + 1, L'\0');
                RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
                result = L"sz " + std::wstring(text.c_str());
            }
        }
        RegCloseKey(key);
        return result;
    }
    std::string HiveFile(const char* hive) const { return m_store.File(std::string(hive) + ".reg.txt"); }

    // One name serves as setting name, display name and registry value name. Unless told otherwise
    // the range check is on and accepts 0 and 1.
    static void RegisterGeneral(const wchar_t* name, int defaultValue, int rangeCheck = 1, int low = 0, int high = 1) {
        RegisterIntegerSetting(name, name, L"General", name, defaultValue, rangeCheck, low, high);
    }

    // Declared first and so destroyed last: the folder outlives the environment variable's guard
    // and the application.
    ScratchFolder m_store;

    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
    KVAPP m_app;
};

TEST_F(SettingsStore, IntegerIsWrittenToCurrentUserAndReadBack) {
    RegisterGeneral(L"ExtractHoles", 1);
    EXPECT_EQ(StoreIntegerSetting(L"ExtractHoles", 0), 1);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, kGeneral, L"ExtractHoles"), L"dword 0");
    EXPECT_EQ(Raw(HKEY_LOCAL_MACHINE, kGeneral, L"ExtractHoles"), std::nullopt);

    // Memory now holds 1 and the registry 0, so the 0 read below can only come from the registry.
    EXPECT_EQ(SetIntegerSettingValue(L"ExtractHoles", 1), 1);  // memory only
    int value = -1;
    EXPECT_EQ(LoadIntegerSetting(L"ExtractHoles", value), 1);
    EXPECT_EQ(value, 0);
}

// An empty optional means that nothing is written to that hive. A result of 0 goes with a value of
// -1: a failed read leaves the caller's variable alone.
struct HiveCase {
    const char* name;
    std::optional<DWORD> currentUser;
    std::optional<DWORD> localMachine;
    std::optional<DWORD> defaultUser;
    int result;
    int value;  // what the caller's variable holds afterwards (it starts at -1)
};

class HiveFallback : public SettingsStore, public ::testing::WithParamInterface<HiveCase> {};

// The hive expected to win holds 0, while the hives after it and the registered default hold 1. A
// 0 therefore proves which hive was read. When no hive has the value the load fails and does not
// hand out the default.
TEST_P(HiveFallback, ReadTakesTheFirstHiveThatHoldsTheValue) {
    const HiveCase& c = GetParam();
    if (c.currentUser) PutNumber(HKEY_CURRENT_USER, kGeneral, L"ExtractChamferFillets", *c.currentUser);
    if (c.localMachine) PutNumber(HKEY_LOCAL_MACHINE, kGeneral, L"ExtractChamferFillets", *c.localMachine);
    if (c.defaultUser) PutNumber(HKEY_USERS, kDefaultUserGeneral, L"ExtractChamferFillets", *c.defaultUser);
    RegisterGeneral(L"ExtractChamferFillets", 1);
    int value = -1;
    EXPECT_EQ(LoadIntegerSetting(L"ExtractChamferFillets", value), c.result);
    EXPECT_EQ(value, c.value);
}

// The lambda turns each case's name into part of the test name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Hives, HiveFallback,
    ::testing::Values(HiveCase{"CurrentUserWins", 0, 1, 1, 1, 0}, HiveCase{"LocalMachineNext", std::nullopt, 0, 1, 1, 0},
                      HiveCase{"DefaultUserLast", std::nullopt, std::nullopt, 0, 1, 0},
                      HiveCase{"NowhereLeavesTheVariable", std::nullopt, std::nullopt, std::nullopt, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A store leaves the local machine's 0 in place and adds a current-user value of 1. The second
// load finds that one first, so a machine-wide value acts as a default until the user stores their
// own.
TEST_F(SettingsStore, ValueOnlyInLocalMachineIsReadThenTheStoredCurrentUserCopyWins) {
    PutNumber(HKEY_LOCAL_MACHINE, kGeneral, L"CreateNewPart", 0);
    RegisterGeneral(L"CreateNewPart", 1);
    int value = -1;
    ASSERT_EQ(LoadIntegerSetting(L"CreateNewPart", value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(StoreIntegerSetting(L"CreateNewPart", 1), 1);
    EXPECT_EQ(Raw(HKEY_LOCAL_MACHINE, kGeneral, L"CreateNewPart"), L"dword 0");
    ASSERT_EQ(LoadIntegerSetting(L"CreateNewPart", value), 1);
    EXPECT_EQ(value, 1);
}

// The text "1" is not converted to a number. The search passes over it and goes on, which is why
// the same load succeeds once the default user's hive holds a real number.
TEST_F(SettingsStore, IntegerOfTheWrongTypeCountsAsAbsentInThatHive) {
    PutText(HKEY_CURRENT_USER, kGeneral, L"ExtractBasicFeatures", L"1");
    RegisterGeneral(L"ExtractBasicFeatures", 1);
    int value = -1;
    EXPECT_EQ(LoadIntegerSetting(L"ExtractBasicFeatures", value), 0);
    EXPECT_EQ(value, -1);
    PutNumber(HKEY_USERS, kDefaultUserGeneral, L"ExtractBasicFeatures", 0);
    EXPECT_EQ(LoadIntegerSetting(L"ExtractBasicFeatures", value), 1);
    EXPECT_EQ(value, 0);
}

TEST_F(SettingsStore, RangeIsCheckedBySetValueOnly) {
    RegisterGeneral(L"DimensionScheme", 0, 1, 0, 2);
    struct Case {
        int value;
        int result;
    };
    // Both limits belong to the range: 0 and 2 pass, -1 and 3 are just outside. The order matters,
    // since 2 is the last value accepted and must survive the two refusals after it.
    for (const Case c : {Case{0, 1}, Case{2, 1}, Case{-1, 0}, Case{3, 0}}) {
        EXPECT_EQ(SetIntegerSettingValue(L"DimensionScheme", c.value), c.result) << c.value;
    }
    int value = -1;
    EXPECT_EQ(GetIntegerSettingValue(L"DimensionScheme", value), 1);
    EXPECT_EQ(value, 2);  // the refused values left it

    // A refused store writes nothing.
    EXPECT_EQ(StoreIntegerSetting(L"DimensionScheme", 3), 0);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, kGeneral, L"DimensionScheme"), std::nullopt);

    // A stored value outside the range is read as it is.
    PutNumber(HKEY_CURRENT_USER, kGeneral, L"DimensionScheme", 7);
    EXPECT_EQ(LoadIntegerSetting(L"DimensionScheme", value), 1);
    EXPECT_EQ(value, 7);
}

// Only a range check of exactly 1 turns the limits on; with 0 or 2, both -50 and 99 pass a range
// of 0 to 1.
TEST_F(SettingsStore, RangeCheckOtherThanOneAcceptsEveryValue) {
    RegisterGeneral(L"Unchecked", 0, 0, 0, 1);
    RegisterGeneral(L"CheckTwo", 0, 2, 0, 1);
    EXPECT_EQ(SetIntegerSettingValue(L"Unchecked", -50), 1);
    EXPECT_EQ(SetIntegerSettingValue(L"CheckTwo", 99), 1);
}

// A name registered as another kind fails just like an unknown one. The odd starting values show
// that a failed call writes nothing to the caller's variable, and the last check that a refused
// store never reaches the registry.
TEST_F(SettingsStore, UnknownNamesAndOtherKindsChangeNothing) {
    RegisterDialogSetting(L"uiCStep2_c", L"uiCStep2_c", L"Dialogs", L"uiCStep2_c", CRect(1, 2, 3, 4));
    RegisterGeneral(L"ExtractHoles", 1);
    int number = -1;
    CRect rect(9, 9, 9, 9);
    double real = -1.0;
    EXPECT_EQ(GetIntegerSettingValue(L"uiCStep2_c", number), 0);
    EXPECT_EQ(StoreIntegerSetting(L"uiCStep2_c", 1), 0);
    EXPECT_EQ(LoadDialogSetting(L"ExtractHoles", rect), 0);
    EXPECT_EQ(GetDoubleSettingValue(L"ExtractHoles", real), 0);
    EXPECT_EQ(GetIntegerSettingValue(L"NoSuchSetting", number), 0);
    EXPECT_EQ(SaveSettingToRegistry(L"NoSuchSetting"), 0);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(rect, CRect(9, 9, 9, 9));
    EXPECT_EQ(real, -1.0);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, kDialogs, L"uiCStep2_c"), std::nullopt);
}

// The map tells "Alpha" from "alpha", but both entries are registered with the value name "Alpha",
// so what one stores the other loads. The range check is 0, so 5 passes although both limits are
// 0.
TEST_F(SettingsStore, NamesDifferingInCaseAreTwoSettingsSharingOneValue) {
    RegisterIntegerSetting(L"Alpha", L"Alpha", L"General", L"Alpha", 0, 0, 0, 0);
    RegisterIntegerSetting(L"alpha", L"alpha", L"General", L"Alpha", 0, 0, 0, 0);
    EXPECT_EQ(KVAPP::gSettingsMap.GetCount(), 2);
    EXPECT_EQ(StoreIntegerSetting(L"Alpha", 5), 1);
    int value = 0;
    EXPECT_EQ(LoadIntegerSetting(L"alpha", value), 1);
    EXPECT_EQ(value, 5);
}

// The defaults differ, 1 for the first and 0 for the second, so reading 0 shows that lookups by
// name now reach the second setting.
TEST_F(SettingsStore, RegisteringANameAgainMakesTheNewSettingTheEntry) {
    RegisterGeneral(L"ExtractHoles", 1);
    CIntegerSetting* second = RegisterIntegerSetting(L"ExtractHoles", L"Holes", L"General", L"ExtractHoles", 0, 1, 0, 1);
    CObject* entry = nullptr;
    ASSERT_TRUE(KVAPP::gSettingsMap.Lookup(L"ExtractHoles", entry));
    EXPECT_EQ(entry, second);
    int value = -1;
    EXPECT_EQ(GetIntegerSettingValue(L"ExtractHoles", value), 1);
    EXPECT_EQ(value, 0);
    // Both settings are freed by the clean-up (the leak checker watches the first one).
}

// Either an empty section or an empty value name is enough to keep a setting out of the registry.
// A store sets memory first and writes afterwards, so its result of 0 does not mean that the value
// is unchanged.
TEST_F(SettingsStore, SettingsWithoutRegistryNamesAreNeverReadOrWritten) {
    RegisterIntegerSetting(L"NoKey", L"NoKey", L"", L"NoKey", 0, 0, 0, 0);
    RegisterStringSetting(L"NoValue", L"NoValue", L"General", L"", L"x");
    EXPECT_EQ(SaveSettingToRegistry(L"NoKey"), 0);
    EXPECT_EQ(LoadSettingFromRegistry(L"NoKey"), 0);
    EXPECT_EQ(StoreStringSetting(L"NoValue", L"y"), 0);
    CString text;
    EXPECT_EQ(GetStringSettingValue(L"NoValue", text), 1);
    EXPECT_EQ(text, L"y");  // the value keeps what was set
}

// The text is the exact registry form: left, top, right and bottom, with commas and no spaces.
struct RectCase {
    const char* name;
    CRect rect;
    const wchar_t* text;
};

class RectangleText : public SettingsStore, public ::testing::WithParamInterface<RectCase> {};

// The value in memory is reset between store and load, so the rectangle read back comes from the
// stored text. Negative coordinates have to survive too, as a window on a screen left of the main
// one has them.
TEST_P(RectangleText, RectangleIsStoredAsCommaTextAndReadsBackUnchanged) {
    RegisterDialogSetting(L"uiCIAFeatDlg_c", L"uiCIAFeatDlg_c", L"Dialogs", L"uiCIAFeatDlg_c", CRect());
    EXPECT_EQ(StoreDialogSetting(L"uiCIAFeatDlg_c", GetParam().rect), 1);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, kDialogs, L"uiCIAFeatDlg_c"), std::wstring(L"sz ") + GetParam().text);
    EXPECT_EQ(SetDialogSettingValue(L"uiCIAFeatDlg_c", CRect()), 1);
    CRect read;
    EXPECT_EQ(LoadDialogSetting(L"uiCIAFeatDlg_c", read), 1);
    EXPECT_EQ(read, GetParam().rect);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, RectangleText,
                         ::testing::Values(RectCase{"Dialog", CRect(120, 80, 520, 380), L"120,80,520,380"},
                                           RectCase{"LeftScreen", CRect(-1200, 30, -800, 330), L"-1200,30,-800,330"},
                                           RectCase{"Null", CRect(0, 0, 0, 0), L"0,0,0,0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each piece is read up to its first character that is no digit, after leading blanks: " 5" gives
// 5 and "8xyz" gives 8. A piece without a leading number gives 0, pieces after the fourth are
// ignored, and 99999999999 is held at the largest int, 2147483647, instead of wrapping round.
TEST(RectangleTextParsing, PiecesAreReadAsLeadingNumbersAndMissingOnesAreZero) {
    struct Case {
        const wchar_t* text;
        CRect rect;
    };
    for (const Case& c : {Case{L" 5, 6 ,7,8xyz", CRect(5, 6, 7, 8)}, Case{L"1,2", CRect(1, 2, 0, 0)},
                          Case{L"a,b,c,d", CRect(0, 0, 0, 0)}, Case{L"1,2,3,4,5", CRect(1, 2, 3, 4)},
                          Case{L"", CRect(0, 0, 0, 0)}, Case{L"99999999999,0,0,0", CRect(2147483647, 0, 0, 0)}}) {
        EXPECT_EQ(kvsettings::detail::RectFromText(c.text), c.rect) << winplatform::WideToUtf8(c.text);
    }
}

// 0.1 has no exact binary form, so 18 digits show the nearest double, 0.100000000000000006. A
// double needs 17 significant digits to survive the trip through text, which is why the value read
// back can be compared exactly. With the range check off, the limits of 0.0 don't refuse it.
TEST_F(SettingsStore, RealIsStoredWith18SignificantDigits) {
    RegisterDoubleSetting(L"Tolerance", L"Tolerance", L"General", L"Tolerance", 0.5, 0, 0.0, 0.0);
    EXPECT_EQ(StoreDoubleSetting(L"Tolerance", 0.1), 1);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, kGeneral, L"Tolerance"), L"sz 0.100000000000000006");
    SetDoubleSettingValue(L"Tolerance", 0.5);
    double value = 0.0;
    EXPECT_EQ(LoadDoubleSetting(L"Tolerance", value), 1);
    EXPECT_EQ(value, 0.1);
}

// The load succeeds because a text value is there, whatever it says. The 0.0 then replaces both
// the caller's -1.0 and the default of 0.5, unlike an integer of the wrong type, which counts as
// absent.
TEST_F(SettingsStore, RealWhoseTextIsNoNumberReadsAsZero) {
    PutText(HKEY_CURRENT_USER, kGeneral, L"Tolerance", L"not a number");
    RegisterDoubleSetting(L"Tolerance", L"Tolerance", L"General", L"Tolerance", 0.5, 0, 0.0, 0.0);
    double value = -1.0;
    EXPECT_EQ(LoadDoubleSetting(L"Tolerance", value), 1);
    EXPECT_EQ(value, 0.0);
}

TEST_F(SettingsStore, StringsOf128CharactersOrMoreReadBackAsWritten) {
    RegisterStringSetting(L"LastFolder", L"LastFolder", L"General", L"LastFolder", L"");
    // The lengths lie on both sides of a 128-character buffer: 127 characters and a null just fill
    // one, 128 need one more, and 300 are far beyond it. Clearing the value in memory makes sure
    // that the text comes from the registry.
    for (const int length : {127, 128, 300}) {
        const CString written(L'q', length);
        ASSERT_EQ(StoreStringSetting(L"LastFolder", written), 1) << length;
        SetStringSettingValue(L"LastFolder", L"");
        CString read;
        EXPECT_EQ(LoadStringSetting(L"LastFolder", read), 1) << length;
        EXPECT_EQ(read, written) << length;
    }
}

// Calling SetRegistryRoot again replaces the root from SetUp. An empty product must drop its whole
// level from the path and not leave an empty key between version and section.
TEST_F(SettingsStore, EmptyProductKeyPutsTheSectionUnderTheVersionKey) {
    CString vendor(L"Zanthera"), version(L"Zanthera 2020"), product;
    SetRegistryRoot(vendor, version, product);
    RegisterGeneral(L"ExtractHoles", 1);
    EXPECT_EQ(StoreIntegerSetting(L"ExtractHoles", 0), 1);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, L"Software\\Zanthera\\Zanthera 2020\\General", L"ExtractHoles"), L"dword 0");
}

// Host values skip the version and product levels of the path. The number after the value name
// selects the kind and with it the pointer in use: 0 goes with the integer, 2 with the text.
// Reading finds a local-machine value, while writing goes to the current user.
TEST_F(SettingsStore, HostValuesLiveDirectlyUnderTheHostVendorKey) {
    PutNumber(HKEY_LOCAL_MACHINE, L"Software\\Zanthera\\General", L"Fully Constrained Sketch", 1);
    int number = 0;
    EXPECT_EQ(GetHostRegistryValue(L"General", L"Fully Constrained Sketch", 0, nullptr, &number, nullptr), 1);
    EXPECT_EQ(number, 1);
    const CString text(L"yes");
    EXPECT_EQ(SetHostRegistryValue(L"General", L"Create sketch on new part", 2, &text, nullptr, nullptr), 1);
    EXPECT_EQ(Raw(HKEY_CURRENT_USER, L"Software\\Zanthera\\General", L"Create sketch on new part"), L"sz yes");
    // The product's own chain does not see it.
    CString read;
    // Same section and value name, but this call looks below the product's root, where nothing was
    // written.
    EXPECT_EQ(ReadSettingValue(L"General", L"Create sketch on new part", 2, &read, nullptr, nullptr), 0);
}

TEST_F(SettingsStore, CorruptRegistryFileGivesErrorsAndStaysAsItWas) {
    RegisterGeneral(L"ExtractHoles", 1);
    ASSERT_EQ(StoreIntegerSetting(L"ExtractHoles", 0), 1);  // the hive file exists now
    const std::string corrupt = "korvath-registry 1\nkey \"Software\nthis line is broken\n";
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the reload reads it.
    std::ofstream(HiveFile("HKEY_CURRENT_USER"), std::ios::binary | std::ios::trunc) << corrupt;
    winplatform::ReloadRegistry();

    // The new value 1 is set in memory before the write fails. The load then fails as well, since
    // no other hive holds the setting, and leaves both the caller's variable and the value in
    // memory alone.
    EXPECT_EQ(StoreIntegerSetting(L"ExtractHoles", 1), 0);
    int value = -1;
    EXPECT_EQ(LoadIntegerSetting(L"ExtractHoles", value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(GetIntegerSettingValue(L"ExtractHoles", value), 1);
    EXPECT_EQ(value, 1);  // the value in memory keeps what was set before the failed write

    // A failed store must not rewrite the file, or whatever could still be recovered from it by
    // hand would be lost.
    EXPECT_EQ(ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER")), corrupt);
}

TEST_F(SettingsStore, DebugShowsTheDescriptionAndDebugInfoTheValue) {
    // Setting name, display name and value name all differ here, so the message shows that each
    // line takes its text from the right one.
    CIntegerSetting* holes = RegisterIntegerSetting(L"ExtractHoles", L"Holes", L"General", L"ExtractHolesValue", 1, 1, 0, 1);
    CStringSetting* folder = RegisterStringSetting(L"LastFolder", L"Folder", L"General", L"LastFolder", L"C:\\parts");
    CDoubleSetting* tolerance = RegisterDoubleSetting(L"Tolerance", L"Tol", L"General", L"Tolerance", 0.25, 0, 0.0, 1.0);
    CDialogSetting* position = RegisterDialogSetting(L"uiCStep2_c", L"Step", L"Dialogs", L"uiCStep2_c", CRect(1, 2, 3, 4));

    EXPECT_EQ(holes->Debug(), 1);
    const auto records = winplatform::MessageBoxRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text,
              L"Setting Name  : ExtractHoles\nDisplay Name  : Holes\nRegKey Name   : General\n"
              L"RegValue Name : ExtractHolesValue\nValue         : 1\nDefault Value : 1\nRange Check   : 1\n"
              L"Range Low     : 0\nRange High    : 1\n");
    EXPECT_EQ(records[0].style & MB_TYPEMASK, MB_OK);

    // The same string is used for all four calls on purpose: the last one has to find the real's
    // text still in it. The real is shown with six decimals, 0.25 as 0.250000.
    CString line;
    EXPECT_EQ(holes->DebugInfo(line), 1);
    EXPECT_EQ(line, L"Holes : 1");
    EXPECT_EQ(folder->DebugInfo(line), 1);
    EXPECT_EQ(line, L"Folder: C:\\parts");
    EXPECT_EQ(tolerance->DebugInfo(line), 1);
    EXPECT_EQ(line, L"Tol : 0.250000");
    EXPECT_EQ(position->DebugInfo(line), 1);
    EXPECT_EQ(line, L"Tol : 0.250000");  // a rectangle leaves the text as it was
    EXPECT_EQ(position->Debug(), 1);
    // Debug on a rectangle reports success without showing a message, so the count stays at the
    // one from the integer setting.
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 1u);
}

} // namespace
