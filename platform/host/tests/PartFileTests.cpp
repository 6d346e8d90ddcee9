// The host's part file: parts of many feature kinds made through the host calls, saved and
// opened again (the same solid, the same history), the kinds the file cannot hold refused at
// the save, and damaged and foreign files refused at the open with the problem named.
#include "platform/host/tests/KindTestSupport.h"
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/ICosmeticThreadFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IMoveFaceFeatureData.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Primitives.h"
#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"
#include "tests/support/TemporaryFolder.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

using hosttest::Extrusion;
using hosttest::Point3;
using hosttest::SelectNamed;

namespace {

constexpr double kPi = std::numbers::pi;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

/// The lines of a part file but those of its shape blocks.
std::string WithoutShapeData(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    std::string line;
    bool inShape = false;
    while (std::getline(in, line)) {
        if (line.rfind("shape ", 0) == 0 && line != "shape none") inShape = true;
        if (!inShape) out += line + '\n';
        if (line == "end-shape") inShape = false;
    }
    return out;
}

class PartFileTest : public hosttest::SolidFeatureTest {
protected:
    /// A through cut of a circle about (x, y) in the plate's top.
    void HoleAt(double x, double y, double radius) {
        SketchOnTop();
        Circle({x, y, kThickness}, radius);
        Extrusion through;
        through.end1 = hostapi::kEndThroughAll;
        ASSERT_EQ(Cut(through), S_OK) << Failure();
    }
    void SelectSeedAndAxis(const std::wstring& seed, const std::wstring& axis) {
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, seed, hostapi::kSelectNameBodyFeature, 4, false));
        ASSERT_TRUE(SelectNamed(document, axis, hostapi::kSelectNameAxis, 1));
    }

    /// On the plate with its hole: a linear pattern of a cut along an axis, a boss mirrored in
    /// an offset plane, a tapped hole, a revolved pocket turned about an axis by a circular
    /// pattern, a sketch pattern of a cut, a fillet and a chamfer, a suppressed cut and a
    /// feature renamed.
    void BuildManyKinds() {
        HoleAt(0.015, 0.015, 0.003);
        const std::wstring along = AxisThrough({0, 0, 0}, {1, 0, 0});
        SelectSeedAndAxis(L"Cut-Extrude1", along);
        CComPtr<IFeature> linear;
        ASSERT_EQ(Manager()->FeatureLinearPattern(3, 0.02, 1, 0.0, VARIANT_FALSE, VARIANT_FALSE, nullptr, nullptr, &linear),
                  S_OK)
            << Failure();

        SketchOnTop();
        Rectangle(0.07, 0.04, 0.09, 0.055, kThickness);
        Extrusion boss;
        boss.depth1 = 0.005;
        ASSERT_EQ(Boss(boss), S_OK) << Failure();
        const std::wstring bossName = LastFeatureName();
        const std::wstring middle = hosttest::OffsetPlane(document, L"Right Plane", kLength / 2);
        ASSERT_FALSE(middle.empty());
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, middle, hostapi::kSelectNamePlane, 2, false));
        ASSERT_TRUE(SelectNamed(document, bossName, hostapi::kSelectNameBodyFeature, 1));
        CComPtr<IFeature> mirror;
        ASSERT_EQ(Manager()->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &mirror), S_OK) << Failure();

        ASSERT_TRUE(SelectFaceByRay({0.05, 0.052, 1.0}, {0, 0, -1}));
        CComPtr<IFeature> tap;
        ASSERT_EQ(Manager()->HoleWizard(hostapi::kHoleTap, 1, 33, CComBSTR(L"M8"), hostapi::kHoleEndBlind, 0.0068, 0.005,
                                        0.004, 0, 0, 0, 0, 118.0 * kPi / 180.0, 0, 0, 0, 0, 0, 0, &tap),
                  S_OK)
            << Failure();

        // A pocket of radius 0.003 and depth 0.004 turned about the line x = 0.08, y = 0.03.
        const double depth = 0.004, r = 0.003, x = 0.08, y = 0.03;
        const double first[3] = {x, y, 0.0}, second[3] = {x + 0.01, y, 0.0}, third[3] = {x, y, kThickness};
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneThroughPoints(first, second, third, 0, &plane), S_OK);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({x, y, kThickness - depth}, {x + r, y, kThickness - depth});
        Line({x + r, y, kThickness - depth}, {x + r, y, kThickness});
        Line({x + r, y, kThickness}, {x, y, kThickness});
        Line({x, y, kThickness}, {x, y, kThickness - depth});
        CentreLine({x, y, 0.0}, {x, y, kThickness});
        CComQIPtr<IPartDoc> part(document.p);
        ASSERT_EQ(part->FeatureRevolveCut(2 * kPi, 1, 0.0, hostapi::kRevolveOneDirection), S_OK) << Failure();
        const std::wstring pocket = LastFeatureName();
        const std::wstring about = AxisThrough({0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
        SelectSeedAndAxis(pocket, about);
        ASSERT_EQ(document->FeatureCircularPattern(2, kPi, VARIANT_FALSE, nullptr), S_OK) << Failure();

        // A small cut repeated at the points of a sketch.
        HoleAt(0.065, 0.01, 0.0015);
        const std::wstring seed = LastFeatureName();
        SketchOnTop();
        SketchPoint({0.065, 0.01, kThickness});
        SketchPoint({0.075, 0.01, kThickness});
        SketchPoint({0.085, 0.01, kThickness});
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const std::wstring points = LastFeatureName();
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, points, hostapi::kSelectNameSketch, 0, false));
        ASSERT_TRUE(SelectNamed(document, seed, hostapi::kSelectNameBodyFeature, 4));
        CComPtr<IFeature> sketchPattern;
        ASSERT_EQ(Manager()->InsertSketchPattern(VARIANT_TRUE, VARIANT_FALSE, &sketchPattern), S_OK) << Failure();

        ASSERT_TRUE(SelectEdgeAt({kLength / 2, 0, 0}));
        LONG result = 0;
        ASSERT_EQ(document->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
            << Failure();
        ASSERT_TRUE(SelectEdgeAt({kLength / 2, kWidth, kThickness}));
        ASSERT_EQ(document->InsertFeatureChamfer(0.002, kPi / 4, 0), S_OK) << Failure();

        HoleAt(0.09, 0.02, 0.002);
        ASSERT_TRUE(host.SetFeatureSuppressed(L"plate", LastFeatureName(), true));
        VARIANT_BOOL renamed = VARIANT_FALSE;
        ASSERT_EQ(Feature(L"Fillet1")->SetName(CComBSTR(L"Round of the front edge"), &renamed), S_OK);
        ASSERT_EQ(renamed, VARIANT_TRUE);
    }

    /// Opens a part of the shape as the document.
    void OpenShape(const kernel::Shape& shape, const wchar_t* title) {
        auto opened = host.OpenPartFromShape(shape, title);
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
    }
    void OpenPlate(const wchar_t* title) {
        OpenShape(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius), title);
    }
    void SketchOnPlane(const wchar_t* plane) {
        ASSERT_TRUE(SelectNamed(document, plane, hostapi::kSelectNamePlane, 0, false));
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }

