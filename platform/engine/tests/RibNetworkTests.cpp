// Rib networks on real solids opened in the host stand-in: a cross of two ribs found from one
// of its walls as four walls drawn from lines meeting at the middle of its top, a single rib
// as a network of one wall, separate ribs as separate networks, parameters, and removal from a
// working copy; faces of no rib give no network.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Owns the features that a recognition puts in the list and hands them to RfrCleanupList on
// destruction, so an ASSERT that leaves the test early still frees them. As a local of the test it
// is destroyed before TearDown drops the body the features came from.
struct NetworkList {
    AFRList<FRRibNetworkFeature*> list;
    ~NetworkList() { RfrCleanupList(list); }
};

FRRibNetworkControls Controls() {
    FRRibNetworkControls controls;
    controls.SetPerformEndFaceChecks(1);
    controls.SetAllowNonPlanarRibs(1);
    controls.SetAllowAsymmetricSides(1);
    FRRibControls rib;
    rib.SetComputeMaxThicknessFlag(0);
    controls.SetRibControls(rib);
    return controls;
}

class RibNetworks : public modelertest::PartFixture {
protected:
    // The handle on the copy is emptied first, before the base fixture tears down what Open set
    // up.
    void TearDown() override {
        work = MOD_BODY();
        PartFixture::TearDown();
    }
    // body stays the part's own and work is a copy of it, because suppression changes the body it
    // is given and refuses one that belongs to a part, as the last test shows.
    void Start(const kernel::Shape& part) {
        Open(part);
        work = body.copy();
    }
    // The faces must come from work, since that is the body searched. The outcome is returned
    // apart from the list, so a test can tell a search that succeeded and found nothing from one
    // that failed.
    FROutcome Recognise(std::initializer_list<MOD_FACE> faces, NetworkList& networks) {
        AFRList<IFace*> list;
        for (const MOD_FACE& face : faces) list.add(static_cast<IFace*>(face.data()));
        return RfrRecognizeRibNetworksLocal(work.data(), list, networks.list, Controls());
    }
    MOD_BODY work;
};

TEST_F(RibNetworks, ACrossOfRibsIsOneNetworkOfFourWallsMeetingInTheMiddle) {
    Start(testsupport::plateWithRibCross(0.1, 0.1, 0.01, 0.06, 0.002, 0.015));
    // The cross is centred on 0.05, so the wall lies half of the 0.002 thickness beyond it, at y =
    // 0.051.
    const MOD_FACE wall = modelertest::PlanarFace(work, FRYAxis, FRPosition(0.02, 0.051, 0.02));
    ASSERT_TRUE(wall.notNULL());
    NetworkList networks;
    ASSERT_TRUE(Recognise({wall}, networks).ok());
    ASSERT_EQ(networks.list.num_entry(), 1);
    FRRibNetworkFeature* network = networks.list[0];
    EXPECT_EQ(network->GetSideShellFaces().num_entry(), 0);
    ASSERT_EQ(network->GetTopEndFaces().num_entry(), 1);
    // Each rib has two long walls and the other rib splits each of them in two: 2 ribs * 2 walls *
    // 2 halves = 8. The tops merge into one face, which is also the reference face.
    EXPECT_EQ(network->GetShellFaces().num_entry(), 8);
    EXPECT_EQ(network->GetEndFaces().num_entry(), 4) << "the free ends of the four arms";
    EXPECT_EQ(network->GetSupportFaces().num_entry(), 1);
    ASSERT_NE(network->GetReferenceFace(), nullptr);
    EXPECT_EQ(MOD_FACE(static_cast<IFace*>(network->GetReferenceFace())), MOD_FACE(network->GetTopEndFaces()[0]));
    EXPECT_EQ(network->GetCreatedFaces().find(network->GetShellFaces()[0]), 1);

    AFRList<FRThinWalledFeature*> walls;
    ASSERT_EQ(network->GetThinWalledFeatures(walls), 4);
    for (int i = 0; i < walls.num_entry(); ++i) {
        FRThinWalledFeatureProfile* profile = walls[i]->GetProfile();
        ASSERT_NE(profile, nullptr);
        SHORT line = 0;
        ASSERT_NE(profile->GetCurve(), nullptr);
        ASSERT_EQ(profile->GetCurve()->IsLine(&line), S_OK);
        EXPECT_EQ(line, 1);
        const double* a = profile->GetStartPoint();
        const double* b = profile->GetEndPoint();
        // The plate is 0.01 thick and the ribs stand 0.015 high, which puts their top at 0.025.
        EXPECT_NEAR(a[2], 0.025, 1e-9) << "in the plane of the top";
        EXPECT_NEAR(b[2], 0.025, 1e-9);
        // Either end of a line may be the inner one, so the nearer end is measured against the
        // centre. The arm from (0.02, 0.05) to (0.05, 0.05), for instance, gives 0 here and a
        // length of 0.03, half of the 0.06 rib.
        const double toMiddle = std::min(std::hypot(a[0] - 0.05, a[1] - 0.05), std::hypot(b[0] - 0.05, b[1] - 0.05));
        EXPECT_NEAR(toMiddle, 0.0, 1e-9) << "each arm runs to the middle";
        EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 0.03, 1e-9);
    }

    ASSERT_TRUE(RfrParameterizeRibNetwork(network, FRRibNetworkParameterizationControls()).ok());
    EXPECT_EQ(network->IsParameterised(), 1);
    EXPECT_NEAR(network->GetRibNetworkParams().GetThickness(), 0.002, 1e-12);
    EXPECT_NEAR(network->GetRibNetworkParams().GetDraftAngle(), 0.0, 1e-12);
    EXPECT_NEAR(network->GetRibNetworkParams().GetExtrudeDirection()[2], -1.0, 1e-12);

    const double before = work.volume();
    ASSERT_TRUE(RfrSuppressRibNetworks(work.data(), networks.list, FRRibNetworkSuppressionControls()).ok());
    EXPECT_EQ(network->IsSuppressed(), 1);
    EXPECT_EQ(work.check(), 1);
    EXPECT_EQ(work.num_faces(), 6);
    // The square where the ribs cross is counted once: (0.12 - 0.002) * 0.002 * 0.015 = 3.54e-6.
    EXPECT_NEAR(before - work.volume(), (2 * 0.06 - 0.002) * 0.002 * 0.015, 1e-12);
}

