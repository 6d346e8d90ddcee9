// Move faces and offset surfaces of a block: the top moved along its normal, translated by the
// triad or along a reference edge, face, plane or axis, an end turned about an axis, an edge, a
// hole's axis or by the triad (checked against the volume worked out by hand and the end's new
// normal), the wall of a hole moved, each checked
// against boxes and cylinders made independently; the definitions read and changed, suppression,
// refusals; offset surfaces checked by where their sheet lies; both kept by a part file.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/IOffsetSurfaceFeatureData.h"
#include "platform/host/IRefAxis.h"
#include "platform/host/IRefPlane.h"
#include "platform/windows/Paths.h"
#include "tests/support/TemporaryFolder.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cmath>
#include <functional>

namespace {

constexpr double kL = 0.04;
constexpr double kW = 0.03;
constexpr double kH = 0.01;
constexpr double kR = 0.005;

class FaceMoveTest : public hosttest::SolidFeatureTest {
public:
    using FeatureTest::document;
    using SolidFeatureTest::LastFeature;
    using SolidFeatureTest::SelectEdgeAt;
    using SolidFeatureTest::SelectFaceByRay;

    void SetUp() override { Open(hosttest::box(0, 0, 0, kL, kW, kH)); }
    void Open(const kernel::Shape& shape) {
        auto opened = host.OpenPartFromShape(shape, L"block" + std::to_wstring(++m_opened));
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    bool SelectTop(LONG mark = 1, VARIANT_BOOL append = VARIANT_FALSE) {
        return SelectFaceByRay({kL / 3, kW / 3, 1.0}, {0, 0, -1}, append, mark);
    }
    bool SelectNamedWithMark(const wchar_t* name, const wchar_t* type, LONG mark) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(CComBSTR(name), CComBSTR(type), 0, 0, 0, VARIANT_TRUE, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    HRESULT Move(LONG type, SHORT reverse, double distance, const double* translation = nullptr,
                 const double* rotation = nullptr) {
        CComPtr<IFeature> made;
        return Manager()->InsertMoveFace(type, reverse, 0.0, distance, translation, rotation, &made);
    }
    /// The box of the surface feature's sheet: x0, y0, z0, x1, y1, z1.
    std::array<double, 6> SheetBox(IFeature* feature) {
        std::array<double, 6> box{};
        CComPtr<IDispatch> object;
        EXPECT_EQ(feature->GetFeatureObject(&object), S_OK);
        CComQIPtr<IBody2> body(object.p);
        EXPECT_TRUE(body);
        if (body) {
            EXPECT_EQ(body->GetBox(box.data()), S_OK);
        }
        return box;
    }

    /// The type name of the feature that owns the face the ray meets first.
    std::wstring OwnerTypeAlong(const hosttest::Point3& origin, const hosttest::Point3& direction) {
        if (!SelectFaceByRay(origin, direction)) return L"(no face)";
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        CComPtr<IDispatch> object;
        if (selection) selection->GetSelectedObject(1, &object);
        CComQIPtr<IFace> face(object.p);
        CComPtr<IFeature> owner;
        if (!face || face->GetFeature(&owner) != S_OK || !owner) return L"(no owner)";
        CComBSTR type;
        owner->GetTypeName(&type);
        document->ClearSelection(hostapi::kClearWholeSelection);
        return type.ToWString();
    }

protected:
    int m_opened = 0;
};

TEST_F(FaceMoveTest, TheTopMovedAlongItsNormalRaisesOrLowersTheBlock) {
    const double d = 0.003;
    ASSERT_TRUE(SelectTop());
    ASSERT_EQ(Move(hostapi::kMoveFaceOffset, 0, d), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeMoveFace);
    EXPECT_TRUE(BodyMatches(hosttest::box(0, 0, 0, kL, kW, kH + d)));
    // The moved face is the move's; the faces it only grew, and the bottom, keep their owners.
    EXPECT_EQ(OwnerTypeAlong({kL / 3, kW / 3, 1.0}, {0, 0, -1}), hostapi::kTypeMoveFace);
    EXPECT_EQ(OwnerTypeAlong({-1.0, kW / 3, kH / 2}, {1, 0, 0}), hostapi::kTypeImported);
    EXPECT_EQ(OwnerTypeAlong({kL / 3, kW / 3, -1.0}, {0, 0, 1}), hostapi::kTypeImported);

    CComPtr<IFeature> move = LastFeature();
    auto data = DataOf<IMoveFaceFeatureData>(move);
    ASSERT_TRUE(data);
    LONG type = -9, count = 0, kind = 0;
    double distance = 0.0;
    data->GetMoveType(&type);
    data->GetFacesCount(&count);
    data->GetDistance(&distance);
    EXPECT_EQ(type, hostapi::kMoveFaceOffset);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(distance, d);
    CComPtr<IDispatch> reference;
    EXPECT_EQ(data->GetReferenceEntity(&kind, &reference), S_FALSE);
    EXPECT_EQ(kind, hostapi::kMoveFaceNoReference);
    // A new distance through the definition, then suppressed and back.
    ASSERT_EQ(data->SetDistance(-0.004), S_OK);
    ASSERT_TRUE(Modify(move, data));
    EXPECT_TRUE(BodyMatches(hosttest::box(0, 0, 0, kL, kW, kH - 0.004)));
    ASSERT_TRUE(Suppress(move, hostapi::kSuppress));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH, 1e-12));
    ASSERT_TRUE(Suppress(move, hostapi::kUnsuppress));
    EXPECT_TRUE(BodyMatches(hosttest::box(0, 0, 0, kL, kW, kH - 0.004)));
}

TEST_F(FaceMoveTest, TheWallOfAHoleMovedOutwardWidensTheHole) {
    Open(hosttest::cutFrom(hosttest::box(0, 0, 0, kL, kW, kH), hosttest::cylinderZ(kL / 2, kW / 2, -1.0, kR, 3.0)));
    // The wall's normal points into the hole: a negative distance moves it into the material.
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_FALSE, 1));
    ASSERT_EQ(Move(hostapi::kMoveFaceOffset, 0, -0.002), S_OK) << Failure();
    EXPECT_TRUE(BodyMatches(hosttest::cutFrom(hosttest::box(0, 0, 0, kL, kW, kH),
                                              hosttest::cylinderZ(kL / 2, kW / 2, -1.0, kR + 0.002, 3.0)),
                            1e-7));
}

