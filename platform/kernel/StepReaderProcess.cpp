// Spawning, watching and stopping the reader program, and taking its result back.
#include "platform/kernel/StepReaderProcess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/StepReading.h"

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
#define KORVATH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVATH_ADDRESS_SANITIZER 1
#endif
#endif

namespace kernel {
namespace {

constexpr std::string_view kScratchPrefix = "korvath-step-";
/// The file of a scratch folder that names the process the folder belongs to.
constexpr const char* kOwnerFile = "owner";
/// How long a scratch folder whose process is gone must have lain untouched before it is taken
/// for one a killed run left: far longer than any read, so that a folder of a process this
/// one cannot see (in another process namespace sharing the folder) is not taken for one.
constexpr auto kStaleAge = std::chrono::hours(1);

/// Why a folder cannot take the reader's files: full, or not writable, with the system's reason.
std::string unwritableReason(const std::filesystem::path& folder, int error) {
  struct statvfs space {};
  const bool full = error == ENOSPC || error == EDQUOT ||
                    (::statvfs(folder.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0));
  if (full) return "the temporary folder " + folder.string() + " is full (no space left on its disk)";
  return "the temporary folder " + folder.string() + " cannot be written" +
         (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

/// Whether a folder of the scratch folders' pattern in base is one that a run of this program
/// left behind when it was killed: this user's own folder (no link), whose owner process is
/// gone, untouched for kStaleAge.
bool isStaleScratch(const std::filesystem::path& folder) {
  const std::string name = folder.filename().string();
  if (name.size() != kScratchPrefix.size() + 6 || name.compare(0, kScratchPrefix.size(), kScratchPrefix) != 0) return false;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
  if (std::chrono::system_clock::now() - modified < kStaleAge) return false;
  std::ifstream owner(folder / kOwnerFile);
  long pid = 0;
  if (!(owner >> pid) || pid <= 0) return true;  // killed before it could name its owner
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

/// Removes the scratch folders killed runs left in base.
void removeStaleScratch(const std::filesystem::path& base) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isStaleScratch(it->path())) continue;
    std::error_code ignored;
    std::filesystem::remove_all(it->path(), ignored);
  }
}

/// A private folder for one read, removed with its contents on every path. It names the
/// process it belongs to, so that a later run can remove it should this one be killed.
class ScratchFolder {
public:
  ScratchFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
      const char* named = std::getenv("TMPDIR");
      m_problem = "the temporary folder " + std::string(named != nullptr ? named : "") + " cannot be used: " + ec.message();
      return;
    }
    m_base = base;
    removeStaleScratch(base);
    std::string pattern = (base / (std::string(kScratchPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      m_problem = unwritableReason(base, errno);
      return;
    }
    m_path = pattern;
    std::ofstream owner(m_path / kOwnerFile, std::ios::trunc);
    owner << ::getpid() << '\n';
    owner.flush();
    if (!owner) m_problem = unwritableReason(base, errno);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// Empty when the folder is made; otherwise why it cannot be.
  const std::string& problem() const { return m_problem; }
  std::filesystem::path file(const char* name) const { return m_path / name; }
  /// Why the reader could not write its files into the folder.
  std::string unwritable(int error = 0) const { return unwritableReason(m_base, error); }

private:
  std::filesystem::path m_base;
  std::filesystem::path m_path;
  std::string m_problem;
};

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The line of the reader's own output that says what went wrong, if it printed one (a
/// sanitizer's report, an uncaught exception).
std::string outputSummary(const std::string& output) {
  std::string found;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("SUMMARY:") != std::string::npos) found = line;
    else if (found.empty() && (line.find("ERROR:") != std::string::npos || line.find("terminate called") != std::string::npos))
      found = line;
  }
  constexpr std::size_t kLongest = 240;
  if (found.size() > kLongest) found = found.substr(0, kLongest) + "...";
  return found;
}

bool saysOutOfMemory(const std::string& output) {
  for (const char* sign : {"rss limit exhausted", "out of memory", "allocation-size-too-big", "std::bad_alloc"})
    if (output.find(sign) != std::string::npos) return true;
  return false;
}

std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

/// The environment of this process, for the reader. A sanitized reader cannot live under an
/// address-space limit (the sanitizer reserves terabytes of shadow memory), so it gets the
/// sanitizer's own limits instead: on resident memory, which a background thread checks now
/// and then, and on the memory its allocator maps, checked at every mapping, so that a reader
/// quicker than that thread is stopped all the same.
std::vector<std::string> readerEnvironment(std::size_t memoryMiB) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) variables.emplace_back(*entry);
#if defined(KORVATH_ADDRESS_SANITIZER)
  if (memoryMiB > 0) {
    const std::string limit =
        "hard_rss_limit_mb=" + std::to_string(memoryMiB) + ":mmap_limit_mb=" + std::to_string(memoryMiB);
    auto options = std::find_if(variables.begin(), variables.end(),
                                [](const std::string& v) { return v.rfind("ASAN_OPTIONS=", 0) == 0; });
    if (options == variables.end()) variables.push_back("ASAN_OPTIONS=" + limit);
    else *options += (options->size() > std::strlen("ASAN_OPTIONS=") ? ":" : "") + limit;
  }
