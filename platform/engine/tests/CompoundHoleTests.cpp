// Compound-hole templates matched against the hole chains of real solids: only templates of
// the chain's member kinds are asked, the check reads the members from the entry, the
// parameter function's named values come back by number, and handles that are none are refused.
#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Plate size used by the parts below. A hole that runs right through has kThickness as its
// expected length, so changing it shifts the literal lengths in MatchCases too.
constexpr double kLength = 0.06;
constexpr double kWidth = 0.04;
constexpr double kThickness = 0.01;

/// What the test's templates saw.
std::vector<std::string> g_checked;
// The callbacks are plain functions that receive nothing but a handle, so tests steer them through
// globals. SetUp resets these, because they outlive a single test.
bool g_refuse = false;
bool g_failParameters = false;

// The fields stand in the order in which afr_get_hole_params fills its output arguments. near is a
// radius and half is half of the cone angle; StoreParameters doubles both.
struct Member {
    double far = 0, near = 0, half = 0, length = 0;
};

// Steps through the chain by index until the getter answers 0, so no member count is needed. A
// handle that is refused at index 0 gives an empty vector.
std::vector<Member> MembersOfCandidate(void* chain) {
    std::vector<Member> members;
    FRHoleFeature* hole = nullptr;
    for (int k = 0; afr_get_hole_in_chain(chain, k, hole); ++k) {
        Member m;
        afr_get_hole_params(hole, m.far, m.near, m.half, m.length);
        members.push_back(m);
    }
    return members;
}

// The same walk for the parameter function, which is handed the compound hole and not the chain,
// and so needs the other getter.
std::vector<Member> MembersOfCompound(void* compound) {
    std::vector<Member> members;
    FRHoleFeature* hole = nullptr;
    for (int k = 0; afr_get_comphole_feature(compound, k, hole); ++k) {
        Member m;
        afr_get_hole_params(hole, m.far, m.near, m.half, m.length);
        members.push_back(m);
    }
    return members;
}

// The callback is not told which template it is asked for, so each name gets its own
// instantiation. A string literal cannot be a template argument, hence the named arrays below.
template <const char* Name>
unsigned char Check(void* chain) {
    g_checked.push_back(Name);
    // The conditional covers the whole "or": a set g_refuse or a chain without readable members
    // gives 0. The name is recorded first, so a refusal still shows up in g_checked.
    return g_refuse || MembersOfCandidate(chain).empty() ? 0 : 1;
}

// Each stores the diameter of every member, its depth and its angle, the way the add-in's
// parameter functions name them.
unsigned char StoreParameters(void* compound) {
    // Fails before anything is stored, so no half-filled set of parameters is left by this path.
    if (g_failParameters) return 0;
    const std::vector<Member> members = MembersOfCompound(compound);
    for (std::size_t k = 0; k < members.size(); ++k) {
        const std::string n = std::to_string(k);
        // The member index is the suffix. A countersunk hole of two members stores D0, T0, A0 for
        // the cone and D1, T1, A1 for the cylinder, six values in all.
        afr_set_comphole_params(compound, ("D" + n).c_str(), 2 * members[k].near);
        afr_set_comphole_params(compound, ("T" + n).c_str(), members[k].length);
        afr_set_comphole_params(compound, ("A" + n).c_str(), 2 * members[k].half);
    }
    return 1;
}

constexpr char kSimple[] = "Simple Hole";
constexpr char kDrilled[] = "Simple Drilled Hole";
constexpr char kPartial[] = "Simple Partial Drilled Hole";
constexpr char kTaper[] = "Taper Hole";
constexpr char kSunk[] = "CounterSunk Hole";
constexpr char kBore[] = "CounterBore Hole";
constexpr char kDrill[] = "CounterDrilled Hole";

