// The pattern fits on the features the engine recognises in real plates: rows, grids and
// circles of holes, a circle of turned pockets, mirrored pockets, each found from a seed and
// all at once (the optimal fits), with the empty positions, pitches, axes and pairs the callers
// read; instances that differ or stand off the arrangement are left out.
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

/// A feature as its volume and the direction of its longest straight edge (either sense).
class EdgeParameter : public FRFeatureParameter {
public:
    // The direction is divided by its own length, so it must not be zero. Only the line the edge
    // runs along matters later, not how long the edge is.
    EdgeParameter(double volume, const FRVector& direction)
        : m_volume(volume), m_direction(direction / std::sqrt(direction % direction)) {}
    unsigned char IsSameUnderTransform(const FRFeatureParameter* other, const double* t) const override {
        const auto* theirs = dynamic_cast<const EdgeParameter*>(other);
        // The cast fails for a null pointer or another parameter class, and such a feature counts
        // as different. The volume tolerance is relative, so it serves small holes and large
        // pockets alike.
        if (theirs == nullptr || std::fabs(theirs->m_volume - m_volume) > 1e-9 * m_volume) return 0;
        // Points and vectors are rows: v' = v·M.
        const FRVector& v = theirs->m_direction;
        // Only the turning part of the matrix is read, in steps of four; a direction does not move
        // under a shift. With a quarter turn about z (t[1] = 1, t[4] = -1, t[0] = t[5] = 0) the
        // direction (1, 0, 0) becomes (0, 1, 0).
        const FRVector moved(v.x() * t[0] + v.y() * t[4] + v.z() * t[8], v.x() * t[1] + v.y() * t[5] + v.z() * t[9],
                             v.x() * t[2] + v.y() * t[6] + v.z() * t[10]);
        const double cosine = moved % m_direction;
        // The absolute value accepts an edge that runs the opposite way, so a half turn counts as
        // the same. Near 1 the cosine is flat: a difference of 1e-9 still allows about 4.5e-5
        // radians between the directions.
        return std::fabs(std::fabs(cosine) - 1.0) < 1e-9 ? 1 : 0;
    }
    const char* GetClassName() const override { return "EdgeParameter"; }

private:
    double m_volume;
    FRVector m_direction;
};

// Hands the fits a position and a parameter to compare. The trait keeps ownership of the parameter
// and lends out a plain pointer, so it must outlive the patterns and lists that refer to it.
class FeatureTrait : public FRPatternInstanceTrait {
public:
    FeatureTrait(const FRPosition& position, std::unique_ptr<EdgeParameter> parameter)
        : m_position{position.x(), position.y(), position.z()}, m_parameter(std::move(parameter)) {}
    const double* GetPosition() const override { return m_position; }
    FRFeatureParameter* GetFeatureParameter() const override { return m_parameter.get(); }

private:
    double m_position[3];
    std::unique_ptr<EdgeParameter> m_parameter;
};

class Patterns : public modelertest::PartFixture {
protected:
    // The traits, the feature set and the bodies are dropped before the engine is reset, and the
    // base fixture ends last. Members added here that hold engine objects belong before the reset
    // too.
    void TearDown() override {
        traits.clear();
        set.reset();
        result = MOD_BODY();
        work = MOD_BODY();
        enginestandin::ResetEngine();
        PartFixture::TearDown();
    }

    /// One trait per feature the engine recognises in the part, in the engine's order.
    void Recognise(const kernel::Shape& part) {
        // A failed ASSERT leaves only this function, not the test that called it, and may leave
        // traits partly filled. The tests therefore check the number of traits straight after the
        // call.
        Open(part);
        work = body.copy();
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
        FEAT_SET* raw = nullptr;
        ASSERT_GT(afr_recog_atomic_features(work.data(), result, raw), 0);
        // The set now owns what the call returned through raw; the loop below reads the features
        // out of it.
        set.reset(raw);
        for (int i = 0; i < set->num_feat(); ++i) {
            const MOD_BODY solid = set->get_afs(i)->get_feature()->get_solid();
            FRPosition centre;
            double volume = 0.0;
            // The centre of the feature's volume becomes the trait's position, so a hole through a
            // plate sits at half the plate's thickness, not on its face.
            ASSERT_EQ(solid.get_mass_properties(centre, volume), 1);
            MODENT_LIST edges;
            solid.all_edges(edges);
            FRVector longest;
            for (int k = 0; k < edges.num_ents(); ++k) {
                const MOD_EDGE edge(edges[k]);
                const FRVector chord = edge.end_pos() - edge.start_pos();
                const double length = std::sqrt(chord % chord);
                // An edge is straight when its chord is as long as the edge itself. A quarter arc
                // of radius 0.004 has a chord of 0.00566 against a length of 0.00628 and is passed
                // over, and a full circle has a chord of zero. The second margin keeps the first
                // of several equally long edges, whatever the rounding.
                if (std::fabs(length - edge.length()) < 1e-12 && length > std::sqrt(longest % longest) + 1e-12)
                    longest = chord;
            }
            traits.push_back(std::make_unique<FeatureTrait>(centre, std::make_unique<EdgeParameter>(volume, longest)));
        }
    }

