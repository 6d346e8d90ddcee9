// Fillets and chamfers on a block: one radius, a radius per edge, a face's edges, radii at the
// vertices of an edge; a chamfer by distance and angle on the face the flip names, by two
// distances, by equal distances, at a vertex; each checked against OpenCASCADE's own fillet or
// chamfer of the same box, their definitions changed, and the values the host refuses.
#include "platform/host/tests/SolidTestSupport.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"

#include "platform/host/IChamferFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFilletFeatureData.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IVariableFilletFeatureData.h"
#include "platform/host/IVertex.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kL = 0.04;
constexpr double kW = 0.03;
constexpr double kH = 0.01;

class BlendTest : public hosttest::SolidFeatureTest {
protected:
    void SetUp() override {
        auto opened = host.OpenPartFromShape(hosttest::box(0, 0, 0, kL, kW, kH), L"block");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    CComQIPtr<IModelDoc2> Document2() { return CComQIPtr<IModelDoc2>(document.p); }
    /// The four edges parallel to z, selected.
    void SelectVerticalEdges() {
        ASSERT_TRUE(SelectEdgeAt({0, 0, kH / 2}));
        ASSERT_TRUE(SelectEdgeAt({kL, 0, kH / 2}, VARIANT_TRUE));
        ASSERT_TRUE(SelectEdgeAt({kL, kW, kH / 2}, VARIANT_TRUE));
        ASSERT_TRUE(SelectEdgeAt({0, kW, kH / 2}, VARIANT_TRUE));
    }
    /// Where the host starts the edge: the radii of a variable fillet follow that direction.
    static hosttest::Point3 StartPointOf(IEdge* edge) {
        CComPtr<IVertex> start;
        edge->GetStartVertex(&start);
        double at[3] = {};
        start->GetPoint(at);
        return {at[0], at[1], at[2]};
    }
    LONG Where(const hosttest::Point3& p) {
        CComPtr<IBody2> body = hosttest::BodyOf(document);
        LONG state = 0;
        if (body) body->ClassifyPoint(p[0], p[1], p[2], &state);
        return state;
    }
    template <class T>
    CComPtr<T> Selected(LONG index) {
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        CComPtr<IDispatch> object;
        selection->GetSelectedObject(index, &object);
        return CComQIPtr<T>(object.p);
    }
};

TEST_F(BlendTest, ConstantFilletOfTheVerticalEdgesIsTheRoundedBlock) {
    SelectVerticalEdges();
    LONG result = 0;
    ASSERT_EQ(document->FeatureFillet(0.004, 1, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
        << Failure();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeFillet);
    EXPECT_EQ(LastFeatureName(), L"Fillet1");
    EXPECT_TRUE(BodyMatches(testsupport::filletedBlock(kL, kW, kH, 0.004)));

    // Its definition: the default radius changed rebuilds the four rounds.
    CComPtr<IFeature> fillet = LastFeature();
    auto data = DataOf<IFilletFeatureData>(fillet);
    ASSERT_TRUE(data);
    LONG items = 0;
    data->GetFilletItemCount(&items);
    EXPECT_EQ(items, 4);
    SHORT multiple = -1;
    data->GetIsMultipleRadius(&multiple);
    EXPECT_EQ(multiple, 0);
    ASSERT_EQ(data->SetDefaultRadius(0.006), S_OK);
    ASSERT_TRUE(Modify(fillet, data));
    EXPECT_TRUE(BodyMatches(testsupport::filletedBlock(kL, kW, kH, 0.006)));
    const double rounded = Volume();
    ASSERT_TRUE(Suppress(fillet, hostapi::kSuppress));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH, 1e-12));
    ASSERT_TRUE(Suppress(fillet, hostapi::kUnsuppress));
    EXPECT_DOUBLE_EQ(Volume(), rounded);
}

