// The feature base and the engine-record branch: defaults, state, atomic-feature and face
// copies, clones, the base feature factory, and the plain and thicken descriptions.
#include "features/tests/FeatureTestSupport.h"

#include "features/CFeature.h"
#include "features/CIfrFeature.h"
#include "features/ProfileFaceChecks.h"
#include "geometry/AFR_Lin_List.h"
#include "tests/support/Fixtures.h"

namespace {

using featuretest::PlateFixture;

// KVFeature's own answers: it creates nothing yet reports 1 from CreateInModeller, so a 1 there
// does not prove that a host feature exists.
TEST(FeatureBase, NewFeatureHasTheDefaultsAndLeavesWhatItDoesNotSupport) {
    KVFeature separator;
    EXPECT_EQ(separator.GetType(), KVFeatureGeneric);
    EXPECT_EQ(std::wstring(separator.GetName().GetString()), L"Untitled");
    EXPECT_EQ(separator.IsSuperseded(), 0);
    EXPECT_EQ(separator.IsPatternInstance(), 0);
    // Starting at -1 means a getter that writes nothing cannot pass for one that answers 0.
    int selfCreate = -1;
    separator.GetSelfCreate(selfCreate);
    EXPECT_EQ(selfCreate, 0);
    EXPECT_EQ(separator.m_iStageTag, 0);
    EXPECT_EQ(separator.m_bInteractivePass, 1);
    EXPECT_EQ(separator.CreateInModeller(), 1);
    // The object's own address serves as a recognisable non-null marker and is not dereferenced
    // here. The base call must return 0 and leave the marker in place, whereas CFeature, tested
    // below, also returns 0 but clears the pointer.
    AFS* afs = reinterpret_cast<AFS*>(&separator);
    EXPECT_EQ(separator.GetAtomicFeature(afs), 0);
    EXPECT_EQ(afs, reinterpret_cast<AFS*>(&separator));
    separator.SetName(CString(L""));
    EXPECT_TRUE(separator.GetName().IsEmpty());
    // The value 7 shows that the flag is kept as the integer given, not reduced to 0 or 1.
    separator.SetSuperseded(7);
    EXPECT_EQ(separator.IsSuperseded(), 7);
}

TEST(FeatureBase, EngineRecordStateDecidesSelfCreation) {
    CFeature feature;
    EXPECT_TRUE(feature.GetName().IsEmpty());
    EXPECT_EQ(CVolumeFeature().m_iStageTag, KVStageVolume);
    struct Case {
        int state;
        int selfCreate;
    };
    // Only state 1 lets the record create itself; state 2 is non-zero as well but still answers 0,
    // so the state cannot be treated as a boolean.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{0, 0}}) {
        feature.SetState(c.state);
        int selfCreate = -1;
        feature.GetSelfCreate(selfCreate);
        EXPECT_EQ(selfCreate, c.selfCreate) << c.state;
        EXPECT_EQ(feature.GetState(), c.state);
    }
    EXPECT_EQ(feature.HasAtomicFeature(nullptr), 0);
    AFS* afs = reinterpret_cast<AFS*>(&feature);
    EXPECT_EQ(feature.GetAtomicFeature(afs), 0);
    EXPECT_EQ(afs, nullptr);
}

class EngineRecords : public PlateFixture {};

// The target comes first and the source second, and a null source is refused with 0. The target
// starts with one face and the source has two, so a count of 2 proves replacement; appending would
// give 3.
TEST_F(EngineRecords, CopyReplacesTheTargetsAtomicFeaturesAndFaces) {
    CFeature source;
    CFeature target;
    MODENT_LIST faces;
    body.all_faces(faces);
    MODENT_LIST first;
    first.push(faces[0]);
    first.push(faces[1]);
    source.AddFeatureFaces(first);
    MODENT_LIST old;
    old.push(faces[5]);
    target.AddFeatureFaces(old);
    EXPECT_EQ(CFeature::CopyAtomicFeatureData(&target, nullptr), 0);
    ASSERT_EQ(CFeature::CopyAtomicFeatureData(&target, &source), 1);
    MODENT_LIST copied;
    target.GetFeatureFaces(copied);
    ASSERT_EQ(copied.num_ents(), 2);
    EXPECT_EQ(copied[0], faces[0]);
    EXPECT_EQ(copied[1], faces[1]);
}

