// The face classifier and its fits on faces of real solids opened in the host stand-in.
#include "modeler/ConeTorusFit.h"
#include "modeler/ExtrusionRevolutionFit.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SimGeomTolerance.h"
#include "modeler/SurfaceClassification.h"
#include "modeler/tests/ClassifyFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using classifytest::PartFixture;

class SurfaceClassificationTest : public PartFixture {
protected:
    // Turns the classifier's raw output pointer into an owned one. The caller's earlier
    // description is deleted by the reset, so raw pointers taken from it must not be used after a
    // second call.
    int Classify(const MOD_FACE& face, std::unique_ptr<CSimGeomSurface>& description) {
        EXPECT_TRUE(face.notNULL());
        // The start value is no valid object, so the classifier has to overwrite it on every path,
        // with null if it finds nothing. If it were left, the unique_ptr would try to delete
        // address 1.
        CSimGeomSurface* surface = reinterpret_cast<CSimGeomSurface*>(0x1);
        const int code = RecognizeFaceGeometry(face, 1, surface);
        description.reset(surface);
        return code;
    }
    int Classify(mil_surf_type kind, std::unique_ptr<CSimGeomSurface>& description) {
        return Classify(FaceOfKind(kind), description);
    }
};

// One row of the table test. The solid is a function, so it is built only when its row runs, after
// Open has dealt with the previous one.
struct FaceCase {
    std::string name;
    std::function<kernel::Shape()> solid;
    mil_surf_type kind;  // of the layer, to pick the face
    int code;            // of the classifier
    int type;            // of the description
};

TEST_F(SurfaceClassificationTest, FacesOfRealSolidsGetTheirClassifierCodes) {
    // The kind alone does not decide the code: cylinder and cone share MIL_CONE_FAMILY, and three
    // rows share MIL_TO_BE_CLASSIFIED yet end in 1, 6 and 7. For the sphere and the torus, code
    // and type are swapped: 4 and 5 against 5 and 4.
    const FaceCase cases[] = {
        {"plane", [] { return classifytest::Box(0.04, 0.03, 0.02); }, MIL_PLANE, 1, 1},
        {"plane the host calls a spline", [] { return classifytest::SplineBox(0.04, 0.03, 0.02); },
         MIL_TO_BE_CLASSIFIED, 1, 1},
        {"cylinder", [] { return classifytest::Cylinder(0.02, 0.05); }, MIL_CONE_FAMILY, 2, 2},
        {"cone", [] { return classifytest::Cone(0.03, 0.01, 0.04); }, MIL_CONE_FAMILY, 3, 3},
        {"sphere", [] { return classifytest::Sphere(0.025); }, MIL_SPHERE, 4, 5},
        {"torus", [] { return classifytest::Torus(0.04, 0.01); }, MIL_TORUS, 5, 4},
        {"extrusion", [] { return classifytest::EllipticCylinder(0.03, 0.02, 0.05); }, MIL_TO_BE_CLASSIFIED, 6, 6},
        {"revolution", [] { return classifytest::Spheroid(0.03, 0.02); }, MIL_TO_BE_CLASSIFIED, 7, 7},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.solid());
        std::unique_ptr<CSimGeomSurface> description;
        EXPECT_EQ(Classify(c.kind, description), c.code);
        // Must stop the test here, since the next line dereferences the description.
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->GetType(), c.type);
    }
}

