// Ribs, sweeps and lofts made through the document and the feature manager, each checked
// against the solid plain OpenCASCADE builds for it: a rib between the walls of a channel in
// both directions of growth, swept bosses along planar and 3-D paths and a swept cut, and a
// loft between two squares; their definitions changed and rebuilt, suppressed and back, and
// the sub-features and parents a feature walk sees.
#include "platform/host/tests/KindTestSupport.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/windows/Paths.h"
#include "platform/host/ISweepFeatureData.h"

#include <cmath>
#include <numbers>

using hosttest::BodyFacts;
using hosttest::FeatureName;
using hosttest::FeatureNamed;
using hosttest::FeatureTypeName;
using hosttest::SelectNamed;
using testsupport::factsOf;
using testsupport::PathPiece;
using testsupport::Point3;
using testsupport::sameSolid;

namespace {

constexpr double kPi = std::numbers::pi;

// ---- ribs ------------------------------------------------------------------------------------------

class RibTest : public hosttest::FeatureTest {
protected:
    // The two walls stand at the ends of the length, at x = 0 and x = 0.1; a rib runs along x from
    // one to the other.
    static constexpr double kChannelLength = 0.1;
    static constexpr double kChannelWidth = 0.04;
    static constexpr double kChannelHeight = 0.03;
    static constexpr double kWall = 0.005;
    static constexpr double kFloor = 0.005;
    // Measured from z = 0 and not from the floor: the wall itself is 0.015 high and ends 0.01
    // below the channel's top.
    static constexpr double kRibHeight = 0.02;

    void SetUp() override {
        // The shape is kept as a member because ExpectedRib fuses the reference wall onto it and
        // the suppression check compares the body with it. Tests with several cases call SetUp
        // again for each one.
        channel = testsupport::channel(kChannelLength, kChannelWidth, kChannelHeight, kWall, kFloor);
        auto opened = host.OpenPartFromShape(channel, L"channel");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }

    /// The rib the channel should get: a wall between its walls, from its floor up to the rib's height.
    kernel::Shape ExpectedRib(double thickness) const {
        // Centres the thickness on the channel's middle. For 0.004 the box starts at (0.005,
        // 0.018, 0.005) and measures 0.09 by 0.004 by 0.015.
        return testsupport::referenceFuse(
            channel, testsupport::referenceBox({kWall, kChannelWidth / 2 - thickness / 2, kFloor},
                                               {kChannelLength - 2 * kWall, thickness, kRibHeight - kFloor}));
    }

    /// A sketch across the channel's middle holding a line from one wall to the other at the
    /// rib's height; its normal is y, so the floor lies to the left of the line.
    void SketchAcrossTheMiddle() {
        // Leaves the sketch open for InsertRib. The helper has to return void, because an ASSERT
        // leaves its function with a bare return.
        const std::wstring plane = hosttest::OffsetPlane(document, L"Top Plane", kChannelWidth / 2);
        ASSERT_FALSE(plane.empty());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({kWall, kChannelWidth / 2, kRibHeight}, {kChannelLength - kWall, kChannelWidth / 2, kRibHeight});
    }

    /// A sketch on a plane at the rib's height holding a line along the channel's middle,
    /// short of both walls: a network wall runs down from it to the floor.
    void SketchAboveTheFloor() {
        // The line runs from x = 0.03 to 0.07 and the walls' inner faces are at 0.005 and 0.095,
        // so the rib has to extend it by 0.025 at both ends. The sketch stays open here too.
        const std::wstring plane = hosttest::OffsetPlane(document, L"Front Plane", kRibHeight);
        ASSERT_FALSE(plane.empty());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({0.03, kChannelWidth / 2, kRibHeight}, {0.07, kChannelWidth / 2, kRibHeight});
    }

    kernel::Shape channel;
};

TEST_F(RibTest, RibBetweenTwoWallsIsTheWallTheChannelCloses) {
    // The same wall grown across the sketch plane and, as a network, down from a plane above the floor.
    struct Case {
        const char* name;
        bool network;
    };
    // Both cases are held to the same expected solid, although one line touches the walls and the
    // other stops short of them.
    for (const Case c : {Case{"in the sketch plane", false}, Case{"along the normal", true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        const double thickness = 0.004;
        if (c.network) {
            SketchAboveTheFloor();
            // InsertRib2 takes one argument more than InsertRib, and the 1 given there grows the
            // wall along the sketch's normal.
            ASSERT_EQ(document->InsertRib2(1, 0, thickness, 0, 0, 0, 0, 0.0, 1), S_OK) << Failure();
        } else {
            SketchAcrossTheMiddle();
            // The fifth argument is the side to grow towards: 1 sends the wall down to the floor.
            // The refusal test below passes 0 in the same place.
            ASSERT_EQ(document->InsertRib(1, 0, thickness, 0, 1, 0, 0, 0.0), S_OK) << Failure();
        }
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeRib);
        EXPECT_EQ(LastFeatureName(), L"Rib1");
        EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(ExpectedRib(thickness))));
    }
}

