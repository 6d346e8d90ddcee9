// Taking the reader program's result back: what it wrote, its exit and the shapes it read.
#include "platform/kernel/StepReaderProcess.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/StepReaderLaunch.h"
#include "platform/kernel/StepReading.h"

namespace kernel {
namespace {

// A file that is missing or cannot be opened reads as an empty string rather than an error. finish
// relies on this: a reader that died before writing its report then fails the tests on how the
// report begins.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The line of the reader's own output that says what went wrong, if it printed one (a
/// sanitizer's report, an uncaught exception).
std::string outputSummary(const std::string& output) {
  // The last SUMMARY line wins over everything else. Without one, the first line with "ERROR:" or
  // "terminate called" is kept, as later ones tend to be consequences of it.
  std::string found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("SUMMARY:") != std::string::npos) found = line;
    else if (found.empty() && (line.find("ERROR:") != std::string::npos || line.find("terminate called") != std::string::npos))
      found = line;
  }
  constexpr std::size_t kLongest = 240;
  // A longer line is cut to its first 240 bytes plus "...", which keeps the error message it ends
  // up in readable.
  if (found.size() > kLongest) found = found.substr(0, kLongest) + "...";
  return found;
}

// Looks for the phrases a sanitizer or an uncaught std::bad_alloc leaves in the output. The words
// alone prove little, so finish asks only when the exit code is neither kDone nor kRefused.
bool saysOutOfMemory(const std::string& output) {
  for (const char* sign : {"rss limit exhausted", "out of memory", "allocation-size-too-big", "std::bad_alloc"})
    if (output.find(sign) != std::string::npos) return true;
  return false;
}

// Stream formatting drops trailing zeros, so a limit of 30.0 reads "30" in a message where
// std::to_string would give "30.000000".
std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Turns the name in the reader's "refused" line back into its code by comparing it with
// errorCodeName of each code listed here. A name outside the list becomes ReadFailed, so a code
// the reader should be able to hand back must be added to the list.
ErrorCode codeNamed(const std::string& name) {
  for (ErrorCode code : {ErrorCode::FileNotFound, ErrorCode::EmptyFile, ErrorCode::NotStepFile, ErrorCode::NoSolid,
                         ErrorCode::ReadFailed, ErrorCode::InvalidArgument, ErrorCode::BadStepData,
                         ErrorCode::KernelFailure, ErrorCode::WriteFailed})
    if (name == errorCodeName(code)) return code;
  return ErrorCode::ReadFailed;
}

}  // namespace

// With a growth the limits are worked out anew for each file from its size; the other constructor
// fixes them for every file.
StepReaderProcess::StepReaderProcess(const StepReadGrowth& growth, std::filesystem::path program)
    : m_growth(growth), m_program(std::move(program)) {}

StepReaderProcess::StepReaderProcess(StepReadLimits limits, std::filesystem::path program)
    : m_limits(limits), m_program(std::move(program)) {}

