// The reader program's process: how readStepSolids runs korvath_step_reader on a file within
// limits and takes back what it read, and the exit codes and report the two share.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/StepReaderLaunch.h"

namespace kernel {

/// What the reader program and the process running it agree on. The program is called as
///   korvath_step_reader PART.step SHAPES REPORT MEMORY_MIB CPU_SECONDS [NAMES]
/// and writes to REPORT either "done N" (N shapes written to SHAPES in the binary format)
/// followed by the lines "unit SYMBOL", "read-past COUNT KINDS" and, when there are any,
/// "outside COUNT" (the faces outside the solids) (the notes of the read),
/// or "refused CODE" and a line with the message (CODE an errorCodeName), or, with exit code
/// kCannotWrite, "unwritable" and the reason when it can still write that much. With NAMES it
/// also writes there the names of the faces of the shapes (writeFaceNames).
namespace stepreader {
constexpr const char* kProgramName = "korvath_step_reader";
constexpr int kDone = 0;
constexpr int kUsage = 2;
constexpr int kRefused = 3;
constexpr int kOutOfMemory = 4;
constexpr int kCannotWrite = 5;  ///< its report or result could not be written (a full temporary folder)

/// The report of a read that handed back shapes shapes; valid says of each whether the reader
/// found it valid (none: not said).
std::string doneReport(std::size_t shapes, const StepReadNotes& notes, const std::vector<bool>& valid = {});
/// The notes of a report doneReport wrote. Errors: ReadFailed (a line that is not as it wrote it).
Result<StepReadNotes> notesOfReport(const std::string& report);
/// Of each shape of a report doneReport wrote, whether the reader found it valid; empty when
/// the report does not say.
std::vector<bool> validityOfReport(const std::string& report);

/// Writes the names of the faces of shapes to path, a line per named face: the shape's
/// number, the face's number in the shape's map of faces (both from 0) and the name in
/// hexadecimal, so that any bytes a name holds come back as they were.
Status writeFaceNames(const std::vector<Shape>& shapes, const StepFaceNames& names, const std::filesystem::path& path);
/// The names writeFaceNames wrote, on the faces of shapes as they were read back (the binary
/// format keeps the faces and their order). Errors: ReadFailed (a line that is no name of a
/// face of shapes).
Result<StepFaceNames> readFaceNames(const std::vector<Shape>& shapes, const std::filesystem::path& path);
}  // namespace stepreader

/// Runs the reader program on one file at a time. The program is started with posix_spawn,
/// never by a plain fork of this process (which may hold OpenCASCADE's and the sanitizers'
/// threads and locks), in a process group of its own, with stdin closed and its output kept
/// in a private temporary folder ("korvath-step-XXXXXX") that is removed whatever happens.
/// A folder of that name a killed run left (this user's, its process gone, untouched for an
/// hour) is removed by the next read. A temporary folder that is full or cannot be written
/// is WriteFailed, and the message says so.
class StepReaderProcess {
public:
  /// A reader within the limits growth gives each file's size.
  explicit StepReaderProcess(const StepReadGrowth& growth = kPartFileGrowth, std::filesystem::path program = defaultProgram());
  /// A reader within the same limits for every file.
  explicit StepReaderProcess(StepReadLimits limits, std::filesystem::path program = defaultProgram());

  /// The solids of a STEP file, as readStepSolids gives them, and with faceNames the names
  /// of their faces.
  Result<std::vector<Shape>> read(const std::filesystem::path& path, StepFaceNames* faceNames = nullptr,
                                  StepReadNotes* notes = nullptr) const;
  /// read, taking over started where it is the read read would start (the same file, program,
  /// limits and face names); another is stopped and the file read afresh.
  Result<std::vector<Shape>> read(const std::filesystem::path& path, StartedStepRead&& started,
                                  StepFaceNames* faceNames = nullptr, StepReadNotes* notes = nullptr) const;

  /// The reader started on a file as read starts it, with the errors read gives before the
  /// reader runs; finish takes back what it read, as read does.
  Result<StartedStepRead> start(const std::filesystem::path& path, bool withNames) const;
  Result<std::vector<Shape>> finish(StartedStepRead started, StepFaceNames* faceNames = nullptr,
                                    StepReadNotes* notes = nullptr) const;

  /// korvath_step_reader in the folder of the kernel library: the build and the install put
  /// every program and library in one folder. It is never looked for on PATH.
  static std::filesystem::path defaultProgram();

private:
  std::optional<StepReadLimits> m_limits;  ///< the same for every file; else from m_growth
  StepReadGrowth m_growth;
  std::filesystem::path m_program;
};

}  // namespace kernel