TEST_F(RibTest, RibThatThePartDoesNotCloseOffIsRefusedAndLeavesTheHistory) {
    // Grown away from the floor the wall would run out of the channel's open top.
    SketchAcrossTheMiddle();
    // Counted after the plane and the sketch were made, so it is the rib alone that must leave no
    // trace.
    const LONG before = FeatureCount();
    const double volume = Volume();
    // The line lies at z = 0.02 and the side flag is 0, so the wall would grow upwards, where the
    // channel has no material to end it.
    EXPECT_EQ(document->InsertRib(1, 0, 0.004, 0, 0, 0, 0, 0.0), S_FALSE);
    EXPECT_NE(Failure().find("does not close the wall off"), std::string::npos) << Failure();
    EXPECT_EQ(FeatureCount(), before);
    EXPECT_DOUBLE_EQ(Volume(), volume);
}

TEST_F(RibTest, RibValuesThatCannotMakeAWallAreRefused) {
    struct Case {
        const char* name;
        double thickness;
        SHORT drafted;
        double angle;
        const char* reason;
    };
    // The reason in each case is a piece of the message, so a case cannot pass because the host
    // refused it for something else. NaN has its own row because every ordered comparison with it
    // is false: a test for "zero or less" would let it through.
    const Case cases[] = {{"no thickness", 0.0, 0, 0.0, "thickness must be positive"},
                          {"a thickness that is no number", std::nan(""), 0, 0.0, "thickness must be positive"},
                          {"a draft", 0.004, 1, 0.05, "drafted rib is not offered"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SketchAcrossTheMiddle();
        EXPECT_EQ(document->InsertRib(1, 0, c.thickness, 0, 1, c.drafted, 0, c.angle), S_FALSE);
        EXPECT_NE(Failure().find(c.reason), std::string::npos) << Failure();
    }
    // Without a sketch there is nothing to make a rib from.
    SetUp();
    // The channel has just been opened again and nothing has been drawn in it, so the refusal
    // comes from the missing sketch and not from the values, which are good ones.
    EXPECT_EQ(document->InsertRib(1, 0, 0.004, 0, 1, 0, 0, 0.0), S_FALSE);
}

TEST_F(RibTest, RibKeepsItsDefinitionThroughChangesSuppressionAndTheFeatureWalk) {
    SketchAcrossTheMiddle();
    ASSERT_EQ(document->InsertRib(1, 0, 0.004, 0, 1, 0, 0, 0.0), S_OK) << Failure();
    CComPtr<IFeature> rib = FeatureNamed(document, L"Rib1");
    ASSERT_TRUE(rib);
    // The rib owns the sketch it grew from. The offset plane under that sketch is not listed.
    EXPECT_EQ(hosttest::SubFeatureNames(rib), std::vector<std::wstring>{L"Sketch1"});

    CComPtr<IRibFeatureData> data = hosttest::DefinitionOf<IRibFeatureData>(rib);
    ASSERT_TRUE(data);
    double thickness = 0.0;
    data->GetThickness(&thickness);
    EXPECT_DOUBLE_EQ(thickness, 0.004);
    // The copy changes nothing until it is handed back.
    ASSERT_EQ(data->SetThickness(0.006), S_OK);
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(ExpectedRib(0.004))));
    ASSERT_TRUE(hosttest::Modify(rib, data, document)) << Failure();
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(ExpectedRib(0.006))));

    // Values that grow no wall are refused and the rib stays as it was.
    ASSERT_EQ(data->SetFlipSide(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(hosttest::Modify(rib, data, document));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(ExpectedRib(0.006))));
    LONG error = -1;
    rib->GetErrorCode(&error);
    // A refused change must not leave the feature marked as failed: it is still the good rib of
    // 0.006.
    EXPECT_EQ(error, hostapi::kFeatureOk);

    const double withRib = Volume();
    ASSERT_TRUE(host.SetFeatureSuppressed(L"channel", L"Rib1", true));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(channel)));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"channel", L"Rib1", false));
    // Compared exactly and not within a tolerance: bringing the rib back has to repeat the same
    // construction on the same values.
    EXPECT_EQ(Volume(), withRib);

    const auto history = host.FeatureHistory(L"channel");
    ASSERT_FALSE(history.empty());
    // Suppressing and restoring has to leave the rib last in the history, with its sketch as its
    // one parent.
    EXPECT_EQ(history.back().typeName, hostapi::kTypeRib);
    EXPECT_EQ(history.back().parents, std::vector<std::wstring>{L"Sketch1"});
}

// ---- sweeps ----------------------------------------------------------------------------------------

class SweepTest : public hosttest::FeatureTest {
protected:
    // Small enough, at 0.003, for the profile to follow the bend of radius 0.015 without the pipe
    // running into itself.
    static constexpr double kProfileRadius = 0.003;
    // A point of the plate's top face: most of the profiles are centred on it and their paths
    // begin there, square to the face.
    static constexpr Point3 kStart{0.02, 0.015, kThickness};

