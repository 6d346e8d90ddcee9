// The recognize command of the korvath program, run as a user runs it: a part of one solid is
// rebuilt and written where asked, and every kind of bad input ends with a message naming
// the problem and a non-zero exit code, without a crash.
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Measure.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GrooveFixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/StepTextFixtures.h"
#include "tests/support/NotchFixtures.h"
#include "tests/support/TaperFixtures.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using korvathtest::KorvathPath;
using korvathtest::ProgramRun;
using korvathtest::Quoted;
using korvathtest::ReadFile;
class KorvathRecognize : public korvathtest::KorvathProgramTest {
protected:
    /// Writes the part to <name>.step and recognizes it into <name>-rebuilt.step: the run must
    /// end well, leave nothing imported and print each of the texts.
    void RecognizeNatively(const kernel::Shape& part, const std::string& name,
                           std::initializer_list<const char*> texts, ProgramRun& run) {
        const auto file = testsupport::writeStepFile(m_folder, part, name + ".step");
        run = Korvath("recognize " + Quoted(file) + " -o " + Quoted(m_folder.file(name + "-rebuilt.step")));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
        for (const char* text : texts) EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    void RecognizeNatively(const kernel::Shape& part, const std::string& name,
                           std::initializer_list<const char*> texts) {
        ProgramRun run;
        RecognizeNatively(part, name, texts, run);
    }
};

TEST_F(KorvathRecognize, APartOfOneSolidIsRebuiltAndWrittenWhereAsked) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The plate with its hole is one extrusion: its base extrude holds the hole in its profile.
    EXPECT_NE(run.out.find("Extrude1 [Extrusion]: blind, depth 0.01 m"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[Cut]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Relative difference:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Rebuilt part written to " + rebuilt.string()), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("korvath: recognising features"), std::string::npos) << run.err;
    const auto solids = kernel::readStepSolids(rebuilt);
    ASSERT_TRUE(solids.ok());
    EXPECT_EQ(solids->size(), 1u);
}

// A cut that opens through a cylinder's side leaves the cylinder its base: the cylinder is
// extruded from its circle and the cut is a cut extrude, and nothing stays imported.
TEST_F(KorvathRecognize, ACutOpeningThroughACylindersSideIsACutOnTheExtrudedCylinder) {
    const struct {
        const char* name;
        kernel::Shape part;
    } cases[] = {
        {"step", testsupport::cylinderWithStep(0.02, 0.01, 0.01, 0.004)},
        {"slot", testsupport::cylinderWithSlot(0.02, 0.01, 0.01, 0.004)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizeNatively(c.part, c.name,
                          {"[Extrusion]: blind, depth 0.01 m, no draft, radius 0.02 m", "[Cut]: blind, depth 0.004 m"});
        if (HasFatalFailure()) return;
    }
}

// A sketch of many circles of one size gives that radius once in the history, with its count.
TEST_F(KorvathRecognize, TheHistoryGivesEachRadiusOfASketchOnceWithItsCount) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithHoleGrid(0.06, 0.06, 0.01, 0.003, 3, 0.015), "grid.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("grid-rebuilt.step")));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(", radius 0.003 (9 times) m, 13 profile segments"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("0.003 0.003"), std::string::npos) << run.out;
}

// Cuts right through a machined block come back as cuts on the block's own extrude, with
// nothing left imported: passages whose walls another passage breaks where it crosses them,
// whatever their profile.
TEST_F(KorvathRecognize, ThroughCutsThatCrossOrHaveNoFloorAreCutsOnTheBlock) {
    using Cut = testsupport::ThroughCut;
    constexpr double mm = 0.001;
    const struct {
        const char* name;
        std::vector<Cut> cuts;
        int throughCuts;
    } cases[] = {
        // One wall of the second passage runs beside the first, the others open into it.
        {"rectangular passages crossing",
         {{2, {{3 * mm, 4 * mm}, {7 * mm, 4 * mm}, {7 * mm, 9 * mm}, {3 * mm, 9 * mm}}},
          {1, {{5 * mm, 2 * mm}, {7 * mm, 2 * mm}, {7 * mm, 4 * mm}, {5 * mm, 4 * mm}}}},
         2},
        {"triangular passages crossing",
         {{2, {{3 * mm, 1 * mm}, {8 * mm, 2 * mm}, {4 * mm, 6 * mm}}},
          {0, {{2 * mm, 3 * mm}, {5 * mm, 2 * mm}, {4 * mm, 7 * mm}}}},
         2},
        // A hexagon of long and short sides is a triangle with its corners cut back: crossed by
        // another passage, its short sides are no concave chamfers of the pieces between.
        {"hexagonal passage crossed by another",
         {{1,
           {{2 * mm, 3 * mm},
            {2 * mm, 7 * mm},
            {2.894 * mm, 7.553 * mm},
            {7.106 * mm, 5.447 * mm},
            {7.106 * mm, 4.553 * mm},
            {2.894 * mm, 2.447 * mm}}},
          {0, {{4 * mm, 4 * mm}, {6 * mm, 4 * mm}, {6 * mm, 9 * mm}, {4 * mm, 9 * mm}}}},
         2},
        // Grooves of two walls that meet along their bottom, with no floor.
        {"v-groove across the top beside a passage",
         {{1, {{9 * mm, 3 * mm}, {12 * mm, 4 * mm}, {9 * mm, 5 * mm}}},
          {2, {{6 * mm, 2 * mm}, {8 * mm, 2 * mm}, {8 * mm, 4 * mm}, {6 * mm, 4 * mm}}}},
         // The draft stage, which runs first, may take one wall of a groove in the top as a
         // draft on a cut.
         -1},
        {"v-grooves in two sides and a passage",
         {{2, {{-1 * mm, 3 * mm}, {4 * mm, 5 * mm}, {-1 * mm, 7 * mm}}},
          {0, {{7.5 * mm, -1 * mm}, {8.5 * mm, 3 * mm}, {9.5 * mm, -1 * mm}}},
          {2, {{6 * mm, 4 * mm}, {8 * mm, 4 * mm}, {8 * mm, 6 * mm}, {6 * mm, 6 * mm}}}},
         3},
        {"three passages crossing one another",
         {{2, {{2 * mm, 2 * mm}, {8 * mm, 2 * mm}, {8 * mm, 8 * mm}, {2 * mm, 8 * mm}}},
          {1, {{2 * mm, 4 * mm}, {4 * mm, 4 * mm}, {4 * mm, 6 * mm}, {2 * mm, 6 * mm}}},
          {0, {{4 * mm, 6.5 * mm}, {6 * mm, 6.5 * mm}, {6 * mm, 8.5 * mm}, {4 * mm, 8.5 * mm}}}},
         // The two small passages each open into the large one: their pieces on either side
         // of it may come back as cuts of their own.
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name).substr(0, std::string(c.name).find(' '));
        ProgramRun run;
        RecognizeNatively(testsupport::blockWithThroughCuts(10 * mm, 10 * mm, 10 * mm, c.cuts), name,
                          {"[Extrusion]: blind, depth 0.01 m"}, run);
        if (HasFatalFailure()) return;
        EXPECT_EQ(run.out.find("[Chamfer]"), std::string::npos) << "no side of a cut is a chamfer\n" << run.out;
        std::size_t through = 0;
        for (std::size_t at = run.out.find("[Cut]: through all"); at != std::string::npos;
             at = run.out.find("[Cut]: through all", at + 1))
            ++through;
        if (c.throughCuts >= 0) {
            EXPECT_EQ(through, static_cast<std::size_t>(c.throughCuts)) << run.out;
        }
    }
}

// A cut across the side of a frustum took off only what lay inside its cone: the frustum comes
// back as a native feature of its own and the cut as a cut extrude, nothing imported. So does a
// block standing on its top whose corners overhang the rim, as a boss.
TEST_F(KorvathRecognize, ACutOpeningThroughAFrustumsConeIsACutOnTheFrustum) {
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        kernel::Shape part;
        const char* cut;
    } cases[] = {
        {"step", testsupport::frustumWithStep(0.02, 0.01, 10 * kDegree, 0.01, 0.004), "[Cut]: blind, depth 0.004 m"},
        {"slot", testsupport::frustumWithSlot(0.02, 0.01, 25 * kDegree, 0.01, 0.003), "[Cut]: blind, depth 0.003 m"},
        {"rim pocket", testsupport::frustumWithRimPocket(0.02, 0.01, 25 * kDegree, 0.01, 0.016, 0.006, 0.004),
         "[Cut]: blind, depth 0.004 m"},
        {"overhanging block", testsupport::frustumWithBlockOnTop(0.02, 0.01, 10 * kDegree, 0.028, 0.02, 0.012),
         "[Boss]: blind, depth 0.012 m"},
        {"overhanging block over a step flush with its wall",
         testsupport::frustumWithBlockOnTop(0.02, 0.01, 10 * kDegree, 0.028, 0.02, 0.012, 0.006),
         "[Cut]: blind, depth 0.004 m"},
        {"flat across the rim", testsupport::frustumWithFlatAcrossRim(0.02, 0.01, 10 * kDegree, 0.017, 30 * kDegree),
         "[Cut]"},
        {"side notch", testsupport::frustumWithSideNotch(0.02, 0.01, 25 * kDegree, 0.017, 30 * kDegree), "[Cut]"},
        {"passage out through the cone",
         testsupport::frustumWithPassageOutThroughCone(0.02, 0.01, 25 * kDegree, 0.0162, 0.0182), "[Cut]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizeNatively(c.part, c.name, {c.cut});
        if (HasFatalFailure()) return;
    }
}

// A hole drilled into the round of a shaft or a disc (on its axis or off it, where the rim rises
// and falls), a ring cut round a pin there, or a hole that leaves a flat through the round: no
// plane holds the opening, which the round cuts off. The shaft is an extrude and the hole a feature on it, nothing imported.
TEST_F(KorvathRecognize, AHoleIntoOrOutThroughTheRoundOfAShaftIsAFeatureOnTheExtrudedShaft) {
    const struct {
        const char* name;
        kernel::Shape part;
        const char* hole;
    } cases[] = {
        {"radial hole in a shaft", testsupport::shaftWithRadialHole(0.015, 0.04, 0.003, 0.008),
         "[Cut]: blind, depth 0.008 m"},
        // The deepest point of the rim lies between the hole's edge vertices: 40 - sqrt(40^2 - 8^2) mm.
        {"hole off the axis of a disc", testsupport::discWithOffsetRadialHole(0.04, 0.012, 0.002, 0.01, -0.015),
         "[Cut]: blind, depth 0.0241918 m"},
        // The cut runs round the pin, whose top stays on the round.
        {"ring round a pin", testsupport::shaftWithRadialRingAroundPin(0.015, 0.04, 0.003, 0.0015, 0.008),
         "[Cut]: blind, depth 0.008 m, no draft, radius 0.003 0.0015 m"},
        {"hole from a flat out through the round",
         testsupport::halfShaftWithHoleThroughRound(0.015, 0.04, 0.005, 0.003, 0.004), "hole 6.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizeNatively(c.part, c.name, {c.hole});
        if (HasFatalFailure()) return;
    }
}

// A turned stock of a disc and frustums, trimmed by cuts whose walls run along its axis (a flat
// across the rim of both, a passage through the lower frustum that rises into the upper one's
// cone): each frustum is a drafted boss and the cuts that trim it a cut through its layer,
// nothing of the stock left in an imported body.
TEST_F(KorvathRecognize, AFrustumTrimmedAlongItsAxisIsADraftedBossAndACut) {
    const struct {
        const char* name;
        kernel::Shape part;
    } cases[] = {
        {"flat across disc and frustum", testsupport::discAndFrustumWithFlat(0.04, 0.01, 0.022, 0.014, 0.012, 0.01)},
        {"passage into the upper cone",
         testsupport::frustumStackWithPassage(0.024, 0.0228, 0.011, 0.012, 0.0086, 0.021,
                                              {{0.009, -0.004}, {0.018, -0.006}, {0.016, 0.006}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizeNatively(c.part, c.name, {"deg inward", "[Cut]"});
        if (HasFatalFailure()) return;
    }
}

// A notch cut into the side of a turned stock across its axis, that ends at a wall of its own
// (a V, a notch of three walls, one that opens through the stock's top as well) or runs right
// across the stock: no face holds its section, which the stock's side curves across. It is a cut on the turned stock, nothing
// left in an imported body.
TEST_F(KorvathRecognize, ANotchAcrossATurnedStocksSideIsACut) {
    const struct {
        const char* name;
        kernel::Shape part;
    } cases[] = {
        {"V into a frustum past its axis",
         testsupport::turnedStockWithSideNotch(0.014, 0.0098, 0.085, {{-0.03, 0.036}, {-0.006, 0.048}, {-0.03, 0.06}},
                                               0.004)},
        {"V into a cylinder",
         testsupport::turnedStockWithSideNotch(0.02, 0.02, 0.03, {{-0.05, 0.008}, {-0.012, 0.015}, {-0.05, 0.022}},
                                               -0.005)},
        {"three walls into a cylinder",
         testsupport::turnedStockWithSideNotch(0.02, 0.02, 0.03,
                                               {{-0.05, 0.005}, {-0.014, 0.01}, {-0.014, 0.02}, {-0.05, 0.025}}, 0.0)},
        {"V through the side and the top",
         testsupport::turnedStockWithSideNotch(0.02, 0.02, 0.03, {{-0.05, 0.02}, {-0.01, 0.026}, {-0.05, 0.04}},
                                               -0.004)},
        // Right across the stock: no wall of its own ends the notch.
        {"V right across a cylinder",
         testsupport::turnedStockWithSideNotch(0.02, 0.02, 0.03, {{-0.05, 0.008}, {-0.012, 0.015}, {-0.05, 0.022}}, 0.05)},
        {"three walls right across a frustum",
         testsupport::turnedStockWithSideNotch(0.02, 0.016, 0.03,
                                               {{-0.05, 0.005}, {-0.014, 0.01}, {-0.014, 0.02}, {-0.05, 0.025}}, 0.05)},
        {"shallow V through the top of a disc",
         testsupport::turnedStockWithSideNotch(0.04158, 0.04158, 0.01106, {{-0.08, 0.0264}, {-0.0205, 0.004}, {0.03, 0.023}},
                                               -0.0296)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecognizeNatively(c.part, c.name, {"[Cut]"});
        if (HasFatalFailure()) return;
    }
}

// A round-bottomed groove cut right across the top of a block and through the boss on it: its
// one wall, a cylinder open all along its length, is no hole and lies on no loop of a face. The
// groove once stayed in the body with the boss and the block's own extrude; taken for a hole,
// it was not made, or left the boss behind.
TEST_F(KorvathRecognize, ARoundGrooveAcrossABlockAndItsBossIsACutOfItsCylinder) {
    constexpr double mm = 0.001;
    struct Case {
        const char* name;
        testsupport::RoundGrooveBlock block;
        const char* options;
    } cases[] = {
        // The groove's axis above the top: a shallow round groove that cuts deep into the boss.
        {"shallow groove through a drafted boss",
         {26.5 * mm, 26.6 * mm, 35.6 * mm, 13.2 * mm, 13.3 * mm, 10.06 * mm, 9.7 * mm, 4.5, 16.4 * mm, 37.88 * mm,
          2.41 * mm},
         ""},
        {"shallow groove through a drafted boss, holes as cuts",
         {26.5 * mm, 26.6 * mm, 35.6 * mm, 13.2 * mm, 13.3 * mm, 10.06 * mm, 9.7 * mm, 4.5, 16.4 * mm, 37.88 * mm,
          2.41 * mm},
         " --no-holes"},
        // The axis below the top: more than half of the circle lies in the part.
        {"deep groove through a straight boss",
         {20 * mm, 20 * mm, 10 * mm, 10 * mm, 9 * mm, 5 * mm, 6 * mm, 0.0, 8 * mm, 9 * mm, 2 * mm},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(m_folder, testsupport::blockWithRoundGroove(c.block),
                                                     std::string(c.name) + ".step");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + c.options + " -o " +
                                       Quoted(m_folder.file(std::string(c.name) + "-rebuilt.step")));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("[HoleWzd]"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("[Boss]"), std::string::npos) << run.out;
        // The groove: a cut of its whole circle, blind over the block's length or through all.
        char groove[96];
        std::snprintf(groove, sizeof groove, "no draft, radius %g m, 1 profile segment", c.block.grooveRadius);
        const std::size_t at = run.out.find(groove);
        ASSERT_NE(at, std::string::npos) << groove << "\n" << run.out;
        const std::size_t line = run.out.rfind('\n', at);
        const std::string cut = run.out.substr(line + 1, at - line - 1);
        char blind[64];
        std::snprintf(blind, sizeof blind, "[Cut]: blind, depth %g m, ", c.block.length);
        EXPECT_TRUE(cut.find(blind) != std::string::npos || cut.find("[Cut]: through all, ") != std::string::npos)
            << cut;
    }
}

// A round groove right across the top of a turned stock runs out through the stock's side at
// both ends: no plane ends it, and it is seen along its run from a plane beyond the part. It
// once stayed in the body with the stock's own extrude.
TEST_F(KorvathRecognize, ARoundGrooveAcrossATurnedStockIsACutSeenFromBeyondThePart) {
    struct Case {
        const char* name;
        double topRadius;
        double grooveZ;
    } cases[] = {
        {"half-round groove across a cylinder", 0.01, 0.02},
        // The axis above the top: a shallow groove, whose ends the frustum's side closes in on.
        {"shallow groove across a frustum", 0.009, 0.021},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeStepFile(
            m_folder, testsupport::turnedStockWithRoundGroove(0.01, c.topRadius, 0.02, c.grooveZ, 0.003),
            std::string(c.name) + ".step");
        const ProgramRun run =
            Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file(std::string(c.name) + "-rebuilt.step")));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
        // A cut of the groove's whole circle, or a half hole where the hole stage takes it.
        const bool cut = run.out.find("[Cut]: blind, depth ") != std::string::npos &&
                         run.out.find("no draft, radius 0.003 m, 1 profile segment") != std::string::npos;
        const bool hole = run.out.find("[HoleWzd]") != std::string::npos &&
                          run.out.find("diameter 0.006 m") != std::string::npos;
        EXPECT_TRUE(cut || hole) << run.out;
    }
}

// A triangular passage with its corners bevelled, that no other passage crosses, rising from a
// slot under the block to a sloping top: each bevel is a concave chamfer of the triangle. Taken
// for the sides of a hexagon, the passage was filled level by level up the slope, a sliver
// where two corners lie at nearly one height.
TEST_F(KorvathRecognize, AWholeBevelOfAPassageUnderASlopeIsAChamferNotSliversOfAHexagon) {
    using Cut = testsupport::ThroughCut;
    constexpr double mm = 0.001;
    // The passage turned a little about its middle, as no wall of it runs square to the slope.
    Cut passage{2, {}};
    const double turn = 0.007;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {3, 2}, {7, 2}, {7.553, 2.894}, {5.447, 7.106}, {4.553, 7.106}, {2.447, 2.894}}) {
        const double dx = x - 5, dy = y - 4.5;
        passage.corners.push_back({(5 + dx * std::cos(turn) - dy * std::sin(turn)) * mm,
                                   (4.5 + dx * std::sin(turn) + dy * std::cos(turn)) * mm});
    }
    const std::vector<Cut> cuts = {
        passage,
        {0, {{-1 * mm, 5.7 * mm}, {11 * mm, 9.3 * mm}, {11 * mm, 11 * mm}, {-1 * mm, 11 * mm}}},
        {0, {{1 * mm, -1 * mm}, {9 * mm, -1 * mm}, {9 * mm, 2 * mm}, {1 * mm, 2 * mm}}},
    };
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::blockWithThroughCuts(10 * mm, 10 * mm, 10 * mm, cuts), "bevelled.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("bevelled-rebuilt.step")));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[Chamfer]"), std::string::npos) << run.out;
    const std::string blind = "[Cut]: blind, depth ";
    for (std::size_t at = run.out.find(blind); at != std::string::npos; at = run.out.find(blind, at + 1))
        EXPECT_GT(std::stod(run.out.substr(at + blind.size())), 0.1 * mm) << run.out;
}

TEST_F(KorvathRecognize, WithoutAnOutputTheRebuiltPartGoesBesideTheInput) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(m_folder.file("plate-rebuilt.step")));
}