std::filesystem::path StepReaderProcess::defaultProgram() {
  // Only the address matters: dladdr uses it to find the binary or shared library this code was
  // linked into, and the reader is looked for beside that file, not in the working directory.
  static const int anchor = 0;
  Dl_info info{};
  // An empty path is no crash later on: StartedStepRead::start reports it as a missing reader
  // program.
  if (::dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  // Links are resolved first, so that a library reached through a symbolic link leads to the
  // folder of the real file. If that fails, the path is used as the loader gave it.
  const std::filesystem::path library = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return (ec ? std::filesystem::path(info.dli_fname) : library).parent_path() / stepreader::kProgramName;
}

namespace stepreader {

// Writes the text that notesOfReport and validityOfReport parse, so the three must change
// together. Two shapes, three things read past and validity {true, false} give the lines "done 2",
// "unit" with its symbol, "read-past 3" and "valid 1 0". The "outside" line is left out when its
// count is zero, and the "valid" line when there are no flags.
std::string doneReport(std::size_t shapes, const StepReadNotes& notes, const std::vector<bool>& validity) {
  std::string kinds = notes.readPastKinds;
  // The report is parsed line by line, so a line break within the kinds would start a line that
  // notesOfReport refuses.
  std::replace(kinds.begin(), kinds.end(), '\n', ' ');
  std::string valid;
  for (const bool one : validity) valid += one ? " 1" : " 0";
  return "done " + std::to_string(shapes) + "\nunit " + stepUnitSymbol(notes.unit) + "\nread-past " +
         std::to_string(notes.readPast) + (kinds.empty() ? "" : " " + kinds) + "\n" +
         (notes.facesOutsideSolids == 0 ? "" : "outside " + std::to_string(notes.facesOutsideSolids) + "\n") +
         (valid.empty() ? "" : "valid" + valid + "\n");
}

// Parses what follows the first line, which is skipped unchecked because finish has already tested
// it. The lines may come in any order, and a missing one leaves its note at the default; an
// unknown one is an error, so that a reader and a caller that disagree on the format are noticed.
Result<StepReadNotes> notesOfReport(const std::string& report) {
  StepReadNotes notes;
  std::istringstream lines(report);
  std::string line;
  std::getline(lines, line);  // done N
  while (std::getline(lines, line)) {
    if (line.rfind("unit ", 0) == 0) {
      if (!stepUnitFromSymbol(line.substr(5), notes.unit))
        return makeError(ErrorCode::ReadFailed, "the STEP reader reports an unknown unit: " + line);
    } else if (line.rfind("read-past ", 0) == 0) {
      char* end = nullptr;
      const char* count = line.c_str() + 10;
      notes.readPast = std::strtoull(count, &end, 10);
      // The number must be there and must end at the line's end or at a space. "read-past 3 ABC"
      // gives a count of 3 and the kinds "ABC"; "read-past 3x" is refused.
      if (end == count || (*end != '\0' && *end != ' '))
        return makeError(ErrorCode::ReadFailed, "the STEP reader's count of what it read past is no number: " + line);
      if (*end == ' ') notes.readPastKinds = end + 1;
    } else if (line.rfind("outside ", 0) == 0) {
      char* end = nullptr;
      const char* count = line.c_str() + 8;
      notes.facesOutsideSolids = std::strtoull(count, &end, 10);
      // strtoull accepts a minus sign and wraps "-1" to a huge count, hence the test for it.
      // Nothing may follow the number on this line.
      if (end == count || *end != '\0' || *count == '-')
        return makeError(ErrorCode::ReadFailed, "the STEP reader's count of faces outside the solids is no number: " + line);
    } else if (line.rfind("valid", 0) == 0) {
      // The prefix is matched without its space, so that a bare "valid" gets here too and is
      // refused, as its list of flags is empty.
      if (validityOfReport(report).empty())
        return makeError(ErrorCode::ReadFailed, "the STEP reader's validity of a solid is neither 0 nor 1: " + line);
    } else if (!line.empty()) {
      return makeError(ErrorCode::ReadFailed, "the STEP reader's report holds a line it should not: " + line);
    }
  }
  return notes;
}

// Returns the flags of the first "valid" line, in the order of the shapes. An empty result stands
// both for no such line and for a malformed one; notesOfReport tells the two apart, since it asks
// only when it has seen the line.
std::vector<bool> validityOfReport(const std::string& report) {
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("valid ", 0) != 0) continue;
    std::istringstream values(line.substr(6));
    std::vector<bool> valid;
    std::string value;
    while (values >> value) {
      if (value != "0" && value != "1") return {};
      valid.push_back(value == "1");
    }
    return valid;
  }
  return {};
}

// Names a face by the index of its shape and its place in the face map of that shape, because the
// other process gets new shapes from the binary file and shares no pointers with this one.
// readFaceNames builds the same maps, so both sides must walk the faces in the same way. Faces
// without a name get no line.
Status writeFaceNames(const std::vector<Shape>& shapes, const StepFaceNames& names, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shapes[s].occ(), TopAbs_FACE, faces);
    for (int f = 1; f <= faces.Extent(); ++f) {
      const auto named = names.find(Shape::fromOcc(faces(f)));
      if (named == names.end()) continue;
      std::string hex;
      // Hexadecimal keeps spaces and line breaks in a name from splitting the fields: "A b"
      // becomes 412062. The byte is taken as unsigned, as a negative char would index outside
      // kDigits.
      for (const unsigned char c : named->second) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
      }
      // The map counts from 1 and the file from 0. An empty name is written as "-", since the
      // reading side extracts fields by white space and would find none.
      out << s << ' ' << (f - 1) << ' ' << (hex.empty() ? "-" : hex) << '\n';
    }
  }
  // Without the flush, a full disk might show only when the stream is destroyed, after the test
  // below.
  out.flush();
  if (!out) return makeError(ErrorCode::WriteFailed, "cannot write the face names to " + path.string());
  return {};
}

