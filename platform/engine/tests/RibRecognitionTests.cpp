// Rib recognition and suppression on real solids opened in the host stand-in: ribs on a
// plate, between two walls and inside an open box, drafted ribs, the controls that refuse
// them, recognition on selected faces, and suppression that takes each rib off a working
// copy in place or, where it cannot, leaves the body whole.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MOD_ATTRIB.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Frees the recognised features when it goes out of scope, including after a failed ASSERT. Where
// a test reads several parts, each search has its own list, so results do not mix.
struct RibList {
    AFRList<FRRibFeature*> list;
    ~RibList() { RfrCleanupList(list); }
};

// Limits wide enough to let the ribs of these tests through: lengths are in metres, so 10.0 is far
// above any wall here, and 0.5236 radians is 30 degrees. Tests that want a refusal lower one limit
// and leave the rest.
FRRibControls AutomaticControls() {
    FRRibControls controls;
    controls.SetMaxAllowedRibThickness(10.0);
    controls.SetMaxAllowedDraftAngle(0.5235987755983);
    controls.SetComputeMaxThicknessFlag(0);
    return controls;
}

class Ribs : public modelertest::PartFixture {
protected:
    // Tests that go through several parts call this themselves between them, and the framework
    // calls it once more at the end. It therefore has to work when repeated, and also before
    // anything was opened, as in the first pass of the loop over solids without ribs.
    void TearDown() override {
        work = MOD_BODY();
        PartFixture::TearDown();
    }
    /// Opens the part and works on a copy of it.
    void Start(const kernel::Shape& part) {
        // The volumes are taken before anything is suppressed, so later checks can measure what
        // came off the copy and show that the part did not change.
        Open(part);
        work = body.copy();
        workVolume = work.volume();
        partVolume = body.volume();
    }

    MOD_BODY work;
    double workVolume = 0.0;
    double partVolume = 0.0;
};

struct RibCase {
    const char* name;
    // A function, so the solid is built when its test runs and not while the table is set up.
    std::function<kernel::Shape()> part;
    double thickness;
    double draft;
    double volume;  ///< of the rib
    int supports;  ///< a rib from wall to wall parts the floor in two
    // A rib standing free on a plate has its top and two ends exposed, which makes 3; between
    // walls the ends are buried and the top alone is left, which makes 1. The open edges of the
    // profile follow the same count.
    int ends;
    int openEdges;
    // A plain plate has 6 faces. The channel has 8 along its U-shaped section and 2 at its ends,
    // 10 in all; the open box has 5 outside, 5 inside and the rim, 11 in all.
    int facesLeft;  ///< of the body without the rib
};

// Must stand before the table, whose volumes use it: constants of one file that are computed at
// start-up are set in the order they are written.
const double kTan5 = std::tan(5.0 * kPi / 180.0);
// Lengths between walls are the outer length less two walls: 0.1 - 2 * 0.01 = 0.08 and 0.1 - 2 *
// 0.004 = 0.092. The drafted rib is 0.002 wide at the top and gains 0.02 * tan 5 on each side
// going down, so its mean width is 0.002 + 0.02 * tan 5, about 0.00375, and its volume about
// 4.5e-6.
const RibCase kRibCases[] = {
    {"rib on a plate", [] { return testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02); }, 0.002, 0.0,
     0.06 * 0.002 * 0.02, 1, 3, 3, 6},
    {"rib between two walls", [] { return testsupport::channelWithRib(0.1, 0.06, 0.01, 0.01, 0.03, 0.003, 0.02); },
     0.003, 0.0, 0.08 * 0.003 * 0.02, 4, 1, 1, 10},
    {"rib inside an open box", [] { return testsupport::openBoxWithRib(0.1, 0.06, 0.04, 0.004, 0.002, 0.015); },
     0.002, 0.0, 0.092 * 0.002 * 0.015, 4, 1, 1, 11},
    {"drafted rib on a plate",
     [] { return testsupport::plateWithDraftedRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02, 5.0 * kPi / 180.0); }, 0.002,
     5.0 * kPi / 180.0, 0.06 * 0.02 * (0.002 + 0.02 * kTan5), 1, 3, 3, 6},
};

class RibKinds : public Ribs, public testing::WithParamInterface<RibCase> {};

