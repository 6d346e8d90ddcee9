// The revolve descriptions, the revolve volume features and the reference axis on a plate in
// the host: the axis in its two modes, clones that keep every parameter (a two-way cut stays
// two-way), boss and cut revolves that add or remove exactly their volume on the side the axis
// turns them, and a reference axis that selects by name and leaves the history as it was when
// the host refuses a step.
#include "features/tests/FeatureTestSupport.h"

#include "features/CIfrRevolveFeature.h"
#include "features/CReferenceAxisFeature.h"
#include "features/CRevolveVolumeFeature.h"
#include "platform/host/ISketch.h"

#include <cmath>
#include <memory>

namespace {

using featuretest::PlateFixture;

constexpr double kPi = 3.14159265358979;
// The revolve axis: vertical through the middle of the plate.
const FRPosition kAxisPoint(0.05, 0.03, 0.0);
const FRUnitVector kUp(0.0, 0.0, 1.0);
constexpr double kInner = 0.01;
constexpr double kOuter = 0.02;

// The area of a ring sector times its height. A full turn of height 0.01 gives pi * (0.0004 -
// 0.0001) * 0.01, about 9.42e-6.
double RingVolume(double sweep, double height) { return sweep / 2 * (kOuter * kOuter - kInner * kInner) * height; }

// Supplies profiles for ring-shaped revolves, a point probe in cylindrical coordinates about the
// axis, and a check that no sketch was left open for editing.
class RevolveFeature : public PlateFixture {
protected:
    /// The face, in the plane through the axis at angle 0, of a box from inner to outer radius
    /// and from z0 to z1.
    MOD_FACE Profile(double z0, double z1) {
        // The box is 0.001 thick and has one side in the plane y = axis; that side, whose normal
        // is -y, becomes the profile. Each call replaces m_profileBody, so a test that needs an
        // earlier body must copy it first.
        m_profileBody = Box(kAxisPoint.x() + kInner, kAxisPoint.y(), z0, kAxisPoint.x() + kOuter, kAxisPoint.y() + 0.001, z1);
        return PlanarFace(m_profileBody, FRUnitVector(0, -1, 0), FRPosition(kAxisPoint.x() + kInner, kAxisPoint.y(), z0));
    }
    /// Where the point at the angle (about the axis), the radius and the height lies in the part.
    LONG Where(double angle, double radius, double z) {
        LONG state = 0;
        // Angles run from +x towards +y, which is the positive turn about kUp, and angle 0 is the
        // plane of the profile. Angle 0 with radius 0.015 is the point (0.065, 0.03).
        PartBody().data()->ClassifyPoint(kAxisPoint.x() + radius * std::cos(angle),
                                         kAxisPoint.y() + radius * std::sin(angle), z, &state);
        return state;
    }
    bool SketchOpen() {
        CComPtr<ISketch> sketch;
        // A sketch counts as open when the call succeeds and also yields an object; a successful
        // call with a null pointer means that none is being edited.
        return model->GetActiveSketch(&sketch) == S_OK && sketch;
    }

