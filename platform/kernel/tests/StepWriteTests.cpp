// Where STEP writing may put its file: only in place of nothing or of a regular file of the
// user's own, through a new file of its own, keeping the mode of what it replaces; and the
// text a write gave, read back as that write's part.
#include "platform/kernel/ShapeComparison.h"
#include "platform/kernel/StepIO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::Shape;
using testsupport::TemporaryFolder;

Shape smallBox() { return kernel::makeBox({0, 0, 0}, 0.01, 0.01, 0.01).value(); }

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(StepWriteTest, OnlyNothingOrARegularFileIsWrittenOver) {
  TemporaryFolder folder;
  const auto other = testsupport::writeTextFile(folder, "other.txt", "someone else's text");
  std::filesystem::create_symlink(other, folder.file("link.step"));
  std::filesystem::create_symlink(folder.file("nowhere"), folder.file("dangling.step"));
  std::filesystem::create_directory(folder.file("folder.step"));
  ASSERT_EQ(::mkfifo(folder.file("fifo.step").c_str(), 0600), 0);
  const std::vector<std::string> before = namesIn(folder.path());
  struct Case {
    std::filesystem::path target;
    std::string reason;
  };
  const Case cases[] = {
      {folder.file("link.step"), "is a symbolic link"},
      {folder.file("dangling.step"), "is a symbolic link"},
      {folder.file("folder.step"), "is a directory"},
      {folder.file("fifo.step"), "is not a regular file"},
      {"/dev/null", "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    const kernel::Status written = kernel::writeStep({smallBox()}, c.target);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, kernel::ErrorCode::WriteFailed);
    EXPECT_NE(written.error().message.find(c.reason), std::string::npos) << written.error().message;
  }
  EXPECT_EQ(namesIn(folder.path()), before) << "nothing replaced, no temporary file left";
  EXPECT_EQ(contentsOf(other), "someone else's text");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.step")));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("fifo.step")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(StepWriteTest, AReplacedFileKeepsItsModeAndItsOtherNamesTheOldText) {
  TemporaryFolder folder;
  const auto target = testsupport::writeTextFile(folder, "part.step", "old text");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // A second name of the old file: the write puts a new file in place instead of writing into it.
  std::filesystem::create_hard_link(target, folder.file("second-name.step"));

  ASSERT_TRUE(kernel::writeStep({smallBox()}, target));
  EXPECT_EQ(modeOf(target), 0640u);
  EXPECT_EQ(contentsOf(target).rfind("ISO-10303-21;", 0), 0u);
  EXPECT_EQ(contentsOf(folder.file("second-name.step")), "old text");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"part.step", "second-name.step"}));
  const auto solids = kernel::readStepSolids(target);
  ASSERT_TRUE(solids) << solids.error().message;
  EXPECT_EQ(solids->size(), 1u);
}

TEST(StepWriteTest, ANewFileTakesItsModeFromTheUmask) {
  TemporaryFolder folder;
  const mode_t previous = ::umask(027);
  const kernel::Status written = kernel::writeStep({smallBox()}, folder.file("new.step"));
  ::umask(previous);
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(modeOf(folder.file("new.step")), 0640u);
}

TEST(StepWriteTest, AnotherUsersFileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user here";
  TemporaryFolder folder;
  const auto theirs = testsupport::writeTextFile(folder, "theirs.step", "their part");
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  const kernel::Status written = kernel::writeStep({smallBox()}, theirs);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find("belongs to another user"), std::string::npos) << written.error().message;
  EXPECT_EQ(contentsOf(theirs), "their part");
}

TEST(StepWriteTest, AFolderThatCannotBeWrittenGivesTheReasonAndLeavesNothing) {
  TemporaryFolder folder;
  const kernel::Status missing = kernel::writeStep({smallBox()}, folder.file("missing/part.step"));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("No such file or directory"), std::string::npos) << missing.error().message;

  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold root back";
  const auto locked = folder.file("locked");
  std::filesystem::create_directory(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  const kernel::Status refused = kernel::writeStep({smallBox()}, locked / "part.step");
  ::chmod(locked.c_str(), 0700);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("Permission denied"), std::string::npos) << refused.error().message;
  EXPECT_TRUE(namesIn(locked).empty());
}

}  // namespace

namespace {

TEST(StepWriteTest, TheTextAWriteGaveReadsBackThatPartWhateverTheFileHoldsSince) {
  // Two writers of one file: the first reads back its own part from the text its write gave,
  // though the second has replaced the file since.
  TemporaryFolder folder;
  const auto path = folder.file("shared.step");
  std::string first;
  ASSERT_TRUE(kernel::writeStep({smallBox()}, path, kernel::StepUnit::Millimetre, &first).ok());
  EXPECT_EQ(first, contentsOf(path));
  ASSERT_TRUE(kernel::writeStep({kernel::makeBox({0, 0, 0}, 0.02, 0.01, 0.01).value()}, path).ok());
  const auto mine = kernel::readStepText(first, path.string());
  ASSERT_TRUE(mine.ok()) << mine.error().message;
  ASSERT_EQ(mine->size(), 1u);
  const auto volume = kernel::preciseVolume(mine->front());
  ASSERT_TRUE(volume.ok());
  EXPECT_NEAR(*volume, 1e-6, 1e-15);
  // A failed write gives no text, and text that is no STEP is refused under the name given.
  std::string none = "untouched";
  EXPECT_FALSE(kernel::writeStep({smallBox()}, folder.file("missing/part.step"), kernel::StepUnit::Metre, &none).ok());
  EXPECT_EQ(none, "untouched");
  const auto refused = kernel::readStepText("no STEP here", "the text");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, kernel::ErrorCode::NotStepFile);
  EXPECT_EQ(refused.error().message.find("korvath-step-"), std::string::npos) << refused.error().message;
}

