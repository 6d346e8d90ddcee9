// Modelling operations that crash or run away end as that operation's failure, within their
// time limit, and the budget of a run stops what is asked for after it.
#include "platform/kernel/OperationBounds.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/FaceRemoval.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <atomic>
#include <OSD_Parallel.hxx>
#include <gp_Pln.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <BRep_ListOfCurveRepresentation.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_GCurve.hxx>
#include <BRep_TEdge.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <Message_ProgressRange.hxx>

#include <chrono>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

/// Sets the operations' time limit for one test.
class TimeLimit {
public:
  explicit TimeLimit(double seconds) : m_saved(kernel::operationTimeLimit()) { kernel::setOperationTimeLimit(seconds); }
  ~TimeLimit() { kernel::setOperationTimeLimit(m_saved); }

private:
  double m_saved;
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OperationBoundsTest, RehearsalThatCrashesFailsTheOperationAndRunsNothingHere) {
  int ranHere = 0;
  auto result = kernel::detail::rehearsed<int>("fillet", [&](const Message_ProgressRange&) -> kernel::Result<int> {
    ++ranHere;
    std::abort();
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, kernel::ErrorCode::KernelFailure);
  EXPECT_TRUE(contains(result.error().message, "fillet crashed inside the kernel (signal 6")) << result.error().message;
  EXPECT_EQ(ranHere, 0);
}

TEST(OperationBoundsTest, RehearsalThatRunsAwayIsStoppedAtTheLimit) {
  const TimeLimit limit(0.5);
  int ranHere = 0;
  const auto start = Clock::now();
  auto result = kernel::detail::rehearsed<int>("face merging", [&](const Message_ProgressRange&) -> kernel::Result<int> {
    ++ranHere;
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 1;
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, kernel::ErrorCode::OperationTimedOut);
  EXPECT_TRUE(contains(result.error().message, "face merging ran past its time limit of 0.5 s")) << result.error().message;
  EXPECT_LT(secondsSince(start), 10.0);
  EXPECT_EQ(ranHere, 0);
}

TEST(OperationBoundsTest, RehearsalOutcomeStandsForTheRunHere) {
  // A sound operation runs here after its rehearsal and hands back its value; a failing one
  // hands back the rehearsal's error without running here.
  int ranHere = 0;
  auto fine = kernel::detail::rehearsed<int>("chamfer", [&](const Message_ProgressRange&) -> kernel::Result<int> {
    ++ranHere;
    return 42;
  });
  ASSERT_TRUE(fine) << fine.error().message;
  EXPECT_EQ(*fine, 42);
  EXPECT_EQ(ranHere, 1);

  auto failed = kernel::detail::rehearsed<int>("chamfer", [&](const Message_ProgressRange&) -> kernel::Result<int> {
    ++ranHere;
    return kernel::makeError(kernel::ErrorCode::OperationFailed, "the chamfer could not be made with those distances");
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, kernel::ErrorCode::OperationFailed);
  EXPECT_EQ(failed.error().message, "the chamfer could not be made with those distances");
  EXPECT_EQ(ranHere, 1);
}

// While another thread of the program may run the kernel, nothing forks: the operation runs
// here alone, once, and gives its own outcome; once that thread is done, it rehearses again.
TEST(OperationBoundsTest, WhileAThreadBesideRunsTheKernelOperationsRunHereWithoutRehearsal) {
  const auto run = [](int& ranHere) {
    return kernel::detail::rehearsed<int>("chamfer", [&](const Message_ProgressRange&) -> kernel::Result<int> {
      ++ranHere;
      return 7;
    });
  };
  int ranHere = 0;
  const unsigned long before = kernel::detail::operationCounts().rehearsed;
  {
    const kernel::detail::KernelThreadBeside beside;
    const auto result = run(ranHere);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, 7);
  }
  EXPECT_EQ(ranHere, 1);
  EXPECT_EQ(kernel::detail::operationCounts().rehearsed, before);
  const auto afterwards = run(ranHere);
  ASSERT_TRUE(afterwards) << afterwards.error().message;
  EXPECT_EQ(ranHere, 2);
  EXPECT_EQ(kernel::detail::operationCounts().rehearsed, before + 1);
}

TEST(OperationBoundsTest, AlgorithmThatChecksItsProgressIsStoppedInProcess) {
  const TimeLimit limit(0.3);
  const auto start = Clock::now();
  auto result = kernel::detail::bounded<int>("cut", [&](const Message_ProgressRange& range) -> kernel::Result<int> {
    while (!range.UserBreak()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return kernel::makeError(kernel::ErrorCode::OperationFailed, "the cut failed: user break");
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, kernel::ErrorCode::OperationTimedOut);
  EXPECT_TRUE(contains(result.error().message, "cut ran past its time limit")) << result.error().message;
  EXPECT_LT(secondsSince(start), 5.0);
}

TEST(OperationBoundsTest, SpentBudgetStopsOperationsUntilItGoes) {
  const kernel::Shape plate = kernel::makeBox({0.0, 0.0, 0.0}, 0.04, 0.03, 0.01).value();
  const kernel::Shape tool = kernel::makeBox({0.01, 0.01, 0.0}, 0.01, 0.01, 0.03).value();
  const unsigned long before = kernel::OperationBudget::cutShort();
  {
    const kernel::OperationBudget budget(Clock::now() - std::chrono::seconds(1));
    EXPECT_TRUE(kernel::OperationBudget::spent());
    auto cut = kernel::booleanOperation(kernel::BooleanKind::Fuse, plate, tool);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().code, kernel::ErrorCode::OperationTimedOut);
    EXPECT_TRUE(contains(cut.error().message, "the time budget is spent")) << cut.error().message;
    int ranHere = 0;
    auto rehearsed = kernel::detail::rehearsed<int>("fillet", [&](const Message_ProgressRange&) -> kernel::Result<int> {
      return ++ranHere;
    });
    EXPECT_FALSE(rehearsed);
    EXPECT_EQ(ranHere, 0);
  }
  EXPECT_EQ(kernel::OperationBudget::cutShort(), before + 2);
  EXPECT_FALSE(kernel::OperationBudget::spent());
  auto fused = kernel::booleanOperation(kernel::BooleanKind::Fuse, plate, tool);
  ASSERT_TRUE(fused) << fused.error().message;
  EXPECT_GT(kernel::volume(*fused).valueOr(0.0), kernel::volume(plate).valueOr(0.0));
}

TEST(OperationBoundsTest, BudgetLaterThanTheLimitLeavesTheLimitInCharge) {
  const TimeLimit limit(0.3);
  const kernel::OperationBudget budget(Clock::now() + std::chrono::hours(1));
  auto result = kernel::detail::bounded<int>("draft", [&](const Message_ProgressRange& range) -> kernel::Result<int> {
    while (!range.UserBreak()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
  });
  ASSERT_FALSE(result);
  EXPECT_TRUE(contains(result.error().message, "draft ran past its time limit")) << result.error().message;
  EXPECT_FALSE(kernel::OperationBudget::spent());
}

TEST(OperationBoundsTest, FaceMergingThatRunsAwayOnRealGeometryEndsWithinItsLimit) {
  // The two halves of a cylinder fused send the kernel's same-domain merging into a loop it
  // does not leave: the merging is stopped at its limit and the program goes on.
  const TimeLimit limit(2.0);
  const kernel::Axis axis{{0, 0, 0}, {0, 0, 1}};
  auto cylinder = kernel::makeCylinder(axis, 1.0, 2.0);
  ASSERT_TRUE(cylinder);
  auto half = kernel::cut(*cylinder, kernel::makeBox({-4, -2, -1}, 4, 4, 4).value());
  ASSERT_TRUE(half) << half.error().message;
  auto other = kernel::transformShape(*half, kernel::Transform::rotation(axis, M_PI).value());
  ASSERT_TRUE(other);
  auto whole = kernel::fuse(*half, *other);
  ASSERT_TRUE(whole) << whole.error().message;
  const auto start = Clock::now();
  auto merged = kernel::unifySameDomain(*whole);
  EXPECT_LT(secondsSince(start), 30.0);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().code, kernel::ErrorCode::OperationTimedOut);
  EXPECT_TRUE(contains(merged.error().message, "face merging ran past its time limit of 2 s")) << merged.error().message;
}

TEST(OperationBoundsTest, AScopedLimitShortensTheOperationsWithinItAndNeverLengthensThem) {
  // The shorter of the scope's limit and the kernel's holds, the innermost scope first; once
  // the scope is gone, the kernel's limit holds again.
  const TimeLimit limit(2.0);
  const auto runaway = [](const char* name) {
    const auto start = Clock::now();
    auto result = kernel::detail::rehearsed<int>(name, [](const Message_ProgressRange&) -> kernel::Result<int> {
      std::this_thread::sleep_for(std::chrono::seconds(30));
      return 1;
    });
    EXPECT_FALSE(result);
    return std::make_pair(secondsSince(start), result ? std::string() : result.error().message);
  };
  {
    const kernel::OperationTimeLimitWithin outer(60.0);
    const auto [seconds, message] = runaway("face merging");
    EXPECT_TRUE(contains(message, "ran past its time limit of 2 s")) << message;
    const kernel::OperationTimeLimitWithin inner(0.5);
    const auto [shorter, innerMessage] = runaway("face merging");
    EXPECT_TRUE(contains(innerMessage, "ran past its time limit of 0.5 s")) << innerMessage;
    EXPECT_LT(shorter, seconds);
  }
  const auto [after, message] = runaway("fillet");
  EXPECT_TRUE(contains(message, "ran past its time limit of 2 s")) << message;
  EXPECT_GT(after, 1.5);
}

TEST(OperationBoundsTest, AnOperationGivenUpAtAnUncountedScopedLimitIsNotCountedAsStopped) {
  // A caller that gives an operation up on purpose leaves the count of stopped operations
  // alone; a stop at the kernel's own limit, shorter than the scope's, still counts.
  struct Case {
    const char* name;
    double kernelLimit;
    double scopedLimit;
    bool counted;
    unsigned long added;
  };
  const Case cases[] = {
      {"counted scope", 60.0, 0.3, true, 1},
      {"uncounted scope", 60.0, 0.3, false, 0},
      {"the kernel's limit shorter than an uncounted scope", 0.3, 60.0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeLimit limit(c.kernelLimit);
    const unsigned long before = kernel::operationsStopped();
    {
      const kernel::OperationTimeLimitWithin scope(c.scopedLimit, c.counted);
      auto result = kernel::detail::rehearsed<int>("blend suppression", [](const Message_ProgressRange&) -> kernel::Result<int> {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        return 1;
      });
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().code, kernel::ErrorCode::OperationTimedOut);
    }
    EXPECT_EQ(kernel::operationsStopped() - before, c.added);
  }
  // Once the uncounted scope is gone, a stop counts again.
  const TimeLimit limit(0.3);
  const unsigned long before = kernel::operationsStopped();
  EXPECT_FALSE(kernel::detail::rehearsed<int>("blend suppression", [](const Message_ProgressRange&) -> kernel::Result<int> {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 1;
  }));
  EXPECT_EQ(kernel::operationsStopped() - before, 1u);
}

TEST(OperationBoundsTest, RehearsalsStartedTogetherRunAtOnceAndEachGivesItsOwnOutcome) {
  // Three operations on one input, rehearsed at once and taken in order: each hands back its
  // own box (nothing runs here), the failing one gives its error, and together they take about
  // as long as the longest of them, not as long as all three.
  const kernel::Shape input = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1, 1).value();
  struct Case {
    double side;  ///< 0: the operation fails
  };
  const Case cases[] = {{2.0}, {0.0}, {3.0}};
  constexpr auto kEach = std::chrono::milliseconds(600);
  int ranHere = 0;
  std::vector<std::optional<kernel::Result<kernel::Shape>>> outs(std::size(cases));
  std::vector<kernel::ShapeHistory> histories(std::size(cases));
  std::vector<kernel::detail::HandBack> backs;
  for (std::size_t k = 0; k < std::size(cases); ++k)
    backs.push_back({input, [&, k] { return std::make_pair(outs[k]->value(), histories[k]); },
                     [&, k](kernel::Shape shape, kernel::ShapeHistory history) {
                       outs[k].emplace(std::move(shape));
                       histories[k] = std::move(history);
                     }});
  const unsigned long rehearsedBefore = kernel::operationsRehearsed();
  const auto start = Clock::now();
  std::vector<std::unique_ptr<kernel::detail::StartedRehearsal>> started;
  for (std::size_t k = 0; k < std::size(cases); ++k)
    started.push_back(std::make_unique<kernel::detail::StartedRehearsal>(
        "face deletion",
        [&, k](const Message_ProgressRange&) {
          ++ranHere;
          std::this_thread::sleep_for(kEach);
          if (cases[k].side == 0.0)
            throw kernel::detail::RehearsalFailed{{kernel::ErrorCode::OperationFailed, "no box of no size"}};
          outs[k].emplace(kernel::makeBox({0, 0, 0}, cases[k].side, 1, 1).value());
        },
        &backs[k]));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const auto failure = started[k]->finish();
    if (cases[k].side == 0.0) {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->message, "no box of no size");
      continue;
    }
    ASSERT_FALSE(failure) << failure->message;
    ASSERT_TRUE(outs[k] && outs[k]->ok());
    EXPECT_NEAR(kernel::volume(outs[k]->value()).value(), cases[k].side, 1e-9);
    EXPECT_GE(started[k]->seconds(), 0.5);
  }
  EXPECT_EQ(ranHere, 0);
  EXPECT_EQ(kernel::operationsRehearsed() - rehearsedBefore, std::size(cases));
  EXPECT_LT(secondsSince(start), 3 * 0.6 - 0.3);
}

