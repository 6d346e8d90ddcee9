// korvath recognize on parts that are no stock block: brackets, plates of curved outline,
// stepped shafts and stacks of extrudes come back as the extrudes they are made of, with the
// features from their other sides on them, nothing imported and the part exact; a part with a
// face no extrude makes keeps only the piece about it imported, and its face map carries the
// other faces on extrudes.
#include "tests/support/PrismFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using korvathtest::ReadFile;
using KorvathBaseFeature = korvathtest::KorvathProgramTest;

constexpr double mm = 0.001;

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

/// The number of faces of the face map on each type of feature.
std::map<std::string, int> FacesByType(const std::string& map) {
    std::map<std::string, int> faces;
    std::istringstream in(map);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string index, name, feature, type;
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, feature, '\t');
        std::getline(fields, type, '\t');
        ++faces[type];
    }
    return faces;
}

TEST_F(KorvathBaseFeature, PartsThatAreNoBlockComeBackAsTheirExtrudesWithNothingImported) {
    const struct {
        const char* name;
        kernel::Shape part;
        /// What the history must hold: the base and the features on it.
        std::vector<std::string> lines;
        std::size_t extrudes;  ///< base and boss extrudes
    } cases[] = {
        // The L profile is the base, not a block with a step cut from it; the holes from its
        // two sides stand on it.
        {"bracket",
         testsupport::lBracketWithHoles(60 * mm, 30 * mm, 40 * mm, 5 * mm, 3 * mm),
         {"[Extrusion]: blind, depth 0.03 m, no draft, 6 profile segments", "Hole1 [HoleWzd]", "Hole2 [HoleWzd]"},
         1},
        {"curved plate",
         testsupport::plateWithCurvedOutlineAndPockets(80 * mm, 40 * mm, 8 * mm, 30 * mm, 3 * mm),
         {"[Extrusion]: blind, depth 0.008 m, no draft, radius 0.02 0.03 m, 4 profile segments",
          "[Cut]: blind, depth 0.003 m, no draft, radius 0.005 (2 times) m, 4 profile segments",
          "[Cut]: blind, depth 0.003 m, no draft, 4 profile segments"},
         1},
        {"stepped shaft",
         testsupport::steppedSquareShaft({20 * mm, 15 * mm, 10 * mm}, {24 * mm, 16 * mm, 10 * mm}),
         {"blind, depth 0.02 m, no draft, 4 profile segments", "[Boss]: blind, depth 0.015 m, no draft",
          "[Boss]: blind, depth 0.01 m, no draft"},
         3},
        // Three extrudes, each on the one below: the cylinder overhangs the block's end, which
        // a block with cuts could only give as a step filled under it.
        {"stack",
         testsupport::threeStackedExtrudes(80 * mm, 50 * mm, 6 * mm, 10 * mm, 50 * mm, 30 * mm, 10 * mm, 8 * mm, 12 * mm),
         {"blind, depth 0.006 m, no draft, 4 profile segments",
          "[Boss]: blind, depth 0.01 m, no draft, radius 0.015 m, 4 profile segments",
          "[Boss]: blind, depth 0.012 m, no draft, radius 0.008 m, 1 profile segment"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name).substr(0, std::string(c.name).find(' '));
        const auto part = testsupport::writeStepFile(m_folder, c.part, name + ".step");
        const auto map = m_folder.file(name + ".map");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file(name + "-rebuilt.step")) +
                                       " --face-map " + Quoted(map));
        // Exit 0: the rebuilt part is the imported part.
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out.find("[Imported]"), std::string::npos) << run.out;
        for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
        EXPECT_EQ(Count(run.out, "[Extrusion]") + Count(run.out, "[Boss]"), c.extrudes) << run.out;
        const std::map<std::string, int> faces = FacesByType(ReadFile(map));
        EXPECT_EQ(faces.count("Imported"), 0u);
        EXPECT_EQ(faces.count("-"), 0u);
    }
}

// The dimple is a face no extrude makes: the block's corner about it stays imported, the rest
// of the block is a stack of extrudes on it, and only the faces the piece holds stay imported.
TEST_F(KorvathBaseFeature, AFaceNoExtrudeMakesKeepsOnlyThePieceAboutItImported) {
    const auto part =
        testsupport::writeStepFile(m_folder, testsupport::blockWithSphericalDimples(40 * mm, 30 * mm, 20 * mm, 5 * mm, {{10 * mm, 7.5 * mm}}), "dimple.step");
    const auto map = m_folder.file("dimple.map");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("dimple-rebuilt.step")) +
                                   " --face-map " + Quoted(map));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(Count(run.out, "[Imported]"), 1u) << run.out;
    EXPECT_GE(Count(run.out, "[Boss]"), 1u) << run.out;
    std::map<std::string, int> faces = FacesByType(ReadFile(map));
    // Of the block's six faces and the dimple, the dimple and the top it opens in at most.
    EXPECT_LE(faces["Imported"], 2) << ReadFile(map);
    EXPECT_GE(faces["Boss"], 5) << ReadFile(map);
}

}  // namespace
