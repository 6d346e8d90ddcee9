// Boss and cut extrude descriptions built from the engine's atomic features of real plates:
// a through hole, a boss and a blind pocket found by the engine's own recogniser, and a
// drafted boss and pocket whose records a test states. What the constructors choose (profile
// and end face, end condition, depth, draft, feature body), the extrusion each then creates
// in a plain plate, the own profile sketch of a blind feature the engine cannot give an end
// condition for, the fallback that finds no profile face, and the feature-count check.
#include "features/tests/FeatureTestSupport.h"

#include "core/KVAppLimits.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CSketch.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/host/ISketch.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Profile.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "tests/support/Fixtures.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using enginestandin::FoundFeature;
using modelertest::PlanarFace;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kRightAngle = 1.5707963267949;
constexpr double kDraft = 5 * kDegree;

constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
// The recognised plate: a hole at a quarter of the length, a boss standing in the middle
// and a pocket at three quarters.
constexpr double kHoleRadius = 0.005;
constexpr double kBossHeight = 0.015;
constexpr double kPocketDepth = 0.004;
// The drafted plate: a boss on a 0.02 x 0.02 foot and a pocket with a 0.02 x 0.03 opening,
// their walls drafted inward by kDraft.
constexpr double kDraftedBossHeight = 0.01;

kernel::Shape Rectangle(double x0, double y0, double x1, double y1, double z) {
    const kernel::ProfileLoop loop{kernel::LineSegment{{x0, y0, z}, {x1, y0, z}},
                                   kernel::LineSegment{{x1, y0, z}, {x1, y1, z}},
                                   kernel::LineSegment{{x1, y1, z}, {x0, y1, z}},
                                   kernel::LineSegment{{x0, y1, z}, {x0, y0, z}}};
    auto face = kernel::makeProfileFace(loop);
    if (!face) throw std::runtime_error(face.error().message);
    return *face;
}

kernel::Shape Plate() {
    auto plate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness);
    if (!plate) throw std::runtime_error(plate.error().message);
    return *plate;
}

kernel::Shape RecognisedPlate() {
    const kernel::Shape holeAndPocket =
        testsupport::plateWithHoleAndPocket(kLength, kWidth, kThickness, kHoleRadius, 0.02, 0.03, kPocketDepth);
    auto boss = kernel::makeBox({0.04, 0.02, kThickness}, 0.015, 0.02, kBossHeight);
    auto part = kernel::fuse(holeAndPocket, *boss);
    if (!part) throw std::runtime_error(part.error().message);
    return *part;
}

kernel::Shape DraftedBoss() {
    auto boss = kernel::extrudeBlind(Rectangle(0.04, 0.02, 0.06, 0.04, kThickness), {0, 0, 1}, kDraftedBossHeight,
                                     kernel::Draft{kDraft, false});
    if (!boss) throw std::runtime_error(boss.error().message);
    return *boss;
}

kernel::Shape DraftedPocket() {
    auto pocket = kernel::extrudeBlind(Rectangle(0.065, 0.015, 0.085, 0.045, kThickness), {0, 0, -1}, kPocketDepth,
                                       kernel::Draft{kDraft, false});
    if (!pocket) throw std::runtime_error(pocket.error().message);
    return *pocket;
}

kernel::Shape DraftedPlate() {
    auto withBoss = kernel::fuse(Plate(), DraftedBoss());
    auto part = kernel::cut(*withBoss, DraftedPocket());
    if (!part) throw std::runtime_error(part.error().message);
    return *part;
}

double VolumeOf(const kernel::Shape& shape) { return *kernel::volume(shape); }

/// The face is the planar face at height z whose normal runs along z (nz 1) or against it (-1).
::testing::AssertionResult IsFaceAt(const MOD_FACE& face, double z, double nz) {
    if (face.isNULL()) return ::testing::AssertionFailure() << "no face";
    const double normal = face.planar_normal().z();
    const double height = face.getPointOnFace().z();
    if (std::fabs(normal - nz) > 1e-9 || std::fabs(height - z) > 1e-9)
        return ::testing::AssertionFailure() << "face at z " << height << " with normal z " << normal;
    return ::testing::AssertionSuccess();
}

