// What the korvath program reads and writes, and what it says about it: the part is never
// written over, the output only replaces a regular file of the user's own (or nothing), a
// failed rebuild writes nothing, names are bytes, paths that are no regular file get their
// own message, the settings store is read with its own checks, and a rebuild that is not the
// imported part is reported with an exit code of its own.
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"
#include "tests/support/Fixtures.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using korvathtest::ReadFile;

namespace fs = std::filesystem;

class KorvathOutput : public korvathtest::KorvathProgramTest {
protected:
    fs::path Plate(const std::string& name = "plate.step") {
        return testsupport::writeStepFile(m_folder, testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), name);
    }

    /// A cube of 1 micrometre: a valid solid, but one whose profile sketch the host does not
    /// close, so that its rebuild fails. Written as a 1 mm cube in a file whose unit is then
    /// made the micrometre.
    fs::path MicrometreCube(const std::string& name) {
        const fs::path path = m_folder.file(name);
        const kernel::Status written = kernel::writeStep({kernel::makeBox({0, 0, 0}, 0.001, 0.001, 0.001).value()},
                                                         path, kernel::StepUnit::Millimetre);
        if (!written) throw std::runtime_error(written.error().message);
        std::string text = ReadFile(path);
        const std::string millimetre = "SI_UNIT(.MILLI.,.METRE.)";
        const std::size_t at = text.find(millimetre);
        if (at == std::string::npos) throw std::runtime_error("no millimetre unit in " + path.string());
        text.replace(at, millimetre.size(), "SI_UNIT(.MICRO.,.METRE.)");
        return testsupport::writeTextFile(m_folder, name, text);
    }

    /// The files under a folder that look like a temporary file of a write.
    std::vector<std::string> TemporaryFilesLeft(const fs::path& folder) const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos)
                left.push_back(entry.path().string());
        return left;
    }
};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST_F(KorvathOutput, ThePartIsNeverTheOutputUnderAnyName) {
    const fs::path part = Plate("part.step");
    const std::string original = ReadFile(part);
    // The default output of a part named "other" is other-rebuilt.step: here second names of the part.
    fs::create_hard_link(part, m_folder.file("other.step"));
    fs::create_hard_link(part, m_folder.file("other-rebuilt.step"));
    for (const std::string arguments : {"recognize ./part.step -o part.step", "recognize other.step"}) {
        SCOPED_TRACE(arguments);
        const ProgramRun run = Korvath(arguments, korvathtest::KorvathPath(), m_folder.path());
        EXPECT_EQ(run.exitCode, 7) << run.err;
        EXPECT_NE(run.err.find("it is the part itself"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Recognised"), std::string::npos) << "refused before the run: " << run.out;
        EXPECT_EQ(ReadFile(part), original);
    }
}

TEST_F(KorvathOutput, AnOutputThatIsNoRegularFileOfTheUsersOwnIsRefusedBeforeTheRun) {
    const fs::path part = Plate();
    const fs::path other = testsupport::writeTextFile(m_folder, "other.txt", "someone else's text");
    fs::create_symlink(other, m_folder.file("link.step"));
    ASSERT_EQ(::mkfifo(m_folder.file("fifo.step").c_str(), 0600), 0);
    struct Case {
        fs::path output;
        std::string reason;
    };
    const Case cases[] = {
        {m_folder.file("link.step"), "it is a symbolic link"},
        {m_folder.file("fifo.step"), "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(c.output));
        EXPECT_EQ(run.exitCode, 7) << run.err;
        EXPECT_NE(run.err.find("cannot write the rebuilt part to " + c.output.string() + ": " + c.reason),
                  std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Recognised"), std::string::npos) << run.out;
    }
    EXPECT_EQ(ReadFile(other), "someone else's text");
    EXPECT_TRUE(fs::is_symlink(m_folder.file("link.step")));
    EXPECT_TRUE(fs::is_fifo(m_folder.file("fifo.step")));
    EXPECT_TRUE(TemporaryFilesLeft(m_folder.path()).empty());
}

TEST_F(KorvathOutput, AReplacedOutputKeepsItsModeAndNoTemporaryFileStays) {
    const fs::path part = Plate();
    const fs::path output = testsupport::writeTextFile(m_folder, "out.step", "an older rebuild");
    fs::permissions(output, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ProgramRun run = Korvath("recognize " + Quoted(part) + " -o " + Quoted(output));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ModeOf(output), 0640u);
    EXPECT_EQ(kernel::readStepSolids(output).valueOr({}).size(), 1u);
    EXPECT_TRUE(TemporaryFilesLeft(m_folder.path()).empty());
}

TEST_F(KorvathOutput, AFailedRebuildWritesNothingAndLeavesAnEarlierOutputAsItWas) {
    const fs::path cube = MicrometreCube("cube.step");
    const fs::path output = testsupport::writeTextFile(m_folder, "cube-rebuilt.step", "the last good rebuild");
    const ProgramRun run = Korvath("recognize " + Quoted(cube));
    // The cube is no thicker than the host's modelling tolerance: it is refused before the rebuild.
    ASSERT_EQ(run.exitCode, 6) << run.err;
    EXPECT_NE(run.err.find("too small to rebuild"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Rebuilt part written to"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(output), "the last good rebuild");
    EXPECT_TRUE(TemporaryFilesLeft(m_folder.path()).empty());
}

TEST_F(KorvathOutput, NamesThatAreNoAsciiAreTakenByteForByte) {
    // Run from a folder with letters beyond ASCII, on a file named so, and on a file whose
    // name is no UTF-8 at all.
    const fs::path folder = m_folder.path() / "d\xc3\xafr";
    fs::create_directory(folder);
    fs::copy_file(Plate(), folder / "\xc3\xbcn\xc3\xaf.step");
    fs::copy_file(m_folder.file("plate.step"), m_folder.file("\xff\xfe.step"));
    struct Case {
        std::string arguments;
        fs::path runFrom;
        fs::path written;
    };
    const Case cases[] = {
        {"recognize '\xc3\xbcn\xc3\xaf.step' -o '\xc3\xb6ut.step'", folder, folder / "\xc3\xb6ut.step"},
        {"recognize '\xff\xfe.step'", m_folder.path(), m_folder.file("\xff\xfe-rebuilt.step")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Korvath(c.arguments, korvathtest::KorvathPath(), c.runFrom);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(fs::is_regular_file(c.written)) << run.out;
        EXPECT_EQ(kernel::readStepSolids(c.written).valueOr({}).size(), 1u);
    }
}

TEST_F(KorvathOutput, StartOpensAPartInAFolderWhoseNameIsNoAscii) {
    const fs::path folder = m_folder.path() / "d\xc3\xafr";
    fs::create_directory(folder);
    fs::copy_file(Plate(), folder / "\xc3\xbcn\xc3\xaf.step");
    const ProgramRun start = Korvath("start 'd\xc3\xafr/\xc3\xbcn\xc3\xaf.step'", korvathtest::KorvathPath(), m_folder.path());
    EXPECT_EQ(start.exitCode, 0) << start.err;
    EXPECT_NE(start.out.find("Opened \xc3\xbcn\xc3\xaf.step as \xc3\xbcn\xc3\xaf (OnDocumentOpen)"), std::string::npos)
        << start.out;
}

TEST_F(KorvathOutput, APartThatIsNoRegularFileIsNamedForWhatItIs) {
    fs::create_directory(m_folder.file("folder.step"));
    ASSERT_EQ(::mkfifo(m_folder.file("fifo.step").c_str(), 0600), 0);
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"recognize " + Quoted(m_folder.file("folder.step")), ": it is a directory"},
        {"start " + Quoted(m_folder.file("fifo.step")), ": it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Korvath(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("cannot open the part "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(KorvathOutput, StartReadsTheSettingsOnlyFromARegularFileOfBoundedSize) {
    // In place of the settings file: a FIFO nobody writes to, then a link to an endless device.
    const fs::path hive = m_folder.file("HKEY_CURRENT_USER.reg.txt");
    ASSERT_EQ(::mkfifo(hive.c_str(), 0600), 0);
    const ProgramRun fifo = Korvath("start --regression");
    EXPECT_NE(fifo.exitCode, 124) << "the program waited on the FIFO";
    EXPECT_EQ(fifo.exitCode, 0) << fifo.err;
    EXPECT_NE(fifo.err.find("not a regular file"), std::string::npos) << fifo.err;
    EXPECT_TRUE(fs::is_fifo(hive));

    fs::remove(hive);
    fs::create_symlink("/dev/zero", hive);
    const ProgramRun device = Korvath("start --regression");
    EXPECT_EQ(device.exitCode, 0) << device.err;
    EXPECT_NE(device.err.find("not a regular file"), std::string::npos) << device.err;
    EXPECT_TRUE(fs::is_symlink(hive));
}

TEST_F(KorvathOutput, HelpListsEveryExitCodeAndTheTolerance) {
    const ProgramRun help = Korvath("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"0 done", "1 usage", "2 part not readable", "3 main library missing",
                             "4 entry point missing", "5 start-up failed", "6 recognition or rebuild failed",
                             "7 rebuilt part not written", "8 rebuilt part written but it differs", "9 part refused",
                             "10 the STEP reader crashed", "1e-6"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

}  // namespace
