// The host helpers against the host stand-in: toggles of the application and of documents,
// feature names and material flags, the active sketch's transform, the tangent relation, the
// selected face, a face's middle point and picking faces at points.
#include "core/tests/AppCoreTestSupport.h"
#include "core/tests/HostEntityTestSupport.h"

#include "modeler/HostFeatureHelpers.h"
#include "modeler/HostSelectionHelpers.h"
#include "modeler/HostSketchHelpers.h"
#include "modeler/HostToggles.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IModelView.h"
#include "platform/host/ISelectionMgr.h"

#include <cmath>

namespace {

using appcoretest::AppCoreEnvironment;
using hostentitytest::FaceAt;

// The plate with a hole: [0, 0.1] x [0, 0.06] x [0, 0.01], a hole of radius 0.005 at (0.05, 0.03).
const FRPosition kOnTop(0.02, 0.02, 0.01);
// The same x and y as the point on top, so seen from above the top face covers this one. Both
// points are about 0.032 from the hole's axis, well outside its radius of 0.005.
const FRPosition kOnBottom(0.02, 0.02, 0.0);
// One radius from the axis in x (0.05 - 0.005 = 0.045) and halfway through the thickness, so the
// point lies on the cylinder and on no planar face.
const FRPosition kOnHoleWall(0.045, 0.03, 0.005);
const FRPosition kOnSide(0.0, 0.03, 0.005);

// Starts the application with the plate open and keeps its document and model for the tests. Both
// are raw pointers that the fixture does not release.
class HostHelpers : public AppCoreEnvironment {
protected:
    // The order matters: the application must run before the plate is opened, and the plate must
    // be open before a document is created for it. A failed ASSERT here ends the setup, and the
    // test body is then not run.
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        m_title = OpenPlate();
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
        m_model = m_document->GetModelDoc2();
        ASSERT_NE(m_model, nullptr);
    }

    // Reports a missing face with EXPECT, since ASSERT cannot be used in a function that returns a
    // value. The caller then gets an empty pointer and goes on.
    CComPtr<IFace2> Face(const FRPosition& point) {
        CComPtr<IFace2> face = FaceAt(m_model, point);
        EXPECT_TRUE(face) << "no face at " << point.x() << ", " << point.y() << ", " << point.z();
        return face;
    }

    /// The part's imported feature, the last of its history.
    CComPtr<IFeature> ImportedFeature() {
        CComPtr<IFeature> feature;
        // Positions are counted back from the end here, so 0 is the last feature.
        m_model->GetFeatureFromEnd(0, &feature);
        return feature;
    }

    std::wstring m_title;
    KVDocument* m_document = nullptr;
    IModelDoc2* m_model = nullptr;
};

// ---- toggles ----------------------------------------------------------------------------------

TEST_F(HostHelpers, AnApplicationToggleIsSwitchedOffAndBack) {
    m_host.SetToggle(11, 1);
    short value = 0;
    EXPECT_EQ(GetAppToggle(11, value), S_OK);
    EXPECT_EQ(value, 1);

    short old = 0;
    // The value found before switching comes back in old, so a caller can restore the toggle by
    // passing it to SetAppToggle, as done below.
    SwitchOffAppToggle(11, old);
    EXPECT_EQ(old, 1);
    EXPECT_EQ(m_host.Toggle(11), 0);
    EXPECT_EQ(SetAppToggle(11, old), S_OK);
    EXPECT_EQ(m_host.Toggle(11), 1);
}

TEST_F(HostHelpers, AnApplicationToggleThatIsOffOrUnreadableIsLeftAlone) {
    m_host.SetToggle(11, 0);
    // Clearing the log makes the zero count of setter calls below cover both attempts to switch
    // off.
    m_host.ClearCallLog();
    // Starting from 7 shows that the 0 was written by the call and was not there before.
    short old = 7;
    SwitchOffAppToggle(11, old);
    EXPECT_EQ(old, 0);
    m_host.SetToggle(11, 1);
    // When the state cannot be read, the toggle must stay as it is: there would be no old value to
    // restore later.
    m_host.FailCall("IZanthec::GetToggle", E_FAIL);
    SwitchOffAppToggle(11, old);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(m_host.Toggle(11), 1);
    EXPECT_EQ(m_host.CallCount("IZanthec::SetToggle"), 0u);
    short value = 0;
    EXPECT_EQ(GetAppToggle(11, value), E_FAIL);
}

