// Time limits and rehearsals of the kernel's modelling operations.
#include "platform/kernel/OperationBounds.h"

#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/KernelGuard.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace kernel {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> g_limit{120.0};
std::mutex g_budgetMutex;
std::optional<Clock::time_point> g_deadline;
std::atomic<unsigned long> g_cutShort{0};
std::atomic<unsigned long> g_stopped{0};
std::atomic<unsigned long> g_rehearsed{0};
/// Set in a rehearsal's child process: an operation inside it is not rehearsed again.
bool g_inRehearsal = false;

std::optional<Clock::time_point> budgetDeadline() {
    const std::lock_guard<std::mutex> lock(g_budgetMutex);
    return g_deadline;
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// The end of an operation that starts now, and whether the budget or the operation's own
/// limit sets it; an error when the budget is spent already.
struct Window {
    Clock::time_point end;
    bool byBudget = false;
    double limit = 0.0;  ///< the operation's own limit, in seconds
};

/// The limit of an OperationTimeLimitWithin in force; 0 for none.
thread_local double t_scopedLimit = 0.0;

double limitNow() {
    const double limit = g_limit.load();
    return t_scopedLimit > 0.0 ? std::min(limit, t_scopedLimit) : limit;
}

std::optional<Window> windowFor(const char* operation, Error& refused) {
    const auto now = Clock::now();
    const double limit = limitNow();
    Window window{now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit)), false, limit};
    if (const auto deadline = budgetDeadline()) {
        if (*deadline <= now) {
            ++g_cutShort;
            refused = Error{ErrorCode::OperationTimedOut, std::string(operation) + " was not run: the time budget is spent"};
            return std::nullopt;
        }
        if (*deadline < window.end) window = Window{*deadline, true, limit};
    }
    return window;
}

Error stoppedError(const char* operation, const Window& window) {
    if (window.byBudget) {
        ++g_cutShort;
        return Error{ErrorCode::OperationTimedOut, std::string(operation) + " was stopped: the time budget ran out"};
    }
    ++g_stopped;
    return Error{ErrorCode::OperationTimedOut, std::string(operation) + " ran past its time limit of " +
                                                   seconds(window.limit) + " s and was stopped"};
}

/// Tells OpenCASCADE's algorithms to stop once the window has closed; they ask at their own
/// checkpoints.
class DeadlineIndicator : public Message_ProgressIndicator {
public:
    explicit DeadlineIndicator(Clock::time_point end) : m_end(end) {}

    Standard_Boolean UserBreak() override {
        if (!m_stopped.load() && Clock::now() >= m_end) m_stopped = true;
        return m_stopped.load();
    }
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
    bool stopped() const { return m_stopped.load(); }

private:
    Clock::time_point m_end;
    std::atomic<bool> m_stopped{false};
};

std::optional<Error> runWithin(const char* operation, const Window& window,
                               const std::function<void(const Message_ProgressRange&)>& body) {
    Handle(DeadlineIndicator) indicator = new DeadlineIndicator(window.end);
    std::optional<Error> failure;
    try {
        failure = detail::runGuarded(operation, [&] {
            Message_ProgressScope scope(indicator->Start(), operation, 1.0);
            body(scope.Next());
        });
    } catch (const detail::RehearsalFailed&) {
        // An algorithm told to stop gives up with an error of its own: the stop is the reason.
        if (indicator->stopped()) return stoppedError(operation, window);
        throw;
    }
    if (indicator->stopped()) return stoppedError(operation, window);
    return failure;
}

void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

/// What marks a child's report as a result handed back, not a failure.
constexpr char kHandedBack[] = "R";

/// The child's report of the result back.take() gives: the history of each of the input's
/// shapes (its index in inputs; whether it was removed; the indices and orientations of its
/// modified and generated shapes among the result's), then the result in the binary format.
/// None when the result shares a shape with the input or its history names a shape outside it.
std::optional<std::string> handedBack(const detail::HandBack& back, const TopTools_IndexedMapOfShape& inputs) {
    const auto [shape, history] = back.take();
    if (shape.isNull()) return std::nullopt;
    TopTools_IndexedMapOfShape made;
    TopExp::MapShapes(shape.occ(), made);
    for (int j = 1; j <= made.Extent(); ++j)
        if (inputs.Contains(made(j))) return std::nullopt;
    std::vector<std::string> lines;
    const auto add = [&](const std::vector<Shape>& images, std::string& line) {
        line += " " + std::to_string(images.size());
        for (const Shape& image : images) {
            const int j = made.FindIndex(image.occ());
            if (j == 0) return false;
            line += " " + std::to_string(j) + " " + std::to_string(static_cast<int>(image.occ().Orientation()));
        }
        return true;
    };
    for (int i = 1; i <= inputs.Extent(); ++i) {
        if (!BRepTools_History::IsSupportedType(inputs(i))) continue;
        const Shape original = Shape::fromOcc(inputs(i));
        const bool removed = history.isRemoved(original);
        const std::vector<Shape> modified = history.modified(original);
        const std::vector<Shape> generated = history.generated(original);
        if (!removed && modified.empty() && generated.empty()) continue;
        std::string line = std::to_string(i) + (removed ? " 1" : " 0");
        if (!add(modified, line) || !add(generated, line)) return std::nullopt;
        lines.push_back(std::move(line));
    }
    std::ostringstream report;
    report << kHandedBack << "\n" << lines.size() << "\n";
    for (const std::string& line : lines) report << line << "\n";
    if (!writeBinaryShapes({shape}, report)) return std::nullopt;
    return report.str();
}

