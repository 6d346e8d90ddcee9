// The checks of the korvath program's files before a run: the part must be a readable
// regular file, and the output must be neither the part under any name nor anything but a
// regular file of the user's own, in a folder the user may write.
#include "tools/FileChecks.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using korvathtools::OutputTarget;
using korvathtools::PartFileProblem;

// Runs OutputTarget and PartFileProblem against real files, links, pipes and folders that each
// test makes in the fixture's temporary folder. SetUp writes the part first, since the output
// checks compare against it. The refusal tests go through Refusal, which folds the result and its
// problem text into one string, while the acceptance test compares the returned path with one
// built on the resolved folder. Most tests first lay out their files, then walk a table of cases.
class FileChecks : public ::testing::Test {
protected:
    void SetUp() override {
        m_part = testsupport::writeTextFile(m_folder, "part.step", "ISO-10303-21;\n");
        // Resolved, as the checks give folders back (the temporary folder may lie behind a link).
        m_real = fs::canonical(m_folder.path());
    }

    /// The reason an output is refused; empty when it is taken.
    std::string Refusal(const fs::path& output) const {
        std::string problem;
        const auto target = OutputTarget(m_part, output, problem);
        // An accepted output gives an empty string, in which no expected reason can be found, so a
        // wrongly accepted path fails the callers' searches.
        return target ? std::string() : problem;
    }

    testsupport::TemporaryFolder m_folder;
    fs::path m_part;
    fs::path m_real;
};

TEST_F(FileChecks, ThePartUnderAnyOtherNameIsNoOutput) {
    fs::create_directory(m_folder.file("sub"));
    // A hard link has its own name and no link to resolve, so only the identity of the file shows
    // that it is the part.
    fs::create_hard_link(m_part, m_folder.file("hard.step"));
    // This link is refused as the part itself, while a link to another file is refused for being a
    // link.
    fs::create_symlink(m_part, m_folder.file("soft.step"));
    fs::create_symlink(m_folder.path(), m_folder.file("folder-link"));
    const fs::path names[] = {
        m_part,
        m_folder.path() / "." / "part.step",
        m_folder.path() / "sub" / ".." / "part.step",
        m_folder.file("folder-link") / "part.step",
        m_folder.file("hard.step"),
        m_folder.file("soft.step"),
    };
    for (const fs::path& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(Refusal(name).find("it is the part itself"), std::string::npos) << Refusal(name);
    }
}

TEST_F(FileChecks, AnOutputIsAbsentOrARegularFileOfTheUsersOwnInAFolderTheUserMayWrite) {
    const fs::path other = testsupport::writeTextFile(m_folder, "other.txt", "text");
    fs::create_symlink(other, m_folder.file("link.step"));
    // Following this link finds nothing, as for a free name, so the link itself has to be
    // examined.
    fs::create_symlink(m_folder.file("nowhere.step"), m_folder.file("dangling.step"));
    fs::create_directory(m_folder.file("folder.step"));
    // Without the pipe the name would be free and the case would test nothing, hence the
    // assertion.
    ASSERT_EQ(::mkfifo(m_folder.file("fifo.step").c_str(), 0600), 0);
    struct Case {
        fs::path output;
        // Only a piece of the refusal: the loop searches for it, so the message may say more
        // around it.
        std::string reason;
    };
    std::vector<Case> cases = {
        {m_folder.file("link.step"), "it is a symbolic link"},
        {m_folder.file("dangling.step"), "it is a symbolic link"},
        {m_folder.file("folder.step"), "it is a directory"},
        {m_folder.path() / "", "it names no file"},
        {m_folder.path() / "..", "it is a directory"},
        {"", "it names no file"},
        {m_folder.file("fifo.step"), "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
        {m_folder.file("missing/out.step"), "the folder " + m_folder.file("missing").string() + " does not exist"},
        {m_folder.file("other.txt/out.step"), "not a directory"},
        {m_folder.file("back\\slash.step"), "the host cannot take a path with a backslash"},
    };
    if (::geteuid() == 0) {
        const fs::path theirs = testsupport::writeTextFile(m_folder, "theirs.step", "their part");
        // Giving a file to another user needs privilege, so this case runs only as root.
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        cases.push_back({theirs, "it belongs to another user"});
    } else {
        // Permissions do not hold root back: the case only runs for other users.
        const fs::path locked = m_folder.file("locked");
        fs::create_directory(locked);
        // The folder can still be read and entered, so only the missing write permission stands
        // against the new file.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({locked / "out.step", "permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_NE(Refusal(c.output).find(c.reason), std::string::npos) << "refused with: " << Refusal(c.output);
    }
}

TEST_F(FileChecks, AnOutputTakenIsItsAbsolutePathThroughTheResolvedFolder) {
    const fs::path older = testsupport::writeTextFile(m_folder, "older.step", "an earlier rebuild");
    fs::create_directory(m_folder.file("real"));
    fs::create_symlink(m_folder.file("real"), m_folder.file("linked"));
    struct Case {
        fs::path output;
        fs::path target;
    };
    // An existing regular file is accepted, a linked folder comes back as its real one, and a name
    // with \xff, which is not valid UTF-8, must come back byte for byte.
    const Case cases[] = {
        {m_folder.file("new.step"), m_real / "new.step"},
        {older, m_real / "older.step"},
        {m_folder.file("linked") / "new.step", m_real / "real" / "new.step"},
        {m_folder.file("d\xc3\xafr-\xff.step"), m_real / "d\xc3\xafr-\xff.step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::string problem;
        const auto target = OutputTarget(m_part, c.output, problem);
        ASSERT_TRUE(target) << problem;
        EXPECT_EQ(*target, c.target.string());
    }

    // A name without a folder lies in the current one.
    const fs::path previous = fs::current_path();
    fs::current_path(m_folder.path());
    std::string problem;
    const auto relative = OutputTarget("part.step", "rebuilt.step", problem);
    // The current folder belongs to the whole process, so it is restored before the assertion,
    // which would leave the test on failure.
    fs::current_path(previous);
    ASSERT_TRUE(relative) << problem;
    EXPECT_EQ(*relative, (m_real / "rebuilt.step").string());
}

TEST_F(FileChecks, APartIsAReadableRegularFile) {
    fs::create_directory(m_folder.file("folder.step"));
    ASSERT_EQ(::mkfifo(m_folder.file("fifo.step").c_str(), 0600), 0);
    fs::create_symlink(m_folder.file("nowhere.step"), m_folder.file("dangling.step"));
    fs::create_symlink(m_part, m_folder.file("link.step"));
    struct Case {
        fs::path part;
        // The whole message, compared exactly; nullopt means the part is accepted, as it is
        // through a link to a regular file.
        std::optional<std::string> problem;
    };
    std::vector<Case> cases = {
        {m_part, std::nullopt},
        {m_folder.file("link.step"), std::nullopt},
        {m_folder.file("folder.step"), "it is a directory"},
        {m_folder.file("fifo.step"), "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {m_folder.file("dangling.step"), "it is a symbolic link to nothing"},
        {m_folder.file("missing.step"), "no such file"},
        {m_folder.file("part.step/inside.step"), "not a directory"},
    };
    if (::geteuid() != 0) {
        // Permissions do not hold root back: the case only runs for other users.
        const fs::path unreadable = testsupport::writeTextFile(m_folder, "unreadable.step", "ISO-10303-21;\n");
        // The file's type can still be looked up without any permissions on it, so the refusal has
        // to come from testing read access.
        fs::permissions(unreadable, fs::perms::none);
        cases.push_back({unreadable, "permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(PartFileProblem(c.part), c.problem);
    }
}

}  // namespace