TEST_F(KorvathRecognize, BadInputIsNamedAndEndsWithAnExitCode) {
    const auto twoSolids = m_folder.file("two.step");
    ASSERT_TRUE(kernel::writeStep({kernel::makeBox(kernel::Point{0, 0, 0}, 0.01, 0.01, 0.01).value(),
                                   kernel::makeBox(kernel::Point{0.02, 0, 0}, 0.01, 0.01, 0.01).value()},
                                  twoSolids)
                    .ok());
    const auto faceOnly = m_folder.file("face.step");
    const kernel::Shape box = kernel::makeBox(kernel::Point{0, 0, 0}, 0.01, 0.01, 0.01).value();
    ASSERT_TRUE(kernel::writeStep({kernel::Topology(box).faces().front()}, faceOnly).ok());
    const auto text = testsupport::writeTextFile(m_folder, "text.step", "not a part\n");
    const auto tessellated = testsupport::writeTextFile(m_folder, "tessellated.stp", testsupport::tessellatedPart());
    const auto plate = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    struct Case {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"recognize " + Quoted(m_folder.file("missing.step")), 2, "no such file"},
        {"recognize " + Quoted(text), 2, "not a STEP file"},
        {"recognize " + Quoted(faceOnly), 2, "the file holds no solid"},
        {"recognize " + Quoted(twoSolids), 2, "holds 2 solids"},
        {"recognize " + Quoted(tessellated), 2, "its part's shape is tessellated, without a B-rep solid"},
        {"recognize " + Quoted(plate) + " -o " + Quoted(m_folder.file("none/out.step")), 7,
         "cannot write the rebuilt part"},
        {"recognize", 1, "usage:"},
        {"recognize " + Quoted(plate) + " -x out.step", 1, "usage:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Korvath(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

/// text with the first occurrence of what replaced by with; fails the test when there is none.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

TEST_F(KorvathRecognize, FaultyStepDataIsRefusedWithItsOwnExitCode) {
    const std::string sound = ReadFile(testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step"));
    std::string withoutEdge = sound;
    const std::size_t edge = withoutEdge.find("ORIENTED_EDGE");
    const std::size_t start = withoutEdge.rfind('\n', edge) + 1;
    withoutEdge.erase(start, withoutEdge.find('\n', edge) + 1 - start);
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"an oriented edge deleted", withoutEdge, "nresolved"},  // "Unresolved Reference" or "is unresolved"
        {"a length unit that is no length", Replaced(sound, "SI_UNIT($,.METRE.)", "SI_UNIT($,.GRAM.)"),
         "Length Unit not recognized"},
        {"a coordinate of 1E999", Replaced(sound, "CARTESIAN_POINT('',(", "CARTESIAN_POINT('',(1E999,"), "is not finite"},
        {"a coordinate of 1e308", Replaced(sound, "CARTESIAN_POINT('',(", "CARTESIAN_POINT('',(1.E308,"),
         "beyond the 1000 km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeTextFile(m_folder, "faulty.step", c.text);
        const ProgramRun run = Korvath("recognize " + Quoted(part));
        EXPECT_EQ(run.exitCode, 9) << run.err;
        EXPECT_NE(run.err.find("korvath: cannot open the part"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(m_folder.file("faulty-rebuilt.step")));
    }
}

TEST_F(KorvathRecognize, SpoiledFilesAreRefusedWithTheReasonAndNeverCalledNotStep) {
    const auto sound = m_folder.file("sound.step");
    ASSERT_TRUE(kernel::writeStep({testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005)}, sound, kernel::StepUnit::Millimetre));
    const std::string text = testsupport::readTextFile(sound);
    using testsupport::StepTextFault;
    const struct {
        StepTextFault fault;
        const char* name;
        int exitCode;
        const char* message;  ///< null for a part rebuilt
    } cases[] = {
        {StepTextFault::CutShort, "cut short", 9, "cut short"},
        {StepTextFault::NoHeader, "without a HEADER section", 9, "no HEADER section"},
        {StepTextFault::LongString, "a string of 16,381 characters", 9, "a string of 16381 characters"},
        {StepTextFault::LongComment, "a comment of 16,383 characters", 0, nullptr},
        {StepTextFault::FormFeeds, "form feeds", 0, nullptr},
        {StepTextFault::ZeroDirection, "a zero direction", 9, "is zero"},
        {StepTextFault::VertexLoopBound, "a vertex loop as a face bound", 9, "vertex loop"},
        {StepTextFault::RepeatedFace, "100 copies of one face", 9, "repeat one another"},
        {StepTextFault::EmptyDirection, "a direction without ratios", 9, "has no ratios"},
        {StepTextFault::RepeatedEdge, "a loop listing one edge 100,001 times", 9, "lists the edge"},
        {StepTextFault::FarPoint, "a point 1,732 km from the origin", 9, "beyond the 1000 km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto part = testsupport::writeTextFile(m_folder, "spoiled.step", testsupport::faultyText(text, c.fault));
        const ProgramRun run = Korvath("recognize " + Quoted(part));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err.find("not a STEP file"), std::string::npos) << run.err;
        if (c.message != nullptr) {
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
}

TEST_F(KorvathRecognize, ATemporaryFolderThatCannotBeUsedEndsWithTheReadersExitCode) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    const auto notAFolder = testsupport::writeTextFile(m_folder, "plain-file", "");
    const ProgramRun run = Korvath("recognize " + Quoted(part), KorvathPath(), {}, "TMPDIR=" + Quoted(notAFolder));
    EXPECT_EQ(run.exitCode, 10) << run.err;
    EXPECT_NE(run.err.find("the temporary folder " + notAFolder.string()), std::string::npos) << run.err;
}

TEST_F(KorvathRecognize, ARunRefusedAfterThePartsReadHasStartedLeavesNoReaderOrTemporaryFolderBehind) {
    // The program starts reading the part before it looks at the rest of its arguments.
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    const auto temporary = m_folder.path() / "tmp";
    std::filesystem::create_directories(temporary);
    const struct {
        const char* name;
        std::string arguments;
        int exitCode;
    } cases[] = {
        {"an unknown option", "recognize " + Quoted(part) + " --unknown", 1},
        {"the part as its own output", "recognize " + Quoted(part) + " -o " + Quoted(part), 7},
        {"a face map over the output", "recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("out.step")) +
                                           " --face-map " + Quoted(m_folder.file("out.step")), 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Korvath(c.arguments, KorvathPath(), {}, "TMPDIR=" + Quoted(temporary));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(std::filesystem::directory_iterator(temporary) == std::filesystem::directory_iterator())
            << "a reader's temporary folder is left behind";
    }
    // The read started ahead is the one that is used when the run goes on.
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("rebuilt.step")),
                                   KorvathPath(), {}, "TMPDIR=" + Quoted(temporary));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Rebuilt part written to"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::directory_iterator(temporary) == std::filesystem::directory_iterator());
}

TEST_F(KorvathRecognize, FaultsOutsideTheSolidAreReadPastWithAWarningThatNamesTheirKinds) {
    const kernel::Shape plate = testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005);
    const auto sound = m_folder.file("sound.step");
    ASSERT_TRUE(kernel::writeStep({plate}, sound, kernel::StepUnit::Millimetre));
    const std::string text = testsupport::readTextFile(sound);
    const auto part = testsupport::writeTextFile(
        m_folder, "styled.step",
        testsupport::withEntities(text, testsupport::faultyStyling(text) + testsupport::faultyTolerance(text) +
                                            testsupport::selfNamingDimension()));
    const ProgramRun run = Korvath("recognize " + Quoted(part));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("korvath: warning: 3 faulty entities of styled.step that the solid is not made of were read past ("),
              std::string::npos)
        << run.err;
    for (const char* kind : {"1 SURFACE_STYLE_RENDERING", "1 FLATNESS_TOLERANCE", "1 DIMENSIONAL_SIZE"})
        EXPECT_NE(run.err.find(kind), std::string::npos) << kind << "\n" << run.err;
    EXPECT_NE(run.out.find("Extrude1 [Extrusion]: blind, depth 0.01 m"), std::string::npos) << run.out;
    // A sound file says nothing of the kind.
    const ProgramRun soundRun = Korvath("recognize " + Quoted(sound));
    EXPECT_EQ(soundRun.exitCode, 0) << soundRun.err;
    EXPECT_EQ(soundRun.err.find("warning"), std::string::npos) << soundRun.err;
}

