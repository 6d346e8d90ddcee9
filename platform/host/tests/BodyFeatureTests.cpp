// Features made from bodies and faces: a body inserted as a surface feature and thickened by
// filling it (the add-in's route for thin walls) or grown from a sheet, as a boss and as a
// cut; a delete-face feature healing a hole away; and the body interface's face deletion,
// with and without healing, and its bodies sewn from faces.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IDeleteFaceFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISurface.h"
#include "platform/host/IThickenFeatureData.h"
#include "platform/host/IVertex.h"
#include "platform/kernel/Measure.h"
#include "platform/windows/TextConversion.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kL = 0.1;
constexpr double kW = 0.06;
constexpr double kT = 0.01;
constexpr double kR = 0.01;

class BodyFeatureTest : public hosttest::SolidFeatureTest {
protected:
    CComPtr<IBody2> TemporaryBox(double x0, double y0, double z0, double x1, double y1, double z1) {
        CComPtr<IModeler> modeler;
        host.Application()->GetModeler(&modeler);
        CComPtr<IBody2> box;
        EXPECT_EQ(modeler->CreateBox(x0, y0, z0, x1, y1, z1, &box), S_OK);
        return box;
    }
    CComQIPtr<IPartDoc> Part() { return CComQIPtr<IPartDoc>(document.p); }
    /// Inserts the body as a surface feature and selects it by its name as a reference surface.
    CComPtr<IFeature> SurfaceOf(IBody2* body) {
        CComPtr<IFeature> surface;
        EXPECT_EQ(Part()->CreateFeatureFromBody2(body, 1, &surface), S_OK);
        if (!surface) return surface;
        EXPECT_TRUE(SelectByName(hosttest::FeatureName(surface).c_str(), L"REFSURFACE"));
        return surface;
    }
    /// The faces of a body whose surface is of the kind (hostapi::kSurface...).
    static std::vector<CComPtr<IFace2>> FacesOfKind(IBody2* body, LONG kind) {
        CComVariant faces;
        body->GetFaces(&faces);
        std::vector<CComPtr<IFace2>> out;
        for (const auto& face : hosttest::Elements<IFace2>(faces)) {
            CComPtr<ISurface> surface;
            face->GetSurface(&surface);
            LONG found = 0;
            if (surface) surface->GetKind(&found);
            if (found == kind) out.push_back(face);
        }
        return out;
    }
    /// The blind hole's wall and floor: the cylinder and the plane lowest inside the plate.
    static std::vector<IFace2*> HoleFaces(IBody2* body, std::vector<CComPtr<IFace2>>& keep) {
        keep = FacesOfKind(body, hostapi::kSurfaceCylinder);
        for (const auto& plane : FacesOfKind(body, hostapi::kSurfacePlane)) {
            double box[6] = {};
            plane->GetBox(box);
            if (box[2] > 1e-6 && box[5] < kT - 1e-6) keep.push_back(plane);  // the floor, neither top nor bottom
        }
        std::vector<IFace2*> raw;
        for (const auto& face : keep) raw.push_back(face.p);
        return raw;
    }
    void OpenBlindHolePlate() {
        auto opened = host.OpenPartFromShape(testsupport::plateWithBlindHole(kL, kW, kT, kR, 0.006), L"blind");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
};

TEST_F(BodyFeatureTest, SurfaceOfABodyFilledByAThickenAddsOrRemovesItsVolume) {
    const double plate = PlateVolume();
    // A boss on the top face, inserted as a surface: the part is as it was until the thicken.
    CComPtr<IFeature> surface = SurfaceOf(TemporaryBox(0.01, 0.01, kT, 0.03, 0.05, 2 * kT));
    ASSERT_TRUE(surface);
    EXPECT_EQ(hosttest::FeatureTypeName(surface), hostapi::kTypeReferenceSurface);
    EXPECT_DOUBLE_EQ(Volume(), plate);
    ASSERT_EQ(document->FeatureBossThicken(0.001, 0, 0, 1), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeThicken);
    EXPECT_TRUE(BodyMatches(hosttest::united(testsupport::plateWithThroughHole(kL, kW, kT, kR),
                                             hosttest::box(0.01, 0.01, kT, 0.02, 0.04, kT))));
    CComPtr<IFeature> thicken = LastFeature();
    CComVariant parents;
    thicken->GetParents(&parents);
    auto features = hosttest::Elements<IFeature>(parents);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(hosttest::FeatureName(features.front()), hosttest::FeatureName(surface));

    // A pocket's volume the same way, cut, clear of the hole (flush with the hole's wall, the
    // pocket would touch it along a line, which no solid may).
    ASSERT_TRUE(SurfaceOf(TemporaryBox(0.065, 0.01, 0.004, 0.095, 0.05, 0.02)));
    CComPtr<IFeature> cut;
    ASSERT_EQ(Manager()->FeatureCutThicken(0.001, 0, 0, 1, 1, 1, &cut), S_OK) << Failure();
    EXPECT_EQ(hosttest::FeatureTypeName(cut), hostapi::kTypeThickenCut);
    EXPECT_TRUE(BodyMatches(hosttest::cutFrom(hosttest::united(testsupport::plateWithThroughHole(kL, kW, kT, kR),
                                                               hosttest::box(0.01, 0.01, kT, 0.02, 0.04, kT)),
                                              hosttest::box(0.065, 0.01, 0.004, 0.03, 0.04, 0.02))));
    ASSERT_TRUE(Suppress(thicken, hostapi::kSuppress));
    ASSERT_TRUE(Suppress(thicken, hostapi::kUnsuppressWithChildren));
    EXPECT_TRUE(BodyMatches(hosttest::cutFrom(hosttest::united(testsupport::plateWithThroughHole(kL, kW, kT, kR),
                                                               hosttest::box(0.01, 0.01, kT, 0.02, 0.04, kT)),
                                              hosttest::box(0.065, 0.01, 0.004, 0.03, 0.04, 0.02))));
}

// Two blocks as two bodies of one part, and a filled surface box across both: a cut thicken
// with a scope of chosen bodies (picked with its mark 2) cuts only those.
TEST_F(BodyFeatureTest, ThickenWithAScopeActsOnlyOnTheChosenBodies) {
    const kernel::Shape a = hosttest::box(0, 0, 0, 0.04, 0.02, 0.01);
    const kernel::Shape b = hosttest::box(0.06, 0, 0, 0.04, 0.02, 0.01);
    const kernel::Shape across = hosttest::box(0.02, 0.005, 0.005, 0.06, 0.01, 0.01);
    const double cutA = kernel::volume(hosttest::cutFrom(a, across)).value();
    const double cutB = kernel::volume(hosttest::cutFrom(b, across)).value();
    const double whole = kernel::volume(a).value();
    struct Case {
        const wchar_t* title;
        std::vector<std::array<double, 3>> bodies;
        double volume;
    };
    const Case cases[] = {
        {L"scope first", {{0.01, 0.01, 0.005}}, cutA + whole},
        {L"scope second", {{0.09, 0.01, 0.005}}, whole + cutB},
        {L"scope both", {{0.01, 0.01, 0.005}, {0.09, 0.01, 0.005}}, cutA + cutB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(winplatform::WideToUtf8(c.title));
        auto opened = host.OpenPartFromSolids({a, b}, c.title);
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        ASSERT_TRUE(SurfaceOf(TemporaryBox(0.02, 0.005, 0.005, 0.08, 0.015, 0.015)));
        for (const auto& p : c.bodies) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            document->SelectByID(CComBSTR(L""), CComBSTR(L"SOLIDBODY"), p[0], p[1], p[2], VARIANT_TRUE, 2, &selected);
            ASSERT_NE(selected, VARIANT_FALSE);
        }
        CComPtr<IFeature> cut;
        ASSERT_EQ(Manager()->FeatureCutThicken(0.001, 0, 0, 1, 1, 0, &cut), S_OK) << Failure();
        CComVariant bodies;
        Part()->GetBodies(&bodies);
        double total = 0.0;
        for (const auto& body : hosttest::Elements<IBody2>(bodies)) {
            double values[12] = {};
            if (body && body->GetMassProperties(1.0, values) == S_OK) total += values[3];
        }
        EXPECT_NEAR(total, c.volume, 1e-9 * c.volume);
        auto data = DataOf<IThickenFeatureData>(cut);
        ASSERT_TRUE(data);
        LONG count = -1;
        data->GetFeatureScopeBodyCount(&count);
        EXPECT_EQ(count, static_cast<LONG>(c.bodies.size()));
    }
}

TEST_F(BodyFeatureTest, SheetThickenedToASideGrowsOrCutsThePlate) {
    // A sheet of the plate's own top face, sewn on its own.
    CComPtr<IBody2> part = hosttest::BodyOf(document);
    ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    CComPtr<IDispatch> top;
    selection->GetSelectedObject(1, &top);
    const CComVariant faces = hosttest::DispatchArray({top.p});
    CComPtr<IBody2> sheet;
    ASSERT_EQ(part->CreateBodyFromFaces(1, faces, &sheet), S_OK);
    ASSERT_TRUE(sheet);

    ASSERT_TRUE(SurfaceOf(sheet));
    CComPtr<IFeature> cut;
    ASSERT_EQ(Manager()->FeatureCutThicken(0.002, hostapi::kThickenSideTwo, 0, 0, 1, 1, &cut), S_OK) << Failure();
    EXPECT_TRUE(BodyMatches(testsupport::plateWithThroughHole(kL, kW, kT - 0.002, kR)));

    // The thickness through the definition: 4 mm off instead.
    auto data = DataOf<IThickenFeatureData>(cut);
    ASSERT_TRUE(data);
    SHORT side = -1;
    data->GetThicknessSide(&side);
    EXPECT_EQ(side, hostapi::kThickenSideTwo);
    ASSERT_EQ(data->SetThickness(0.004), S_OK);
    ASSERT_TRUE(Modify(cut, data));
    EXPECT_TRUE(BodyMatches(testsupport::plateWithThroughHole(kL, kW, kT - 0.004, kR)));
}

TEST_F(BodyFeatureTest, DeleteFaceHealsTheHoleAwayAndRefusesToLeaveNoSolid) {
    OpenBlindHolePlate();
    CComPtr<IBody2> body = hosttest::BodyOf(document);
    std::vector<CComPtr<IFace2>> keep;
    const std::vector<IFace2*> hole = HoleFaces(body, keep);
    ASSERT_EQ(hole.size(), 2u);
    CComQIPtr<IModelDoc2> document2(document.p);
    CComPtr<IModelDocExtension> extension;
    ASSERT_EQ(document2->GetExtension(&extension), S_OK);

    const LONG features = FeatureCount();
    for (IFace2* face : hole) {
        CComQIPtr<IEntity> entity(face);
        VARIANT_BOOL selected = VARIANT_FALSE;
        entity->Select(VARIANT_TRUE, 0, &selected);
    }
    VARIANT_BOOL done = VARIANT_TRUE;
    ASSERT_EQ(extension->DeleteFace(hostapi::kDeleteFaceOnly, &done), S_OK);
    EXPECT_EQ(done, VARIANT_FALSE);
    EXPECT_EQ(FeatureCount(), features);

    ASSERT_EQ(extension->DeleteFace(hostapi::kDeleteFaceAndPatch, &done), S_OK);
    ASSERT_EQ(done, VARIANT_TRUE) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeDeleteFace);
    EXPECT_TRUE(BodyMatches(hosttest::box(0, 0, 0, kL, kW, kT)));
    CComPtr<IFeature> deleted = LastFeature();
    auto data = DataOf<IDeleteFaceFeatureData>(deleted);
    ASSERT_TRUE(data);
    LONG count = 0;
    data->GetFaceCount(&count);
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(Suppress(deleted, hostapi::kSuppress));
    EXPECT_TRUE(BodyMatches(testsupport::plateWithBlindHole(kL, kW, kT, kR, 0.006)));
}

