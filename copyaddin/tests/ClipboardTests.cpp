// The clipboard document: the record factory, capture of the selection (copy and cut), paste
// with its failures kept, the edit road's re-insertion, export into a new part and the merge
// of a part file, through the add-in's exports and its automation object.
#include "copyaddin/ITraxel.h"
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/auTraxel_c.h"
#include "copyaddin/records/S3DSketch.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "platform/com/ComObject.h"
#include "copyaddin/frame/HostArrays.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ReferenceSolids.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::ElementsAre;
using testing::HasSubstr;
using namespace traxeltest;

namespace {

// Cuts each wide character down to a char, which keeps plain ASCII intact. That is enough for the
// feature names and messages the matchers and traces here look for.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Adds a ready source part, a check that a part was left alone and access through the automation
// object. The host and the clipboard come from the base fixture.
class ClipboardTest : public TraxelTest {
protected:
    /// A source part with two planes, a sketch on the first and an axis.
    CComPtr<IModelDoc> SourceWithReferenceGeometry() {
        // The order of the calls makes the tree: the sketch goes on the plane selected at that
        // moment, so it must follow the first plane and come before the second. The sketch
        // therefore lies at z 0.01 and Plane2 at 0.03.
        CComPtr<IModelDoc> source = NewPart(L"Source");
        AddPlane(source, {0, 0, 0.01}, {1, 0, 0.01}, {0, 1, 0.01});
        AddSketchOnSelectedPlane(source, 0.01);
        AddPlane(source, {0, 0, 0.03}, {1, 0, 0.03}, {0, 1, 0.03});
        // The axis stands on a 3-D sketch, so the tree ends with five user features although only
        // four are asked for here.
        AddAxis(source, {0.01, 0, 0}, {0.01, 0, 1});
        return source;
    }

    /// No feature of the part rolled back or suppressed.
    bool Untouched(const std::wstring& title) const {
        // The first record that is rolled back or suppressed settles the answer. An empty history
        // counts as untouched, so the copy test compares the length of the history as well.
        for (const auto& record : host.FeatureHistory(title))
            if (record.rolledBack || record.suppressed) return false;
        return true;
    }