TEST_F(SurfaceClassificationTest, HostPlaneParametersAreReadOnlyForADescription) {
    Open(classifytest::Box(0.04, 0.03, 0.02));
    // Two faces of the box have a normal along z; the sign picks the upper one, at z = 0.02.
    const MOD_FACE top = FaceWhere([](const MOD_FACE& face) {
        FRPosition point;
        FRUnitVector normal;
        return face.get_analytic_plane_params(point, normal) && normal.z() > 0.5;
    });
    // Choosing the face reads plane parameters too, so the log is cleared afterwards; otherwise
    // those calls could be counted against the classifier.
    host.ClearCallLog();
    CSimGeomSurface* surface = nullptr;
    // With 0 as second argument the classifier returns the code alone and allocates nothing. A
    // plane known to the host needs neither its parameters nor a surface evaluation for that.
    EXPECT_EQ(RecognizeFaceGeometry(top, 0, surface), 1);
    EXPECT_EQ(surface, nullptr);
    EXPECT_EQ(host.CallCount("ISurface::GetPlaneParameters"), 0u);
    EXPECT_EQ(host.CallCount("ISurface::Evaluate"), 0u);

    ASSERT_EQ(RecognizeFaceGeometry(top, 1, surface), 1);
    // Takes ownership before the checks that may leave the test early; plane below only borrows
    // the object.
    std::unique_ptr<CSimGeomSurface> owned(surface);
    EXPECT_EQ(host.CallCount("ISurface::GetPlaneParameters"), 1u);
    auto* plane = dynamic_cast<CSimGeomPlanarSurface*>(surface);
    ASSERT_NE(plane, nullptr);
    FRPosition point;
    FRUnitVector normal;
    ASSERT_TRUE(plane->GetPlaneData(point, normal));
    EXPECT_NEAR(point.z(), 0.02, 1e-12);
    // The sign is left open, because the description's normal need not point the same way as the
    // one used to choose the face.
    EXPECT_NEAR(std::fabs(normal.z()), 1.0, 1e-12);
}

