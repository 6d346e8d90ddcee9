// The hole-standards database built from the project's tables, read through the host's
// database library: the file search and its three rules, opening and closing, the catalogue
// walk and every standard-size look-up with the rows they find; and files that are no
// database (missing, empty, corrupt, locked) found as none.
#include "recognition/compound_holes/CHoleWizardDb.h"

#include "core/CKVFeatureControls.h"
#include "environment/CQBEnvApp.h"
#include "platform/host/HostController.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"
#include "tests/support/HostPreferenceSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.1415926535898;
constexpr double kMm = 0.001;
constexpr double kInch = 0.0254;

/// The database the build made, beside the test programs.
fs::path BuiltDatabase() {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(winplatform::ToPosixPath(program)).parent_path() / "holestandards" / "zqbrowser.zqtedb";
}

std::wstring WindowsPath(const fs::path& path) { return winplatform::ToWindowsPath(path.string()); }

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class HoleStandardsDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(BuiltDatabase())) << BuiltDatabase();
        CKVFeatureControls::GetInstance()->SetLengthUnit(2);
    }
    void TearDown() override { CKVFeatureControls::DiscardInstance(); }
    /// The database found through the host's preference, which names the build's folder.
    void FindBuilt() { ASSERT_EQ(m_db.FindDatabaseFile(m_host.Application()), 1); }
    void Inches() { CKVFeatureControls::GetInstance()->SetLengthUnit(3); }

    hoststandin::HostController m_host;
    CHoleWizardDb m_db;
};

using Items = std::vector<std::pair<std::wstring, int>>;

Items ItemsOf(const CHoleDbItemList& list) {
    Items items;
    for (const CHoleDbItem& item : list) items.emplace_back(item.GetName().str(), item.GetValue());
    return items;
}

TEST_F(HoleStandardsDb, TheHostPreferenceFindsTheBuiltDatabase) {
    FindBuilt();
    EXPECT_EQ(fs::path(winplatform::ToPosixPath(m_db.GetDbPath().str())), BuiltDatabase());
    EXPECT_EQ(m_db.IsOpen(), 0);
    EXPECT_EQ(m_db.Close(), 0);
    EXPECT_EQ(m_db.Open(), 1);
    EXPECT_EQ(m_db.Open(), 0);
    EXPECT_EQ(m_db.IsOpen(), 1);
    EXPECT_EQ(m_db.Close(), 1);
    EXPECT_EQ(m_db.IsOpen(), 0);
    // A search while the database is open finds it again.
    ASSERT_EQ(m_db.Open(), 1);
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 1);
}

TEST_F(HoleStandardsDb, TheCatalogueListsEachFamilysDataTablesInOrder) {
    FindBuilt();
    ASSERT_EQ(m_db.Open(), 1);
    struct Row {
        const wchar_t* standard;
        int family;
        Items tables;
    };
    const Row rows[] = {
        // The constants are the hole wizard's fastener-type numbers of each standard.
        {L"Ansi Metric", 4,
         {{L"AM_DATA_HW_DowelHole", 39},
          {L"AM_DATA_HW_DrillSizes", 39},
          {L"AM_DATA_HW_HelicoilTapDrills", 38},
          {L"AM_DATA_HW_ScrewClearances", 40},
          {L"AM_DATA_THRD", 41}}},
        {L"Ansi Metric", 1, {{L"AM_DATA_HW_CboreSocketHeadCapScrew", 33}}},
        {L"Ansi Metric", 2, {{L"AM_DATA_HW_CsinkFlatHeadSocketScrew", 35}, {L"AM_DATA_HW_CsinkSlottedFlatHeadScrew", 36}}},
        // The bottoming row's constant is -1: it is left out.
        {L"Ansi Metric", 8, {{L"AM_DATA_THRD", 43}}},
        {L"Ansi Metric", 16, {}},
        {L"Ansi Metric", 3, {}},
        // Only the metric tap-drill name becomes the thread table.
        {L"Ansi Inch", 8, {{L"AI_DATA_HW_TapDrills", 27}}},
        {L"Ansi Inch", 4, {{L"AI_DATA_HW_AllDrillSizes", 18}, {L"AI_DATA_HW_ScrewClearances", 22}, {L"AI_DATA_THRD", 23}}},
        {L"ISO", 16, {{L"ISO_DATA_HW_PipeTapDrills", 148}}},
        {L"No Such Standard", 4, {}},
        {L"Ansi Metric' OR '1' = '1", 4, {}},
    };
    for (const Row& row : rows) {
        CHoleDbItemList list;
        EXPECT_EQ(m_db.GetHoleDataTables(row.standard, row.family, list), row.tables.empty() ? 0 : 1)
            << row.family;
        EXPECT_EQ(ItemsOf(list), row.tables) << row.family;
    }
    CString table;
    EXPECT_EQ(m_db.GetScrewClearancesTable(L"Ansi Metric", table), 1);
    EXPECT_EQ(table.str(), L"AM_DATA_HW_ScrewClearances");
    EXPECT_EQ(m_db.GetScrewClearancesTable(L"Nowhere", table), 0);
}

