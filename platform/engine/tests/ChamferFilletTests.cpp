// The engine's chamfer and fillet recognition on real solids opened in the host stand-in: what
// it finds on blocks, pockets, plates and bosses with blended edges, how it chains them, the
// suppression that gives the sharp edges back (checked for validity and volume), and the
// bodies it leaves whole.
#include "platform/engine/BlendDiagnosis.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/engine/detail/BlendSuppression.h"
#include "platform/engine/detail/DefeaturingsAhead.h"
#include "platform/host/IBody2.h"
#include "platform/kernel/BrepText.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/Validity.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/modeler/ZRVFRMIL.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HexHoleFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;

/// The rounds of a solid (its cylinders, or its slanted planes: the upright chamfers of a block),
/// each a chain of its own to suppress, at most `most` of them: round i asks for volume(i) and
/// has its edges read by topology where byTopology(i); with supported, each round's supports are
/// the solid's last plane face square to an axis.
std::vector<enginestandin::detail::ChainToSuppress> RoundsAsChains(const kernel::Shape& solid, std::size_t most,
                                                                   bool supported,
                                                                   const std::function<bool(std::size_t)>& byTopology,
                                                                   const std::function<double(std::size_t)>& volume) {
    const kernel::Topology topology(solid);
    const auto slanted = [](const kernel::SurfaceInfo& info) {
        const kernel::Vector n = info.faceNormal;
        const double largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
        return info.kind == kernel::SurfaceKind::Plane && largest < 1.0 - 1e-9;
    };
    kernel::Shape plane;
    if (supported)
        for (const kernel::Shape& face : topology.faces()) {
            const auto info = kernel::surfaceInfo(face);
            if (info && info->kind == kernel::SurfaceKind::Plane && !slanted(*info)) plane = face;
        }
    std::vector<enginestandin::detail::ChainToSuppress> chains;
    for (const kernel::Shape& face : topology.faces()) {
        if (chains.size() == most) break;
        const auto info = kernel::surfaceInfo(face);
        if (!info || (info->kind != kernel::SurfaceKind::Cylinder && !slanted(*info))) continue;
        enginestandin::detail::BlendToSuppress blend;
        blend.face = face;
        blend.edgeTopology = byTopology(chains.size());
        blend.support1 = plane;
        blend.support2 = plane;
        enginestandin::detail::ChainToSuppress chain;
        chain.blends.push_back(blend);
        chain.expectedVolume = volume(chains.size());
        chains.push_back(chain);
    }
    return chains;
}

template <class T>
std::vector<T> Items(const AFRList<T>& list) {
    std::vector<T> items;
    for (int i = 0; i < list.num_entry(); ++i) items.push_back(list[i]);
    return items;
}

class ChamferFillet : public modelertest::PartFixture {
protected:
    void TearDown() override {
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
        work = MOD_BODY();
        PartFixture::TearDown();
    }

    /// Opens the part and recognises every blend of a working copy.
    FROutcome RecogniseAll(const kernel::Shape& part) {
        Open(part);
        work = body.copy();
        return CflRecognizeFilletsAndChamfers(work.data(), features, nullptr, nullptr);
    }

    /// Opens the part and recognises, on a working copy, the blend of its first cylindrical face
    /// alone, as a user selecting just that face would.
    FROutcome RecogniseRoundAlone(const kernel::Shape& part) {
        Open(part);
        work = body.copy();
        AFRList<IFace*> selected;
        selected.push(modelertest::CylindricalFace(work).data());
        const CflInteractiveControls alone(0);
        return CflRecognizeFilletsLocal(selected, features, nullptr, &alone);
    }

    int Count(int topology) const {
        int count = 0;
        for (CflFeature* feature : Items(features)) count += feature->GetTopolType() == topology ? 1 : 0;
        return count;
    }
    int CountGeometry(int type) const {
        int count = 0;
        for (CflFeature* feature : Items(features))
            count += feature->GetGeom() != nullptr && feature->GetGeom()->GetGeomType() == type ? 1 : 0;
        return count;
    }

    /// Chains, suppresses and merges; the outcome of the suppression.
    FROutcome ChainAndSuppress() {
        EXPECT_TRUE(CflChainChamfils(features, chains).IsOk());
        return CflSuppressChamfils(work.data(), chains);
    }

    /// The working copy is one valid solid of the volume a sharp-edged part would have.
    testing::AssertionResult SharpBodyOfVolume(double volume) const {
        if (work.check() != 1) return testing::AssertionFailure() << "the suppressed body is invalid";
        if (std::fabs(work.volume() - volume) > 1e-9 * volume)
            return testing::AssertionFailure() << "volume " << work.volume() << ", the sharp part has " << volume;
        return testing::AssertionSuccess();
    }

    MOD_BODY work;
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
};

// ---- what is found on each part ----------------------------------------------------------------

struct PartCase {
    std::string name;
    std::function<kernel::Shape()> part;
    int edgeBlends;
    int vertexBlends;
    int chamfers;
    int chains;
};

TEST_F(ChamferFillet, PartsWithBlendsGiveTheirBlendsAndChains) {
    const PartCase cases[] = {
        {"block with rounded vertical edges", [] { return testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005); }, 4, 0, 0,
         4},
        {"block with bevelled vertical edges", [] { return testsupport::chamferedBlock(0.1, 0.06, 0.04, 0.004); }, 4,
         0, 4, 4},
        {"block with rounded top edges meeting in mitres",
         [] { return testsupport::blockWithFilletedTopEdges(0.1, 0.06, 0.04, 0.005); }, 4, 0, 0, 1},
        {"block with one rounded and one bevelled edge",
         [] { return testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004); }, 2, 0, 1, 2},
        {"block with a variable-radius round",
         [] { return testsupport::blockWithVariableFillet(0.1, 0.06, 0.04, 0.003, 0.008); }, 1, 0, 0, 1},
        {"block with every edge rounded", [] { return testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005); },
         12, 8, 0, 1},
        {"plate with a bevelled outline", [] { return testsupport::plateWithChamferedOutline(0.1, 0.06, 0.01, 0.002); },
         4, 0, 4, 1},
        {"block with every edge bevelled",
         [] { return testsupport::blockWithAllEdgesChamfered(0.1, 0.06, 0.04, 0.004); }, 12, 8, 12, 1},
        {"boss with a round at its foot",
         [] { return testsupport::blockWithFilletedBoss(0.1, 0.06, 0.02, 0.01, 0.015, 0.003); }, 1, 0, 0, 1},
        {"pocket with rounded corners and floor",
         [] { return testsupport::blockWithFilletedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006, 0.003); }, 12, 0, 0,
         5},
        {"pocket with rounded corners only",
         [] { return testsupport::blockWithRoundedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006); }, 4, 0, 0, 4},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.name);
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
        ASSERT_TRUE(RecogniseAll(c.part()).IsOk());
        EXPECT_EQ(Count(CFL_EDGE_TOPOLOGY), c.edgeBlends);
        EXPECT_EQ(Count(CFL_VERTEX_TOPOLOGY), c.vertexBlends);
        EXPECT_EQ(CountGeometry(CFL_EDGE_CHAMFER), c.chamfers);
        ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
        EXPECT_EQ(chains.num_entry(), c.chains);
        for (CflFeature* feature : Items(features)) EXPECT_EQ(feature->IsSuppressed(), 0);
    }
}

struct SuppressionCase {
    std::string name;
    std::function<kernel::Shape()> part;
    double sharpVolume;  ///< of the part with every blend taken out
    int sharpFaces;
    int chainsToRebuild;  ///< after merging
};

