// Optional process-wide handling of the fatal run-time signals.
#pragma once

#include "geometry/TRXUtilsExport.h"

/// Installs a handler for SIGINT, SIGABRT, SIGFPE, SIGILL, SIGSEGV and SIGTERM, in this
/// order, that ends the process at once with exit code 1 and no output. Returns 1, or 0
/// at the first signal whose installation is refused (earlier ones stay installed).
TRX_API int FRInitSignalHandlers();
