// Starting the reader program, watching it and stopping it, and the scratch folder it writes
// into: system calls and the standard library only, so that the program's launcher can start
// a read before the kernel's libraries are loaded.
#include "platform/kernel/StepReaderLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

#include "platform/kernel/AddressSanitizer.h"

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

/// The white space a file may hold before its header: far more than any writer puts there,
/// and a bound, so that a file of nothing but blanks is not read to its end.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::size_t kLargestLeadingSpace = std::size_t{4} << 20;

/// The white space the kernel's parser takes before the header: form feeds and vertical tabs
/// it takes for a syntax error.
bool isLeadingSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// A Part 21 file starts with "ISO-10303-21;", after an optional UTF-8 byte-order mark and
/// white space (up to kLargestLeadingSpace bytes of it).
bool hasStepHeader(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::streambuf& text = *in.rdbuf();
  using Traits = std::char_traits<char>;
  const auto byte = [&text] {
    const Traits::int_type c = text.sbumpc();
    return Traits::eq_int_type(c, Traits::eof()) ? -1 : static_cast<int>(static_cast<unsigned char>(Traits::to_char_type(c)));
  };
  int c = byte();
  if (c == static_cast<unsigned char>(kByteOrderMark[0])) {
    if (byte() != static_cast<unsigned char>(kByteOrderMark[1]) || byte() != static_cast<unsigned char>(kByteOrderMark[2]))
      return false;
    c = byte();
  }
  for (std::size_t skipped = 0; isLeadingSpace(c); c = byte())
    if (++skipped > kLargestLeadingSpace) return false;
  for (const char expected : std::string_view("ISO-10303-21;")) {
    if (c != static_cast<unsigned char>(expected)) return false;
    c = byte();
  }
  return true;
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

/// A descriptor that becomes readable when process pid ends, or -1 where the system has none.
int processDescriptor(pid_t pid) {
#if defined(SYS_pidfd_open)
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

namespace detail {

ScratchFolder::ScratchFolder() {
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

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::unwritable(int error) const { return unwritableReason(m_base, error); }

Ending awaitProcess(pid_t pid, double seconds) {
  // The exit is seen without reaping first, so that the group is cleared of anything the
  // reader left running while its id cannot yet be given to another process. Where the system
  // gives a descriptor of the process, the wait wakes as it ends; else it looks now and then.
  Ending ending;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const int descriptor = processDescriptor(pid);
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    siginfo_t info{};
    const int waited = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (waited == 0 && info.si_pid == pid) break;
    if (waited != 0 && errno != EINTR) {
      ending.lost = true;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ending.timedOut = true;
      break;
    }
    if (descriptor >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      pollfd ended{descriptor, POLLIN, 0};
      (void)::poll(&ended, 1, static_cast<int>(std::min<long long>(left, 1000)));
    } else {
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
  }
  if (descriptor >= 0) ::close(descriptor);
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

}  // namespace detail

Status checkStepFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    return makeError(ErrorCode::FileNotFound, "no such file: " + path.string());
  if (!std::filesystem::is_regular_file(status))
    return makeError(ErrorCode::InvalidArgument, "not a regular file: " + path.string());
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return makeError(ErrorCode::ReadFailed, "cannot read " + path.string() + ": " + ec.message());
  if (size == 0) return makeError(ErrorCode::EmptyFile, "the file is empty: " + path.string());
  if (!hasStepHeader(path)) return makeError(ErrorCode::NotStepFile, "not a STEP file: " + path.string());
  return {};
}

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

struct StartedStepRead::State {
  std::filesystem::path program;
  std::filesystem::path path;
  StepReadLimits limits;
  bool withNames = false;
  detail::ScratchFolder scratch;
  pid_t pid = -1;
  bool reaped = false;
};

StartedStepRead::StartedStepRead(std::unique_ptr<State> state) : m_state(std::move(state)) {}
StartedStepRead::StartedStepRead(StartedStepRead&&) noexcept = default;
StartedStepRead& StartedStepRead::operator=(StartedStepRead&& other) noexcept {
  if (this != &other) {
    StartedStepRead gone(std::move(*this));
    m_state = std::move(other.m_state);
  }
  return *this;
}

StartedStepRead::~StartedStepRead() {
  if (!m_state || m_state->pid <= 0 || m_state->reaped) return;
  ::kill(-m_state->pid, SIGKILL);
  int status = 0;
  while (::waitpid(m_state->pid, &status, 0) < 0 && errno == EINTR) {
  }
}

Result<StartedStepRead> StartedStepRead::start(const std::filesystem::path& program, const std::filesystem::path& path,
                                               const StepReadLimits& limits, bool withNames) {
  if (Status checked = checkStepFile(path); !checked) return checked.error();
  if (!(limits.seconds > 0.0) || !(limits.cpuSeconds > 0.0))
    return makeError(ErrorCode::InvalidArgument, "the STEP reader needs positive time limits");
  std::error_code ec;
  if (program.empty() || !std::filesystem::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0)
    return makeError(ErrorCode::ReadFailed, "the STEP reader program is missing: " +
                                                (program.empty() ? std::string("korvath_step_reader") : program.string()));
  auto state = std::make_unique<State>();
  state->program = program;
  state->path = path;
  state->limits = limits;
  state->withNames = withNames;
  const detail::ScratchFolder& scratch = state->scratch;
  if (!scratch.problem().empty())
    return makeError(ErrorCode::WriteFailed, "the STEP reader has no temporary folder for reading " + path.string() + ": " +
                                                 scratch.problem());

  const std::filesystem::path input = std::filesystem::absolute(path, ec);
  const auto cpuSeconds = static_cast<long long>(std::ceil(limits.cpuSeconds));
  int error = 0;
  std::vector<std::string> arguments{program.string(), ec ? path.string() : input.string(),
                                     scratch.file("shapes.bin").string(), scratch.file("report.txt").string(),
                                     std::to_string(limits.memoryMiB), std::to_string(cpuSeconds)};
  if (withNames) arguments.push_back(scratch.file("names.txt").string());
  state->pid = spawn(program, std::move(arguments), scratch.file("output.txt"), limits.memoryMiB, error);
  if (state->pid < 0) {
    // The reader's output goes to a file of the temporary folder, opened as it starts.
    if (error == ENOSPC || error == EDQUOT || error == EROFS)
      return makeError(ErrorCode::WriteFailed, "cannot start the STEP reader: " + scratch.unwritable(error));
    return makeError(ErrorCode::ReadFailed, "cannot start the STEP reader " + program.string() + ": " + std::strerror(error));
  }
  return StartedStepRead(std::move(state));
}

const std::filesystem::path& StartedStepRead::program() const { return m_state->program; }
const std::filesystem::path& StartedStepRead::path() const { return m_state->path; }
const StepReadLimits& StartedStepRead::limits() const { return m_state->limits; }
bool StartedStepRead::withNames() const { return m_state->withNames; }
pid_t StartedStepRead::pid() const { return m_state->pid; }
const detail::ScratchFolder& StartedStepRead::scratch() const { return m_state->scratch; }

detail::Ending StartedStepRead::await() {
  detail::Ending ending = detail::awaitProcess(m_state->pid, m_state->limits.seconds);
  m_state->reaped = !ending.lost;
  return ending;
}

}  // namespace kernel
