// The process the STEP reader runs in: a reader that crashes, hangs, spins, runs out of memory,
// or hands back a damaged result ends in a clear error, on time, with nothing left behind.
// Stand-in reader programs (shell scripts) play the failures the real one cannot be made to.
#include "platform/kernel/StepReaderProcess.h"

#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/RecentShapes.h"
#include "platform/kernel/StepIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::ErrorCode;
using kernel::StepReaderProcess;
using testsupport::TemporaryFolder;

/// Points the process's temporary folder (TMPDIR) at a folder of the test while it lives.
class TemporaryDirectoryOverride {
public:
  // Changes the environment of the whole process, so tests using it cannot run side by side in one
  // process. Declare it after the folder it points to, so that TMPDIR is put back before that
  // folder object is destroyed.
  explicit TemporaryDirectoryOverride(const std::filesystem::path& path) {
    // The value is copied because the pointer from getenv may no longer hold after setenv.
    if (const char* old = std::getenv("TMPDIR")) m_old = old;
    ::setenv("TMPDIR", path.c_str(), 1);
  }
  ~TemporaryDirectoryOverride() {
    if (m_old) ::setenv("TMPDIR", m_old->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

private:
  // Empty when TMPDIR was not set, in which case the destructor removes the variable again instead
  // of leaving it set to an empty value.
  std::optional<std::string> m_old;
};

std::filesystem::path script(const TemporaryFolder& folder, const std::string& name, const std::string& body) {
  // The shebang line and the owner's execute permission set below let the script be started
  // directly, like the real program.
  const auto path = testsupport::writeTextFile(folder, name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0700);
  return path;
}

bool isEmptyFolder(const std::filesystem::path& path) {
  // A default-constructed iterator is the end, so equality means there is no first entry. The
  // folder has to exist, or the constructor throws.
  return std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator();
}

/// Dead, or a zombie waiting to be reaped by whoever inherited it.
bool processIsGone(long pid) {
  // A line reads like "1234 (sh) S 1 ...", with the state two characters after the parenthesis
  // that closes the command name. The last one is searched for because the name may contain
  // parentheses itself. No entry under /proc means the process has ended and been reaped.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Part {
  // Has to stay above step: members are initialised in the order they are declared, and the
  // constructor writes the file into this folder.
  TemporaryFolder folder;
  std::filesystem::path step;
  Part() : step(testsupport::writeStepFile(folder, testsupport::plateWithThroughHole(0.04, 0.03, 0.01, 0.006))) {}
};

TEST(StepReaderProcessTest, FailuresOfTheReaderEndInTheirOwnErrorAndLeaveNothingBehind) {
  const Part part;
  TemporaryFolder programs, scratch;
  const TemporaryDirectoryOverride temporary(scratch.path());
  kernel::StepReadLimits limits;
  // The "did not finish within 1 s" expected of the hang comes from this value, so the two change
  // together.
  limits.seconds = 1.0;
  // Each body is a whole reader in shell: it gets the path for the result as $2 and for the report
  // as $3. Exit code 3 stands for a refusal, 4 for running out of memory and 5 for a result that
  // cannot be written; a refusal counts as one when the report explains it, otherwise as a crash.
  const struct {
    const char* name;
    std::string program;
    ErrorCode expected;
    const char* says;
  } cases[] = {
      {"a crash", "kill -SEGV $$\n", ErrorCode::ReaderCrashed, "crashed reading"},
      {"an abort with a sanitizer's summary", "echo 'SUMMARY: AddressSanitizer: stack-overflow' >&2\nkill -ABRT $$\n",
       ErrorCode::ReaderCrashed, "SUMMARY: AddressSanitizer: stack-overflow"},
      {"a hang", "exec sleep 60\n", ErrorCode::ReaderTimedOut, "did not finish within 1 s"},
      {"an unknown exit code", "exit 9\n", ErrorCode::ReaderCrashed, "exit code 9"},
      {"a refusal without a report", "exit 3\n", ErrorCode::ReaderCrashed, "exit code 3"},
      {"out of memory", "exit 4\n", ErrorCode::ReaderCrashed, "ran out of memory"},
      {"success without a result", "echo 'done 1' > \"$3\"\n", ErrorCode::ReaderCrashed, "cannot be taken back"},
      {"a damaged result", "echo 'done 1' > \"$3\"\nhead -c 300 /dev/urandom > \"$2\"\n", ErrorCode::ReaderCrashed,
       "cannot be taken back"},
      {"a refusal passed on", "printf 'refused BadStepData\\nthe unit is unknown\\n' > \"$3\"\nexit 3\n",
       ErrorCode::BadStepData, "the unit is unknown"},
      {"a result it cannot write", "printf 'unwritable cannot write shapes.bin\\n' > \"$3\"\nexit 5\n", ErrorCode::WriteFailed,
       "cannot hand back what it read"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto program = script(programs, "reader-" + std::to_string(index++), c.program);
    const auto start = std::chrono::steady_clock::now();
    const auto read = StepReaderProcess(limits, program).read(part.step);
    // Leaves room above the 1 s limit yet stays far below the 60 s the hanging script sleeps, so
    // waiting for that script to end would show.
    EXPECT_LT(secondsSince(start), 5.0);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, c.expected) << read.error().message;
    EXPECT_NE(read.error().message.find(c.says), std::string::npos) << read.error().message;
    // Checked after each case and not once at the end, so that the trace names the failure that
    // left something.
    EXPECT_TRUE(isEmptyFolder(scratch.path())) << "the reader's temporary folder is left behind";
  }
}

TEST(StepReaderProcessTest, TheNotesOfAReadComeBackFromItsReport) {
  kernel::StepReadNotes notes;
  notes.unit = kernel::StepUnit::Inch;
  notes.readPast = 3;
  notes.readPastKinds = "3 POINT_STYLE";
  // No process runs here: a report is written and parsed back directly. Zero is tried too, so that
  // a read with no faces outside its solids also comes back as such.
  for (const std::size_t outside : {std::size_t{0}, std::size_t{18}}) {
    notes.facesOutsideSolids = outside;
    const auto back = kernel::stepreader::notesOfReport(kernel::stepreader::doneReport(1, notes, {true}));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->unit, kernel::StepUnit::Inch);
    EXPECT_EQ(back->readPast, 3u);
    EXPECT_EQ(back->readPastKinds, "3 POINT_STYLE");
    EXPECT_EQ(back->facesOutsideSolids, outside);
  }
  // The lines before it stay the same, so the cases differ in this one: no number, no digits, text
  // after the number, and a negative. The last matters because the C library's unsigned
  // conversions accept "-1" and turn it into a huge count.
  for (const char* line : {"outside ", "outside x", "outside 4 faces", "outside -1"}) {
    const auto back = kernel::stepreader::notesOfReport(std::string("done 1\nunit mm\nread-past 0\n") + line + "\n");
    EXPECT_FALSE(back) << line;
  }
}

TEST(StepReaderProcessTest, ATemporaryFolderThatCannotBeUsedIsSaidSo) {
  const Part part;
  TemporaryFolder programs;
  // A plain file exists but no folder can be made inside it, whatever the rights of the user
  // running the test.
  const auto notAFolder = testsupport::writeTextFile(programs, "plain-file", "");
  const TemporaryDirectoryOverride temporary(notAFolder);
  const auto program = script(programs, "reader", "exit 0\n");
  const auto read = StepReaderProcess(kernel::StepReadLimits{}, program).read(part.step);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::WriteFailed) << read.error().message;
  // The path has to appear in the message, since it comes from the environment and not from the
  // caller.
  EXPECT_NE(read.error().message.find("the temporary folder " + notAFolder.string()), std::string::npos) << read.error().message;
}

