// The older basic path's creation walk and mapping: a plate whose hole and pocket the engine
// reports is rebuilt from stage-tag-1 objects through the mapping of their atomic features;
// the walk's stops (separator, interactive entry, foreign tag, failure) and skips (put-back
// objects, patterns, handled ids); the mapping of a feature once per pass.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "core/KVStartupGlobals.h"
#include "document/KVPassMaps.h"
#include "features/CExtrudeFeature.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/kernel/Primitives.h"
#include "tests/support/Fixtures.h"

#include <vector>

namespace {

using automatictest::AutomaticFixture;

// A stage-tag-1 object that records its creation; with an atomic feature it creates itself.
class SelfCreating : public KVFeature {
public:
    SelfCreating(std::vector<int>& log, int id, AFS* afs, int answer) : m_log(log), m_id(id), m_afs(afs), m_answer(answer) {
        m_iStageTag = KVStageVolume;
        m_bInteractivePass = 0;
        m_bSelfCreate = 1;
    }
    int CreateInModeller() override {
        m_log.push_back(m_id);
        return m_answer;
    }
    int GetAtomicFeature(AFS*& afs) override {
        afs = m_afs;
        return afs != nullptr ? 1 : 0;
    }

private:
    std::vector<int>& m_log;
    int m_id;
    AFS* m_afs;
    int m_answer;
};

class OlderPathCreation : public AutomaticFixture {
protected:
    void TearDown() override {
        KVCurrentPassMaps::Clear();
        delete idMap;
        delete afsMap;
        delete afsMap2;
        g_bContinueOnError = m_savedContinue;
        AutomaticFixture::TearDown();
    }

    /// Opens base as the part and asks the engine for the atomic features of source; the set
    /// becomes the manager's first pass with fresh current maps.
    void Prepare(const kernel::Shape& source, const kernel::Shape& base) {
        auto opened = host.OpenPartFromShape(source, L"source");
        ASSERT_TRUE(opened.ok());
        CComQIPtr<IPartDoc> sourcePart(opened->p);
        CComPtr<IBody2> sourceBody;
        ASSERT_EQ(sourcePart->GetBody(&sourceBody), S_OK);
        sourceVolume = MOD_BODY(sourceBody.p).volume();
        const MOD_BODY work = MOD_BODY(sourceBody.p).copy();
        Open(base);
        document->m_WorkingBody = work;
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
        MOD_BODY result;
        ASSERT_GT(afr_recog_atomic_features(work.data(), result, set), 0);
        manager->m_FeatureSets.push(set);
        manager->m_nPassNumber = 1;
        idMap = new KVIdMap(10);
        afsMap = new KVAfsStatusMap(10);
        afsMap2 = new KVAfsStatusMap(10);
        KVCurrentPassMaps::m_pIdMap = idMap;
        KVCurrentPassMaps::m_pAfsStatusMap = afsMap;
        KVCurrentPassMaps::m_pAfsStatusMap2 = afsMap2;
    }

    /// One cut object per atomic feature of the set, as the older path leaves them.
    void AppendCutObjects() {
        for (int i = 0; i < set->num_feat(); ++i) {
            auto* cut = new CCutExtrudeFeature(set->get_afs(i), document);
            cut->m_iStageTag = KVStageVolume;
            cut->m_bInteractivePass = 0;
            document->GetFeatureList().AddTail(cut);
        }
    }
    void StartAtTail() { document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition(); }
    int IdOf(int index) { return set->get_afs(index)->get_feature()->get_feature_id(); }

    FEAT_SET* set = nullptr;  // owned by the manager
    double sourceVolume = 0.0;
    KVIdMap* idMap = nullptr;
    KVAfsStatusMap* afsMap = nullptr;
    KVAfsStatusMap* afsMap2 = nullptr;
    std::vector<int> created;

private:
    int m_savedContinue = g_bContinueOnError;
};

kernel::Shape PlateWithHoleAndPocket() {
    return testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005);
}

