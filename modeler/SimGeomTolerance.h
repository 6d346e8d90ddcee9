// The tolerances of the analytic curve and surface classification, set once by the
// application object at start-up.
#pragma once

#include "core/KorvaxFuncExport.h"

struct SimGeomTolerances {
    /// The classification tolerance: at most 0.01.
    double classification = 0.001;
    /// The two tolerances derived from it: a tenth of the value asked for.
    double derivedFirst = 0.0001;
    double derivedSecond = 0.0001;
};

/// Sets the classification tolerance to the smaller of tolerance and 0.01, and the two derived
/// tolerances to a tenth of tolerance.
KORVAXFUNC_API void SetSimGeomTolerance(double tolerance);

KORVAXFUNC_API const SimGeomTolerances& GetSimGeomTolerances();
