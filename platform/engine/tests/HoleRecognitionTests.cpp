// The engine's hole calls on real solids: every kind of hole is recognised, chained and typed
// with its members seen from the entry, its end faces and its feature solid; suppression fills
// holes (takes bosses off) in a working copy in place, checked for validity and volume, and
// leaves a part's own body alone; blends are no holes; freeing works in any order.
#include "platform/engine/FRFaceDiagnosisInfo.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/engine/detail/DefeaturingsAhead.h"
#include "platform/engine/detail/HoleModel.h"
#include "platform/engine/detail/HoleSolids.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Runs recognition, chaining, profile making and suppression on solids of known size, and compares
// the chains, volumes and face counts with figures worked out by hand. Most tests open a part and
// let one helper object recognise and chain its holes; the filling tests do this on a copy,
// because the chains refer to the faces of the body they were found on. One table of cases feeds
// two parameterised suites, one for typing and one for filling. The other tests cover interacting
// and partial holes, bosses, solids made ahead, refused input, freeing and recognition from
// selected faces.
constexpr double kLength = 0.06;
constexpr double kWidth = 0.04;
constexpr double kThickness = 0.01;

/// The member kinds of a chain from its entry, as the compound-hole templates name them.
std::string KindsOf(const FRHoleChain& chain) {
    // Joins one label per feature in the order the chain lists them, so a counterdrilled hole
    // reads CYL,COND,CYL. An empty chain gives an empty string.
    std::string kinds;
    const AFRList<FRHoleFeature*>& features = chain.GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        const FRHoleParam& p = features[i]->GetParam();
        if (!kinds.empty()) kinds += ",";
        if (features[i]->GetFeatureType() == FR_HOLE_FEATURE_CYLINDER) kinds += "CYL";
        else if (p.GetFarRadius() < 1e-9) kinds += "CONAPX";
        else kinds += p.GetFarRadius() < p.GetNearRadius() ? "COND" : "CONI";
    }
    return kinds;
}

/// Everything one recognition and chaining made, freed at the end.
struct Recognised {
    AFRList<FRHoleFeature*> features;
    AFRList<FRHoleLayer*> layers;
    AFRList<FRHoleChain*> chains;
    FROutcome outcome;

    // Only the outcome of recognition is kept; chaining is judged by the layers and chains it
    // yields. The chains of every layer are gathered into one flat list so that tests can index
    // them directly.
    Recognised(const MOD_BODY& body, const FRHoleRecognizerControls& controls = {},
               const FRHoleChainerControls& chainer = {}) {
        outcome = FRHoleRecognizeFeatures(body.data(), features, controls);
        FRHoleChainFeatures(features, layers, chainer);
        for (int i = 0; i < layers.num_entry(); ++i) chains.add(layers[i]->GetChains());
    }
    ~Recognised() {
        // The flat list holds the same chains as the layers do. The order of these three calls is
        // not critical: the test on freeing starts with the features instead.
        FRHoleDeleteChains(chains);
        FRHoleDeleteLayers(layers);
        FRHoleDeleteFeatures(features);
    }
};

// Counts the faces the call really put in the list; the call's own return value is ignored.
int Count(const std::function<int(AFRList<IFace*>&)>& fill) {
    AFRList<IFace*> faces;
    fill(faces);
    return faces.num_entry();
}

// One row of the table: how to make the part and what its single chain must look like. The part is
// a function, so that no solid is built until the test for that row runs.
struct HoleCase {
    const char* name;
    std::function<kernel::Shape()> part;
    FRChainType type;
    const char* kinds;
    int entryFaces;
    // Zero for a hole that ends in a point, like the drilled one, as an apex leaves no face to end
    // on.
    int farFaces;
    // Expected answer of IsPlainRevolution: false for the hole that opens on a slanted face and
    // for the grooved one.
    bool plain;
    // Distance from the entry to the far end of the chain, tips included. The drilled hole has
    // 0.005 of cylinder and a cone of 0.003 / tan 59° = 0.0018, so 0.0068 in all.
    double lengthAlongAxis;
};

// GoogleTest finds this by overload and prints the row's name in failure messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const HoleCase& c, std::ostream* out) { *out << c.name; }

const double kSink = 90.0 * M_PI / 180.0;

