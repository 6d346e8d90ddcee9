// Sheet metal: base flanges from open runs of lines (the thickness to either side, the corner
// bent) and from closed profiles, checked against their volumes and faces; the conversion of a
// bent sheet with its bends and bend lines as the feature walk reads them; edge flanges, folded
// and rolled hems, a sketched bend that keeps its definition and bends the sheet; miter
// flanges carried along one edge or round a corner, against the plate they were made from; and
// the refusals of each.
#include "platform/host/tests/KindTestSupport.h"
#include "platform/kernel/Primitives.h"
#include "tests/support/FormFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <gp_Ax2.hxx>

#include <array>
#include <cmath>
#include <numbers>

using hosttest::BodyFacts;
using hosttest::DefinitionOf;
using hosttest::FeatureNamed;
using hosttest::FeatureTypeName;
using hosttest::SelectNamed;
using testsupport::Point3;

namespace {

constexpr double kPi = std::numbers::pi;

class BaseFlangeTest : public hosttest::FeatureTest {
protected:
    static constexpr double kA = 0.04;      // the first leg's run
    static constexpr double kB = 0.03;      // the second leg's run
    static constexpr double kT = 0.002;     // thickness
    static constexpr double kR = 0.003;     // inner bend radius
    static constexpr double kDepth = 0.05;

    void SetUp() override {
        document = host.NewDocument(hostapi::kDocumentPart, L"sheet");
        ASSERT_TRUE(document);
    }
    /// A sketch on the front plane (its coordinates the model's) with the L of two lines.
    void LSketch() {
        ASSERT_TRUE(SelectNamed(document, L"Front Plane", hostapi::kSelectNamePlane, 0, false));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({0, 0, 0}, {kA, 0, 0});
        Line({kA, 0, 0}, {kA, kB, 0});
    }
    HRESULT Flange(double thickness, SHORT reverse, double radius = kR, double depth = kDepth) {
        return document->InsertSheetMetalBaseFlange(thickness, reverse, radius, depth, 0.0, 0, 0, 0, 1);
    }
    static double BendArea(double radius, double thickness) {
        return kPi / 4 * ((radius + thickness) * (radius + thickness) - radius * radius);
    }
};

TEST_F(BaseFlangeTest, OpenRunOfLinesIsThickenedAndBentAtItsCorner) {
    struct Case {
        const char* name;
        SHORT reverse;
        double straight;  // the length of straight sheet the two legs keep
    };
    // To the left of the run the thickness lies inside the bend, which the run goes round outside.
    const Case cases[] = {{"inside the bend", 0, kA + kB - 2 * (kR + kT)}, {"outside the bend", 1, kA + kB - 2 * kR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LSketch();
        ASSERT_EQ(Flange(kT, c.reverse), S_OK) << Failure();
        const testsupport::SolidFacts facts = BodyFacts(document);
        EXPECT_TRUE(testsupport::relativelyNear(facts.volume, kDepth * (c.straight * kT + BendArea(kR, kT)), 1e-9));
        // Two sides of each leg and of the bend, two end caps, top and bottom.
        EXPECT_EQ(facts.faces, 10);
        EXPECT_TRUE(facts.valid);
    }
    const auto history = host.FeatureHistory(Title());
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(history[history.size() - 3].typeName, hostapi::kTypeSheetMetal);
    EXPECT_EQ(history[history.size() - 2].typeName, hostapi::kTypeBaseFlange);
    EXPECT_EQ(history[history.size() - 2].name, L"Base-Flange1");
    EXPECT_EQ(history.back().typeName, hostapi::kTypeFlatPattern);
    EXPECT_TRUE(history.back().suppressed);
}

TEST_F(BaseFlangeTest, BaseFlangeDefinitionChangesAndSuppressionRebuildTheSheet) {
    LSketch();
    ASSERT_EQ(Flange(kT, 0), S_OK) << Failure();
    CComPtr<IFeature> flange = FeatureNamed(document, L"Base-Flange1");
    CComPtr<IBaseFlangeFeatureData> data = DefinitionOf<IBaseFlangeFeatureData>(flange);
    ASSERT_TRUE(data);
    double thickness = 0.0;
    data->GetThickness(&thickness);
    EXPECT_DOUBLE_EQ(thickness, kT);
    data->SetThickness(2 * kT);
    ASSERT_TRUE(hosttest::Modify(flange, data, document)) << Failure();
    EXPECT_TRUE(testsupport::relativelyNear(
        Volume(), kDepth * ((kA + kB - 2 * (kR + 2 * kT)) * 2 * kT + BendArea(kR, 2 * kT)), 1e-9));
    // A bend too wide for its legs is refused and the flange stays as it was.
    const double before = Volume();
    data->SetBendRadius(kA);
    EXPECT_FALSE(hosttest::Modify(flange, data, document));
    EXPECT_EQ(Volume(), before);

    ASSERT_TRUE(host.SetFeatureSuppressed(Title(), L"Base-Flange1", true));
    EXPECT_EQ(hosttest::BodyCount(document), 0);
    ASSERT_TRUE(host.SetFeatureSuppressed(Title(), L"Base-Flange1", false));
    EXPECT_EQ(Volume(), before);
    EXPECT_EQ(host.FeatureHistory(Title())[static_cast<std::size_t>(FeatureCount() - 2)].parents,
              (std::vector<std::wstring>{L"Sketch1", L"Sheet-Metal1"}));
}

TEST_F(BaseFlangeTest, ClosedProfileMakesAPlateOfTheThickness) {
    ASSERT_TRUE(SelectNamed(document, L"Front Plane", hostapi::kSelectNamePlane, 0, false));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Rectangle(0, 0, 0.05, 0.03, 0);
    ASSERT_EQ(Flange(0.004, 0, 0.0, 0.01), S_OK) << Failure();
    const kernel::Shape plate = testsupport::referenceBox({0, 0, 0}, {0.05, 0.03, 0.004});
    EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), testsupport::factsOf(plate)));
}

