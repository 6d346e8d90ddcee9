// The generic hole manager on real solids: chains of coaxial members with their faces, networks
// of chains that run into each other, and suppression of the accepted chains in a copy, the
// rejected ones left in place.
#include "platform/engine/FGHoleManager.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Drives the hole manager through its whole sequence: a manager is made for a body, recognises the
// holes, groups the chains into networks and suppresses chosen chains in a copy. Each test keeps
// its manager in the fixture, whose teardown frees it. Recognition runs before the chain list is
// read, and the interaction step runs before networks are counted or queried.
constexpr double kThickness = 0.01;

class GenericHoles : public modelertest::PartFixture {
protected:
    // The manager is freed before the base fixture tears down, since it was made from the
    // fixture's body. A test that made no manager leaves the pointer null, which the call accepts,
    // as the last test checks.
    void TearDown() override {
        afr_gh_uninitialize_manager(manager);
        PartFixture::TearDown();
    }
    // The cast must name the manager's real element type, and the manager must exist, as its
    // pointer is used unchecked.
    const AFRList<FFeatureCoaxChain*>& Chains() {
        return *static_cast<AFRList<FFeatureCoaxChain*>*>(manager->GetListOfRecognizedHoles());
    }
    FGHoleManager* manager = nullptr;
};

TEST_F(GenericHoles, ChainsHaveTheirMembersFacesFromTheEntry) {
    Open(testsupport::plateWithCounterboredHole(0.06, 0.04, kThickness, 0.003, 0.006, 0.004));
    manager = afr_gh_initialize_manager(body.data());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->RecognizeGenericHoles(nullptr), 1);
    ASSERT_EQ(Chains().num_entry(), 1);
    const FFeatureCoaxChain* chain = Chains()[0];
    ASSERT_EQ(chain->getFeatureChain().num_entry(), 2);
    EXPECT_EQ(chain->getFeatureChain()[0]->getFeatureType(), FG_HOLE_MEMBER);
    // The counterbore: its wall and the step at its far end; the hole: its wall.
    AFRList<IFace*> bore;
    AFRList<IFace*> hole;
    // This call takes the chain's id plus one and numbers members from 1 at the entry: 1 is the
    // counterbore, 2 the hole behind it.
    EXPECT_EQ(afr_gh_get_holefaces(Chains(), chain->getFeatureChainId() + 1, 1, bore), 2);
    EXPECT_EQ(afr_gh_get_holefaces(Chains(), chain->getFeatureChainId() + 1, 2, hole), 1);
    AFRList<IFace*> ends;
    AFRList<IFace*> walls;
    chain->getFeatureChain()[0]->getCRSOFAInfo(ends, walls);
    EXPECT_EQ(ends.num_entry(), 1);
    ASSERT_EQ(walls.num_entry(), 1);
    EXPECT_EQ(MOD_FACE(walls[0]).surf_type(), MIL_CONE_FAMILY);
    AFRList<IFace*> none;
    // A member number past the chain's two, or a chain number nobody has, gives a count of 0.
    EXPECT_EQ(afr_gh_get_holefaces(Chains(), chain->getFeatureChainId() + 1, 3, none), 0);
    EXPECT_EQ(afr_gh_get_holefaces(Chains(), 99, 1, none), 0);
}

TEST_F(GenericHoles, HolesThatRunIntoEachOtherAreOneNetwork) {
    Open(testsupport::plateWithCrossedHoles(0.06, 0.04, 0.02, 0.004, 0.002));
    manager = afr_gh_initialize_manager(body.data());
    ASSERT_EQ(manager->RecognizeGenericHoles(nullptr), 1);
    ASSERT_EQ(manager->RecognizeInteractionsAmongHoleChains(nullptr), 1);
    ASSERT_EQ(manager->GetNumberOfNetworks(), 1);
    AFRList<int*> ids;
    ASSERT_EQ(manager->GetChainIdsInNetwork(1, ids), 1);
    EXPECT_EQ(ids.num_entry(), 2);
    // Networks are numbered from 1 up to their count, so with one network both 2 and 0 are out of
    // range.
    EXPECT_EQ(manager->GetChainIdsInNetwork(2, ids), 0);
    EXPECT_EQ(manager->GetChainIdsInNetwork(0, ids), 0);
}

TEST_F(GenericHoles, AcceptedChainsAreFilledAndRejectedOnesStay) {
    Open(testsupport::plateWithHoleArray(kThickness, 0.002, 3, 0.01));
    const double volume = body.volume();
    manager = afr_gh_initialize_manager(body.data());
    ASSERT_EQ(manager->RecognizeGenericHoles(nullptr), 1);
    ASSERT_EQ(manager->RecognizeInteractionsAmongHoleChains(nullptr), 1);
    ASSERT_EQ(manager->GetNumberOfNetworks(), 3);
    AFRList<int*> accepted;
    AFRList<int*> rejected;
    manager->GetChainIdsInNetwork(1, accepted);
    // Adds to the ids already in the list; the two fills expected below depend on it.
    manager->GetChainIdsInNetwork(2, accepted);
    manager->GetChainIdsInNetwork(3, rejected);
    accepted.add(rejected[0]);  // a chain both accepted and rejected is rejected
    AFRList<int*> reported;
    ASSERT_EQ(manager->SuppressHoleChains(accepted, rejected, 1, reported), 1);
    EXPECT_EQ(reported.num_entry(), 0);
    const MOD_BODY suppressed(manager->GetHoleSuppressedBody());
    ASSERT_TRUE(suppressed.notNULL());
    const double hole = M_PI * 0.002 * 0.002 * kThickness;
    // Each hole holds about 1.257e-7, so two fills add 2.513e-7. A third hole filled by mistake
    // would far exceed the tolerance.
    EXPECT_NEAR(suppressed.volume(), volume + 2 * hole, 1e-12);
    EXPECT_EQ(suppressed.check(), 1);
    EXPECT_NEAR(body.volume(), volume, 1e-15) << "the body given stays as it was";
}

TEST_F(GenericHoles, ANullBodyGivesNoManager) {
    EXPECT_EQ(afr_gh_initialize_manager(nullptr), nullptr);
    FGHoleManager* none = nullptr;
    EXPECT_EQ(afr_gh_uninitialize_manager(none), 1);
}

}  // namespace