void PrintTo(const SuppressionCase& c, std::ostream* os) { *os << c.name; }

// Each suppression costs a defeaturing of the part: one part per test.
class Suppression : public ChamferFillet, public testing::WithParamInterface<SuppressionCase> {};

TEST_P(Suppression, GivesTheSharpPartBackWithItsVolume) {
    const SuppressionCase& c = GetParam();
    ASSERT_TRUE(RecogniseAll(c.part()).IsOk());
    const double partVolume = body.volume();
    EXPECT_TRUE(ChainAndSuppress().IsOk());
    for (CflFeature* feature : Items(features)) EXPECT_EQ(feature->IsSuppressed(), 1);
    EXPECT_TRUE(SharpBodyOfVolume(c.sharpVolume));
    EXPECT_EQ(work.num_faces(), c.sharpFaces);
    EXPECT_NEAR(body.volume(), partVolume, 1e-15) << "the part itself is not touched";
    EXPECT_TRUE(CflMergeChainsForRecreation(chains).IsOk());
    EXPECT_EQ(chains.num_entry(), c.chainsToRebuild);
    // Chains that others stand on stay after them once merged.
    for (int i = 0; i < chains.num_entry(); ++i)
        for (int j = i + 1; j < chains.num_entry(); ++j)
            for (CflFeature* later : Items(chains[j]->GetFeatures()))
                for (CflFeature* earlier : Items(chains[i]->GetFeatures()))
                    for (CflEdgeFeature* edge : Items(later->GetTreeData()->GetEdgeFeatures()))
                        EXPECT_FALSE(edge->GetFace1() == earlier->GetFeatureData()->GetFace() ||
                                     edge->GetFace2() == earlier->GetFeatureData()->GetFace());
}

const double kBox = 0.1 * 0.06 * 0.04;
/// The area of a regular hexagon of side 0.01.
const double kHexagon = 1.5 * std::sqrt(3.0) * 0.01 * 0.01;

INSTANTIATE_TEST_SUITE_P(
    Parts, Suppression,
    testing::Values(
        SuppressionCase{"RoundAndBevel",
                        [] { return testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004); },
                        kBox, 6, 2},
        SuppressionCase{"RoundsInMitres", [] { return testsupport::blockWithFilletedTopEdges(0.1, 0.06, 0.04, 0.005); },
                        kBox, 6, 1},
        SuppressionCase{"EveryEdgeRounded",
                        [] { return testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005); }, kBox, 6, 1},
        SuppressionCase{"EveryEdgeBevelled",
                        [] { return testsupport::blockWithAllEdgesChamfered(0.1, 0.06, 0.04, 0.004); }, kBox, 6, 1},
        SuppressionCase{"BevelledOutline",
                        [] { return testsupport::plateWithChamferedOutline(0.1, 0.06, 0.01, 0.002); },
                        0.1 * 0.06 * 0.01, 6, 1},
        SuppressionCase{"RoundAtTheFootOfABoss",
                        [] { return testsupport::blockWithFilletedBoss(0.1, 0.06, 0.02, 0.01, 0.015, 0.003); },
                        0.1 * 0.06 * 0.02 + kPi * 0.01 * 0.01 * 0.015, 8, 1},
        // The four corner rounds stand on the walls they share and are made again together;
        // the floor's round is of another size.
        SuppressionCase{"RoundedPocket",
                        [] {
                            return testsupport::blockWithFilletedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006,
                                                                        0.003);
                        },
                        kBox - 0.05 * 0.03 * 0.02, 11, 2},
        // A bevel on one edge of a hexagonal opening cuts into the two sides beside it, which
        // shrink back once it is gone; the hexagon's sides, as wide as their neighbours, are
        // no bevels.
        SuppressionCase{"BevelOfAHexagonalOpening",
                        [] {
                            return testsupport::blockWithHexHoleAndOneBevelledOpeningEdge(0.1, 0.06, 0.04, 0.01, 0.002,
                                                                                          0.0, false);
                        },
                        kBox - kHexagon * 0.04, 12, 1},
        SuppressionCase{"BevelOfATurnedHexagonalOpening",
                        [] {
                            return testsupport::blockWithHexHoleAndOneBevelledOpeningEdge(0.1, 0.06, 0.04, 0.01, 0.002,
                                                                                          0.3, false);
                        },
                        kBox - kHexagon * 0.04, 12, 1},
        SuppressionCase{"BevelOfAHexagonalOpeningOnAnEndFace",
                        [] {
                            return testsupport::blockWithHexHoleAndOneBevelledOpeningEdge(0.1, 0.06, 0.04, 0.01, 0.002,
                                                                                          1.0, true);
                        },
                        kBox - kHexagon * 0.04, 12, 1}),
    [](const testing::TestParamInfo<SuppressionCase>& info) { return info.param.name; });

TEST_F(ChamferFillet, PartsWithoutBlendsGiveNothingAndStayWhole) {
    const std::function<kernel::Shape()> parts[] = {
        [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); },
        [] { return testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015); },
        [] { return testsupport::plateWithCounterboredHole(0.1, 0.06, 0.02, 0.004, 0.008, 0.005); },
        [] { return testsupport::blockWithSlot(0.1, 0.06, 0.04, 0.02, 0.01); },
    };
    for (const auto& part : parts) {
        CflDeleteFeatures(features);
        const FROutcome outcome = RecogniseAll(part());
        EXPECT_FALSE(outcome.IsOk());
        EXPECT_EQ(features.num_entry(), 0);
    }
}

// ---- the data callers read ------------------------------------------------------------------

TEST_F(ChamferFillet, RoundGivesItsRadiusArcSupportsAndSharpEdge) {
    ASSERT_TRUE(RecogniseAll(testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004)).IsOk());
    CflFeature* round = nullptr;
    for (CflFeature* feature : Items(features))
        if (feature->GetGeom()->GetGeomType() == CFL_CONST_EDGE_FILLET) round = feature;
    ASSERT_NE(round, nullptr);
    auto* geometry = static_cast<CflConstEdgeFillet*>(round->GetGeom());
    EXPECT_NEAR(geometry->GetRadius(), 0.005, 1e-12);
    EXPECT_NEAR(geometry->GetAngle(), kPi / 2, 1e-9);
    EXPECT_EQ(geometry->GetConvexityKind(), CFL_CONVEX);
    EXPECT_EQ(round->GetFeatureData()->GetFace().surf_type(), MIL_CONE_FAMILY);
    EXPECT_EQ(round->GetFeatureData()->GetSpringCoedges1().num_entry(), 1);
    EXPECT_EQ(round->GetFeatureData()->GetSpringCoedges2().num_entry(), 1);

    AFRList<CflEdgeFeature*> edges = round->GetTreeData()->GetEdgeFeatures();
    ASSERT_EQ(edges.num_entry(), 1);
    EXPECT_EQ(edges[0]->GetEdge(), nullptr) << "no sharp edge before suppression";
    const FRPosition before = edges[0]->GetPoint();
    EXPECT_NEAR(before.y(), 0.0, 1e-9);
    EXPECT_NEAR(before.z(), 0.04, 1e-9);
    EXPECT_NEAR(edges[0]->GetLength(), 0.1, 1e-6);

    ASSERT_TRUE(ChainAndSuppress().IsOk());
    edges = round->GetTreeData()->GetEdgeFeatures();
    ASSERT_EQ(edges.num_entry(), 1);
    ASSERT_NE(edges[0]->GetEdge(), nullptr);
    const MOD_EDGE sharp(edges[0]->GetEdge());
    EXPECT_EQ(sharp.is_on_edge(edges[0]->GetPoint()), 1);
    EXPECT_NEAR(edges[0]->GetLength(), 0.1, 1e-9);
    EXPECT_EQ(round->GetTreeData()->GetEdgeList().num_entry(), 1);
    // The supports are the top and the front face, which now meet at the edge.
    const MOD_FACE face1 = edges[0]->GetFace1();
    const MOD_FACE face2 = edges[0]->GetFace2();
    ASSERT_TRUE(face1.notNULL() && face2.notNULL());
    EXPECT_EQ(face1.find_common_coedge(face2).notNULL(), true);
    EXPECT_NEAR(face1.planar_normal() % face2.planar_normal(), 0.0, 1e-12);
    EXPECT_EQ(face1.isOnFace(edges[0]->GetFacePoint1(), 0), 1);
    EXPECT_EQ(face2.isOnFace(edges[0]->GetFacePoint2(), 0), 1);
}