TEST(StepReaderProcessTest, ScratchFoldersOfKilledRunsAreRemovedAndNoOthers) {
  const Part part;
  TemporaryFolder programs, scratch;
  const TemporaryDirectoryOverride temporary(scratch.path());
  // A process that has certainly ended: a child of ours, reaped.
  const pid_t ended = ::fork();
  // _exit ends the child at once, without running exit handlers or flushing buffers copied from
  // the test program. The wait after it matters as well: until it is reaped, an ended child still
  // holds its process id.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  // Two hours old, to stand for a folder nobody has touched lately.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  // The time is set last because creating the owner file updates the folder's own modification
  // time and would make it look fresh again. Without an owner, no such file is written.
  const auto folder = [&](const std::string& name, std::optional<long> owner, bool stale) {
    const auto path = scratch.file(name);
    std::filesystem::create_directory(path);
    if (owner) std::ofstream(path / "owner") << *owner << "\n";
    if (stale) std::filesystem::last_write_time(path, old);
    return path;
  };
  // The case to be removed: a dead owner, an old time and the right prefix. The folders after it
  // each change one of these, so a failure tells which condition went wrong.
  const auto killed = folder("korvath-step-Ab12Cd", ended, true);
  const auto unnamed = folder("korvath-step-Ef34Gh", std::nullopt, true);
  const auto living = folder("korvath-step-Ij56Kl", ::getpid(), true);
  const auto recent = folder("korvath-step-Mn78Op", ended, false);
  // The extra "s" before the hyphen means the name does not start with the prefix of the others,
  // though it looks much like it.
  const auto otherName = folder("korvath-steps-Qr90", ended, true);
  const auto program = script(programs, "reader", "exit 9\n");
  // The read exists for its side effect: the old folders are cleared away in the course of it,
  // even though this reader fails.
  ASSERT_FALSE(StepReaderProcess(kernel::kPartFileGrowth, program).read(part.step));
  EXPECT_FALSE(std::filesystem::exists(killed)) << "the folder of a run that is gone stays";
  EXPECT_FALSE(std::filesystem::exists(unnamed)) << "an old folder that names no owner stays";
  EXPECT_TRUE(std::filesystem::exists(living)) << "the folder of a living process is removed";
  EXPECT_TRUE(std::filesystem::exists(recent)) << "a folder touched lately is removed";
  EXPECT_TRUE(std::filesystem::exists(otherName)) << "a folder of another name is removed";
}

