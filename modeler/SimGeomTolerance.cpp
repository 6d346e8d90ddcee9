// The classification tolerances.
#include "modeler/SimGeomTolerance.h"

// Holds the two shared tolerances, which one setter writes together to keep their ratio fixed.
double SimGeomDistanceTolerance = 0.0;
double SimGeomAngularTolerance = 0.0;

bool SetSimGeomTolerance(double tolerance) {
    // Passing 0.05 stores 0.01 here and 0.001 as the angular tolerance.
    SimGeomDistanceTolerance = tolerance > 0.01 ? 0.01 : tolerance;
    SimGeomAngularTolerance = SimGeomDistanceTolerance / 10.0;
    return true;
}
