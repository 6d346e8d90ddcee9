// The engine's own recogniser on real solids opened in the host stand-in: the features of a
// working copy with their records, solids and parents, the body left without them, the
// volume they account for, the notifications on the way and a run stopped by the callback.
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MOD_ATTRIB.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"

#include "geometry/AFR_Lin_List.h"
#include "platform/engine/COMPOUND_FEATURE.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/KernelTrapFixtures.h"
#include "tests/support/NotchFixtures.h"
#include "tests/support/SlantFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

std::vector<int> g_codes;
int g_stopAt = -1;

unsigned char Recording(int code, ...) {
    g_codes.push_back(code);
    return code == g_stopAt ? 0 : 1;
}

const int kAfr0 = FRAFRCallBack.MessageCode(0);
const int kAfr1 = FRAFRCallBack.MessageCode(1);
const int kAfr4 = FRAFRCallBack.MessageCode(4);
const int kSolid = FRCommonCallBack.MessageCode(2);
const int kRemaining = FRCommonCallBack.MessageCode(3);

struct Expected {
    FEA_TYPE type;
    int subType;
    VOLUME_TYPE volume;
    double depth;
};

class Recognition : public modelertest::PartFixture {
protected:
    void SetUp() override {
        g_codes.clear();
        g_stopAt = -1;
        afr_register_notifications(Recording, nullptr);
    }
    void TearDown() override {
        set.reset();
        result = MOD_BODY();
        work = MOD_BODY();
        enginestandin::ResetEngine();
        PartFixture::TearDown();
    }

    /// Opens the part and recognises a working copy of it; the count.
    int Recognise(const kernel::Shape& part) {
        Open(part);
        work = body.copy();
        if (afr_initialize(work.data(), "ZRV_KV_") == 0) return -1;
        FEAT_SET* raw = nullptr;
        const int count = afr_recog_atomic_features(work.data(), result, raw);
        set.reset(raw);
        return count;
    }

    ATOMIC_FORM_FEATURE* Feature(int index) const { return set->get_afs(index)->get_feature(); }

    /// Every solid valid, and the body left holds the working copy's volume with the
    /// depressions filled and the protrusions taken off.
    testing::AssertionResult VolumesBalance() const {
        if (!set || result.isNULL()) return testing::AssertionFailure() << "no result";
        if (result.check() != 1) return testing::AssertionFailure() << "the remaining body is invalid";
        double expected = work.volume();
        for (int i = 0; i < set->num_feat(); ++i) {
            const MOD_BODY solid = Feature(i)->get_solid();
            if (solid.isNULL() || solid.check() != 1)
                return testing::AssertionFailure() << "the solid of feature " << i << " is missing or invalid";
            expected += Feature(i)->get_volume_type() == VOLUME_DEPRESSION ? solid.volume() : -solid.volume();
        }
        const double actual = result.volume();
        if (std::fabs(actual - expected) > 1e-9 * work.volume())
            return testing::AssertionFailure() << "remaining volume " << actual << ", features account for " << expected;
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Matches(int index, const Expected& expected) const {
        ATOMIC_FORM_FEATURE* feature = Feature(index);
        AFS* afs = set->get_afs(index);
        if (feature->get_feature_type() != expected.type || feature->get_feature_sub_type() != expected.subType ||
            feature->get_volume_type() != expected.volume || std::fabs(afs->get_depth() - expected.depth) > 1e-12)
            return testing::AssertionFailure()
                   << "feature " << index << " is type " << feature->get_feature_type() << ", sub-type "
                   << feature->get_feature_sub_type() << ", volume " << feature->get_volume_type() << ", depth "
                   << afs->get_depth() << "; expected " << expected.type << ", " << expected.subType << ", "
                   << expected.volume << ", " << expected.depth;
        return testing::AssertionSuccess();
    }

    MOD_BODY work;
    MOD_BODY result;
    std::unique_ptr<FEAT_SET> set;
};

std::vector<FEA_FACE*> Chain(FEA_FACE* node) {
    std::vector<FEA_FACE*> nodes;
    for (; node != nullptr; node = node->next()) nodes.push_back(node);
    return nodes;
}

TEST_F(Recognition, PlateWithThroughHoleAndBlindPocket) {
    ASSERT_EQ(Recognise(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005)), 2);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(VolumesBalance());
    EXPECT_EQ(result.num_faces(), 6) << "the plate without its features is a plain box";
    EXPECT_NEAR(result.volume(), 0.1 * 0.06 * 0.01, 1e-15);

    AFS* hole = set->get_afs(0)->identity() == 2 ? set->get_afs(0) : set->get_afs(1);
    AFS* pocket = hole == set->get_afs(0) ? set->get_afs(1) : set->get_afs(0);
    EXPECT_TRUE(Matches(hole == set->get_afs(0) ? 0 : 1, {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.01}));
    EXPECT_TRUE(Matches(pocket == set->get_afs(0) ? 0 : 1, {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.005}));

    auto* circular = dynamic_cast<CIRCULAR_SHP_AFS*>(hole);
    ASSERT_NE(circular, nullptr);
    EXPECT_NEAR(circular->get_radius(), 0.005, 1e-12);
    EXPECT_NEAR(std::fabs(hole->get_axis() % FRZAxis), 1.0, 1e-12);
    EXPECT_NEAR(hole->get_centroid1().x(), 0.025, 1e-9);
    EXPECT_NEAR(hole->get_centroid1().distance(hole->get_centroid2()), 0.01, 1e-9);
    EXPECT_EQ(hole->is_through(), 1);
    EXPECT_EQ(hole->orient_to_setup(-hole->get_axis()), 1) << "a through hole is seen from either end";

