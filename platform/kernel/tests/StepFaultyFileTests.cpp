// Files a careless or hostile hand spoiled: each is read as the sound file, or refused up
// front, quickly, with a message that names what is wrong. None is taken for a file that is not
// STEP at all, none crashes or stalls the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StepTextFixtures.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::ErrorCode;
using testsupport::StepTextFault;

struct SoundPart {
  std::string text;
  double volume = 0.0;
};

/// A plate with a hole as our writer writes it in millimetres.
const SoundPart& soundPart() {
  static const SoundPart sound = [] {
    testsupport::TemporaryFolder folder;
    const auto path = folder.file("sound.step");
    if (!kernel::writeStep({testsupport::plateWithThroughHole(0.04, 0.03, 0.01, 0.006)}, path, kernel::StepUnit::Millimetre))
      throw std::runtime_error("the sound part cannot be written");
    SoundPart made;
    made.text = testsupport::readTextFile(path);
    made.volume = kernel::preciseVolume(kernel::readStepSolids(path).value().front()).value();
    return made;
  }();
  return sound;
}

TEST(StepFaultyFile, IsReadAsTheSoundFileOrRefusedUpFrontWithTheReason) {
  const struct {
    StepTextFault fault;
    const char* name;
    const char* says;  ///< a part of the refusal; null when the file is to be read as the sound one
  } cases[] = {
      {StepTextFault::LongString, "a string of 16,381 characters", "a string of 16381 characters, longer than the 16380"},
      {StepTextFault::LongComment, "a comment of 16,383 characters", nullptr},
      {StepTextFault::FormFeeds, "form feeds between the entities", nullptr},
      {StepTextFault::CutShort, "cut off in its data", "cut short"},
      {StepTextFault::NoEnd, "without END-ISO-10303-21;", "without END-ISO-10303-21;"},
      {StepTextFault::NoHeader, "without a HEADER section", "no HEADER section"},
      {StepTextFault::UnclosedComment, "a comment never closed", "a comment opened here is never closed"},
      {StepTextFault::ZeroDirection, "a zero direction", "is zero"},
      {StepTextFault::EmptyDirection, "a direction without ratios", "has no ratios"},
      {StepTextFault::ClosedLineEdge, "an edge along a line from a vertex to itself", "along a straight line"},
      {StepTextFault::HugeKnots, "a knot vector (0, 1E308)", "with the knot 1e+308"},
      {StepTextFault::VertexLoopBound, "a vertex loop bounding a face", "is bounded by the vertex loop #9300"},
      {StepTextFault::RepeatedFace, "100 copies of one face in the shell", "its faces repeat one another"},
      {StepTextFault::HugeCircle, "a circle of radius 1E300", "has a radius of 1e+300 file units, beyond the 1000 km"},
      {StepTextFault::BareVertex, "a vertex in place of a vertex point", "where a vertex point"},
      {StepTextFault::RepeatedBound, "a face listing its bound 1,001 times", "the face lists the bound"},
      {StepTextFault::RepeatedEdge, "a loop listing its edge 100,001 times", "the loop lists the edge"},
      {StepTextFault::FarPoint, "a point 1,732 km out, each coordinate within 1000 km", "beyond the 1000 km"},
  };
  const SoundPart& sound = soundPart();
  testsupport::TemporaryFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = testsupport::writeTextFile(folder, "faulty.step", testsupport::faultyText(sound.text, c.fault));
    const auto start = std::chrono::steady_clock::now();
    const auto solids = kernel::readStepSolids(path);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
    if (c.says == nullptr) {
      ASSERT_TRUE(solids) << solids.error().message;
      ASSERT_EQ(solids->size(), 1u);
      EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / sound.volume, 1.0, 1e-9);
      continue;
    }
    ASSERT_FALSE(solids) << "read where it should be refused";
    EXPECT_EQ(solids.error().code, ErrorCode::BadStepData) << solids.error().message;
    EXPECT_NE(solids.error().message.find(c.says), std::string::npos) << solids.error().message;
  }
}

TEST(StepFaultyFile, TheSameFaultsOutsideTheSolidAreReadPast) {
  // A zero direction, a line along it and a vertex without a point that nothing of the solid
  // refers to.
  const SoundPart& sound = soundPart();
  testsupport::TemporaryFolder folder;
  const auto path = testsupport::writeTextFile(
      folder, "past.step",
      testsupport::withEntities(sound.text, "#9500 = DIRECTION('',(0.,0.,0.));\n#9501 = VERTEX('');\n"
                                            "#9503 = LINE('',#9504,#9505);\n#9504 = CARTESIAN_POINT('',(0.,0.,0.));\n"
                                            "#9505 = VECTOR('',#9500,1.);\n#9506 = CIRCLE('',#9507,1.E300);\n"
                                            "#9507 = AXIS2_PLACEMENT_3D('',#9504,$,$);\n"));
  const auto solids = kernel::readStepSolids(path);
  ASSERT_TRUE(solids) << solids.error().message;
  EXPECT_NEAR(kernel::preciseVolume(solids->front()).value() / sound.volume, 1.0, 1e-9);
}

}  // namespace
