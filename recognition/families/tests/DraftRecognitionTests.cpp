// Draft recognition on real parts: the automatic draft stage takes the drafts off the working
// body and files one draft feature per draft it proves, the interactive draft recogniser
// refuses what is no draft, and the draft description finds its faces again when it is created.
#include "document/KVCancelDialog.h"
#include "recognition/families/tests/FamilyTestSupport.h"

#include "features/CIfrDraftFeature.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/families/CDraftsManager.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/Fixtures.h"

#include <cmath>

namespace {

using familytest::FamilyFixture;

// All parts here share these sizes, so the expected volumes can be worked out by hand. At a draft
// of 0.1 an end of height 0.02 leans by about 0.002 and a pocket wall of depth 0.008 by about
// 0.0008, both small against the lengths.
constexpr double kLength = 0.08;
constexpr double kWidth = 0.05;
constexpr double kHeight = 0.02;
constexpr double kPocketLength = 0.03;
constexpr double kPocketWidth = 0.02;
constexpr double kPocketDepth = 0.008;

// Only the two slants vary between tests, both in radians. Equal values are expected to come off
// as one draft and unequal ones as two.
kernel::Shape DraftedBlock(double endDraft, double pocketDraft) {
    return testsupport::blockWithDraftedPocketAndEnds(kLength, kWidth, kHeight, kPocketLength, kPocketWidth,
                                                      kPocketDepth, endDraft, pocketDraft);
}

class DraftStage : public FamilyFixture {};

TEST_F(DraftStage, WallsOfOneSlantAboutTheTopFaceComeOffAsOneDraft) {
    const double draft = 0.1;
    Open(DraftedBlock(draft, draft));
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetStageIndex(), 8) << "the draft stage's text";
    EXPECT_EQ(document->m_nErrorCode, 0);
    const std::vector<CIfrDraftFeature*> drafts = DescriptionsOf<CIfrDraftFeature>();
    // Fatal on purpose, because the checks below index the first description.
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_NEAR(drafts[0]->GetAngle(), draft, 1e-9);
    EXPECT_EQ(drafts[0]->GetFaceCount(), 5) << "the top face, both ends and both pocket walls";
    // Walks the whole feature list, because DescriptionsOf passes over entries of other kinds
    // without a word.
    for (KVFeature* entry : Entries()) EXPECT_EQ(entry->GetType(), KVFeatureDraft);
    int count = 0;
    document->GetDraftsManager()->GetDraftsCount(count);
    EXPECT_EQ(count, 1) << "the draft count follows the drafts recognised";
    EXPECT_EQ(manager->m_nTotalDrafts, 1);
    // The walls stand square on the top face's edges: the block and the pocket's opening keep their size.
    const double t = std::tan(draft);
    // Measured at the top face, the block is shorter than kLength by the lean of both ends, and
    // the pocket's opening is longer than kPocketLength by the lean of both walls. With a draft of
    // 0.1, t is about 0.10033, giving a block length of 0.07599, a pocket length of 0.03161 and a
    // volume of about 7.093e-5.
    const double expected = (kLength - 2 * kHeight * t) * kWidth * kHeight -
                            (kPocketLength + 2 * kPocketDepth * t) * kPocketWidth * kPocketDepth;
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), expected, 1e-9));
    EXPECT_EQ(document->m_WorkingBody.check(), 1);
}

TEST_F(DraftStage, WallsOfTwoSlantsComeOffAsTwoDrafts) {
    const double endDraft = 0.1;
    const double pocketDraft = 0.05;
    Open(DraftedBlock(endDraft, pocketDraft));
    // The answer is a status and not a count: it is 1 here too, although two drafts are filed.
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    const std::vector<CIfrDraftFeature*> drafts = DescriptionsOf<CIfrDraftFeature>();
    ASSERT_EQ(drafts.size(), 2u);
    std::vector<double> angles{drafts[0]->GetAngle(), drafts[1]->GetAngle()};
    // Sorted so that the test does not depend on the order in which the two drafts are filed.
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[0], pocketDraft, 1e-9);
    EXPECT_NEAR(angles[1], endDraft, 1e-9);
    int count = 0;
    document->GetDraftsManager()->GetDraftsCount(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(document->m_WorkingBody.check(), 1);
}