TEST_F(HoleStandardsDb, DrillSizesComeFromTheFirstTableThatHasThem) {
    FindBuilt();
    struct Row {
        double diameter;
        int found;
        const wchar_t* size;
        int fit;
        int constant;
    };
    const Row rows[] = {
        {8.5 * kMm, 1, L"8.5", 1, 39},      // a drill size
        {5.5 * kMm, 1, L"5.5", 1, 39},      // a drill size and a normal clearance: drill sizes come first
        {6.6 * kMm, 1, L"M6", 1, 40},       // the normal clearance of M6
        {5.3 * kMm, 1, L"M5", 0, 40},       // close fit
        {5.8 * kMm, 1, L"M5", 2, 40},       // loose fit
        {11.0 * kMm, 1, L"M10", 1, 40},     // the normal clearance of M10
        // Between two fits of a size: a hole of that size would have another diameter.
        {5.4 * kMm, 0, L"", -7, -7},
        {5.7 * kMm, 0, L"", -7, -7},
        // Between the close and normal fit of M8, but the tap drill of the fine M10 thread.
        {8.8 * kMm, 1, L"M10x1.25", 1, 41},
        {6.3 * kMm, 1, L"M6x1.0", 1, 38},   // a helicoil tap drill
        {1.25 * kMm, 1, L"M1.6x0.35", 1, 41},  // a thread's tap drill
        {7.25 * kMm, 0, L"", -7, -7},       // a dowel hole only: never matched
        {5.9 * kMm, 0, L"", -7, -7},
    };
    for (const Row& row : rows) {
        CString size;
        int fit = -7, constant = -7;
        EXPECT_EQ(m_db.FindStandardDrillSize(row.diameter, size, fit, constant), row.found) << row.diameter;
        EXPECT_EQ(size.str(), row.size) << row.diameter;
        EXPECT_EQ(fit, row.fit) << row.diameter;
        EXPECT_EQ(constant, row.constant) << row.diameter;
    }
}

TEST_F(HoleStandardsDb, InchDocumentsMatchTheInchTables) {
    FindBuilt();
    Inches();
    CString size;
    int fit = -1, constant = -1;
    // 0.0254 m is 0.999999999996 in.
    EXPECT_EQ(m_db.FindStandardDrillSize(0.0254, size, fit, constant), 1);
    EXPECT_EQ(size.str(), L"1");
    EXPECT_EQ(constant, 18);
    EXPECT_EQ(m_db.FindStandardDrillSize(0.266 * kInch, size, fit, constant), 1);
    EXPECT_EQ(size.str(), L"1/4");
    EXPECT_EQ(fit, 1);
    EXPECT_EQ(constant, 22);
    EXPECT_EQ(m_db.FindStandardDrillSize(15 * kMm, size, fit, constant), 0);
    EXPECT_EQ(m_db.FindStandardCounterbore(0.266 * kInch, 0.4375 * kInch, 0.25 * kInch, size, fit, constant), 1);
    EXPECT_EQ(size.str(), L"1/4");
    EXPECT_EQ(constant, 9);
}