TEST_F(BaseFlangeTest, BaseFlangesThatCannotBeMadeAreRefused) {
    struct Case {
        const char* name;
        double thickness;
        double radius;
        double depth;
        bool arc;
        const char* reason;
    };
    const Case cases[] = {{"no thickness", 0.0, kR, kDepth, false, "thickness must be positive"},
                          {"a negative radius", kT, -kR, kDepth, false, "cannot be negative"},
                          {"no depth", kT, kR, 0.0, false, "depth must be positive"},
                          {"legs too short for the bend", kT, 0.05, kDepth, false, "too short"},
                          {"an arc in the run", kT, kR, kDepth, true, "run of lines"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        LSketch();
        if (c.arc) Arc({kA, kB + 0.01, 0}, {kA, kB, 0}, {kA - 0.01, kB + 0.01, 0}, -1);
        const LONG before = FeatureCount();
        EXPECT_EQ(Flange(c.thickness, 0, c.radius, c.depth), S_FALSE);
        EXPECT_NE(Failure().find(c.reason), std::string::npos) << Failure();
        EXPECT_EQ(FeatureCount(), before);
    }
}

// ---- conversion and the features of a sheet-metal part ----------------------------------------------

class SheetMetalPartTest : public hosttest::FeatureTest {
protected:
    static constexpr double kLength = 0.05;
    static constexpr double kHeight = 0.03;
    static constexpr double kDepth = 0.02;
    static constexpr double kT = 0.002;
    static constexpr double kR = 0.004;

    void SetUp() override {
        sheet = testsupport::bentSheet(kLength, kHeight, kDepth, kT, kR);
        auto opened = host.OpenPartFromShape(sheet, L"bent");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    /// The outer face of the floor leg, picked from below.
    bool SelectFloor() {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(0.01, -1.0, kDepth / 2, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        return selected != VARIANT_FALSE;
    }
    SHORT Convert() {
        CComQIPtr<IPartDoc> part(document);
        SHORT converted = -1;
        EXPECT_EQ(part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
        return converted;
    }
    bool SelectEdgeAt(const Point3& p, bool append = false) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), p[0], p[1], p[2], append ? VARIANT_TRUE : VARIANT_FALSE,
                             0, &selected);
        return selected != VARIANT_FALSE;
    }
    /// A square edge flange on the top edge, standing on its inner sharp (position 2), its
    /// profile the wall's outline reach long across the sheet's depth with the rectangles inside
    /// it: each {from, z0, to, z1}, from and to along the wall from the edge.
    HRESULT FlangeOnTopEdge(double reach, double radius, const std::vector<std::array<double, 4>>& loops,
                            CComPtr<IFeature>& flange) {
        if (!SelectEdgeAt({kLength, kHeight, kDepth / 2})) return E_FAIL;
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        CComPtr<IDispatch> edge;
        CComPtr<ISketch> sketch;
        if (!selection || selection->GetSelectedObject(1, &edge) != S_OK ||
            document->CreateEdgeFlangeSketch(kPi / 2, 0, &sketch) != S_OK || document->EditSketch() != S_OK)
            return E_FAIL;
        WallRectangle({0.0, 0.0, reach, kDepth});
        for (const auto& loop : loops) WallRectangle(loop);
        if (document->InsertSketch2(VARIANT_TRUE) != S_OK) return E_FAIL;
        return document->InsertSheetMetalEdgeFlange(edge, sketch, 16, kPi / 2, radius, 2, 0.0, 2, 0.5, 0.01, 0.01,
                                                    &flange);
    }
    /// In the edge flange's sketch, the plane y = height.
    void WallRectangle(const std::array<double, 4>& r) {
        const double x0 = kLength + r[0], x1 = kLength + r[2];
        Line({x0, kHeight, r[1]}, {x1, kHeight, r[1]});
        Line({x1, kHeight, r[1]}, {x1, kHeight, r[3]});
        Line({x1, kHeight, r[3]}, {x0, kHeight, r[3]});
        Line({x0, kHeight, r[3]}, {x0, kHeight, r[1]});
    }
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }

    kernel::Shape sheet;
};