TEST(OperationBoundsTest, ARehearsalThatEndedWithinItsLimitIsNotStoppedHoweverLateItIsTaken) {
  // The child's own end time decides: one that ended well within its limit gives its value
  // when taken long after the limit, and its time is its own, not the wait; one still at work
  // at its limit is stopped, taken at once or late.
  struct Case {
    const char* name;
    std::chrono::milliseconds work;
    std::chrono::milliseconds takenAfter;
    bool stopped;
  };
  const Case cases[] = {
      {"quick, taken late", std::chrono::milliseconds(50), std::chrono::milliseconds(1200), false},
      {"runaway, taken at once", std::chrono::milliseconds(30000), std::chrono::milliseconds(0), true},
      {"runaway, taken late", std::chrono::milliseconds(30000), std::chrono::milliseconds(1200), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned long stoppedBefore = kernel::operationsStopped();
    int value = 0;
    const auto start = Clock::now();
    std::optional<kernel::detail::StartedRehearsal> started;
    {
      const kernel::OperationTimeLimitWithin limit(0.5);
      started.emplace("fillet", [&](const Message_ProgressRange&) {
        std::this_thread::sleep_for(c.work);
        value = 7;
      });
    }
    std::this_thread::sleep_for(c.takenAfter);
    const auto failure = started->finish();
    EXPECT_LT(secondsSince(start), 10.0);
    if (c.stopped) {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->code, kernel::ErrorCode::OperationTimedOut);
      EXPECT_TRUE(contains(failure->message, "ran past its time limit of 0.5 s")) << failure->message;
      EXPECT_EQ(kernel::operationsStopped() - stoppedBefore, 1u);
    } else {
      ASSERT_FALSE(failure) << failure->message;
      EXPECT_EQ(value, 7) << "the rehearsal went well, so the operation ran here";
      EXPECT_LT(started->seconds(), 0.45);
      EXPECT_EQ(kernel::operationsStopped(), stoppedBefore);
    }
  }
}

