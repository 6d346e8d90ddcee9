// Parts of the kinds whose features the host once could not make, run through korvath
// recognize as a user runs it: each run ends well, with nothing left unmade and the part
// exact, whatever recognition now makes of it.
#include "tests/support/DraftFixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
        // A draft of a wall with a hole in it.
        {"a hole drilled into a leaning end wall",
         [] { return testsupport::blockWithDrilledDraftedEnd(0.06, 0.04, 0.02, 0.15, 0.004, 0.01); }, "", "[Draft]"},
        // A radial hole on a cylindrical face.
        {"a radial hole in a shaft", [] { return testsupport::shaftWithRadialHole(0.015, 0.04, 0.003, 0.008); }, "",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part(), "part.step");
        const auto rebuilt = m_folder.file("rebuilt.step");
        std::filesystem::remove(rebuilt);
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " " + c.options);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("could not be made"), std::string::npos) << run.err;
        if (c.feature != nullptr) EXPECT_NE(run.out.find(c.feature), std::string::npos) << run.out;
        ASSERT_TRUE(std::filesystem::exists(rebuilt)) << run.err;
        const double imported = testsupport::independentVolumeOfStepFile(part);
        EXPECT_NEAR(testsupport::independentVolumeOfStepFile(rebuilt) / imported, 1.0, 1e-6);
    }
}

}  // namespace