TEST_F(ChamferFillet, ChamferGivesItsWidthAndTheAnglesOfItsTriangle) {
    struct Case {
        double top;
        double front;
    };
    for (const Case& c : {Case{0.004, 0.004}, Case{0.004, 0.002}}) {
        SCOPED_TRACE(c.front);
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
        ASSERT_TRUE(RecogniseAll(testsupport::blockWithUnequalChamfer(0.1, 0.06, 0.04, c.top, c.front)).IsOk());
        ASSERT_EQ(features.num_entry(), 1);
        CflFeature* chamfer = features[0];
        ASSERT_EQ(chamfer->GetGeom()->GetGeomType(), CFL_EDGE_CHAMFER);
        auto* geometry = static_cast<CflEdgeChamfer*>(chamfer->GetGeom());
        EXPECT_NEAR(geometry->GetWidth(), std::hypot(c.top, c.front), 1e-12);
        // The set-backs by the law of sines, on the first and second support.
        const double a1 = geometry->GetAngle1();
        const double a2 = geometry->GetAngle2();
        const double d1 = geometry->GetWidth() * std::sin(a2) / std::sin(a1 + a2);
        const double d2 = geometry->GetWidth() * std::sin(a1) / std::sin(a1 + a2);
        EXPECT_NEAR(a1 + a2, kPi / 2, 1e-9);
        EXPECT_NEAR(std::min(d1, d2), std::min(c.top, c.front), 1e-12);
        EXPECT_NEAR(std::max(d1, d2), std::max(c.top, c.front), 1e-12);
        AFRList<CflEdgeFeature*> edges = chamfer->GetTreeData()->GetEdgeFeatures();
        ASSERT_EQ(edges.num_entry(), 1);
        // The first support is the one the first distance lies on.
        const MOD_FACE first = edges[0]->GetFace1();
        const bool firstIsTop = first.planar_normal().z() > 0.5;
        EXPECT_NEAR(d1, firstIsTop ? c.top : c.front, 1e-12);
        EXPECT_EQ(edges[0]->GetPrimarySupport(), 1);
        ASSERT_TRUE(ChainAndSuppress().IsOk());
        EXPECT_TRUE(SharpBodyOfVolume(0.1 * 0.06 * 0.04));
    }
}

TEST_F(ChamferFillet, VariableRoundGivesRadiusSamplesAlongItsSharpEdge) {
    ASSERT_TRUE(RecogniseAll(testsupport::blockWithVariableFillet(0.1, 0.06, 0.04, 0.003, 0.008)).IsOk());
    ASSERT_EQ(features.num_entry(), 1);
    ASSERT_EQ(features[0]->GetGeom()->GetGeomType(), CFL_VARIABLE_EDGE_FILLET);
    auto* geometry = static_cast<CflVariableEdgeFillet*>(features[0]->GetGeom());
    ASSERT_EQ(geometry->GetNumSamples(), 3) << "the ends and the middle by default";
    const double* radii = geometry->GetRadiusSamples();
    const CflSample* positions = geometry->GetPositionSamples();
    // The samples run one way along the edge, each radius where its position lies.
    const bool rising = positions[0][2] < positions[2][2];
    for (int k = 0; k < 3; ++k) {
        const double z = positions[k][2];
        EXPECT_NEAR(positions[k][0], 0.0, 1e-6);
        EXPECT_NEAR(positions[k][1], 0.0, 1e-6);
        EXPECT_NEAR(radii[k], 0.003 + 0.005 * z / 0.04, 2e-5) << "sample " << k;
    }
    EXPECT_NEAR(std::fabs(positions[2][2] - positions[0][2]), 0.04, 1e-6);
    EXPECT_NEAR(geometry->GetDirection().z(), rising ? 1.0 : -1.0, 1e-6);

    CflFilletControls controls;
    controls.SetNumSamples(3);
    CflDeleteFeatures(features);
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(work.data(), features, &controls, nullptr).IsOk());
    ASSERT_EQ(features.num_entry(), 1);
    EXPECT_EQ(static_cast<CflVariableEdgeFillet*>(features[0]->GetGeom())->GetNumSamples(), 5);

    ASSERT_TRUE(ChainAndSuppress().IsOk());
    AFRList<CflLeafChain*> leaves = chains[0]->GetLeafChains();
    ASSERT_EQ(leaves.num_entry(), 1);
    EXPECT_EQ(leaves[0]->GetLeafType(), CFL_LEAF_VARIABLE_RADIUS);
    EXPECT_TRUE(SharpBodyOfVolume(0.1 * 0.06 * 0.04));
}

TEST_F(ChamferFillet, RoundsMeetingInMitresFormOneChainOfSeparateLeaves) {
    ASSERT_TRUE(RecogniseAll(testsupport::blockWithFilletedTopEdges(0.1, 0.06, 0.04, 0.005)).IsOk());
    ASSERT_EQ(features.num_entry(), 4);
    for (CflFeature* feature : Items(features)) EXPECT_EQ(feature->GetMitterFeatures().num_entry(), 2);
    ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
    ASSERT_EQ(chains.num_entry(), 1);
    EXPECT_EQ(chains[0]->GetFeatureType(), CFL_CHAIN_FILLET);
    EXPECT_EQ(chains[0]->GetLeafChains().num_entry(), 4);
    EXPECT_EQ(chains[0]->GetFeatureFaces().num_entry(), 4);
}

TEST_F(ChamferFillet, TangentRoundsAndTheirCornersFormOneLeafAndPickedEdgesStayWithin) {
    ASSERT_TRUE(RecogniseAll(testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005)).IsOk());
    ASSERT_TRUE(ChainAndSuppress().IsOk());
    ASSERT_EQ(chains.num_entry(), 1);
    AFRList<CflLeafChain*> leaves = chains[0]->GetLeafChains();
    ASSERT_EQ(leaves.num_entry(), 1);
    EXPECT_EQ(leaves[0]->GetFeatures().num_entry(), 20);
    EXPECT_EQ(leaves[0]->GetChainPick(), 1) << "a box's sharp edges propagate nowhere";
    int sharpEdges = 0;
    for (CflFeature* feature : Items(features)) sharpEdges += feature->GetTreeData()->GetEdgeList().num_entry();
    EXPECT_EQ(sharpEdges, 12);
}