    // Each call makes a new object. The query gives the returned pointer a reference of its own,
    // so the interface stays alive after the local object goes. The records it adds are the ones
    // Clipboard() shows, so tests can mix both ways in.
    CComPtr<ITraxel> Automation() {
        auto object = korvath::com::MakeComObject<auTraxel_c>();
        CComPtr<ITraxel> traxel;
        object->QueryInterface(&traxel);
        return traxel;
    }
};

TEST_F(ClipboardTest, TheFactoryAnswersFailureForEveryKindWithoutARecord) {
    CComPtr<IModelDoc> part = NewPart(L"Kinds");
    struct Case {
        const wchar_t* type;
        bool record;
        int error;
        int unsupported;
    };
    // Error and unsupported go together: -1 with 1 for a refused kind, 0 with 0 for a kind passed
    // over. Boss, Shell and others here have a row in the solid table, yet a bare marker feature
    // of that type still yields no record.
    const Case cases[] = {
        {L"Boss", false, -1, 1},         {L"Extrusion", false, -1, 1},  {L"Cut", false, -1, 1},
        {L"Fillet", false, -1, 1},       {L"Chamfer", false, -1, 1},    {L"HoleWzd", false, -1, 1},
        {L"LPattern", false, -1, 1},     {L"CirPattern", false, -1, 1}, {L"MirrorPattern", false, -1, 1},
        {L"Shell", false, -1, 1},        {L"Imported", false, -1, 1},   {L"SheetMetal", false, -1, 1},
        {L"CosmeticThread", false, -1, 1}, {L"MoveFace", false, -1, 1}, {L"Wrap", false, -1, 1},
        // Passed over without an error.
        {L"FlatPattern", false, 0, 0},   {L"ProcessBends", false, 0, 0},
    };
    // The running number keeps the names apart, from Boss1 to ProcessBends17, so that the lookup
    // by name finds the marker just added.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.type));
        const std::wstring name = std::wstring(c.type) + std::to_wstring(++index);
        ASSERT_TRUE(host.AddMarkerFeature(L"Kinds", L"", c.type, name));
        // No case expects -5, so a capture that leaves the argument unwritten fails the comparison
        // below.
        int unsupported = -5;
        SFeature* record = Clipboard().CaptureHostFeature(FeatureNamed(part, name), unsupported);
        EXPECT_EQ(record != nullptr, c.record);
        // The caller owns the record it gets. Deleting a null pointer does nothing, so the refused
        // kinds need no branch.
        delete record;
        // Read after each capture. FlatPattern expects 0 straight after fifteen refusals, so an
        // earlier failure must not linger in the state.
        EXPECT_EQ(Clipboard().GetErrorState(), c.error);
        EXPECT_EQ(unsupported, c.unsupported);
    }
    // The kinds with records answer one.
    CComPtr<IFeature> plane = AddPlane(part, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    int unsupported = -5;
    SFeature* record = Clipboard().CaptureHostFeature(plane, unsupported);
    ASSERT_NE(record, nullptr);
    // A plane's record answers type 2; the record of an imported body in a later test answers 4.
    EXPECT_EQ(record->GetType(), 2);
    EXPECT_EQ(Clipboard().GetErrorState(), 0);
    delete record;
}

TEST_F(ClipboardTest, CopiedReferenceGeometryAndSketchesArePastedInSelectionOrder) {
    CComPtr<IModelDoc> source = SourceWithReferenceGeometry();
    const auto before = host.FeatureHistory(L"Source");
    // Plane2 is picked before Plane1, against the order of the tree, so that the paste can show
    // which of the two orders it follows.
    SelectFeatures(source, {L"Plane2", L"Plane1", L"Sketch1", L"Axis1"});
    Copy();
    EXPECT_EQ(Clipboard().GetErrorState(), 0);
    // One record for each selected feature. The 3-D sketch under the axis was not selected and
    // does not count.
    EXPECT_EQ(Clipboard().GetRecordCount(), 4);
    // The source is as it was: nothing rolled back, suppressed or deleted.
    EXPECT_TRUE(Untouched(L"Source"));
    EXPECT_EQ(host.FeatureHistory(L"Source").size(), before.size());

    NewPart(L"Target");
    Paste();
    // A paste that creates everything leaves the clipboard empty.
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    // The target numbers its features afresh. 3DSketch1 appears although it was not selected,
    // because the axis brings the sketch it stands on.
    EXPECT_THAT(UserFeatures(L"Target"), ElementsAre(L"Plane1:RefPlane", L"Plane2:RefPlane", L"Sketch1:ProfileFeature",
                                                     L"3DSketch1:3DProfileFeature", L"Axis1:RefAxis"));
    // Plane1 of the target is the source's Plane2 (selected first).
    EXPECT_NEAR(PlaneParametersOf(FeatureNamed(host.ActiveDocument(), L"Plane1"))[2], 0.03, 1e-12);
    // The source sketch lay on Plane1, which was selected second and so became Plane2 here. The
    // reference has to follow the plane itself and not its old name.
    const auto sketch = host.SketchOf(L"Target", L"Sketch1");
    ASSERT_TRUE(sketch);
    EXPECT_EQ(sketch->referenceName, L"Plane2");
    ASSERT_EQ(sketch->segments.size(), 2u);
    EXPECT_EQ(sketch->segments[1].kind, L"circle");
    EXPECT_NEAR(sketch->segments[1].radius, 0.02, 1e-12);
}

TEST_F(ClipboardTest, ASketchOfEveryEntityKindIsDrawnAgainWithItsGeometry) {
    CComPtr<IModelDoc> source = NewPart(L"Source");
    AddPlane(source, {0, 0, 0.01}, {1, 0, 0.01}, {0, 1, 0.01});
    // InsertSketch works as a switch: this call opens a sketch on the plane just made, and the
    // same call further down closes it.
    ASSERT_EQ(source->InsertSketch(), S_OK);
    const double z = 0.01;
    // Takes the segment by reference on purpose. The creating call and the pointer it fills are
    // arguments of the same call, and a reference sees the filled pointer whichever argument is
    // evaluated first.
    const auto drawn = [](HRESULT status, const CComPtr<ISketchSegment>& segment) {
        return status == S_OK && segment;
    };
    {
        CComPtr<ISketchSegment> line, ccw, cw, circle, ellipse, half, spline;
        EXPECT_TRUE(drawn(source->CreateSketchLine(0.0, 0.0, z, 0.03, 0.0, z, &line), line));
        EXPECT_EQ(source->CreateSketchCentreLine(0.0, -0.01, z, 0.0, 0.04, z), S_OK);
        // This arc and the next have the same shape of input, centre, start and end, and differ in
        // direction. From a start at 0 degrees to an end at 90, direction 1 draws a quarter and -1
        // the other three quarters, so a lost sign would change the curve.
        EXPECT_TRUE(drawn(source->CreateSketchArc(0.05, 0.0, z, 0.06, 0.0, z, 0.05, 0.01, z, 1, &ccw), ccw));
        EXPECT_TRUE(drawn(source->CreateSketchArc(0.08, 0.0, z, 0.09, 0.0, z, 0.08, 0.01, z, -1, &cw), cw));
        EXPECT_TRUE(drawn(source->CreateSketchCircle(0.0, 0.0, z, 0.02, 0.0, z, &circle), circle));
        EXPECT_TRUE(drawn(source->CreateSketchEllipse(0.05, 0.05, z, 0.07, 0.05, z, 0.05, 0.06, z, &ellipse), ellipse));
        // The five points are the centre, the ends of the two half axes, then start and end. The
        // arc starts at the end of the minor axis, (0.1, 0.06), and ends at that of the major one,
        // (0.12, 0.05).
        EXPECT_TRUE(drawn(source->CreateSketchEllipticArc(0.1, 0.05, z, 0.12, 0.05, z, 0.1, 0.06, z, 0.1, 0.06, z, 0.12,
                                                         0.05, z, &half),
                          half));
        const double through[] = {0.0, 0.06, z, 0.02, 0.07, z, 0.04, 0.065, z, 0.06, 0.08, z};
        EXPECT_TRUE(drawn(source->CreateSketchSpline(4, through, &spline), spline));
        // A rational spline given by its poles, which passes through none of them but its ends.
        CComPtr<ISketchSegment> poles;
        // The counts must agree with the arrays below: five poles of order four need 5 + 4 = 9
        // knots, and five poles of x, y, z and weight give 5 * 4 = 20 values. The weights 0.5 and
        // 2 make the curve truly rational.
        const LONG header[4] = {4, 4, 5, 0};
        const double knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
        const double controls[] = {0.0,  0.09, z, 1, 0.02, 0.12, z, 0.5, 0.04, 0.09, z, 1,
                                   0.06, 0.12, z, 2, 0.08, 0.09, z, 1};
        EXPECT_TRUE(drawn(source->CreateSketchSplineFromParameters(header, knots, controls, &poles), poles));
    }
    ASSERT_EQ(source->InsertSketch(), S_OK);
    const auto before = host.SketchOf(L"Source", L"Sketch1");
    ASSERT_TRUE(before);
    // Nine with the centre line, which hands back no segment of its own but is part of the sketch
    // all the same.
    ASSERT_EQ(before->segments.size(), 9u);
    // The B-spline blocks of the sketch's splines given by poles, in segment order.
    const auto blocks = [](IModelDoc* document) {
        // Any failure on the way to the segments returns an empty list, which the size checks on
        // the result then report.
        std::vector<std::vector<double>> found;
        CComPtr<IFeature> feature = FeatureNamed(document, L"Sketch1");
        CComPtr<IDispatch> object;
        if (!feature || feature->GetFeatureObject(&object) != S_OK) return found;
        CComQIPtr<ISketch> sketch(object);
        CComVariant segments;
        if (!sketch || sketch->GetSegments(&segments) != S_OK) return found;
        for (const CComPtr<ISketchSegment>& segment : traxel::DispatchArray<ISketchSegment>(segments)) {
            CComVariant header, knots, controls;
            // A segment that gives no parameters is skipped. The spline drawn through points is
            // one of these, since a single block is expected from a sketch with two splines.
            if (segment->GetSplineParameters(&header, &knots, &controls) != S_OK) continue;
            std::vector<double> block;
            // Header, knots and poles go into one row of doubles, so that a single size check and
            // one loop compare the whole curve.
            for (LONG v : traxel::LongArray(header)) block.push_back(static_cast<double>(v));
            for (double v : traxel::DoubleArray(knots)) block.push_back(v);
            for (double v : traxel::DoubleArray(controls)) block.push_back(v);
            found.push_back(block);
        }
        return found;
    };
    const auto sourceBlocks = blocks(source);
    ASSERT_EQ(sourceBlocks.size(), 1u);

    SelectFeatures(source, {L"Sketch1"});
    Copy();
    // A capture that failed would leave no record, so the reason it kept is printed with the
    // count.
    ASSERT_EQ(Clipboard().GetRecordCount(), 1) << Narrow(Clipboard().GetLastCaptureFailure());
    NewPart(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    const auto after = host.SketchOf(L"Target", L"Sketch1");
    ASSERT_TRUE(after);
    ASSERT_EQ(after->segments.size(), before->segments.size());
    // Compares coordinate by coordinate and not by distance, each within 1e-9.
    const auto near = [](const hoststandin::Point3& a, const hoststandin::Point3& b) {
        return std::abs(a[0] - b[0]) < 1e-9 && std::abs(a[1] - b[1]) < 1e-9 && std::abs(a[2] - b[2]) < 1e-9;
    };
    // Segments are compared by index, so the paste must keep their order as well as their shapes.
    for (std::size_t i = 0; i < before->segments.size(); ++i) {
        const auto& was = before->segments[i];
        const auto& is = after->segments[i];
        SCOPED_TRACE(Narrow(was.kind) + " " + std::to_string(i));
        EXPECT_EQ(is.kind, was.kind);
        EXPECT_EQ(is.construction, was.construction);
        EXPECT_TRUE(near(is.start, was.start));
        EXPECT_TRUE(near(is.end, was.end));
        EXPECT_TRUE(near(is.centre, was.centre));
        EXPECT_NEAR(is.radius, was.radius, 1e-9);
        EXPECT_NEAR(is.majorRadius, was.majorRadius, 1e-9);
        EXPECT_NEAR(is.minorRadius, was.minorRadius, 1e-9);
        EXPECT_EQ(is.direction, was.direction);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // length of the first.
        ASSERT_EQ(is.points.size(), was.points.size());
        for (std::size_t k = 0; k < was.points.size(); ++k) EXPECT_TRUE(near(is.points[k], was.points[k]));
    }
    EXPECT_EQ(after->points.size(), before->points.size());
    const auto targetBlocks = blocks(host.ActiveDocument());
    ASSERT_EQ(targetBlocks.size(), 1u);
    ASSERT_EQ(targetBlocks[0].size(), sourceBlocks[0].size());
    // The comparison of segments above looks at neither knots nor weights. This one does, so a
    // spline redrawn with the same ends but other weights is caught here.
    for (std::size_t i = 0; i < sourceBlocks[0].size(); ++i) EXPECT_NEAR(targetBlocks[0][i], sourceBlocks[0][i], 1e-9);
}

TEST_F(ClipboardTest, AFacesEllipticLoopsBecomeEllipsesOfTheSketch) {
    // A plate with an elliptic hole through it and an elliptic notch cut into its front edge:
    // the top's loops hold a full ellipse and an elliptic arc.
    const auto opened = host.OpenPartFromShape(testsupport::referenceBox({0, 0, 0}, {0.1, 0.06, 0.01}), L"Plate");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    CComPtr<IModelDoc> plate = *opened;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Sketched on a plane in the top whose axes are the model's.
    AddPlane(plate, {0, 0, 0.01}, {1, 0, 0.01}, {0, 1, 0.01});
    ASSERT_EQ(plate->InsertSketch(), S_OK);
    CComPtr<ISketchSegment> hole, notch;
    // Centre (0.03, 0.03) with half axes 0.045 - 0.03 = 0.015 along x and 0.038 - 0.03 = 0.008
    // along y, so the ellipse lies wholly inside the plate.
    ASSERT_EQ(plate->CreateSketchEllipse(0.03, 0.03, 0.01, 0.045, 0.03, 0.01, 0.03, 0.038, 0.01, &hole), S_OK);
    // The centre lies on the front edge, y = 0, so only the upper half of the ellipse meets the
    // plate. The top's loop keeps that half as an arc from x = 0.055 to x = 0.085.
    ASSERT_EQ(plate->CreateSketchEllipse(0.07, 0.0, 0.01, 0.085, 0.0, 0.01, 0.07, 0.01, 0.01, &notch), S_OK);
    ASSERT_EQ(plate->InsertSketch(), S_OK);
    ASSERT_EQ(plate->InsertCutExtrusion(1, 0, 0, hostapi::kEndThroughAll, 0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0), S_OK)
        << host.LastCreationFailure(L"Plate");
    plate->ClearSelection(hostapi::kClearWholeSelection);
    // The face is picked by a point on it. (0.01, 0.05) is clear of the hole, which spans x 0.015
    // to 0.045, and of the notch, which reaches only to y = 0.01.
    ASSERT_EQ(plate->SelectByID(CComBSTR(L""), CComBSTR(hostapi::kSelectNameFace), 0.01, 0.05, 0.01, VARIANT_FALSE, 0,
                                &selected),
              S_OK);
    CComPtr<IFace2> top = SSelMgr().GetSelectedFace(plate);
    ASSERT_TRUE(top);
    CComPtr<ITraxel> traxel = Automation();
    VARIANT_BOOL answer = 0;
    ASSERT_EQ(traxel->AddSketch(top, &answer), S_OK);
    // Success is a plain 1 here and not VARIANT_TRUE, which is -1, so a caller must not compare
    // against that constant.
    ASSERT_EQ(answer, 1);
    NewPart(L"Target");
    traxel->Paste(&answer);
    EXPECT_EQ(answer, 1);
    const auto sketch = host.SketchOf(L"Target", L"Sketch1");
    ASSERT_TRUE(sketch);
    std::vector<hoststandin::SketchSegmentRecord> ellipses;
    for (const auto& segment : sketch->segments)
        if (segment.kind == L"ellipse" || segment.kind == L"elliptic arc") ellipses.push_back(segment);
    ASSERT_EQ(ellipses.size(), 2u);
    // The arc of the notch runs round the part's side of its centre: through (0.07, 0.01).
    const auto& full = ellipses[0].kind == L"ellipse" ? ellipses[0] : ellipses[1];
    const auto& arc = ellipses[0].kind == L"ellipse" ? ellipses[1] : ellipses[0];
    EXPECT_EQ(full.kind, L"ellipse");
    EXPECT_NEAR(full.centre[0], 0.03, 1e-9);
    EXPECT_NEAR(full.majorRadius, 0.015, 1e-9);
    EXPECT_NEAR(full.minorRadius, 0.008, 1e-9);
    EXPECT_EQ(arc.kind, L"elliptic arc");
    EXPECT_NEAR(arc.centre[0], 0.07, 1e-9);
    EXPECT_NEAR(arc.majorRadius, 0.015, 1e-9);
    EXPECT_NEAR(arc.minorRadius, 0.01, 1e-9);
    // Its ends are where the notch meets the front edge, and it runs into the plate: drawn
    // counter-clockwise about the top's normal, from the right end over to the left one.
    EXPECT_EQ(arc.direction, 1);
    // The ends are the centre plus and minus the half axis, 0.07 + 0.015 = 0.085 and 0.07 - 0.015
    // = 0.055. Swapped ends with the same direction would describe the half outside the plate.
    EXPECT_NEAR(arc.start[0], 0.085, 1e-9);
    EXPECT_NEAR(arc.end[0], 0.055, 1e-9);
    EXPECT_NEAR(arc.start[1], 0.0, 1e-9);
    EXPECT_NEAR(arc.end[1], 0.0, 1e-9);
}

TEST_F(ClipboardTest, A3DSketchComesWithItsLinesAndSplinesButNotWithASplineGivenByPoles) {
    CComPtr<IModelDoc> source = NewPart(L"Source");
    // Insert3DSketch opens and closes a 3-D sketch in the same way, so the calls must come in
    // pairs around the drawing.
    ASSERT_EQ(source->Insert3DSketch(), S_OK);
    CComPtr<ISketchSegment> line, construction, spline;
    ASSERT_EQ(source->CreateSketchLine(0, 0, 0, 0.01, 0.02, 0.03, &line), S_OK);
    // Four points of three coordinates, each at another height, so the curve fits no plane
    // parallel to the sketch planes used elsewhere.
    const double through[] = {0.01, 0.02, 0.03, 0.02, 0.0, 0.04, 0.04, 0.01, 0.02, 0.05, 0.03, 0.0};
    ASSERT_EQ(source->CreateSketchSpline(4, through, &spline), S_OK);
    ASSERT_EQ(source->Insert3DSketch(), S_OK);
    const auto before = host.SketchOf(L"Source", L"3DSketch1");
    ASSERT_TRUE(before);
    ASSERT_EQ(before->segments.size(), 2u);
    SelectFeatures(source, {L"3DSketch1"});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    NewPart(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    const auto after = host.SketchOf(L"Target", L"3DSketch1");
    ASSERT_TRUE(after);
    ASSERT_EQ(after->segments.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after->segments[i].kind, before->segments[i].kind);
        // All three coordinates count here, as a 3-D sketch has no plane that would fix one of
        // them.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(after->segments[i].start[k], before->segments[i].start[k], 1e-12);
            EXPECT_NEAR(after->segments[i].end[k], before->segments[i].end[k], 1e-12);
        }
        EXPECT_EQ(after->segments[i].points.size(), before->segments[i].points.size());
    }

    // Drawn through its two ends, a spline given by poles would be another curve: the sketch
    // is not copied.
    ASSERT_EQ(source->Insert3DSketch(), S_OK);
    CComPtr<ISketchSegment> poles;
    // Four poles of order three need 4 + 3 = 7 knots. With three values to a pole and no weight,
    // that makes 12 numbers.
    const LONG header[4] = {3, 3, 4, 0};
    const double knots[] = {0, 0, 0, 0.5, 1, 1, 1};
    const double controls[] = {0, 0, 0, 0.01, 0.03, 0.01, 0.03, 0.03, 0.02, 0.04, 0.0, 0.03};
    ASSERT_EQ(source->CreateSketchSplineFromParameters(header, knots, controls, &poles), S_OK)
        << host.LastCreationFailure(L"Source");
    ASSERT_EQ(source->Insert3DSketch(), S_OK);
    CComPtr<IFeature> polesSketch = FeatureNamed(source, L"3DSketch2");
    ASSERT_TRUE(polesSketch);
    int dependent = 0;
    // Calls the capture directly, so the null is the sketch record's own refusal and not an answer
    // of the factory.
    EXPECT_EQ(S3DSketch::Capture(polesSketch, dependent), nullptr);
    EXPECT_EQ(dependent, 0);
}

TEST_F(ClipboardTest, CutDeletesOnlyWhenEveryFeatureWasCaptured) {
    CComPtr<IModelDoc> source = SourceWithReferenceGeometry();
    // The marker cannot be captured, so the selection below mixes one feature that can be copied
    // with one that cannot.
    ASSERT_TRUE(host.AddMarkerFeature(L"Source", L"", L"Boss", L"Boss-Extrude1"));
    CComPtr<ITraxel> traxel = Automation();
    // The cut answers an error state, 0 for success and -1 for failure. Paste and Clear answer the
    // other way, 1 for success.
    VARIANT_BOOL state = 0;

    SelectFeatures(source, {L"Plane2", L"Boss-Extrude1"});
    ASSERT_EQ(traxel->CutSelectedFeatures(0, &state), S_OK);
    EXPECT_EQ(state, -1);
    // Plane2 could have been captured alone, but it must stay as well: a cut deletes the whole
    // selection or nothing.
    EXPECT_TRUE(FeatureNamed(source, L"Plane2"));
    EXPECT_TRUE(FeatureNamed(source, L"Boss-Extrude1"));
    // The failure names the feature that stood in the way, so the user can tell which one to leave
    // out.
    EXPECT_THAT(Narrow(Clipboard().GetLastCaptureFailure()), HasSubstr("Boss-Extrude1"));

    // Empties the clipboard so that the single record counted at the end can only come from the
    // second cut.
    traxel->Clear(&state);
    SelectFeatures(source, {L"Plane2"});
    ASSERT_EQ(traxel->CutSelectedFeatures(0, &state), S_OK);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(FeatureNamed(source, L"Plane2"));
    EXPECT_TRUE(FeatureNamed(source, L"Plane1"));
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
}

TEST_F(ClipboardTest, APasteKeepsTheRecordsItCouldNotCreateAndSaysSo) {
    NewPart(L"Target");
    // A plane without a normal has no frame and cannot be made.
    Clipboard().AddClipboardFeature(new SPlane(FRPosition(0, 0, 1), FRUnitVector(), 3, 1), 0);
    // A sound plane behind the broken one, which shows that the paste goes on after a failure. The
    // clipboard takes over both records; the test does not delete them.
    Clipboard().AddClipboardFeature(new SPlane(FRPosition(0, 0, 2), FRUnitVector(0, 0, 1), 3, 1), 0);
    CComPtr<ITraxel> traxel = Automation();
    // Starts at 1 so that the expected 0 must have been written by the paste.
    VARIANT_BOOL pasted = 1;
    ASSERT_EQ(traxel->Paste(&pasted), S_OK);
    EXPECT_EQ(pasted, 0);
    EXPECT_THAT(UserFeatures(L"Target"), ElementsAre(L"Plane1:RefPlane"));
    // The record that was created is gone and the one that failed remains, so a second paste does
    // not make the good plane twice.
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    EXPECT_THAT(Narrow(Clipboard().GetLastPasteFailure()), HasSubstr("1 of 2"));
    // A record that fails again stays; a clear empties the clipboard.
    EXPECT_EQ(Clipboard().PasteFeatures(nullptr), 0);
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    traxel->Clear(&pasted);
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    // With nothing on the clipboard a paste counts as a success, whereas the failing record just
    // above gave 0.
    EXPECT_EQ(Clipboard().PasteFeatures(nullptr), 1);
}

TEST_F(ClipboardTest, CopyModesTakeTheFeatureAloneOrTheOthersOfTheTree) {
    CComPtr<IModelDoc> source = NewPart(L"Source");
    // Each sketch gets a normal of its own, so one letter tells which sketch was pasted and the
    // string of letters tells the order. The source reads zyx.
    AddSketchOnPlane(source, L"Front Plane");  // normal z
    AddSketchOnPlane(source, L"Top Plane");    // normal y
    AddSketchOnPlane(source, L"Right Plane");  // normal x
    CComPtr<ITraxel> traxel = Automation();
    VARIANT_BOOL copied = 0;
    struct Case {
        SHORT mode;
        bool edit;
        const char* pasted;  // the normals of the sketches pasted
    };
    // The feature copied is Sketch2, whose normal is y. Mode 1 takes just that one; mode -1 takes
    // the others, z and x; while editing, -1 drops z as well because it comes before Sketch2.
    const Case cases[] = {
        {1, false, "y"},    // the feature alone
        {-1, false, "zx"},  // every other feature of the tree
        {-1, true, "x"},    // while editing: the features after it
    };
    int target = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " edit " << c.edit);
        // The editing state is on for the copy alone and is switched off again before the paste,
        // so it cannot reach into the next case.
        traxel->isDoingEditFeature(c.edit ? VARIANT_TRUE : VARIANT_FALSE, &copied);
        ASSERT_EQ(traxel->Copy(FeatureNamed(source, L"Sketch2"), c.mode, &copied), S_OK);
        EXPECT_EQ(copied, VARIANT_TRUE);
        traxel->isDoingEditFeature(VARIANT_FALSE, &copied);
        const std::wstring title = L"Target" + std::to_wstring(++target);
        NewPart(title);
        // Clears the edit flag so that the three cases are pasted in the same plain way, whatever
        // the copy set before.
        Clipboard().SetEditFlag(0);
        traxel->Paste(&copied);
        EXPECT_EQ(SketchNormals(title), c.pasted);
        // The new target has become the active part, so the source must be brought back before the
        // next copy.
        host.ActivateDocument(L"Source");
    }
    EXPECT_TRUE(Untouched(L"Source"));
    EXPECT_EQ(SketchNormals(L"Source"), "zyx");
}

