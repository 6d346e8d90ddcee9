// Hole-wizard holes in a plate: legacy kinds and wizard families, blind, through all and up
// to next, far-side sinks, taps with their thread, checked against plates cut with
// OpenCASCADE's own cylinders and cones; further holes at points added to the placement sketch,
// a hole placed on a reference plane, the definition read and changed, and refused values.
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/ICosmeticThreadFeatureData.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/ISketch.h"
#include "tests/support/HoleFixtures.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kL = 0.1;
constexpr double kW = 0.06;
constexpr double kT = 0.01;
constexpr double kX = kL / 2;  // where the holes go: the middle of the top face
constexpr double kY = kW / 2;
const double kDrill = 118.0 * kPi / 180.0;

using Values = std::array<double, 14>;

/// The legacy values: the rest -1, as the recognisers leave them.
Values Legacy(std::initializer_list<double> leading) {
    Values values;
    values.fill(-1.0);
    std::size_t i = 0;
    for (double v : leading) values[i++] = v;
    return values;
}
/// The wizard values: the rest 0.
Values Wizard(std::initializer_list<double> leading) {
    Values values{};
    std::size_t i = 0;
    for (double v : leading) values[i++] = v;
    return values;
}

kernel::Shape Plate() { return hosttest::box(0, 0, 0, kL, kW, kT); }
/// The plate less the solids.
kernel::Shape PlateLess(std::initializer_list<kernel::Shape> tools) {
    kernel::Shape shape = Plate();
    for (const kernel::Shape& tool : tools) shape = hosttest::cutFrom(shape, tool);
    return shape;
}
/// A cylinder of the holes' axis from z0 to z1.
kernel::Shape Bore(double r, double z0, double z1) { return hosttest::cylinderZ(kX, kY, z0, r, z1 - z0); }

class HoleWizardTest : public hosttest::SolidFeatureTest {
protected:
    void SetUp() override { OpenPart(Plate(), L"holeplate"); }
    void OpenPart(const kernel::Shape& shape, const wchar_t* title) {
        auto opened = host.OpenPartFromShape(shape, title);
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        m_title = title;
    }
    void Reopen() {
        document.Release();
        ASSERT_TRUE(host.CloseDocument(m_title));
        SetUp();
    }
    HRESULT Hole(LONG generic, LONG end, const Values& v, CComPtr<IFeature>& made, LONG fastener = -1,
                 const wchar_t* size = L"") {
        return Manager()->HoleWizard(generic, 1, fastener, CComBSTR(size), static_cast<SHORT>(end), v[0], v[1], v[2],
                                     v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], &made);
    }
    /// Selects the top face at the hole's place and makes the hole there.
    HRESULT HoleOnTop(LONG generic, LONG end, const Values& v, CComPtr<IFeature>& made, LONG fastener = -1) {
        EXPECT_TRUE(SelectFaceByRay({kX, kY, 1.0}, {0, 0, -1}));
        return Hole(generic, end, v, made, fastener);
    }

    /// As the add-in does: selects the hole's placement sketch and opens it for editing.
    void EditPlacementSketch(IFeature* hole) {
        CComPtr<IFeature> sub;
        ASSERT_EQ(hole->GetFirstSubFeature(&sub), S_OK);
        CComPtr<IDispatch> object;
        ASSERT_EQ(sub->GetFeatureObject(&object), S_OK);
        CComQIPtr<IEntity> entity(object.p);
        ASSERT_TRUE(entity);
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(entity->Select(VARIANT_FALSE, 0, &selected), S_OK);
        ASSERT_EQ(document->EditSketch(), S_OK);
    }
    /// As the add-in does: edits the hole's placement sketch, adds points on the top face at
    /// each x along y, and closes the sketch.
    void AddPlacementPoints(IFeature* hole, const std::vector<double>& xs, double y = kY) {
        ASSERT_NO_FATAL_FAILURE(EditPlacementSketch(hole));
        for (double x : xs) SketchPoint({x, y, kT});
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }
    /// The open part closed and shape opened in its place.
    void OpenInstead(const kernel::Shape& shape, const wchar_t* title) {
        document.Release();
        host.CloseDocument(m_title);
        OpenPart(shape, title);
    }

    std::wstring m_title;
};