struct TranslationCase {
    const char* name;
    /// Selects the reference with mark 2 (or nothing for the triad).
    std::function<bool(FaceMoveTest&)> reference;
    double distance;
    SHORT reverse;
    LONG kind;
    /// How far the top rises.
    double rise;
};

class FaceMoveTranslations : public FaceMoveTest, public testing::WithParamInterface<TranslationCase> {};

TEST_P(FaceMoveTranslations, TheTopTranslatedRisesByTheTranslationsPartAlongItsNormal) {
    const TranslationCase& c = GetParam();
    ASSERT_TRUE(SelectTop());
    ASSERT_TRUE(c.reference(*this));
    // Aslant: only the part along the top's normal moves a plane.
    const double triad[3] = {0.001, -0.002, 0.0025};
    ASSERT_EQ(Move(hostapi::kMoveFaceTranslate, c.reverse, c.distance, triad), S_OK) << Failure();
    EXPECT_TRUE(BodyMatches(hosttest::box(0, 0, 0, kL, kW, kH + c.rise)));
    auto data = DataOf<IMoveFaceFeatureData>(LastFeature());
    ASSERT_TRUE(data);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    ASSERT_EQ(granted, 1);
    LONG kind = 0;
    CComPtr<IDispatch> entity;
    data->GetReferenceEntity(&kind, &entity);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(entity != nullptr, c.kind != hostapi::kMoveFaceNoReference);
    if (c.kind == hostapi::kSelectReferencePlane) {
        EXPECT_TRUE(CComQIPtr<IRefPlane>(entity.p));
    }
    if (c.kind == hostapi::kSelectReferenceAxis) {
        EXPECT_TRUE(CComQIPtr<IRefAxis>(entity.p));
    }
    double values[3] = {};
    EXPECT_EQ(data->GetTriadValues(3, values), S_OK);
    EXPECT_EQ(data->GetTriadValues(4, values), E_INVALIDARG);
    data->ReleaseSelectionAccess();
}