// Built on the first call and then shared by both suites. The less obvious lengths: the flat
// drilled cone narrows only from 0.003 to 0.001, adding 0.002 / tan 59° = 0.0012 to its 0.004; the
// wedge rises by 0.01 over 0.06, so the hole of radius 0.004 reaches 0.004 / 6 = 0.00067 above the
// middle height of 0.015.
const std::vector<HoleCase>& Cases() {
    static const std::vector<HoleCase> cases = {
        {"through", [] { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.004); },
         FR_CHAIN_THROUGH, "CYL", 1, 1, true, kThickness},
        {"blind", [] { return testsupport::plateWithBlindHole(kLength, kWidth, kThickness, 0.004, 0.006); },
         FR_CHAIN_BLIND, "CYL", 1, 1, true, 0.006},
        {"drilled", [] { return testsupport::plateWithDrilledHole(kLength, kWidth, kThickness, 0.003, 0.005); },
         FR_CHAIN_BLIND, "CYL,CONAPX", 1, 0, true, 0.005 + 0.003 / std::tan(59.0 * M_PI / 180.0)},
        {"flat drilled",
         [] { return testsupport::plateWithFlatDrilledHole(kLength, kWidth, kThickness, 0.003, 0.004, 0.001); },
         FR_CHAIN_BLIND, "CYL,COND", 1, 1, true, 0.004 + 0.002 / std::tan(59.0 * M_PI / 180.0)},
        {"counterbored",
         [] { return testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, 0.003, 0.006, 0.004); },
         FR_CHAIN_THROUGH, "CYL,CYL", 1, 1, true, kThickness},
        {"blind counterbored",
         [] {
             // The depth of 0.008 counts from the top face and includes the 0.003 of counterbore,
             // so the expected length is 0.008 and not the sum.
             return testsupport::plateWithBlindCounterboredHole(kLength, kWidth, kThickness, 0.002, 0.008, 0.005, 0.003);
         },
         FR_CHAIN_BLIND, "CYL,CYL", 1, 1, true, 0.008},
        {"countersunk",
         [] { return testsupport::plateWithCountersunkHole(kLength, kWidth, kThickness, 0.003, 0.005, kSink); },
         FR_CHAIN_THROUGH, "COND,CYL", 1, 1, true, kThickness},
        {"tapered", [] { return testsupport::plateWithTaperedHole(kLength, kWidth, kThickness, 0.005, 0.003); },
         FR_CHAIN_THROUGH, "COND", 1, 1, true, kThickness},
        {"counterdrilled",
         [] { return testsupport::plateWithCounterdrilledHole(kLength, kWidth, kThickness, 0.002, 0.005, 0.003); },
         FR_CHAIN_THROUGH, "CYL,COND,CYL", 1, 1, true, kThickness},
        {"in a pocket floor",
         [] { return testsupport::blockWithHoleInPocketFloor(kLength, kWidth, 0.02, 0.03, 0.02, 0.005, 0.004); },
         FR_CHAIN_THROUGH, "CYL", 1, 1, true, 0.015},
        {"on a slanted face", [] { return testsupport::wedgeWithThroughHole(kLength, kWidth, 0.01, 0.02, 0.004); },
         FR_CHAIN_THROUGH, "CYL", 1, 1, false, 0.015 + 0.004 * 0.01 / kLength},
        {"grooved", [] { return testsupport::plateWithGroovedHole(kLength, kWidth, kThickness, 0.003, 0.005, 0.002); },
         FR_CHAIN_GROOVE, "CYL,CYL,CYL", 1, 1, false, kThickness},
    };
    return cases;
}

class HoleKinds : public modelertest::PartFixture, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(HoleKinds, AreChainedAndTypedFromTheirEntry) {
    const HoleCase& c = GetParam();
    Open(c.part());
    // The part's own body will do here, as nothing is filled.
    Recognised found(body);
    ASSERT_TRUE(found.outcome.ok());
    // Each part of the table has one hole, however many members it has: a counterbore and its hole
    // are two features but a single chain in a single layer.
    ASSERT_EQ(found.layers.num_entry(), 1);
    ASSERT_EQ(found.chains.num_entry(), 1);
    const FRHoleChain& chain = *found.chains[0];
    EXPECT_EQ(chain.GetChainType(), c.type);
    EXPECT_EQ(KindsOf(chain), c.kinds);
    // 1 marks a hole, material taken away; the test on bosses expects 2 for material added.
    EXPECT_EQ(chain.GetVolumeType(), 1);
    EXPECT_EQ(Count([&](AFRList<IFace*>& f) { return chain.GetChainEndFaces1(f); }), c.entryFaces);
    EXPECT_EQ(Count([&](AFRList<IFace*>& f) { return chain.GetChainEndFaces2(f); }), c.farFaces);
    EXPECT_EQ(chain.IsPlainRevolution(), c.plain);

    // The axis runs from the entry into the material: down from the top for all of these.
    double axis[3];
    double lower[3];
    double upper[3];
    chain.GetFeatureChainAxis(axis);
    chain.GetChainLowerMaxExtent(lower);
    chain.GetChainUpperMaxExtent(upper);
    EXPECT_NEAR(axis[2], -1.0, 1e-9);
    // Lower and upper are meant along the chain's axis, not in height. The axis points down, so
    // the lower extent is the entry and has the larger z: for the through hole 0.01 against 0.
    EXPECT_GT(lower[2], upper[2]);
    EXPECT_NEAR(lower[2] - upper[2], c.lengthAlongAxis, 1e-6);
    // Each feature must point back to this very chain object, not to an equal one.
    for (int i = 0; i < chain.GetFeatures().num_entry(); ++i) EXPECT_EQ(chain.GetFeatures()[i]->GetChain(), &chain);
}

