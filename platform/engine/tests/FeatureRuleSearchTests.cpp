// The feature rules' search on a face graph, run on solids whose features are found by trying
// cuts and fills against the body: the search leaves the body as it found it, so that the
// steps that take the features out work on the solid that was read.
#include "platform/engine/detail/FaceGraph.h"
#include "platform/engine/detail/FeatureRules.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/Shape.h"

#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/NotchFixtures.h"

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

/// The tolerance of every vertex, edge and face of the shape, in the order it is explored.
std::vector<double> Tolerances(const kernel::Shape& shape) {
    std::vector<double> tolerances;
    for (TopExp_Explorer it(shape.occ(), TopAbs_VERTEX); it.More(); it.Next())
        tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
    for (TopExp_Explorer it(shape.occ(), TopAbs_EDGE); it.More(); it.Next())
        tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
    for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next())
        tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Face(it.Current())));
    return tolerances;
}

TEST(FeatureRuleSearch, FindingTheFeaturesLeavesTheBodysTolerancesAsTheyWere) {
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        std::function<kernel::Shape()> part;
    } cases[] = {
        {"radial hole in a shaft", [] { return testsupport::shaftWithRadialHole(0.015, 0.04, 0.003, 0.008); }},
        {"hole off the axis of a disc",
         [] { return testsupport::discWithOffsetRadialHole(0.04, 0.012, 0.002, 0.01, -0.015); }},
        {"V right across a cylinder",
         [] {
             return testsupport::turnedStockWithSideNotch(0.02, 0.02, 0.03, {{-0.05, 0.008}, {-0.012, 0.015}, {-0.05, 0.022}},
                                                          0.05);
         }},
        {"V into a frustum",
         [] {
             return testsupport::turnedStockWithSideNotch(0.014, 0.0098, 0.085,
                                                          {{-0.03, 0.036}, {-0.006, 0.048}, {-0.03, 0.06}}, 0.004);
         }},
        {"step across a frustum", [] { return testsupport::frustumWithStep(0.02, 0.01, 10 * kDegree, 0.01, 0.004); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kernel::Shape part = c.part();
        const std::vector<double> before = Tolerances(part);
        const enginestandin::detail::FaceGraph graph(part);
        const std::vector<enginestandin::detail::Candidate> found = enginestandin::detail::FindCandidates(graph);
        EXPECT_FALSE(found.empty());
        EXPECT_EQ(Tolerances(part), before);
    }
}

TEST(FaceGraphSharing, OneSolidAskedAgainSharesItsGraphAndAClosedDocumentsSolidIsLetGo) {
    using enginestandin::detail::SharedGraph;
    std::weak_ptr<const enginestandin::detail::FaceGraph> kept;
    {
        const kernel::Shape block = testsupport::blockWithSlot(0.06, 0.04, 0.03, 0.01, 0.008);
        const auto first = SharedGraph(block);
        EXPECT_EQ(SharedGraph(block), first);
        EXPECT_EQ(first->size(), enginestandin::detail::FaceGraph(block).size());
        // The same solid turned the other way round is another solid to the graph: its
        // convexities are the other way round.
        EXPECT_NE(SharedGraph(block.oriented(kernel::Orientation::Reversed)), first);
        const kernel::Shape other = testsupport::blockWithStep(0.06, 0.04, 0.03, 0.02, 0.01);
        const auto next = SharedGraph(other);
        EXPECT_NE(next, first);
        kept = next;
    }
    // Only the share keeps the last graph now, and its solid with it, until the kernel's recent
    // shapes are let go (a document closed).
    EXPECT_FALSE(kept.expired());
    kernel::forgetRecentShapesHeldNowhereElse();
    EXPECT_TRUE(kept.expired());
}

}  // namespace