TEST_F(SurfaceClassificationTest, CylinderGivesItsAxisRadiusAndOutwardFlag) {
    struct Case {
        std::string name;
        std::function<kernel::Shape()> solid;
        unsigned char outward;
    };
    // Both solids have the same axis and radius, so only the flag can tell the two surface
    // orientations apart.
    const Case cases[] = {
        {"surface normals away from the axis", [] { return classifytest::Cylinder(0.02, 0.05); }, 1},
        {"surface normals towards the axis", [] { return classifytest::MirroredCylinder(0.02, 0.05); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.solid());
        std::unique_ptr<CSimGeomSurface> description;
        ASSERT_EQ(Classify(MIL_CONE_FAMILY, description), 2);
        auto* cylinder = dynamic_cast<CSimGeomCylindricalSurface*>(description.get());
        ASSERT_NE(cylinder, nullptr);
        FRPosition axisPoint;
        FRVector radiusVector;
        FRUnitVector axis;
        // 9 is neither of the two flag values, so a flag that was not written would show.
        unsigned char outward = 9;
        ASSERT_TRUE(cylinder->GetCylinderData(axisPoint, radiusVector, axis, outward));
        EXPECT_EQ(outward, c.outward);
        // The radius is not stored as a number here: it is the length of a vector perpendicular to
        // the axis, and % is the dot product that checks the right angle.
        EXPECT_NEAR(radiusVector.len(), 0.02, 1e-9);
        EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
        EXPECT_NEAR(radiusVector % axis, 0.0, 1e-9);
        // Any point on the axis is a valid axis point, so only x and y are checked and the height
        // is left open.
        EXPECT_NEAR(axisPoint.x(), 0.0, 1e-9);
        EXPECT_NEAR(axisPoint.y(), 0.0, 1e-9);
        FRUnitVector direction;
        FRPosition point;
        // The second argument is the classifier's code, 2 for a cylinder. The lookup hands back
        // the description's own values, hence the exact comparison.
        ASSERT_TRUE(GetSurfaceAxis(description.get(), 2, direction, point));
        EXPECT_EQ(direction, axis);
        EXPECT_EQ(point, axisPoint);
    }
}

TEST_F(SurfaceClassificationTest, ConeGivesAPositiveAxisAndTheSineAndCosineOfItsHalfAngle) {
    Open(classifytest::Cone(0.03, 0.01, 0.04));
    std::unique_ptr<CSimGeomSurface> description;
    ASSERT_EQ(Classify(MIL_CONE_FAMILY, description), 3);
    auto* cone = dynamic_cast<CSimGeomConicalSurface*>(description.get());
    ASSERT_NE(cone, nullptr);
    FRPosition axisPoint;
    FRVector radiusVector;
    FRUnitVector axis;
    double first = 0.0, second = 0.0;
    unsigned char outward = 9;
    ASSERT_TRUE(cone->GetConeData(axisPoint, radiusVector, axis, first, second, outward));
    // Unlike the cylinder's, the cone's axis has a settled sign: its z component is positive, so
    // no absolute value is taken here.
    EXPECT_NEAR(axis.z(), 1.0, 1e-9);
    // The radius falls by 0.02 over a height of 0.04, so the tangent is 0.5, the half angle about
    // 26.57°, the sine about 0.447 and the cosine about 0.894.
    const double halfAngle = std::atan2(0.02, 0.04);
    EXPECT_NEAR(std::fabs(first), std::sin(halfAngle), 1e-6);
    EXPECT_NEAR(std::fabs(second), std::cos(halfAngle), 1e-6);
    EXPECT_EQ(outward, 1);
    EXPECT_GT(second, 0.0);  // signed by the outward flag
    EXPECT_NEAR(radiusVector % axis, 0.0, 1e-9);
    EXPECT_NEAR(axisPoint.x(), 0.0, 1e-9);
    EXPECT_NEAR(axisPoint.y(), 0.0, 1e-9);
    // The radius at the axis point's height.
    EXPECT_NEAR(radiusVector.len(), 0.03 - axisPoint.z() * std::tan(halfAngle), 1e-6);
}

TEST_F(SurfaceClassificationTest, SphereIsCode4WhileItsDescriptionIsType5) {
    Open(classifytest::Sphere(0.025));
    std::unique_ptr<CSimGeomSurface> description;
    ASSERT_EQ(Classify(MIL_SPHERE, description), 4);
    ASSERT_EQ(description->GetType(), 5);
    FRPosition centre;
    double radius = 0.0;
    unsigned char outward = 9;
    // The cast is used without a null check because the type was asserted to be 5 just before.
    ASSERT_TRUE(dynamic_cast<CSimGeomSphericalSurface*>(description.get())->GetSphereData(centre, radius, outward));
    EXPECT_NEAR(centre.distance(FRPosition()), 0.0, 1e-9);
    EXPECT_NEAR(radius, 0.025, 1e-9);
    EXPECT_EQ(outward, 1);
    // A sphere has a centre but no axis direction. The lookup still returns true and writes the
    // point only, so a caller must not read the direction after code 4.
    const FRUnitVector untouched(0, 1, 0);
    FRUnitVector direction = untouched;
    FRPosition point(1, 1, 1);
    ASSERT_TRUE(GetSurfaceAxis(description.get(), 4, direction, point));
    EXPECT_EQ(point, centre);
    EXPECT_EQ(direction, untouched);
    // The lookup expects the classifier's code, not the description's type. 5 is the sphere's type
    // but the torus's code, so it does not match this object.
    EXPECT_FALSE(GetSurfaceAxis(description.get(), 5, direction, point));
}

TEST_F(SurfaceClassificationTest, TorusGivesItsSpineAndRadiiWithCode5AndType4) {
    Open(classifytest::Torus(0.04, 0.01));
    std::unique_ptr<CSimGeomSurface> description;
    ASSERT_EQ(Classify(MIL_TORUS, description), 5);
    ASSERT_EQ(description->GetType(), 4);
    FRPosition centre;
    FRUnitVector axis;
    double major = 0.0, minor = 0.0;
    unsigned char outward = 9;
    ASSERT_TRUE(
        dynamic_cast<CSimGeomToroidalSurface*>(description.get())->GetTorusData(centre, axis, major, minor, outward));
    EXPECT_NEAR(centre.distance(FRPosition()), 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-6);
    EXPECT_NEAR(major, 0.04, 1e-6);
    EXPECT_NEAR(minor, 0.01, 1e-6);
    EXPECT_EQ(outward, 1);  // the accepted offset was negative
    FRUnitVector direction;
    FRPosition point;
    // The mirror image of the sphere: code 5 finds the axis, while the torus's own type number 4
    // is taken for a sphere's code and refused.
    EXPECT_TRUE(GetSurfaceAxis(description.get(), 5, direction, point));
    EXPECT_FALSE(GetSurfaceAxis(description.get(), 4, direction, point));
}

TEST_F(SurfaceClassificationTest, RightExtrusionHasItsProfileNormalAndNoRulingAngle) {
    Open(classifytest::EllipticCylinder(0.03, 0.02, 0.05, FRUnitVector(0, 1, 1)));
    std::unique_ptr<CSimGeomSurface> description;
    ASSERT_EQ(Classify(MIL_TO_BE_CLASSIFIED, description), 6);
    FRUnitVector direction;
    // Starts at 1.0 because a start value of 0 would pass the check below even if nothing were
    // written.
    double angle = 1.0;
    ASSERT_TRUE(dynamic_cast<CSimGeomExtrudeSurface*>(description.get())->GetExtrudeData(direction, angle));
    EXPECT_NEAR(std::fabs(direction % FRUnitVector(0, 1, 1)), 1.0, 1e-6);
    // The ruling may run with or against the direction, so an angle of 0 can also come out as π;
    // the smaller of the angle and π minus it covers both.
    EXPECT_NEAR(std::fmin(angle, M_PI - angle), 0.0, 1e-6);
}

TEST_F(SurfaceClassificationTest, SurfaceOfRevolutionGivesTheAxisOfItsCircles) {
    Open(classifytest::Spheroid(0.03, 0.02));
    const MOD_FACE face = FaceOfKind(MIL_TO_BE_CLASSIFIED);
    std::unique_ptr<CSimGeomSurface> description;
    ASSERT_EQ(Classify(face, description), 7);
    FRUnitVector axis;
    FRPosition point;
    // This axis comes from the lookup with code 7, while the type's own GetAxis gives none. The
    // point's height is left open, so only its x and y are checked below.
    ASSERT_TRUE(GetSurfaceAxis(description.get(), 7, axis, point));
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-6);
    EXPECT_NEAR(point.x(), 0.0, 1e-6);
    EXPECT_NEAR(point.y(), 0.0, 1e-6);

    CSimGeomSurface* revolved = nullptr;
    // This entry point looks for a surface of revolution only and reports it with the same code 7
    // as the full classifier. The caller owns the result here too.
    ASSERT_EQ(RecognizeRevolvedFaceGeometry(face, 1, revolved), 7);
    std::unique_ptr<CSimGeomSurface> owned(revolved);
    ASSERT_NE(revolved, nullptr);
    EXPECT_EQ(revolved->GetType(), 7);
}

