// KVProgressHook: where the progress texts of long runs go when the program driving the
// recognition API asked for them (the command-line program prints them on standard error), and
// the pace at which a long run gives them: a text at most once per interval, so that a run of
// many steps stays readable and a short one says nothing.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <chrono>
#include <string>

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

/// The progress texts of a stage that looks at its items one at a time, at the hook's pace:
/// "recognising holes: 120 of 784 looked at, 120 taken".
class KORVAXFUNC_API KVStageProgress {
public:
    /// stage names what is recognised ("holes"); count is how many items it looks at.
    KVStageProgress(std::string stage, int count);
    /// Tells how far the stage got, when a text is due: looked items looked at, taken of them taken.
    void Step(int looked, int taken);

private:
    std::string m_stage;
    int m_count;
    KVProgressPace m_pace;
};
