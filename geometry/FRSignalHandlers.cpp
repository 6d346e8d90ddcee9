// Fatal-signal handling: an orderly exit with code 1.
#include "geometry/FRSignalHandlers.h"

#include <csignal>
#include <initializer_list>

#include <unistd.h>

namespace {

// Only async-signal-safe calls belong here: _exit skips the exit handlers, which may
// hold locks or state the interrupted code left half changed.
extern "C" void exitOnSignal(int) { _exit(1); }

}  // namespace

int FRInitSignalHandlers() {
  for (int signalNumber : {SIGINT, SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM}) {
    if (std::signal(signalNumber, exitOnSignal) == SIG_ERR) return 0;
  }
  return 1;
}