TEST_F(BlendTest, SeveralRadiiGoToTheEdgesInTheOrderTheyWereSelected) {
    ASSERT_TRUE(SelectEdgeAt({0, 0, kH / 2}));
    ASSERT_TRUE(SelectEdgeAt({kL, kW, kH / 2}, VARIANT_TRUE));
    const std::vector<double> radii{0.003, 0.005};
    LONG status = 0;
    ASSERT_EQ(Document2()->FeatureFillet2(0, 0.003, hostapi::kFilletConstant, 0, 2, radii.data(), 0, nullptr, 0,
                                          nullptr, &status),
              S_OK)
        << Failure();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(BodyMatches(hosttest::roundedBox(
        kL, kW, kH, {{{0, 0, kH / 2}, 0.003, 0.003}, {{kL, kW, kH / 2}, 0.005, 0.005}})));

    // Each item's radius through the definition, with access to the items.
    CComPtr<IFeature> fillet = LastFeature();
    auto data = DataOf<IFilletFeatureData>(fillet);
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    ASSERT_EQ(granted, 1);
    CComPtr<IDispatch> second;
    ASSERT_EQ(data->GetFilletItem(1, &second), S_OK);
    double radius = 0.0;
    ASSERT_EQ(data->GetRadius(second, &radius), S_OK);
    EXPECT_DOUBLE_EQ(radius, 0.005);
    ASSERT_EQ(data->SetRadius(second, 0.002), S_OK);
    data->ReleaseSelectionAccess();
    ASSERT_TRUE(Modify(fillet, data));
    EXPECT_TRUE(BodyMatches(hosttest::roundedBox(
        kL, kW, kH, {{{0, 0, kH / 2}, 0.003, 0.003}, {{kL, kW, kH / 2}, 0.002, 0.002}})));
}

TEST_F(BlendTest, SelectedFaceStandsForItsEdges) {
    ASSERT_TRUE(SelectFromAbove(kL / 2, kW / 2));
    LONG result = 0;
    ASSERT_EQ(document->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
        << Failure();
    EXPECT_TRUE(BodyMatches(hosttest::roundedBox(kL, kW, kH,
                                                 {{{kL / 2, 0, kH}, 0.002, 0.002},
                                                  {{kL, kW / 2, kH}, 0.002, 0.002},
                                                  {{kL / 2, kW, kH}, 0.002, 0.002},
                                                  {{0, kW / 2, kH}, 0.002, 0.002}})));
    // The fillet is built on the imported block.
    CComVariant parents;
    LastFeature()->GetParents(&parents);
    auto features = hosttest::Elements<IFeature>(parents);
    ASSERT_EQ(features.size(), 1u);
    EXPECT_EQ(hosttest::FeatureName(features.front()), L"Imported1");
}

TEST_F(BlendTest, VariableFilletWithControlPointsRunsThroughTheirRadii) {
    ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH}));
    // The radii at the vertices and the control points follow the edge's own direction.
    CComPtr<IEdge> edge = Selected<IEdge>(1);
    ASSERT_TRUE(edge);
    const hosttest::Point3 at = StartPointOf(edge);
    const bool fromOrigin = at[0] < kL / 2;
    const std::vector<double> law{0.002, 0.0025, 0.0038, 0.004};
    const std::vector<double> ends = fromOrigin ? std::vector<double>{law[0], law[3]} : std::vector<double>{law[3], law[0]};
    const std::vector<double> control =
        fromOrigin ? std::vector<double>{law[1], law[2]} : std::vector<double>{law[2], law[1]};
    LONG status = 0;
    ASSERT_EQ(Document2()->FeatureFillet2(0, ends[0], hostapi::kFilletVariable, 0, 2, ends.data(), 0, nullptr, 2,
                                          control.data(), &status),
              S_OK)
        << Failure();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeVariableFillet);
    EXPECT_TRUE(BodyMatches(testsupport::blockWithCurvedVariableFillet(kL, kW, kH, law)));
    auto data = DataOf<IVariableFilletFeatureData>(LastFeature());
    ASSERT_TRUE(data);
    LONG points = 0;
    ASSERT_EQ(data->GetControlPointCount(&points), S_OK);
    EXPECT_EQ(points, 2);

    // A control radius that is not positive is refused, and nothing is made.
    const double volume = Volume();
    ASSERT_TRUE(SelectEdgeAt({kL / 2, kW, kH}));
    const double bad[2] = {0.002, 0.0};
    EXPECT_EQ(Document2()->FeatureFillet2(0, ends[0], hostapi::kFilletVariable, 0, 2, ends.data(), 0, nullptr, 2, bad,
                                          &status),
              S_FALSE);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(Failure().empty());
    EXPECT_DOUBLE_EQ(Volume(), volume);
}

