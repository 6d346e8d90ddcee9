// The boundary between the kernel and OpenCASCADE's exceptions: every kernel entry
// runs its OpenCASCADE work through guarded() so that a Standard_Failure (or any
// other exception) becomes an error result and never reaches the caller. Modelling
// operations that untrusted geometry can make run away go through bounded() (a time
// limit the algorithm itself checks) or rehearsed() (a run in a child process first,
// for those that can crash or that check no limit).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

class Message_ProgressRange;

namespace kernel::detail {

/// What rehearsed() throws out of a body whose result is an error, so that the rehearsal ends
/// with that error.
struct RehearsalFailed {
  Error error;
};

/// Runs body; an exception it throws comes back as a KernelFailure naming operation.
std::optional<Error> runGuarded(const char* operation, const std::function<void()>& body);

template <class T, class Body>
Result<T> guarded(const char* operation, Body&& body) {
  std::optional<Result<T>> out;
  if (auto failure = runGuarded(operation, [&] { out.emplace(body()); })) return std::move(*failure);
  return std::move(*out);
}

/// Runs body with a progress range that stops OpenCASCADE's algorithms at the operation's time
/// limit (and the budget's deadline); an exception, a stop or a spent budget comes back as an
/// error naming operation.
std::optional<Error> runBounded(const char* operation, const std::function<void(const Message_ProgressRange&)>& body);

/// How a rehearsal's child can hand back the shape an operation on input made, with its
/// history, so that the operation need not run here again: take gives the child's result once
/// body has run well, give sets the result here.
struct HandBack {
  Shape input;
  std::function<std::pair<Shape, ShapeHistory>()> take;
  std::function<void(Shape, ShapeHistory)> give;
};

/// Rehearses body in a child process within the time limit, then, when the rehearsal ended
/// well, runs it here as runBounded does. A rehearsal that crashes, runs past the limit or
/// fails ends the operation with an error, and body does not run here at all. With handBack,
/// the result comes back from the child instead, with its history, and body does not run here
/// either: a copy of what the result made, around the input's own shapes wherever it keeps
/// them. What the operation changed in place in the input's shapes (a tolerance widened, a
/// curve added to an edge) is made in the input here too. A result that the copy cannot stand
/// for is made here again: one that places a shape of the input anew, one whose history keeps
/// a shape both removed and changed while the input was changed in place, or an input changed
/// otherwise (a face given another surface, a vertex other points on its edges).
std::optional<Error> runRehearsed(const char* operation, const std::function<void(const Message_ProgressRange&)>& body,
                                  const HandBack* handBack = nullptr);

/// While one lives, a thread of the program besides the caller's may run the kernel: the
/// operations that would rehearse in a child process run here instead, within their time
/// limits. A child forked while another thread runs the kernel gets whatever locks that thread
/// holds (the kernel's own, the allocator's), and may wait on them for ever. Made before the
/// thread starts and ended once its kernel work is done.
class KernelThreadBeside {
public:
  KernelThreadBeside();
  ~KernelThreadBeside();
  KernelThreadBeside(const KernelThreadBeside&) = delete;
  KernelThreadBeside& operator=(const KernelThreadBeside&) = delete;
};

/// The kernel's counts of operations rehearsed, stopped and cut short by the budget, and the
/// taking back of those whose outcomes a caller set aside unused (operations it ran ahead of
/// their turn, on a path it did not take after all).
struct OperationCounts {
  unsigned long rehearsed = 0;
  unsigned long stopped = 0;
  unsigned long cutShort = 0;
};
OperationCounts operationCounts();
/// Takes off the counts what they grew by from one call of operationCounts() to a later one.
void setAside(const OperationCounts& from, const OperationCounts& to);

/// What shape and every shape in it hold now (tolerances, curves and geometry): two taken at
/// different moments are equal unless an operation changed some of it in place between them.
std::vector<std::uint64_t> stateOf(const Shape& shape);

/// runRehearsed() in two halves, so that several rehearsals can run at once: the child starts
/// at construction, within the time limit in force then, and finish() takes its outcome as
/// runRehearsed() gives it. One that goes without finish() stops its child, and its operation
/// counts as neither rehearsed nor stopped. handBack (and whatever body and it refer to) must
/// outlive it.
class StartedRehearsal {
public:
  StartedRehearsal(const char* operation, std::function<void(const Message_ProgressRange&)> body,
                   const HandBack* handBack = nullptr);
  ~StartedRehearsal();
  StartedRehearsal(const StartedRehearsal&) = delete;
  StartedRehearsal& operator=(const StartedRehearsal&) = delete;

