// Sketches: the frame of a sketch on a face, its segments read back in sketch and model
// coordinates, relations and dimensions on the selected entities, the sketch check the
// add-in runs before a feature, splines as profiles, and editing a closed sketch again.
#include "platform/host/tests/FeatureTestSupport.h"

#include "platform/com/SafeArray.h"

#include <numbers>

using hosttest::Extrusion;
using hosttest::FeatureName;
using hosttest::Point3;

namespace {

// Drives sketch calls on a host document and checks the answers two ways: through the interfaces,
// which speak sketch coordinates, and through the record from host.SketchOf, which keeps model
// coordinates. InsertSketch works as a switch: it opens a sketch when none is edited and closes
// the open one otherwise, so the order of calls decides what ActiveSketch refers to. Relations and
// dimensions act on the current selection, which outlives the call, so tests clear it before
// picking new entities. Refusals often come back as S_FALSE, a success code, so results are
// compared with exact values.
class SketchTest : public hosttest::FeatureTest {
protected:
    /// A sketch on the front plane of a new part, where sketch and model coordinates agree.
    void SketchOnFrontPlane() {
        // Replaces the document, so a second call in the middle of a test starts over with an
        // empty part, and later volumes and checks see nothing of the earlier sketch.
        document = host.NewDocument(hostapi::kDocumentPart);
        ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }
    // Selects the segments in the order given, adds the relation to that selection and tells
    // whether it was accepted. A refusal comes back as false, which lets a test try combinations
    // that make no sense. The segments stay selected afterwards.
    bool Relate(const wchar_t* relation, std::initializer_list<ISketchSegment*> segments) {
        document->ClearSelection(hostapi::kClearWholeSelection);
        for (ISketchSegment* segment : segments) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            // VARIANT_TRUE adds to the selection instead of replacing it; otherwise a relation
            // between two segments would see just the last one.
            segment->Select(VARIANT_TRUE, 0, &selected);
        }
        VARIANT_BOOL added = VARIANT_FALSE;
        document->AddRelation(CComBSTR(relation), &added);
        return added != VARIANT_FALSE;
    }
    // Needs an open sketch, since it asks the active one. It uses EXPECT because the ASSERT macros
    // return without a value and so do not compile in a function that returns one. The closed and
    // open counts are dropped here; a test that wants them calls CheckForFeature itself.
    LONG CheckStatus(LONG kind) {
        LONG closed = -1, open = -1, status = -1;
        EXPECT_EQ(ActiveSketch()->CheckForFeature(kind, &closed, &open, &status), S_OK);
        return status;
    }
};

TEST_F(SketchTest, SketchOnAFaceTakesItsFrameAndClosingLeavesItSelected) {
    SketchOnTop();
    CComPtr<ISketch> sketch = ActiveSketch();
    ASSERT_TRUE(sketch);
    CComBSTR name;
    sketch->GetName(&name);
    EXPECT_EQ(name.ToWString(), L"Sketch1");
    // A point of the top face lies in the sketch plane; one above it has z its height.
    EXPECT_NEAR(Local({0.03, 0.02, kThickness})[2], 0.0, 1e-15);
    EXPECT_NEAR(Local({0.03, 0.02, kThickness + 0.5})[2], 0.5, 1e-15);
    LONG type = 0;
    CComPtr<IDispatch> reference;
    ASSERT_EQ(sketch->GetReferenceEntity(&type, &reference), S_OK);
    EXPECT_EQ(type, hostapi::kSelectFace);
    double normal[3] = {};
    // The temporary interface pointer lives until the end of the full statement, so the face is
    // held while GetNormal runs. A normal of +z tells the top face from the bottom one.
    CComQIPtr<IFace2>(reference.p)->GetNormal(normal);
    EXPECT_DOUBLE_EQ(normal[2], 1.0);
    // The sketch is its feature: the same object through either interface.
    CComQIPtr<IFeature> feature(sketch.p);
    ASSERT_TRUE(feature);
    EXPECT_EQ(hosttest::FeatureTypeName(feature), hostapi::kTypeSketch);

    // With a sketch open this call closes it. GetActiveSketch then answers S_FALSE and hands out
    // nothing.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    CComPtr<ISketch> none;
    EXPECT_EQ(document->GetActiveSketch(&none), S_FALSE);
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    ASSERT_EQ(count, 1);
    // Selected objects are counted from 1, not from 0.
    selection->GetSelectedObjectType(1, &type);
    EXPECT_EQ(type, hostapi::kSelectSketch);
    // Entities need an edited sketch.
    CComPtr<ISketchSegment> segment;
    // S_FALSE passes a SUCCEEDED test, so a caller must compare with S_OK or look at the returned
    // pointer to notice that no line was made.
    EXPECT_EQ(document->CreateSketchLine(0, 0, 0, 0.01, 0, 0, &segment), S_FALSE);
    EXPECT_FALSE(segment);
}