#else
  (void)memoryMiB;
#endif
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// Spawns program with argv, its output to outputFile; the process id, or the errno.
pid_t spawn(const std::filesystem::path& program, std::vector<std::string> arguments,
            const std::filesystem::path& outputFile, std::size_t memoryMiB, int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so that a time-out stops whatever the reader started as well.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> environment = readerEnvironment(memoryMiB);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);
  pid_t pid = -1;
  error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

struct Ending {
  bool timedOut = false;
  bool lost = false;  ///< the process could not be waited for
  int status = 0;     ///< as waitpid gives it
};

/// Waits for the reader until the deadline, then stops its whole group. The exit is seen
/// without reaping first, so that the group is cleared of anything the reader left running
/// while its id cannot yet be given to another process.
Ending await(pid_t pid, double seconds) {
  Ending ending;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    siginfo_t info{};
    const int waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (waited == 0 && info.si_pid == pid) break;
    if (waited != 0 && errno != EINTR) {
      ending.lost = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ending.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  ::kill(-pid, SIGKILL);
  if (ending.lost) return ending;
  while (::waitpid(pid, &ending.status, 0) < 0) {
    if (errno != EINTR) {
      ending.lost = true;
      break;
    }
  }
  return ending;
}

ErrorCode codeNamed(const std::string& name) {
  for (ErrorCode code : {ErrorCode::FileNotFound, ErrorCode::EmptyFile, ErrorCode::NotStepFile, ErrorCode::NoSolid,
                         ErrorCode::ReadFailed, ErrorCode::InvalidArgument, ErrorCode::BadStepData,
                         ErrorCode::KernelFailure, ErrorCode::WriteFailed})
    if (name == errorCodeName(code)) return code;
  return ErrorCode::ReadFailed;
}

}  // namespace

StepReaderProcess::StepReaderProcess(const StepReadGrowth& growth, std::filesystem::path program)
    : m_growth(growth), m_program(std::move(program)) {}

StepReaderProcess::StepReaderProcess(StepReadLimits limits, std::filesystem::path program)
    : m_limits(limits), m_program(std::move(program)) {}

StepReadLimits stepReadLimits(std::uintmax_t bytes, const StepReadGrowth& growth) {
  const double mebibytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
  StepReadLimits limits;
  limits.seconds = growth.baseSeconds + growth.secondsPerMiB * mebibytes;
  limits.cpuSeconds = limits.seconds;
  // More address space than the machine has memory only lets the reader swap, unless the
  // floor asks for that much already.
  double memory = static_cast<double>(growth.baseMemoryMiB) + static_cast<double>(growth.memoryMiBPerMiB) * mebibytes;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    memory = std::min(memory, std::max(static_cast<double>(growth.baseMemoryMiB),
                                       static_cast<double>(pages) * static_cast<double>(pageSize) / (1024.0 * 1024.0)));
  limits.memoryMiB = static_cast<std::size_t>(std::ceil(memory));
  return limits;
}