    // The pocket is seen from its opening: first end the opening on the top face, second its floor.
    EXPECT_NEAR(pocket->get_axis() % -FRZAxis, 1.0, 1e-12);
    EXPECT_EQ(pocket->identity(), 0);
    EXPECT_EQ(dynamic_cast<CIRCULAR_SHP_AFS*>(pocket), nullptr);
    EXPECT_NEAR(pocket->get_centroid1().z(), 0.01, 1e-9);
    EXPECT_NEAR(pocket->get_centroid2().z(), 0.005, 1e-9);
    EXPECT_NEAR(pocket->get_centroid2().x(), 0.075, 1e-9);
    ATOMIC_FORM_FEATURE* record = pocket->get_feature();
    ASSERT_NE(record->fir_end_feaface(), nullptr);
    ASSERT_NE(record->sec_end_feaface(), nullptr);
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.005));
    EXPECT_EQ(record->fir_end_feaface()->GetModFace(), top);
    EXPECT_EQ(record->sec_end_feaface()->GetModFace(), floor);
    EXPECT_GE(record->fir_end_feaface()->face_type(), 2) << "the profile end lies in the range the add-in reads";
    EXPECT_LE(record->fir_end_feaface()->face_type(), 8);
    EXPECT_EQ(record->fir_end_feaface()->face().body(), record->get_solid());
    EXPECT_NEAR(record->fir_end_feaface()->face().planar_normal() % FRZAxis, 1.0, 1e-12);
    EXPECT_EQ(record->get_brkchain_id(), 0);

    // Created faces lie on the walls and the floor of the pocket; the opening is shared.
    const std::vector<FEA_FACE*> created = Chain(record->created_face());
    const std::vector<FEA_FACE*> shared = Chain(record->shared_face());
    EXPECT_EQ(static_cast<int>(created.size()), record->num_cr_faces());
    EXPECT_EQ(created.size(), 5u);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared.front()->GetModFace(), top);
    for (FEA_FACE* node : created) {
        ASSERT_TRUE(node->GetModFace().notNULL());
        EXPECT_EQ(node->GetModFace().body(), work);
        EXPECT_EQ(node->face().geometry_is_same(node->GetModFace()), 1);
    }
    MODENT_LIST open;
    EXPECT_EQ(pocket->openside_feasldfaces(open), 1);
    EXPECT_EQ(pocket->top_end_feasldface(), record->fir_end_feaface()->face());
}

struct SingleCase {
    const char* name;
    std::function<kernel::Shape()> part;
    Expected expected;
    int identity;
};

TEST_F(Recognition, EachFeatureKindIsFoundAndTakenOut) {
    const SingleCase cases[] = {
        {"blind hole", [] { return testsupport::plateWithBlindHole(0.1, 0.06, 0.02, 0.005, 0.012); },
         {FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION, 0.012}, 2},
        {"rectangular cut-out", [] { return testsupport::plateWithRectangularCutOut(0.1, 0.06, 0.01, 0.03, 0.02); },
         {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.01}, 0},
        {"pocket with rounded corners",
         [] { return testsupport::blockWithRoundedPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.008, 0.004); },
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}, 0},
        {"slot", [] { return testsupport::blockWithSlot(0.1, 0.06, 0.02, 0.01, 0.008); },
         {FEA_SLOT, FEA_BLIND, VOLUME_DEPRESSION, 0.008}, 0},
        {"step", [] { return testsupport::blockWithStep(0.1, 0.06, 0.02, 0.03, 0.008); },
         {FEA_STEP, FEA_BLIND, VOLUME_DEPRESSION, 0.008}, 0},
        {"cylindrical boss", [] { return testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015); },
         {FEA_HOLE, FEA_BLIND, VOLUME_PROTRUSION, 0.015}, 2},
        {"prismatic boss", [] { return testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01); },
         {FEA_HOLE, FEA_BLIND, VOLUME_PROTRUSION, 0.01}, 0},
        {"pocket drafted by 1 degree",
         [] { return testsupport::blockWithDraftedPocket(0.1, 0.06, 0.02, 0.03, 0.02, 0.008, 1.0 * kDegree); },
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}, 0},
        {"pocket drafted by 15 degrees",
         [] { return testsupport::blockWithDraftedPocket(0.1, 0.06, 0.02, 0.03, 0.02, 0.008, 15.0 * kDegree); },
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}, 0},
        {"pocket with rounded corners drafted by 5 degrees",
         [] {
             return testsupport::blockWithDraftedRoundedPocket(0.1, 0.06, 0.02, 0.03, 0.02, 0.008, 0.004, 5.0 * kDegree);
         },
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}, 0},
        {"boss drafted by 5 degrees",
         [] { return testsupport::blockWithDraftedBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01, 5.0 * kDegree); },
         {FEA_HOLE, FEA_BLIND, VOLUME_PROTRUSION, 0.01}, 0},
    };
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(c.part()), 1);
        EXPECT_TRUE(Matches(0, c.expected));
        AFS* afs = set->get_afs(0);
        EXPECT_EQ(afs->identity(), c.identity);
        EXPECT_TRUE(VolumesBalance());
        EXPECT_EQ(result.num_faces(), 6) << "what is left is the block";
        // Seen from the opening (a boss from its foot): the axis runs from the first end to the second.
        const FRVector between = afs->get_centroid2() - afs->get_centroid1();
        EXPECT_NEAR(between.x() * afs->get_axis().x() + between.y() * afs->get_axis().y() +
                        between.z() * afs->get_axis().z(),
                    c.expected.depth, 1e-9);
        ATOMIC_FORM_FEATURE* record = Feature(0);
        ASSERT_NE(record->fir_end_feaface(), nullptr);
        ASSERT_NE(record->sec_end_feaface(), nullptr);
        EXPECT_EQ(record->fir_end_feaface()->face_type(), 2);
        // Every face of the solid is in one chain, and every created face lies on a face of the part.
        EXPECT_EQ(record->num_cr_faces() + record->num_sh_faces(), record->get_solid().num_faces());
        for (FEA_FACE* node : Chain(record->created_face())) {
            ASSERT_TRUE(node->GetModFace().notNULL());
            EXPECT_EQ(node->GetModFace().body(), work);
            EXPECT_EQ(node->face().geometry_is_same(node->GetModFace()), 1);
        }
    }
}

TEST_F(Recognition, DraftedPocketIsTakenOutAsItsFrustum) {
    const double a = 0.03, b = 0.02, depth = 0.008, draft = 5.0 * kDegree;
    ASSERT_EQ(Recognise(testsupport::blockWithDraftedPocket(0.1, 0.06, 0.02, a, b, depth, draft)), 1);
    EXPECT_TRUE(VolumesBalance());
    EXPECT_NEAR(result.volume(), 0.1 * 0.06 * 0.02, 1e-15) << "what is left is the whole block";
    // The frustum between the floor a x b and the opening, each side spread by depth tan(draft).
    const double s = depth * std::tan(draft);
    const double frustum = depth / 6.0 * (a * b + (a + 2 * s) * (b + 2 * s) + 4.0 * (a + s) * (b + s));
    EXPECT_NEAR(Feature(0)->get_solid().volume(), frustum, 1e-15);
}

