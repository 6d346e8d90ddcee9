// The body and face-kind tests of the extrude recogniser on real solids (analytic faces and the
// same faces converted to free-form surfaces), the box body and the base body rebuilt in the
// part, and the view requests and preparation for mapping of the document.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "platform/host/IModelView.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/automatic/BodyAndFaceKindTests.h"
#include "recognition/interactive/CReferencePlaneFeature.h"
#include "tests/support/Fixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using automatictest::AutomaticFixture;

// A truncated cone, radius 0.02 narrowing to 0.01, so it has two planar ends besides the conical
// side. A cone with an apex would have one and would not match the kinds {1, 1, 3} expected below.
kernel::Shape Cone() { return kernel::Shape::fromOcc(BRepPrimAPI_MakeCone(0.02, 0.01, 0.03).Shape()); }
kernel::Shape Torus() { return kernel::Shape::fromOcc(BRepPrimAPI_MakeTorus(0.03, 0.01).Shape()); }
kernel::Shape CylinderShape() {
    auto cylinder = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 0.01, 0.02);
    return *cylinder;
}
kernel::Shape Box() { return *kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.01); }
// Turns the analytic surfaces into free-form ones of the same shape. The true argument makes the
// converter copy the geometry, so the result does not share it with the source.
kernel::Shape FreeForm(const kernel::Shape& shape) {
    BRepBuilderAPI_NurbsConvert convert(shape.occ(), Standard_True);
    return kernel::Shape::fromOcc(convert.Shape());
}
// A tube of outer radius outer at the bottom and outerTop at the top around a bore of radius
// inner: two planar rings, the outer cone (or cylinder) and the bore.
kernel::Shape Tube(double outer, double outerTop, double inner, double height) {
    // Equal radii need the cylinder builder, because the cone builder rejects a cone whose two
    // radii are the same. The exact comparison works because callers pass the same literal for
    // both.
    const TopoDS_Shape wall =
        outer == outerTop ? BRepPrimAPI_MakeCylinder(outer, height).Shape() : BRepPrimAPI_MakeCone(outer, outerTop, height).Shape();
    // The bore starts one height below the tube and is three heights long, so for height 0.03 it
    // runs from z = -0.03 to 0.06. Passing beyond both ends keeps its end faces off the tube's
    // rings and the cut clean.
    const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -height), gp_Dir(0, 0, 1)), inner, 3 * height).Shape();
    return kernel::Shape::fromOcc(BRepAlgoAPI_Cut(wall, bore).Shape());
}

class BodyTests : public AutomaticFixture {
protected:
    /// Opens the part and its document; the tests read the part's own body.
    void OpenPart(const kernel::Shape& part) {
        // The counter is a member of the fixture object and is not reset when a test calls
        // TearDown and SetUp by hand, so the parts of successive rows get different titles, such
        // as solid1 and solid2.
        auto opened = host.OpenPartFromShape(part, L"solid" + std::to_wstring(++m_count));
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        model = *opened;
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        manager = document->GetRefPlaneMgr();
        body = PartBody();
        ASSERT_TRUE(body.notNULL());
    }
    int m_count = 0;

    /// The surface kinds of the body's faces, as the face-kind test sees them one kind at a time.
    std::multiset<int> KindsOf(const MOD_BODY& solid) {
        // A multiset makes the comparison independent of face order but still counts repeats, so a
        // box must give six entries of kind 1.
        std::multiset<int> kinds;
        MODENT_LIST faces;
        solid.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            // Asks about one kind at a time through a list of length 1. A face that matches none
            // of the kinds 0 to 7 stays at -1, which no test row expects, so it shows up as a
            // mismatch.
            int found = -1;
            for (int kind = 0; kind <= 7; ++kind)
                if (IsFaceSurfaceKindInList(face, 1, &kind) == 1) found = kind;
            kinds.insert(found);
        }
        return kinds;
    }
};

// Each row gives the expected kind of every face and whether the whole body counts as basic. Read
// from the rows, 1 is a plane, 2 a cylinder, 3 a cone, 4 a torus and 5 a sphere.
struct KindCase {
    const char* name;
    std::function<kernel::Shape()> shape;
    std::multiset<int> kinds;
    int basic;
};

