// The edit verb of the korvath program, run as a user runs it: a part file of an imported
// pocketed plate with a sketch on the pocket's floor, its pocket's faces picked by their index
// in the face map's order, the pocket recognised again and the sketch re-created after it; an
// edit that is not made writes nothing.
#include "tools/tests/KorvathProgram.h"

#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketchPoint.h"
#include "platform/com/SafeArray.h"
#include "platform/windows/Paths.h"
#include "tests/support/Fixtures.h"

#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

using korvathtest::KorvathProgramTest;
using korvathtest::ProgramRun;
using korvathtest::Quoted;
using testing::HasSubstr;

namespace {

/// The volume of the part's body, from the host's mass properties.
double PartVolume(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> body;
    double values[12] = {};
    if (!part || part->GetBody(&body) != S_OK || !body || body->GetMassProperties(1.0, values) != S_OK) return 0.0;
    return values[3];
}

/// The twelve mass properties of the part's body (centroid, volume, area, mass, moments).
std::vector<double> MassProperties(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> body;
    double values[12] = {};
    if (!part || part->GetBody(&body) != S_OK || !body || body->GetMassProperties(1.0, values) != S_OK) return {};
    return std::vector<double>(values, values + 12);
}

/// The lines of a printed history that name a feature (its details are indented).
std::vector<std::string> FeatureLines(const std::string& history) {
    std::vector<std::string> lines;
    std::size_t start = history.find('\n');
    while (start != std::string::npos && start + 1 < history.size()) {
        const std::size_t end = history.find('\n', start + 1);
        const std::string line = history.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        if (!line.empty() && line[0] != ' ' && line.find(" [") != std::string::npos) lines.push_back(line);
        start = end;
    }
    return lines;
}

class KorvathEdit : public KorvathProgramTest {
protected:
    /// plateWithHoleAndPocket saved as a part file, with a sketch on the pocket's floor.
    std::filesystem::path PocketedPart() {
        hoststandin::HostController host;
        const auto opened =
            host.OpenPartFromShape(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), L"Plate");
        EXPECT_TRUE(opened.ok());
        CComPtr<IModelDoc> model = *opened;
        VARIANT_BOOL selected = VARIANT_FALSE;
        model->SelectByRay(0.075, 0.03, 0.05, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        EXPECT_NE(selected, VARIANT_FALSE);
        EXPECT_EQ(model->InsertSketch(), S_OK);
        CComPtr<ISketchPoint> point;
        model->CreateSketchPoint(0.001, 0.001, 0, &point);
        EXPECT_EQ(model->InsertSketch(), S_OK);
        const auto file = m_folder.file("plate.zqtprt");
        VARIANT_BOOL saved = VARIANT_FALSE;
        model->SaveAs(CComBSTR(winplatform::ToWindowsPath(file.string()).c_str()), &saved);
        EXPECT_NE(saved, VARIANT_FALSE);
        return file;
    }

    /// plateWithHoleAndPocket rebuilt by the recognition and saved as a part file (its
    /// history holds the recognised features, no imported one), with a sketch on the pocket's
    /// floor added in the host after them and a linear pattern of the pocket, as asked.
    std::filesystem::path RebuiltPocketedPart(bool sketched, bool patterned) {
        const auto source = testsupport::writeStepFile(
            m_folder, testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), "plate.step");
        const auto recognised = m_folder.file("recognised.zqtprt");
        const ProgramRun run = Korvath("recognize " + Quoted(source) + " -o " + Quoted(m_folder.file("rebuilt.step")) +
                                       " --part " + Quoted(recognised));
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        hoststandin::HostController host;
        const auto opened = host.OpenPart(recognised);
        EXPECT_TRUE(opened.ok());
        if (!opened.ok()) return recognised;
        CComPtr<IModelDoc> model = *opened;
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (sketched) {
            model->SelectByRay(0.075, 0.03, 0.05, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
            EXPECT_NE(selected, VARIANT_FALSE);
            EXPECT_EQ(model->InsertSketch(), S_OK);
            CComPtr<ISketchPoint> point;
            model->CreateSketchPoint(0.001, 0.001, 0, &point);
            EXPECT_EQ(model->InsertSketch(), S_OK);
        }
        if (patterned) {
            model->ClearSelection(hostapi::kClearWholeSelection);
            model->SelectByID(CComBSTR(L"Cut-Extrude1"), CComBSTR(L"BODYFEATURE"), 0, 0, 0, VARIANT_FALSE, 4, &selected);
            EXPECT_NE(selected, VARIANT_FALSE);
            model->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.05, 0, 0.01, VARIANT_TRUE, 1, &selected);
            EXPECT_NE(selected, VARIANT_FALSE);
            EXPECT_EQ(model->FeatureLinearPattern(2, 0.03, 1, 0, VARIANT_TRUE, VARIANT_FALSE, CComBSTR(L""), CComBSTR(L"")), S_OK);
        }
        const auto file = m_folder.file("rebuilt.zqtprt");
        VARIANT_BOOL saved = VARIANT_FALSE;
        model->SaveAs(CComBSTR(winplatform::ToWindowsPath(file.string()).c_str()), &saved);
        EXPECT_NE(saved, VARIANT_FALSE);
        return file;
    }

