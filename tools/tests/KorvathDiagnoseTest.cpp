// korvath recognize --diagnose: each face left in the imported body comes with what the
// engine's recognisers make of it; a part rebuilt whole has none to tell, and the run is the
// run without the switch.
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathDiagnose = korvathtest::KorvathProgramTest;

/// The lines of the faces the diagnosis tells of.
std::vector<std::string> FaceLines(const std::string& out) { return korvathtest::Lines(out, "  face "); }

std::size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(KorvathDiagnose, EveryFaceLeftInTheBodySaysWhatTheEngineMakesOfIt) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        int faces;
        /// The text of the lines of the faces the engine finds to be the feature, how many
        /// there are, and how many planes are none of the three.
        const char* found;
        std::size_t foundFaces;
        std::size_t planes;
    };
    // With the time budget spent before recognition, everything stays in the imported body:
    // the rounds and the hole are there for the engine to find.
    const Case cases[] = {
        {"a block with a top edge and an upright edge rounded",
         [] { return testsupport::blockWithTwoRadiusFillets(0.06, 0.04, 0.02, 0.004, 0.006); }, 8,
         "the engine finds a fillet here", 2, 6},
        {"a plate with a blind hole", [] { return testsupport::plateWithBlindHole(0.06, 0.04, 0.01, 0.005, 0.006); }, 8,
         "the engine finds a hole here", 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part(), "part.step");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("out.step")) +
                                       " --time-budget 0.001 --diagnose");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string heading = "Faces left in the imported body: " + std::to_string(c.faces) + " of " +
                                    std::to_string(c.faces) + " (";
        EXPECT_NE(run.out.find(heading), std::string::npos) << run.out;
        const std::vector<std::string> lines = FaceLines(run.out);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.faces)) << run.out;
        EXPECT_EQ(Count(lines, c.found), c.foundFaces) << run.out;
        EXPECT_EQ(Count(lines, "it stayed as it was not taken out of the body or not made again"), c.foundFaces);
        // The plate's and the block's flat faces are none of the three, and say why.
        EXPECT_EQ(Count(lines, "(plane, Imported1): no fillet (CFL_FILLET_PLANE_FACE); no chamfer"), c.planes)
            << run.out;
        EXPECT_EQ(Count(lines, "no hole (ZPK_PLANE_FACE)"), c.planes) << run.out;
    }
}

TEST_F(KorvathDiagnose, APartRebuiltWholeHasNoFaceToTellAndRunsAsWithoutTheSwitch) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.03, 0.02, 0.004), "plate.step");
    const ProgramRun plain = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("plain.step")));
    const ProgramRun told = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("told.step")) + " --diagnose");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(told.exitCode, 0) << told.err;
    EXPECT_NE(told.out.find("Faces left in the imported body: 0 of 12\n"), std::string::npos) << told.out;
    EXPECT_TRUE(FaceLines(told.out).empty()) << told.out;
    EXPECT_EQ(korvathtest::HistoryLines(told.out), korvathtest::HistoryLines(plain.out));
    EXPECT_EQ(plain.out.find("Faces left"), std::string::npos) << plain.out;

    // The switch is named in the help, and given twice it is refused.
    const ProgramRun help = Korvath("--help");
    EXPECT_NE(help.out.find("[--diagnose]"), std::string::npos) << help.out;
    const ProgramRun twice = Korvath("recognize " + Quoted(part) + " --diagnose --diagnose");
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("usage:"), std::string::npos) << twice.err;
}

}  // namespace
