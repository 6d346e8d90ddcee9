// Registry: persistence per hive, Windows sizes and error codes, corrupt stores and
// interrupted writes.
#include "platform/windows/Registry.h"

#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"
#include "tests/support/SavedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using winplatform::ReloadRegistry;

// Checks a registry that keeps each hive in a text file of its own, in a folder named by an
// environment variable. Most tests write through the Windows calls, reload so that nothing comes
// from memory, and then compare the values read back, or the file's text, with what was stored.
// Others put damaged, unreadable or half-written files in a hive's place and expect an error code
// with the file left as it was. The fixture gives each test its own folder, which must be set
// before the store is reloaded.
const wchar_t* const kSettingsKey = L"Software\\Zanthera\\Zanthera 2020\\Korvath\\General";

// Registry sizes count UTF-16 units of two bytes and include the terminator, whatever the size of
// wchar_t. The text abc gives (3 + 1) * 2 = 8; a single emoji takes two units and gives (2 + 1) *
// 2 = 6.
DWORD TextBytes(const std::wstring& text) { return static_cast<DWORD>((winplatform::Utf16Length(text) + 1) * 2); }

// Ties each test to a store of its own and offers helpers that open a key, move one value and
// close the key again, so that no handle outlives a helper call.
class WindowsRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable has to be set before the reload, since the reloaded store must belong to
        // this folder and not to the one used before.
        m_registryDir.Set(m_store.Path());
        ReloadRegistry();
    }
    void TearDown() override {
        // A hook may refer to local variables of the test that set it, so it must be gone before
        // another write can happen, even when the test stopped early.
        winplatform::SetRegistryWriteHook(nullptr);
        m_registryDir.Restore();
        ReloadRegistry();
    }

    std::string HiveFile(const char* hive) const { return m_store.File(std::string(hive) + ".reg.txt"); }

    // Creates the key if it is missing and returns the first error met, so a test can expect a
    // failure of the key or of the value through the same call. The key is closed whether or not
    // the value was stored.
    static LONG WriteText(HKEY hive, const wchar_t* path, const wchar_t* name, const std::wstring& text) {
        HKEY key = nullptr;
        LONG r = RegCreateKeyExW(hive, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
        if (r != ERROR_SUCCESS) return r;
        r = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), TextBytes(text));
        RegCloseKey(key);
        return r;
    }

    // The counterpart of WriteText for numbers: same path and same error handling, but the size is
    // always the four bytes of a DWORD.
    static LONG WriteNumber(HKEY hive, const wchar_t* path, const wchar_t* name, DWORD number) {
        HKEY key = nullptr;
        LONG r = RegCreateKeyExW(hive, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
        if (r != ERROR_SUCCESS) return r;
        r = RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
        RegCloseKey(key);
        return r;
    }

    // Returns nothing for a missing key, a failed query or a value of another type; a test that
    // needs to tell these apart has to make the calls itself.
    static std::optional<std::wstring> ReadText(HKEY hive, const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        wchar_t buffer[128] = {};
        // The size is given in registry bytes, two for each character: 128 places make 256,
        // although the array itself is larger where wchar_t has four bytes. A text of up to 127
        // characters fits with its terminator.
        DWORD size = 256;
        DWORD type = 0;
        const LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
        return std::wstring(buffer);
    }

    // Like ReadText, it folds all failures into an empty result, and a stored text does not pass
    // for a number.
    static std::optional<DWORD> ReadNumber(HKEY hive, const wchar_t* path, const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(hive, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        DWORD number = 0;
        DWORD size = sizeof number;
        DWORD type = 0;
        const LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
        return number;
    }

    // Declared before m_registryDir and therefore destroyed after it, so the variable has its old
    // value back before this folder object ends.
    ScratchFolder m_store;

    // Remembers the value the process was started with; SetUp and some tests overwrite it, and
    // TearDown restores it.
    testsupport::SavedEnvironmentVariable m_registryDir{"KORVATH_REGISTRY_DIR"};
};

TEST_F(WindowsRegistry, ValueWrittenToCurrentUserIsReadBackAfterReload) {
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, kSettingsKey, L"RecognizeHoles", 1), ERROR_SUCCESS);
    ASSERT_EQ(WriteText(HKEY_CURRENT_USER, kSettingsKey, L"uiCIAFeatDlg_c", L"-1200,30,-800,330"), ERROR_SUCCESS);

    // Without the reload the reads below could be answered from memory and would say nothing about
    // the file.
    ReloadRegistry();

    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSettingsKey, L"RecognizeHoles"), 1u);
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kSettingsKey, L"uiCIAFeatDlg_c"), L"-1200,30,-800,330");
    const std::string file = ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER"));
    // The file stores a key as separate quoted steps instead of one path joined by backslashes.
    EXPECT_NE(file.find("key \"Software\" \"Zanthera\" \"Zanthera 2020\" \"Korvath\" \"General\"\n"), std::string::npos)
        << file;
    EXPECT_NE(file.find("value \"RecognizeHoles\" dword 1\n"), std::string::npos) << file;
}