TEST_F(HoleStandardsDb, CounterboresMatchTheClearanceSizeOfTheirHole) {
    FindBuilt();
    struct Row {
        double hole, bore, depth;
        int found;
        const wchar_t* size;
        int fit;
    };
    const Row rows[] = {
        {6.6, 11.0, 6.0, 1, L"M6", 1},   // the M6 counterbore
        {6.4, 11.0, 6.0, 1, L"M6", 0},   // the same for a close-fit hole
        {6.6, 12.0, 7.0, 1, L"M6", 1},   // a size that has a counterbore, of other dimensions
        {6.5, 11.0, 6.0, 0, L"", -7},    // between the close and the normal fit of M6
        {5.9, 11.0, 6.0, 0, L"", -7},    // no clearance size of the hole
    };
    for (const Row& row : rows) {
        CString size;
        int fit = -7, constant = -7;
        EXPECT_EQ(m_db.FindStandardCounterbore(row.hole * kMm, row.bore * kMm, row.depth * kMm, size, fit, constant),
                  row.found)
            << row.hole << " " << row.bore;
        EXPECT_EQ(size.str(), row.size);
        EXPECT_EQ(fit, row.fit);
        EXPECT_EQ(constant, row.found ? 33 : -7);
    }
}

TEST_F(HoleStandardsDb, CountersinksCompareTheRecognisedAngleInDegrees) {
    FindBuilt();
    CString size;
    int fit = -1, constant = -1;
    // 12.6 mm at 90 degrees is the slotted screw's sink: an exact match in the second table.
    EXPECT_EQ(m_db.FindStandardCountersink(6.6 * kMm, 12.6 * kMm, kPi / 2, size, fit, constant), 1);
    EXPECT_EQ(size.str(), L"M6");
    EXPECT_EQ(constant, 36);
    // At 120 degrees nothing matches exactly: the first table that lists M6 answers.
    EXPECT_EQ(m_db.FindStandardCountersink(6.6 * kMm, 12.6 * kMm, 2 * kPi / 3, size, fit, constant), 1);
    EXPECT_EQ(constant, 35);
    EXPECT_EQ(m_db.FindStandardCountersink(6.6 * kMm, 13.44 * kMm, kPi / 2, size, fit, constant), 1);
    EXPECT_EQ(constant, 35);
}

TEST_F(HoleStandardsDb, TapsMatchThePitchTheirDiametersImply) {
    FindBuilt();
    struct Row {
        double tapDrill, thread;
        const wchar_t* size;
        int pitchFlag;
    };
    const Row rows[] = {
        {8.5, 10.0, L"M10", 0},        // pitch 1.5
        {8.75, 10.0, L"M10x1.25", 0},  // pitch 1.25
        {8.0, 10.0, L"M10", 1},        // pitch 2: the first M10 thread, the pitch unmatched
        {5.0, 6.0, L"M6", 0},
    };
    for (const Row& row : rows) {
        CString size;
        int constant = -1, flag = -1;
        EXPECT_EQ(m_db.FindStandardTap(row.tapDrill * kMm, row.thread * kMm, size, constant, flag), 1) << row.tapDrill;
        EXPECT_EQ(size.str(), row.size) << row.tapDrill;
        EXPECT_EQ(flag, row.pitchFlag) << row.tapDrill;
        EXPECT_EQ(constant, 43);
    }
    CString size;
    int constant = -1, flag = -1;
    EXPECT_EQ(m_db.FindStandardTap(8.5 * kMm, 11.0 * kMm, size, constant, flag), 0);
    EXPECT_TRUE(size.IsEmpty());
    EXPECT_EQ(flag, -1);
}