TEST_F(SurfaceClassificationTest, RevolutionOnlyVariantLeavesTheOutputAloneWhenItFindsNone) {
    Open(classifytest::Box(0.04, 0.03, 0.02));
    // The revolution-only function does not write its output when it finds nothing, whereas
    // RecognizeFaceGeometry sets it to null. A caller must therefore initialise the pointer or go
    // by the returned code. This marker must never be deleted.
    CSimGeomSurface* const sentinel = reinterpret_cast<CSimGeomSurface*>(0x1);
    CSimGeomSurface* surface = sentinel;
    EXPECT_EQ(RecognizeRevolvedFaceGeometry(FaceOfKind(MIL_PLANE), 1, surface), 0);
    EXPECT_EQ(surface, sentinel);
}

TEST_F(SurfaceClassificationTest, NearlyCircularEllipticCylinderIsACylinderOnlyWithinATenthOfAPercent) {
    struct Case {
        double ratio;
        int code;
    };
    // With a ratio of 0.9997 the radii are 0.03 and 0.029991, which differ by 0.03 %, so the face
    // counts as a cylinder. At 0.99 they differ by 1 %, and it stays a general extrusion.
    for (const Case& c : {Case{0.9997, 2}, Case{0.99, 6}}) {
        SCOPED_TRACE(c.ratio);
        Open(classifytest::EllipticCylinder(0.03, 0.03 * c.ratio, 0.05));
        std::unique_ptr<CSimGeomSurface> description;
        EXPECT_EQ(Classify(MIL_TO_BE_CLASSIFIED, description), c.code);
    }
}