TEST_F(SketchTest, SegmentsReadBackInSketchAndModelCoordinates) {
    SketchOnFrontPlane();
    CComPtr<ISketchSegment> line = Line({0, 0, 0}, {0.02, 0, 0});
    // The arc starts at (0.02, 0), exactly where the line ends, so the two share one sketch point.
    // Its centre is (0.02, 0.01), which gives the radius 0.01 checked in the record below.
    CComPtr<ISketchSegment> arc = Arc({0.02, 0.01, 0}, {0.02, 0, 0}, {0.03, 0.01, 0}, 1);
    CComPtr<ISketchSegment> circle = Circle({0.05, 0.05, 0}, 0.004);
    CComPtr<ISketchSegment> ellipse;
    // Centre (0.08, 0.02), then one point on each axis: (0.09, 0.02) lies 0.01 away and (0.08,
    // 0.025) lies 0.005 away. These distances come back as the major and minor radius.
    ASSERT_EQ(document->CreateSketchEllipse(0.08, 0.02, 0, 0.09, 0.02, 0, 0.08, 0.025, 0, &ellipse), S_OK);
    const double through[] = {0, 0.05, 0, 0.01, 0.06, 0, 0.02, 0.05, 0};
    CComPtr<ISketchSegment> spline;
    ASSERT_EQ(document->CreateSketchSpline(3, through, &spline), S_OK);
    ASSERT_EQ(document->CreateSketchCentreLine(0, -0.01, 0, 0.1, -0.01, 0), S_OK);

    struct Case {
        ISketchSegment* segment;
        LONG type;
    };
    // An arc and a full circle report the same segment type, so code that must tell them apart
    // cannot rely on GetType.
    for (const Case c : {Case{line, hostapi::kSegmentLine}, Case{arc, hostapi::kSegmentArc},
                         Case{circle, hostapi::kSegmentArc}, Case{ellipse, hostapi::kSegmentEllipse},
                         Case{spline, hostapi::kSegmentSpline}}) {
        LONG type = -1;
        ASSERT_EQ(c.segment->GetType(&type), S_OK);
        EXPECT_EQ(type, c.type);
    }
    double point[3] = {};
    arc->GetEndPoint(point);
    EXPECT_NEAR(point[0], 0.03, 1e-12);
    EXPECT_NEAR(point[1], 0.01, 1e-12);
    arc->GetCentre(point);
    EXPECT_NEAR(point[1], 0.01, 1e-12);
    double radius = 0.0;
    circle->GetRadius(&radius);
    EXPECT_NEAR(radius, 0.004, 1e-12);
    // A line has no centre, and this is a real failure code, unlike the S_FALSE used for refusals
    // elsewhere.
    EXPECT_EQ(line->GetCentre(point), E_FAIL);
    CComVariant splinePoints;
    ASSERT_EQ(spline->GetSplinePoints(&splinePoints), S_OK);
    LONG upper = 0;
    SafeArrayGetUBound(splinePoints.parray, 1, &upper);
    // The three points come back as one flat array of nine doubles, so the last index is 8.
    EXPECT_EQ(upper, 8);

    CComPtr<ISketch> sketch = ActiveSketch();
    LONG segments = 0;
    sketch->GetSegmentCount(&segments);
    // The five curves and the centre line, which counts as a segment although it is construction
    // geometry.
    EXPECT_EQ(segments, 6);
    // The line and arc share their joint; the ellipse, circle and arc have centres.
    LONG points = 0;
    sketch->GetPointCount(&points);
    // In order of creation: two line ends, the arc's end and centre (its start is the line's end),
    // the circle's centre, the ellipse's centre, three spline points and two centre line ends, 11
    // in all.
    EXPECT_EQ(points, 2 + 2 + 1 + 1 + 3 + 2);
    auto record = host.SketchOf(Title(), L"Sketch1");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->segments.size(), 6u);
    // The record lists segments in the order they were drawn, counted from 0: 1 is the arc, 3 the
    // ellipse and 5 the centre line.
    EXPECT_EQ(record->segments[1].kind, L"arc");
    EXPECT_NEAR(record->segments[1].radius, 0.01, 1e-12);
    EXPECT_EQ(record->segments[3].kind, L"ellipse");
    EXPECT_NEAR(record->segments[3].majorRadius, 0.01, 1e-12);
    EXPECT_NEAR(record->segments[3].minorRadius, 0.005, 1e-12);
    EXPECT_TRUE(record->segments[5].construction);
    EXPECT_EQ(record->referenceName, L"Front Plane");
    EXPECT_TRUE(record->edited);
}