/// A part of three sketches copied from the second on while editing, as the main library's
/// edit road does: the clipboard holds the third, one eligible feature lies before the second.
class EditPasteTest : public ClipboardTest {
protected:
    // Leaves the part with the sketches of normals z and y, in that order, and the x sketch only
    // on the clipboard. The tests below start from that state.
    void SetUp() override {
        ClipboardTest::SetUp();
        part = NewPart(L"Edited");
        AddSketchOnPlane(part, L"Front Plane");
        AddSketchOnPlane(part, L"Top Plane");
        AddSketchOnPlane(part, L"Right Plane");
        traxel = Automation();
        VARIANT_BOOL answer = 0;
        traxel->isDoingEditFeature(VARIANT_TRUE, &answer);
        ASSERT_EQ(traxel->Copy(FeatureNamed(part, L"Sketch2"), -1, &answer), S_OK);
        traxel->isDoingEditFeature(VARIANT_FALSE, &answer);
        ASSERT_EQ(Clipboard().GetRecordCount(), 1);
        // Sketch1 alone comes before the edited Sketch2, hence position 1. The paste uses this
        // number to decide how many creations go before the part's own features.
        ASSERT_EQ(Clipboard().GetEditedFeaturePosition(), 1);
        // The main library deletes the features after the edited one.
        ASSERT_TRUE(host.DeleteFeature(L"Edited", L"Sketch3"));
    }
    // Members of a fixture are destroyed only after TearDown, so the pointers are let go by hand
    // before the base class takes its part down.
    void TearDown() override {
        traxel.Release();
        part.Release();
        ClipboardTest::TearDown();
    }
    CComPtr<IModelDoc> part;
    CComPtr<ITraxel> traxel;
};