TEST_F(WindowsRegistry, ThreeHivesAreIndependentStores) {
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\Zanthera", L"Level", 1), ERROR_SUCCESS);
    ASSERT_EQ(WriteNumber(HKEY_LOCAL_MACHINE, L"Software\\Zanthera", L"Level", 2), ERROR_SUCCESS);
    ASSERT_EQ(WriteNumber(HKEY_USERS, L".DEFAULT\\Software\\Zanthera", L"Level", 3), ERROR_SUCCESS);
    HKEY key = nullptr;
    // Deleting the value in one hive, while the same path and name exist in another, shows that a
    // change does not leak across hives.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Zanthera", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, L"Level"), ERROR_SUCCESS);
    RegCloseKey(key);

    ReloadRegistry();

    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, L"Software\\Zanthera", L"Level"), std::nullopt);
    EXPECT_EQ(ReadNumber(HKEY_LOCAL_MACHINE, L"Software\\Zanthera", L"Level"), 2u);
    EXPECT_EQ(ReadNumber(HKEY_USERS, L".DEFAULT\\Software\\Zanthera", L"Level"), 3u);
    EXPECT_TRUE(std::filesystem::exists(HiveFile("HKEY_LOCAL_MACHINE")));
    EXPECT_TRUE(std::filesystem::exists(HiveFile("HKEY_USERS")));
}

TEST_F(WindowsRegistry, NewStoreHasUndeletableSoftwareKeysInEveryHive) {
    struct Case {
        HKEY hive;
        const wchar_t* path;
    };
    for (const Case& c : {Case{HKEY_CURRENT_USER, L"Software"}, Case{HKEY_LOCAL_MACHINE, L"Software"},
                          Case{HKEY_USERS, L".DEFAULT"}, Case{HKEY_USERS, L".DEFAULT\\Software"}}) {
        SCOPED_TRACE(winplatform::WideToUtf8(c.path));
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(c.hive, c.path, 0, KEY_READ, &key), ERROR_SUCCESS);
        RegCloseKey(key);
        // The Software keys have no sub-keys in this new store, so the refusal comes from their
        // being fixed keys and not from the rule that a key with children cannot be deleted.
        EXPECT_EQ(RegDeleteKeyW(c.hive, c.path), ERROR_ACCESS_DENIED);
    }
    EXPECT_FALSE(std::filesystem::exists(HiveFile("HKEY_CURRENT_USER"))) << "reading must not write";
}

TEST_F(WindowsRegistry, KeyAndValueNamesIgnoreCaseAndKeepTheirSpelling) {
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\Zanthera\\General", L"DimensionScheme", 2), ERROR_SUCCESS);
    // The same value in other letters: the number is replaced, while key and value keep the
    // spelling of the first write, which the file check below confirms.
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, L"SOFTWARE\\zanthera\\GENERAL", L"dimensionscheme", 1), ERROR_SUCCESS);

    ReloadRegistry();

    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, L"software\\ZANTHERA\\general", L"DIMENSIONSCHEME"), 1u);
    const std::string file = ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER"));
    EXPECT_NE(file.find("key \"Software\" \"Zanthera\" \"General\""), std::string::npos) << file;
    EXPECT_EQ(file.find("GENERAL"), std::string::npos) << file;
}