Result<StepFaceNames> readFaceNames(const std::vector<Shape>& shapes, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError(ErrorCode::ReadFailed, "no face names in " + path.string());
  std::vector<TopTools_IndexedMapOfShape> faces(shapes.size());
  // The maps are built once for all shapes, before the lines are read, as each line may refer to
  // any of them.
  for (std::size_t s = 0; s < shapes.size(); ++s) TopExp::MapShapes(shapes[s].occ(), TopAbs_FACE, faces[s]);
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  StepFaceNames names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::size_t shape = 0, face = 0;
    std::string hex;
    // Both indices count from 0 and are checked before use: with 6 faces in the map, 5 is the last
    // one accepted.
    if (!(fields >> shape >> face >> hex) || shape >= shapes.size() || face >= static_cast<std::size_t>(faces[shape].Extent()))
      return makeError(ErrorCode::ReadFailed, "a face name the STEP reader handed back names no face: " + line);
    std::string name;
    if (hex != "-") {
      // Each byte takes two digits, so an odd length means that part of the line is missing.
      if (hex.size() % 2 != 0) return makeError(ErrorCode::ReadFailed, "a face name is cut short: " + line);
      for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return makeError(ErrorCode::ReadFailed, "a face name is no hexadecimal text: " + line);
        name += static_cast<char>(high * 16 + low);
      }
    }
    // The line "0 2 412062" names the face at map index 3 of the first shape "A b".
    names[Shape::fromOcc(faces[shape](static_cast<int>(face) + 1))] = name;
  }
  return names;
}

}  // namespace stepreader

Result<std::vector<Shape>> StepReaderProcess::read(const std::filesystem::path& path, StepFaceNames* faceNames,
                                                   StepReadNotes* notes) const {
  // Both results are emptied before anything can fail, so a refused read does not leave those of
  // an earlier one behind.
  if (faceNames != nullptr) faceNames->clear();
  if (notes != nullptr) *notes = StepReadNotes{};
  Result<StartedStepRead> started = start(path, faceNames != nullptr);
  if (!started) return started.error();
  return finish(std::move(*started), faceNames, notes);
}

Result<std::vector<Shape>> StepReaderProcess::read(const std::filesystem::path& path, StartedStepRead&& started,
                                                   StepFaceNames* faceNames, StepReadNotes* notes) const {
  if (faceNames != nullptr) faceNames->clear();
  if (notes != nullptr) *notes = StepReadNotes{};
  // A read started on this file as this reader starts it is taken over; any other is stopped.
  StartedStepRead early = std::move(started);
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  // Must be the same calculation as in start, because the limits are compared exactly below,
  // doubles included. If the file has changed size since the early read began, limits that grow
  // with the size usually differ and the file is read afresh.
  const StepReadLimits limits = m_limits ? *m_limits : stepReadLimits(ec ? 0 : bytes, m_growth);
  // Refers into the state early owns, so it must not be used once early has been moved from.
  const StepReadLimits& given = early.limits();
  if (early.path() != path || early.program() != m_program || early.withNames() != (faceNames != nullptr) ||
      given.seconds != limits.seconds || given.cpuSeconds != limits.cpuSeconds || given.memoryMiB != limits.memoryMiB) {
    { const StartedStepRead stopped = std::move(early); }
    // The inner block has already killed the early reader, reaped it and removed its folder, so
    // two readers do not compete for memory and processor time.
    return read(path, faceNames, notes);
  }
  return finish(std::move(early), faceNames, notes);
}

Result<StartedStepRead> StepReaderProcess::start(const std::filesystem::path& path, bool withNames) const {
  // Checked before the size is asked for, so that a missing or unsuitable file is reported as such
  // instead of being given limits.
  if (Status checked = checkStepFile(path); !checked) return checked.error();
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  const StepReadLimits limits = m_limits ? *m_limits : stepReadLimits(ec ? 0 : bytes, m_growth);
  return StartedStepRead::start(m_program, path, limits, withNames);
}

