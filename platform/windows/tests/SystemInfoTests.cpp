// Version query, clocks and environment access.
#include "platform/windows/SystemInfo.h"

#include "platform/windows/WinError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Checks the version query, the millisecond clocks and the environment look-up. The version answer
// is state shared by later queries: the first test replaces it, makes the query fail and finally
// resets it, so that tests running afterwards see the default again.
TEST(WindowsSystemInfo, VersionAnswersWindowsTenUnlessConfigured) {
    OSVERSIONINFOW info;
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

    OSVERSIONINFOW old;
    old.dwMajorVersion = 5;
    old.dwMinorVersion = 1;
    old.dwPlatformId = VER_PLATFORM_WIN32_NT;
    winplatform::SetVersionAnswer(old);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    // The configured answer sets no size, so the query has to keep the caller's value in this
    // field.
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof info);

    winplatform::SetVersionQueryFails();
    EXPECT_FALSE(GetVersionExW(&info));
    winplatform::ResetVersionAnswer();
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
}

TEST(WindowsSystemInfo, VersionQueryChecksTheStructureSize) {
    OSVERSIONINFOW info;
    // Any size other than the expected one stands for a wrong structure; 12 bytes cannot hold the
    // full version record.
    info.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExW(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetVersionExW(nullptr));
}

TEST(WindowsSystemInfo, ClocksAdvanceInMilliseconds) {
    const DWORD tick = GetTickCount();
    const long elapsed = winplatform::ElapsedProcessMilliseconds();
    EXPECT_GE(elapsed, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Unsigned subtraction stays correct if the tick counter wraps between the two readings.
    const DWORD tickDelta = GetTickCount() - tick;
    const long elapsedDelta = winplatform::ElapsedProcessMilliseconds() - elapsed;
    // The lower bound leaves room for a coarse clock; the upper one catches wrong units, as 20 ms
    // counted in microseconds would be 20000.
    EXPECT_GE(tickDelta, 15u);
    EXPECT_LT(tickDelta, 10000u);
    EXPECT_GE(elapsedDelta, 15);
    EXPECT_LT(elapsedDelta, 10000);
}

TEST(WindowsSystemInfo, EnvironmentTextTellsUnsetFromEmpty) {
    setenv("KV_WINDOWS_TEST_SWITCH", "on \xc3\xa9", 1);
    EXPECT_EQ(winplatform::GetEnvironmentText(L"KV_WINDOWS_TEST_SWITCH"), L"on \u00e9");
    // A variable set to nothing gives an empty string, an unset one gives nullopt.
    setenv("KV_WINDOWS_TEST_SWITCH", "", 1);
    EXPECT_EQ(winplatform::GetEnvironmentText(L"KV_WINDOWS_TEST_SWITCH"), L"");
    unsetenv("KV_WINDOWS_TEST_SWITCH");
    EXPECT_EQ(winplatform::GetEnvironmentText(L"KV_WINDOWS_TEST_SWITCH"), std::nullopt);
    EXPECT_EQ(winplatform::GetEnvironmentText(L""), std::nullopt);
}

} // namespace