TEST(OperationBoundsTest, ARehearsalDroppedUntakenStopsItsChildAndCountsForNothing) {
  // The child would leave a file after a while; dropped before that, it leaves none, and the
  // operation is neither rehearsed nor stopped. Counts set aside go back to what they were.
  const std::filesystem::path mark =
      std::filesystem::temp_directory_path() / ("korvath-dropped-rehearsal-" + std::to_string(::getpid()));
  std::filesystem::remove(mark);
  const kernel::detail::OperationCounts before = kernel::detail::operationCounts();
  {
    const kernel::detail::StartedRehearsal started("blend suppression", [&](const Message_ProgressRange&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      std::ofstream(mark) << "ran";
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_FALSE(std::filesystem::exists(mark));
  const kernel::detail::OperationCounts after = kernel::detail::operationCounts();
  EXPECT_EQ(after.rehearsed, before.rehearsed);
  EXPECT_EQ(after.stopped, before.stopped);

  const TimeLimit limit(0.3);
  EXPECT_FALSE(kernel::detail::rehearsed<int>("blend suppression", [](const Message_ProgressRange&) -> kernel::Result<int> {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 1;
  }));
  const kernel::detail::OperationCounts grown = kernel::detail::operationCounts();
  EXPECT_EQ(grown.rehearsed - after.rehearsed, 1u);
  EXPECT_EQ(grown.stopped - after.stopped, 1u);
  kernel::detail::setAside(after, grown);
  const kernel::detail::OperationCounts back = kernel::detail::operationCounts();
  EXPECT_EQ(back.rehearsed, after.rehearsed);
  EXPECT_EQ(back.stopped, after.stopped);
  EXPECT_EQ(back.cutShort, after.cutShort);
}

TEST(OperationBoundsTest, FaceMergingThatRunsAwayStopsLongBeforeTheLimitOfOtherOperations) {
  // Merging the faces of the two fused halves of a cylinder loops without end: under the
  // kernel's own limit of 120 s it is stopped after a few seconds, as a shape of so few faces
  // is merged in milliseconds where it is merged at all.
  const TimeLimit limit(120.0);
  const kernel::Axis axis{{0, 0, 0}, {0, 0, 1}};
  auto cylinder = kernel::makeCylinder(axis, 1.0, 2.0);
  ASSERT_TRUE(cylinder);
  auto half = kernel::cut(*cylinder, kernel::makeBox({-4, -2, -1}, 4, 4, 4).value());
  ASSERT_TRUE(half) << half.error().message;
  auto other = kernel::transformShape(*half, kernel::Transform::rotation(axis, M_PI).value());
  ASSERT_TRUE(other);
  auto whole = kernel::fuse(*half, *other);
  ASSERT_TRUE(whole) << whole.error().message;
  const auto start = Clock::now();
  auto merged = kernel::unifySameDomain(*whole);
  EXPECT_LT(secondsSince(start), 30.0);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().code, kernel::ErrorCode::OperationTimedOut);
  EXPECT_TRUE(contains(merged.error().message, "face merging ran past its time limit of 5.")) << merged.error().message;
}

TEST(OperationBoundsTest, SolidsWhoseOnlyTwoEdgeVerticesJoinASeamAndARimAreNotRehearsedForMerging) {
  // A cylinder's seam meets each rim circle at a vertex of two edges that lie on no one curve:
  // nothing can merge, so the merging hands the solid back without a child process. Two
  // cylinders end to end still merge, through a rehearsal.
  auto cylinder = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1.0, 2.0);
  ASSERT_TRUE(cylinder);
  const unsigned long before = kernel::operationsRehearsed();
  auto merged = kernel::unifySameDomain(*cylinder);
  ASSERT_TRUE(merged) << merged.error().message;
  EXPECT_TRUE(merged->isSame(*cylinder));
  EXPECT_EQ(kernel::operationsRehearsed(), before);

  auto upper = kernel::makeCylinder({{0, 0, 2}, {0, 0, 1}}, 1.0, 1.0);
  ASSERT_TRUE(upper);
  auto stacked = kernel::fuse(*cylinder, *upper);
  ASSERT_TRUE(stacked) << stacked.error().message;
  auto whole = kernel::unifySameDomain(*stacked);
  ASSERT_TRUE(whole) << whole.error().message;
  EXPECT_EQ(kernel::Topology(*whole).faces().size(), 3u);
  EXPECT_EQ(kernel::operationsRehearsed(), before + 1);
}

TEST(OperationBoundsTest, OperationsOnPlanarBodiesAreNotRehearsed) {
  // Each run of the body leaves a line in a file, the rehearsal's too: a curved body's
  // operation runs twice, a planar one's once.
  const std::filesystem::path log = std::filesystem::temp_directory_path() /
                                    ("korvath-rehearsal-" + std::to_string(::getpid()) + ".txt");
  const auto runs = [&](const kernel::Shape& input) {
    std::filesystem::remove(log);
    auto result = kernel::detail::rehearsedUnlessPlanar<int>("face merging", input,
                                                             [&](const Message_ProgressRange&) -> kernel::Result<int> {
                                                               std::ofstream(log, std::ios::app) << "run\n";
                                                               return 1;
                                                             });
    EXPECT_TRUE(result);
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    std::filesystem::remove(log);
    return lines;
  };
  EXPECT_EQ(runs(kernel::makeBox({0, 0, 0}, 1, 1, 1).value()), 1);
  EXPECT_EQ(runs(kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1, 1).value()), 2);
}