TEST_F(HoleWizardTest, EachKindAndEndConditionCutsTheHoleItsValuesDescribe) {
    const double r = 0.004;
    const double depth = 0.006;
    const double tip = r / std::tan(kDrill / 2);
    const double sink = 0.007;  // a 90 degree countersink of 14 mm
    struct Case {
        const char* name;
        LONG generic;
        LONG end;
        Values values;
        kernel::Shape expected;
    };
    const Case cases[] = {
        {"legacy simple, blind", hostapi::kHoleLegacy, hostapi::kHoleEndBlind, Legacy({2 * r, depth, 0}),
         testsupport::plateWithBlindHole(kL, kW, kT, r, depth)},
        {"legacy simple, through all", hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll, Legacy({2 * r, depth, 0}),
         testsupport::plateWithThroughHole(kL, kW, kT, r)},
        {"legacy drilled", hostapi::kHoleLegacy, hostapi::kHoleEndBlind, Legacy({2 * r, depth, 5, kDrill}),
         testsupport::plateWithDrilledHole(kL, kW, kT, r, depth)},
        {"legacy counterbored, through all", hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll,
         Legacy({2 * r, kT, 2, 0.012, 0.003}), testsupport::plateWithCounterboredHole(kL, kW, kT, r, 0.006, 0.003)},
        {"legacy countersunk, through all", hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll,
         Legacy({2 * r, kT, 3, kPi / 2, 2 * sink}),
         PlateLess({Bore(r, -0.001, kT + 0.001), hosttest::coneZ(kX, kY, kT - (sink - r), r, sink, sink - r),
                    Bore(sink, kT, kT + 0.001)})},
        {"legacy tapered", hostapi::kHoleLegacy, hostapi::kHoleEndBlind, Legacy({0.006, 0.008, 1, 0.010}),
         PlateLess({hosttest::coneZ(kX, kY, kT - 0.008, 0.003, 0.005, 0.008), Bore(0.005, kT, kT + 0.001)})},
        {"wizard counterbore, through all", hostapi::kHoleCounterBore, hostapi::kHoleEndThroughAll,
         Wizard({2 * r, kT, 0.012, 0.003}), testsupport::plateWithCounterboredHole(kL, kW, kT, r, 0.006, 0.003)},
        {"wizard countersink, through all", hostapi::kHoleCounterSink, hostapi::kHoleEndThroughAll,
         Wizard({2 * r, kT, 2 * sink, kPi / 2}),
         PlateLess({Bore(r, -0.001, kT + 0.001), hosttest::coneZ(kX, kY, kT - (sink - r), r, sink, sink - r),
                    Bore(sink, kT, kT + 0.001)})},
        {"wizard hole with a drill point", hostapi::kHolePlain, hostapi::kHoleEndBlind, Wizard({2 * r, depth, 1, kDrill}),
         testsupport::plateWithDrilledHole(kL, kW, kT, r, depth)},
        {"wizard hole with a far-side sink", hostapi::kHolePlain, hostapi::kHoleEndThroughAll,
         Wizard({2 * r, kT, 1, kPi, 0, 0, 0.012, kPi / 2}),
         PlateLess({Bore(r, -0.001, kT + 0.001), hosttest::coneZ(kX, kY, 0.0, 0.006, r, 0.002),
                    Bore(0.006, -0.001, 0.0)})},
        {"legacy counterdrilled drilled", hostapi::kHoleLegacy, hostapi::kHoleEndBlind,
         Legacy({2 * r, depth, 9, 0.012, 0.002, kDrill, kPi / 2}),
         PlateLess({Bore(0.006, kT - 0.002, kT + 0.001), hosttest::coneZ(kX, kY, kT - 0.004, r, 0.006, 0.002),
                    Bore(r, kT - depth, kT), hosttest::coneZ(kX, kY, kT - depth - tip, 0.0, r, tip)})},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) Reopen();
        first = false;
        CComPtr<IFeature> hole;
        ASSERT_EQ(HoleOnTop(c.generic, c.end, c.values, hole), S_OK) << Failure();
        ASSERT_TRUE(hole);
        EXPECT_EQ(hosttest::FeatureTypeName(hole), hostapi::kTypeHoleWizard);
        EXPECT_TRUE(BodyMatches(c.expected));
    }
}

