// The face map of korvath recognize --face-map on a plate with a hole and a pocket whose STEP
// file names its faces: a row per face of the imported solid in OpenCASCADE's order, each with
// the name the file gave the face, the pocket's faces on the pocket's cut, the hole's wall on a
// feature of its own and the plate's faces on the base extrude; an unwritable map is an error.
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/windows/TextConversion.h"
#include "tests/support/FaceOrder.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kPocketDepth = 0.004;

std::string KorvathPath() {
    std::string folder = winplatform::WideToUtf8(korvathtools::ProgramFolder());
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder + "korvath";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Row {
    int index = 0;
    std::string name, feature, type;
};

std::vector<Row> ReadMap(const std::filesystem::path& file) {
    std::vector<Row> rows;
    std::istringstream in(ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row row;
        std::string index;
        std::getline(fields, index, '\t');
        std::getline(fields, row.name, '\t');
        std::getline(fields, row.feature, '\t');
        std::getline(fields, row.type, '\t');
        row.index = std::atoi(index.c_str());
        rows.push_back(row);
    }
    return rows;
}

class KorvathFaceMap : public ::testing::Test {
protected:
    int Korvath(const std::string& arguments, std::string& err) {
        std::string out;
        return Korvath(arguments, err, out);
    }
    int Korvath(const std::string& arguments, std::string& err, std::string& outText) {
        const auto out = m_folder.file("out.txt");
        const auto errFile = m_folder.file("err.txt");
        const std::string command = "KORVATH_REGISTRY_DIR='" + m_folder.path().string() + "' '" + KorvathPath() + "' " +
                                    arguments + " >'" + out.string() + "' 2>'" + errFile.string() + "'";
        const int status = std::system(command.c_str());
        err = ReadFile(errFile);
        outText = ReadFile(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    /// The plate written as STEP with its faces named F1, F2, ... in the file's order, all but
    /// the last, which keeps an empty name.
    std::filesystem::path NamedPlate() {
        const auto plain = testsupport::writeStepFile(
            m_folder, testsupport::plateWithHoleAndPocket(kLength, kWidth, kThickness, 0.005, 0.03, 0.02, kPocketDepth),
            "plain.step");
        std::string text = ReadFile(plain);
        const std::string face = "ADVANCED_FACE(''";
        std::vector<std::size_t> at;
        for (std::size_t p = text.find(face); p != std::string::npos; p = text.find(face, p + 1)) at.push_back(p);
        for (std::size_t k = at.size() - 1; k-- > 0;)
            text.replace(at[k], face.size(), "ADVANCED_FACE('F" + std::to_string(k + 1) + "'");
        return testsupport::writeTextFile(m_folder, "plate.step", text);
    }

    testsupport::TemporaryFolder m_folder;
};

TEST_F(KorvathFaceMap, EveryImportedFaceIsMappedToTheFeatureThatCarriesIt) {
    const auto part = NamedPlate();
    const auto map = m_folder.file("plate.map");
    std::string err;
    std::string out;
    ASSERT_EQ(Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("out.step")) + " --face-map " +
                          Quoted(map),
                      err, out),
              0)
        << err;
    const std::vector<Row> rows = ReadMap(map);
    // The comparison behind the map, with its figures: every face of either part has its like.
    EXPECT_NE(out.find("Faces of the imported part:   12 (pairs of like faces 12, of modified faces 0; matching "
                       "nothing 0, 0 m^2)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Faces of the rebuilt part matching nothing: 0 (0 m^2"), std::string::npos) << out;
    EXPECT_EQ(out.find("Face comparison:"), std::string::npos) << out;

    // The imported solid as the file gives it, its faces in OpenCASCADE's order.
    kernel::StepFaceNames names;
    const auto solids = kernel::readStepSolids(part, &names);
    ASSERT_TRUE(solids.ok() && solids->size() == 1);
    const std::vector<kernel::Shape> faces = testsupport::facesInMapOrder(solids->front());
    ASSERT_EQ(rows.size(), faces.size());
    ASSERT_EQ(faces.size(), 12u) << "six of the plate, five of the pocket, the hole's wall";

    std::set<std::string> pocketFeatures, plateFeatures, holeFeatures;
    std::set<std::string> seenNames;
    int unnamed = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].index, static_cast<int>(i + 1));
        const auto named = names.find(faces[i]);
        EXPECT_EQ(rows[i].name, named == names.end() ? "-" : named->second);
        if (rows[i].name == "-") ++unnamed;
        else seenNames.insert(rows[i].name);
        EXPECT_NE(rows[i].feature, "-") << "every face of the part is carried by a rebuilt feature";

        // Which part of the plate the face is: the hole's wall, a face of the pocket, or the plate's.
        const auto surface = kernel::surfaceInfo(faces[i]);
        const auto box = kernel::boundingBox(faces[i]);
        ASSERT_TRUE(surface.ok() && box.ok());
        const std::string carrier = rows[i].feature + " [" + rows[i].type + "]";
        const bool inPocket = box->min.x > kLength / 2 && box->max.x < kLength - 1e-9 &&
                              box->min.z > kThickness - kPocketDepth - 1e-9;
        if (surface->kind == kernel::SurfaceKind::Cylinder) holeFeatures.insert(carrier);
        else if (inPocket) pocketFeatures.insert(carrier);
        else plateFeatures.insert(carrier);
    }
    EXPECT_EQ(unnamed, 1);
    EXPECT_EQ(seenNames.size(), 11u);
    ASSERT_EQ(pocketFeatures.size(), 1u);
    ASSERT_EQ(plateFeatures.size(), 1u);
    ASSERT_EQ(holeFeatures.size(), 1u);
    EXPECT_NE(pocketFeatures.begin()->find("[Cut]"), std::string::npos) << *pocketFeatures.begin();
    EXPECT_NE(plateFeatures.begin()->find("[Extrusion]"), std::string::npos) << *plateFeatures.begin();
    EXPECT_NE(*pocketFeatures.begin(), *plateFeatures.begin());
    EXPECT_NE(*holeFeatures.begin(), *pocketFeatures.begin());
}

TEST_F(KorvathFaceMap, TheRecognizeCommandsHelpNamesTheOption) {
    std::string err;
    std::string out;
    ASSERT_EQ(Korvath("recognize --help", err, out), 0) << err;
    EXPECT_NE(out.find("--face-map FILE"), std::string::npos) << out;
}

TEST_F(KorvathFaceMap, AMapThatCannotBeWrittenIsAnError) {
    const auto part = NamedPlate();
    std::string err;
    EXPECT_EQ(Korvath("recognize " + Quoted(part) + " -o " + Quoted(m_folder.file("out.step")) + " --face-map " +
                          Quoted(m_folder.file("none/plate.map")),
                      err),
              7);
    EXPECT_NE(err.find("cannot write the face map"), std::string::npos) << err;
    EXPECT_EQ(Korvath("recognize " + Quoted(part) + " --face-map", err), 1) << "the option needs a file";
}

}  // namespace
