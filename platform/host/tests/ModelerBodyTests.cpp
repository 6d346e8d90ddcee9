// The bodies the host's modeler makes outside the part: sheets of faces and of a trimmed
// surface, solids extruded and revolved from them, a loop revolved with its end faces, a sheet
// built from a description of its topology (the four-point profile the revolve recogniser
// sends); the part's rays with their enter and exit codes, extreme points and box; and a
// reference surface inserted from a body.
#include "platform/host/tests/KindTestSupport.h"

#include <cmath>
#include <numbers>

using hosttest::BodyOf;
using hosttest::Elements;
using hosttest::FeatureTypeName;

namespace {

constexpr double kPi = std::numbers::pi;

class ModelerBodyTest : public hosttest::FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        ASSERT_EQ(host.Application()->GetModeler(&modeler), S_OK);
    }
    CComPtr<IFace2> TopFace() {
        CComVariant faces;
        BodyOf(document)->GetFaces(&faces);
        for (const auto& face : Elements<IFace2>(faces)) {
            double normal[3] = {};
            if (face->GetNormal(normal) == S_OK && normal[2] > 0.999) {
                double box[6] = {};
                face->GetBox(box);
                if (std::abs(box[2] - kThickness) < 1e-12) return face;
            }
        }
        return nullptr;
    }
    static double VolumeOf(IBody2* body) {
        double values[12] = {};
        return body != nullptr && body->GetMassProperties(1.0, values) == S_OK ? values[3] : 0.0;
    }
    /// The two-sided sheet of a polygon as a topology description: body, two shells, two faces
    /// (the plane and its back), n edges, n vertices.
    HRESULT PolygonSheet(const std::vector<testsupport::Point3>& points, const testsupport::Point3& normal,
                         IBody2** sheet) {
        const int n = static_cast<int>(points.size());
        std::vector<LONG> kinds{5, 4, 4, 3, 3};
        for (int i = 0; i < n; ++i) kinds.push_back(2);
        for (int i = 0; i < n; ++i) kinds.push_back(1);
        std::vector<double> coordinates, lines, planes;
        for (int i = 0; i < n; ++i) {
            const auto& p = points[static_cast<std::size_t>(i)];
            const auto& q = points[static_cast<std::size_t>((i + 1) % n)];
            coordinates.insert(coordinates.end(), p.begin(), p.end());
            lines.insert(lines.end(), {p[0], p[1], p[2], q[0] - p[0], q[1] - p[1], q[2] - p[2]});
        }
        const auto& p0 = points.front();
        planes = {p0[0], p0[1], p0[2], normal[0], normal[1], normal[2],
                  p0[0], p0[1], p0[2], -normal[0], -normal[1], -normal[2]};
        std::vector<LONG> parents{0, 0, 1, 2}, children{1, 2, 3, 4}, senses{0, 0, 0, 0};
        for (int i = 0; i < n; ++i) parents.push_back(3), children.push_back(5 + i), senses.push_back(1);
        for (int i = 0; i < n; ++i) parents.push_back(4), children.push_back(4 + n - i), senses.push_back(-1);
        for (int i = 0; i < n; ++i) {
            parents.insert(parents.end(), {5 + i, 5 + i});
            children.insert(children.end(), {5 + n + i, 5 + n + (i + 1) % n});
            senses.insert(senses.end(), {0, 0});
        }
        const std::vector<double> tolerances(kinds.size(), -1.0);
        return modeler->CreateBodyFromTopology(2, static_cast<LONG>(kinds.size()), kinds.data(), tolerances.data(),
                                               tolerances.data(), coordinates.data(), lines.data(), planes.data(),
                                               static_cast<LONG>(parents.size()), parents.data(), children.data(),
                                               senses.data(), sheet);
    }

    CComPtr<IModeler> modeler;
};