/// Gives back.give() the result and history of the child's report; false (and nothing given)
/// when the report does not hold them whole.
bool takeHandedBack(const detail::HandBack& back, const std::string& report) {
    try {
        std::istringstream in(report);
        std::string tag;
        std::size_t count = 0;
        if (!(in >> tag >> count) || tag != kHandedBack) return false;
        TopTools_IndexedMapOfShape inputs;
        TopExp::MapShapes(back.input.occ(), inputs);
        struct Image {
            int index;
            int orientation;
        };
        struct Entry {
            int original = 0;
            int removed = 0;
            std::vector<Image> modified;
            std::vector<Image> generated;
        };
        const auto readImages = [&](std::vector<Image>& images) {
            std::size_t n = 0;
            if (!(in >> n) || n > report.size()) return false;
            images.resize(n);
            for (Image& image : images)
                if (!(in >> image.index >> image.orientation) || image.orientation < 0 || image.orientation > 3)
                    return false;
            return true;
        };
        std::vector<Entry> entries(count <= report.size() ? count : 0);
        if (entries.size() != count) return false;
        for (Entry& entry : entries) {
            if (!(in >> entry.original >> entry.removed) || entry.original < 1 || entry.original > inputs.Extent())
                return false;
            if (!readImages(entry.modified) || !readImages(entry.generated)) return false;
        }
        if (in.get() != '\n') return false;
        auto shapes = readBinaryShapes(in);
        if (!shapes || shapes->size() != 1) return false;
        const Shape shape = shapes->front();
        TopTools_IndexedMapOfShape made;
        TopExp::MapShapes(shape.occ(), made);
        Handle(BRepTools_History) history = new BRepTools_History;
        for (const Entry& entry : entries) {
            const TopoDS_Shape& original = inputs(entry.original);
            if (entry.removed != 0) history->Remove(original);
            for (const Image& image : entry.modified) {
                if (image.index < 1 || image.index > made.Extent()) return false;
                history->AddModified(original, made(image.index).Oriented(static_cast<TopAbs_Orientation>(image.orientation)));
            }
            for (const Image& image : entry.generated) {
                if (image.index < 1 || image.index > made.Extent()) return false;
                history->AddGenerated(original, made(image.index).Oriented(static_cast<TopAbs_Orientation>(image.orientation)));
            }
        }
        back.give(shape, ShapeHistory::fromOcc(history));
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

/// The child's side: runs body, writes "code\nmessage" of a failure to fd (or, with handBack,
/// the result handed back), and ends without running anything of the parent's exit handlers or
/// flushing its buffers.
[[noreturn]] void rehearse(int fd, const char* operation, const Window& window,
                           const std::function<void(const Message_ProgressRange&)>& body, const detail::HandBack* handBack) {
    g_inRehearsal = true;
    std::optional<Error> failure;
    std::optional<std::string> result;
    // The input's shapes are indexed before the operation runs: the index here is the one the
    // parent, which never ran it, finds.
    TopTools_IndexedMapOfShape inputs;
    try {
        if (handBack != nullptr) TopExp::MapShapes(handBack->input.occ(), inputs);
        failure = runWithin(operation, window, body);
    } catch (const detail::RehearsalFailed& failed) {
        failure = failed.error;
    } catch (...) {
        failure = Error{ErrorCode::KernelFailure, std::string(operation) + " failed with an unknown exception"};
    }
    // A result that cannot be handed back is made again in the parent.
    if (!failure && handBack != nullptr) {
        try {
            result = handedBack(*handBack, inputs);
        } catch (...) {
            result.reset();
        }
    }
    if (failure) writeAll(fd, std::to_string(static_cast<int>(failure->code)) + "\n" + failure->message);
    else if (result) writeAll(fd, *result);
    ::close(fd);
    ::_exit(failure ? 1 : 0);
}

/// The error a child's report names; a report that cannot be parsed is a plain failure.
Error reportedError(const char* operation, const std::string& report) {
    const std::size_t newline = report.find('\n');
    if (newline != std::string::npos) {
        int code = -1;
        try {
            code = std::stoi(report.substr(0, newline));
        } catch (...) {
        }
        if (code >= 0 && code <= static_cast<int>(ErrorCode::OperationTimedOut))
            return Error{static_cast<ErrorCode>(code), report.substr(newline + 1)};
    }
    return Error{ErrorCode::OperationFailed, std::string(operation) + " failed"};
}

}  // namespace

double operationTimeLimit() { return g_limit.load(); }

void setOperationTimeLimit(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0) g_limit = seconds;
}