// Owns the read, so the scratch folder lasts until this returns and everything in it must be taken
// by then. The tests run from the outside in: time-out, lost process, signal, exit code, report,
// shapes, names. Each later one relies on the earlier ones having passed.
Result<std::vector<Shape>> StepReaderProcess::finish(StartedStepRead started, StepFaceNames* faceNames,
                                                     StepReadNotes* notes) const {
  const std::filesystem::path& path = started.path();
  const StepReadLimits limits = started.limits();
  const detail::ScratchFolder& scratch = started.scratch();
  // Rounded up just as StartedStepRead::start does for the command line, so the message gives the
  // limit that was really set: 12.3 becomes 13.
  const auto cpuSeconds = static_cast<long long>(std::ceil(limits.cpuSeconds));
  const detail::Ending ending = started.await();
  const std::string reading = " reading " + path.string();
  if (ending.timedOut)
    return makeError(ErrorCode::ReaderTimedOut, "the STEP reader did not finish within " + number(limits.seconds) +
                                                    " s" + reading + " and was stopped");
  if (ending.lost) return makeError(ErrorCode::ReaderCrashed, "the STEP reader's process was lost" + reading);

  const std::string output = readText(scratch.file("output.txt"));
  const std::string summary = outputSummary(output);
  const std::string detail = summary.empty() ? std::string() : ": " + summary;
  if (WIFSIGNALED(ending.status)) {
    const int signal = WTERMSIG(ending.status);
    // The kernel of the system sends SIGXCPU at the soft processor-time limit, so this death is a
    // time-out and not a crash.
    if (signal == SIGXCPU)
      return makeError(ErrorCode::ReaderTimedOut, "the STEP reader used up its " + std::to_string(cpuSeconds) +
                                                      " s of processor time" + reading + " and was stopped");
    const char* name = ::strsignal(signal);
    return makeError(ErrorCode::ReaderCrashed, "the STEP reader crashed" + reading + " (signal " + std::to_string(signal) +
                                                   (name != nullptr ? std::string(", ") + name : std::string()) + ")" + detail);
  }
  const int exitCode = WIFEXITED(ending.status) ? WEXITSTATUS(ending.status) : -1;
  const std::string report = readText(scratch.file("report.txt"));
  // Memory can run out in two ways: the reader's new-handler exits with kOutOfMemory, or something
  // else ends it with another code and leaves only its printed words to go by.
  if (exitCode == stepreader::kOutOfMemory || (exitCode != stepreader::kDone && exitCode != stepreader::kRefused &&
                                               saysOutOfMemory(output)))
    return makeError(ErrorCode::ReaderCrashed, "the STEP reader ran out of memory (its limit is " +
                                                   std::to_string(limits.memoryMiB) + " MiB)" + reading);
  if (exitCode == stepreader::kCannotWrite) {
    // The report may be missing, as the disk that refused the shapes may refuse it too; the reason
    // is then left out.
    std::string why = report.rfind("unwritable ", 0) == 0 ? report.substr(11) : std::string();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    // Called without an errno, unwritable looks at the free space of the temporary folder's disk
    // as it is now.
    return makeError(ErrorCode::WriteFailed, "the STEP reader cannot hand back what it read" + reading + ": " + scratch.unwritable() +
                                                 (why.empty() ? std::string() : " (" + why + ")"));
  }
  // The code name runs from offset 8 to the first line break, and the rest is the message. An exit
  // with kRefused but without such a report falls through to the crash below.
  if (exitCode == stepreader::kRefused && report.rfind("refused ", 0) == 0) {
    const std::size_t lineEnd = report.find('\n');
    const std::string code = report.substr(8, lineEnd == std::string::npos ? std::string::npos : lineEnd - 8);
    std::string message = lineEnd == std::string::npos ? std::string() : report.substr(lineEnd + 1);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return makeError(codeNamed(code), message.empty() ? "the STEP reader refused " + path.string() : message);
  }
  if (exitCode != stepreader::kDone || report.rfind("done ", 0) != 0)
    return makeError(ErrorCode::ReaderCrashed, "the STEP reader stopped with exit code " + std::to_string(exitCode) +
                                                   reading + detail);

  // Parsing starts after "done " and stops at the line break. Text that is no number gives 0,
  // which the count test below refuses.
  const long long expected = std::atoll(report.c_str() + 5);
  Result<std::vector<Shape>> shapes = readBinaryShapes(scratch.file("shapes.bin"));
  if (!shapes) return makeError(ErrorCode::ReaderCrashed, "the STEP reader's result cannot be taken back: " + shapes.error().message);
  if (expected <= 0 || static_cast<long long>(shapes->size()) != expected)
    return makeError(ErrorCode::ReaderCrashed, "the STEP reader handed back " + std::to_string(shapes->size()) +
                                                   " shapes of the " + std::to_string(expected) + " it read" + reading);
  for (const Shape& shape : *shapes)
    if (shape.isNull()) return makeError(ErrorCode::ReaderCrashed, "the STEP reader handed back an empty shape" + reading);
  Result<StepReadNotes> reported = stepreader::notesOfReport(report);
  if (!reported) return makeError(ErrorCode::ReaderCrashed, reported.error().message + reading);
  // The copy of what the reader found valid is valid: checking a part of many holes again
  // costs as much as the reader's own check.
  if (const std::vector<bool> valid = stepreader::validityOfReport(report); valid.size() == shapes->size())
    for (std::size_t i = 0; i < shapes->size(); ++i)
      if (valid[i]) detail::rememberValid((*shapes)[i]);
  if (notes != nullptr) *notes = std::move(*reported);
  // Comes after the shapes are read, since the names are keyed by the faces of these very shapes.
  if (faceNames != nullptr) {
    Result<StepFaceNames> names = stepreader::readFaceNames(*shapes, scratch.file("names.txt"));
    if (!names) return makeError(ErrorCode::ReaderCrashed, "the STEP reader's face names cannot be taken back: " + names.error().message);
    *faceNames = std::move(*names);
  }
  return shapes;
}

Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path) { return StepReaderProcess().read(path); }

Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path, const StepReadLimits& limits) {
  return StepReaderProcess(limits).read(path);
}

