// Bounds on the kernel's modelling operations. Untrusted geometry can make a fillet, a
// defeaturing or a face merging crash or run without end; each such operation runs within a
// time limit, and the riskiest are rehearsed in a child process first, so that a crash or a
// runaway there becomes that operation's failure and never the end of the program.
#pragma once

#include <chrono>
#include <optional>

namespace kernel {

/// The longest one bounded operation may run, in seconds: 120 unless set.
double operationTimeLimit();
/// Sets the limit; a value that is not a positive number leaves it as it was.
void setOperationTimeLimit(double seconds);

/// While one lives, the operations run get a time limit of their own no longer than seconds
/// (the shorter of it and operationTimeLimit()); scopes nest, the innermost holding. Without
/// counted, an operation stopped at this limit (and not at the longer one) is not among
/// operationsStopped(): the caller gives the operation up on purpose for a cheaper way.
class OperationTimeLimitWithin {
public:
    explicit OperationTimeLimitWithin(double seconds, bool counted = true);
    ~OperationTimeLimitWithin();
    OperationTimeLimitWithin(const OperationTimeLimitWithin&) = delete;
    OperationTimeLimitWithin& operator=(const OperationTimeLimitWithin&) = delete;

private:
    double m_outer;
    bool m_outerCounted;
};

/// While a budget lives, bounded operations end by its deadline as well, and those asked for
/// after it fail at once without running. Budgets nest: the inner one holds until it goes.
class OperationBudget {
public:
    explicit OperationBudget(std::chrono::steady_clock::time_point deadline);
    ~OperationBudget();
    OperationBudget(const OperationBudget&) = delete;
    OperationBudget& operator=(const OperationBudget&) = delete;

    /// Whether a budget is in force and its deadline has passed.
    static bool spent();
    /// How many bounded operations were stopped or not run because a budget ran out, since the
    /// program started.
    static unsigned long cutShort();

private:
    std::optional<std::chrono::steady_clock::time_point> m_outer;
};

/// How many operations a rehearsal stopped (a crash or a time-out), since the program started.
unsigned long operationsStopped();

/// How many operations were rehearsed in a child process, since the program started. Each
/// rehearsal forks the whole program, at a cost that grows with its memory.
unsigned long operationsRehearsed();

namespace detail {
/// How many processors the load leaves free for work beside the caller's: those online less
/// the load over the last minute, and with runningNow less the threads ready to run now as
/// well (the caller's among them), whichever leaves fewer; none where the load cannot be read.
std::optional<double> processorsFree(bool runningNow = false);
}  // namespace detail

}  // namespace kernel