TEST_F(EditPasteTest, TheTargetsFeaturesAreMadeAgainAfterAsManyCreationsAsFeaturesBefore) {
    VARIANT_BOOL answer = 0;
    ASSERT_EQ(traxel->Paste(&answer), S_OK);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    // The clipboard's sketch first, then the part's own two, taken out and made again.
    EXPECT_EQ(SketchNormals(L"Edited"), "xzy");
    EXPECT_EQ(UserFeatures(L"Edited").size(), 3u);
}

TEST_F(EditPasteTest, APartFeatureThatCannotBeCopiedBackStopsThePasteWithNothingLost) {
    // The marker joins the part's own features, which this paste would have to take out and make
    // again, and it cannot be captured.
    ASSERT_TRUE(host.AddMarkerFeature(L"Edited", L"", L"Boss", L"Boss-Extrude1"));
    const auto before = UserFeatures(L"Edited");
    VARIANT_BOOL answer = 0;
    ASSERT_EQ(traxel->Paste(&answer), S_OK);
    EXPECT_EQ(answer, 0);
    // Nothing is deleted or made, and the clipboard keeps its record.
    EXPECT_EQ(UserFeatures(L"Edited"), before);
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    EXPECT_THAT(Narrow(Clipboard().GetLastPasteFailure()), HasSubstr("Boss-Extrude1"));
}

