// 3-D sketches and reference axes: entities in model coordinates, the sketch opened and
// closed by its toggle, axes through two points, along a straight edge and a cylindrical
// face, the selections an axis refuses, and the axis as a feature the add-in selects by name.
#include "platform/host/tests/KindTestSupport.h"

using hosttest::FeatureName;
using hosttest::SelectNamed;

namespace {

// Adds one reader to the shared fixture, so that these tests can compare an axis by where it lies
// as well as by its name and type.
class ReferenceGeometryTest : public hosttest::FeatureTest {
protected:
    // Gives the start point in values 0 to 2 and the end point in values 3 to 5. A feature that is
    // missing, hands out no object or is no reference axis yields six zeros rather than a failure,
    // so callers need at least one expectation that zeros cannot meet.
    std::array<double, 6> AxisParams(const std::wstring& name) {
        std::array<double, 6> values{};
        CComPtr<IFeature> axis = hosttest::FeatureNamed(document, name);
        CComPtr<IDispatch> object;
        if (!axis || axis->GetFeatureObject(&object) != S_OK) return values;
        CComQIPtr<IRefAxis> refAxis(object.p);
        if (refAxis) refAxis->GetRefAxisParams(values.data());
        return values;
    }
};

TEST_F(ReferenceGeometryTest, ThreeDSketchKeepsItsEntitiesInModelCoordinates) {
    ASSERT_EQ(document->Insert3DSketch2(0), S_OK);
    CComPtr<ISketchSegment> line;
    ASSERT_EQ(document->CreateSketchLine(0.01, 0.02, 0.03, 0.04, 0.05, 0.06, &line), S_OK);
    // Three through points of x, y and z each, laid end to end; the last triple, (0.03, 0, 0.02),
    // is what the stored spline must end on.
    const double through[] = {0.0, 0.0, 0.0, 0.01, 0.02, 0.01, 0.03, 0.0, 0.02};
    CComPtr<ISketchSegment> spline;
    ASSERT_EQ(document->CreateSketchSpline(3, through, &spline), S_OK);
    CComPtr<ISketchPoint> point;
    ASSERT_EQ(document->CreateSketchPoint(0.1, 0.2, 0.3, &point), S_OK);
    ASSERT_EQ(document->Insert3DSketch2(1), S_OK);
    EXPECT_EQ(LastFeatureType(), hostapi::kType3DSketch);
    EXPECT_EQ(LastFeatureName(), L"3DSketch1");
    auto sketch = host.SketchOf(L"plate", L"3DSketch1");
    ASSERT_TRUE(sketch);
    // Two segments for three entities: the sketch point is not counted among them.
    ASSERT_EQ(sketch->segments.size(), 2u);
    EXPECT_EQ(sketch->segments[0].start, (hoststandin::Point3{0.01, 0.02, 0.03}));
    EXPECT_EQ(sketch->segments[0].end, (hoststandin::Point3{0.04, 0.05, 0.06}));
    EXPECT_EQ(sketch->segments[1].points.back(), (hoststandin::Point3{0.03, 0.0, 0.02}));
    double coordinates[3] = {};
    point->GetCoordinates(coordinates);
    EXPECT_DOUBLE_EQ(coordinates[2], 0.3);
    // Closed, the sketch takes no more entities.
    CComPtr<ISketchSegment> late;
    EXPECT_EQ(document->CreateSketchLine(0, 0, 0, 1, 1, 1, &late), S_FALSE);
}

TEST_F(ReferenceGeometryTest, AxisThroughTwoSketchPointsRunsFromTheFirstToTheSecond) {
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    CComPtr<ISketchPoint> first, second;
    ASSERT_EQ(document->CreateSketchPoint(0.05, 0.03, 0.0, &first), S_OK);
    ASSERT_EQ(document->CreateSketchPoint(0.05, 0.03, 0.1, &second), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    document->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The point made second is picked first. The axis must therefore start at z = 0.1 and end at z
    // = 0, which shows that the order of selection sets its direction, not the order of creation.
    ASSERT_EQ(second->Select(VARIANT_TRUE, 0, &selected), S_OK);
    ASSERT_EQ(first->Select(VARIANT_TRUE, 0, &selected), S_OK);
    // InsertAxis answers S_OK even when it makes no axis, so the flag it fills in is what tells
    // success from refusal.
    VARIANT_BOOL inserted = VARIANT_FALSE;
    ASSERT_EQ(document->InsertAxis(&inserted), S_OK);
    ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeReferenceAxis);
    EXPECT_EQ(LastFeatureName(), L"Axis1");
    EXPECT_EQ(AxisParams(L"Axis1"), (std::array<double, 6>{0.05, 0.03, 0.1, 0.05, 0.03, 0.0}));
    // Both points come from one sketch, and that sketch is listed as a parent once.
    EXPECT_EQ(host.FeatureHistory(L"plate").back().parents, std::vector<std::wstring>{L"3DSketch1"});
    // The add-in finds it again by name.
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_TRUE(SelectNamed(document, L"Axis1", hostapi::kSelectNameAxis, 1));
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    LONG type = 0;
    selection->GetSelectedObjectType(1, &type);
    EXPECT_EQ(type, hostapi::kSelectReferenceAxis);
}

TEST_F(ReferenceGeometryTest, AxisAlongAnEdgeOrACylindricalFaceAndTheSelectionsItRefuses) {
    // The plate's hole: a cylinder about (0.05, 0.03) along z.
    VARIANT_BOOL selected = VARIANT_FALSE;
    VARIANT_BOOL inserted = VARIANT_FALSE;
    // Its wall, picked from inside the hole.
    document->ClearSelection(hostapi::kClearWholeSelection);
    // The ray starts on the hole's axis at half the thickness and runs along +x, so the first face
    // it can meet is the cylinder's wall.
    document->SelectByRay(0.05, 0.03, kThickness / 2, 1, 0, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    ASSERT_EQ(document->InsertAxis(&inserted), S_OK);
    ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();
    const auto hole = AxisParams(LastFeatureName());
    EXPECT_NEAR(hole[0], 0.05, 1e-12);
    EXPECT_NEAR(hole[1], 0.03, 1e-12);
    // The axis of a face is given as a piece of length 1 along z, not cut to the plate's
    // thickness. The absolute value leaves its sense open.
    EXPECT_NEAR(std::abs(hole[5] - hole[2]), 1.0, 1e-12);

    document->ClearSelection(hostapi::kClearWholeSelection);
    // The point lies on the bottom edge along x, where y and z are zero. Zeros from a failed read
    // would satisfy those two checks, but not the unit length along x.
    document->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.07, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    ASSERT_EQ(document->InsertAxis(&inserted), S_OK);
    ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();
    const auto edge = AxisParams(LastFeatureName());
    EXPECT_NEAR(edge[1], 0.0, 1e-12);
    EXPECT_NEAR(edge[2], 0.0, 1e-12);
    EXPECT_NEAR(std::abs(edge[3] - edge[0]), 1.0, 1e-12);

    // Nothing, one point, a planar face: no axis, and the history as it was.
    const LONG before = FeatureCount();
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(document->InsertAxis(&inserted), S_OK);
    EXPECT_EQ(inserted, VARIANT_FALSE);
    // Picked without appending, so one vertex is the whole selection: a single point gives no
    // direction.
    document->SelectByID(CComBSTR(L""), CComBSTR(L"VERTEX"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    EXPECT_EQ(document->InsertAxis(&inserted), S_OK);
    EXPECT_EQ(inserted, VARIANT_FALSE);
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    EXPECT_EQ(document->InsertAxis(&inserted), S_OK);
    EXPECT_EQ(inserted, VARIANT_FALSE);
    EXPECT_EQ(FeatureCount(), before);
}

TEST_F(ReferenceGeometryTest, ThreeDSketchToggleClosesAPlanarSketchToo) {
    SketchOnTop();
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    CComPtr<ISketch> open;
    // S_FALSE means no sketch is active. One toggle closed the planar sketch and opened no 3-D
    // sketch in its place, which the last feature's type confirms.
    EXPECT_EQ(document->GetActiveSketch(&open), S_FALSE);
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeSketch);
}

}  // namespace
