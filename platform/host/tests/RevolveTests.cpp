// Revolves and revolved cuts: the four ways of sweeping (one direction either way, mid-plane,
// two directions) and the full turn checked against OpenCASCADE's own revolutions, a
// counterbore cut about the plate's hole, an edge of the part as the axis, the definition
// changed and suppressed, its angle set through its named dimension, and the values the host
// refuses.
#include "platform/host/tests/SolidTestSupport.h"
#include "platform/host/tests/KindTestSupport.h"

#include "platform/host/IDimension.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IRevolveFeatureData.h"
#include "platform/host/ISketchSegment.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/windows/Paths.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The profile: a rectangle of the front plane beside the y axis, which its centre line follows.
constexpr double kInner = 0.01;
constexpr double kOuter = 0.03;
constexpr double kHeight = 0.02;

// Works on parts that start empty, so the revolve is the first solid and the body can be compared
// directly with a reference revolution.
class RevolveTest : public hosttest::SolidFeatureTest {
protected:
    // Starts a new part on each call, so a loop can run it once per case. The sketch is left open
    // for the revolve to take. The rectangle spans x from 0.01 to 0.03 and y from 0 to 0.02; the
    // centre line is longer than that, as it matters only as a direction and a position. Without
    // it the sketch has no axis.
    void ProfileBesideTheYAxis(bool withCentreLine = true) {
        EmptyPart();
        SketchOn(L"Front Plane");
        Rectangle(kInner, 0.0, kOuter, kHeight, 0.0);
        if (withCentreLine) CentreLine({0, 0, 0}, {0, 0.05, 0});
    }
    // Asks the current document each time instead of keeping the interface, so a test that starts
    // another part between cases does not go on calling the earlier one.
    CComQIPtr<IPartDoc> Part() { return CComQIPtr<IPartDoc>(document.p); }
};

TEST_F(RevolveTest, EachWayOfSweepingMakesTheRevolutionOfItsAngles) {
    // The second angle counts for the two-direction type and is zero in the other cases. The
    // expected solids are all built before the loop starts, apart from the host.
    struct Case {
        const char* name;
        LONG type;
        SHORT reverse;
        double first;
        double second;
        kernel::Shape expected;
    };
    // The reference rectangle takes a start angle and a span. For two directions the first angle
    // runs forward and the second back: pi/3 and pi/6 give a start of -pi/6 and a span of pi/2.
    // Mid-plane halves its one angle, so pi/2 runs from -pi/4 to pi/4.
    const Case cases[] = {
        {"a quarter turn from +x about +y reaches -z", hostapi::kRevolveOneDirection, 0, kPi / 2, 0.0,
         hosttest::quarterTube(kInner, kOuter, 0, kHeight, true)},
        {"reversed, it reaches +z", hostapi::kRevolveOneDirection, 1, kPi / 2, 0.0,
         hosttest::quarterTube(kInner, kOuter, 0, kHeight, false)},
        {"mid-plane splits the angle", hostapi::kRevolveMidPlane, 0, kPi / 2, 0.0,
         hosttest::revolvedRectangle(kInner, kOuter, 0, kHeight, -kPi / 4, kPi / 2)},
        {"two directions", hostapi::kRevolveTwoDirections, 0, kPi / 3, kPi / 6,
         hosttest::revolvedRectangle(kInner, kOuter, 0, kHeight, -kPi / 6, kPi / 2)},
        {"a full turn", hostapi::kRevolveOneDirection, 0, 2 * kPi, 0.0,
         hosttest::revolvedRectangle(kInner, kOuter, 0, kHeight, 0.0, 2 * kPi)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileBesideTheYAxis();
        // The arguments run first angle, reverse flag, second angle, type, which is not the order
        // of the fields in Case.
        ASSERT_EQ(Part()->FeatureRevolve(c.first, c.reverse, c.second, c.type), S_OK) << Failure();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeRevolution);
        // The number is 1 in every case because each one begins with a new part.
        EXPECT_EQ(LastFeatureName(), L"Revolve1");
        EXPECT_TRUE(BodyMatches(c.expected));
    }
}