TEST_F(ClipboardTest, ExportPutsTheSelectionIntoANewPartAndLeavesTheSourceAlone) {
    CComPtr<IModelDoc> source = SourceWithReferenceGeometry();
    SelectFeatures(source, {L"Plane1", L"Sketch1"});
    const std::size_t documents = host.DocumentCount();
    Export();
    // The export opens exactly one new document and makes it the active one, which is why its
    // title can be read from there.
    ASSERT_EQ(host.DocumentCount(), documents + 1);
    const std::wstring exported = TitleOf(host.ActiveDocument());
    EXPECT_NE(exported, L"Source");
    EXPECT_THAT(UserFeatures(exported), ElementsAre(L"Plane1:RefPlane", L"Sketch1:ProfileFeature"));
    EXPECT_TRUE(FeatureNamed(source, L"Plane1"));
    EXPECT_EQ(Clipboard().GetErrorState(), 0);

    // A selection with a feature that cannot be copied answers the error state.
    ASSERT_TRUE(host.AddMarkerFeature(L"Source", L"", L"Fillet", L"Fillet1"));
    // The export left the new part active, and the second selection has to be made and exported
    // from the source.
    host.ActivateDocument(L"Source");
    SelectFeatures(source, {L"Fillet1"});
    VARIANT_BOOL state = 0;
    // The call itself returns S_OK even though nothing could be copied; the failure shows only in
    // the state it writes.
    ASSERT_EQ(Automation()->ExportSelectedFeatures(0, &state), S_OK);
    EXPECT_EQ(state, -1);
}

