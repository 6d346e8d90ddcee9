// A library of its own that calls the C library's cbrt, as OpenCASCADE or any other library of
// the process would.
#include <math.h>

extern "C" {

__attribute__((visibility("default"))) double ProbeCubeRoot(double x) { return cbrt(x); }

/// The cbrt this library's references were bound to.
__attribute__((visibility("default"))) double (*ProbeCubeRootAddress())(double) {
    return static_cast<double (*)(double)>(&::cbrt);
}

}  // extern "C"
