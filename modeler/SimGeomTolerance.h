// The two process-wide tolerances of the analytic curve and surface classification. Both are 0
// until the application object sets them once at start-up.
#pragma once

#include "core/KorvaxFuncExport.h"

/// The distance tolerance, compared with lengths.
extern double SimGeomDistanceTolerance;
/// The angular tolerance, compared with sines and cosines of angles (cross and dot products of
/// unit vectors).
extern double SimGeomAngularTolerance;

/// Sets the distance tolerance to tolerance, or to 0.01 when tolerance exceeds 0.01, and the
/// angular tolerance to a tenth of the distance tolerance. Returns true.
KORVAXFUNC_API bool SetSimGeomTolerance(double tolerance);