  std::optional<Error> finish();
  /// Whether finish() would not wait: the child has begun its report or ended, its time is up,
  /// or there is no child.
  bool ready() const;
  /// After finish(): how long the operation took, from the start to the moment its child ended
  /// (or was stopped), with the taking of its result and any run here.
  double seconds() const;

private:
  struct State;
  std::unique_ptr<State> m_state;
};

template <class T, class Body>
Result<T> bounded(const char* operation, Body&& body) {
  std::optional<Result<T>> out;
  if (auto failure = runBounded(operation, [&](const Message_ProgressRange& range) { out.emplace(body(range)); }))
    return std::move(*failure);
  return std::move(*out);
}

/// body must give the same outcome each time it runs on the same input: the rehearsal's
/// outcome stands for the run here.
template <class T, class Body>
Result<T> rehearsed(const char* operation, Body&& body) {
  std::optional<Result<T>> out;
  const auto failure = runRehearsed(operation, [&](const Message_ProgressRange& range) {
    out.emplace(body(range));
    if (!out->ok()) throw RehearsalFailed{out->error()};
  });
  if (failure) return std::move(*failure);
  return std::move(*out);
}

/// rehearsed() for an operation on input that makes a shape and its history (body sets
/// history): the child hands both back where runRehearsed can.
template <class Body>
Result<Shape> rehearsedHandingBack(const char* operation, const Shape& input, ShapeHistory& history, Body&& body) {
  std::optional<Result<Shape>> out;
  const HandBack back{input, [&] { return std::make_pair(out->value(), history); },
                      [&](Shape shape, ShapeHistory made) {
                        out.emplace(std::move(shape));
                        history = std::move(made);
                      }};
  const auto failure = runRehearsed(
      operation,
      [&](const Message_ProgressRange& range) {
        out.emplace(body(range));
        if (!out->ok()) throw RehearsalFailed{out->error()};
      },
      &back);
  if (failure) return std::move(*failure);
  return std::move(*out);
}

/// Whether every face of shape lies on a plane: the algorithms that crash or loop on curved
/// geometry have not been seen to on such a shape.
bool onlyPlanarFaces(const Shape& shape);

/// Whether an operation may run its loops on the kernel's pool of threads: in a rehearsal's
/// child process, where nothing else runs beside it, while the load leaves processors free for
/// the pool's threads, and only where no thread of the pool has run yet in the process it was
/// forked from. A child gets none of its parent's threads, so a loop would wait for ever on
/// those of a pool that has started. The operation says so first (kernelPoolRuns).
bool poolFreeInRehearsal();
/// Tells the kernel that an operation is about to run its loops on the pool's threads in this
/// process: the rehearsals forked from it afterwards keep to one thread.
void kernelPoolRuns();

/// rehearsed() for an operation on input, bounded() when input has only planar faces: a
/// rehearsal about doubles what an operation costs, and on planar bodies (machined parts
/// without holes or rounds) chamfers and the merging and deletion of faces run many times.
template <class T, class Body>
Result<T> rehearsedUnlessPlanar(const char* operation, const Shape& input, Body&& body) {
  if (onlyPlanarFaces(input)) return bounded<T>(operation, std::forward<Body>(body));
  return rehearsed<T>(operation, std::forward<Body>(body));
}

/// rehearsedHandingBack(), or bounded() when input has only planar faces.
template <class Body>
Result<Shape> rehearsedHandingBackUnlessPlanar(const char* operation, const Shape& input, ShapeHistory& history,
                                               Body&& body) {
  if (onlyPlanarFaces(input)) return bounded<Shape>(operation, std::forward<Body>(body));
  return rehearsedHandingBack(operation, input, history, std::forward<Body>(body));
}

}  // namespace kernel::detail