INSTANTIATE_TEST_SUITE_P(
    References, FaceMoveTranslations,
    testing::Values(
        TranslationCase{"ByTheTriad", [](FaceMoveTest&) { return true; }, 0.0, 0, hostapi::kMoveFaceNoReference, 0.0025},
        TranslationCase{"ByTheTriadReversed", [](FaceMoveTest&) { return true; }, 0.0, 1, hostapi::kMoveFaceNoReference,
                        -0.0025},
        TranslationCase{"AlongAnUprightEdge",
                        [](FaceMoveTest& t) { return t.SelectEdgeAt({0.0, 0.0, kH / 2}, VARIANT_TRUE, 2); }, 0.002, 0,
                        hostapi::kSelectEdge, 0.002},
        TranslationCase{"AlongTheBottomsNormal",
                        [](FaceMoveTest& t) {
                            return t.SelectFaceByRay({kL / 2, kW / 2, -1.0}, {0, 0, 1}, VARIANT_TRUE, 2);
                        },
                        0.002, 0, hostapi::kSelectFace, -0.002},
        TranslationCase{"AlongTheFrontPlanesNormal",
                        [](FaceMoveTest& t) { return t.SelectNamedWithMark(L"Front Plane", L"PLANE", 2); }, 0.003,
                        1, hostapi::kSelectReferencePlane, -0.003},
        TranslationCase{"AlongAnAxis",
                        [](FaceMoveTest& t) {
                            // An axis up the block's corner edge, then the top again.
                            if (!t.SelectEdgeAt({kL, kW, kH / 2})) return false;
                            VARIANT_BOOL inserted = VARIANT_FALSE;
                            if (t.document->InsertAxis(&inserted) != S_OK || inserted == VARIANT_FALSE) return false;
                            CComPtr<IFeature> axis = t.LastFeature();
                            CComBSTR name;
                            axis->GetName(&name);
                            VARIANT_BOOL selected = VARIANT_FALSE;
                            t.document->ClearSelection(hostapi::kClearWholeSelection);
                            if (!t.SelectTop()) return false;
                            t.document->SelectByID(name, CComBSTR(L"AXIS"), 0, 0, 0, VARIANT_TRUE, 2, &selected);
                            return selected != VARIANT_FALSE;
                        },
                        0.001, 0, hostapi::kSelectReferenceAxis, 0.001}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

// ---- rotations ----------------------------------------------------------------------------------

constexpr double kTurn = 0.0872664625997165;  // five degrees

/// The right end (x = kL) of a block, turned about an upright line through (cx, cy) by sense
/// times kTurn, its neighbours grown or trimmed: the end's new plane holds the turned point
/// (x0, y0) and the volume follows by integrating across the block's width.
double TurnedEndVolume(double cx, double cy, double sense, double hole = 0.0) {
    const double x0 = cx + (kL - cx) * std::cos(kTurn);
    const double y0 = cy + (kL - cx) * sense * std::sin(kTurn);
    return kH * (kW * x0 - sense * std::tan(kTurn) * (kW * kW / 2 - y0 * kW)) - hole;
}

struct RotationCase {
    const char* name;
    bool holed;
    /// Selects the reference with mark 4 (or nothing) and fills the six triad values.
    std::function<bool(FaceMoveTest&, double*)> reference;
    SHORT reverse;
    LONG kind;
    /// The upright line's point.
    double cx, cy;
    /// +1 or -1: which way the end turns about +z; 0 when the reference's own direction says,
    /// so that the end's new normal tells it.
    double sense;
};

class FaceMoveRotations : public FaceMoveTest, public testing::WithParamInterface<RotationCase> {
public:
    std::array<double, 3> NormalAlong(const hosttest::Point3& origin, const hosttest::Point3& direction) {
        std::array<double, 3> normal{};
        if (!SelectFaceByRay(origin, direction)) return normal;
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        CComPtr<IDispatch> object;
        if (selection) selection->GetSelectedObject(1, &object);
        CComQIPtr<IFace> face(object.p);
        if (face) face->GetNormal(normal.data());
        document->ClearSelection(hostapi::kClearWholeSelection);
        return normal;
    }
};

TEST_P(FaceMoveRotations, TheEndTurnedAboutAnUprightLineTiltsAndItsNeighboursMeetIt) {
    const RotationCase& c = GetParam();
    const double hole = c.holed ? 3.141592653589793 * kR * kR * kH : 0.0;
    if (c.holed)
        Open(hosttest::cutFrom(hosttest::box(0, 0, 0, kL, kW, kH), hosttest::cylinderZ(kL / 2, kW / 2, -1.0, kR, 3.0)));
    ASSERT_TRUE(SelectFaceByRay({kL + 1.0, kW / 2, kH / 2}, {-1, 0, 0}, VARIANT_FALSE, 1));
    double triad[6] = {};
    ASSERT_TRUE(c.reference(*this, triad));
    CComPtr<IFeature> made;
    ASSERT_EQ(Manager()->InsertMoveFace(hostapi::kMoveFaceRotate, c.reverse, kTurn, 0.0, nullptr,
                                        c.kind == hostapi::kMoveFaceNoReference ? triad : nullptr, &made),
              S_OK)
        << Failure();
    ASSERT_TRUE(made);
    const auto normal = NormalAlong({kL + 1.0, kW / 2, kH / 2}, {-1, 0, 0});
    const double sense = c.sense != 0.0 ? c.sense : (normal[1] > 0 ? 1.0 : -1.0);
    EXPECT_NEAR(normal[0], std::cos(kTurn), 1e-9);
    EXPECT_NEAR(normal[1], sense * std::sin(kTurn), 1e-9);
    EXPECT_NEAR(normal[2], 0.0, 1e-9);
    // The faces it stood between keep their planes.
    const auto top = NormalAlong({kL * 0.9, kW / 2, 1.0}, {0, 0, -1});
    EXPECT_NEAR(top[2], 1.0, 1e-12);
    CComPtr<IBody2> body = hosttest::BodyOf(document);
    ASSERT_TRUE(body);
    LONG faults = -1;
    body->Check(&faults);
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(FaceCount(), c.holed ? 7 : 6);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), TurnedEndVolume(c.cx, c.cy, sense, hole), 1e-9));

    auto data = DataOf<IMoveFaceFeatureData>(made);
    ASSERT_TRUE(data);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    LONG type = 0, kind = 0;
    double angle = 0.0;
    data->GetMoveType(&type);
    data->GetAngle(&angle);
    CComPtr<IDispatch> entity;
    data->GetReferenceEntity(&kind, &entity);
    EXPECT_EQ(type, hostapi::kMoveFaceRotate);
    EXPECT_DOUBLE_EQ(angle, kTurn);
    EXPECT_EQ(kind, c.kind);
    double values[6] = {};
    EXPECT_EQ(data->GetTriadValues(6, values), S_OK);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], c.kind == hostapi::kMoveFaceNoReference ? triad[i] : 0.0) << i;
    data->ReleaseSelectionAccess();
}

