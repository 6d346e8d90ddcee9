// Recognition of atomic form features through the engine's script: a through hole stated
// for a plate is found again in a working copy of the plate and read back through the
// engine's records, with its faces on the copy, its set-ups, parents and remaining body.
#include "geometry/AFR_Lin_List.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using modelertest::CylindricalFace;
using modelertest::PlanarFace;

constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kRadius = 0.01;

std::vector<int> g_codes;
// A code to answer with 0; SetUp puts back -1, with which the runs here go through to the end.
int g_stopAt = -1;

// Reads the code and none of the variable arguments. It records before it answers, so after a stop
// the refused code is the last entry in g_codes.
unsigned char Recording(int code, ...) {
    g_codes.push_back(code);
    return code == g_stopAt ? 0 : 1;
}

// Opens a plate with a through hole and states to the script what is to be found in it: the hole,
// with a separate cylinder as its volume, and a virtual child hole. Each test then runs the engine
// and reads the records back.
class ScriptedHole : public modelertest::PartFixture {
protected:
    void SetUp() override {
        Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius));
        CComPtr<IModeler> modeler;
        ASSERT_EQ(CComPtr<IZanthec>(host.Application())->GetModeler(&modeler), S_OK);
        CComPtr<IBody2> cylinder;
        // The cylinder has the hole's centre, radius and height, so uniting it with the plate
        // fills the hole exactly.
        ASSERT_EQ(modeler->CreateCylinder(kLength / 2, kWidth / 2, 0, 0, 0, 1, kRadius, kThickness, &cylinder), S_OK);
        solid = MOD_BODY(cylinder.p);
        // Planar faces are picked by normal and a point on them. The cylinder's top and the
        // plate's top both lie at kThickness, so they differ by body, not by position.
        solidTop = PlanarFace(solid, FRZAxis, FRPosition(0, 0, kThickness));
        solidBottom = PlanarFace(solid, -FRZAxis, FRPosition(0, 0, 0));
        solidSide = CylindricalFace(solid);
        top = PlanarFace(body, FRZAxis, FRPosition(0, 0, kThickness));
        bottom = PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
        wall = CylindricalFace(body);
        ASSERT_TRUE(solidTop.notNULL() && solidBottom.notNULL() && solidSide.notNULL());

        enginestandin::FoundFeature hole;
        hole.type = FEA_HOLE;
        hole.subType = FEA_THROUGH;
        hole.volumeType = VOLUME_DEPRESSION;
        hole.identity = 2;
        hole.radius = kRadius;
        // The hole is entered from above, so its axis points down and its first end is the top
        // face.
        hole.axis = -FRZAxis;
        hole.solid = solid;
        hole.hasFirstEnd = hole.hasSecondEnd = true;
        // Each entry holds the face type, the face on the feature's own solid and the matching
        // face on the plate. They are read back as face_type(), face() and GetModFace().
        hole.firstEnd = {2, solidTop, top};
        hole.secondEnd = {2, solidBottom, bottom};
        hole.created = {{1, solidTop, top}, {1, solidBottom, bottom}};
        hole.shared = {{3, solidSide, wall}};
        hole.openSide = {solidTop, solidBottom};
        // The same hole seen from below: the axis is reversed and the two ends trade places.
        enginestandin::FoundSetup upwards;
        upwards.direction = FRZAxis;
        upwards.axis = FRZAxis;
        upwards.depth = kThickness;
        upwards.firstEnd = {2, solidBottom, bottom};
        upwards.secondEnd = {2, solidTop, top};
        hole.setups = {upwards};

        enginestandin::FoundFeature child;
        child.id = 7;
        child.type = FEA_VIRTUAL_HOLE;
        child.volumeType = VOLUME_PROTRUSION;
        child.breakChainId = 3;
        child.apexCone = 1;
        // Parents are given by position in the list passed to Add, not by id: 0 is the hole, which
        // is later read back with id 1.
        child.parents = {0};
        enginestandin::Script::Instance().Add(body, {hole, child});

        // Cleared last, so that the codes belong to the test's own run.
        g_codes.clear();
        g_stopAt = -1;
        afr_register_notifications(Recording, nullptr);
    }
    // The script and the engine's state are shared by the whole process and would reach the next
    // test. The body and face handles are released before the base fixture takes the host down.
    void TearDown() override {
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        solid = MOD_BODY();
        solidTop = solidBottom = solidSide = top = bottom = wall = MOD_FACE();
        PartFixture::TearDown();
    }

    MOD_BODY solid;
    MOD_FACE solidTop, solidBottom, solidSide, top, bottom, wall;
};