    // The plate built anew for comparison, so that the references do not depend on the document's
    // body.
    kernel::Shape Plate() const { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius); }

    /// A circle on the plate's top face about the path's start.
    void ProfileOnTop() {
        // The first InsertSketch opens a sketch on the picked face and the second closes it. It
        // has to be closed, because the sweep takes its sketches by selection.
        ASSERT_TRUE(SelectFromAbove(kStart[0], kStart[1]));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Circle(kStart, kProfileRadius);
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }

    /// A planar path up from the profile that bends over in a quarter circle: its pieces.
    std::vector<PathPiece> BendingPath() const {
        // The path rises 0.015 and then follows a quarter circle about a centre 0.015 to the right
        // of the bend. It leaves the bend still going up and ends going along +x, so the two
        // pieces join without a corner.
        const double up = 0.015;
        const double radius = 0.015;
        const Point3 bend{kStart[0], kStart[1], kStart[2] + up};
        const Point3 centre{kStart[0] + radius, kStart[1], bend[2]};
        // An arc piece needs a point between its ends. This one is at 45 degrees, about 0.0106 to
        // the left of the centre and the same above it.
        const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
        return {PathPiece{kStart, bend},
                PathPiece{bend, {centre[0], centre[1], centre[2] + radius}, true,
                          {centre[0] - radius * c, centre[1], centre[2] + radius * s}}};
    }

    void BendingPathSketch() {
        // The sketch plane is moved to the y of the profile's centre, so that the path starts
        // exactly there.
        const std::wstring plane = hosttest::OffsetPlane(document, L"Top Plane", kStart[1]);
        ASSERT_FALSE(plane.empty());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const auto pieces = BendingPath();
        Line(pieces[0].start, pieces[0].end);
        // The same radius as in BendingPath. The two have to change together, or the drawn path
        // and the one the reference is swept along would differ.
        const double radius = 0.015;
        const Point3 centre{kStart[0] + radius, kStart[1], pieces[0].end[2]};
        // Seen down the plane's normal (y) the bend turns counter-clockwise.
        Arc(centre, pieces[1].start, pieces[1].end, 1);
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }

    // The merge argument is -1 for true, the COM form of it, and 0 keeps the sweep a separate
    // body. The feature made is dropped, so tests look it up by name or from the end of the
    // history.
    HRESULT Sweep(SHORT twist, SHORT merge = -1) {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        return manager->InsertSweep(0, 0, twist, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, merge, -1, -1, 0.0, -1, &made);
    }
    HRESULT CutSweep() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        CComPtr<IFeature> made;
        // The call has no merge argument, since a cut makes no body to join, and the twist is
        // fixed at 0.
        return manager->InsertCutSweep(0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, 0.0, -1, &made);
    }
    /// Path sketch with mark 4, profile sketch with mark 1, as the sweep takes them.
    void SelectPathAndProfile(const std::wstring& path, const std::wstring& profile) {
        // The first pick replaces the selection and the second adds to it. A test with a guide
        // adds that sketch afterwards with mark 2.
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, path, hostapi::kSelectNameSketch, 4, false));
        ASSERT_TRUE(SelectNamed(document, profile, hostapi::kSelectNameSketch, 1));
    }
};

TEST_F(SweepTest, SweptBossAlongABendingPathIsThePipeOfItsProfile) {
    ProfileOnTop();
    BendingPathSketch();
    SelectPathAndProfile(L"Sketch2", L"Sketch1");
    ASSERT_EQ(Sweep(hostapi::kSweepFollowPath), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeSweep);
    EXPECT_EQ(LastFeatureName(), L"Sweep1");
    const kernel::Shape profile = testsupport::referenceDisc(kStart, {0, 0, 1}, kProfileRadius);
    // The reference's last argument says whether the profile keeps its direction: false turns it
    // with the path, and the second reference passes true.
    const kernel::Shape expected =
        testsupport::referenceFuse(Plate(), testsupport::referenceSweep(profile, BendingPath(), false));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));

    // Carried without turning, the profile sweeps a different solid.
    CComPtr<IFeature> sweep = FeatureNamed(document, L"Sweep1");
    CComPtr<ISweepFeatureData> data = hosttest::DefinitionOf<ISweepFeatureData>(sweep);
    ASSERT_TRUE(data);
    SHORT twist = -1;
    data->GetTwistControlType(&twist);
    EXPECT_EQ(twist, hostapi::kSweepFollowPath);
    // With its normal kept, the disc stays level and just shifts as it climbs, where before it
    // leaned over with the bend.
    data->SetTwistControlType(hostapi::kSweepKeepNormalConstant);
    ASSERT_TRUE(hosttest::Modify(sweep, data, document)) << Failure();
    const kernel::Shape carried =
        testsupport::referenceFuse(Plate(), testsupport::referenceSweep(profile, BendingPath(), true));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(carried)));
    // Makes sure that the two references can be told apart. Turned, the volume is the disc's area
    // times the path's length of about 0.0386; kept level, it is the area times the rise of 0.03.
    // The difference is about 2.4e-7, far above the limit.
    EXPECT_GT(std::abs(factsOf(carried).volume - factsOf(expected).volume), 1e-9);

    // A twist control the host does not know is refused.
    data->SetTwistControlType(7);
    EXPECT_FALSE(hosttest::Modify(sweep, data, document));
    // The refused value leaves the solid of the last good change, not the one first made.
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(carried)));

    // The profile is listed before the path, although the path was selected first.
    EXPECT_EQ(hosttest::SubFeatureNames(sweep), (std::vector<std::wstring>{L"Sketch1", L"Sketch2"}));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Sweep1", true));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Sweep1", false));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(carried)));
}