TEST_F(BodyFeatureTest, BodyLosesFacesHealedOrOpenAndFacesSewIntoBodies) {
    OpenBlindHolePlate();
    CComPtr<IBody2> part = hosttest::BodyOf(document);
    std::vector<CComPtr<IFace2>> keep;
    // A part's body is what its features make: it does not change in place.
    std::vector<IFace2*> hole = HoleFaces(part, keep);
    SHORT done = -1;
    EXPECT_EQ(part->DeleteFaces(static_cast<LONG>(hole.size()), hole.data(), 0, &done), S_FALSE);
    EXPECT_EQ(done, 0);

    CComPtr<IBody2> healed;
    ASSERT_EQ(part->Copy(&healed), S_OK);
    hole = HoleFaces(healed, keep);
    ASSERT_EQ(healed->DeleteFaces(static_cast<LONG>(hole.size()), hole.data(), 2, &done), S_OK);
    EXPECT_EQ(done, 1);
    double values[12] = {};
    healed->GetMassProperties(1.0, values);
    EXPECT_TRUE(testsupport::relativelyNear(values[3], kL * kW * kT, 1e-9));
    LONG faults = -1;
    healed->Check(&faults);
    EXPECT_EQ(faults, 0);

    CComPtr<IBody2> open;
    ASSERT_EQ(part->Copy(&open), S_OK);
    hole = HoleFaces(open, keep);
    ASSERT_EQ(open->RemoveFaces(static_cast<LONG>(hole.size()), hole.data(), &done), S_OK);
    EXPECT_EQ(done, 1);
    LONG faces = 0;
    open->GetFaceCount(&faces);
    EXPECT_EQ(faces, 6);  // the plate's six, the top still opened where the hole was

    // The six faces of a box sew into its solid.
    CComPtr<IBody2> box = TemporaryBox(0, 0, 0, 0.02, 0.03, 0.04);
    CComVariant all;
    box->GetFaces(&all);
    CComPtr<IBody2> sewn;
    ASSERT_EQ(box->CreateBodyFromFaces(6, all, &sewn), S_OK);
    sewn->GetMassProperties(1.0, values);
    EXPECT_TRUE(testsupport::relativelyNear(values[3], 0.02 * 0.03 * 0.04, 1e-9));
    EXPECT_EQ(box->CreateBodyFromFaces(7, all, &sewn), E_INVALIDARG);
}

