// The verdict on a rebuilt part: the same part only as one solid of the imported volume,
// within the tolerance, and of the imported shape; what differs is named with its figures.
#include "tools/RebuildVerdict.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(RebuildVerdict, ARebuildIsThePartOnlyAsOneSolidOfTheImportedVolume) {
    struct Case {
        double rebuiltVolume;
        std::size_t solids;
        bool same;
        const char* difference;
    };
    constexpr double kImported = 2.0e-5;
    const Case cases[] = {
        {kImported, 1, true, ""},
        {kImported * (1 + 0.9e-6), 1, true, ""},
        {kImported * (1 - 0.9e-6), 1, true, ""},
        {kImported * (1 + 1.1e-6), 1, false, "beyond the tolerance 1e-06"},
        {kImported * 0.5, 1, false, "volume 1e-05 m^3 against 2e-05 m^3, relative difference 0.5"},
        {0.0, 1, false, "relative difference 1 "},
        {std::numeric_limits<double>::quiet_NaN(), 1, false, "beyond the tolerance"},
        {kImported, 2, false, "it holds 2 solids, the imported part one"},
        {0.0, 0, false, "it holds 0 solids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rebuiltVolume) + " in " + std::to_string(c.solids) + " solids");
        const korvathtools::RebuildVerdict verdict = korvathtools::JudgeRebuild(kImported, c.rebuiltVolume, c.solids);
        EXPECT_EQ(verdict.same, c.same);
        EXPECT_NE(verdict.difference.find(c.difference), std::string::npos) << verdict.difference;
        if (c.same) {
            EXPECT_EQ(verdict.difference, "");
        }
    }
}

/// The mass properties of a 100 x 60 x 10 mm plate centred on the origin, with what the
/// fields of the case change.
kernel::MassProperties PlateMass() {
    kernel::MassProperties mass;
    const double a = 0.1, b = 0.06, c = 0.01;
    mass.volume = a * b * c;
    mass.surfaceArea = 2 * (a * b + b * c + a * c);
    mass.inertia[0][0] = mass.volume * (b * b + c * c) / 12;
    mass.inertia[1][1] = mass.volume * (a * a + c * c) / 12;
    mass.inertia[2][2] = mass.volume * (a * a + b * b) / 12;
    return mass;
}