TEST_F(WindowsRegistry, TextSizesCountUtf16BytesWithTerminator) {
    struct Case {
        std::wstring text;
        DWORD bufferBytes;
        LONG expected;
        DWORD expectedSize;
    };
    // The boundary lies at the 256-byte buffer: 127 characters and the terminator take exactly 256
    // bytes and fit, while 128 need 258 and are refused. Seven bytes are one short of the 8 that
    // abc needs. In every row the expected size is the size required, also when the call fails.
    const std::vector<Case> cases = {
        {L"", 256, ERROR_SUCCESS, 2},
        {L"abc", 256, ERROR_SUCCESS, 8},
        {std::wstring(127, L'x'), 256, ERROR_SUCCESS, 256},
        {std::wstring(128, L'x'), 256, ERROR_MORE_DATA, 258},
        {L"\U0001F600", 256, ERROR_SUCCESS, 6},
        {L"abc", 7, ERROR_MORE_DATA, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        ASSERT_EQ(WriteText(HKEY_CURRENT_USER, L"Software\\Sizes", L"Text", c.text), ERROR_SUCCESS);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Sizes", 0, KEY_READ, &key), ERROR_SUCCESS);

        // A query without a data buffer succeeds and reports only the size, which lets a caller
        // allocate before reading.
        DWORD sizeOnly = 0;
        EXPECT_EQ(RegQueryValueExW(key, L"Text", nullptr, nullptr, nullptr, &sizeOnly), ERROR_SUCCESS);
        EXPECT_EQ(sizeOnly, (winplatform::Utf16Length(c.text) + 1) * 2);

        // The buffer holds bufferBytes / 2 characters; the sentinels after them must stay.
        std::vector<wchar_t> buffer(c.bufferBytes / 2 + 4, L'#');
        DWORD size = c.bufferBytes;
        EXPECT_EQ(RegQueryValueExW(key, L"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size),
                  c.expected);
        EXPECT_EQ(size, c.expectedSize);
        if (c.expected == ERROR_SUCCESS) {
            EXPECT_EQ(std::wstring(buffer.data()), c.text);
        }
        // Integer division covers the odd case: 7 bytes allow 3 whole characters, so the check
        // starts at index 3.
        for (std::size_t i = c.bufferBytes / 2; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], L'#') << i;
        RegCloseKey(key);
    }
}

TEST_F(WindowsRegistry, SetTextEndsAtTerminatorOrAtSizeBudget) {
    struct Case {
        std::wstring data;
        DWORD bytes;
        std::wstring stored;
    };
    // The byte count is a budget of UTF-16 units, and a terminator inside it ends the text early.
    // Four bytes are two units and keep Za. Six bytes are three units: the first emoji uses two
    // and the second does not fit into the one left, so it is dropped whole. Two bytes hold only
    // half an emoji and store an empty text.
    const std::vector<Case> cases = {
        {L"Zanthera", 18, L"Zanthera"},
        {L"Zanthera", 9 * sizeof(wchar_t), L"Zanthera"}, // sizeof(wchar_t) sizes overshoot; the terminator ends it
        {L"Zanthera", 4, L"Za"},
        {L"Zanthera", 0, L""},
        {L"\U0001F600\U0001F600", 6, L"\U0001F600"},
        {L"\U0001F600", 2, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Budget", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.data.c_str()), c.bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(ReadText(HKEY_CURRENT_USER, L"Software\\Budget", L"Text"), c.stored);
    }
}

TEST_F(WindowsRegistry, CallsAnswerWindowsErrorCodes) {
    HKEY readOnly = nullptr;
    HKEY writeOnly = nullptr;
    // Number is stored in the Child key and not in Codes, where both handles below point. Child
    // also gives Codes a sub-key for the refused deletion.
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\Codes\\Child", L"Number", 5), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Codes", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Codes", 0, KEY_SET_VALUE, &writeOnly), ERROR_SUCCESS);
    const DWORD number = 7;
    const auto* bytes = reinterpret_cast<const BYTE*>(&number);
    DWORD reserved = 0;
    DWORD size = 4;
    DWORD out = 0;
    HKEY opened = nullptr;

    struct Case {
        const char* what;
        LONG actual;
        LONG expected;
    };
    // The calls run in order while this list is being built, and the loop afterwards only
    // compares. Since Codes has no value called Number, the rows that use that name also fix the
    // order of checks: bad arguments and missing rights are reported before a missing value. Later
    // rows rely on the two handles still being open.
    const std::vector<Case> cases = {
        {"missing key", RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Missing", 0, KEY_READ, &opened),
         ERROR_FILE_NOT_FOUND},
        {"missing value", RegQueryValueExW(readOnly, L"Missing", nullptr, nullptr, nullptr, &size),
         ERROR_FILE_NOT_FOUND},
        {"empty path step", RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\\\Codes", 0, KEY_READ, &opened),
         ERROR_BAD_PATHNAME},
        {"leading backslash", RegOpenKeyExW(HKEY_CURRENT_USER, L"\\Software", 0, KEY_READ, &opened),
         ERROR_BAD_PATHNAME},
        {"unknown handle", RegQueryValueExW(reinterpret_cast<HKEY>(0x1234), L"Number", nullptr, nullptr, nullptr,
                                            &size),
         ERROR_INVALID_HANDLE},
        {"other hive", RegOpenKeyExW(HKEY_CLASSES_ROOT, L"Software", 0, KEY_READ, &opened), ERROR_INVALID_HANDLE},
        {"no result pointer", RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, nullptr),
         ERROR_INVALID_PARAMETER},
        {"reserved argument", RegQueryValueExW(readOnly, L"Number", &reserved, nullptr, nullptr, &size),
         ERROR_INVALID_PARAMETER},
        {"data without size", RegQueryValueExW(readOnly, L"Number", nullptr, nullptr,
                                               reinterpret_cast<BYTE*>(&out), nullptr),
         ERROR_INVALID_PARAMETER},
        {"binary kind", RegSetValueExW(writeOnly, L"Blob", 0, REG_BINARY, bytes, 4), ERROR_INVALID_PARAMETER},
        {"expandable text kind", RegSetValueExW(writeOnly, L"Path", 0, REG_EXPAND_SZ, bytes, 4),
         ERROR_INVALID_PARAMETER},
        {"short dword", RegSetValueExW(writeOnly, L"Number", 0, REG_DWORD, bytes, 2), ERROR_INVALID_PARAMETER},
        {"write through read handle", RegSetValueExW(readOnly, L"Number", 0, REG_DWORD, bytes, 4),
         ERROR_ACCESS_DENIED},
        {"delete through read handle", RegDeleteValueW(readOnly, L"Number"), ERROR_ACCESS_DENIED},
        {"read through write handle", RegQueryValueExW(writeOnly, L"Number", nullptr, nullptr, nullptr, &size),
         ERROR_ACCESS_DENIED},
        {"create below read handle",
         RegCreateKeyExW(readOnly, L"New", 0, nullptr, 0, KEY_READ, nullptr, &opened, nullptr), ERROR_ACCESS_DENIED},
        {"delete key with sub-keys", RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Codes"), ERROR_ACCESS_DENIED},
        {"delete missing key", RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Codes\\Nothing"), ERROR_FILE_NOT_FOUND},
        {"delete missing value", RegDeleteValueW(writeOnly, L"Nothing"), ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    // The rows that pass this pointer all fail, and a failed open or create must not leave a
    // handle in it.
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    // A handle is dead after its first close, and closing it again is reported as an error.
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    RegCloseKey(writeOnly);
}

TEST_F(WindowsRegistry, HandleOfDeletedKeyAnswersKeyDeleted) {
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\Doomed", L"Number", 1), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Doomed", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The key is deleted while a handle to it is still open. The handle stays known, so later
    // calls answer that the key was deleted and not that the handle is invalid.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Doomed"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Number", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    const DWORD number = 2;
    EXPECT_EQ(RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_KEY_DELETED);
    RegCloseKey(key);
    // After a reload the value must still be missing: the refused write through the old handle may
    // not have brought the key back.
    ReloadRegistry();
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, L"Software\\Doomed", L"Number"), std::nullopt);
}

TEST_F(WindowsRegistry, CreateKeyReportsWhetherItWasNew) {
    DWORD disposition = 0;
    HKEY key = nullptr;
    // Both A and B are missing, so one call creates the whole chain. No value is written, yet the
    // keys must survive the reload below.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\A\\B", 0, nullptr, 0, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    ReloadRegistry();
    // The other spelling has to find the stored key; otherwise a second one would be created and
    // reported as new.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\a\\b", 0, nullptr, 0, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
}

TEST_F(WindowsRegistry, NamesAndTextsWithQuotesEscapesAndNonAsciiSurviveTheFile) {
    // The store is a text file with quoted names on separate lines, so quotes, tabs, line breaks
    // and control characters have to be escaped to come back intact. The value name below contains
    // the literal characters of an escape sequence, which must not turn into the letter A.
    const wchar_t* const path = L"Software\\Key \"quoted\" é\\Tab\there";
    const std::wstring text = L"line one\nline two\t\\ \"quoted\" \x01 end \U0001F600";
    ASSERT_EQ(WriteText(HKEY_CURRENT_USER, path, L"Name with \\u{41} and \"", text), ERROR_SUCCESS);
    ReloadRegistry();
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, path, L"Name with \\u{41} and \""), text);
}

TEST_F(WindowsRegistry, CorruptFileGivesErrorAndStaysByteForByte) {
    const std::string corrupt = "korvath-registry 1\nkey \"Software\"\nvalue \"Count\" dword twelve\n";
    m_store.Write("HKEY_CURRENT_USER.reg.txt", corrupt);
    ASSERT_EQ(WriteNumber(HKEY_LOCAL_MACHINE, L"Software\\Zanthera", L"Level", 2), ERROR_SUCCESS);

    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_BADDB);
    // The write already fails when the key is opened, so the damaged file is never replaced by a
    // new one.
    EXPECT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\Zanthera", L"Level", 1), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Zanthera"), ERROR_BADDB);
    const std::string message = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER")), corrupt);
    const std::string file = HiveFile("HKEY_CURRENT_USER");
    const std::size_t first = message.find(file);
    ASSERT_NE(first, std::string::npos) << message;
    // Three calls failed above, but the file may be named only once, so the first failure is
    // reported and the repeats stay silent.
    EXPECT_EQ(message.find(file, first + 1), std::string::npos) << "reported once: " << message;
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_EQ(ReadNumber(HKEY_LOCAL_MACHINE, L"Software\\Zanthera", L"Level"), 2u) << "other hives go on";
    // Writes go through a temporary file with .tmp- in its name; finding none shows that the
    // refused calls did not even begin to write.
    for (const auto& entry : std::filesystem::directory_iterator(m_store.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "nothing was written";

    // Once the user moves the file away the hive starts afresh, and the moved file is untouched.
    std::filesystem::rename(file, file + ".broken");
    // No reload is requested here: the store has to notice by itself that the damaged file has
    // gone.
    EXPECT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\Zanthera", L"Level", 1), ERROR_SUCCESS);
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, L"Software\\Zanthera", L"Level"), 1u);
    EXPECT_EQ(ScratchFolder::Read(file + ".broken"), corrupt);
}