TEST_P(RibKinds, TheRibIsFoundMeasuredAndTakenOff) {
    const RibCase& c = GetParam();
    Start(c.part());
    RibList ribs;
    ASSERT_TRUE(RfrRecognizeRibs(work.data(), ribs.list, AutomaticControls()).ok());
    ASSERT_EQ(ribs.list.num_entry(), 1);
    FRRibFeature* rib = ribs.list[0];
    EXPECT_EQ(rib->GetRibFeatureID(), 1);
    EXPECT_EQ(rib->GetRibShellFaces().num_entry(), 2);
    EXPECT_EQ(rib->GetRibSupportFaces().num_entry(), c.supports);
    EXPECT_EQ(rib->GetRibEndFaces().num_entry(), c.ends);
    EXPECT_EQ(rib->GetRibOtherFaces().num_entry(), 0);
    EXPECT_EQ(rib->GetRibSharedFaces().num_entry(), 0);
    double smallest = 0.0;
    double largest = 0.0;
    // The thickness of a drafted rib is that of its narrow top, not a mean: both the returned
    // value and the smallest are 0.002 although the foot is about 0.0055 wide.
    EXPECT_NEAR(rib->GetRibParam().GetRibThickness(&smallest, &largest), c.thickness, 1e-9);
    EXPECT_NEAR(smallest, c.thickness, 1e-9);
    EXPECT_NEAR(rib->GetRibParam().GetRibDraftAngle(), c.draft, 1e-9);
    FRPosition midPoint;
    FRUnitVector midNormal;
    rib->GetRibParam().GetRibMidPlane(midPoint, midNormal);
    // The normal may point to either side of the rib, so its sign is ignored here and in the
    // comparison with the profile's normal below.
    EXPECT_NEAR(std::fabs(midNormal.y()), 1.0, 1e-9) << "the walls face along y";
    EXPECT_NEAR(midPoint.y(), 0.03, 1e-9);
    for (int i = 0; i < rib->GetRibShellFaces().num_entry(); ++i)
        EXPECT_EQ(MOD_FACE(rib->GetRibShellFaces()[i]).body(), work) << "faces of the body it was found in";

    ASSERT_TRUE(rib->GetFeatureSolid().notNULL());
    EXPECT_NEAR(rib->GetFeatureSolid().volume(), c.volume, 1e-12);
    ASSERT_NE(rib->GetRibProfile(), nullptr);
    const MOD_BODY profile = rib->GetRibProfile()->GetProfileBody();
    ASSERT_TRUE(profile.notNULL());
    EXPECT_EQ(profile.num_faces(), 1);
    EXPECT_NEAR(std::fabs(profile.face().planar_normal() % midNormal), 1.0, 1e-9);
    AFRList<FRRibProfileEdge*> open;
    EXPECT_EQ(rib->GetRibProfile()->GetRibOpenEdgeList(open), c.openEdges);
    // The width across the top edge is the thickness; across the ends it grows with the draft.
    bool topFound = false;
    for (int i = 0; i < open.num_entry(); ++i) {
        ASSERT_NE(open[i]->GetEdge(), nullptr);
        double w0 = 0, w1 = 0, w2 = 0;
        open[i]->GetRibWidth(w0, w1, w2);
        // Equal outer widths pick out edges along which the rib does not widen. On the drafted rib
        // that leaves out the two upright ends, where the width grows towards the foot; on an
        // undrafted one every open edge passes and must show the thickness.
        if (std::fabs(w0 - w2) < 1e-9) {
            topFound = true;
            EXPECT_NEAR(w1, c.thickness, 1e-9);
        }
    }
    EXPECT_TRUE(topFound) << "the top edge has a constant width";

    ASSERT_TRUE(RfrSuppressRibs(work.data(), ribs.list).ok());
    EXPECT_EQ(rib->IsSuppressed(), 1);
    EXPECT_EQ(work.check(), 1);
    EXPECT_NEAR(work.volume(), workVolume - c.volume, 1e-12);
    EXPECT_EQ(work.num_faces(), c.facesLeft);
    // The feature keeps a solid of its own, so the rib can still be measured after it has gone
    // from the body.
    EXPECT_NEAR(rib->GetFeatureSolid().volume(), c.volume, 1e-12);
    EXPECT_NEAR(body.volume(), partVolume, 1e-15) << "the part itself is untouched";
}

