// Selection for feature creation: by ray with a mark and the point hit, by point and by name
// (features, sketches, planes), deselection, hiding; reference planes by offset, three points
// and parallel at a point; rays against bodies; features counted from the end.
#include "platform/host/tests/FeatureTestSupport.h"

using hosttest::FeatureName;

namespace {

class SelectionTest : public hosttest::FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        document->GetSelectionManager(&selection);
    }
    LONG Count() {
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        return count;
    }
    double PlaneValue(IFeature* plane, int index) {
        CComPtr<IDispatch> object;
        plane->GetFeatureObject(&object);
        double values[9] = {};
        CComQIPtr<IRefPlane>(object.p)->GetParameters(values);
        return values[index];
    }

    CComPtr<ISelectionMgr> selection;
};

TEST_F(SelectionTest, RayPicksTheFirstFaceItMeetsWithItsMarkAndPoint) {
    // From below, the bottom face; from the side through the hole's axis, the near side face.
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(document->SelectByRay(0.01, 0.01, -1.0, 0, 0, 1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 4, &selected),
              S_OK);
    EXPECT_EQ(selected, VARIANT_TRUE);
    document->SelectByRay(-1.0, 0.03, 0.005, 1, 0, 0, 0.0, hostapi::kSelectFace, VARIANT_TRUE, 7, &selected);
    EXPECT_EQ(selected, VARIANT_TRUE);
    ASSERT_EQ(Count(), 2);
    struct Expected {
        LONG index;
        LONG mark;
        double point[3];
        double normal[3];
    };
    for (const Expected& e : {Expected{1, 4, {0.01, 0.01, 0.0}, {0, 0, -1}}, Expected{2, 7, {0.0, 0.03, 0.005}, {-1, 0, 0}}}) {
        LONG mark = 0;
        LONG type = 0;
        double point[3] = {};
        selection->GetSelectedObjectMark(e.index, &mark);
        selection->GetSelectedObjectType(e.index, &type);
        selection->GetSelectionPoint(e.index, point);
        EXPECT_EQ(mark, e.mark);
        EXPECT_EQ(type, hostapi::kSelectFace);
        CComPtr<IDispatch> object;
        selection->GetSelectedObject(e.index, &object);
        double normal[3] = {};
        CComQIPtr<IFace2>(object.p)->GetNormal(normal);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(point[k], e.point[k], 1e-9);
            EXPECT_NEAR(normal[k], e.normal[k], 1e-12);
        }
    }
    // A ray that misses, or asks for edges, selects nothing and leaves the selection.
    document->SelectByRay(0.05, 1.0, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(selected, VARIANT_FALSE);
    document->SelectByRay(0.01, 0.01, 1.0, 0, 0, -1, 0.0, hostapi::kSelectEdge, VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(selected, VARIANT_FALSE);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(document->SelectByRay(0, 0, 0, 0, 0, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected),
              E_INVALIDARG);
}

TEST_F(SelectionTest, ByNameAndTypeSelectsFeaturesSketchesAndPlanesAndDeselectsThem) {
    SketchOnTop();
    Circle({0.02, 0.03, kThickness}, 0.004);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    struct Case {
        const wchar_t* name;
        const wchar_t* type;
        bool selected;
        LONG selectionType;
    };
    const Case cases[] = {{L"Sketch1", L"SKETCH", true, hostapi::kSelectSketch},
                          {L"Top Plane", L"PLANE", true, hostapi::kSelectReferencePlane},
                          {L"Imported1", L"BODYFEATURE", true, hostapi::kSelectBodyFeature},
                          {L"Sketch1", L"PLANE", false, 0},
                          {L"Sketch9", L"SKETCH", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        document->ClearSelection(hostapi::kClearWholeSelection);
        EXPECT_EQ(SelectByName(c.name, c.type), c.selected);
        EXPECT_EQ(Count(), c.selected ? 1 : 0);
        if (!c.selected) continue;
        LONG type = 0;
        selection->GetSelectedObjectType(1, &type);
        EXPECT_EQ(type, c.selectionType);
    }
    // A face by point joins the plane; deselecting by the same name or point takes each out again.
    ASSERT_TRUE(SelectByName(L"Top Plane", L"PLANE"));
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), 0.005, 0.005, kThickness, VARIANT_TRUE, 1, &selected);
    EXPECT_EQ(selected, VARIANT_TRUE);
    EXPECT_EQ(Count(), 2);
    VARIANT_BOOL deselected = VARIANT_FALSE;
    document->DeselectByID(CComBSTR(L""), CComBSTR(L"FACE"), 0.005, 0.005, kThickness, &deselected);
    EXPECT_EQ(deselected, VARIANT_TRUE);
    EXPECT_EQ(Count(), 1);
    document->DeselectByID(CComBSTR(L"Top Plane"), CComBSTR(L"PLANE"), 0, 0, 0, &deselected);
    EXPECT_EQ(deselected, VARIANT_TRUE);
    EXPECT_EQ(Count(), 0);
    document->DeselectByID(CComBSTR(L"Top Plane"), CComBSTR(L"PLANE"), 0, 0, 0, &deselected);
    EXPECT_EQ(deselected, VARIANT_FALSE);
}

