// The decisions the revolve recognisers share, on parts of the host stand-in: the axis of a set
// of faces, cut against boss seen from it, faces on their tool body, tool bodies from faces
// (by face deletion or knitted by the host), the host check that a revolved profile reproduces
// the feature, and the re-recognition of a feature's faces as a cut revolve.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "features/CIfrRevolveFeature.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/SurfaceClassification.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CIAFeat.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "recognition/interactive/TreeRerecognition.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ReferenceSolids.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using appcoretest::SameVolume;

constexpr double kPi = std::numbers::pi;
constexpr double kHoleRadius = 0.01;
constexpr double kHoleDepth = 0.012;

// The plane fit serves purely as a yes or no test; the fitted point and normal are thrown away.
bool IsPlane(const MOD_FACE& face) {
    FRPosition point;
    FRUnitVector normal;
    return FitPlaneToFace(face, point, normal);
}

// The kept entities belong to the given body and stay in the order all_faces lists them. Use the
// result with that same body, not with a copy of it.
MODENT_LIST FacesWhere(const MOD_BODY& body, const std::function<bool(const MOD_FACE&)>& keep) {
    MODENT_LIST all;
    MODENT_LIST kept;
    body.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i)
        if (keep(MOD_FACE(all[i]))) kept.add(all[i]);
    return kept;
}

class RevolveChecks : public appcoretest::InteractiveApiEnvironment {
protected:
    /// Opens the part and answers a copy of its working body.
    MOD_BODY Open(const kernel::Shape& shape, const std::wstring& title) {
        // The volume of the part as opened is kept as the reference that later results are
        // compared with.
        m_volume = OpenPart(shape, title);
        KVDocument* document = GetOrCreateApiDocument();
        // A null body is answered when there is no document, which the tests that check notNULL
        // turn into a clear failure.
        if (document == nullptr) return {};
        m_document = document;
        // A copy, so whatever a test does to its body leaves the document's working body as it
        // was.
        return document->m_WorkingBody.copy();
    }
    /// The blind hole's wall and floor (the floor is the planar face below the plate's top).
    static MODENT_LIST BlindHoleFaces(const MOD_BODY& body) {
        // Curved faces pass at once, which gives the wall. A planar face passes only if its point
        // lies at z = 0.02 - 0.012 = 0.008, the height of the floor; the plate's top at 0.02 does
        // not.
        return FacesWhere(body, [](const MOD_FACE& f) {
            if (!IsPlane(f)) return true;
            const FRPosition p = f.getPointOnFace();
            return std::fabs(p.z() - (0.02 - kHoleDepth)) < 1e-9;
        });
    }
    // Set by Open and meaningless before it, like the document below.
    double m_volume = 0.0;
    KVDocument* m_document = nullptr;
};

// The hole has radius 0.01 and depth 0.012 in a plate of 0.1 by 0.08 by 0.02, and its axis runs
// through x = 0.05, y = 0.04.
kernel::Shape BlindHole() { return testsupport::plateWithBlindHole(0.1, 0.08, 0.02, kHoleRadius, kHoleDepth); }