TEST_F(BodyTests, FaceKindsAndBasicKindTestOfRealSolids) {
    // Bodies made of planes, cylinders and cones pass the basic test, while spheres and tori do
    // not. The free-form rows expect the same answers as their analytic twins, so the kind must be
    // found from the shape of the surface and not from how it is stored.
    const KindCase cases[] = {
        {"box", Box, {1, 1, 1, 1, 1, 1}, 1},
        {"cylinder", CylinderShape, {1, 1, 2}, 1},
        {"cone", Cone, {1, 1, 3}, 1},
        {"sphere", [] { return testsupport::sphere(0.02); }, {5}, 0},
        {"torus", Torus, {4}, 0},
        {"free-form sphere", [] { return FreeForm(testsupport::sphere(0.02)); }, {5}, 0},
        {"free-form torus", [] { return FreeForm(Torus()); }, {4}, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenPart(c.shape());
        EXPECT_EQ(KindsOf(body), c.kinds);
        EXPECT_EQ(AreAllFacesOfBasicSurfaceKinds(body), c.basic);
    }
}

TEST_F(BodyTests, FaceKindInListNeedsAFaceAndAMatchingEntry) {
    OpenPart(CylinderShape());
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE side;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).surf_type() == MIL_CONE_FAMILY) side = MOD_FACE(faces[i]);
    ASSERT_TRUE(side.notNULL());
    const int planeOrCone[] = {1, 3};
    // The cylinder's kind, 2, stands last so that the count matters: with a count of 3 it is
    // found, with a count of 2 only 1 and 3 are read and the answer is 0.
    const int withCylinder[] = {1, 3, 2};
    EXPECT_EQ(IsFaceSurfaceKindInList(side, 2, planeOrCone), 0);
    EXPECT_EQ(IsFaceSurfaceKindInList(side, 3, withCylinder), 1);
    EXPECT_EQ(IsFaceSurfaceKindInList(side, 2, withCylinder), 0) << "only the first count entries count";
    EXPECT_EQ(IsFaceSurfaceKindInList(MOD_FACE(), 3, withCylinder), 0);
    // A null body has no face that breaks the rule, yet the answer must be 0 and not a yes by
    // default.
    EXPECT_EQ(AreAllFacesOfBasicSurfaceKinds(MOD_BODY()), 0);
}

TEST_F(BodyTests, DistanceBetweenParallelPlanarFacesIsTheirSeparation) {
    OpenPart(testsupport::blockWithStep(0.1, 0.06, 0.02, 0.03, 0.008));
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE bottom;
    MOD_FACE top;
    MOD_FACE stepFloor;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if ((face.planar_normal() % -FRZAxis) > 1.0 - 1e-9) bottom = face;
        if ((face.planar_normal() % FRZAxis) > 1.0 - 1e-9) {
            // Two faces point up, so the normal alone cannot separate them. The one at z = 0.02 is
            // the top and the other is the step floor.
            if (std::fabs(face.getPointOnFace().z() - 0.02) < 1e-9) top = face;
            else stepFloor = face;
        }
    }
    ASSERT_TRUE(bottom.notNULL() && top.notNULL() && stepFloor.notNULL());
    struct Case {
        const char* name;
        MOD_FACE a;
        MOD_FACE b;
        double distance;
    };
    // Swapping the faces keeps the distance positive but turns the normal, which follows the first
    // face. In the last row the faces do not lie over each other, so the distance must be measured
    // along the normal: 0.008, not the longer way between two points.
    const Case cases[] = {{"top to bottom", top, bottom, 0.02},
                          {"bottom to top", bottom, top, 0.02},
                          {"step floor to top, offset sideways", stepFloor, top, 0.008}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no distance can have, so a result that was never written fails the
        // check.
        double distance = -1.0;
        FRUnitVector normal;
        ASSERT_EQ(GetDistanceBetweenPlanarFaces(c.a, c.b, distance, normal), 1);
        EXPECT_NEAR(distance, c.distance, 1e-12);
        EXPECT_NEAR(normal % c.a.planar_normal(), 1.0, 1e-12) << "the first face's normal";
    }
    // On failure the outputs must stay as the caller left them, so both are preset to values that
    // can be recognised afterwards.
    double untouched = 7.0;
    FRUnitVector normal(FRXAxis);
    EXPECT_EQ(GetDistanceBetweenPlanarFaces(MOD_FACE(), top, untouched, normal), 0);
    EXPECT_EQ(untouched, 7.0);
    EXPECT_EQ(normal % FRXAxis, 1.0);
}