TEST(StepReaderProcessTest, ATimeOutStopsWhatTheReaderStartedToo) {
  const Part part;
  TemporaryFolder programs;
  const auto pidFile = programs.file("helper.pid");
  // The helper runs in the background and its id is written down before the script waits for it.
  // Stopping the script alone would leave the helper asleep for the rest of its 60 s.
  const auto program = script(programs, "reader", "sleep 60 &\necho $! > '" + pidFile.string() + "'\nwait\n");
  kernel::StepReadLimits limits;
  limits.seconds = 0.5;
  const auto read = StepReaderProcess(limits, program).read(part.step);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::ReaderTimedOut);
  std::ifstream in(pidFile);
  long helper = 0;
  // Without an id there is nothing to look for, and the checks below would say nothing about the
  // helper.
  ASSERT_TRUE(in >> helper) << "the stand-in reader did not start its helper";
  // A killed process may take a moment to disappear, so it is looked for every 10 ms for up to 5 s
  // instead of once.
  const auto start = std::chrono::steady_clock::now();
  while (!processIsGone(helper) && secondsSince(start) < 5.0) ::usleep(10000);
  EXPECT_TRUE(processIsGone(helper)) << "the reader's helper " << helper << " still runs";
}

TEST(StepReaderProcessTest, AMissingReaderProgramIsAClearError) {
  const Part part;
  TemporaryFolder folder;
  // Nothing is created at this path, so the program to start does not exist while the STEP file
  // itself is sound.
  const auto read = StepReaderProcess(kernel::kPartFileGrowth, folder.file("korvath_step_reader")).read(part.step);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::ReadFailed);
  EXPECT_NE(read.error().message.find("missing"), std::string::npos) << read.error().message;
  // Bad files are told apart before any reader runs.
  EXPECT_EQ(StepReaderProcess(kernel::kPartFileGrowth, folder.file("none")).read(folder.file("absent.step")).error().code,
            ErrorCode::FileNotFound);
}

TEST(StepReaderProcessTest, TheReaderLiesBesideTheKernelLibrary) {
  const auto program = StepReaderProcess::defaultProgram();
  EXPECT_EQ(program.filename(), "korvath_step_reader");
  EXPECT_TRUE(std::filesystem::exists(program)) << program;
  EXPECT_TRUE(std::filesystem::exists(program.parent_path() / "libplatform_kernel.so")) << program;
}

TEST(StepReaderProcessTest, ASolidTheReaderFoundValidIsNotCheckedAgainWhereItIsRead) {
  const Part part;
  // Shapes kept from earlier tests are dropped first, so that what is known about the solid below
  // can come from this read alone.
  kernel::forgetRecentShapes();
  const auto solids = kernel::readStepSolids(part.step);
  ASSERT_TRUE(solids) << solids.error().message;
  ASSERT_EQ(solids->size(), 1u);
  // The test has not checked the solid itself, so this knowledge has to come from the read.
  EXPECT_TRUE(kernel::detail::isKnownValid(solids->front()));
  // Once the shapes kept are let go, the solid is checked as any other.
  kernel::forgetRecentShapes();
  EXPECT_FALSE(kernel::detail::isKnownValid(solids->front()));
}

