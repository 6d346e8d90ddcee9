// Rib recognition on real parts: the automatic rib stage on its current and its older path,
// the rib descriptions created in the host from what was recognised, interactive rib and
// rib-network recognition, and the ribs that must not lose their volume.
#include "document/KVCancelDialog.h"
#include "recognition/families/tests/FamilyTestSupport.h"

#include "features/CIfrRibFeature.h"
#include "features/CRibFeature.h"
#include "features/CSketch.h"
#include "platform/engine/FRRibFeature.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/families/CRibsManager.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/LoaderFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using familytest::FamilyFixture;

// Takes parts with known ribs through recognition and, in several tests, back into the host, and
// judges the result mainly by volume. Recognition takes the rib out of the working body or yields
// a body without it; that body is then put into the host part, and creating the rib must restore
// the original volume. RibStage covers the automatic stage, OlderRibPath repeats it with a loader
// folder that selects the older path, and InteractiveRib starts from selected faces. The constants
// here size the ribbed box most of these tests share.
constexpr double kLength = 0.08;
constexpr double kWidth = 0.05;
constexpr double kHeight = 0.03;
constexpr double kWall = 0.004;
constexpr double kRibThickness = 0.003;
constexpr double kRibHeight = 0.015;

kernel::Shape RibbedBox() { return testsupport::openBoxWithRib(kLength, kWidth, kHeight, kWall, kRibThickness, kRibHeight); }

// The rib spans the inside of the box, so both end walls come off its length: 0.003 * 0.015 *
// (0.08 - 2 * 0.004) = 3.24e-6.
double RibVolume() { return kRibThickness * kRibHeight * (kLength - 2 * kWall); }

class RibStage : public FamilyFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the two switches below have the last word.
        FamilyFixture::SetUp();
        KVDocument::m_bRecoginzeRibFeatures = 1;
        KVDocument::m_bAllowFailedFeatureCreation = 0;
    }
    /// Puts the working body into the part's imported feature, as the rebuild's base feature.
    void PartBecomesWorkingBody() {
        // Recognition changes the document's working body while the host part still has its rib.
        // Without this step a created rib would meet a wall that is already there, and the volume
        // checks after creation would prove nothing.
        CInteractiveFeature carrier(document->GetInteractiveFeatureManager());
        MOD_BODY working = document->m_WorkingBody;
        ASSERT_NE(carrier.UpdateImportedBody(working), 0);
    }
    int HostFeatureCount() { return manager->CountHostFeatures(); }
};

TEST_F(RibStage, TheRibOfAnOpenBoxBecomesARibFeatureAndLeavesTheBody) {
    Open(RibbedBox());
    const double before = document->m_WorkingBody.volume();
    ASSERT_EQ(manager->RecognizeRibs(), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetStageIndex(), 2) << "the rib stage's text";
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 100);
    EXPECT_EQ(document->m_nErrorCode, 0);
    const std::vector<CIfrRibFeature*> ribs = DescriptionsOf<CIfrRibFeature>();
    ASSERT_EQ(ribs.size(), 1u);
    EXPECT_NEAR(ribs[0]->GetThickness(), kRibThickness, 1e-9);
    EXPECT_EQ(ribs[0]->GetReferenceIndex(), 0) << "an undrafted rib refers to no edge";
    EXPECT_FALSE(ribs[0]->GetProfileCoedges().num_ents() == 0);
    EXPECT_TRUE(ribs[0]->GetRibFace().notNULL());
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0]->GetType(), KVFeatureRib);
    EXPECT_EQ(manager->m_nTotalRibs, 1);
    // The description alone is not enough: the body must also have lost exactly the rib's volume,
    // and the next check asks that what remains is still a valid body.
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), before - RibVolume(), 1e-9));
    EXPECT_EQ(document->m_WorkingBody.check(), 1);
}

TEST_F(RibStage, ACancelledRunEndsTheStageWithTheBodyUnchangedAndTheManagerCleared) {
    Open(RibbedBox());
    const MOD_BODY before = document->m_WorkingBody;
    // The cancel is set before the stage starts, so the run meets it at its first query. It is
    // lifted again before the results are read.
    document->m_bCancelled = 1;
    EXPECT_EQ(manager->RecognizeRibs(), 0);
    document->m_bCancelled = 0;
    // Compares the bodies themselves and not their volumes: the cancelled stage has to leave the
    // document with the body it had.
    EXPECT_TRUE(document->m_WorkingBody == before);
    EXPECT_EQ(manager->m_nTotalRibs, 0);
    EXPECT_EQ(document->m_nErrorCode, 0);
    // Starts at -1 so that a count which was never written cannot pass as 0.
    int left = -1;
    manager->GetRibsManager()->GetRibsCount(left);
    EXPECT_EQ(left, 0) << "the rib manager holds nothing after the cancel";
}