TEST_F(SurfaceClassificationTest, CylinderOfRadiusAboveAMillionIsNoCylinder) {
    Open(classifytest::Cylinder(2e6, 1.0));
    const MOD_FACE side = FaceOfKind(MIL_CONE_FAMILY);
    FRPosition axisPoint;
    FRVector radiusVector;
    FRUnitVector axis;
    unsigned char outward = 0;
    // The layer still files the face under MIL_CONE_FAMILY; it is the fit that refuses a radius of
    // 2 million, although the shape is an exact cylinder.
    EXPECT_FALSE(FitCylinderToFace(side, axisPoint, radiusVector, axis, outward));
    std::unique_ptr<CSimGeomSurface> description;
    // Only code 2 is ruled out; which other code the face gets is left open.
    EXPECT_NE(Classify(side, description), 2);
}

TEST_F(SurfaceClassificationTest, FaceWhoseSurfaceCannotBeEvaluatedIsNothing) {
    Open(classifytest::Cylinder(0.02, 0.05));
    host.FailCall("ISurface::Evaluate", E_FAIL);
    std::unique_ptr<CSimGeomSurface> description;
    // A failed evaluation ends as "nothing recognised", with code 0 and a null description, and
    // not as a guess from the kind the layer reports.
    EXPECT_EQ(Classify(MIL_CONE_FAMILY, description), 0);
    EXPECT_EQ(description, nullptr);
    // The first failure is lifted before the next is set, so the missing parameter box is tested
    // on its own.
    host.ClearFailures();
    host.FailCall("IFace::GetUVBounds", E_FAIL);
    EXPECT_EQ(Classify(MIL_CONE_FAMILY, description), 0);
    EXPECT_EQ(description, nullptr);
    CSimGeomSurface* surface = reinterpret_cast<CSimGeomSurface*>(0x1);
    // Called directly because the helper would already fail the test on a null face. The output is
    // set to null for this input as well.
    EXPECT_EQ(RecognizeFaceGeometry(MOD_FACE(), 1, surface), 0);
    EXPECT_EQ(surface, nullptr);
}

TEST(SurfaceAxisTest, CodesWithoutAnAxisAndMismatchedTypesGiveNone) {
    const CSimGeomPlanarSurface plane(FRPosition(), FRUnitVector(0, 0, 1));
    const CSimGeomExtrudeSurface extrusion(FRUnitVector(0, 0, 1), 0.0);
    const CSimGeomCylindricalSurface cylinder(FRPosition(), FRVector(1, 0, 0), FRUnitVector(0, 0, 1), 1);
    FRUnitVector direction;
    FRPosition point;
    for (const CSimGeomSurface* surface :
         {static_cast<const CSimGeomSurface*>(&plane), static_cast<const CSimGeomSurface*>(&extrusion),
          static_cast<const CSimGeomSurface*>(&cylinder)}) {
        // Codes 1 and 6 give no axis even for the plane and the extrusion, whose types they match.
        EXPECT_FALSE(GetSurfaceAxis(surface, 1, direction, point));
        EXPECT_FALSE(GetSurfaceAxis(surface, 6, direction, point));
    }
    // The code and the description's type have to agree: a cylinder asked for with the cone's code
    // gives nothing, and neither does a null description.
    EXPECT_FALSE(GetSurfaceAxis(&cylinder, 3, direction, point));
    EXPECT_FALSE(GetSurfaceAxis(nullptr, 2, direction, point));
    EXPECT_TRUE(GetSurfaceAxis(&cylinder, 2, direction, point));
}

// ---- the grid fits on sample points ----------------------------------------------------------