TEST_F(DraftStage, ABodyWithoutSlantedFacesHasNoDraftGroup) {
    Open(testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, kPocketLength, kPocketWidth, kPocketDepth));
    const double before = document->m_WorkingBody.volume();
    // The drafts manager is asked directly first, then the whole stage runs on the same document.
    // The first call must therefore leave both the list and the body untouched.
    EXPECT_EQ(document->GetDraftsManager()->RecognizeAutomatic(), 0);
    EXPECT_TRUE(Entries().empty());
    // Compared exactly, without a tolerance, since a body that is not worked on keeps the very
    // same volume.
    EXPECT_EQ(document->m_WorkingBody.volume(), before);
    EXPECT_EQ(manager->RecognizeDrafts(), 0) << "the stage answers that it found no draft";
    EXPECT_EQ(manager->m_nTotalDrafts, 0);
}

TEST_F(DraftStage, SlantedFacesThatEndOnNoFaceAcrossThePullAreNoDrafts) {
    struct Case {
        const char* name;
        kernel::Shape part;
    };
    const Case cases[] = {
        {"the walls of a V-groove meet in a line", testsupport::blockWithVGroove(0.06, 0.04, 0.02, 0.012, 0.008)},
        {"the walls of a triangular passage", testsupport::blockWithTriangularPassage(0.06, 0.04, 0.03, 0.016, 0.008, 0.01)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part);
        const double before = document->m_WorkingBody.volume();
        // The stage answers 1 here although no draft is filed, unlike the 0 for a body with no
        // slanted faces at all. Only the descriptions and the volume show that nothing was taken
        // off.
        ASSERT_EQ(manager->RecognizeDrafts(), 1);
        EXPECT_TRUE(DescriptionsOf<CIfrDraftFeature>().empty());
        EXPECT_EQ(document->m_WorkingBody.volume(), before);
        // Each case opens its own part, so the document goes before the next Open creates another.
        // The pointer is cleared with it, as TearDown does, so that it does not outlast the
        // document.
        g_pKVApp->removeDoc();
        document = nullptr;
    }
}

// The top lies across the walls but not across the pull of a bottom tilted by 0.7 degrees,
// which it is parallel to only within a distance's tolerance, not an angle's: the walls square
// to the top are no drafts of the bottom, and stay square to the top. (The bottom itself may
// come off as a draft of a wall, which leaves the block a box.)
TEST_F(DraftStage, WallsSquareToTheTopAreNoDraftsOfATiltedBottom) {
    // The angle is passed in radians, about 0.0122. Its cosine is about 0.999925, so the normals
    // of top and bottom miss being parallel by only 7.5e-5 when compared by cosine.
    Open(testsupport::blockWithTiltedBottom(0.03, 0.015, 0.016, 0.7 * 3.14159265358979 / 180.0));
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    MODENT_LIST faces;
    document->m_WorkingBody.all_faces(faces);
    ASSERT_EQ(faces.num_ents(), 6);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const FRUnitVector n = MOD_FACE(faces[i]).planar_normal();
        // Splits walls from top and bottom: the tilted bottom still has a z part of almost 1. A
        // wall leaning by the 0.7 degrees would have one of about 0.012, so it is still picked
        // here and then fails the 1e-9 check.
        if (std::fabs(n.z()) < 0.5) {
            EXPECT_NEAR(n.z(), 0.0, 1e-9) << "a wall leans from the top's normal";
        }
    }
}

TEST_F(DraftStage, ThroughTheProgrammingInterfaceTheHandedOverFacesAreFoundByTheirPoints) {
    Open(DraftedBlock(0.1, 0.05));
    // Set only after the part is open, so that the flag covers the recognition alone. SetUp starts
    // each test with 0, and TearDown puts the saved value back.
    KVDocument::m_IsApiCall = 1;
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    EXPECT_EQ(DescriptionsOf<CIfrDraftFeature>().size(), 2u);
}

TEST_F(DraftStage, TheStageIsSwitchedByItsOptionAndRefusesANullBody) {
    Open(DraftedBlock(0.1, 0.05));
    // Switched off, the stage still answers 1 and files nothing, even though this body has two
    // drafts to find. Being skipped does not count as a failure, while the null body below does.
    KVDocument::m_bRecognizeDrafts = 0;
    EXPECT_EQ(manager->RecognizeDrafts(), 1);
    EXPECT_TRUE(Entries().empty());
    KVDocument::m_bRecognizeDrafts = 1;
    // Holds the working body while the document has a null one, so that it can be put back before
    // the document is removed.
    const MOD_BODY kept = document->m_WorkingBody;
    document->m_WorkingBody = MOD_BODY();
    EXPECT_EQ(manager->RecognizeDrafts(), 0);
    document->m_WorkingBody = kept;
}

}  // namespace