public:
    // ---- parts of the kinds beyond the plate's, which a table of the tests names ----------------

    /// A channel with a rib across its middle, grown down to the floor from a line between its walls.
    void BuildRib() {
        constexpr double kChannelWidth = 0.04, kWall = 0.005;
        OpenShape(testsupport::channel(0.1, kChannelWidth, 0.03, kWall, 0.005), L"ribbed");
        ASSERT_FALSE(hosttest::OffsetPlane(document, L"Top Plane", kChannelWidth / 2).empty());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({kWall, kChannelWidth / 2, 0.02}, {0.1 - kWall, kChannelWidth / 2, 0.02});
        ASSERT_EQ(document->InsertRib(1, 0, 0.004, 0, 1, 0, 0, 0.0), S_OK) << Failure();
    }

    /// A blind pocket healed away by a face deletion of its wall and floor.
    void BuildDeleteFace() {
        OpenPlate(L"healed");
        SketchOnTop();
        Circle({0.015, 0.015, kThickness}, 0.003);
        Extrusion pocket;
        pocket.depth1 = 0.004;
        ASSERT_EQ(Cut(pocket), S_OK) << Failure();
        ASSERT_TRUE(SelectFaceAt({0.018, 0.015, kThickness - 0.002}));
        ASSERT_TRUE(SelectFaceAt({0.015, 0.015, kThickness - 0.004}, VARIANT_TRUE));
        CComQIPtr<IModelDoc2> document2(document.p);
        CComPtr<IModelDocExtension> extension;
        ASSERT_EQ(document2->GetExtension(&extension), S_OK);
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(extension->DeleteFace(hostapi::kDeleteFaceAndPatch, &done), S_OK);
        ASSERT_EQ(done, VARIANT_TRUE) << Failure();
    }

    /// A circle on the plate's top swept up a line and over a quarter circle in a plane of its
    /// own, and another swept down through the plate along a line of a 3-D sketch, cut.
    void BuildSweep() {
        OpenPlate(L"swept");
        const Point3 start{0.02, 0.015, kThickness}, bend{0.02, 0.015, kThickness + 0.015};
        const Point3 centre{0.035, 0.015, kThickness + 0.015}, end{0.035, 0.015, kThickness + 0.03};
        ASSERT_TRUE(SelectFromAbove(start[0], start[1]));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Circle(start, 0.003);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const std::wstring profile = LastFeatureName();
        ASSERT_FALSE(hosttest::OffsetPlane(document, L"Top Plane", start[1]).empty());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line(start, bend);
        Arc(centre, bend, end, 1);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const std::wstring path = LastFeatureName();
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, path, hostapi::kSelectNameSketch, 4, false));
        ASSERT_TRUE(SelectNamed(document, profile, hostapi::kSelectNameSketch, 1));
        CComPtr<IFeature> made;
        ASSERT_EQ(Manager()->InsertSweep(0, 0, hostapi::kSweepFollowPath, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, -1,
                                         0.0, -1, &made),
                  S_OK)
            << Failure();

        const Point3 top{0.08, 0.03, kThickness};
        ASSERT_TRUE(SelectFromAbove(top[0], top[1]));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Circle(top, 0.003);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const std::wstring cutProfile = LastFeatureName();
        ASSERT_EQ(document->Insert3DSketch(), S_OK);
        Line(top, {top[0], top[1], -kThickness});
        ASSERT_EQ(document->Insert3DSketch(), S_OK);
        const std::wstring down = LastFeatureName();
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, down, hostapi::kSelectNameSketch, 4, false));
        ASSERT_TRUE(SelectNamed(document, cutProfile, hostapi::kSelectNameSketch, 1));
        CComPtr<IFeature> cut;
        ASSERT_EQ(Manager()->InsertCutSweep(0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, 0.0, -1, &cut), S_OK)
            << Failure();
        ASSERT_EQ(LastFeatureType(), hostapi::kTypeSweepCut);
    }

    /// A block with a variable fillet along a top edge, its radius running through two control
    /// points between those at its ends.
    void BuildVariableFillet() {
        constexpr double kL = 0.04, kW = 0.03, kH = 0.01;
        OpenShape(hosttest::box(0, 0, 0, kL, kW, kH), L"rounded");
        ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kH}));
        const double ends[2] = {0.002, 0.004}, control[2] = {0.0025, 0.0038};
        LONG status = 0;
        ASSERT_EQ(CComQIPtr<IModelDoc2>(document.p)->FeatureFillet2(0, ends[0], hostapi::kFilletVariable, 0, 2, ends, 0,
                                                                    nullptr, 2, control, &status),
                  S_OK)
            << Failure();
        ASSERT_EQ(LastFeatureType(), hostapi::kTypeVariableFillet);
    }

    /// A loft from a square on the plate's top to a smaller one on a plane above it.
    void BuildLoft() {
        OpenPlate(L"lofted");
        SketchOnTop();
        Rectangle(0.01, 0.01, 0.03, 0.03, kThickness);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const std::wstring bottom = LastFeatureName();
        ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 0, &plane), S_OK);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0.015, 0.015, 0.025, 0.025, kThickness + 0.02);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        const std::wstring top = LastFeatureName();
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, bottom, hostapi::kSelectNameSketch, 1, false));
        ASSERT_TRUE(SelectNamed(document, top, hostapi::kSelectNameSketch, 1));
        ASSERT_EQ(document->InsertLoft(0, 1, 0, 1.0, 0, 0, 0, 0.0, 0.0, 0), S_OK) << Failure();
    }

    /// A box above the plate and one sunk into it, each a surface feature, filled by a thicken
    /// and cut by one; the cut suppressed.
    void BuildThickens() {
        OpenPlate(L"thickened");
        CComPtr<IModeler> modeler;
        host.Application()->GetModeler(&modeler);
        CComQIPtr<IPartDoc> part(document.p);
        const auto surfaceOf = [&](double x0, double y0, double z0, double x1, double y1, double z1) {
            CComPtr<IBody2> box;
            EXPECT_EQ(modeler->CreateBox(x0, y0, z0, x1, y1, z1, &box), S_OK);
            CComPtr<IFeature> surface;
            EXPECT_EQ(part->CreateFeatureFromBody2(box, 1, &surface), S_OK);
            return surface ? SelectByName(hosttest::FeatureName(surface).c_str(), L"REFSURFACE") : false;
        };
        ASSERT_TRUE(surfaceOf(0.01, 0.01, kThickness, 0.03, 0.05, 2 * kThickness));
        ASSERT_EQ(document->FeatureBossThicken(0.001, 0, 0, 1), S_OK) << Failure();
        ASSERT_TRUE(surfaceOf(0.065, 0.01, 0.004, 0.095, 0.05, 0.02));
        CComPtr<IFeature> cut;
        ASSERT_EQ(Manager()->FeatureCutThicken(0.001, 0, 0, 1, 1, 1, &cut), S_OK) << Failure();
        ASSERT_TRUE(host.SetFeatureSuppressed(Title(), hosttest::FeatureName(cut), true));
    }

    static constexpr double kSheetLength = 0.05, kSheetHeight = 0.03, kSheetDepth = 0.02;
    /// A bent sheet converted to sheet metal with its floor fixed.
    void ConvertedSheet(const wchar_t* title) {
        OpenShape(testsupport::bentSheet(kSheetLength, kSheetHeight, kSheetDepth, 0.002, 0.004), title);
        ASSERT_TRUE(SelectFloor());
        CComQIPtr<IPartDoc> part(document.p);
        SHORT converted = 0;
        ASSERT_EQ(part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
        ASSERT_EQ(converted, 1) << Failure();
    }
    bool SelectFloor() {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(0.01, -1.0, kSheetDepth / 2, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0,
                              &selected);
        return selected != VARIANT_FALSE;
    }

    /// The converted sheet with an edge flange on the top of its upright leg.
    void BuildEdgeFlange() {
        ConvertedSheet(L"flanged");
        ASSERT_TRUE(SelectEdgeAt({kSheetLength, kSheetHeight, kSheetDepth / 2}));
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        CComPtr<IDispatch> edge;
        ASSERT_EQ(selection->GetSelectedObject(1, &edge), S_OK);
        CComPtr<ISketch> sketch;
        ASSERT_EQ(document->CreateEdgeFlangeSketch(kPi / 2, 0, &sketch), S_OK) << Failure();
        ASSERT_EQ(document->EditSketch(), S_OK);
        Line({kSheetLength, kSheetHeight, 0.0}, {kSheetLength + 0.01, kSheetHeight, 0.0});
        ASSERT_EQ(document->InsertSketch2(VARIANT_TRUE), S_OK);
        CComPtr<IFeature> flange;
        ASSERT_EQ(document->InsertSheetMetalEdgeFlange(edge, sketch, 16, kPi / 2, 0.001, 4, 0.0, 2, 0.5, 0.01, 0.01,
                                                       &flange),
                  S_OK)
            << Failure();
        // A bend of the conversion suppressed: the file keeps the state of the sub-feature too.
        const std::wstring bend = ConversionBend();
        ASSERT_FALSE(bend.empty());
        ASSERT_TRUE(host.SetFeatureSuppressed(Title(), bend, true));
        ASSERT_TRUE(Suppressed(bend));
    }
    /// The first bend under the conversion's flattening step; empty when there is none.
    std::wstring ConversionBend() {
        for (const auto& record : host.FeatureHistory(Title()))
            if (record.typeName == hostapi::kTypeFlattenBends)
                for (const std::wstring& sub : record.subFeatures)
                    if (CComPtr<IFeature> feature = hosttest::FeatureNamed(document, sub);
                        feature && hosttest::FeatureTypeName(feature) == hostapi::kTypeOneBend)
                        return sub;
        return {};
    }
    bool Suppressed(const std::wstring& name) {
        CComPtr<IFeature> feature = hosttest::FeatureNamed(document, name);
        SHORT suppressed = 0;
        return feature && feature->IsSuppressed(&suppressed) == S_OK && suppressed != 0;
    }

    /// The converted sheet with a hem on the top of its upright leg and a sketched bend across its floor.
    void BuildHemAndSketchedBend() {
        ConvertedSheet(L"hemmed");
        ASSERT_TRUE(SelectEdgeAt({kSheetLength, kSheetHeight, kSheetDepth / 2}));
        ASSERT_EQ(document->InsertSheetMetalHem(0, 1, 0, 0.01, 0.002, 0.001, 2.0, 0.05), S_OK) << Failure();
        ASSERT_TRUE(SelectFloor());
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({0.02, 0.0, 0.0}, {0.02, 0.0, kSheetDepth});
        ASSERT_TRUE(SelectFloor());
        CComPtr<ICustomBendAllowance> allowance;
        ASSERT_EQ(Manager()->CreateCustomBendAllowance(&allowance), S_OK);
        ASSERT_EQ(allowance->SetKFactor(0.4), S_OK);
        CComPtr<IFeature> bend;
        ASSERT_EQ(Manager()->InsertSheetMetalSketchedBend(kPi / 4, 0, 0.001, 1, 0, allowance, &bend), S_OK)
            << Failure();
    }

    /// A base flange of an L of two lines in a part of its own.
    void BuildBaseFlange() {
        document = host.NewDocument(hostapi::kDocumentPart, L"base flange");
        ASSERT_TRUE(document);
        SketchOnPlane(L"Front Plane");
        Line({0, 0, 0}, {0.04, 0, 0});
        Line({0.04, 0, 0}, {0.04, 0.03, 0});
        ASSERT_EQ(document->InsertSheetMetalBaseFlange(0.002, 0, 0.003, 0.05, 0.0, 0, 0, 0, 1), S_OK) << Failure();
    }

    /// A plate converted to sheet metal with a brim mitered along two of its edges.
    void BuildMiterFlange() {
        constexpr double kL = 0.06, kW = 0.04, kT = 0.002;
        OpenShape(kernel::makeBox(kernel::Point{0, 0, 0}, kL, kW, kT).value(), L"mitered");
        ASSERT_TRUE(SelectFromAbove(0.02, 0.02));
        CComQIPtr<IPartDoc> part(document.p);
        SHORT converted = 0;
        ASSERT_EQ(part->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
        ASSERT_EQ(converted, 1) << Failure();
        SketchOnPlane(L"Right Plane");
        Line({0, 0, kT}, {0, 0, kT + 0.012});
        Line({0, 0, kT + 0.012}, {0, -0.008, kT + 0.012});
        ASSERT_EQ(document->InsertSketch(), S_OK);
        ASSERT_TRUE(SelectNamed(document, LastFeatureName(), hostapi::kSelectNameSketch, 0, false));
        ASSERT_TRUE(SelectEdgeAt({kL, kW / 2, kT}, VARIANT_TRUE));
        ASSERT_TRUE(SelectEdgeAt({kL / 2, 0, kT}, VARIANT_TRUE));
        CComPtr<IFeature> made;
        ASSERT_EQ(Manager()->InsertSheetMetalMiterFlange(0, 0.001, 0.001, 1, 0, 0.0, 0.0, 0.0, 1, 0, 2, 0.004, 0.002,
                                                         nullptr, &made),
                  S_OK)
            << Failure();
    }

    /// On the plate: a hidden plane on the top face's references, an axis along an edge, a cut
    /// flipped to the outside of its profile, a block of its own with a boss scoped to it, and
    /// a parting-line draft of the block's side.
    void BuildReferencesAndScopes() {
        OpenShape(hosttest::box(0, 0, 0, kLength, kWidth, kThickness), L"scoped");
        ASSERT_TRUE(SelectFaceByRay({0.005, 0.005, 1.0}, {0, 0, -1}));
        CComPtr<IFeature> plane;
        ASSERT_EQ(Manager()->InsertRefPlane(hostapi::kPlaneDistance, 0.02, -1, 0.0, -1, 0.0, &plane), S_OK)
            << Failure();
        ASSERT_EQ(document->BlankRefGeom(), S_OK);
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectEdgeAt({kLength / 2, 0.0, kThickness}));
        VARIANT_BOOL inserted = VARIANT_FALSE;
        ASSERT_EQ(document->InsertAxis(&inserted), S_OK);
        ASSERT_EQ(inserted, VARIANT_TRUE) << Failure();

        SketchOnTop();
        Rectangle(0.002, 0.002, 0.098, 0.058, kThickness);
        CComPtr<IFeature> cut;
        ASSERT_EQ(Manager()->CreateCutExtrusion(1, 1, 0, hostapi::kEndBlind, 0, 0.002, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0, 0,
                                                0, 0, 0, 1, 1, &cut),
                  S_OK)
            << Failure();

        SketchOnTop();
        Rectangle(0.07, 0.02, 0.09, 0.04, kThickness);
        CComPtr<IFeature> block;
        ASSERT_EQ(Manager()->CreateBossExtrusion(1, 0, 0, hostapi::kEndBlind, 0, 0.01, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0, 0,
                                                 0, 0, 0, 1, 1, &block),
                  S_OK)
            << Failure();
        ASSERT_TRUE(SelectFaceByRay({0.08, 0.03, 1.0}, {0, 0, -1}));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0.065, 0.025, 0.085, 0.035, kThickness + 0.01);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(document->SelectByID(CComBSTR(L""), CComBSTR(L"SOLIDBODY"), 0.08, 0.03, kThickness + 0.005,
                                       VARIANT_TRUE, hostapi::kMarkScopeBodies, &selected),
                  S_OK);
        ASSERT_EQ(selected, VARIANT_TRUE);
        CComPtr<IFeature> scoped;
        ASSERT_EQ(Manager()->CreateBossExtrusion(1, 0, 1, hostapi::kEndBlind, 0, 0.015, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0, 0,
                                                 0, 0, 1, 1, 0, &scoped),
                  S_OK)
            << Failure();
        EXPECT_EQ(hosttest::BodyCount(document), 2);

        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectFaceByRay({0.08, 0.03, 1.0}, {0, 0, -1}, VARIANT_FALSE, 1));
        ASSERT_TRUE(SelectEdgeAt({0.09, 0.03, kThickness + 0.01}, VARIANT_TRUE, 4));
        CComPtr<IFeature> draft;
        ASSERT_EQ(Manager()->InsertDraft(0.1, 1, 1, 0, 0, 0, &draft), S_OK) << Failure();
    }

    /// The newest feature's definition changed by change and given back to it.
    template <class Data, class Change>
    void ChangeNewest(Change change) {
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        ASSERT_TRUE(last);
        CComPtr<IDispatch> definition;
        ASSERT_EQ(last->GetDefinition(&definition), S_OK);
        CComQIPtr<Data> data(definition.p);
        ASSERT_TRUE(data);
        change(data.p);
        VARIANT_BOOL changed = VARIANT_FALSE;
        ASSERT_EQ(last->ModifyDefinition(definition, document, nullptr, &changed), S_OK);
        ASSERT_EQ(changed, VARIANT_TRUE) << Failure();
    }

    /// Simple holes in the plate's top: a blind one, one drafted narrowing, one drafted widening
    /// and one through all.
    void BuildSimpleHoles() {
        OpenPlate(L"simple holes");
        struct Simple {
            double x, y, diameter;
            LONG type;
            double depth, draft;
            SHORT outward;
        };
        const Simple holes[] = {{0.015, 0.015, 0.006, 0, 0.004, 0.0, 0},
                                {0.085, 0.015, 0.006, 0, 0.005, 0.1, 0},
                                {0.015, 0.045, 0.004, 0, 0.006, 0.08, 1},
                                {0.085, 0.045, 0.005, 1, 0.0, 0.0, 0}};
        for (const Simple& h : holes) {
            ASSERT_TRUE(SelectFaceAt({h.x, h.y, kThickness}));
            CComPtr<IFeature> hole;
            ASSERT_EQ(Manager()->SimpleHole(h.diameter, h.type, h.depth, h.draft, h.outward, 0, &hole), S_OK)
                << Failure();
            ASSERT_TRUE(hole);
        }
    }

    /// Counterbores at the points of a 3-D sketch on the plate's top, and a tap with its
    /// cosmetic thread at the point of a second 3-D sketch.
    void BuildSpatialSketchHoles() {
        OpenPlate(L"holes on a 3-D sketch");
        ASSERT_EQ(document->Insert3DSketch(), S_OK);
        for (const auto& p : {std::array<double, 3>{0.015, 0.015, kThickness}, std::array<double, 3>{0.085, 0.045, kThickness}}) {
            CComPtr<ISketchPoint> point;
            ASSERT_EQ(document->CreateSketchPoint(p[0], p[1], p[2], &point), S_OK);
        }
        ASSERT_EQ(document->Insert3DSketch(), S_OK);
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, L"3DSketch1", hostapi::kSelectNameSketch, 0, false));
        CComPtr<IFeature> hole;
        ASSERT_EQ(Manager()->HoleWizard(hostapi::kHoleCounterBore, 1, 33, CComBSTR(L"M5"), hostapi::kHoleEndBlind,
                                        0.0055, 0.006, 0.0095, 0.003, 0, 1, 2.0, 0, 0, 0, 0, 0, 0, 0, &hole),
                  S_OK)
            << Failure();
        ASSERT_TRUE(hole);
        ASSERT_EQ(document->Insert3DSketch(), S_OK);
        CComPtr<ISketchPoint> point;
        ASSERT_EQ(document->CreateSketchPoint(0.02, 0.045, kThickness, &point), S_OK);
        ASSERT_EQ(document->Insert3DSketch(), S_OK);
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, L"3DSketch2", hostapi::kSelectNameSketch, 0, false));
        CComPtr<IFeature> tap;
        ASSERT_EQ(Manager()->HoleWizard(hostapi::kHoleTap, 1, 43, CComBSTR(L"M6x1.0"), hostapi::kHoleEndBlind, 0.005,
                                        0.006, 0.004, 0, 0, 0, 0, 2.0, 1, 0, 0, 0, 0, 0, &tap),
                  S_OK)
            << Failure();
        ASSERT_TRUE(tap);
        // Its thread made shorter than the hole gave it: the file keeps what the thread says.
        CComPtr<IFeature> sketch, thread;
        ASSERT_EQ(tap->GetFirstSubFeature(&sketch), S_OK);
        ASSERT_EQ(sketch->GetNextSubFeature(&thread), S_OK);
        CComPtr<IDispatch> definition;
        ASSERT_EQ(thread->GetDefinition(&definition), S_OK);
        CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
        ASSERT_TRUE(data);
        SHORT granted = 0;
        ASSERT_EQ(data->AccessSelections(document, nullptr, &granted), S_OK);
        ASSERT_EQ(data->SetLength(0.003), S_OK);
        ASSERT_EQ(data->SetCallout(CComBSTR(L"M6x1.0 short")), S_OK);
        // It starts from the plate's top, a face the hole has changed.
        ASSERT_TRUE(SelectFaceAt({0.05, 0.005, kThickness}));
        ASSERT_EQ(data->SetStartFace(SelectedObject(1)), S_OK);
        data->ReleaseSelectionAccess();
        VARIANT_BOOL changed = VARIANT_FALSE;
        ASSERT_EQ(thread->ModifyDefinition(definition, document, nullptr, &changed), S_OK);
        ASSERT_EQ(changed, VARIANT_TRUE);

        // A thread of its own on the top edge of the plate's bore, starting from the bore's wall.
        ASSERT_TRUE(SelectEdgeAt({kLength / 2 + kHoleRadius, kWidth / 2, kThickness}));
        CComPtr<IFeature> onEdge;
        ASSERT_EQ(Manager()->InsertCosmeticThread(0, CComBSTR(L"ISO"), CComBSTR(L"M20"), 0.008, 2, 0.02,
                                                  CComBSTR(L"M20 on the bore"), &onEdge),
                  S_OK)
            << Failure();
        ASSERT_TRUE(onEdge);
        CComPtr<IDispatch> own;
        ASSERT_EQ(onEdge->GetDefinition(&own), S_OK);
        CComQIPtr<ICosmeticThreadFeatureData> ownData(own.p);
        ASSERT_TRUE(ownData);
        ASSERT_EQ(ownData->AccessSelections(document, nullptr, &granted), S_OK);
        ASSERT_TRUE(SelectFaceAt({kLength / 2 - kHoleRadius, kWidth / 2, kThickness / 2}));
        ASSERT_EQ(ownData->SetStartFace(SelectedObject(1)), S_OK);
        ownData->ReleaseSelectionAccess();
        changed = VARIANT_FALSE;
        ASSERT_EQ(onEdge->ModifyDefinition(own, document, nullptr, &changed), S_OK);
        ASSERT_EQ(changed, VARIANT_TRUE);
    }
    CComPtr<IDispatch> SelectedObject(LONG index) {
        CComPtr<ISelectionMgr> selection;
        document->GetSelectionManager(&selection);
        CComPtr<IDispatch> object;
        if (selection) selection->GetSelectedObject(index, &object);
        return object;
    }

    /// Where each cosmetic thread of the part lies, by name: the length and middle of its edge,
    /// the area and box of its start face, as its data object hands them out on the part now.
    std::vector<std::pair<std::wstring, std::vector<double>>> ThreadPlaces() {
        std::vector<std::pair<std::wstring, std::vector<double>>> places;
        for (const auto& record : host.FeatureHistory(Title())) {
            std::vector<std::wstring> names = record.subFeatures;
            names.insert(names.begin(), record.name);
            for (const std::wstring& name : names) {
                CComPtr<IFeature> feature = hosttest::FeatureNamed(document, name);
                if (!feature || hosttest::FeatureTypeName(feature) != hostapi::kTypeCosmeticThread) continue;
                CComPtr<IDispatch> definition;
                feature->GetDefinition(&definition);
                CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
                std::vector<double> place;
                SHORT granted = 0;
                if (data && data->AccessSelections(document, nullptr, &granted) == S_OK) {
                    CComPtr<IDispatch> edgeObject, faceObject;
                    data->GetEdge(&edgeObject);
                    data->GetStartFace(&faceObject);
                    if (CComQIPtr<IEdge> edge(edgeObject.p); edge) {
                        double length = 0, start = 0, end = 0, point[3] = {}, tangent[3] = {};
                        edge->GetLength(&length);
                        edge->GetParameterRange(&start, &end);
                        edge->Evaluate((start + end) / 2, point, tangent);
                        place.insert(place.end(), {length, point[0], point[1], point[2]});
                    }
                    if (CComQIPtr<IFace2> face(faceObject.p); face) {
                        double area = 0, box[6] = {};
                        face->GetArea(&area);
                        face->GetBox(box);
                        place.push_back(area);
                        place.insert(place.end(), box, box + 6);
                    }
                    data->ReleaseSelectionAccess();
                }
                places.emplace_back(name, std::move(place));
            }
        }
        return places;
    }

    /// On a block: holes in rows along two of its edges repeating only the seed along the
    /// second, holes shared out over a quarter turn about an axis, and a boss mirrored about
    /// the block's side.
    void BuildPatternValues() {
        OpenShape(hosttest::box(0, 0, 0, kLength, kWidth, kThickness), L"patterned");
        HoleAt(0.01, 0.01, 0.002);
        const std::wstring row = LastFeatureName();
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, row, hostapi::kSelectNameBodyFeature, 4, false));
        ASSERT_TRUE(SelectEdgeAt({kLength / 2, 0, kThickness}, VARIANT_TRUE, 1));
        ASSERT_TRUE(SelectEdgeAt({0, kWidth / 2, kThickness}, VARIANT_TRUE, 2));
        CComPtr<IFeature> linear;
        ASSERT_EQ(Manager()->FeatureLinearPattern(3, 0.01, 2, 0.02, VARIANT_FALSE, VARIANT_FALSE, nullptr, nullptr,
                                                  &linear),
                  S_OK)
            << Failure();
        ChangeNewest<ILinearPatternFeatureData>([](ILinearPatternFeatureData* data) {
            EXPECT_EQ(data->SetD2PatternSeedOnly(VARIANT_TRUE), S_OK);
            EXPECT_EQ(data->SetVarySketch(VARIANT_TRUE), S_OK);
        });

        HoleAt(0.075, 0.03, 0.002);
        const std::wstring turned = LastFeatureName();
        const std::wstring about = AxisThrough({0.05, 0.03, 0.0}, {0.05, 0.03, 1.0});
        SelectSeedAndAxis(turned, about);
        CComPtr<IFeature> circular;
        ASSERT_EQ(Manager()->FeatureCircularPattern(3, kPi / 2, VARIANT_FALSE, nullptr, &circular), S_OK) << Failure();
        ChangeNewest<ICircularPatternFeatureData>(
            [](ICircularPatternFeatureData* data) { EXPECT_EQ(data->SetEqualSpacing(VARIANT_TRUE), S_OK); });

        SketchOnTop();
        Rectangle(0.09, 0.05, 0.095, 0.055, kThickness);
        Extrusion boss;
        boss.depth1 = 0.004;
        ASSERT_EQ(Boss(boss), S_OK) << Failure();
        const std::wstring seed = LastFeatureName();
        document->ClearSelection(hostapi::kClearWholeSelection);
        ASSERT_TRUE(SelectNamed(document, seed, hostapi::kSelectNameBodyFeature, 1, false));
        ASSERT_TRUE(SelectFaceByRay({1.0, kWidth / 2, kThickness / 2}, {-1, 0, 0}, VARIANT_TRUE, 2));
        CComPtr<IFeature> mirror;
        ASSERT_EQ(Manager()->InsertMirrorFeature(0, 0, 0, VARIANT_FALSE, &mirror), S_OK) << Failure();
    }

    /// On a block: its top moved up along its normal, its right side translated along a bottom
    /// edge, and a sheet offset from its front.
    void BuildMovedFacesAndOffsetSurface() {
        OpenShape(hosttest::box(0, 0, 0, kLength, kWidth, kThickness), L"moved");
        ASSERT_TRUE(SelectFaceByRay({0.03, 0.02, 1.0}, {0, 0, -1}, VARIANT_FALSE, 1));
        CComPtr<IFeature> raised;
        ASSERT_EQ(Manager()->InsertMoveFace(hostapi::kMoveFaceOffset, 0, 0.0, 0.003, nullptr, nullptr, &raised), S_OK)
            << Failure();
        ASSERT_TRUE(SelectFaceByRay({1.0, kWidth / 2, kThickness / 2}, {-1, 0, 0}, VARIANT_FALSE, 1));
        ASSERT_TRUE(SelectEdgeAt({kLength / 2, 0, 0}, VARIANT_TRUE, 2));
        CComPtr<IFeature> widened;
        ASSERT_EQ(Manager()->InsertMoveFace(hostapi::kMoveFaceTranslate, 0, 0.0, 0.004, nullptr, nullptr, &widened), S_OK)
            << Failure();
        ASSERT_TRUE(SelectFaceByRay({kLength / 2, -1.0, kThickness / 2}, {0, 1, 0}));
        ASSERT_EQ(document->InsertOffsetSurface(0.002, 0), S_OK) << Failure();
    }

    /// On the plate: a boss up to a plane above it, a cut from that plane down to the plate's
    /// bottom face, and a boss that starts from its sketch plane moved by an offset.
    void BuildExtrusionStartsAndBounds() {
        OpenPlate(L"bounded");
        ASSERT_TRUE(SelectFromAbove(0.005, 0.005));
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneAtOffset(0.02, 0, &plane), S_OK);
        const std::wstring planeName = hosttest::FeatureName(plane);
        SketchOnTop();
        Rectangle(0.0, 0.0, 0.02, 0.02, kThickness);
        ASSERT_TRUE(SelectByName(planeName.c_str(), L"PLANE"));
        Extrusion upTo;
        upTo.end1 = hostapi::kEndUpToSurface;
        ASSERT_EQ(Boss(upTo), S_OK) << Failure();

        ASSERT_TRUE(SelectByName(planeName.c_str(), L"PLANE"));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Rectangle(0.005, 0.005, 0.015, 0.015, kThickness + 0.02);
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(0.01, 0.01, -1.0, 0, 0, 1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        ASSERT_EQ(selected, VARIANT_TRUE);
        ASSERT_EQ(Cut(upTo), S_OK) << Failure();

        SketchOnTop();
        Rectangle(0.07, 0.04, 0.09, 0.055, kThickness);
        CComPtr<IFeature> offsetStart;
        ASSERT_EQ(Manager()->CreateBossExtrusionFromStart(1, 0, 0, hostapi::kEndBlind, 0, 0.005, 0.0, 0, 0, 0, 0, 0.0, 0.0,
                                                          0, 0, 0, 0, 1, 0, 0, hostapi::kStartFromOffset, 0.002, 1,
                                                          &offsetStart),
                  S_OK)
            << Failure();
    }

    /// On the plate: a ring revolved onto its top about a vertical axis, then, as a recognition
    /// keeps what its features did not make, the plate as it was imported kept over a cut and a
    /// boss made since (a piece the cut took and one the boss added).
    void BuildRevolvedBossAndImportedPieces() {
        OpenPlate(L"revolved and kept");
        const double x = 0.02, y = 0.03, inner = 0.004, outer = 0.007, height = 0.003;
        const double first[3] = {x, y, 0.0}, second[3] = {x + 0.01, y, 0.0}, third[3] = {x, y, kThickness};
        CComPtr<IFeature> plane;
        ASSERT_EQ(document->CreatePlaneThroughPoints(first, second, third, 0, &plane), S_OK);
        ASSERT_EQ(document->InsertSketch(), S_OK);
        Line({x + inner, y, kThickness}, {x + outer, y, kThickness});
        Line({x + outer, y, kThickness}, {x + outer, y, kThickness + height});
        Line({x + outer, y, kThickness + height}, {x + inner, y, kThickness + height});
        Line({x + inner, y, kThickness + height}, {x + inner, y, kThickness});
        CentreLine({x, y, 0.0}, {x, y, kThickness});
        CComPtr<IFeature> ring;
        ASSERT_EQ(Manager()->FeatureRevolve(2 * kPi, 0, 0.0, hostapi::kRevolveOneDirection, 0, 1, 0, 0, &ring), S_OK)
            << Failure();
        const double withRing = PlateVolume() + kPi * (outer * outer - inner * inner) * height;
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), withRing, 1e-9));

        const kernel::Shape imported = testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kHoleRadius);
        HoleAt(0.085, 0.045, 0.003);
        SketchOnTop();
        Rectangle(0.07, 0.005, 0.09, 0.015, kThickness);
        Extrusion boss;
        boss.depth1 = 0.004;
        ASSERT_EQ(Boss(boss), S_OK) << Failure();
        auto kept = host.KeepUnmadeAsImported(Title(), imported);
        ASSERT_TRUE(kept) << kept.error().message;
        ASSERT_FALSE(kept->empty());
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), kernel::volume(imported).value(), 1e-9));
    }

    /// In a part of its own, on the front plane: a base extrusion of an ellipse, a boss of a spline given by
    /// its poles closed by a dimensioned line, and a sketch of an elliptic arc, a spline through
    /// points and a parabola that no feature uses.
    void BuildSketchCurves() {
        document = host.NewDocument(hostapi::kDocumentPart, L"sketch curves");
        ASSERT_TRUE(document);
        SketchOnPlane(L"Front Plane");
        CComPtr<ISketchSegment> ellipse;
        ASSERT_EQ(document->CreateSketchEllipse(0.02, 0.02, 0, 0.03, 0.02, 0, 0.02, 0.025, 0, &ellipse), S_OK);
        CComQIPtr<IPartDoc> part(document.p);
        ASSERT_EQ(part->CreateBaseExtrusion(1, 0, 0, hostapi::kEndBlind, 0, 0.005, 0, 0, 0, 0, 0, 0, 0, 0, 0), S_OK)
            << Failure();
        ASSERT_EQ(LastFeatureType(), hostapi::kTypeExtrusion);
        Extrusion boss;

        SketchOnPlane(L"Front Plane");
        const LONG header[] = {3, 3, 3, 0};
        const double knots[] = {0, 0, 0, 1, 1, 1};
        const double controls[] = {0.05, 0, 0, 0.06, 0.02, 0, 0.07, 0, 0};
        CComPtr<ISketchSegment> poles;
        ASSERT_EQ(document->CreateSketchSplineFromParameters(header, knots, controls, &poles), S_OK);
        CComPtr<ISketchSegment> chord = Line({0.07, 0, 0}, {0.05, 0, 0});
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(chord->Select(VARIANT_FALSE, 0, &done), S_OK);
        ASSERT_EQ(document->AddDimension(0.06, -0.005, 0, &done), S_OK);
        ASSERT_EQ(done, VARIANT_TRUE);
        boss.depth1 = 0.004;
        ASSERT_EQ(Boss(boss), S_OK) << Failure();

        SketchOnPlane(L"Front Plane");
        CComPtr<ISketchSegment> arc, through, parabola;
        ASSERT_EQ(document->CreateSketchEllipticArc(0.02, 0.06, 0, 0.03, 0.06, 0, 0.02, 0.065, 0, 0.03, 0.06, 0, 0.02,
                                                    0.065, 0, &arc),
                  S_OK);
        const double points[] = {0.035, 0.05, 0, 0.04, 0.055, 0, 0.045, 0.05, 0};
        ASSERT_EQ(document->CreateSketchSpline(3, points, &through), S_OK);
        ASSERT_EQ(document->CreateSketchParabola(0.06, 0.061, 0, 0.06, 0.06, 0, 0.056, 0.064, 0, 0.064, 0.064, 0,
                                                 &parabola),
                  S_OK);
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }

protected:
    /// Saves the document as a part file in the test's folder; the host's reason when it did not.
    std::string SaveAsPartFile(const std::filesystem::path& path) {
        VARIANT_BOOL saved = VARIANT_FALSE;
        EXPECT_EQ(document->SaveAs(CComBSTR(winplatform::ToWindowsPath(path.string()).c_str()), &saved), S_OK);
        if (saved != VARIANT_FALSE) return {};
        const std::string why = host.LastSaveFailure(Title());
        return why.empty() ? "not saved" : why;
    }

    testsupport::TemporaryFolder folder;
};

struct HistoryLine {
    std::wstring name;
    std::wstring type;
    bool suppressed;
    std::vector<std::wstring> subFeatures;
    std::vector<std::wstring> parents;
    bool operator==(const HistoryLine&) const = default;
};

std::vector<HistoryLine> HistoryOf(const hoststandin::HostController& host, const std::wstring& title) {
    std::vector<HistoryLine> lines;
    for (const auto& record : host.FeatureHistory(title))
        lines.push_back({record.name, record.typeName, record.suppressed, record.subFeatures, record.parents});
    return lines;
}

void PrintTo(const HistoryLine& line, std::ostream* out) {
    *out << winplatform::WideToUtf8(line.name) << " [" << winplatform::WideToUtf8(line.type) << "]"
         << (line.suppressed ? " suppressed" : "");
    for (const auto& sub : line.subFeatures) *out << " sub " << winplatform::WideToUtf8(sub);
    for (const auto& parent : line.parents) *out << " <" << winplatform::WideToUtf8(parent);
}

