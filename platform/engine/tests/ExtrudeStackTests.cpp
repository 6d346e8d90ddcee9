// The stack of extrudes of a solid that is no single extrusion, on real solids opened in the
// host stand-in: stacks along one direction come back whole, rounds the stack cannot hold stay
// in an imported piece about them, and a solid of no planar face gives none. The extrudes and
// the piece together make the solid, each extrude standing on what came before it.
#include "platform/engine/IfrFeature.h"
#include "platform/engine/detail/ExtrudeStack.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/PrismFixtures.h"
#include "tests/support/TaperFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double mm = 0.001;

using ExtrudeStack = modelertest::PartFixture;

kernel::Shape ShapeOf(const MOD_BODY& body) { return mil::detail::ShapeOf(body.data()); }

int SolidCount(const kernel::Shape& shape) {
    return shape.isNull() ? 0 : static_cast<int>(kernel::Topology(shape).solids().size());
}

TEST_F(ExtrudeStack, StacksAlongOneDirectionAreBuiltFromTheirPrismsAlone) {
    struct Case {
        const char* name;
        kernel::Shape part;
        std::size_t extrudes;
        std::size_t pieces;
        double importedShare;  ///< the pieces' volume at most this share of the part's
    };
    const Case cases[] = {
        {"three stacked extrudes",
         testsupport::threeStackedExtrudes(80 * mm, 50 * mm, 6 * mm, 10 * mm, 50 * mm, 30 * mm, 10 * mm, 8 * mm, 12 * mm), 3,
         0, 0.0},
        {"stepped square shaft", testsupport::steppedSquareShaft({20 * mm, 15 * mm, 10 * mm}, {24 * mm, 16 * mm, 10 * mm}),
         3, 0, 0.0},
        // Along x the rounds of the edges along x are walls of the prism: only the ends, about
        // the rounds across x, stay imported, far less than the top layer along z would.
        {"block with rounded top edges", testsupport::blockWithFilletedTopEdges(40 * mm, 30 * mm, 20 * mm, 4 * mm), 3, 2,
         0.05},
        // Two dimples far apart: each keeps a piece of its own.
        {"block with two dimples",
         testsupport::blockWithSphericalDimples(40 * mm, 30 * mm, 20 * mm, 4 * mm, {{10 * mm, 8 * mm}, {30 * mm, 22 * mm}}),
         2, 2, 0.1},
        // Along a bevel's normal the sides run slant, and the box about them holds the whole
        // block; along z the block is one prism.
        {"block with bevelled upright edges", testsupport::chamferedBlock(40 * mm, 30 * mm, 20 * mm, 5 * mm), 1, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Open(c.part);
        std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
        std::vector<MOD_BODY> pieces;
        ASSERT_TRUE(IfrBuildExtrudeStack(static_cast<IBody*>(body.data()), {}, extrudes, pieces).ok());
        ASSERT_EQ(extrudes.size(), c.extrudes);
        ASSERT_EQ(pieces.size(), c.pieces);
        const double volume = *kernel::volume(c.part);

        // Built up in order, each prism joins what was made, and the whole is the part.
        kernel::Shape made;
        double importedVolume = 0.0;
        for (const MOD_BODY& piece : pieces) {
            const kernel::Shape solid = ShapeOf(piece);
            ASSERT_EQ(SolidCount(solid), 1);
            importedVolume += *kernel::volume(solid);
            made = made.isNull() ? solid : *kernel::booleanOperation(kernel::BooleanKind::Fuse, made, solid);
        }
        EXPECT_LE(importedVolume, c.importedShare * volume);
        for (const std::unique_ptr<IfrExtrusionFeature>& extrude : extrudes) {
            const kernel::Shape prism = ShapeOf(extrude->GetSolid());
            ASSERT_FALSE(prism.isNull());
            EXPECT_GT(extrude->GetDepth(), 0.0);
            const double* sweep = extrude->GetSweepDir();
            EXPECT_NEAR(sweep[0] * sweep[0] + sweep[1] * sweep[1] + sweep[2] * sweep[2], 1.0, 1e-12);
            if (made.isNull()) {
                made = prism;
            } else {
                auto together = kernel::booleanOperation(kernel::BooleanKind::Fuse, made, prism);
                ASSERT_TRUE(together.ok());
                made = *together;
            }
        }
        EXPECT_EQ(SolidCount(made), 1);
        // The kernel integrates the volume of curved faces to some 1e-8 of it.
        EXPECT_NEAR(*kernel::volume(made), volume, 1e-7 * volume);
        auto left = kernel::booleanOperation(kernel::BooleanKind::Cut, c.part, made);
        EXPECT_TRUE(!left.ok() || *kernel::volume(*left) < 1e-9 * volume);
    }
}

// A layer walled by a cone about the direction is a drafted extrude of its whole frustum, and
// what cuts along the direction took off it a cut through that layer, made right after it:
// built up in order, bosses joined and cuts taken out, the extrudes make the part. Asked for
// bosses alone, the stack keeps such a layer in an imported piece rather than make it wrong.
TEST_F(ExtrudeStack, AFrustumTrimmedAlongTheDirectionIsADraftedBossAndACut) {
    struct Case {
        const char* name;
        kernel::Shape part;
        std::size_t cuts;
        double draft;  ///< of the frustum's boss (radians, inward positive)
    };
    const Case cases[] = {
        {"flat across disc and frustum", testsupport::discAndFrustumWithFlat(40 * mm, 10 * mm, 22 * mm, 14 * mm, 12 * mm, 10 * mm),
         1, std::atan(8.0 / 12.0)},
        {"passage into the upper cone",
         testsupport::frustumStackWithPassage(24 * mm, 22.8 * mm, 11 * mm, 12 * mm, 8.6 * mm, 21 * mm,
                                              {{9 * mm, -4 * mm}, {18 * mm, -6 * mm}, {16 * mm, 6 * mm}}),
         2, std::atan(3.4 / 21.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Open(c.part);
        std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
        std::vector<MOD_BODY> pieces;
        std::vector<int> cuts;
        ASSERT_TRUE(IfrBuildExtrudeStack(static_cast<IBody*>(body.data()), {}, extrudes, pieces, &cuts).ok());
        ASSERT_EQ(cuts.size(), extrudes.size());
        EXPECT_TRUE(pieces.empty());
        EXPECT_EQ(static_cast<std::size_t>(std::count(cuts.begin(), cuts.end(), 1)), c.cuts);
        ASSERT_EQ(cuts.front(), 0);
        bool drafted = false;
        kernel::Shape made;
        for (std::size_t i = 0; i < extrudes.size(); ++i) {
            const kernel::Shape solid = ShapeOf(extrudes[i]->GetSolid());
            ASSERT_FALSE(solid.isNull());
            if (cuts[i] != 0) {
                EXPECT_EQ(extrudes[i]->GetDraftAngle(), 0.0);
                // A cut follows the boss of its layer, to the same depth.
                ASSERT_GT(i, 0u);
                EXPECT_EQ(cuts[i - 1], 0);
                EXPECT_NEAR(extrudes[i]->GetDepth(), extrudes[i - 1]->GetDepth(), 1e-12);
            }
            drafted = drafted || std::fabs(extrudes[i]->GetDraftAngle() - c.draft) < 1e-6;
            if (made.isNull()) {
                made = solid;
                continue;
            }
            auto next = kernel::booleanOperation(cuts[i] != 0 ? kernel::BooleanKind::Cut : kernel::BooleanKind::Fuse, made, solid);
            ASSERT_TRUE(next.ok());
            made = *next;
        }
        EXPECT_TRUE(drafted);
        EXPECT_EQ(SolidCount(made), 1);
        const double volume = *kernel::preciseVolume(c.part);
        EXPECT_NEAR(*kernel::preciseVolume(made), volume, 1e-7 * volume);
        for (const bool fromPart : {true, false}) {
            auto left = kernel::booleanOperation(kernel::BooleanKind::Cut, fromPart ? c.part : made, fromPart ? made : c.part);
            EXPECT_TRUE(!left.ok() || *kernel::volume(*left) < 1e-9 * volume);
        }

        // Bosses alone: the trimmed frustum is no boss of the stack.
        ASSERT_TRUE(IfrBuildExtrudeStack(static_cast<IBody*>(body.data()), {}, extrudes, pieces).ok() || extrudes.empty());
        for (const std::unique_ptr<IfrExtrusionFeature>& extrude : extrudes) EXPECT_EQ(extrude->GetDraftAngle(), 0.0);
    }
}

// The directions are ranked by the piece each keeps imported before the rest of any is worked
// out; the stack chosen so is the one found with every direction worked out in full, piece
// for piece and extrude for extrude. The parts hold directions that tie at no piece (the
// stepped shaft, the stacked extrudes), directions that each keep a piece of another size
// (the rounded block, the dimples) and a taper with its cut.
TEST_F(ExtrudeStack, RankingDirectionsByTheirPiecesFirstChoosesTheStackEveryDirectionGives) {
    struct Case {
        const char* name;
        kernel::Shape part;
        bool cuts;
    };
    const Case cases[] = {
        {"three stacked extrudes",
         testsupport::threeStackedExtrudes(80 * mm, 50 * mm, 6 * mm, 10 * mm, 50 * mm, 30 * mm, 10 * mm, 8 * mm, 12 * mm),
         false},
        {"stepped square shaft", testsupport::steppedSquareShaft({20 * mm, 15 * mm, 10 * mm}, {24 * mm, 16 * mm, 10 * mm}),
         false},
        {"block with rounded top edges", testsupport::blockWithFilletedTopEdges(40 * mm, 30 * mm, 20 * mm, 4 * mm), false},
        {"block with two dimples",
         testsupport::blockWithSphericalDimples(40 * mm, 30 * mm, 20 * mm, 4 * mm, {{10 * mm, 8 * mm}, {30 * mm, 22 * mm}}),
         false},
        {"flat across disc and frustum",
         testsupport::discAndFrustumWithFlat(40 * mm, 10 * mm, 22 * mm, 14 * mm, 12 * mm, 10 * mm), true},
        {"sphere", testsupport::sphere(10 * mm), false},
        // Directions whose piece would be the whole block beside the one that is a prism.
        {"block with bevelled upright edges", testsupport::chamferedBlock(40 * mm, 30 * mm, 20 * mm, 5 * mm), false},
        // Every direction's piece would be the whole bar.
        {"slanted bar", testsupport::slantedBar(20 * mm, 10 * mm, 6 * mm, 4 * mm, 30 * mm), false},
    };
    const auto volumeOf = [](const kernel::Shape& shape) { return shape.isNull() ? 0.0 : *kernel::volume(shape); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ranked = enginestandin::detail::FindExtrudeStack(c.part, {}, {}, c.cuts, false);
        const auto every = enginestandin::detail::FindExtrudeStack(c.part, {}, {}, c.cuts, true);
        ASSERT_EQ(ranked.has_value(), every.has_value());
        if (!every) continue;
        ASSERT_EQ(ranked->imported.size(), every->imported.size());
        for (std::size_t i = 0; i < every->imported.size(); ++i)
            EXPECT_DOUBLE_EQ(volumeOf(ranked->imported[i]), volumeOf(every->imported[i]));
        ASSERT_EQ(ranked->extrudes.size(), every->extrudes.size());
        for (std::size_t i = 0; i < every->extrudes.size(); ++i) {
            const auto& a = ranked->extrudes[i];
            const auto& b = every->extrudes[i];
            EXPECT_EQ(a.cut, b.cut);
            EXPECT_DOUBLE_EQ(a.depth, b.depth);
            EXPECT_DOUBLE_EQ(a.draft, b.draft);
            EXPECT_DOUBLE_EQ(a.sweep.x, b.sweep.x);
            EXPECT_DOUBLE_EQ(a.sweep.y, b.sweep.y);
            EXPECT_DOUBLE_EQ(a.sweep.z, b.sweep.z);
            EXPECT_DOUBLE_EQ(volumeOf(a.solid), volumeOf(b.solid));
        }
    }
}

// A bar swept slant: along each of its planar faces' directions the faces that run slant to it
// meet round the bar, and the box about them holds all of it, more than a stack may leave.
TEST_F(ExtrudeStack, ASolidWhoseEveryDirectionKeepsAllOfItImportedHasNoStack) {
    Open(testsupport::slantedBar(20 * mm, 10 * mm, 6 * mm, 4 * mm, 30 * mm));
    std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
    std::vector<MOD_BODY> pieces;
    EXPECT_FALSE(IfrBuildExtrudeStack(static_cast<IBody*>(body.data()), {}, extrudes, pieces).ok());
    EXPECT_TRUE(extrudes.empty());
    EXPECT_TRUE(pieces.empty());
}

TEST_F(ExtrudeStack, ASolidOfNoPlanarFaceHasNoStack) {
    Open(testsupport::sphere(10 * mm));
    std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
    std::vector<MOD_BODY> pieces;
    EXPECT_FALSE(IfrBuildExtrudeStack(static_cast<IBody*>(body.data()), {}, extrudes, pieces).ok());
    EXPECT_TRUE(extrudes.empty());
    EXPECT_TRUE(pieces.empty());
}

}  // namespace