/// A list the kernel's parser spends minutes on (its time grows with the square of a list's
/// length), within the text screen's limits.
std::filesystem::path slowFile(const Part& part) {
  std::ifstream in(part.step);
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  std::string list;
  // The comma goes before each item but the first. At four characters a reference the list is
  // about 600 KB: small as a file, long as a single list.
  for (int i = 0; i < 150000; ++i) list += i ? ",#12" : "#12";
  // The header section ends in ENDSEC; too, so the last one is searched for to place the entity
  // among the data. The id must not be in use in the part.
  content.insert(content.rfind("ENDSEC;"), "#999999=POLY_LOOP('',(" + list + "));\n");
  return testsupport::writeTextFile(part.folder, "slow.step", content);
}

TEST(StepReaderProcessTest, TheRealReaderIsStoppedAtItsTimeLimits) {
  const Part part;
  const auto slow = slowFile(part);
  kernel::StepReadLimits wall;
  wall.seconds = 1.0;
  auto start = std::chrono::steady_clock::now();
  auto read = kernel::readStepSolids(slow, wall);
  // Some seconds above the limit are allowed for starting and stopping the reader, still far less
  // than the parser would need for the list.
  EXPECT_LT(secondsSince(start), 4.0);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::ReaderTimedOut) << read.error().message;

  kernel::StepReadLimits processor;
  // The elapsed time is set high so that the processor limit is reached first. Finishing in under
  // 30 s below shows it was not the 60 s that ended the read.
  processor.seconds = 60.0;
  processor.cpuSeconds = 1.0;
  start = std::chrono::steady_clock::now();
  read = kernel::readStepSolids(slow, processor);
  EXPECT_LT(secondsSince(start), 30.0);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::ReaderTimedOut) << read.error().message;
  // Both limits end in the same error code, so the message is what tells them apart.
  EXPECT_NE(read.error().message.find("processor time"), std::string::npos) << read.error().message;
}

TEST(StepReaderProcessTest, TheLimitsOfAReadGrowWithTheSizeOfTheText) {
  constexpr std::uintmax_t kMiB = 1024 * 1024;
  // In the order used by the cases: 10 s and 20 s more per MiB, then 100 MiB and 50 more per MiB.
  // For 3 MiB that is 10 + 3 * 20 = 70 s and 100 + 3 * 50 = 250 MiB. Half a MiB counts as a half,
  // giving 20 s and 125 MiB, and is not rounded.
  const kernel::StepReadGrowth growth{10.0, 20.0, 100, 50};
  const struct {
    std::uintmax_t bytes;
    double seconds;
    std::size_t memoryMiB;
  } cases[] = {{0, 10.0, 100}, {kMiB / 2, 20.0, 125}, {3 * kMiB, 70.0, 250}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const kernel::StepReadLimits limits = kernel::stepReadLimits(c.bytes, growth);
    EXPECT_DOUBLE_EQ(limits.seconds, c.seconds);
    EXPECT_DOUBLE_EQ(limits.cpuSeconds, c.seconds);
    EXPECT_EQ(limits.memoryMiB, c.memoryMiB);
  }
  // The text a run wrote itself gets more than a stranger's file of its size.
  EXPECT_GT(kernel::stepReadLimits(10 * kMiB, kernel::kWrittenTextGrowth).seconds,
            kernel::stepReadLimits(10 * kMiB, kernel::kPartFileGrowth).seconds);
}

TEST(StepReaderProcessTest, TheRealReaderOutOfMemoryIsAClearError) {
  const Part part;
  kernel::StepReadLimits limits;
  // Far too little for the reader to work in, so it fails however small the part is.
  limits.memoryMiB = 1;
  const auto read = kernel::readStepSolids(part.step, limits);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::ReaderCrashed) << read.error().message;
}