TEST_F(WindowsRegistry, EveryKindOfDamageIsRefused) {
    // Each entry breaks one rule of the format. Among the less visible ones, 4294967296 is one
    // more than a DWORD can hold, the doubled backslash decodes to a path separator inside a
    // single key name, d800 is half of a surrogate pair, and the two values A and a are duplicates
    // because names ignore case. An empty file is damage too, unlike a missing one, which is a new
    // store.
    const std::vector<std::string> damaged = {
        "",
        "korvath-registry 2\n",
        "not a registry\nkey \"Software\"\n",
        "korvath-registry 1\nkey \"Software\n",
        "korvath-registry 1\nkey Software\n",
        "korvath-registry 1\nkey \"\"\n",
        "korvath-registry 1\nkey \"Soft\\\\ware\"\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" qword 1\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" dword 4294967296\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" dword -1\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" sz unquoted\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" sz \"x\\q\"\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" sz \"x\\u{d800}\"\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" sz \"\xff\xfe\"\n",
        "korvath-registry 1\nkey \"Software\"\nvalue \"A\" dword 1\nvalue \"a\" dword 2\n",
        "korvath-registry 1\nsetting \"A\"\n",
    };
    const std::string file = HiveFile("HKEY_CURRENT_USER");
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        m_store.Write("HKEY_CURRENT_USER.reg.txt", content);
        // Each content must be judged afresh, and its message printed again, so the state left by
        // the previous entry is dropped first.
        ReloadRegistry();
        testing::internal::CaptureStderr();
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_BADDB);
        EXPECT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software", L"A", 1), ERROR_BADDB);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("corrupt"), std::string::npos);
        // A refused write must leave the damaged file as it is, so that its content can still be
        // rescued.
        EXPECT_EQ(ScratchFolder::Read(file), content);
    }
}

