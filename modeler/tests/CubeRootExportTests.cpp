// The main library's exported cbrt: present under the library's own symbol version, equal to the
// C library's, and never what the other libraries of the process are bound to.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

extern "C" double ProbeCubeRoot(double x);
extern "C" double (*ProbeCubeRootAddress())(double);

namespace {

using CubeRoot = double (*)(double);

CubeRoot ExportedCubeRoot() {
    // Loaded with the program, which links the library.
    void* library = dlopen("libKorvaxFunc.so", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    auto* function = reinterpret_cast<CubeRoot>(dlvsym(library, "cbrt", "KORVAXFUNC_1.0"));
    dlclose(library);
    return function;
}

CubeRoot CLibraryCubeRoot() {
    void* library = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    auto* function = reinterpret_cast<CubeRoot>(dlsym(library, "cbrt"));
    dlclose(library);
    return function;
}

TEST(CubeRootExportTest, TheMainLibraryExportsCbrtWithTheCLibrarysValues) {
    const CubeRoot exported = ExportedCubeRoot();
    ASSERT_NE(exported, nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {-8.0, 27.0, 0.0, -0.0, 1000.0, 0.001, -3.375, 1e-310, inf, -inf})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(exported(x)), std::bit_cast<std::uint64_t>(std::cbrt(x))) << x;
    EXPECT_TRUE(std::isnan(exported(std::numeric_limits<double>::quiet_NaN())));
}

TEST(CubeRootExportTest, AnotherLibrarysCallOfCbrtStillReachesTheCLibrary) {
    const CubeRoot system = CLibraryCubeRoot();
    const CubeRoot exported = ExportedCubeRoot();
    ASSERT_NE(system, nullptr);
    ASSERT_NE(exported, nullptr);
    ASSERT_NE(system, exported);
    EXPECT_EQ(ProbeCubeRootAddress(), system);
    EXPECT_DOUBLE_EQ(ProbeCubeRoot(1000.0), 10.0);
    // The program's own references, too.
    volatile CubeRoot own = static_cast<CubeRoot>(&::cbrt);
    EXPECT_EQ(own, system);
}

}  // namespace