TEST_F(SelectionTest, ReferencePlanesArePlacedAndLeftAsTheWholeSelection) {
    // Offset from the top face, either way; parallel to it through a point; through three points.
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    CComPtr<IFeature> above, below;
    ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 0, &above), S_OK);
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 1, &below), S_OK);
    EXPECT_NEAR(PlaneValue(above, 2), kThickness + 0.02, 1e-12);
    EXPECT_NEAR(PlaneValue(below, 2), kThickness - 0.02, 1e-12);
    EXPECT_NEAR(PlaneValue(below, 8), 1.0, 1e-12);
    ASSERT_EQ(Count(), 1);
    CComPtr<IDispatch> object;
    selection->GetSelectedObject(1, &object);
    EXPECT_TRUE(CComPtr<IUnknown>(object.p).IsEqualObject(below));

    CComPtr<IFeature> parallel;
    ASSERT_EQ(document->CreatePlaneParallelAtPoint(0.3, 0.2, 0.1, &parallel), S_OK);
    EXPECT_NEAR(PlaneValue(parallel, 2), 0.1, 1e-12);
    EXPECT_NEAR(PlaneValue(parallel, 8), 1.0, 1e-12);
    const double a[] = {0, 0, 0}, b[] = {0, 0, 1}, c[] = {1, 0, 0};
    CComPtr<IFeature> three;
    ASSERT_EQ(document->CreatePlaneThroughPoints(a, b, c, 0, &three), S_OK);
    EXPECT_NEAR(PlaneValue(three, 7), 1.0, 1e-12);  // (b - a) x (c - a) = +y
    EXPECT_EQ(FeatureName(three), L"Plane4");
    const double collinear[] = {2, 0, 0};
    CComPtr<IFeature> none;
    EXPECT_EQ(document->CreatePlaneThroughPoints(a, c, collinear, 0, &none), S_FALSE);
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(document->CreatePlaneAtOffset(0.01, 0, &none), S_FALSE);
    EXPECT_FALSE(none);

    // Hiding keeps the plane in the history.
    ASSERT_TRUE(SelectByName(L"Plane4", L"PLANE"));
    ASSERT_EQ(document->HideSelection(), S_OK);
    auto history = host.FeatureHistory(Title());
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().name, L"Plane4");
    EXPECT_TRUE(history.back().hidden);
}

TEST_F(SelectionTest, RaysAgainstTheBodyCountEveryHitFromTheirOrigins) {
    CComVariant bodies;
    CComQIPtr<IPartDoc>(document.p)->GetBodies(&bodies);
    // Down through the plate (two faces), down through the hole (none), up from the bottom face
    // (the face it starts on and the top).
    const double origins[] = {0.01, 0.01, 1.0, 0.05, 0.03, 1.0, 0.01, 0.01, 0.0};
    const double directions[] = {0, 0, -1, 0, 0, -1, 0, 0, 1};
    LONG hits = 0;
    ASSERT_EQ(document->IntersectRays(bodies, 1, origins, directions, 3, 2, 0.0, 0.0, &hits), S_OK);
    EXPECT_EQ(hits, 4);
    CComVariant empty;
    EXPECT_EQ(document->IntersectRays(empty, 1, origins, directions, 1, 2, 0.0, 0.0, &hits), E_INVALIDARG);
}