/// What a description holds after construction.
struct Held {
    MOD_FACE profile;
    MOD_FACE end;
    MOD_FACE upTo;
    MOD_BODY body;
    int draftFlag = -1;
    double faceAngle = -1.0;
    double depth = -1.0;
    int upToVertex = -1;
};

Held HeldBy(CIfrFaceExtrudeFeature& description) {
    Held held;
    description.GetStartFace(held.profile);
    description.GetEndFace(held.end);
    description.GetUpToFace(held.upTo);
    description.GetFeatureBody(held.body);
    description.GetDraftFlag(held.draftFlag);
    description.GetFaceAngle(held.faceAngle);
    description.GetDepth(held.depth);
    description.GetUpToVertex(held.upToVertex);
    return held;
}

/// A host whose active part is a plain plate with a document, in which the descriptions of
/// the features the engine found in another part (the source) are created.
class AtomicFeatureDescription : public ::testing::Test {
protected:
    void SetUp() override {
        KVDocument::m_bPerformFeatCountCheck = 1;
        KVDocument::m_bAllowFailedFeatureCreation = 0;
        testsupport::StartApplicationOnHost(host);
        SetMaximumDraft(89.9 * kDegree);
        g_pKVApp->GetAppLimits()->SetExtrudeFeatureMinimumDraftAngle(0.1 * kDegree);
    }

    void TearDown() override {
        set.reset();
        work = remaining = MOD_BODY();
        model = nullptr;
        document = nullptr;
        testsupport::StopApplication();
        // Cases of one test run one after another in the same host.
        host.ClearFailures();
        for (const wchar_t* title : {L"plate", L"source", L"boss solid", L"pocket solid"}) host.CloseDocument(title);
        enginestandin::Script::Instance().Clear();
        enginestandin::ResetEngine();
        CKVFeatureControls::DiscardInstance();
        m_switches.Restore();
    }

    static void SetMaximumDraft(double angle) { g_pKVApp->GetAppLimits()->SetExtrudeFeatureMaximumDraftAngle(angle); }

    /// The solid of a part of its own (the solid of a feature a test states).
    MOD_BODY SolidOf(const kernel::Shape& shape, const std::wstring& title) {
        return testsupport::HostSolidPart(host, shape, title);
    }

    /// Opens the source part; stated() gives the features of its body (empty: the engine's
    /// own recogniser answers). The number of features the engine found.
    int Recognise(const kernel::Shape& source, const std::function<std::vector<FoundFeature>()>& stated = {}) {
        auto opened = host.OpenPartFromShape(source, L"source");
        if (!opened.ok()) return -1;
        CComQIPtr<IPartDoc> part(opened->p);
        CComPtr<IBody2> hostBody;
        if (!part || part->GetBody(&hostBody) != S_OK) return -1;
        work = MOD_BODY(hostBody.p).copy();
        if (stated) enginestandin::Script::Instance().Add(work, stated());
        if (afr_initialize(work.data(), "ZRV_KV_") == 0) return -1;
        FEAT_SET* raw = nullptr;
        const int count = afr_recog_atomic_features(work.data(), remaining, raw);
        set.reset(raw);
        return count;
    }

    /// The plain plate becomes the active part, with its document.
    void OpenPlate() {
        auto opened = host.OpenPartFromShape(Plate(), L"plate");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
    }

    /// The first feature of the set of that sub type and volume type.
    AFS* Find(int subType, VOLUME_TYPE volume) const {
        for (int i = 0; set && i < set->num_feat(); ++i) {
            ATOMIC_FORM_FEATURE* feature = set->get_afs(i)->get_feature();
            if (feature->get_feature_sub_type() == subType && feature->get_volume_type() == volume)
                return set->get_afs(i);
        }
        return nullptr;
    }

    /// The description of the feature, as the creation pass holds it: in the document's list
    /// and the current feature.
    CIfrFaceExtrudeFeature* Describe(AFS* afs) {
        CIfrFaceExtrudeFeature* description = nullptr;
        if (afs->get_feature()->get_volume_type() == VOLUME_PROTRUSION) description = new CIfrBossExtrudeFeature(afs);
        else description = new CIfrCutExtrudeFeature(afs);
        document->GetFeatureList().AddTail(description);
        document->SetCurrentFeature(description);
        return description;
    }