TEST_F(RevolveTest, ClosingAnEditedSketchRebuildsTheFeaturesADimensionChangedBeforeIt) {
    // Two tubes on one axis, the second on top of the first; the first's angle is set to a
    // quarter turn without a rebuild, then the second's sketch is edited: the rebuild that
    // closing it makes has to make the first feature again too.
    ProfileBesideTheYAxis();
    ASSERT_EQ(Part()->FeatureRevolve(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
    CComQIPtr<IModelDoc2> model(document.p);
    ASSERT_TRUE(model);
    CComPtr<IDimension> angle;
    // The text before the @ names the dimension and the text after it the feature. The object is
    // fetched before the second revolve exists and used after it, so it has to stay tied to its
    // feature through the rebuilds between.
    ASSERT_EQ(model->Parameter(CComBSTR(L"d1@Revolve1"), &angle), S_OK);
    ASSERT_TRUE(angle);
    SketchOn(L"Front Plane");
    // The second profile starts at the height where the first ends, so the tubes touch without
    // overlapping and their volumes simply add.
    Rectangle(kInner, kHeight, kOuter, 2 * kHeight, 0.0);
    CentreLine({0, 0, 0}, {0, 0.05, 0});
    ASSERT_EQ(Part()->FeatureRevolve(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
    // One whole tube: pi * (0.03^2 - 0.01^2) * 0.02, about 5.03e-5.
    const double lower = kernel::volume(hosttest::revolvedRectangle(kInner, kOuter, 0, kHeight, 0.0, 2 * kPi)).value();
    EXPECT_NEAR(Volume(), 2 * lower, lower * 1e-6);
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    // Leaves nothing waiting to be rebuilt, so that the later change of volume can be put down to
    // the dimension and the closing of the sketch.
    ASSERT_EQ(document->ForceRebuild(0, &rebuilt), S_OK);
    ASSERT_EQ(rebuilt, VARIANT_TRUE);

    LONG status = -1;
    ASSERT_EQ(angle->SetSystemValue(kPi / 2, document, &status), S_OK);

    CComPtr<IFeature> sketch;
    // The sketch belongs to the revolve and is reached as its first sub-feature. Selecting it
    // alone tells EditSketch which sketch to open again.
    ASSERT_EQ(Feature(L"Revolve2")->GetFirstSubFeature(&sketch), S_OK);
    CComQIPtr<IEntity> entity(sketch.p);
    ASSERT_TRUE(entity);
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(entity->Select(VARIANT_FALSE, 0, &selected), S_OK);
    ASSERT_EQ(document->EditSketch(), S_OK);
    // The point lands at x = 0.04 and y = 0.03, clear of the rectangle that ends at x = 0.03. The
    // sketch is changed, yet the second tube keeps its shape.
    SketchPoint({kOuter + 0.01, 1.5 * kHeight, 0});
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // A quarter of the first tube and the whole second one, 1.25 times a tube. Had the rebuild
    // begun at the edited sketch, the first tube would still be whole and the sum 2.
    EXPECT_NEAR(Volume(), lower / 4 + lower, lower * 1e-6);
}

TEST_F(RevolveTest, CutRevolvedAboutTheHoleMakesACounterbore) {
    // A plane through the hole's axis, normal -y, and on it the bore's section beside the axis.
    const double first[3] = {0.05, 0.03, 0.0};
    const double second[3] = {0.06, 0.03, 0.0};
    const double third[3] = {0.05, 0.03, kThickness};
    CComPtr<IFeature> plane;
    // Nothing is selected between this call and InsertSketch: the sketch opens on the plane just
    // made.
    ASSERT_EQ(document->CreatePlaneThroughPoints(first, second, third, 0, &plane), S_OK);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    const double boreRadius = 0.015;
    const double boreDepth = 0.003;
    const double top = kThickness;
    // The four lines run end to end and close a section from x = 0.055 to 0.065. Its inner side
    // stands 0.005 from the axis and must not lie outside the hole's wall, or a ring of plate
    // would be left between the hole and the bore.
    Line({0.055, 0.03, top - boreDepth}, {0.05 + boreRadius, 0.03, top - boreDepth});
    Line({0.05 + boreRadius, 0.03, top - boreDepth}, {0.05 + boreRadius, 0.03, top});
    Line({0.05 + boreRadius, 0.03, top}, {0.055, 0.03, top});
    Line({0.055, 0.03, top}, {0.055, 0.03, top - boreDepth});
    CentreLine({0.05, 0.03, 0.0}, {0.05, 0.03, top});
    CComQIPtr<IPartDoc> part(document.p);
    // The reverse flag is set, but a full turn sweeps the same solid either way, so it cannot
    // change the result.
    ASSERT_EQ(part->FeatureRevolveCut(2 * kPi, 1, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeRevolvedCut);
    EXPECT_EQ(LastFeatureName(), L"Cut-Revolve1");
    EXPECT_TRUE(BodyMatches(testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, kHoleRadius,
                                                                  boreRadius, boreDepth)));
}

TEST_F(RevolveTest, EdgeOfThePartSelectedWithTheSketchIsTheAxis) {
    EmptyPart();
    SketchOn(L"Front Plane");
    // The box that lends its edge: 0.02 along x and 0.01 along y, extruded by 0.01.
    Rectangle(0, 0, 0.02, 0.01, 0);
    CComQIPtr<IPartDoc> part(document.p);
    ASSERT_EQ(part->CreateBaseExtrusion(1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0), S_OK);
    SketchOn(L"Front Plane");
    Rectangle(0.03, 0, 0.04, 0.01, 0);
    ASSERT_EQ(document->InsertSketch(), S_OK);  // closed: the revolve takes it as the selected sketch
    ASSERT_TRUE(SelectByName(L"Sketch2", L"SKETCH"));
    // The edge at x = 0.02 is added to the selected sketch with mark 4. The sketch has no centre
    // line, so the axis can come from nothing else.
    ASSERT_TRUE(SelectEdgeAt({0.02, 0.005, 0.0}, VARIANT_TRUE, 4));
    CComPtr<IFeature> revolve;
    ASSERT_EQ(Manager()->FeatureRevolve(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection, 0, 1, 1, 1, &revolve), S_OK)
        << Failure();
    ASSERT_TRUE(revolve);
    EXPECT_EQ(hosttest::FeatureTypeName(revolve), hostapi::kTypeRevolution);
    // The last argument moves the axis to x = 0.02, so the profile from 0.03 to 0.04 sweeps radii
    // of 0.01 to 0.02. That ring runs through the box, which is why the reference is a union and
    // not a sum of volumes.
    const kernel::Shape ring = hosttest::revolvedRectangle(0.03, 0.04, 0, 0.01, 0.0, 2 * kPi, 0.02);
    EXPECT_TRUE(BodyMatches(hosttest::united(hosttest::box(0, 0, 0, 0.02, 0.01, 0.01), ring)));

    auto data = DataOf<IRevolveFeatureData>(revolve);
    ASSERT_TRUE(data);
    LONG axisType = 0;
    data->GetAxisType(&axisType);
    EXPECT_EQ(axisType, hostapi::kSelectEdge);
    // The axis edge belongs to the box: the revolve is built on the base extrusion too.
    CComVariant parents;
    revolve->GetParents(&parents);
    std::vector<std::wstring> names;
    for (const auto& parent : hosttest::Elements<IFeature>(parents)) names.push_back(hosttest::FeatureName(parent));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Sketch2", L"Extrude1"}));
}

TEST_F(RevolveTest, ChangedAngleRebuildsAndSuppressionGivesTheVolumeBack) {
    ProfileBesideTheYAxis();
    ASSERT_EQ(Part()->FeatureRevolve(kPi / 2, 0, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
    CComPtr<IFeature> revolve = LastFeature();
    auto data = DataOf<IRevolveFeatureData>(revolve);
    ASSERT_TRUE(data);
    double angle = 0.0;
    // Angles are numbered from 1; this is the first direction's.
    data->GetAngle(1, &angle);
    EXPECT_DOUBLE_EQ(angle, kPi / 2);
    LONG type = -1;
    data->GetType(&type);
    EXPECT_EQ(type, hostapi::kRevolveOneDirection);

    // The axis is handed out only with access to the selections.
    CComPtr<IDispatch> axis;
    EXPECT_EQ(data->GetAxis(&axis), S_FALSE);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    EXPECT_EQ(granted, 1);
    ASSERT_EQ(data->GetAxis(&axis), S_OK);
    // The axis comes back as the sketch's own centre line, a segment, where the revolve about a
    // part's edge reports an edge.
    CComQIPtr<ISketchSegment> line(axis.p);
    ASSERT_TRUE(line);
    LONG segmentType = -1;
    line->GetType(&segmentType);
    EXPECT_EQ(segmentType, hostapi::kSegmentLine);
    data->ReleaseSelectionAccess();

    // The definition only holds the new value; the solid changes when Modify hands it back to the
    // feature.
    ASSERT_EQ(data->SetAngle(1, kPi), S_OK);
    ASSERT_TRUE(Modify(revolve, data));
    EXPECT_TRUE(BodyMatches(hosttest::revolvedRectangle(kInner, kOuter, 0, kHeight, 0.0, kPi)));
    const double half = Volume();

    // A bad type is refused and the half turn stays.
    ASSERT_EQ(data->SetType(5), S_OK);
    EXPECT_FALSE(Modify(revolve, data));
    EXPECT_DOUBLE_EQ(Volume(), half);

    ASSERT_TRUE(Suppress(revolve, hostapi::kSuppress));
    // The revolve is the part's one solid feature, so suppressing it leaves no body at all, not an
    // empty one.
    EXPECT_FALSE(hosttest::BodyOf(document));
    ASSERT_TRUE(Suppress(revolve, hostapi::kUnsuppress));
    EXPECT_DOUBLE_EQ(Volume(), half);
}

TEST_F(RevolveTest, ValuesThatMakeNoRevolveAreRefusedAndLeaveTheHistory) {
    struct Case {
        const char* name;
        bool centreLine;
        LONG type;
        double first;
        double second;
    };
    // Each case spoils one thing. In the third, 1.5 pi and pi are each less than a turn, but
    // together they make 2.5 pi, so it is the sum that has to be checked.
    const Case cases[] = {
        {"unknown type", true, 5, kPi, 0.0},
        {"no angle", true, hostapi::kRevolveOneDirection, 0.0, 0.0},
        {"more than a turn", true, hostapi::kRevolveTwoDirections, 1.5 * kPi, kPi},
        {"no axis", false, hostapi::kRevolveOneDirection, kPi, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileBesideTheYAxis(c.centreLine);
        // Taken after the profile is drawn, so a refusal may neither add a feature nor take the
        // sketch away.
        const LONG before = FeatureCount();
        EXPECT_EQ(Part()->FeatureRevolve(c.first, 0, c.second, c.type), S_FALSE);
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_FALSE(Failure().empty());
        EXPECT_FALSE(hosttest::BodyOf(document));
    }
    // An axis through the middle of the profile would make a solid that crosses itself.
    EmptyPart();
    SketchOn(L"Front Plane");
    Rectangle(-0.01, 0, 0.01, 0.02, 0);
    CentreLine({0, 0, 0}, {0, 0.05, 0});
    EXPECT_EQ(Part()->FeatureRevolve(kPi, 0, 0.0, hostapi::kRevolveOneDirection), S_FALSE);
    // The text ties this refusal to the profile lying across its axis; S_FALSE alone would also
    // fit a missing axis or a bad angle.
    EXPECT_NE(Failure().find("crosses"), std::string::npos) << Failure();
    EXPECT_FALSE(hosttest::BodyOf(document));
}

TEST_F(RevolveTest, TheNamedDimensionIsTheFirstAngleAndTakesOnlyAnAngleTheRevolveCanTurn) {
    ProfileBesideTheYAxis();
    ASSERT_EQ(Part()->FeatureRevolve(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
    // Measured rather than computed: the later checks compare a quarter turn with the full turn of
    // the same feature.
    const double fullTurn = Volume();
    CComQIPtr<IModelDoc2> model(document.p);
    ASSERT_TRUE(model);
    CComPtr<IDimension> angle;
    ASSERT_EQ(model->Parameter(CComBSTR(L"d1@Revolve1"), &angle), S_OK);
    ASSERT_TRUE(angle);
    double value = 0.0;
    ASSERT_EQ(angle->GetSystemValue(&value), S_OK);
    EXPECT_NEAR(value, 2 * kPi, 1e-12);

    LONG status = -1;
    // Accepting a value sets the status to 0 but does not by itself promise a new solid, so the
    // volume is read after the forced rebuild.
    EXPECT_EQ(angle->SetSystemValue(kPi / 2, document, &status), S_OK);
    EXPECT_EQ(status, 0);
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(0, &rebuilt), S_OK);
    EXPECT_TRUE(rebuilt == VARIANT_TRUE);
    EXPECT_NEAR(Volume(), fullTurn / 4, fullTurn * 1e-6);

    // An angle past a full turn (or none) is refused and the revolve keeps its quarter turn.
    for (const double refused : {234.0, 0.0, 7.0}) {
        SCOPED_TRACE(refused);
        // Put back to 0 on each pass, so the 1 expected below has to come from this call.
        status = 0;
        EXPECT_EQ(angle->SetSystemValue(refused, document, &status), S_FALSE);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(angle->GetSystemValue(&value), S_OK);
        EXPECT_NEAR(value, kPi / 2, 1e-12);
    }
    // Rebuilds once more after the refusals, to show that no refused value was stored where a
    // rebuild would pick it up.
    ASSERT_EQ(document->ForceRebuild(0, &rebuilt), S_OK);
    EXPECT_TRUE(rebuilt == VARIANT_TRUE);
    EXPECT_NEAR(Volume(), fullTurn / 4, fullTurn * 1e-6);

    // Names that must find nothing: a second angle the revolve does not have, a feature that does
    // not exist, one without dimensions, a name without a feature, a wrong letter, a missing
    // number and characters after the number. The lookup has to match the whole name, not its
    // beginning.
    for (const wchar_t* none : {L"d2@Revolve1", L"d1@Revolve2", L"d1@Front Plane", L"d1", L"x1@Revolve1",
                                L"d@Revolve1", L"d1x@Revolve1", L""}) {
        // A trace message is narrow text, so the wide name is turned into something printable
        // first.
        SCOPED_TRACE(testing::PrintToString(std::wstring(none)));
        CComPtr<IDimension> missing;
        EXPECT_EQ(model->Parameter(CComBSTR(none), &missing), S_FALSE);
        EXPECT_FALSE(missing);
    }
}


// ---- feature scope ----------------------------------------------------------------------------------

// Two blocks side by side, apart, as two bodies of one part, and a ring about an axis along x
// over their top front edges that reaches into both.
class ScopedRevolveTest : public hosttest::SolidFeatureTest {
protected:
    // In the front plane the ring's section reaches from y = 0.015 to 0.025 and the blocks end at
    // y = 0.02, so it cuts 0.005 deep into their top edges.
    static constexpr double kAxisY = 0.03;
    static constexpr double kRingInner = 0.005;
    static constexpr double kRingOuter = 0.015;

    void SetUp() override {
        // Block A covers x from 0 to 0.04 and block B from 0.06 to 0.1, leaving a gap of 0.02. The
        // base class's SetUp is not called, and the test with several cases calls this one again
        // for each.
        blockA = kernel::makeBox({0, 0, 0}, 0.04, 0.02, 0.01).value();
        blockB = kernel::makeBox({0.06, 0, 0}, 0.04, 0.02, 0.01).value();
        // A document of its own each time: a title opened already would be that document.
        auto opened = host.OpenPartFromSolids({blockA, blockB}, L"blocks" + std::to_wstring(++opening));
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    /// The ring's profile in the front plane (z = 0) beside its centre line along x.
    void RingProfile() {
        // Runs from x = 0.01 to 0.09, through both blocks and across the gap. The sketch stays
        // open for the revolve that follows.
        SketchOn(L"Front Plane");
        Rectangle(0.01, kAxisY - kRingOuter, 0.09, kAxisY - kRingInner, 0.0);
        CentreLine({0, kAxisY, 0}, {0.1, kAxisY, 0});
    }
    /// The solid body through p selected with mark.
    bool SelectBody(const testsupport::Point3& p, LONG mark) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        // Appends to the selection, so the case with both blocks can call this twice.
        document->SelectByID(CComBSTR(L""), CComBSTR(L"SOLIDBODY"), p[0], p[1], p[2], VARIANT_TRUE, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    // Builds the ring with no sketch or revolve: the outer cylinder less the inner one, both
    // starting at x = 0.01 and 0.08 long, which matches the drawn profile.
    kernel::Shape Ring() const {
        const kernel::Axis axis{{0.01, kAxisY, 0}, {1, 0, 0}};
        return kernel::cut(kernel::makeCylinder(axis, kRingOuter, 0.08).value(),
                           kernel::makeCylinder(axis, kRingInner, 0.08).value())
            .value();
    }
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }
    double VolumeOf(const kernel::Shape& shape) const { return kernel::volume(shape).value(); }
    /// The volumes of the part's bodies together.
    double Volume() {
        // Takes the place of the base fixture's volume here, since the blocks stay separate
        // bodies. A body that gives no mass properties adds nothing, so a failed read shows as a
        // wrong total.
        CComQIPtr<IPartDoc> part(document.p);
        CComVariant bodies;
        double total = 0.0;
        if (!part || part->GetBodies(&bodies) != S_OK) return total;
        for (const auto& body : hosttest::Elements<IBody2>(bodies)) {
            double values[12] = {};
            // Value 3 is the volume; the three before it are the centre of mass.
            if (body && body->GetMassProperties(1.0, values) == S_OK) total += values[3];
        }
        return total;
    }

    kernel::Shape blockA, blockB;
    // Counts the documents opened so far; the document's title and the saved file's name are both
    // made from it.
    int opening = 0;
    testsupport::TemporaryFolder folder;
};

TEST_F(ScopedRevolveTest, ACutRevolveWithAScopeCutsOnlyTheScopedBodies) {
    // Each block is cut by itself in the kernel. The blocks do not touch, so the volume for a case
    // is the sum of its two parts, cut or whole.
    const double cutA = VolumeOf(kernel::cut(blockA, Ring()).value());
    const double cutB = VolumeOf(kernel::cut(blockB, Ring()).value());
    const double a = VolumeOf(blockA), b = VolumeOf(blockB);
    struct Case {
        const char* name;
        std::vector<testsupport::Point3> bodies;  // picked with the call; none: every body
        LONG mark;
        double volume;
    };
    // Each point is the middle of its block. The cases use both marks under which a body can be
    // given to the scope, and the last case gives none.
    const Case cases[] = {
        {"the first block, with the cut's mark", {{0.02, 0.01, 0.005}}, 1, cutA + b},
        {"the second block, with the scope mark", {{0.08, 0.01, 0.005}}, hostapi::kMarkScopeBodies, a + cutB},
        {"both blocks", {{0.02, 0.01, 0.005}, {0.08, 0.01, 0.005}}, 1, cutA + cutB},
        {"every body by itself", {}, 0, cutA + cutB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens uncut blocks under a new title for each case. The first case replaces the document
        // the framework's own SetUp had opened.
        SetUp();
        RingProfile();
        for (const testsupport::Point3& p : c.bodies) ASSERT_TRUE(SelectBody(p, c.mark));
        // With 1 the host chooses the bodies itself; with 0 it keeps to those selected just above.
        const SHORT autoSelect = c.bodies.empty() ? 1 : 0;
        CComPtr<IFeature> cut;
        ASSERT_EQ(Manager()->FeatureRevolveCut(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection, 0, 1, autoSelect, &cut),
                  S_OK)
            << Failure();
        // The ring takes material off both blocks without splitting either or using one up.
        EXPECT_EQ(hosttest::BodyCount(document), 2);
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), c.volume, 1e-9)) << Volume() << " against " << c.volume;

        // The definition hands its bodies back.
        CComPtr<IDispatch> definition;
        ASSERT_EQ(cut->GetDefinition(&definition), S_OK);
        CComQIPtr<IRevolveFeatureData> data(definition.p);
        ASSERT_TRUE(data);
        SHORT granted = 0;
        data->AccessSelections(document, nullptr, &granted);
        LONG count = -1;
        data->GetFeatureScopeBodyCount(&count);
        // For the last case this is 0 although both blocks were cut: the count covers bodies that
        // were chosen, not all that were changed.
        EXPECT_EQ(count, static_cast<LONG>(c.bodies.size()));
        CComVariant bodies;
        ASSERT_EQ(data->GetFeatureScopeBodies(&bodies), S_OK);
        EXPECT_EQ(hosttest::Elements<IDispatch>(bodies).size(), c.bodies.size());
        data->ReleaseSelectionAccess();

        // Saved and opened again, the scope still holds.
        const auto path = folder.file("scoped" + std::to_string(opening) + ".zqtprt");
        VARIANT_BOOL saved = VARIANT_FALSE;
        ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(path.string()).c_str()), &saved), S_OK);
        // SaveAs can answer S_OK without having saved, so the flag is checked too.
        ASSERT_NE(saved, VARIANT_FALSE) << host.LastSaveFailure(Title());
        auto opened = host.OpenPart(path);
        ASSERT_TRUE(opened) << opened.error().message;
        // From here the fixture works on the reopened part, so the volume comes from what the file
        // kept and not from the document that was saved.
        document = *opened;
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), c.volume, 1e-9));
    }
}

TEST_F(ScopedRevolveTest, ABossRevolveWithAScopeJoinsOnlyTheScopedBody) {
    RingProfile();
    ASSERT_TRUE(SelectBody({0.02, 0.01, 0.005}, hostapi::kMarkScopeBodies));
    CComPtr<IFeature> boss;
    // The last 0 turns the automatic choice of bodies off, as autoSelect does in the cut test, so
    // the one marked block is the whole scope.
    ASSERT_EQ(Manager()->FeatureRevolve(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection, 0, 1, 1, 0, &boss), S_OK)
        << Failure();
    // The ring joins the first block; the second keeps its volume and stays a body of its own,
    // though the ring runs through it.
    const double joined = VolumeOf(kernel::fuse(blockA, Ring()).value());
    // Where the ring runs through the second block that space counts twice, once in each body,
    // because the two are not joined.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), joined + VolumeOf(blockB), 1e-9));
}

TEST_F(ScopedRevolveTest, AScopeOfChosenBodiesWithNoneSelectedIsRefused) {
    RingProfile();
    const LONG before = FeatureCount();
    CComPtr<IFeature> cut;
    // The same call as the scoped cut with the automatic choice off, but no body has been
    // selected. An empty choice is refused, not read as every body.
    EXPECT_EQ(Manager()->FeatureRevolveCut(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection, 0, 1, 0, &cut), S_FALSE);
    EXPECT_FALSE(cut);
    EXPECT_EQ(FeatureCount(), before);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), VolumeOf(blockA) + VolumeOf(blockB), 1e-12));
}

}  // namespace