TEST_F(ScriptedHole, NothingIsRecognisedWithoutASession) {
    MOD_BODY result;
    // A non-null dummy, so that the test can tell whether the call resets its output. It must not
    // be dereferenced or freed.
    FEAT_SET* set = reinterpret_cast<FEAT_SET*>(1);
    EXPECT_EQ(afr_recog_atomic_features(body.data(), result, set), 0);
    EXPECT_EQ(set, nullptr);
    EXPECT_TRUE(result.isNULL());
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(ScriptedHole, HoleIsReadBackThroughTheRecordsOfAWorkingCopy) {
    // The script was stated for body, yet recognition runs on a copy, so the stated faces have to
    // be carried over to their counterparts there.
    const MOD_BODY work = body.copy();
    ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
    MOD_BODY result;
    FEAT_SET* raw = nullptr;
    ASSERT_EQ(afr_recog_atomic_features(work.data(), result, raw), 2);
    // The caller owns the returned set, and the unique_ptr frees it even when a later assertion
    // leaves the test early.
    std::unique_ptr<FEAT_SET> set(raw);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(g_codes, (std::vector<int>{FRAFRCallBack.MessageCode(0), FRAFRCallBack.MessageCode(4),
                                         FRCommonCallBack.MessageCode(2), FRCommonCallBack.MessageCode(2),
                                         FRCommonCallBack.MessageCode(3)}));

    // The body less the hole's volume is the plate without its hole.
    ASSERT_TRUE(result.notNULL());
    // The plate is 0.1 * 0.06 * 0.01 = 6e-5. The hole takes pi * 1e-6, about 3.14e-6, which the
    // result has back; the original body stays as it was.
    EXPECT_NEAR(result.volume(), kLength * kWidth * kThickness, 1e-12);
    EXPECT_NEAR(body.volume(), kLength * kWidth * kThickness - M_PI * kRadius * kRadius * kThickness, 1e-12);

    ASSERT_EQ(set->num_feat(), 2);
    // afs_from_id searches by feature id and answers null for an unknown one, while get_afs takes
    // a position from 0. Here id 1 sits at position 0.
    AFS* afs = set->afs_from_id(1);
    ASSERT_NE(afs, nullptr);
    EXPECT_EQ(set->get_afs(0), afs);
    EXPECT_EQ(set->afs_from_id(99), nullptr);
    EXPECT_EQ(afs->identity(), 2);
    // The hole was stated with a radius and comes back as the circular kind of record. The bare
    // feature in StatedRemainingBodyIsHandedOutAsACopy does not.
    auto* circular = dynamic_cast<CIRCULAR_SHP_AFS*>(afs);
    ASSERT_NE(circular, nullptr);
    EXPECT_DOUBLE_EQ(circular->get_radius(), kRadius);
    EXPECT_EQ(afs->is_through(), 1);
    EXPECT_EQ(afs->is_blind(), 0);
    EXPECT_EQ(afs->is_negative_vol(), 1);
    // % is the dot product, which is 1 for two unit vectors when they point the same way; an axis
    // turned round would give -1.
    EXPECT_NEAR(afs->get_axis() % -FRZAxis, 1.0, 1e-15);
    EXPECT_NEAR(afs->get_depth(), kThickness, 1e-12);
    // The first centroid lies on the end where the hole is entered, at z = 0.01, and the second on
    // the opposite end at z = 0. Both sit on the hole's axis.
    EXPECT_NEAR(afs->get_centroid1().z(), kThickness, 1e-9);
    EXPECT_NEAR(afs->get_centroid1().x(), kLength / 2, 1e-9);
    EXPECT_NEAR(afs->get_centroid2().z(), 0.0, 1e-9);

    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->get_feature_id(), 1);
    EXPECT_EQ(feature->get_feature_type(), FEA_HOLE);
    EXPECT_EQ(feature->get_feature_sub_type(), FEA_THROUGH);
    EXPECT_EQ(feature->get_volume_type(), VOLUME_DEPRESSION);
    EXPECT_EQ(feature->get_brkchain_id(), 0);
    EXPECT_EQ(feature->get_solid(), solid);

    // End faces: the feature's own solid, and the faces of the copy they lie on.
    const MOD_FACE workTop = PlanarFace(work, FRZAxis, FRPosition(0, 0, kThickness));
    const MOD_FACE workWall = CylindricalFace(work);
    ASSERT_NE(feature->fir_end_feaface(), nullptr);
    EXPECT_EQ(feature->fir_end_feaface()->face(), solidTop);
    EXPECT_EQ(feature->fir_end_feaface()->GetModFace(), workTop);
    // The record must name the copy's face. Getting top here would mean that the stated face had
    // been passed through without being carried over.
    EXPECT_NE(feature->fir_end_feaface()->GetModFace(), top);
    EXPECT_EQ(feature->fir_end_feaface()->face_type(), 2);
    EXPECT_EQ(feature->sec_end_feaface()->face(), solidBottom);

    int created = 0;
    // The faces form a linked list ending in null. Counting the nodes by hand checks the stored
    // count against the list itself.
    for (FEA_FACE* node = feature->created_face(); node != nullptr; node = node->next()) {
        EXPECT_EQ(node->face_type(), 1);
        EXPECT_EQ(node->face().body(), solid);
        ++created;
    }
    EXPECT_EQ(created, feature->num_cr_faces());
    EXPECT_EQ(created, 2);
    ASSERT_EQ(feature->num_sh_faces(), 1);
    EXPECT_EQ(feature->shared_face()->GetModFace(), workWall);
    EXPECT_EQ(feature->shared_face()->next(), nullptr);

    MODENT_LIST openSide;
    EXPECT_EQ(afs->openside_feasldfaces(openSide), 2);
    EXPECT_EQ(afs->top_end_feasldface(), solidTop);
    EXPECT_EQ(afs->bottom_end_feasldface(), solidBottom);

    // The starting values differ from the expected ones, so a call that wrote nothing could not
    // pass.
    FEA_TYPE type = FEA_UNKNOWN;
    int subType = -1;
    VOLUME_TYPE volumeType = VOLUME_PROTRUSION;
    ASSERT_NE(afr_get_atomic_feattype(set.get(), 1, type, subType, volumeType), 0);
    EXPECT_EQ(type, FEA_HOLE);
    EXPECT_EQ(subType, FEA_THROUGH);
    EXPECT_EQ(volumeType, VOLUME_DEPRESSION);
    EXPECT_EQ(afr_get_atomic_feattype(set.get(), 99, type, subType, volumeType), 0);
    EXPECT_EQ(afr_get_atomic_featsolid(set.get(), 1), solid.data());
    EXPECT_EQ(afr_get_atomic_featsolid(set.get(), 99), nullptr);
    EXPECT_EQ(afr_get_atomic_featsolid(nullptr, 1), nullptr);
}