TEST_F(SweepTest, SweptBossAlongA3DSketchMitresItsCorners) {
    // Up, along x, then along y: a path out of any plane, with two corners.
    const Point3 a = kStart;
    // Each corner is worked out from the one before, so neighbouring lines share an end exactly
    // and the sketch reads as one chain.
    const Point3 b{a[0], a[1], a[2] + 0.01};
    const Point3 c{a[0] + 0.02, a[1], b[2]};
    const Point3 d{c[0], c[1] + 0.02, b[2]};
    ProfileOnTop();
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    Line(a, b);
    Line(b, c);
    Line(c, d);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    EXPECT_EQ(LastFeatureType(), hostapi::kType3DSketch);
    SelectPathAndProfile(L"3DSketch1", L"Sketch1");
    ASSERT_EQ(Sweep(hostapi::kSweepFollowPath), S_OK) << Failure();
    const kernel::Shape profile = testsupport::referenceDisc(kStart, {0, 0, 1}, kProfileRadius);
    // Where two straight pipes meet in the plane halving a corner, what one side gains the other
    // loses. The swept volume stays the disc's area times the path's length, 0.01 + 0.02 + 0.02 =
    // 0.05.
    const kernel::Shape expected = testsupport::referenceFuse(
        Plate(), testsupport::referenceSweep(profile, {PathPiece{a, b}, PathPiece{b, c}, PathPiece{c, d}}, false));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));
}

TEST_F(SweepTest, AGuideCurveWidensTheProfileAsItRunsAlongThePath) {
    // Straight up by h from the profile, the guide running from the profile's edge out to twice
    // its radius: a frustum of a cone stands on the plate.
    const double h = 0.02;
    const double r = kProfileRadius;
    // Measured before anything is added, because the volume is later compared with the plate plus
    // the frustum.
    const double plate = PlateVolume();
    ProfileOnTop();
    // The path and the guide go into two separate 3-D sketches, so that they can be selected with
    // different marks.
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    Line(kStart, {kStart[0], kStart[1], kStart[2] + h});
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // The guide ends at the same height as the path. Its distance from the path grows evenly from
    // r to 2r, and the circle's radius follows it.
    Line({kStart[0] + r, kStart[1], kStart[2]}, {kStart[0] + 2 * r, kStart[1], kStart[2] + h});
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    SelectPathAndProfile(L"3DSketch1", L"Sketch1");
    ASSERT_TRUE(SelectNamed(document, L"3DSketch2", hostapi::kSelectNameSketch, 2));
    ASSERT_EQ(Sweep(hostapi::kSweepFollowPath), S_OK) << Failure();
    // The volume of a frustum, pi * h / 3 * (r1^2 + r1 * r2 + r2^2), with radii r and 2r: 7 * pi *
    // h * r^2 / 3, about 1.32e-6.
    const double frustum = kPi * h / 3.0 * (r * r + r * 2 * r + 4 * r * r);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), plate + frustum, 1e-6));
    CComPtr<IFeature> sweep;
    // Counting from the end starts at 0, so this is the sweep just made.
    document->GetFeatureFromEnd(0, &sweep);
    CComPtr<IDispatch> definition;
    ASSERT_EQ(sweep->GetDefinition(&definition), S_OK);
    CComQIPtr<ISweepFeatureData> data(definition.p);
    ASSERT_TRUE(data);
    SHORT guides = 0;
    data->GetGuideCurvesCount(&guides);
    EXPECT_EQ(guides, 1);
    // The profile, the path and the guide all belong to the sweep.
    EXPECT_EQ(hosttest::SubFeatureNames(sweep).size(), 3u);

    // Kept by a part file, guide and all.
    testsupport::TemporaryFolder folder;
    const auto path = folder.file("guided.zqtprt");
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(path.string()).c_str()), &saved), S_OK);
    ASSERT_NE(saved, VARIANT_FALSE) << host.LastSaveFailure(Title());
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    // The rest of the test runs on the reopened part, so the sketch names have to survive the file
    // as well. The next sketch drawn is expected to be 3DSketch3.
    document = *opened;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), plate + frustum, 1e-6));

    // A guide that meets the path leaves no profile to sweep.
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // This guide starts on the profile's edge but ends at the top of the path, so the distance
    // that scales the circle falls to zero there.
    Line({kStart[0] + r, kStart[1], kStart[2]}, {kStart[0], kStart[1], kStart[2] + h});
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // The sketch of the bad guide is already counted; only the sweep must not be added.
    const LONG before = FeatureCount();
    SelectPathAndProfile(L"3DSketch1", L"Sketch1");
    ASSERT_TRUE(SelectNamed(document, L"3DSketch3", hostapi::kSelectNameSketch, 2));
    // Any answer but S_OK will do here, where other refusals are held to S_FALSE.
    EXPECT_NE(Sweep(hostapi::kSweepFollowPath), S_OK);
    EXPECT_EQ(FeatureCount(), before);
}