TEST_F(RevolveChecks, TheAxisOfTheFacesIsThatOfTheirTurnedFaces) {
    const MOD_BODY plate = Open(BlindHole(), L"Axis");
    ASSERT_TRUE(plate.notNULL());
    const MOD_BODY ball = testsupport::HostSolidPart(m_host, testsupport::sphere(0.02), L"Ball");
    ASSERT_TRUE(ball.notNULL());
    const MODENT_LIST wall = FacesWhere(plate, [](const MOD_FACE& f) { return !IsPlane(f); });
    const MODENT_LIST planes = FacesWhere(plate, IsPlane);
    MODENT_LIST sphere;
    ball.all_faces(sphere);
    struct Case {
        const char* name;
        MODENT_LIST faces;
        int rejectSpheres;
        int result;
    };
    // The result tells the failures apart: 0 for an empty list, -1 when no face is turned and -10
    // when a sphere is met while spheres are refused. The same sphere gives 1 once the flag is 0.
    const Case cases[] = {
        {"no faces", MODENT_LIST(), 0, 0},
        {"planes only", planes, 0, -1},
        {"the hole's wall", wall, 0, 1},
        {"a sphere while spheres are refused", sphere, 1, -10},
        {"a sphere", sphere, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The finder works on a copy, so the table's own list stays as it was.
        MODENT_LIST faces = c.faces;
        FRUnitVector direction;
        FRPosition point;
        EXPECT_EQ(FindRevolveAxisFromFaces(nullptr, faces, direction, point, c.rejectSpheres), c.result);
        // The axis itself is compared for the wall alone, since a sphere has no single axis. The
        // direction may point up or down, hence the absolute value, and the point may lie at any
        // height, so z is not compared.
        if (c.result == 1 && std::string(c.name) == "the hole's wall") {
            EXPECT_NEAR(std::fabs(direction.z()), 1.0, 1e-6);
            EXPECT_NEAR(point.x(), 0.05, 1e-6);
            EXPECT_NEAR(point.y(), 0.04, 1e-6);
        }
    }
}

TEST_F(RevolveChecks, ABoreLooksLikeACutAndAShaftLikeABoss) {
    const MOD_BODY plate = Open(BlindHole(), L"Bore");
    const MOD_BODY shaft = testsupport::HostSolidPart(
        m_host, testsupport::blockWithCylindricalBoss(0.1, 0.08, 0.02, kHoleRadius, 0.015), L"Shaft");
    ASSERT_TRUE(plate.notNULL() && shaft.notNULL());
    MODENT_LIST bore = FacesWhere(plate, [](const MOD_FACE& f) { return !IsPlane(f); });
    MODENT_LIST side = FacesWhere(shaft, [](const MOD_FACE& f) { return !IsPlane(f); });
    MODENT_LIST planes = FacesWhere(plate, IsPlane);
    // The wall together with planar faces must give the same answer as the wall by itself.
    MODENT_LIST boreAndPlanes = bore;
    boreAndPlanes.add(planes);
    FRVector axis(0, 0, 1);
    FRPosition point(0.05, 0.04, 0.0);
    // Read the answers with care: the cut check is false for a bore and true for a shaft, and the
    // boss check is the reverse. True thus means that the faces do not look like the kind being
    // asked about.
    EXPECT_FALSE(CheckCutRevolveDuality(nullptr, bore, axis, point));
    EXPECT_TRUE(CheckBossRevolveDuality(nullptr, bore, axis, point));
    EXPECT_TRUE(CheckCutRevolveDuality(nullptr, side, axis, point));
    EXPECT_FALSE(CheckBossRevolveDuality(nullptr, side, axis, point));
    // Planar faces never count.
    EXPECT_FALSE(CheckCutRevolveDuality(nullptr, boreAndPlanes, axis, point));
    // Planes alone and an empty list differ. With faces present but none of them turned the cut
    // check answers true, while an empty list gives false from both checks.
    EXPECT_TRUE(CheckCutRevolveDuality(nullptr, planes, axis, point));
    MODENT_LIST none;
    EXPECT_FALSE(CheckCutRevolveDuality(nullptr, none, axis, point));
    EXPECT_FALSE(CheckBossRevolveDuality(nullptr, none, axis, point));
}

TEST_F(RevolveChecks, TheToolBodyOfAHoleIsItsVolumeAndCarriesItsFaces) {
    MOD_BODY plate = Open(BlindHole(), L"Tool");
    ASSERT_TRUE(plate.notNULL());
    MODENT_LIST hole = BlindHoleFaces(plate);
    // The later volumes hold only if exactly the wall and the floor were picked.
    ASSERT_EQ(hole.num_ents(), 2);
    CInteractiveFeature feature(m_document->GetInteractiveFeatureManager());
    // About 3.77e-6, from pi * 0.01 * 0.01 * 0.012.
    const double holeVolume = kPi * kHoleRadius * kHoleRadius * kHoleDepth;

    MOD_BODY tool;
    // The 0 asks for the tool body of a cut. The faces are those of plate itself, and the tool
    // body comes back in a separate argument.
    ASSERT_EQ(feature.BuildRevolvedToolBody(plate, hole, 0, tool), 1);
    EXPECT_TRUE(SameVolume(holeVolume, tool.volume()));
    EXPECT_TRUE(SameVolume(m_volume, plate.volume())) << "the body keeps its faces";
    MODENT_LIST all;
    plate.all_faces(all);
    // Building the tool body must not leave deletion marks on the caller's faces, in addition to
    // keeping its volume.
    for (int i = 0; i < all.num_ents(); ++i) EXPECT_FALSE(HasDelFacesMark(MOD_FACE(all[i])));
    EXPECT_EQ(AreFacesOnToolBody(&feature, tool, hole), 1);
    // The limit of 0.019 lies just under the top at 0.02, so the hole's floor at 0.008 is left
    // out.
    MODENT_LIST top = FacesWhere(plate, [](const MOD_FACE& f) { return IsPlane(f) && f.getPointOnFace().z() > 0.019; });
    EXPECT_EQ(AreFacesOnToolBody(&feature, tool, top), 0) << "the plate's top is no face of the hole";
    MODENT_LIST none;
    // An empty list counts as not on the tool body, rather than as trivially true.
    EXPECT_EQ(AreFacesOnToolBody(&feature, tool, none), 0);

    // Taking the tool body out of a copy fills the hole; a boss's tool body must reduce.
    MOD_BODY filled = plate.copy();
    // With the flag at 0 the tool body is added to the part. The volume grows by that of the hole,
    // back to the solid block's 0.1 * 0.08 * 0.02 = 1.6e-4.
    EXPECT_EQ(feature.ApplyToolBody(tool, filled, 0), 1);
    EXPECT_TRUE(SameVolume(m_volume + holeVolume, filled.volume()));
    MOD_BODY apart = testsupport::HostSolidPart(
        m_host, testsupport::referenceTranslated(testsupport::cube(0.01), {1.0, 1.0, 1.0}), L"Apart");
    MOD_BODY far = plate.copy();
    // With the flag at 1 the tool body is taken away. The small cube was moved by 1.0 along each
    // axis, far outside the plate, so nothing can be removed and the call must answer 0.
    EXPECT_EQ(feature.ApplyToolBody(apart, far, 1), 0) << "a tool body that misses the part";

    // The host knits the faces of a closed body into a body of its own.
    MOD_BODY cube = testsupport::HostSolidPart(m_host, testsupport::cube(0.02), L"Knit");
    MODENT_LIST cubeFaces;
    cube.all_faces(cubeFaces);
    MOD_BODY knitted;
    ASSERT_EQ(feature.BuildBodyFromFacesInHost(cube, cubeFaces, knitted), 1);
    EXPECT_TRUE(SameVolume(0.02 * 0.02 * 0.02, knitted.volume()));
    MOD_BODY untouched;
    // Without faces the call answers 0 and leaves the output body null.
    EXPECT_EQ(feature.BuildBodyFromFacesInHost(cube, none, untouched), 0);
    EXPECT_TRUE(untouched.isNULL());
}

TEST_F(RevolveChecks, ASingleUseDeletionServesOneDeletionOnly) {
    MOD_BODY plate = Open(BlindHole(), L"Once");
    MODENT_LIST hole = BlindHoleFaces(plate);
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    // The controls are reached through a shared instance, so a flag left set would outlive this
    // test. The first deletion has to use it up.
    controls->SetDeleteFacesOnceFlag(1);
    CInteractiveFeature feature(m_document->GetInteractiveFeatureManager());
    MOD_BODY without;
    EXPECT_EQ(feature.DeleteFacesFromBody(plate, hole, without), 1);
    // Checked straight after the first deletion, before the second one could hide a flag that was
    // still set.
    EXPECT_EQ(controls->GetDeleteFacesOnceFlag(), 0);
    // Without the wall and the floor the plate closes to the full block of 1.6e-4.
    EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, without.volume()));
    MOD_BODY again;
    // The second deletion runs with the flag already at 0 and takes the host's body pointer
    // instead. The same face list can be used again because the first result went into a body of
    // its own.
    EXPECT_EQ(feature.DeleteFacesFromHostBody(plate.data(), hole, again), 1);
    EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, again.volume()));
    // A null host body is refused with 0.
    EXPECT_EQ(feature.DeleteFacesFromHostBody(nullptr, hole, again), 0);
}