TEST_F(BodyFeatureTest, BodyFacesTiltAboutTheirHingesAndBackUpright) {
    const double l = 0.04, w = 0.03, h = 0.01;
    CComPtr<IBody2> box = TemporaryBox(0, 0, 0, l, w, h);
    // The four sides, each hinged on its bottom edge.
    const auto sidesAndHinges = [&](std::vector<CComPtr<IFace2>>& sides, std::vector<CComPtr<IEdge>>& hinges) {
        sides.clear();
        hinges.clear();
        for (const auto& face : FacesOfKind(box, hostapi::kSurfacePlane)) {
            double extent[6] = {};
            face->GetBox(extent);
            if (extent[5] - extent[2] < 1e-9) continue;  // the top and the bottom
            CComVariant edges;
            face->GetEdges(&edges);
            for (const auto& edge : hosttest::Elements<IEdge>(edges)) {
                CComPtr<IVertex> a, b;
                edge->GetStartVertex(&a);
                edge->GetEndVertex(&b);
                double pa[3] = {}, pb[3] = {};
                a->GetPoint(pa);
                b->GetPoint(pb);
                if (std::abs(pa[2]) < 1e-9 && std::abs(pb[2]) < 1e-9) {
                    sides.push_back(face);
                    hinges.push_back(edge);
                }
            }
        }
    };
    std::vector<CComPtr<IFace2>> sides;
    std::vector<CComPtr<IEdge>> hinges;
    sidesAndHinges(sides, hinges);
    ASSERT_EQ(sides.size(), 4u);
    const auto rawFaces = [&] {
        std::vector<IFace2*> out;
        for (const auto& face : sides) out.push_back(face.p);
        return out;
    };
    const auto rawHinges = [&] {
        std::vector<IEdge*> out;
        for (const auto& edge : hinges) out.push_back(edge.p);
        return out;
    };
    const double pull[3] = {0, 0, 1};
    const double angle = 5.0 * std::numbers::pi / 180.0;
    SHORT done = 0;
    ASSERT_EQ(box->DraftFaces(4, rawFaces().data(), rawHinges().data(), angle, pull, &done), S_OK);
    EXPECT_EQ(done, 1);
    const double shrink = 2.0 * h * std::tan(angle);
    double values[12] = {};
    box->GetMassProperties(1.0, values);
    auto expected = kernel::volume(hosttest::frustum(l / 2, w / 2, 0.0, l, w, h, l - shrink, w - shrink));
    ASSERT_TRUE(expected);
    EXPECT_TRUE(testsupport::relativelyNear(values[3], *expected, 1e-9));
    // Angle 0 stands the faces upright again.
    sidesAndHinges(sides, hinges);
    ASSERT_EQ(sides.size(), 4u);
    ASSERT_EQ(box->DraftFaces(4, rawFaces().data(), rawHinges().data(), 0.0, pull, &done), S_OK);
    box->GetMassProperties(1.0, values);
    EXPECT_TRUE(testsupport::relativelyNear(values[3], l * w * h, 1e-9));
    // A part's body is what its features make.
    CComPtr<IBody2> part = hosttest::BodyOf(document);
    IFace2* none = nullptr;
    IEdge* noHinge = nullptr;
    EXPECT_EQ(part->DraftFaces(1, &none, &noHinge, angle, pull, &done), S_FALSE);
    EXPECT_EQ(done, 0);
}

}  // namespace
