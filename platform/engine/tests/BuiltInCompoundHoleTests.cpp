// Built-in compound holes over the atomic form features the engine's own recogniser finds: a
// counterbore and the hole below it make one compound feature, entry first; checks that refuse
// leave the members to shorter templates; separate holes make one compound each.
#include "platform/engine/AFREngine.h"
#include "platform/engine/COMPOUND_FEATURE.h"
#include "platform/engine/EngineScript.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The match and result hooks are free functions with no link to the fixture, so the tests steer
// and observe them through these globals.
int g_matchCalls = 0;
bool g_refuseCounterbore = false;
bool g_refuseResult = false;

// Returns 1 to accept and 0 to refuse. The call is counted before the refusal, so refused calls
// show in g_matchCalls too.
int Match(QLAFRHoleInfoInterface&, AFR_Lin_List& members, const FRUnitVector&, COMPFEAT_TEMPLATE& t) {
    ++g_matchCalls;
    if (t.get_name() == "HOLECTRBORE" && g_refuseCounterbore) return 0;
    // Compares only the number of members, not their shapes: two cylinders would pass for
    // HOLECTRSUNK as well as for HOLECTRBORE.
    return members.num_entry() == static_cast<int>(t.get_member_shapes().size()) ? 1 : 0;
}

int Result(QLAFRHoleInfoInterface&, COMPOUND_FEATURE& compound, COMPFEAT_TEMPLATE& t) {
    // The && binds tighter than the ?:, so only HOLECTRBORE can be refused here; other compounds
    // pass when they hold at least one feature.
    return g_refuseResult && t.get_name() == "HOLECTRBORE" ? 0 : compound.get_compfeat_num() > 0;
}

class BuiltInCompoundHoles : public modelertest::PartFixture {
protected:
    void SetUp() override {
        g_matchCalls = 0;
        // Globals outlive a test, so a refusal left on would carry over into the next one.
        g_refuseCounterbore = g_refuseResult = false;
        const char* bore[] = {"CYL", "CYL"};
        const char* hole[] = {"CYL"};
        const char* sunk[] = {"COND", "CYL"};
        // Each count must equal the length of its shape array. The list holds raw pointers, which
        // TearDown deletes.
        templates.push(new COMPFEAT_TEMPLATE("HOLECTRSUNK", sunk, 2, Match, Result, 0));
        templates.push(new COMPFEAT_TEMPLATE("HOLECTRBORE", bore, 2, Match, Result, 0));
        templates.push(new COMPFEAT_TEMPLATE("HOLE", hole, 1, Match, Result, 0));
    }
    void TearDown() override {
        for (int i = 0; i < compounds.num_entry(); ++i) delete static_cast<COMPOUND_FEATURE*>(compounds.mloc(i));
        for (int i = 0; i < templates.num_entry(); ++i) delete static_cast<COMPFEAT_TEMPLATE*>(templates.mloc(i));
        // Released by hand because the member's own destructor would run only after the engine
        // reset and the base teardown.
        set.reset();
        enginestandin::ResetEngine();
        PartFixture::TearDown();
    }
    int Extract(const kernel::Shape& part) {
        Open(part);
        const MOD_BODY work = body.copy();
        afr_initialize(work.data(), "ZRV_KV_");
        MOD_BODY rest;
        FEAT_SET* found = nullptr;
        afr_recog_atomic_features(work.data(), rest, found);
        // The fixture takes ownership, so the feature set outlives this call while the tests
        // inspect the members of the compounds.
        set.reset(found);
        QLAFRHoleInfoInterface info(set.get());
        return extract_compound_holes(info, FRUnitVector(0, 0, 0), templates, compounds);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < compounds.num_entry(); ++i)
            names.push_back(static_cast<COMPOUND_FEATURE*>(compounds.mloc(i))->get_compfeat_name());
        return names;
    }

    AFR_Lin_List templates;
    AFR_Lin_List compounds;
    std::unique_ptr<FEAT_SET> set;
};

TEST_F(BuiltInCompoundHoles, CounterboreAndItsHoleAreOneCompoundEntryFirst) {
    ASSERT_EQ(Extract(testsupport::plateWithCounterboredHole(0.06, 0.04, 0.01, 0.003, 0.006, 0.004)), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"HOLECTRBORE"});
    auto* compound = static_cast<COMPOUND_FEATURE*>(compounds.mloc(0));
    ASSERT_EQ(compound->get_compfeat_num(), 2);
    // The cast yields null for a member that is not circular, hence the assertion before either
    // radius is read.
    auto* first = dynamic_cast<CIRCULAR_SHP_AFS*>(compound->getAtomicFeaturePtr(0));
    auto* second = dynamic_cast<CIRCULAR_SHP_AFS*>(compound->getAtomicFeaturePtr(1));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_NEAR(first->get_radius(), 0.006, 1e-9) << "the counterbore opens into the part";
    EXPECT_NEAR(second->get_radius(), 0.003, 1e-9);
    EXPECT_EQ(compound->getAtomicFeaturePtr(2), nullptr);
    // Match would also have accepted HOLECTRSUNK, with its two members, so a count of 1 shows that
    // the shapes were compared before the hook was called.
    EXPECT_EQ(g_matchCalls, 1) << "only the template of the members' shapes is asked";
}

TEST_F(BuiltInCompoundHoles, RefusedMembersAreLeftToShorterTemplates) {
    g_refuseCounterbore = true;
    ASSERT_EQ(Extract(testsupport::plateWithCounterboredHole(0.06, 0.04, 0.01, 0.003, 0.006, 0.004)), 2);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(Names(), (std::vector<std::string>{"HOLE", "HOLE"}));
}

TEST_F(BuiltInCompoundHoles, ARefusedResultIsDroppedLikeARefusedMatch) {
    // Match still accepts the pair, 2 members for 2 shapes, and the refusal comes only from
    // Result.
    g_refuseResult = true;
    ASSERT_EQ(Extract(testsupport::plateWithCounterboredHole(0.06, 0.04, 0.01, 0.003, 0.006, 0.004)), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"HOLE", "HOLE"}));
}

TEST_F(BuiltInCompoundHoles, SeparateHolesAreOneCompoundEach) {
    // Two cylinders would fit HOLECTRBORE by shape alone, so this guards against joining unrelated
    // holes.
    ASSERT_EQ(Extract(testsupport::plateWithHoleArray(0.01, 0.002, 2, 0.01)), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"HOLE", "HOLE"}));
}

TEST_F(BuiltInCompoundHoles, AnEmptyViewFindsNothing) {
    QLAFRHoleInfoInterface info(nullptr);
    EXPECT_EQ(extract_compound_holes(info, FRUnitVector(0, 0, 0), templates, compounds), 0);
    EXPECT_EQ(info.member_shape(nullptr), "");
}

}  // namespace