std::filesystem::path StepReaderProcess::defaultProgram() {
  static const int anchor = 0;
  Dl_info info{};
  if (::dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  const std::filesystem::path library = std::filesystem::weakly_canonical(info.dli_fname, ec);
  return (ec ? std::filesystem::path(info.dli_fname) : library).parent_path() / stepreader::kProgramName;
}

namespace stepreader {

std::string doneReport(std::size_t shapes, const StepReadNotes& notes, const std::vector<bool>& validity) {
  std::string kinds = notes.readPastKinds;
  std::replace(kinds.begin(), kinds.end(), '\n', ' ');
  std::string valid;
  for (const bool one : validity) valid += one ? " 1" : " 0";
  return "done " + std::to_string(shapes) + "\nunit " + stepUnitSymbol(notes.unit) + "\nread-past " +
         std::to_string(notes.readPast) + (kinds.empty() ? "" : " " + kinds) + "\n" +
         (notes.facesOutsideSolids == 0 ? "" : "outside " + std::to_string(notes.facesOutsideSolids) + "\n") +
         (valid.empty() ? "" : "valid" + valid + "\n");
}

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
      if (end == count || (*end != '\0' && *end != ' '))
        return makeError(ErrorCode::ReadFailed, "the STEP reader's count of what it read past is no number: " + line);
      if (*end == ' ') notes.readPastKinds = end + 1;
    } else if (line.rfind("outside ", 0) == 0) {
      char* end = nullptr;
      const char* count = line.c_str() + 8;
      notes.facesOutsideSolids = std::strtoull(count, &end, 10);
      if (end == count || *end != '\0' || *count == '-')
        return makeError(ErrorCode::ReadFailed, "the STEP reader's count of faces outside the solids is no number: " + line);
    } else if (line.rfind("valid", 0) == 0) {
      if (validityOfReport(report).empty())
        return makeError(ErrorCode::ReadFailed, "the STEP reader's validity of a solid is neither 0 nor 1: " + line);
    } else if (!line.empty()) {
      return makeError(ErrorCode::ReadFailed, "the STEP reader's report holds a line it should not: " + line);
    }
  }
  return notes;
}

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
      for (const unsigned char c : named->second) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
      }
      out << s << ' ' << (f - 1) << ' ' << (hex.empty() ? "-" : hex) << '\n';
    }
  }
  out.flush();
  if (!out) return makeError(ErrorCode::WriteFailed, "cannot write the face names to " + path.string());
  return {};
}

Result<StepFaceNames> readFaceNames(const std::vector<Shape>& shapes, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError(ErrorCode::ReadFailed, "no face names in " + path.string());
  std::vector<TopTools_IndexedMapOfShape> faces(shapes.size());
  for (std::size_t s = 0; s < shapes.size(); ++s) TopExp::MapShapes(shapes[s].occ(), TopAbs_FACE, faces[s]);
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  StepFaceNames names;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::size_t shape = 0, face = 0;
    std::string hex;
    if (!(fields >> shape >> face >> hex) || shape >= shapes.size() || face >= static_cast<std::size_t>(faces[shape].Extent()))
      return makeError(ErrorCode::ReadFailed, "a face name the STEP reader handed back names no face: " + line);
    std::string name;
    if (hex != "-") {
      if (hex.size() % 2 != 0) return makeError(ErrorCode::ReadFailed, "a face name is cut short: " + line);
      for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return makeError(ErrorCode::ReadFailed, "a face name is no hexadecimal text: " + line);
        name += static_cast<char>(high * 16 + low);
      }
    }
    names[Shape::fromOcc(faces[shape](static_cast<int>(face) + 1))] = name;
  }
  return names;
}

}  // namespace stepreader