TEST_F(BlendTest, VariableFilletTakesItsRadiiAtTheVerticesOfTheEdge) {
    ASSERT_TRUE(SelectEdgeAt({kL, kW, kH / 2}));
    // The host meets the edge's vertices in its own direction: the radii follow that order.
    CComPtr<IEdge> edge = Selected<IEdge>(1);
    ASSERT_TRUE(edge);
    const hosttest::Point3 at = StartPointOf(edge);
    const bool startsLow = at[2] < kH / 2;
    const double low = 0.002;
    const double high = 0.004;
    const std::vector<double> radii = startsLow ? std::vector<double>{low, high} : std::vector<double>{high, low};
    LONG status = 0;
    ASSERT_EQ(Document2()->FeatureFillet2(0, radii[0], hostapi::kFilletVariable, 0, 2, radii.data(), 0, nullptr, 0,
                                          nullptr, &status),
              S_OK)
        << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeVariableFillet);
    EXPECT_EQ(LastFeatureName(), L"VarFillet1");
    EXPECT_TRUE(BodyMatches(hosttest::roundedBox(kL, kW, kH, {{{kL, kW, kH / 2}, low, high}})));
    // Near the bottom the small radius leaves the corner's material, near the top the large one
    // takes it: 0.9 mm in from both faces lies outside a round of 0.293 r in.
    const double inset = 0.0009;
    EXPECT_EQ(Where({kL - inset, kW - inset, 0.0005}), hostapi::kPointInside);
    EXPECT_EQ(Where({kL - inset, kW - inset, kH - 0.0005}), hostapi::kPointOutside);

    // The radius at a vertex through the definition.
    CComPtr<IFeature> fillet = LastFeature();
    auto data = DataOf<IVariableFilletFeatureData>(fillet);
    ASSERT_TRUE(data);
    SHORT granted = 0;
    data->AccessSelections(document, nullptr, &granted);
    CComPtr<IDispatch> filleted;
    ASSERT_EQ(data->GetEdgeAtIndex(0, &filleted), S_OK);
    CComQIPtr<IEdge> again(filleted.p);
    ASSERT_TRUE(again);
    CComPtr<IVertex> first;
    again->GetStartVertex(&first);
    double radius = 0.0;
    ASSERT_EQ(data->GetRadiusAtVertex(first, &radius), S_OK);
    EXPECT_DOUBLE_EQ(radius, radii[0]);
    ASSERT_EQ(data->SetRadiusAtVertex(first, 0.003), S_OK);
    data->ReleaseSelectionAccess();
    ASSERT_TRUE(Modify(fillet, data));
    EXPECT_TRUE(BodyMatches(
        hosttest::roundedBox(kL, kW, kH, {{{kL, kW, kH / 2}, startsLow ? 0.003 : low, startsLow ? high : 0.003}})));
}

