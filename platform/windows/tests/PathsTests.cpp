// Windows path strings: splitting, mapping to POSIX paths, folders and files.
#include "platform/windows/Paths.h"

#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using winplatform::ToPosixPath;
using winplatform::ToWindowsPath;

// Checks how Windows path strings are split, how they translate to and from POSIX paths, and how
// the folder and file calls behave on top of that translation. The first tests work mainly on
// strings; the later ones use a fixture that points TMPDIR at a scratch folder, create things
// through Windows paths and look for them at the matching POSIX place. Failing calls are checked
// by return value and, in many cases, by last error.
TEST(WindowsPaths, SplitPathGivesDriveDirectoryNameAndExtension) {
    struct Case {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* dir;
        const wchar_t* fname;
        const wchar_t* ext;
    };
    // Only a letter with a colon counts as a drive, so a server share goes wholly into the
    // directory part. The extension starts at the last dot of the file part: archive.tar.gz splits
    // into archive.tar and .gz, the dot in dir.x\file is ignored, and .hidden is all extension
    // with an empty name.
    const std::vector<Case> cases = {
        {L"D:\\app\\addin\\KORVAX.DLL", L"D:", L"\\app\\addin\\", L"KORVAX", L".DLL"},
        {L"\\\\server\\share\\KORVAX.DLL", L"", L"\\\\server\\share\\", L"KORVAX", L".DLL"},
        {L"\\work\\bin\\korvath", L"", L"\\work\\bin\\", L"korvath", L""},
        {L"C:KORVAX.DLL", L"C:", L"", L"KORVAX", L".DLL"},
        {L"C:", L"C:", L"", L"", L""},
        {L"dir.x\\file", L"", L"dir.x\\", L"file", L""},
        {L"a/b/archive.tar.gz", L"", L"a/b/", L"archive.tar", L".gz"},
        {L"folder\\.hidden", L"", L"folder\\", L"", L".hidden"},
        {L"name.", L"", L"", L"name", L"."},
        {L"", L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(winplatform::WideToUtf8(c.path));
        wchar_t drive[_MAX_DRIVE];
        wchar_t dir[_MAX_DIR];
        wchar_t fname[_MAX_FNAME];
        wchar_t ext[_MAX_EXT];
        _wsplitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(WindowsPaths, SplitPathCutsLongPartsAndSkipsNullOutputs) {
    const std::wstring longName = L"C:\\dir\\" + std::wstring(300, L'n') + L"." + std::wstring(300, L'e');
    wchar_t fname[_MAX_FNAME];
    wchar_t ext[_MAX_EXT];
    _wsplitpath(longName.c_str(), nullptr, nullptr, fname, ext);
    // Each part is cut to its buffer with room for the terminator. The extension also spends one
    // place on its dot, so _MAX_EXT - 2 letters of the 300 remain.
    EXPECT_EQ(std::wstring(fname), std::wstring(_MAX_FNAME - 1, L'n'));
    EXPECT_EQ(std::wstring(ext), L"." + std::wstring(_MAX_EXT - 2, L'e'));
    // The buffer still holds the long name from the call above, so an empty result shows that a
    // null path really writes an empty part.
    _wsplitpath(nullptr, nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, L"");
}

TEST(WindowsPaths, WindowsPathMapsToPosixPathWhereAFileIsOpened) {
    struct Case {
        const wchar_t* windows;
        const char* posix;
    };
    // The drive is dropped, doubled separators collapse and dot steps are resolved in the text
    // alone. In the first case the .. step cancels addin, giving /app/lang/english/KVRESU.DLL. A
    // .. at the root disappears, but leading ones in a relative path stay because there is nothing
    // to cancel. A path that cancels out completely becomes a single dot, while an empty one stays
    // empty.
    const std::vector<Case> cases = {
        {L"D:\\app\\addin\\..\\lang\\english\\KVRESU.DLL", "/app/lang/english/KVRESU.DLL"},
        {L"\\work\\bin\\..\\lang\\\\english\\", "/work/lang/english/"},
        {L"\\tmp\\korvax\\Korvath-Options-Dump-12.txt", "/tmp/korvax/Korvath-Options-Dump-12.txt"},
        {L"C:relative\\x", "relative/x"},
        {L".\\Korvax\\Traxel.dll", "Korvax/Traxel.dll"},
        {L"..\\..\\x", "../../x"},
        {L"\\..\\x", "/x"},
        {L"a\\.\\b\\..\\c", "a/c"},
        {L"a\\..", "."},
        {L"/already/posix", "/already/posix"},
        {L"\\tmp\\caf\u00e9", "/tmp/caf\xc3\xa9"},
        {L"isold.txt", "isold.txt"},
        {L"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToPosixPath(c.windows), c.posix) << winplatform::WideToUtf8(c.windows);
    EXPECT_EQ(ToWindowsPath("/work/main/build/bin"), L"\\work\\main\\build\\bin");
    EXPECT_EQ(ToPosixPath(ToWindowsPath("/work/main/build/bin/KORVAX.DLL")), "/work/main/build/bin/KORVAX.DLL");
}

TEST(WindowsPaths, FileNamesThatAreNoValidUtf8KeepTheirBytes) {
    // POSIX file names are plain bytes. The second name holds bytes that are not valid UTF-8, and
    // they must still come back unchanged from the wide form, or such a file could not be opened
    // again.
    for (const std::string posix : {"/tmp/d\xc3\xafr/\xc3\xbcn\xc3\xaf.step", "/tmp/\xff\xfe/part\x80.step"}) {
        SCOPED_TRACE(posix);
        const std::wstring windows = ToWindowsPath(posix);
        EXPECT_EQ(windows.find(L'/'), std::wstring::npos);
        EXPECT_EQ(ToPosixPath(windows), posix);
    }
}

// Points TMPDIR at a scratch folder for the length of one test, so the temp-path calls can be
// checked against a known place.
class WindowsFolders : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tmp = std::getenv("TMPDIR")) m_savedTmp = tmp;
        setenv("TMPDIR", m_folder.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_savedTmp) {
            setenv("TMPDIR", m_savedTmp->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    // The translation comes after the join, so the name may itself contain backslashes, as in
    // missing\x.txt.
    std::wstring Windows(const std::string& name) const { return ToWindowsPath(m_folder.File(name)); }

    ScratchFolder m_folder;
    // Empty when TMPDIR was not set at all, which tells TearDown to remove the variable instead of
    // giving it an empty value.
    std::optional<std::string> m_savedTmp;
};

TEST_F(WindowsFolders, TempPathEndsInBackslashAndReportsTheSizeNeeded) {
    const std::wstring expected = ToWindowsPath(m_folder.Path()) + L"\\";
    wchar_t buffer[MAX_PATH];
    // On success the result is the length without the terminator; for a buffer that is too small
    // it is the size needed, terminator included. That is why the second call below expects one
    // more.
    EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), expected.size());
    EXPECT_EQ(std::wstring(buffer), expected);

    wchar_t tiny[4] = L"abc";
    EXPECT_EQ(GetTempPathW(4, tiny), expected.size() + 1);
    EXPECT_STREQ(tiny, L"abc") << "a too small buffer is left alone";
}

TEST_F(WindowsFolders, OptionsDumpFolderIsCreatedOnceAndWrittenThroughWindowsPaths) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The temp path already ends in a backslash, so the folder name is appended directly.
    const std::wstring folder = std::wstring(temp) + L"korvax";
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    const std::wstring file = folder + L"\\Korvath-Options-Dump-12.txt";
    std::FILE* out = _wfopen(file.c_str(), L"wt");
    ASSERT_NE(out, nullptr);
    std::fputs("Korvath Options\n", out);
    std::fclose(out);
    // Reading the file back by its POSIX path proves that the Windows path led to the intended
    // place.
    EXPECT_EQ(ScratchFolder::Read(m_folder.File("korvax/Korvath-Options-Dump-12.txt")), "Korvath Options\n");
    EXPECT_EQ(GetFileAttributesW(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(_wfopen(file.c_str(), L"q"), nullptr);
    EXPECT_EQ(_wfopen(Windows("missing\\x.txt").c_str(), L"r"), nullptr);
}

TEST_F(WindowsFolders, CreateDirectoryNeedsItsParent) {
    // The parent is absent too, so the error speaks of the path and not, as for a lone missing
    // name, of the file.
    EXPECT_FALSE(CreateDirectoryW(Windows("no\\such\\parent").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(CreateDirectoryW(L"", nullptr));
}

TEST_F(WindowsFolders, CurrentDirectoryRoundTrips) {
    wchar_t previous[4096];
    ASSERT_GT(GetCurrentDirectoryW(4096, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(ToWindowsPath(m_folder.Path()).c_str()));
    wchar_t current[4096];
    const DWORD length = GetCurrentDirectoryW(4096, current);
    // The system reports the current folder with symbolic links resolved, so the expected path has
    // to be made canonical first.
    EXPECT_EQ(std::wstring(current, length), ToWindowsPath(std::filesystem::canonical(m_folder.Path()).string()));
    EXPECT_EQ(GetCurrentDirectoryW(2, current), length + 1);
    EXPECT_FALSE(SetCurrentDirectoryW(Windows("missing").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // The current folder is shared by the whole process, so it is put back for the tests that
    // follow.
    EXPECT_TRUE(SetCurrentDirectoryW(previous));
}

} // namespace