TEST_F(SheetMetalPartTest, ConversionFindsTheSheetAndItsBendAndLeavesTheSolid) {
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1) << Failure();
    EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), testsupport::factsOf(sheet)));

    // The walk the add-in makes: "SheetMetal", "FlattenBends" with its bend-line sketch and
    // bends, "ProcessBends".
    std::vector<std::wstring> types;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    CComPtr<IFeature> flatten, sheetMetal;
    while (feature) {
        types.push_back(FeatureTypeName(feature));
        if (types.back() == hostapi::kTypeFlattenBends) flatten = feature;
        if (types.back() == hostapi::kTypeSheetMetal) sheetMetal = feature;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(types.end() - 3, types.end()),
              (std::vector<std::wstring>{hostapi::kTypeSheetMetal, hostapi::kTypeFlattenBends,
                                         hostapi::kTypeProcessBends}));
    CComPtr<ISheetMetalFeatureData> sheetData = DefinitionOf<ISheetMetalFeatureData>(sheetMetal);
    ASSERT_TRUE(sheetData);
    SHORT granted = 0;
    EXPECT_EQ(sheetData->AccessSelections(document, nullptr, &granted), S_OK);
    EXPECT_EQ(granted, 1);
    double thickness = 0.0, radius = 0.0;
    sheetData->GetThickness(&thickness);
    sheetData->GetBendRadius(&radius);
    EXPECT_NEAR(thickness, kT, 1e-12);
    EXPECT_NEAR(radius, kR, 1e-12);
    CComPtr<IDispatch> fixed;
    ASSERT_EQ(sheetData->GetFixedFace(&fixed), S_OK);
    CComQIPtr<IFace2> fixedFace(fixed.p);
    ASSERT_TRUE(fixedFace);
    double normal[3] = {};
    fixedFace->GetNormal(normal);
    EXPECT_NEAR(normal[1], -1.0, 1e-12);
    sheetData->ReleaseSelectionAccess();

    ASSERT_TRUE(flatten);
    EXPECT_EQ(hosttest::SubFeatureNames(flatten), (std::vector<std::wstring>{L"Bend-Lines1", L"Bend1"}));
    CComPtr<IFeature> lines;
    flatten->GetFirstSubFeature(&lines);
    CComQIPtr<ISketch> lineSketch(lines.p);
    ASSERT_TRUE(lineSketch);
    LONG count = 0;
    lineSketch->GetLineCount(1, &count);
    EXPECT_EQ(count, 1);
    CComVariant values;
    ASSERT_EQ(lineSketch->GetLines(1, &values), S_OK);
    ASSERT_EQ(values.vt, VT_ARRAY | VT_R8);
    std::vector<double> line;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(values.parray, 1, &lower);
    SafeArrayGetUBound(values.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
        double value = 0.0;
        SafeArrayGetElement(values.parray, &i, &value);
        line.push_back(value);
    }
    ASSERT_EQ(line.size(), 12u);
    EXPECT_NEAR(line[4], kDepth, 1e-12);  // the bend's length, along z

    CComPtr<IFeature> bend;
    lines->GetNextSubFeature(&bend);
    ASSERT_TRUE(bend);
    EXPECT_EQ(FeatureTypeName(bend), hostapi::kTypeOneBend);
    CComPtr<IOneBendFeatureData> bendData = DefinitionOf<IOneBendFeatureData>(bend);
    ASSERT_TRUE(bendData);
    double angle = 0.0;
    bendData->GetBendAngle(&angle);
    bendData->GetBendRadius(&radius);
    EXPECT_NEAR(angle, kPi / 2, 1e-9);
    EXPECT_NEAR(radius, kR, 1e-12);
    SHORT direction = -1;
    bendData->GetBendDirection(&direction);
    EXPECT_EQ(direction, 0);  // the bend turns away from the fixed face's normal
    LONG order = 0;
    bendData->GetBendOrder(&order);
    EXPECT_EQ(order, 1);
}

TEST_F(SheetMetalPartTest, ConversionIsRefusedWithoutAFixedFaceOrASecondTime) {
    document->ClearSelection(hostapi::kClearWholeSelection);
    const LONG before = FeatureCount();
    EXPECT_EQ(Convert(), 0);
    EXPECT_NE(Failure().find("planar face"), std::string::npos) << Failure();
    // The bend's cylinder is no face to keep fixed.
    VARIANT_BOOL selected = VARIANT_FALSE;
    const double inner = kR * std::sqrt(0.5);
    document->SelectByRay(kLength - kR - kT + inner * 0.5, kR + kT - inner * 0.5, kDepth / 2, 1, -1, 0, 0.0,
                          hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    EXPECT_EQ(Convert(), 0);
    EXPECT_EQ(FeatureCount(), before);
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1);
    ASSERT_TRUE(SelectFloor());
    EXPECT_EQ(Convert(), 0);
    EXPECT_NE(Failure().find("sheet metal already"), std::string::npos);
}

TEST_F(SheetMetalPartTest, DeletingTheSheetMetalTakesTheConversionWithIt) {
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1);
    const LONG converted = FeatureCount();
    ASSERT_TRUE(SelectNamed(document, L"Sheet-Metal1", hostapi::kSelectNameBodyFeature, 0, false));
    VARIANT_BOOL deleted = VARIANT_FALSE;
    ASSERT_EQ(document->DeleteSelection(0, &deleted), S_OK);
    EXPECT_EQ(FeatureCount(), converted - 3);
    EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), testsupport::factsOf(sheet)));
    // The part converts again.
    ASSERT_TRUE(SelectFloor());
    EXPECT_EQ(Convert(), 1) << Failure();
}

// The volume of a bend of the sheet that turns by turn about inner radius radius, plus the
// wall beyond it, length long, across the sheet's depth.
double BendAndWallVolume(double thickness, double radius, double turn, double length, double depth) {
    return turn / 2 * ((radius + thickness) * (radius + thickness) - radius * radius) * depth +
           length * thickness * depth;
}