// GoogleTest allows only letters, digits and underscores in the name of a parameterised test, so
// the blanks are replaced: "in a pocket floor" becomes in_a_pocket_floor. Two rows must not end up
// with the same name.
INSTANTIATE_TEST_SUITE_P(Holes, HoleKinds, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

class HoleSuppression : public modelertest::PartFixture, public ::testing::WithParamInterface<HoleCase> {};

TEST_P(HoleSuppression, FillsTheHoleOfACopyInPlaceWithTheHolesVolume) {
    const HoleCase& c = GetParam();
    Open(c.part());
    const double partVolume = body.volume();
    const int partFaces = body.num_faces();
    // The suppressor refuses a part's own body, so the fill needs a copy. Recognition runs on the
    // copy too, because the chains have to refer to the faces of the body that is filled.
    MOD_BODY work = body.copy();
    Recognised found(work);
    ASSERT_EQ(found.chains.num_entry(), 1);
    FRHoleChain* chain = found.chains[0];
    // This step gives each chain its feature solid. It runs before the fill, while the hole's
    // faces are still in the body, and its volume is then the yardstick for the change.
    ASSERT_TRUE(FRHoleChainGenerateProfiles(found.chains).ok());
    const MOD_BODY solid(chain->GetChainFeatureSolid());
    ASSERT_TRUE(solid.notNULL());
    const double holeVolume = solid.volume();
    EXPECT_GT(holeVolume, 0.0);

    // A face of the copy handed out before the fill finds its face again afterwards.
    MODENT_LIST faces;
    work.all_faces(faces);
    FRHoleSuppressorControls controls;
    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.layers, controls).ok());
    EXPECT_EQ(chain->GetSuppressedFlag(), 1);
    EXPECT_EQ(work.check(), 1);
    // The tolerance scales with the part: for a plate of 2.4e-5 it is 2.4e-12. The sum holds only
    // if the solid neither sticks out of the part nor leaves a gap in the hole.
    EXPECT_NEAR(work.volume(), partVolume + holeVolume, 1e-7 * partVolume);
    // The engine's own figure of what it filled is the body's change, to the hole's precision.
    double filled = 0.0;
    ASSERT_EQ(chain->GetFilledVolume(filled), 1);
    // Measured against the hole and not the part, which is stricter: the through hole of radius
    // 0.004 holds about 5.0e-7, so the two figures may differ by only 5e-13.
    EXPECT_NEAR(filled, work.volume() - partVolume, 1e-6 * holeVolume);
    // No fixed count is possible here, since the pocketed block keeps its pocket; the fill must
    // only leave fewer faces than there were.
    EXPECT_LT(work.num_faces(), partFaces);
    EXPECT_EQ(body.num_faces(), partFaces) << "the part's own body is untouched";
    EXPECT_NEAR(body.volume(), partVolume, 1e-12);
    int alive = 0;
    // One face that still measures is enough, because the hole's own faces are gone and not every
    // wrapper can have survived.
    for (int i = 0; i < faces.num_ents(); ++i) alive += MOD_FACE(faces[i]).area() > 0.0 ? 1 : 0;
    EXPECT_GT(alive, 0);
}

// The table without its groove row. A further row of another type joins both suites by itself,
// while a groove is typed but not filled.
std::vector<HoleCase> Fillable() {
    std::vector<HoleCase> fillable;
    for (const HoleCase& c : Cases())
        if (c.type != FR_CHAIN_GROOVE) fillable.push_back(c);
    return fillable;
}

INSTANTIATE_TEST_SUITE_P(Holes, HoleSuppression, ::testing::ValuesIn(Fillable()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

class HoleRecognition : public modelertest::PartFixture {};

TEST_F(HoleRecognition, PlateFilledBackIsTheBox) {
    Open(testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, 0.003, 0.006, 0.004));
    MOD_BODY work = body.copy();
    Recognised found(work);
    // Suppression takes a list of chains as well as a list of layers, and works here without
    // profiles having been generated first.
    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.chains, FRHoleSuppressorControls()).ok());
    // Six faces mean that the top and bottom have closed completely: no rim, step or seam stays
    // behind.
    EXPECT_EQ(work.num_faces(), 6);
    EXPECT_NEAR(work.volume(), kLength * kWidth * kThickness, 1e-12);
}

TEST_F(HoleRecognition, HolesFilledOneByOneLeaveTheOthersAsTheyWere) {
    Open(testsupport::plateWithHoleArray(kThickness, 0.002, 3, 0.01));
    MOD_BODY work = body.copy();
    Recognised found(work);
    ASSERT_EQ(found.chains.num_entry(), 3);
    // The solids of all three holes are made up front, before the first fill changes the body they
    // were found on.
    ASSERT_TRUE(FRHoleChainGenerateProfiles(found.chains).ok());
    const double hole = M_PI * 0.002 * 0.002 * kThickness;
    double volume = work.volume();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The walls of the holes still open, by their wrappers from before the fill.
        std::vector<MOD_FACE> others;
        // Only the holes still to be filled are gathered. On the last pass the list is empty and
        // the check of wall areas has nothing to do.
        for (int j = i + 1; j < 3; ++j) {
            AFRList<IFace*> walls;
            found.chains[j]->GetFeatureFaces(walls, 1);
            for (int k = 0; k < walls.num_entry(); ++k) others.emplace_back(walls[k]);
        }
        AFRList<FRHoleChain*> one;
        one.push(found.chains[i]);
        ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), one, FRHoleSuppressorControls()).ok());
        EXPECT_EQ(found.chains[i]->GetSuppressedFlag(), 1);
        EXPECT_EQ(work.check(), 1);
        // Six faces of the box and one wall per open hole: 8 after the first fill, then 7, then 6.
        EXPECT_EQ(work.num_faces(), 6 + 2 - i);
        // Compared with the volume after the previous fill, so an error shows in the pass that
        // made it and does not add up over three holes.
        EXPECT_NEAR(work.volume(), volume + hole, 1e-12);
        double filled = 0.0;
        ASSERT_EQ(found.chains[i]->GetFilledVolume(filled), 1);
        EXPECT_NEAR(filled, hole, 1e-6 * hole) << "measured on the hole's own faces";
        volume = work.volume();
        // The wrappers were taken before the fill, so this shows both that they still find their
        // faces and that those walls kept their full area of about 1.257e-4.
        for (const MOD_FACE& wall : others) EXPECT_NEAR(wall.area(), 2 * M_PI * 0.002 * kThickness, 1e-12);
    }
}