TEST_F(SweepTest, SweptCutDownThroughThePlateIsAHoleOfTheProfile) {
    // Well away from the plate's own hole about (0.05, 0.03), so the two do not run into each
    // other.
    const Point3 top{0.08, 0.03, kThickness};
    ASSERT_TRUE(SelectFromAbove(top[0], top[1]));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Circle(top, kProfileRadius);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // The path goes on for one thickness below the plate's bottom at z = 0, so the cut comes out
    // clear of the lower face instead of ending on it.
    Line(top, {top[0], top[1], -kThickness});
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    SelectPathAndProfile(L"3DSketch1", L"Sketch1");
    ASSERT_EQ(CutSweep(), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeSweepCut);
    EXPECT_EQ(LastFeatureName(), L"Cut-Sweep1");
    const kernel::Shape profile = testsupport::referenceDisc(top, {0, 0, 1}, kProfileRadius);
    const kernel::Shape expected = testsupport::referenceCut(
        Plate(), testsupport::referenceSweep(profile, {PathPiece{top, {top[0], top[1], -kThickness}}}, false));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));
    // A second check that needs no reference solid: a cylinder of the profile's area is gone. Its
    // height is one thickness, although the path is two long, because the lower half cuts nothing.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() - kPi * kProfileRadius * kProfileRadius * kThickness,
                                            1e-6));
}

