// korvath recognize on parts whose file writes every plane, cylinder, line and circle as a
// B-spline, as some systems do: they come back with the features the same part has when its
// file writes the analytic forms, nothing imported and the part exact.
#include "tests/support/Fixtures.h"
#include "tests/support/SplineFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathSplinePart = korvathtest::KorvathProgramTest;

constexpr double mm = 0.001;

/// The entries of the printed feature history.
std::vector<std::string> History(const std::string& out) {
    std::vector<std::string> entries;
    std::istringstream in(out);
    std::string line;
    const std::regex entry(R"(^ +[0-9]+\. )");
    while (std::getline(in, line))
        if (std::regex_search(line, entry)) entries.push_back(line);
    return entries;
}

TEST_F(KorvathSplinePart, ComesBackWithTheFeaturesOfItsAnalyticForm) {
    const struct {
        const char* name;
        kernel::Shape part;
    } cases[] = {
        {"counterbore", testsupport::plateWithCounterboredHole(80 * mm, 60 * mm, 20 * mm, 5 * mm, 9 * mm, 6 * mm)},
        {"boss", testsupport::blockWithCylindricalBoss(80 * mm, 60 * mm, 20 * mm, 10 * mm, 15 * mm)},
        {"pocket", testsupport::blockWithRectangularPocket(80 * mm, 60 * mm, 20 * mm, 30 * mm, 20 * mm, 8 * mm)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // The analytic part with its closed faces split as the spline writer splits them.
        const auto analytic = testsupport::writeStepFile(m_folder, testsupport::splitClosedFaces(c.part), name + ".step");
        const auto splines = testsupport::writeStepFile(m_folder, testsupport::asSplines(c.part), name + "-splines.step");
        const ProgramRun wanted = Korvath("recognize " + Quoted(analytic) + " -o " + Quoted(m_folder.file(name + "-a.step")));
        ASSERT_EQ(wanted.exitCode, 0) << wanted.out << wanted.err;
        const ProgramRun run = Korvath("recognize " + Quoted(splines) + " -o " + Quoted(m_folder.file(name + "-s.step")));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
        EXPECT_EQ(History(run.out), History(wanted.out)) << run.out << "\n" << wanted.out;
    }
}

}  // namespace