TEST_F(ScriptedHole, ParentsSetUpsAndRemoval) {
    // This time the engine works on the original body, so the faces read back can be compared
    // directly with top and bottom.
    ASSERT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
    MOD_BODY result;
    FEAT_SET* raw = nullptr;
    ASSERT_EQ(afr_recog_atomic_features(body.data(), result, raw), 2);
    std::unique_ptr<FEAT_SET> set(raw);
    AFS* hole = set->afs_from_id(1);
    AFS* child = set->afs_from_id(7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->get_feature()->get_brkchain_id(), 3);
    EXPECT_EQ(child->get_feature()->get_apex_cone(), 1);
    // No end faces were stated for the child, and such an end reads as null, which callers have to
    // allow for.
    EXPECT_EQ(child->get_feature()->fir_end_feaface(), nullptr);

    AFR_Lin_List parents;
    EXPECT_EQ(set->get_parent_afs_list(child, parents), 1);
    ASSERT_EQ(parents.num_entry(), 1);
    EXPECT_EQ(parents[0], hole);
    // The hole has no parents: the answer is 0 although the list still held an entry from the call
    // before.
    EXPECT_EQ(set->get_parent_afs_list(hole, parents), 0);

    // Turned upwards the ends swap; a direction the feature has no set-up for changes nothing.
    EXPECT_EQ(hole->orient_to_setup(FRXAxis), 0);
    EXPECT_NEAR(hole->get_axis() % -FRZAxis, 1.0, 1e-15);
    ASSERT_EQ(hole->orient_to_setup(FRZAxis), 1);
    EXPECT_NEAR(hole->get_axis() % FRZAxis, 1.0, 1e-15);
    EXPECT_EQ(hole->get_feature()->fir_end_feaface()->face(), solidBottom);
    EXPECT_EQ(hole->get_feature()->fir_end_feaface()->GetModFace(), bottom);
    // The downward direction was not stated as a set-up of its own, but the hole's original
    // orientation can still be restored after a turn.
    ASSERT_EQ(hole->orient_to_setup(-FRZAxis), 1);
    EXPECT_EQ(hole->get_feature()->fir_end_feaface()->face(), solidTop);
    // is_blind follows the feature's current subtype, so changing it on the feature shows at once
    // in the surrounding record.
    hole->get_feature()->set_subtype(FEA_BLIND);
    EXPECT_EQ(hole->is_blind(), 1);

    ASSERT_EQ(set->remove_afs(hole), 1);
    // Removal takes the record out of the set without destroying it, so the test now owns it. It
    // must stay alive here because the pointer is passed to remove_afs once more.
    std::unique_ptr<AFS> removed(hole);
    EXPECT_EQ(set->num_feat(), 1);
    EXPECT_EQ(set->afs_from_id(1), nullptr);
    EXPECT_EQ(set->remove_afs(hole), 0);
    EXPECT_EQ(set->get_parent_afs_list(child, parents), 0) << "a removed parent leaves the parent list";
}