TEST_F(HoleRecognition, ManyHolesFilledAtOnceGiveThePlateBackAndReportTheirOwnVolumes) {
    // 25 holes open into the top and bottom faces, each of 26 loops: the rims are found among
    // the loops by their edges, whichever way the faces lie.
    Open(testsupport::plateWithHoleArray(kThickness, 0.002, 25, 0.006));
    MOD_BODY work = body.copy();
    Recognised found(work);
    ASSERT_EQ(found.chains.num_entry(), 25);
    ASSERT_TRUE(FRHoleChainGenerateProfiles(found.chains).ok());
    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.layers, FRHoleSuppressorControls()).ok());
    EXPECT_EQ(work.check(), 1);
    EXPECT_EQ(work.num_faces(), 6);
    // The full plate is 1.296e-5. A single hole left open would take off 1.257e-7, far more than
    // the tolerance.
    EXPECT_NEAR(work.volume(), 0.036 * 0.036 * kThickness, 1e-12);
    const double hole = M_PI * 0.002 * 0.002 * kThickness;
    for (int i = 0; i < found.chains.num_entry(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found.chains[i]->GetSuppressedFlag(), 1);
        double filled = 0.0;
        // Holes that share no volume each report their own share even when one call fills them
        // all; the crossed holes below do not.
        ASSERT_EQ(found.chains[i]->GetFilledVolume(filled), 1);
        EXPECT_NEAR(filled, hole, 1e-6 * hole);
    }
}

TEST_F(HoleRecognition, CrossedHolesAreTwoChainsOfOneLayerAndBothFill) {
    Open(testsupport::plateWithCrossedHoles(kLength, kWidth, 0.02, 0.004, 0.002));
    MOD_BODY work = body.copy();
    Recognised found(work);
    // Holes that run into each other share a layer but stay separate chains, so a layer may hold
    // several chains and code must not take one for the other.
    ASSERT_EQ(found.layers.num_entry(), 1);
    ASSERT_EQ(found.chains.num_entry(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(found.chains[i]->GetChainType(), FR_CHAIN_THROUGH);
        EXPECT_TRUE(found.chains[i]->IsInteracting());
    }
    // Handing over the layers fills both holes in one call, so neither has to be closed while the
    // other still cuts through its wall.
    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.layers, FRHoleSuppressorControls()).ok());
    EXPECT_EQ(work.num_faces(), 6);
    EXPECT_NEAR(work.volume(), kLength * kWidth * 0.02, 1e-12);
    // Filled together, holes that share volume have no share of their own to report.
    double filled = 0.0;
    // A return of 0 means that there is no figure, so callers must check it before they use the
    // volume.
    EXPECT_EQ(found.chains[0]->GetFilledVolume(filled), 0);
}

TEST_F(HoleRecognition, FeatureSolidsByDeletingFacesAreTheSameGluedOrPlain) {
    // The hole's solid cut from the filled body with the glued cut, which skips the faces both
    // share, is the solid the plain cut gives.
    FRHoleRecognizerControls partial;
    // Without this flag the half hole is not recognised and its row would have no chain to
    // compare.
    partial.SetRecognizePartialHolesWithInteractionsFlag(1);
    const struct {
        const char* name;
        std::function<kernel::Shape()> part;
        FRHoleRecognizerControls controls;
        std::vector<bool> made;  ///< per chain, whether deleting its faces gives the solid at all
    } parts[] = {
        {"crossed holes", [] { return testsupport::plateWithCrossedHoles(kLength, kWidth, 0.02, 0.004, 0.002); }, {},
         {false, true}},
        {"half hole at an edge", [] { return testsupport::plateWithHalfHoleAtEdge(kLength, kWidth, kThickness, 0.004); },
         partial, {true}},
        {"counterbored hole",
         [] { return testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, 0.003, 0.006, 0.004); }, {},
         {true}},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        Open(part.part());
        Recognised found(body, part.controls);
        // The length of the list also states how many chains the part must give, and its order
        // must match theirs: for the crossed holes the first chain yields no solid and the second
        // does.
        ASSERT_EQ(found.chains.num_entry(), static_cast<int>(part.made.size()));
        for (int i = 0; i < found.chains.num_entry(); ++i) {
            SCOPED_TRACE(i);
            // Both cuts are made from the same chain and body, so the flag is the only difference
            // between the two results.
            const kernel::Shape glued = enginestandin::detail::ChainSolidByDeletingFaces(*found.chains[i], true);
            const kernel::Shape plain = enginestandin::detail::ChainSolidByDeletingFaces(*found.chains[i], false);
            const bool made = part.made[static_cast<std::size_t>(i)];
            ASSERT_EQ(plain.isNull(), !made);
            // The two cuts must also agree on failure: where one gives no solid, the other gives
            // none either.
            ASSERT_EQ(glued.isNull(), !made);
            if (!made) continue;
            EXPECT_TRUE(kernel::checkValidity(glued));
            const double volume = kernel::volume(plain).value();
            EXPECT_NEAR(kernel::volume(glued).value(), volume, 1e-9 * volume);
            // Equal volumes alone would not show a face split or left over by the glued cut; the
            // number of faces does.
            EXPECT_EQ(kernel::Topology(glued).faces().size(), kernel::Topology(plain).faces().size());
        }
    }
}