    FRPatternInstanceTrait* Trait(int i) const { return traits[static_cast<std::size_t>(i)].get(); }
    double X(int i) const { return Trait(i)->GetPosition()[0]; }
    double Y(int i) const { return Trait(i)->GetPosition()[1]; }
    /// The trait nearest (x, y).
    FRPatternInstanceTrait* At(double x, double y) const {
        FRPatternInstanceTrait* best = nullptr;
        double distance = 1e9;
        for (const auto& t : traits) {
            // Only x and y are compared, so callers can name a feature by its place on the plate
            // without knowing the depth of its centre. On a tie the earlier trait stays, and with
            // no traits the result is null.
            const double d = std::hypot(t->GetPosition()[0] - x, t->GetPosition()[1] - y);
            if (d < distance) {
                distance = d;
                best = t.get();
            }
        }
        return best;
    }
    // Leaves the seed out of the candidates, since the fits take it separately through SetSeed. No
    // stored trait is null, so passing nullptr leaves nothing out and gives the full list for the
    // optimal fits.
    AFRObjList<FRPatternInstanceTrait*> AllBut(const FRPatternInstanceTrait* left) const {
        AFRObjList<FRPatternInstanceTrait*> list;
        for (const auto& t : traits)
            if (t.get() != left) list.push(t.get());
        return list;
    }

    MOD_BODY work;
    MOD_BODY result;
    std::unique_ptr<FEAT_SET> set;
    // Owns the traits; the candidate lists and the patterns' entries point into these objects.
    std::vector<std::unique_ptr<FeatureTrait>> traits;
};

// Copies the pattern's places in order into a vector. A place without a feature stays in as
// nullptr, so an index here is a position in the arrangement and not a count of features.
std::vector<FRPatternInstanceTrait*> Entries(const FRPattern& pattern) {
    AFRObjList<FRPatternInstanceTrait*> list = pattern.GetFRFeatureTraits();
    std::vector<FRPatternInstanceTrait*> out;
    for (int i = 0; i < list.num_entry(); ++i) out.push_back(list[i]);
    return out;
}

TEST_F(Patterns, ARowOfHolesIsALinearPatternFromItsSeedWithTheMissingPositionEmpty) {
    Recognise(testsupport::plateWithHoleRow(0.12, 0.04, 0.01, 0.003, 5, 0.02));
    ASSERT_EQ(traits.size(), 5u);
    FRPatternInstanceTrait* seed = At(0.02, 0.02);
    FRLinearPatternData data;
    AFRObjList<FRPatternInstanceTrait*> candidates = AllBut(seed);
    // The hole at 0.08 is not offered: its place stays empty.
    AFRObjList<FRPatternInstanceTrait*> offered;
    // Filtering by position rather than by index keeps the test independent of the order in which
    // the engine lists the holes.
    for (int i = 0; i < candidates.num_entry(); ++i)
        if (std::fabs(candidates[i]->GetPosition()[0] - 0.08) > 1e-6) offered.push(candidates[i]);
    data.SetFeatureTraits(offered);
    data.SetSeed(seed);
    FRLinearPattern* pattern = nullptr;
    ASSERT_TRUE(RecogniseLinearPattern(data, pattern).ok());
    ASSERT_NE(pattern, nullptr);
    // The fit hands over a pattern that the caller must delete; the owner is set up before further
    // assertions can leave the test.
    std::unique_ptr<FRLinearPattern> owned(pattern);
    const std::vector<FRPatternInstanceTrait*> entries = Entries(*pattern);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], seed);
    // Index 3 is the withheld hole: (0.08 - 0.02) / 0.02 = 3. The row keeps five places while
    // GetNumFeat counts the four that are filled.
    EXPECT_EQ(entries[3], nullptr);
    EXPECT_EQ(pattern->GetNumFeat(), 4);
    EXPECT_EQ(pattern->GetOrigin(), seed);
    EXPECT_NEAR(pattern->GetPitch(), 0.02, 1e-9);
    EXPECT_NEAR(pattern->GetAxis()[0], 1.0, 1e-9);
    // Rows count from zero and include the empty place, so the hole at 0.10 is row 4 although it
    // is the fourth feature.
    EXPECT_EQ(entries[4]->GetPosRow(), 4);
}