TEST_F(ModelerBodyTest, SheetOfAFaceExtrudesIntoThePrismOfTheFace) {
    CComPtr<IFace2> top = TopFace();
    ASSERT_TRUE(top);
    CComVariant faces;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(array, &index, static_cast<IDispatch*>(top.p));
    faces.vt = VT_ARRAY | VT_DISPATCH;
    faces.parray = array;
    CComPtr<IBody2> sheet;
    ASSERT_EQ(modeler->CreateSheetFromFaces(faces, &sheet), S_OK);
    LONG count = 0;
    sheet->GetFaceCount(&count);
    EXPECT_EQ(count, 1);
    const double up[3] = {0, 0, 1};
    CComPtr<IBody2> prism;
    ASSERT_EQ(modeler->CreateExtrudedBody(sheet, up, 0.02, &prism), S_OK);
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(prism), PlateVolume() / kThickness * 0.02, 1e-9));
    // The sheet is a copy: the part keeps its body as it was.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));

    const double none[3] = {0, 0, 0};
    CComPtr<IBody2> refused;
    EXPECT_EQ(modeler->CreateExtrudedBody(sheet, none, 0.02, &refused), S_FALSE);
    EXPECT_EQ(modeler->CreateExtrudedBody(sheet, up, -1.0, &refused), S_FALSE);
    EXPECT_EQ(modeler->CreateExtrudedBody(nullptr, up, 0.02, &refused), E_INVALIDARG);
}

TEST_F(ModelerBodyTest, SheetOfATrimmedSurfaceCoversItsParameterBox) {
    CComPtr<IFace2> top = TopFace();
    ASSERT_TRUE(top);
    double uv[4] = {};
    ASSERT_EQ(top->GetUVBounds(uv), S_OK);
    CComPtr<IBody2> sheet;
    ASSERT_EQ(modeler->CreateSheetFromSurface(top, uv[0], uv[0] + 0.01, uv[2], uv[2] + 0.02, &sheet), S_OK);
    const double up[3] = {0, 0, 1};
    CComPtr<IBody2> prism;
    ASSERT_EQ(modeler->CreateExtrudedBody(sheet, up, 0.01, &prism), S_OK);
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(prism), 0.01 * 0.02 * 0.01, 1e-9));
    CComPtr<IBody2> empty;
    EXPECT_EQ(modeler->CreateSheetFromSurface(top, uv[0], uv[0], uv[2], uv[3], &empty), S_FALSE);
}

TEST_F(ModelerBodyTest, FourPointProfileRevolvesIntoACylinder) {
    // The recogniser's profile of a face's box from x 0 to 0.01, y 0 to 0.03, in z = 0.005,
    // turned a full turn about the line x = 0.01 along y.
    const double w = 0.01, h = 0.03, z = 0.005;
    CComPtr<IBody2> sheet;
    ASSERT_EQ(PolygonSheet({{w, 0, z}, {0, 0, z}, {0, h, z}, {w, h, z}}, {0, 0, 1}, &sheet), S_OK);
    LONG faces = 0;
    sheet->GetFaceCount(&faces);
    EXPECT_EQ(faces, 1);  // the back of the two-sided sheet adds nothing
    const double point[3] = {w, 0, z}, axis[3] = {0, 1, 0};
    CComPtr<IBody2> cylinder;
    ASSERT_EQ(modeler->CreateRevolvedBody(sheet, point, axis, 2 * kPi, &cylinder), S_OK);
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(cylinder), kPi * w * w * h, 1e-9));

    // The sheet's loop turned a quarter: a quarter of the cylinder and its two end faces.
    CComPtr<IFace2> face;
    ASSERT_EQ(sheet->GetFirstFace(&face), S_OK);
    CComPtr<ILoop2> loop;
    ASSERT_EQ(face->GetFirstLoop(&loop), S_OK);
    CComVariant ends;
    CComPtr<IBody2> quarter;
    ASSERT_EQ(modeler->RevolveLoop(loop, point, axis, kPi / 2, &ends, &quarter), S_OK);
    EXPECT_TRUE(testsupport::relativelyNear(VolumeOf(quarter), kPi * w * w * h / 4, 1e-9));
    const auto endFaces = Elements<IFace2>(ends);
    ASSERT_EQ(endFaces.size(), 2u);
    for (const auto& end : endFaces) {
        double area = 0.0;
        end->GetArea(&area);
        EXPECT_NEAR(area, w * h, 1e-12);
    }
    CComVariant noEnds;
    CComPtr<IBody2> whole;
    ASSERT_EQ(modeler->RevolveLoop(loop, point, axis, 2 * kPi, &noEnds, &whole), S_OK);
    EXPECT_TRUE(Elements<IFace2>(noEnds).empty());
}