TEST_F(HostHelpers, WithoutTheApplicationTheApplicationTogglesFail) {
    // From here on there is no application to ask. Both functions must report a failure, and the
    // reading one must leave the caller's value at 3.
    UnInitializeApp();
    short value = 3;
    EXPECT_TRUE(FAILED(GetAppToggle(11, value)));
    EXPECT_TRUE(FAILED(SetAppToggle(11, 1)));
    EXPECT_EQ(value, 3);
}

TEST_F(HostHelpers, ADocumentToggleIsSwitchedOffOnlyWhenItIsOn) {
    // The document functions answer 1 for success and 0 for failure, unlike the application ones,
    // which return an HRESULT where 0 (S_OK) is success.
    EXPECT_EQ(SetDocToggle(m_model, 229, 1), 1);
    short value = 0;
    EXPECT_EQ(GetDocToggle(m_model, 229, value), 1);
    EXPECT_EQ(value, 1);

    short old = 0;
    EXPECT_EQ(SwitchOffDocToggle(m_model, 229, 0, old), 1);
    EXPECT_EQ(old, 1);
    GetDocToggle(m_model, 229, value);
    EXPECT_EQ(value, 0);

    // Already off: the read's verdict, and no setter call.
    m_host.ClearCallLog();
    EXPECT_EQ(SwitchOffDocToggle(m_model, 229, 0, old), 1);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(m_host.CallCount("IModelDoc::SetToggle"), 0u);
}

TEST_F(HostHelpers, DocumentTogglesReportTheHostsFailures) {
    IModelDoc2* none = nullptr;
    short value = 5;
    short old = 5;
    EXPECT_EQ(GetDocToggle(none, 229, value), 0);
    EXPECT_EQ(SetDocToggle(none, 229, 1), 0);
    EXPECT_EQ(SwitchOffDocToggle(none, 229, 0, old), 0);
    EXPECT_EQ(value, 5);

    SetDocToggle(m_model, 229, 1);
    // Only the write fails here. The answer is 0, yet old already holds 1, because the read comes
    // first and fills it.
    m_host.FailCall("IModelDoc::SetToggle", E_FAIL);
    EXPECT_EQ(SwitchOffDocToggle(m_model, 229, 0, old), 0);
    EXPECT_EQ(old, 1);
    m_host.FailCall("IModelDoc::GetToggle", E_FAIL);
    EXPECT_EQ(GetDocToggle(m_model, 229, value), 0);
    EXPECT_EQ(SwitchOffDocToggle(m_model, 229, 0, old), 0);
}

// ---- features -----------------------------------------------------------------------------------

TEST(FeatureTypeMaterial, TypesThatAddOrRemoveMaterial) {
    struct Case {
        int type;
        int result;
        int adds;  // -1: left as it was
    };
    // Each row is type, result, adds. Type 1 gives result 1 and flag 1 (adds material), type 2
    // gives result 1 and flag 0 (removes it), and type 3 gives result 0 and leaves the flag alone.
    // The flag means something only when the result is 1.
    const Case cases[] = {{1, 1, 1},  {5, 1, 1},  {9, 1, 1},  {10, 1, 1}, {11, 1, 1}, {12, 1, 1}, {14, 1, 1},
                          {2, 1, 0},  {6, 1, 0},  {7, 1, 0},  {8, 1, 0},  {3, 0, -1}, {4, 0, -1}, {13, 0, -1},
                          {16, 0, -1}, {0, 0, -1}, {31, 0, -1}};
    for (const Case& c : cases) {
        // Neither flag value is -1, so an output that was not written can be told from a 0.
        int adds = -1;
        EXPECT_EQ(GetFeatureTypeMaterialFlag(c.type, adds), c.result) << "type " << c.type;
        EXPECT_EQ(adds, c.adds) << "type " << c.type;
    }
}