TEST_F(RibStage, ABodyWithoutRibsKeepsItsVolumeAndGetsNoObject) {
    Open(testsupport::openBox(kLength, kWidth, kHeight, kWall));
    const double before = document->m_WorkingBody.volume();
    ASSERT_EQ(manager->RecognizeRibs(), 1);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(manager->m_nTotalRibs, 0);
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), before, 1e-12));
}

// Runs the stage's steps by hand so that the rib can be damaged between building the objects and
// suppressing them. A rib removed from the body without a description to recreate it would be lost
// from the model, so the suppressed body must still have the full volume.
TEST_F(RibStage, ARibThatComesOffWithoutItsProfileKeepsItsVolumeInTheBody) {
    Open(RibbedBox());
    const double before = document->m_WorkingBody.volume();
    CRibsManager& ribs = *document->GetRibsManager();
    ribs.SetCopyBodyFlag(1);
    ASSERT_EQ(ribs.SetBody(document->m_WorkingBody), 1);
    ribs.Recognize();
    ribs.ConstructRibsObjects2();
    ASSERT_EQ(ribs.GetRibsToSuppress().num_entry(), 1);
    // Without its section the suppressed rib cannot be filed.
    ribs.GetRibsToSuppress()[0]->SetRibProfile(nullptr);
    ribs.Suppress2();
    MOD_BODY suppressed;
    ribs.GetSuppressedBody(suppressed);
    EXPECT_TRUE(NearlyEqual(suppressed.volume(), before, 1e-9)) << "the rib's volume must not vanish";
    EXPECT_TRUE(Entries().empty());
    ribs.ReInitRibsManager();
}

TEST_F(RibStage, TheRibDescriptionCreatedOnTheBodyWithoutTheRibGivesThePartBack) {
    Open(RibbedBox());
    const double part = PartBody().volume();
    ASSERT_EQ(manager->RecognizeRibs(), 1);
    const std::vector<CIfrRibFeature*> ribs = DescriptionsOf<CIfrRibFeature>();
    ASSERT_EQ(ribs.size(), 1u);
    PartBecomesWorkingBody();
    // Confirms that the part really lost the rib; otherwise the final comparison with the original
    // volume would hold even if nothing was created.
    ASSERT_TRUE(NearlyEqual(PartBody().volume(), part - RibVolume(), 1e-9));
    const int before = HostFeatureCount();
    // The entry is made the document's current feature before the description it carries is
    // created; the other creation tests that call CreateInModeller on a valid rib keep the same
    // order.
    document->SetCurrentFeature(Entries()[0]);
    ASSERT_EQ(ribs[0]->CreateInModeller(), 1);
    CString name, type;
    ASSERT_EQ(document->GetLastFeatureName(name, type), 1);
    EXPECT_EQ(std::wstring(type.GetString()), L"Rib");
    // Only growth is required, because creating a rib can also add its sketch and a plane to the
    // history.
    EXPECT_GT(HostFeatureCount(), before);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), part, 1e-9));
}

