// Selection at stored points on a real plate with a through hole: the faces and edges that
// hold a point are picked, from wherever they can be seen once the view is turned, with the
// view put back afterwards; the stored points of faces lie on them off their edges; and the
// feature queries the copies rely on.
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SSelMgr.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/ViewStateGuard.h"
#include "copyaddin/frame/ViewTurner.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "tests/support/Fixtures.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>

using namespace traxeltest;

namespace {

struct ViewSnapshot {
    std::array<double, 16> orientation{};
    double scale = 0.0;
    std::array<double, 3> translation{};
    bool operator==(const ViewSnapshot&) const = default;
};

ViewSnapshot SnapshotOf(IModelDoc* document) {
    ViewSnapshot snapshot;
    CComPtr<IModelView> view;
    if (document->GetActiveView(&view) != S_OK || !view) return snapshot;
    view->GetOrientation(snapshot.orientation.data());
    view->GetScale(&snapshot.scale);
    view->GetTranslation(snapshot.translation.data());
    return snapshot;
}

class SelectionTest : public TraxelTest {
protected:
    void SetUp() override {
        TraxelTest::SetUp();
        const auto opened = host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"Plate");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        document = *opened;
        document2 = document;
    }
    void TearDown() override {
        document2.Release();
        document.Release();
        TraxelTest::TearDown();
    }

    /// The normal of the face selected last; zero without one.
    std::array<double, 3> SelectedFaceNormal() {
        std::array<double, 3> normal{};
        CComPtr<IFace2> face = selection.GetSelectedFace(document);
        if (face) face->GetNormal(normal.data());
        return normal;
    }

    CComPtr<IModelDoc> document;
    CComQIPtr<IModelDoc2> document2;
    SSelMgr selection;
};

TEST_F(SelectionTest, APlanarFaceIsFoundAtItsPointFromWhereverItCanBeSeen) {
    struct Case {
        const char* where;
        FRPosition point;
        int found;
        std::array<double, 3> normal;
    };
    const Case cases[] = {
        {"top", FRPosition(0.02, 0.02, 0.01), 1, {0, 0, 1}},
        {"bottom, behind the top", FRPosition(0.02, 0.02, 0.0), 1, {0, 0, -1}},
        {"left side", FRPosition(0.0, 0.03, 0.005), 1, {-1, 0, 0}},
        {"back side", FRPosition(0.07, 0.06, 0.005), 1, {0, 1, 0}},
        {"the hole's wall is not planar", FRPosition(0.06, 0.03, 0.005), 0, {0, 0, 0}},
        {"the hole's mouth holds no face", FRPosition(0.05, 0.03, 0.01), 0, {0, 0, 0}},
    };
    // As the part stands, and after the user turned it.
    for (const double turn : {0.0, 100.0}) {
        ViewTurner(document).TurnAboutX(turn);
        ViewTurner(document).TurnAboutY(turn / 3);
        const ViewSnapshot before = SnapshotOf(document);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.where << ", turned " << turn);
            EXPECT_EQ(selection.SelectPlanarFaceAtPoint(document, c.point, 1), c.found);
            if (c.found == 1) {
                const auto normal = SelectedFaceNormal();
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], c.normal[i], 1e-9) << i;
            }
            // However far the view was turned, it is put back.
            EXPECT_EQ(SnapshotOf(document), before);
            document->ClearSelection(hostapi::kClearWholeSelection);
        }
    }
}

TEST_F(SelectionTest, FacesAndEdgesThePickMissesAreFoundOnTheBodies) {
    // The hole's wall cannot be seen along the line of sight: the bodies are searched.
    const FRPosition wall(0.06, 0.03, 0.005);
    ASSERT_EQ(selection.SelectFaceAtPointChecked(document2, wall, 1, 0), 1);
    CComPtr<IFace2> face = selection.GetSelectedFace(document);
    ASSERT_TRUE(face);
    EXPECT_EQ(IsPointOnFace(wall, face), 1);
    EXPECT_EQ(selection.IsSelectedFacePlanar(document), 0);

    const FRPosition edge(0.05, 0.0, 0.01);  // the top front edge
    int loose = 0;
    ASSERT_EQ(selection.SelectEdgeAtPoint(document, edge, 1, loose), 1);
    CComPtr<IEdge> picked = selection.GetSelectedEdge(document);
    ASSERT_TRUE(picked);
    const FRPosition middle = GetEdgeMidPoint(picked);
    EXPECT_NEAR(middle.y(), 0.0, 1e-9);
    EXPECT_NEAR(middle.z(), 0.01, 1e-9);

    EXPECT_EQ(selection.SelectFaceAtPointChecked(document2, FRPosition(0.5, 0.5, 0.5), 1, 0), 0);
}

TEST_F(SelectionTest, TheStoredPointOfEveryFaceLiesOnItAndOffItsEdges) {
    std::vector<CComPtr<IBody2>> bodies;
    ASSERT_EQ(GetPartBodies(document, bodies), 1);
    ASSERT_EQ(bodies.size(), 1u);
    std::vector<CComPtr<IFace2>> faces;
    ASSERT_EQ(GetBodyFaces(bodies[0], faces), 1);
    ASSERT_EQ(faces.size(), 7u);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        int error = -1;
        const FRPosition point = GetPointOnFace(faces[i], error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(IsPointOnFace(point, faces[i]), 1);
        CComQIPtr<IFace> face(faces[i]);
        EXPECT_EQ(IsPointOnFaceEdge(face, point), 0);
        // The face picked or found at the point is that face again.
        ASSERT_EQ(selection.SelectFaceAtPointChecked(document2, point, 1, 0), 1);
        CComPtr<IFace2> found = selection.GetSelectedFace(document);
        ASSERT_TRUE(found);
        EXPECT_EQ(IsPointOnFace(point, found), 1);
    }
}