    // The body behind the face that Profile returned last. Tests also hand it to the features as
    // their profile sheet.
    MOD_BODY m_profileBody;
};

TEST_F(RevolveFeature, TheAxisComesFromTwoPointsInPointModeAndAsStoredOtherwise) {
    // The first pair is the input of the two-point mode, the second the axis expected from it.
    struct Case {
        FRPosition start, end;
        FRPosition point;
        FRVector direction;
    };
    // The direction has to come out normalised: in the second case the points differ by (3, 0, 0)
    // and the axis must be (1, 0, 0).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}, {0, 0, 1}},
        {{1, 2, 3}, {4, 2, 3}, {1, 2, 3}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The bodies can stay null since the feature is not created. It carries both descriptions
        // of the axis, and they disagree, so the answer shows which one is in use; this
        // constructor starts in two-point mode.
        CIfrBossRevolveFeature boss(MOD_BODY(), MOD_FACE(), MOD_BODY(), FRUnitVector(0, 1, 0), 1.0, FRPosition(7, 8, 9),
                                    c.start, c.end);
        FRPosition point;
        FRUnitVector direction;
        boss.GetAxis(point, direction);
        EXPECT_EQ(point, c.point);
        EXPECT_TRUE(FRVector(direction) == c.direction);
        // The switch must bring back the point (7, 8, 9) and direction (0, 1, 0) unchanged,
        // although GetAxis has already answered from the two points.
        ASSERT_EQ(boss.SetAxisMode(RevolveAxisByDirection), 1);
        boss.GetAxis(point, direction);
        EXPECT_EQ(point, FRPosition(7, 8, 9));
        EXPECT_TRUE(FRVector(direction) == FRVector(0, 1, 0));
        // A value that is neither mode is refused with 0 and leaves the mode as it was.
        EXPECT_EQ(boss.SetAxisMode(2), 0);
        EXPECT_EQ(boss.GetAxisMode(), RevolveAxisByDirection);
    }
}

TEST_F(RevolveFeature, ClonesKeepEveryParameter) {
    // Taken in a statement of its own because Profile also sets m_profileBody; inside the
    // constructor call below, the order of the arguments would be unspecified.
    const MOD_FACE profile = Profile(0.0, 0.01);
    CIfrCutRevolveFeature cut(m_profileBody, profile, m_profileBody, kUp, 2 * kPi / 3, kAxisPoint, 2 * kPi / 9, 1);
    // Stores points that do not describe the real axis, so that the clone's copy of them can be
    // told from its point and direction.
    cut.SetAxisPoints(FRPosition(1, 2, 3), FRPosition(4, 5, 6));
    CIfrFeature* raw = nullptr;
    ASSERT_EQ(cut.Clone(raw), 1);
    // The unique_ptr owns the clone; the cast pointer below is just a typed view of it.
    std::unique_ptr<CIfrFeature> owned(raw);
    auto* clone = dynamic_cast<CIfrCutRevolveFeature*>(raw);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSecondAngle(), 2 * kPi / 9);
    EXPECT_EQ(clone->IsFromProfileLoop(), 1);
    double angle = 0.0;
    clone->GetRevolveAngle(angle);
    EXPECT_EQ(angle, 2 * kPi / 3);
    FRPosition point;
    FRUnitVector direction;
    // The clone must still be in direction mode. From the stored points the axis would start at
    // (1, 2, 3) and run along (1, 1, 1) instead.
    clone->GetAxis(point, direction);
    EXPECT_EQ(point, kAxisPoint);
    EXPECT_TRUE(FRVector(direction) == FRVector(kUp));
    FRPosition start;
    FRPosition end;
    clone->GetAxisPoints(start, end);
    EXPECT_EQ(start, FRPosition(1, 2, 3));
    EXPECT_EQ(end, FRPosition(4, 5, 6));
    MOD_FACE face;
    clone->GetProfileFace(face);
    EXPECT_TRUE(face == profile);
    // The auxiliary body is the constructor's third argument, which is why a body was passed there
    // although this cut is never created.
    EXPECT_TRUE(clone->GetAuxiliaryBody() == m_profileBody);
    EXPECT_EQ(clone->GetType(), KVFeatureCutRevolve);
}