TEST_F(SelectionTest, FeaturesCountFromTheEnd) {
    CComPtr<IFeature> last, first, past;
    ASSERT_EQ(document->GetFeatureFromEnd(0, &last), S_OK);
    EXPECT_EQ(FeatureName(last), L"Imported1");
    ASSERT_EQ(document->GetFeatureFromEnd(FeatureCount() - 1, &first), S_OK);
    EXPECT_EQ(FeatureName(first), L"Front Plane");
    EXPECT_EQ(document->GetFeatureFromEnd(FeatureCount(), &past), S_FALSE);
}

}  // namespace

namespace {

/// The user's picks and the notification the add-in's loader registers with the host.
TEST_F(SelectionTest, TheUsersPicksAndClearsNotifyTheRegisteredNotificationOnlyWhenTheSelectionChanged) {
    // Nothing registered: the picks still select.
    EXPECT_TRUE(host.UserSelectByRay(0.01, 0.01, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace));
    EXPECT_EQ(host.SelectionNotificationCount(), 0u);
    std::vector<LONG> seen;
    host.SetSelectionNotification([&] { seen.push_back(Count()); });
    struct Case {
        const char* what;
        std::function<bool()> pick;
        bool picked;
        bool notified;
        LONG count;
    };
    const Case cases[] = {
        {"a face by ray", [&] { return host.UserSelectByRay(0.01, 0.01, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace); },
         true, true, 1},
        {"a plane appended by name", [&] { return host.UserSelectByID(L"Top Plane", L"PLANE", 0, 0, 0, true); },
         true, true, 2},
        {"a ray that misses",
         [&] { return host.UserSelectByRay(0.05, 1.0, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace); }, false, false, 2},
        {"a name that is not there", [&] { return host.UserSelectByID(L"Sketch9", L"SKETCH", 0, 0, 0); }, false, false,
         2},
        {"clear", [&] { return host.UserClearSelection(); }, true, true, 0},
        {"clear of nothing", [&] { return host.UserClearSelection(); }, true, false, 0},
        {"a face by point", [&] { return host.UserSelectByID(L"", L"FACE", 0.09, 0.05, kThickness); }, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = seen.size();
        EXPECT_EQ(c.pick(), c.picked);
        ASSERT_EQ(seen.size(), before + (c.notified ? 1u : 0u));
        if (c.notified) {
            EXPECT_EQ(seen.back(), c.count) << "the notification sees the new selection";
        }
        EXPECT_EQ(Count(), c.count);
    }
    // The document's own selection calls, which add-ins make, notify no one.
    const std::size_t before = seen.size();
    ASSERT_TRUE(SelectFromAbove(0.01, 0.01));
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(seen.size(), before);
    EXPECT_EQ(host.SelectionNotificationCount(), seen.size());
}

TEST_F(SelectionTest, APickMadeWhileTheNotificationRunsNotifiesNothingFurther) {
    int calls = 0;
    host.SetSelectionNotification([&] {
        ++calls;
        // The add-in puts its own selection back, by the document and as a click would.
        document->ClearSelection(hostapi::kClearWholeSelection);
        SelectFromAbove(0.01, 0.01);
        EXPECT_TRUE(host.UserSelectByRay(0.01, 0.01, -1.0, 0, 0, 1, 0.0, hostapi::kSelectFace, true));
    });
    ASSERT_TRUE(host.UserSelectByRay(0.09, 0.05, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count(), 2);
    // Once it has returned, the next pick notifies again.
    ASSERT_TRUE(host.UserClearSelection());
    EXPECT_EQ(calls, 2);
}

}  // namespace