    /// The drafted boss and pocket of the drafted plate, with their end records: the boss
    /// from first to second, the pocket likewise.
    std::vector<FoundFeature> DraftedFeatures(bool bossFromTop, bool pocketFromOpening) {
        const MOD_BODY boss = SolidOf(DraftedBoss(), L"boss solid");
        const MOD_BODY pocket = SolidOf(DraftedPocket(), L"pocket solid");
        const MOD_FACE bossTop = PlanarFace(boss, FRZAxis, FRPosition(0, 0, kThickness + kDraftedBossHeight));
        const MOD_FACE bossFoot = PlanarFace(boss, -FRZAxis, FRPosition(0, 0, kThickness));
        const MOD_FACE opening = PlanarFace(pocket, FRZAxis, FRPosition(0, 0, kThickness));
        const MOD_FACE floor = PlanarFace(pocket, -FRZAxis, FRPosition(0, 0, kThickness - kPocketDepth));
        EXPECT_TRUE(bossTop.notNULL() && bossFoot.notNULL() && opening.notNULL() && floor.notNULL());
        FoundFeature bossFeature =
            bossFromTop ? testsupport::TwoEndedFeature(boss, FEA_BLIND, VOLUME_PROTRUSION, FRZAxis, {2, bossTop, {}},
                                                       {1, bossFoot, {}})
                        : testsupport::TwoEndedFeature(boss, FEA_BLIND, VOLUME_PROTRUSION, FRZAxis, {2, bossFoot, {}},
                                                       {1, bossTop, {}});
        bossFeature.type = FEA_STEP;
        bossFeature.depth = kDraftedBossHeight;
        FoundFeature pocketFeature =
            pocketFromOpening ? testsupport::TwoEndedFeature(pocket, FEA_BLIND, VOLUME_DEPRESSION, -FRZAxis,
                                                             {2, opening, {}}, {1, floor, {}})
                              : testsupport::TwoEndedFeature(pocket, FEA_BLIND, VOLUME_DEPRESSION, -FRZAxis,
                                                             {2, floor, {}}, {1, opening, {}});
        pocketFeature.depth = kPocketDepth;
        return {bossFeature, pocketFeature};
    }

    double Volume() { return testsupport::HostPartVolume(model); }
    LONG FeatureCount() { return testsupport::HostFeatureCount(model); }
    std::wstring LastFeatureName() { return testsupport::LastHostFeatureName(model); }
    std::optional<hoststandin::ExtrusionRecord> LastExtrusion() {
        return host.ExtrusionOf(L"plate", LastFeatureName());
    }
    bool SketchOpen() {
        CComPtr<ISketch> sketch;
        return model->GetActiveSketch(&sketch) == S_OK && sketch;
    }

    hoststandin::HostController host;
    CComPtr<IModelDoc> model;
    KVDocument* document = nullptr;
    MOD_BODY work;
    MOD_BODY remaining;
    std::unique_ptr<FEAT_SET> set;

private:
    testsupport::SavedSwitches m_switches{&KVDocument::m_bPerformFeatCountCheck,
                                          &KVDocument::m_bAllowFailedFeatureCreation};
};