    /// The index of the face that holds each point, in the order the part file's solid lists them.
    static std::string FaceArguments(const std::filesystem::path& part, const std::vector<std::array<double, 3>>& points) {
        hoststandin::HostController host;
        const auto opened = host.OpenPart(part);
        EXPECT_TRUE(opened.ok());
        CComQIPtr<IPartDoc> document(opened->p);
        CComPtr<IBody2> body;
        document->GetBody(&body);
        VARIANT array;
        VariantInit(&array);
        body->GetFaces(&array);
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(array.parray, 1, &lower);
        SafeArrayGetUBound(array.parray, 1, &upper);
        std::string arguments;
        for (const auto& p : points)
            for (LONG i = lower; i <= upper; ++i) {
                IDispatch* element = nullptr;
                SafeArrayGetElement(array.parray, &i, &element);
                CComPtr<IDispatch> held;
                held.Attach(element);
                CComQIPtr<IFace2> face(held.p);
                double closest[3] = {};
                if (face && face->GetClosestPoint(p[0], p[1], p[2], closest) == S_OK &&
                    std::hypot(closest[0] - p[0], closest[1] - p[1], closest[2] - p[2]) < 1e-9) {
                    arguments += " " + std::to_string(i - lower);
                    break;
                }
            }
        VariantClear(&array);
        return arguments;
    }
};

const std::vector<std::array<double, 3>> kPocketFloor = {{0.075, 0.03, 0.005}};
const std::vector<std::array<double, 3>> kPocketWalls = {
    {0.065, 0.03, 0.0075}, {0.085, 0.03, 0.0075}, {0.075, 0.02, 0.0075}, {0.075, 0.04, 0.0075}};

TEST_F(KorvathEdit, ThePocketIsRecognisedAgainAndTheSketchOnItComesBackAfterIt) {
    const auto part = PocketedPart();
    std::vector<std::array<double, 3>> pocket = kPocketFloor;
    pocket.insert(pocket.end(), kPocketWalls.begin(), kPocketWalls.end());
    const std::string faces = FaceArguments(part, pocket);
    ASSERT_EQ(std::count(faces.begin(), faces.end(), ' '), 5) << faces;
    const auto out = m_folder.file("edited.zqtprt");
    const ProgramRun run = Korvath("edit " + Quoted(part) + " --face" + faces + " -o " + Quoted(out));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("Feature history before the edit:"));
    EXPECT_THAT(run.out, HasSubstr("Sketch1 [ProfileFeature]"));
    const std::string after = run.out.substr(run.out.find("Feature history after the edit:"));
    EXPECT_THAT(after, HasSubstr("[Cut]"));
    // The sketch comes back on the cut's floor, after the cut; the old one is gone.
    EXPECT_THAT(after, HasSubstr("[ProfileFeature] faces 0 on Cut-Extrude1"));
    EXPECT_EQ(after.find("Sketch1 [ProfileFeature]"), std::string::npos) << after;

    hoststandin::HostController host;
    const auto before = host.OpenPart(part);
    ASSERT_TRUE(before.ok());
    const double volume = PartVolume(*before);
    const auto edited = host.OpenPart(out);
    ASSERT_TRUE(edited.ok()) << edited.error().message;
    EXPECT_NEAR(PartVolume(*edited), volume, 1e-12);
}

