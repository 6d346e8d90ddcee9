// The stack of extrudes of a solid that is no single extrusion, on real solids opened in the
// host stand-in: stacks along one direction come back whole, rounds the stack cannot hold stay
// in an imported piece about them, and a solid of no planar face gives none. The extrudes and
// the piece together make the solid, each extrude standing on what came before it.
#include "platform/engine/IfrFeature.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/PrismFixtures.h"

#include <gtest/gtest.h>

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

TEST_F(ExtrudeStack, ASolidOfNoPlanarFaceHasNoStack) {
    Open(testsupport::sphere(10 * mm));
    std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
    std::vector<MOD_BODY> pieces;
    EXPECT_FALSE(IfrBuildExtrudeStack(static_cast<IBody*>(body.data()), {}, extrudes, pieces).ok());
    EXPECT_TRUE(extrudes.empty());
    EXPECT_TRUE(pieces.empty());
}

}  // namespace