TEST_F(ChamferFillet, ChainsOfAPocketComeOutInTheOrderThatRebuildsThem) {
    ASSERT_TRUE(
        RecogniseAll(testsupport::blockWithFilletedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006, 0.003)).IsOk());
    ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
    ASSERT_EQ(chains.num_entry(), 5) << "the floor's round and each corner";
    // A feature list is made from the last chain first: the corners, on which the floor's
    // round stands, are to be made first.
    const auto radiusOf = [](CflChain* chain) {
        for (CflFeature* feature : Items(chain->GetFeatures()))
            if (feature->GetGeom()->GetGeomType() == CFL_CONST_EDGE_FILLET)
                return static_cast<CflConstEdgeFillet*>(feature->GetGeom())->GetRadius();
        return 0.0;
    };
    EXPECT_NEAR(radiusOf(chains[0]), 0.003, 1e-12);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(radiusOf(chains[i]), 0.006, 1e-12);
    for (CflFeature* feature : Items(chains[0]->GetFeatures()))
        EXPECT_EQ(feature->GetGeom()->GetConvexityKind(), CFL_CONCAVE);
}

// ---- local recognition ----------------------------------------------------------------------

TEST_F(ChamferFillet, LocalRecognitionFindsTheSelectedFacesOrTheirWholeChains) {
    Open(testsupport::blockWithFilletedTopEdges(0.1, 0.06, 0.04, 0.005));
    work = body.copy();
    AFRList<IFace*> selected;
    selected.push(modelertest::CylindricalFace(work).data());
    const CflInteractiveControls alone(0);
    ASSERT_TRUE(CflRecognizeFilletsLocal(selected, features, nullptr, &alone).IsOk());
    EXPECT_EQ(features.num_entry(), 1);
    EXPECT_EQ(features[0]->GetMitterFeatures().num_entry(), 0) << "its neighbours were not recognised";
    CflDeleteFeatures(features);
    const CflInteractiveControls chain(4);
    ASSERT_TRUE(CflRecognizeFilletsLocal(selected, features, nullptr, &chain).IsOk());
    EXPECT_EQ(features.num_entry(), 4);
    CflDeleteFeatures(features);
    EXPECT_FALSE(CflRecognizeChamfersLocal(selected, features, nullptr, &chain).IsOk()) << "a round is no chamfer";
    EXPECT_EQ(features.num_entry(), 0);
    const AFRList<IFace*> none;
    EXPECT_FALSE(CflRecognizeFilletsLocal(none, features, nullptr, &chain).IsOk());
}

// ---- suppression that fails leaves the body whole ---------------------------------------------

TEST_F(ChamferFillet, ARoundThatCannotGoAloneLeavesTheBodyWhole) {
    ASSERT_TRUE(RecogniseRoundAlone(testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005)).IsOk());
    const double volume = work.volume();
    const int faces = work.num_faces();
    ASSERT_EQ(features.num_entry(), 1);
    ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
    // Between the corner blends the round cannot be taken out by itself.
    EXPECT_FALSE(CflSuppressChamfils(work.data(), chains).IsOk());
    EXPECT_EQ(features[0]->IsSuppressed(), 0);
    EXPECT_EQ(work.num_faces(), faces);
    EXPECT_NEAR(work.volume(), volume, 1e-15);
    EXPECT_FALSE(CflMergeChainsForRecreation(chains).IsOk()) << "nothing to rebuild";
    EXPECT_EQ(chains.num_entry(), 0);
}

// ---- progress of a suppression ----------------------------------------------------------------

struct Told {
    int settled;
    int count;
    int suppressed;
};

void Tell(int settled, int count, int suppressed, void* context) {
    static_cast<std::vector<Told>*>(context)->push_back({settled, count, suppressed});
}

TEST_F(ChamferFillet, SuppressionTellsHowManyChainsAreSettledAndTaken) {
    // The rounded pocket's chains go in layers (the floor's round stands on the corners'); a
    // round that cannot go by itself is settled all the same, and not taken.
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        bool alone;  ///< only the first cylindrical face, picked
        bool taken;
    };
    const Case cases[] = {
        {"rounded pocket",
         [] { return testsupport::blockWithFilletedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006, 0.003); }, false,
         true},
        {"one round between corner blends", [] { return testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005); },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
        if (c.alone) {
            ASSERT_TRUE(RecogniseRoundAlone(c.part()).IsOk());
        } else {
            ASSERT_TRUE(RecogniseAll(c.part()).IsOk());
        }
        ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
        const int count = chains.num_entry();
        std::vector<Told> told;
        CflSuppressionControls controls;
        controls.SetProgress(&Tell, &told);
        EXPECT_EQ(CflSuppressChamfils(work.data(), chains, &controls).IsOk(), c.taken);
        ASSERT_FALSE(told.empty());
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].count, count);
            EXPECT_LE(told[i].suppressed, told[i].settled);
            if (i > 0) {
                EXPECT_GT(told[i].settled, told[i - 1].settled);
            }
        }
        EXPECT_EQ(told.back().settled, count);
        EXPECT_EQ(told.back().suppressed, c.taken ? count : 0);
    }
}

TEST_F(ChamferFillet, AStepOfSeveralChainsStoppedForTimeLeavesThemToGoOneByOne) {
    // The plain run takes each layer's chains in one step; with every such step stopped at
    // once, the chains go one by one and give the same sharp part.
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
    };
    const Case cases[] = {
        {"round and bevel", [] { return testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004); }},
        {"rounded pocket",
         [] { return testsupport::blockWithFilletedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006, 0.003); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double volumes[2] = {};
        int faces[2] = {};
        std::size_t steps[2] = {};
        for (int stopped = 0; stopped < 2; ++stopped) {
            CflDeleteChains(chains);
            CflDeleteFeatures(features);
            ASSERT_TRUE(RecogniseAll(c.part()).IsOk());
            ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
            std::vector<Told> told;
            CflSuppressionControls controls;
            controls.SetProgress(&Tell, &told);
            const unsigned long before = kernel::operationsStopped();
            {
                std::optional<enginestandin::detail::StepTimeLimitWithin> limit;
                if (stopped == 1) limit.emplace(1e-9, 0.0);
                ASSERT_TRUE(CflSuppressChamfils(work.data(), chains, &controls).IsOk());
            }
            EXPECT_EQ(kernel::operationsStopped(), before) << "a step given up is no stop to tell of";
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.back().settled, chains.num_entry());
            steps[stopped] = told.size();
            for (CflFeature* feature : Items(features)) EXPECT_EQ(feature->IsSuppressed(), 1);
            ASSERT_EQ(work.check(), 1);
            volumes[stopped] = work.volume();
            faces[stopped] = work.num_faces();
        }
        EXPECT_NEAR(volumes[1], volumes[0], 1e-9 * volumes[0]);
        EXPECT_EQ(faces[1], faces[0]);
        EXPECT_GT(steps[1], steps[0]) << "the chains went one by one";
    }
}

TEST_F(ChamferFillet, TheSharpPartLeftIsValidWhenCheckedAfresh) {
    // The sharp part left once the chains are taken out, checked as a whole on a shape no
    // check has seen, is valid.
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
    };
    const Case cases[] = {
        {"round and bevel", [] { return testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004); }},
        {"rounded pocket",
         [] { return testsupport::blockWithFilletedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006, 0.003); }},
        {"every edge rounded", [] { return testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
        ASSERT_TRUE(RecogniseAll(c.part()).IsOk());
        ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
        (void)CflSuppressChamfils(work.data(), chains, nullptr);
        int taken = 0;
        for (CflFeature* feature : Items(features)) taken += feature->IsSuppressed();
        EXPECT_GT(taken, 0);
        const kernel::Shape sharp = mil::detail::ShapeOf(work.data());
        ASSERT_FALSE(sharp.isNull());
        // Written out and read back: a shape no check has seen (a copy carries what was found).
        const auto text = kernel::toBrepText(sharp);
        ASSERT_TRUE(text);
        const auto fresh = kernel::fromBrepText(*text);
        ASSERT_TRUE(fresh);
        ASSERT_FALSE(kernel::detail::isKnownValid(*fresh));
        EXPECT_TRUE(kernel::checkValidity(*fresh));
    }
}