TEST(RevolutionGridTest, CollapsedRowsAreSkippedAndColumnsDecideWhenRowsAreNoCircles) {
    // This test does not use a fixture that sets the global tolerances, so it sets them itself and
    // does not depend on which test ran before.
    SetSimGeomTolerance(0.001);
    constexpr int nu = 10, nv = 10;
    // Columns are circles about z at heights u; rows run up the meridians (straight lines).
    FRPosition storage[nv][nu];
    FRPosition* rows[nv];
    for (int i = 0; i < nv; ++i) {
        // Dividing by nv - 1 makes the last row repeat the first at 2π, so the columns are closed
        // circles.
        const double angle = 2.0 * M_PI * i / (nv - 1);
        for (int j = 0; j < nu; ++j) {
            const double radius = 1.0 + 0.1 * j;
            storage[i][j] = FRPosition(radius * std::cos(angle), radius * std::sin(angle), 0.3 * j);
        }
        rows[i] = storage[i];
    }
    FRUnitVector axis;
    FRPosition point;
    // Rows are tried as circles first and are straight here, so the columns decide. The first
    // column has its centre at height 0, hence the point (0, 0, 0).
    ASSERT_TRUE(FitRevolutionAxisToGrid(rows, nu, nv, 0.001, axis, point));
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
    EXPECT_EQ(point, FRPosition(0, 0, 0));

    // Turned round: rows are circles, the first of them collapsed to a pole.
    FRPosition turned[nu][nv];
    FRPosition* turnedRows[nu];
    for (int j = 0; j < nu; ++j) {
        for (int i = 0; i < nv; ++i) {
            const double angle = 2.0 * M_PI * i / (nv - 1);
            // For j = 0 the radius is 0, so the ten points of the first row coincide and cannot
            // define a circle.
            const double radius = 0.1 * j;
            turned[j][i] = FRPosition(radius * std::cos(angle), radius * std::sin(angle), 0.3 * j);
        }
        turnedRows[j] = turned[j];
    }
    // The counts change places because a row now holds nv points and there are nu rows.
    ASSERT_TRUE(FitRevolutionAxisToGrid(turnedRows, nv, nu, 0.001, axis, point));
    // The collapsed row 0 is passed over, so the point is the centre of row 1, at height 0.3 · 1.
    EXPECT_EQ(point, FRPosition(0, 0, 0.3));
    EXPECT_FALSE(FitRevolutionAxisToGrid(nullptr, nv, nu, 0.001, axis, point));
}

TEST(ExtrusionGridTest, RulingsLeaningByDifferentAnglesAreNoExtrusion) {
    SetSimGeomTolerance(0.001);
    constexpr int nu = 10, nv = 10;
    // Rows: circles at heights v; columns: rulings from the circle, leaning by lean(j).
    const auto build = [&](const std::function<double(int)>& lean, FRPosition(&storage)[nv][nu],
                           FRPosition*(&rows)[nv]) {
        for (int i = 0; i < nv; ++i) {
            for (int j = 0; j < nu; ++j) {
                // Dividing by nu, not nu - 1, leaves the profile open: the last column lies one
                // step before the first, and no ruling appears twice.
                const double angle = 2.0 * M_PI * j / nu;
                const double h = 0.1 * i;
                // At height h a point has moved by h · tan(lean) in x, so the ruling through it
                // runs along (tan(lean), 0, 1) and makes the angle lean with the z axis.
                storage[i][j] = FRPosition(std::cos(angle) + h * std::tan(lean(j)), std::sin(angle), h);
            }
            rows[i] = storage[i];
        }
    };
    FRPosition storage[nv][nu];
    FRPosition* rows[nv];
    FRUnitVector direction;
    int family = 0;
    double angle = 0.0;

    build([](int) { return 0.2; }, storage, rows);
    ASSERT_TRUE(FindExtrusionDirection(rows, nu, nv, direction, family));
    // Family 1 is the result when the rows are the profiles; it has to be passed on to the ruling
    // check together with the direction.
    EXPECT_EQ(family, 1);
    ASSERT_TRUE(CheckExtrusionRulings(rows, nu, nv, family, direction, angle, 0.001));
    // The direction may point up or down, so the angle is 0.2 or π - 0.2.
    EXPECT_NEAR(std::fmin(angle, M_PI - angle), 0.2, 1e-9);

    // The leans now run from 0.2 to 0.29. The rows stay flat at constant height, so a direction is
    // still found, and only the ruling check notices that the rulings are not parallel.
    build([](int j) { return 0.2 + 0.01 * j; }, storage, rows);
    ASSERT_TRUE(FindExtrusionDirection(rows, nu, nv, direction, family));
    EXPECT_FALSE(CheckExtrusionRulings(rows, nu, nv, family, direction, angle, 0.001));
    EXPECT_FALSE(CheckExtrusionRulings(rows, nu, nv, 3, direction, angle, 0.001));
}

}  // namespace

