// Picking points of the part into host selections and reading the selection back.
#include "document/tests/ServicesTestSupport.h"

#include "modeler/HostSelectionHelpers.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelView.h"
#include "platform/host/ISurface.h"

#include <array>
#include <functional>

namespace {

using hostentitytest::FaceAt;
using servicestest::DocumentServices;
using servicestest::kOnHoleWall;
using servicestest::kOnTop;

// Picks model positions on the plate through KVDocument and checks what the host has selected
// afterwards: how many objects, of what type, and whether the expected face is the last one.
// Several picks turn the view while searching, so their tests also compare the view orientation
// before and after. The picks take the point by non-const reference, which is why constants are
// copied into locals first. The integer after the point is not uniform: in PickFace 1 replaces the
// selection and insists on a planar face, while in PickFaceUsingEntity 1 adds to it.
class Picking : public DocumentServices {
protected:
    /// The face the host has selected last holds the point.
    bool SelectedFaceHolds(const FRPosition& point) {
        CComPtr<IFace> face;
        // Attach takes over the returned pointer without another AddRef, and the smart pointer
        // releases it on return.
        face.Attach(GetSelectedFace(m_model));
        // IsEqualObject compares COM identity. The two pointers are of different interface types,
        // so their raw values need not match even for the same face.
        return face && CComPtr<IFace2>(FaceAt(m_model, point)).IsEqualObject(face.p);
    }

    /// The host's type code of the most recently selected object; 0 with nothing selected.
    LONG LastSelectedType() {
        CComPtr<ISelectionMgr> selection;
        LONG count = 0;
        LONG type = 0;
        if (m_model->GetSelectionManager(&selection) != S_OK) return 0;
        selection->GetSelectedObjectCount(&count);
        // Selection indices start at 1, so the count is also the index of the object selected
        // last.
        if (count > 0) selection->GetSelectedObjectType(count, &type);
        return type;
    }