Result<std::vector<Shape>> StepReaderProcess::read(const std::filesystem::path& path, StepFaceNames* faceNames,
                                                   StepReadNotes* notes) const {
  if (faceNames != nullptr) faceNames->clear();
  if (notes != nullptr) *notes = StepReadNotes{};
  if (Status checked = checkStepFile(path); !checked) return checked.error();
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  const StepReadLimits limits = m_limits ? *m_limits : stepReadLimits(ec ? 0 : bytes, m_growth);
  if (!(limits.seconds > 0.0) || !(limits.cpuSeconds > 0.0))
    return makeError(ErrorCode::InvalidArgument, "the STEP reader needs positive time limits");
  if (m_program.empty() || !std::filesystem::is_regular_file(m_program, ec) || ::access(m_program.c_str(), X_OK) != 0)
    return makeError(ErrorCode::ReadFailed, "the STEP reader program is missing: " +
                                                (m_program.empty() ? std::string(stepreader::kProgramName) : m_program.string()));
  const ScratchFolder scratch;
  if (!scratch.problem().empty())
    return makeError(ErrorCode::WriteFailed, "the STEP reader has no temporary folder for reading " + path.string() + ": " +
                                                 scratch.problem());

  const std::filesystem::path input = std::filesystem::absolute(path, ec);
  const auto cpuSeconds = static_cast<long long>(std::ceil(limits.cpuSeconds));
  int error = 0;
  std::vector<std::string> arguments{m_program.string(), ec ? path.string() : input.string(),
                                     scratch.file("shapes.bin").string(), scratch.file("report.txt").string(),
                                     std::to_string(limits.memoryMiB), std::to_string(cpuSeconds)};
  if (faceNames != nullptr) arguments.push_back(scratch.file("names.txt").string());
  const pid_t pid = spawn(m_program, std::move(arguments), scratch.file("output.txt"), limits.memoryMiB, error);
  if (pid < 0) {
    // The reader's output goes to a file of the temporary folder, opened as it starts.
    if (error == ENOSPC || error == EDQUOT || error == EROFS)
      return makeError(ErrorCode::WriteFailed, "cannot start the STEP reader: " + scratch.unwritable(error));
    return makeError(ErrorCode::ReadFailed, "cannot start the STEP reader " + m_program.string() + ": " + std::strerror(error));
  }

  const Ending ending = await(pid, limits.seconds);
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
    if (signal == SIGXCPU)
      return makeError(ErrorCode::ReaderTimedOut, "the STEP reader used up its " + std::to_string(cpuSeconds) +
                                                      " s of processor time" + reading + " and was stopped");
    const char* name = ::strsignal(signal);
    return makeError(ErrorCode::ReaderCrashed, "the STEP reader crashed" + reading + " (signal " + std::to_string(signal) +
                                                   (name != nullptr ? std::string(", ") + name : std::string()) + ")" + detail);
  }
  const int exitCode = WIFEXITED(ending.status) ? WEXITSTATUS(ending.status) : -1;
  const std::string report = readText(scratch.file("report.txt"));
  if (exitCode == stepreader::kOutOfMemory || (exitCode != stepreader::kDone && exitCode != stepreader::kRefused &&
                                               saysOutOfMemory(output)))
    return makeError(ErrorCode::ReaderCrashed, "the STEP reader ran out of memory (its limit is " +
                                                   std::to_string(limits.memoryMiB) + " MiB)" + reading);
  if (exitCode == stepreader::kCannotWrite) {
    std::string why = report.rfind("unwritable ", 0) == 0 ? report.substr(11) : std::string();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return makeError(ErrorCode::WriteFailed, "the STEP reader cannot hand back what it read" + reading + ": " + scratch.unwritable() +
                                                 (why.empty() ? std::string() : " (" + why + ")"));
  }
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
  const ScratchFolder scratch;
  if (!scratch.problem().empty())
    return makeError(ErrorCode::WriteFailed, "no temporary folder for reading " + name + ": " + scratch.problem());
  const std::filesystem::path copy = scratch.file("text.step");
  {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) return makeError(ErrorCode::ReadFailed, "cannot copy " + name + " into a temporary folder to read it");
  }
  Result<std::vector<Shape>> solids = read(copy);
  if (solids) return solids;
  Error error = solids.error();
  const std::string copyName = copy.string();
  for (std::size_t at = error.message.find(copyName); at != std::string::npos;
       at = error.message.find(copyName, at + name.size()))
    error.message.replace(at, copyName.size(), name);
  return error;
}

}  // namespace

Result<std::vector<Shape>> readStepText(const std::string& text, const std::string& name, const StepReadGrowth& growth) {
  return readCopyOf(text, name, [&](const std::filesystem::path& copy) { return StepReaderProcess(growth).read(copy); });
}

Result<std::vector<Shape>> readOwnStepText(const std::string& text, const std::string& name) {
  return readCopyOf(text, name, [](const std::filesystem::path& copy) {
    return readStepSolidsInProcess(copy, nullptr, nullptr, /*ownText=*/true);
  });
}

}  // namespace kernel
