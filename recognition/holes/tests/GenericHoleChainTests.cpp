// The generic-hole-chain stage on plates: a hole no compound-hole template takes (one widening
// inside) comes back as a cut revolve whose removal is exact and is filled in the body handed
// on; crossed holes are one network taken whole; a part without holes gives nothing; and the
// creation pass makes the cut revolves in the host from the tail of the list.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "features/CRevolveVolumeFeature.h"
#include "recognition/holes/CGenHolesManager.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/tests/RecordingEntry.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using automatictest::AutomaticFixture;

constexpr double kSide = 0.04;
constexpr double kThickness = 0.01;

class GenericHoleChains : public AutomaticFixture {
protected:
    CGenHolesManager& Chains() { return *manager->GetGenHolesManager(); }
    std::vector<CGenHolesChainFeature*> ChainEntries() {
        std::vector<CGenHolesChainFeature*> chains;
        for (KVFeature* entry : Entries())
            if (auto* chain = dynamic_cast<CGenHolesChainFeature*>(entry)) chains.push_back(chain);
        return chains;
    }
    double HolesVolume(double side, double thickness) { return side * side * thickness - body.volume(); }
};

TEST_F(GenericHoleChains, AHoleNoTemplateTakesIsACutRevolveFilledInTheBody) {
    // Wider at its floor than at its opening: the compound-hole templates refuse it.
    Open(testsupport::plateWithRevolvedHole(kSide, kSide, kThickness,
                                            {{0, 0.003}, {0.004, 0.003}, {0.004, 0.005}, {0.008, 0.005}, {0.008, 0}}));
    MOD_BODY unchanged;
    EXPECT_EQ(document->GetHolesManager()->RecognizeAutomatic(document->m_WorkingBody, unchanged), 0)
        << "the hole stage has no template for it";

    const double hole = HolesVolume(kSide, kThickness);
    ASSERT_EQ(manager->RecognizeGenericHoleChains(), 1);
    const std::vector<CGenHolesChainFeature*> chains = ChainEntries();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0]->m_iStageTag, KVStageGenericHoles);
    EXPECT_EQ(chains[0]->m_bInteractivePass, 0);
    EXPECT_EQ(chains[0]->GetType(), KVFeatureCutRevolve);
    MOD_BODY tool;
    ASSERT_EQ(chains[0]->GetFeatureSolid(tool), 1);
    ASSERT_TRUE(tool.notNULL());
    EXPECT_TRUE(NearlyEqual(tool.volume(), hole, 1e-6));
    FRPosition point;
    FRUnitVector axis;
    ASSERT_EQ(chains[0]->GetAxis(axis, point), 1);
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
    EXPECT_NEAR(point.x(), kSide / 2, 1e-9);
    EXPECT_NEAR(point.y(), kSide / 2, 1e-9);
    double angle = 0;
    chains[0]->GetRevolveAngle(angle);
    EXPECT_NEAR(angle, 2 * M_PI, 1e-9);
    int count = -1;
    EXPECT_EQ(Chains().GetGenHoleChainCount(count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), kSide * kSide * kThickness, 1e-9))
        << "the working body handed on has the hole filled";
    EXPECT_EQ(document->m_WorkingBody.check(), 1);
    EXPECT_TRUE(NearlyEqual(body.volume(), kSide * kSide * kThickness - hole, 1e-12)) << "the part is untouched";
}

TEST_F(GenericHoleChains, OfCrossedHolesTheChainThatCanBeTurnedIsTakenAndTheOtherStays) {
    // The cross hole's wall is cut in two by the upright one: no revolve is found in it, so
    // only the upright hole comes out, and the cross hole stays cut in the body handed on.
    Open(testsupport::plateWithCrossedHoles(0.06, 0.04, 0.02, 0.004, 0.002));
    const double part = body.volume();
    ASSERT_EQ(manager->RecognizeGenericHoleChains(), 1);
    const std::vector<CGenHolesChainFeature*> chains = ChainEntries();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(Chains().GetAcceptedChainCount(), 1);
    FRUnitVector axis;
    FRPosition point;
    chains[0]->GetAxis(axis, point);
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
    const double solid = 0.06 * 0.04 * 0.02;
    EXPECT_GT(document->m_WorkingBody.volume(), part);
    EXPECT_LT(document->m_WorkingBody.volume(), solid - 1e-9) << "the cross hole is still cut";
    MOD_BODY tool;
    chains[0]->GetFeatureSolid(tool);
    MOD_BODY rebuilt = document->m_WorkingBody.copy();
    ASSERT_EQ(rebuilt.subtract(tool), 1);
    EXPECT_TRUE(NearlyEqual(rebuilt.volume(), part, 1e-6)) << "the chain's tool gives the part back";
}

