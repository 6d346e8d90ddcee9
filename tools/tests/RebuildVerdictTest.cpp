// The verdict on a rebuilt part: the same part only as one solid of the imported volume,
// within the tolerance, and of the imported shape; what differs is named with its figures.
#include "tools/RebuildVerdict.h"

#include "platform/kernel/Measure.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"

#include <gtest/gtest.h>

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
        if (c.same) EXPECT_EQ(verdict.difference, "");
    }
}

TEST(RebuildVerdict, AShapeThatDiffersIsNamedEvenWhenTheVolumesAgree) {
    using A = kernel::ShapeAspect;
    struct Case {
        std::vector<kernel::ShapeDifference> differences;
        double rebuiltVolume;
        bool same;
        std::vector<const char*> said;
    };
    constexpr double kImported = 2.0e-5;
    const Case cases[] = {
        {{}, kImported, true, {}},
        {{{A::Centre, 0.017, 1.4e-8}}, kImported, false, {"the centre of mass moved by 17 mm"}},
        {{{A::ReferenceOnly, 2.3e-6, 2e-11}, {A::CandidateOnly, 2.3e-6, 2e-11}},
         kImported,
         false,
         {"the imported minus the rebuilt part leaves 2.3e-06 m^3 (tolerance 2e-11 m^3); "
          "the rebuilt minus the imported part leaves 2.3e-06 m^3"}},
        {{{A::Moments, 0.5, 1e-5}}, kImported, false, {"the moments of inertia about the centre differ by 0.5"}},
        {{{A::Area, 0.01, 1e-6}}, kImported, false, {"the surface area differs by 0.01 of the imported"}},
        // The volume check has the last word on the volume, and comes first.
        {{{A::Volume, 2e-6, 1e-6}}, kImported, true, {}},
        {{{A::Volume, 0.5, 1e-6}, {A::Centre, 0.017, 1.4e-8}}, kImported * 0.5, false, {"relative difference 0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.empty() ? "the same" : c.said.front());
        kernel::ShapeComparison shape;
        shape.differences = c.differences;
        const korvathtools::RebuildVerdict verdict = korvathtools::JudgeRebuild(kImported, c.rebuiltVolume, 1, &shape);
        EXPECT_EQ(verdict.same, c.same) << verdict.difference;
        for (const char* said : c.said) EXPECT_NE(verdict.difference.find(said), std::string::npos) << verdict.difference;
        if (c.same) EXPECT_EQ(verdict.difference, "");
    }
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

}  // namespace