OperationTimeLimitWithin::OperationTimeLimitWithin(double seconds) : m_outer(t_scopedLimit) {
    if (std::isfinite(seconds) && seconds > 0.0) t_scopedLimit = seconds;
}

OperationTimeLimitWithin::~OperationTimeLimitWithin() { t_scopedLimit = m_outer; }

OperationBudget::OperationBudget(Clock::time_point deadline) {
    const std::lock_guard<std::mutex> lock(g_budgetMutex);
    m_outer = g_deadline;
    g_deadline = deadline;
}

OperationBudget::~OperationBudget() {
    const std::lock_guard<std::mutex> lock(g_budgetMutex);
    g_deadline = m_outer;
}

bool OperationBudget::spent() {
    const auto deadline = budgetDeadline();
    return deadline && *deadline <= Clock::now();
}

unsigned long OperationBudget::cutShort() { return g_cutShort.load(); }

unsigned long operationsStopped() { return g_stopped.load(); }

unsigned long operationsRehearsed() { return g_rehearsed.load(); }

namespace detail {

bool onlyPlanarFaces(const Shape& shape) {
    if (shape.isNull()) return false;
    for (TopExp_Explorer it(shape.occ(), TopAbs_FACE); it.More(); it.Next())
        if (BRepAdaptor_Surface(TopoDS::Face(it.Current()), Standard_False).GetType() != GeomAbs_Plane) return false;
    return true;
}

std::optional<Error> runBounded(const char* operation, const std::function<void(const Message_ProgressRange&)>& body) {
    Error refused;
    const auto window = windowFor(operation, refused);
    if (!window) return refused;
    return runWithin(operation, *window, body);
}

std::optional<Error> runRehearsed(const char* operation, const std::function<void(const Message_ProgressRange&)>& body,
                                  const HandBack* handBack) {
    const auto runHere = [&]() -> std::optional<Error> {
        try {
            return runBounded(operation, body);
        } catch (const RehearsalFailed& failed) {
            return failed.error;
        }
    };
    if (g_inRehearsal) return runHere();
    Error refused;
    const auto window = windowFor(operation, refused);
    if (!window) return refused;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return runHere();
    const pid_t pid = ::fork();
    if (pid > 0) ++g_rehearsed;
    if (pid < 0) {
        // No child to rehearse in (no memory or processes left): the operation still runs,
        // within its time limit.
        ::close(fds[0]);
        ::close(fds[1]);
        return runHere();
    }
    if (pid == 0) {
        ::close(fds[0]);
        rehearse(fds[1], operation, *window, body, handBack);
    }
    ::close(fds[1]);

    std::string report;
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(window->end - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd waiting{fds[0], POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) return stoppedError(operation, *window);
    if (WIFSIGNALED(status)) {
        ++g_stopped;
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        return Error{ErrorCode::KernelFailure, std::string(operation) + " crashed inside the kernel (signal " +
                                                   std::to_string(signal) +
                                                   (name != nullptr ? std::string(", ") + name : std::string()) + ")"};
    }
    if (!WIFEXITED(status)) return Error{ErrorCode::KernelFailure, std::string(operation) + " failed inside the kernel"};
    if (WEXITSTATUS(status) != 0) {
        // A child without a report was ended by something other than the operation's outcome
        // (a sanitizer's report of a crash, say).
        if (report.empty())
            return Error{ErrorCode::KernelFailure, std::string(operation) + " failed inside the kernel (its rehearsal ended with exit code " +
                                                       std::to_string(WEXITSTATUS(status)) + ")"};
        return reportedError(operation, report);
    }
    if (handBack != nullptr && !report.empty() && takeHandedBack(*handBack, report)) return std::nullopt;
    return runHere();
}

}  // namespace detail
}  // namespace kernel