namespace {

// ---- the draft description -------------------------------------------------------------------------

class DraftDescription : public FamilyFixture {
protected:
    /// Recognises the drafted end of the block through the selection set and puts the body
    /// without the draft into the part, as the interactive driver does.
    CIfrDraftFeature* RecogniseDraftedEnd(double draft) {
        Open(testsupport::blockWithDraftedEnd(kLength, kWidth, kHeight, draft));
        MODENT_LIST faces;
        document->m_WorkingBody.all_faces(faces);
        MODENT_LIST drafted;
        MODENT_LIST neutral;
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            const FRUnitVector n = face.planar_normal();
            // The drafted end's normal leans from the x axis by the draft, so its x part is
            // cos(draft). For 0.15 that is about 0.98877, far enough from the 1 of a square end
            // for the tight tolerance to tell them apart.
            if (std::fabs(n.x() - std::cos(draft)) < 1e-9) drafted.push(face);
            // The bottom face, whose normal points straight down, is the neutral face and goes in
            // as the marked selection.
            if (n.z() < -1.0 + 1e-9) neutral.push(face);
        }
        selection->SetFaces(drafted);
        selection->SetMarkedFaces(neutral);
        // Kept in the fixture and not in a local, because the returned description is reached
        // through it and the tests later ask it for the body without the draft.
        feature = std::make_unique<CInteractiveFeature>(document->GetInteractiveFeatureManager());
        MOD_BODY working = document->m_WorkingBody;
        feature->SetWorkingBody(working);
        if (feature->RecognizeDraft() != 1) return nullptr;
        MOD_BODY without = feature->GetBodyWithoutFeature();
        // From here on the part holds the square block, so a later CreateInModeller has the draft
        // to add. A failure at any step gives null, which the tests check first.
        if (feature->UpdateImportedBody(without) == 0) return nullptr;
        return dynamic_cast<CIfrDraftFeature*>(feature->GetFirstFeature());
    }
    int HostFeatureCount() { return manager->CountHostFeatures(); }

    // Lives until the fixture is destroyed, which is after TearDown has removed the document that
    // may hold it as its current feature.
    std::unique_ptr<CInteractiveFeature> feature;
};

TEST_F(DraftDescription, CreatedOnTheBodyWithoutTheDraftItGivesTheDraftedSolid) {
    const double draft = 0.15;
    CIfrDraftFeature* description = RecogniseDraftedEnd(draft);
    ASSERT_NE(description, nullptr);
    // The draft takes a wedge off the full block: a triangle of height kHeight and base kHeight *
    // tan(draft), along the width. For 0.15 that is about 1.51e-6 off 8e-5, leaving about
    // 7.849e-5.
    const double drafted = kLength * kWidth * kHeight - 0.5 * kHeight * kHeight * std::tan(draft) * kWidth;
    // Makes sure the part starts undrafted; otherwise the volume check at the end could pass
    // without the creation doing anything.
    ASSERT_TRUE(NearlyEqual(PartBody().volume(), kLength * kWidth * kHeight, 1e-9));
    const int before = HostFeatureCount();
    document->SetCurrentFeature(feature.get());
    ASSERT_EQ(description->CreateInModeller(), 1);
    EXPECT_EQ(HostFeatureCount(), before + 1);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), drafted, 1e-9));
}

TEST_F(DraftDescription, ACloneKeepsEveryValue) {
    CIfrDraftFeature* description = RecogniseDraftedEnd(0.15);
    ASSERT_NE(description, nullptr);
    CIfrFeature* clone = nullptr;
    ASSERT_EQ(description->Clone(clone), 1);
    // Clone hands back a raw pointer that the caller has to delete, so it is owned before any
    // assertion can leave the test.
    std::unique_ptr<CIfrFeature> owned(clone);
    auto* copy = dynamic_cast<CIfrDraftFeature*>(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAngle(), description->GetAngle());
    EXPECT_EQ(copy->GetDirectionFlag(), description->GetDirectionFlag());
    // Fatal, because the loop uses the copy's count to index the rays of both descriptions.
    ASSERT_EQ(copy->GetFaceCount(), description->GetFaceCount());
    for (int k = 0; k < copy->GetFaceCount(); ++k) {
        EXPECT_TRUE(copy->GetRayPoint(k) == description->GetRayPoint(k));
        EXPECT_TRUE(copy->GetRayDirection(k) == description->GetRayDirection(k));
    }
}