TEST_F(HoleStandardsDb, PipeTapsMatchTheirTapDrillAndThread) {
    FindBuilt();
    CString size;
    int constant = -1;
    EXPECT_EQ(m_db.FindStandardPipeTap(8.4 * kMm, 9.728 * kMm, size, constant), 1);
    EXPECT_EQ(size.str(), L"R 1/8");
    EXPECT_EQ(constant, 148);
    // The right tap drill with another thread diameter is found in the second pass.
    EXPECT_EQ(m_db.FindStandardPipeTap(11.2 * kMm, 14.0 * kMm, size, constant), 1);
    EXPECT_EQ(size.str(), L"R 1/4");
    EXPECT_EQ(m_db.FindStandardPipeTap(9.0 * kMm, 9.728 * kMm, size, constant), 0);
    Inches();
    EXPECT_EQ(m_db.FindStandardPipeTap(0.4375 * kInch, 0.54 * kInch, size, constant), 1);
    EXPECT_EQ(size.str(), L"1/4");
    EXPECT_EQ(constant, 25);
}

TEST_F(HoleStandardsDb, WithoutADatabaseEveryLookUpAnswersZeroAndWritesNothing) {
    CString size(L"kept");
    int fit = -5, constant = -5, flag = -5;
    EXPECT_EQ(m_db.FindStandardDrillSize(15 * kMm, size, fit, constant), 0);
    EXPECT_EQ(m_db.FindStandardCounterbore(6.6 * kMm, 11 * kMm, 6 * kMm, size, fit, constant), 0);
    EXPECT_EQ(m_db.FindStandardCountersink(6.6 * kMm, 13.44 * kMm, kPi / 2, size, fit, constant), 0);
    EXPECT_EQ(m_db.FindStandardTap(8.5 * kMm, 10 * kMm, size, constant, flag), 0);
    EXPECT_EQ(m_db.FindStandardPipeTap(8.4 * kMm, 9.728 * kMm, size, constant), 0);
    EXPECT_EQ(size.str(), L"kept");
    EXPECT_EQ(fit, -5);
    EXPECT_EQ(constant, -5);
    EXPECT_EQ(flag, -5);
}

/// A folder that the host's preference names, holding what a test puts there.
class DatabaseFiles : public HoleStandardsDb {
protected:
    void PointPreferenceAt(const fs::path& folder) { testsupport::SetHoleStandardsFolder(m_host.Application(), WindowsPath(folder)); }
    testsupport::TemporaryFolder m_folder;
};

TEST_F(DatabaseFiles, AFileThatIsNoDatabaseIsNotFound) {
    const fs::path file = m_folder.file("zqbrowser.zqtedb");
    PointPreferenceAt(m_folder.path());
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 0) << "missing";
    for (const std::string& bytes : {std::string(), std::string("not a database at all, just text\n"),
                                     std::string("SQLite format 3") + std::string(4096, '\x7f')}) {
        WriteFile(file, bytes);
        EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 0) << bytes.size();
        EXPECT_TRUE(m_db.GetDbPath().IsEmpty());
    }
    fs::copy_file(BuiltDatabase(), file, fs::copy_options::overwrite_existing);
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 1);
}

TEST_F(DatabaseFiles, ALockedDatabaseIsNotFound) {
    const fs::path file = m_folder.file("zqbrowser.zqtedb");
    fs::copy_file(BuiltDatabase(), file);
    PointPreferenceAt(m_folder.path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 0);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 1);
}

TEST_F(DatabaseFiles, ThePreferenceMustNameAFolderWithTheFile) {
    testsupport::SetHoleStandardsFolder(m_host.Application(), L"");
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 0);
    EXPECT_EQ(m_db.FindDatabaseFile(nullptr), 0);
}

/// The install and standard-parts rules, from a loader module placed in a folder of the test.
class InstallLayout : public DatabaseFiles {
protected:
    void TearDown() override {
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
        DatabaseFiles::TearDown();
    }
    void PlaceLoader(const fs::path& folder) {
        DestroyAppEnv();
        fs::create_directories(folder);
        winplatform::RegisterModuleAlias(L"KORVAX.DLL", WindowsPath(folder / "KORVAX.DLL"));
        CString language(L"english");
        InitAppEnv(0, language);
    }
};