// Holds everything one extraction needs. Extract opens a part and fills features, layers and
// chains in turn; the lists stay in the fixture because tests extract again from the same chains
// and compare the results with them.
class CompoundHoles : public modelertest::PartFixture {
protected:
    void SetUp() override {
        g_checked.clear();
        g_refuse = false;
        g_failParameters = false;
        templates = new AFR_Lin_List;
        // The order of the kinds matters: a cylinder followed by a cone is the partial drilled
        // hole, while a cone followed by a cylinder is the countersunk one.
        Register(kSimple, {"CYL"}, &Check<kSimple>);
        Register(kDrilled, {"CYL", "CONAPX"}, &Check<kDrilled>);
        Register(kPartial, {"CYL", "COND"}, &Check<kPartial>);
        Register(kTaper, {"COND"}, &Check<kTaper>);
        Register(kSunk, {"COND", "CYL"}, &Check<kSunk>);
        Register(kBore, {"CYL", "CYL"}, &Check<kBore>);
        Register(kDrill, {"CYL", "COND", "CYL"}, &Check<kDrill>);
    }
    // Runs from the results back to their sources: compound holes hand out features that belong to
    // the chains, so they go first, and the part itself is closed last.
    void TearDown() override {
        afr_delete_compholes(handle);
        FRHoleDeleteChains(chains);
        FRHoleDeleteLayers(layers);
        FRHoleDeleteFeatures(features);
        afr_delete_comphole_templates(templates);
        PartFixture::TearDown();
    }
    // The templates share StoreParameters and differ in name, kinds and check. The vector is taken
    // by value so that data() yields a non-const array.
    void Register(const char* name, std::vector<const char*> kinds, AFRTemplateCallback check) {
        afr_make_user_comphole_templates(templates, name, kinds.data(), static_cast<int>(kinds.size()), check,
                                         &StoreParameters, 0);
    }
    // Returns the number of compound holes found. The chains stay filled, so a test can call
    // afr_extract_compholes directly with another direction.
    int Extract(const kernel::Shape& part) {
        Open(part);
        FRHoleRecognizeFeatures(body.data(), features, FRHoleRecognizerControls());
        FRHoleChainFeatures(features, layers, FRHoleChainerControls());
        // Recognition groups the chains by layer, but extraction takes one flat list. Its order
        // decides the index under which a compound hole is read back.
        for (int i = 0; i < layers.num_entry(); ++i) chains.add(layers[i]->GetChains());
        // A zero vector means no restriction by direction: the crossed-hole plate gives two
        // matches with it and one with (1, 0, 0).
        const double none[3] = {0, 0, 0};
        return afr_extract_compholes(chains, none, handle, templates);
    }
    std::map<std::string, double> Parameters(int index) {
        std::map<std::string, double> values;
        const int count = afr_get_comphole_param_count(handle, index);
        // Parameters are numbered from 1 up to and including count, unlike the compound holes,
        // which count from 0.
        for (int k = 1; k <= count; ++k) {
            char name[10] = {};
            double value = 0.0;
            EXPECT_EQ(afr_get_comphole_parameter(handle, index, k, name, 10, value), 1);
            values[name] = value;
        }
        return values;
    }
    // The buffer starts zeroed, so an index past the end reads as an empty string even though the
    // return value is ignored.
    std::string Name(int index) {
        char name[50] = {};
        afr_get_comphole_name(handle, index, name, 50);
        return name;
    }

    // The library's lists are held as untyped handles. handle is filled by extraction and set to
    // null by afr_delete_compholes, so TearDown may also run after a test has freed it.
    void* templates = nullptr;
    void* handle = nullptr;
    AFRList<FRHoleFeature*> features;
    AFRList<FRHoleLayer*> layers;
    AFRList<FRHoleChain*> chains;
};