// A part rebuilt by the recognition holds no imported body: the pocket's cut is replaced by
// the cut recognised again, in its place before the hole, and the hole, the sketch on the
// pocket's floor and a pattern of the pocket come back after it, the pattern of the new cut;
// the solid is the one before the edit.
TEST_F(KorvathEdit, ThePocketOfARebuiltPlateIsRecognisedAgainInPlaceOfItsCut) {
    struct Case {
        const char* name;
        bool sketched, patterned;
    };
    for (const Case& c : {Case{"a sketch on the pocket", true, false}, Case{"a sketch and a pattern", true, true},
                          Case{"nothing built on the pocket", false, false}}) {
        SCOPED_TRACE(c.name);
        const bool patterned = c.patterned;
        const auto part = RebuiltPocketedPart(c.sketched, c.patterned);
        std::vector<std::array<double, 3>> pocket = kPocketFloor;
        pocket.insert(pocket.end(), kPocketWalls.begin(), kPocketWalls.end());
        const std::string faces = FaceArguments(part, pocket);
        ASSERT_EQ(std::count(faces.begin(), faces.end(), ' '), 5) << faces;
        const auto out = m_folder.file("edited.zqtprt");
        std::filesystem::remove(out);
        const ProgramRun run = Korvath("edit " + Quoted(part) + " --face" + faces + " -o " + Quoted(out));
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::string before = run.out.substr(0, run.out.find("Feature history after the edit:"));
        ASSERT_THAT(before, HasSubstr("Cut-Extrude1 [Cut]"));
        if (c.sketched) {
            ASSERT_THAT(before, HasSubstr("[ProfileFeature] faces 0 on Cut-Extrude1"));
        }
        ASSERT_EQ(before.find("[Imported]"), std::string::npos) << before;
        const std::string after = run.out.substr(run.out.find("Feature history after the edit:"));
        const std::vector<std::string> lines = FeatureLines(after);
        // One cut and one hole, and the followers after them; the old features are gone.
        const auto count = [&](const std::string& text) {
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
        };
        const auto position = [&](const std::string& text) {
            return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
                   lines.begin();
        };
        ASSERT_EQ(count(" [Cut]"), 1) << after;
        ASSERT_EQ(count(" [HoleWzd]"), 1) << after;
        EXPECT_EQ(count(" [LPattern]"), patterned ? 1 : 0) << after;
        const std::string& cutLine = lines[position(" [Cut]")];
        const std::string cut = cutLine.substr(0, cutLine.find(" ["));
        EXPECT_NE(cut, "Cut-Extrude1");
        EXPECT_LT(position(" [Extrusion]"), position(" [Cut]"));
        EXPECT_LT(position(" [Cut]"), position(" [HoleWzd]"));
        const auto sketchOnCut = position("[ProfileFeature] faces 0 on " + cut);
        EXPECT_EQ(count("[ProfileFeature] faces 0 on " + cut), c.sketched ? 1 : 0) << after;
        if (c.sketched) {
            EXPECT_LT(position(" [HoleWzd]"), sketchOnCut);
        }
        if (patterned) {
            EXPECT_LT(sketchOnCut, position("[LPattern] faces 4 on " + cut)) << after;
        }
        EXPECT_EQ(after.find("Cut-Extrude1"), std::string::npos);
        EXPECT_EQ(after.find("LPattern1 "), std::string::npos);

        hoststandin::HostController host;
        const auto original = host.OpenPart(part);
        ASSERT_TRUE(original.ok());
        const auto edited = host.OpenPart(out);
        ASSERT_TRUE(edited.ok()) << edited.error().message;
        const std::vector<double> was = MassProperties(*original), is = MassProperties(*edited);
        ASSERT_EQ(is.size(), was.size());
        ASSERT_GT(was[3], 0.0);
        for (std::size_t i = 0; i < was.size(); ++i) EXPECT_NEAR(is[i], was[i], 1e-9 * (1 + std::abs(was[i]))) << i;
    }
}

TEST_F(KorvathEdit, AnEditThatIsNotMadeWritesNothing) {
    const auto part = PocketedPart();
    const auto out = m_folder.file("edited.zqtprt");
    struct Case {
        const char* name;
        std::string faces;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        // The walls without their floor form no feature the edit recognises.
        {"the walls alone", FaceArguments(part, kPocketWalls), 12, "the edit was not made"},
        {"a face the solid lacks", " 999", 2, "has no face 999"},
        {"no face", "", 1, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Korvath("edit " + Quoted(part) + (c.faces.empty() ? "" : " --face" + c.faces) + " -o " + Quoted(out));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.said));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