TEST_F(SketchTest, SketchOnAPlaneFarFromTheOriginMapsModelToSketchPoints) {
    // A three-point plane: sketch x runs towards the second point, the normal is their cross product.
    document = host.NewDocument(hostapi::kDocumentPart);
    const double a[] = {1, 2, 3}, b[] = {1, 3, 3}, c[] = {1, 2, 4};
    CComPtr<IFeature> plane;
    ASSERT_EQ(document->CreatePlaneThroughPoints(a, b, c, 0, &plane), S_OK);
    // Nothing is selected in between: the sketch opens on the plane just made, as the coordinates
    // below confirm.
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // Sketch x runs along b - a = (0, 1, 0) and sketch y along (0, 0, 1), with the origin at a.
    // The start (1, 2.5, 3.5) less (1, 2, 3) is (0, 0.5, 0.5), so it reads back as (0.5, 0.5, 0).
    CComPtr<ISketchSegment> line = Line({1, 2.5, 3.5}, {1, 2.7, 3.1});
    double start[3] = {};
    line->GetStartPoint(start);
    EXPECT_NEAR(start[0], 0.5, 1e-12);
    EXPECT_NEAR(start[1], 0.5, 1e-12);
    EXPECT_NEAR(start[2], 0.0, 1e-12);
    auto record = host.SketchOf(Title(), L"Sketch1");
    ASSERT_TRUE(record);
    EXPECT_NEAR(record->normal[0], 1.0, 1e-12);
    // The record gives the end point as it was passed in, in model coordinates, while
    // GetStartPoint above answered in sketch coordinates.
    EXPECT_NEAR(record->segments[0].end[1], 2.7, 1e-12);
    EXPECT_NEAR(record->segments[0].end[2], 3.1, 1e-12);
}