TEST_F(WindowsRegistry, UnreadableFileIsRefusedAndKept) {
    // A directory in the file's place cannot be read by any user, root included, so the test does
    // not depend on permissions. The answer differs from that for damage: here no content was
    // obtained at all.
    std::filesystem::create_directory(HiveFile("HKEY_CURRENT_USER"));
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_CANTREAD);
    EXPECT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software", L"A", 1), ERROR_CANTREAD);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(HiveFile("HKEY_CURRENT_USER")));
}

TEST_F(WindowsRegistry, HiveFileIsReadOnlyWhenItIsARegularFileOfBoundedSize) {
    m_store.Write("good.reg.txt", "korvath-registry 1\n");
    // Opening a FIFO for reading normally waits until a writer appears, so a reader that did not
    // guard against this would hang the test.
    ASSERT_EQ(mkfifo(m_store.File("fifo.reg.txt").c_str(), 0600), 0);
    // Sparse: the size is there without the disk space.
    m_store.Write("huge.reg.txt", "");
    // 17 << 20 is 17 MiB, one more than the limit named in the expected reason.
    ASSERT_EQ(truncate(m_store.File("huge.reg.txt").c_str(), 17 << 20), 0);
    struct Case {
        std::string path;
        LONG expected;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {m_store.File("good.reg.txt"), ERROR_SUCCESS, ""},
        {m_store.File("missing.reg.txt"), ERROR_FILE_NOT_FOUND, "No such file"},
        {m_store.File("fifo.reg.txt"), ERROR_CANTREAD, "not a regular file"},
        {"/dev/zero", ERROR_CANTREAD, "not a regular file"},
        {m_store.Path(), ERROR_CANTREAD, "not a regular file"},
        {m_store.File("huge.reg.txt"), ERROR_BADDB, "larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand to show that a failed read empties the text and leaves nothing old for
        // the caller to take as the hive's content.
        std::string content = "left over";
        std::string reason;
        EXPECT_EQ(winplatform::ReadRegistryHiveFile(c.path, content, reason), c.expected);
        EXPECT_EQ(content, c.expected == ERROR_SUCCESS ? "korvath-registry 1\n" : "");
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }

    // The store itself neither waits on a FIFO in a hive's place nor takes it for a hive.
    std::filesystem::rename(m_store.File("fifo.reg.txt"), HiveFile("HKEY_CURRENT_USER"));
    ReloadRegistry();
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_CANTREAD);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
}