TEST_F(SheetMetalPartTest, EdgeFlangeKeepsItsDefinitionAndSketchAndFormsItsWall) {
    const Point3 top{kLength, kHeight, kDepth / 2};
    // Not a sheet-metal part yet: refused.
    ASSERT_TRUE(SelectEdgeAt(top));
    CComPtr<ISketch> sketch;
    ASSERT_EQ(document->CreateEdgeFlangeSketch(kPi / 2, 0, &sketch), S_OK);
    CComPtr<IFeature> refused;
    CComPtr<ISelectionMgr> selection;
    ASSERT_TRUE(SelectEdgeAt(top));
    document->GetSelectionManager(&selection);
    CComPtr<IDispatch> edge;
    ASSERT_EQ(selection->GetSelectedObject(1, &edge), S_OK);
    EXPECT_EQ(document->InsertSheetMetalEdgeFlange(edge, sketch, 16, kPi / 2, 0.001, 2, 0.0, 2, 0.5, 0.01, 0.01,
                                                   &refused),
              S_FALSE);
    EXPECT_NE(Failure().find("sheet-metal part"), std::string::npos);

    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1);
    ASSERT_TRUE(SelectEdgeAt(top));
    edge.Release();
    selection.Release();
    document->GetSelectionManager(&selection);
    ASSERT_EQ(selection->GetSelectedObject(1, &edge), S_OK);
    sketch.Release();
    ASSERT_EQ(document->CreateEdgeFlangeSketch(kPi / 2, 0, &sketch), S_OK) << Failure();
    // The wall stands straight up from the leg's outer face: the sketch lies in the plane y = height.
    double transform[13] = {};
    sketch->GetTransform(transform);
    EXPECT_NEAR(std::abs(transform[5]), 1.0, 1e-12);  // the sketch's z axis is model y
    const std::wstring sketchName = LastFeatureName();
    ASSERT_EQ(document->EditSketch(), S_OK);
    Line({kLength, kHeight, 0.0}, {kLength + 0.01, kHeight, 0.0});
    ASSERT_EQ(document->InsertSketch2(VARIANT_TRUE), S_OK);
    CComPtr<IFeature> flange;
    // Position 4: the bend starts at the edge, beyond the sheet's end.
    ASSERT_EQ(document->InsertSheetMetalEdgeFlange(edge, sketch, 16, kPi / 2, 0.001, 4, 0.0, 2, 0.5, 0.01, 0.01,
                                                   &flange),
              S_OK)
        << Failure();
    EXPECT_EQ(FeatureTypeName(flange), hostapi::kTypeEdgeFlange);
    EXPECT_EQ(hosttest::FeatureName(flange), L"Edge-Flange1");
    EXPECT_EQ(hosttest::SubFeatureNames(flange), std::vector<std::wstring>{sketchName});
    // The profile reaches 0.01 out from the edge along the wall; the bend takes its radius of that.
    const testsupport::SolidFacts facts = BodyFacts(document);
    EXPECT_TRUE(facts.valid);
    const double expected =
        testsupport::factsOf(sheet).volume + BendAndWallVolume(kT, 0.001, kPi / 2, 0.01 - 0.001, kDepth);
    EXPECT_NEAR(facts.volume, expected, expected * 1e-9);
    CComPtr<IEdgeFlangeFeatureData> data = DefinitionOf<IEdgeFlangeFeatureData>(flange);
    ASSERT_TRUE(data);
    double angle = 0.0;
    LONG position = 0;
    data->GetBendAngle(&angle);
    data->GetPositionType(&position);
    EXPECT_DOUBLE_EQ(angle, kPi / 2);
    EXPECT_EQ(position, 4);
    CComPtr<IDispatch> onEdge;
    ASSERT_EQ(data->GetEdge(&onEdge), S_OK);
    EXPECT_TRUE(CComQIPtr<IEdge>(onEdge.p));
}

// Position 2 puts the flange's inner face on the edge (its inner virtual sharp): the sheet is
// cut back by the bend's set-back, radius * tan(turn / 2), and the bend starts there.
TEST_F(SheetMetalPartTest, AnEdgeFlangeOnItsInnerSharpCutsTheSheetBackToWhereItsBendStarts) {
    const Point3 top{kLength, kHeight, kDepth / 2};
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1);
    ASSERT_TRUE(SelectEdgeAt(top));
    CComPtr<ISelectionMgr> selection;
    document->GetSelectionManager(&selection);
    CComPtr<IDispatch> edge;
    ASSERT_EQ(selection->GetSelectedObject(1, &edge), S_OK);
    CComPtr<ISketch> sketch;
    ASSERT_EQ(document->CreateEdgeFlangeSketch(kPi / 2, 0, &sketch), S_OK) << Failure();
    ASSERT_EQ(document->EditSketch(), S_OK);
    Line({kLength, kHeight, 0.0}, {kLength + 0.01, kHeight, 0.0});
    ASSERT_EQ(document->InsertSketch2(VARIANT_TRUE), S_OK);
    const double radius = 0.001;
    CComPtr<IFeature> flange;
    ASSERT_EQ(document->InsertSheetMetalEdgeFlange(edge, sketch, 16, kPi / 2, radius, 2, 0.0, 2, 0.5, 0.01, 0.01,
                                                   &flange),
              S_OK)
        << Failure();
    const testsupport::SolidFacts facts = BodyFacts(document);
    EXPECT_TRUE(facts.valid);
    // The leg loses its last radius of length; the wall reaches 0.01 along itself from the edge.
    const double expected = testsupport::factsOf(sheet).volume - kT * kDepth * radius +
                            BendAndWallVolume(kT, radius, kPi / 2, 0.01 - radius, kDepth);
    EXPECT_NEAR(facts.volume, expected, expected * 1e-9);
}