TEST_F(Recognition, BlockWithSlotAndStep) {
    ASSERT_EQ(Recognise(testsupport::blockWithSlotAndStep(0.1, 0.06, 0.02, 0.01, 0.008, 0.03, 0.006)), 2);
    EXPECT_TRUE(Matches(0, {FEA_SLOT, FEA_BLIND, VOLUME_DEPRESSION, 0.008}));
    EXPECT_TRUE(Matches(1, {FEA_STEP, FEA_BLIND, VOLUME_DEPRESSION, 0.006}));
    AFR_Lin_List parents;
    EXPECT_EQ(set->get_parent_afs_list(set->get_afs(0), parents), 0);
    EXPECT_EQ(set->get_parent_afs_list(set->get_afs(1), parents), 0);
    EXPECT_TRUE(VolumesBalance());
    EXPECT_EQ(result.num_faces(), 6);
    // The open sides of the slot are shared faces that lie on the block's sides.
    const std::vector<FEA_FACE*> shared = Chain(Feature(0)->shared_face());
    EXPECT_EQ(shared.size(), 3u) << "the opening and the two open ends";
    for (FEA_FACE* node : shared) EXPECT_TRUE(node->GetModFace().notNULL());
}

// Cuts right through a block that no floor or single far face bounds: passages that cross,
// whose fills share the air where they meet, and grooves of walls alone. Each is one through
// feature, and the body left is the block.
TEST_F(Recognition, CrossingPassagesAndFloorlessGroovesAreThroughFeaturesLeavingTheBlock) {
    using Cut = testsupport::ThroughCut;
    constexpr double mm = 0.001;
    const struct {
        const char* name;
        std::vector<Cut> cuts;
        std::vector<FEA_TYPE> types;
    } cases[] = {
        {"rectangular passages crossing",
         {{2, {{3 * mm, 4 * mm}, {7 * mm, 4 * mm}, {7 * mm, 9 * mm}, {3 * mm, 9 * mm}}},
          {1, {{5 * mm, 2 * mm}, {7 * mm, 2 * mm}, {7 * mm, 4 * mm}, {5 * mm, 4 * mm}}}},
         {FEA_HOLE, FEA_HOLE}},
        {"triangular passages crossing",
         {{2, {{3 * mm, 1 * mm}, {8 * mm, 2 * mm}, {4 * mm, 6 * mm}}},
          {0, {{2 * mm, 3 * mm}, {5 * mm, 2 * mm}, {4 * mm, 7 * mm}}}},
         {FEA_HOLE, FEA_HOLE}},
        {"v-groove across the top", {{1, {{9 * mm, 3 * mm}, {12 * mm, 4 * mm}, {9 * mm, 5 * mm}}}}, {FEA_SLOT}},
        {"groove of three walls in a side",
         {{2, {{-1 * mm, 3 * mm}, {3 * mm, 4 * mm}, {4 * mm, 6 * mm}, {-1 * mm, 7 * mm}}}},
         {FEA_SLOT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Recognise(testsupport::blockWithThroughCuts(10 * mm, 10 * mm, 10 * mm, c.cuts)),
                  static_cast<int>(c.types.size()));
        std::vector<FEA_TYPE> types;
        for (int i = 0; i < set->num_feat(); ++i) {
            types.push_back(Feature(i)->get_feature_type());
            EXPECT_EQ(Feature(i)->get_feature_sub_type(), FEA_THROUGH) << "feature " << i;
            EXPECT_EQ(Feature(i)->get_volume_type(), VOLUME_DEPRESSION) << "feature " << i;
        }
        EXPECT_EQ(types, c.types);
        ASSERT_EQ(result.check(), 1);
        EXPECT_EQ(result.num_faces(), 6) << "the block without its cuts is a plain box";
        EXPECT_NEAR(result.volume(), 1e-6, 1e-15);
        work = MOD_BODY();
        result = MOD_BODY();
        set.reset();
        enginestandin::ResetEngine();
    }
}

// Two equal pockets that face each other from the top and the bottom line up as a passage
// would, but the material between their floors is no cavity: each is a blind pocket.
TEST_F(Recognition, PocketsFacingEachOtherAcrossMaterialAreNoPassage) {
    constexpr double mm = 0.001;
    auto block = kernel::makeBox({0, 0, 0}, 10 * mm, 10 * mm, 10 * mm);
    auto top = kernel::makeBox({3 * mm, 3 * mm, 7 * mm}, 3 * mm, 3 * mm, 4 * mm);
    auto bottom = kernel::makeBox({3 * mm, 3 * mm, -1 * mm}, 3 * mm, 3 * mm, 4 * mm);
    ASSERT_TRUE(block.ok() && top.ok() && bottom.ok());
    auto once = kernel::cut(*block, *top);
    ASSERT_TRUE(once.ok());
    auto part = kernel::cut(*once, *bottom);
    ASSERT_TRUE(part.ok());
    ASSERT_EQ(Recognise(*part), 2);
    EXPECT_TRUE(Matches(0, {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.003}));
    EXPECT_TRUE(Matches(1, {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.003}));
    EXPECT_TRUE(VolumesBalance());
    EXPECT_EQ(result.num_faces(), 6);
}

// A step or a slot cut into a cylinder opens through its side: the floor meets the side along
// arcs, and the solid that fills the cut runs up the side to the top.
TEST_F(Recognition, StepsAndSlotsThatOpenThroughACylindersSideAreFoundAndFilled) {
    const double pi = 3.14159265358979;
    const double radius = 0.02, height = 0.01, depth = 0.004;
    const double cylinder = pi * radius * radius * height;
    const struct {
        const char* name;
        kernel::Shape part;
        FEA_TYPE type;
        double volume;  ///< of the solid without the cut
    } cases[] = {
        {"step in a cylinder", testsupport::cylinderWithStep(radius, height, 0.01, depth), FEA_STEP, cylinder},
        {"slot across a cylinder", testsupport::cylinderWithSlot(radius, height, 0.01, depth), FEA_SLOT, cylinder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(c.part), 1);
        EXPECT_TRUE(Matches(0, {c.type, FEA_BLIND, VOLUME_DEPRESSION, depth}));
        EXPECT_TRUE(VolumesBalance());
        EXPECT_NEAR(result.volume(), c.volume, 1e-9 * c.volume);
        EXPECT_EQ(result.num_faces(), 3) << "what is left is the whole cylinder";
        // The open sides lie on the cylinder's side and on the top.
        const std::vector<FEA_FACE*> shared = Chain(Feature(0)->shared_face());
        EXPECT_GE(shared.size(), 2u);
        for (FEA_FACE* node : shared) EXPECT_TRUE(node->GetModFace().notNULL());
    }
}

// A step, a slot or a pocket at the rim cut into a frustum opens through its cone, which closes
// in above the floor (or spreads out below a step under the rim): the cut took off only what
// lay inside the cone.
// The feature's solid is the prism of its wider end, which overhangs the cone; the body is
// filled with what the cut took off, and what is left is the whole frustum, its side one cone
// again.
TEST_F(Recognition, StepsAndSlotsThatOpenThroughAConeAreFilledUpToTheCone) {
    const double pi = 3.14159265358979;
    const double radius = 0.02, height = 0.01, depth = 0.004;
    const struct {
        const char* name;
        double angle;
        std::function<kernel::Shape(double)> part;
        FEA_TYPE type;
    } cases[] = {
        {"step at 10 degrees", 10 * kDegree,
         [&](double angle) { return testsupport::frustumWithStep(radius, height, angle, 0.01, depth); }, FEA_STEP},
        {"step at 25 degrees", 25 * kDegree,
         [&](double angle) { return testsupport::frustumWithStep(radius, height, angle, 0.008, depth); }, FEA_STEP},
        {"step under the rim, where the cone spreads out", 10 * kDegree,
         [&](double angle) { return testsupport::frustumWithStepBelow(radius, height, angle, 0.012, depth); },
         FEA_STEP},
        {"slot across at 10 degrees", 10 * kDegree,
         [&](double angle) { return testsupport::frustumWithSlot(radius, height, angle, 0.01, depth); }, FEA_SLOT},
        // The floor lies inside the cone; the cone cuts off the far wall and the ends of the
        // side walls below the top, so that the lowest wall is no measure of the depth.
        {"pocket at the rim at 25 degrees", 25 * kDegree,
         [&](double angle) {
             return testsupport::frustumWithRimPocket(radius, height, angle, 0.01, 0.016, 0.006, depth);
         },
         FEA_POCKET},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const double top = radius - height * std::tan(c.angle);
        const double frustum = pi * height / 3.0 * (radius * radius + radius * top + top * top);
        ASSERT_EQ(Recognise(c.part(c.angle)), 1);
        EXPECT_TRUE(Matches(0, {c.type, FEA_BLIND, VOLUME_DEPRESSION, depth}));
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), frustum, 1e-9 * frustum) << "what is left is the whole frustum";
        EXPECT_EQ(result.num_faces(), 3);
        // The prism holds what the cut took off, and more beside the cone.
        EXPECT_GT(Feature(0)->get_solid().volume(), frustum - work.volume());
    }
}

