// The revolve geometry on real parts: the common axis of revolved faces, the axis of spherical
// faces between planes, the axis, angle and profile of revolved bodies of every kind, the angle
// between end faces when no probe finds the sweep, the engine's revolve parameters, the
// revolved chain of a seed face, the ordered centre line of a profile, and the volume checks.
#include "recognition/families/tests/RevolveTestSupport.h"

#include "geometry/FRConstants.h"
#include "recognition/families/RevolveGeometry.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RevolveFixtures.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using revolvetest::RevolveFixture;

// Cut after fourteen decimals, which is off by about 3e-15 and far below the 1e-9 tolerance of the
// angle checks.
constexpr double kPi = 3.14159265358979;

// The surface query must succeed and also report kind 2. The kind starts at 0, so a query that
// fails without writing it cannot match. Cones are matched below by kind 3 and spheres by kind 4.
bool IsCylinder(const MOD_FACE& face) {
    FRUnitVector axis;
    FRPosition point;
    int kind = 0;
    return GetFaceAxisFromHostSurface(face, axis, point, kind) == 1 && kind == 2;
}

bool IsSpherical(const MOD_FACE& face) {
    FRUnitVector axis;
    FRPosition point;
    int kind = 0;
    return GetFaceAxisFromHostSurface(face, axis, point, kind) == 1 && kind == 4;
}

// A unit normal has length 1, and the test counts on a face without a planar normal giving a
// length near 0. The limit of 0.5 lies midway, so rounding cannot tip the answer.
bool IsPlane(const MOD_FACE& face) { return face.planar_normal().len() > 0.5; }

// Runs the revolve geometry functions on parts opened through the shared fixture, whose working
// body supplies the faces picked by the predicates above. Table tests open one part per case and
// rebuild the fixture in between. Output arguments are often filled beforehand with values no
// correct result would have, which shows whether a failing call wrote to them.
class RevolveGeometry : public RevolveFixture {};

TEST_F(RevolveGeometry, RevolvedFacesShareOneAxisOnlyWhenTheyAreCoaxial) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        int result;
    };
    const Case cases[] = {
        {"stepped boss: two coaxial cylinders",
         [] { return testsupport::blockWithRevolvedBoss(0.1, 0.06, 0.02, 0.012, 0.01, 0.006, 0.008); }, 1},
        {"two holes side by side", [] { return testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.004, 2, 0.03); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        const MODENT_LIST all = FacesWhere(work, IsCylinder);
        ASSERT_GE(all.num_ents(), 2);
        MODENT_LIST cylinders;
        cylinders.add(static_cast<IUnknown*>(all[0]));
        cylinders.add(static_cast<IUnknown*>(all[1]));
        // The point starts at a place far outside the part, so an unchanged value proves that a
        // failing call left it alone. The sphere flag starts at -1 because 0 is expected from both
        // cases, and so has to be written by the call.
        FRUnitVector axis(9, 9, 9);
        FRPosition point(9, 9, 9);
        int onlySpheres = -1;
        EXPECT_EQ(GetCommonRevolveAxis(cylinders, axis, point, onlySpheres), c.result);
        EXPECT_EQ(onlySpheres, 0);
        if (c.result == 1) {
            // The direction of an axis may come out either way, so only its size along z is
            // checked. The point must lie on the centre of the 0.1 by 0.06 block, at (0.05, 0.03);
            // its height is left open.
            EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
            EXPECT_NEAR(point.x(), 0.05, 1e-9);
            EXPECT_NEAR(point.y(), 0.03, 1e-9);
        } else {
            EXPECT_EQ(point, FRPosition(9, 9, 9)) << "the axis is written only on success";
        }
        // Gives the next case a new environment with no part open. SetUp comes last so that the
        // framework's own TearDown after the loop finds a fixture to take down. A failed assertion
        // returns before this pair, when the fixture is still up.
        TearDown();
        SetUp();
    }
}