TEST_F(PartFileTest, PartOfManyKindsOpensAgainIntoTheSameSolidAndHistory) {
    BuildManyKinds();
    const double volume = Volume();
    const LONG faces = FaceCount();
    const std::vector<HistoryLine> history = HistoryOf(host, L"plate");
    const auto path = folder.file("many kinds.zqtprt");
    ASSERT_EQ(SaveAsPartFile(path), "");
    ASSERT_TRUE(std::filesystem::exists(path));
    // Nothing is left of the temporary file the save wrote through.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);

    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    EXPECT_EQ(Title(), L"many kinds");
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
    EXPECT_EQ(FaceCount(), faces);
    EXPECT_EQ(HistoryOf(host, L"many kinds"), history);

    // The history opened is one to edit: a rebuild from scratch makes the same solid, and
    // unsuppressing the suppressed cut takes its hole out as in the part saved.
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(1, &rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
    ASSERT_TRUE(host.SetFeatureSuppressed(L"many kinds", history.back().name, false));
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume - kPi * 0.002 * 0.002 * kThickness, 1e-9));

    // Saved again from what was opened, the file is the same text but for the bytes of the
    // imported body (the kernel's binary format keeps flags of its use).
    const auto again = folder.file("again.zqtprt");
    ASSERT_TRUE(host.SetFeatureSuppressed(L"many kinds", history.back().name, true));
    ASSERT_EQ(SaveAsPartFile(again), "");
    EXPECT_EQ(WithoutShapeData(ReadText(again)), WithoutShapeData(ReadText(path)));
}

