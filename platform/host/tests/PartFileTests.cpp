// The host's part file: parts of many feature kinds made through the host calls, saved and
// opened again (the same solid, the same history), the kinds the file cannot hold refused at
// the save, and damaged and foreign files refused at the open with the problem named.
#include "platform/host/tests/KindTestSupport.h"
#include "platform/host/tests/SolidTestSupport.h"

#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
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

TEST_F(PartFileTest, KindTheFileCannotHoldFailsTheSaveByNameAndWritesNothing) {
    // A blind pocket healed away by a face deletion: a kind the part file does not hold yet.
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
    const auto path = folder.file("healed.zqtprt");
    const std::string why = SaveAsPartFile(path);
    EXPECT_NE(why.find("(DelFace) is of a kind the part file cannot hold"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 0);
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