bool holds(const std::vector<kernel::Shape>& shapes, const kernel::Shape& shape) {
  for (const kernel::Shape& s : shapes)
    if (s.isSame(shape)) return true;
  return false;
}

TEST(OperationBoundsTest, AResultThatSharesNothingWithTheInputComesBackFromTheRehearsalWithItsHistory) {
  const kernel::Shape input = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1, 1).value();
  const std::vector<kernel::Shape> inputFaces = kernel::Topology(input).faces();
  ASSERT_GE(inputFaces.size(), 2u);
  int ranHere = 0;
  kernel::ShapeHistory history;
  auto made = kernel::detail::rehearsedHandingBack(
      "face deletion", input, history, [&](const Message_ProgressRange&) -> kernel::Result<kernel::Shape> {
        ++ranHere;
        const kernel::Shape box = kernel::makeBox({0, 0, 0}, 2, 3, 4).value();
        Handle(BRepTools_History) record = new BRepTools_History;
        record->AddModified(inputFaces[0].occ(), kernel::Topology(box).faces()[0].occ());
        record->AddGenerated(inputFaces[0].occ(), kernel::Topology(box).faces()[1].occ());
        record->Remove(inputFaces[1].occ());
        history = kernel::ShapeHistory::fromOcc(record);
        return box;
      });
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_EQ(ranHere, 0);
  EXPECT_NEAR(kernel::volume(*made).value(), 24.0, 1e-9);
  const std::vector<kernel::Shape> faces = kernel::Topology(*made).faces();
  const std::vector<kernel::Shape> modified = history.modified(inputFaces[0]);
  const std::vector<kernel::Shape> generated = history.generated(inputFaces[0]);
  ASSERT_EQ(modified.size(), 1u);
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_TRUE(modified[0].isSame(faces[0]));
  EXPECT_TRUE(generated[0].isSame(faces[1]));
  EXPECT_TRUE(history.isRemoved(inputFaces[1]));
  EXPECT_FALSE(history.isRemoved(inputFaces[0]));

  // A result that is the input comes back as the input itself, not as a copy.
  auto kept = kernel::detail::rehearsedHandingBack(
      "face deletion", input, history, [&](const Message_ProgressRange&) -> kernel::Result<kernel::Shape> {
        ++ranHere;
        history = kernel::ShapeHistory();
        return input;
      });
  ASSERT_TRUE(kept) << kept.error().message;
  EXPECT_EQ(ranHere, 0);
  EXPECT_TRUE(kept->isSame(input));
  EXPECT_TRUE(history.isEmpty());
}