bool UprightAxisAtTheCorner(FaceMoveTest& t, double*) {
    // An axis up the edge at (kL, 0), then the end again and the axis with mark 4.
    t.document->ClearSelection(hostapi::kClearWholeSelection);
    if (!t.SelectEdgeAt({kL, 0.0, kH / 2})) return false;
    VARIANT_BOOL inserted = VARIANT_FALSE;
    if (t.document->InsertAxis(&inserted) != S_OK || inserted == VARIANT_FALSE) return false;
    CComBSTR name;
    t.LastFeature()->GetName(&name);
    t.document->ClearSelection(hostapi::kClearWholeSelection);
    if (!t.SelectFaceByRay({kL + 1.0, kW / 2, kH / 2}, {-1, 0, 0}, VARIANT_FALSE, 1)) return false;
    return t.SelectNamedWithMark(name.ToWString().c_str(), L"AXIS", 4);
}

INSTANTIATE_TEST_SUITE_P(
    References, FaceMoveRotations,
    testing::Values(
        RotationCase{"ByTheTriadAboutTheCornerEdge", false,
                     [](FaceMoveTest&, double* triad) {
                         triad[0] = kL;
                         triad[5] = kTurn;
                         return true;
                     },
                     0, hostapi::kMoveFaceNoReference, kL, 0.0, 1.0},
        RotationCase{"ByTheTriadReversed", false,
                     [](FaceMoveTest&, double* triad) {
                         triad[0] = kL;
                         triad[5] = kTurn;
                         return true;
                     },
                     1, hostapi::kMoveFaceNoReference, kL, 0.0, -1.0},
        RotationCase{"ByTheTriadAboutTheBlocksMiddle", false,
                     [](FaceMoveTest&, double* triad) {
                         triad[0] = kL / 2;
                         triad[1] = kW / 2;
                         triad[2] = 0.123;
                         triad[5] = -kTurn;
                         return true;
                     },
                     0, hostapi::kMoveFaceNoReference, kL / 2, kW / 2, -1.0},
        RotationCase{"AboutAnAxisOnTheCornerEdge", false, UprightAxisAtTheCorner, 0, hostapi::kSelectReferenceAxis, kL,
                     0.0, 0.0},
        RotationCase{"AboutTheCornerEdge", false,
                     [](FaceMoveTest& t, double*) { return t.SelectEdgeAt({kL, 0.0, kH / 2}, VARIANT_TRUE, 4); }, 1,
                     hostapi::kSelectEdge, kL, 0.0, 0.0},
        RotationCase{"AboutTheAxisOfAHole", true,
                     [](FaceMoveTest& t, double*) {
                         return t.SelectFaceByRay({kL / 2, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_TRUE, 4);
                     },
                     0, hostapi::kSelectFace, kL / 2, kW / 2, 0.0}),
    [](const testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

TEST_F(FaceMoveTest, TwoFacesTurnedTogetherKeepTheirCornerAndTurnAsOne) {
    // The right end and the back turned about the upright line of the corner they share: the
    // end swings out behind it, the back swings in.
    ASSERT_TRUE(SelectFaceByRay({kL + 1.0, kW / 2, kH / 2}, {-1, 0, 0}, VARIANT_FALSE, 1));
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW + 1.0, kH / 2}, {0, -1, 0}, VARIANT_TRUE, 1));
    const double triad[6] = {kL, kW, 0.0, 0.0, 0.0, kTurn};
    ASSERT_EQ(Move(hostapi::kMoveFaceRotate, 0, 0.0, nullptr, triad), S_OK) << Failure();
    EXPECT_EQ(FaceCount(), 6);
    const double t = std::tan(kTurn);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH + kH * t * (kW * kW - kL * kL) / 2, 1e-9));
    // The turned faces are the move's; the faces that only grew or shrank keep their owners.
    EXPECT_EQ(OwnerTypeAlong({kL + 1.0, kW / 2, kH / 2}, {-1, 0, 0}), hostapi::kTypeMoveFace);
    EXPECT_EQ(OwnerTypeAlong({kL / 2, kW + 1.0, kH / 2}, {0, -1, 0}), hostapi::kTypeMoveFace);
    EXPECT_EQ(OwnerTypeAlong({kL / 2, kW / 2, 1.0}, {0, 0, -1}), hostapi::kTypeImported);
    EXPECT_EQ(OwnerTypeAlong({-1.0, kW / 2, kH / 2}, {1, 0, 0}), hostapi::kTypeImported);
}

