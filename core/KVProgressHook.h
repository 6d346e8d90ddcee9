// KVProgressHook: where the progress texts of long runs go when the program driving the
// recognition API asked for them (the command-line program prints them on standard error), and
// the pace at which a long run gives them: a text at most once per interval, so that a run of
// many steps stays readable and a short one says nothing.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <chrono>

/// Receives one progress text ("creating feature 120 of 400").
using KVProgressReceiver = void (*)(const char* text);

class KORVAXFUNC_API KVProgressHook {
public:
    /// The receiver (none: null) and the least time in seconds between two of its texts.
    static void Set(KVProgressReceiver receiver, double interval);
    static bool IsSet();
    /// Hands the text to the receiver, when there is one.
    static void Report(const char* text);
    static double Interval();

private:
    static KVProgressReceiver s_receiver;
    static double s_interval;
};

/// The pace of one long run: the first text is due an interval after the run started, each
/// next one an interval after the one before.
class KORVAXFUNC_API KVProgressPace {
public:
    KVProgressPace();
    /// True when a text is due now (and from then on the next one an interval later).
    bool Due();

private:
    std::chrono::steady_clock::time_point m_last;
};
