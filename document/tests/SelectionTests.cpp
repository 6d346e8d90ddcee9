// Picking points of the part into host selections and reading the selection back.
#include "document/tests/ServicesTestSupport.h"

#include "modeler/HostSelectionHelpers.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"

namespace {

using hostentitytest::FaceAt;
using servicestest::DocumentServices;
using servicestest::kOnHoleWall;
using servicestest::kOnTop;

class Picking : public DocumentServices {
protected:
    /// The face the host has selected last holds the point.
    bool SelectedFaceHolds(const FRPosition& point) {
        CComPtr<IFace> face;
        face.Attach(GetSelectedFace(m_model));
        return face && CComPtr<IFace2>(FaceAt(m_model, point)).IsEqualObject(face.p);
    }
};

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
    ASSERT_EQ(m_document->PickFace(point, FRVector(0, 0, -1)), 1);
    EXPECT_TRUE(SelectedFaceHolds(kOnTop));
}

TEST_F(Picking, SelectedFacesAreAppendedToTheList) {
    FRPosition top = kOnTop;
    FRPosition bottom(0.02, 0.02, 0.0);
    ASSERT_EQ(m_document->PickFaceUsingEntity(top, 0), 1);
    ASSERT_EQ(m_document->PickFaceUsingEntity(bottom, 1), 1);
    MODENT_LIST faces;
    faces.push(static_cast<IUnknown*>(FaceAt(m_model, kOnHoleWall).p));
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
    FRPosition far(0.05, 0.0, 0.02);
    m_document->ClearSelection();
    EXPECT_EQ(m_document->PickEdgeUsingEntity(far, 0), 0);
}

TEST_F(Picking, APointOnASharedEdgePicksTheLargerFaceOrTheLaterOne) {
    // The edge between the top (0.1 x 0.06) and the front side (0.1 x 0.01).
    FRPosition point(0.05, 0.0, 0.01);
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE later;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).isOnFace(point, 0) == 1) later = MOD_FACE(faces[i]);
    ASSERT_TRUE(later.notNULL());

    IFace2* picked = nullptr;
    ASSERT_EQ(m_document->ChamFilPickFace(point, 1, picked, 1), 1);
    CComPtr<IFace2> largest;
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
    EXPECT_EQ(picked, nullptr);
}

TEST_F(Picking, DeletingAnEmptySelectionAsksTheHostNothing) {
    m_document->ClearSelection();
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
    m_model->SelectByID(CComBSTR(L"Top Plane"), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_TRUE, 0, &selected);
    EXPECT_EQ(m_document->GetSelectedFeature(feature), 0);
    EXPECT_EQ(feature, nullptr);
}

}  // namespace
