// The recognize command of the korvath program on parts that are one sweep or one loft: each is
// rebuilt as that feature and the rebuilt solid is the imported one.
#include "tests/support/FormFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathSweepLoft = korvathtest::KorvathProgramTest;

TEST_F(KorvathSweepLoft, ASweptBarAndALoftAreRebuiltAsASweepAndALoft) {
    struct Case {
        const char* name;
        kernel::Shape part;
        const char* feature;
    };
    const Case cases[] = {
        {"bar.step", testsupport::slantedBar(0.02, 0.01, 0.03, 0.01, 0.05), "[Sweep]"},
        {"loft.step", testsupport::ruledSquareLoft(0.04, 0.02, 0.03, 3.14159265358979 / 8), "[Blend]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part, c.name);
        const ProgramRun run = Korvath("recognize " + Quoted(part));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.feature), std::string::npos) << run.out;
    }
}

}  // namespace