TEST_F(KorvathRecognize, SurfacesBesideTheSolidAreNamedInAWarningAndTheSolidAloneIsRebuilt) {
    // The plate, and beside it two faces of a box kept as a surface body: they close nothing.
    const kernel::Shape plate = testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005);
    const std::vector<kernel::Shape> sides = kernel::Topology(kernel::makeBox({0.2, 0, 0}, 0.01, 0.01, 0.01).value()).faces();
    ASSERT_GE(sides.size(), 2u);
    const auto part = m_folder.file("beside.step");
    ASSERT_TRUE(kernel::writeStep({plate, sides[0], sides[1]}, part, kernel::StepUnit::Millimetre));
    const auto rebuilt = m_folder.file("rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("korvath: warning: 2 faces of beside.step bound no solid (surface bodies beside the part): "
                           "the rebuilt part leaves them out"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("Extrude1 [Extrusion]: blind, depth 0.01 m"), std::string::npos) << run.out;
    kernel::StepReadNotes notes;
    const auto solids = kernel::readStepSolids(rebuilt, nullptr, &notes);
    ASSERT_TRUE(solids) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    EXPECT_EQ(notes.facesOutsideSolids, 0u);
    EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / kernel::preciseVolume(plate).value(), 1.0, 1e-9);
}