TEST_F(ModelerBodyTest, TopologyDescriptionsThatDoNotHoldTogetherAreRefused) {
    CComPtr<IBody2> sheet;
    // Two points make no face.
    EXPECT_EQ(PolygonSheet({{0, 0, 0}, {0.01, 0, 0}}, {0, 0, 1}, &sheet), S_FALSE);
    const LONG kinds[] = {1};
    const double point[] = {0, 0, 0};
    EXPECT_EQ(modeler->CreateBodyFromTopology(1, 1, kinds, nullptr, nullptr, point, nullptr, nullptr, 0, nullptr,
                                              nullptr, nullptr, &sheet),
              E_INVALIDARG);
    // A relation to an entity that is not there.
    const LONG parents[] = {0}, children[] = {7}, senses[] = {0};
    EXPECT_EQ(modeler->CreateBodyFromTopology(2, 1, kinds, nullptr, nullptr, point, nullptr, nullptr, 1, parents,
                                              children, senses, &sheet),
              S_FALSE);
    EXPECT_FALSE(sheet);
}

TEST_F(ModelerBodyTest, RaysTellWhereTheyEnterAndLeaveTheBody) {
    CComPtr<IBody2> body = BodyOf(document);
    CComVariant bodies;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(array, &index, static_cast<IDispatch*>(body.p));
    bodies.vt = VT_ARRAY | VT_DISPATCH;
    bodies.parray = array;
    const double origin[3] = {0.02, 0.02, 1.0}, down[3] = {0, 0, -1};
    LONG hits = 0;
    ASSERT_EQ(document->IntersectRays(bodies, 1, origin, down, 1, 4, 0.0, 0.0, &hits), S_OK);
    ASSERT_EQ(hits, 2);
    std::vector<double> records(9 * static_cast<std::size_t>(hits), 0.0);
    ASSERT_EQ(document->GetRayIntersectionsPoints(records.data()), S_OK);
    EXPECT_EQ(records[2], hostapi::kRayEnters);
    EXPECT_NEAR(records[5], kThickness, 1e-12);
    EXPECT_NEAR(records[8], 1.0, 1e-12);
    EXPECT_EQ(records[9 + 2], hostapi::kRayLeaves);
    EXPECT_NEAR(records[9 + 5], 0.0, 1e-12);
    EXPECT_NEAR(records[9 + 8], -1.0, 1e-12);
}

TEST_F(ModelerBodyTest, ExtremePointAndBoxOfThePart) {
    double point[3] = {};
    ASSERT_EQ(BodyOf(document)->GetExtremePoint(1, 1, 0, point), S_OK);
    EXPECT_NEAR(point[0], kLength, 1e-9);
    EXPECT_NEAR(point[1], kWidth, 1e-9);
    EXPECT_EQ(BodyOf(document)->GetExtremePoint(0, 0, 0, point), E_INVALIDARG);
    double box[6] = {};
    ASSERT_EQ(document->GetPartBox(box), S_OK);
    EXPECT_NEAR(box[3], kLength, 1e-9);
    EXPECT_NEAR(box[4], kWidth, 1e-9);
    EXPECT_NEAR(box[5], kThickness, 1e-9);
}

TEST_F(ModelerBodyTest, ReferenceSurfaceFromABodyLeavesThePartsSolid) {
    CComPtr<IBody2> box;
    ASSERT_EQ(modeler->CreateBox(0.02, 0.02, 0.0, 0.03, 0.03, 0.05, &box), S_OK);
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IFeature> surface;
    ASSERT_EQ(part->CreateFeatureFromBody2(box, 1, &surface), S_OK);
    EXPECT_EQ(FeatureTypeName(surface), hostapi::kTypeReferenceSurface);
    const std::wstring name = hosttest::FeatureName(surface);
    EXPECT_EQ(name, L"Surface-Imported1");
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));
    EXPECT_EQ(hosttest::BodyCount(document), 1);
    EXPECT_TRUE(hosttest::SelectNamed(document, name, hostapi::kSelectNameReferenceSurface, 0, false));
    // Without the surface flag the body comes in as a solid of its own.
    CComPtr<IFeature> imported;
    ASSERT_EQ(part->CreateFeatureFromBody2(box, 0, &imported), S_OK);
    EXPECT_EQ(FeatureTypeName(imported), hostapi::kTypeImported);
    EXPECT_EQ(hosttest::BodyCount(document), 2);
}

}  // namespace