TEST_F(RevolveFeature, ATwoWayCutAndItsCloneRemoveTheSweepOnBothSidesOfTheProfile) {
    const double first = 2 * kPi / 3;  // 120 degrees along the axis's turn
    const double second = 2 * kPi / 9;  // 40 degrees the other way
    const double plate = Volume();
    // The profile reaches 0.001 beyond both faces of the plate, so the cut passes right through
    // and no face of the tool coincides with a face of the plate.
    CIfrCutRevolveFeature cut(MOD_BODY(), Profile(-0.001, 0.011), MOD_BODY(), kUp, first, kAxisPoint, second, 0);
    CIfrFeature* raw = nullptr;
    ASSERT_EQ(cut.Clone(raw), 1);
    std::unique_ptr<CIfrFeature> clone(raw);
    // The original is never created; the cut in the plate is the clone's work, so a lost second
    // angle would show in the volume.
    ASSERT_EQ(clone->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    // 120 and 40 degrees make a sweep of 160: RingVolume(8 * pi / 9, 0.01) is about 4.19e-6. The
    // parts of the profile outside the plate remove nothing, hence kThickness as the height.
    EXPECT_NEAR(Volume(), plate - RingVolume(first + second, kThickness), 1e-12);
    EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";
    // The volume would be the same with the two angles exchanged, so four points halfway between
    // the radii settle which side got which: the cut has to run from -40 to 120 degrees.
    const double r = (kInner + kOuter) / 2;
    EXPECT_EQ(Where(100.0 * kPi / 180, r, 0.005), hostapi::kPointOutside) << "inside the first angle";
    EXPECT_EQ(Where(-30.0 * kPi / 180, r, 0.005), hostapi::kPointOutside) << "inside the second angle";
    EXPECT_EQ(Where(-60.0 * kPi / 180, r, 0.005), hostapi::kPointInside) << "beyond the second angle";
    EXPECT_EQ(Where(130.0 * kPi / 180, r, 0.005), hostapi::kPointInside) << "beyond the first angle";
    EXPECT_FALSE(SketchOpen());
}

TEST_F(RevolveFeature, BossRevolvesAddTheirRingInBothAxisModes) {
    struct Case {
        const char* name;
        int mode;
        double angle;
    };
    const Case cases[] = {{"direction and point, a full turn", RevolveAxisByDirection, 2 * kPi},
                          {"two points, a quarter turn", RevolveAxisByPoints, kPi / 2}};
    // A running total: the second boss is added to the part the first one left, without a new
    // plate.
    double expected = Volume();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each boss sits on what the one before left, a layer higher.
        const double z0 = c.mode == RevolveAxisByDirection ? kThickness : 2 * kThickness;
        const MOD_FACE profile = Profile(z0, z0 + kThickness);
        std::unique_ptr<CIfrBossRevolveFeature> boss;
        // The constructor chooses the mode: with two extra points the feature works by points,
        // without them by point and direction.
        if (c.mode == RevolveAxisByDirection)
            boss = std::make_unique<CIfrBossRevolveFeature>(m_profileBody, profile, MOD_BODY(), kUp, c.angle, kAxisPoint);
        else
            boss = std::make_unique<CIfrBossRevolveFeature>(m_profileBody, profile, MOD_BODY(), kUp, c.angle, kAxisPoint,
                                                            FRPosition(kAxisPoint.x(), kAxisPoint.y(), z0),
                                                            FRPosition(kAxisPoint.x(), kAxisPoint.y(), z0 + 0.004));
        ASSERT_EQ(boss->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
        // The full turn adds about 9.42e-6 and the quarter after it about 2.36e-6.
        expected += RingVolume(c.angle, kThickness);
        EXPECT_NEAR(Volume(), expected, 1e-12);
        EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";
        if (c.mode == RevolveAxisByPoints) {
            // The probes at +45 and -45 degrees fix the sense of rotation; a quarter turned the
            // other way would have the same volume.
            EXPECT_EQ(Where(kPi / 4, 0.015, z0 + 0.005), hostapi::kPointInside) << "the quarter turns about the axis";
            EXPECT_EQ(Where(-kPi / 4, 0.015, z0 + 0.005), hostapi::kPointOutside);
        }
    }
}

TEST_F(RevolveFeature, VolumeRevolveFeaturesCreateTheirRevolveAndKeepTheirDataInClones) {
    const double plate = Volume();
    const MOD_FACE bossProfile = Profile(kThickness, 2 * kThickness);
    // A copy of the handle, because the next call of Profile replaces m_profileBody while the boss
    // still has to return this sheet at the end.
    const MOD_BODY bossSheet = m_profileBody;
    CBossRevolveFeature boss(nullptr, bossSheet, bossProfile, kUp, kPi, kAxisPoint);
    EXPECT_EQ(boss.IsGenericHoleChain(), 0);
    ASSERT_EQ(boss.CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    EXPECT_NEAR(Volume(), plate + RingVolume(kPi, kThickness), 1e-12);
    EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";

    CGenHolesChainFeature chain(MOD_BODY(), Profile(-0.001, 0.011), m_profileBody, kUp, kPi / 2, kAxisPoint, nullptr);
    EXPECT_EQ(chain.IsGenericHoleChain(), 1);
    int id = 0;
    chain.GetChainID(id);
    // -1 is what a chain reports until SetChainID has been called.
    EXPECT_EQ(id, -1);
    // Starts as a real box, so that the null found afterwards must have been put there by
    // GetFeatureSolid.
    MOD_BODY solid = Box(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(chain.GetFeatureSolid(solid), 1);
    EXPECT_TRUE(solid.isNULL()) << "the chain body, null as it was given";
    // Set before cloning and different from the initial -1, so the clone's id proves that it was
    // copied.
    chain.SetChainID(4);
    CFeature* raw = nullptr;
    ASSERT_EQ(chain.Clone(raw), 1);
    std::unique_ptr<CFeature> clone(raw);
    auto* copy = dynamic_cast<CGenHolesChainFeature*>(raw);
    ASSERT_NE(copy, nullptr);
    copy->GetChainID(id);
    EXPECT_EQ(id, 4);
    double angle = 0.0;
    copy->GetRevolveAngle(angle);
    EXPECT_EQ(angle, kPi / 2);
    // The clone is created, not the chain itself, so the cut also shows that the profile and the
    // axis were carried over.
    ASSERT_EQ(copy->CreateInModeller(), 1) << host.LastCreationFailure(L"plate");
    // The quarter cut takes the plate's ring and the lowest millimetre of the half-ring boss.
    EXPECT_NEAR(Volume(), plate + RingVolume(kPi, kThickness) - RingVolume(kPi / 2, kThickness + 0.001), 1e-12);
    EXPECT_EQ(PartBody().check(), 1) << "the rebuilt part is no valid solid";

    MOD_BODY sheet;
    // Asked for after creation: making the revolve must not use up or clear the stored sheet.
    ASSERT_EQ(boss.GetRevolveProfileSheet(sheet), 1);
    EXPECT_EQ(sheet.num_faces() >= 1, true);
    MOD_BODY none;
    // Built without any profile. It must answer 0 and leave the caller's body null.
    CBossRevolveFeature empty;
    EXPECT_EQ(empty.GetRevolveProfileSheet(none), 0);
    EXPECT_TRUE(none.isNULL());
}

TEST_F(RevolveFeature, AReferenceAxisSelectsByNameOnceCreated) {
    CReferenceAxisFeature axis(FRPosition(0.01, 0.01, 0.0), FRPosition(0.01, 0.01, 0.01), document);
    EXPECT_TRUE(FRVector(axis.GetDirection()) == FRVector(0, 0, 1));
    // Selection works through the name the host gave the axis, and there is none before creation.
    EXPECT_EQ(axis.Select(1), 0) << "nothing to select before creation";
    const LONG before = FeatureCount();
    ASSERT_EQ(axis.CreateInModeller(), 1);
    EXPECT_EQ(FeatureCount(), before + 2) << "the 3-D sketch of the two points and the axis";
    EXPECT_EQ(axis.IsCreated(), 1);
    // The name is read from the host after the axis was inserted; it has to be that of the axis,
    // the last feature, and not that of the sketch before it.
    EXPECT_EQ(axis.GetHostName(), LastFeatureName());
    EXPECT_EQ(axis.Select(1), 1);
    EXPECT_FALSE(SketchOpen());
}

TEST_F(RevolveFeature, ARefusedAxisStepLeavesTheHistoryAndTheEditingStateAsTheyWere) {
    // The two calls fail at different depths: the first while the 3-D sketch is being drawn, the
    // second when the sketch already stands in the history and has to be taken out again.
    for (const char* call : {"IModelDoc::CreateSketchPoint", "IModelDoc::InsertAxis"}) {
        SCOPED_TRACE(call);
        // Without this the refusal of the sketch point from the first round would still be set,
        // and the second round would never get as far as InsertAxis.
        host.ClearFailures();
        // S_FALSE passes the SUCCEEDED macro, so the feature has to notice the refusal by more
        // than a test for a failure code.
        host.FailCall(call, S_FALSE);
        CReferenceAxisFeature axis(FRPosition(0.01, 0.01, 0.0), FRPosition(0.01, 0.01, 0.01), document);
        const LONG before = FeatureCount();
        EXPECT_EQ(axis.CreateInModeller(), 0);
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_FALSE(SketchOpen()) << "3-D sketch editing is closed again";
        EXPECT_EQ(axis.IsCreated(), 0);
        EXPECT_EQ(axis.Select(1), 0);
    }
    // Lifts the last refusal so that the host calls made while the fixture shuts down are not
    // affected.
    host.ClearFailures();
}

}  // namespace

namespace {

// All unnamed namespaces of one source file are the same namespace, so the fixture and constants
// from above are visible here.
TEST_F(RevolveFeature, ARefusedRevolveReports1004AndLeavesTheHistoryAsItWas) {
    struct Case {
        const char* name;
        bool cut;
        int mode;
    };
    const Case cases[] = {{"boss, direction and point", false, RevolveAxisByDirection},
                          {"boss, two points", false, RevolveAxisByPoints},
                          {"cut, direction and point", true, RevolveAxisByDirection},
                          {"cut, two points", true, RevolveAxisByPoints}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut starts 0.001 below the plate and the boss on its top face, so both would change
        // the part if the host accepted them.
        const double z0 = c.cut ? -0.001 : kThickness;
        const MOD_FACE profile = Profile(z0, z0 + 0.012);
        const FRPosition start(kAxisPoint.x(), kAxisPoint.y(), z0);
        const FRPosition end(kAxisPoint.x(), kAxisPoint.y(), z0 + 0.004);
        std::unique_ptr<CIfrFeature> revolve;
        // Covers both constructors of each kind. For the cut, the trailing 0.0 and 0 are the
        // second angle and the profile-loop flag; with two points in their place it works by
        // points.
        if (c.cut && c.mode == RevolveAxisByDirection)
            revolve = std::make_unique<CIfrCutRevolveFeature>(MOD_BODY(), profile, MOD_BODY(), kUp, kPi, kAxisPoint, 0.0, 0);
        else if (c.cut)
            revolve = std::make_unique<CIfrCutRevolveFeature>(MOD_BODY(), profile, MOD_BODY(), kUp, kPi, kAxisPoint, start, end);
        else if (c.mode == RevolveAxisByDirection)
            revolve = std::make_unique<CIfrBossRevolveFeature>(m_profileBody, profile, MOD_BODY(), kUp, kPi, kAxisPoint);
        else
            revolve = std::make_unique<CIfrBossRevolveFeature>(m_profileBody, profile, MOD_BODY(), kUp, kPi, kAxisPoint,
                                                               start, end);
        const LONG features = FeatureCount();
        const double volume = Volume();
        document->m_nErrorCode = 0;
        // Only the revolve call itself is refused. Whatever was drawn for it before has succeeded
        // by then and must be removed, or the feature count would be higher.
        host.FailCall(c.cut ? "IFeatureManager::FeatureRevolveCut" : "IFeatureManager::FeatureRevolve", S_FALSE);
        EXPECT_EQ(revolve->CreateInModeller(), 0);
        // Lifted before the checks, since these also query the host, and before the next round
        // builds its own revolve.
        host.ClearFailures();
        EXPECT_EQ(document->m_nErrorCode, 1004);
        EXPECT_EQ(FeatureCount(), features) << host.DescribeHistory(L"plate");
        EXPECT_NEAR(Volume(), volume, 1e-15);
        EXPECT_FALSE(SketchOpen());
    }
}

}  // namespace