TEST_F(BlendTest, DistanceAndAngleAreMeasuredOnTheFaceTheFlipNames) {
    // The top front edge (along x at y = 0, z = kH) and its two faces.
    const double distance = 0.003;
    const double angle = kPi / 6;
    const double probe[3] = {kL / 2, 0.002, kH - 0.0002};
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "distance on the top face" : "distance on the front face");
        if (!onTop) {
            document.Release();
            ASSERT_TRUE(host.CloseDocument(L"block"));
            SetUp();
        }
        ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}));
        CComPtr<IFace2> top = Selected<IFace2>(1);
        ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH}));
        CComPtr<IEdge> edge = Selected<IEdge>(1);
        SHORT topFlip = -1;
        ASSERT_EQ(edge->GetChamferFlip(top, &topFlip), S_OK);
        const SHORT flip = onTop ? topFlip : static_cast<SHORT>(1 - topFlip);
        ASSERT_EQ(document->InsertFeatureChamfer(distance, angle, flip), S_OK) << Failure();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeChamfer);
        const double near[3] = {kL / 2, 0, kH};
        const double topPoint[3] = {kL / 2, kW / 2, kH};
        const double frontPoint[3] = {kL / 2, 0, kH / 2};
        EXPECT_TRUE(BodyMatches(hosttest::bevelledBox(kL, kW, kH, near, onTop ? topPoint : frontPoint, distance, angle,
                                                      true)));
        // Three millimetres back on the top face the bevel reaches the probe; 1.7 mm it does not.
        EXPECT_EQ(Where({probe[0], probe[1], probe[2]}), onTop ? hostapi::kPointOutside : hostapi::kPointInside);
    }
}

TEST_F(BlendTest, ChamferRunsAcrossAWallHeldAsTwoFacesOnOnePlane) {
    // The top face is split 1 mm behind the front edge; the bevel reaches 2 mm back on it.
    document.Release();
    ASSERT_TRUE(host.CloseDocument(L"block"));
    auto opened = host.OpenPartFromShape(testsupport::blockWithSplitWalls(kL, kW, kH, 0.001), L"split");
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    ASSERT_TRUE(SelectFaceByRay({kL / 2, 0.0005, 1.0}, {0, 0, -1}));
    CComPtr<IFace2> top = Selected<IFace2>(1);
    ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH}));
    SHORT topFlip = -1;
    ASSERT_EQ(Selected<IEdge>(1)->GetChamferFlip(top, &topFlip), S_OK);
    const double angle = std::atan(0.5);
    ASSERT_EQ(document->InsertFeatureChamfer(0.002, angle, topFlip), S_OK) << Failure();
    EXPECT_EQ(LastFeatureType(), hostapi::kTypeChamfer);
    const double near[3] = {kL / 2, 0, kH};
    const double topPoint[3] = {kL / 2, kW / 2, kH};
    EXPECT_TRUE(BodyMatches(hosttest::bevelledBox(kL, kW, kH, near, topPoint, 0.002, angle, true)));
}


TEST_F(BlendTest, FilletRunsAcrossAWallHeldAsTwoFacesOnOnePlane) {
    // The top and the side walls are split 1 mm behind the front edge; the round of the top front
    // edge reaches 2 mm back on them, so they are merged for it. A radius of 0.5 mm stays on the
    // front faces, and the walls keep their faces.
    document.Release();
    ASSERT_TRUE(host.CloseDocument(L"block"));
    const double split = 0.001;
    for (const double radius : {0.002, 0.0005}) {
        SCOPED_TRACE(radius);
        const std::wstring title = L"split" + std::to_wstring(radius);
        auto opened = host.OpenPartFromShape(testsupport::blockWithSplitWalls(kL, kW, kH, split), title);
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        const int faces = FaceCount();
        ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH}));
        LONG result = 0;
        ASSERT_EQ(document->FeatureFillet(radius, 1, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
            << Failure();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeFillet);
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH - radius * radius * (1.0 - kPi / 4.0) * kL, 1e-9));
        EXPECT_EQ(Where({kL / 2, radius * 0.1, kH - radius * 0.1}), hostapi::kPointOutside) << "the corner is rounded off";
        EXPECT_EQ(Where({kL / 2, 1.5 * radius, kH - 0.1 * radius}), hostapi::kPointInside);
        EXPECT_EQ(FaceCount(), radius > split ? 7 : faces + 1);
        document.Release();
        ASSERT_TRUE(host.CloseDocument(title));
    }
}