TEST_F(ClipboardTest, AFacesLoopsBecomeASketchAndTheOptionsAreTaken) {
    const auto opened = host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"Plate");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    CComPtr<IModelDoc> plate = *opened;
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(plate->SelectByID(CComBSTR(L""), CComBSTR(hostapi::kSelectNameFace), 0.02, 0.02, 0.01, VARIANT_FALSE, 0, &selected), S_OK);
    ASSERT_EQ(selected, VARIANT_TRUE);
    CComPtr<IFace2> top = SSelMgr().GetSelectedFace(plate);
    ASSERT_TRUE(top);
    CComPtr<ITraxel> traxel = Automation();
    VARIANT_BOOL answer = 0;
    ASSERT_EQ(traxel->AddSketch(top, &answer), S_OK);
    EXPECT_EQ(answer, 1);
    // A missing face is refused with an error code, and the count checked next is still one, so
    // the refused call added nothing.
    EXPECT_EQ(traxel->AddSketch(nullptr, &answer), E_POINTER);
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);

    NewPart(L"Target");
    traxel->Paste(&answer);
    EXPECT_EQ(answer, 1);
    const auto sketch = host.SketchOf(L"Target", L"Sketch1");
    ASSERT_TRUE(sketch);
    int lines = 0;
    int circles = 0;
    for (const auto& segment : sketch->segments) {
        lines += segment.kind == L"line" ? 1 : 0;
        circles += segment.kind == L"circle" ? 1 : 0;
        EXPECT_NEAR(segment.start[2], 0.01, 1e-9);
    }
    // The outer edge of the plate gives the four lines and the hole gives the circle. Each segment
    // starts at z = 0.01, the height of the picked face.
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(circles, 1);

    // The options: failed creation counts only for exactly 1, as the main library passes it.
    struct Option {
        VARIANT_BOOL value;
        int kept;
    };
    // Each value is kept as it was passed, with no folding into true and false. VARIANT_TRUE
    // therefore stays -1 and does not equal the 1 that switches the option on.
    for (const Option& option : {Option{1, 1}, Option{VARIANT_TRUE, -1}, Option{0, 0}}) {
        ASSERT_EQ(traxel->AllowFailedFeatureCreation(option.value, &answer), S_OK);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Clipboard().GetAllowFailedFeatureCreation(), option.kept);
    }
    ASSERT_EQ(traxel->set_UnsupportedFeaturesOption(1, &answer), S_OK);
    // This option is held by the application object, not by the clipboard like the one above.
    EXPECT_EQ(TRXApp::GetUnsupportedFeaturesOption(), 1);
    ASSERT_EQ(traxel->storeDimensionOptions(VARIANT_TRUE, &answer), S_OK);
    EXPECT_EQ(answer, 1);
    EXPECT_NE(Clipboard().GetEditFlag(), 0);
    ASSERT_EQ(traxel->IgnoreReferenceFeatures(0, &answer), S_OK);
    EXPECT_EQ(answer, 0);
}