TEST_F(HoleRecognition, SolidsMadeAheadInChildProcessesAreThoseMadeInTurnAndTheBodyStaysAsItWasMade) {
    // Drillings that end in a bore open on its round: their solids go by deleting their faces,
    // and each chain's turn sets those of the chains after it going in child processes of their
    // own. (Large: in metres the kernel's intersection of drilling and bore is too coarse.)
    const kernel::Shape part =
        testsupport::blockWithDrillingsIntoBore(40, 20, 30, 2.75, 15, 0.0, 1.75, 15, {8, 16, 24, 32});
    // What is kept of each chain after a run, as plain values, because the chains themselves are
    // freed when the run returns. A chain counts as having no solid until one is found.
    struct Made {
        bool plain = false;
        bool null = true;
        double volume = 0.0;
        std::size_t faces = 0;
    };
    // Does one complete run on a newly opened part, with the given limit on solids made ahead; 0
    // makes each in its turn. The second argument receives how many operations were rehearsed in
    // the run, and stays as the caller set it if no chain is found.
    const auto makeAll = [&](std::size_t ahead, unsigned long& rehearsed) {
        const enginestandin::detail::DefeaturingsAheadWithin within(ahead);
        Open(part);
        MOD_BODY work = body.copy();
        Recognised found(work);
        std::vector<Made> made;
        if (found.chains.num_entry() == 0) return made;
        const kernel::Shape solid = found.chains[0]->Model()->solid;
        // The state is recorded because a change made in place would leave the same shape object
        // behind, and comparing the object with itself could not show it.
        const std::vector<std::uint64_t> before = kernel::detail::stateOf(solid);
        // The counter is not reset between runs, so each run takes the difference from its own
        // start.
        const unsigned long from = kernel::operationsRehearsed();
        // As the hole stage goes: each chain's solid in turn, and the hole filled in the body
        // the chains were found on before the next.
        for (int i = 0; i < found.chains.num_entry(); ++i) {
            AFRList<FRHoleChain*> one;
            one.push(found.chains[i]);
            FRHoleChainGenerateProfiles(one);
            // Filling changes the working body before the next chain's solid is asked for, so a
            // solid made ahead must still be right when its turn comes.
            EXPECT_TRUE(FRHoleSuppressFeatures(work.data(), one, FRHoleSuppressorControls()).ok()) << i;
        }
        rehearsed = kernel::operationsRehearsed() - from;
        EXPECT_TRUE(kernel::detail::stateOf(solid) == before) << "the body was mended in place";
        // The solids are read only after the last fill, which also shows that they outlast the
        // faces they were made from.
        for (int i = 0; i < found.chains.num_entry(); ++i) {
            const kernel::Shape shape = found.chains[i]->FeatureShape();
            Made one;
            one.plain = found.chains[i]->IsPlainRevolution();
            one.null = shape.isNull();
            if (!one.null) {
                one.volume = kernel::volume(shape).value();
                one.faces = kernel::Topology(shape).faces().size();
            }
            made.push_back(one);
        }
        return made;
    };
    unsigned long inTurn = 0;
    unsigned long ahead = 0;
    // The run made in turn is the yardstick: every solid of the second run must match it in volume
    // and number of faces.
    const std::vector<Made> one = makeAll(0, inTurn);
    const std::vector<Made> other = makeAll(3, ahead);
    ASSERT_EQ(one.size(), 5u) << "the bore and four drillings";
    ASSERT_EQ(other.size(), one.size());
    std::size_t drillings = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(other[i].plain, one[i].plain);
        ASSERT_FALSE(one[i].null);
        ASSERT_FALSE(other[i].null);
        EXPECT_NEAR(other[i].volume, one[i].volume, 1e-9 * one[i].volume);
        EXPECT_EQ(other[i].faces, one[i].faces);
        // The bore is a plain revolution. The drillings are not, as they end on its round, and
        // this is how the two are told apart.
        if (!one[i].plain) ++drillings;
    }
    EXPECT_EQ(drillings, 4u);
    // Every drilling but the first to come was made in a child process of its own.
    EXPECT_GE(ahead, inTurn + drillings - 1);

    // Chains freed while their solids are still being made stop those children.
    const enginestandin::detail::DefeaturingsAheadWithin within(3);
    Open(part);
    {
        // The inner block frees the chains while the limit set above still holds.
        Recognised found(body);
        for (int i = 0; i < found.chains.num_entry(); ++i)
            if (!found.chains[i]->IsPlainRevolution()) {
                // Asking for the first drilling's solid sets the later ones going. The break then
                // leaves at once, so the destructor frees the chains with that work under way.
                EXPECT_FALSE(enginestandin::detail::BuildChainSolid(*found.chains[i]).isNull());
                break;
            }
    }
}