TEST_F(SweepTest, SweepWithoutItsTwoSketchesIsRefused) {
    ProfileOnTop();
    BendingPathSketch();
    // Both sketches exist in every case, so what the sweep lacks is in the selection and not in
    // the part.
    const LONG before = FeatureCount();
    struct Case {
        const char* name;
        // Sketch names with the marks to pick them under: 1 for a profile and 4 for a path.
        std::vector<std::pair<std::wstring, LONG>> selection;
    };
    const Case cases[] = {{"nothing selected", {}},
                          {"no path", {{L"Sketch1", 1}}},
                          {"no profile", {{L"Sketch2", 4}}},
                          {"one sketch as both", {{L"Sketch1", 4}, {L"Sketch1", 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearSelection(hostapi::kClearWholeSelection);
        // The result of each pick is not checked; whatever the selection ends up holding, the
        // sweep has to refuse it.
        for (const auto& [name, mark] : c.selection) SelectNamed(document, name, hostapi::kSelectNameSketch, mark);
        EXPECT_EQ(Sweep(hostapi::kSweepFollowPath), S_FALSE);
        EXPECT_EQ(FeatureCount(), before);
    }
    // The profile's circle does not lie across the path's start: a thin sweep is refused anyway.
    SelectPathAndProfile(L"Sketch2", L"Sketch1");
    CComPtr<IFeatureManager> manager;
    document->GetFeatureManager(&manager);
    CComPtr<IFeature> made;
    // Both sketches are selected properly this time, so the refusal comes from the eighth
    // argument, which asks for a thin wall, here 0.001 thick. The message checked next has to name
    // it.
    EXPECT_EQ(manager->InsertSweep(0, 0, 0, 0, 0, 0, 0, 1, 0.001, 0.0, 0, 0, -1, -1, -1, 0.0, -1, &made), S_FALSE);
    EXPECT_NE(Failure().find("thin"), std::string::npos);
}

TEST_F(SweepTest, TheDefinitionHandsOutItsSketchesUnderAccessAndTheValuesItWasMadeWith) {
    ProfileOnTop();
    BendingPathSketch();
    SelectPathAndProfile(L"Sketch2", L"Sketch1");
    CComPtr<IFeatureManager> manager;
    document->GetFeatureManager(&manager);
    CComPtr<IFeature> made;
    // The thin-wall argument is 0, so a solid sweep is made, but two thicknesses and a wall type
    // go with it. The definition must hand those back as given, although nothing was built from
    // them. The thicknesses differ, as do the start and end types, so a mix-up would show.
    ASSERT_EQ(manager->InsertSweep(1, 0, hostapi::kSweepFollowPath, 1, 0, 1, 0, 0, 0.002, 0.003, 2, 0, -1, 0, 1, 0.25,
                                   1, &made),
              S_OK)
        << Failure();
    CComPtr<ISweepFeatureData> data = hosttest::DefinitionOf<ISweepFeatureData>(made);
    ASSERT_TRUE(data);
    CComPtr<IDispatch> profile, path;
    // Without access the sketches are not handed out.
    EXPECT_EQ(data->GetProfile(&profile), S_FALSE);
    EXPECT_FALSE(profile);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    ASSERT_EQ(granted, 1);
    ASSERT_EQ(data->GetProfile(&profile), S_OK);
    ASSERT_EQ(data->GetPath(&path), S_OK);
    CComBSTR profileName, pathName;
    // The sketches are handed out as plain dispatch pointers; each one is a feature and can be
    // asked for its name.
    CComQIPtr<IFeature>(profile.p)->GetName(&profileName);
    CComQIPtr<IFeature>(path.p)->GetName(&pathName);
    EXPECT_EQ(profileName.ToWString(), L"Sketch1");
    EXPECT_EQ(pathName.ToWString(), L"Sketch2");
    // Access is given back before the plain values are read: these need none, unlike the sketches.
    data->ReleaseSelectionAccess();

    // Each variable starts with a value that differs from the one expected of it, so a getter that
    // writes nothing makes its check fail.
    VARIANT_BOOL propagate = VARIANT_FALSE, tangency = VARIANT_FALSE, scope = VARIANT_TRUE, smooth = VARIANT_FALSE;
    SHORT start = -1, end = -1, thinType = -1, guides = -1;
    LONG bodies = -1, alignment = -1;
    double first = 0.0, second = 0.0, angle = 0.0;
    data->GetTangentPropagation(&propagate);
    data->GetMaintainTangency(&tangency);
    data->GetFeatureScope(&scope);
    data->GetMergeSmoothFaces(&smooth);
    data->GetStartTwistType(&start);
    data->GetEndTwistType(&end);
    data->GetThinWallType(&thinType);
    data->GetGuideCurvesCount(&guides);
    data->GetFeatureScopeBodiesCount(&bodies);
    data->GetPathAlignment(&alignment);
    // The flag picks the wall: true for the first thickness, false for the second.
    data->GetWallThickness(VARIANT_TRUE, &first);
    data->GetWallThickness(VARIANT_FALSE, &second);
    data->GetTwistAngle(&angle);
    EXPECT_EQ(propagate, VARIANT_TRUE);
    EXPECT_EQ(tangency, VARIANT_TRUE);
    EXPECT_EQ(scope, VARIANT_FALSE);
    EXPECT_EQ(smooth, VARIANT_TRUE);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(thinType, 2);
    EXPECT_EQ(guides, 0);
    EXPECT_EQ(bodies, 0);
    EXPECT_EQ(alignment, 0);
    EXPECT_DOUBLE_EQ(first, 0.002);
    EXPECT_DOUBLE_EQ(second, 0.003);
    EXPECT_DOUBLE_EQ(angle, 0.25);
}

TEST_F(SweepTest, UnmergedSweepIsABodyOfItsOwn) {
    ProfileOnTop();
    BendingPathSketch();
    SelectPathAndProfile(L"Sketch2", L"Sketch1");
    ASSERT_EQ(Sweep(hostapi::kSweepFollowPath, 0), S_OK) << Failure();
    // The pipe stands on the plate's top face, but touching does not join them: the merge argument
    // of 0 keeps two bodies.
    EXPECT_EQ(hosttest::BodyCount(document), 2);
    CComPtr<IFeature> sweep = FeatureNamed(document, L"Sweep1");
    CComPtr<ISweepFeatureData> data = hosttest::DefinitionOf<ISweepFeatureData>(sweep);
    ASSERT_TRUE(data);
    // Merging can be turned on afterwards through the definition, and the rebuild then fuses the
    // pipe with the plate.
    data->SetMergeResult(VARIANT_TRUE);
    ASSERT_TRUE(hosttest::Modify(sweep, data, document)) << Failure();
    EXPECT_EQ(hosttest::BodyCount(document), 1);
}

// ---- lofts ------------------------------------------------------------------------------------------

class LoftTest : public hosttest::FeatureTest {
protected:
    // The height between the two sections: both the offset of the second sketch plane and the
    // height in the frustum's volume.
    static constexpr double kRise = 0.02;

    // Lists the corners in the same turning order for every square, so that the reference loft
    // joins each corner to the one above it and does not twist.
    static std::vector<Point3> Square(double x0, double y0, double side, double z) {
        return {{x0, y0, z}, {x0 + side, y0, z}, {x0 + side, y0 + side, z}, {x0, y0 + side, z}};
    }

    /// A 0.02 square on the top face and a 0.01 square centred above it, kRise higher.
    void TwoSquares() {
        // Both squares are centred on (0.02, 0.02): the first covers 0.01 to 0.03 and the second
        // 0.015 to 0.025, so the loft narrows evenly on all sides.
        SketchOnTop();
        Rectangle(0.01, 0.01, 0.03, 0.03, kThickness);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        // The second plane is set off from the top face, picked at a point outside the first
        // square.
        ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneAtOffset(kRise, 0, &plane), S_OK);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0.015, 0.015, 0.025, 0.025, kThickness + kRise);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        // Both sketches are selected again under mark 1, which makes them profiles. The order of
        // the picks is the order of the loft.
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, L"Sketch1", hostapi::kSelectNameSketch, 1, false));
        ASSERT_TRUE(SelectNamed(document, L"Sketch2", hostapi::kSelectNameSketch, 1));
    }
    // An open, solid loft. Tests that want another kind call InsertLoft themselves: a first
    // argument of 1 closes the loft and a seventh of 1 asks for a thin wall.
    HRESULT Loft() { return document->InsertLoft(0, 1, 0, 1.0, 0, 0, 0, 0.0, 0.0, 0); }
};