TEST_F(Patterns, AGridOfHolesIsARectangularPatternAndItsRowsAreLinearOnes) {
    Recognise(testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.003, 3, 0.025));
    ASSERT_EQ(traits.size(), 9u);
    FRPatternInstanceTrait* corner = At(0.025, 0.025);
    FRRectPatternData data;
    data.SetFeatureTraits(AllBut(corner));
    data.SetSeed(corner);
    FRRectPattern* grid = nullptr;
    ASSERT_TRUE(RecogniseRectangularPattern(data, grid).ok());
    std::unique_ptr<FRRectPattern> owned(grid);
    EXPECT_EQ(grid->GetNumRows(), 3);
    EXPECT_EQ(grid->GetNumColumns(), 3);
    EXPECT_EQ(grid->GetNumFeat(), 9);
    // Pitches are numbered from 0 but axes from 1, so GetPitch(0) goes with GetAxis(1).
    EXPECT_NEAR(grid->GetPitch(0), 0.025, 1e-9);
    EXPECT_NEAR(grid->GetPitch(1), 0.025, 1e-9);
    const double* a1 = grid->GetAxis(1);
    const double* a2 = grid->GetAxis(2);
    EXPECT_NEAR(a1[0] * a2[0] + a1[1] * a2[1] + a1[2] * a2[2], 0.0, 1e-9) << "the directions are square";
    EXPECT_EQ(Entries(*grid).front(), corner);

    // All at once: the linear fits find three rows (or columns) of three.
    FRLinearPatternDataOptimal lines;
    lines.SetSeedAsStart(1);
    lines.SetFeatureTraits(AllBut(nullptr));
    lines.SetMinLength(3);
    lines.SetOptimalType(1);
    AFRObjList<FRLinearPattern*> found;
    ASSERT_TRUE(RecogniseLinearPatternOptimal(lines, found).ok());
    // Three rows, three columns and two diagonals of the grid each line up three holes, eight
    // lines in all. Three lines of three are enough to use the nine holes once, so overlapping
    // lines would show up as a higher count.
    EXPECT_EQ(found.num_entry(), 3);
    for (int i = 0; i < found.num_entry(); ++i) {
        EXPECT_EQ(found[i]->GetNumFeat(), 3);
        // The list holds plain pointers, and the patterns in it are the caller's to delete.
        delete found[i];
    }

    FRRectPatternDataOptimal grids;
    grids.SetOptimalType(1);
    grids.SetMinCols(2);
    grids.SetMinRows(2);
    grids.SetParallelogram(0);
    grids.SetFeatureTraits(AllBut(nullptr));
    AFRObjList<FRRectPattern*> all;
    ASSERT_TRUE(RecogniseRectPatternOptimal(grids, all).ok());
    ASSERT_EQ(all.num_entry(), 1);
    EXPECT_EQ(all[0]->GetNumFeat(), 9);
    delete all[0];
}

TEST_F(Patterns, ABoltCircleIsACircularPatternAboutItsCentre) {
    Recognise(testsupport::plateWithHoleCircle(0.1, 0.1, 0.01, 0.003, 6, 0.03));
    ASSERT_EQ(traits.size(), 6u);
    // The hole at angle zero: the centre 0.05 plus the radius 0.03 gives x = 0.08.
    FRPatternInstanceTrait* seed = At(0.08, 0.05);
    FRCircPatternData data;
    data.SetFeatureTraits(AllBut(seed));
    data.SetSeed(seed);
    FRCircPattern* circle = nullptr;
    ASSERT_TRUE(RecogniseCircularPattern(data, circle).ok());
    std::unique_ptr<FRCircPattern> owned(circle);
    EXPECT_EQ(circle->GetNumFeat(), 6);
    EXPECT_EQ(Entries(*circle).size(), 6u);
    EXPECT_EQ(Entries(*circle).front(), seed);
    // For a circle the pitch is an angle in radians, not a distance: a full turn over six holes is
    // 2π / 6.
    EXPECT_NEAR(circle->GetPitch(), kPi / 3, 1e-12);
    EXPECT_NEAR(circle->GetRadius(), 0.03, 1e-9);
    EXPECT_NEAR(circle->GetCentre()[0], 0.05, 1e-9);
    EXPECT_NEAR(circle->GetCentre()[1], 0.05, 1e-9);
    // Either sense of the axis is accepted, since the circle is the same seen from above or below.
    EXPECT_NEAR(std::fabs(circle->GetAxis()[2]), 1.0, 1e-9);
}