TEST_F(ScriptedHole, CallbackAnsweringZeroStopsTheRun) {
    ASSERT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
    // This code comes after the first two in a full run, so the stop falls in the middle of the
    // work. Neither a set nor a body may be handed out then.
    g_stopAt = FRCommonCallBack.MessageCode(2);
    MOD_BODY result;
    FEAT_SET* set = nullptr;
    EXPECT_EQ(afr_recog_atomic_features(body.data(), result, set), 0);
    EXPECT_EQ(set, nullptr);
    EXPECT_TRUE(result.isNULL());
    EXPECT_EQ(g_codes.back(), FRCommonCallBack.MessageCode(2));
}

TEST_F(ScriptedHole, BodyWithoutStatementHasNoFeatures) {
    ASSERT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
    CComPtr<IModeler> modeler;
    ASSERT_EQ(CComPtr<IZanthec>(host.Application())->GetModeler(&modeler), S_OK);
    // A box that was never stated to the script. The engine is initialised, so the answer 0 comes
    // from the missing statement and not from a missing session.
    CComPtr<IBody2> other;
    ASSERT_EQ(modeler->CreateBox(0, 0, 0, 1, 1, 1, &other), S_OK);
    MOD_BODY result;
    FEAT_SET* set = nullptr;
    EXPECT_EQ(afr_recog_atomic_features(other, result, set), 0);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(afr_recog_atomic_features(nullptr, result, set), 0);
}

TEST_F(ScriptedHole, StatedRemainingBodyIsHandedOutAsACopy) {
    ASSERT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
    enginestandin::FoundFeature only;
    only.solid = solid;
    // Stating the same body again replaces the statement made in SetUp: one feature is found, not
    // two. The third argument states the remaining body outright.
    enginestandin::Script::Instance().Add(body, {only}, solid);
    MOD_BODY result;
    FEAT_SET* raw = nullptr;
    ASSERT_EQ(afr_recog_atomic_features(body.data(), result, raw), 1);
    std::unique_ptr<FEAT_SET> set(raw);
    // A different body with the same volume shows that the script's own solid is not handed out.
    EXPECT_NE(result, solid);
    EXPECT_NEAR(result.volume(), solid.volume(), 1e-15);
    EXPECT_EQ(set->get_afs(0)->identity(), 0);
    EXPECT_EQ(dynamic_cast<CIRCULAR_SHP_AFS*>(set->get_afs(0)), nullptr);
}

