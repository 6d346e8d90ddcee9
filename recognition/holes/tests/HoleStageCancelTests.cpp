// A cancelled hole stage: the entries it made are dropped before they reach the document's
// list or its interactive feature manager, and the next stage makes each hole's entry once.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "recognition/holes/CHolesManager.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"

namespace {

using automatictest::AutomaticFixture;

class HoleStageCancel : public AutomaticFixture {
protected:
    void TearDown() override {
        if (document != nullptr) document->m_bCancelled = 0;
        AutomaticFixture::TearDown();
    }
};

TEST_F(HoleStageCancel, ACancelledStageLeavesNoEntryAnywhereAndTheNextMakesEachOnce) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02));
    CHolesManager& holes = *document->GetHolesManager();
    CInteractiveFeatureManager* manager = document->GetInteractiveFeatureManager();
    ASSERT_NE(manager, nullptr);

    document->m_bCancelled = 1;
    MOD_BODY out;
    EXPECT_EQ(holes.RecognizeAutomatic(document->m_WorkingBody, out), 0);
    EXPECT_TRUE(out.isNULL()) << "a cancelled stage hands no body on";
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(manager->GetCount(), 0);

    document->m_bCancelled = 0;
    EXPECT_EQ(holes.RecognizeAutomatic(document->m_WorkingBody, out), 1);
    EXPECT_TRUE(out.notNULL());
    EXPECT_EQ(Entries().size(), 4u);
    EXPECT_EQ(manager->GetCount(), 4) << "no entry of the cancelled stage was kept for a second creation";
}

}  // namespace