TEST(OperationBoundsTest, AHistoryThatNamesShapesOutsideTheResultComesBackWithThem) {
  const kernel::Shape input = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1, 1).value();
  const std::vector<kernel::Shape> inputFaces = kernel::Topology(input).faces();
  ASSERT_GE(inputFaces.size(), 2u);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(5, 0, 0));
  const TopLoc_Location placed(shift);
  const auto boxFace = [] { return kernel::Topology(kernel::makeBox({0, 0, 0}, 2, 3, 4).value()).faces()[0]; };
  int ranHere = 0;
  kernel::ShapeHistory history;
  auto made = kernel::detail::rehearsedHandingBack(
      "face deletion", input, history, [&](const Message_ProgressRange&) -> kernel::Result<kernel::Shape> {
        ++ranHere;
        // A placed face of a box of its own, and a shell that holds it beside a face of the input.
        const TopoDS_Shape loose = boxFace().occ().Moved(placed);
        BRep_Builder builder;
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        builder.Add(shell, loose);
        builder.Add(shell, inputFaces[1].occ());
        Handle(BRepTools_History) record = new BRepTools_History;
        record->AddGenerated(inputFaces[0].occ(), loose);
        record->AddModified(inputFaces[1].occ(), shell);
        history = kernel::ShapeHistory::fromOcc(record);
        return input;
      });
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_EQ(ranHere, 0) << "the rehearsal's result stands for the run here";
  EXPECT_TRUE(made->isSame(input));
  const std::vector<kernel::Shape> generated = history.generated(inputFaces[0]);
  const std::vector<kernel::Shape> modified = history.modified(inputFaces[1]);
  ASSERT_EQ(generated.size(), 1u);
  ASSERT_EQ(modified.size(), 1u);
  EXPECT_NEAR(kernel::faceArea(generated[0]).value(), kernel::faceArea(boxFace()).value(), 1e-9);
  EXPECT_TRUE(generated[0].occ().Location().Transformation().TranslationPart().IsEqual(gp_XYZ(5, 0, 0), 1e-12));
  // The shell holds the same loose face as the other entry, and the input's own face.
  const std::vector<kernel::Shape> shellFaces = kernel::Topology(modified[0]).faces();
  ASSERT_EQ(shellFaces.size(), 2u);
  EXPECT_TRUE(holds(shellFaces, generated[0]));
  EXPECT_TRUE(holds(shellFaces, inputFaces[1]));
}

/// The solid without the given faces, by defeaturing, and its history.
kernel::Result<kernel::Shape> withoutFaces(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                           kernel::ShapeHistory& history) {
  BRepAlgoAPI_Defeaturing defeaturing;
  defeaturing.SetShape(solid.occ());
  TopTools_ListOfShape list;
  for (const kernel::Shape& face : faces) list.Append(face.occ());
  defeaturing.AddFacesToRemove(list);
  defeaturing.SetRunParallel(Standard_False);
  defeaturing.SetToFillHistory(Standard_True);
  defeaturing.Build();
  if (!defeaturing.IsDone() || defeaturing.HasErrors())
    return kernel::Error{kernel::ErrorCode::OperationFailed, "no defeaturing"};
  history = kernel::ShapeHistory::fromOcc(defeaturing.History());
  return kernel::Shape::fromOcc(defeaturing.Shape());
}

std::vector<kernel::Shape> sharedWith(const kernel::Shape& result, const std::vector<kernel::Shape>& shapes) {
  std::vector<kernel::Shape> out;
  const kernel::Topology topology(result);
  std::vector<kernel::Shape> all = topology.faces();
  for (const kernel::Shape& edge : topology.edges()) all.push_back(edge);
  for (const kernel::Shape& shape : shapes)
    if (holds(all, shape)) out.push_back(shape);
  return out;
}