TEST(RebuildVerdict, TheMassPropertiesAndTheDifferencesAreJudgedEvenWhenTheVolumesAgree) {
    using A = kernel::ShapeAspect;
    struct Case {
        const char* name;
        std::function<void(kernel::MassProperties&)> change;
        std::vector<kernel::ShapeDifference> differences;
        bool same;
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"the same", [](kernel::MassProperties&) {}, {}, true, {}},
        // Rounding noise on figures that are 0 for the imported part (a centre on the origin,
        // products of inertia of a symmetric part) is no difference.
        {"noise on zeros",
         [](kernel::MassProperties& m) {
             m.centroid = {1e-17, -1e-17, 1e-18};
             m.inertia[0][1] = m.inertia[1][0] = 1e-21;
             m.inertia[2][0] = -1e-21;
         },
         {},
         true,
         {}},
        // Only the centre of mass moves, by 17 mm along x: nothing else tells it.
        {"the centre moved", [](kernel::MassProperties& m) { m.centroid.x += 0.017; }, {}, false,
         {"the centre of mass moved by 17 mm (tolerance 0.000117 mm on each axis)"}},
        {"the centre moved within the tolerance", [](kernel::MassProperties& m) { m.centroid.y += 1e-7; }, {}, true, {}},
        {"the area", [](kernel::MassProperties& m) { m.surfaceArea *= 1.01; }, {}, false,
         {"the surface area differs by 0.01 of the imported (tolerance 1e-06)"}},
        {"a moment about the centre",
         [](kernel::MassProperties& m) { m.inertia[2][2] *= 1.5; }, {}, false,
         {"the moments of inertia differ: ZZ by"}},
        {"a product of inertia",
         [](kernel::MassProperties& m) { m.inertia[0][1] = m.inertia[1][0] = m.inertia[0][0] * 0.1; }, {}, false,
         {"the moments of inertia differ: XY by"}},
        // The precise volume has the last word on the volume.
        {"the volume of the comparison", [](kernel::MassProperties& m) { m.volume *= 1 + 2e-6; },
         {{A::Volume, 2e-6, 1e-6}}, true, {}},
        {"the two differences", [](kernel::MassProperties&) {},
         {{A::ReferenceOnly, 2.3e-6, 2e-11}, {A::CandidateOnly, 2.3e-6, 2e-11}}, false,
         {"the imported minus the rebuilt part leaves 2.3e-06 m^3 (tolerance 2e-11 m^3); "
          "the rebuilt minus the imported part leaves 2.3e-06 m^3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kernel::ShapeComparison shape;
        shape.reference = PlateMass();
        shape.candidate = PlateMass();
        c.change(shape.candidate);
        shape.size = std::sqrt(0.1 * 0.1 + 0.06 * 0.06 + 0.01 * 0.01);
        shape.differences = c.differences;
        const korvathtools::RebuildVerdict verdict =
            korvathtools::JudgeRebuild(shape.reference.volume, shape.reference.volume, 1, &shape);
        EXPECT_EQ(verdict.same, c.same) << verdict.difference;
        for (const char* said : c.said) EXPECT_NE(verdict.difference.find(said), std::string::npos) << verdict.difference;
        if (c.same) {
            EXPECT_EQ(verdict.difference, "");
        }
    }
}

TEST(RebuildVerdict, AHoleMovedAtEqualVolumeIsCaughtByTheCentreOfMass) {
    // A 100 x 60 x 10 mm plate with a 10 mm hole at x = 30 mm against the same with the hole at
    // x = 70 mm: the same volume, area and moments about the centre, a centre 3.4 mm away.
    const auto plate = [](double x) {
        const auto box = kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01);
        const auto hole = kernel::makeCylinder(kernel::Axis{{x, 0.03, -0.01}, {0, 0, 1}}, 0.005, 0.03);
        EXPECT_TRUE(box.ok() && hole.ok());
        auto cut = kernel::cut(*box, *hole);
        EXPECT_TRUE(cut.ok()) << cut.error().message;
        return *cut;
    };
    const kernel::Shape imported = plate(0.03);
    const kernel::Shape moved = plate(0.07);
    const auto shape = kernel::compareShapes(imported, moved);
    ASSERT_TRUE(shape.ok()) << shape.error().message;
    const auto volume = kernel::preciseVolume(imported);
    const auto movedVolume = kernel::preciseVolume(moved);
    ASSERT_TRUE(volume.ok() && movedVolume.ok());
    const korvathtools::RebuildVerdict verdict = korvathtools::JudgeRebuild(*volume, *movedVolume, 1, &*shape);
    EXPECT_FALSE(verdict.same);
    EXPECT_LE(verdict.relativeDifference, 1e-9);
    const korvathtools::VerdictMassProperties mass = korvathtools::MassPropertiesOf(*shape);
    EXPECT_EQ(mass.differs, KVMassProperties::CenterOfMassX + 1);
    // The hole of pi 25 mm^2 x 10 mm moved by 40 mm in a plate of 60,000 - 785.4 mm^3 moves
    // the centre by 0.531 mm.
    EXPECT_NE(verdict.difference.find("the centre of mass moved by 0.531 mm"), std::string::npos) << verdict.difference;
    EXPECT_EQ(verdict.difference.find("surface area"), std::string::npos) << verdict.difference;
    // The same plate is the same part.
    const auto same = kernel::compareShapes(imported, plate(0.03));
    ASSERT_TRUE(same.ok());
    EXPECT_TRUE(korvathtools::JudgeRebuild(*volume, *volume, 1, &*same).same);
}