// A block standing on a frustum's top, its corners beyond the rim: its foot runs across pieces
// of the top and pieces of its own underside, no loop of one face. It is a boss seen from its
// top, down to the plane of its foot, and what is left is the whole frustum. Seen from the
// block's side, a piece of the top beside the wall would be the wall of a thin step, which the
// boss's reading takes first.
TEST_F(Recognition, ABlockOverhangingAFrustumsTopIsABossDownToItsFoot) {
    const double pi = 3.14159265358979;
    const double radius = 0.02, height = 0.01, angle = 10 * kDegree;
    const double top = radius - height * std::tan(angle);
    const double frustum = pi * height / 3.0 * (radius * radius + radius * top + top * top);
    const struct {
        const char* name;
        double stepFloor;
        int features;
    } cases[] = {
        {"block alone", 0.0, 1},
        // The step's wall runs on up as the block's wall; the pieces of the top beside the
        // block's other walls are no walls of steps seen from those walls.
        {"block over a step flush with its wall", 0.006, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Corners 0.0176 from the axis, beyond the top's radius of 0.0164; sides within it.
        ASSERT_EQ(Recognise(testsupport::frustumWithBlockOnTop(radius, height, angle, 0.028, 0.02, 0.012, c.stepFloor)),
                  c.features);
        int bosses = 0;
        for (int i = 0; i < c.features; ++i) {
            if (Feature(i)->get_volume_type() != VOLUME_PROTRUSION) continue;
            ++bosses;
            EXPECT_NEAR(set->get_afs(i)->get_depth(), 0.012, 1e-12);
            EXPECT_NEAR(Feature(i)->get_solid().volume(), 0.028 * 0.02 * 0.012, 1e-15);
        }
        EXPECT_EQ(bosses, 1);
        // The step's prism overhangs the cone, which its solid does not balance.
        if (c.stepFloor == 0.0) {
            EXPECT_TRUE(VolumesBalance());
        }
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), frustum, 1e-9 * frustum) << "what is left is the whole frustum";
        EXPECT_EQ(result.num_faces(), 3);
    }
}

// A flat taken off the rim of a frustum (or a cylinder) at a slant meets only the side and the
// base: it is a cut right across the stock seen along its run, and what it took off is the piece
// inside the side.
TEST_F(Recognition, AFlatAcrossAFrustumsRimIsACutRightAcrossIt) {
    const double pi = 3.14159265358979;
    const double radius = 0.02, height = 0.01;
    const struct {
        const char* name;
        double angle;
        double flatAt;
        double flatAngle;
    } cases[] = {
        {"shallow flat", 10 * kDegree, 0.017, 30 * kDegree},
        {"steep flat on a steeper cone", 25 * kDegree, 0.016, 60 * kDegree},
        {"flat on a cylinder", 0.0, 0.018, 20 * kDegree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const double top = radius - height * std::tan(c.angle);
        const double frustum = pi * height / 3.0 * (radius * radius + radius * top + top * top);
        ASSERT_EQ(Recognise(testsupport::frustumWithFlatAcrossRim(radius, height, c.angle, c.flatAt, c.flatAngle)), 1);
        EXPECT_EQ(Feature(0)->get_volume_type(), VOLUME_DEPRESSION);
        EXPECT_EQ(Feature(0)->get_feature_sub_type(), FEA_THROUGH);
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), frustum, 1e-9 * frustum) << "what is left is the whole frustum";
        EXPECT_EQ(result.num_faces(), 3);
        // The prism holds what the cut took off, and more beside the cone.
        EXPECT_GT(Feature(0)->get_solid().volume(), frustum - work.volume());
    }
}

// Cuts that rise from a frustum's base and leave it through its cone: a V-notch along the axis
// through the side (a groove seen from the base: at 25 degrees the cone closes it off below the
// top, at 10 it runs up to the top) and a passage whose section lies inside the base but outside
// the top. Their walls end on the cone, which closes in on them, and the cut took off only what
// lay inside it. What is left is the whole frustum.
TEST_F(Recognition, CutsRisingFromAFrustumsBaseLeaveThroughTheCone) {
    const double pi = 3.14159265358979;
    const double radius = 0.02, height = 0.01;
    const struct {
        const char* name;
        double angle;
        kernel::Shape part;
        FEA_TYPE type;
    } cases[] = {
        {"notch closed off by the cone", 25 * kDegree,
         testsupport::frustumWithSideNotch(radius, height, 25 * kDegree, 0.017, 30 * kDegree), FEA_SLOT},
        {"notch up to the top", 10 * kDegree,
         testsupport::frustumWithSideNotch(radius, height, 10 * kDegree, 0.017, 30 * kDegree), FEA_SLOT},
        {"passage out through the cone", 25 * kDegree,
         testsupport::frustumWithPassageOutThroughCone(radius, height, 25 * kDegree, 0.0162, 0.0182), FEA_HOLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const double top = radius - height * std::tan(c.angle);
        const double frustum = pi * height / 3.0 * (radius * radius + radius * top + top * top);
        ASSERT_EQ(Recognise(c.part), 1);
        EXPECT_EQ(Feature(0)->get_feature_type(), c.type);
        EXPECT_EQ(Feature(0)->get_volume_type(), VOLUME_DEPRESSION);
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), frustum, 1e-9 * frustum) << "what is left is the whole frustum";
        EXPECT_EQ(result.num_faces(), 3);
    }
}