TEST_F(PartFileTest, SavingOverAPartFileReplacesIt) {
    const auto path = folder.file("plate.zqtprt");
    WriteText(path, "an older file\n");
    HoleAt(0.015, 0.015, 0.003);
    ASSERT_EQ(SaveAsPartFile(path), "");
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() - kPi * 0.003 * 0.003 * kThickness, 1e-9));
}

TEST_F(PartFileTest, DraftedAndShelledBlockOpensAgainIntoTheSameSolid) {
    constexpr double kL = 0.05, kW = 0.04, kH = 0.03;
    auto block = host.OpenPartFromShape(hosttest::box(0, 0, 0, kL, kW, kH), L"block");
    ASSERT_TRUE(block) << block.error().message;
    document = *block;
    // The sides drafted about the top, then the block hollowed open at the top.
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}, VARIANT_FALSE, 1));
    ASSERT_TRUE(SelectFaceByRay({-1.0, kW / 2, kH / 2}, {1, 0, 0}, VARIANT_TRUE, 2));
    ASSERT_TRUE(SelectFaceByRay({1.0, kW / 2, kH / 2}, {-1, 0, 0}, VARIANT_TRUE, 2));
    ASSERT_TRUE(SelectFaceByRay({kL / 2, -1.0, kH / 2}, {0, 1, 0}, VARIANT_TRUE, 2));
    ASSERT_TRUE(SelectFaceByRay({kL / 2, 1.0, kH / 2}, {0, -1, 0}, VARIANT_TRUE, 2));
    ASSERT_EQ(document->InsertDraft(5.0 * kPi / 180.0, 0, 0, 0, 0), S_OK) << Failure();
    ASSERT_TRUE(SelectFaceByRay({kL / 2, kW / 2, 1.0}, {0, 0, -1}));
    ASSERT_EQ(document->InsertFeatureShell(0.002, 0), S_OK) << Failure();
    const double volume = Volume();
    const LONG faces = FaceCount();
    const std::vector<HistoryLine> history = HistoryOf(host, L"block");

    const auto path = folder.file("hollow.zqtprt");
    ASSERT_EQ(SaveAsPartFile(path), "");
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
    EXPECT_EQ(FaceCount(), faces);
    EXPECT_EQ(HistoryOf(host, L"hollow"), history);
}