TEST_F(RevolveChecks, ARevolvedProfileMustPutBackWhatTheToolBodyTookAway) {
    MOD_BODY plate = Open(BlindHole(), L"Check");
    MODENT_LIST hole = BlindHoleFaces(plate);
    CInteractiveFeature feature(m_document->GetInteractiveFeatureManager());
    MOD_BODY tool;
    // The tool body is what the check below weighs the revolved profile against, so it has to be
    // built first.
    ASSERT_EQ(feature.BuildRevolvedToolBody(plate, hole, 0, tool), 1);
    MOD_FACE profile;
    MOD_BODY sheet;
    double angle = 0.0;
    FRPosition point;
    FRVector axis;
    FRPosition centre1;
    FRPosition centre2;
    int full = 0;
    double fullAngle = 0.0;
    // This supplies the profile, axis, angle and first centre that every case below reuses; only
    // the angle and the boss flag are varied.
    ASSERT_EQ(RecognizeRevolveParamsFromFaces(plate, hole, profile, sheet, angle, point, axis, centre1, centre2, full,
                                              fullAngle),
              1);
    struct Case {
        const char* name;
        double angle;
        int boss;
        int result;
    };
    // Half a turn sweeps half of the hole's 3.77e-6, about 1.88e-6, so what was taken away is not
    // fully put back.
    const Case cases[] = {
        {"the full turn", angle, 0, 1},
        // Half the hole is put back: the part's volume changes.
        {"half a turn", kPi, 0, 0},
        // As a boss the tool body is taken out of the part and the revolve put in its place.
        {"the hole's volume as a boss", angle, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_BODY check = c.boss == 1 ? plate.copy() : plate.copy();
        // The plate has a hole where a boss would have material. Uniting it with the tool body
        // first makes the solid block, from which the same volume can then be taken out and
        // revolved back in.
        if (c.boss == 1) {
            ASSERT_EQ(check.unite(tool.copy()), 1);
        }
        // Measured after the union, so the boss case is compared with the filled block and not
        // with the plate that has the hole.
        const double before = check.volume();
        EXPECT_EQ(feature.CheckRevolvedBodyInHost(check, profile, axis, c.angle, centre1, tool, c.boss, 1), c.result);
        if (c.result == 1) {
            // A successful check must also leave the body it was given at its former volume.
            EXPECT_TRUE(SameVolume(before, check.volume()));
        }
    }
    // A boss whose tool body is the whole part leaves nothing behind.
    MOD_BODY whole = testsupport::HostSolidPart(m_host, testsupport::cube(0.02), L"Whole");
    MOD_BODY check = whole.copy();
    // The cube is passed both as the part and as the tool body, so taking the one from the other
    // leaves no body to revolve onto and the check answers 0.
    EXPECT_EQ(feature.CheckRevolvedBodyInHost(check, profile, axis, angle, centre1, whole, 1, 1), 0);
}

TEST_F(RevolveChecks, AHoleRecognisedAgainAsACutRevolveReplacesTheTargetsDescriptions) {
    MOD_BODY plate = Open(BlindHole(), L"Rerecognise");
    MODENT_LIST hole = BlindHoleFaces(plate);
    CInteractiveFeature target(m_document->GetInteractiveFeatureManager());
    // Two descriptions are put in beforehand. A count of 1 afterwards proves that both were
    // replaced, not that a third was added or just one exchanged.
    target.GetFeatureList().AddTail(new CIfrCutRevolveFeature);
    target.GetFeatureList().AddTail(new CIfrCutRevolveFeature);
    ASSERT_EQ(RerecognizeAsCutRevolve(hole, plate, target, KVFeatureCutExtrude), 1);
    ASSERT_EQ(target.GetFeatureList().GetCount(), 1);
    auto* revolve = dynamic_cast<CIfrCutRevolveFeature*>(target.GetFirstFeature());
    ASSERT_NE(revolve, nullptr);
    double angle = 0.0;
    revolve->GetRevolveAngle(angle);
    // A full turn, 2 * pi in radians.
    EXPECT_NEAR(angle, 6.2831853071796, 1e-9);

    // Planar faces give no axis to turn about, so this recognition has to fail.
    MODENT_LIST planes = FacesWhere(plate, IsPlane);
    CInteractiveFeature untouched(m_document->GetInteractiveFeatureManager());
    untouched.GetFeatureList().AddTail(new CIfrCutRevolveFeature);
    // The pointer is remembered so that the test can tell the very same description from an equal
    // one made anew. A failed recognition must leave the target's list untouched.
    KVFeature* kept = untouched.GetFirstFeature();
    EXPECT_EQ(RerecognizeAsCutRevolve(planes, plate, untouched, KVFeatureCutExtrude), 0);
    EXPECT_EQ(untouched.GetFirstFeature(), kept);
    EXPECT_EQ(untouched.GetFeatureList().GetCount(), 1);
}

TEST_F(RevolveChecks, OnlyRevolvesAndHolesAreRecognisedAgain) {
    MOD_BODY plate = Open(BlindHole(), L"Kinds");
    MODENT_LIST hole = BlindHoleFaces(plate);
    // Just a non-null address to start from, not an object to be used. It lets the last check show
    // that the function itself sets the result to null when it refuses.
    CObject* result = reinterpret_cast<CObject*>(&plate);
    // Kind 8 stands for neither a revolve nor a hole here, so the call is refused although the
    // faces themselves would make a good hole.
    EXPECT_EQ(RerecognizeAsRevolveOrHole(hole, plate, 8, plate, result), 0);
    EXPECT_EQ(result, nullptr);
}

TEST_F(RevolveChecks, AHoleTurnedAboutItsAxisIsKeptWithTheKindChosenInTheDialog) {
    MOD_BODY plate = Open(BlindHole(), L"AroundHole");
    const MODENT_LIST hole = BlindHoleFaces(plate);
    CUdfRecogMgr* repetition = m_document->GetUdfRecogMgr();
    ASSERT_NE(repetition, nullptr);
    struct Case {
        const char* name;
        int pageMode;
        bool dialog;
        int holeKind;
        int result;
    };
    // Recognition needs three things at once: page mode 0, an open dialog and a hole kind that is
    // not -1. Each failing row takes away just one of them.
    const Case cases[] = {
        {"a simple hole chosen in the dialog", 0, true, 0, 1},
        {"no hole kind chosen", 0, true, -1, 0},
        {"no dialog open", 0, false, 0, 0},
        // The older page keeps no hole kind.
        {"the recognition page is up", 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = c.dialog ? new CIAFeat : nullptr;
        if (dialog != nullptr) dialog->SetHoleKind(c.holeKind);
        m_document->GetInteractiveRecogMgr()->SetIAFeatDlg(dialog);
        // The feature is given a body but no faces; the hole reaches it through the selection kept
        // in the document's repetition manager.
        repetition->m_SelectionFaces = hole;
        g_pKVApp->SetPageMode(c.pageMode);
        CInteractiveFeature feature(m_document->GetInteractiveFeatureManager());
        feature.AssignWorkingBody(plate);
        // The body and this mode must be in place before the recognition call, which takes no
        // arguments.
        feature.SetUdfMode(1);
        EXPECT_EQ(feature.RecognizeRevolveAroundHole(), c.result);
        // Page mode, selection and dialog are shared state, so they are reset before the results
        // are examined and before the next case. What is read below must therefore be held by the
        // feature itself.
        g_pKVApp->SetPageMode(1);
        repetition->m_SelectionFaces = MODENT_LIST();
        m_document->GetInteractiveRecogMgr()->SetIAFeatDlg(nullptr);
        if (c.result == 1) {
            EXPECT_EQ(feature.GetType(), KVFeatureHole);
            // A hole removes material, so the boss flag stays 0.
            EXPECT_EQ(feature.GetBossFlag(), 0);
            EXPECT_NE(dynamic_cast<CIfrWizardHole*>(feature.GetFirstFeature()), nullptr);
            // The two bodies complement each other: the plate without its hole has 1.6e-4, and the
            // feature's solid has the hole's own 3.77e-6.
            EXPECT_TRUE(SameVolume(0.1 * 0.08 * 0.02, feature.GetBodyWithoutFeature().volume())) << "the hole filled";
            MOD_BODY solid;
            ASSERT_EQ(feature.GetFeatureSolid(solid), 1);
            EXPECT_TRUE(SameVolume(kPi * kHoleRadius * kHoleRadius * kHoleDepth, solid.volume()));
        } else {
            // A refused recognition leaves no half-made description in the feature.
            EXPECT_EQ(feature.GetFirstFeature(), nullptr);
        }
    }
}

}  // namespace