// A closed loop inside the profile's outline is a window through the flange's wall; it is cut
// again whenever the flange is rebuilt from its definition.
TEST_F(SheetMetalPartTest, AnEdgeFlangeCutsTheInnerLoopsOfItsProfileThroughItsWall) {
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1);
    constexpr double kReach = 0.02;
    const std::array<double, 4> window{0.006, 0.005, 0.014, 0.015};
    const double windowVolume = (window[2] - window[0]) * (window[3] - window[1]) * kT;
    auto expected = [&](double radius) {
        return testsupport::factsOf(sheet).volume - kT * kDepth * radius +
               BendAndWallVolume(kT, radius, kPi / 2, kReach - radius, kDepth) - windowVolume;
    };
    CComPtr<IFeature> flange;
    ASSERT_EQ(FlangeOnTopEdge(kReach, 0.001, {window}, flange), S_OK) << Failure();
    testsupport::SolidFacts facts = BodyFacts(document);
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(facts.volume, expected(0.001), expected(0.001) * 1e-9);
    // Nothing is left in the window: a ray down through its middle meets no face of the wall.
    VARIANT_BOOL hit = VARIANT_TRUE;
    document->SelectByRay(kLength + 0.01, 1.0, 0.01, 0, -1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &hit);
    EXPECT_EQ(hit, VARIANT_FALSE);

    CComPtr<IEdgeFlangeFeatureData> data = DefinitionOf<IEdgeFlangeFeatureData>(flange);
    ASSERT_TRUE(data);
    data->SetBendRadius(0.002);
    ASSERT_TRUE(hosttest::Modify(flange, data, document)) << Failure();
    facts = BodyFacts(document);
    EXPECT_TRUE(facts.valid);
    EXPECT_NEAR(facts.volume, expected(0.002), expected(0.002) * 1e-9);
}

// A loop the flange cannot cut clean through its flat wall refuses the flange, and the part
// stays as it was.
TEST_F(SheetMetalPartTest, AnEdgeFlangeRefusesInnerLoopsItCannotCutThroughItsWall) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> loops;
        const char* reason;
    };
    const Case cases[] = {
        {"reaching into the bend", {{0.0005, 0.005, 0.004, 0.015}}, "does not lie on its wall"},
        {"across the wall's side", {{0.006, 0.015, 0.014, 0.025}}, "cross"},
        {"an island in a window", {{0.006, 0.004, 0.016, 0.016}, {0.009, 0.008, 0.013, 0.012}}, "inside a cut-out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(SelectFloor());
        ASSERT_EQ(Convert(), 1);
        const testsupport::SolidFacts was = BodyFacts(document);
        const LONG before = FeatureCount();
        CComPtr<IFeature> flange;
        EXPECT_EQ(FlangeOnTopEdge(0.02, 0.001, c.loops, flange), S_FALSE);
        EXPECT_NE(Failure().find(c.reason), std::string::npos) << Failure();
        // Only the profile sketch was added.
        EXPECT_EQ(FeatureCount(), before + 1);
        EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), was));
    }
}

TEST_F(SheetMetalPartTest, HemReadsItsRadiusAndAngleByItsKindAndFoldsItsWallBack) {
    struct Case {
        LONG kind;
        double radius;
        double angle;
    };
    // The call gives (kind, 1, 0, length, gap, radius, angle) for kind 0, the angle first for the others.
    for (const Case& c : {Case{0, 0.001, 2.0}, Case{1, 0.0015, 2.0}}) {
        SCOPED_TRACE(c.kind);
        SetUp();
        ASSERT_TRUE(SelectFloor());
        ASSERT_EQ(Convert(), 1);
        ASSERT_TRUE(SelectEdgeAt({kLength, kHeight, kDepth / 2}));
        const double first = c.kind == 0 ? c.radius : c.angle;
        const double second = c.kind == 0 ? c.angle : c.radius;
        ASSERT_EQ(document->InsertSheetMetalHem(c.kind, 1, 0, 0.01, 2 * c.radius, first, second, 0.05), S_OK)
            << Failure();
        EXPECT_EQ(LastFeatureType(), hostapi::kTypeHem);
        CComPtr<IHemFeatureData> data = DefinitionOf<IHemFeatureData>(FeatureNamed(document, LastFeatureName()));
        ASSERT_TRUE(data);
        double radius = 0.0, angle = 0.0, length = 0.0;
        data->GetRadius(&radius);
        data->GetAngle(&angle);
        data->GetLength(&length);
        EXPECT_DOUBLE_EQ(radius, c.radius);
        EXPECT_DOUBLE_EQ(angle, c.angle);
        EXPECT_DOUBLE_EQ(length, 0.01);
        // A half-turn of the radius the kind reads, and the wall folded back: the hem reaches
        // 0.01 from the outside of its fold, so the wall is the outer radius shorter.
        const testsupport::SolidFacts facts = BodyFacts(document);
        EXPECT_TRUE(facts.valid);
        const double expected = testsupport::factsOf(sheet).volume +
                                BendAndWallVolume(kT, c.radius, kPi, 0.01 - c.radius - kT, kDepth);
        EXPECT_NEAR(facts.volume, expected, expected * 1e-9);
    }
    document->ClearSelection(hostapi::kClearWholeSelection);
    EXPECT_EQ(document->InsertSheetMetalHem(0, 1, 0, 0.01, 0.002, 0.001, 2.0, 0.05), S_FALSE);
}

