// korvath recognize --part on each bundled sample: the part file it writes opens in the host
// into the part the run rebuilt (the solid it wrote as STEP, the history it printed), and an
// output that cannot take a part file is refused before anything runs.
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Topology.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/ShapeAssertions.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathPartFile = korvathtest::KorvathProgramTest;

/// "Name [Type]" of each feature of the history the run printed, " suppressed" after a
/// suppressed one.
std::vector<std::string> PrintedHistory(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    bool inHistory = false;
    // Group 1 is lazy, so it ends at the first closing bracket, and the tail of the line is
    // dropped: "  2. Cut1 [Cut]: up to next" yields "Cut1 [Cut]". Group 2 is an empty string when
    // the feature is not suppressed.
    const std::regex entry(R"(^  \d+\. (.*?\])( suppressed)?.*$)");
    while (std::getline(in, line)) {
        if (line.rfind("Rebuilt feature history of ", 0) == 0) {
            inHistory = true;
            continue;
        }
        std::smatch match;
        // The first line that is no numbered entry ends the list, so numbered lines elsewhere in
        // the output are not taken for features.
        if (inHistory && std::regex_match(line, match, entry))
            lines.push_back(match[1].str() + match[2].str());
        else
            inHistory = false;
    }
    return lines;
}

// Builds the same text as PrintedHistory, in UTF-8 and with the same suffix, so that the two lists
// can be compared element by element, order included.
std::vector<std::string> OpenedHistory(const hoststandin::HostController& host, const std::wstring& title) {
    std::vector<std::string> lines;
    for (const auto& record : host.FeatureHistory(title))
        lines.push_back(winplatform::WideToUtf8(record.name) + " [" + winplatform::WideToUtf8(record.typeName) + "]" +
                        (record.suppressed ? " suppressed" : ""));
    return lines;
}

/// The part file of a run opens into the part the run rebuilt: the solid it wrote as STEP, the
/// history it printed.
void ExpectPartFileOpensAsRun(const ProgramRun& run, const std::filesystem::path& partFile,
                              const std::filesystem::path& rebuilt) {
    EXPECT_NE(run.out.find("Part file written to " + partFile.string()), std::string::npos) << run.out;
    hoststandin::HostController host;
    auto opened = host.OpenPart(partFile);
    // A fatal failure here leaves only this helper, not the test that called it, so the loop over
    // the samples goes on to the next one.
    ASSERT_TRUE(opened) << opened.error().message;
    CComPtr<IBody2> body;
    CComQIPtr<IPartDoc>((*opened).p)->GetBody(&body);
    ASSERT_TRUE(body);
    // GetMassProperties fills this array; element 3 is the one held against the kernel's volume
    // below.
    double mass[12] = {};
    ASSERT_EQ(body->GetMassProperties(1.0, mass), S_OK);
    LONG faces = 0;
    body->GetFaceCount(&faces);

    auto written = kernel::readStepSolids(rebuilt);
    ASSERT_TRUE(written) << written.error().message;
    // Must come before the calls to front(), which need a solid in the list.
    ASSERT_EQ(written->size(), 1u);
    EXPECT_TRUE(testsupport::relativelyNear(mass[3], kernel::volume(written->front()).value(), 1e-9));
    // The face count catches a difference in shape that leaves the volume within the tolerance.
    EXPECT_EQ(faces, static_cast<LONG>(kernel::Topology(written->front()).faces().size()));

    const std::vector<std::string> printed = PrintedHistory(run.out);
    // Without this, a run that printed no history would match a part that opened with none.
    ASSERT_FALSE(printed.empty()) << run.out;
    // The host is asked for the document by the file's stem: "ribbed.zqtprt" is looked up as
    // "ribbed".
    EXPECT_EQ(OpenedHistory(host, partFile.stem().wstring()), printed);
}

TEST_F(KorvathPartFile, EachSampleRebuiltOpensFromItsPartFileIntoTheSamePart) {
    const char* source = std::getenv("KORVATH_SOURCE_DIR");
    // Stops the test before a path is built from a null pointer when the variable is not set.
    ASSERT_NE(source, nullptr);
    const std::filesystem::path samples = std::filesystem::path(source) / "examples";
    int parts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        // The comparison is exact, so a file ending in ".STEP" is passed over.
        if (entry.path().extension() != ".step") continue;
        ++parts;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // Both outputs carry the sample's stem, so the samples do not overwrite each other's files
        // in the shared folder.
        const auto rebuilt = m_folder.file(name + "-rebuilt.step");
        const auto partFile = m_folder.file(name + ".zqtprt");
        const ProgramRun run =
            Korvath("recognize " + Quoted(entry.path()) + " -o " + Quoted(rebuilt) + " --part " + Quoted(partFile));
        // Unlike a failure inside the helper, this one ends the whole test and leaves the
        // remaining samples unrun.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ExpectPartFileOpensAsRun(run, partFile, rebuilt);
    }
    // Keeps the test from passing on an empty folder, where the loop would check nothing.
    EXPECT_GE(parts, 4);
}

TEST_F(KorvathPartFile, RibbedPartRebuiltOpensFromItsPartFileWithItsRib) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::openBoxWithRib(0.08, 0.05, 0.03, 0.004, 0.003, 0.015), "ribbed.step");
    const auto rebuilt = m_folder.file("ribbed-rebuilt.step");
    const auto partFile = m_folder.file("ribbed.zqtprt");
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(rebuilt) + " --part " +
                                   Quoted(partFile) + " --revolves --ribs");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The comparison of the two files would also hold if the rib came back as some other feature,
    // so its type is checked on its own.
    ASSERT_NE(run.out.find("[Rib]"), std::string::npos) << run.out;
    ExpectPartFileOpensAsRun(run, partFile, rebuilt);
}

TEST_F(KorvathPartFile, AnOutputThatCannotTakeThePartFileIsRefusedBeforeTheRun) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), "plate.step");
    // The first two outputs fail on their extension; the third has the right one but lies in a
    // folder that does not exist.
    const struct {
        std::string output;
        const char* message;
    } cases[] = {
        {m_folder.file("plate.step").string(), "its name does not end in .zqtprt"},
        {m_folder.file("plate-history.txt").string(), "its name does not end in .zqtprt"},
        {m_folder.file("no-folder/plate.zqtprt").string(), "cannot write the part file"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " --part " + Quoted(c.output));
        EXPECT_EQ(run.exitCode, 7) << c.output << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // No -o is given, so the rebuild would go to the default name beside the part; its absence
        // shows that the run stopped before writing it.
        EXPECT_FALSE(std::filesystem::exists(m_folder.file("plate-rebuilt.step"))) << c.output;
    }
    const ProgramRun help = Korvath("--help");
    EXPECT_NE(help.out.find("[--part OUT.zqtprt]"), std::string::npos) << help.out;
}

}  // namespace