TEST_F(BlendTest, AWallMergedForAChamferBelongsToTheEarliestFeatureThatMadeItsFaces) {
    // Two bosses on the block, a 1 mm strip along the front and the rest behind it, leave the top
    // as two faces of two features and each side wall as faces of the block and of a boss; the
    // bevel of the top front edge reaches 2 mm back, so the walls are merged for it. Each merged
    // wall is built anew several times, its faces lying elsewhere in memory every time.
    constexpr double kBoss = 0.005;
    constexpr double kStrip = 0.001;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        document.Release();
        const std::wstring title = L"bosses" + std::to_wstring(round);
        auto opened = host.OpenPartFromShape(hosttest::box(0, 0, 0, kL, kW, kH), title);
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        hosttest::Extrusion boss;
        boss.depth1 = kBoss;
        SketchOnTop();
        Rectangle(0, 0, kL, kStrip, kH);
        ASSERT_EQ(Boss(boss), S_OK) << Failure();
        const std::wstring strip = LastFeatureName();
        SketchOnTop();
        Rectangle(0, kStrip, kL, kW, kH);
        ASSERT_EQ(Boss(boss), S_OK) << Failure();
        ASSERT_NE(LastFeatureName(), strip);

        ASSERT_TRUE(SelectFaceByRay({kL / 2, kStrip / 2, 1.0}, {0, 0, -1}));
        CComPtr<IFace2> top = Selected<IFace2>(1);
        ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH + kBoss}));
        SHORT topFlip = -1;
        ASSERT_EQ(Selected<IEdge>(1)->GetChamferFlip(top, &topFlip), S_OK);
        ASSERT_EQ(document->InsertFeatureChamfer(0.002, std::atan(0.5), topFlip), S_OK) << Failure();
        ASSERT_EQ(LastFeatureType(), hostapi::kTypeChamfer);
        ASSERT_EQ(FaceCount(), 7) << "each wall one face, and the bevel";

        const struct {
            const char* wall;
            hosttest::Point3 from, direction;
            std::wstring owner;
        } walls[] = {
            {"top, of both bosses", {kL / 2, kW / 2, 1.0}, {0, 0, -1}, strip},
            {"front, of the block and the strip", {kL / 2, -1.0, kH / 2}, {0, 1, 0}, L"Imported1"},
            {"left, of the block and both bosses", {-1.0, kW / 2, kH / 2}, {1, 0, 0}, L"Imported1"},
            {"back, of the block and the boss behind", {kL / 2, 1.0, kH / 2}, {0, -1, 0}, L"Imported1"},
        };
        for (const auto& wall : walls) {
            SCOPED_TRACE(wall.wall);
            ASSERT_TRUE(SelectFaceByRay(wall.from, wall.direction));
            CComPtr<IFeature> owner;
            ASSERT_EQ(Selected<IFace2>(1)->GetFeature(&owner), S_OK);
            EXPECT_EQ(hosttest::FeatureName(owner), wall.owner);
        }
        ASSERT_TRUE(host.CloseDocument(title));
    }
}
TEST_F(BlendTest, FeatureManagerChamfersByTwoDistancesEqualDistancesAndAtAVertex) {
    // Two distances on the top front edge: 2 mm on the top face, 4 mm down the front.
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}));
    CComPtr<IFace2> top = Selected<IFace2>(1);
    ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH}));
    SHORT topFlip = -1;
    Selected<IEdge>(1)->GetChamferFlip(top, &topFlip);
    CComPtr<IFeature> chamfer;
    ASSERT_EQ(Manager()->InsertFeatureChamfer(topFlip != 0 ? hostapi::kChamferFlip : 0, hostapi::kChamferDistanceDistance,
                                              0.002, 0.0, 0.004, 0, 0, 0, &chamfer),
              S_OK)
        << Failure();
    const double near[3] = {kL / 2, 0, kH};
    const double topPoint[3] = {kL / 2, kW / 2, kH};
    EXPECT_TRUE(BodyMatches(hosttest::bevelledBox(kL, kW, kH, near, topPoint, 0.002, 0.004, false)));
    auto data = DataOf<IChamferFeatureData>(chamfer);
    ASSERT_TRUE(data);
    double other = 0.0;
    data->GetDistance(1, &other);
    EXPECT_DOUBLE_EQ(other, 0.004);
    LONG type = 0;
    data->GetType(&type);
    EXPECT_EQ(type, hostapi::kChamferDistanceDistance);

    // Equal distances on the four vertical edges are the fixture's chamfered block.
    document.Release();
    ASSERT_TRUE(host.CloseDocument(L"block"));
    SetUp();
    SelectVerticalEdges();
    chamfer.Release();
    ASSERT_EQ(Manager()->InsertFeatureChamfer(0, hostapi::kChamferDistanceDistance + hostapi::kChamferEqualDistance,
                                              0.002, 0.0, 0.0, 0, 0, 0, &chamfer),
              S_OK)
        << Failure();
    EXPECT_TRUE(BodyMatches(testsupport::chamferedBlock(kL, kW, kH, 0.002)));

    // A vertex chamfer cuts the tetrahedron of its three distances off the corner.
    document.Release();
    ASSERT_TRUE(host.CloseDocument(L"block"));
    SetUp();
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(document->SelectByID(CComBSTR(L""), CComBSTR(L"VERTEX"), 0, 0, 0, VARIANT_FALSE, 0, &selected), S_OK);
    ASSERT_EQ(selected, VARIANT_TRUE);
    chamfer.Release();
    ASSERT_EQ(Manager()->InsertFeatureChamfer(0, hostapi::kChamferVertex, 0, 0, 0, 0.002, 0.003, 0.004, &chamfer), S_OK)
        << Failure();
    EXPECT_EQ(FaceCount(), 7);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kH - 0.002 * 0.003 * 0.004 / 6, 1e-9));
    LONG faults = -1;
    hosttest::BodyOf(document)->Check(&faults);
    EXPECT_EQ(faults, 0);
}