TEST_F(SheetMetalPartTest, RolledHemTurnsTheSheetsEndAboutItsRadiusAndOtherKindsAreRefused) {
    // The wall's top end (x from length - t to length, y = height) rolled about the line the
    // radius outside the wall's outer face, against a ring sector made independently.
    constexpr double r = 0.002;
    struct Case {
        double angle;
        const char* refusal;  ///< empty for a hem that is made
    };
    const Case cases[] = {
        {kPi / 2, ""},
        {1.5 * kPi, ""},
        // Rolled this far the end runs back into the wall.
        {1.9 * kPi, "short of rolling back into the sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SetUp();
        ASSERT_TRUE(SelectFloor());
        ASSERT_EQ(Convert(), 1);
        const testsupport::SolidFacts was = BodyFacts(document);
        ASSERT_TRUE(SelectEdgeAt({kLength, kHeight, kDepth / 2}));
        const HRESULT hr = document->InsertSheetMetalHem(3, 1, 0, 0.01, 0.0, c.angle, r, 0.05);
        if (*c.refusal != '\0') {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_NE(Failure().find(c.refusal), std::string::npos) << Failure();
            EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), was));
            continue;
        }
        ASSERT_EQ(hr, S_OK) << Failure();
        // The roll starts at the end (towards -x from its axis) and turns outward (+y) first:
        // about +z that is the sector from -x clockwise, the same as from its far end
        // counter-clockwise to -x.
        const gp_Dir start(-std::cos(c.angle), std::sin(c.angle), 0);
        const gp_Ax2 frame(gp_Pnt(kLength + r, kHeight, 0), gp_Dir(0, 0, 1), start);
        BRepPrimAPI_MakeCylinder outer(frame, r + kT, kDepth, c.angle);
        BRepPrimAPI_MakeCylinder inner(frame, r, kDepth, c.angle);
        BRepAlgoAPI_Cut ring(outer.Shape(), inner.Shape());
        BRepAlgoAPI_Fuse expected(sheet.occ(), ring.Shape());
        ASSERT_TRUE(expected.IsDone());
        const testsupport::SolidFacts facts = BodyFacts(document);
        EXPECT_TRUE(facts.valid);
        const double volume = testsupport::factsOf(kernel::Shape::fromOcc(expected.Shape())).volume;
        EXPECT_NEAR(facts.volume, volume, volume * 1e-9);
        EXPECT_NEAR(facts.volume, testsupport::factsOf(sheet).volume + BendAndWallVolume(kT, r, c.angle, 0.0, kDepth),
                    volume * 1e-9);
        // And where it lies: the bounding boxes agree.
        Bnd_Box box;
        BRepBndLib::AddOptimal(expected.Shape(), box, Standard_False);
        double lo[3], hi[3];
        box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        CComQIPtr<IPartDoc> part(document);
        CComVariant bodies;
        ASSERT_EQ(part->GetBodies(&bodies), S_OK);
        const auto all = hosttest::Elements<IBody2>(bodies);
        ASSERT_EQ(all.size(), 1u);
        double extent[6] = {};
        ASSERT_EQ(all.front()->GetBox(extent), S_OK);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(extent[i], lo[i], 1e-6);
            EXPECT_NEAR(extent[3 + i], hi[i], 1e-6);
        }
    }
    // Teardrop (2) and double (4) hems cannot be formed: refused, the part as it was.
    for (const LONG kind : {2, 4}) {
        SCOPED_TRACE(kind);
        SetUp();
        ASSERT_TRUE(SelectFloor());
        ASSERT_EQ(Convert(), 1);
        const LONG before = FeatureCount();
        ASSERT_TRUE(SelectEdgeAt({kLength, kHeight, kDepth / 2}));
        EXPECT_EQ(document->InsertSheetMetalHem(kind, 1, 0, 0.01, 0.0, 1.5 * kPi, r, 0.05), S_FALSE);
        EXPECT_NE(Failure().find("cannot be formed"), std::string::npos) << Failure();
        EXPECT_EQ(FeatureCount(), before);
    }
}

// A wall that cannot be formed along the edge refuses the feature and leaves the part as it was:
// a hem folded the other way, an edge that is no sheet's end, a wall of no length.
TEST_F(SheetMetalPartTest, AWallThatCannotBeFormedRefusesTheFeature) {
    struct Case {
        const char* name;
        Point3 edge;
        SHORT reverse;
        double length;
        const char* reason;
    };
    const Case cases[] = {
        {"folded the other way", {kLength, kHeight, kDepth / 2}, 1, 0.01, "folds over the sheet's face"},
        {"along the bend", {kLength, kT + kR, kDepth / 2}, 0, 0.01, "straight edge between the sheet and its end"},
        {"no length", {kLength, kHeight, kDepth / 2}, 0, 0.0, "no length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(SelectFloor());
        ASSERT_EQ(Convert(), 1);
        const LONG before = FeatureCount();
        const testsupport::SolidFacts was = BodyFacts(document);
        ASSERT_TRUE(SelectEdgeAt(c.edge));
        EXPECT_EQ(document->InsertSheetMetalHem(0, 1, c.reverse, c.length, 0.002, 0.001, kPi, 0.05), S_FALSE);
        EXPECT_NE(Failure().find(c.reason), std::string::npos) << Failure();
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), was));
    }
}

