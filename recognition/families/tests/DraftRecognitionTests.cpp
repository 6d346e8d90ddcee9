// Draft recognition on real parts: the automatic draft stage takes the drafts off the working
// body and files one draft feature per draft it proves, the interactive draft recogniser
// refuses what is no draft, and the draft description finds its faces again when it is created.
#include "recognition/families/tests/FamilyTestSupport.h"

#include "features/CIfrDraftFeature.h"
#include "recognition/families/CDraftsManager.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/Fixtures.h"

#include <cmath>

namespace {

using familytest::FamilyFixture;

constexpr double kLength = 0.08;
constexpr double kWidth = 0.05;
constexpr double kHeight = 0.02;
constexpr double kPocketLength = 0.03;
constexpr double kPocketWidth = 0.02;
constexpr double kPocketDepth = 0.008;

kernel::Shape DraftedBlock(double endDraft, double pocketDraft) {
    return testsupport::blockWithDraftedPocketAndEnds(kLength, kWidth, kHeight, kPocketLength, kPocketWidth,
                                                      kPocketDepth, endDraft, pocketDraft);
}

class DraftStage : public FamilyFixture {};

TEST_F(DraftStage, WallsOfOneSlantAboutTheTopFaceComeOffAsOneDraft) {
    const double draft = 0.1;
    Open(DraftedBlock(draft, draft));
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    const std::vector<CIfrDraftFeature*> drafts = DescriptionsOf<CIfrDraftFeature>();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_NEAR(drafts[0]->GetAngle(), draft, 1e-9);
    EXPECT_EQ(drafts[0]->GetFaceCount(), 5) << "the top face, both ends and both pocket walls";
    for (KVFeature* entry : Entries()) EXPECT_EQ(entry->GetType(), KVFeatureDraft);
    int count = 0;
    document->GetDraftsManager()->GetDraftsCount(count);
    EXPECT_EQ(count, 1) << "the draft count follows the drafts recognised";
    EXPECT_EQ(manager->m_nTotalDrafts, 1);
    // The walls stand square on the top face's edges: the block and the pocket's opening keep their size.
    const double t = std::tan(draft);
    const double expected = (kLength - 2 * kHeight * t) * kWidth * kHeight -
                            (kPocketLength + 2 * kPocketDepth * t) * kPocketWidth * kPocketDepth;
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), expected, 1e-9));
    EXPECT_EQ(document->m_WorkingBody.check(), 1);
}

TEST_F(DraftStage, WallsOfTwoSlantsComeOffAsTwoDrafts) {
    const double endDraft = 0.1;
    const double pocketDraft = 0.05;
    Open(DraftedBlock(endDraft, pocketDraft));
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    const std::vector<CIfrDraftFeature*> drafts = DescriptionsOf<CIfrDraftFeature>();
    ASSERT_EQ(drafts.size(), 2u);
    std::vector<double> angles{drafts[0]->GetAngle(), drafts[1]->GetAngle()};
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
    EXPECT_EQ(document->GetDraftsManager()->RecognizeAutomatic(), 0);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(document->m_WorkingBody.volume(), before);
    EXPECT_EQ(manager->RecognizeDrafts(), 1) << "the stage goes on without drafts";
    EXPECT_EQ(manager->m_nTotalDrafts, 0);
}

TEST_F(DraftStage, ThroughTheProgrammingInterfaceTheHandedOverFacesAreFoundByTheirPoints) {
    Open(DraftedBlock(0.1, 0.05));
    KVDocument::m_IsApiCall = 1;
    ASSERT_EQ(manager->RecognizeDrafts(), 1);
    EXPECT_EQ(DescriptionsOf<CIfrDraftFeature>().size(), 2u);
}

TEST_F(DraftStage, TheStageIsSwitchedByItsOptionAndRefusesANullBody) {
    Open(DraftedBlock(0.1, 0.05));
    KVDocument::m_bRecognizeDrafts = 0;
    EXPECT_EQ(manager->RecognizeDrafts(), 1);
    EXPECT_TRUE(Entries().empty());
    KVDocument::m_bRecognizeDrafts = 1;
    const MOD_BODY kept = document->m_WorkingBody;
    document->m_WorkingBody = MOD_BODY();
    EXPECT_EQ(manager->RecognizeDrafts(), 0);
    document->m_WorkingBody = kept;
}

}  // namespace