TEST_F(HoleWizardTest, TapCutsItsDrillAndCarriesItsThreadAsASubFeature) {
    CComPtr<IFeature> tap;
    const Values values = Wizard({0.0068, 0.008, 0.006, 0, 0, 0, 0, kDrill});
    ASSERT_EQ(HoleOnTop(hostapi::kHoleTap, hostapi::kHoleEndBlind, values, tap, 33), S_OK) << Failure();
    EXPECT_TRUE(BodyMatches(testsupport::plateWithDrilledHole(kL, kW, kT, 0.0034, 0.008)));
    // The placement sketch first, then the cosmetic thread.
    CComPtr<IFeature> sketch;
    ASSERT_EQ(tap->GetFirstSubFeature(&sketch), S_OK);
    EXPECT_EQ(hosttest::FeatureTypeName(sketch), hostapi::kTypeSketch);
    CComPtr<IFeature> thread;
    ASSERT_EQ(sketch->GetNextSubFeature(&thread), S_OK);
    EXPECT_EQ(hosttest::FeatureTypeName(thread), hostapi::kTypeCosmeticThread);

    auto data = DataOf<IHoleWizardFeatureData>(tap);
    ASSERT_TRUE(data);
    LONG type = -1;
    data->GetType(&type);
    EXPECT_EQ(type, 33);
    double threadDepth = 0.0;
    ASSERT_EQ(data->GetThreadDepth(&threadDepth), S_OK);
    EXPECT_DOUBLE_EQ(threadDepth, 0.006);
    double bore = -7.0;
    EXPECT_EQ(data->GetCounterBoreDiameter(&bore), S_FALSE);  // a tap has none: the output stays
    EXPECT_DOUBLE_EQ(bore, -7.0);
}

TEST_F(HoleWizardTest, ATapOnA3DSketchCarriesItsThreadAfterTheSketch) {
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    CComPtr<ISketchPoint> point;
    ASSERT_EQ(document->CreateSketchPoint(kX, kY, kT, &point), S_OK);
    ASSERT_EQ(document->Insert3DSketch(), S_OK);
    ASSERT_TRUE(SelectByName(L"3DSketch1", hostapi::kSelectNameSketch));
    CComPtr<IFeature> tap;
    const Values values = Wizard({0.0068, 0.008, 0.006, 0, 0, 0, 0, kDrill, 1});
    ASSERT_EQ(Hole(hostapi::kHoleTap, hostapi::kHoleEndBlind, values, tap, 33, L"M8"), S_OK) << Failure();
    EXPECT_TRUE(BodyMatches(testsupport::plateWithDrilledHole(kL, kW, kT, 0.0034, 0.008)));
    // The 3-D sketch first, then the thread, then nothing.
    CComPtr<IFeature> sketch;
    ASSERT_EQ(tap->GetFirstSubFeature(&sketch), S_OK);
    EXPECT_EQ(hosttest::FeatureName(sketch), L"3DSketch1");
    CComPtr<IFeature> thread;
    ASSERT_EQ(sketch->GetNextSubFeature(&thread), S_OK);
    ASSERT_EQ(hosttest::FeatureTypeName(thread), hostapi::kTypeCosmeticThread);
    CComPtr<IFeature> after;
    EXPECT_EQ(thread->GetNextSubFeature(&after), S_FALSE);
    EXPECT_FALSE(after);
    auto data = DataOf<ICosmeticThreadFeatureData>(thread);
    ASSERT_TRUE(data);
    double diameter = 0, length = 0;
    LONG apply = -1;
    CComBSTR size;
    data->GetDiameter(&diameter);
    data->GetLength(&length);
    data->GetApplyThread(&apply);
    data->GetSize(&size);
    EXPECT_DOUBLE_EQ(diameter, 0.0068);
    EXPECT_DOUBLE_EQ(length, 0.006);
    EXPECT_EQ(apply, 1);
    EXPECT_EQ(size.ToWString(), L"M8");
    // The thread lies on the circle where the hole enters the top.
    SHORT granted = 0;
    ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
    CComPtr<IDispatch> edgeObject;
    EXPECT_EQ(data->GetEdge(&edgeObject), S_OK);
    data->ReleaseSelectionAccess();
    CComQIPtr<IEdge> edge(edgeObject);
    ASSERT_TRUE(edge);
    CComPtr<ICurve> curve;
    ASSERT_EQ(edge->GetCurve(&curve), S_OK);
    double circle[7] = {};
    ASSERT_EQ(curve->GetCircleParameters(circle), S_OK);
    EXPECT_NEAR(circle[0], kX, 1e-9);
    EXPECT_NEAR(circle[1], kY, 1e-9);
    EXPECT_NEAR(circle[2], kT, 1e-9);
    EXPECT_NEAR(circle[6], 0.0034, 1e-9);
}