TEST_F(KorvathRecognize, APartInInchesComesBackInInchesWithItsVolume) {
    const kernel::Shape plate = testsupport::plateWithThroughHole(0.1016, 0.0508, 0.0127, 0.00635);
    const auto part = m_folder.file("inch.step");
    ASSERT_TRUE(kernel::writeStep({plate}, part, kernel::StepUnit::Inch));
    const auto rebuilt = m_folder.file("rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Lengths print in metres, never at the scale of another unit.
    EXPECT_NE(run.out.find("Extrude1 [Extrusion]: blind, depth 0.0127 m"), std::string::npos) << run.out;
    kernel::StepReadNotes notes;
    const auto solids = kernel::readStepSolids(rebuilt, nullptr, &notes);
    ASSERT_TRUE(solids) << solids.error().message;
    EXPECT_EQ(notes.unit, kernel::StepUnit::Inch);
    EXPECT_NE(testsupport::readTextFile(rebuilt).find("CONVERSION_BASED_UNIT('INCH'"), std::string::npos);
    EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / kernel::preciseVolume(plate).value(), 1.0, 1e-9);
}

TEST_F(KorvathRecognize, APartWithAByteOrderMarkAndBlanksBeforeItsHeaderIsRebuilt) {
    const std::string sound = ReadFile(testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step"));
    // More blanks than a first look at the file's start takes in.
    const auto part = testsupport::writeTextFile(m_folder, "marked.step",
                                                 "\xEF\xBB\xBF" + std::string(300, ' ') + "\r\n\n\t\n" + sound);
    const ProgramRun run = Korvath("recognize " + Quoted(part));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Extrude1 [Extrusion]: blind, depth 0.01 m"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(m_folder.file("marked-rebuilt.step")));
}

TEST_F(KorvathRecognize, ATinyCubeIsRebuiltOrRefusedForTheHostsTolerance) {
    // The host joins sketch points closer than its modelling tolerance of 1 um: a cube of that
    // edge has no sketch and is refused before anything runs; one a little larger rebuilds.
    struct Case {
        double edge;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {1e-6, 6, "too small to rebuild: it is 1e-06 m across at its thinnest"},
        {2e-6, 0, "Volume of the imported solid: 8e-18 m^3"},
        {1e-5, 0, "Volume of the imported solid: 1e-15 m^3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        const auto part = m_folder.file("tiny.step");
        ASSERT_TRUE(kernel::writeStep({testsupport::cube(c.edge)}, part, kernel::StepUnit::Millimetre).ok());
        std::filesystem::remove(m_folder.file("tiny-rebuilt.step"));
        const ProgramRun run = Korvath("recognize " + Quoted(part));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.message), std::string::npos) << run.out << run.err;
        EXPECT_EQ(run.err.find("holds no solid"), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(m_folder.file("tiny-rebuilt.step")), c.exitCode == 0);
        if (c.exitCode == 0) {
            const double back = testsupport::independentVolumeOfStepFile(m_folder.file("tiny-rebuilt.step"));
            EXPECT_NEAR(back / (c.edge * c.edge * c.edge), 1.0, 1e-6);
        }
    }
}