// The clone carries over type, name and solid, but its CreateInModeller answers 0, unlike the
// plain KVFeature.
TEST_F(EngineRecords, CloneOfABaseFeatureIsAPlainRecordThatCannotCreateItself) {
    CBaseFeature* base = nullptr;
    ASSERT_EQ(document->CreateBaseFeatureObject(base), 1);
    ASSERT_NE(base, nullptr);
    MOD_BODY solid;
    // Before a solid is set the getter answers 0; after SetFeatureSolid the clone's getter answers
    // 1 and yields the same body.
    EXPECT_EQ(base->GetFeatureSolid(solid), 0);
    base->SetFeatureSolid(body);
    base->SetType(KVFeatureImportedBody);
    base->SetName(CString(L"Base"));
    AFS* afs = nullptr;
    EXPECT_EQ(base->GetAtomicFeature(afs), 0);
    CFeature* clone = nullptr;
    ASSERT_EQ(base->Clone(clone), 1);
    EXPECT_EQ(clone->GetRuntimeClass(), base->GetRuntimeClass());  // both answer KVObject's
    EXPECT_EQ(clone->GetType(), KVFeatureImportedBody);
    EXPECT_EQ(std::wstring(clone->GetName().GetString()), L"Base");
    ASSERT_EQ(clone->GetFeatureSolid(solid), 1);
    EXPECT_TRUE(solid == body);
    EXPECT_EQ(clone->CreateInModeller(), 0);
    EXPECT_EQ(clone->m_iStageTag, 0);
    // Both objects belong to the caller here: neither the clone nor the base feature is put in the
    // document's feature list.
    delete clone;
    delete base;
}

TEST_F(EngineRecords, PlainDescriptionCreatesNothingAndClonesPlain) {
    const LONG features = FeatureCount();
    CIfrFeature plain;
    EXPECT_EQ(plain.CreateInModeller(), 1);
    EXPECT_EQ(FeatureCount(), features);
    CIfrFeatureBossThicken thicken(body);
    CIfrFeature* clone = nullptr;
    ASSERT_EQ(thicken.Clone(clone), 1);
    // Starts at 0 so that the 1 expected below can only come from the clone, which keeps the base
    // flag although it loses the thicken type.
    int baseFlag = 0;
    clone->GetBaseFlag(baseFlag);
    EXPECT_EQ(baseFlag, 1);
    EXPECT_EQ(dynamic_cast<CIfrFeatureBossThicken*>(clone), nullptr);
    delete clone;
    // Two thickens of one body hold copies of their own.
    auto* first = new CIfrFeatureCutThicken(body);
    CIfrFeatureCutThicken second(body);
    // The first goes before the second is read, so a body shared between them would show up as a
    // lost volume below.
    delete first;
    EXPECT_GT(second.GetThickenBody().volume(), 0.0);
    EXPECT_FALSE(second.GetThickenBody() == body);
}

TEST_F(EngineRecords, BossThickenAddsItsSolidAndCountsOneFeature) {
    // The switch is process-wide; the fixture's TearDown restores the saved value.
    KVDocument::m_bPerformFeatCountCheck = 1;
    // 77 is a marker: a successful thicken must leave the document's error code untouched.
    document->m_nErrorCode = 77;
    const double before = Volume();
    CIfrFeatureBossThicken thicken(Box(0.02, 0.02, kThickness, 0.03, 0.03, kThickness + 0.001));
    EXPECT_EQ(thicken.CreateInModeller(), 1);
    EXPECT_EQ(document->m_nErrorCode, 77);
    // The box measures 0.01 by 0.01 by 0.001 and stands on the plate's top face, so it adds its
    // full volume of 1e-7.
    EXPECT_NEAR(Volume() - before, 1e-7, 1e-13);
}