TEST_F(SelectionTest, AFacesStoredPointIsTakenBetweenTwoOfItsEdgesFirst) {
    std::vector<CComPtr<IBody2>> bodies;
    ASSERT_EQ(GetPartBodies(document, bodies), 1);
    std::vector<CComPtr<IFace2>> faces;
    ASSERT_EQ(GetBodyFaces(bodies[0], faces), 1);
    // On a planar face the parameters are affine: the point is a quarter of the way from the
    // middle of the first edge towards the middle of the second.
    int planar = 0;
    for (const CComPtr<IFace2>& face : faces) {
        if (IsFacePlanar(face) != 1) continue;
        ++planar;
        CComVariant list;
        ASSERT_EQ(face->GetEdges(&list), S_OK);
        const auto edges = traxel::DispatchArray<IEdge>(list);
        ASSERT_GE(edges.size(), 2u);
        const FRPosition first = GetEdgeMidPoint(edges[0]);
        const FRPosition second = GetEdgeMidPoint(edges[1]);
        int error = -1;
        const FRPosition point = GetPointOnFace(face, error);
        EXPECT_EQ(error, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(point[i], 0.75 * first[i] + 0.25 * second[i], 1e-9) << "coordinate " << i;
    }
    EXPECT_EQ(planar, 6);

    // With the parameter box and the host's inner point of no use, every face still has its
    // point from its edges.
    host.FailCall("IFace::Evaluate", E_FAIL);
    host.FailCall("IFace::GetInteriorPoint", E_FAIL);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        int error = -1;
        const FRPosition point = GetPointOnFace(faces[i], error);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(IsPointOnFace(point, faces[i]), 1);
        EXPECT_EQ(IsPointOnFaceEdge(CComQIPtr<IFace>(faces[i]), point), 0);
    }
    // A face without a surface has no point.
    host.FailCall("IFace::GetSurface", E_FAIL);
    int error = 0;
    const FRPosition none = GetPointOnFace(faces[0], error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(none, FRPosition());
    host.ClearFailures();
}

TEST_F(SelectionTest, TheGuardPutsBackTheViewTheTurnerTurned) {
    ApplyViewMode(document, 4);
    const ViewSnapshot before = SnapshotOf(document);
    {
        ViewStateGuard guard(document);
        ViewTurner turner(document);
        turner.TurnAboutY(90);
        const ViewSnapshot turned = SnapshotOf(document);
        // A quarter turn about Y takes the view's x axis onto its z axis.
        EXPECT_NEAR(std::abs(turned.orientation[2]), 1.0, 1e-9);
        EXPECT_NEAR(turned.orientation[0], 0.0, 1e-9);
        turner.TurnAboutY(-90);
        EXPECT_NEAR(SnapshotOf(document).orientation[0], before.orientation[0], 1e-9);
        turner.TurnAboutX(45);
        ApplyViewMode(document, 1);
    }
    EXPECT_EQ(SnapshotOf(document), before);
    RecordedViewState state;
    state.Capture(document);
    EXPECT_EQ(state.viewMode, 4);
}

TEST_F(SelectionTest, TheFeatureQueriesSeeTheUsersFeaturesOnly) {
    CComPtr<IModelDoc> empty = NewPart(L"Empty");
    CComPtr<IFeature> first;
    EXPECT_EQ(GetFirstTreeFeature(empty, first), -1);
    EXPECT_FALSE(first);

    AddPlane(empty, {0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    AddSketchOnPlane(empty, L"Plane1");
    ASSERT_GT(GetFirstTreeFeature(empty, first), 0);
    EXPECT_EQ(FeatureName(first), L"Plane1");
    CComQIPtr<IModelDoc2> empty2(empty);
    EXPECT_EQ(FeatureName(GetLastFeature(empty2)), L"Sketch1");
    // Only a sketch stands on the plane: reference children alone, no dependant.
    EXPECT_EQ(HasOnlyReferenceChildren(first), 1);
    EXPECT_EQ(HasDependentFeature(first), 0);
    EXPECT_EQ(HasSheetMetalFeature(empty), 0);

    std::vector<CComPtr<IFeature>> features;
    int index = -1;
    EXPECT_EQ(CollectTopLevelFeatures(empty, nullptr, features, index), 2);

    EXPECT_EQ(RollBackToFeature(L"Plane1"), 1);
    SHORT rolledBack = 0;
    FeatureNamed(empty, L"Sketch1")->IsRolledBack(&rolledBack);
    EXPECT_NE(rolledBack, 0);
    EXPECT_EQ(RollBackToFeature(L""), 1);
    FeatureNamed(empty, L"Sketch1")->IsRolledBack(&rolledBack);
    EXPECT_EQ(rolledBack, 0);
}

}  // namespace
