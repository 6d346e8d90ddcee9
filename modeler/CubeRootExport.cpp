// The main library's exported cube root, the plain C function cbrt. It is exported under a
// symbol version of the library's own (see CubeRootExport.map), so it never stands in for the C
// library's cbrt: calls from any other library, OpenCASCADE included, still reach the C
// library's. Only the shared library is built with this file; the objects that the test
// programs link define no cbrt at all.
#include "modeler/SimGeomNumerics.h"

extern "C" __attribute__((visibility("default"))) double KorvaxFuncCubeRoot(double x) { return SimGeomCubeRoot(x); }

__asm__(".symver KorvaxFuncCubeRoot, cbrt@KORVAXFUNC_1.0");