TEST_F(OlderPathCreation, MappedHoleAndPocketRebuildThePlateWithItsVolume) {
    Prepare(PlateWithHoleAndPocket(), *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    ASSERT_EQ(set->num_feat(), 2);
    AppendCutObjects();
    StartAtTail();
    const int before = manager->CountHostFeatures();

    ASSERT_EQ(manager->CreateBasicFeaturesInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_EQ(document->m_pSavedListPosition, nullptr);
    EXPECT_EQ(manager->m_nMappedCount, 2);
    EXPECT_GE(manager->CountHostFeatures(), before + 2);
    EXPECT_TRUE(NearlyEqual(PartBody().volume(), sourceVolume, 1e-6));
    EXPECT_EQ(CAutomaticRecogMgr::m_pCurrentEngineFeatureSet, nullptr) << "only set while the walk runs";

    // A feature already handled in this pass is neither created again nor counted.
    const int count = manager->CountHostFeatures();
    EXPECT_EQ(manager->MapAtomicFeature(set, IdOf(0)), 1);
    EXPECT_EQ(manager->m_nMappedCount, 2);
    EXPECT_EQ(manager->CountHostFeatures(), count);
}

TEST_F(OlderPathCreation, MarkedFeatureBecomesAThickenAndPutBackObjectsAreNotCreated) {
    Prepare(PlateWithHoleAndPocket(), *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    AppendCutObjects();
    // The first feature was put back into the base body: it counts as created.
    Entries()[0]->m_bVolumeApplied = 1;
    // The second is marked not mappable: its solid is thickened into a cut.
    afsMap->SetAt(set->get_afs(1), 1);
    StartAtTail();
    ASSERT_EQ(manager->CreateBasicFeaturesInModeller(), 1) << host.LastCreationFailure(title);
    EXPECT_EQ(manager->m_nMappedCount, 1);
    bool thickened = false;
    for (const hoststandin::FeatureRecord& record : host.FeatureHistory(title))
        thickened = thickened || record.typeName == L"ThickenCut";
    EXPECT_TRUE(thickened);
}

TEST_F(OlderPathCreation, WalkStopsAndSkipsByEntry) {
    Prepare(PlateWithHoleAndPocket(), *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    CObList& list = document->GetFeatureList();
    AFS* afs = set->get_afs(0);
    auto add = [&](KVFeature* feature) {
        list.AddTail(feature);
        return feature;
    };
    add(new SelfCreating(created, 1, afs, 1));
    KVFeature* interactive = add(new SelfCreating(created, 2, afs, 1));
    interactive->m_bInteractivePass = 1;
    add(new SelfCreating(created, 3, afs, 1));
    manager->AddPassSeparator();
    KVFeature* hole = add(new SelfCreating(created, 4, afs, 1));
    hole->m_iStageTag = 8;
    add(new SelfCreating(created, 5, afs, 1));
    KVFeature* pattern = add(new SelfCreating(created, 6, afs, 0));
    pattern->m_iStageTag = KVStagePatterns;
    add(new SelfCreating(created, 7, nullptr, 1));  // no atomic feature: nothing to make
    KVFeature* failing = add(new SelfCreating(created, 8, afs, 0));
    add(new SelfCreating(created, 9, afs, 1));
    StartAtTail();

    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 0) << "a failed creation ends the walk";
    EXPECT_EQ(created, (std::vector<int>{9, 8}));
    EXPECT_EQ(list.GetAt(document->m_pSavedListPosition), failing) << "the position stays on the failure";

    failing->m_bVolumeApplied = 1;
    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{9, 8, 6, 5})) << "a failed pattern does not stop the walk";
    EXPECT_EQ(list.GetAt(document->m_pSavedListPosition), hole) << "another family's entry ends the walk";

    document->m_pSavedListPosition = list.Find(hole);
    list.GetPrev(document->m_pSavedListPosition);  // the separator
    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 1);
    EXPECT_EQ(created.size(), 4u) << "the separator ends the pass before anything of the older pass";

    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{9, 8, 6, 5, 3}));
    EXPECT_EQ(list.GetAt(document->m_pSavedListPosition), interactive) << "an interactive entry stays put";
    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 1);
    EXPECT_EQ(created.size(), 5u);
}

TEST_F(OlderPathCreation, RefusedCreationFailsTheMappingUnlessErrorsAreToBeContinued) {
    struct Case {
        int continueOnError;
        int expected;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.continueOnError);
        TearDown();
        SetUp();
        Prepare(PlateWithHoleAndPocket(), *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
        g_bContinueOnError = c.continueOnError;
        host.FailCall("IModelDoc::InsertCutExtrusion", E_FAIL);
        EXPECT_EQ(manager->MapAtomicFeature(set, IdOf(0)), c.expected);
        EXPECT_EQ(manager->m_nMappedCount, 1) << "a failed feature counts as mapped";
        host.ClearFailures();
        EXPECT_EQ(manager->MapAtomicFeature(set, IdOf(0)), 1) << "and is not tried again in this pass";
    }
}

TEST_F(OlderPathCreation, PassWithoutFeatureSetCreatesNothing) {
    Prepare(PlateWithHoleAndPocket(), *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    AppendCutObjects();
    StartAtTail();
    const POSITION start = document->m_pSavedListPosition;
    manager->m_nPassNumber = 2;  // no second feature set
    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 1);
    manager->m_FeatureSets.push(nullptr);
    EXPECT_EQ(manager->CreateBasicFeaturesInModeller(), 1);
    EXPECT_EQ(document->m_pSavedListPosition, start);
    EXPECT_EQ(manager->m_nMappedCount, 0);
}

}  // namespace