TEST_F(BodyTests, TwoOpposedPlanarFacesOfEqualAreaWithinTwoPercent) {
    // Ring areas pi (R^2 - r^2) with r = 1 and R^2 - 1 = 1 at the bottom: the top ring's R^2 - 1
    // gives the top area as a fraction of the bottom's.
    struct Case {
        const char* name;
        std::function<kernel::Shape()> shape;
        int expected;
    };
    // The limit is tested from both sides. In units of r = 0.01 the bottom ring has R^2 - 1 = 2 -
    // 1 = 1. A top R^2 of 1.981 gives 0.981, 1.9 % less, which passes; 1.979 gives 0.979, 2.1 %
    // less, which fails. The plain cylinder has two equal opposed ends but still fails, because it
    // has one other face where the tubes have two.
    const Case cases[] = {
        {"straight tube", [] { return Tube(0.02, 0.02, 0.01, 0.03); }, 1},
        {"top ring 98.1 % of the bottom", [] { return Tube(0.02 * std::sqrt(0.5), 0.01 * std::sqrt(1.981), 0.01, 0.03); }, 1},
        {"top ring 97.9 % of the bottom", [] { return Tube(0.02 * std::sqrt(0.5), 0.01 * std::sqrt(1.979), 0.01, 0.03); }, 0},
        {"box: six planar faces and no other", Box, 0},
        {"cylinder: two planar faces and one other", CylinderShape, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenPart(c.shape());
        EXPECT_EQ(HasTwoOpposedEqualPlanarFaces(body), c.expected);
    }
}

// ---- base body and box body ---------------------------------------------------------------------

TEST_F(BodyTests, BoxImportedBodyAddsAHundredCubedBody) {
    OpenPart(Box());
    // The count is compared with its own earlier value, because the opened part may already hold
    // features.
    const int before = manager->CountHostFeatures();
    EXPECT_EQ(document->CreateBoxImportedBody(), 1);
    EXPECT_EQ(manager->CountHostFeatures(), before + 1);
}

// ---- views and preparation for mapping ------------------------------------------------------------

TEST(ArcSense, LargerAngleOfTheSecondPointGivesPlusOne) {
    KVDocument document;
    FRPosition centre(1, 1, 0);
    FRPosition p1(2, 1, 0);
    struct Case {
        const char* name;
        FRPosition p2;
        FRPosition p3;
        int sense;
    };
    // Seen from the centre (1, 1), p1 lies at 0 degrees, (1, 2) at 90 and (1 + h, 1 + h) at 45, so
    // the first row has 90 > 45 and gives 1. The point (1, 0) lies at 270 but measures as 90,
    // since the angle carries no direction. That makes the last row a tie, and a tie gives -1.
    const double h = std::sqrt(0.5);
    const Case cases[] = {{"90 against 45", {1, 2, 0}, {1 + h, 1 + h, 0}, 1},
                          {"90 against 135", {1, 2, 0}, {1 - h, 1 + h, 0}, -1},
                          {"90 against 270, which also measures 90", {1, 2, 0}, {1, 0, 0}, -1}};
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document.get_arc_sense_n_sensibility(centre, p1, c.p2, c.p3), c.sense);
    }
}

// A document created on its own has no host document behind it, and each of these requests must
// then answer 0 instead of calling through a missing pointer.
TEST(ViewRequests, DocumentWithoutHostDocumentAnswersZero) {
    KVDocument document;
    EXPECT_EQ(document.WindowRedraw(), 0);
    EXPECT_EQ(document.ViewIsometric(), 0);
    EXPECT_EQ(document.ViewZoomToFit(), 0);
    EXPECT_EQ(document.PreparePartForMapping(), 0);
}

class Views : public AutomaticFixture {
protected:
    /// The display and view-state requests in the call log, in order.
    std::vector<std::string> DisplayRequests() {
        static const std::set<std::string> wanted = {"IModelView::SetDisplayState", "IModelDoc::ViewShaded",
                                                     "IModelDoc::ViewWireframe", "IModelDoc::ViewHiddenLinesGreyed",
                                                     "IModelDoc::ViewHiddenLinesRemoved"};
        std::vector<std::string> requests;
        // The log is walked in call order and the set serves only for lookup, so the result keeps
        // the order in which the requests were made. The tests rely on this.
        for (const std::string& call : host.CallLog())
            if (wanted.count(call) != 0) requests.push_back(call);
        return requests;
    }
};

