// Tolerances and angle constants of TRXUtils. All of them are constant-initialised,
// so they hold their values before any other library's start-up code runs.
#include "geometry/FRConstants.h"

namespace {
constexpr double kPi = 3.14159265358979;
constexpr double kDistanceTolerance = 1e-4;
}  // namespace

constinit double FR_RESABS = kDistanceTolerance;
constinit double FR_RESNOR = 1e-9;
// Set from FR_RESABS at load time; both start from the same constant.
constinit double FR_SPLINE_POS_TOL = kDistanceTolerance;

constinit double FR_DEGREE_TO_RADIAN = kPi / 180.0;
constinit double DEGREE_TO_RADIAN = kPi / 180.0;
constinit double FR_RADIAN_TO_DEGREE = 180.0 / kPi;
constinit double RADIAN_TO_DEGREE = 180.0 / kPi;

constinit const double FR_PI = kPi;
constinit const double PI = kPi;
constinit const double FR_PI_2 = 6.28318530717958;
constinit const double PI_2 = 6.28318530717958;
constinit const double FR_PI_by_2 = 1.5707963267949;
constinit const double PI_by_2 = 1.5707963267949;