// Adds up the volumes of the part's bodies and sets the count as well. A document that is no part,
// or gives no bodies, answers 0.0 with a count of 0.
double PartVolume(IModelDoc* document, int& bodies) {
    double volume = 0.0;
    bodies = 0;
    CComQIPtr<IPartDoc> part(document);
    CComVariant list;
    if (!part || part->GetBodies(&list) != S_OK) return volume;
    for (const auto& body : traxel::DispatchArray<IBody2>(list)) {
        double values[12] = {};
        // The volume is the fourth of the twelve values. A body whose properties cannot be read
        // adds nothing to the sum but is still counted, so the count does not hide it.
        if (body && body->GetMassProperties(1.0, values) == S_OK) volume += values[3];
        ++bodies;
    }
    return volume;
}

TEST_F(ClipboardTest, AnAddedBodyIsKeptAsItWasAndBecomesTheTargetsImportedBody) {
    const auto opened = host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"Plate");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    CComPtr<IModelDoc> plate = *opened;
    int bodies = 0;
    const double volume = PartVolume(plate, bodies);
    ASSERT_EQ(bodies, 1);
    CComQIPtr<IPartDoc> part(plate);
    CComVariant list;
    ASSERT_EQ(part->GetBodies(&list), S_OK);
    const auto plateBodies = traxel::DispatchArray<IBody2>(list);
    ASSERT_EQ(plateBodies.size(), 1u);
    CComPtr<IFace2> face;
    // A face is a live object of the host but no body, which makes it the right argument for the
    // refusal below.
    ASSERT_EQ(plateBodies.front()->GetFirstFace(&face), S_OK);

    CComPtr<ITraxel> traxel = Automation();
    VARIANT_BOOL answer = 0;
    // What is no body is refused with the query's error and adds nothing.
    EXPECT_EQ(traxel->AddImported(nullptr, &answer), E_POINTER);
    // Null and a wrong kind of object give different errors: E_POINTER for the first,
    // E_NOINTERFACE for the second.
    EXPECT_EQ(traxel->AddImported(face, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);

    ASSERT_EQ(traxel->AddImported(plateBodies.front(), &answer), S_OK);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    EXPECT_EQ(Clipboard().RecordsInCreationOrder().front()->GetType(), 4);

    // The record holds its own copy: the source part may go.
    host.CloseDocument(L"Plate");
    plate.Release();
    CComPtr<IModelDoc> target = NewPart(L"Target");
    ASSERT_EQ(traxel->Paste(&answer), S_OK);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    const auto features = UserFeatures(L"Target");
    ASSERT_EQ(features.size(), 1u);
    EXPECT_THAT(Narrow(features.front()), HasSubstr(":Imported"));
    // The tolerance is a fraction of the volume itself, since a fixed one could be too coarse for
    // a part this small. The call also refills the body count checked next.
    EXPECT_NEAR(PartVolume(target, bodies), volume, 1e-9 * volume);
    EXPECT_EQ(bodies, 1);
}