TEST_F(BlendTest, ValuesThatMakeNoFilletOrChamferAreRefusedAndLeaveTheBlock) {
    const LONG features = FeatureCount();
    const double volume = Volume();
    LONG status = -1;
    // Nothing selected.
    EXPECT_EQ(Document2()->FeatureFillet2(hostapi::kFilletUniformRadius, 0.002, hostapi::kFilletConstant, 0, 0, nullptr,
                                          0, nullptr, 0, nullptr, &status),
              S_FALSE);
    EXPECT_EQ(status, 0);
    // A radius the block cannot take.
    SelectVerticalEdges();
    LONG result = -1;
    EXPECT_EQ(document->FeatureFillet(0.05, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_FALSE);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Failure().empty());
    // Fewer radii than edges, a face fillet, control points, and a variable fillet whose radii
    // do not match its vertices.
    SelectVerticalEdges();
    const double two[2] = {0.001, 0.002};
    EXPECT_EQ(Document2()->FeatureFillet2(0, 0.001, hostapi::kFilletConstant, 0, 2, two, 0, nullptr, 0, nullptr, &status),
              S_FALSE);
    EXPECT_EQ(Document2()->FeatureFillet2(hostapi::kFilletUniformRadius, 0.001, hostapi::kFilletFace, 0, 0, nullptr, 0,
                                          nullptr, 0, nullptr, &status),
              S_FALSE);
    EXPECT_EQ(Document2()->FeatureFillet2(hostapi::kFilletUniformRadius, 0.001, hostapi::kFilletConstant, 0, 0, nullptr,
                                          0, nullptr, 1, two, &status),
              S_FALSE);
    EXPECT_EQ(Document2()->FeatureFillet2(0, 0.001, hostapi::kFilletVariable, 0, 2, two, 0, nullptr, 0, nullptr, &status),
              S_FALSE);
    // A right-angled chamfer, and a vertex chamfer without a vertex.
    EXPECT_EQ(document->InsertFeatureChamfer(0.002, kPi / 2, 0), S_FALSE);
    CComPtr<IFeature> chamfer;
    EXPECT_EQ(Manager()->InsertFeatureChamfer(0, hostapi::kChamferVertex, 0, 0, 0, 0.001, 0.001, 0.001, &chamfer),
              S_FALSE);
    EXPECT_FALSE(chamfer);
    EXPECT_EQ(FeatureCount(), features);
    EXPECT_DOUBLE_EQ(Volume(), volume);
}