TEST_F(Patterns, TurnedPocketsRoundACircleAreTurnedCopiesNotShiftedOnes) {
    Recognise(testsupport::plateWithPocketCircle(0.12, 0.12, 0.02, 0.012, 0.006, 0.004, 8, 0.04));
    ASSERT_EQ(traits.size(), 8u);
    FRCircPatternDataOptimal data;
    data.SetFeatureTraits(AllBut(nullptr));
    data.SetMinLength(3);
    data.SetOptimalType(1);
    AFRObjList<FRCircPattern*> found;
    ASSERT_TRUE(RecogniseCircPatternOptimal(data, found).ok());
    ASSERT_EQ(found.num_entry(), 1);
    std::unique_ptr<FRCircPattern> circle(found[0]);
    EXPECT_EQ(circle->GetNumFeat(), 8);
    EXPECT_NEAR(circle->GetPitch(), kPi / 4, 1e-12);
    ASSERT_NE(Entries(*circle).front(), nullptr);

    // Shifted, a pocket does not match its turned neighbour: no linear pattern.
    FRLinearPatternDataOptimal lines;
    lines.SetFeatureTraits(AllBut(nullptr));
    // Pockets on opposite sides of the circle are half a turn apart, which EdgeParameter accepts
    // as the same, so a shift can match two of them. No third pocket is parallel to such a pair; a
    // minimum of three is what rules lines out here.
    lines.SetMinLength(3);
    AFRObjList<FRLinearPattern*> none;
    EXPECT_FALSE(RecogniseLinearPatternOptimal(lines, none).ok());
    EXPECT_EQ(none.num_entry(), 0);
}

TEST_F(Patterns, MirroredPocketsPairAcrossTheirPlane) {
    Recognise(testsupport::plateWithMirroredPockets(0.12, 0.06, 0.02, 0.012, 0.006, 0.004, kPi / 6, 0.03));
    ASSERT_EQ(traits.size(), 2u);
    FRPatternInstanceTrait* left = At(0.03, 0.03);
    FRPatternInstanceTrait* right = At(0.09, 0.03);
    FRMirrorPatternData data;
    AFRObjList<FRPatternInstanceTrait*> side, other;
    side.push(left);
    other.push(right);
    data.SetFeaturelist(side);
    data.SetOtherFeaturelist(other);
    FRMirrorPattern* mirror = nullptr;
    ASSERT_TRUE(RecogniseMirrorPattern(data, mirror).ok());
    std::unique_ptr<FRMirrorPattern> owned(mirror);
    EXPECT_NEAR(mirror->GetNormalVect()[0], 1.0, 1e-9) << "from the first side towards the other";
    // The plane lies halfway between the pockets: (0.03 + 0.09) / 2 = 0.06.
    EXPECT_NEAR(mirror->GetRefPos()[0], 0.06, 1e-9);
    AFRObjList<FRMirrorFeature*> pairs = mirror->GetMirrorFeatureList();
    ASSERT_EQ(pairs.num_entry(), 1);
    EXPECT_EQ(pairs[0]->GetUserGivenFeature(), left);
    EXPECT_EQ(pairs[0]->GetMirrorFeature(), right);
    // The pair is deleted on its own, apart from the pattern that owned holds; the traits it names
    // still belong to the fixture.
    delete pairs[0];

    // The two pockets are not the same under a shift: a line of two needs a translation copy.
    FRLinearPatternData line;
    AFRObjList<FRPatternInstanceTrait*> one;
    one.push(right);
    line.SetFeatureTraits(one);
    line.SetSeed(left);
    FRLinearPattern* pattern = nullptr;
    EXPECT_FALSE(RecogniseLinearPattern(line, pattern).ok());
    EXPECT_EQ(pattern, nullptr);
}