TEST_F(HostHelpers, FeatureNamesAndTypeNamesComeFromTheHost) {
    CComPtr<IFeature> imported = ImportedFeature();
    ASSERT_TRUE(imported);
    IFeature* feature = imported;
    // The old text must be replaced on success and emptied for a null feature, so that a caller
    // who ignores the result does not go on with the name of an earlier feature.
    CString text = L"stale";
    EXPECT_EQ(GetFeatureTypeName(feature, text), 1);
    EXPECT_EQ(text, CString(L"Imported"));
    EXPECT_EQ(GetFeatureName(feature, text), 1);
    EXPECT_EQ(text, CString(m_host.FeatureHistory(m_title).back().name.c_str()));

    IFeature* none = nullptr;
    EXPECT_EQ(GetFeatureTypeName(none, text), 0);
    EXPECT_TRUE(text.IsEmpty());
    text = L"stale";
    EXPECT_EQ(GetFeatureName(none, text), 0);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(HostHelpers, TheSameFeatureIsRecognisedThroughAnotherPointer) {
    CComPtr<IFeature> imported = ImportedFeature();
    CComPtr<IFeature> again;
    // Positions count from 0, so size - 1 is the last feature, the one ImportedFeature fetches
    // from the other end. Two routes to one feature are what the comparison needs.
    m_model->GetFeatureByPosition(static_cast<LONG>(m_host.FeatureHistory(m_title).size()) - 1, &again);
    CComPtr<IFeature> first;
    m_model->GetFirstFeature(&first);
    IFeature* a = imported;
    IFeature* b = again;
    IFeature* other = first;
    IFeature* none = nullptr;
    EXPECT_EQ(IsSameFeature(a, b), 1);
    EXPECT_EQ(IsSameFeature(a, other), 0);
    EXPECT_EQ(IsSameFeature(a, none), 0);
    // Two null pointers are equal as pointers but do not count as the same feature.
    EXPECT_EQ(IsSameFeature(none, none), 0);
}

// ---- sketches ------------------------------------------------------------------------------------

TEST_F(HostHelpers, TheActiveSketchsTransformBecomesAnFRTransf) {
    FRTransf transform;
    // No sketch is active yet, so there is no transform to read.
    EXPECT_EQ(GetActiveSketchTransform(m_model, transform), 0);
    EXPECT_EQ(GetActiveSketchTransform(nullptr, transform), 0);

    // Nine matrix elements row by row, then the translation, then the scale. The matrix is a
    // quarter turn about z with determinant +1, which is why the rotate flag is expected to be 1
    // and the reflect flag 0.
    const std::array<double, 13> values = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.1, 0.2, 0.3, 2.0};
    ASSERT_TRUE(m_host.SetActiveSketch(m_title, values));
    ASSERT_EQ(GetActiveSketchTransform(m_model, transform), 1);
    // The matrix is not symmetric, so a transposed copy would show: element (1, 0) must be
    // values[3] = -1, while its mirror (0, 1) is values[1] = 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(transform.get_affine_part().element(i, j), values[3 * i + j]);
    EXPECT_EQ(transform.get_translation_part().x(), 0.1);
    EXPECT_EQ(transform.get_translation_part().y(), 0.2);
    EXPECT_EQ(transform.get_translation_part().z(), 0.3);
    EXPECT_EQ(transform.get_scaling_part(), 2.0);
    EXPECT_EQ(transform.get_rotate_flag(), 1);
    EXPECT_EQ(transform.get_reflect_flag(), 0);
    EXPECT_EQ(transform.get_shear_flag(), 0);
}

// Adds an open sketch on the plate's top face, with two parallel lines and an arc to relate to
// each other.
class TangentRelation : public HostHelpers {
protected:
    void SetUp() override {
        HostHelpers::SetUp();
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The sketch is placed on the selected face, so the selection has to come before
        // InsertSketch.
        m_model->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), kOnTop.x(), kOnTop.y(), kOnTop.z(), VARIANT_FALSE, 0,
                            &selected);
        ASSERT_EQ(selected, VARIANT_TRUE);
        ASSERT_EQ(m_model->InsertSketch(), S_OK);
        ASSERT_EQ(m_model->CreateSketchLine(0, 0, 0, 0.01, 0, 0, &m_line), S_OK);
        ASSERT_EQ(m_model->CreateSketchLine(0.01, 0.01, 0, 0, 0.01, 0, &m_otherLine), S_OK);
        // The arc has its centre at (0.01, 0.005) and radius 0.005 and starts at (0.01, 0), the
        // end of the first line. Its radius there is vertical and the line horizontal, so the two
        // already touch tangentially.
        ASSERT_EQ(m_model->CreateSketchArc(0.01, 0.005, 0, 0.01, 0, 0, 0.015, 0.005, 0, 1, &m_arc), S_OK);
    }

    std::size_t TangentRelations() {
        const auto sketch = m_host.SketchOf(m_title, L"Sketch1");
        std::size_t count = 0;
        if (sketch)
            for (const auto& relation : sketch->relations) count += relation.name == L"sgTANGENT" ? 1 : 0;
        return count;
    }

    LONG SelectedCount() {
        CComPtr<ISelectionMgr> selection;
        m_model->GetSelectionManager(&selection);
        // Starting from -1 keeps a count that was never written from passing for an empty
        // selection.
        LONG count = -1;
        selection->GetSelectedObjectCount(&count);
        return count;
    }

    CComPtr<ISketchSegment> m_line;
    CComPtr<ISketchSegment> m_otherLine;
    CComPtr<ISketchSegment> m_arc;
};

