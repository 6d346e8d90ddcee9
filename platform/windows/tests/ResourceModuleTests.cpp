// Resource libraries: loading the text tables, string look-ups with Windows semantics,
// dialog and bitmap ids, and corrupt tables.
#include "platform/windows/ResourceModule.h"

#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the Windows resource calls against small text tables written to a scratch folder. The
// fixture stores one table as KVRESU.DLL, loads it as a data file and keeps the module handle,
// through which its tests ask for strings, ids and bitmap formats. Corrupt tables are written
// beside it as BAD.DLL and have to be refused. A last test without the fixture loads the libraries
// in the language folder beside the running program. The counts, ids and sizes expected by the
// fixture tests come from this table, so the two must change together.
const char* const kTable =
    "korvath-resources 1\n"
    "# comment\n"
    "\n"
    "26000\tKorvath\n"
    "32952\tTab\\there\\nnext line \\\\ back, 100%% sure\r\n"
    "65535\tLast \xc3\xa9\n"
    "40000\t\n"
    "dialog\t101\n"
    "menu\t245\n"
    "bitmap\t225\n"
    "bitmap\t226\t40x12x8\n";

class WindowsResourceModule : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which is
    // why TearDown has to cope with a null handle.
    void SetUp() override {
        m_folder.Write("KVRESU.DLL", kTable);
        m_module = LoadLibraryExW(Path(L"KVRESU.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << GetLastError();
    }
    // A test that releases the module itself sets m_module to null, so the handle is not freed a
    // second time here.
    void TearDown() override {
        if (m_module != nullptr) FreeLibrary(m_module);
    }

    std::wstring Path(const wchar_t* name) const {
        return winplatform::ToWindowsPath(m_folder.Path()) + L"\\" + name;
    }

    // The folder outlives the module: TearDown frees the library first, and the files go only when
    // the fixture is destroyed.
    ScratchFolder m_folder;
    HMODULE m_module = nullptr;
};

TEST_F(WindowsResourceModule, StringsAreCopiedOrCutAsOnWindows) {
    struct Case {
        UINT id;
        int bufferMax;
        int expectedCount;
        std::wstring expectedText;
    };
    // The buffer size counts the terminator: "Korvath" fits in 8 with a count of 7, size 4 leaves
    // "Kor" and a count of 3, and size 1 leaves only the terminator. In entry 32952 the escapes
    // become a tab, a newline and one backslash, while "%%" stays as two characters and the
    // carriage return at the line end is dropped, which gives 37. An entry with empty text (40000)
    // and an undeclared id (12345) give the same answer.
    const std::vector<Case> cases = {
        {26000, 64, 7, L"Korvath"},
        {26000, 8, 7, L"Korvath"},
        {26000, 4, 3, L"Kor"},
        {26000, 1, 0, L""},
        {32952, 64, 37, L"Tab\there\nnext line \\ back, 100%% sure"},
        {65535, 64, 6, L"Last \u00e9"},
        {40000, 64, 0, L""},
        {12345, 64, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Two extra '#' elements stand behind the size that is passed on, so a write one past the
        // end changes buffer[bufferMax].
        std::vector<wchar_t> buffer(c.bufferMax + 2, L'#');
        EXPECT_EQ(LoadStringW(m_module, c.id, buffer.data(), c.bufferMax), c.expectedCount);
        EXPECT_EQ(std::wstring(buffer.data()), c.expectedText);
        EXPECT_EQ(buffer[c.bufferMax], L'#') << "nothing written past the buffer";
    }
}

TEST_F(WindowsResourceModule, ZeroBufferSizeGivesPointerToTheString) {
    const wchar_t* text = nullptr;
    // With size 0 the buffer argument is the address of a pointer, which the call sets to the
    // stored text. The text is then read by the returned count, as Windows promises no terminator
    // there.
    EXPECT_EQ(LoadStringW(m_module, 26000, reinterpret_cast<LPWSTR>(&text), 0), 7);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text, 7), L"Korvath");
    // The pointer still holds the address from the first call, so finding null proves that a
    // failed look-up clears it.
    EXPECT_EQ(LoadStringW(m_module, 12345, reinterpret_cast<LPWSTR>(&text), 0), 0);
    EXPECT_EQ(text, nullptr);
}

// Ids are looked up by kind: 225 is declared as a bitmap and must not be found as a dialog.
TEST_F(WindowsResourceModule, DialogMenuAndBitmapIdsAreDeclared) {
    EXPECT_TRUE(winplatform::ModuleHasDialog(m_module, 101));
    EXPECT_FALSE(winplatform::ModuleHasDialog(m_module, 225));
    EXPECT_TRUE(winplatform::ModuleHasBitmap(m_module, 225));
    EXPECT_FALSE(winplatform::ModuleHasBitmap(m_module, 101));
    EXPECT_TRUE(winplatform::ModuleHasMenu(m_module, 245));
    EXPECT_FALSE(winplatform::ModuleHasMenu(m_module, 101));
}