// ---- the record of what the suppression did with each blend ------------------------------------

/// The faces of the answer that the record has a word on: those it says went (empty) and
/// those it says stayed, with why.
std::pair<int, std::vector<std::string>> Recorded(const std::vector<std::optional<std::string>>& record) {
    std::pair<int, std::vector<std::string>> out{0, {}};
    for (const auto& word : record) {
        if (!word) continue;
        if (word->empty()) ++out.first;
        else out.second.push_back(*word);
    }
    return out;
}

TEST_F(ChamferFillet, ARecordKeepsWhyABlendStayedInTheBodyAndWhichWent) {
    {
        // The round between the corner blends, alone: it stays, and the record says why.
        const enginestandin::BlendSuppressionRecord record;
        ASSERT_TRUE(RecogniseRoundAlone(testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005)).IsOk());
        ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
        EXPECT_FALSE(CflSuppressChamfils(work.data(), chains).IsOk());
        const auto [went, stayed] = Recorded(enginestandin::WhyBlendsStayed(work.data()));
        EXPECT_EQ(went, 0);
        ASSERT_EQ(stayed.size(), 1u) << "the one round asked for, found again on the body by where it lies";
        EXPECT_NE(stayed.front().find("the kernel's defeaturing"), std::string::npos) << stayed.front();
        // The part's own body holds the round too.
        EXPECT_EQ(Recorded(enginestandin::WhyBlendsStayed(body.data())).second, stayed);
    }
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
    {
        // The four upright rounds of a block go: the record says so of the part's faces.
        const enginestandin::BlendSuppressionRecord record;
        ASSERT_TRUE(RecogniseAll(testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005)).IsOk());
        EXPECT_TRUE(ChainAndSuppress().IsOk());
        const auto [went, stayed] = Recorded(enginestandin::WhyBlendsStayed(body.data()));
        EXPECT_EQ(went, 4);
        EXPECT_TRUE(stayed.empty());
    }
    // With no record kept, nothing is: the last record let go of what it held.
    EXPECT_EQ(Recorded(enginestandin::WhyBlendsStayed(body.data())).first, 0);
    CflDeleteChains(chains);
    CflDeleteFeatures(features);
    ASSERT_TRUE(RecogniseAll(testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005)).IsOk());
    EXPECT_TRUE(ChainAndSuppress().IsOk());
    EXPECT_EQ(Recorded(enginestandin::WhyBlendsStayed(body.data())).first, 0);
}

TEST_F(ChamferFillet, TheBodyOfAPartIsNeverChangedInPlace) {
    Open(testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005));
    const double volume = body.volume();
    ASSERT_TRUE(CflRecognizeFilletsAndChamfers(body.data(), features, nullptr, nullptr).IsOk());
    ASSERT_TRUE(CflChainChamfils(features, chains).IsOk());
    EXPECT_FALSE(CflSuppressChamfils(body.data(), chains).IsOk());
    EXPECT_NEAR(body.volume(), volume, 1e-15);
    for (CflFeature* feature : Items(features)) EXPECT_EQ(feature->IsSuppressed(), 0);
}

TEST_F(ChamferFillet, AttributesHungOnAFeatureLiveWithIt) {
    ASSERT_TRUE(RecogniseAll(testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005)).IsOk());
    FRAttribSet* attributes = features[0]->GetAttrib();
    std::int64_t value = 7;
    EXPECT_EQ(attributes->GetValue("Korvax", value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(attributes->AddValue("Korvax", 0x123456789abLL), 1);
    ASSERT_EQ(attributes->GetValue("Korvax", value), 1);
    EXPECT_EQ(value, 0x123456789abLL);
    EXPECT_EQ(attributes->AddValue(nullptr, 1), 0);
}

}  // namespace

namespace {

TEST_F(ChamferFillet, LocalRecognitionSaysWhyEachSelectedFaceIsNoBlend) {
    struct Case {
        std::string name;
        std::function<kernel::Shape()> part;
        bool fillet;  ///< else chamfer
        std::function<MOD_FACE(const MOD_BODY&)> face;
        std::string reason;
    };
    const auto top = [](const MOD_BODY& b) {
        return modelertest::FaceWhere(b, [](const MOD_FACE& f) { return f.planar_normal().z() > 0.99; });
    };
    const Case cases[] = {
        {"a plane is no fillet", [] { return testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005); }, true, top,
         "CFL_FILLET_PLANE_FACE"},
        {"a hole meets its faces at sharp edges", [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); },
         true, [](const MOD_BODY& b) { return modelertest::CylindricalFace(b); }, "CFL_FILLET_NO_SMOOTH_EDGE"},
        {"the face between bevels is wider than they are",
         [] { return testsupport::plateWithChamferedOutline(0.1, 0.06, 0.01, 0.002); }, false, top,
         "CFL_CHAMFER_WIDTH_MORE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        work = body.copy();
        AFRList<IFace*> selected;
        const MOD_FACE face = c.face(work);
        ASSERT_TRUE(face.notNULL());
        selected.push(face.data());
        CflFilletControls fillet;
        fillet.SetGenerateFaceDiagMessMapFlag(1);
        CflChamferControls chamfer;
        chamfer.SetGenerateFaceDiagMessMapFlag(1);
        const FROutcome outcome = c.fillet ? CflRecognizeFilletsLocal(selected, features, &fillet, nullptr)
                                           : CflRecognizeChamfersLocal(selected, features, &chamfer, nullptr);
        EXPECT_FALSE(outcome.IsOk());
        ASSERT_NE(outcome.GetErrorInfo(), nullptr);
        ASSERT_EQ(outcome.GetErrorInfo()->GetKind(), 0);
        const auto& entries = static_cast<FRFaceDiagnosisInfo*>(outcome.GetErrorInfo())->GetFaceListDiagnosisMessMap();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].message, c.reason);
        ASSERT_EQ(entries[0].faces.size(), 1u);
        EXPECT_TRUE(entries[0].faces[0] == face);
        // Without the flag the outcome says no more than that nothing was found.
        EXPECT_EQ(CflRecognizeFilletsLocal(selected, features, nullptr, nullptr).GetErrorInfo(), nullptr);
    }
}