TEST_F(DraftDescription, WhatTheHostCannotDraftLeavesThePartAsItWas) {
    CIfrDraftFeature* description = RecogniseDraftedEnd(0.15);
    ASSERT_NE(description, nullptr);
    const double volume = PartBody().volume();
    const int before = HostFeatureCount();
    FRUnitVector direction = description->GetRayDirection(0);
    std::vector<FRUnitVector> directions{direction, description->GetRayDirection(1)};
    std::vector<double> points;
    for (int k = 0; k < 2; ++k) {
        const FRPosition p = description->GetRayPoint(k);
        // Points go in as one flat run of x, y, z per ray, so index 4 below is the y of the second
        // ray.
        points.insert(points.end(), {p.x(), p.y(), p.z()});
    }
    std::vector<double> missing = points;
    missing[4] += 10.0;  // the second ray starts far beside the part
    FRUnitVector* d = directions.data();
    double* p = points.data();
    double* m = missing.data();
    struct Case {
        const char* what;
        CIfrDraftFeature draft;
    };
    FRUnitVector* none = nullptr;
    double* noPoints = nullptr;
    // Each case spoils one thing: the first has no rays, the second has a good angle with one
    // stray ray, and the third has good rays with an angle of 1.6, just past the right angle at
    // about 1.571.
    Case cases[] = {
        {"no faces", CIfrDraftFeature(0.15, 0, none, noPoints, 0)},
        {"a ray that hits nothing", CIfrDraftFeature(0.15, 0, d, m, 2)},
        {"an angle the host refuses", CIfrDraftFeature(1.6, 0, d, p, 2)},
    };
    KVDocument::m_bAllowFailedFeatureCreation = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that the error of one refusal does not carry over into the
        // next.
        document->m_nErrorCode = 0;
        EXPECT_EQ(c.draft.CreateInModeller(), 0);
        // All cases run on the same part against the values taken before the loop, so anything a
        // refused draft left behind would show in the later cases as well.
        EXPECT_EQ(HostFeatureCount(), before);
        EXPECT_TRUE(NearlyEqual(PartBody().volume(), volume, 1e-12));
    }
}

TEST_F(DraftDescription, EachRayMeetsItsFaceWellAwayFromTheFaceEdges) {
    // A ray aimed by an edge can hit the neighbour across it, and the host then drafts the
    // wrong faces: each ray must land inside its face, away from all its edges.
    CIfrDraftFeature* description = RecogniseDraftedEnd(0.15);
    ASSERT_NE(description, nullptr);
    // The rays are checked against the body without the draft, since that is the body the draft is
    // created on.
    const MOD_BODY without = feature->GetBodyWithoutFeature();
    // One drafted wall gives two faces, because the neutral face is counted along with it.
    ASSERT_EQ(description->GetFaceCount(), 2);
    for (int k = 0; k < description->GetFaceCount(); ++k) {
        SCOPED_TRACE(k);
        const FRPosition origin = description->GetRayPoint(k);
        FRPosition foot;
        MOD_FACE face;
        ASSERT_EQ(without.GetClosestPoint(origin, foot, face), 1);
        ASSERT_TRUE(face.notNULL());
        const FRVector along = foot - origin;
        EXPECT_GT(along % description->GetRayDirection(k), 0.0) << "the ray starts outside its face, towards it";
        EXPECT_LT(along.len(), 1e-4);
        MODENT_LIST edges;
        face.all_edges(edges);
        ASSERT_GT(edges.num_ents(), 0);
        // The square root of the area serves as the face's size, so the margin grows with the
        // face. The 0.05 by 0.02 end has a size of about 0.0316 and needs more than 0.0032 to
        // every edge; its middle lies 0.01 from the nearest.
        const double size = std::sqrt(face.area());
        for (int e = 0; e < edges.num_ents(); ++e) {
            FRPosition onEdge;
            ASSERT_EQ(MOD_EDGE(edges[e]).getClosestPointOn(foot, onEdge), 1);
            EXPECT_GT(onEdge.distance(foot), 0.1 * size) << "edge " << e;
        }
    }
}

}  // namespace