TEST_F(HoleWizardTest, UpToNextStopsWhereTheHoleComesOutAndThroughAllGoesOn) {
    // A block with a closed cavity in its middle: up to next ends in the cavity.
    const kernel::Shape cavity = hosttest::box(0.03, 0.02, 0.004, 0.04, 0.02, 0.002);
    const kernel::Shape block = hosttest::cutFrom(Plate(), cavity);
    for (const LONG end : {hostapi::kHoleEndUpToNext, hostapi::kHoleEndThroughAll}) {
        SCOPED_TRACE(end == hostapi::kHoleEndUpToNext ? "up to next" : "through all");
        OpenInstead(block, end == hostapi::kHoleEndUpToNext ? L"cavity-next" : L"cavity-all");
        CComPtr<IFeature> hole;
        ASSERT_EQ(HoleOnTop(hostapi::kHoleLegacy, end, Legacy({0.006, 0.001, 0}), hole), S_OK) << Failure();
        const kernel::Shape upper = Bore(0.003, 0.005, kT + 0.001);
        const kernel::Shape lower = Bore(0.003, -0.001, 0.005);
        EXPECT_TRUE(BodyMatches(end == hostapi::kHoleEndUpToNext ? hosttest::cutFrom(block, upper)
                                                                 : hosttest::cutFrom(hosttest::cutFrom(block, upper), lower)));
    }
}

TEST_F(HoleWizardTest, PointsAddedToThePlacementSketchGiveFurtherHoles) {
    CComPtr<IFeature> hole;
    ASSERT_EQ(HoleOnTop(hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll, Legacy({0.006, kT, 0}), hole), S_OK)
        << Failure();
    ASSERT_NO_FATAL_FAILURE(AddPlacementPoints(hole, {0.02, 0.08}));
    const auto at = [](double x) { return hosttest::cylinderZ(x, kY, -0.001, 0.003, kT + 0.002); };
    EXPECT_TRUE(BodyMatches(PlateLess({at(kX), at(0.02), at(0.08)})));

    auto data = DataOf<IHoleWizardFeatureData>(hole);
    LONG count = 0;
    data->GetSketchPointCount(&count);
    EXPECT_EQ(count, 3);
    CComVariant points;
    ASSERT_EQ(data->GetSketchPoints(&points), S_OK);
    EXPECT_EQ(points.vt, VT_ARRAY | VT_R8);

    // A bigger diameter through the definition widens all three; suppressing gives the plate back.
    ASSERT_EQ(data->SetDiameter(0.008), S_OK);
    ASSERT_TRUE(Modify(hole, data));
    const auto wider = [](double x) { return hosttest::cylinderZ(x, kY, -0.001, 0.004, kT + 0.002); };
    EXPECT_TRUE(BodyMatches(PlateLess({wider(kX), wider(0.02), wider(0.08)})));
    const double drilled = Volume();
    ASSERT_TRUE(Suppress(hole, hostapi::kSuppress));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), kL * kW * kT, 1e-12));
    ASSERT_TRUE(Suppress(hole, hostapi::kUnsuppress));
    EXPECT_DOUBLE_EQ(Volume(), drilled);
}

