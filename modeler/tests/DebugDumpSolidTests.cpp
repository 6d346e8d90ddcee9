// The developer dump of a body: it goes into a part of its own, saved under a bounded,
// numbered name in the current folder, and the user's part keeps its history and stays active.
#include "modeler/DebugDumpSolid.h"

#include "modeler/tests/AFSTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <set>

namespace {

using namespace afstest;

// A dump is written to the current folder, so each fixture test runs inside a temporary one. SetUp
// opens a pocketed block as the user's part and records its title and feature history; the tests
// dump a body and then compare the part with that record. Document counts show whether the dump's
// own part was closed again. The last test needs no host and checks only how a counter becomes a
// file name.
class DebugDump : public AFSFixture {
protected:
    void SetUp() override {
        AFSFixture::SetUp();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.path());
        Open(testsupport::blockWithRectangularPocket(0.1, 0.08, 0.04, 0.04, 0.03, 0.02));
        m_title = ActiveTitle();
        m_history = Names(host.FeatureHistory(m_title));
        // An empty history would make the later comparison pass without proving anything.
        ASSERT_FALSE(m_history.empty());
    }
    void TearDown() override {
        // Leaves the temporary folder while it still exists; m_folder ends only with the fixture,
        // after TearDown.
        std::filesystem::current_path(m_previousFolder);
        AFSFixture::TearDown();
    }

    std::wstring ActiveTitle() const {
        CComPtr<IModelDoc> active = host.ActiveDocument();
        CComBSTR title;
        if (active) active->GetTitle(&title);
        return title.ToWString();
    }
    static std::vector<std::wstring> Names(const std::vector<hoststandin::FeatureRecord>& history) {
        std::vector<std::wstring> names;
        for (const auto& feature : history) names.push_back(feature.name + L":" + feature.typeName);
        return names;
    }
    std::set<std::string> Files() const {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            files.insert(entry.path().filename().string());
        return files;
    }
    void ExpectUsersPartUntouched() {
        EXPECT_EQ(ActiveTitle(), m_title);
        EXPECT_EQ(Names(host.FeatureHistory(m_title)), m_history);
        // Block less pocket: 0.00032 - 0.000024 = 0.000296 cubic metres.
        EXPECT_NEAR(body.volume(), 0.1 * 0.08 * 0.04 - 0.04 * 0.03 * 0.02, 1e-12);
    }

    testsupport::TemporaryFolder m_folder;
    std::filesystem::path m_previousFolder;
    std::wstring m_title;
    std::vector<std::wstring> m_history;
};

TEST_F(DebugDump, DumpGoesToAFileOfItsOwnAndLeavesTheUsersPartUntouched) {
    const MOD_BODY box = Box(0, 0, 0, 0.01, 0.02, 0.03);
    const std::size_t documents = host.DocumentCount();
    ASSERT_EQ(DebugDumpSolid(box, 1), 1);
    ASSERT_EQ(DebugDumpSolid(box, 1), 1);
    ASSERT_EQ(DebugDumpSolid(box, 1), 1);
    ExpectUsersPartUntouched();
    // Three saved dumps leave no document open, unlike the unsaved dump in the next test.
    EXPECT_EQ(host.DocumentCount(), documents);

    const std::set<std::string> files = Files();
    ASSERT_EQ(files.size(), 3u);
    // Three consecutive numbers, whatever dumps came before in this process.
    int first = 0;
    // Stops at the lowest number present in the folder; numbers from 1 to 9999 cover every name,
    // as larger counters wrap round.
    for (int n = 1; n <= 9999 && first == 0; ++n)
        if (files.count(DumpSolidName(n))) first = n;
    ASSERT_NE(first, 0);
    EXPECT_EQ(files.count(DumpSolidName(first + 1)), 1u);
    EXPECT_EQ(files.count(DumpSolidName(first + 2)), 1u);

    // The file holds the dumped body.
    auto dumped = host.OpenPart(m_folder.file(DumpSolidName(first)));
    ASSERT_TRUE(dumped.ok()) << dumped.error().message;
    CComQIPtr<IPartDoc> part(dumped->p);
    CComPtr<IBody2> solid;
    ASSERT_EQ(part->GetBody(&solid), S_OK);
    EXPECT_NEAR(MOD_BODY(solid.p).volume(), 0.01 * 0.02 * 0.03, 1e-12);
}

TEST_F(DebugDump, DumpWithoutSaveWritesNoFileAndLeavesTheDumpOpen) {
    const std::size_t documents = host.DocumentCount();
    ASSERT_EQ(DebugDumpSolid(Box(0, 0, 0, 0.01, 0.01, 0.01), 0), 1);
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(host.DocumentCount(), documents + 1);
    ExpectUsersPartUntouched();
}

TEST_F(DebugDump, NothingToDumpOrNoOneToDumpTo) {
    const std::size_t documents = host.DocumentCount();
    EXPECT_EQ(DebugDumpSolid(MOD_BODY(), 1), 0);
    KVAPP* app = g_pKVApp;
    g_pKVApp = nullptr;
    EXPECT_EQ(DebugDumpSolid(body, 1), 0);
    // Put back straight after the call, with no ASSERT between that could skip it, since the
    // pointer is global.
    g_pKVApp = app;
    host.FailCall("IPartDoc::CreateFeatureFromBody", E_FAIL);
    EXPECT_EQ(DebugDumpSolid(body, 1), 0);
    EXPECT_TRUE(Files().empty());
    // The dump whose feature was refused must not leave a part of its own open.
    EXPECT_EQ(host.DocumentCount(), documents);
    ExpectUsersPartUntouched();
}

TEST(DumpNames, NumberRightAlignedInThreePlacesAndBounded) {
    struct Case {
        int counter;
        const char* name;
    };
    // Counters wrap after 9999 as (n - 1) % 9999 + 1. So 10000 gives 1, and 123456789 gives 9134 +
    // 1 = 9135. Shorter numbers are padded with spaces to three places, and four digits simply
    // take one more.
    for (const Case& c : {Case{1, "DUMPZQT#  1.ZQTPRT"}, Case{3, "DUMPZQT#  3.ZQTPRT"}, Case{120, "DUMPZQT#120.ZQTPRT"},
                          Case{9999, "DUMPZQT#9999.ZQTPRT"}, Case{10000, "DUMPZQT#  1.ZQTPRT"},
                          Case{123456789, "DUMPZQT#9135.ZQTPRT"}}) {
        EXPECT_EQ(DumpSolidName(c.counter), c.name) << c.counter;
        // The longest name has four digits: 8 characters before them and 7 after make 19.
        EXPECT_LE(DumpSolidName(c.counter).size(), 19u);
    }
}

}  // namespace