TEST_F(KorvathRecognize, AnUntouchedFreeformPartComesBackAsItWasImported) {
    // Written without curves on faces, so that each reader projects the edges itself: read in
    // another unit than other readers use, the faces came out measurably different.
    const auto part = testsupport::writeStepFileWithoutFaceCurves(
        m_folder, testsupport::loftWithTorusRing(0.04, 0.03, 0.012, 0.008, 0.003), "loft.step");
    const auto rebuilt = m_folder.file("loft-rebuilt.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("[Imported]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[Extrusion]"), std::string::npos) << "recognition was to leave the part alone\n" << run.out;
    const double imported = testsupport::independentVolumeOfStepFile(part);
    const double back = testsupport::independentVolumeOfStepFile(rebuilt);
    EXPECT_NEAR(back / imported, 1.0, 1e-9) << "imported " << imported << " m^3, rebuilt " << back << " m^3";
}

TEST_F(KorvathRecognize, ARunPastItsTimeBudgetRebuildsWhatItFoundAndKeepsTheRestImported) {
    const kernel::Shape block = testsupport::blockWithRectangularPocket(0.06, 0.04, 0.02, 0.02, 0.01, 0.008);
    const auto part = testsupport::writeStepFile(m_folder, block, "pocket.step");
    const auto rebuilt = m_folder.file("rebuilt.step");
    // The budget is spent before recognition starts: nothing is found and the part comes back
    // as it was imported, exactly.
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --time-budget 0.001");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("the time budget of 0.001 s ran out while recognising"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("[Cut]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[Imported]"), std::string::npos) << run.out;
    const auto solids = kernel::readStepSolids(rebuilt);
    ASSERT_TRUE(solids.ok()) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    const double expected = kernel::volume(block).value();
    EXPECT_NEAR(kernel::volume(solids->front()).value(), expected, 1e-6 * expected);

    // A budget that holds leaves the run as it is.
    const ProgramRun whole = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --time-budget 600");
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.err.find("time budget"), std::string::npos) << whole.err;
    EXPECT_NE(whole.out.find("[Cut]"), std::string::npos) << whole.out;

    for (const char* budget : {"0", "-5", "abc", "inf", "1e9", "10s"}) {
        const ProgramRun refused = Korvath("recognize " + Quoted(part) + " --time-budget " + budget);
        EXPECT_EQ(refused.exitCode, 1) << budget;
        EXPECT_NE(refused.err.find("usage:"), std::string::npos) << budget;
    }
}