TEST_F(WindowsResourceModule, ModuleIsFoundByNameUntilItsLastRelease) {
    // The look-up takes the bare file name and ignores case; the file was written as KVRESU.DLL.
    EXPECT_EQ(GetModuleHandleW(L"kvresu.dll"), m_module);
    wchar_t fileName[4096];
    GetModuleFileNameW(m_module, fileName, 4096);
    EXPECT_EQ(std::wstring(fileName), Path(L"KVRESU.DLL"));
    EXPECT_EQ(GetProcAddress(m_module, "LoadStringW"), nullptr);

    // Loading the same path again returns the same handle and adds a reference. Releasing that
    // reference must leave the strings readable through m_module.
    HMODULE again = LoadLibraryW(Path(L"KVRESU.DLL").c_str());
    EXPECT_EQ(again, m_module) << "LoadLibraryW opens a resource library too";
    EXPECT_TRUE(FreeLibrary(again));
    wchar_t buffer[16];
    EXPECT_EQ(LoadStringW(m_module, 26000, buffer, 16), 7);

    // This is the last reference, so the strings, the bitmap ids and the look-up by name must all
    // stop answering.
    EXPECT_TRUE(FreeLibrary(m_module));
    EXPECT_EQ(LoadStringW(m_module, 26000, buffer, 16), 0) << "a freed module has no strings";
    EXPECT_FALSE(winplatform::ModuleHasBitmap(m_module, 225));
    EXPECT_EQ(GetModuleHandleW(L"KVRESU.DLL"), nullptr);
    m_module = nullptr;
}

TEST_F(WindowsResourceModule, OtherHandlesHaveNoStrings) {
    // The buffer starts with text so that the empty string found afterwards shows that the call
    // wrote a terminator even without a module.
    wchar_t buffer[16] = L"untouched";
    EXPECT_EQ(LoadStringW(nullptr, 26000, buffer, 16), 0);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(0x4321), 26000, buffer, 16), 0);
    EXPECT_EQ(LoadStringW(m_module, 26000, nullptr, 16), 0);
    EXPECT_EQ(LoadStringW(m_module, 26000, buffer, -1), 0);
}

TEST_F(WindowsResourceModule, BitmapsDeclareTheirSizeAndDepthOrTakeSixteenSquareOf24Bits) {
    LONG width = 0;
    LONG height = 0;
    WORD bits = 0;
    ASSERT_TRUE(winplatform::GetModuleBitmapFormat(m_module, 226, width, height, bits));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 12);
    EXPECT_EQ(bits, 8);
    // The variables still hold 40, 12 and 8 from bitmap 226, so 16, 16 and 24 can only come from
    // this call.
    ASSERT_TRUE(winplatform::GetModuleBitmapFormat(m_module, 225, width, height, bits));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(bits, 24);
    EXPECT_FALSE(winplatform::GetModuleBitmapFormat(m_module, 227, width, height, bits));
    EXPECT_TRUE(winplatform::ModuleHasBitmap(m_module, 226));
}

TEST_F(WindowsResourceModule, CorruptTableFailsToLoadWithLineNumber) {
    struct Case {
        std::string content;
        const char* expectedReason;
    };
    const std::vector<Case> cases = {
        {"korvath-resources 1\n26000 Korvath\n", "line 2"},
        {"korvath-resources 1\n0\tzero\n", "line 2"},
        {"korvath-resources 1\n65536\ttoo big\n", "line 2"},
        {"korvath-resources 1\nabc\tword\n", "line 2"},
        {"korvath-resources 1\n1\tone\n1\tagain\n", "line 3"},
        {"korvath-resources 1\n1\tbad \\q escape\n", "line 2"},
        {"korvath-resources 1\n1\tends in \\\n", "line 2"},
        {"korvath-resources 1\n1\t\xff\xfe\n", "line 2"},
        {"korvath-resources 1\ndialog\t101\ndialog\t101\n", "line 3"},
        {"korvath-resources 1\nmenu\t245\nmenu\t245\n", "line 3"},
        {"korvath-resources 1\nmenu\t0\n", "line 2"},
        {"korvath-resources 1\nbitmap\tx\n", "line 2"},
        {"korvath-resources 1\nbitmap\t5\t16x16\n", "line 2"},
        {"korvath-resources 1\nbitmap\t5\t16x16x7\n", "line 2"},
        {"korvath-resources 1\nbitmap\t5\t0x16x8\n", "line 2"},
        {"korvath-resources 1\nbitmap\t5\t16x16x8x1\n", "line 2"},
        {"korvath-resources 1\nbitmap\t5\nbitmap\t5\t2x2x1\n", "line 3"},
        {"korvath-resources 1 extra\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        m_folder.Write("BAD.DLL", c.content);
        testing::internal::CaptureStderr();
        // Clearing the last error keeps a code left by the previous case from passing for this
        // one.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryExW(Path(L"BAD.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
        const std::string message = testing::internal::GetCapturedStderr();
        if (c.expectedReason != nullptr) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
            EXPECT_NE(message.find(c.expectedReason), std::string::npos) << message;
            EXPECT_NE(message.find("BAD.DLL"), std::string::npos) << message;
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << "no resource library at all";
        }
    }
    EXPECT_EQ(LoadLibraryExW(Path(L"MISSING.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(WindowsShippedResources, LibrariesLoadFromTheLanguageFolderBesideTheLoader) {
    // Composed as the environment library composes it: loader folder + "..\lang\<language>\".
    wchar_t program[4096];
    const DWORD length = GetModuleFileNameW(nullptr, program, 4096);
    // The +1 keeps the trailing backslash, so the relative part can be appended directly:
    // "\a\b\prog" becomes "\a\b\".
    const std::wstring folder = std::wstring(program, length).substr(0, std::wstring(program).rfind(L'\\') + 1);
    for (const wchar_t* name : {L"KVRESU.DLL", L"KVTRESU.DLL"}) {
        const std::wstring path = folder + L"..\\lang\\english\\" + name;
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << winplatform::ToPosixPath(path);
        FreeLibrary(module);
    }
    HMODULE resources = LoadLibraryW((folder + L"..\\lang\\english\\KVRESU.DLL").c_str());
    wchar_t caption[64];
    EXPECT_GT(LoadStringW(resources, 26000, caption, 64), 0) << "the message caption";
    FreeLibrary(resources);
}

} // namespace