/// A recogniser of its own, as the real ones will be: one blind pocket in whatever body.
class OnePocket : public enginestandin::Recogniser {
public:
    explicit OnePocket(MOD_BODY solid) : m_solid(std::move(solid)) {}
    // Leaves the remaining body untouched, so the engine has to work it out from the pocket's
    // solid. Type and subtype keep their defaults, which the test reads back as a blind pocket.
    bool Recognise(const MOD_BODY&, std::vector<enginestandin::FoundFeature>& features, MOD_BODY&) override {
        enginestandin::FoundFeature pocket;
        pocket.solid = m_solid;
        pocket.axis = -FRZAxis;
        features = {pocket};
        return true;
    }

private:
    MOD_BODY m_solid;
};

TEST_F(ScriptedHole, AnotherRecogniserFillsTheSameRecords) {
    ASSERT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
    enginestandin::SetRecogniser(std::make_unique<OnePocket>(solid));
    MOD_BODY result;
    FEAT_SET* raw = nullptr;
    const int found = afr_recog_atomic_features(body.data(), result, raw);
    // Null brings the script back. This happens before the first assertion, so a failure cannot
    // leave the pocket recogniser in place.
    enginestandin::SetRecogniser(nullptr);
    ASSERT_EQ(found, 1);
    std::unique_ptr<FEAT_SET> set(raw);
    EXPECT_EQ(set->get_afs(0)->get_feature()->get_feature_type(), FEA_POCKET);
    EXPECT_EQ(set->get_afs(0)->is_blind(), 1);
    // The pocket's volume is filled in the remaining body.
    EXPECT_NEAR(result.volume(), kLength * kWidth * kThickness, 1e-12);
    // With the script back, the plate has its hole again.
    MOD_BODY again;
    FEAT_SET* second = nullptr;
    EXPECT_EQ(afr_recog_atomic_features(body.data(), again, second), 2);
    delete second;
}

TEST_F(ScriptedHole, LocalRecognitionFindsOnlyTheFeaturesOnTheListedFaces) {
    const MOD_BODY work = body.copy();
    ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
    const MOD_FACE workWall = CylindricalFace(work);
    ASSERT_TRUE(workWall.notNULL());
    AFRList<IFace*> faces;
    // The null entry checks that such faces are passed over. The list still has two entries at the
    // end, so the call does not tidy the caller's list.
    faces.push(nullptr).push(workWall.data());

    MOD_BODY result;
    FEAT_SET* raw = nullptr;
    ASSERT_EQ(afr_recog_local_atomic_features(work.data(), faces, result, raw, 1, 1), 1);
    std::unique_ptr<FEAT_SET> set(raw);
    ASSERT_EQ(set->num_feat(), 1);
    EXPECT_EQ(set->get_afs(0)->get_feature()->get_feature_id(), 1);
    EXPECT_EQ(set->get_afs(0)->get_feature()->get_feature_type(), FEA_HOLE);
    // The child was stated without faces, so nothing links it to the wall and it is left out, even
    // though its parent is found.
    EXPECT_EQ(set->afs_from_id(7), nullptr);
    EXPECT_NEAR(result.volume(), kLength * kWidth * kThickness, 1e-12);
    EXPECT_EQ(faces.num_entry(), 2);
}

TEST_F(ScriptedHole, LocalRecognitionWithoutAFaceOfTheBodyFindsNothing) {
    ASSERT_NE(afr_initialize(body.data(), "ZRV_KV_"), 0);
    MOD_BODY result;
    FEAT_SET* set = reinterpret_cast<FEAT_SET*>(1);
    const AFRList<IFace*> none;
    EXPECT_EQ(afr_recog_local_atomic_features(body.data(), none, result, set, 1, 1), 0);
    EXPECT_EQ(set, nullptr);

    // The hole's wall on its own solid is not a face of the plate.
    AFRList<IFace*> elsewhere;
    // This face does occur in the script's statement for the hole, but on the feature's solid. The
    // listed faces have to belong to the body being searched.
    elsewhere.push(solidSide.data());
    EXPECT_EQ(afr_recog_local_atomic_features(body.data(), elsewhere, result, set, 1, 1), 0);
    EXPECT_EQ(set, nullptr);
    EXPECT_TRUE(result.isNULL());
}

}  // namespace