/// A plate with a round hole and a slot: taking the hole out keeps most faces and edges.
kernel::Shape slottedAndDrilledPlate() {
  const kernel::Shape plate = kernel::makeBox({0, 0, 0}, 0.04, 0.03, 0.01).value();
  const kernel::Shape slotted = kernel::cut(plate, kernel::makeBox({0.03, -0.01, 0.005}, 0.005, 0.05, 0.01).value()).value();
  return kernel::cut(slotted, kernel::makeCylinder({{0.015, 0.015, -0.01}, {0, 0, 1}}, 0.004, 0.03).value()).value();
}

/// Takes the cylindrical faces out of drilled in a rehearsal that hands its result back, and
/// checks the result against the plain run here: valid, of the same volume and counts, keeping
/// the same shapes of the input as themselves, on the same surfaces, with the same history.
void expectHandedBackLikeThePlainRun(const kernel::Shape& drilled) {
  std::vector<kernel::Shape> walls;
  const kernel::Topology before(drilled);
  for (const kernel::Shape& face : before.faces())
    if (kernel::surfaceInfo(face).value().kind == kernel::SurfaceKind::Cylinder) walls.push_back(face);
  ASSERT_FALSE(walls.empty());
  std::vector<kernel::Shape> inputShapes = before.faces();
  for (const kernel::Shape& edge : before.edges()) inputShapes.push_back(edge);

  // The plain run, here, is what the handed-back result must equal.
  kernel::ShapeHistory plainHistory;
  const kernel::Shape plain = withoutFaces(drilled, walls, plainHistory).value();

  int ranHere = 0;
  kernel::ShapeHistory history;
  auto handed = kernel::detail::rehearsedHandingBack(
      "blend suppression", drilled, history, [&](const Message_ProgressRange&) -> kernel::Result<kernel::Shape> {
        ++ranHere;
        return withoutFaces(drilled, walls, history);
      });
  ASSERT_TRUE(handed) << handed.error().message;
  ASSERT_FALSE(kernel::Topology(plain).faces().empty());
  EXPECT_EQ(ranHere, 0) << "the rehearsal's result stands for the run here";
  EXPECT_TRUE(kernel::checkValidity(*handed)) << kernel::checkValidity(*handed).error().message;
  EXPECT_NEAR(kernel::volume(*handed).value(), kernel::volume(plain).value(), 1e-15);
  const kernel::Topology got(*handed), want(plain);
  EXPECT_EQ(got.faces().size(), want.faces().size());
  EXPECT_EQ(got.edges().size(), want.edges().size());
  EXPECT_EQ(got.vertices().size(), want.vertices().size());
  // The same shapes of the input are kept, as themselves.
  const std::vector<kernel::Shape> keptHere = sharedWith(plain, inputShapes);
  const std::vector<kernel::Shape> keptThere = sharedWith(*handed, inputShapes);
  EXPECT_FALSE(keptThere.empty());
  EXPECT_EQ(keptThere, keptHere);
  // The new faces lie on the input's own surfaces where the plain run's do, and their edges
  // keep their curves on those surfaces.
  const auto onInputSurfaces = [&](const kernel::Topology& result) {
    int count = 0;
    for (const kernel::Shape& face : result.faces())
      for (const kernel::Shape& old : before.faces())
        count += BRep_Tool::Surface(TopoDS::Face(face.occ())) == BRep_Tool::Surface(TopoDS::Face(old.occ())) ? 1 : 0;
    return count;
  };
  const auto storedCurves = [](const kernel::Topology& result) {
    int count = 0;
    for (const kernel::Shape& face : result.faces())
      for (const kernel::Shape& edge : kernel::Topology(face).edges()) {
        double first = 0.0, last = 0.0;
        bool stored = false;
        BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.occ()), TopoDS::Face(face.occ()), first, last, &stored);
        count += stored ? 1 : 0;
      }
    return count;
  };
  EXPECT_EQ(onInputSurfaces(got), onInputSurfaces(want));
  EXPECT_EQ(storedCurves(got), storedCurves(want));
  // Every face of the input has the same fate, and its images lie in the result.
  for (const kernel::Shape& face : before.faces()) {
    EXPECT_EQ(history.isRemoved(face), plainHistory.isRemoved(face));
    EXPECT_EQ(history.modified(face).size(), plainHistory.modified(face).size());
    for (const kernel::Shape& image : history.modified(face)) EXPECT_TRUE(holds(got.faces(), image));
  }
}

TEST(OperationBoundsTest, AResultThatKeepsSomeOfTheInputComesBackHoldingTheInputsOwnShapes) {
  expectHandedBackLikeThePlainRun(slottedAndDrilledPlate());
}

/// The plate with its geometry moved back by a placement and its faces, or the whole solid,
/// put back by that placement as a location of their own, the way read files often place them.
kernel::Shape placedPlate(bool eachFace) {
  gp_Trsf placement;
  placement.SetRotation(gp_Ax1(gp_Pnt(0.01, 0.0, 0.0), gp_Dir(0.0, 0.6, 0.8)), 0.7);
  placement.SetTranslationPart(gp_Vec(0.02, -0.01, 0.03));
  const TopLoc_Location location(placement);
  const TopoDS_Shape moved = BRepBuilderAPI_Transform(slottedAndDrilledPlate().occ(), placement.Inverted(), Standard_True).Shape();
  if (!eachFace) return kernel::Shape::fromOcc(moved.Located(location));
  BRep_Builder builder;
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (TopExp_Explorer it(moved, TopAbs_FACE); it.More(); it.Next()) builder.Add(shell, it.Current().Moved(location));
  shell.Closed(Standard_True);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  builder.Add(solid, shell);
  return kernel::Shape::fromOcc(solid);
}