TEST_F(PartFileTest, FeatureTheFileCannotHoldFailsTheSaveByNameAndWritesNothing) {
    // A note hung under a cut as its sub-feature: the file holds sub-features of holes and of
    // sheet-metal conversions only.
    HoleAt(0.015, 0.015, 0.003);
    ASSERT_TRUE(host.AddMarkerFeature(Title(), LastFeatureName(), L"Note", L"Note1"));
    const auto path = folder.file("noted.zqtprt");
    const std::string why = SaveAsPartFile(path);
    EXPECT_NE(why.find("(Cut) has sub-features, which the part file holds only for holes"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 0);
}

/// A change of one line of a part file: in the first record of a feature of the kind that has a
/// line starting with the keyword, the first such line becomes the line given.
struct RecordDamage {
    const char* kind;
    const char* keyword;
    std::string line;
    const char* message;
};

/// The text with the damage done; empty when the file has no such line.
std::string Damaged(const std::string& text, const RecordDamage& damage) {
    const std::string head = std::string("\nfeature ") + damage.kind + " ";
    for (std::size_t record = text.find(head); record != std::string::npos; record = text.find(head, record + 1)) {
        const std::size_t at = text.find(std::string("\n") + damage.keyword + " ", record + 1);
        const std::size_t end = text.find("\nend-feature\n", record);
        if (at == std::string::npos || at > end) continue;
        const std::size_t lineEnd = text.find('\n', at + 1);
        std::string changed = text;
        changed.replace(at + 1, lineEnd - at - 1, damage.line);
        return changed;
    }
    return {};
}

/// A part of a kind or a few, built through the host calls, and damages its file must be refused for.
struct KindPart {
    const char* name;
    void (PartFileTest::*build)();
    std::vector<RecordDamage> damages;
    std::size_t threads = 0;  ///< the cosmetic threads the part holds
};

TEST_F(PartFileTest, PartsOfEachKindOpenAgainIntoTheSameSolidAndHistory) {
    const KindPart parts[] = {
        {"rib", &PartFileTest::BuildRib,
         {{"rib", "values", "values 1 0 -0.004 0 1 0 0 0 0", "the rib's values are refused"},
          {"rib", "sketch", "sketch #0", "is no sketch"}}},
        {"delete face", &PartFileTest::BuildDeleteFace,
         {{"delete-face", "option", "option 7", "7 is out of range"},
          {"delete-face", "faces", "faces 0", "a face deletion of no face"}}},
        {"sweep", &PartFileTest::BuildSweep,
         {{"sweep", "values", "values 0 9 1 0 0 0 0 0 0 0 0", "the sweep's values are refused"},
          {"sweep", "path", "path #1", "is no sketch"}}},
        {"variable fillet", &PartFileTest::BuildVariableFillet,
         {{"fillet", "vertex-radius", "vertex-radius 0.002 face 0.02 0.015 0.01", "a vertex radius names no vertex"},
          {"fillet", "control-radii", "control-radii 3 0.0025 0.0038", "the line ends before all its values"}}},
        {"loft", &PartFileTest::BuildLoft, {{"loft", "profiles", "profiles 0", "two profiles at least"}}},
        {"surfaces and thickens", &PartFileTest::BuildThickens,
         {{"thicken", "surface", "surface #0", "is no surface feature"},
          {"thicken", "values", "values 0.001 5 0 1 1 1", "5 is out of range"},
          {"surface", "shape", "shape none", "a shape is needed here"}}},
        {"edge flange", &PartFileTest::BuildEdgeFlange,
         {{"sheet-metal", "values", "values -0.002 0.004 0.5 -1 1 0.05 1", "a sheet's thickness is not positive"},
          {"conversion-step", "type", "type 'Unfold", "is no step of a conversion"},
          {"conversion-step", "subs", "subs 9", "'sub-sketch' or 'sub-bend' expected, found '"},
          {"conversion-step", "suppressed-subs", "suppressed-subs 1 'Nothing", "'Nothing' is no sub-feature of"},
          {"sheet-metal-feature", "sketch", "sketch -", "a EdgeFlange needs its sketch"},
          {"sheet-metal-feature", "sheet-metal", "sheet-metal #0", "is no sheet-metal feature"}}},
        {"hem and sketched bend", &PartFileTest::BuildHemAndSketchedBend,
         {{"sheet-metal-feature", "type", "type 'Fold 'Fold", "'Fold' is no sheet-metal feature type"},
          {"sheet-metal-feature", "values", "values 9", "'value' expected, found 'end-feature'"}}},
        {"base flange", &PartFileTest::BuildBaseFlange,
         {{"base-flange", "values", "values 0.002 0 0.003 0.05 0 0 6 0 1", "the base flange's values are refused"}}},
        {"references and scopes", &PartFileTest::BuildReferencesAndScopes,
         {{"plane", "reference", "reference 8 0.02 2 face 7 7 7", "no face of the part lies at"},
          {"plane", "references", "references 2", "a plane on references holds three of them"},
          {"axis", "reference", "reference 5 #0", "is no reference axis"},
          {"extrusion", "scope", "scope 1 0 0", "a feature scope of chosen bodies names none"},
          {"draft", "parting-lines", "parting-lines 0", "a parting-line draft of no edge"}}},
        {"pattern values", &PartFileTest::BuildPatternValues,
         {{"linear-pattern", "direction", "direction - 0 0 0.01 1 0 0 face 0.05 0.03 0.01",
           "a pattern's direction entity is no edge"},
          {"linear-pattern", "values", "values 3 2 0.01 0.02 0 0 0 1", "the line ends before all its values"},
          {"circular-pattern", "values", "values 3 1.5707963267948966 0 0 2 0", "2 is out of range"},
          {"mirror-pattern", "plane", "plane - 0.1 0 0 1 0 0 edge 0.1 0.03 0.01", "a mirror's plane entity is no face"}}},
        {"simple holes", &PartFileTest::BuildSimpleHoles,
         {{"simple-hole", "values", "values 0.006 0.004 0 0 0 2", "the simple hole's values are refused"},
          {"simple-hole", "values", "values 0.006 -0.004 0 0 0 0", "the simple hole's values are refused"},
          {"simple-hole", "thread", "thread 'Thread1", "a simple hole has no thread"},
          {"simple-hole", "placement", "placement edge 0.015 0 0.01", "a hole is placed on a face"},
          {"simple-hole", "values", "values 0.006 0 0.1 0 0 1", "only a blind hole is drafted"}}},
        {"holes on a 3-D sketch", &PartFileTest::BuildSpatialSketchHoles,
         {{"hole", "position-sketch", "position-sketch #0", "is no sketch"},
          {"hole", "position-sketch", "position-sketch #9", "which does not come before it"},
          {"hole", "thread", "thread 'Thread1", "only a tap or a pipe tap has a cosmetic thread"},
          {"hole", "placement", "placement face 0.015 0.015 0.01", "a hole on a 3-D sketch has no placement face"},
          {"hole", "thread-start", "thread-start face 7 7 7", "no face of the part lies at"},
          {"hole", "thread-start", "thread-start edge 0.05 0 0", "a thread starts on a face"},
          {"hole", "thread-start", "thread-start face 0.05 0.005 0.01 9", "unexpected '9' after the line's values"},
          {"cosmetic-thread", "values", "values 0 0 3 2 1 0.02 0.008 'ISO 'M20 'M", "its end condition 0 to 2"},
          {"cosmetic-thread", "values", "values 0 0 0 2 1 0.02 -0.008 'ISO 'M20 'M", "are not negative"},
          {"cosmetic-thread", "edge", "edge none", "an entity is needed here"},
          {"cosmetic-thread", "edge", "edge face 0.05 0.005 0.01", "a cosmetic thread lies on an edge"},
          {"cosmetic-thread", "edge", "edge edge 7 7 7", "no edge of the part lies at"},
          {"cosmetic-thread", "start-face", "start-face edge 0.05 0 0", "a thread starts on a face"},
          {"cosmetic-thread", "start-face", "start-face", "the line ends before all its values"}},
         2},
        {"moved faces and an offset surface", &PartFileTest::BuildMovedFacesAndOffsetSurface,
         {{"move-face", "values", "values 9 0 0 0.003 0 0 0 0 0 0", "9 is out of range"},
          {"move-face", "reference", "reference 7 none -", "a move face's reference is of an unknown kind"},
          {"move-face", "reference", "reference 1 face 0.05 0.03 0.01 -", "a move face's reference is not of its kind"},
          {"move-face", "reference", "reference -1 face 0.05 0.03 0.01 -", "has an entity it does not use"},
          {"move-face", "faces", "faces 0", "a move face of no face"},
          {"offset-surface", "values", "values nan 0", "'nan' is not a finite number"},
          {"offset-surface", "faces", "faces 0", "an offset surface of no face"}}},
        {"extrusion starts and bounds", &PartFileTest::BuildExtrusionStartsAndBounds,
         {{"extrusion", "start", "start 7 0.002 1", "start condition 7 is not offered"},
          {"extrusion", "start", "start 3 nan 1", "'nan' is not a finite number"},
          {"extrusion", "bound plane", "bound plane 0.05 0.042 0.03 0 0 1 'Plane1 #4", "is no reference plane"},
          {"extrusion", "bound face", "bound face edge 0.05 0 0 'face", "a face bound names no face"},
          {"extrusion", "bound face", "bound face face 7 7 7 'face", "no face of the part lies at"}}},
        {"revolved boss and imported pieces", &PartFileTest::BuildRevolvedBossAndImportedPieces,
         {{"revolve", "kind", "kind ring", "'ring' is no revolve kind (boss, cut)"},
          {"imported-piece", "shape", "shape 4 0123456789abcdef", "more shape data than its 4 bytes"}}},
        {"sketch curves", &PartFileTest::BuildSketchCurves,
         {{"extrusion", "kind", "kind pillar", "'pillar' is no extrusion kind (base, boss, cut)"},
          {"sketch", "curve ellipse", "curve ellipse 0.02 0.02 0 0 0 1 1 0 0 0.01 -0.005",
           "an ellipse without a positive minor radius at most its major radius"},
          {"sketch", "curve spline", "curve spline 2 0 3 0.05 0 0 0.06 0.02 0 0.07 0 0 0 2 0 1 2 3 2",
           "the curve of sketch segment 3 cannot be made"},
          {"sketch", "curve interpolated", "curve interpolated 1 0.035 0.05 0", "a spline through fewer than two points"},
          {"sketch", "curve parabola", "curve parabola 0.06 0.061 0 0.06 0.06 0 0.056 0.064 0 0.064 0.07 0 0 0 1",
           "a parabolic arc whose ends are not on its parabola"},
          {"sketch", "dimension", "dimension 0 1 0.02 0.06 -0.005 0 1 s9", "a sketch dimension names an item the sketch does not hold"}}},
        {"miter flange", &PartFileTest::BuildMiterFlange,
         {{"sheet-metal-feature", "entities", "entities 1\nentity edge 7 7 7", "no edge of the part lies at"}}},
    };
    for (const KindPart& part : parts) {
        SCOPED_TRACE(part.name);
        (this->*part.build)();
        if (HasFatalFailure()) return;
        const std::wstring title = Title();
        const double volume = Volume();
        const LONG faces = FaceCount();
        const std::vector<HistoryLine> history = HistoryOf(host, title);
        const auto threads = ThreadPlaces();
        EXPECT_EQ(part.threads, threads.size());
        const auto path = folder.file(std::string(part.name) + ".zqtprt");
        ASSERT_EQ(SaveAsPartFile(path), "");

        auto opened = host.OpenPart(path);
        ASSERT_TRUE(opened) << opened.error().message;
        document = *opened;
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
        EXPECT_EQ(FaceCount(), faces);
        EXPECT_EQ(HistoryOf(host, Title()), history);
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        ASSERT_EQ(document->ForceRebuild(1, &rebuilt), S_OK);
        EXPECT_EQ(rebuilt, VARIANT_TRUE);
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), volume, 1e-9));
        EXPECT_EQ(FaceCount(), faces);
        // Each cosmetic thread's edge and start face are found again on the part rebuilt.
        const auto reopened = ThreadPlaces();
        ASSERT_EQ(reopened.size(), threads.size());
        for (std::size_t i = 0; i < threads.size(); ++i) {
            SCOPED_TRACE(winplatform::WideToUtf8(threads[i].first));
            EXPECT_EQ(reopened[i].first, threads[i].first);
            ASSERT_EQ(reopened[i].second.size(), threads[i].second.size());
            for (std::size_t k = 0; k < threads[i].second.size(); ++k)
                EXPECT_NEAR(reopened[i].second[k], threads[i].second[k], 1e-9) << "value " << k;
        }
        // Every value of every definition came back: saved again, the part gives the same text
        // but for the bytes of its shapes.
        const std::string text = ReadText(path);
        const auto again = folder.file(std::string(part.name) + " again.zqtprt");
        ASSERT_EQ(SaveAsPartFile(again), "");
        EXPECT_EQ(WithoutShapeData(ReadText(again)), WithoutShapeData(text));

        const std::size_t documents = host.DocumentCount();
        for (const RecordDamage& damage : part.damages) {
            SCOPED_TRACE(damage.line);
            const std::string changed = Damaged(text, damage);
            ASSERT_FALSE(changed.empty()) << "no " << damage.keyword << " line in a " << damage.kind << " record";
            const auto damaged = folder.file("damaged.zqtprt");
            WriteText(damaged, changed);
            auto refused = host.OpenPart(damaged);
            ASSERT_FALSE(refused);
            EXPECT_NE(refused.error().message.find(damage.message), std::string::npos) << refused.error().message;
            EXPECT_EQ(host.DocumentCount(), documents);
        }
    }
}

