// Tolerances and angle constants exported by TRXUtils.
#pragma once

#include "geometry/TRXUtilsExport.h"

// Variables: any caller could change them, and every use reads them afresh.

/// Absolute tolerance for coordinates, lengths and dot products (1e-4).
extern TRX_API double FR_RESABS;
/// Tolerance for normalisation and tiny angles (1e-9).
extern TRX_API double FR_RESNOR;
/// Spline position tolerance; the initial value of FR_RESABS. Nothing in the library reads it.
extern TRX_API double FR_SPLINE_POS_TOL;
extern TRX_API double FR_DEGREE_TO_RADIAN;
extern TRX_API double RADIAN_TO_DEGREE;
extern TRX_API double FR_RADIAN_TO_DEGREE;
extern TRX_API double DEGREE_TO_RADIAN;

// Read-only. Pi is 3.14159265358979 (14 decimals), not full double precision.

extern TRX_API const double FR_PI;
extern TRX_API const double PI;
/// Twice FR_PI: 6.28318530717958.
extern TRX_API const double FR_PI_2;
extern TRX_API const double PI_2;
/// 1.5707963267949 (13 decimals; not exactly half of FR_PI).
extern TRX_API const double FR_PI_by_2;
extern TRX_API const double PI_by_2;
