// What the interactive hem asks of the engine, on real sheets opened in the host stand-in: the
// wall of a hem or a flange read as a rib of the sheet (its two faces the ends, the faces closing
// its edge the shell), the half-turn bends of a hem read as constant-radius fillets of either
// convexity, and the strip of a sheet that lies inside a box.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003;
constexpr double kFlange = 0.03, kHem = 0.02;
// The hem lies folded back over the top of the base at x = 0: its inner face looks down at the
// top of the base across the gap of twice the inner radius.
constexpr double kHemInner = kThickness + 2 * kRadius;
constexpr double kHemOuter = kHemInner + kThickness;

struct RibList {
    AFRList<FRRibFeature*> list;
    ~RibList() { RfrCleanupList(list); }
};

struct FilletList {
    AFRList<CflFeature*> features;
    AFRList<CflChain*> chains;
    ~FilletList() {
        CflDeleteChains(chains);
        CflDeleteFeatures(features);
    }
};

FRRibControls SheetWallControls(unsigned char sheetWalls) {
    FRRibControls controls;
    controls.SetMaxAllowedRibThickness(100.0);
    controls.SetMaxAllowedDraftAngle(0.5235987755983);
    controls.SetSuppressibleOnly(0);
    controls.SetSheetWallRibs(sheetWalls);
    return controls;
}

/// The controls that let a fillet turn by up to a whole turn less a little.
CflFilletControls WideFilletControls() {
    CflFilletControls controls;
    controls.SetMinCurvature(0.001);
    controls.SetDiffCurvature(0.001);
    controls.SetMaxAngleChain(2 * kPi - 0.1);
    controls.SetMaxAngleIsolated(2 * kPi - 0.1);
    controls.SetFilletTol(0.01);
    return controls;
}

class HemEngine : public modelertest::PartFixture {
protected:
    void OpenHemSheet(double radius = kRadius) {
        Open(testsupport::sheetWithFlangeAndHem(kLength, kWidth, kThickness, radius, kFlange, kHem));
    }
    /// The bend cylinder of the hem (behind x = 0) of the radius.
    MOD_FACE HemBend(double radius) const {
        return modelertest::FaceWhere(body, [&](const MOD_FACE& face) {
            FRPosition point;
            FRUnitVector axis;
            double r = 0.0;
            return face.get_analytic_cyl_params(point, axis, r) == 1 && std::fabs(r - radius) < 1e-9 &&
                   face.getPointOnFace().x() < 0.0;
        });
    }
};