TEST(OperationBoundsTest, AResultOfShapesWithLocationsOfTheirOwnComesBackLikeThePlainRun) {
  for (const bool eachFace : {false, true}) {
    SCOPED_TRACE(eachFace ? "each face located" : "the solid located");
    const kernel::Shape placed = placedPlate(eachFace);
    ASSERT_TRUE(kernel::checkValidity(placed)) << kernel::checkValidity(placed).error().message;
    EXPECT_NEAR(kernel::volume(placed).value(), kernel::volume(slottedAndDrilledPlate()).value(), 1e-12);
    expectHandedBackLikeThePlainRun(placed);
  }
}

/// The curves of an edge, each as its kind and range, in their order.
std::vector<std::pair<std::string, std::pair<double, double>>> curvesOfEdge(const kernel::Shape& edge) {
  std::vector<std::pair<std::string, std::pair<double, double>>> out;
  const Handle(BRep_TEdge) tedge = Handle(BRep_TEdge)::DownCast(edge.occ().TShape());
  for (BRep_ListIteratorOfListOfCurveRepresentation it(tedge->Curves()); it.More(); it.Next()) {
    const Handle(BRep_GCurve) curve = Handle(BRep_GCurve)::DownCast(it.Value());
    out.push_back({it.Value()->DynamicType()->Name(),
                   curve.IsNull() ? std::make_pair(0.0, 0.0) : std::make_pair(curve->First(), curve->Last())});
  }
  return out;
}

TEST(OperationBoundsTest, ChangesAnOperationMadeInPlaceToTheShapesItKeepsComeBackWithItsResult) {
  // A cone to a point: its side has a seam and, at the apex, a degenerated edge without a 3-D
  // curve.
  const auto cone = [] { return kernel::makeCone({{0, 0, 0}, {0, 0, 1}}, 1, 1, 0).value(); };
  const auto degenerated = [](const kernel::Shape& solid) {
    for (const kernel::Shape& edge : kernel::Topology(solid).edges())
      if (BRep_Tool::Degenerated(TopoDS::Edge(edge.occ()))) return edge;
    return kernel::Shape();
  };
  const auto seam = [](const kernel::Shape& solid) {
    for (const kernel::Shape& edge : kernel::Topology(solid).edges())
      if (!BRep_Tool::Degenerated(TopoDS::Edge(edge.occ())) && kernel::Topology(solid).facesOfEdge(edge).size() == 1)
        return edge;
    return kernel::Shape();
  };
  const auto side = [](const kernel::Shape& solid) {
    for (const kernel::Shape& face : kernel::Topology(solid).faces())
      if (kernel::surfaceInfo(face).value().kind == kernel::SurfaceKind::Cone) return face;
    return kernel::Shape();
  };
  struct Case {
    const char* what;
    std::function<void(const kernel::Shape&)> change;  ///< made in place to the input
    bool handedBack;  ///< whether the parent takes the change over rather than run again
  };
  const Case cases[] = {
      {"a vertex's tolerance widened",
       [](const kernel::Shape& solid) {
         BRep_Builder().UpdateVertex(TopoDS::Vertex(kernel::Topology(solid).vertices().front().occ()), 1e-3);
       },
       true},
      {"an edge's tolerance widened",
       [&](const kernel::Shape& solid) { BRep_Builder().UpdateEdge(TopoDS::Edge(seam(solid).occ()), 1e-4); }, true},
      // The range of a curve the edge does not have goes through no copy of the edge.
      {"a degenerated edge's range changed",
       [&](const kernel::Shape& solid) { BRep_Builder().Range(TopoDS::Edge(degenerated(solid).occ()), 0.5, 2.0); },
       true},
      {"a curve on a new surface added to an edge",
       [&](const kernel::Shape& solid) {
         const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)));
         const TopoDS_Edge edge = TopoDS::Edge(seam(solid).occ());
         double first = 0.0, last = 0.0;
         const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
         BRep_Builder().UpdateEdge(edge, GeomProjLib::Curve2d(curve, first, last, plane), plane, TopLoc_Location(), 1e-7);
       },
       true},
      {"a face given a surface of its own",
       [&](const kernel::Shape& solid) {
         const TopoDS_Face face = TopoDS::Face(side(solid).occ());
         BRep_Builder().UpdateFace(face, Handle(Geom_Surface)::DownCast(BRep_Tool::Surface(face)->Copy()), TopLoc_Location(),
                                   1e-7);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the change makes of a cone of its own, here: what the input must hold afterwards.
    const kernel::Shape expected = cone();
    c.change(expected);
    const kernel::Shape input = cone();
    int ranHere = 0;
    kernel::ShapeHistory history;
    auto made = kernel::detail::rehearsedHandingBack(
        "face deletion", input, history, [&](const Message_ProgressRange&) -> kernel::Result<kernel::Shape> {
          ++ranHere;
          c.change(input);
          history = kernel::ShapeHistory();
          return input;
        });
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(ranHere, c.handedBack ? 0 : 1);
    EXPECT_TRUE(made->isSame(input));
    // Shape for shape, the input holds the change as the run here makes it, and only once.
    const kernel::Topology got(input), want(expected);
    ASSERT_EQ(got.vertices().size(), want.vertices().size());
    for (std::size_t k = 0; k < got.vertices().size(); ++k)
      EXPECT_EQ(BRep_Tool::Tolerance(TopoDS::Vertex(got.vertices()[k].occ())),
                BRep_Tool::Tolerance(TopoDS::Vertex(want.vertices()[k].occ())));
    ASSERT_EQ(got.edges().size(), want.edges().size());
    for (std::size_t k = 0; k < got.edges().size(); ++k) {
      EXPECT_EQ(BRep_Tool::Tolerance(TopoDS::Edge(got.edges()[k].occ())), BRep_Tool::Tolerance(TopoDS::Edge(want.edges()[k].occ())));
      EXPECT_EQ(curvesOfEdge(got.edges()[k]), curvesOfEdge(want.edges()[k]));
    }
    EXPECT_TRUE(kernel::checkValidity(input)) << kernel::checkValidity(input).error().message;
  }
}

