// The recognize command on a part with three sets of repeated features: each set comes back as
// one seed (a cut, or a hole-wizard hole) and one native pattern of its own kind, with the
// imported volume.
#include "tests/support/PatternFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathPatterns = korvathtest::KorvathProgramTest;

/// How many lines of the history end with the bracketed type.
int HistoryCount(const std::string& out, const std::string& type) {
    int count = 0;
    std::size_t at = 0;
    while ((at = out.find("[" + type + "]", at)) != std::string::npos) {
        ++count;
        at += type.size() + 2;
    }
    return count;
}

// The holes come back as cuts (as hole-wizard holes, equal holes are combined into one hole of
// many placements before patterns are sought): one seed per pattern, the grid's left-out hole a
// skipped instance.
struct PatternRebuildCase {
    const char* name;
    const char* switches;
    int cuts;
    int holes;
};

class KorvathPatternRebuild : public KorvathPatterns, public testing::WithParamInterface<PatternRebuildCase> {};

TEST_P(KorvathPatternRebuild, AGridABoltCircleAndAMirroredPairComeBackAsThreeSeedsAndThreePatterns) {
    const PatternRebuildCase& c = GetParam();
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithHoleGridBoltCircleAndMirroredPockets(), "patterns.step");
    const auto rebuilt = m_folder.file("patterns-rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + c.switches + " -o " + Quoted(rebuilt));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(HistoryCount(run.out, "Imported"), 0) << run.out;
    EXPECT_EQ(HistoryCount(run.out, "Extrusion"), 1) << run.out;
    EXPECT_EQ(HistoryCount(run.out, "Cut"), c.cuts) << "one seed per pattern\n" << run.out;
    EXPECT_EQ(HistoryCount(run.out, "HoleWzd"), c.holes) << "one seed per pattern\n" << run.out;
    EXPECT_EQ(HistoryCount(run.out, "LPattern"), 1) << "the grid, one hole left out\n" << run.out;
    EXPECT_EQ(HistoryCount(run.out, "CirPattern"), 1) << run.out;
    EXPECT_EQ(HistoryCount(run.out, "MirrorPattern"), 1) << run.out;
    const double imported = testsupport::independentVolumeOfStepFile(part);
    const double back = testsupport::independentVolumeOfStepFile(rebuilt);
    EXPECT_NEAR(back / imported, 1.0, 1e-6) << "imported " << imported << " m^3, rebuilt " << back << " m^3";
}

INSTANTIATE_TEST_SUITE_P(HolesAsCutsOrHoles, KorvathPatternRebuild,
                         testing::Values(PatternRebuildCase{"Cuts", " --no-holes", 3, 0}),
                         [](const testing::TestParamInfo<PatternRebuildCase>& info) { return info.param.name; });

}  // namespace