Result<std::vector<Shape>> readStepSolids(const std::filesystem::path& path, StepFaceNames* faceNames,
                                          StepReadNotes* notes) {
  return StepReaderProcess().read(path, faceNames, notes);
}

namespace {

/// Reads a copy of text, in a private temporary folder, with read; the messages speak of the
/// text by name, not of its copy.
template <class Read>
Result<std::vector<Shape>> readCopyOf(const std::string& text, const std::string& name, Read&& read) {
  // Declared first so that it outlives the read; the copy is deleted on return, whether or not the
  // read succeeded.
  const detail::ScratchFolder scratch;
  if (!scratch.problem().empty())
    return makeError(ErrorCode::WriteFailed, "no temporary folder for reading " + name + ": " + scratch.problem());
  const std::filesystem::path copy = scratch.file("text.step");
  {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing here writes out the last of the buffer, so that a failure shows in the test below
    // and the whole text is on disk before read opens it.
    out.close();
    if (!out) return makeError(ErrorCode::ReadFailed, "cannot copy " + name + " into a temporary folder to read it");
  }
  Result<std::vector<Shape>> solids = read(copy);
  if (solids) return solids;
  Error error = solids.error();
  const std::string copyName = copy.string();
  // The search resumes after the inserted name, so a name that itself contains the copy's path
  // cannot make the loop endless.
  for (std::size_t at = error.message.find(copyName); at != std::string::npos;
       at = error.message.find(copyName, at + name.size()))
    error.message.replace(at, copyName.size(), name);
  return error;
}

}  // namespace

// The limits follow from the size of the copy, which is that of the text.
Result<std::vector<Shape>> readStepText(const std::string& text, const std::string& name, const StepReadGrowth& growth) {
  return readCopyOf(text, name, [&](const std::filesystem::path& copy) { return StepReaderProcess(growth).read(copy); });
}

// Reads within this process, so no reader program is needed and none of its time or memory limits
// apply.
Result<std::vector<Shape>> readOwnStepText(const std::string& text, const std::string& name) {
  return readCopyOf(text, name, [](const std::filesystem::path& copy) {
    return readStepSolidsInProcess(copy, nullptr, nullptr, /*ownText=*/true);
  });
}

}  // namespace kernel