TEST_F(SheetMetalPartTest, SketchedBendKeepsItsValuesAndBendsTheFloorLeg) {
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(Convert(), 1);
    // A bend line across the floor leg, drawn on its outer face, which stays fixed.
    ASSERT_TRUE(SelectFloor());
    ASSERT_EQ(document->InsertSketch(), S_OK);
    Line({0.02, 0.0, 0.0}, {0.02, 0.0, kDepth});
    ASSERT_TRUE(SelectFloor());
    CComPtr<ICustomBendAllowance> allowance;
    ASSERT_EQ(Manager()->CreateCustomBendAllowance(&allowance), S_OK);
    EXPECT_EQ(allowance->SetKFactor(1.5), E_INVALIDARG);
    ASSERT_EQ(allowance->SetKFactor(0.4), S_OK);
    CComPtr<IFeature> bend;
    ASSERT_EQ(Manager()->InsertSheetMetalSketchedBend(kPi / 4, 0, 0.001, 1, 0, allowance, &bend), S_OK) << Failure();
    EXPECT_EQ(FeatureTypeName(bend), hostapi::kTypeSketchBend);
    CComPtr<ISketchedBendFeatureData> bendData = DefinitionOf<ISketchedBendFeatureData>(bend);
    ASSERT_TRUE(bendData);
    double angle = 0.0;
    bendData->GetBendAngle(&angle);
    EXPECT_DOUBLE_EQ(angle, kPi / 4);
    EXPECT_EQ(hosttest::SubFeatureNames(bend).size(), 1u);

    // The floor leg bent beyond the line, the bend and the upright leg carried round with it:
    // the floor's two faces in two and the new bend's cylinders; the volume grows by what the
    // allowance's factor below a half takes off the neutral line's length.
    const testsupport::SolidFacts facts = BodyFacts(document);
    EXPECT_EQ(facts.faces, 14);
    EXPECT_TRUE(facts.valid);
    EXPECT_TRUE(testsupport::relativelyNear(facts.volume,
                                            testsupport::factsOf(sheet).volume + kPi / 4 * kT * kT * kDepth * (0.5 - 0.4),
                                            1e-9));
}

// ---- miter flanges ----------------------------------------------------------------------------------

class MiterFlangeTest : public hosttest::FeatureTest {
protected:
    static constexpr double kL = 0.06;
    static constexpr double kW = 0.04;
    static constexpr double kT = 0.002;
    static constexpr double kR = 0.001;
    static constexpr double kH = 0.012;      // the brim's top above the plate's top
    static constexpr double kBrim = 0.008;   // the brim's reach from the sharp wall

    void SetUp() override {
        auto opened = host.OpenPartFromShape(kernel::makeBox(kernel::Point{0, 0, 0}, kL, kW, kT).value(), L"plate");
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    void ConvertWithTopFixed() {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(0.02, 0.02, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        ASSERT_NE(selected, VARIANT_FALSE);
        CComQIPtr<IPartDoc> part(document);
        SHORT converted = 0;
        ASSERT_EQ(part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
        ASSERT_EQ(converted, 1) << Failure();
    }
    /// The profile on the right plane (x = 0) from the corner (0, 0, thickness): up to the brim's
    /// top, then out over -y; its name.
    std::wstring Profile(const std::vector<Point3>& points) {
        EXPECT_TRUE(SelectNamed(document, L"Right Plane", hostapi::kSelectNamePlane, 0, false));
        EXPECT_EQ(document->InsertSketch(), S_OK);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) Line(points[k], points[k + 1]);
        EXPECT_EQ(document->InsertSketch(), S_OK);
        return LastFeatureName();
    }
    std::vector<Point3> BrimProfile() const {
        return {{0, 0, kT}, {0, 0, kT + kH}, {0, -kBrim, kT + kH}};
    }
    /// Selects the sketch and the edges through the points, and inserts the flange.
    HRESULT MiterFlange(const std::wstring& sketch, const std::vector<Point3>& edges, double gap, LONG position,
                        double startOffset, double endOffset, CComPtr<IFeature>& made) {
        EXPECT_TRUE(SelectNamed(document, sketch, hostapi::kSelectNameSketch, 0, false));
        for (const Point3& p : edges) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            document->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), p[0], p[1], p[2], VARIANT_TRUE, 0, &selected);
            EXPECT_NE(selected, VARIANT_FALSE);
        }
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        made.Release();
        return manager->InsertSheetMetalMiterFlange(0, kR, gap, 1, 0, 0.0, 0.0, 0.0, 1, 0, position, startOffset,
                                                    endOffset, nullptr, &made);
    }
    /// The area of the brim profile's section: the thickened run's straight parts and its two
    /// quarter bends of inner radius kR.
    static double SectionArea() {
        const double straight = (kH - 2 * kR - kT) + (kBrim - kR - kT);
        return kT * straight + 2 * (kPi / 4) * ((kR + kT) * (kR + kT) - kR * kR);
    }
};