TEST_F(LoftTest, LoftedBossBetweenTwoSquaresIsTheirFrustum) {
    TwoSquares();
    ASSERT_EQ(Loft(), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeLoft);
    EXPECT_EQ(LastFeatureName(), L"Loft1");
    const kernel::Shape plate = testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius);
    const kernel::Shape expected = testsupport::referenceFuse(
        plate, testsupport::referenceLoft({Square(0.01, 0.01, 0.02, kThickness), Square(0.015, 0.015, 0.01, kThickness + kRise)}));
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(expected)));
    // The volume of a frustum is h / 3 * (A1 + A2 + sqrt(A1 * A2)). With areas of 4e-4 and 1e-4
    // the root is 2e-4, which gives about 4.67e-6.
    const double frustum = kRise / 3 * (4e-4 + 1e-4 + 2e-4);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + frustum, 1e-9));

    CComPtr<IFeature> loft = FeatureNamed(document, L"Loft1");
    EXPECT_EQ(hosttest::SubFeatureNames(loft), (std::vector<std::wstring>{L"Sketch1", L"Sketch2"}));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Loft1", true));
    // Without the loft the body must be the bare plate again, and with it restored the volume must
    // be back as well.
    EXPECT_TRUE(sameSolid(BodyFacts(document), factsOf(plate)));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", L"Loft1", false));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + frustum, 1e-9));

    // Kept apart from the plate the loft becomes a second body.
    CComPtr<ILoftFeatureData> data = hosttest::DefinitionOf<ILoftFeatureData>(loft);
    ASSERT_TRUE(data);
    LONG profiles = 0;
    data->GetProfileCount(&profiles);
    EXPECT_EQ(profiles, 2);
    // The profile sketches in loft order, handed out under access only.
    VARIANT list;
    EXPECT_EQ(data->GetProfiles(&list), S_FALSE);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    ASSERT_EQ(data->GetProfiles(&list), S_OK);
    const std::vector<CComPtr<IFeature>> entries = hosttest::Elements<IFeature>(list);
    VariantClear(&list);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[1]);
    EXPECT_EQ(hosttest::FeatureName(entries[1]), L"Sketch2");
    data->ReleaseSelectionAccess();
    VARIANT_BOOL keep = VARIANT_FALSE;
    // Reads back the second argument of InsertLoft, which Loft passes as 1.
    data->GetMaintainTangency(&keep);
    EXPECT_EQ(keep, VARIANT_TRUE);
    data->SetMergeResult(VARIANT_FALSE);
    ASSERT_TRUE(hosttest::Modify(loft, data, document)) << Failure();
    EXPECT_EQ(hosttest::BodyCount(document), 2);
}

TEST_F(LoftTest, LoftNeedsTwoProfilesAndOffersNoThinWall) {
    TwoSquares();
    const LONG before = FeatureCount();
    // The two profiles are still selected, so the thin-wall argument is the one thing wrong with
    // this call.
    EXPECT_EQ(document->InsertLoft(0, 1, 0, 1.0, 0, 0, 1, 0.001, 0.0, 0), S_FALSE);
    EXPECT_NE(Failure().find("thin"), std::string::npos);
    document->ClearSelection(hostapi::kClearWholeSelection);
    // One profile alone. The message has to ask for two, which sets this refusal apart from the
    // thin-wall one before it.
    ASSERT_TRUE(SelectNamed(document, L"Sketch1", hostapi::kSelectNameSketch, 1, false));
    EXPECT_EQ(Loft(), S_FALSE);
    EXPECT_NE(Failure().find("two selected profile sketches"), std::string::npos);
    EXPECT_EQ(FeatureCount(), before);
}

