// The recognize command on plates with one hole of an ISO metric size each: the hole comes
// back as one hole-wizard hole of the standard size the hole-standards database gives, and
// the rebuilt part is the imported one.
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using korvathtest::Lines;
using korvathtest::ProgramRun;
using korvathtest::Quoted;
using testsupport::HoleProfilePoint;
using KorvathHoles = korvathtest::KorvathProgramTest;

constexpr double kMm = 0.001;
constexpr double kThickness = 12 * kMm;

/// The axial length of a cone of included angle (degrees) from radius r0 to r1.
double ConeLength(double r0, double r1, double angle) {
    return std::fabs(r0 - r1) / std::tan(angle / 2 * 3.14159265358979323846 / 180);
}

struct Case {
    const char* name;
    kernel::Shape part;
    /// What the hole's history line says after its type: generic type, size, diameter.
    std::string hole;
};

/// The STEP file written, its metres called millimetres, at path.
std::filesystem::path InMillimetres(const std::filesystem::path& written, const std::filesystem::path& path) {
    std::string text;
    {
        std::ifstream in(written, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string metre = "SI_UNIT($,.METRE.)";
    const auto unit = text.find(metre);
    if (unit == std::string::npos) throw std::runtime_error("no length unit in " + written.string());
    text.replace(unit, metre.size(), "SI_UNIT(.MILLI.,.METRE.)");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST_F(KorvathHoles, EachIsoHoleIsRebuiltAsOneHoleWizardHoleOfItsStandardSize) {
    const double T = kThickness;
    const double point85 = ConeLength(4.25 * kMm, 0, 118);
    const double sink = ConeLength(6.72 * kMm, 3.3 * kMm, 90);
    const auto revolved = [](const std::vector<HoleProfilePoint>& profile) {
        return testsupport::plateWithRevolvedHole(0.05, 0.04, kThickness, profile);
    };
    const Case cases[] = {
        // 8.5 mm is a drill size; 6.6 mm the normal clearance of M6 (ISO 273).
        {"blind", revolved({{0, 4.25 * kMm}, {6 * kMm, 4.25 * kMm}, {6 * kMm, 0}}), ": hole 8.5, diameter 0.0085 m"},
        {"through", testsupport::plateWithHoleAndPocket(0.05, 0.04, T, 3.3 * kMm, 0.01, 0.01, 4 * kMm), ": hole M6, diameter 0.0066 m"},
        // The ISO 4762 counterbore of M6, 11 mm by 6 mm, over its clearance hole.
        {"counterbored", revolved({{0, 5.5 * kMm}, {6 * kMm, 5.5 * kMm}, {6 * kMm, 3.3 * kMm}, {T, 3.3 * kMm}}),
         ": counterbore M6, diameter 0.0066 m"},
        // The ISO 10642 countersink of M6: 13.44 mm at 90 degrees.
        {"countersunk", revolved({{0, 6.72 * kMm}, {sink, 3.3 * kMm}, {T, 3.3 * kMm}}), ": countersink M6, diameter 0.0066 m"},
        {"cone-bottomed", revolved({{0, 4.25 * kMm}, {8 * kMm, 4.25 * kMm}, {8 * kMm + point85, 0}}),
         ": hole 8.5, diameter 0.0085 m"},
        // 6.3 mm is no drill size but the tap drill of an M6 thread insert.
        {"tapped", revolved({{0, 3.15 * kMm}, {10 * kMm, 3.15 * kMm}, {10 * kMm + ConeLength(3.15 * kMm, 0, 118), 0}}),
         ": hole M6x1.0, diameter 0.0063 m"},
        // A bore of the M6 thread's diameter over its 5 mm tap drill: a tap would cut the drill
        // alone, so the hole keeps its measured diameters.
        {"thread-bore", revolved({{0, 3 * kMm}, {6 * kMm, 3 * kMm}, {6 * kMm, 2.5 * kMm}, {T, 2.5 * kMm}}),
         ": legacy, diameter 0.005 m"},
        // 5.4 mm lies between the close (5.3) and normal (5.5) clearance of M5: a hole of no size.
        {"between-fits", revolved({{0, 2.7 * kMm}, {6 * kMm, 2.7 * kMm}, {6 * kMm, 0}}), ": legacy, diameter 0.0054 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, c.part, std::string(c.name) + ".step");
        const auto rebuilt = m_folder.file(std::string(c.name) + "-out.step");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " --holes -o " + Quoted(rebuilt));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::vector<std::string> holes = Lines(run.out, "[HoleWzd]");
        ASSERT_EQ(holes.size(), 1u) << run.out;
        EXPECT_NE(holes[0].find(c.hole), std::string::npos) << holes[0];
        // Only the through hole's plate has more: a pocket, without which the plate and its
        // hole would be one extrusion.
        EXPECT_EQ(Lines(run.out, "[Cut]").size(), std::string(c.name) == "through" ? 1u : 0u) << run.out;
        EXPECT_TRUE(Lines(run.out, "[Imported]").empty()) << run.out;
        EXPECT_EQ(run.err.find("differs from the imported part"), std::string::npos) << run.err;
    }
}

TEST_F(KorvathHoles, HolesAreHoleWizardHolesByDefaultAndEqualHolesShareOne) {
    // A row of three blind 8.5 mm holes, without --holes: one hole-wizard hole placed at the
    // three of them.
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithHoleAndPocket(0.05, 0.04, kThickness, 3.3 * kMm, 0.01, 0.01, 4 * kMm),
        "pocket.step");
    const auto grid = testsupport::writeStepFile(
        m_folder, testsupport::plateWithBlindHoleRow(0.07, 0.03, kThickness, 4.25 * kMm, 6 * kMm, 3, 0.02), "row.step");
    const auto rebuilt = m_folder.file("row-out.step");
    const ProgramRun run = Korvath("recognize " + Quoted(grid) + " -o " + Quoted(rebuilt));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::vector<std::string> holes = Lines(run.out, "[HoleWzd]");
    ASSERT_EQ(holes.size(), 1u) << run.out;
    EXPECT_NE(holes[0].find(": hole 8.5, diameter 0.0085 m"), std::string::npos) << holes[0];
    EXPECT_TRUE(Lines(run.out, "[Cut]").empty()) << run.out;
    EXPECT_TRUE(Lines(run.out, "[Imported]").empty()) << run.out;
    const double imported = testsupport::independentVolumeOfStepFile(grid);
    const double back = testsupport::independentVolumeOfStepFile(rebuilt);
    EXPECT_NEAR(back / imported, 1.0, 1e-6) << "every hole is placed";

    // Asked for as cuts, the hole is an extrude like the pocket.
    const ProgramRun cuts = Korvath("recognize " + Quoted(part) + " --no-holes -o " + Quoted(m_folder.file("p.step")));
    ASSERT_EQ(cuts.exitCode, 0) << cuts.out << cuts.err;
    EXPECT_TRUE(Lines(cuts.out, "[HoleWzd]").empty()) << cuts.out;
    EXPECT_EQ(Lines(cuts.out, "[Cut]").size(), 2u) << cuts.out;
    // The holes are chosen once.
    EXPECT_EQ(Korvath("recognize " + Quoted(part) + " --holes --no-holes").exitCode, 1);
}

TEST_F(KorvathHoles, APocketWithMaterialStandingOnItsFloorIsNoHole) {
    // Filled and drilled again as a hole, such a pocket would lose what stands in it.
    struct Standing {
        const char* name;
        double outer;
        double inner;
        bool square;
        bool slot;
    };
    const Standing cases[] = {
        {"ring-groove", 6 * kMm, 4 * kMm, false, false},
        {"o-ring-groove", 1.18 * kMm, 0.83 * kMm, false, false},
        {"square-post", 6 * kMm, 3 * kMm, true, false},
        // The slot opens the floor, so the pin meets the floor's outer loop.
        {"slotted-ring-groove", 6 * kMm, 4 * kMm, false, true},
    };
    for (const Standing& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(
            m_folder, testsupport::plateWithPostInRoundPocket(0.04, 0.04, 0.01, c.outer, c.inner, 5 * kMm, c.square, c.slot),
            std::string(c.name) + ".step");
        const auto rebuilt = m_folder.file(std::string(c.name) + "-out.step");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_TRUE(Lines(run.out, "[HoleWzd]").empty()) << run.out;
        EXPECT_NEAR(testsupport::independentVolumeOfStepFile(rebuilt) / testsupport::independentVolumeOfStepFile(part),
                    1.0, 1e-6)
            << run.out;
    }
}

TEST_F(KorvathHoles, DrillingsThatRunIntoABoreAreMadeAfterTheBore) {
    // Drillings from the top that end in a cross bore: made before the bore, up to next would
    // run them on through the material under it, down to the bottom of the block.
    struct Bored {
        const char* name;
        double boreStart;
        /// The top face's plane has its origin where the first drilling enters: the position
        /// search then places that drilling at its far end, on the wall of the bore.
        bool topPlaneAtDrilling;
    };
    const Bored cases[] = {
        {"through-bore", 0.0, false},
        {"blind-bore", 6, false},
        {"placed-on-the-bore", 0.0, true},
        {"placed-on-the-blind-bore", 6, true},
    };
    for (const Bored& c : cases) {
        SCOPED_TRACE(c.name);
        // Modelled in metres, the kernel's intersection of drilling and bore is too coarse for
        // the hole recogniser: the block is made a thousand times larger and its file's metres
        // are called millimetres.
        const auto part = InMillimetres(
            testsupport::writeStepFile(
                m_folder,
                testsupport::blockWithDrillingsIntoBore(40, 20, 30, 2.75, 15, c.boreStart, 1.75, 15, {12, 20, 28},
                                                        c.topPlaneAtDrilling),
                std::string(c.name) + "-large.step"),
            m_folder.file(std::string(c.name) + ".step"));
        const auto rebuilt = m_folder.file(std::string(c.name) + "-out.step");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("differs from the imported part"), std::string::npos) << run.err;
        // The bore first, then the drillings (one hole of three placements, or two when one
        // is placed from its far end).
        const std::vector<std::string> holes = Lines(run.out, "[HoleWzd]");
        ASSERT_EQ(holes.size(), c.topPlaneAtDrilling ? 3u : 2u) << run.out;
        EXPECT_NE(holes[0].find("diameter 0.0055 m"), std::string::npos) << "the bore comes first: " << run.out;
        for (std::size_t k = 1; k < holes.size(); ++k)
            EXPECT_NE(holes[k].find("diameter 0.0035 m"), std::string::npos) << run.out;
        EXPECT_TRUE(Lines(run.out, "[Imported]").empty()) << run.out;
        EXPECT_NEAR(testsupport::independentVolumeOfStepFile(rebuilt) / testsupport::independentVolumeOfStepFile(part),
                    1.0, 1e-6)
            << run.out;
    }
}

}  // namespace
