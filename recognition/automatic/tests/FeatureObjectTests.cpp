// Feature objects from engine results: the kind of an atomic feature by its volume type,
// extrudable verdict, apex cone and switches; the cut-extrude axis check; the put-back of
// features that cannot be extruded, with their parents; and the wrapper of a recognised flange.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "platform/kernel/Primitives.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"

#include "geometry/AFR_Lin_List.h"

#include <memory>

namespace {

using automatictest::AutomaticFixture;

// An engine record made directly: the feature with its end faces, seen along axis.
std::unique_ptr<AFS> Record(FEA_TYPE type, int subType, VOLUME_TYPE volume, int breakChain = 0, int apexCone = 0,
                            const MOD_FACE& firstEnd = {}, const MOD_FACE& secondEnd = {},
                            const FRUnitVector& axis = FRZAxis) {
    // The record is built from a raw feature and one set-up, with an empty face list and no engine
    // run, so a test controls each input of the code under test directly.
    auto* feature = new ATOMIC_FORM_FEATURE(1, type, subType, volume, MOD_BODY());
    feature->set_break_chain(breakChain, apexCone);
    // The record takes its end faces from the set-up it starts in (kind -1: none).
    AFS::Setup setup;
    setup.axis = axis;
    setup.direction = axis;
    // An end face goes into both face slots of its end and again into topFace or bottomFace. A
    // call that leaves the faces out gets kind -1 at both ends, as in the kind and parent tests.
    setup.firstEnd = {firstEnd.notNULL() ? 2 : -1, firstEnd, firstEnd};
    setup.secondEnd = {secondEnd.notNULL() ? 1 : -1, secondEnd, secondEnd};
    setup.topFace = firstEnd;
    setup.bottomFace = secondEnd;
    return std::make_unique<AFS>(feature, 0, std::vector<AFS::Setup>{setup}, std::vector<MOD_FACE>{});
}

// One row of the decision table. The extrudable value is the verdict passed to
// KindOfAtomicFeature, while basic and revolves are written to the static switches of KVDocument
// before the call.
struct KindCase {
    const char* name;
    VOLUME_TYPE volume;
    int extrudable;
    int apexCone;
    int basic;
    int revolves;
    int kind;
};

TEST(KindOfAtomicFeature, VolumeTypeVerdictApexConeAndSwitchesChooseTheKind) {
    // The switches are static and outlive the test, so both are saved here and put back at the
    // end. The checks in between are EXPECT, not ASSERT, so a failing row still reaches the lines
    // that restore them.
    const int savedBasic = KVDocument::m_bRecognizeBasicFeatures;
    const int savedRevolves = KVDocument::m_bRecognizeRevolves;
    const KindCase cases[] = {
        {"depression", VOLUME_DEPRESSION, 1, 0, 1, 1, KVFeatureCutExtrude},
        {"apex-cone depression", VOLUME_DEPRESSION, 1, 1, 1, 1, KVFeatureCutRevolve},
        {"apex cone without revolves", VOLUME_DEPRESSION, 1, 1, 1, 0, KVFeatureCutExtrude},
        {"apex cone without basic features", VOLUME_DEPRESSION, 1, 1, 0, 1, KVFeatureCutExtrude},
        {"depression that cannot be extruded", VOLUME_DEPRESSION, 0, 1, 1, 1, KVFeatureCutThicken},
        {"protrusion", VOLUME_PROTRUSION, 1, 0, 1, 1, KVFeatureBossExtrude},
        {"apex-cone protrusion", VOLUME_PROTRUSION, 1, 1, 1, 1, KVFeatureBossRevolve},
        {"protrusion that cannot be extruded", VOLUME_PROTRUSION, 0, 0, 1, 1, KVFeatureBossThicken},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument::m_bRecognizeBasicFeatures = c.basic;
        KVDocument::m_bRecognizeRevolves = c.revolves;
        // The row's apexCone value is passed as the break chain too, so a row with an apex cone is
        // also inside a chain. The opposite mix, an apex cone with no chain, is tried after the
        // loop.
        const std::unique_ptr<AFS> afs = Record(FEA_HOLE, FEA_BLIND, c.volume, c.apexCone, c.apexCone);
        EXPECT_EQ(KindOfAtomicFeature(afs.get(), c.extrudable), c.kind);
    }
    // The apex-cone answer counts only inside a break chain.
    const std::unique_ptr<AFS> outside = Record(FEA_HOLE, FEA_BLIND, VOLUME_DEPRESSION, 0, 1);
    // Both switches are set again so that the result does not depend on which row of the table
    // happened to run last; only the absent break chain can now keep the kind from being a
    // revolve.
    KVDocument::m_bRecognizeBasicFeatures = 1;
    KVDocument::m_bRecognizeRevolves = 1;
    EXPECT_EQ(KindOfAtomicFeature(outside.get(), 1), KVFeatureCutExtrude);
    // A null record gives 0 instead of a feature kind.
    EXPECT_EQ(KindOfAtomicFeature(nullptr, 1), 0);
    KVDocument::m_bRecognizeBasicFeatures = savedBasic;
    KVDocument::m_bRecognizeRevolves = savedRevolves;
}

TEST(CollectAtomicFeatureWithParents, FollowsParentsOnceEvenAroundACycle) {
    FEAT_SET set;
    // The records are released from their unique_ptr before they enter the set, so the test works
    // on plain pointers and deletes none of them itself.
    AFS* a = Record(FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION).release();
    AFS* b = Record(FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION).release();
    AFS* c = Record(FEA_POCKET, FEA_BLIND, VOLUME_DEPRESSION).release();
    set.add(a);
    set.add(b);
    set.add(c);
    // The second argument is the parent. From a the walk takes a, then b; b leads back to a, which
    // is already collected, and on to c, which gives the order a, b, c.
    set.add_parent(a, b);
    set.add_parent(b, a);
    set.add_parent(b, c);
    AFR_Lin_List collected;
    CollectAtomicFeatureWithParents(a, &set, collected);
    ASSERT_EQ(collected.num_entry(), 3);
    EXPECT_EQ(collected[0], a);
    EXPECT_EQ(collected[1], b);
    EXPECT_EQ(collected[2], c);
    // The second call goes on with the filled list, so the check for duplicates has to look at
    // what earlier calls collected and not only at the current walk.
    CollectAtomicFeatureWithParents(c, &set, collected);
    EXPECT_EQ(collected.num_entry(), 3) << "a feature already collected is not added again";
}

class FeatureObjects : public AutomaticFixture {};

TEST_F(FeatureObjects, CutExtrudeAxisMustRunAlongTheReferenceEndFace) {
    Open(*kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    MOD_FACE top;
    MOD_FACE bottom;
    TopAndBottom(body, top, bottom);
    ASSERT_TRUE(top.notNULL() && bottom.notNULL());
    CInteractiveRecogMgr* interactive = document->GetInteractiveRecogMgr();
    struct Case {
        const char* name;
        FEA_TYPE type;
        int subType;
        bool endFaces;
        FRUnitVector axis;
        int expected;
    };
    // The first three rows pass with an x axis and no end faces, so type and sub type alone decide
    // them. For a virtual hole the end faces count: the z faces of the box accept the reversed
    // axis -z and refuse x.
    const Case cases[] = {
        {"blind pocket", FEA_POCKET, FEA_BLIND, false, FRXAxis, 1},
        {"through hole", FEA_HOLE, FEA_THROUGH, false, FRXAxis, 1},
        {"through step", FEA_STEP, FEA_THROUGH, false, FRXAxis, 1},
        {"through pocket has no reference face", FEA_POCKET, FEA_THROUGH, true, FRZAxis, 0},
        {"through virtual hole along its end faces' normal", FEA_VIRTUAL_HOLE, FEA_THROUGH, true, -FRZAxis, 1},
        {"double-blind virtual hole across its end faces", FEA_VIRTUAL_HOLE, FEA_DOUBLE_BLIND, true, FRXAxis, 0},
        {"through virtual hole without end faces", FEA_VIRTUAL_HOLE, FEA_THROUGH, false, FRZAxis, 0},
        {"virtual hole of an unknown sub type", FEA_VIRTUAL_HOLE, 3, true, FRZAxis, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without end faces the record gets null faces, which Record turns into ends of kind -1.
        const std::unique_ptr<AFS> afs = Record(c.type, c.subType, VOLUME_DEPRESSION, 0, 0, c.endFaces ? top : MOD_FACE(),
                                                c.endFaces ? bottom : MOD_FACE(), c.axis);
        EXPECT_EQ(interactive->CheckCutExtrudeAxis(afs.get()), c.expected);
    }
}

// A hole that could be extruded and a pocket that cannot be built alone, stated as the hole's
// child: with volumes not added and removed, the pocket goes back into the body together with
// its parent before any object is built.
TEST_F(FeatureObjects, FeatureThatCannotBeExtrudedGoesBackWithItsParents) {
    Open(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005));
    const double partVolume = body.volume();
    KVDocument::m_bAddRemoveVolumes = 0;
    KVDocument::m_bRecognizeRevolves = 0;

    enginestandin::FoundFeature hole;
    // With revolves switched off, an apex cone inside a break chain still leaves a cut extrude, as
    // the kind table shows, so the hole alone would be buildable.
    hole.type = FEA_HOLE;
    hole.subType = FEA_BLIND;
    hole.breakChainId = 1;
    hole.apexCone = 1;
    hole.solid = Cylinder(0.025, 0.03, 0, 0.005, 0.01);
    enginestandin::FoundFeature pocket;
    pocket.type = FEA_POCKET;
    pocket.breakChainId = -1;
    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    CComPtr<IBody2> box;
    // The box spans 0.065 to 0.085, 0.02 to 0.04 and 0.005 to 0.01, which is the pocket of the
    // plate: 0.02 by 0.02 by 0.005.
    modeler->CreateBox(0.065, 0.02, 0.005, 0.085, 0.04, 0.01, &box);
    pocket.solid = MOD_BODY(box.p);
    // Parents are given by index into the list handed to the script, so 0 is the hole and the hole
    // has to stay first in that list.
    pocket.parents = {0};
    enginestandin::Script::Instance().Add(document->m_WorkingBody, {hole, pocket});

    ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_TRUE(Entries().empty()) << "the hole went back as the pocket's parent";
    // The pocket alone has a volume of 0.02 * 0.02 * 0.005 = 2e-6, so a feature that was not put
    // back would show far above the tolerance of 1e-9.
    EXPECT_TRUE(NearlyEqual(document->m_WorkingBody.volume(), partVolume, 1e-9));
}

TEST_F(FeatureObjects, FlangeIsWrappedForItsOwnPass) {
    Open(*kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01));
    auto* flange = new KVFeature();
    flange->SetType(KVFeatureEdgeFlange);
    ASSERT_EQ(document->GetInteractiveRecogMgr()->AddFlangeFeature(flange), 1);
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    auto* wrapper = dynamic_cast<CInteractiveFeature*>(entries.front());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetType(), KVFeatureEdgeFlange);
    EXPECT_EQ(wrapper->m_iStageTag, KVStageSheetMetal);
    EXPECT_EQ(wrapper->m_bInteractivePass, 0) << "the flange pass creates it, not the interactive pass";
    // The wrapper refers to the very object that was added, not to a copy of it.
    EXPECT_EQ(wrapper->GetFirstFeature(), flange);
    EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 0) << "wrappers are not registered for undo";
}

}  // namespace