TEST_F(TangentRelation, ALineAndAnArcBecomeTangentAndTheSelectionIsCleared) {
    EXPECT_TRUE(AddTangentRelation(m_line, m_arc));
    EXPECT_EQ(TangentRelations(), 1u);
    EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(TangentRelation, RefusedPairsAddNothing) {
    // One segment twice leaves one object selected; two lines the host refuses.
    EXPECT_FALSE(AddTangentRelation(m_line, m_line));
    EXPECT_FALSE(AddTangentRelation(m_line, m_otherLine));
    // A missing segment on either side is refused.
    EXPECT_FALSE(AddTangentRelation(m_line, nullptr));
    EXPECT_FALSE(AddTangentRelation(nullptr, m_arc));
    EXPECT_EQ(TangentRelations(), 0u);
}

TEST_F(TangentRelation, NeedsTheHostsActiveDocument) {
    // AddTangentRelation is given no document; it asks the application for the active one, so the
    // failure of that call is enough to refuse a valid pair.
    m_host.FailCall("IZanthec::GetActiveDocument", E_FAIL);
    EXPECT_FALSE(AddTangentRelation(m_line, m_arc));
    EXPECT_EQ(TangentRelations(), 0u);
}

// ---- selection -------------------------------------------------------------------------------------

TEST_F(HostHelpers, TheSelectedFaceIsTheLastSelectedObjectWhenItIsAFace) {
    // Nothing is selected yet. An empty selection and a missing model both give null.
    EXPECT_EQ(GetSelectedFace(m_model), nullptr);
    EXPECT_EQ(GetSelectedFace(nullptr), nullptr);
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_model->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), kOnTop.x(), kOnTop.y(), kOnTop.z(), VARIANT_FALSE, 0,
                        &selected);
    CComPtr<IFace> face;
    // GetSelectedFace hands over a reference. Attach takes it without adding another, so the smart
    // pointer's own release balances it; plain assignment would leak one.
    face.Attach(GetSelectedFace(m_model));
    ASSERT_TRUE(face);
    // IsEqualObject compares COM identity, so it works across the IFace and IFace2 pointers, whose
    // addresses may differ.
    EXPECT_TRUE(face.IsEqualObject(Face(kOnTop)));

    // An edge selected after it: the last object is no face.
    m_model->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.02, 0.0, 0.01, VARIANT_TRUE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    EXPECT_EQ(GetSelectedFace(m_model), nullptr);
}

TEST_F(HostHelpers, AFacesMiddlePointLiesOnTheFace) {
    CComPtr<IFace2> top = Face(kOnTop);
    FRPosition point;
    FRVector normal;
    ASSERT_TRUE(GetFaceMidPointOnHost(top, point, normal));
    // Only the plane is checked, not the place within it: z is the plate's thickness, and the
    // normal points up, out of the material.
    EXPECT_NEAR(point.z(), 0.01, 1e-9);
    EXPECT_NEAR(normal.z(), 1.0, 1e-9);

    // Values other than zero go in so that the zeros below prove that a failure resets both
    // outputs.
    point = FRPosition(1, 2, 3);
    normal = FRVector(1, 2, 3);
    m_host.FailCall("IFace::GetClosestPoint", E_FAIL);
    EXPECT_FALSE(GetFaceMidPointOnHost(top, point, normal));
    EXPECT_EQ(point.x(), 0.0);
    EXPECT_EQ(normal.z(), 0.0);
    EXPECT_FALSE(GetFaceMidPointOnHost(nullptr, point, normal));
}

// ---- picking -------------------------------------------------------------------------------------

