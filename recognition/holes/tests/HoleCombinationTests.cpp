// The combination of hole-wizard holes in the common feature list, with the holes' faces taken
// from real plates: a simple hole continuing a counterbored one on its axis becomes one
// counterbored hole and the entry merged away leaves the list (the pass separator stays), two
// crossing holes are found intersecting and both stay, three holes that the three-hole rule
// puts together, and the pairs that may and may not merge; the holes that meet others found,
// through the grid of their boxes, as walking every pair finds them.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrSimpleDrilledHole.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperedHole.h"
#include "recognition/holes/HoleBoxGrid.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using automatictest::AutomaticFixture;

constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
const FRUnitVector kDown(0, 0, -1);

class HoleCombination : public AutomaticFixture {
protected:
    CHolesManager& Holes() { return *document->GetHolesManager(); }

    /// The part's cylinder faces of the radius.
    MODENT_LIST CylindersOfRadius(double radius) {
        MODENT_LIST all;
        MODENT_LIST found;
        PartBody().all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE face(all[i]);
            FRPosition point;
            FRUnitVector axis;
            double r = 0.0;
            if (face.get_analytic_cyl_params(point, axis, r) == 1 && std::fabs(r - radius) < 1e-9)
                found.add(face.data());
        }
        return found;
    }
    /// The part's planar face square to z at height z that holds the point at (x, y).
    MODENT_LIST PlaneAt(double x, double y, double z) {
        MODENT_LIST all;
        MODENT_LIST found;
        PartBody().all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE face(all[i]);
            FRPosition point;
            FRUnitVector normal;
            if (face.get_analytic_plane_params(point, normal) == 1 && std::fabs(std::fabs(normal.z()) - 1) < 1e-9 &&
                std::fabs(point.z() - z) < 1e-9 && face.isOnFace(FRPosition(x, y, z), 0) == 1)
                found.add(face.data());
        }
        return found;
    }
    /// An entry of the hole stage holding the hole, with the faces.
    CInteractiveFeature* Append(CIfrWizardHole* hole, const MODENT_LIST& faces) {
        auto* entry = new CInteractiveFeature(document->GetInteractiveFeatureManager());
        entry->SetType(KVFeatureHole);
        MODENT_LIST copy = faces;
        entry->AddFeatureFaces(copy);
        entry->GetFeatureList().AddTail(hole);
        entry->m_bInteractivePass = 0;
        KVFeature::SetStageTag(entry, 8);
        document->GetFeatureList().AddTail(entry);
        return entry;
    }
    void AppendSeparator() {
        auto* separator = new KVFeature();
        KVFeature::SetStageTag(separator, KVStagePassSeparator);
        document->GetFeatureList().AddTail(separator);
    }
    void Combine() {
        Holes().findIntersectingHoles();
        Holes().connectIntersectingHoles();
        Holes().cleanCommonList();
    }
    /// The positions whose hole meets another, each checked by walking every other hole.
    std::vector<int> IntersectingByPlainWalk() {
        std::vector<int> found;
        int position = 0;
        for (KVFeature* entry : Entries()) {
            if (HoleOf(entry) != nullptr) {
                MODENT_LIST faces;
                dynamic_cast<CInteractiveFeature*>(entry)->GetFeatureFaces(faces);
                MOD_BODY solid = Holes().getHoleSolid(faces);
                if (solid.notNULL() && Holes().checkHoleIntersection(position, solid) == 1) found.push_back(position);
            }
            ++position;
        }
        return found;
    }
    static CIfrWizardHole* HoleOf(KVFeature* entry) {
        auto* feature = dynamic_cast<CInteractiveFeature*>(entry);
        return feature != nullptr ? dynamic_cast<CIfrWizardHole*>(feature->GetFirstFeature()) : nullptr;
    }
};

TEST_F(HoleCombination, SimpleHoleContinuingACounterboredHoleBecomesOneCounterboredHole) {
    const double r = 0.003, bore = 0.006, boreDepth = 0.004;
    Open(testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, r, bore, boreDepth));
    const double x = kLength / 2, y = kWidth / 2;
    // The upper half of the bore found as a simple hole, the rest as a counterbored hole whose
    // bore has the simple hole's diameter.
    AppendSeparator();
    Append(new CIfrSimpleHole(FRPosition(x, y, kThickness), kDown, 0, 2 * bore, boreDepth / 2),
           CylindersOfRadius(bore));
    MODENT_LIST lower = CylindersOfRadius(r);
    MODENT_LIST floor = PlaneAt(x + (r + bore) / 2, y, kThickness - boreDepth);
    ASSERT_EQ(floor.num_ents(), 1);
    lower.add(floor[0]);
    auto* counterbored = new CIfrCounterBoredHole(FRPosition(x, y, kThickness - boreDepth / 2), kDown, 1, 2 * r,
                                                  kThickness - boreDepth / 2, 2 * bore, boreDepth / 2);
    counterbored->SetKind(HoleCounterBored);  // as the builders of hole objects set it
    Append(counterbored, lower);
    Combine();
    EXPECT_EQ(Holes().GetIntersectingHoles(), (std::vector<int>{1, -1}));

    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 2u) << "the separator and one hole";
    EXPECT_EQ(entries[0]->m_iStageTag, KVStagePassSeparator);
    auto* merged = dynamic_cast<CIfrCounterBoredHole*>(HoleOf(entries[1]));
    ASSERT_NE(merged, nullptr);
    double value = 0.0;
    merged->GetDepth(value);
    EXPECT_NEAR(value, kThickness, 1e-12);
    merged->GetCBoreDiameter(value);
    EXPECT_NEAR(value, 2 * bore, 1e-12);
    merged->GetCBoreDepth(value);
    EXPECT_NEAR(value, boreDepth, 1e-12);
    EXPECT_NEAR(merged->GetRadius(), r, 1e-12);
    EXPECT_EQ(merged->m_bCombined, 1);
    EXPECT_EQ(merged->GetEndCondition(), 1);
    MODENT_LIST faces;
    entries[1]->GetFeatureFaces(faces);
    EXPECT_EQ(faces.num_ents(), 3) << "the faces of both holes";
}