TEST_F(WindowsRegistry, CrashBeforeRenameLeavesPreviousStoreReadable) {
    ASSERT_EQ(WriteText(HKEY_CURRENT_USER, kSettingsKey, L"Name", L"old"), ERROR_SUCCESS);
    const std::string before = ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER"));

    std::string leftover;
    // The hook receives the path of the temporary file once it is written and before it replaces
    // the hive file. Returning false stops the write there, which leaves the disk as a crash at
    // that moment would.
    winplatform::SetRegistryWriteHook([&](const std::string& temporary) {
        leftover = temporary;
        return false;
    });
    EXPECT_EQ(WriteText(HKEY_CURRENT_USER, kSettingsKey, L"Name", L"new"), ERROR_CANTWRITE);
    winplatform::SetRegistryWriteHook(nullptr);

    // The failed write must not stay in memory either, or the program would work with a value that
    // vanishes at the next start.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kSettingsKey, L"Name"), L"old") << "memory keeps what the file has";
    ASSERT_FALSE(leftover.empty());
    EXPECT_TRUE(std::filesystem::exists(leftover));
    // The new text did reach the temporary file, so the write was stopped between writing and
    // renaming and not earlier.
    EXPECT_NE(ScratchFolder::Read(leftover).find("\"new\""), std::string::npos);
    EXPECT_EQ(ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER")), before);

    ReloadRegistry();
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kSettingsKey, L"Name"), L"old");
    // The leftover file must not block later writes.
    EXPECT_EQ(WriteText(HKEY_CURRENT_USER, kSettingsKey, L"Name", L"newer"), ERROR_SUCCESS);
    ReloadRegistry();
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kSettingsKey, L"Name"), L"newer");
}

