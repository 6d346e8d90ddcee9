// Parts of the kinds whose features the host once could not make, run through korvath
// recognize as a user runs it: each run ends well, with nothing left unmade and the part
// exact, whatever recognition now makes of it.
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/KernelTrapFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathUnmade = korvathtest::KorvathProgramTest;

struct Case {
    const char* name;
    std::function<kernel::Shape()> part;
    const char* options;
    /// What the history lists of the feature; null when the part stays imported.
    const char* feature;
};

TEST_F(KorvathUnmade, PartsWhoseFeaturesOnceFailedComeBackExactWithNothingLeftUnmade) {
    const Case cases[] = {
        // A rib whose profile would turn back on itself: the walls come back as cuts.
        {"a rib bent like a U", [] { return testsupport::openBoxWithBentRib(0.09, 0.06, 0.03, 0.004, 0.003, 0.015, 0.025); },
         "--ribs", "[Cut]"},
        // Each rib's profile runs along its wall and back along the other side of it, which the
        // host refuses: made in a scratch part as they are taken out, they stay in the body,
        // and the walls come back as a boss and its mirror.
        {"two ribs side by side", [] { return testsupport::plateWithTwoRibs(0.08, 0.06, 0.01, 0.05, 0.004, 0.015, 0.02); },
         "--ribs", "[Boss]"},
        // A leaning rib, whose creation gives up before it asks the host (the rebuild once came
        // back without it, exit 8): it stays in the body and comes back as a boss with its draft.
        {"a rib with drafted sides",
         [] { return testsupport::plateWithDraftedRib(0.08, 0.06, 0.01, 0.05, 0.004, 0.015, 0.05); }, "--ribs", "[Draft]"},
        // A draft of a wall with a hole in it.
        {"a hole drilled into a leaning end wall",
         [] { return testsupport::blockWithDrilledDraftedEnd(0.06, 0.04, 0.02, 0.15, 0.004, 0.01); }, "", "[Draft]"},
        // A radial hole on a cylindrical face.
        {"a radial hole in a shaft", [] { return testsupport::shaftWithRadialHole(0.015, 0.04, 0.003, 0.008); }, "",
         "[Cut]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part(), "part.step");
        const auto rebuilt = m_folder.file("rebuilt.step");
        std::filesystem::remove(rebuilt);
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " " + c.options);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("could not be made"), std::string::npos) << run.err;
        if (c.feature != nullptr) {
            EXPECT_NE(run.out.find(c.feature), std::string::npos) << run.out;
        }
        ASSERT_TRUE(std::filesystem::exists(rebuilt)) << run.err;
        const double imported = testsupport::independentVolumeOfStepFile(part);
        EXPECT_NEAR(testsupport::independentVolumeOfStepFile(rebuilt) / imported, 1.0, 1e-6);
    }
}

/// The last line of the rebuilt history the run printed ("  12. Imported2 [Imported]").
std::string LastHistoryLine(const std::string& out) {
    std::string last;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        const std::size_t dot = line.find(". ");
        if (line.rfind("  ", 0) == 0 && dot != std::string::npos &&
            line.find_first_not_of(" 0123456789") == dot)
            last = line;
        at = end + 1;
    }
    return last;
}

struct FailingCase {
    const char* name;
    std::function<kernel::Shape()> part;
    const char* options;
    /// What the run must say of the features the host could not make, each naming its kind.
    std::vector<std::string> failures;
};

TEST_F(KorvathUnmade, FeaturesTheHostCannotMakeStayInTheImportedBodyAndAreNamed) {
    const FailingCase cases[] = {
        // The hole is found whole and the slot across its top as a cut of its own: once the
        // hole is cut the slot's cut meets nothing, and the hole on the slotted plate gives a
        // shell the kernel finds faulty. Either failure once ended the whole run with exit 6.
        {"a slot opening a grooved hole",
         [] { return testsupport::plateWithGroovedHoleOpenedBySlot(0.06, 0.04, 0.02, 0.006, 0.009, 0.004, 0.004, 0.012); },
         "", {"Cut: the cut does not meet the part", "HoleWzd: cut gave an invalid shape"}},
        {"a slot opening a grooved hole, with revolves",
         [] { return testsupport::plateWithGroovedHoleOpenedBySlot(0.06, 0.04, 0.02, 0.006, 0.009, 0.004, 0.004, 0.012); },
         "--revolves", {"Cut: the cut does not meet the part"}},
    };
    for (const FailingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part(), "part.step");
        const auto rebuilt = m_folder.file("rebuilt.step");
        std::filesystem::remove(rebuilt);
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " " + c.options);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(run.err.find("could not be made:") != std::string::npos ||
                    run.err.find("not made:") != std::string::npos)
            << run.err;
        for (const std::string& failure : c.failures)
            EXPECT_NE(run.err.find("korvath:   " + failure), std::string::npos) << failure << "\n" << run.err;
        // What they would have made is the last feature of the history, an imported body.
        const std::size_t kept = run.err.find("the imported body");
        ASSERT_NE(kept, std::string::npos) << run.err;
        EXPECT_NE(LastHistoryLine(run.out).find("[Imported]"), std::string::npos) << run.out;
        ASSERT_TRUE(std::filesystem::exists(rebuilt)) << run.err;
        const double imported = testsupport::independentVolumeOfStepFile(part);
        EXPECT_NEAR(testsupport::independentVolumeOfStepFile(rebuilt) / imported, 1.0, 1e-6);
    }
}

TEST_F(KorvathUnmade, AKernelOperationThatRunsAwayEndsWithinTheRunsBudget) {
    // Face merging loops on the two half-cylinder faces while the body is prepared; its own
    // time limit is 120 s, but the run's budget stops it first and the part comes back exact.
    const auto part = testsupport::writeStepFile(m_folder, testsupport::cylinderFusedFromHalves(0.01, 0.02), "part.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --time-budget 12");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("the time budget of 12 s ran out"), std::string::npos) << run.err;
    // Writing and comparing the part come after the budget.
    EXPECT_LT(seconds, 12.0 + 40.0) << run.err;
    ASSERT_TRUE(std::filesystem::exists(rebuilt)) << run.err;
    const double imported = testsupport::independentVolumeOfStepFile(part);
    EXPECT_NEAR(testsupport::independentVolumeOfStepFile(rebuilt) / imported, 1.0, 1e-6);
}

}  // namespace