TEST_F(PartFileTest, ConvertedSheetOpensWithItsConversionStepsGoingWithItsSheetMetal) {
    // Deleting the sheet-metal feature of the part saved and of the part opened leaves the same
    // history: the steps of the conversion go with it in both.
    const auto deleteSheetMetal = [this] {
        const std::wstring title = Title();
        const std::size_t before = host.FeatureHistory(title).size();
        EXPECT_TRUE(SelectNamed(document, L"Sheet-Metal1", hostapi::kSelectNameBodyFeature, 0, false));
        VARIANT_BOOL deleted = VARIANT_FALSE;
        EXPECT_EQ(document->DeleteSelection(0, &deleted), S_OK);
        EXPECT_EQ(deleted, VARIANT_TRUE);
        const std::vector<HistoryLine> after = HistoryOf(host, title);
        EXPECT_LE(after.size() + 3, before);
        for (const HistoryLine& line : after) {
            EXPECT_NE(line.type, hostapi::kTypeFlattenBends);
            EXPECT_NE(line.type, hostapi::kTypeProcessBends);
        }
        return after;
    };
    BuildEdgeFlange();
    const auto path = folder.file("converted.zqtprt");
    ASSERT_EQ(SaveAsPartFile(path), "");
    const std::vector<HistoryLine> saved = deleteSheetMetal();
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    document = *opened;
    // The bend-line sketch and the bend come back under the flattening step.
    std::vector<std::wstring> subs;
    for (const HistoryLine& line : HistoryOf(host, Title()))
        if (line.type == hostapi::kTypeFlattenBends) subs = line.subFeatures;
    EXPECT_EQ(subs.size(), 2u);
    // The bend suppressed when saved is suppressed again.
    const std::wstring bend = ConversionBend();
    EXPECT_FALSE(bend.empty());
    EXPECT_TRUE(Suppressed(bend));
    EXPECT_EQ(deleteSheetMetal(), saved);
}