TEST_F(FaceMoveTest, ARotationIsEditedSuppressedAndKeptByAPartFile) {
    // The left end tilted about its foot along y: it leans in as it rises.
    ASSERT_TRUE(SelectFaceByRay({-1.0, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_FALSE, 1));
    const double triad[6] = {0.0, 0.0, 0.0, 0.0, kTurn, 0.0};
    CComPtr<IFeature> move;
    ASSERT_EQ(Manager()->InsertMoveFace(hostapi::kMoveFaceRotate, 0, 0.0, 0.0, nullptr, triad, &move), S_OK)
        << Failure();
    const double leaning = kL * kW * kH - kW * kH * kH * std::tan(kTurn) / 2;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), leaning, 1e-9));
    ASSERT_TRUE(Suppress(move, hostapi::kSuppress));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH, 1e-12));
    ASSERT_TRUE(Suppress(move, hostapi::kUnsuppress));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), leaning, 1e-9));

    // The right end about an axis up its corner edge, then a new angle through the definition.
    double unused[6] = {};
    ASSERT_TRUE(UprightAxisAtTheCorner(*this, unused));
    CComPtr<IFeature> axis = LastFeature();
    ASSERT_TRUE(axis);
    CComPtr<IDispatch> axisObject;
    axis->GetFeatureObject(&axisObject);
    CComQIPtr<IRefAxis> refAxis(axisObject.p);
    ASSERT_TRUE(refAxis);
    double ends[6] = {};
    ASSERT_EQ(refAxis->GetRefAxisParams(ends), S_OK);
    const double up = ends[5] > ends[2] ? 1.0 : -1.0;
    CComPtr<IFeature> turn;
    ASSERT_EQ(Manager()->InsertMoveFace(hostapi::kMoveFaceRotate, 0, kTurn, 0.0, nullptr, nullptr, &turn), S_OK)
        << Failure();
    auto data = DataOf<IMoveFaceFeatureData>(turn);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->SetAngle(2 * kTurn), S_OK);
    ASSERT_TRUE(Modify(turn, data));
    const double afterEdit = Volume();
    ASSERT_EQ(data->SetAngle(-2 * kTurn), S_OK);
    ASSERT_TRUE(Modify(turn, data));
    const double reversed = Volume();
    // Turned one way the end cuts a wedge off, the other way it adds one of the same size.
    const double wedge = kW * kW * std::tan(2 * kTurn) / 2 * kH;
    EXPECT_NEAR(afterEdit - reversed, -up * 2 * wedge, 1e-6 * leaning);
    const double volume = Volume();
    const LONG faces = FaceCount();

    testsupport::TemporaryFolder folder;
    const auto path = folder.file("turned.zqtprt");
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(path.string()).c_str()), &saved), S_OK);
    ASSERT_NE(saved, VARIANT_FALSE) << host.LastSaveFailure(Title());
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
    EXPECT_EQ(FaceCount(), faces);
}