TEST_F(BlendTest, AFilletRefusedOnWallsWithNothingToMergeIsNotMadeAgainOnMergedWalls) {
    // Rounds of 5 cm on the block's upright edges do not fit. Where each wall is one face, the
    // kernel's refusal stands at once; where a wall is held as two faces on one plane, the
    // rounds are made once more on merged walls before the host refuses them.
    const auto refusedAfter = [&](const wchar_t* title, const kernel::Shape& block) {
        document.Release();
        auto opened = host.OpenPartFromShape(block, title);
        EXPECT_TRUE(opened) << opened.error().message;
        if (!opened) return 0UL;
        document = *opened;
        SelectVerticalEdges();
        const unsigned long before = kernel::detail::operationCounts().rehearsed;
        LONG result = -1;
        EXPECT_EQ(document->FeatureFillet(0.05, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_FALSE);
        EXPECT_EQ(result, 0);
        EXPECT_NE(Failure().find("could not be made"), std::string::npos) << Failure();
        return kernel::detail::operationCounts().rehearsed - before;
    };
    EXPECT_EQ(refusedAfter(L"whole walls", hosttest::box(0, 0, 0, kL, kW, kH)), 1UL);
    EXPECT_GT(refusedAfter(L"split walls", testsupport::blockWithSplitWalls(kL, kW, kH, 0.001)), 1UL);
}

TEST_F(BlendTest, FilletTheHostCannotMakeStaysInTheImportedBody) {
    // The block stands for a rebuilt stock whose rounds the host could not make: the failure is
    // listed, and the imported part's rounds come back as a last imported feature.
    const kernel::Shape imported = testsupport::filletedBlock(kL, kW, kH, 0.003);
    EXPECT_TRUE(host.CreationFailures(Title()).empty());
    SelectVerticalEdges();
    LONG result = -1;
    EXPECT_EQ(document->FeatureFillet(0.05, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_FALSE);
    const std::vector<std::string> failures = host.CreationFailures(Title());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].rfind("Fillet: ", 0), 0u) << failures[0];

    const LONG features = FeatureCount();
    auto kept = host.KeepUnmadeAsImported(Title(), imported);
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(kept->rfind(L"Imported", 0), 0u);
    EXPECT_EQ(FeatureCount(), features + 1);
    const std::vector<hoststandin::FeatureRecord> history = host.FeatureHistory(Title());
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().typeName, L"Imported");
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kernel::volume(imported).value(), 1e-9));

    // The part is the imported part now: nothing more is kept.
    auto again = host.KeepUnmadeAsImported(Title(), imported);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(FeatureCount(), features + 1);
}

TEST_F(BlendTest, MaterialTheFeaturesLeftOutIsAddedBack) {
    // An imported part larger than the rebuild (a boss the host could not make) gets the boss back.
    const kernel::Shape boss = testsupport::blockWithRectangularBoss(kL, kW, kH, 0.01, 0.01, 0.005);
    auto kept = host.KeepUnmadeAsImported(Title(), boss);
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_FALSE(kept->empty());
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kernel::volume(boss).value(), 1e-9));
}

}  // namespace