TEST_F(HoleWizardTest, PointsOfOneHoleStopEachWhereItsOwnWayComesOut) {
    // A closed cavity under the first point only: up to next, that hole stops in the cavity
    // while the holes of the points beside it go through; alike holes are made once and moved.
    const kernel::Shape cavity = hosttest::box(0.04, 0.02, 0.004, 0.02, 0.02, 0.002);
    const kernel::Shape block = hosttest::cutFrom(Plate(), cavity);
    OpenInstead(block, L"cavity-points");
    CComPtr<IFeature> hole;
    ASSERT_EQ(HoleOnTop(hostapi::kHoleLegacy, hostapi::kHoleEndUpToNext, Legacy({0.006, 0.001, 0}), hole), S_OK)
        << Failure();
    ASSERT_NO_FATAL_FAILURE(AddPlacementPoints(hole, {0.015, 0.085}));
    const auto through = [](double x) { return hosttest::cylinderZ(x, kY, -0.001, 0.003, kT + 0.002); };
    kernel::Shape expected = hosttest::cutFrom(block, Bore(0.003, 0.005, kT + 0.001));
    expected = hosttest::cutFrom(hosttest::cutFrom(expected, through(0.015)), through(0.085));
    EXPECT_TRUE(BodyMatches(expected));
}

TEST_F(HoleWizardTest, ClosingAnEditedPlacementSketchRebuildsTheHolesFromTheEditedOneOn) {
    // Two holes, then points added to the placement sketch of one of them: closing the sketch
    // makes the part again from that hole on, the holes after it included.
    struct Case {
        const char* name;
        int edited;  // which hole's sketch gets the points
        std::vector<double> added;
    };
    const Case cases[] = {
        {"the last hole", 1, {0.08}},
        {"the first hole, a hole after it", 0, {0.02, 0.08}},
    };
    const auto at = [](double x, double y) { return hosttest::cylinderZ(x, y, -0.001, 0.003, kT + 0.002); };
    const double secondY = kY / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        CComPtr<IFeature> holes[2];
        ASSERT_EQ(HoleOnTop(hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll, Legacy({0.006, kT, 0}), holes[0]), S_OK)
            << Failure();
        ASSERT_TRUE(SelectFaceByRay({0.03, secondY, 1.0}, {0, 0, -1}));
        ASSERT_EQ(Hole(hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll, Legacy({0.006, kT, 0}), holes[1]), S_OK)
            << Failure();
        const double y = c.edited == 0 ? kY : secondY;
        ASSERT_NO_FATAL_FAILURE(AddPlacementPoints(holes[c.edited], c.added, y));
        std::vector<kernel::Shape> bores{at(kX, kY), at(0.03, secondY)};
        for (double x : c.added) bores.push_back(at(x, y));
        kernel::Shape expected = Plate();
        for (const kernel::Shape& bore : bores) expected = hosttest::cutFrom(expected, bore);
        EXPECT_TRUE(BodyMatches(expected));
        for (const auto& hole : holes) {
            LONG error = -1;
            ASSERT_EQ(hole->GetErrorCode(&error), S_OK);
            EXPECT_EQ(error, 0);
        }
        // The part stands as a rebuild of the whole history makes it: a forced rebuild keeps it.
        const double closed = Volume();
        const LONG closedFaces = FaceCount();
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        ASSERT_EQ(document->ForceRebuild(0, &rebuilt), S_OK);
        EXPECT_EQ(rebuilt, VARIANT_TRUE);
        EXPECT_DOUBLE_EQ(Volume(), closed);
        // Suppressing the edited hole takes all of its holes away, and only those.
        ASSERT_TRUE(Suppress(holes[c.edited], hostapi::kSuppress));
        kernel::Shape rest = Plate();
        rest = hosttest::cutFrom(rest, c.edited == 0 ? at(0.03, secondY) : at(kX, kY));
        EXPECT_TRUE(BodyMatches(rest));
        // Back again through a replay of the whole history: the part closing the sketch made.
        ASSERT_TRUE(Suppress(holes[c.edited], hostapi::kUnsuppress));
        EXPECT_DOUBLE_EQ(Volume(), closed);
        EXPECT_EQ(FaceCount(), closedFaces);
    }
}