TEST(OperationBoundsTest, OnceThePoolHasRunInTheProgramARehearsalKeepsItsLoopsToOneThread) {
  // The pool's threads start here; a child forked afterwards has none of them.
  kernel::detail::kernelPoolRuns();
  std::atomic<int> done{0};
  OSD_Parallel::For(0, 16, [&](int) { ++done; });
  ASSERT_EQ(done.load(), 16);
  EXPECT_FALSE(kernel::detail::poolFreeInRehearsal()) << "the program itself keeps to one thread";
  // A loop in the child that waited on the pool's threads would run until the limit stopped it.
  const kernel::OperationTimeLimitWithin limit(5.0);
  const kernel::Shape input = kernel::makeCylinder({{0, 0, 0}, {0, 0, 1}}, 1, 1).value();
  int ranHere = 0;
  const auto counted = kernel::detail::rehearsedUnlessPlanar<int>("face deletion", input, [&](const Message_ProgressRange&) -> kernel::Result<int> {
    ++ranHere;
    std::atomic<int> items{0};
    OSD_Parallel::For(0, 16, [&](int) { ++items; }, /*isForceSingleThreadExecution=*/!kernel::detail::poolFreeInRehearsal());
    return items.load();
  });
  ASSERT_TRUE(counted) << counted.error().message;
  EXPECT_EQ(*counted, 16);
  EXPECT_EQ(ranHere, 1) << "rehearsed in a child, then run here";
}

TEST(OperationBoundsTest, TheStateOfAShapeChangesWithWhatIsMendedInItInPlaceAndWithNothingElse) {
  const kernel::Shape box = kernel::makeBox({0, 0, 0}, 1, 2, 3).value();
  const std::vector<std::uint64_t> made = kernel::detail::stateOf(box);
  EXPECT_FALSE(made.empty());
  // Looked at, measured, checked and copied, it is as it was made.
  ASSERT_TRUE(kernel::volume(box));
  ASSERT_TRUE(kernel::checkValidity(box));
  const kernel::Shape copy = kernel::copyShape(box).value();
  EXPECT_EQ(kernel::detail::stateOf(box), made);
  EXPECT_NE(kernel::detail::stateOf(copy), made) << "a copy holds shapes of its own";
  EXPECT_TRUE(kernel::detail::stateOf(kernel::Shape()).empty());
  // A tolerance widened in place, of a vertex or of an edge deep inside it, is told.
  const struct {
    const char* name;
    std::function<void(const kernel::Shape&)> mend;
  } mended[] = {
      {"vertex", [](const kernel::Shape& shape) {
         BRep_Builder().UpdateVertex(TopoDS::Vertex(kernel::Topology(shape).vertices().back().occ()), 1e-3);
       }},
      {"edge", [](const kernel::Shape& shape) {
         BRep_Builder().UpdateEdge(TopoDS::Edge(kernel::Topology(shape).edges().back().occ()), 1e-3);
       }},
  };
  for (const auto& change : mended) {
    SCOPED_TRACE(change.name);
    const kernel::Shape own = kernel::copyShape(box).value();
    const std::vector<std::uint64_t> before = kernel::detail::stateOf(own);
    change.mend(own);
    EXPECT_NE(kernel::detail::stateOf(own), before);
  }
}

TEST(OperationBoundsTest, AFaceDeletionHandedBackHoldsTheHistoryOfEveryFace) {
  const kernel::Shape plate = kernel::makeBox({0, 0, 0}, 0.04, 0.03, 0.01).value();
  const kernel::Shape drilled =
      kernel::cut(plate, kernel::makeCylinder({{0.02, 0.015, -0.01}, {0, 0, 1}}, 0.005, 0.03).value()).value();
  kernel::Shape wall;
  for (const kernel::Shape& face : kernel::Topology(drilled).faces())
    if (kernel::Topology(face).edges().size() != 4) wall = face;
  ASSERT_FALSE(wall.isNull());
  kernel::ShapeHistory history;
  auto filled = kernel::deleteFacesHealed(drilled, {wall}, &history);
  ASSERT_TRUE(filled) << filled.error().message;
  EXPECT_NEAR(kernel::volume(*filled).value(), kernel::volume(plate).value(), 1e-12);
  const std::vector<kernel::Shape> faces = kernel::Topology(*filled).faces();
  EXPECT_EQ(faces.size(), 6u);
  EXPECT_TRUE(history.isRemoved(wall) || history.images(wall).empty());
  for (const kernel::Shape& face : kernel::Topology(drilled).faces()) {
    if (face.isSame(wall)) continue;
    const std::vector<kernel::Shape> images = history.images(face);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(holds(faces, images[0]));
  }
}

}  // namespace