// Merging reads a part from disk, so these tests first need a saved file that is no longer open.
class MergeTest : public ClipboardTest {
protected:
    /// The source part saved as a part file of the folder, then closed.
    std::filesystem::path SavedSource(bool withBoss) {
        CComPtr<IModelDoc> source = SourceWithReferenceGeometry();
        if (withBoss) {
            // EXPECT is used in this helper because the ASSERT macros return without a value and
            // so cannot stand in a function that returns a path.
            EXPECT_TRUE(host.AddMarkerFeature(L"Source", L"", L"Boss", L"Boss-Extrude1"));
        }
        const auto path = folder.path() / "source.zqtprt";
        VARIANT_BOOL saved = VARIANT_FALSE;
        EXPECT_EQ(source->SaveAs(CComBSTR(WindowsPath(path).c_str()), &saved), S_OK);
        EXPECT_EQ(saved, VARIANT_TRUE);
        // Closed so that the merge has to open the file itself, and the document counts in the
        // tests start without it.
        EXPECT_TRUE(host.CloseDocument(L"Source"));
        return path;
    }
};

TEST_F(MergeTest, AllFeaturesOfThePartFileComeIntoTheActivePartAndTheFileCloses) {
    const auto file = SavedSource(false);
    CComPtr<IModelDoc> target = NewPart(L"Target");
    // Gives the target a Plane1 of its own, so the planes of the file must come in as Plane2 and
    // Plane3 behind it.
    AddPlane(target, {0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5});
    const std::size_t documents = host.DocumentCount();
    // The answer must be queued before the merge starts, because the merge asks for the file while
    // it runs.
    host.QueueOpenFileAnswer(file);
    Merge();
    // The same count as before shows that the file opened for reading was closed again.
    EXPECT_EQ(host.DocumentCount(), documents);
    EXPECT_EQ(TitleOf(host.ActiveDocument()), L"Target");
    // Every feature of the file, the 3-D sketch the axis stands on too; the axis makes its own.
    EXPECT_THAT(UserFeatures(L"Target"),
                ElementsAre(L"Plane1:RefPlane", L"Plane2:RefPlane", L"Sketch1:ProfileFeature", L"Plane3:RefPlane",
                            L"3DSketch1:3DProfileFeature", L"3DSketch2:3DProfileFeature", L"Axis1:RefAxis"));
    EXPECT_EQ(Clipboard().GetErrorState(), 0);
    // One question for one merge; a second would mean the file was asked for twice.
    ASSERT_EQ(host.OpenFileQuestions().size(), 1u);
}

TEST_F(MergeTest, AFileWithAFeatureThatCannotBeCopiedIsNotMergedAtAll) {
    const auto file = SavedSource(true);
    NewPart(L"Target");
    CComPtr<ITraxel> traxel = Automation();
    VARIANT_BOOL state = 0;
    host.QueueOpenFileAnswer(file);
    ASSERT_EQ(traxel->MergeDocuments(&state), S_OK);
    EXPECT_EQ(state, -1);
    // The planes and the sketch of the file could have been copied, but one uncopyable feature
    // keeps all of them out. The clipboard is left empty too.
    EXPECT_TRUE(UserFeatures(L"Target").empty());
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);

    // A cancelled question merges nothing either.
    host.QueueOpenFileAnswer(std::nullopt);
    Merge();
    EXPECT_TRUE(UserFeatures(L"Target").empty());
}

TEST_F(MergeTest, TheActivePartsOwnFileIsNotMergedIntoItself) {
    const auto file = SavedSource(false);
    CComPtr<IModelDoc> reopened;
    LONG error = 0;
    // The saved file is opened again and becomes the active part, so the answer queued below names
    // the very document that would receive the features.
    ASSERT_EQ(host.Application()->OpenDocument(CComBSTR(WindowsPath(file).c_str()), hostapi::kDocumentPart, 1, &error,
                                               &reopened),
              S_OK);
    const std::wstring title = TitleOf(host.ActiveDocument());
    const auto before = UserFeatures(title);
    host.QueueOpenFileAnswer(file);
    Merge();
    EXPECT_EQ(UserFeatures(title), before);
    // A merge closes its file when it is done. Here that file is the user's own open part, so it
    // must still be open afterwards.
    EXPECT_TRUE(host.FindDocument(title));
    // The refusal is reported as an error state, unlike the successful merge, which leaves 0.
    EXPECT_EQ(Clipboard().GetErrorState(), -1);
}

}  // namespace
