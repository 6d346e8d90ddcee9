// The recognize command on parts whose features carry chamfers and fillets: the chamfers and
// fillets are taken off first, the features under them are found, and the part is rebuilt as
// those features followed by the chamfers and fillets with their sizes.
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using korvathtest::HistoryLines;
using korvathtest::ProgramRun;
using korvathtest::Quoted;

/// The index of the first history line that holds the text, or -1.
int LineWith(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

struct Case {
    const char* name;
    std::function<kernel::Shape()> part;
    /// Texts each of which a history line must hold.
    std::vector<std::string> lines;
    /// A feature type that must come before every chamfer and fillet; empty for none.
    std::string under;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KorvathChamFil : public korvathtest::KorvathProgramTest, public testing::WithParamInterface<Case> {};

TEST_P(KorvathChamFil, PartIsRebuiltAsItsFeaturesThenItsChamfersAndFilletsWithTheirSizes) {
    const Case& c = GetParam();
    const auto part = testsupport::writeStepFile(m_folder, c.part(), std::string(c.name) + ".step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("rebuilt.step")));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> lines = HistoryLines(run.out);
    EXPECT_EQ(LineWith(lines, "[Imported]"), -1) << run.out;
    for (const std::string& text : c.lines) EXPECT_NE(LineWith(lines, text), -1) << text << "\n" << run.out;
    if (!c.under.empty()) {
        const int under = LineWith(lines, c.under);
        ASSERT_NE(under, -1) << run.out;
        for (const char* blend : {"[Fillet]", "[VarFillet]", "[Chamfer]"}) {
            const int first = LineWith(lines, blend);
            if (first != -1) {
                EXPECT_LT(under, first) << blend << "\n" << run.out;
            }
        }
    }
}

const Case kCases[] = {
    {"pocket",
     [] {
         return testsupport::roundedBlockWithFilletedChamferedPocket(0.06, 0.04, 0.02, 0.004, 0.03, 0.02, 0.008,
                                                                     0.002, 0.001);
     },
     {"[Fillet]: radius 0.004 m, 4 edges", "[Fillet]: radius 0.002 m", "[Chamfer]: distance 0.001 m, angle 45 deg"},
     "[Cut]"},
    {"unequal chamfer",
     [] { return testsupport::blockWithUnequalChamferAndFillet(0.04, 0.03, 0.02, 0.002, 0.001, 0.003); },
     {"[Chamfer]: distance 0.002 m, angle 26.5651 deg", "[Fillet]: radius 0.003 m, 1 edge"}, "[Extrusion]"},
    {"boss", [] { return testsupport::blockWithFilletedBoss(0.04, 0.04, 0.01, 0.008, 0.01, 0.002); },
     {"[Fillet]: radius 0.002 m"}, ""},
    {"two radii", [] { return testsupport::blockWithTwoRadiusFillets(0.04, 0.03, 0.02, 0.002, 0.003); },
     {"[Fillet]: radius 0.002 m, 1 edge", "[Fillet]: radius 0.003 m, 1 edge"}, ""},
    {"distance and angle chamfer",
     [] {
         return testsupport::blockWithDistanceAngleChamferAndFillet(0.04, 0.03, 0.02, 0.002, 0.5235987755982988,
                                                                    0.003);
     },
     {"[Chamfer]: distance 0.002 m, angle 30 deg", "[Fillet]: radius 0.003 m, 1 edge"}, "[Extrusion]"},
    // Two distances all round a closed rim, on a pocket the rebuilt part makes by a cut.
    // The radius at each end of the edge, whichever way the host runs it.
    {"variable fillet",
     [] { return testsupport::blockWithVariableFillet(0.04, 0.03, 0.02, 0.002, 0.004); },
     {"[VarFillet]: radii", "0.002", "0.004"}, ""},
    // A radius law through a control point half-way along the edge, where the part's surface
    // runs a few micrometres off the control radius.
    {"variable fillet through a control point",
     [] { return testsupport::blockWithCurvedVariableFillet(0.04, 0.03, 0.02, {0.002, 0.0035, 0.004}); },
     {"[VarFillet]: radii", "0.002", "0.004"}, ""},
    {"unequal chamfer round a pocket rim",
     [] { return testsupport::blockWithUnequalChamferedPocket(0.06, 0.04, 0.02, 0.03, 0.02, 0.008, 0.002, 0.001); },
     {"[Chamfer]: distance 0.002 m, angle 26.5651 deg"}, "[Cut]"},
};

INSTANTIATE_TEST_SUITE_P(Parts, KorvathChamFil, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* at = info.param.name; *at != '\0'; ++at)
                                 name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
                             return name;
                         });

}  // namespace