TEST_F(EngineRecords, CutThickenRemovesItsSolid) {
    KVDocument::m_bPerformFeatCountCheck = 0;
    document->m_nErrorCode = 77;
    const double before = Volume();
    // The box lies within the plate, from 0.009 up to the top at 0.01, so the whole 1e-7 is
    // removed.
    CIfrFeatureCutThicken thicken(Box(0.02, 0.02, kThickness - 0.001, 0.03, 0.03, kThickness));
    EXPECT_EQ(thicken.CreateInModeller(), 1);
    EXPECT_EQ(document->m_nErrorCode, 77);
    EXPECT_NEAR(before - Volume(), 1e-7, 1e-13);
}

TEST_F(EngineRecords, ARefusedThickenIsReportedUnlessFailedCreationsAreAllowed) {
    struct Case {
        const char* name;
        int countCheck;
        int allowFailed;
        int result;
        int error;
    };
    // A cut thicken of a solid far from the part removes nothing: the host refuses it.
    for (const Case c : {Case{"no check", 0, 0, 0, 1004}, Case{"check", 1, 0, 0, 1004}, Case{"allowed", 1, 1, 1, 0}}) {
        SCOPED_TRACE(c.name);
        KVDocument::m_bPerformFeatCountCheck = c.countCheck;
        KVDocument::m_bAllowFailedFeatureCreation = c.allowFailed;
        // Unlike a success, a refusal writes the code in each case: 1004 when it is reported, 0
        // when failed creations are allowed. Neither equals 77, so an untouched code would fail.
        document->m_nErrorCode = 77;
        const double before = Volume();
        CIfrFeatureCutThicken thicken(Box(1.0, 1.0, 1.0, 1.01, 1.01, 1.01));
        EXPECT_EQ(thicken.CreateInModeller(), c.result);
        EXPECT_EQ(document->m_nErrorCode, c.error);
        EXPECT_NEAR(Volume(), before, 1e-9);
    }
}

/// The planar face of the body whose normal is z-ward (up 1) or against it (-1) at height z.
MOD_FACE HorizontalFaceAt(const MOD_BODY& body, double z, int up) {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        FRPosition point;
        FRUnitVector normal;
        // A result of 0 means the face has no plane to compare, so it is skipped.
        if (face.get_analytic_plane_params(point, normal) == 0) continue;
        // On a horizontal plane every point has the same z, so whichever point the engine returns
        // gives the face's height. The first match wins.
        if (std::fabs(normal.z() - up) < 1e-9 && std::fabs(point.z() - z) < 1e-9) return face;
    }
    // A null face means no match; callers check notNULL before using it.
    return {};
}

TEST_F(EngineRecords, ProfileFacesAreDisjointUnlessTheirSlabsAlongTheFirstNormalMeet) {
    // A boss 4 mm high: the slab of the block's top face (10 mm up) reaches the boss's top.
    const MOD_BODY part =
        testsupport::HostSolidPart(host, testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.004),
                                   L"LowBoss");
    ASSERT_TRUE(part.notNULL());
    const MOD_FACE bossTop = HorizontalFaceAt(part, 0.024, 1);
    const MOD_FACE blockTop = HorizontalFaceAt(part, 0.02, 1);
    const MOD_FACE bottom = HorizontalFaceAt(part, 0.0, -1);
    ASSERT_TRUE(bossTop.notNULL() && blockTop.notNULL() && bottom.notNULL());
    struct Case {
        const char* name;
        std::vector<MOD_FACE> faces;
        int disjoint;
    };
    // The first face's normal sets the sweep direction for all, so order matters. Block top first
    // sweeps up: 20 to 30 mm and 0 to 10 mm stay apart. Bottom first sweeps down: 0 to -10, 20 to
    // 10 and 24 to 14 mm, where the last two overlap, so checking only the first pair would miss
    // it. An empty list answers 0, a single face 1.
    const Case cases[] = {
        {"no face", {}, 0},
        {"one face", {bossTop}, 1},
        {"boss top over the block top", {bossTop, blockTop}, 0},
        {"block top and the bottom, swept up", {blockTop, bottom}, 1},
        {"an overlap after a disjoint pair", {bottom, blockTop, bossTop}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODENT_LIST faces;
        for (const MOD_FACE& face : c.faces) faces.add(face);
        EXPECT_EQ(CheckProfileFacesDisjoint(faces, 0), c.disjoint);
    }
}

}  // namespace
