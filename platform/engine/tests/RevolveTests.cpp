// The engine's revolve recogniser on real solids opened in the host stand-in: the axis, angle,
// centres and half-section of a stepped boss, a groove, a drilled hole and a partial cut; the
// half-section's sheet body, which revolved gives the feature's volume; the coaxial chains that
// seed faces belong to; and faces that make no revolve.
#include "platform/engine/ZRVFRLib.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Revolve.h"
#include "platform/modeler/ZRVFRMIL.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

/// The faces of the body that satisfy test, as an engine face list.
AFRList<IFace*> FacesWhere(const MOD_BODY& body, const std::function<bool(const MOD_FACE&)>& test) {
    // The list borrows its faces from the body, so it is of use only while that body stays open.
    AFRList<IFace*> list;
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (test(face)) list.push(face.data());
    }
    return list;
}

// Everything that is not a plane counts, so cones such as a drill's tip are picked along with
// cylinders.
bool Curved(const MOD_FACE& face) { return face.surf_type() != MIL_PLANE; }

/// The volume the feature's half-section sweeps about its axis through its angle.
double SweptVolume(const AFRRevFeature& feature) {
    // Turns the half-section back into a solid, so a test can check outline, axis and angle
    // together against one known volume. Each failure has its own negative value: -1 for a missing
    // sheet or parameter, -2 when the revolve fails, -3 when the volume does. None can pass for a
    // real volume.
    const MOD_BODY sheet = feature.getSheetBody();
    const EAFRRevParam parameters = feature.getParam();
    FRUnitVector axis;
    FRPosition point;
    double angle = 0.0;
    if (sheet.isNULL() || !parameters.getAxis(axis) || !parameters.getAxisRefPos(point) ||
        !parameters.getRevAngle(angle))
        return -1.0;
    // One face of the sheet is enough as a profile; the other shows the same section from behind.
    const kernel::Shape profile = mil::detail::ShapeOf(MOD_FACE(sheet.face()).data());
    auto solid = kernel::revolve(profile, kernel::Axis{{point.x(), point.y(), point.z()}, {axis.x(), axis.y(), axis.z()}},
                                 angle);
    if (!solid) return -2.0;
    return kernel::volume(*solid).valueOr(-3.0);
}

struct RevolveCase {
    std::string name;
    // A function rather than a finished shape, so each solid is built only when its case runs.
    std::function<kernel::Shape()> part;
    std::function<bool(const MOD_FACE&)> faces;  ///< handed to the recogniser
    double angle;
    double volume;  ///< of the feature
    double centre1Z;
    double centre2Z;
};

class Revolve : public modelertest::PartFixture {};

TEST_F(Revolve, FacesOfRevolutionGiveAxisAngleCentresAndAHalfSectionOfTheFeature) {
    const double r1 = 0.012, h1 = 0.01, r2 = 0.006, h2 = 0.008;
    // The expected values follow from the dimensions. For the drilled hole the tip is a cone with
    // a half angle of 59 degrees, 0.005 / tan 59° = 0.0030 high, so the lower centre is at 0.03 -
    // 0.015 - 0.0030 = 0.0120 and the upper one at the plate's top.
    const RevolveCase cases[] = {
        {"stepped boss", [=] { return testsupport::blockWithRevolvedBoss(0.1, 0.06, 0.02, r1, h1, r2, h2); }, Curved,
         6.2831853071796, kPi * (r1 * r1 * h1 + r2 * r2 * h2), 0.02, 0.02 + h1 + h2},
        {"groove in a shaft", [] { return testsupport::shaftWithGroove(0.02, 0.1, 0.015, 0.01); },
         [](const MOD_FACE& f) {
             FRPosition p;
             FRUnitVector a;
             double r = 0.0;
             // Picks the groove's floor by its radius of 0.015 and leaves out the shaft's own
             // 0.02. The expected volume is still the whole ring between the two radii, so the
             // section must reach out to the shaft's surface.
             return f.get_analytic_cyl_params(p, a, r) && std::fabs(r - 0.015) < 1e-9;
         },
         6.2831853071796, kPi * (0.02 * 0.02 - 0.015 * 0.015) * 0.01, 0.045, 0.055},
        {"drilled hole", [] { return testsupport::plateWithDrilledHole(0.1, 0.06, 0.03, 0.005, 0.015); }, Curved,
         6.2831853071796, kPi * 0.005 * 0.005 * 0.015 + kPi * 0.005 * 0.005 * (0.005 / std::tan(59.0 * kPi / 180.0)) / 3,
         0.03 - 0.015 - 0.005 / std::tan(59.0 * kPi / 180.0), 0.03},
        {"quarter turn cut", [] { return testsupport::blockWithPartialRevolvedCut(0.1, 0.06, 0.02, 0.015, 0.008, kPi / 2); },
         Curved, kPi / 2, kPi / 4 * 0.015 * 0.015 * 0.008, 0.012, 0.02},
    };
    for (const RevolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        // The faces and the feature live for one pass only, because the next pass opens another
        // part in the same fixture.
        const AFRList<IFace*> faces = FacesWhere(body, c.faces);
        ASSERT_GT(faces.num_entry(), 0);
        AFRRevFeature feature;
        ASSERT_EQ(feature.init(faces), 1);
        const EAFRRevParam parameters = feature.getParam();
        FRUnitVector axis;
        FRPosition point, centre1, centre2;
        double angle = 0.0;
        ASSERT_EQ(parameters.getAxis(axis), 1);
        ASSERT_EQ(parameters.getAxisRefPos(point), 1);
        ASSERT_EQ(parameters.getRevAngle(angle), 1);
        ASSERT_EQ(parameters.getCentre1(centre1), 1);
        ASSERT_EQ(parameters.getCentre2(centre2), 1);
        // The sign is checked as well: the axis points up for bosses and cuts alike, which makes
        // the first centre the lower one.
        EXPECT_NEAR(axis.z(), 1.0, 1e-9);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        EXPECT_NEAR(centre1.z(), c.centre1Z, 1e-7);
        EXPECT_NEAR(centre2.z(), c.centre2Z, 1e-7);
        EXPECT_EQ(point, centre1);

        ASSERT_NE(feature.getSketch(), nullptr);
        const MOD_BODY sheet = feature.getSketch()->CreateSheetBody(nullptr, FRVector(0, 0, 0));
        ASSERT_TRUE(sheet.notNULL());
        EXPECT_EQ(sheet.num_faces(), 2) << "the half-section seen from both sides";
        EXPECT_EQ(MOD_FACE(sheet.face()).num_loops(), 1);
        // The margin adds a billionth of the block's volume, 1.2e-13, to a millionth of the
        // feature's own.
        EXPECT_NEAR(SweptVolume(feature), c.volume, 1e-9 * 0.1 * 0.06 * 0.02 + 1e-6 * c.volume);
    }
}