TEST_F(RibStage, ACloneKeepsEveryValueAndARefusedRibLeavesNoSketch) {
    Open(RibbedBox());
    ASSERT_EQ(manager->RecognizeRibs(), 1);
    const std::vector<CIfrRibFeature*> ribs = DescriptionsOf<CIfrRibFeature>();
    ASSERT_EQ(ribs.size(), 1u);
    CIfrFeature* cloned = nullptr;
    ASSERT_EQ(ribs[0]->Clone(cloned), 1);
    std::unique_ptr<CIfrFeature> owned(cloned);
    auto* copy = dynamic_cast<CIfrRibFeature*>(cloned);
    ASSERT_NE(copy, nullptr);
    // Each pair starts with different values, so a getter that writes nothing makes the comparison
    // fail instead of passing by chance.
    int id = 0, copyId = 1, flag = 0, copyFlag = 1;
    ribs[0]->GetRibFeatureID(id);
    copy->GetRibFeatureID(copyId);
    ribs[0]->GetReferenceFlag(flag);
    copy->GetReferenceFlag(copyFlag);
    EXPECT_EQ(copyId, id);
    EXPECT_EQ(copyFlag, flag);
    EXPECT_EQ(copy->GetThickness(), ribs[0]->GetThickness());
    EXPECT_EQ(copy->GetDraftAngle(), ribs[0]->GetDraftAngle());
    EXPECT_EQ(copy->GetDraftOutward(), ribs[0]->GetDraftOutward());
    EXPECT_EQ(copy->GetReferenceIndex(), ribs[0]->GetReferenceIndex());
    EXPECT_TRUE(copy->GetRibFace() == ribs[0]->GetRibFace());
    EXPECT_TRUE(copy->GetDirection() == ribs[0]->GetDirection());
    EXPECT_EQ(copy->GetProfileCoedges().num_ents(), ribs[0]->GetProfileCoedges().num_ents());
    EXPECT_EQ(copy->GetOpenCoedges().num_ents(), ribs[0]->GetOpenCoedges().num_ents());

    // From here on the clone is used for the refusal: the rib is taken out of the part first, then
    // volume and feature count are recorded as the state a failed creation must return to.
    PartBecomesWorkingBody();
    const double volume = PartBody().volume();
    const int before = HostFeatureCount();
    copy->SetThickness(0.0);  // a wall of no thickness, which the host refuses
    // Cleared so that the 1004 read below can only come from this creation.
    document->m_nErrorCode = 0;
    EXPECT_EQ(copy->CreateInModeller(), 0);
    EXPECT_EQ(document->m_nErrorCode, 1004);
    // Neither the sketch nor a plane made for it stays.
    CString name, type;
    ASSERT_EQ(document->GetLastFeatureName(name, type), 1);
    EXPECT_NE(std::wstring(type.GetString()), L"ProfileFeature") << std::wstring(name.GetString()).size();
    EXPECT_NE(std::wstring(type.GetString()), L"Rib");
    EXPECT_EQ(HostFeatureCount(), before);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), volume, 1e-12));
}

// ---- the older path -------------------------------------------------------------------------------

class OlderRibPath : public RibStage {
protected:
    void SetUp() override {
        RibStage::SetUp();
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the loader is pointed at the folder.
        std::ofstream(m_folder.file("isold.txt")) << "0";
        m_loader = std::make_unique<testsupport::LoaderInFolder>(m_folder.path());
    }
    void TearDown() override {
        // The loader goes before the base tear-down and while its folder still exists.
        m_loader.reset();
        RibStage::TearDown();
    }

private:
    // Declared before the loader, so it is destroyed after it and the folder outlives its user.
    testsupport::TemporaryFolder m_folder;
    std::unique_ptr<testsupport::LoaderInFolder> m_loader;
};

TEST_F(OlderRibPath, TheRibBecomesARibObjectOfItsOwnPassThatCreatesIt) {
    Open(RibbedBox());
    const double part = PartBody().volume();
    ASSERT_EQ(manager->RecognizeRibs(), 1);
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    // The older path files a CRibFeature as the entry itself, whereas the current path files an
    // entry that carries a CIfrRibFeature. This cast therefore also proves which path ran.
    auto* rib = dynamic_cast<CRibFeature*>(entries[0]);
    ASSERT_NE(rib, nullptr);
    EXPECT_EQ(rib->m_iStageTag, KVStageRibs);
    EXPECT_EQ(rib->m_bInteractivePass, 0);
    EXPECT_NEAR(rib->GetThickness(), kRibThickness, 1e-9);
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), part - RibVolume(), 1e-9));

    PartBecomesWorkingBody();
    // The creation pass starts from the saved list position. With one entry the tail is the rib
    // itself, and stepping past it leaves null.
    document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
    EXPECT_EQ(manager->CreateRibsInModeller(), 1);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), part, 1e-9));
    EXPECT_EQ(document->m_pSavedListPosition, nullptr) << "the pass walked past its rib";
}

TEST_F(OlderRibPath, ARefusedRibReports1004AndLeavesTheHistoryAsItWas) {
    Open(RibbedBox());
    ASSERT_EQ(manager->RecognizeRibs(), 1);
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    auto* rib = dynamic_cast<CRibFeature*>(entries[0]);
    ASSERT_NE(rib, nullptr);
    PartBecomesWorkingBody();
    const double volume = PartBody().volume();
    const int before = HostFeatureCount();
    document->m_nErrorCode = 0;
    document->SetCurrentFeature(rib);
    // S_FALSE is a success code in COM terms, so a test with SUCCEEDED alone would take this
    // refusal for a created rib.
    m_host.FailCall("IModelDoc::InsertRib", S_FALSE);
    EXPECT_EQ(rib->CreateInModeller(), 0);
    m_host.ClearFailures();
    EXPECT_EQ(document->m_nErrorCode, 1004);
    EXPECT_EQ(HostFeatureCount(), before);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), volume, 1e-12));
}