TEST_F(SketchTest, RelationsAndDimensionsLandOnTheSelectedEntities) {
    SketchOnFrontPlane();
    CComPtr<ISketchSegment> bottom = Line({0, 0, 0}, {0.02, 0, 0});
    // A half circle about (0.02, 0.01) that leaves the bottom line and meets the top line in their
    // own direction, so it really is tangent to both.
    CComPtr<ISketchSegment> round = Arc({0.02, 0.01, 0}, {0.02, 0, 0}, {0.02, 0.02, 0}, 1);
    CComPtr<ISketchSegment> top = Line({0.02, 0.02, 0}, {0, 0.02, 0});
    CComPtr<ISketchSegment> left = Line({0, 0.02, 0}, {0, 0, 0});

    EXPECT_TRUE(Relate(hostapi::kRelationTangent, {bottom, round}));
    // Four refusals follow the accepted one: two lines cannot be tangent, a tangent relation does
    // not take three entities, a line has no centre to share, and the last name is not a known
    // relation. None of them may leave anything in the sketch, which the relation count at the end
    // confirms.
    EXPECT_FALSE(Relate(hostapi::kRelationTangent, {bottom, top}));
    EXPECT_FALSE(Relate(hostapi::kRelationTangent, {bottom, round, top}));
    EXPECT_FALSE(Relate(hostapi::kRelationConcentric, {round, top}));
    EXPECT_FALSE(Relate(L"sgWHATEVER", {bottom}));
    LONG status = 0;
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchUnderDefined);
    EXPECT_TRUE(Relate(hostapi::kRelationFixed, {bottom, top}));
    LONG relations = 0;
    bottom->GetRelationCount(&relations);
    // The tangent and the fixed relation. The refused ones that also named this line are not
    // counted.
    EXPECT_EQ(relations, 2);
    CComVariant names;
    round->GetRelationNames(&names);
    BSTR first = nullptr;
    LONG index = 0;
    ASSERT_EQ(SafeArrayGetElement(names.parray, &index, &first), S_OK);
    EXPECT_EQ(hosttest::Text(first), hostapi::kRelationTangent);
    // SafeArrayGetElement hands out a copy of the string, which the caller must free; the array's
    // own strings go with the variant.
    SysFreeString(first);
    // Fixing the two lines fixed every corner; the arc's centre is still free.
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchUnderDefined);
    LONG fixed = 0;
    ActiveSketch()->ConstrainAll(&fixed);
    // The result counts relations added, not coordinates held: a single fixed relation on the
    // arc's centre completes the sketch.
    EXPECT_EQ(fixed, 1);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchFullyDefined);

    // A dimension on a line is its length; on the two points the add-in finds at positions, their distance.
    document->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL done = VARIANT_FALSE;
    bottom->Select(VARIANT_FALSE, 0, &done);
    // The sketch is already fully defined, yet the dimension is accepted: being redundant is no
    // reason for a refusal.
    document->AddDimension(0.01, -0.005, 0, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    document->ClearSelection(hostapi::kClearWholeSelection);
    for (const Point3& p : {Point3{0, 0, 0}, Point3{0.02, 0.02, 0}}) {
        CComPtr<IDispatch> entity;
        ASSERT_EQ(document->GetSketchEntityAt(p[0], p[1], p[2], &entity), S_OK);
        CComQIPtr<ISketchPoint> point(entity.p);
        ASSERT_TRUE(point);
        // Appending keeps the first point selected, so the dimension that follows runs between
        // both points: from (0, 0) to (0.02, 0.02), which is 0.02 times the square root of 2.
        point->Select(VARIANT_TRUE, 0, &done);
    }
    document->AddDimension(0.03, 0.03, 0, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    CComPtr<IDispatch> nothing;
    EXPECT_EQ(document->GetSketchEntityAt(0.5, 0.5, 0, &nothing), S_FALSE);

    auto record = host.SketchOf(Title(), L"Sketch1");
    ASSERT_TRUE(record);
    // The tangent, the fixed relation on the two lines, and the one ConstrainAll put on the arc's
    // centre.
    ASSERT_EQ(record->relations.size(), 3u);
    EXPECT_EQ(record->relations[0].name, hostapi::kRelationTangent);
    // Entity names count segments from 1, while the record's own lists are indexed from 0.
    EXPECT_EQ(record->relations[0].entities, (std::vector<std::wstring>{L"segment 1", L"segment 2"}));
    ASSERT_EQ(record->dimensions.size(), 2u);
    EXPECT_NEAR(record->dimensions[0].value, 0.02, 1e-12);
    EXPECT_NEAR(record->dimensions[1].value, 0.02 * std::numbers::sqrt2, 1e-12);
}

TEST_F(SketchTest, SketchCheckTellsWhetherAFeatureCanUseTheSketch) {
    SketchOnFrontPlane();
    // The same empty sketch gets two answers: a cut needs a contour and finds none, while the
    // general check has nothing to object to.
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckCutExtrude), hostapi::kSketchNoContour);
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckAny), hostapi::kSketchUsable);
    Line({0, 0, 0}, {0.02, 0, 0});
    Line({0.02, 0, 0}, {0.02, 0.02, 0});
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckExtrude), hostapi::kSketchNoContour);
    Line({0.02, 0.02, 0}, {0, 0, 0});
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckExtrude), hostapi::kSketchUsable);
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckRevolve), hostapi::kSketchFaulty);
    // The closed triangle alone is not enough for a revolve, which needs an axis as well. The
    // centre line at x = -0.01 provides it and stays clear of the profile, which starts at x = 0.
    ASSERT_EQ(document->CreateSketchCentreLine(-0.01, 0, 0, -0.01, 0.02, 0), S_OK);
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckRevolve), hostapi::kSketchUsable);
    // A dangling line, then a circle crossing the triangle.
    Line({0.05, 0, 0}, {0.06, 0, 0});
    LONG closed = 0, open = 0, status = 0;
    ActiveSketch()->CheckForFeature(hostapi::kSketchCheckExtrude, &closed, &open, &status);
    // The triangle still counts as a closed contour, but one loose line beside it is enough to
    // turn the whole sketch faulty for an extrusion.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(open, 2);
    EXPECT_EQ(status, hostapi::kSketchFaulty);
    SketchOnFrontPlane();
    Line({0, 0, 0}, {0.02, 0, 0});
    Line({0.02, 0, 0}, {0.02, 0.02, 0});
    Line({0.02, 0.02, 0}, {0, 0, 0});
    // The circle is centred on the corner (0.02, 0) and cuts the two legs that meet there, at
    // (0.015, 0) and (0.02, 0.005). Both outlines are closed, so the fault comes from the crossing
    // alone.
    Circle({0.02, 0.0, 0}, 0.005);
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckExtrude), hostapi::kSketchFaulty);
}