// part is a function, so the solid is built inside the running test and not while the cases are
// being listed.
struct MatchCase {
    const char* name;
    std::function<kernel::Shape()> part;
    const char* matched;
    std::map<std::string, double> values;  ///< a few of the stored values
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

// Full tip angle of the drill, 118 degrees or about 2.059 radians. The members report half of it,
// 59 degrees, and StoreParameters doubles that again.
const double kTip = 118.0 * M_PI / 180.0;

const std::vector<MatchCase>& MatchCases() {
    // Lengths follow from the geometry. Countersunk: the radius falls from 0.005 to 0.003 at 45
    // degrees to the axis, so T0 is 0.002 and T1 is 0.010 - 0.002 = 0.008. Counterbored: 0.004
    // deep, leaving 0.006.
    static const std::vector<MatchCase> cases = {
        {"through", [] { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.004); }, kSimple,
         {{"D0", 0.008}, {"T0", kThickness}, {"A0", 0.0}}},
        {"drilled", [] { return testsupport::plateWithDrilledHole(kLength, kWidth, kThickness, 0.003, 0.005); },
         kDrilled, {{"D0", 0.006}, {"T0", 0.005}, {"A1", kTip}}},
        {"flat drilled",
         [] { return testsupport::plateWithFlatDrilledHole(kLength, kWidth, kThickness, 0.003, 0.004, 0.001); },
         kPartial, {{"D0", 0.006}, {"D1", 0.006}, {"A1", kTip}}},
        {"tapered", [] { return testsupport::plateWithTaperedHole(kLength, kWidth, kThickness, 0.005, 0.003); }, kTaper,
         {{"D0", 0.010}, {"T0", kThickness}}},
        {"countersunk",
         [] { return testsupport::plateWithCountersunkHole(kLength, kWidth, kThickness, 0.003, 0.005, M_PI / 2); },
         kSunk, {{"D0", 0.010}, {"A0", M_PI / 2}, {"T0", 0.002}, {"D1", 0.006}, {"T1", 0.008}}},
        {"counterbored",
         [] { return testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, 0.003, 0.006, 0.004); },
         kBore, {{"D0", 0.012}, {"T0", 0.004}, {"D1", 0.006}, {"T1", 0.006}}},
        {"counterdrilled",
         [] { return testsupport::plateWithCounterdrilledHole(kLength, kWidth, kThickness, 0.002, 0.005, 0.003); },
         kDrill, {{"D0", 0.010}, {"T0", 0.003}, {"D1", 0.010}, {"A1", kTip}, {"D2", 0.004}}},
    };
    return cases;
}

class CompoundHoleMatch : public CompoundHoles, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(CompoundHoleMatch, IsTheTemplateOfTheChainsKindsWithItsMembersFromTheEntry) {
    const MatchCase& c = GetParam();
    ASSERT_EQ(Extract(c.part()), 1);
    EXPECT_EQ(Name(0), c.matched);
    // Only templates of the chain's member kinds were asked.
    EXPECT_EQ(g_checked, std::vector<std::string>{c.matched});
    const std::map<std::string, double> values = Parameters(0);
    // Values that are stored but not listed in the case are ignored. The count is asserted first
    // because at() throws on a missing name.
    for (const auto& [name, value] : c.values) {
        ASSERT_EQ(values.count(name), 1u) << name;
        EXPECT_NEAR(values.at(name), value, 1e-9) << name;
    }
    double direction[3];
    double axis[3];
    ASSERT_EQ(afr_get_comphole_dir(handle, 0, direction), 1);
    chains[0]->GetFeatureChainAxis(axis);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(direction[i], axis[i]);
    // The compound hole's own handle is the list's element; its first member is the chain's.
    FRHoleFeature* first = nullptr;
    ASSERT_EQ(afr_get_comphole_feature(static_cast<AFR_Lin_List*>(handle)->mloc(0), 0, first), 1);
    EXPECT_EQ(first, chains[0]->GetFeatures()[0]);
    EXPECT_EQ(first->GetChain(), chains[0]);
}