    // Gives all zeros when there is no active view. The callers compare the arrays exactly,
    // without a tolerance, so a pick has to restore the very same values.
    std::array<double, 16> ViewOrientation() {
        std::array<double, 16> values{};
        CComPtr<IModelView> view;
        if (m_model->GetActiveView(&view) == S_OK && view) view->GetOrientation(values.data());
        return values;
    }
};

TEST_F(Picking, EachPickSelectsItsKindAndReplacesOrJoinsTheSelection) {
    // The top front edge runs along x at y 0, z 0.01; its left end is a vertex.
    struct Case {
        const char* name;
        // Gives the picks one signature, since ChamFilPickEdge takes a third argument that the
        // others lack.
        std::function<int(KVDocument&, FRPosition&, int)> pick;
        FRPosition point;
        LONG type;
    };
    const Case cases[] = {
        {"vertex", [](KVDocument& d, FRPosition& p, int r) { return d.PickVertex(p, r); }, FRPosition(0, 0, 0.01),
         hostapi::kSelectVertex},
        {"edge", [](KVDocument& d, FRPosition& p, int r) { return d.PickEdge(p, r); }, FRPosition(0.05, 0, 0.01),
         hostapi::kSelectEdge},
        {"chamfer edge", [](KVDocument& d, FRPosition& p, int r) { return d.ChamFilPickEdge(p, r, nullptr); },
         FRPosition(0.05, 0, 0.01), hostapi::kSelectEdge},
        {"face", [](KVDocument& d, FRPosition& p, int r) { return d.PickFace(p, r); }, kOnTop, hostapi::kSelectFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bottom face is selected beforehand so that the count shows what the flag does:
        // joining with 0 gives 2 objects, replacing with 1 gives 1.
        FRPosition other(0.02, 0.02, 0.0);
        ASSERT_EQ(m_document->PickFaceUsingEntity(other, 0), 1);
        FRPosition point = c.point;
        ASSERT_EQ(c.pick(*m_document, point, 0), 1);
        EXPECT_EQ(SelectionCount(), 2);
        EXPECT_EQ(LastSelectedType(), c.type);
        ASSERT_EQ(c.pick(*m_document, point, 1), 1);
        EXPECT_EQ(SelectionCount(), 1);
        EXPECT_EQ(LastSelectedType(), c.type);
        m_document->ClearSelection();
    }
}

TEST_F(Picking, AChamferEdgeBesideTheHostsPickIsFoundOnTheBodyAndTheViewComesBack) {
    const std::array<double, 16> before = ViewOrientation();
    // 5e-5 above the top front edge: the host's own pick cannot confirm it.
    FRPosition beside(0.05, 0.0, 0.01 + 5e-5);
    ASSERT_EQ(m_document->ChamFilPickEdge(beside, 1, nullptr), 1);
    EXPECT_EQ(SelectionCount(), 1);
    EXPECT_EQ(LastSelectedType(), hostapi::kSelectEdge);
    EXPECT_EQ(ViewOrientation(), before);

    // A face pick that has to turn the view to find the bottom puts the view back too.
    FRPosition bottom(0.02, 0.02, 0.0);
    ASSERT_EQ(m_document->PickFace(bottom, 1), 1);
    EXPECT_EQ(ViewOrientation(), before);
    // The wall is not planar, so this pick is refused; a refused pick has to restore the view just
    // as a successful one does.
    FRPosition wall = kOnHoleWall;
    EXPECT_EQ(m_document->PickFace(wall, 1), 0);
    EXPECT_EQ(ViewOrientation(), before);

    // Far outside the plate, which ends at (0.1, 0.06, 0.01), so the search on the body fails too.
    FRPosition nowhere(0.5, 0.5, 0.5);
    EXPECT_EQ(m_document->ChamFilPickEdge(nowhere, 1, nullptr), 0);
    EXPECT_EQ(ViewOrientation(), before);
}

// With 0 the planar condition is dropped: the cylindrical wall is selected, and
// IsSelectedFacePlanar reports 0 for it.
TEST_F(Picking, WithoutReplaceAFaceOfAnyKindIsKept) {
    FRPosition wall = kOnHoleWall;
    ASSERT_EQ(m_document->PickFace(wall, 0), 1);
    EXPECT_TRUE(SelectedFaceHolds(kOnHoleWall));
    EXPECT_EQ(m_document->IsSelectedFacePlanar(), 0);
}

TEST_F(Picking, APointOnThePlanarTopSelectsTheTopFace) {
    FRPosition point = kOnTop;
    ASSERT_EQ(m_document->PickFace(point, 1), 1);
    EXPECT_EQ(SelectionCount(), 1);
    EXPECT_TRUE(SelectedFaceHolds(kOnTop));
    EXPECT_EQ(m_document->IsSelectedFacePlanar(), 1);
}

TEST_F(Picking, APointOnTheHoleWallIsRefusedWhenAPlanarFaceIsWanted) {
    FRPosition point = kOnHoleWall;
    EXPECT_EQ(m_document->PickFace(point, 1), 0);
    // The refused face must not stay selected in the host.
    EXPECT_EQ(SelectionCount(), 0);
}

TEST_F(Picking, AHiddenPointIsFoundFromAnotherDirection) {
    // The bottom of the plate faces away from the front view.
    FRPosition point(0.02, 0.02, 0.0);
    ASSERT_EQ(m_document->PickFace(point, 1), 1);
    EXPECT_TRUE(SelectedFaceHolds(FRPosition(0.02, 0.02, 0.0)));
}

TEST_F(Picking, ARayAlongTheTopNormalSelectsTheTopFace) {
    FRPosition point = kOnTop;
    // The ray runs downwards, against the outward normal of the top, and so meets that face from
    // outside.
    ASSERT_EQ(m_document->PickFace(point, FRVector(0, 0, -1)), 1);
    EXPECT_TRUE(SelectedFaceHolds(kOnTop));
}

TEST_F(Picking, SelectedFacesAreAppendedToTheList) {
    FRPosition top = kOnTop;
    FRPosition bottom(0.02, 0.02, 0.0);
    ASSERT_EQ(m_document->PickFaceUsingEntity(top, 0), 1);
    // Here 1 keeps the top face selected, as the count below needs both faces.
    ASSERT_EQ(m_document->PickFaceUsingEntity(bottom, 1), 1);
    MODENT_LIST faces;
    faces.push(static_cast<IUnknown*>(FaceAt(m_model, kOnHoleWall).p));
    // Returns the length of the whole list: the wall pushed beforehand and the two selected faces
    // make 3.
    EXPECT_EQ(m_document->GetAllSelFaces(faces), 3);
    MODENT_LIST edges;
    EXPECT_EQ(m_document->GetAllSelEdges(edges), 0);
}

TEST_F(Picking, AnEdgeNearThePointIsSelectedFromTheBodysOwnEdges) {
    // 5e-5 beside the top front edge: no pick hits it, the closest point is within 1e-4.
    FRPosition point(0.05, 0.0, 0.01 + 5e-5);
    ASSERT_EQ(m_document->PickEdgeUsingEntity(point, 0), 1);
    MODENT_LIST edges;
    EXPECT_EQ(m_document->GetAllSelEdges(edges), 1);
    // At z 0.02 the point is 0.01 from the edge, a hundred times the reach of 1e-4.
    FRPosition far(0.05, 0.0, 0.02);
    m_document->ClearSelection();
    EXPECT_EQ(m_document->PickEdgeUsingEntity(far, 0), 0);
}

// The last argument chooses between the two faces that meet at the point: 1 takes the larger,
// about 0.006 against 0.001 in area, and 0 takes the one that comes later in the body's face
// order.
TEST_F(Picking, APointOnASharedEdgePicksTheLargerFaceOrTheLaterOne) {
    // The edge between the top (0.1 x 0.06) and the front side (0.1 x 0.01).
    FRPosition point(0.05, 0.0, 0.01);
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE later;
    // Runs through all faces without stopping, so the last match stays, which is the face expected
    // for 0.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).isOnFace(point, 0) == 1) later = MOD_FACE(faces[i]);
    ASSERT_TRUE(later.notNULL());

    IFace2* picked = nullptr;
    ASSERT_EQ(m_document->ChamFilPickFace(point, 1, picked, 1), 1);
    CComPtr<IFace2> largest;
    // Takes over the reference in picked before the next call overwrites that raw pointer.
    largest.Attach(picked);
    EXPECT_TRUE(largest.IsEqualObject(FaceAt(m_model, kOnTop).p));
    EXPECT_EQ(SelectionCount(), 1);

    ASSERT_EQ(m_document->ChamFilPickFace(point, 1, picked, 0), 1);
    CComPtr<IFace2> last;
    last.Attach(picked);
    EXPECT_TRUE(last.IsEqualObject(later.data()));
    EXPECT_EQ(SelectionCount(), 1);

    FRPosition outside(0.5, 0.5, 0.5);
    EXPECT_EQ(m_document->ChamFilPickFace(outside, 1, picked, 1), 0);
    // The variable still held the face of the previous call, so this shows that a failed pick sets
    // it to null.
    EXPECT_EQ(picked, nullptr);
}

TEST_F(Picking, DeletingAnEmptySelectionAsksTheHostNothing) {
    m_document->ClearSelection();
    // Cleared after ClearSelection, so the count covers DeleteSelection alone.
    m_host.ClearCallLog();
    EXPECT_EQ(m_document->DeleteSelection(0), 1);
    EXPECT_EQ(m_host.CallCount("IModelDoc::DeleteSelection"), 0u);
}

TEST_F(Picking, OnlyOneSelectedFeatureIsTheSelectedFeature) {
    const std::wstring imported = m_host.FeatureHistory(m_title).back().name;
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_model->SelectByID(CComBSTR(imported.c_str()), CComBSTR(L"BODYFEATURE"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
    IFeature* feature = nullptr;
    ASSERT_EQ(m_document->GetSelectedFeature(feature), 1);
    CComPtr<IFeature> owned;
    owned.Attach(feature);
    // VARIANT_TRUE adds the plane to the feature already selected. With two objects there is no
    // single feature, so the call returns 0 and nulls the pointer, which still held the first
    // result.
    m_model->SelectByID(CComBSTR(L"Top Plane"), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_TRUE, 0, &selected);
    EXPECT_EQ(m_document->GetSelectedFeature(feature), 0);
    EXPECT_EQ(feature, nullptr);
}

}  // namespace
