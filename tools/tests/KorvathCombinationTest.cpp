// The recognize command with the automatic combination options of the settings: equal holes
// are rebuilt as one feature when the options are on, and one by one when they are off; the
// rebuilt part is the imported one either way. (Fillets that meet one another reach the pipeline
// as one fillet of all their edges already; fillets apart are combined as holes are.)
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathCombination = korvathtest::KorvathProgramTest;

// Four equal blind holes placed in no pattern, so that only the combination joins them.
kernel::Shape PlateWithScatteredHoles() {
    return testsupport::plateWithBlindHolesAt(
        0.1, 0.1, 0.006, 0.004, {{0.02, 0.015, 0.004}, {0.045, 0.07, 0.004}, {0.08, 0.03, 0.004}, {0.07, 0.085, 0.004}});
}

std::size_t CountLines(const std::string& text, const std::string& holding) {
    std::size_t count = 0;
    for (std::size_t at = text.find(holding); at != std::string::npos; at = text.find(holding, at + 1)) ++count;
    return count;
}

/// The settings the program reads: the three automatic combination options on or off.
void WriteCombinationOptions(const testsupport::TemporaryFolder& folder, int combine) {
    std::ofstream hive(folder.file("HKEY_CURRENT_USER.reg.txt"), std::ios::trunc);
    hive << "korvath-registry 1\n"
            "key \"Software\"\n"
            "key \"Software\" \"Zanthera\"\n"
            "key \"Software\" \"Zanthera\" \"Zanthera 2020\"\n"
            "key \"Software\" \"Zanthera\" \"Zanthera 2020\" \"Korvath\"\n"
            "key \"Software\" \"Zanthera\" \"Zanthera 2020\" \"Korvath\" \"General\"\n"
         << "value \"CombineChamfersAutomatic\" dword " << combine << "\n"
         << "value \"CombineFilletsAutomatic\" dword " << combine << "\n"
         << "value \"CombineHolesAutomatic\" dword " << combine << "\n";
}

TEST_F(KorvathCombination, EqualHolesAreOneFeatureOnlyWithTheOptionsOn) {
    const auto part = testsupport::writeStepFile(m_folder, PlateWithScatteredHoles(), "part.step");
    for (int combine : {1, 0}) {
        SCOPED_TRACE(combine == 1 ? "combined" : "apart");
        WriteCombinationOptions(m_folder, combine);
        const ProgramRun run =
            Korvath("recognize " + Quoted(part) + " --holes -o " + Quoted(m_folder.file("rebuilt.step")));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(CountLines(run.out, "[HoleWzd]"), combine == 1 ? 1u : 4u) << run.out;
        EXPECT_EQ(run.err.find("differs from the imported part"), std::string::npos) << run.err;
    }
}

// A top edge and an upright edge that do not meet, blended alike: two chains of one blend each.
TEST_F(KorvathCombination, EqualFilletsAndEqualChamfersAreOneFeatureEachOnlyWithTheOptionsOn) {
    struct Case {
        const char* name;
        bool rounded;
        const char* entry;
    };
    const Case cases[] = {{"fillets", true, "[Fillet]"}, {"chamfers", false, "[Chamfer]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(
            m_folder, testsupport::blockWithTwoEdgesBlendedApart(0.1, 0.06, 0.04, 0.004, c.rounded), "part.step");
        for (int combine : {1, 0}) {
            SCOPED_TRACE(combine == 1 ? "combined" : "apart");
            WriteCombinationOptions(m_folder, combine);
            const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("rebuilt.step")));
            EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
            EXPECT_EQ(CountLines(run.out, c.entry), combine == 1 ? 1u : 2u) << run.out;
            EXPECT_EQ(run.err.find("differs from the imported part"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