TEST_F(MiterFlangeTest, AProfileAlongOneEdgeFormsTheFlangeAndItsValuesRebuildIt) {
    ConvertWithTopFixed();
    const double plate = kL * kW * kT;
    const std::wstring sketch = Profile(BrimProfile());
    CComPtr<IFeature> miter;
    ASSERT_EQ(MiterFlange(sketch, {{kL / 2, 0, kT}}, 0.0, 2, 0.005, 0.003, miter), S_OK) << Failure();
    EXPECT_EQ(FeatureTypeName(miter), hostapi::kTypeMiterFlange);
    EXPECT_EQ(hosttest::FeatureName(miter), L"Miter Flange1");
    EXPECT_EQ(hosttest::SubFeatureNames(miter), std::vector<std::wstring>{sketch});
    testsupport::MiterFlangeShape shape{kR, kH, kBrim, 0.005, 0.003, 0.0};
    EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document),
                                       testsupport::factsOf(testsupport::plateWithMiterFlange(kL, kW, kT, shape, false))));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), plate + SectionArea() * (kL - 0.008), 1e-9));

    CComPtr<IMiterFlangeFeatureData> data = DefinitionOf<IMiterFlangeFeatureData>(miter);
    ASSERT_TRUE(data);
    double radius = 0.0, start = 0.0, end = 0.0;
    LONG position = 0, edges = 0;
    data->GetBendRadius(&radius);
    data->GetStartOffset(&start);
    data->GetEndOffset(&end);
    data->GetPositionType(&position);
    data->GetEdgeCount(&edges);
    EXPECT_DOUBLE_EQ(radius, kR);
    EXPECT_DOUBLE_EQ(start, 0.005);
    EXPECT_DOUBLE_EQ(end, 0.003);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(edges, 1);
    // The flange along the whole edge, then a radius its brim is too short for: refused, the
    // flange stays as it was.
    data->SetStartOffset(0.0);
    data->SetEndOffset(0.0);
    ASSERT_TRUE(hosttest::Modify(miter, data, document)) << Failure();
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), plate + SectionArea() * kL, 1e-9));
    const double whole = Volume();
    data->SetBendRadius(kBrim);
    EXPECT_FALSE(hosttest::Modify(miter, data, document));
    EXPECT_EQ(Volume(), whole);
    ASSERT_TRUE(host.SetFeatureSuppressed(Title(), L"Miter Flange1", true));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), plate, 1e-9));
}

TEST_F(MiterFlangeTest, TwoEdgesMeetingAtACornerAreMiteredGapApart) {
    ConvertWithTopFixed();
    const std::wstring sketch = Profile(BrimProfile());
    CComPtr<IFeature> miter;
    // Selected in either order, the chain starts where the profile stands.
    ASSERT_EQ(MiterFlange(sketch, {{kL, kW / 2, kT}, {kL / 2, 0, kT}}, 0.001, 2, 0.004, 0.002, miter), S_OK)
        << Failure();
    testsupport::MiterFlangeShape shape{kR, kH, kBrim, 0.004, 0.002, 0.001};
    EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document),
                                       testsupport::factsOf(testsupport::plateWithMiterFlange(kL, kW, kT, shape, true))));
    CComPtr<IMiterFlangeFeatureData> data = DefinitionOf<IMiterFlangeFeatureData>(miter);
    ASSERT_TRUE(data);
    LONG edges = 0;
    data->GetEdgeCount(&edges);
    EXPECT_EQ(edges, 2);
    double gap = 0.0;
    data->GetGap(&gap);
    EXPECT_DOUBLE_EQ(gap, 0.001);
}

TEST_F(MiterFlangeTest, WhatCannotBeFormedIsRefusedAndLeavesThePart) {
    struct Case {
        const char* name;
        std::vector<Point3> profile;
        std::vector<Point3> edges;
        LONG position;
        double endOffset;
        const char* reason;
    };
    const Point3 front{kL / 2, 0, kT};
    const Case cases[] = {
        {"another position", BrimProfile(), {front}, 1, 0.0, "position 2"},
        {"a profile away from the edges' ends", {{0, -0.01, kT}, {0, -0.01, kT + kH}}, {front}, 2, 0.0,
         "free end of its edges"},
        {"a profile turning into the sheet", {{0, 0, kT}, {0, 0, kT - 0.01}}, {front}, 2, 0.0,
         "turning towards the sheet's face"},
        {"edges that do not meet", BrimProfile(), {front, {kL / 2, kW, kT}}, 2, 0.0, "one chain"},
        {"offsets longer than the edge", BrimProfile(), {front}, 2, kL, "leave no flange"},
        {"an edge across the sheet", BrimProfile(), {{0, 0, kT / 2}}, 2, 0.0, "square to its first edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ConvertWithTopFixed();
        const std::wstring sketch = Profile(c.profile);
        const LONG before = FeatureCount();
        const testsupport::SolidFacts was = BodyFacts(document);
        CComPtr<IFeature> miter;
        EXPECT_EQ(MiterFlange(sketch, c.edges, 0.0, c.position, 0.0, c.endOffset, miter), S_FALSE);
        EXPECT_FALSE(miter);
        EXPECT_NE(Failure().find(c.reason), std::string::npos) << Failure();
        EXPECT_EQ(FeatureCount(), before);
        EXPECT_TRUE(testsupport::sameSolid(BodyFacts(document), was));
    }
}

}  // namespace