// GoogleTest accepts letters, digits and underscores in parameterised names, so "flat drilled"
// becomes "flat_drilled".
INSTANTIATE_TEST_SUITE_P(Holes, CompoundHoleMatch, ::testing::ValuesIn(MatchCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

TEST_F(CompoundHoles, ARefusingCheckOrParameterFunctionMatchesNothing) {
    g_refuse = true;
    EXPECT_EQ(Extract(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.004)), 0);
    EXPECT_EQ(g_checked, std::vector<std::string>{kSimple});
    // The first result is freed before handle is written again. The second run reuses the chains,
    // so this time the check accepts and the parameter function alone causes the failure.
    afr_delete_compholes(handle);
    g_refuse = false;
    g_failParameters = true;
    const double none[3] = {0, 0, 0};
    EXPECT_EQ(afr_extract_compholes(chains, none, handle, templates), 0);
    EXPECT_EQ(afr_get_comphole_param_count(handle, 0), 0);
}

TEST_F(CompoundHoles, EveryHoleOfAPlateIsMatchedInChainOrder) {
    ASSERT_EQ(Extract(testsupport::plateWithHoleArray(kThickness, 0.002, 4, 0.01)), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Name(i), kSimple);
    EXPECT_EQ(Name(4), "") << "past the end";
}

TEST_F(CompoundHoles, ADirectionKeepsTheChainsAlongIt) {
    ASSERT_EQ(Extract(testsupport::plateWithCrossedHoles(kLength, kWidth, 0.02, 0.004, 0.002)), 2);
    // The unrestricted run above proves that both holes match; the second run then shows that the
    // direction, not a failed match, drops one of them.
    afr_delete_compholes(handle);
    const double along[3] = {1, 0, 0};
    ASSERT_EQ(afr_extract_compholes(chains, along, handle, templates), 1);
    double direction[3];
    afr_get_comphole_dir(handle, 0, direction);
    EXPECT_NEAR(std::fabs(direction[0]), 1.0, 1e-9);
}

TEST_F(CompoundHoles, HandlesThatAreNoneAreRefused) {
    ASSERT_EQ(Extract(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 0.004)), 1);
    char name[50] = "junk";
    double value = 7.0;
    // The address of an int is neither null nor a handle, so a mere null test in the library would
    // not be enough to refuse it.
    int stranger = 0;
    EXPECT_EQ(afr_get_comphole_name(&stranger, 0, name, 50), 0);
    EXPECT_STREQ(name, "");
    // One cylinder stores D0, T0 and A0, so the valid numbers are 1 to 3. A refused number leaves
    // value at 7.0, whereas a refused name call empties its buffer.
    EXPECT_EQ(afr_get_comphole_parameter(handle, 0, 0, name, 10, value), 0) << "numbers count from 1";
    EXPECT_EQ(afr_get_comphole_parameter(handle, 0, 99, name, 10, value), 0);
    EXPECT_EQ(value, 7.0);
    // Starts as a non-null dummy so that the reset to null by the refused call can be seen.
    FRHoleFeature* feature = reinterpret_cast<FRHoleFeature*>(1);
    EXPECT_EQ(afr_get_comphole_feature(&stranger, 0, feature), 0);
    EXPECT_EQ(feature, nullptr);
    EXPECT_EQ(afr_set_comphole_params(&stranger, "HD", 1.0), 0);
    EXPECT_EQ(afr_get_hole_in_chain(&stranger, 0, feature), 0);
    double a = 0, b = 0, h = 0, l = 0;
    EXPECT_EQ(afr_get_hole_params(nullptr, a, b, h, l), 0);

    // A short name buffer gets what fits, terminated.
    char shortName[5] = {};
    ASSERT_EQ(afr_get_comphole_name(handle, 0, shortName, 5), 1);
    EXPECT_STREQ(shortName, "Simp");

    // Deleting sets handle to null, so the old address is kept aside to present a stale handle
    // afterwards.
    void* freed = handle;
    afr_delete_compholes(handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(afr_get_comphole_param_count(freed, 0), 0);
    EXPECT_EQ(afr_delete_compholes(freed), 1) << "freeing twice is no fault";
}

}  // namespace