// A notch cut into the side of a turned stock across its axis, that ends at a wall of its own:
// the side curves across the notch, so no face holds its section. The notch is a slot whose
// prism, its walls carried on past the part, holds no material of the body; the body is filled
// with what the cut took off, and what is left is the whole turned stock.
TEST_F(Recognition, ANotchAcrossATurnedStocksSideIsFilledUpToTheSide) {
    const double pi = 3.14159265358979;
    const struct {
        const char* name;
        double bottomRadius, topRadius, height;
        std::vector<std::pair<double, double>> section;
        double endAt;
    } cases[] = {
        {"V into a frustum past its axis", 0.014, 0.0098, 0.085, {{-0.03, 0.036}, {-0.006, 0.048}, {-0.03, 0.06}}, 0.004},
        {"three walls into a cylinder short of its axis", 0.02, 0.02, 0.03,
         {{-0.05, 0.005}, {-0.014, 0.01}, {-0.014, 0.02}, {-0.05, 0.025}}, -0.003},
        {"V through the side and the top", 0.02, 0.02, 0.03, {{-0.05, 0.02}, {-0.01, 0.026}, {-0.05, 0.04}}, -0.004},
        // One wall leaves through the top, the other through the side, which bulges past the
        // line between where they leave: the prism reaches further out to hold it.
        {"shallow V through the top of a disc", 0.04158, 0.04158, 0.01106,
         {{-0.08, 0.0264}, {-0.0205, 0.004}, {0.03, 0.023}}, -0.0296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const double r0 = c.bottomRadius, r1 = c.topRadius;
        const double stock = pi * c.height / 3.0 * (r0 * r0 + r0 * r1 + r1 * r1);
        ASSERT_EQ(Recognise(testsupport::turnedStockWithSideNotch(r0, r1, c.height, c.section, c.endAt)), 1);
        EXPECT_EQ(Feature(0)->get_feature_type(), FEA_SLOT);
        EXPECT_EQ(Feature(0)->get_volume_type(), VOLUME_DEPRESSION);
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), stock, 1e-9 * stock) << "what is left is the whole turned stock";
        EXPECT_EQ(result.num_faces(), 3);
        // The prism reaches past the part: it holds what the cut took off, and air beside it.
        EXPECT_GT(Feature(0)->get_solid().volume(), stock - work.volume());
    }
}

// A groove right across a stepped turned stock (a frustum with a round step on its top) that
// opens through the frustum's top, the step's side and the step's top: the sides carried on
// part what the cut took off into pieces, which together are the groove's fill. Cut through
// the step's seam, the step's side closes round its axis again once the groove is filled.
TEST_F(Recognition, AGrooveAcrossASteppedStockIsFilledBackUpToEverySide) {
    const double pi = 3.14159265358979;
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> section;
    } cases[] = {
        {"V through the step's seam", {{0.008, 0.025}, {0.013, 0.012}, {0.024, 0.025}}},
        {"slanted slot with a pointed floor", {{0.004, 0.024}, {0.011, 0.013}, {0.014, 0.011}, {0.016, 0.021}}},
    };
    const double r0 = 0.03, r1 = 0.025, height = 0.016, stepRadius = 0.015, stepHeight = 0.003;
    const double frustum = pi * height / 3.0 * (r0 * r0 + r0 * r1 + r1 * r1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(testsupport::steppedStockWithGrooveAcross(r0, r1, height, stepRadius, stepHeight, c.section)),
                  2);
        int grooves = 0, steps = 0;
        for (int i = 0; i < 2; ++i) {
            if (Feature(i)->get_volume_type() == VOLUME_DEPRESSION && Feature(i)->get_feature_type() == FEA_SLOT) ++grooves;
            if (Feature(i)->get_volume_type() == VOLUME_PROTRUSION) ++steps;
        }
        EXPECT_EQ(grooves, 1);
        EXPECT_EQ(steps, 1);
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), frustum, 1e-9 * frustum) << "what is left is the frustum";
        EXPECT_EQ(result.num_faces(), 3);
    }
}

// A groove cut right across a cylinder along a direction that leans from square to its axis:
// the cylinder is still the side it crosses, and the groove is a slot cut along its run from
// beyond the part.
TEST_F(Recognition, AGrooveAtAnAngleAcrossACylinderIsFilledUpToItsSide) {
    const double pi = 3.14159265358979;
    const double radius = 0.012, height = 0.016;
    const double cylinder = pi * radius * radius * height;
    const struct {
        const char* name;
        double lean;
        std::vector<std::pair<double, double>> section;
    } cases[] = {
        // A flat and a ceiling leaning 2.6 degrees: a step cut under the side of the round.
        {"step under the side", 2.6 * kDegree, {{0.0095, -0.01}, {0.0095, 0.011}, {0.02, 0.011}, {0.02, -0.01}}},
        {"V in the side", 20 * kDegree, {{0.014, 0.002}, {0.009, 0.008}, {0.014, 0.014}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(testsupport::cylinderWithGrooveAtAnAngle(radius, height, c.lean, c.section)), 1);
        EXPECT_EQ(Feature(0)->get_feature_type(), FEA_SLOT);
        EXPECT_EQ(Feature(0)->get_volume_type(), VOLUME_DEPRESSION);
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), cylinder, 1e-9 * cylinder) << "what is left is the whole cylinder";
        EXPECT_EQ(result.num_faces(), 3);
    }
}

// A round cut right across a block along one of its edges, about an axis outside the block:
// the cut is the whole round seen along its axis from beyond the part, what it took off the
// piece of it inside the side and the top, and, drilled from no face of the part, it is no hole.
TEST_F(Recognition, ARoundCutAlongABlocksEdgeIsFilledBackToTheBlock) {
    const double length = 0.02, width = 0.016, height = 0.05;
    const double block = length * width * height;
    const struct {
        const char* name;
        double radius, beside, above;
    } cases[] = {
        {"axis on the top's level", 0.0043, 0.0035, 0.0},
        {"axis beyond the corner", 0.005, 0.002, 0.003},
        {"axis inside the block", 0.004, -0.001, -0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(testsupport::blockWithRoundCutAlongEdge(length, width, height, c.radius, c.beside, c.above)),
                  1);
        EXPECT_EQ(Feature(0)->get_volume_type(), VOLUME_DEPRESSION);
        ASSERT_TRUE(result.notNULL());
        EXPECT_EQ(result.check(), 1);
        EXPECT_NEAR(result.volume(), block, 1e-9 * block) << "what is left is the block";
        EXPECT_EQ(result.num_faces(), 6);
        const QLAFRHoleInfoInterface holes(set.get());
        EXPECT_EQ(holes.member_shape(set->get_afs(0)), "");
    }
}