TEST_F(Patterns, FeaturesOfOtherSizesOrOffTheArrangementAreLeftOut) {
    Recognise(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005));
    ASSERT_EQ(traits.size(), 2u);
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one braced list. Each returns true if either the
    // status or the output pointer claims a pattern, so the expectation below needs both to say
    // no.
    for (auto* fit : {+[](FRPatternInstanceTrait* seed, const AFRObjList<FRPatternInstanceTrait*>& rest) {
                          FRLinearPatternData data;
                          data.SetSeed(seed);
                          data.SetFeatureTraits(rest);
                          FRLinearPattern* p = nullptr;
                          const bool ok = RecogniseLinearPattern(data, p).ok();
                          delete p;
                          return ok || p != nullptr;
                      },
                      +[](FRPatternInstanceTrait* seed, const AFRObjList<FRPatternInstanceTrait*>& rest) {
                          FRMirrorPatternData data;
                          AFRObjList<FRPatternInstanceTrait*> side;
                          side.push(seed);
                          data.SetFeaturelist(side);
                          data.SetOtherFeaturelist(rest);
                          FRMirrorPattern* m = nullptr;
                          const bool ok = RecogniseMirrorPattern(data, m).ok();
                          delete m;
                          return ok || m != nullptr;
                      }})
        EXPECT_FALSE(fit(Trait(0), AllBut(Trait(0)))) << "a hole and a pocket are not alike";

    FRCircPatternData empty;
    FRCircPattern* circle = nullptr;
    EXPECT_FALSE(RecogniseCircularPattern(empty, circle).ok()) << "no seed";
    EXPECT_EQ(circle, nullptr);
}

/// Equal features that count how often the fits compare them.
class CountingParameter : public FRFeatureParameter {
public:
    // Keeps a reference to the test's counter, which must outlive the parameter. Every parameter
    // of a test adds to the same count.
    explicit CountingParameter(int& comparisons) : m_comparisons(comparisons) {}
    // Any two features match under any transform, so positions alone decide what the fits find.
    unsigned char IsSameUnderTransform(const FRFeatureParameter*, const double*) const override {
        ++m_comparisons;
        return 1;
    }
    const char* GetClassName() const override { return "CountingParameter"; }

private:
    int& m_comparisons;
};

class PointTrait : public FRPatternInstanceTrait {
public:
    PointTrait(double x, double y, int& comparisons) : m_position{x, y, 0.0}, m_parameter(comparisons) {}
    const double* GetPosition() const override { return m_position; }
    // The parameter is a member held by value, which a const method sees as const, while the
    // interface asks for a pointer to non-const.
    FRFeatureParameter* GetFeatureParameter() const override { return const_cast<CountingParameter*>(&m_parameter); }

private:
    double m_position[3];
    CountingParameter m_parameter;
};

TEST(PatternSearch, AGridOfFourHundredIsFoundWithOneComparisonPerInstanceAndTooFewLeftEndTheOtherFits) {
    // Declared before the traits so that it outlives the references they hold.
    int comparisons = 0;
    std::vector<std::unique_ptr<PointTrait>> grid;
    AFRObjList<FRPatternInstanceTrait*> traits;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            grid.push_back(std::make_unique<PointTrait>(0.01 * c, 0.01 * r, comparisons));
            // The list keeps the address of the trait, not of the vector's slot, so the pointers
            // stay valid when the vector grows.
            traits.push(grid.back().get());
        }
    FRRectPatternDataOptimal grids;
    grids.SetOptimalType(1);
    grids.SetMinCols(2);
    grids.SetMinRows(2);
    grids.SetParallelogram(0);
    grids.SetFeatureTraits(traits);
    AFRObjList<FRRectPattern*> all;
    ASSERT_TRUE(RecogniseRectPatternOptimal(grids, all).ok());
    ASSERT_EQ(all.num_entry(), 1);
    EXPECT_EQ(all[0]->GetNumFeat(), 400);
    delete all[0];
    // Comparing every pair of 400 instances would take 79,800 calls; the limit lets a fit make at
    // most one per instance.
    EXPECT_LE(comparisons, 400) << "each instance is compared with the reference once";

    // A pattern must take more instances than there are: the fits give up before comparing.
    comparisons = 0;
    FRCircPatternDataOptimal circles;
    circles.SetFeatureTraits(traits);
    // One more than the 20 × 20 instances on offer, so no circle could be long enough.
    circles.SetMinLength(401);
    AFRObjList<FRCircPattern*> none;
    EXPECT_FALSE(RecogniseCircPatternOptimal(circles, none).ok());
    EXPECT_EQ(none.num_entry(), 0);
    FRLinearPatternDataOptimal lines;
    lines.SetFeatureTraits(traits);
    lines.SetMinLength(401);
    AFRObjList<FRLinearPattern*> noLines;
    EXPECT_FALSE(RecogniseLinearPatternOptimal(lines, noLines).ok());
    EXPECT_EQ(noLines.num_entry(), 0);
    EXPECT_EQ(comparisons, 0);
}

}  // namespace
