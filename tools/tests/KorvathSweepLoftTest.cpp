// The recognize command of the korvath program, with the revolve, draft and rib stages on, on
// parts that are one sweep or one loft: each is rebuilt as that feature, the rebuilt solid is
// the imported one (the program's exit code says so) and the face map puts every imported face
// on that feature.
#include "tests/support/FormFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using korvathtest::ReadFile;
using KorvathSweepLoft = korvathtest::KorvathProgramTest;

TEST_F(KorvathSweepLoft, ASweptBarAndALoftAreRebuiltAsASweepAndALoft) {
    struct Case {
        const char* name;
        kernel::Shape part;
        const char* feature;
        const char* type;  // the feature's type in the face map
    };
    const Case cases[] = {
        {"bar.step", testsupport::slantedBar(0.02, 0.01, 0.03, 0.01, 0.05), "[Sweep]", "Sweep"},
        {"loft.step", testsupport::ruledSquareLoft(0.04, 0.02, 0.03, 3.14159265358979 / 8), "[Blend]", "Blend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part, c.name);
        const auto rebuilt = m_folder.file("rebuilt.step");
        const auto map = m_folder.file("part.map");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --face-map " +
                                       Quoted(map) + " --revolves --ribs");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.feature), std::string::npos) << run.out;
        std::istringstream rows(ReadFile(map));
        std::string line;
        int faces = 0;
        while (std::getline(rows, line)) {
            if (line.empty() || line[0] == '#') continue;
            ++faces;
            EXPECT_EQ(line.substr(line.rfind('\t') + 1), c.type) << line;
        }
        EXPECT_GE(faces, 6);
    }
}

}  // namespace