namespace {

// ---- the cone, torus, extrusion and revolution fits on faces ------------------------------------

using classifytest::PartFixture;

// Calls the fits directly, without the classifier's order of preference, so a face may pass a fit
// that the classifier would not choose for it.
class FitTest : public PartFixture {};

TEST_F(FitTest, ConeAnglesAreSignedByWhereTheApexLies) {
    struct Case {
        std::string name;
        double bottom;
        double top;
        bool apexAbove;
    };
    // The radius changes by 0.5 per unit of height. Narrowing from 0.03 puts the apex above, at z
    // = 0.06; widening from 0.01 puts it below, at z = -0.02.
    for (const Case& c : {Case{"narrowing upwards", 0.03, 0.01, true}, Case{"widening upwards", 0.01, 0.03, false}}) {
        SCOPED_TRACE(c.name);
        Open(classifytest::Cone(c.bottom, c.top, 0.04));
        FRPosition axisPoint;
        FRVector radiusVector;
        FRUnitVector axis;
        double first = 0.0, second = 0.0;
        unsigned char outward = 9;
        ASSERT_TRUE(FitConeToFace(FaceOfKind(MIL_CONE_FAMILY), axisPoint, radiusVector, axis, first, second, outward));
        EXPECT_GT(axis.z(), 0.0) << "the dominant component is positive";
        const double halfAngle = std::atan2(0.02, 0.04);
        EXPECT_NEAR(std::fabs(first), std::sin(halfAngle), 1e-6);
        EXPECT_NEAR(second, std::cos(halfAngle), 1e-6) << "outward: the cosine is positive";
        EXPECT_EQ(outward, 1);
        // The first value is negative when the apex lies along the axis from the axis point.
        EXPECT_EQ(first < 0.0, c.apexAbove);
    }
}

TEST_F(FitTest, ConeFitRefusesCylindersSpheresAndPlanes) {
    struct Case {
        std::string name;
        std::function<kernel::Shape()> solid;
        mil_surf_type kind;
    };
    // The cylinder is the close case: it has the same kind as a cone, but its half angle is 0, so
    // the fit itself has to refuse it.
    const Case cases[] = {
        {"cylinder", [] { return classifytest::Cylinder(0.02, 0.05); }, MIL_CONE_FAMILY},
        {"sphere", [] { return classifytest::Sphere(0.025); }, MIL_SPHERE},
        {"plane", [] { return classifytest::Box(0.04, 0.03, 0.02); }, MIL_PLANE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.solid());
        FRPosition axisPoint;
        FRVector radiusVector;
        FRUnitVector axis;
        double first = 0.0, second = 0.0;
        unsigned char outward = 0;
        EXPECT_FALSE(FitConeToFace(FaceOfKind(c.kind), axisPoint, radiusVector, axis, first, second, outward));
    }
}

TEST_F(FitTest, TorusOutwardFlagFollowsTheSurfaceNormals) {
    struct Case {
        std::string name;
        std::function<kernel::Shape()> solid;
        unsigned char outward;
    };
    // Both solids have the same spine and radii, so the flag is the only result that may differ.
    const Case cases[] = {
        {"normals away from the spine", [] { return classifytest::Torus(0.04, 0.01); }, 1},
        {"normals towards the spine", [] { return classifytest::MirroredTorus(0.04, 0.01); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.solid());
        FRPosition centre;
        FRUnitVector axis;
        double major = 0.0, minor = 0.0;
        unsigned char outward = 9;
        ASSERT_TRUE(FitTorusToFace(FaceOfKind(MIL_TORUS), centre, axis, major, minor, outward));
        EXPECT_EQ(outward, c.outward);
        EXPECT_NEAR(major, 0.04, 1e-6);
        EXPECT_NEAR(minor, 0.01, 1e-6);
        EXPECT_NEAR(centre.distance(FRPosition()), 0.0, 1e-6);
    }
    Open(classifytest::Sphere(0.025));
    FRPosition centre;
    FRUnitVector axis;
    double major = 0.0, minor = 0.0;
    unsigned char outward = 0;
    EXPECT_FALSE(FitTorusToFace(FaceOfKind(MIL_SPHERE), centre, axis, major, minor, outward))
        << "a sphere's spine would be a point";
}

TEST_F(FitTest, ConeIsADraftedExtrusionWhoseRulingsLeanByItsHalfAngle) {
    Open(classifytest::Cone(0.03, 0.01, 0.04));
    FRUnitVector direction;
    double angle = 0.0;
    // A cone passes as an extrusion as well, with circles as profiles and leaning rulings. The
    // classifier still answers 3 for this solid, so the cone has to take precedence over the
    // extrusion there.
    ASSERT_TRUE(FitExtrusionToFace(FaceOfKind(MIL_CONE_FAMILY), direction, angle));
    EXPECT_NEAR(std::fabs(direction.z()), 1.0, 1e-6);
    const double halfAngle = std::atan2(0.02, 0.04);
    EXPECT_NEAR(std::fmin(angle, M_PI - angle), halfAngle, 1e-6);
}

TEST_F(FitTest, AFaceWithoutAParameterBoxFailsEveryFit) {
    Open(classifytest::Torus(0.04, 0.01));
    const MOD_FACE face = FaceOfKind(MIL_TORUS);
    // Set after the face has been chosen. The same torus passes its fit when the box can be read,
    // so the refusal below comes from the missing box and not from the shape.
    host.FailCall("IFace::GetUVBounds", E_FAIL);
    FRPosition point;
    FRVector radiusVector;
    FRUnitVector axis;
    double a = 0.0, b = 0.0;
    unsigned char outward = 0;
    EXPECT_FALSE(FitConeToFace(face, point, radiusVector, axis, a, b, outward));
    EXPECT_FALSE(FitTorusToFace(face, point, axis, a, b, outward));
    EXPECT_FALSE(FitExtrusionToFace(face, axis, a));
    // The two counts are the grid to sample; without a parameter box there is nothing to lay it
    // over.
    EXPECT_FALSE(FindRevolutionAxis(face, 10, 10, axis, point));
}

TEST(CircleTriplesTest, TriplesOfACircleGiveItsAxisAndTooFewLeaveTheValues) {
    std::vector<FRPosition> points;
    for (int i = 0; i < 99; ++i) {
        // The step is 2π/99, so the last point stops one step short of the first and no point
        // occurs twice.
        const double t = 2.0 * M_PI * i / 99.0;
        points.emplace_back(1.0 + 0.5 * std::cos(t), 2.0 + 0.5 * std::sin(t), 3.0);
    }
    FRPosition centre;
    FRVector radiusVector;
    FRUnitVector axis;
    FitAxisByCircleTriples(points.data(), 99, centre, radiusVector, axis);
    EXPECT_NEAR(centre.distance(FRPosition(1, 2, 3)), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
    EXPECT_NEAR(radiusVector.len(), 0.5, 1e-9);
    EXPECT_NEAR(radiusVector % axis, 0.0, 1e-9);
    const FRPosition before(7, 7, 7);
    centre = before;
    // Two points do not make a triple. The outputs keep their old values, so a caller has to check
    // the count or initialise them first.
    FitAxisByCircleTriples(points.data(), 2, centre, radiusVector, axis);
    EXPECT_EQ(centre, before) << "no triple: nothing is written";
}

}  // namespace