TEST_F(HoleWizardTest, AForcedRebuildMakesWhatChangedSinceThePartWasLastBuilt) {
    CComPtr<IFeature> hole;
    ASSERT_EQ(HoleOnTop(hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll, Legacy({0.006, kT, 0}), hole), S_OK)
        << Failure();
    CComPtr<IFeature> sub;
    ASSERT_EQ(hole->GetFirstSubFeature(&sub), S_OK);
    CComPtr<IDispatch> object;
    ASSERT_EQ(sub->GetFeatureObject(&object), S_OK);
    CComQIPtr<IEntity> entity(object.p);
    ASSERT_TRUE(entity);
    const auto editSketch = [&] {
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(entity->Select(VARIANT_FALSE, 0, &selected), S_OK);
        ASSERT_EQ(document->EditSketch(), S_OK);
    };
    const auto at = [](double x) { return hosttest::cylinderZ(x, kY, -0.001, 0.003, kT + 0.002); };
    // Closing the sketch rebuilt the part; the forced rebuild straight after leaves it so.
    editSketch();
    SketchPoint({0.02, kY, kT});
    ASSERT_EQ(document->InsertSketch(), S_OK);
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(0, &rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    EXPECT_TRUE(BodyMatches(PlateLess({at(kX), at(0.02)})));
    // A point added since, with the sketch still open, is made by the forced rebuild.
    editSketch();
    SketchPoint({0.08, kY, kT});
    rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(0, &rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    EXPECT_TRUE(BodyMatches(PlateLess({at(kX), at(0.02), at(0.08)})));
}

TEST_F(HoleWizardTest, HoleOnAPlaneAboveThePlateRunsDownFromThePlane) {
    const double first[3] = {0, 0, kT + 0.002};
    const double second[3] = {1, 0, kT + 0.002};
    const double third[3] = {0, 1, kT + 0.002};
    CComPtr<IFeature> plane;
    ASSERT_EQ(document->CreatePlaneThroughPoints(first, second, third, 0, &plane), S_OK);
    const std::wstring name = hosttest::FeatureName(plane);
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(document->SelectByID(CComBSTR(name.c_str()), CComBSTR(L"PLANE"), kX, kY, kT + 0.002, VARIANT_FALSE, 0,
                                   &selected),
              S_OK);
    ASSERT_EQ(selected, VARIANT_TRUE);
    const Values v = Legacy({0.006, 0.006, 0});
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager()->HoleWizard3(hostapi::kHoleLegacy, -1, -1, CComBSTR(L""), hostapi::kHoleEndBlind, v[0], v[1],
                                     v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], nullptr,
                                     0, 0, 0, 0, 0, 0, &hole),
              S_OK)
        << Failure();
    // Six millimetres from the plane, two of them above the plate.
    EXPECT_TRUE(BodyMatches(testsupport::plateWithBlindHole(kL, kW, kT, 0.003, 0.004)));
    CComVariant parents;
    hole->GetParents(&parents);
    std::vector<std::wstring> names;
    for (const auto& parent : hosttest::Elements<IFeature>(parents)) names.push_back(hosttest::FeatureName(parent));
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
}