TEST(StepWriteTest, TheReadBackOfWrittenTextHasTimeForTheTextsSize) {
  // A plate of many holes, read back within a floor far too short for it: a fixed limit of that
  // floor stops the reader, the limit that grows with the text's size lets it finish.
  TemporaryFolder folder;
  const Shape plate = testsupport::plateWithHoleGrid(0.2, 0.2, 0.01, 0.002, 8, 0.02);
  std::string text;
  ASSERT_TRUE(kernel::writeStep({plate}, folder.file("plate.step"), kernel::StepUnit::Millimetre, &text).ok());
  constexpr double kFloor = 0.02;
  const auto fixed = kernel::readStepText(text, "the plate", kernel::StepReadGrowth{kFloor, 0.0, 4096, 0});
  ASSERT_FALSE(fixed.ok());
  EXPECT_EQ(fixed.error().code, kernel::ErrorCode::ReaderTimedOut) << fixed.error().message;
  const auto grown = kernel::readStepText(text, "the plate", kernel::StepReadGrowth{kFloor, 3600.0, 4096, 0});
  ASSERT_TRUE(grown.ok()) << grown.error().message;
  ASSERT_EQ(grown->size(), 1u);
  EXPECT_NEAR(kernel::preciseVolume(grown->front()).value(), kernel::preciseVolume(plate).value(), 1e-12);
}

}  // namespace

namespace {

TEST(StepWriteTest, TextThisProgramWroteReadsBackInItsOwnProcessAsTheReaderProgramReadsIt) {
  // The read in this process gives the solid the reader program gives: the same faces, the
  // same volume; text that is no STEP is refused under the name given, not its copy's.
  TemporaryFolder folder;
  const Shape plate = testsupport::plateWithHoleGrid(0.05, 0.04, 0.006, 0.003, 3, 0.012);
  std::string text;
  ASSERT_TRUE(kernel::writeStep({plate}, folder.file("plate.step"), kernel::StepUnit::Millimetre, &text).ok());
  const auto own = kernel::readOwnStepText(text, "the plate");
  ASSERT_TRUE(own.ok()) << own.error().message;
  const auto spawned = kernel::readStepText(text, "the plate");
  ASSERT_TRUE(spawned.ok()) << spawned.error().message;
  ASSERT_EQ(own->size(), 1u);
  ASSERT_EQ(spawned->size(), 1u);
  EXPECT_EQ(kernel::Topology(own->front()).faces().size(), kernel::Topology(spawned->front()).faces().size());
  EXPECT_DOUBLE_EQ(kernel::preciseVolume(own->front()).value(), kernel::preciseVolume(spawned->front()).value());
  EXPECT_NEAR(kernel::preciseVolume(own->front()).value(), kernel::preciseVolume(plate).value(), 1e-15);
  // Read without the repair's checks of crossing wires, the plate of holes is still the one
  // the full repair gives, face for face.
  const auto compared = kernel::compareShapes(spawned->front(), own->front());
  ASSERT_TRUE(compared.ok()) << compared.error().message;
  EXPECT_TRUE(compared->same());
  EXPECT_TRUE(compared->boundariesMatched);
  const auto notStep = kernel::readOwnStepText("no STEP here", "the text");
  ASSERT_FALSE(notStep.ok());
  EXPECT_EQ(notStep.error().code, kernel::ErrorCode::NotStepFile);
  EXPECT_NE(notStep.error().message.find("the text"), std::string::npos) << notStep.error().message;
  EXPECT_EQ(notStep.error().message.find("korvath-step-"), std::string::npos) << notStep.error().message;
  const auto broken = kernel::readOwnStepText(text.substr(0, text.size() / 2), "the text");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message.find("korvath-step-"), std::string::npos) << broken.error().message;
}

}  // namespace

namespace {

TEST(StepWriteTest, APlateWhoseFaceHasManyWiresIsReadAsItWasWritten) {
  // A face of 64 holes and its outer wire: the reader's repair leaves out its checks of
  // crossing wires there, and the part read is still the part written, face for face.
  TemporaryFolder folder;
  const Shape plate = testsupport::plateWithHoleGrid(0.1, 0.1, 0.005, 0.003, 8, 0.011);
  std::string text;
  ASSERT_TRUE(kernel::writeStep({plate}, folder.file("plate.step"), kernel::StepUnit::Millimetre, &text).ok());
  for (const auto& read : {kernel::readStepText(text, "the plate"), kernel::readOwnStepText(text, "the plate")}) {
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_EQ(read->size(), 1u);
    EXPECT_TRUE(kernel::checkValidity(read->front()).ok());
    const auto compared = kernel::compareShapes(plate, read->front());
    ASSERT_TRUE(compared.ok()) << compared.error().message;
    EXPECT_TRUE(compared->same());
    EXPECT_TRUE(compared->boundariesMatched);
  }
}

}  // namespace