TEST_F(WindowsRegistry, LeftoverTemporaryFileIsIgnored) {
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, kSettingsKey, L"Number", 4), ERROR_SUCCESS);
    // The content breaks off inside a quoted name and would count as damage if it were read, so
    // the successful read below shows that only the exact hive file name is used.
    m_store.Write("HKEY_CURRENT_USER.reg.txt.tmp-a1b2c3", "korvath-registry 1\nvalue \"half wri");
    ReloadRegistry();
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSettingsKey, L"Number"), 4u);
}

TEST_F(WindowsRegistry, ChangeOfTheFileByAnotherProcessIsSeen) {
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, kSettingsKey, L"Number", 4), ERROR_SUCCESS);
    std::string content = ScratchFolder::Read(HiveFile("HKEY_CURRENT_USER"));
    // Both texts are seven characters long, so the file keeps its size and a change in size cannot
    // be what gives the edit away.
    content.replace(content.find("dword 4"), 7, "dword 9");
    m_store.Write("other-process", content);
    // Renaming a finished file over the hive swaps it in one step, as the store's own writes do.
    // No reload follows: the next read has to notice the change by itself.
    std::filesystem::rename(m_store.File("other-process"), HiveFile("HKEY_CURRENT_USER"));

    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSettingsKey, L"Number"), 9u);
    // This write touches another value. If it were built on the earlier content in memory, it
    // would put the 4 back into the file.
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, kSettingsKey, L"Other", 1), ERROR_SUCCESS);
    ReloadRegistry();
    EXPECT_EQ(ReadNumber(HKEY_CURRENT_USER, kSettingsKey, L"Number"), 9u) << "a write keeps the other's change";
}