TEST_F(FaceMoveTest, MovesTheHostCannotMakeAreRefusedAndChangeNothing) {
    const LONG before = FeatureCount();
    // Nothing selected.
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(Move(hostapi::kMoveFaceOffset, 0, 0.001), S_FALSE);
    // Rotations: without an axis or values, about a plane, by a right angle, of no turn at all.
    ASSERT_TRUE(SelectTop());
    EXPECT_EQ(Move(hostapi::kMoveFaceRotate, 0, 0.0), S_FALSE);
    ASSERT_TRUE(SelectTop());
    ASSERT_TRUE(SelectNamedWithMark(L"Front Plane", L"PLANE", 4));
    EXPECT_EQ(Manager()->InsertMoveFace(hostapi::kMoveFaceRotate, 0, 0.1, 0.0, nullptr, nullptr, nullptr), S_FALSE);
    for (const double angle : {1.5707963267948966, 0.0}) {
        const double rotation[6] = {0, 0, 0, angle, 0, 0};
        ASSERT_TRUE(SelectTop());
        EXPECT_EQ(Move(hostapi::kMoveFaceRotate, 0, 0.0, nullptr, rotation), S_FALSE) << angle;
    }
    const double rotation[6] = {0, 0, 0, 0.1, 0, 0};
    // An unknown type, a translation without reference or values, a distance that is no number.
    ASSERT_TRUE(SelectTop());
    EXPECT_EQ(Move(7, 0, 0.001), S_FALSE);
    ASSERT_TRUE(SelectTop());
    EXPECT_EQ(Move(hostapi::kMoveFaceTranslate, 0, 0.001), S_FALSE);
    ASSERT_TRUE(SelectTop());
    EXPECT_EQ(Move(hostapi::kMoveFaceOffset, 0, std::nan("")), S_FALSE);
    // The wall of a hole cannot be translated.
    Open(hosttest::cutFrom(hosttest::box(0, 0, 0, kL, kW, kH), hosttest::cylinderZ(kL / 2, kW / 2, -1.0, kR, 3.0)));
    const LONG holed = FeatureCount();
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_FALSE, 1));
    const double across[3] = {0.001, 0, 0};
    EXPECT_EQ(Move(hostapi::kMoveFaceTranslate, 0, 0.0, across), S_FALSE);
    // Nor turned.
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_FALSE, 1));
    EXPECT_EQ(Move(hostapi::kMoveFaceRotate, 0, 0.0, nullptr, rotation), S_FALSE);
    EXPECT_EQ(FeatureCount(), holed);
    EXPECT_GE(before, 1);
}

