// The profiling entry points, which do nothing.
#include "modeler/ProfilingHooks.h"

void DumpProfilingData(std::FILE*) {}

void ProfilingHook(void*) {}