// The reference index cannot be found once the widths vary along each edge. The rib must then be
// left alone completely, with no object and no removed volume, because a rib taken out without an
// object could not be put back.
TEST_F(OlderRibPath, ARibWithoutAReferenceIndexIsNotSuppressed) {
    Open(testsupport::plateWithDraftedRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02, 0.05));
    const double before = document->m_WorkingBody.volume();
    CRibsManager& ribs = *document->GetRibsManager();
    ribs.SetCopyBodyFlag(1);
    ASSERT_EQ(ribs.SetBody(document->m_WorkingBody), 1);
    ribs.Recognize();
    ASSERT_EQ(ribs.GetRecognizedRibs().num_entry(), 1);
    FRRibFeature* found = ribs.GetRecognizedRibs()[0];
    ASSERT_NE(found->GetRibProfile(), nullptr);
    // The same open edges with widths that vary along each: no edge the thickness refers to.
    AFRList<FRRibProfileEdge*> open;
    found->GetRibProfile()->GetRibOpenEdgeList(open);
    std::vector<std::unique_ptr<FRRibProfileEdge>> tapered;
    for (int i = 0; i < open.num_entry(); ++i)
        tapered.push_back(std::make_unique<FRRibProfileEdge>(open[i]->GetEdge(), 0.004, 0.005, 0.006));
    // The old profile's body and edges are read while the arguments are built, before the new
    // profile replaces the old one. The pointers in open belong to the old profile and are not
    // used after this call.
    found->SetRibProfile(std::make_unique<FRRibProfile>(found->GetRibProfile()->GetProfileBody(), std::move(tapered)));
    long index = 0;
    int side = 0;
    const unsigned char separate = 1;
    // The flag is 1 here, and the search fails with 0. An undrafted rib asked with flag 0 succeeds
    // with index 0 instead.
    EXPECT_EQ(ribs.GetRibReferenceIndex(found, index, separate, side), 0);

    // The order matters: objects are built from the recognised ribs, then suppressed, then wrapped
    // as document entries. The checks below read the outcome of all three.
    ribs.ConstructRibsObjects();
    ribs.Suppress();
    ribs.ConstructWrapFeatureObjects();
    MOD_BODY suppressed;
    ribs.GetSuppressedBody(suppressed);
    EXPECT_TRUE(NearlyEqual(suppressed.volume(), before, 1e-9)) << "no object, so the rib stays in the body";
    EXPECT_TRUE(Entries().empty());
    ribs.ReInitRibsManager();
}

// ---- interactive recognition ------------------------------------------------------------------------

class InteractiveRib : public RibStage {
protected:
    /// The faces of the working body that lie wholly above the plate's top (the rib's).
    MODENT_LIST FacesAbove(double z) {
        MODENT_LIST faces;
        MODENT_LIST all;
        document->m_WorkingBody.all_faces(all);
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE face(all[i]);
            // The first test admits faces that start on the plate's top, the second drops the top
            // itself. With z = 0.01 the top has low = high = 0.01 and fails the second, while a
            // rib side from 0.01 to 0.03 passes both.
            if (face.get_box().low().z() > z - 1e-9 && face.get_box().high().z() > z + 1e-6) faces.push(face);
        }
        return faces;
    }
    int Recognise(const MODENT_LIST& faces, bool network) {
        selection->Clear();
        selection->SetFaces(faces);
        // Each call replaces the feature and destroys the previous one, so pointers taken from an
        // earlier result must not be used after another call.
        feature = std::make_unique<CInteractiveFeature>(document->GetInteractiveFeatureManager());
        MOD_BODY working = document->m_WorkingBody;
        feature->SetWorkingBody(working);
        return network ? feature->RecognizeRibNetwork() : feature->RecognizeRib();
    }
    std::unique_ptr<CInteractiveFeature> feature;
};