TEST_F(InstallLayout, TheInstallRootIsTheFolderAboveTheLoadersKorvaxFolder) {
    testsupport::SetHoleStandardsFolder(m_host.Application(), L"");
    fs::copy_file(BuiltDatabase(), (fs::create_directories(m_folder.file("data/databases")),
                                    m_folder.file("data/databases/zqbrowser.zqtedb")));
    PlaceLoader(m_folder.file("Korvax"));
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 1);
    EXPECT_EQ(m_db.GetInstallRoot().str(), WindowsPath(m_folder.path()) + L"\\");
    EXPECT_EQ(fs::path(winplatform::ToPosixPath(m_db.GetDbPath().str())), m_folder.file("data/databases/zqbrowser.zqtedb"));
}

TEST_F(InstallLayout, ALoaderOutsideAKorvaxFolderGivesNoInstallRoot) {
    testsupport::SetHoleStandardsFolder(m_host.Application(), L"");
    // Cutting seven characters off ".../abcdefgh/bin/" would name ".../abcdefg": no such cut.
    fs::copy_file(BuiltDatabase(), (fs::create_directories(m_folder.file("abcdefgdata/databases")),
                                    m_folder.file("abcdefgdata/databases/zqbrowser.zqtedb")));
    PlaceLoader(m_folder.file("abcdefgh/bin"));
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 0);
    EXPECT_TRUE(m_db.GetInstallRoot().IsEmpty());
}

TEST_F(InstallLayout, TheStandardPartsFolderComesFromTheIniFileWhateverItsLineEnds) {
    testsupport::SetHoleStandardsFolder(m_host.Application(), L"");
    const fs::path parts = m_folder.file("parts");
    fs::create_directories(parts / "lang" / "english");
    fs::copy_file(BuiltDatabase(), parts / "lang" / "english" / "zqbrowser.zqtedb");
    PlaceLoader(m_folder.file("korvax"));
    const std::string folder = winplatform::WideToUtf8(WindowsPath(parts));
    for (const std::string& ending : {std::string("\n"), std::string("\r\n"), std::string("\r"), std::string()}) {
        WriteFile(m_folder.file("Kitterel/kitterel.ini"),
                  "[General]" + ending + "KitterelPartFolder=" + folder + ending + "Other=1" + ending);
        EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), ending.empty() ? 0 : 1) << ending.size();
    }
    WriteFile(m_folder.file("Kitterel/kitterel.ini"), "KitterelPartFolder=" + folder);
    EXPECT_EQ(m_db.FindDatabaseFile(m_host.Application()), 1);
}

TEST(KitterelPartFolder, TheValueRunsFromAfterTheSeparatorToTheLineEnd) {
    struct Row {
        const wchar_t* text;
        int found;
        const wchar_t* folder;
    };
    const Row rows[] = {
        {L"KitterelPartFolder=D:\\parts", 1, L"D:\\parts"},
        {L"[x]\r\nKitterelPartFolder=D:\\parts\r\nNext=1\r\n", 1, L"D:\\parts"},
        {L"[x]\nKitterelPartFolder=D:\\parts\nNext=1\n", 1, L"D:\\parts"},
        {L"KitterelPartFolder =D:\\parts\n", 1, L"=D:\\parts"},
        {L"KitterelPartFolder= D:\\parts \n", 1, L" D:\\parts "},
        {L"KitterelPartFolder=\nNext=1", 0, L""},
        {L"KitterelPartFolder=", 0, L""},
        {L"kitterelpartfolder=D:\\parts", 0, L""},
        {L"", 0, L""},
    };
    for (const Row& row : rows) {
        CString folder;
        EXPECT_EQ(CKVDbMgr::FindKitterelPartFolder(row.text, folder), row.found) << winplatform::WideToUtf8(row.text);
        EXPECT_EQ(folder.str(), row.folder);
    }
}

}  // namespace