// A round boss whose cone leans in all round is a boss extrude drafted by the cone's angle; a
// cone narrowing into the face is a countersink and stays one.
TEST_F(Recognition, ARoundBossDraftedAllRoundIsTakenOffTheBlock) {
    const double pi = 3.14159265358979;
    for (const double angle : {5 * kDegree, 20 * kDegree}) {
        SCOPED_TRACE(angle / kDegree);
        TearDown();
        SetUp();
        const double radius = 0.008, height = 0.006;
        ASSERT_EQ(Recognise(testsupport::blockWithDraftedRoundBoss(0.06, 0.04, 0.01, radius, height, angle)), 1);
        EXPECT_EQ(Feature(0)->get_volume_type(), VOLUME_PROTRUSION);
        EXPECT_NEAR(set->get_afs(0)->get_depth(), height, 1e-12);
        EXPECT_TRUE(VolumesBalance());
        const double top = radius - height * std::tan(angle);
        EXPECT_NEAR(Feature(0)->get_solid().volume(), pi * height / 3.0 * (radius * radius + radius * top + top * top),
                    1e-12);
        EXPECT_NEAR(result.volume(), 0.06 * 0.04 * 0.01, 1e-15) << "what is left is the block";
        EXPECT_EQ(result.num_faces(), 6);
    }
}

TEST_F(Recognition, PlateWithSeveralHoles) {
    ASSERT_EQ(Recognise(testsupport::plateWithHoleGrid(0.1, 0.1, 0.005, 0.004, 3, 0.025)), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Matches(i, {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.005}));
        EXPECT_NEAR(dynamic_cast<CIRCULAR_SHP_AFS*>(set->get_afs(i))->get_radius(), 0.004, 1e-12);
    }
    EXPECT_TRUE(VolumesBalance());
    EXPECT_EQ(result.num_faces(), 6);
    EXPECT_NEAR(result.volume(), 0.1 * 0.1 * 0.005, 1e-15);
}

struct NestedCase {
    const char* name;
    std::function<kernel::Shape()> part;
    Expected child;
    Expected parent;
};

TEST_F(Recognition, NestedFeatureComesBeforeTheOneItOpensInto) {
    const NestedCase cases[] = {
        {"hole in a pocket's floor",
         [] { return testsupport::blockWithHoleInPocketFloor(0.1, 0.06, 0.02, 0.04, 0.03, 0.008, 0.005); },
         {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.012},
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}},
        {"counterbored hole",
         [] { return testsupport::plateWithCounterboredHole(0.1, 0.06, 0.02, 0.004, 0.008, 0.006); },
         {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.014},
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.006}},
        {"boss on a step",
         [] { return testsupport::blockWithBossOnStep(0.1, 0.06, 0.02, 0.04, 0.008, 0.008, 0.01); },
         {FEA_HOLE, FEA_BLIND, VOLUME_PROTRUSION, 0.01},
         {FEA_STEP, FEA_BLIND, VOLUME_DEPRESSION, 0.008}},
        {"island in a pocket",
         [] { return testsupport::blockWithIslandInPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.008, 0.006); },
         {FEA_HOLE, FEA_BLIND, VOLUME_PROTRUSION, 0.008},
         {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}},
    };
    for (const NestedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(c.part()), 2);
        EXPECT_TRUE(Matches(0, c.child));
        EXPECT_TRUE(Matches(1, c.parent));
        AFR_Lin_List parents;
        ASSERT_EQ(set->get_parent_afs_list(set->get_afs(0), parents), 1);
        EXPECT_EQ(parents[0], set->get_afs(1));
        AFR_Lin_List none;
        EXPECT_EQ(set->get_parent_afs_list(set->get_afs(1), none), 0);
        EXPECT_TRUE(VolumesBalance());
        EXPECT_EQ(result.num_faces(), 6);

        // Taken out in set order, each from the body the one before left, the part becomes the block.
        MOD_BODY left = work.copy();
        for (int i = 0; i < 2; ++i) {
            const MOD_BODY solid = Feature(i)->get_solid();
            ASSERT_EQ(Feature(i)->get_volume_type() == VOLUME_DEPRESSION ? left.unite(solid) : left.subtract(solid), 1);
        }
        EXPECT_NEAR(left.volume(), result.volume(), 1e-9 * work.volume());
    }
}

TEST_F(Recognition, APassageLeavingThroughASlantedStepComesOutBeforeTheStep) {
    // The passage rises square to the bottom and leaves through the step's slanted face alone;
    // a pocket across its foot makes one loop of the two in the bottom, so that the passage only
    // shows once the pocket is out, and the step must wait for it, else its fill would close the
    // passage's top with a slanted floor.
    for (const bool pocketAtFoot : {false, true}) {
        SCOPED_TRACE(pocketAtFoot ? "pocket at the foot" : "passage alone");
        TearDown();
        SetUp();
        const int count = Recognise(testsupport::blockWithPassageThroughSlantedStep(pocketAtFoot));
        ASSERT_EQ(count, pocketAtFoot ? 3 : 2);
        int passage = -1;
        int step = -1;
        int others = 0;  // the pocket, open on the passage's side: a slot
        for (int i = 0; i < count; ++i) {
            const FEA_TYPE type = Feature(i)->get_feature_type();
            EXPECT_EQ(Feature(i)->get_volume_type(), VOLUME_DEPRESSION) << "feature " << i;
            if (type == FEA_HOLE) passage = i;
            else if (type == FEA_STEP) step = i;
            else ++others;
        }
        ASSERT_GE(passage, 0);
        ASSERT_GE(step, 0);
        EXPECT_EQ(others, pocketAtFoot ? 1 : 0);
        EXPECT_EQ(Feature(passage)->get_feature_sub_type(), FEA_THROUGH);
        EXPECT_LT(passage, step);
        AFR_Lin_List parents;
        ASSERT_GE(set->get_parent_afs_list(set->get_afs(passage), parents), 1);
        bool inStep = false;
        for (int k = 0; k < parents.num_entry(); ++k) inStep = inStep || parents[k] == set->get_afs(step);
        EXPECT_TRUE(inStep);
        // What is left is the block (the passage's solid runs up to the top of its walls, past
        // the slanted face, so the solids' volumes do not add up to it).
        EXPECT_EQ(result.check(), 1);
        EXPECT_EQ(result.num_faces(), 6);
        EXPECT_NEAR(result.volume(), 0.08 * 0.04 * 0.03, 1e-9 * 0.08 * 0.04 * 0.03);
    }
}