TEST_F(HostHelpers, PickingFindsAFaceBehindAnotherAndPutsTheViewBack) {
    CComPtr<IFace2> bottom = Face(kOnBottom);
    CComPtr<IFace2> top = Face(kOnTop);
    EXPECT_TRUE(m_document->PickedFaceMatches(kOnTop, top));
    // Seen from above, the point on top picks the top face, so the bottom face behind it must not
    // match.
    EXPECT_FALSE(m_document->PickedFaceMatches(kOnTop, bottom));
    // The bottom face is reached only once the view has turned.
    EXPECT_TRUE(m_document->PickedFaceMatches(kOnBottom, bottom));

    CComPtr<IModelView> view;
    m_model->GetActiveView(&view);
    double orientation[16] = {};
    view->GetOrientation(orientation);
    // Picking the bottom face turned the view, so the orientation is compared with the identity to
    // show that it was put back.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(orientation[i], identity[i], 1e-12) << i;
    CComPtr<ISelectionMgr> selection;
    m_model->GetSelectionManager(&selection);
    LONG count = -1;
    selection->GetSelectedObjectCount(&count);
    // Picking works through the host's selection, and nothing of that may remain selected
    // afterwards.
    EXPECT_EQ(count, 0);
}

TEST_F(HostHelpers, APickedFaceThatIsNotPlanarAnswersTwo) {
    CComPtr<IFace2> wall = Face(kOnHoleWall);
    CComPtr<IFace2> top = Face(kOnTop);
    CComPtr<IFace2> bottom = Face(kOnBottom);
    // Three answers: 2 when the face at the point is not planar, even if it is the one asked
    // about; 1 for the planar face asked about; 0 for another face. A caller must not treat the
    // result as a plain yes or no.
    EXPECT_EQ(m_document->PickedPlanarFaceMatches(kOnHoleWall, wall), 2);
    EXPECT_EQ(m_document->PickedPlanarFaceMatches(kOnTop, top), 1);
    EXPECT_EQ(m_document->PickedPlanarFaceMatches(kOnTop, bottom), 0);
}

TEST_F(HostHelpers, PickingWithTheFlagKeepsOnlyAPlanarFace) {
    FRPosition onWall = kOnHoleWall;
    // With the flag at 0 a face of any shape is accepted, so the cylindrical wall is picked and
    // stays selected for the caller.
    EXPECT_EQ(m_document->PickFace(onWall, 0), 1);
    CComPtr<IFace> picked;
    picked.Attach(GetSelectedFace(m_model));
    EXPECT_TRUE(picked.IsEqualObject(Face(kOnHoleWall)));
    // Emptied so that the face read next can only come from the next pick.
    m_document->ClearSelection2();

    // On the rim of the hole both the wall and the top face hold the point; only the top is planar.
    FRPosition onRim(0.045, 0.03, 0.01);
    EXPECT_EQ(m_document->PickFace(onRim, 1), 1);
    // Attach first releases the wall held so far, then takes over the reference to the new face.
    picked.Attach(GetSelectedFace(m_model));
    EXPECT_TRUE(picked.IsEqualObject(Face(kOnTop)));

    // No planar face holds a point inside the wall.
    EXPECT_EQ(m_document->PickFace(onWall, 1), 0);
    EXPECT_EQ(GetSelectedFace(m_model), nullptr);
}

TEST_F(HostHelpers, APointOnAnEdgeMayPickTheNeighbourSoTheNextCandidateIsTried) {
    CComPtr<IFace2> side = Face(kOnSide);
    // On the edge between the top face and the side face x = 0, seen from above: the top face.
    EXPECT_FALSE(m_document->PickedFaceMatches(FRPosition(0.0, 0.03, 0.01), side));
    // This start lies far off the plate, so an x of 0 must come from the search.
    FRPosition point(9, 9, 9);
    ASSERT_TRUE(m_document->FindPickablePointOnFace(side, point));
    EXPECT_NEAR(point.x(), 0.0, 1e-9);
    // Lying on the face is not enough, as the edge point above shows; the point found must also
    // pick this face.
    EXPECT_TRUE(m_document->PickedFaceMatches(point, side));
}

TEST_F(HostHelpers, AHostFailureWhilePickingGivesNoMatch) {
    CComPtr<IFace2> top = Face(kOnTop);
    m_host.FailCall("IModelDoc::SelectByID", E_FAIL);
    EXPECT_FALSE(m_document->PickedFaceMatches(kOnTop, top));
    // The first failure is lifted so that the next answers depend on GetInteriorPoint alone.
    m_host.ClearFailures();
    m_host.FailCall("IFace::GetInteriorPoint", E_FAIL);
    EXPECT_FALSE(m_document->PickedFaceMatches(kOnTop, top));
    // A failure gives 0 here, the same answer as for another face, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(m_document->PickedPlanarFaceMatches(kOnTop, top), 0);
}

}  // namespace
