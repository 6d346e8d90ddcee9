// The conversion of a recognised volume feature to another kind: the hole and the pocket of a
// plate, each as the engine reports it, become extrudes or revolves where their solids are of
// that kind, carry their atomic feature over and create themselves; other kinds, null
// features and solids of another shape give no object.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "features/CExtrudeFeature.h"
#include "features/CRevolveVolumeFeature.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"
#include "recognition/automatic/VolumeFeatureConversion.h"
#include "tests/support/Fixtures.h"

#include <memory>

namespace {

using automatictest::AutomaticFixture;

// SetUp lets the engine recognise a plate and wraps each atomic feature it finds in a cut extrude
// with its own copy of the solid. The tests hand these to ConvertVolumeFeatureKind and check both
// the result and the out pointer: 1 comes with a new object that the caller owns, 0 with null. Old
// and new object refer to the same atomic feature, while each has its own solid.
class Conversion : public AutomaticFixture {
protected:
    void SetUp() override {
        AutomaticFixture::SetUp();
        Open(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005));
        MOD_BODY result;
        FEAT_SET* raw = nullptr;
        ASSERT_EQ(afr_recog_atomic_features(document->m_WorkingBody.data(), result, raw), 2);
        set.reset(raw);
        for (int i = 0; i < set->num_feat(); ++i) {
            // Identity 2 goes to the hole and anything else to the pocket. If both features went
            // to the same side, the assertion after the loop would fail.
            AFS* afs = set->get_afs(i);
            auto feature = std::make_unique<CCutExtrudeFeature>(afs, document);
            feature->SetFeatureSolid(afs->get_feature()->get_solid().copy());
            (afs->identity() == 2 ? hole : pocket) = std::move(feature);
        }
        ASSERT_TRUE(hole && pocket);
    }

    // Declared before the two features so that it is destroyed after them, as they hold atomic
    // features taken from this set.
    std::unique_ptr<FEAT_SET> set;
    std::unique_ptr<CCutExtrudeFeature> hole;
    std::unique_ptr<CCutExtrudeFeature> pocket;
};

TEST_F(Conversion, SolidsOfTheKindBecomeSelfCreatingObjectsWithTheOldAtomicFeature) {
    struct Case {
        const char* name;
        bool fromHole;
        int type;
    };
    const Case cases[] = {
        {"pocket as boss extrude", false, KVFeatureBossExtrude},
        {"hole as boss revolve", true, KVFeatureBossRevolve},
        {"hole as cut revolve", true, KVFeatureCutRevolve},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCutExtrudeFeature& old = c.fromHole ? *hole : *pocket;
        // A non-null start value proves that the call writes the pointer. The assertion on the
        // result has to come before the unique_ptr, which would otherwise try to delete this
        // address.
        CVolumeFeature* raw = reinterpret_cast<CVolumeFeature*>(0x1);
        ASSERT_EQ(ConvertVolumeFeatureKind(&old, c.type, raw), 1);
        std::unique_ptr<CVolumeFeature> converted(raw);
        ASSERT_NE(converted, nullptr);
        EXPECT_EQ(converted->GetType(), c.type);
        int selfCreate = 0;
        converted->GetSelfCreate(selfCreate);
        EXPECT_EQ(selfCreate, 1);
        AFS* oldAfs = nullptr;
        AFS* newAfs = nullptr;
        old.GetAtomicFeature(oldAfs);
        converted->GetAtomicFeature(newAfs);
        // The pointers must be equal: the atomic feature is carried over, not duplicated.
        EXPECT_EQ(newAfs, oldAfs);
        MOD_BODY oldSolid;
        MOD_BODY newSolid;
        old.GetFeatureSolid(oldSolid);
        ASSERT_EQ(converted->GetFeatureSolid(newSolid), 1);
        EXPECT_TRUE(NearlyEqual(newSolid.volume(), oldSolid.volume(), 1e-9));
        EXPECT_NE(newSolid.data(), oldSolid.data()) << "the new object keeps a copy of its own";
        // The three casts tell the classes apart: a cut revolve is built as a holes chain and must
        // not also pass as a boss revolve.
        const bool extrude = dynamic_cast<CBossExtrudeFeature*>(converted.get()) != nullptr;
        const bool revolve = dynamic_cast<CBossRevolveFeature*>(converted.get()) != nullptr;
        const bool chain = dynamic_cast<CGenHolesChainFeature*>(converted.get()) != nullptr;
        EXPECT_EQ(extrude, c.type == KVFeatureBossExtrude);
        EXPECT_EQ(revolve, c.type == KVFeatureBossRevolve);
        EXPECT_EQ(chain, c.type == KVFeatureCutRevolve);
    }
}

TEST_F(Conversion, NoObjectForANullFeatureAnotherKindOrASolidOfAnotherShape) {
    struct Case {
        const char* name;
        CVolumeFeature* feature;
        int type;
    };
    // The pocket is refused for its box shape, as the same revolve kinds accept the hole in the
    // test above. The hole is refused for the requested kind alone.
    const Case cases[] = {
        {"null feature", nullptr, KVFeatureBossExtrude},
        {"box as revolve", pocket.get(), KVFeatureBossRevolve},
        {"box as cut revolve", pocket.get(), KVFeatureCutRevolve},
        {"hole kind", hole.get(), KVFeatureHole},
        {"kind 3", hole.get(), 3},
        {"kind 4", hole.get(), 4},
        {"kind 8", hole.get(), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVolumeFeature* converted = reinterpret_cast<CVolumeFeature*>(0x1);
        EXPECT_EQ(ConvertVolumeFeatureKind(c.feature, c.type, converted), 0);
        // Since the pointer starts at 0x1, null here means that the refusal itself clears it, even
        // when no feature was given.
        EXPECT_EQ(converted, nullptr);
    }
}

}  // namespace