TEST_F(Recognition, ARoundBossASlantedCutTrimsIsWholeAndTheTrimIsACutAcrossIt) {
    // The slanted plane leans over the boss's foot: the boss closes in as it rises. The trim is
    // filled first (the boss is whole again, a cylinder) and the boss comes off after it; where
    // the cut runs down through the block too, the block's slanted step is a feature of its own.
    constexpr double kBlock = 0.06 * 0.04 * 0.02;
    const double cylinder = M_PI * 0.01 * 0.01 * 0.015;
    for (const bool throughBlock : {false, true}) {
        SCOPED_TRACE(throughBlock ? "cut through the block too" : "cut above the block");
        TearDown();
        SetUp();
        const int count = Recognise(testsupport::blockWithTrimmedBoss(throughBlock));
        ASSERT_EQ(count, throughBlock ? 3 : 2);
        int trim = -1;
        int boss = -1;
        int steps = 0;
        for (int i = 0; i < count; ++i) {
            ATOMIC_FORM_FEATURE* feature = Feature(i);
            if (feature->get_volume_type() == VOLUME_PROTRUSION) {
                EXPECT_EQ(boss, -1);
                boss = i;
            } else if (feature->get_feature_type() == FEA_STEP && feature->get_feature_sub_type() == FEA_THROUGH) {
                EXPECT_EQ(trim, -1);
                trim = i;
            } else {
                EXPECT_EQ(feature->get_feature_type(), FEA_STEP) << "feature " << i;
                ++steps;
            }
        }
        ASSERT_GE(trim, 0);
        ASSERT_GE(boss, 0);
        EXPECT_EQ(steps, throughBlock ? 1 : 0);
        EXPECT_LT(trim, boss);
        // The boss taken off is the whole cylinder.
        EXPECT_NEAR(Feature(boss)->get_solid().volume(), cylinder, 1e-9 * cylinder);
        AFR_Lin_List parents;
        ASSERT_GE(set->get_parent_afs_list(set->get_afs(trim), parents), 1);
        bool onBoss = false;
        for (int k = 0; k < parents.num_entry(); ++k) onBoss = onBoss || parents[k] == set->get_afs(boss);
        EXPECT_TRUE(onBoss);
        ASSERT_EQ(result.check(), 1);
        EXPECT_EQ(result.num_faces(), 6);
        EXPECT_NEAR(result.volume(), kBlock, 1e-9 * kBlock);
    }
}

TEST_F(Recognition, ConesOnAHolesAxisAreFeaturesOfTheirOwnNestedInTheBore) {
    // Member shapes from the entry on, the feature each nests in (its index in the set, or
    // -1), and each one's depth.
    struct ConeCase {
        const char* name;
        std::function<kernel::Shape()> part;
        std::vector<std::string> shapes;
        std::vector<int> parent;
        std::vector<double> depths;
    };
    const double sink = 0.002;  // a 90 degree countersink from 5 mm to 3 mm
    const double point = 0.003 / std::tan(59.0 * 3.14159265358979323846 / 180);
    const ConeCase cases[] = {
        {"countersunk through hole",
         [] { return testsupport::plateWithCountersunkHole(0.04, 0.04, 0.01, 0.003, 0.005, 3.14159265358979323846 / 2); },
         {"COND", "CYL"}, {-1, 0}, {sink, 0.01 - sink}},
        {"drilled blind hole", [] { return testsupport::plateWithDrilledHole(0.04, 0.04, 0.01, 0.003, 0.006); },
         {"CYL", "CONAPX"}, {-1, 0}, {0.006, point}},
        {"tapered through hole", [] { return testsupport::plateWithTaperedHole(0.04, 0.04, 0.01, 0.004, 0.003); },
         {"COND"}, {-1}, {0.01}},
    };
    for (const ConeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_EQ(Recognise(c.part()), static_cast<int>(c.shapes.size()));
        EXPECT_TRUE(VolumesBalance());
        EXPECT_EQ(result.num_faces(), 6) << "what is left is the plate";
        // The set lists nested features first; find each member by its shape.
        QLAFRHoleInfoInterface info(set.get());
        std::vector<AFS*> members;
        for (const std::string& shape : c.shapes)
            for (int i = 0; i < set->num_feat(); ++i)
                if (info.member_shape(set->get_afs(i)) == shape) members.push_back(set->get_afs(i));
        ASSERT_EQ(members.size(), c.shapes.size());
        for (std::size_t k = 0; k < members.size(); ++k) {
            SCOPED_TRACE(c.shapes[k]);
            EXPECT_EQ(members[k]->get_feature()->get_feature_type(), FEA_HOLE);
            EXPECT_EQ(members[k]->identity(), 2);
            EXPECT_NEAR(members[k]->get_depth(), c.depths[k], 1e-9);
            EXPECT_NEAR(std::fabs(members[k]->get_axis().z()), 1.0, 1e-12);
            AFR_Lin_List parents;
            const int count = set->get_parent_afs_list(members[k], parents);
            if (c.parent[k] < 0) {
                EXPECT_EQ(count, 0);
            } else {
                ASSERT_EQ(count, 1);
                EXPECT_EQ(parents[0], members[static_cast<std::size_t>(c.parent[k])]);
            }
        }
    }
}

TEST_F(Recognition, PartWithNothingRecognisableIsLeftAsItIs) {
    const std::pair<const char*, std::function<kernel::Shape()>> cases[] = {
        {"sphere", [] { return testsupport::sphere(0.02); }},
        {"block with rounded edges", [] { return testsupport::filletedBlock(0.1, 0.06, 0.02, 0.005); }},
        {"block with bevelled edges", [] { return testsupport::chamferedBlock(0.1, 0.06, 0.02, 0.005); }},
    };
    for (const auto& [name, part] : cases) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        Open(part());
        work = body.copy();
        const int faces = work.num_faces();
        const double volume = work.volume();
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
        FEAT_SET* raw = reinterpret_cast<FEAT_SET*>(1);
        EXPECT_EQ(afr_recog_atomic_features(work.data(), result, raw), 0);
        EXPECT_EQ(raw, nullptr);
        EXPECT_TRUE(result.isNULL());
        EXPECT_EQ(work.num_faces(), faces);
        EXPECT_DOUBLE_EQ(work.volume(), volume);
        EXPECT_EQ(g_codes.front(), kAfr0);
        EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), kAfr4), 0);
    }
}

