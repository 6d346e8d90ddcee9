// korvath recognize --revolves (with the draft and rib stages on too) on turned parts: a shaft
// with a collar and a groove and a block with a grooved boss rebuild as revolves whose solid is
// the imported one, with every face of the imported solid carried by a rebuilt feature; without
// the switch no revolve is made.
#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/windows/TextConversion.h"
#include "tests/support/RevolveFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/KorvaxFuncLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// Puts the program name straight after the folder, so the folder must end in a separator.
// Backslashes become slashes because the path goes to a POSIX shell.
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

// The search resumes one character after each hit, so overlapping matches count too. Matches are
// counted, not lines.
int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++count;
    return count;
}

class KorvathRevolves : public ::testing::Test {
protected:
    // Runs the program through the shell and waits for it. Both streams go to files in the test's
    // folder and are read back afterwards; each run overwrites the last one's. The registry
    // variable is set for this one command and leaves the test process's environment alone.
    int Korvath(const std::string& arguments, std::string& out, std::string& err) {
        const auto outFile = m_folder.file("out.txt");
        const auto errFile = m_folder.file("err.txt");
        const std::string command = "KORVATH_REGISTRY_DIR='" + m_folder.path().string() + "' '" + KorvathPath() + "' " +
                                    arguments + " >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
        const int status = std::system(command.c_str());
        out = ReadFile(outFile);
        err = ReadFile(errFile);
        // std::system returns a wait status, not the exit code: on Linux, exit code 1 arrives as
        // 256. A run that did not exit normally gives -1, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Single quotes keep spaces and dollar signs literal in the shell; the path itself must hold
    // no single quote.
    static std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    // GoogleTest builds a new fixture for each test, so tests share no files.
    testsupport::TemporaryFolder m_folder;
};

struct TurnedPart {
    const char* name;
    // Called inside the loop, so a failure while building the shape is reported under the part's
    // name.
    std::function<kernel::Shape()> make;
    int revolves;  // boss and cut revolves the rebuild holds
};

TEST_F(KorvathRevolves, TurnedPartsRebuildAsRevolvesOfTheImportedSolid) {
    const TurnedPart parts[] = {
        {"shaft with a collar and a groove",
         [] { return testsupport::turnedShaftWithCollarAndGroove(0.05, 0.01, 0.01, 0.1, 0.016, 0.03, 0.01, 0.007, 0.06, 0.008); },
         1},
        {"block with a grooved boss",
         [] { return testsupport::blockWithGroovedBoss(0.08, 0.06, 0.02, 0.012, 0.03, 0.004, 0.015, 0.006); }, 1},
    };
    for (const TurnedPart& part : parts) {
        SCOPED_TRACE(part.name);
        const kernel::Shape solid = part.make();
        const auto step = testsupport::writeStepFile(m_folder, solid, "part.step");
        const auto rebuilt = m_folder.file("rebuilt.step");
        const auto map = m_folder.file("part.map");
        std::string out;
        std::string err;
        ASSERT_EQ(Korvath("recognize " + Quoted(step) + " -o " + Quoted(rebuilt) + " --face-map " + Quoted(map) +
                              " --revolves --ribs",
                          out, err),
                  0)
            << out << err;
        EXPECT_GE(CountOf(out, "[Revolution]") + CountOf(out, "[RevCut]"), part.revolves) << out;
        const auto read = kernel::readStepSolids(rebuilt);
        // Guards the front() call below; a failure here ends the whole test, later parts included.
        ASSERT_TRUE(read.ok() && read->size() == 1);
        const auto imported = kernel::preciseVolume(solid);
        const auto again = kernel::preciseVolume(read->front());
        ASSERT_TRUE(imported.ok() && again.ok());
        // The tolerance is relative: a volume of 1e-4 may differ by 1e-10, where an absolute 1e-6
        // would let a 1% error through.
        EXPECT_NEAR(*again, *imported, 1e-6 * *imported);
        const std::string rows = ReadFile(map);
        EXPECT_EQ(CountOf(rows, "\t-\t-"), 0) << "every imported face lies on a rebuilt feature:\n" << rows;
        // Counts tab-separated fields that begin with either word, so one row can count more than
        // once.
        EXPECT_GE(CountOf(rows, "\tRevolution") + CountOf(rows, "\tRevCut"), 3)
            << "the turned faces lie on the revolve:\n" << rows;
    }
}

TEST_F(KorvathRevolves, WithoutTheSwitchNoRevolveIsMade) {
    // The same shaft as in the test above, so the difference lies in the switches.
    const auto step = testsupport::writeStepFile(
        m_folder, testsupport::turnedShaftWithCollarAndGroove(0.05, 0.01, 0.01, 0.1, 0.016, 0.03, 0.01, 0.007, 0.06, 0.008),
        "shaft.step");
    std::string out;
    std::string err;
    Korvath("recognize " + Quoted(step) + " -o " + Quoted(m_folder.file("rebuilt.step")), out, err);
    EXPECT_EQ(CountOf(out, "[Revolution]") + CountOf(out, "[RevCut]"), 0) << out;
}

}  // namespace
