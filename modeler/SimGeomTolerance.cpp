// The classification tolerances, process-wide.
#include "modeler/SimGeomTolerance.h"

#include <algorithm>

namespace {
SimGeomTolerances g_tolerances;
} // namespace

void SetSimGeomTolerance(double tolerance) {
    g_tolerances.classification = std::min(tolerance, 0.01);
    g_tolerances.derivedFirst = tolerance / 10.0;
    g_tolerances.derivedSecond = tolerance / 10.0;
}

const SimGeomTolerances& GetSimGeomTolerances() { return g_tolerances; }