TEST_F(Recognition, FeatureWhoseSolidWouldSwallowMaterialStaysInTheBody) {
    // The cone on the pocket's floor is no feature the rules know: filling the pocket would
    // bury it, so the pocket stays, and the hole beside it is still taken out.
    ASSERT_EQ(Recognise(testsupport::blockWithConeInPocketAndHole(0.1, 0.06, 0.02, 0.04, 0.03, 0.008, 0.006, 0.004)),
              1);
    EXPECT_TRUE(Matches(0, {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.02}));
    EXPECT_TRUE(VolumesBalance());
    EXPECT_EQ(result.num_faces(), work.num_faces() - 1) << "only the hole's wall is gone";
}

TEST_F(Recognition, APocketWhoseOutlineRunsRoundOneCircleInBothSensesIsTakenOut) {
    // The kernel's merging of the block's faces loops without end on the pocket's two walls on
    // one circle: the whole part stays in the body when the merging runs out of time.
    const kernel::Shape part =
        testsupport::blockWithPocketOnArcsOfOppositeSense(0.04, 0.03, 0.02, 0.015, 0.015, 0.004, 0.0065, 0.008);
    ASSERT_EQ(Recognise(part), 1);
    EXPECT_TRUE(Matches(0, {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.008}));
    EXPECT_TRUE(VolumesBalance());
    EXPECT_EQ(result.num_faces(), 6) << "the block is left whole";
}

TEST_F(Recognition, PocketOfAPartWhoseFacesMeetWithinTheirToleranceIsTakenOut) {
    // The block's side at x = 0 lies on its plane turned by a millionth of a radian, its
    // boundary kept, as the faces of a part read from a file meet: the faces no longer close
    // the volume, so a volume integrated over them depends on the point it is taken about.
    // Each whole integration takes it about the centre of the solid's own vertices, which
    // rises as the pocket's corners go.
    constexpr double kTurn = 1e-6;
    const kernel::Shape part =
        testsupport::withSideTurned(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.03, 0.04, 0.02, 0.01), kTurn);
    const kernel::Shape block = testsupport::withSideTurned(kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.03).value(), kTurn);
    const double partVolume = kernel::volume(part).value();
    ASSERT_GT(std::fabs(kernel::volume(block).value() - partVolume - 0.04 * 0.02 * 0.01), 1e-9 * partVolume)
        << "the whole integrations of the part and of the block differ by the pocket's volume";

    ASSERT_EQ(Recognise(part), 1);
    EXPECT_TRUE(Matches(0, {FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION, 0.01}));
    EXPECT_EQ(result.num_faces(), 6) << "the block is left whole";
    // The block left and the block built alone have the same vertices: their volumes are
    // taken about the same point.
    EXPECT_NEAR(result.volume(), kernel::volume(block).value(), 1e-9 * partVolume);
}

TEST_F(Recognition, FeatureOfAPartWhoseFacesMeetWithinTheirToleranceThatWouldSwallowMaterialStaysInTheBody) {
    // The side turned as above; the pocket's fill would bury the cone on its floor, and its
    // step misses by the cone's volume about whatever point the volumes are taken.
    const kernel::Shape part = testsupport::withSideTurned(
        testsupport::blockWithConeInPocketAndHole(0.1, 0.06, 0.02, 0.04, 0.03, 0.008, 0.006, 0.004), 1e-6);
    ASSERT_EQ(Recognise(part), 1);
    EXPECT_TRUE(Matches(0, {FEA_HOLE, FEA_THROUGH, VOLUME_DEPRESSION, 0.02}));
    EXPECT_EQ(result.num_faces(), work.num_faces() - 1) << "only the hole's wall is gone";
}

int g_announced = -1;

unsigned char Counting(int code, ...) {
    g_codes.push_back(code);
    if (code == kAfr4) {
        va_list arguments;
        va_start(arguments, code);
        g_announced = *va_arg(arguments, int*);
        va_end(arguments);
    }
    return code == g_stopAt ? 0 : 1;
}

TEST_F(Recognition, NotificationsComeInOrder) {
    afr_register_notifications(Counting, nullptr);
    ASSERT_EQ(Recognise(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005)), 2);
    EXPECT_EQ(g_announced, 2);
    // AFR 0; AFR 1 before each pass; AFR 4 with the count; Common 2 per solid; Common 3 last.
    ASSERT_GE(g_codes.size(), 6u);
    EXPECT_EQ(g_codes.front(), kAfr0);
    std::size_t i = 1;
    while (i < g_codes.size() && g_codes[i] == kAfr1) ++i;
    EXPECT_GE(i, 2u);
    EXPECT_EQ(std::vector<int>(g_codes.begin() + static_cast<long>(i), g_codes.end()),
              (std::vector<int>{kAfr4, kSolid, kSolid, kRemaining}));
}

TEST_F(Recognition, CallbackAnsweringZeroCancelsTheRun) {
    for (const int stop : {kAfr1, kSolid, kRemaining}) {
        SCOPED_TRACE(stop);
        TearDown();
        SetUp();
        g_stopAt = stop;
        EXPECT_EQ(Recognise(testsupport::plateWithBlindHole(0.1, 0.06, 0.02, 0.005, 0.012)), 0);
        EXPECT_EQ(set, nullptr);
        EXPECT_TRUE(result.isNULL());
        EXPECT_EQ(g_codes.back(), stop) << "nothing is sent after the answer to stop";
    }
}

class PartLink : public MOD_ATTRIB {
public:
    PartLink(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) : MOD_ATTRIB(entity, definition) {}
};

TEST_F(Recognition, FeatureFacesAndTheBodyLeftKeepTheAttributesOfThePartsFaces) {
    Open(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.008));
    work = body.copy();
    MOD_ATTRIB_DEF* type = MOD_ATTRIB_DEF::define_attrib_type("ENGINE_TEST_LINK", MOD_ENT());
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.012));
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    ASSERT_TRUE(floor.notNULL() && top.notNULL());
    PartLink floorLink(floor.entity(), type);
    PartLink topLink(top.entity(), type);
    ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
    FEAT_SET* raw = nullptr;
    ASSERT_EQ(afr_recog_atomic_features(work.data(), result, raw), 1);
    set.reset(raw);
    FEA_FACE* second = Feature(0)->sec_end_feaface();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetModFace(), floor);
    EXPECT_EQ(MOD_ATTRIB::find_attrib(second->face().entity(), type), &floorLink);
    const MOD_FACE resultTop = modelertest::PlanarFace(result, FRZAxis, FRPosition(0, 0, 0.02));
    ASSERT_TRUE(resultTop.notNULL());
    EXPECT_EQ(MOD_ATTRIB::find_attrib(resultTop.entity(), type), &topLink);
    set.reset();
    result = MOD_BODY();
}

}  // namespace