/// The runs a stand-in reader counted, a line each, before it handed over to the real reader.
std::size_t runsCounted(const std::filesystem::path& count) {
  // If no run was counted the file does not exist, nothing is read and the result is 0.
  std::ifstream in(count);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

TEST(StepReaderProcessTest, AReadStartedAheadIsTakenOverOnlyWhereItIsTheReadThatWouldStart) {
  const Part part;
  const auto other = testsupport::writeStepFile(part.folder, testsupport::plateWithThroughHole(0.05, 0.03, 0.01, 0.004),
                                                "other.step");
  TemporaryFolder programs, scratch;
  const TemporaryDirectoryOverride temporary(scratch.path());
  const auto count = programs.file("runs.txt");
  // A line is added per start, then exec replaces the shell with the real reader in the same
  // process, passing on its arguments. The read thus gives real results while its starts can be
  // counted.
  const auto program = script(programs, "reader", "echo run >> '" + count.string() + "'\nexec '" +
                                                      StepReaderProcess::defaultProgram().string() + "' \"$@\"\n");
  kernel::StepFaceNames plainNames;
  kernel::StepReadNotes plainNotes;
  // The plain read is the yardstick: whether or not the started read is taken over, the results
  // below have to match this one.
  const auto plain = StepReaderProcess(kernel::kPartFileGrowth, program).read(part.step, &plainNames, &plainNotes);
  ASSERT_TRUE(plain) << plain.error().message;
  ASSERT_EQ(plain->size(), 1u);
  const double volume = kernel::volume(plain->front()).value();
  std::error_code ec;
  const auto limitsOf = [&](const std::filesystem::path& file) {
    // Worked out from the file's size, as for a read of its own, because limits that differ keep a
    // started read from being taken over.
    return kernel::stepReadLimits(std::filesystem::file_size(file, ec), kernel::kPartFileGrowth);
  };
  kernel::StepReadLimits shorter = limitsOf(part.step);
  shorter.seconds /= 2.0;
  // The read below always asks for the part with its face names, under the limits for its size.
  // The first row starts just that; the others differ in the file, the names or the limits, and
  // must be dropped.
  const struct {
    const char* name;
    std::filesystem::path file;
    kernel::StepReadLimits limits;
    bool withNames;
    bool takenOver;
  } cases[] = {
      {"the read that would start", part.step, limitsOf(part.step), true, true},
      {"a read of another file", other, limitsOf(other), true, false},
      {"a read without the face names", part.step, limitsOf(part.step), false, false},
      {"a read within other limits", part.step, shorter, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the count afresh for each case. Removing a file that is not there is no error.
    std::filesystem::remove(count);
    auto started = kernel::StartedStepRead::start(program, c.file, c.limits, c.withNames);
    ASSERT_TRUE(started) << started.error().message;
    kernel::StepFaceNames names;
    kernel::StepReadNotes notes;
    // The started read is moved in, so from here on it is up to this call to use it or stop it;
    // the loop does not touch it again.
    const auto read = StepReaderProcess(kernel::kPartFileGrowth, program).read(part.step, std::move(*started), &names, &notes);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->size(), 1u);
    EXPECT_NEAR(kernel::volume(read->front()).value(), volume, 1e-12 * volume);
    EXPECT_EQ(notes.unit, plainNotes.unit);
    EXPECT_EQ(names.size(), plainNames.size());
    // A read stopped may have started its reader or not; the one taken over runs alone.
    if (c.takenOver) {
      // A second line would mean the started read was thrown away and another reader run in its
      // place.
      EXPECT_EQ(runsCounted(count), 1u);
    } else {
      EXPECT_GE(runsCounted(count), 1u);
    }
    EXPECT_TRUE(isEmptyFolder(scratch.path())) << "a reader's temporary folder is left behind";
  }
}

TEST(StepReaderProcessTest, AReadStartedAheadAndNeverTakenStopsItsReaderAndLeavesNothingBehind) {
  const Part part;
  TemporaryFolder programs, scratch;
  const TemporaryDirectoryOverride temporary(scratch.path());
  const auto pidFile = programs.file("reader.pid");
  // The shell writes its own id and then becomes the sleep through exec, so the id in the file is
  // that of the reader itself and not of a parent.
  const auto program = script(programs, "reader", "echo $$ > '" + pidFile.string() + "'\nexec sleep 60\n");
  long reader = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    // Lives just to the end of this block without being handed to a read; its destructor has to
    // stop the reader.
    auto started = kernel::StartedStepRead::start(program, part.step, kernel::StepReadLimits{}, true);
    ASSERT_TRUE(started) << started.error().message;
    while (!std::filesystem::exists(pidFile) && secondsSince(start) < 5.0) ::usleep(10000);
    std::ifstream in(pidFile);
    ASSERT_TRUE(in >> reader) << "the stand-in reader did not start";
  }
  // Destroying the read must not wait for the 60 s of sleep to pass.
  EXPECT_LT(secondsSince(start), 5.0);
  // Looked at once, without polling: by the time the destructor returns, the reader already has to
  // be gone.
  EXPECT_TRUE(processIsGone(reader)) << "the reader " << reader << " still runs";
  EXPECT_TRUE(isEmptyFolder(scratch.path())) << "the reader's temporary folder is left behind";
}

}  // namespace