bool IsCone(const MOD_FACE& face) {
    FRUnitVector axis;
    FRPosition point;
    int kind = 0;
    return GetFaceAxisFromHostSurface(face, axis, point, kind) == 1 && kind == 3;
}

TEST_F(RevolveGeometry, FacesAreCoaxialRevolvedOnlyWhenEveryOneTurnsAboutTheSameAxis) {
    // A hole at (0.05, 0.03): a bore of radius 0.01, a step, a cylinder of 0.006 and a taper
    // to 0.003 at the bottom face.
    const auto steppedHole = [] {
        return testsupport::plateWithRevolvedHole(0.1, 0.06, 0.012,
                                                  {{0.0, 0.01}, {0.004, 0.01}, {0.004, 0.006}, {0.008, 0.006},
                                                   {0.012, 0.003}});
    };
    const auto twoHoles = [] { return testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.004, 2, 0.03); };
    // Adds nothing when no face matched. The face count checked in the loop then reports the
    // missing face, instead of the test running on a smaller set.
    const auto first = [](const MODENT_LIST& list, MODENT_LIST& into) {
        if (list.num_ents() > 0) into.add(static_cast<IUnknown*>(list[0]));
    };
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        std::function<MODENT_LIST(const MOD_BODY&)> faces;
        // Checked before the call, so that an expected 0 comes from the faces named in the case
        // and not from a filter that found too few.
        int expectedCount;
        int result;
    };
    const Case cases[] = {
        {"two coaxial cylinders and a cone", steppedHole,
         [&](const MOD_BODY& body) {
             MODENT_LIST faces = FacesWhere(body, IsCylinder);
             first(FacesWhere(body, IsCone), faces);
             return faces;
         },
         3, 1},
        {"the cylinders of two holes (two halves each)", twoHoles,
         [&](const MOD_BODY& body) { return FacesWhere(body, IsCylinder); }, 4, 0},
        {"a cylinder and a plane", steppedHole,
         [&](const MOD_BODY& body) {
             // One cylinder alone would have an axis; the plane added to it is what must make the
             // whole set fail.
             MODENT_LIST faces;
             first(FacesWhere(body, IsCylinder), faces);
             first(FacesWhere(body, IsPlane), faces);
             return faces;
         },
         2, 0},
        {"no face", steppedHole, [](const MOD_BODY&) { return MODENT_LIST(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        const MODENT_LIST faces = c.faces(work);
        ASSERT_EQ(faces.num_ents(), c.expectedCount);
        FRUnitVector axis(9, 9, 9);
        FRPosition point(9, 9, 9);
        EXPECT_EQ(CheckFacesCoaxialRevolved(faces, axis, point), c.result);
        if (c.result == 1) {
            EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
            EXPECT_NEAR(point.x(), 0.05, 1e-9);
            EXPECT_NEAR(point.y(), 0.03, 1e-9);
        } else {
            EXPECT_EQ(point, FRPosition(9, 9, 9)) << "the axis is written only on success";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RevolveGeometry, SphereAxisComesFromThePlanesThroughItsCentreAndFailsWithoutOne) {
    struct Case {
        const char* name;
        // Offsets of the two cutting planes from the ball's centre at the origin. An offset of 0
        // puts the centre on that plane, and 0.3 * r puts the plane 6 mm away for the 20 mm ball.
        double cutX, cutY;
        int result;
        FRVector axis;  // up to sign
    };
    const double r = 0.02;
    // With both planes through the centre, the axis is the line they share: x = 0 and y = 0 meet
    // in the z axis. With the centre on x = 0 only, the axis lies in that plane and stands square
    // to the other one, which gives y. With the centre on neither, no direction is expected.
    const Case cases[] = {
        {"quarter ball: centre on both planes", 0.0, 0.0, 1, {0, 0, 1}},
        {"centre on the first plane only", 0.0, 0.3 * r, 1, {0, 1, 0}},
        {"centre on neither plane", 0.3 * r, 0.3 * r, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(testsupport::ballCutByTwoPlanes(r, c.cutX, c.cutY));
        const MODENT_LIST spheres = FacesWhere(work, IsSpherical);
        const MODENT_LIST planes = FacesWhere(work, IsPlane);
        ASSERT_EQ(spheres.num_ents(), 1);
        ASSERT_EQ(planes.num_ents(), 2);
        FRUnitVector axis(7, 7, 7);
        FRPosition point(7, 7, 7);
        EXPECT_EQ(GetAxisOfSphericalFaces(spheres, planes, axis, point), c.result);
        if (c.result == 1) {
            // The % operator is the dot product, so an absolute value of 1 means parallel in
            // either sense. The reported point must be the ball's centre.
            EXPECT_NEAR(std::fabs(axis % FRVector(c.axis)), 1.0, 1e-9);
            EXPECT_NEAR(point.distance(FRPosition(0, 0, 0)), 0.0, 1e-6);
        } else {
            EXPECT_EQ(point, FRPosition(7, 7, 7)) << "no axis is reported for a direction nothing settles";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RevolveGeometry, RevolvedBodiesGiveTheirAxisAngleAndAProfileThatTurnsAlongTheAxis) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        double angle;
        bool profileIsBody;  // the profile lies on the body itself (two end faces)
    };
    // The half revolve starts at radius 0, so its ends at 0 and 180 degrees lie in one plane
    // through the axis and do not form two separate end faces. It therefore expects a profile on
    // another body, as the full revolve does, while the quarter and three-quarter sectors have two
    // distinct ends to use.
    const Case cases[] = {
        {"full revolve", [] { return testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, 2 * kPi, 0.0); },
         6.2831853071796, false},
        {"half revolve over the axis", [] { return testsupport::twoWayRevolvedSector(0.0, 0.02, 0.01, kPi, 0.0); },
         3.1415926535898, false},
        {"quarter wedge", [] { return testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, kPi / 2, 0.0); }, kPi / 2,
         true},
        {"three-quarter ring", [] { return testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, 1.5 * kPi, 0.0); },
         1.5 * kPi, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part());
        MOD_FACE profile;
        MOD_BODY profileBody;
        double angle = 0.0;
        FRPosition point;
        FRUnitVector axis;
        ASSERT_EQ(ComputeRevolveAxisAndAngle(work, profile, profileBody, angle, point, axis), 1);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
        // The axis may be reported at any height, so only the point's distance from the z axis
        // counts.
        EXPECT_NEAR(std::hypot(point.x(), point.y()), 0.0, 1e-9);
        ASSERT_TRUE(profile.notNULL());
        EXPECT_NEAR(std::fabs(profile.planar_normal() % axis), 0.0, 1e-9) << "the profile plane holds the axis";
        EXPECT_EQ(profileBody == work, c.profileIsBody);
        // The profile's normal crossed with its radial direction runs along the axis: it faces
        // out against the sweep, which the host turns counter-clockwise about the axis into
        // the part.
        FRPosition off;
        ASSERT_EQ(GetLoopPointOffAxis(profile, axis, point, off), 1);
        // Taking away the projection on the axis leaves the part of the offset square to it, which
        // is why the point must not lie on the axis. For an axis along z and a point (0.02, 0,
        // 0.005), the projection is (0, 0, 0.005) and the radial direction (1, 0, 0). A profile
        // normal of (0, -1, 0) crossed with it gives (0, 0, 1), along the axis as required; the
        // opposite normal would give -1 in the check below.
        const FRUnitVector radial = normalise(off - off.project(point, axis));
        EXPECT_NEAR(normalise(FRVector(profile.planar_normal()) * FRVector(radial)) % axis, 1.0, 1e-3);
        TearDown();
        SetUp();
    }
}

TEST_F(RevolveGeometry, EndFacesWhoseSweepNeitherProbeFindsGiveNoAngle) {
    // The end faces of a quarter ring from 0 to 90 degrees, and the outer wall of a coaxial ring
    // from 100 to 170 degrees: neither the bisector nor its opposite lies on that wall.
    Open(testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, kPi / 2, 0.0));
    const MOD_BODY quarter = work;
    // The flat top and bottom of the ring are planes too, but their normals run along z. Asking
    // for a normal without a z part leaves the two radial ends.
    const MODENT_LIST ends = FacesWhere(quarter, [](const MOD_FACE& f) {
        return IsPlane(f) && std::fabs(f.planar_normal().z()) < 1e-9;
    });
    ASSERT_EQ(ends.num_ents(), 2);
    // The second angle counts backwards from zero, so -100 degrees starts the ring at +100 and the
    // first angle ends it at 170. The ends of the quarter have their bisector at 45 degrees and
    // its opposite at 225, both outside that range.
    const kernel::Shape other = testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, 170.0 * kPi / 180, -100.0 * kPi / 180);
    auto opened = host.OpenPartFromShape(other, L"other");
    ASSERT_TRUE(opened.ok());
    CComQIPtr<IPartDoc> otherPart(opened->p);
    CComPtr<IBody2> otherBody;
    ASSERT_TRUE(otherPart && otherPart->GetBody(&otherBody) == S_OK);
    // Both walls of the ring are cylinders about the same axis. The distance of a face point from
    // the axis keeps the outer one at 0.02 and drops the inner one at 0.01.
    const MODENT_LIST walls = FacesWhere(MOD_BODY(otherBody.p), [](const MOD_FACE& f) {
        FRUnitVector a;
        FRPosition p;
        int kind = 0;
        return GetFaceAxisFromHostSurface(f, a, p, kind) == 1 && kind == 2 &&
               std::fabs(std::hypot(f.getPointOnFace().x(), f.getPointOnFace().y()) - 0.02) < 1e-9;
    });
    ASSERT_EQ(walls.num_ents(), 1);
    // No sweep angle is negative here, so finding -1 afterwards shows that the failed call did not
    // write one.
    double angle = -1.0;
    MOD_FACE profile;
    EXPECT_EQ(ComputeAngleBetweenEndFaces(MOD_FACE(ends[0]), MOD_FACE(ends[1]), MOD_FACE(walls[0]),
                                          FRUnitVector(0, 0, 1), FRPosition(0, 0, 0), angle, profile),
              0);
    EXPECT_EQ(angle, -1.0);
    // This part was opened beside the fixture's own, so the test closes it itself.
    host.CloseDocument(L"other");
}