TEST_F(PartFileTest, FileOfTheFirstKindsOfItsVersionStillOpens) {
    // Written as the first files of version 1 were: the system features renamed, a plane and a
    // marker, the plane suppressed.
    const std::string text =
        "zqtprt-part 1\nunit mm\nhistory 6 rollback -1 freeze 0\n"
        "feature system-plane 'Front\nstate 0 0 0\nend-feature\n"
        "feature system-plane 'Top%20Plane\nstate 0 0 0\nend-feature\n"
        "feature system-plane 'Right%20Plane\nstate 0 0 0\nend-feature\n"
        "feature origin 'Origin\nstate 0 0 0\nend-feature\n"
        "feature plane 'Lid\nstate 1 0 0\norigin 0 0 0.025\nx-direction 1 0 0\nnormal 0 0 1\nend-feature\n"
        "feature marker 'Thread%201\nstate 0 0 0\ntype 'CosmeticThread\nend-feature\n"
        "end-of-part\n";
    const auto path = folder.file("first.zqtprt");
    WriteText(path, text);
    auto opened = host.OpenPart(path);
    ASSERT_TRUE(opened) << opened.error().message;
    const auto history = host.FeatureHistory(L"first");
    ASSERT_EQ(history.size(), 6u);
    EXPECT_EQ(history[0].name, L"Front");
    EXPECT_EQ(history[4].name, L"Lid");
    EXPECT_EQ(history[4].typeName, hostapi::kTypeReferencePlane);
    EXPECT_TRUE(history[4].suppressed);
    EXPECT_EQ(history[5].name, L"Thread 1");
    EXPECT_EQ(history[5].typeName, L"CosmeticThread");
}

/// A change of a good part file's text: the first occurrence of from becomes to.
struct Damage {
    const char* what;
    std::string from;
    std::string to;
    const char* message;
};

TEST_F(PartFileTest, DamagedAndForeignFilesAreRefusedWithTheirProblem) {
    HoleAt(0.015, 0.015, 0.003);
    ASSERT_TRUE(SelectEdgeAt({kLength / 2, 0, 0}));
    LONG result = 0;
    ASSERT_EQ(document->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
        << Failure();
    const auto good = folder.file("good.zqtprt");
    ASSERT_EQ(SaveAsPartFile(good), "");
    const std::string text = ReadText(good);
    // A character of the imported body's shape data, some way before its end.
    std::size_t shapeData = text.find("\nend-shape") - 40;
    while (!std::isalnum(static_cast<unsigned char>(text[shapeData]))) --shapeData;

    std::vector<std::pair<std::string, std::pair<std::string, const char*>>> cases;
    const Damage damages[] = {
        {"a number that is none", "direction2 0 ", "direction2 zero ", "'zero' is not a whole number"},
        {"a depth not finite", "item 0.002", "item nan", "'nan' is not a finite number"},
        {"a count beyond the items", "segments 1\n", "segments 2\n", "'segment' expected, found 'relations'"},
        {"a feature that does not exist", "sketch #", "sketch #99", "which does not come before it in the history"},
        {"a feature that is no sketch", "sketch #", "sketch #0 ", "is no sketch"},
        {"an edge that is not there", "item 0.002 edge ", "item 0.002 edge 7", "no edge of the part lies at"},
        {"a newer version", "zqtprt-part 1", "zqtprt-part 2", "version 2, which this host cannot read"},
        {"an unknown kind", "feature extrusion", "feature extrusions", "unknown feature kind 'extrusions'"},
        {"two features of one name", "'Fillet1", "'Cut-Extrude1", "two features are named Cut-Extrude1"},
        {"an unknown unit", "unit m\n", "unit furlong\n", "unknown length unit 'furlong'"},
        {"values the fillet refuses", "0.002 0\nitems", "-0.002 0\nitems", "the fillet's values are refused"},
    };
    for (const Damage& damage : damages) {
        std::string changed = text;
        const std::size_t at = changed.find(damage.from);
        ASSERT_NE(at, std::string::npos) << damage.what;
        changed.replace(at, damage.from.size(), damage.to);
        cases.push_back({damage.what, {changed, damage.message}});
    }
    std::string flipped = text;
    flipped[shapeData] = flipped[shapeData] == 'A' ? 'B' : 'A';
    cases.push_back({"shape data changed", {flipped, "does not match its checksum"}});
    cases.push_back({"cut short", {text.substr(0, text.size() / 2), "the file ends early"}});
    cases.push_back({"cut short in its shape", {text.substr(0, shapeData), "the file ends early"}});
    cases.push_back({"empty", {"", "the file ends early"}});
    cases.push_back({"a STEP file", {"ISO-10303-21;\nHEADER;\nENDSEC;\n", "not a part file of this host"}});
    cases.push_back({"binary bytes", {std::string("\x7f" "ELF\x02\x01\x01\0\0\n", 10), "not a part file of this host"}});
    cases.push_back({"text after its end", {text + "feature marker 'More\n", "text after the end of the part"}});

    const std::size_t documents = host.DocumentCount();
    for (const auto& [what, content] : cases) {
        const auto path = folder.file("damaged.zqtprt");
        WriteText(path, content.first);
        auto opened = host.OpenPart(path);
        ASSERT_FALSE(opened) << what;
        EXPECT_EQ(opened.error().code, kernel::ErrorCode::ReadFailed) << what;
        EXPECT_NE(opened.error().message.find(content.second), std::string::npos) << what << ": " << opened.error().message;
        EXPECT_EQ(host.DocumentCount(), documents) << what;
    }

    // A file far larger than any part file is refused before it is read.
    const auto huge = folder.file("huge.zqtprt");
    WriteText(huge, text);
    std::filesystem::resize_file(huge, 300u * 1024u * 1024u);
    auto opened = host.OpenPart(huge);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().message.find("is larger than 256 MiB"), std::string::npos) << opened.error().message;
    auto missing = host.OpenPart(folder.file("missing.zqtprt"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, kernel::ErrorCode::FileNotFound);
    EXPECT_EQ(host.DocumentCount(), documents);
}

}  // namespace