INSTANTIATE_TEST_SUITE_P(Ribs, RibKinds, testing::ValuesIn(kRibCases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts letters, digits and underscores in these names and needs them to be
    // unique, so "rib on a plate" becomes "rib_on_a_plate". The cast matters because isalnum is
    // undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

class PartLink : public MOD_ATTRIB {
public:
    PartLink(const MOD_ENT& entity, MOD_ATTRIB_DEF* definition) : MOD_ATTRIB(entity, definition) {}
};

TEST_F(Ribs, RibsComeOffOneAtATimeAndTheFacesLeftKeepTheirAttributes) {
    Start(testsupport::plateWithTwoRibs(0.1, 0.06, 0.01, 0.06, 0.002, 0.02, 0.02));
    MOD_ATTRIB_DEF* type = MOD_ATTRIB_DEF::define_attrib_type("RIB_TEST_LINK", MOD_ENT());
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE bottom = modelertest::PlanarFace(work, -FRZAxis, FRPosition(0, 0, 0));
    ASSERT_TRUE(top.notNULL() && bottom.notNULL());
    // The attributes are objects of the test itself, so their addresses can be compared at the end
    // to show that the faces still carry these very objects and not others like them.
    PartLink topLink(top.entity(), type);
    PartLink bottomLink(bottom.entity(), type);

    RibList ribs;
    ASSERT_TRUE(RfrRecognizeRibs(work.data(), ribs.list, AutomaticControls()).ok());
    ASSERT_EQ(ribs.list.num_entry(), 2);
    EXPECT_EQ(ribs.list[0]->GetRibFeatureID(), 1);
    EXPECT_EQ(ribs.list[1]->GetRibFeatureID(), 2);
    const double rib = 0.06 * 0.002 * 0.02;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        AFRList<FRRibFeature*> one;
        // A plain list and not a RibList: the features still belong to ribs, and a second owner
        // would free them twice.
        one.push(ribs.list[k]);
        // Both ribs were recognised before the first came off, so the second must still be found
        // in a body that has changed since.
        ASSERT_TRUE(RfrSuppressRibs(work.data(), one).ok());
        EXPECT_EQ(ribs.list[k]->IsSuppressed(), 1);
        EXPECT_EQ(work.check(), 1);
        EXPECT_NEAR(work.volume(), workVolume - (k + 1) * rib, 1e-12);
        EXPECT_NEAR(ribs.list[k]->GetFeatureSolid().volume(), rib, 1e-12);
    }
    EXPECT_EQ(ribs.list[1]->IsSuppressed(), 1);
    EXPECT_EQ(work.num_faces(), 6) << "a plain plate is left";
    // The faces are looked up afresh, because taking the ribs off reworks the top face they stood
    // on.
    const MOD_FACE topLeft = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE bottomLeft = modelertest::PlanarFace(work, -FRZAxis, FRPosition(0, 0, 0));
    ASSERT_TRUE(topLeft.notNULL() && bottomLeft.notNULL());
    EXPECT_EQ(MOD_ATTRIB::find_attrib(topLeft.entity(), type), &topLink);
    EXPECT_EQ(MOD_ATTRIB::find_attrib(bottomLeft.entity(), type), &bottomLink);
    // Suppressing them again changes nothing.
    EXPECT_TRUE(RfrSuppressRibs(work.data(), ribs.list).ok());
    EXPECT_NEAR(work.volume(), workVolume - 2 * rib, 1e-12);
}

TEST_F(Ribs, SolidsWithoutThinWallsHaveNoRib) {
    // The thickness limit is 10 metres, so these are turned down for their shape and not by that
    // limit. The slot has walls close together, but with a gap between them where a rib has
    // material.
    const std::pair<const char*, std::function<kernel::Shape()>> cases[] = {
        {"thick boss", [] { return testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01); }},
        {"thin plate", [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.002, 0.005); }},
        {"slot", [] { return testsupport::blockWithSlot(0.1, 0.06, 0.02, 0.002, 0.015); }},
        {"pocket", [] { return testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.01); }},
    };
    for (const auto& [name, part] : cases) {
        SCOPED_TRACE(name);
        // Drops the part of the previous pass before the next is opened. The list of that pass is
        // already gone, as it lives inside the loop.
        TearDown();
        Start(part());
        RibList ribs;
        EXPECT_TRUE(RfrRecognizeRibs(work.data(), ribs.list, AutomaticControls()).ok());
        EXPECT_EQ(ribs.list.num_entry(), 0);
    }
}