TEST_F(FaceMoveTest, AnOffsetSurfaceLiesAtItsDistanceFromTheFacesAndLeavesTheSolid) {
    const double d = 0.004;
    for (const SHORT flip : {SHORT{0}, SHORT{1}}) {
        SCOPED_TRACE(flip != 0 ? "flipped" : "along the normal");
        ASSERT_TRUE(SelectTop(0));
        ASSERT_EQ(document->InsertOffsetSurface(d, flip), S_OK) << Failure();
        CComPtr<IFeature> surface = LastFeature();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeOffsetSurface);
        const auto box = SheetBox(surface);
        const double z = flip != 0 ? kH - d : kH + d;
        EXPECT_NEAR(box[2], z, 1e-6);
        EXPECT_NEAR(box[5], z, 1e-6);
        EXPECT_NEAR(box[3] - box[0], kL, 1e-6);
        EXPECT_TRUE(BodyMatches(hosttest::box(0, 0, 0, kL, kW, kH)));
        auto data = DataOf<IOffsetSurfaceFeatureData>(surface);
        ASSERT_TRUE(data);
        SHORT read = -1;
        double distance = 0.0;
        LONG count = 0;
        data->GetFlip(&read);
        data->GetDistance(&distance);
        data->GetFacesCount(&count);
        EXPECT_EQ(read, flip);
        EXPECT_DOUBLE_EQ(distance, d);
        EXPECT_EQ(count, 1);
    }
    // Two faces meeting at an edge make one sheet round it; a changed distance moves it.
    ASSERT_TRUE(SelectTop(0));
    ASSERT_TRUE(SelectFaceByRay({-1.0, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_TRUE, 0));
    ASSERT_EQ(document->InsertOffsetSurface(0.001, 0), S_OK) << Failure();
    CComPtr<IFeature> two = LastFeature();
    auto box = SheetBox(two);
    EXPECT_NEAR(box[0], -0.001, 1e-6);
    EXPECT_NEAR(box[5], kH + 0.001, 1e-6);
    auto data = DataOf<IOffsetSurfaceFeatureData>(two);
    ASSERT_EQ(data->SetDistance(0.002), S_OK);
    ASSERT_TRUE(Modify(two, data));
    box = SheetBox(two);
    EXPECT_NEAR(box[5], kH + 0.002, 1e-6);
    // Without a face, or at a distance that is no number, none is made.
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(document->InsertOffsetSurface(0.001, 0), S_FALSE);
    ASSERT_TRUE(SelectTop(0));
    EXPECT_EQ(document->InsertOffsetSurface(std::nan(""), 0), S_FALSE);
}

TEST_F(FaceMoveTest, APartFileKeepsMoveFacesAndOffsetSurfaces) {
    testsupport::TemporaryFolder folder;
    ASSERT_TRUE(SelectTop());
    ASSERT_EQ(Move(hostapi::kMoveFaceOffset, 1, 0.002), S_OK) << Failure();
    // The left side along the right plane's normal (into the block), then an offset surface of the new top.
    ASSERT_TRUE(SelectFaceByRay({-1.0, kW / 2, kH / 4}, {1, 0, 0}, VARIANT_FALSE, 1));
    ASSERT_TRUE(SelectNamedWithMark(L"Right Plane", L"PLANE", 2));
    ASSERT_EQ(Move(hostapi::kMoveFaceTranslate, 0, 0.001), S_OK) << Failure();
    ASSERT_TRUE(SelectTop(0));
    ASSERT_EQ(document->InsertOffsetSurface(0.003, 0), S_OK) << Failure();
    const double volume = Volume();
    const LONG faces = FaceCount();
    const LONG features = FeatureCount();
    const auto sheet = SheetBox(LastFeature());

    const auto path = folder.file("moved.zqtprt");
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(path.string()).c_str()), &saved), S_OK);
    ASSERT_NE(saved, VARIANT_FALSE) << host.LastSaveFailure(Title());
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
    EXPECT_TRUE(testsupport::relativelyNear(volume, (kL - 0.001) * kW * (kH - 0.002), 1e-9));
    EXPECT_EQ(FaceCount(), faces);
    EXPECT_EQ(FeatureCount(), features);
    const auto again = SheetBox(LastFeature());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(again[i], sheet[i], 1e-9) << i;

    // A move's row damaged: a reference kind of none, a move type of none, a move of no face.
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Damage {
        const char* from;
        const char* to;
    };
    const Damage damages[] = {{"reference -1 none -", "reference 3 none -"},
                              {"values 0 1 ", "values 5 1 "},
                              {"reference -1 none -\nfaces 1", "reference -1 none -\nfaces 0"}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.to);
        std::string damaged = text;
        const auto at = damaged.find(d.from);
        ASSERT_NE(at, std::string::npos) << text;
        damaged.replace(at, std::strlen(d.from), d.to);
        const auto broken = folder.file("damaged.zqtprt");
        {
            std::ofstream out(broken, std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        auto refused = host.OpenPart(broken);
        EXPECT_FALSE(refused);
    }
}

}  // namespace