TEST_F(HoleRecognition, SeparateHolesAreLayersOfTheirOwn) {
    Open(testsupport::plateWithHoleArray(kThickness, 0.002, 3, 0.01));
    Recognised found(body);
    // Three holes that do not touch give three layers of one chain each, the opposite of the
    // crossed holes.
    EXPECT_EQ(found.layers.num_entry(), 3);
    EXPECT_EQ(found.chains.num_entry(), 3);
    for (int i = 0; i < found.chains.num_entry(); ++i) EXPECT_FALSE(found.chains[i]->IsInteracting());
}

TEST_F(HoleRecognition, HalfHoleAtAnEdgeIsPartialAndFoundOnlyWhenAsked) {
    Open(testsupport::plateWithHalfHoleAtEdge(kLength, kWidth, kThickness, 0.004));
    // The temporary frees its features at the end of the statement, after the count has been read.
    EXPECT_EQ(Recognised(body).features.num_entry(), 0);

    FRHoleRecognizerControls partial;
    partial.SetRecognizePartialHolesWithInteractionsFlag(1);
    MOD_BODY work = body.copy();
    Recognised found(work, partial);
    ASSERT_EQ(found.features.num_entry(), 1);
    EXPECT_EQ(found.features[0]->IsPartial(), 1);
    // The wrap is in degrees: a half hole covers 180 of the full 360.
    EXPECT_NEAR(found.features[0]->GetWrapAngle(), 180.0, 1e-3);
    ASSERT_EQ(found.chains.num_entry(), 1);
    // A wrap above 180 degrees is asked for: the half hole is not chained.
    FRHoleChainerControls strict;
    strict.SetAngleOfWrap(189.0);
    // The feature is still recognised here; it is the chainer that turns it down, as 180 is below
    // the 189 asked for.
    EXPECT_EQ(Recognised(work, partial, strict).chains.num_entry(), 0);

    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.chains, FRHoleSuppressorControls()).ok());
    EXPECT_NEAR(work.volume(), kLength * kWidth * kThickness, 1e-12) << "filled to the plate, nothing beyond it";
}

TEST_F(HoleRecognition, RoundedPocketCornersAreBlendsNotHoles) {
    Open(testsupport::blockWithRoundedPocket(kLength, kWidth, 0.02, 0.03, 0.02, 0.01, 0.004));
    FRHoleRecognizerControls partial;
    partial.SetRecognizePartialHolesWithInteractionsFlag(1);
    // A rounded corner is itself a cylinder wall that goes only part of the way round, so the flag
    // for partial holes must be on for this to show that blends are told apart from holes.
    EXPECT_EQ(Recognised(body, partial).features.num_entry(), 0);
}

TEST_F(HoleRecognition, BossesAreFoundAndTakenOffOnlyWhenAsked) {
    Open(testsupport::blockWithCylindricalBoss(kLength, kWidth, 0.02, 0.005, 0.008));
    EXPECT_EQ(Recognised(body).features.num_entry(), 0);

    FRHoleRecognizerControls bosses;
    bosses.SetRecognizeBossFlag(1);
    MOD_BODY work = body.copy();
    const double volume = work.volume();
    Recognised found(work, bosses);
    ASSERT_EQ(found.chains.num_entry(), 1);
    FRHoleChain* chain = found.chains[0];
    EXPECT_EQ(chain->GetVolumeType(), 2);
    EXPECT_EQ(chain->GetChainType(), FR_CHAIN_BOSS);
    EXPECT_EQ(KindsOf(*chain), "CYL");
    double axis[3];
    chain->GetFeatureChainAxis(axis);
    EXPECT_NEAR(axis[2], 1.0, 1e-9) << "from the base up into the boss";

    // The default suppressor leaves bosses; asked to, it takes the boss off.
    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.chains, FRHoleSuppressorControls()).ok());
    // The call reports success although it left the boss alone. Whether a chain was really
    // suppressed can be read only from its flag.
    EXPECT_EQ(chain->GetSuppressedFlag(), 0);
    FRHoleSuppressorControls takeOff;
    takeOff.SetSuppressHoleFlag(0);
    takeOff.SetSuppressBossFlag(1);
    // The same chains may be handed over again, since the first call changed neither them nor the
    // body.
    ASSERT_TRUE(FRHoleSuppressFeatures(work.data(), found.chains, takeOff).ok());
    EXPECT_EQ(chain->GetSuppressedFlag(), 1);
    // The boss has radius 0.005 and height 0.008, about 6.28e-7, and taking it off must leave the
    // block with its six faces.
    EXPECT_NEAR(work.volume(), volume - M_PI * 0.005 * 0.005 * 0.008, 1e-12);
    EXPECT_EQ(work.num_faces(), 6);
}