TEST_F(Ribs, ControlsRefuseDraftedAndThickRibs) {
    Start(testsupport::plateWithDraftedRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02, 5.0 * kPi / 180.0));
    FRRibControls controls = AutomaticControls();
    controls.SetMaxAllowedDraftAngle(0.0);
    RibList undrafted;
    EXPECT_TRUE(RfrRecognizeRibs(work.data(), undrafted.list, controls).ok());
    EXPECT_EQ(undrafted.list.num_entry(), 0) << "a rib drafted by 5 degrees is not an undrafted rib";

    TearDown();
    Start(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02));
    // The controls start afresh so that the draft limit of 0 does not carry over; thickness is
    // then the one limit lowered.
    controls = AutomaticControls();
    controls.SetMaxAllowedRibThickness(0.001);
    RibList thin;
    EXPECT_TRUE(RfrRecognizeRibs(work.data(), thin.list, controls).ok());
    EXPECT_EQ(thin.list.num_entry(), 0) << "a 2 mm rib is thicker than 1 mm";
    EXPECT_NEAR(work.volume(), workVolume, 1e-15);
}

TEST_F(Ribs, LocalRecognitionFindsTheRibOfAWallButNotOfItsSupportAlone) {
    Start(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02));
    const MOD_FACE wall = modelertest::PlanarFace(work, FRYAxis, FRPosition(0.05, 0.031, 0.02));
    const MOD_FACE support = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.01));
    ASSERT_TRUE(wall.notNULL());
    ASSERT_TRUE(support.notNULL());

    AFRList<IFace*> selected;
    selected.add(static_cast<IFace*>(wall.data()));
    RibList found;
    EXPECT_TRUE(RfrRecognizeRibsLocal(work.data(), selected, found.list, AutomaticControls()).ok());
    ASSERT_EQ(found.list.num_entry(), 1);
    EXPECT_EQ(found.list[0]->GetRibShellFaces().find(static_cast<IFace*>(wall.data())), 1);

    // The plate's top touches the rib but is no wall of it, so it does not lead to the rib.
    AFRList<IFace*> supportOnly;
    supportOnly.add(static_cast<IFace*>(support.data()));
    RibList none;
    EXPECT_TRUE(RfrRecognizeRibsLocal(work.data(), supportOnly, none.list, AutomaticControls()).ok());
    EXPECT_EQ(none.list.num_entry(), 0);

    // An empty selection succeeds with no result; it is not taken to mean the whole body.
    AFRList<IFace*> empty;
    RibList nothing;
    EXPECT_TRUE(RfrRecognizeRibsLocal(work.data(), empty, nothing.list, AutomaticControls()).ok());
    EXPECT_EQ(nothing.list.num_entry(), 0);
}

TEST_F(Ribs, ABodyOfAPartIsNotSuppressedInPlace) {
    Start(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02));
    RibList ribs;
    ASSERT_TRUE(RfrRecognizeRibs(body.data(), ribs.list, AutomaticControls()).ok());
    ASSERT_EQ(ribs.list.num_entry(), 1);
    const double before = body.volume();
    EXPECT_FALSE(RfrSuppressRibs(body.data(), ribs.list).ok());
    EXPECT_EQ(ribs.list[0]->IsSuppressed(), 0);
    EXPECT_NEAR(body.volume(), before, 1e-15);
    // The plate's 6 faces and the rib's two walls, two ends and top.
    EXPECT_EQ(body.num_faces(), 11);
}

TEST_F(Ribs, ARibThatIsNotInTheBodyLeavesItWhole) {
    Start(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.002, 0.02));
    RibList ribs;
    ASSERT_TRUE(RfrRecognizeRibs(work.data(), ribs.list, AutomaticControls()).ok());
    ASSERT_EQ(ribs.list.num_entry(), 1);
    // Another body: a plain copy of the plate without the rib.
    MOD_BODY other = work.copy();
    ASSERT_TRUE(RfrSuppressRibs(other.data(), ribs.list).ok());
    // Clears the mark that the first call set. A rib already marked is passed over with success,
    // so without this line the call below would not look for it in the body.
    ribs.list[0]->SetSuppressed(0);
    const double plain = other.volume();
    EXPECT_FALSE(RfrSuppressRibs(other.data(), ribs.list).ok()) << "the rib is no longer there";
    EXPECT_EQ(ribs.list[0]->IsSuppressed(), 0);
    EXPECT_NEAR(other.volume(), plain, 1e-15);
    EXPECT_EQ(other.check(), 1);
    EXPECT_NEAR(work.volume(), workVolume, 1e-15) << "the body it was found in is untouched";

    EXPECT_FALSE(RfrRecognizeRibs(nullptr, ribs.list, AutomaticControls()).ok());
    EXPECT_FALSE(RfrSuppressRibs(nullptr, ribs.list).ok());
}

}  // namespace
