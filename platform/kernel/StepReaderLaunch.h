// Starting the reader program on a file and stopping it again, without the kernel: the
// program's launcher starts the read of the part before the kernel's libraries are bound, and
// StepReaderProcess starts and takes back every other read the same way.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/Result.h"
#include "platform/kernel/StepIO.h"

namespace kernel {

/// The checks that need no parser: FileNotFound, InvalidArgument (not a regular file),
/// EmptyFile, NotStepFile (no "ISO-10303-21;" at the start).
Status checkStepFile(const std::filesystem::path& path);

namespace detail {

/// A private folder ("korvath-step-XXXXXX" in the temporary folder) for one read, removed with
/// its contents when it goes. It names the process it belongs to, so that a later run can remove
/// it should this one be killed; making one removes those that killed runs left.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// Empty when the folder is made; otherwise why it cannot be.
  const std::string& problem() const { return m_problem; }
  std::filesystem::path file(const char* name) const { return m_path / name; }
  /// Why the reader could not write its files into the folder.
  std::string unwritable(int error = 0) const;

private:
  std::filesystem::path m_base;
  std::filesystem::path m_path;
  std::string m_problem;
};

/// How a watched process ended.
struct Ending {
  bool timedOut = false;
  bool lost = false;  ///< the process could not be waited for
  int status = 0;     ///< as waitpid gives it
};

/// Waits for the process pid until seconds have passed, then stops its whole group.
Ending awaitProcess(pid_t pid, double seconds);

}  // namespace detail

/// The reader program running on one file, in its scratch folder. When it goes before the read
/// was taken back, the reader's process group is stopped and the folder removed.
class StartedStepRead {
public:
  StartedStepRead(StartedStepRead&&) noexcept;
  StartedStepRead& operator=(StartedStepRead&&) noexcept;
  StartedStepRead(const StartedStepRead&) = delete;
  StartedStepRead& operator=(const StartedStepRead&) = delete;
  ~StartedStepRead();

  /// The reader started on path (as given) within limits, in the folder scratch; with
  /// withNames it writes the names of the faces too. Errors: those of checkStepFile,
  /// InvalidArgument (limits that are not positive), ReadFailed (no reader program, or it cannot
  /// be started), WriteFailed (no temporary folder).
  static Result<StartedStepRead> start(const std::filesystem::path& program, const std::filesystem::path& path,
                                       const StepReadLimits& limits, bool withNames);

  const std::filesystem::path& program() const;
  const std::filesystem::path& path() const;
  const StepReadLimits& limits() const;
  bool withNames() const;
  pid_t pid() const;
  const detail::ScratchFolder& scratch() const;

  /// Waits for the reader within its wall-clock limit; the process is reaped, the folder stays
  /// until the read goes.
  detail::Ending await();

private:
  struct State;
  explicit StartedStepRead(std::unique_ptr<State> state);
  std::unique_ptr<State> m_state;
};

}  // namespace kernel