TEST_F(KorvathRecognize, RecognitionTellsWhichStageRunsAndWhatItFoundSoFar) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), "plate.step");
    const ProgramRun run = Korvath("recognize " + Quoted(part));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each stage announces itself as it starts, after the one before, with what the stages
    // before it found.
    const char* const lines[] = {
        "korvath: recognising features\n",
        "korvath: recognising the whole part as one base feature (none found so far)\n",
        "korvath: recognising chamfers and fillets (none found so far)\n",
        "korvath: recognising holes (",
        "korvath: recognising pockets, slots, steps and bosses (",
        "korvath: recognising patterns (",
        "korvath: recognising the base feature (",
        "korvath: rebuilding the part\n",
    };
    std::size_t from = 0;
    std::size_t baseFeatureLine = 0;
    for (const char* line : lines) {
        const std::size_t at = run.err.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << "\nafter position " << from << " of\n" << run.err;
        if (std::string(line).find("the base feature (") != std::string::npos) baseFeatureLine = at;
        from = at + 1;
    }
    // By the base feature's stage the hole and the pocket are found.
    const std::string baseFeature = run.err.substr(baseFeatureLine, run.err.find('\n', baseFeatureLine) - baseFeatureLine);
    EXPECT_EQ(baseFeature.find("(none found so far)"), std::string::npos) << baseFeature;
}