TEST_F(SketchTest, RepairClosesAGapTheMergeDistanceSpans) {
    SketchOnFrontPlane();
    Line({0, 0, 0}, {0.02, 0, 0});
    Line({0.02, 0, 0}, {0.02, 0.02, 0});
    // Ends 5e-6 short of the first line's start. That is too far for the two ends to be joined on
    // drawing, but within the merge distance of 1e-5 used below.
    Line({0.02, 0.02, 0}, {0, 5e-6, 0});
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckExtrude), hostapi::kSketchNoContour);
    LONG merged = 0;
    ASSERT_EQ(ActiveSketch()->SetAutomaticRepair(VARIANT_TRUE), S_OK);
    ASSERT_EQ(ActiveSketch()->MergeNearbyPoints(1e-5, &merged), S_OK);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(CheckStatus(hostapi::kSketchCheckExtrude), hostapi::kSketchUsable);
    Extrusion blind;
    blind.depth1 = 0.01;
    ASSERT_EQ(Boss(blind), S_OK) << Failure();
    // The side at x = 0.02 is 0.02 long and the repaired corner lies 0.02 away from it in x, so
    // shifting that corner along y does not change the area. The volume is 2e-4 times the depth
    // 0.01, or 2e-6.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), 0.02 * 0.02 / 2 * 0.01, 1e-3));
}

TEST_F(SketchTest, SplineProfilesBoundTheirRegions) {
    // A quadratic block from (0, 0) to (0.02, 0) pulled towards (0.01, 0.02), closed by a line:
    // a parabolic segment of two thirds of chord times height (0.01).
    SketchOnFrontPlane();
    const LONG header[] = {3, 3, 3, 0};
    // Three equal knots at either end of a quadratic make the curve start and end exactly on the
    // first and last control point, so the line below can close it. The middle control point only
    // pulls: at half way the height is 0.5 * 0.02 = 0.01.
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const double controls[] = {0, 0, 0, 0.01, 0.02, 0, 0.02, 0, 0};
    CComPtr<ISketchSegment> spline;
    ASSERT_EQ(document->CreateSketchSplineFromParameters(header, knots, controls, &spline), S_OK);
    Line({0.02, 0, 0}, {0, 0, 0});
    Extrusion blind;
    blind.depth1 = 0.01;
    ASSERT_EQ(Boss(blind), S_OK) << Failure();
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), 2.0 / 3.0 * 0.02 * 0.01 * 0.01, 1e-9));

    // A block that does not hold together is refused.
    SketchOnFrontPlane();
    // Only the third number differs from the accepted header. The knots and control points stay
    // the same, so the refusal comes from the header no longer agreeing with them.
    const LONG badHeader[] = {3, 3, 2, 0};
    CComPtr<ISketchSegment> refused;
    EXPECT_EQ(document->CreateSketchSplineFromParameters(badHeader, knots, controls, &refused), S_FALSE);
    // A closed spline through points makes a region on its own.
    const double loop[] = {0, 0, 0, 0.02, 0, 0, 0.02, 0.02, 0, 0, 0.02, 0, 0, 0, 0};
    CComPtr<ISketchSegment> closed;
    ASSERT_EQ(document->CreateSketchSpline(5, loop, &closed), S_OK);
    ASSERT_EQ(Boss(blind), S_OK) << Failure();
    // No simple formula gives this area, so the test asks only that a solid came out. The part was
    // new when the sketch was opened, so the volume is that of this extrusion alone.
    EXPECT_GT(Volume(), 0.0);
}

