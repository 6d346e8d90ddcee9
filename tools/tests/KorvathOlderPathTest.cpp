// The older basic-feature path through the recognize command: the file "isold.txt" beside the
// add-in loader (the program) switches it on, and the plate with a hole and a pocket comes back
// with the volume the current path gives it; a file elsewhere changes nothing.
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;
using KorvathOlderPath = korvathtest::KorvathProgramTest;

/// A copy of the program in a build tree of links to the real one, so that a file put beside
/// it is beside the loader for that copy alone.
std::filesystem::path ProgramCopyIn(const std::filesystem::path& root) {
    const std::filesystem::path program = korvathtest::KorvathPath();
    const std::filesystem::path bin = program.parent_path();
    std::filesystem::create_directories(root / "bin");
    for (const auto& entry : std::filesystem::directory_iterator(bin.parent_path()))
        if (entry.path().filename() != "bin") std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(bin))
        if (entry.path().filename() != "korvath") {
            if (entry.is_directory()) std::filesystem::create_directory_symlink(entry.path(), root / "bin" / entry.path().filename());
            else std::filesystem::create_symlink(entry.path(), root / "bin" / entry.path().filename());
        }
    std::filesystem::copy_file(program, root / "bin" / "korvath");
    std::filesystem::permissions(root / "bin" / "korvath", std::filesystem::perms::owner_all);
    return root / "bin" / "korvath";
}

TEST_F(KorvathOlderPath, TheSwitchBesideTheLoaderRebuildsThePlateByTheOlderPathWithItsVolume) {
    const auto part = testsupport::writeStepFile(
        m_folder, testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), "plate.step");
    const std::filesystem::path program = ProgramCopyIn(m_folder.path() / "tree");
    struct Case {
        const char* name;
        bool besideTheLoader;
        bool inTheCurrentFolder;
        const char* hole;  ///< how the hole comes back as a cut
    };
    // The older path maps the hole's atomic feature, which ends at the next face; the current
    // path's hole goes through all.
    const Case cases[] = {
        {"beside the loader", true, false, "[Cut]: up to next"},
        {"no switch", false, false, "[Cut]: through all"},
        {"in the folder the program runs in only", false, true, "[Cut]: through all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path beside = program.parent_path() / "isold.txt";
        const std::filesystem::path current = m_folder.path() / "isold.txt";
        std::filesystem::remove(beside);
        std::filesystem::remove(current);
        if (c.besideTheLoader) testsupport::writeTextFile(m_folder, "tree/bin/isold.txt", "0");
        if (c.inTheCurrentFolder) testsupport::writeTextFile(m_folder, "isold.txt", "0");
        const ProgramRun run = Korvath("recognize " + Quoted(part) + " --no-holes -o " + Quoted(m_folder.file("rebuilt.step")),
                                       program.string(), m_folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.hole), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Relative difference:"), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("differs from the imported part"), std::string::npos) << run.err;
    }
}

}  // namespace