TEST_F(HemEngine, TheWallOfASheetIsARibWithItsTwoFacesAsEnds) {
    OpenHemSheet();
    struct Case {
        const char* name;
        FRUnitVector normal;
        FRPosition point;
        int shell;    ///< the faces that close the wall's edge
        int support;  ///< the faces it stands on: its bend, on the concave side
    };
    const Case cases[] = {
        {"the hem's outer face", FRUnitVector(0, 0, 1), FRPosition(0.01, 0.02, kHemOuter), 3, 1},
        {"the hem's inner face", FRUnitVector(0, 0, -1), FRPosition(0.01, 0.02, kHemInner), 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MOD_FACE wall = modelertest::PlanarFace(body, c.normal, c.point);
        ASSERT_TRUE(wall.notNULL());
        AFRList<IFace*> faces;
        faces.add(static_cast<IFace*>(wall.data()));
        RibList ribs;
        RfrRecognizeRibsLocal(body.data(), faces, ribs.list, SheetWallControls(1));
        ASSERT_EQ(ribs.list.num_entry(), 1);
        FRRibFeature& rib = *ribs.list[0];
        ASSERT_EQ(rib.GetRibEndFaces().num_entry(), 2);
        EXPECT_EQ(MOD_FACE(rib.GetRibEndFaces()[0]), wall) << "the given face is the first end";
        EXPECT_NEAR(MOD_FACE(rib.GetRibEndFaces()[1]).planar_normal() % c.normal, -1.0, 1e-9);
        EXPECT_EQ(rib.GetRibShellFaces().num_entry(), c.shell);
        EXPECT_EQ(rib.GetRibSupportFaces().num_entry(), c.support);
        EXPECT_NEAR(rib.GetRibParam().GetRibThickness(), kThickness, 1e-9);
        EXPECT_NEAR(rib.GetRibParam().GetRibDraftAngle(), 0.0, 1e-9);
    }
    // The base runs into a bend at either end: a stretch of sheet between two bends is no wall.
    {
        const MOD_FACE base = modelertest::PlanarFace(body, FRUnitVector(0, 0, 1), FRPosition(0.05, 0.02, kThickness));
        AFRList<IFace*> faces;
        faces.add(static_cast<IFace*>(base.data()));
        RibList ribs;
        RfrRecognizeRibsLocal(body.data(), faces, ribs.list, SheetWallControls(1));
        EXPECT_EQ(ribs.list.num_entry(), 0);
    }
    // Without the switch the rib rules look for walls that stand on a support: a hem has none.
    const MOD_FACE outer = modelertest::PlanarFace(body, FRUnitVector(0, 0, 1), FRPosition(0.01, 0.02, kHemOuter));
    AFRList<IFace*> faces;
    faces.add(static_cast<IFace*>(outer.data()));
    RibList ribs;
    RfrRecognizeRibsLocal(body.data(), faces, ribs.list, SheetWallControls(0));
    EXPECT_EQ(ribs.list.num_entry(), 0);
}

TEST_F(HemEngine, AFaceAcrossAGapIsNoSheetWall) {
    // The hem's inner face looks down at the top of the base across air: only the hem's outer
    // face lies across the sheet from it.
    OpenHemSheet();
    const MOD_FACE inner = modelertest::PlanarFace(body, FRUnitVector(0, 0, -1), FRPosition(0.01, 0.02, kHemInner));
    AFRList<IFace*> faces;
    faces.add(static_cast<IFace*>(inner.data()));
    RibList ribs;
    RfrRecognizeRibsLocal(body.data(), faces, ribs.list, SheetWallControls(1));
    ASSERT_EQ(ribs.list.num_entry(), 1);
    EXPECT_NEAR(MOD_FACE(ribs.list[0]->GetRibEndFaces()[1]).getPointOnFace().z(), kHemOuter, 1e-9);
    // A sheet thicker than the controls allow is no wall.
    FRRibControls thin = SheetWallControls(1);
    thin.SetMaxAllowedRibThickness(0.001);
    RibList none;
    RfrRecognizeRibsLocal(body.data(), faces, none.list, thin);
    EXPECT_EQ(none.list.num_entry(), 0);
}

TEST_F(HemEngine, TheHalfTurnBendsOfAHemAreConstantRadiusFilletsOfEitherConvexity) {
    struct Case {
        const char* name;
        double innerRadius;
        double radius;
        int convexity;
    };
    const Case cases[] = {
        {"the outer bend of an open hem", kRadius, kRadius + kThickness, CFL_CONVEX},
        {"the inner bend of an open hem", kRadius, kRadius, CFL_CONCAVE},
        {"the inner bend of a closed hem", 5e-7, 5e-7, CFL_CONCAVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenHemSheet(c.innerRadius);
        const MOD_FACE bend = HemBend(c.radius);
        ASSERT_TRUE(bend.notNULL());
        AFRList<IFace*> faces;
        faces.add(static_cast<IFace*>(bend.data()));
        const CflFilletControls controls = WideFilletControls();
        CflInteractiveControls interactive;
        interactive.SetLocalPropagation(0);
        FilletList found;
        ASSERT_TRUE(CflRecognizeFilletsLocal(faces, found.features, &controls, &interactive).IsOk());
        ASSERT_EQ(found.features.num_entry(), 1);
        const auto* geometry = dynamic_cast<const CflConstEdgeFillet*>(found.features[0]->GetGeom());
        ASSERT_NE(geometry, nullptr);
        EXPECT_NEAR(geometry->GetRadius(), c.radius, 1e-12);
        EXPECT_NEAR(geometry->GetAngle(), kPi, 1e-6);
        EXPECT_EQ(geometry->GetConvexityKind(), c.convexity);
        // One spring edge on each side of the bend, each as long as the sheet is wide.
        const AFRList<ICoEdge*> first = found.features[0]->GetFeatureData()->GetSpringCoedges1();
        const AFRList<ICoEdge*> second = found.features[0]->GetFeatureData()->GetSpringCoedges2();
        ASSERT_EQ(first.num_entry(), 1);
        ASSERT_EQ(second.num_entry(), 1);
        EXPECT_NEAR(MOD_COEDGE(first[0]).edge().length(), kWidth, 1e-9);
        EXPECT_TRUE(CflChainChamfils(found.features, found.chains).IsOk());
        EXPECT_EQ(found.chains.num_entry(), 1);
        body = MOD_BODY();
    }
}

TEST_F(HemEngine, AHalfTurnIsRefusedUnderTheDefaultAngleLimits) {
    OpenHemSheet();
    const MOD_FACE bend = HemBend(kRadius + kThickness);
    ASSERT_TRUE(bend.notNULL());
    AFRList<IFace*> faces;
    faces.add(static_cast<IFace*>(bend.data()));
    FilletList found;
    EXPECT_FALSE(CflRecognizeFilletsLocal(faces, found.features, nullptr, nullptr).IsOk());
    EXPECT_EQ(found.features.num_entry(), 0);
}

TEST_F(HemEngine, TheStripOfASheetInsideABoxIsCutFromIt) {
    OpenHemSheet();
    const MOD_FACE top = modelertest::PlanarFace(body, FRUnitVector(0, 0, 1), FRPosition(0.05, 0.02, kThickness));
    ASSERT_TRUE(top.notNULL());
    const MOD_BODY sheet = top.make_sheet();
    ASSERT_TRUE(sheet.notNULL());
    // A box around a line across the sheet, 2 µm thick: a strip of the sheet 2 µm wide.
    FRBox box(FRPosition(0.05, 0.0, kThickness), FRPosition(0.05, kWidth, kThickness));
    box.offset(1e-6);
    MOD_BODY strip;
    ASSERT_NE(FRSheetUtil::GetBoxSheetIntersection(box, sheet, strip), 0);
    ASSERT_TRUE(strip.notNULL());
    ASSERT_EQ(strip.num_faces(), 1);
    EXPECT_NEAR(strip.face().area(), 2e-6 * kWidth, 1e-12);

    // A box beside the sheet, or none at all, gives nothing.
    MOD_BODY untouched;
    FRBox beside(FRPosition(0.05, 0.0, 0.5), FRPosition(0.06, 0.01, 0.6));
    EXPECT_EQ(FRSheetUtil::GetBoxSheetIntersection(beside, sheet, untouched), 0);
    EXPECT_EQ(FRSheetUtil::GetBoxSheetIntersection(FRBox(), sheet, untouched), 0);
    EXPECT_EQ(FRSheetUtil::GetBoxSheetIntersection(box, MOD_BODY(), untouched), 0);
    EXPECT_TRUE(untouched.isNULL());
}

}  // namespace