TEST_F(HoleCombination, CrossingHolesAreFoundIntersectingAndBothStay) {
    const double r = 0.004, cross = 0.002;
    Open(testsupport::plateWithCrossedHoles(kLength, kWidth, kThickness, r, cross));
    Append(new CIfrSimpleHole(FRPosition(kLength / 2, kWidth / 2, kThickness), kDown, 1, 2 * r, kThickness),
           CylindersOfRadius(r));
    Append(new CIfrSimpleHole(FRPosition(0, kWidth / 2, kThickness / 2), FRUnitVector(1, 0, 0), 1, 2 * cross, kLength),
           CylindersOfRadius(cross));
    Combine();
    EXPECT_EQ(Holes().GetIntersectingHoles(), (std::vector<int>{0, 1}));
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(HoleOf(entries[0])->m_bCombined, 0);
    EXPECT_EQ(HoleOf(entries[1])->m_bCombined, 0);
}

TEST_F(HoleCombination, ThreeHolesMeetingByTheThreeHoleRuleAreCombined) {
    // Three separate holes of a grid give faces that do not meet; the holes' own values say
    // that two lie on one axis with a gap the third, square to them, bridges.
    const double r = 0.003;
    Open(testsupport::plateWithHoleGrid(kLength, kWidth, kThickness, r, 2, 0.02));
    MODENT_LIST all = CylindersOfRadius(r);
    ASSERT_GE(all.num_ents(), 3);
    const auto one = [&](int i) {
        MODENT_LIST faces;
        faces.add(all[i]);
        return faces;
    };
    const double x = 0.05, y = 0.03;
    Append(new CIfrSimpleHole(FRPosition(x, y, 0.01), kDown, 0, 2 * r, 0.003), one(0));
    Append(new CIfrSimpleHole(FRPosition(x, y, 0.005), kDown, 1, 2 * r, 0.005), one(1));
    Append(new CIfrSimpleHole(FRPosition(0, y, 0.006), FRUnitVector(1, 0, 0), 1, 0.006, 0.1), one(2));
    Combine();
    // The first two are merged (same kind: the first keeps its object with the depth of both).
    EXPECT_EQ(Holes().GetIntersectingHoles(), (std::vector<int>{0, -1, 2}));
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    double depth = 0.0;
    HoleOf(entries[0])->GetDepth(depth);
    EXPECT_NEAR(depth, 0.005 + 0.005, 1e-12);
    EXPECT_EQ(HoleOf(entries[0])->GetEndCondition(), 1);
}

TEST_F(HoleCombination, PairsThatMayAndMayNotMerge) {
    Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.004));
    const FRPosition top(0.05, 0.03, 0.01);
    const FRPosition lower(0.05, 0.03, 0.005);
    CIfrSimpleHole simple(top, kDown, 0, 0.008, 0.005);
    CIfrSimpleHole below(lower, kDown, 0, 0.008, 0.005);
    CIfrSimpleHole narrower(lower, kDown, 0, 0.006, 0.005);
    CIfrSimpleHole beside(FRPosition(0.06, 0.03, 0.005), kDown, 0, 0.008, 0.005);
    CIfrSimpleDrilledHole drilled(lower, kDown, 0, 0.008, 0.005, 2.0);
    CIfrTaperedHole taperA(top, kDown, 0, 0.010, 0.008, 0.005);
    CIfrTaperedHole taperB(lower, kDown, 0, 0.010, 0.008, 0.005);
    drilled.SetKind(5);
    taperA.SetKind(1);
    taperB.SetKind(1);
    EXPECT_EQ(Holes().isValidForCombination(&simple, &below), 1);
    EXPECT_EQ(Holes().isValidForCombination(&simple, &narrower), 0) << "another radius";
    EXPECT_EQ(Holes().isValidForCombination(&simple, &beside), 0) << "another axis";
    EXPECT_EQ(Holes().isValidForCombination(&simple, &drilled), 1);
    EXPECT_EQ(Holes().isValidForCombination(&drilled, &simple), 0);
    EXPECT_EQ(Holes().isValidForCombination(&taperA, &taperB), 0) << "tapered holes never merge";

    std::unique_ptr<CIfrWizardHole> merged(Holes().SetParentHoleParameters(&simple, &drilled));
    ASSERT_NE(dynamic_cast<CIfrSimpleDrilledHole*>(merged.get()), nullptr);
    double angle = 0.0;
    merged->GetDrillAngle(angle);
    EXPECT_EQ(angle, 2.0);
    EXPECT_EQ(Holes().SetParentHoleParameters(&simple, &below), nullptr) << "same kind: no new object";
}