TEST(BlendSuppressionFindings, AStepHoldingAChainThatFailedAloneOnTheSameBodyGoesChainByChain) {
    // Two rounds of a block with every edge rounded, asked for a volume change no step can
    // give: they fail together and alone. Asked again on a copy of the block, with nothing
    // taken out near either, neither the step of both nor either alone is tried again (no
    // rehearsed defeaturing at all), and both are still settled and left in; on another block
    // every step is tried again.
    using enginestandin::detail::ChainToSuppress;
    const auto twoRounds = [](const kernel::Shape& solid) {
        return RoundsAsChains(solid, 2, false, [](std::size_t) { return false; }, [](std::size_t) { return 1.0; });
    };
    const kernel::Shape block = testsupport::blockWithAllEdgesFilleted(0.1, 0.06, 0.04, 0.005);
    const auto copy = kernel::copyShape(block);
    ASSERT_TRUE(copy);
    const kernel::Shape other = testsupport::blockWithAllEdgesFilleted(0.09, 0.06, 0.04, 0.005);
    struct Case {
        const char* name;
        kernel::Shape solid;
        unsigned long defeaturings;
    };
    const Case cases[] = {{"the block", block, 3}, {"a copy of it", *copy, 0}, {"another block", other, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ChainToSuppress> chains = twoRounds(c.solid);
        ASSERT_EQ(chains.size(), 2u);
        std::vector<std::size_t> settled;
        const unsigned long before = kernel::operationsRehearsed();
        const auto result = enginestandin::detail::SuppressChains(
            c.solid, chains, [&](std::size_t count, std::size_t) { settled.push_back(count); });
        EXPECT_EQ(kernel::operationsRehearsed() - before, c.defeaturings);
        EXPECT_EQ(result.suppressed, std::vector<bool>(2, false));
        EXPECT_TRUE(result.solid.isSame(c.solid));
        EXPECT_EQ(settled, (std::vector<std::size_t>{1, 2}));
    }
}

TEST(BlendSuppression, AStepCheckedOverTheFacesItChangedGivesASolidTheFullCheckPasses) {
    // The four rounded corners of a pocket in a block, each a chain. All four go in one step;
    // with one of them asking for a volume no step can give, the step of all fails and the
    // other three go one by one, each step's solid checked beside the one before it. Checked
    // whole afresh, every solid left is valid, and it holds a face of the block as it was: one
    // the check beside did not look at again.
    using enginestandin::detail::ChainToSuppress;
    const double length = 0.1, width = 0.06, height = 0.04, depth = 0.02, radius = 0.005;
    const double block = length * width * height;
    const double pocket = 0.05 * 0.03 * depth;
    // The material a corner's round leaves in the pocket, which taking it out cuts away.
    const double oneRound = radius * radius * (1.0 - std::acos(-1.0) / 4.0) * depth;
    const struct {
        const char* name;
        bool oneRefused;
        std::vector<bool> suppressed;
    } cases[] = {{"all four in one step", false, {true, true, true, true}},
                 {"three one by one", true, {false, true, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kernel::Shape solid = testsupport::blockWithRoundedPocket(length, width, height, 0.05, 0.03, depth, radius);
        const std::vector<ChainToSuppress> chains =
            RoundsAsChains(solid, 4, false, [](std::size_t) { return false; },
                           [&](std::size_t i) { return c.oneRefused && i == 0 ? 1.0 : -oneRound; });
        ASSERT_EQ(chains.size(), 4u);
        const enginestandin::detail::StepTimeLimitWithin limit(60.0, 60.0);  // whatever the load
        const auto result = enginestandin::detail::SuppressChains(solid, chains, {});
        EXPECT_EQ(result.suppressed, c.suppressed);
        const double left = block - pocket + (c.oneRefused ? oneRound : 0.0);
        EXPECT_NEAR(kernel::volume(result.solid).value(), left, 1e-9 * block);
        kernel::detail::forgetRecentValidShapes();
        EXPECT_TRUE(kernel::checkValidity(result.solid));
        const kernel::Topology before(solid);
        std::size_t kept = 0;
        for (const kernel::Shape& face : kernel::Topology(result.solid).faces())
            if (before.indexOf(face) >= 0) ++kept;
        EXPECT_GT(kept, 0u);
    }
}

TEST(BlendSuppression, AChainStaysWhereRoundingItsSharpEdgesWithItsRadiusWouldNotGiveTheSolidBack) {
    // The block's top front edge cut away on an arc of 1 cm; taken out, the cut leaves the sharp
    // edge. Where the arc touches both faces it is a round of 1 cm, which that edge rounded again
    // gives back, and it goes. Where it meets the front face at an angle, a round of 1 cm on the
    // edge takes away more than the cut did: the host could not make the round the chain would
    // become, so the chain stays and the solid is left as it was. With the front a round of 1 cm,
    // the chain also holds the back top edge cut away on an arc of 1 cm on a B-spline surface: a
    // freeform blend, rounded back with the radius of the chain's round, so that the chain goes
    // where the arc is a round and stays where it meets the back face at an angle.
    using enginestandin::detail::BlendToSuppress;
    using enginestandin::detail::ChainToSuppress;
    const double length = 0.1, width = 0.06, height = 0.04, radius = 0.01;
    const double block = length * width * height;
    const struct {
        const char* name;
        bool freeform;  ///< the back arc is there, and it is the one cut at along
        double along;
        bool taken;
    } cases[] = {{"a round", false, radius, true},
                 {"an arc at an angle to the front", false, 0.6 * radius, false},
                 {"a round and a freeform round", true, radius, true},
                 {"a round and a freeform arc at an angle to the back", true, 0.6 * radius, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kernel::Shape solid = c.freeform
            ? testsupport::blockWithTopEdgesCutOnArcs(length, width, height, radius, c.along)
            : testsupport::blockWithTopEdgeCutOnAnArc(length, width, height, radius, c.along);
        BlendToSuppress front, back;
        for (const kernel::Shape& face : kernel::Topology(solid).faces()) {
            const auto info = kernel::surfaceInfo(face);
            ASSERT_TRUE(info);
            if (info->kind == kernel::SurfaceKind::Cylinder) front.face = face;
            else if (info->kind == kernel::SurfaceKind::BSpline) back.face = face;
            else if (info->faceNormal.z > 0.5) front.support1 = back.support1 = face;
            else if (info->faceNormal.y < -0.5) front.support2 = face;
            else if (info->faceNormal.y > 0.5) back.support2 = face;
        }
        ASSERT_FALSE(front.face.isNull() || front.support1.isNull() || front.support2.isNull());
        front.sharpPoints = {{0.25 * length, 0.0, height}, {0.75 * length, 0.0, height}};
        back.sharpPoints = {{0.25 * length, width, height}, {0.75 * length, width, height}};
        front.tolerance = back.tolerance = 1e-6;
        ChainToSuppress chain;
        chain.blends.push_back(front);
        if (c.freeform) {
            ASSERT_FALSE(back.face.isNull() || back.support2.isNull());
            chain.blends.push_back(back);
        }
        const double before = kernel::volume(solid).value();
        chain.expectedVolume = block - before;
        const auto result = enginestandin::detail::SuppressChains(solid, {chain}, {});
        EXPECT_EQ(result.suppressed, std::vector<bool>{c.taken});
        EXPECT_NEAR(kernel::volume(result.solid).value(), c.taken ? block : before, 1e-9 * block);
    }
}

TEST(BlendSuppressionFindings, AChainThatFailedAloneIsTriedAgainOnlyWhereOtherChainsNearItGoneDiffer) {
    // Two neighbouring rounds of a block with its four upright edges rounded: the first asked
    // for the volume it takes off, the second for one no step can give. On the block the step
    // of both fails, the first goes alone and the second fails alone after it. On a copy, asked
    // for the second alone, nothing near it is gone as it was then: it is tried again (and
    // fails again). On a further copy it is not tried at all, and still settled and left in.
    using enginestandin::detail::ChainToSuppress;
    const double length = 0.1, width = 0.06, height = 0.04, radius = 0.005;
    const kernel::Shape block = testsupport::filletedBlock(length, width, height, radius);
    const double oneRound = radius * radius * (1.0 - std::acos(-1.0) / 4.0) * height;
    const auto rounds = [&](const kernel::Shape& solid) {
        return RoundsAsChains(solid, 2, false, [](std::size_t) { return false; },
                              [&](std::size_t i) { return i == 0 ? oneRound : 1.0; });
    };
    const auto copy = [&]() {
        const auto made = kernel::copyShape(block);
        return made ? *made : kernel::Shape();
    };
    struct Case {
        const char* name;
        kernel::Shape solid;
        bool both;  ///< else the second round alone
        unsigned long defeaturings;
        std::vector<bool> suppressed;
    };
    const Case cases[] = {
        {"both on the block", block, true, 3, {true, false}},
        {"the second on a copy, its neighbour in place", copy(), false, 1, {false}},
        {"the second on a further copy", copy(), false, 0, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.solid.isNull());
        std::vector<ChainToSuppress> chains = rounds(c.solid);
        ASSERT_EQ(chains.size(), 2u);
        if (!c.both) chains.erase(chains.begin());
        std::vector<std::size_t> settled;
        const unsigned long before = kernel::operationsRehearsed();
        const auto result = enginestandin::detail::SuppressChains(
            c.solid, chains, [&](std::size_t count, std::size_t) { settled.push_back(count); });
        EXPECT_EQ(kernel::operationsRehearsed() - before, c.defeaturings);
        EXPECT_EQ(result.suppressed, c.suppressed);
        ASSERT_FALSE(settled.empty());
        EXPECT_EQ(settled.back(), chains.size());
    }
}

TEST(BlendSuppression, OnPlanesFlatChamfersGoByFillingTheirWedgesOneAfterTheOther) {
    // The four upright bevels of a block, each a chain with its two supports. On a solid of
    // planes the step of all four fills their wedges in turn, each on the solid the one before
    // left: it goes through even where every step of several chains is given up at once, as a
    // defeaturing's would be, and gives the sharp block. A bevel asked for with one face as
    // both supports has no wedge: the step goes by defeaturing, which is given up, and the
    // bevels go one by one, that one by defeaturing.
    using enginestandin::detail::ChainToSuppress;
    const double length = 0.1, width = 0.06, height = 0.04, size = 0.004;
    const double oneBevel = 0.5 * size * size * height;
    const kernel::Shape block = testsupport::chamferedBlock(length, width, height, size);
    const kernel::Topology topology(block);
    const auto chainsOf = [&](bool firstOnOneFace) {
        std::vector<ChainToSuppress> chains;
        for (const kernel::Shape& face : topology.faces()) {
            const auto info = kernel::surfaceInfo(face);
            const double largest = info ? std::max({std::fabs(info->faceNormal.x), std::fabs(info->faceNormal.y),
                                                    std::fabs(info->faceNormal.z)})
                                        : 1.0;
            if (!info || info->kind != kernel::SurfaceKind::Plane || largest > 1.0 - 1e-9) continue;
            // Its supports: the sides across its upright edges, not the top and bottom.
            std::vector<kernel::Shape> sides;
            for (const kernel::Shape& edge : topology.edgesOfFace(face))
                for (const kernel::Shape& other : topology.facesOfEdge(edge)) {
                    const auto across = kernel::surfaceInfo(other);
                    if (!other.isSame(face) && across && std::fabs(across->faceNormal.z) < 0.5) sides.push_back(other);
                }
            if (sides.size() != 2) return std::vector<ChainToSuppress>();
            enginestandin::detail::BlendToSuppress blend;
            blend.face = face;
            blend.edgeTopology = false;
            blend.support1 = sides[0];
            blend.support2 = firstOnOneFace && chains.empty() ? sides[0] : sides[1];
            ChainToSuppress chain;
            chain.blends.push_back(blend);
            chain.expectedVolume = oneBevel;
            chains.push_back(chain);
        }
        return chains;
    };
    using Told = std::vector<std::pair<std::size_t, std::size_t>>;
    const struct {
        const char* name;
        bool firstOnOneFace;
        Told told;
    } cases[] = {{"every bevel with its supports", false, {{4, 4}}},
                 {"one with one face for both", true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ChainToSuppress> chains = chainsOf(c.firstOnOneFace);
        ASSERT_EQ(chains.size(), 4u);
        const enginestandin::detail::StepTimeLimitWithin stopped(1e-9, 0.0);
        Told told;
        const auto result = enginestandin::detail::SuppressChains(
            block, chains, [&](std::size_t count, std::size_t taken) { told.emplace_back(count, taken); });
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(result.suppressed, std::vector<bool>(4, true));
        kernel::detail::forgetRecentValidShapes();
        EXPECT_TRUE(kernel::checkValidity(result.solid));
        EXPECT_NEAR(kernel::volume(result.solid).valueOr(0.0), length * width * height, 1e-9 * length * width * height);
        EXPECT_EQ(kernel::Topology(result.solid).faces().size(), 6u);
    }
}

TEST(BlendSuppressionFindings, AStepWhereOneChainFindsNoSharpEdgeGoesAgainWithoutItOnPlanesElseChainByChain) {
    // Three upright rounds or chamfers of a block, each asked for the volume it takes off; the
    // middle one's supports are one face, so it never finds its sharp edge. The step of all three
    // goes through but fails that check. On the chamfered block, all planes, the other two then
    // go in one step and the middle one alone after them. On the rounded block a step of several
    // chains costs about what they cost one by one, so the three go chain by chain (four
    // defeaturings with the step; the other way took three steps, the step of two as dear as the
    // three alone). On a copy of the rounded block the middle one has failed alone, so no step
    // of all three is tried, and with the same chain near it gone before it, it is not tried
    // alone again either: the other two go one by one (two). Stopping every step of several
    // chains gives the same sharp part chain by chain.
    using enginestandin::detail::ChainToSuppress;
    const double length = 0.11, width = 0.07, height = 0.03, size = 0.004;
    const double oneRound = size * size * (1.0 - std::acos(-1.0) / 4.0) * height;
    const double oneChamfer = 0.5 * size * size * height;
    const kernel::Shape rounded = testsupport::filletedBlock(length, width, height, size);
    const kernel::Shape chamfered = testsupport::chamferedBlock(length, width, height, size);
    const auto copy = [&]() {
        const auto made = kernel::copyShape(rounded);
        return made ? *made : kernel::Shape();
    };
    using Told = std::vector<std::pair<std::size_t, std::size_t>>;
    const Told chainByChain{{1, 1}, {2, 1}, {3, 2}};
    struct Case {
        const char* name;
        kernel::Shape solid;
        double oneBlend;
        bool stopped;                ///< every step of several chains given up at once
        unsigned long defeaturings;  ///< 0: not counted (a solid of planes only runs here)
        Told told;                   ///< settled and taken, after each step
    };
    const Case cases[] = {
        {"the chamfered block", chamfered, oneChamfer, false, 0, {{2, 2}, {3, 2}}},
        {"the rounded block", rounded, oneRound, false, 4, chainByChain},
        {"a copy of it", copy(), oneRound, false, 2, chainByChain},
        {"steps stopped", testsupport::filletedBlock(length, width, height, size), oneRound, true, 0, chainByChain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.solid.isNull());
        const std::vector<ChainToSuppress> chains =
            RoundsAsChains(c.solid, 3, true, [](std::size_t i) { return i == 1; }, [&](std::size_t) { return c.oneBlend; });
        ASSERT_EQ(chains.size(), 3u);
        Told told;
        const unsigned long before = kernel::operationsRehearsed();
        // A loaded machine never stops a step here unless the case stops every one.
        const enginestandin::detail::StepTimeLimitWithin limit = c.stopped
            ? enginestandin::detail::StepTimeLimitWithin(1e-9, 0.0)
            : enginestandin::detail::StepTimeLimitWithin(60.0, 60.0);
        const auto result = enginestandin::detail::SuppressChains(
            c.solid, chains, [&](std::size_t count, std::size_t taken) { told.emplace_back(count, taken); });
        if (c.defeaturings != 0) {
            EXPECT_EQ(kernel::operationsRehearsed() - before, c.defeaturings);
        }
        EXPECT_EQ(result.suppressed, (std::vector<bool>{true, false, true}));
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(kernel::checkValidity(result.solid));
        const double sharp = kernel::volume(c.solid).valueOr(0.0) + 2.0 * c.oneBlend;
        EXPECT_NEAR(kernel::volume(result.solid).valueOr(0.0), sharp, 1e-9 * sharp);
        EXPECT_EQ(kernel::Topology(result.solid).faces().size(), kernel::Topology(c.solid).faces().size() - 2);
    }
}

TEST(BlendSuppressionAhead, DefeaturingsRunAheadGiveWhatOneAfterTheOtherGives) {
    // The four upright rounds of a block, asked for the volumes in the table (0: the volume a
    // round takes off; 1: one no step can give); with "one plane", every round's supports are
    // one face, so that the step of all goes through but only the second finds its sharp edge.
    // Suppressed chain by chain, or with up to four defeaturings ahead, the same chains go, the
    // same sharp part is left, progress is told alike, and as many operations count as
    // rehearsed and stopped.
    using enginestandin::detail::ChainToSuppress;
    const double length = 0.1, width = 0.06, height = 0.04, radius = 0.005;
    const double oneRound = radius * radius * (1.0 - std::acos(-1.0) / 4.0) * height;
    struct Case {
        const char* name;
        std::vector<double> asked;  ///< per round
        bool onePlane;
        std::vector<bool> suppressed;
    };
    const Case cases[] = {
        {"all go in one step", {0, 0, 0, 0}, false, {true, true, true, true}},
        {"the step fails, the rounds go alone", {0, 1, 0, 0}, false, {true, false, true, true}},
        {"none can go", {1, 1, 1, 1}, false, {false, false, false, false}},
        {"the step leaves rounds without sharp edges", {0, 0, 0, 0}, true, {false, true, false, false}},
    };
    const auto rounds = [&](const kernel::Shape& solid, const Case& c) {
        return RoundsAsChains(solid, c.asked.size(), true, [&](std::size_t i) { return c.onePlane && i != 1; },
                              [&](std::size_t i) { return c.asked[i] == 0.0 ? oneRound : c.asked[i]; });
    };
    struct Outcome {
        std::vector<bool> suppressed;
        double volume = 0.0;
        std::size_t faces = 0;
        std::vector<std::pair<std::size_t, std::size_t>> told;
        unsigned long rehearsed = 0;
        unsigned long stopped = 0;
    };
    const auto suppress = [&](const Case& c, std::size_t ahead) {
        // A body of its own first, so that nothing found on the block before carries over.
        enginestandin::detail::SuppressChains(testsupport::filletedBlock(0.05, 0.05, 0.05, 0.01), {});
        const kernel::Shape block = testsupport::filletedBlock(length, width, height, radius);
        const std::vector<ChainToSuppress> chains = rounds(block, c);
        EXPECT_EQ(chains.size(), 4u);
        Outcome out;
        const unsigned long rehearsed = kernel::operationsRehearsed();
        const unsigned long stopped = kernel::operationsStopped();
        const enginestandin::detail::DefeaturingsAheadWithin within(ahead);
        // Steps stopped by a loaded machine would part the two runs.
        const enginestandin::detail::StepTimeLimitWithin limit(60.0, 60.0);
        const auto result = enginestandin::detail::SuppressChains(
            block, chains, [&](std::size_t settled, std::size_t taken) { out.told.emplace_back(settled, taken); });
        out.rehearsed = kernel::operationsRehearsed() - rehearsed;
        out.stopped = kernel::operationsStopped() - stopped;
        out.suppressed = result.suppressed;
        EXPECT_TRUE(kernel::checkValidity(result.solid));
        out.volume = kernel::volume(result.solid).valueOr(0.0);
        out.faces = kernel::Topology(result.solid).faces().size();
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome alone = suppress(c, 0);
        const Outcome ahead = suppress(c, 4);
        EXPECT_EQ(alone.suppressed, c.suppressed);
        EXPECT_EQ(ahead.suppressed, alone.suppressed);
        EXPECT_NEAR(ahead.volume, alone.volume, 1e-9 * alone.volume);
        EXPECT_EQ(ahead.faces, alone.faces);
        EXPECT_EQ(ahead.told, alone.told);
        EXPECT_EQ(ahead.rehearsed, alone.rehearsed);
        EXPECT_EQ(ahead.stopped, alone.stopped);
    }
}

TEST(BlendPropagation, ReachesAnEdgeThatContinuesTangentially) {
    // The pocket's outline at the top face: straight edges running on into the corner arcs.
    const kernel::Shape pocket = testsupport::blockWithRoundedPocket(0.1, 0.06, 0.04, 0.05, 0.03, 0.02, 0.006);
    const kernel::Topology topology(pocket);
    std::vector<kernel::Shape> outline;
    std::vector<kernel::Shape> straight;
    for (const kernel::Shape& edge : topology.edges()) {
        auto info = kernel::curveInfo(edge);
        const auto ends = topology.verticesOfEdge(edge);
        bool top = !ends.empty();
        for (const kernel::Shape& v : ends) top = top && std::fabs(kernel::vertexPoint(v)->z - 0.04) < 1e-9;
        auto range = kernel::edgeParameterRange(edge);
        const bool inside = range && std::fabs(kernel::evaluateEdge(edge, range->middle())->point.x - 0.05) < 0.0251 &&
                            std::fabs(kernel::evaluateEdge(edge, range->middle())->point.y - 0.03) < 0.0151;
        if (!top || !inside || !info) continue;
        outline.push_back(edge);
        if (info->kind == kernel::CurveKind::Line) straight.push_back(edge);
    }
    ASSERT_EQ(outline.size(), 8u);
    EXPECT_FALSE(enginestandin::detail::PropagationStaysWithin(pocket, {straight.front()}));
    EXPECT_TRUE(enginestandin::detail::PropagationStaysWithin(pocket, outline));
}

}  // namespace

namespace {

TEST_F(ChamferFillet, BadInputGivesClearFailuresAndTouchesNothing) {
    EXPECT_FALSE(CflRecognizeFilletsAndChamfers(nullptr, features, nullptr, nullptr).IsOk());
    EXPECT_EQ(features.num_entry(), 0);
    AFRList<IFace*> onlyNull;
    onlyNull.push(nullptr);
    EXPECT_FALSE(CflRecognizeFilletsLocal(onlyNull, features, nullptr, nullptr).IsOk());
    EXPECT_FALSE(CflChainChamfils(features, chains).IsOk()) << "no features to chain";
    EXPECT_EQ(chains.num_entry(), 0);
    EXPECT_FALSE(CflSuppressChamfils(nullptr, chains).IsOk());

    ASSERT_TRUE(RecogniseAll(testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005)).IsOk());
    const double volume = work.volume();
    EXPECT_FALSE(CflSuppressChamfils(work.data(), chains).IsOk()) << "no chains to suppress";
    AFRList<CflChain*> withNull;
    withNull.push(nullptr);
    EXPECT_FALSE(CflSuppressChamfils(work.data(), withNull).IsOk());
    EXPECT_FALSE(CflMergeChainsForRecreation(withNull).IsOk());
    EXPECT_EQ(withNull.num_entry(), 0);
    EXPECT_NEAR(work.volume(), volume, 1e-15);
    AFRList<CflFeature*> duplicates;
    duplicates.push(features[0]);
    duplicates.push(features[0]);
    ASSERT_TRUE(CflChainChamfils(duplicates, chains).IsOk());
    EXPECT_EQ(chains.num_entry(), 1) << "a feature listed twice is chained once";
}

}  // namespace