TEST_F(HoleWizardTest, HoleOnAPlaneWithMaterialOnBothSidesRunsAlongItsNormalUnlessReversed) {
    // A plane through the axis of a bore along x, its normal up: material above and below it.
    constexpr double L = 0.04, W = 0.02, H = 0.03, bore = 0.00275, at = 0.015, drill = 0.00175, x = 0.02;
    const kernel::Shape bored = testsupport::blockWithDrillingsIntoBore(L, W, H, bore, at, 0.0, drill, at, {});
    struct Case {
        const char* name;
        SHORT reverse;
        kernel::Shape expected;
    };
    const Case cases[] = {
        {"along the normal", 0, testsupport::blockWithDrillingsIntoBore(L, W, H, bore, at, 0.0, drill, at, {x})},
        {"reversed", 1, hosttest::cutFrom(bored, hosttest::cylinderZ(x, W / 2, -0.001, drill, at + 0.001))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.Release();
        ASSERT_TRUE(host.CloseDocument(m_title));
        OpenPart(bored, L"boredblock");
        const double first[3] = {0, 0, at};
        const double second[3] = {1, 0, at};
        const double third[3] = {0, 1, at};
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneThroughPoints(first, second, third, 0, &plane), S_OK);
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(document->SelectByID(CComBSTR(hosttest::FeatureName(plane).c_str()), CComBSTR(L"PLANE"), x, W / 2, at,
                                       VARIANT_FALSE, 0, &selected),
                  S_OK);
        ASSERT_EQ(selected, VARIANT_TRUE);
        const Values v = Legacy({2 * drill, H, 0});
        CComPtr<IFeature> hole;
        ASSERT_EQ(Manager()->HoleWizard3(hostapi::kHoleLegacy, -1, -1, CComBSTR(L""), hostapi::kHoleEndThroughAll, v[0],
                                         v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
                                         nullptr, c.reverse, 0, 0, 0, 0, 0, &hole),
                  S_OK)
            << Failure();
        // The fixed integration of the volume is off by some 1e-7 on faces bounded by the
        // B-splines where drilling and bore meet; the other way round would be off by 2 %.
        EXPECT_TRUE(BodyMatches(c.expected, 1e-6));
    }
}

TEST_F(HoleWizardTest, ValuesAndPlacementsThatMakeNoHoleAreRefused) {
    struct Case {
        const char* name;
        bool select;
        LONG generic;
        LONG end;
        Values values;
    };
    const Case cases[] = {
        {"nothing selected", false, hostapi::kHoleLegacy, 0, Legacy({0.006, 0.005, 0})},
        {"unknown generic type", true, 7, 0, Legacy({0.006, 0.005, 0})},
        {"unknown end condition", true, hostapi::kHoleLegacy, 4, Legacy({0.006, 0.005, 0})},
        {"unknown legacy kind", true, hostapi::kHoleLegacy, 0, Legacy({0.006, 0.005, 12})},
        {"no diameter", true, hostapi::kHoleLegacy, 0, Legacy({0.0, 0.005, 0})},
        {"not a number", true, hostapi::kHolePlain, 0, Wizard({0.006, std::nan("")})},
        {"a bore deeper than the hole", true, hostapi::kHoleLegacy, 0, Legacy({0.006, 0.004, 2, 0.01, 0.005})},
    };
    const LONG features = FeatureCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->ClearSelection(hostapi::kClearWholeSelection);
        if (c.select) { ASSERT_TRUE(SelectFaceByRay({kX, kY, 1.0}, {0, 0, -1})); }
        CComPtr<IFeature> hole;
        EXPECT_EQ(Hole(c.generic, c.end, c.values, hole), S_FALSE);
        EXPECT_FALSE(hole);
        EXPECT_FALSE(Failure().empty());
        EXPECT_EQ(FeatureCount(), features);
    }
}

TEST_F(HoleWizardTest, HoleOnTheWallOfAHoleRunsIntoTheMaterialAgainstTheWallsNormal) {
    CComPtr<IFeature> hole;
    ASSERT_EQ(HoleOnTop(hostapi::kHoleLegacy, hostapi::kHoleEndThroughAll, Legacy({0.006, kT, 0}), hole), S_OK);
    ASSERT_TRUE(SelectFaceByRay({kX, kY, kT / 2}, {1, 0, 0}));
    CComPtr<IFeature> second;
    ASSERT_EQ(Hole(hostapi::kHoleLegacy, 0, Legacy({0.002, 0.001, 0}), second), S_OK) << Failure();
    // Radially out along x into the plate, 1 mm deep from where the ray met the wall: it takes
    // a 2 mm cylinder 1 mm long and, at most, what lies between the wall's curve and the plane
    // touching it (1 mm the other way it would meet nothing but the first hole).
    const double R = 0.003, r = 0.001, depth = 0.001;
    const double drilled = kernel::volume(PlateLess({Bore(R, -0.001, kT + 0.001)})).value() - Volume();
    EXPECT_GT(drilled, kPi * r * r * depth);
    EXPECT_LT(drilled, kPi * r * r * (depth + R - std::sqrt(R * R - r * r)));
}

}  // namespace