TEST_F(HoleRecognition, APartsOwnBodyIsNeverChanged) {
    Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.004));
    const int faces = body.num_faces();
    Recognised found(body);
    ASSERT_EQ(found.chains.num_entry(), 1);
    // The part's body is passed in place of a copy. It is refused with a code of its own, and
    // neither the chain's flag nor the faces change, which is why the filling tests copy the body
    // first.
    const FROutcome outcome = FRHoleSuppressFeatures(body.data(), found.chains, FRHoleSuppressorControls());
    EXPECT_EQ(outcome.GetCode(), FR_HOLE_BODY_NOT_OWN);
    EXPECT_EQ(found.chains[0]->GetSuppressedFlag(), 0);
    EXPECT_EQ(body.num_faces(), faces);
}

TEST_F(HoleRecognition, BadInputGivesAnOutcomeAndNothingElse) {
    AFRList<FRHoleFeature*> features;
    EXPECT_EQ(FRHoleRecognizeFeatures(nullptr, features, FRHoleRecognizerControls()).GetCode(), FR_HOLE_NO_BODY);
    EXPECT_EQ(features.num_entry(), 0);
    EXPECT_EQ(FRHoleRecognizeLocalFeatures(AFRList<IFace*>(), features, FRHoleRecognizerControls(),
                                           FRHoleInteractiveControls())
                  .GetCode(),
              FR_HOLE_NO_FACES);
    AFRList<FRHoleChain*> chains;
    // A list may hold null entries. Profile making and deletion pass over them and report success,
    // while suppression here fails on the missing body.
    chains.push(nullptr);
    EXPECT_EQ(FRHoleSuppressFeatures(nullptr, chains, FRHoleSuppressorControls()).GetCode(), FR_HOLE_NO_BODY);
    EXPECT_TRUE(FRHoleChainGenerateProfiles(chains).ok());
    EXPECT_TRUE(FRHoleDeleteChains(chains).ok());
}

TEST_F(HoleRecognition, FreeingInAnyOrderAndTwiceIsSafe) {
    Open(testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, 0.003, 0.006, 0.004));
    AFRList<FRHoleFeature*> features;
    AFRList<FRHoleLayer*> layers;
    FRHoleRecognizeFeatures(body.data(), features, FRHoleRecognizerControls());
    FRHoleChainFeatures(features, layers, FRHoleChainerControls());
    // Two lists with the same chain pointers, which the layer holds as well, so each chain is
    // reachable by three routes when the freeing starts.
    AFRList<FRHoleChain*> chains(layers[0]->GetChains());
    AFRList<FRHoleChain*> again(chains);
    // The features go first although the chains were built from them, so freeing a chain later
    // must not depend on its features still being there.
    FRHoleDeleteFeatures(features);
    FRHoleDeleteLayers(layers);
    FRHoleDeleteChains(chains);
    // These pointers were already freed through the other list; the call has to notice that
    // without reading through them.
    FRHoleDeleteChains(again);
    EXPECT_EQ(chains.num_entry(), 0);
}

TEST_F(HoleRecognition, LocalRecognitionFindsTheSelectedHoleAndWhatChainsWithIt) {
    Open(testsupport::plateWithHoleArray(kThickness, 0.002, 2, 0.01));
    // A second, counterbored hole would chain two features; a plain array keeps it simple: the
    // wall of one hole selected gives that hole alone.
    MOD_FACE wall = modelertest::CylindricalFace(body);
    ASSERT_TRUE(wall.notNULL());
    AFRList<IFace*> selected;
    selected.push(static_cast<IFace*>(wall.data()));
    AFRList<FRHoleFeature*> features;
    ASSERT_TRUE(FRHoleRecognizeLocalFeatures(selected, features, FRHoleRecognizerControls(),
                                             FRHoleInteractiveControls())
                    .ok());
    EXPECT_EQ(features.num_entry(), 1);
    // Freeing also empties the list, so it can be used again below without old entries spoiling
    // the count.
    FRHoleDeleteFeatures(features);

    const MOD_FACE top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness));
    AFRList<IFace*> plane;
    plane.push(static_cast<IFace*>(top.data()));
    // A plane cannot be the wall of a hole, so by itself it is refused. With the neighbourhood
    // included, the same selection leads to the holes that open into it.
    EXPECT_EQ(FRHoleRecognizeLocalFeatures(plane, features, FRHoleRecognizerControls(), FRHoleInteractiveControls())
                  .GetCode(),
              FR_HOLE_NO_HOLE_FACE);
    FRHoleInteractiveControls neighbours;
    neighbours.SetIncludeNeighbourhoodFlag(1);
    ASSERT_TRUE(FRHoleRecognizeLocalFeatures(plane, features, FRHoleRecognizerControls(), neighbours).ok());
    EXPECT_EQ(features.num_entry(), 2) << "both holes open into the top face";
    FRHoleDeleteFeatures(features);
}