TEST_F(GenericHoleChains, APartWithoutHolesKeepsItsBodyAndGivesNothing) {
    Open(testsupport::blockWithSlot(0.03, 0.02, 0.01, 0.005, 0.003));
    const double volume = body.volume();
    const IBody2* working = document->m_WorkingBody.data();
    ASSERT_EQ(manager->RecognizeGenericHoleChains(), 1);
    EXPECT_TRUE(ChainEntries().empty());
    int count = -1;
    Chains().GetGenHoleChainCount(count);
    EXPECT_EQ(count, 0);
    MOD_BODY suppressed;
    Chains().GetSuppressedBody(suppressed);
    EXPECT_TRUE(suppressed.notNULL());
    EXPECT_NE(document->m_WorkingBody.data(), working) << "the stage worked on its own copy";
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), volume, 1e-12));
    EXPECT_EQ(Chains().RemoveFeatureFromFeatureChainID(7), 0);
    EXPECT_EQ(Chains().SetBody(MOD_BODY()), 0);
}

TEST_F(GenericHoleChains, ReInitialisingEmptiesEveryListAndBody) {
    Open(testsupport::plateWithGroovedHole(kSide, kSide, kThickness, 0.003, 0.005, 0.002));
    ASSERT_EQ(manager->RecognizeGenericHoleChains(), 1);
    ASSERT_EQ(Chains().GetAcceptedChainCount(), 1);
    EXPECT_EQ(Chains().ReInitGenHolesManager(), 1);
    int count = -1;
    EXPECT_EQ(Chains().GetGenHoleChainCount(count), 0);
    EXPECT_EQ(Chains().GetAcceptedChainCount(), 0);
    MOD_BODY suppressed;
    Chains().GetSuppressedBody(suppressed);
    EXPECT_TRUE(suppressed.isNULL());
    EXPECT_EQ(Chains().Recognize(), 0) << "no body to recognise on";
    EXPECT_EQ(ChainEntries().size(), 1u) << "the features stay in the document's list";
}

TEST_F(GenericHoleChains, FeaturesNeverHandedToTheDocumentGoWithTheManager) {
    // Run without its hand-over (a cancelled stage, say): the manager still owns the features,
    // and re-initialising or deleting it frees them (the leak check of the test run says so).
    Open(testsupport::plateWithGroovedHole(kSide, kSide, kThickness, 0.003, 0.005, 0.002));
    for (const bool reinitialise : {true, false}) {
        auto chains = std::make_unique<CGenHolesManager>(document);
        ASSERT_EQ(chains->SetBody(document->m_WorkingBody), 1);
        ASSERT_EQ(chains->Recognize(), 1);
        chains->ConstructGHFUsingNetworkNSuppress();
        int count = 0;
        ASSERT_EQ(chains->GetGenHoleChainCount(count), 1);
        if (reinitialise) chains->ReInitGenHolesManager();
        chains.reset();
        EXPECT_TRUE(ChainEntries().empty());
    }
}

using holestest::RecordingEntry;

TEST_F(GenericHoleChains, TheCreationPassWalksChainsFromTheTailAndStopsAtAFailureOrAnotherStage) {
    struct Row {
        int lastAnswer;
        int result;
        std::vector<int> created;
        std::size_t left;
    };
    const Row rows[] = {
        // Both chains made, the separator between them dropped, the volume entry left.
        {1, 1, {4, 2}, 1},
        // The last chain fails: the walk ends there and every entry stays.
        {0, 0, {4}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lastAnswer);
        Open(testsupport::plateWithBlindHole(kSide, kSide, kThickness, 0.003, 0.005));
        std::vector<int> log;
        CObList& list = document->GetFeatureList();
        list.AddTail(new RecordingEntry(log, 1, KVStageVolume));
        list.AddTail(new RecordingEntry(log, 2, KVStageGenericHoles));
        list.AddTail(new RecordingEntry(log, 3, KVStagePassSeparator));
        list.AddTail(new RecordingEntry(log, 4, KVStageGenericHoles, row.lastAnswer));
        EXPECT_EQ(Chains().CreateInModeller(), row.result);
        EXPECT_EQ(log, row.created);
        EXPECT_EQ(Entries().size(), row.left);
    }
}

}  // namespace
