// korvath recognize on drafted and ribbed parts: a block with a drafted pocket and drafted ends
// and a ribbed open box come back with their drafts and ribs, of the imported volume, and the
// face map puts each drafted or ribbed face on its draft or rib; a block with one pocket or
// boss drafted all round comes back as its extrude and a drafted extrude.
#include "platform/kernel/StepIO.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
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

// A bottom tilted under walls square to the top: the walls are no drafts of the bottom, and
// drafting them square to it would leave a body that is no extrusion. The block is one extrude
// of its section, nothing imported.
TEST_F(KorvathRibsAndDrafts, ABlockWithATiltedBottomIsOneExtrudeWithoutDrafts) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::blockWithTiltedBottom(0.03, 0.015, 0.016, 0.7 * 3.14159265358979 / 180.0), "tilted.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("rebuilt.step")));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("[Draft]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[Extrusion]"), std::string::npos) << run.out;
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

// A block with one drafted feature: the block comes back as its own extrude and the feature
// as one drafted extrude of the part's draft angle (or as an extrude and the draft), nothing
// left in the imported body.
struct DraftedFeature {
    const char* name;
    std::function<kernel::Shape()> make;
    const char* feature;  ///< the start of the drafted feature's history line after its name
    const char* other;    ///< another feature that comes back too (a blend, the draft), or null
};

void PrintTo(const DraftedFeature& feature, std::ostream* out) { *out << feature.name; }

class KorvathDraftedFeatures : public korvathtest::KorvathProgramTest,
                               public ::testing::WithParamInterface<DraftedFeature> {};

constexpr double kDegree = 3.14159265358979323846 / 180.0;

TEST_P(KorvathDraftedFeatures, TheBlockAndTheFeatureComeBack) {
    const auto part = testsupport::writeStepFile(m_folder, GetParam().make(), "drafted.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[Extrusion]: blind, depth 0.02 m, no draft, 4 profile segments"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(GetParam().feature), std::string::npos) << run.out;
    if (GetParam().other != nullptr) {
        EXPECT_NE(run.out.find(GetParam().other), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DraftedExtrudes, KorvathDraftedFeatures,
    ::testing::Values(
        DraftedFeature{"PocketAt1Degree",
                       [] { return testsupport::blockWithDraftedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 1 * kDegree); },
                       "[Cut]: blind, depth 0.008 m, draft 1 deg inward", nullptr},
        DraftedFeature{"PocketAt5Degrees",
                       [] { return testsupport::blockWithDraftedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 5 * kDegree); },
                       "[Cut]: blind, depth 0.008 m, draft 5 deg inward", nullptr},
        DraftedFeature{"PocketAt15Degrees",
                       [] {
                           return testsupport::blockWithDraftedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 15 * kDegree);
                       },
                       "[Cut]: blind, depth 0.008 m, draft 15 deg inward", nullptr},
        DraftedFeature{"Boss",
                       [] { return testsupport::blockWithDraftedBoss(0.08, 0.05, 0.02, 0.03, 0.02, 0.01, 5 * kDegree); },
                       "[Boss]: blind, depth 0.01 m, draft 5 deg inward", nullptr},
        DraftedFeature{"PocketWithRoundedFloorEdges",
                       [] {
                           return testsupport::blockWithDraftedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 5 * kDegree,
                                                                      0.0015);
                       },
                       "[Cut]: blind, depth 0.008 m, draft 5 deg inward", "[Fillet]: radius 0.0015 m, 4 edges"},
        DraftedFeature{"PocketWithRoundedCorners",
                       [] {
                           return testsupport::blockWithDraftedRoundedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 0.004,
                                                                             5 * kDegree);
                       },
                       "[Cut]: blind, depth 0.008 m, draft 5 deg inward", nullptr},
        DraftedFeature{"Undercut",
                       [] {
                           return testsupport::blockWithDraftedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, -5 * kDegree);
                       },
                       "[Cut]: blind, depth 0.008 m, draft 5 deg outward", nullptr},
        // Walls of two angles are no drafted extrude: the draft stage takes them off the pocket.
        DraftedFeature{"PocketOfTwoDraftAngles",
                       [] {
                           return testsupport::blockWithDraftedPocket(0.08, 0.05, 0.02, 0.03, 0.02, 0.008, 5 * kDegree,
                                                                      10 * kDegree, 0.0);
                       },
                       "[Cut]: blind, depth 0.008 m, no draft", "[Draft]"}),
    [](const ::testing::TestParamInfo<DraftedFeature>& info) { return std::string(info.param.name); });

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