TEST_F(HoleRecognition, ARefusedLocalRequestSaysWhyOfEachFaceWhenAskedTo) {
    // One expected entry of the diagnosis: its message key and the faces it names. They are given
    // as positions in the request, because the faces exist only once the part is open.
    struct Expected {
        std::string key;
        std::vector<int> faces;  // positions in the request
    };
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        // The limit is on the diameter: in the last case the hole measures 0.006 across against a
        // limit of 0.001.
        double upperLimitDiameter;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"the top face of a plate", [] { return *kernel::makeBox({0, 0, 0}, 0.04, 0.04, kThickness); }, 0.0,
         {{"ZPK_PLANE_FACE", {0}}}},
        {"a sphere", [] { return testsupport::sphere(0.01); }, 0.0, {{"ZPK_SPHERICAL_HOLE", {0}}}},
        // A hole wider than the limit is no hole: the wall says so, the top face is a plane.
        {"a hole above the limit", [] { return testsupport::plateWithThroughHole(0.04, 0.04, kThickness, 0.003); },
         0.001, {{"ZPK_PLANE_FACE", {0}}, {"ZPK_HOLE_DIAMETER_IS_MORE", {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        // The request is put in a fixed order, top face first and wall last, so that the expected
        // positions do not depend on the order in which the body lists its faces.
        std::vector<MOD_FACE> request;
        MODENT_LIST all;
        body.all_faces(all);
        // The top face (or the sphere's one face) first, then the hole's wall.
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE face(all[i]);
            // The sphere has a single face and no planar top to look up, so the count is tested
            // first and that face is taken as it is.
            if (body.num_faces() == 1 || face == modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness)))
                request.insert(request.begin(), face);
            else if (face == modelertest::CylindricalFace(body))
                request.push_back(face);
        }
        AFRList<IFace*> selected;
        for (const MOD_FACE& face : request) selected.push(static_cast<IFace*>(face.data()));
        // The same request is made with and without diagnosis: the refusal must be the same, and
        // only the attached information may differ.
        for (const unsigned char asked : {1, 0}) {
            SCOPED_TRACE(asked);
            FRHoleRecognizerControls controls;
            controls.SetUpperLimitDiameter(c.upperLimitDiameter);
            // Spherical holes are switched off so that the sphere is refused with a reason.
            controls.SetRecognizeSphericalHolesFlag(0);
            controls.SetGenerateFaceDiagMessMapFlag(asked);
            AFRList<FRHoleFeature*> features;
            const FROutcome outcome =
                FRHoleRecognizeLocalFeatures(selected, features, controls, FRHoleInteractiveControls());
            EXPECT_EQ(outcome.GetCode(), FR_HOLE_NO_HOLE_FACE);
            EXPECT_EQ(features.num_entry(), 0);
            FRHoleDeleteFeatures(features);
            if (asked == 0) {
                EXPECT_EQ(outcome.GetErrorInfo(), nullptr);
                continue;
            }
            auto* info = dynamic_cast<FRFaceDiagnosisInfo*>(outcome.GetErrorInfo());
            // The cast gives null both when nothing is attached and when it is of another type, so
            // this one check covers both.
            ASSERT_NE(info, nullptr);
            const auto& entries = info->GetFaceListDiagnosisMessMap();
            ASSERT_EQ(entries.size(), c.expected.size());
            // The entries are compared one by one in order, so the order of the messages is part
            // of what is expected.
            for (std::size_t k = 0; k < entries.size(); ++k) {
                EXPECT_EQ(entries[k].message, c.expected[k].key);
                ASSERT_EQ(entries[k].faces.size(), c.expected[k].faces.size());
                for (std::size_t f = 0; f < entries[k].faces.size(); ++f)
                    EXPECT_EQ(entries[k].faces[f], request[static_cast<std::size_t>(c.expected[k].faces[f])]);
            }
        }
    }
}

TEST_F(HoleRecognition, LocalRecognitionPropagatesAlongTheChain) {
    Open(testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, 0.003, 0.006, 0.004));
    // The part has two cylinder walls, so the counterbore is picked by its radius of 0.006; the
    // hole behind it has 0.003.
    const MOD_FACE bore = modelertest::FaceWhere(body, [](const MOD_FACE& face) {
        FRPosition point;
        FRUnitVector axis;
        double radius = 0.0;
        return face.get_analytic_cyl_params(point, axis, radius) == 1 && std::fabs(radius - 0.006) < 1e-9;
    });
    ASSERT_TRUE(bore.notNULL());
    AFRList<IFace*> selected;
    selected.push(static_cast<IFace*>(bore.data()));
    AFRList<FRHoleFeature*> features;
    FRHoleInteractiveControls alone;
    // Without propagation only the selected wall is taken, which gives one feature. The default
    // controls go on along the chain and add the hole behind the counterbore, which gives two.
    alone.SetLocalPropagation(ZPK_NO_PROPAGATION);
    ASSERT_TRUE(FRHoleRecognizeLocalFeatures(selected, features, FRHoleRecognizerControls(), alone).ok());
    EXPECT_EQ(features.num_entry(), 1);
    FRHoleDeleteFeatures(features);
    ASSERT_TRUE(FRHoleRecognizeLocalFeatures(selected, features, FRHoleRecognizerControls(),
                                             FRHoleInteractiveControls())
                    .ok());
    EXPECT_EQ(features.num_entry(), 2);
    FRHoleDeleteFeatures(features);
}

}  // namespace