TEST_F(Views, PreparationRestoresTheRecordedDisplayStateOnce) {
    struct Case {
        const char* name;
        SHORT word;
        std::vector<std::string> requests;
        SHORT after;
    };
    // The word combines bits: 35 = 32 + 2 + 1 and 17 = 16 + 1. The bits 1 and 32 each cost one
    // SetDisplayState and are then cleared, leaving 2 and 16. The mode bits 2, 4 and 16 choose
    // shaded, wireframe or hidden lines removed and are kept. From the rows, the request for 32
    // comes before the mode and the one for 1 after it.
    const Case cases[] = {
        {"shaded with both view states", 35,
         {"IModelView::SetDisplayState", "IModelDoc::ViewShaded", "IModelView::SetDisplayState"}, 2},
        {"wireframe", 4, {"IModelDoc::ViewWireframe"}, 4},
        {"hidden lines removed and view mode 1", 17, {"IModelDoc::ViewHiddenLinesRemoved", "IModelView::SetDisplayState"}, 16},
        {"nothing recorded", 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KVDocument::m_bCreateFreshPartDocument = 0;
        Open(Box());
        document->m_nViewDisplayState = c.word;
        // Opening the part makes host calls of its own, so the log is emptied to leave only what
        // the preparation asks for.
        host.ClearCallLog();
        EXPECT_EQ(document->PreparePartForMapping(), 1);
        EXPECT_EQ(DisplayRequests(), c.requests);
        EXPECT_EQ(document->m_nViewDisplayState, c.after);
        host.ClearCallLog();
        // A second preparation may set the display mode again, since those bits are kept. For that
        // reason only the SetDisplayState calls are counted here.
        document->PreparePartForMapping();
        const std::vector<std::string> again = DisplayRequests();
        const auto repeated = std::count(again.begin(), again.end(), std::string("IModelView::SetDisplayState"));
        EXPECT_EQ(repeated, 0) << "the view-state bits are spent";
        // The switch is static and outlives the row's document, so it is put back before the next
        // row starts.
        KVDocument::m_bCreateFreshPartDocument = 1;
    }
}

TEST_F(Views, PreparationGivesTheResultAFreshPartWithItsSystemPlanes) {
    KVDocument::m_bCreateFreshPartDocument = 1;
    Open(Box());
    EXPECT_EQ(document->PreparePartForMapping(), 1);
    EXPECT_NE(document->GetFreshPartDocument(), nullptr);
    CObList& planes = manager->GetReferencePlaneList();
    ASSERT_EQ(planes.GetCount(), 3);
}

TEST_F(Views, ZoomToFitOnlyWhileViewSettingsMayChange) {
    Open(Box());
    host.ClearCallLog();
    // The answer is 1 although the host receives no zoom request, so 1 does not prove that the
    // view changed. The redraw below also answers 1 but does reach the host once.
    EXPECT_EQ(document->ViewZoomToFit(), 1);
    EXPECT_EQ(host.CallCount("IModelDoc::ViewZoomToFit"), 0u);
    EXPECT_EQ(document->WindowRedraw(), 1);
    EXPECT_EQ(host.CallCount("IModelDoc::GraphicsRedraw"), 1u);
}

TEST_F(Views, IsometricViewLooksAlongMinusOneOneOne) {
    Open(Box());
    ASSERT_EQ(document->ViewIsometric(), 1);
    CComPtr<IModelView> view;
    ASSERT_EQ(model->GetActiveView(&view), S_OK);
    double orientation[16] = {};
    view->GetOrientation(orientation);
    // Elements 8 to 10 are the third row of the rotation, the view's z axis, which points at the
    // viewer: (1, 1, 1) / sqrt(3), about 0.577 each. Element 5 is the y part of the second row,
    // the view's up axis, 2 / sqrt(6) or about 0.816. Its positive sign keeps the model's y
    // upwards.
    const double third = 1.0 / std::sqrt(3.0);
    EXPECT_NEAR(orientation[8], third, 1e-12);
    EXPECT_NEAR(orientation[9], third, 1e-12);
    EXPECT_NEAR(orientation[10], third, 1e-12);
    EXPECT_NEAR(orientation[5], 2.0 / std::sqrt(6.0), 1e-12) << "model y stays up";
}

TEST_F(Views, UpToSurfaceIsPickedOnAPlanarFaceOnly) {
    Open(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005));
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE top;
    MOD_FACE wall;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if ((face.planar_normal() % FRZAxis) > 1.0 - 1e-9) top = face;
        if (face.surf_type() == MIL_CONE_FAMILY) wall = face;
    }
    ASSERT_TRUE(top.notNULL() && wall.notNULL());
    // The wall is tried first, so the refusal is seen before any face has been picked.
    EXPECT_EQ(document->PickUptoSurface(wall), 0);
    EXPECT_EQ(document->PickUptoSurface(top), 1);
}

}  // namespace