TEST_F(RevolveGeometry, EngineParametersOfAGroovedBossGiveAFullRevolveAboutItsAxis) {
    Open(testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006));
    const MODENT_LIST revolved = FacesWhere(work, [](const MOD_FACE& f) { return !IsPlane(f); });
    ASSERT_EQ(revolved.num_ents(), 3);
    MOD_FACE profile;
    MOD_BODY sheet;
    double angle = 0.0;
    FRPosition point;
    FRVector axis;
    FRPosition centre1;
    FRPosition centre2;
    int fullFlag = 0;
    double fullAngle = 0.0;
    ASSERT_EQ(RecognizeRevolveParamsFromFaces(work, revolved, profile, sheet, angle, point, axis, centre1, centre2,
                                              fullFlag, fullAngle),
              1);
    EXPECT_NEAR(angle, 6.2831853071796, 1e-9);
    EXPECT_EQ(fullFlag, 1);
    // Compared exactly, unlike the measured angle above, which is allowed a rounding error.
    EXPECT_EQ(fullAngle, 6.2831853071796);
    EXPECT_NEAR(std::fabs(normalise(axis).z()), 1.0, 1e-9);
    EXPECT_NEAR(centre1.x(), 0.04, 1e-9);
    EXPECT_NEAR(centre1.y(), 0.03, 1e-9);
    // The two centres may come in either order, so only their distance is compared with the boss
    // height of 0.03.
    EXPECT_NEAR(std::fabs(centre2.z() - centre1.z()), 0.03, 1e-9) << "from the boss's foot to its top";
    ASSERT_TRUE(profile.notNULL());
    EXPECT_EQ(sheet.num_faces(), 2);

    // The outputs of the successful call are passed in again. The full-revolve flag still holds 1
    // from it, so reading 0 afterwards shows that the call clears the flag even when it has no
    // faces to work on.
    MODENT_LIST nothing;
    EXPECT_EQ(RecognizeRevolveParamsFromFaces(work, nothing, profile, sheet, angle, point, axis, centre1, centre2,
                                              fullFlag, fullAngle),
              0);
    EXPECT_EQ(fullFlag, 0);
}