// Two equal squares a height apart and a guide arc bowing out from the middle of one side of
// the first to the same point of the second: the loft widens to meet the arc, each section a
// square whose half-width is the arc's reach at its height.
TEST_F(LoftTest, AGuideCurveWidensTheLoftToMeetIt) {
    // Half the square's side, the height between the squares and how far the arc bows out at
    // mid-height.
    constexpr double kHalf = 0.01, kH = 0.02, kBow = 0.005;
    // An empty part instead of the plate, so the loft is the only solid and the volume and box
    // measured below are its own.
    document = host.NewDocument(hostapi::kDocumentPart, L"guided loft");
    ASSERT_TRUE(document);
    ASSERT_TRUE(SelectNamed(document, L"Front Plane", hostapi::kSelectNamePlane, 0, false));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(-kHalf, -kHalf, kHalf, kHalf, 0.0);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    ASSERT_TRUE(SelectNamed(document, L"Front Plane", hostapi::kSelectNamePlane, 0, false));
    CComPtr<IFeature> plane;
    ASSERT_EQ(document->CreatePlaneAtOffset(kH, 0, &plane), S_OK);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(-kHalf, -kHalf, kHalf, kHalf, kH);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    CComPtr<ISketchSegment> arc;
    // The arc is given by its two ends and then a point on it. It runs from (0.01, 0, 0) to (0.01,
    // 0, 0.02), the middles of two sides, through (0.015, 0, 0.01).
    ASSERT_EQ(document->Create3PointArc(kHalf, 0, 0, kHalf, 0, kH, kHalf + kBow, 0, kH / 2, &arc), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // The selection is made afresh before each of the two attempts, so the second does not depend
    // on what the refused one left. EXPECT is used because an ASSERT would leave the lambda alone
    // and not the test.
    auto selectProfilesAndGuide = [&] {
        document->ClearSelection(hostapi::kClearWholeSelection);
        EXPECT_TRUE(SelectNamed(document, L"Sketch1", hostapi::kSelectNameSketch, 1, false));
        EXPECT_TRUE(SelectNamed(document, L"Sketch2", hostapi::kSelectNameSketch, 1));
        EXPECT_TRUE(SelectNamed(document, L"3DSketch1", hostapi::kSelectNameSketch, 2));
    };

    // A closed loft cannot follow a guide; the history is left as it was.
    selectProfilesAndGuide();
    const LONG before = FeatureCount();
    // The first argument closes the loft; profiles and guide are the same as in the attempt that
    // succeeds below.
    EXPECT_EQ(document->InsertLoft(1, 1, 0, 1.0, 0, 0, 0, 0.0, 0.0, 0), S_FALSE);
    EXPECT_EQ(FeatureCount(), before);

    selectProfilesAndGuide();
    ASSERT_EQ(Loft(), S_OK) << Failure();
    // The arc's centre and radius in the plane y = 0, and the volume of the squares of its reach.
    const double centreX = ((kHalf + kBow) * (kHalf + kBow) - kHalf * kHalf - kH * kH / 4) / (2 * kBow);
    const double radius = kHalf + kBow - centreX;
    double expected = 0.0;
    constexpr int kSteps = 2000;
    // Adds up thin slices taken at their middle heights, with z measured from mid-height. The
    // half-width is 0.0025 + 0.0075 = 0.01 at either end and 0.015 in the middle.
    for (int k = 0; k < kSteps; ++k) {
        const double z = (k + 0.5) * kH / kSteps - kH / 2;
        const double half = centreX + std::sqrt(radius * radius - z * z);
        // The section is a square of side 2 * half, and each slice is 1e-5 high.
        expected += 4 * half * half * kH / kSteps;
    }
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), expected, 5e-4)) << Volume() << " against " << expected;
    // A loft that ignored its guide would be a straight prism of 8e-6. The guided one comes to
    // about 1.47e-5, so the factor of 1.2 tells them apart whatever the sum above says.
    EXPECT_GT(Volume(), 4 * kHalf * kHalf * kH * 1.2);
    double box[6] = {};
    // The box lists the smallest x, y and z and then the largest. The largest x is where the guide
    // pulls; the smallest y lies across it, and reaches as far because the whole section is
    // scaled.
    hosttest::BodyOf(document)->GetBox(box);
    EXPECT_NEAR(box[3], kHalf + kBow, 1e-4);
    EXPECT_NEAR(box[1], -(kHalf + kBow), 1e-4) << "each section scaled whole, across the guide as well";
    EXPECT_NEAR(box[2], 0.0, 1e-7);
    EXPECT_NEAR(box[5], kH, 1e-7);
    EXPECT_TRUE(BodyFacts(document).valid);

    CComPtr<IFeature> loft;
    document->GetFeatureFromEnd(0, &loft);
    CComPtr<ILoftFeatureData> data = hosttest::DefinitionOf<ILoftFeatureData>(loft);
    ASSERT_TRUE(data);
    SHORT guides = 0;
    data->GetGuideCurvesCount(&guides);
    EXPECT_EQ(guides, 1);
    // The guide comes after the profiles, which keep the loft's order.
    EXPECT_EQ(hosttest::SubFeatureNames(loft), (std::vector<std::wstring>{L"Sketch1", L"Sketch2", L"3DSketch1"}));

    // Kept by a part file, guide and all.
    const double made = Volume();
    testsupport::TemporaryFolder folder;
    const auto path = folder.file("guided loft.zqtprt");
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(path.string()).c_str()), &saved), S_OK);
    ASSERT_NE(saved, VARIANT_FALSE) << host.LastSaveFailure(Title());
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    // A much tighter limit than for the computed volume: the reopened loft is compared with
    // itself, not with a sum of slices.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), made, 1e-9));
}

TEST_F(LoftTest, AGuideThatMissesTheProfilesIsRefused) {
    TwoSquares();
    // A line from beside the first square to the second's corner.
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    // The line starts at x = 0.005 and the first square's side is at x = 0.01, a miss of 0.005.
    // Its other end lies exactly on a corner of the second square, so meeting one of the profiles
    // is not enough.
    Line({0.005, 0.02, kThickness}, {0.015, 0.015, kThickness + kRise});
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    document->ClearSelection(hostapi::kClearWholeSelection);
    ASSERT_TRUE(SelectNamed(document, L"Sketch1", hostapi::kSelectNameSketch, 1, false));
    ASSERT_TRUE(SelectNamed(document, L"Sketch2", hostapi::kSelectNameSketch, 1));
    ASSERT_TRUE(SelectNamed(document, L"3DSketch1", hostapi::kSelectNameSketch, 2));
    // Taken with the two squares and the guide's sketch already in the history; the refused loft
    // must add nothing to them.
    const LONG before = FeatureCount();
    EXPECT_EQ(Loft(), S_FALSE);
    // The message has to name the guide, since the two profiles by themselves make a good loft.
    EXPECT_NE(Failure().find("guide"), std::string::npos) << Failure();
    EXPECT_EQ(FeatureCount(), before);
}

}  // namespace