TEST_F(KorvathRecognize, APartWhoseBodyCannotBePreparedSaysWhyAndIsWrittenBackAsImported) {
    // A hole of 1e-4 mm through a plate of 40 mm, far below the host's modelling tolerance: the
    // kernel makes no cylinder that thin, nor scales a solid into one, so the plate is made a
    // thousand times larger and its file's metres are called millimetres.
    const kernel::Shape large = testsupport::plateWithThroughHole(40.0, 30.0, 10.0, 5e-5);
    const auto written = testsupport::writeStepFile(m_folder, large, "large.step");
    std::string text;
    {
        std::ifstream in(written, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string metre = "SI_UNIT($,.METRE.)";
    const auto unit = text.find(metre);
    ASSERT_NE(unit, std::string::npos) << "the file's length unit";
    text.replace(unit, metre.size(), "SI_UNIT(.MILLI.,.METRE.)");
    const auto part = m_folder.file("pinhole.step");
    {
        std::ofstream out(part, std::ios::binary);
        out << text;
    }
    const auto rebuilt = m_folder.file("rebuilt.step");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("korvath: the part's body cannot be prepared for recognition: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("below the host's modelling tolerance of 1e-06 m"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the part is written back as it was imported, as one imported feature"), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("[Imported]"), std::string::npos) << run.out;
    const auto solids = kernel::readStepSolids(rebuilt);
    ASSERT_TRUE(solids.ok()) << solids.error().message;
    ASSERT_EQ(solids->size(), 1u);
    const double expected = kernel::volume(large).value() * 1e-9;
    EXPECT_NEAR(kernel::volume(solids->front()).value(), expected, 1e-9 * expected);
}

TEST_F(KorvathRecognize, AMissingMainLibraryOrEntryPointIsNamedAndEndsWithItsExitCode) {
    const auto plate = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    // The program loads the main library from its own folder: copies of it stand in folders
    // without the library, and beside a library of that name that lacks entry points.
    const auto alone = m_folder.path() / "alone";
    const auto partial = m_folder.path() / "partial";
    for (const auto& folder : {alone, partial}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(KorvathPath(), folder / "korvath");
        std::filesystem::permissions(folder / "korvath", std::filesystem::perms::owner_all);
    }
    std::filesystem::copy_file(KORVATH_PARTIAL_MAIN_LIBRARY, partial / "libKorvaxFunc.so");
    struct Case {
        std::filesystem::path folder;
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {alone, "start", 3, "cannot load the main library "},
        {alone, "recognize " + Quoted(plate), 3, "cannot load the main library "},
        {partial, "start", 4, "\\partial\\KorvaxFunc.dll has no entry point OnDocumentOpen\n"},
        {partial, "recognize " + Quoted(plate), 4, "\\partial\\KorvaxFunc.dll has no entry point OnDocumentOpen\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.filename().string() + ": " + c.arguments);
        const ProgramRun run = Korvath(c.arguments, (c.folder / "korvath").string());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find("korvath: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.exitCode == 3) {
            EXPECT_NE(run.err.find("\\alone\\KorvaxFunc.dll (error "), std::string::npos) << run.err;
        }
        EXPECT_EQ(run.out.find("Start-up"), std::string::npos) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("plate-rebuilt.step")));
}

} // namespace

namespace {

using KorvathStart = KorvathRecognize;

TEST_F(KorvathStart, MessagesGoToStandardErrorUnlessARegressionTestRuns) {
    const ProgramRun normal = Korvath("start");
    EXPECT_EQ(normal.exitCode, 0) << normal.err;
    // The copy add-in lies beside the program and loads: nothing is said of it.
    EXPECT_EQ(normal.err.find("Traxel"), std::string::npos) << normal.err;

    const ProgramRun regression = Korvath("start --regression");
    EXPECT_EQ(regression.exitCode, 0) << regression.err;
    EXPECT_EQ(regression.err, "");
    EXPECT_NE(regression.out.find("Start-up (InitializeApp)"), std::string::npos) << regression.out;

    EXPECT_EQ(Korvath("start --regression a.step b.step").exitCode, 1);
}

TEST_F(KorvathStart, SettingsThatCannotBeStoredAreNotSaidToHaveStayed) {
    const auto notAFolder = testsupport::writeTextFile(m_folder, "plain-file", "");
    const std::string store = (notAFolder / "korvath").string();
    // env sets the store after the test's own setting of it.
    const ProgramRun run = Korvath("KORVATH_REGISTRY_DIR=" + Quoted(store) + " " + Quoted(KorvathPath()) + " start --regression",
                                   "/usr/bin/env");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("stayed as they were"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(not stored: the settings folder " + store + " cannot be created"), std::string::npos) << run.out;
}

}  // namespace