TEST_F(WindowsRegistry, StoreFolderFollowsTheEnvironment) {
    EXPECT_EQ(winplatform::RegistryDirectory(), m_store.Path());
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::optional<std::string> previous = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    // With its own variable gone the store falls back to a korvath folder below XDG_CONFIG_HOME.
    // The fixture restores this variable, so the test only has to look after the other one.
    unsetenv("KORVATH_REGISTRY_DIR");
    setenv("XDG_CONFIG_HOME", m_store.File("config").c_str(), 1);
    ReloadRegistry();
    EXPECT_EQ(winplatform::RegistryDirectory(), m_store.File("config") + "/korvath");
    // Nothing here creates the config folder, so the first write has to make the missing folders.
    ASSERT_EQ(WriteNumber(HKEY_CURRENT_USER, L"Software\\X", L"N", 1), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(m_store.File("config/korvath/HKEY_CURRENT_USER.reg.txt")));
    if (previous) {
        setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace

namespace {

// A tear-down puts back the store folder the process was given, or none when it had none.
TEST(SavedEnvironmentVariable, RestoresTheValueOfConstructionOrItsAbsence) {
    const char* const name = "KORVATH_SAVED_VARIABLE_PROBE";
    // An empty value and no value are separate cases: restoring must not turn one into the other.
    const std::optional<std::string> cases[] = {std::string("/given/by/ctest"), std::string(), std::nullopt};
    for (const auto& given : cases) {
        SCOPED_TRACE(given ? "set to '" + *given + "'" : "not set");
        if (given)
            setenv(name, given->c_str(), 1);
        else
            unsetenv(name);
        {
            // The guard is created after the variable has its starting state, because it remembers
            // what it finds on construction. The inner block ends its life before the last checks.
            testsupport::SavedEnvironmentVariable saved(name);
            saved.Set("/scratch/store");
            EXPECT_STREQ(std::getenv(name), "/scratch/store");
            saved.Restore();
            const char* now = std::getenv(name);
            ASSERT_EQ(now != nullptr, given.has_value());
            if (given) {
                EXPECT_EQ(std::string(now), *given);
            }
            // Changes the variable again after the restore, so that the destructor has something
            // to undo.
            saved.Set("/another/store");
        }
        const char* after = std::getenv(name);
        ASSERT_EQ(after != nullptr, given.has_value()) << "the destructor restores as well";
        if (given) {
            EXPECT_EQ(std::string(after), *given);
        }
    }
    // The last case already leaves the variable unset; this keeps the probe name out of later
    // tests even if the cases are reordered.
    unsetenv(name);
}

TEST_F(WindowsRegistry, AStoreThatCannotBeWrittenSaysWhyAndTheWriteFails) {
    // A regular file where a folder of the store's path belongs: no permission stops root,
    // this stops anyone.
    m_store.Write("plain-file", "");
    // The two rows fail at different points: in the first the folder's own path is a file, in the
    // second a file stands where the parent should be, so the folder cannot be made.
    const struct {
        const char* name;
        std::string folder;
        const char* says;
    } cases[] = {
        {"a file in place of the folder", m_store.File("plain-file"), "is no folder"},
        {"a file in place of a folder above it", m_store.File("plain-file/korvath"), "cannot be created"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_registryDir.Set(c.folder);
        ReloadRegistry();
        // Nothing has been written to this folder yet, so no problem is known. In the second round
        // this also shows that the text from the first is gone.
        EXPECT_EQ(winplatform::RegistryWriteProblem(), "");
        testing::internal::CaptureStderr();
        EXPECT_NE(WriteNumber(HKEY_CURRENT_USER, kSettingsKey, L"Units", 1), ERROR_SUCCESS);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string problem = winplatform::RegistryWriteProblem();
        EXPECT_NE(problem.find("the settings folder " + c.folder), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        // The problem is kept for the program to ask for and also printed, with the same wording
        // in both places.
        EXPECT_NE(said.find(problem), std::string::npos) << "not said on standard error: " << said;
    }
    // A write that succeeds clears it.
    m_registryDir.Set(m_store.Path());
    ReloadRegistry();
    EXPECT_EQ(WriteNumber(HKEY_CURRENT_USER, kSettingsKey, L"Units", 1), ERROR_SUCCESS);
    EXPECT_EQ(winplatform::RegistryWriteProblem(), "");
}

} // namespace