TEST_F(InteractiveRib, TheSelectedWallsOfARibAreRecognisedAsARib) {
    Open(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02));
    const double before = document->m_WorkingBody.volume();
    ASSERT_EQ(Recognise(FacesAbove(0.01), false), 1);
    EXPECT_EQ(feature->GetType(), KVFeatureRib);
    auto* rib = dynamic_cast<CIfrRibFeature*>(feature->GetFirstFeature());
    ASSERT_NE(rib, nullptr);
    EXPECT_NEAR(rib->GetThickness(), 0.004, 1e-9);
    // The rib measures 0.06 * 0.004 * 0.02 = 4.8e-6. The remaining body and the separate solid are
    // checked against the same figure, so together they make up the part.
    EXPECT_TRUE(NearlyEqual(feature->GetBodyWithoutFeature().volume(), before - 0.06 * 0.004 * 0.02, 1e-9));
    MOD_BODY solid;
    ASSERT_EQ(feature->GetFeatureSolid(solid), 1);
    EXPECT_TRUE(NearlyEqual(solid.volume(), 0.06 * 0.004 * 0.02, 1e-9));
    // The working body keeps its volume and no marker.
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), before, 1e-12));
}

TEST_F(InteractiveRib, AFaceThatIsNoFaceOfTheRibMakesTheRequestFail) {
    Open(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02));
    MODENT_LIST faces = FacesAbove(0.01);
    MODENT_LIST all;
    document->m_WorkingBody.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        // The surface type is tested first so that the planar normal is only asked of a plane. The
        // normal pointing down picks the bottom, which lies on the far side of the plate from the
        // rib.
        if (face.surf_type() == MIL_PLANE && face.planar_normal().z() < -0.5) faces.push(face);  // the plate's bottom
    }
    EXPECT_EQ(Recognise(faces, false), 0);
    EXPECT_TRUE(feature->GetFeatureList().IsEmpty());
    // ValidateRibFeature accepts an empty list, yet a request without faces must still fail. This
    // call also replaces the feature, so the check of the first one's list has to stand before it.
    EXPECT_EQ(Recognise(MODENT_LIST(), false), 0) << "no faces";
}

TEST_F(InteractiveRib, TheWallsOfACrossAreRecognisedAsOneRibNetwork) {
    Open(testsupport::plateWithRibCross(0.1, 0.1, 0.01, 0.06, 0.004, 0.02));
    const double before = document->m_WorkingBody.volume();
    ASSERT_EQ(Recognise(FacesAbove(0.01), true), 1);
    EXPECT_EQ(feature->GetType(), KVFeatureRib);
    auto* network = dynamic_cast<CIfrRibNetworkFeature*>(feature->GetFirstFeature());
    ASSERT_NE(network, nullptr);
    EXPECT_NEAR(network->GetThickness(), 0.004, 1e-9);
    ASSERT_NE(network->GetProfileSketch(), nullptr);
    EXPECT_EQ(network->GetProfileSketch()->GetEntities().GetCount() >= 2, true);
    // The two walls cross, and the sum of both counts the crossing twice, so one 0.004 by 0.004
    // column is taken off: 9.6e-6 - 3.2e-7 = 9.28e-6.
    const double walls = 2 * 0.06 * 0.004 * 0.02 - 0.004 * 0.004 * 0.02;
    EXPECT_TRUE(NearlyEqual(feature->GetBodyWithoutFeature().volume(), before - walls, 1e-9));

}

TEST_F(InteractiveRib, ANetworkCreatedOnTheBodyWithoutItsWallGivesThePartBack) {
    Open(RibbedBox());
    const double before = document->m_WorkingBody.volume();
    MODENT_LIST walls;
    MODENT_LIST above = FacesAbove(kWall);
    for (int i = 0; i < above.num_ents(); ++i) {
        const MOD_FACE face(above[i]);
        const FRBox box = face.get_box();
        // The faces above the floor include those of the box's own walls. Only the rib lies wholly
        // in the middle band of the width, from (0.05 - 0.003) / 2 = 0.0235 to 0.0265; its top is
        // inside the band too, while the end walls reach across it and drop out.
        if (box.low().y() > (kWidth - kRibThickness) / 2 - 1e-9 && box.high().y() < (kWidth + kRibThickness) / 2 + 1e-9)
            walls.push(face);
    }
    ASSERT_EQ(Recognise(walls, true), 1);
    auto* network = dynamic_cast<CIfrRibNetworkFeature*>(feature->GetFirstFeature());
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(NearlyEqual(feature->GetBodyWithoutFeature().volume(), before - RibVolume(), 1e-9));
    // The interactive run leaves the host part as it was, so the body without the wall is put into
    // the part first. Only then is the feature made current and the network created, which must
    // bring back the starting volume.
    MOD_BODY without = feature->GetBodyWithoutFeature();
    ASSERT_NE(feature->UpdateImportedBody(without), 0);
    document->SetCurrentFeature(feature.get());
    ASSERT_EQ(network->CreateInModeller(), 1) << m_host.LastCreationFailure(L"Part");
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), before, 1e-9));
}

}  // namespace