TEST_F(RevolveGeometry, OneSeedFaceGrowsIntoItsRevolvedChainAndACentreLineAlongTheAxis) {
    Open(testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006));
    const MODENT_LIST cylinders = FacesWhere(work, IsCylinder);
    ASSERT_GE(cylinders.num_ents(), 1);
    // A single cylinder is enough to start from: the chain must take in its revolved neighbours,
    // while the faces that bound it come back in the separate list of ends.
    MODENT_LIST seed;
    seed.add(static_cast<IUnknown*>(cylinders[0]));
    MODENT_LIST chain;
    MODENT_LIST ends;
    ASSERT_EQ(GetRevolvedChainFaces(seed, chain, ends), 1);
    EXPECT_EQ(chain.find(static_cast<IUnknown*>(cylinders[0])), 1);
    EXPECT_GE(chain.num_ents(), 3) << "the boss's walls and the groove's";
    EXPECT_GE(ends.num_ents(), 1);

    // The centre line under a face runs along the axis direction, whichever way that points.
    const MOD_FACE wall(cylinders[0]);
    // Start and end must swap when the direction is reversed. The dot product of the segment with
    // the direction is positive in both runs only if they do, and it also rules out a segment of
    // zero length.
    for (const FRUnitVector& direction : {FRUnitVector(0, 0, 1), FRUnitVector(0, 0, -1)}) {
        FRPosition start;
        FRPosition end;
        ASSERT_EQ(GetAxisSegmentOfFace(wall, direction, FRPosition(0.04, 0.03, 0), start, end), 1);
        EXPECT_GT((end - start) % FRVector(direction), 0.0);
        EXPECT_NEAR(std::hypot(start.x() - 0.04, start.y() - 0.03), 0.0, 1e-9);
    }
}