TEST_F(SketchTest, EditingAClosedSketchAgainTakesFurtherRelations) {
    SketchOnFrontPlane();
    Rectangle(0, 0, 0.01, 0.01, 0);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // The sketch is the selection after closing: edit it again.
    ASSERT_EQ(document->EditSketch(), S_OK);
    // A sketch is already being edited, so the second call changes nothing and says so with
    // S_FALSE.
    EXPECT_EQ(document->EditSketch(), S_FALSE);
    CComVariant points;
    ActiveSketch()->GetPoints(&points);
    document->ClearSelection(hostapi::kClearWholeSelection);
    for (const auto& point : hosttest::Elements<ISketchPoint>(points)) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        point->Select(VARIANT_TRUE, 0, &selected);
    }
    VARIANT_BOOL added = VARIANT_FALSE;
    document->AddRelation(CComBSTR(hostapi::kRelationFixed), &added);
    EXPECT_EQ(added, VARIANT_TRUE);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    auto record = host.SketchOf(Title(), L"Sketch1");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->relations.size(), 1u);
    // One relation holds the four corners together, rather than one relation for each corner.
    EXPECT_EQ(record->relations[0].entities.size(), 4u);
    EXPECT_FALSE(record->edited);
}

}  // namespace

// The constraint status counts degrees of freedom: a circle's radius is one its centre does not
// hold, a dimension takes one, and a fixed relation or dimension that takes none over-defines.
TEST_F(SketchTest, ConstraintStatusCountsDegreesOfFreedom) {
    SketchOnFrontPlane();
    CComPtr<ISketchSegment> hole = Circle({0.01, 0.01, 0}, 0.003);
    LONG status = 0;
    LONG fixed = 0;
    ActiveSketch()->ConstrainAll(&fixed);
    // A circle has three degrees of freedom. Fixing the centre takes two of them with one relation
    // and leaves the radius free, hence still under-defined.
    EXPECT_EQ(fixed, 1);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchUnderDefined);

    VARIANT_BOOL done = VARIANT_FALSE;
    document->ClearSelection(hostapi::kClearWholeSelection);
    hole->Select(VARIANT_FALSE, 0, &done);
    document->AddDimension(0.02, 0.02, 0, &done);
    ASSERT_EQ(done, VARIANT_TRUE);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchFullyDefined);

    // The radius a second time takes nothing.
    document->AddDimension(0.02, 0.03, 0, &done);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchOverDefined);
}