// The engine's recogniser finds the three features of the plate; each description is drawn
// from the end face its kind calls for and rebuilds its feature in a plain plate.
TEST_F(AtomicFeatureDescription, RecognisedHoleBossAndPocketAreDescribedAndRebuilt) {
    struct Case {
        const char* name;
        int subType;
        VOLUME_TYPE volume;
        int type;
        double profileZ, profileNz;
        bool hasEnd;
        double endZ, endNz;
        int endCondition, upToVertex;
        double depth;
        LONG hostEnd;
        int endConditionAfter;  // the cut's re-evaluation against the plate
        double volumeChange;
    };
    const double hole = std::numbers::pi * kHoleRadius * kHoleRadius * kThickness;
    const Case cases[] = {
        // A through cut without a break chain runs up to its vertex (end condition 2); the
        // plate has nothing beyond the hole's bottom, so the cut goes through it (1).
        {"through hole", FEA_THROUGH, VOLUME_DEPRESSION, KVFeatureCutExtrude, kThickness, 1, true, 0.0, -1, 2, 1,
         kThickness, hostapi::kEndThroughAll, 1, -hole},
        // Drawn from its foot on the plate, up by the engine's depth.
        {"boss", FEA_BLIND, VOLUME_PROTRUSION, KVFeatureBossExtrude, kThickness, -1, true, kThickness + kBossHeight,
         1, 0, 0, kBossHeight, hostapi::kEndBlind, 0, 0.015 * 0.02 * kBossHeight},
        // A blind cut keeps no end face; drawn from its opening down by its depth.
        {"blind pocket", FEA_BLIND, VOLUME_DEPRESSION, KVFeatureCutExtrude, kThickness, 1, false, 0.0, 0, 0, 0,
         kPocketDepth, hostapi::kEndBlind, 0, -0.02 * 0.03 * kPocketDepth},
    };
    ASSERT_EQ(Recognise(RecognisedPlate()), 3);
    ASSERT_NO_FATAL_FAILURE(OpenPlate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFS* afs = Find(c.subType, c.volume);
        ASSERT_NE(afs, nullptr);
        CIfrFaceExtrudeFeature* description = Describe(afs);
        const Held held = HeldBy(*description);
        EXPECT_EQ(description->GetType(), c.type);
        EXPECT_TRUE(IsFaceAt(held.profile, c.profileZ, c.profileNz));
        if (c.hasEnd) {
            EXPECT_TRUE(IsFaceAt(held.end, c.endZ, c.endNz));
        } else {
            EXPECT_TRUE(held.end.isNULL());
        }
        EXPECT_TRUE(held.upTo.isNULL());
        EXPECT_EQ(description->GetEndCondition(), c.endCondition);
        EXPECT_EQ(held.upToVertex, c.upToVertex);
        EXPECT_DOUBLE_EQ(held.depth, c.depth);
        EXPECT_EQ(held.draftFlag, 0);
        EXPECT_EQ(held.faceAngle, 0.0);
        EXPECT_EQ(description->HasOwnSketch(), 0);
        EXPECT_EQ(description->GetOwnSketch(), nullptr);
        // A cut holds the engine's solid itself, a boss nothing.
        if (c.volume == VOLUME_DEPRESSION) {
            EXPECT_TRUE(held.body == afs->get_feature()->get_solid());
        } else {
            EXPECT_TRUE(held.body.isNULL());
        }

        const double before = Volume();
        const LONG features = FeatureCount();
        ASSERT_EQ(description->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
        EXPECT_EQ(FeatureCount(), features + 2);  // the sketch, then the extrusion
        EXPECT_NEAR(Volume() - before, c.volumeChange, 1e-9 * std::fabs(c.volumeChange) + 1e-15);
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        EXPECT_EQ(extrusion->first.endCondition, c.hostEnd);
        if (c.hostEnd == hostapi::kEndBlind) {
            EXPECT_DOUBLE_EQ(extrusion->first.depth, c.depth);
        }
        EXPECT_FALSE(extrusion->first.draft);
        EXPECT_EQ(description->GetEndCondition(), c.endConditionAfter);
        EXPECT_EQ(std::wstring(description->GetName().GetString()), LastFeatureName());
        EXPECT_EQ(document->m_nErrorCode, 0);
    }
}

// Drafted walls: the engine's end-condition analysis draws each feature from its far end
// face, from where the walls widen, with the face's edge angle, up to the next face.
TEST_F(AtomicFeatureDescription, DraftedBossAndPocketCarryTheirWallsAngle) {
    struct Case {
        const char* name;
        VOLUME_TYPE volume;
        double profileZ, profileNz;
        bool endIsProfile;  // else no end face
        double directionZ;
        double volumeChange;
    };
    const Case cases[] = {
        // A step-type boss keeps the face its blind choice gave as its end face: the top.
        {"boss", VOLUME_PROTRUSION, kThickness + kDraftedBossHeight, 1, true, -1, VolumeOf(DraftedBoss())},
        // A pocket-type cut is not one of the blind types: no end face.
        {"pocket", VOLUME_DEPRESSION, kThickness - kPocketDepth, -1, false, 1, -VolumeOf(DraftedPocket())},
    };
    ASSERT_EQ(Recognise(DraftedPlate(), [&] { return DraftedFeatures(false, true); }), 2);
    ASSERT_NO_FATAL_FAILURE(OpenPlate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFS* afs = Find(FEA_BLIND, c.volume);
        ASSERT_NE(afs, nullptr);
        CIfrFaceExtrudeFeature* description = Describe(afs);
        const Held held = HeldBy(*description);
        EXPECT_TRUE(IsFaceAt(held.profile, c.profileZ, c.profileNz));
        if (c.endIsProfile) {
            EXPECT_TRUE(held.end == held.profile);
        } else {
            EXPECT_TRUE(held.end.isNULL());
        }
        EXPECT_EQ(description->GetEndCondition(), 2);
        EXPECT_EQ(held.upToVertex, 0);
        EXPECT_EQ(held.draftFlag, 1);
        // The walls meet the far end face at a right angle less the draft.
        EXPECT_NEAR(held.faceAngle, kRightAngle - kDraft, 1e-9);
        EXPECT_DOUBLE_EQ(held.depth, c.volume == VOLUME_PROTRUSION ? kDraftedBossHeight : kPocketDepth);

        const double before = Volume();
        ASSERT_EQ(description->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
        EXPECT_NEAR(Volume() - before, c.volumeChange, 1e-9 * std::fabs(c.volumeChange));
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        EXPECT_EQ(extrusion->first.endCondition, hostapi::kEndUpToNext);
        EXPECT_TRUE(extrusion->first.draft);
        EXPECT_TRUE(extrusion->first.draftOutward);
        EXPECT_NEAR(extrusion->first.draftAngle, kDraft, 1e-9);
        EXPECT_NEAR(extrusion->direction[2], c.directionZ, 1e-9);
    }
}

// With the walls' draft beyond the application's limits the engine gives no end condition:
// the description measures the feature between its end faces, extrudes the first one through
// a copy of the solid to find its profile face, and carries its own sketch of that face.
TEST_F(AtomicFeatureDescription, BlindFeatureWithoutEndConditionCarriesItsOwnProfileSketch) {
    struct Case {
        const char* name;
        VOLUME_TYPE volume;
        double profileZ, profileNz;  // the second end face, where the extrusion from the first ends
        double depth;
        int reverse;
        double directionZ;
        double volumeChange;  // the profile's outline by the depth: the draft is lost
    };
    const Case cases[] = {
        // Measured from its top down to its foot on the plate; extruded up from the foot.
        {"boss", VOLUME_PROTRUSION, kThickness, -1, kDraftedBossHeight, 0, 1, 0.02 * 0.02 * kDraftedBossHeight},
        // Measured from its floor up to its opening; the cut runs back down from the opening.
        {"pocket", VOLUME_DEPRESSION, kThickness, 1, kPocketDepth, 1, -1, -0.02 * 0.03 * kPocketDepth},
    };
    ASSERT_EQ(Recognise(DraftedPlate(), [&] { return DraftedFeatures(true, false); }), 2);
    ASSERT_NO_FATAL_FAILURE(OpenPlate());
    SetMaximumDraft(1 * kDegree);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFS* afs = Find(FEA_BLIND, c.volume);
        ASSERT_NE(afs, nullptr);
        ATOMIC_FORM_FEATURE* feature = afs->get_feature();
        CIfrFaceExtrudeFeature* description = Describe(afs);
        const Held held = HeldBy(*description);
        EXPECT_EQ(description->HasOwnSketch(), 1);
        ASSERT_NE(description->GetOwnSketch(), nullptr);
        EXPECT_TRUE(IsFaceAt(held.profile, c.profileZ, c.profileNz));
        EXPECT_TRUE(held.end == feature->sec_end_feaface()->face());
        EXPECT_DOUBLE_EQ(held.depth, c.depth);
        EXPECT_EQ(description->GetEndCondition(), 0);
        EXPECT_EQ(held.draftFlag, 0);
        EXPECT_EQ(held.faceAngle, 0.0);
        EXPECT_EQ(description->GetReverseFlag(), c.reverse);
        // The end face is selected at an interior point of it.
        const FRPosition upTo = description->GetUpToPoint();
        EXPECT_EQ(held.end.isOnFace(upTo, 1), 1) << upTo.x() << " " << upTo.y() << " " << upTo.z();
        // The sketch holds the profile face's outline on its plane.
        const CSketch* sketch = description->GetOwnSketch();
        EXPECT_EQ(sketch->GetEntities().GetCount(), 4);
        EXPECT_NEAR(sketch->GetNormal() % held.profile.planar_normal(), 1.0, 1e-12);
        EXPECT_NEAR(sketch->GetRootPoint().z(), c.profileZ, 1e-12);

        const double before = Volume();
        const LONG features = FeatureCount();
        ASSERT_EQ(description->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
        EXPECT_EQ(FeatureCount(), features + 3);  // the sketch's plane, the sketch, the extrusion
        EXPECT_NEAR(Volume() - before, c.volumeChange, 1e-9 * std::fabs(c.volumeChange));
        auto extrusion = LastExtrusion();
        ASSERT_TRUE(extrusion);
        EXPECT_EQ(extrusion->first.endCondition, hostapi::kEndBlind);
        EXPECT_DOUBLE_EQ(extrusion->first.depth, c.depth);
        EXPECT_NEAR(extrusion->direction[2], c.directionZ, 1e-9);
        EXPECT_FALSE(extrusion->first.draft);
        EXPECT_EQ(document->GetRefPlaneMgr()->m_bReverseDirection, 0);
    }
}

// When the fallback cannot measure the feature, or finds no face to draw it from, the
// description makes no sketch of an empty face: it keeps no profile and no own sketch, and
// its creation fails at the sketch step with nothing made.
TEST_F(AtomicFeatureDescription, FallbackWithoutAProfileFaceMakesNoSketchAndCreatesNothing) {
    struct Case {
        const char* name;
        VOLUME_TYPE volume;
        double depth;
    };
    const Case cases[] = {
        // No second end face: no direction between the end faces.
        {"boss without a second end face", VOLUME_PROTRUSION, kDraftedBossHeight},
        // Measured between the end faces of a box, but with no solid to extrude through.
        {"pocket without a solid", VOLUME_DEPRESSION, kPocketDepth},
    };
    const auto stated = [&] {
        std::vector<FoundFeature> features = DraftedFeatures(true, true);
        features[0].hasSecondEnd = false;
        const MOD_BODY box = testsupport::HostBox(host, 0.065, 0.015, 0.006, 0.085, 0.045, kThickness);
        features[1] = testsupport::TwoEndedFeature(MOD_BODY(), FEA_BLIND, VOLUME_DEPRESSION, -FRZAxis,
                                                   {2, PlanarFace(box, FRZAxis, FRPosition(0, 0, kThickness)), {}},
                                                   {1, PlanarFace(box, -FRZAxis, FRPosition(0, 0, 0.006)), {}});
        features[1].depth = kPocketDepth;
        return features;
    };
    ASSERT_EQ(Recognise(DraftedPlate(), stated), 2);
    ASSERT_NO_FATAL_FAILURE(OpenPlate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFS* afs = Find(FEA_BLIND, c.volume);
        ASSERT_NE(afs, nullptr);
        CIfrFaceExtrudeFeature* description = Describe(afs);
        const Held held = HeldBy(*description);
        EXPECT_EQ(description->HasOwnSketch(), 0);
        EXPECT_EQ(description->GetOwnSketch(), nullptr);
        EXPECT_TRUE(held.profile.isNULL());
        EXPECT_TRUE(held.end.isNULL());
        EXPECT_EQ(description->GetEndCondition(), 0);
        EXPECT_DOUBLE_EQ(held.depth, c.depth);
        EXPECT_TRUE(description->GetUpToPoint() == FRPosition(0, 0, 0));

        const double before = Volume();
        const LONG features = FeatureCount();
        document->m_nErrorCode = 0;
        EXPECT_EQ(description->CreateInModeller(), 0);
        EXPECT_EQ(FeatureCount(), features);
        EXPECT_FALSE(SketchOpen());
        EXPECT_DOUBLE_EQ(Volume(), before);
        EXPECT_EQ(document->m_nErrorCode, 1001) << "no face to sketch on";
        EXPECT_EQ(document->GetRefPlaneMgr()->m_bReverseDirection, 0);
    }
}

// The feature-count check on: a host that refuses the extrusion fails the creation, and the
// refusal sets no error code of its own, whether failed creations are allowed or not: the
// error code is what the steps before left, 0 after a profile sketch drawn on the face (its
// opening clears the code), the old code after an own sketch. A host that makes the
// extrusion while the count does not grow by one fails it with error 1004, or lets it
// succeed with error 0 when failed creations are allowed.
TEST_F(AtomicFeatureDescription, FeatureCountCheckAndHostRefusal) {
    struct Case {
        const char* name;
        VOLUME_TYPE volume;
        bool ownSketch;       // the drafted feature beyond the draft limits, else the recognised one
        const char* refused;  // the host call that refuses; null: the count seems to jump
        int allowFailed;
        int result;
        int error;  // 77 before the creation
    };
    const Case cases[] = {
        {"boss refused", VOLUME_PROTRUSION, false, "IModelDoc::InsertBossExtrusion", 0, 0, 0},
        {"boss refused, failures allowed", VOLUME_PROTRUSION, false, "IModelDoc::InsertBossExtrusion", 1, 0, 0},
        {"cut refused", VOLUME_DEPRESSION, false, "IModelDoc::InsertCutExtrusion", 0, 0, 0},
        {"cut refused, failures allowed", VOLUME_DEPRESSION, false, "IModelDoc::InsertCutExtrusion", 1, 0, 0},
        {"own-sketch boss refused", VOLUME_PROTRUSION, true, "IFeatureManager::CreateBossExtrusionFromStart", 0, 0,
         77},
        {"own-sketch cut refused", VOLUME_DEPRESSION, true, "IFeatureManager::CreateCutExtrusionFromStart", 0, 0, 77},
        {"boss miscounted", VOLUME_PROTRUSION, false, nullptr, 0, 0, 1004},
        {"boss miscounted, failures allowed", VOLUME_PROTRUSION, false, nullptr, 1, 1, 0},
        {"cut miscounted", VOLUME_DEPRESSION, false, nullptr, 0, 0, 1004},
        {"cut miscounted, failures allowed", VOLUME_DEPRESSION, false, nullptr, 1, 1, 0},
        {"own-sketch cut miscounted", VOLUME_DEPRESSION, true, nullptr, 0, 0, 1004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KVDocument::m_bAllowFailedFeatureCreation = c.allowFailed;
        if (c.ownSketch) ASSERT_EQ(Recognise(DraftedPlate(), [&] { return DraftedFeatures(true, false); }), 2);
        else ASSERT_EQ(Recognise(RecognisedPlate()), 3);
        ASSERT_NO_FATAL_FAILURE(OpenPlate());
        if (c.ownSketch) SetMaximumDraft(1 * kDegree);
        AFS* afs = Find(FEA_BLIND, c.volume);
        ASSERT_NE(afs, nullptr);
        CIfrFaceExtrudeFeature* description = Describe(afs);
        ASSERT_EQ(description->HasOwnSketch(), c.ownSketch ? 1 : 0);
        document->m_nErrorCode = 77;
        // The first count is the one before the extrusion: stopping it at the first feature
        // makes the count seem to jump.
        if (c.refused != nullptr) host.FailCall(c.refused, S_FALSE);
        else host.FailCall("IModelDoc::GetFirstFeature", S_FALSE, hoststandin::FailureMode::Once);
        const double before = Volume();
        EXPECT_EQ(description->CreateInModeller(), c.result);
        EXPECT_EQ(document->m_nErrorCode, c.error);
        // A refused extrusion makes nothing; a miscounted one was made all the same.
        const bool made = LastExtrusion().has_value();
        EXPECT_EQ(made, c.refused == nullptr);
        if (made) {
            EXPECT_GT(std::fabs(Volume() - before), 1e-7);
        } else {
            EXPECT_DOUBLE_EQ(Volume(), before);
        }
        EXPECT_EQ(document->GetRefPlaneMgr()->m_bReverseDirection, 0);
    }
}

}  // namespace