TEST_F(HoleCombination, ManyHolesSomeSharingFacesAreFoundAsByThePlainWalk) {
    // A grid of 5 x 5 holes, each an entry of its own, and entries that take faces of holes
    // already listed (one of them two neighbours at once): those meet the holes they share a
    // face with, the others meet none.
    const double r = 0.003, pitch = 0.008;
    Open(testsupport::plateWithHoleGrid(kLength, kWidth, kThickness, r, 5, pitch));
    const MODENT_LIST all = CylindersOfRadius(r);
    ASSERT_EQ(all.num_ents(), 25);
    const auto faces = [&](std::vector<int> which) {
        MODENT_LIST list;
        for (int i : which) list.add(all[i]);
        return list;
    };
    const auto hole = [&](int i) {
        FRPosition point;
        FRUnitVector axis;
        double radius = 0.0;
        MOD_FACE(all[i]).get_analytic_cyl_params(point, axis, radius);
        return new CIfrSimpleHole(FRPosition(point.x(), point.y(), kThickness), kDown, 1, 2 * r, kThickness);
    };
    AppendSeparator();
    for (int i = 0; i < 25; ++i) Append(hole(i), faces({i}));
    Append(hole(0), faces({0}));
    Append(hole(12), faces({12, 13}));
    Append(hole(24), faces({24}));
    const std::vector<int> plain = IntersectingByPlainWalk();
    EXPECT_EQ(plain, (std::vector<int>{1, 13, 14, 25, 26, 27, 28}));
    Holes().findIntersectingHoles();
    EXPECT_EQ(Holes().GetIntersectingHoles(), plain);
}

TEST_F(HoleCombination, CrossingHolesBesideSeparateOnesAreFoundAsByThePlainWalk) {
    const double r = 0.004, cross = 0.002;
    Open(testsupport::plateWithCrossedHoles(kLength, kWidth, kThickness, r, cross));
    Append(new CIfrSimpleHole(FRPosition(kLength / 2, kWidth / 2, kThickness), kDown, 1, 2 * r, kThickness),
           CylindersOfRadius(r));
    AppendSeparator();
    Append(new CIfrSimpleHole(FRPosition(0, kWidth / 2, kThickness / 2), FRUnitVector(1, 0, 0), 1, 2 * cross, kLength),
           CylindersOfRadius(cross));
    const std::vector<int> plain = IntersectingByPlainWalk();
    EXPECT_EQ(plain, (std::vector<int>{0, 2}));
    Holes().findIntersectingHoles();
    EXPECT_EQ(Holes().GetIntersectingHoles(), plain);
}

TEST(HoleBoxGridTest, GivesEveryBoxThatMeetsTheQueryByTheBoxTest) {
    // Boxes of mixed sizes, some touching, some within the interval tolerance of each other,
    // one very long, one empty: near() holds every number whose box meets the query.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0.0, 0.1), size(0.0005, 0.006);
    std::vector<std::pair<int, FRBox>> boxes;
    for (int i = 0; i < 300; ++i) {
        const FRPosition low(at(random), at(random), at(random) / 10);
        boxes.emplace_back(3 * i, FRBox(low, low + FRVector(size(random), size(random), size(random))));
    }
    boxes.emplace_back(1, FRBox(FRPosition(0, 0.05, 0), FRPosition(0.1, 0.0501, 0.01)));
    boxes.emplace_back(2, FRBox());
    const FRBox& first = boxes[0].second;
    // One touching the first box, one 5e-7 beyond its corner.
    boxes.emplace_back(4, FRBox(first.high(), first.high() + FRVector(0.001, 0.001, 0.001)));
    boxes.emplace_back(5, FRBox(first.high() + FRVector(5e-7, 5e-7, 5e-7), first.high() + FRVector(0.002, 0.002, 0.002)));
    HoleBoxGrid grid;
    grid.build(boxes);
    ASSERT_TRUE(grid.built());
    for (const auto& [number, query] : boxes) {
        const std::vector<int> near = grid.near(query);
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
        EXPECT_TRUE(std::binary_search(near.begin(), near.end(), 2)) << "the empty box comes with every answer";
        for (const auto& [other, box] : boxes) {
            if ((query && box) == 0) continue;
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), other)) << number << " meets " << other;
        }
        if (number == 0) {
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), 4));
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), 5));
        }
    }
    EXPECT_EQ(grid.near(FRBox()).size(), boxes.size()) << "an empty query gets every number";
    EXPECT_LT(grid.near(boxes[10].second).size(), 30u) << "a small box sees only its neighbours";
    grid.clear();
    EXPECT_FALSE(grid.built());
}

}  // namespace
