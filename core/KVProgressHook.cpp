// The progress hook: one receiver for the process, the pace of a run against the clock, and the
// texts of a stage that looks at many items.
#include "core/KVProgressHook.h"

#include <cmath>
#include <utility>

KVProgressReceiver KVProgressHook::s_receiver = nullptr;
double KVProgressHook::s_interval = 1.0;

void KVProgressHook::Set(KVProgressReceiver receiver, double interval) {
    s_receiver = receiver;
    // An interval that is no number or negative gives every text.
    s_interval = std::isfinite(interval) && interval > 0.0 ? interval : 0.0;
}

bool KVProgressHook::IsSet() { return s_receiver != nullptr; }

void KVProgressHook::Report(const char* text) {
    if (s_receiver != nullptr && text != nullptr) s_receiver(text);
}

double KVProgressHook::Interval() { return s_interval; }

KVProgressPace::KVProgressPace() : m_last(std::chrono::steady_clock::now()) {}

bool KVProgressPace::Due() {
    if (!KVProgressHook::IsSet()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(now - m_last).count() < KVProgressHook::Interval()) return false;
    m_last = now;
    return true;
}

KVStageProgress::KVStageProgress(std::string stage, int count) : m_stage(std::move(stage)), m_count(count) {}

void KVStageProgress::Step(int looked, int taken) {
    if (!m_pace.Due()) return;
    const std::string text = "recognising " + m_stage + ": " + std::to_string(looked) + " of " +
                             std::to_string(m_count) + " looked at, " + std::to_string(taken) + " taken";
    KVProgressHook::Report(text.c_str());
}