TEST(RebuildVerdict, AWedgeMirroredOrTurnedRoundItsAxisIsNotThePart) {
    // A quarter of a ring (radii 10 and 30 mm, 10 mm high) turned about the z axis from the
    // x axis, against the same wedge mirrored across its start plane and turned a quarter on:
    // the volumes agree, the verdict must not.
    constexpr double kPi = 3.14159265358979323846;
    const auto profile = kernel::makeProfileFace({kernel::LineSegment{{0.01, 0, 0}, {0.03, 0, 0}},
                                                  kernel::LineSegment{{0.03, 0, 0}, {0.03, 0, 0.01}},
                                                  kernel::LineSegment{{0.03, 0, 0.01}, {0.01, 0, 0.01}},
                                                  kernel::LineSegment{{0.01, 0, 0.01}, {0.01, 0, 0}}});
    ASSERT_TRUE(profile.ok()) << profile.error().message;
    const kernel::Axis axis{{0, 0, 0}, {0, 0, 1}};
    const auto wedge = kernel::revolve(*profile, axis, kPi / 2);
    ASSERT_TRUE(wedge.ok()) << wedge.error().message;
    const auto mirror = kernel::Transform::mirror(kernel::Plane{{0, 0, 0}, {0, 1, 0}});
    const auto turn = kernel::Transform::rotation(axis, kPi / 2);
    ASSERT_TRUE(mirror.ok() && turn.ok());
    const auto volume = kernel::preciseVolume(*wedge);
    ASSERT_TRUE(volume.ok());
    for (const kernel::Transform& motion : {*mirror, *turn}) {
        SCOPED_TRACE(motion.isMirror() ? "mirrored" : "turned");
        const auto moved = kernel::transformShape(*wedge, motion);
        ASSERT_TRUE(moved.ok()) << moved.error().message;
        const auto shape = kernel::compareShapes(*wedge, *moved);
        ASSERT_TRUE(shape.ok()) << shape.error().message;
        const auto movedVolume = kernel::preciseVolume(*moved);
        ASSERT_TRUE(movedVolume.ok());
        const korvathtools::RebuildVerdict verdict = korvathtools::JudgeRebuild(*volume, *movedVolume, 1, &shape.value());
        EXPECT_FALSE(verdict.same);
        EXPECT_LE(verdict.relativeDifference, korvathtools::kVolumeTolerance);
        // The centroid lies 19.5 mm from the axis on the bisector: mirrored or turned a
        // quarter, it moves by sqrt(2) times that.
        EXPECT_NE(verdict.difference.find("the centre of mass moved by 27.6 mm"), std::string::npos)
            << verdict.difference;
        EXPECT_NE(verdict.difference.find("the imported minus the rebuilt part leaves"), std::string::npos)
            << verdict.difference;
        EXPECT_NE(verdict.difference.find("the rebuilt minus the imported part leaves"), std::string::npos)
            << verdict.difference;
    }
}

// The face map's verdict: faces of either part that match nothing of the other differ once
// they cover more than the area tolerance of the imported part's area.
TEST(RebuildVerdict, FacesThatMatchNothingDifferBeyondTheAreaTolerance) {
    struct Case {
        const char* name;
        int onlyImported;
        double onlyImportedArea;
        int onlyRebuilt;
        double onlyRebuiltArea;
        std::vector<std::string> said;  ///< what the verdict names, empty for the same part
    };
    // A part of 0.02 m^2: the tolerance is 2e-8 m^2.
    const Case cases[] = {
        {"every face matched", 0, 0.0, 0, 0.0, {}},
        {"slivers within the tolerance", 2, 1e-8, 1, 1.5e-8, {}},
        {"a face of the imported part matching nothing", 1, 3e-4, 0, 0.0,
         {"1 face of the imported part (0.0003 m^2) matches no face of the rebuilt part (tolerance 2e-08 m^2)"}},
        {"faces of both parts", 2, 3e-4, 3, 4e-4,
         {"2 faces of the imported part (0.0003 m^2) match no face of the rebuilt part",
          "3 faces of the rebuilt part (0.0004 m^2) match no face of the imported part"}},
        {"an area that is no number", 1, std::nan(""), 0, 0.0, {"1 face of the imported part (nan m^2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korvathtools::FaceComparison compared;
        compared.importedFaces = 12;
        compared.same = 12 - c.onlyImported;
        compared.onlyImported = c.onlyImported;
        compared.onlyImportedArea = c.onlyImportedArea;
        compared.onlyRebuilt = c.onlyRebuilt;
        compared.onlyRebuiltArea = c.onlyRebuiltArea;
        compared.importedArea = 0.02;
        const std::string text = korvathtools::DescribeFaceDifferences(compared);
        EXPECT_EQ(text.empty(), c.said.empty()) << text;
        for (const std::string& part : c.said) EXPECT_NE(text.find(part), std::string::npos) << text;
    }
}

}  // namespace