TEST_F(RibNetworks, SeparateRibsAreSeparateNetworksAndARibAloneIsOneWall) {
    Start(testsupport::plateWithTwoRibs(0.1, 0.06, 0.01, 0.06, 0.002, 0.02, 0.02));
    const MOD_FACE first = modelertest::PlanarFace(work, FRYAxis, FRPosition(0, 0.021, 0));
    const MOD_FACE second = modelertest::PlanarFace(work, FRYAxis, FRPosition(0, 0.041, 0));
    ASSERT_TRUE(first.notNULL() && second.notNULL());
    NetworkList both;
    ASSERT_TRUE(Recognise({first, second}, both).ok());
    EXPECT_EQ(both.list.num_entry(), 2);
    // A second recognition of the same wall gives a feature of its own, with its own suppressed
    // mark, so taking it off the copy does not mark the one in both.
    NetworkList one;
    ASSERT_TRUE(Recognise({first}, one).ok());
    ASSERT_EQ(one.list.num_entry(), 1);
    AFRList<FRThinWalledFeature*> walls;
    ASSERT_EQ(one.list[0]->GetThinWalledFeatures(walls), 1);
    const double* a = walls[0]->GetProfile()->GetStartPoint();
    const double* b = walls[0]->GetProfile()->GetEndPoint();
    EXPECT_NEAR(std::fabs(a[0] - b[0]), 0.06, 1e-9);
    EXPECT_NEAR(a[1], 0.02, 1e-9) << "the line runs along the middle of the wall";
    // The one alone comes off a copy; both come off the working copy in one call, the second
    // found again on the body the first left.
    MOD_BODY copy = work.copy();
    const double before = work.volume();
    // The network was found on work but comes off copy, so suppression has to match the rib in the
    // body it is handed. work keeps both ribs for the later call.
    ASSERT_TRUE(RfrSuppressRibNetworks(copy.data(), one.list, FRRibNetworkSuppressionControls()).ok());
    EXPECT_NEAR(before - copy.volume(), 0.06 * 0.002 * 0.02, 1e-12) << "only the one rib comes off";
    ASSERT_TRUE(RfrSuppressRibNetworks(work.data(), both.list, FRRibNetworkSuppressionControls()).ok());
    EXPECT_EQ(both.list[0]->IsSuppressed(), 1);
    EXPECT_EQ(both.list[1]->IsSuppressed(), 1);
    EXPECT_NEAR(before - work.volume(), 2 * 0.06 * 0.002 * 0.02, 1e-12);
    EXPECT_EQ(work.num_faces(), 6);
}

TEST_F(RibNetworks, FacesOfNoRibGiveNoNetworkAndAPartIsNotChanged) {
    Start(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02));
    const MOD_FACE bottom = modelertest::PlanarFace(work, -FRZAxis, FRPosition(0, 0, 0));
    NetworkList none;
    ASSERT_TRUE(Recognise({bottom}, none).ok());
    EXPECT_EQ(none.list.num_entry(), 0);
    EXPECT_FALSE(RfrParameterizeRibNetwork(nullptr, FRRibNetworkParameterizationControls()).ok());

    AFRList<IFace*> wall;
    // This face is taken from body, so the search is called directly; Recognise would look in
    // work.
    wall.add(static_cast<IFace*>(modelertest::PlanarFace(body, FRYAxis, FRPosition(0, 0.031, 0)).data()));
    NetworkList onPart;
    ASSERT_TRUE(RfrRecognizeRibNetworksLocal(body.data(), wall, onPart.list, Controls()).ok());
    ASSERT_EQ(onPart.list.num_entry(), 1);
    const double before = body.volume();
    // Recognising on a part's own body is allowed, changing it is not. The refusal must leave both
    // the mark and the volume as they were.
    EXPECT_FALSE(RfrSuppressRibNetworks(body.data(), onPart.list, FRRibNetworkSuppressionControls()).ok());
    EXPECT_EQ(onPart.list[0]->IsSuppressed(), 0);
    EXPECT_NEAR(body.volume(), before, 1e-15);
    EXPECT_FALSE(RfrRecognizeRibNetworksLocal(nullptr, wall, onPart.list, Controls()).ok());
}

}  // namespace
