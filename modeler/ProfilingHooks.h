// The profiling entry points: the statistics file's "Profiling Data" section calls the first;
// this system collects no profile, so both do nothing.
#pragma once

#include "core/KorvaxFuncExport.h"

#include <cstdio>

/// Writes nothing to the open statistics file.
KORVAXFUNC_API void DumpProfilingData(std::FILE* file);
/// Does nothing.
KORVAXFUNC_API void ProfilingHook(void* data);