TEST_F(SketchTest, WithdrawingAnOverDefiningRelationLeavesTheRest) {
    SketchOnFrontPlane();
    CComPtr<ISketchSegment> bottom = Line({0, 0, 0}, {0.02, 0, 0});
    VARIANT_BOOL done = VARIANT_FALSE;
    document->ClearSelection(hostapi::kClearWholeSelection);
    bottom->Select(VARIANT_FALSE, 0, &done);
    document->AddDimension(0.01, -0.005, 0, &done);
    ASSERT_EQ(done, VARIANT_TRUE);
    // Finds the sketch point at the position, makes it the whole selection and fixes it. The point
    // stays selected afterwards, and the deletion further down depends on that.
    auto fixPoint = [&](const Point3& at) {
        CComPtr<IDispatch> entity;
        document->GetSketchEntityAt(at[0], at[1], at[2], &entity);
        CComQIPtr<ISketchPoint> point(entity.p);
        document->ClearSelection(hostapi::kClearWholeSelection);
        point->Select(VARIANT_FALSE, 0, &done);
        document->AddRelation(CComBSTR(hostapi::kRelationFixed), &done);
    };
    LONG status = 0;
    fixPoint({0, 0, 0});
    // Fixing it twice changes nothing; the line may still turn about its start.
    fixPoint({0, 0, 0});
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchUnderDefined);
    // The line starts with four degrees of freedom. Its length takes one and the fixed start two,
    // so one is left; fixing the end asks for two and over-defines the sketch.
    fixPoint({0.02, 0, 0});
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchOverDefined);
    VARIANT_BOOL deleted = VARIANT_FALSE;
    // Acts on the selected entity, which is still the end point from the last fixPoint. The start
    // keeps its fixed relation and the line its length, so it can turn again.
    ASSERT_EQ(document->DeleteSketchRelation(CComBSTR(hostapi::kRelationFixed), 0, &deleted), S_OK);
    EXPECT_EQ(deleted, VARIANT_TRUE);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchUnderDefined);
    // Nothing of that name is left on the end point.
    document->DeleteSketchRelation(CComBSTR(hostapi::kRelationFixed), 0, &deleted);
    EXPECT_EQ(deleted, VARIANT_FALSE);
}

// Automatic dimensions take every degree of freedom that is left, and none that is taken: a
// plate outline with a hole is fully defined by them alone, and once more adds nothing.
TEST_F(SketchTest, AutoDimensionFullyDefinesAndTakesOnlyWhatIsLeft) {
    SketchOnFrontPlane();
    Rectangle(0, 0, 0.04, 0.02, 0);
    Circle({0.01, 0.01, 0}, 0.003);
    Arc({0.03, 0.01, 0}, {0.032, 0.01, 0}, {0.028, 0.01, 0}, 1);
    LONG status = 0;
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchUnderDefined);

    LONG added = 0;
    // A zero is refused in the second argument here and in the third one below. Neither refusal
    // may add dimensions, or the count of 16 further down would not be reached.
    EXPECT_EQ(ActiveSketch()->AutoDimension(1, 0, 1, 1, 1, &added), E_INVALIDARG);
    EXPECT_EQ(ActiveSketch()->AutoDimension(1, hostapi::kAutoDimensionChain, 0, hostapi::kAutoDimensionChain, 1, &added),
              E_INVALIDARG);
    ASSERT_EQ(ActiveSketch()->AutoDimension(1, hostapi::kAutoDimensionBaseline, hostapi::kAutoDimensionBelow,
                                            hostapi::kAutoDimensionBaseline, hostapi::kAutoDimensionAbove, &added),
              S_OK);
    // Rectangle 8 coordinates, circle 3, arc 6 less the one its ends share.
    EXPECT_EQ(added, 8 + 3 + 5);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchFullyDefined);
    LONG count = 0;
    ActiveSketch()->GetDimensionCount(&count);
    // Nothing was dimensioned before, so the sketch's own count must equal the number reported.
    // This has to come before the second run, which overwrites added.
    EXPECT_EQ(count, added);
    double radius = 0.0;
    // Tied to the order in which AutoDimension adds its dimensions: entry 4 is the circle's
    // radius. Changing that order breaks this check even if the sketch is still fully defined.
    ActiveSketch()->GetDimensionValue(4, &radius);
    EXPECT_NEAR(radius, 0.003, 1e-12);

    ActiveSketch()->AutoDimension(1, hostapi::kAutoDimensionOrdinate, hostapi::kAutoDimensionAbove,
                                  hostapi::kAutoDimensionOrdinate, hostapi::kAutoDimensionAbove, &added);
    // A different scheme finds no freedom left to take, so it adds nothing and the sketch does not
    // become over-defined.
    EXPECT_EQ(added, 0);
    ActiveSketch()->GetConstraintStatus(&status);
    EXPECT_EQ(status, hostapi::kSketchFullyDefined);
}
