// What the library holds right after load, and the fatal-signal handler.
#include <csignal>

#include <gtest/gtest.h>

#include "geometry/FRConstants.h"
#include "geometry/FRSignalHandlers.h"
#include "geometry/FRUnitVector.h"

namespace {

TEST(TRXUtilsStartup, ConstantsHoldTheirValuesAfterLoad) {
  EXPECT_EQ(FR_RESABS, 1e-4);
  EXPECT_EQ(FR_RESNOR, 1e-9);
  EXPECT_EQ(FR_SPLINE_POS_TOL, FR_RESABS);
  // Exact comparison against a shortened literal: replacing the constant with full double pi would
  // fail here and shift results that depend on it.
  EXPECT_EQ(FR_PI, 3.14159265358979);
  EXPECT_EQ(PI, FR_PI);
  // FR_PI_2 is twice pi, not half; the half is FR_PI_by_2, a literal of its own that differs
  // slightly from FR_PI / 2.
  EXPECT_EQ(FR_PI_2, 6.28318530717958);
  EXPECT_EQ(PI_2, FR_PI_2);
  EXPECT_EQ(FR_PI_by_2, 1.5707963267949);
  EXPECT_EQ(PI_by_2, FR_PI_by_2);
  EXPECT_EQ(FR_DEGREE_TO_RADIAN, 3.14159265358979 / 180);
  EXPECT_EQ(DEGREE_TO_RADIAN, FR_DEGREE_TO_RADIAN);
  EXPECT_EQ(FR_RADIAN_TO_DEGREE, 180 / 3.14159265358979);
  EXPECT_EQ(RADIAN_TO_DEGREE, FR_RADIAN_TO_DEGREE);
}

TEST(TRXUtilsStartup, AxisConstantsAreExact) {
  EXPECT_EQ(FRNullUnitVector == FRNullVector, 1);
  const FRVector* axes[] = {&FRXAxis, &FRYAxis, &FRZAxis};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ((*axes[i])[j], i == j ? 1.0 : 0.0);
  }
  // The == above works within a tolerance, so the components are checked again for exact zeros.
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(FRNullVector[j], 0.0);
    EXPECT_EQ(FRNullUnitVector[j], 0.0);
  }
}

using FRSignalHandlersDeathTest = testing::Test;

// The statement runs in a child process, so neither the signal nor the exit ends the test run.
// Codes 2 and 3 tell a failed installation from a handler that returned; "^$" requires an empty
// error stream.
TEST_F(FRSignalHandlersDeathTest, TerminationRequestExitsWithCodeOneAndNoOutput) {
  EXPECT_EXIT(
      {
        if (FRInitSignalHandlers() != 1) std::_Exit(2);
        std::raise(SIGTERM);
        std::_Exit(3);
      },
      testing::ExitedWithCode(1), "^$");
}

// Unhandled, SIGABRT would end the child by signal, which ExitedWithCode rejects.
TEST_F(FRSignalHandlersDeathTest, AbortIsHandledByName) {
  EXPECT_EXIT(
      {
        FRInitSignalHandlers();
        std::raise(SIGABRT);
        std::_Exit(3);
      },
      testing::ExitedWithCode(1), "^$");
}

}  // namespace