TEST_F(Revolve, FacesThatMakeNoRevolveLeaveTheFeatureEmpty) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.1, 0.01, 0.004, 2, 0.04));
    struct Case {
        std::string name;
        AFRList<IFace*> faces;
    };
    const Case cases[] = {
        {"holes on different axes", FacesWhere(body, Curved)},
        {"planes only", FacesWhere(body, [](const MOD_FACE& f) { return !Curved(f); })},
        {"nothing", AFRList<IFace*>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFRRevFeature feature;
        // Both methods run on the same object, so the checks below show that neither failed
        // attempt left anything behind.
        EXPECT_EQ(feature.init(c.faces), 0);
        EXPECT_EQ(feature.init2(c.faces, nullptr, nullptr, nullptr, nullptr, 0), 0);
        FRUnitVector axis;
        EXPECT_EQ(feature.getParam().getAxis(axis), 0);
        EXPECT_EQ(feature.getSketch(), nullptr);
        EXPECT_TRUE(feature.getSheetBody().isNULL());
    }
}

TEST_F(Revolve, SecondMethodTakesTheAxisFromTheCirclesOfFlatRings) {
    Open(testsupport::shaftWithGroove(0.02, 0.1, 0.015, 0.01));
    // The groove's two walls alone: flat rings, no surface with an axis of its own.
    const AFRList<IFace*> walls = FacesWhere(body, [](const MOD_FACE& f) {
        const FRPosition p = f.getPointOnFace();
        // The walls stand at z = 0.045 and 0.055; the window keeps out the shaft's flat ends at 0
        // and 0.1.
        return !Curved(f) && p.z() > 0.04 && p.z() < 0.06;
    });
    ASSERT_EQ(walls.num_entry(), 2);
    AFRRevFeature feature;
    // Planes alone give the first method no axis. The same feature object is then handed to the
    // second.
    EXPECT_EQ(feature.init(walls), 0);
    double angle = 0.0;
    ASSERT_EQ(feature.init2(walls, nullptr, &angle, nullptr, nullptr, 0), 1);
    EXPECT_NEAR(angle, 6.2831853071796, 1e-12);
    // The groove's floor between them is taken in: the half-section is the groove's.
    EXPECT_NEAR(SweptVolume(feature), kPi * (0.02 * 0.02 - 0.015 * 0.015) * 0.01, 1e-12);
}

TEST_F(Revolve, SeedFacesGrowIntoTheirCoaxialChainAndItsEndFaces) {
    Open(testsupport::blockWithRevolvedBoss(0.1, 0.06, 0.02, 0.012, 0.01, 0.006, 0.008));
    AFRList<IFace*> seed;
    // One cylinder of the boss is enough to start from; the other has to be found through the
    // chain.
    seed.push(modelertest::CylindricalFace(body).data());
    AFRList<IFace*> chain, ends, flats, others;
    double axis[3] = {0, 0, 0};
    ASSERT_EQ(afrInterGetRevolvedChainFaces(seed, chain, ends, flats, others, axis, nullptr), 1);
    EXPECT_EQ(chain.num_entry(), 2) << "both cylinders of the boss";
    EXPECT_EQ(flats.num_entry(), 2) << "the step's ring and the top disc";
    // The step's ring and the top disc belong to the boss and count as flats, while the block's
    // face at z = 0.02, where the boss stands, ends the chain.
    ASSERT_EQ(ends.num_entry(), 1) << "the block's top face";
    EXPECT_NEAR(MOD_FACE(ends[0]).planar_normal().z(), 1.0, 1e-12);
    EXPECT_EQ(others.num_entry(), 0);
    EXPECT_NEAR(axis[2], 1.0, 1e-12);

    // With no seed the call reports 0 and leaves all four lists empty.
    AFRList<IFace*> none, a, b, c, d;
    EXPECT_EQ(afrInterGetRevolvedChainFaces(none, a, b, c, d, axis, nullptr), 0);
    EXPECT_EQ(a.num_entry() + b.num_entry() + c.num_entry() + d.num_entry(), 0);
}

}  // namespace
