// korvath recognize on drafted and ribbed parts: a block with a drafted pocket and drafted ends
// and a ribbed open box come back with their drafts and ribs, of the imported volume, and the
// face map puts each drafted or ribbed face on its draft or rib.
#include "platform/kernel/StepIO.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using korvathtest::ReadFile;
using KorvathRibsAndDrafts = korvathtest::KorvathProgramTest;

struct Row {
    int index = 0;
    std::string feature, type;
};

std::vector<Row> ReadMap(const std::filesystem::path& file) {
    std::vector<Row> rows;
    std::istringstream in(ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row row;
        std::string index;
        std::string name;
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, row.feature, '\t');
        std::getline(fields, row.type, '\t');
        row.index = std::atoi(index.c_str());
        rows.push_back(row);
    }
    return rows;
}

int CountOfType(const std::vector<Row>& rows, const std::string& type) {
    int count = 0;
    for (const Row& row : rows) count += row.type == type ? 1 : 0;
    return count;
}

TEST_F(KorvathRibsAndDrafts, ABlockWithADraftedPocketAndDraftedEndsComesBackWithItsDrafts) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::blockWithDraftedPocketAndEnds(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 0.1, 0.05),
        "drafted.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    const auto map = m_folder.file("drafted.facemap");
    const ProgramRun run =
        Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --face-map " + Quoted(map) +
                " --revolves --ribs");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[Draft]"), std::string::npos) << run.out;
    const std::vector<Row> rows = ReadMap(map);
    // Both ends and both slanted pocket walls lie on drafts.
    EXPECT_EQ(CountOfType(rows, "Draft"), 4) << ReadFile(map);
}

// Slanted faces that are no drafts, and drafted faces, all rebuild as the imported part with
// the draft stage on: exit code 0 is the rebuilt volume within 1e-6 of the imported one.
struct SlantedPart {
    const char* name;
    std::function<kernel::Shape()> make;
};

class KorvathSlantedParts : public korvathtest::KorvathProgramTest,
                            public ::testing::WithParamInterface<SlantedPart> {};

TEST_P(KorvathSlantedParts, RebuildsAsTheImportedPart) {
    const auto part = testsupport::writeStepFile(m_folder, GetParam().make(), "slanted.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    DraftStage, KorvathSlantedParts,
    ::testing::Values(
        SlantedPart{"VGroove", [] { return testsupport::blockWithVGroove(0.06, 0.04, 0.02, 0.012, 0.008); }},
        SlantedPart{"TriangularPassage",
                    [] { return testsupport::blockWithTriangularPassage(0.06, 0.04, 0.03, 0.016, 0.008, 0.01); }},
        SlantedPart{"DraftedEnd", [] { return testsupport::blockWithDraftedEnd(0.06, 0.04, 0.02, 0.15); }},
        SlantedPart{"DraftedPocketAndEnds",
                    [] {
                        return testsupport::blockWithDraftedPocketAndEnds(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 0.1,
                                                                          0.05);
                    }}),
    [](const ::testing::TestParamInfo<SlantedPart>& info) { return std::string(info.param.name); });

TEST_F(KorvathRibsAndDrafts, ARibbedOpenBoxComesBackWithItsRib) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::openBoxWithRib(0.08, 0.05, 0.03, 0.004, 0.003, 0.015), "ribbed.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    const auto map = m_folder.file("ribbed.facemap");
    const ProgramRun run =
        Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --face-map " + Quoted(map) +
                " --revolves --ribs");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[Rib]"), std::string::npos) << run.out;
    const std::vector<Row> rows = ReadMap(map);
    // The rib's two walls and its top.
    EXPECT_EQ(CountOfType(rows, "Rib"), 3) << ReadFile(map);

}

}  // namespace
