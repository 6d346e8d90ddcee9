// Help and browser requests: recorded in scripted mode, printed in console mode.
#include "platform/windows/HtmlHelp.h"

#include <gtest/gtest.h>

namespace {

using winplatform::InteractionMode;

// Checks that help-file and browser requests go to one of two places, depending on a shared
// interaction mode. In scripted mode they are kept in two separate lists that the tests read back;
// in console mode they become lines on standard error and the help list stays empty. The fixture
// enters scripted mode with cleared lists before each test and returns to console mode afterwards,
// so a test that wants printed output has to switch the mode itself.
class WindowsHelp : public ::testing::Test {
protected:
    void SetUp() override {
        winplatform::SetInteractionMode(InteractionMode::Scripted);
        winplatform::ClearHelpRequests();
    }
    void TearDown() override {
        winplatform::ClearHelpRequests();
        winplatform::SetInteractionMode(InteractionMode::Console);
    }
};

TEST_F(WindowsHelp, RequestsAreRecordedInOrder) {
    EXPECT_EQ(HtmlHelpW(nullptr, L"D:\\app\\lang\\english\\KORVAX.chm", HH_HELP_CONTEXT, 1013), nullptr);
    HtmlHelpW(nullptr, L"D:\\app\\lang\\english\\whatsnew.chm", HH_DISPLAY_TOPIC, 0);
    EXPECT_EQ(HlinkSimpleNavigateToString(L"https://example.invalid/korvath", nullptr, nullptr, nullptr, nullptr,
                                          nullptr, 0, 0),
              0);

    // The two kinds are kept apart: two help calls and one navigation give lists of 2 and 1, each
    // in call order.
    const auto help = winplatform::HelpRequests();
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].file, L"D:\\app\\lang\\english\\KORVAX.chm");
    EXPECT_EQ(help[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(help[0].data, 1013u);
    EXPECT_EQ(help[1].command, HH_DISPLAY_TOPIC);
    const auto navigation = winplatform::NavigationRequests();
    ASSERT_EQ(navigation.size(), 1u);
    EXPECT_EQ(navigation[0].target, L"https://example.invalid/korvath");

    winplatform::ClearHelpRequests();
    EXPECT_TRUE(winplatform::HelpRequests().empty());
    EXPECT_TRUE(winplatform::NavigationRequests().empty());
}

TEST_F(WindowsHelp, NavigationWithoutTargetIsRefused) {
    // The expected code has its top bit set, so it is written as an unsigned literal and cast to
    // the signed HRESULT, where a negative value means failure. Null and empty targets get the
    // same answer.
    EXPECT_EQ(HlinkSimpleNavigateToString(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0),
              static_cast<HRESULT>(0x80070057u));
    EXPECT_EQ(HlinkSimpleNavigateToString(L"", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0),
              static_cast<HRESULT>(0x80070057u));
    EXPECT_TRUE(winplatform::NavigationRequests().empty());
}

TEST_F(WindowsHelp, ConsoleModePrintsTheRequests) {
    winplatform::SetInteractionMode(InteractionMode::Console);
    testing::internal::CaptureStderr();
    HtmlHelpW(nullptr, L"\\x\\KORVAX.chm", HH_HELP_CONTEXT, 1001);
    HlinkSimpleNavigateToString(L"https://example.invalid", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    // The command is printed as its number, 15 for HH_HELP_CONTEXT, and the data value in decimal.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "help: \\x\\KORVAX.chm command 15 data 1001\nbrowse: https://example.invalid\n");
    EXPECT_TRUE(winplatform::HelpRequests().empty());
}

} // namespace