TEST_F(RevolveGeometry, VolumeChecksRejectWhatTheyCannotMeasure) {
    struct Case {
        double v0, changed;
        int exceeds;
    };
    // A loss of 0.001 on a volume of 1 is still accepted, and one just above 0.0011 is not, so the
    // limit lies between them. A reference volume of 0 counts as exceeded even when the other
    // volume is 0 as well, since no relative change can be formed from it.
    const Case errors[] = {
        {1.0, 1.0, 0}, {1.0, 1.0 - 0.001, 0}, {1.0, 1.0 - 0.0011 - FR_KERN_RESABS / 100, 1}, {0.0, 0.0, 1},
        {0.0, 1.0, 1},
    };
    for (const Case& c : errors) EXPECT_EQ(RevolveVolumeErrorExceeds(c.v0, c.changed), c.exceeds) << c.v0 << " " << c.changed;
    struct Ratio {
        double a, c;
        int agree;
    };
    // A difference of FR_RESABS agrees and twice that does not. Two zeros agree here, unlike in
    // the volume error above, while a zero on one side only is a mismatch whichever side it is on.
    const Ratio ratios[] = {
        {1.0, 1.0, 1}, {1.0 - FR_RESABS, 1.0, 1}, {1.0, 1.0 + 2 * FR_RESABS, 0}, {0.0, 0.0, 1}, {1.0, 0.0, 0}, {0.0, 1.0, 0},
    };
    for (const Ratio& r : ratios) EXPECT_EQ(MassPropertiesAgree(r.a, r.c), r.agree) << r.a << " " << r.c;
}

}  // namespace
