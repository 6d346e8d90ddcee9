// Damaged STEP files, made from a small sound part by a seeded generator, replayed through
// readStepSolids: each ends within its time limit, either with a clear refusal or with the
// part exactly as the sound file gives it. None may crash or hang the reader.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Validity.h"
#include "platform/kernel/tests/StepMutator.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using kernel::ErrorCode;
using kerneltest::Damage;

constexpr double kSecondsPerFile = 30.0;

struct SoundPart {
  std::string text;
  double volume = 0.0;
};

/// The plate with a hole as our writer writes it in millimetres, and its volume as read back.
const SoundPart& soundPart() {
  // Built on the first call and shared by later ones, since the result depends on nothing a test
  // changes. If the lambda throws, the static stays uninitialised and the next call tries again.
  // The text is held in memory, so tests do not need the folder it was written in.
  static const SoundPart part = [] {
    testsupport::TemporaryFolder folder;
    const auto path = folder.file("sound.step");
    if (!kernel::writeStep({testsupport::plateWithThroughHole(0.04, 0.03, 0.01, 0.006)}, path, kernel::StepUnit::Millimetre))
      throw std::runtime_error("the sound part cannot be written");
    SoundPart made;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    made.text = text.str();
    made.volume = kernel::preciseVolume(kernel::readStepSolids(path).value().front()).value();
    return made;
  }();
  return part;
}

struct Expectation {
  Damage damage;
  std::set<ErrorCode> refusals;  ///< the errors that may end it
  // True just for a deleted entity: one of the random picks may be something the solid does not
  // depend on. In the other rows the damage has to be noticed, so a successful read fails the
  // test.
  bool mayRead;                  ///< whether the part may come back (then exactly as it was)
  const char* says = "";         ///< a part of every refusal's message
};

/// The parser and the reader word one fault in either case ("Unresolved Reference", "is unresolved").
std::string lowerCase(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expectation; without it a failing parameter would be printed as raw bytes.
void PrintTo(const Expectation& expectation, std::ostream* out) { *out << kerneltest::damageName(expectation.damage); }

class StepMutationReplayTest : public testing::TestWithParam<Expectation> {};

TEST_P(StepMutationReplayTest, EndsWithAClearRefusalOrThePartAsItWas) {
  const Expectation& expected = GetParam();
  const SoundPart& sound = soundPart();
  // Adding the enumerator's value gives each kind of damage its own random sequence. Reordering
  // the enumerators therefore changes which entities get damaged.
  kerneltest::StepMutator mutator(sound.text, 20240611u + static_cast<std::uint32_t>(expected.damage));
  testsupport::TemporaryFolder folder;
  kernel::StepReadLimits limits;
  // Both the elapsed time and the processor time are capped. A read stopped by a limit also fails
  // the refusal check below, because no row accepts ReaderTimedOut.
  limits.seconds = kSecondsPerFile;
  limits.cpuSeconds = kSecondsPerFile;
  int index = 0;
  for (const kerneltest::MutatedFile& file : mutator.mutate(expected.damage)) {
    SCOPED_TRACE(file.name);
    const auto path = testsupport::writeTextFile(folder, "mutated-" + std::to_string(index++) + ".step", file.text);
    const auto start = std::chrono::steady_clock::now();
    const auto solids = kernel::readStepSolids(path, limits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kSecondsPerFile);
    if (!solids) {
      EXPECT_TRUE(expected.refusals.count(solids.error().code))
          << kernel::errorCodeName(solids.error().code) << ": " << solids.error().message;
      EXPECT_FALSE(solids.error().message.empty());
      EXPECT_NE(lowerCase(solids.error().message).find(lowerCase(expected.says)), std::string::npos) << solids.error().message;
      continue;
    }
    EXPECT_TRUE(expected.mayRead) << "read where it should be refused";
    // Fatal on purpose: front() on an empty list would be undefined. It also ends the loop, so the
    // remaining variants of this damage are not tried.
    ASSERT_EQ(solids->size(), 1u);
    EXPECT_TRUE(kernel::checkValidity(solids->front()));
    const double volume = kernel::preciseVolume(solids->front()).value();
    // Dividing makes the tolerance relative to the part's size. A file taken in metres instead of
    // millimetres would give a ratio of 1e9, far outside the allowed 1e-9 around 1.
    EXPECT_NEAR(volume / sound.volume, 1.0, 1e-9) << "a damaged file read as another part";
  }
}

const std::set<ErrorCode> kRefused{ErrorCode::BadStepData};

INSTANTIATE_TEST_SUITE_P(
    Damages, StepMutationReplayTest,
    testing::Values(Expectation{Damage::DeletedEntity, kRefused, true, "unresolved"},
                    Expectation{Damage::DanglingReference, kRefused, false, "unresolved"},
                    Expectation{Damage::WrongTypeReference, kRefused, false, "illegal type"},
                    Expectation{Damage::SelfReference, kRefused, false, "refer"},
                    Expectation{Damage::DeepNesting, kRefused, false, "nested more than 64 deep"},
                    Expectation{Damage::HugeId, kRefused, false, "is beyond 2147483647"},
                    Expectation{Damage::NonFiniteCoordinate, kRefused, false, "is not finite"},
                    Expectation{Damage::HugeCoordinate, kRefused, false, "beyond the 1000 km"},
                    Expectation{Damage::UnknownUnit, kRefused, false, "unit"},
                    Expectation{Damage::RepeatedShellFace, kRefused, false, "more than once"},
                    Expectation{Damage::Truncated, {ErrorCode::BadStepData}, false, "cut short"}),
    [](const testing::TestParamInfo<Expectation>& info) {
      // GoogleTest accepts letters, digits and underscores in these names, so "wrong-type
      // reference" becomes "wrong_type_reference". Two kinds must not end up with the same name.
      std::string name = kerneltest::damageName(info.param.damage);
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(StepMutatorTest, TheSameSeedMakesTheSameFiles) {
  const SoundPart& sound = soundPart();
  for (Damage damage : {Damage::DeletedEntity, Damage::Truncated, Damage::NonFiniteCoordinate}) {
    // A fresh mutator is made for both runs because mutate advances the generator; a second call
    // on the same object would go on from where the first one stopped.
    const auto first = kerneltest::StepMutator(sound.text, 7).mutate(damage);
    const auto again = kerneltest::StepMutator(sound.text, 7).mutate(damage);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(first[i].name, again[i].name);
      EXPECT_EQ(first[i].text, again[i].text);
      EXPECT_NE(first[i].text, sound.text) << first[i].name << " changed nothing";
    }
  }
}

}  // namespace
