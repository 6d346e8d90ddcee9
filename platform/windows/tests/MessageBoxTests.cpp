// Message boxes: scripted answers and records, default buttons, console output.
#include "platform/windows/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using winplatform::InteractionMode;

// Checks which button a message box answers with and what it leaves behind. In scripted mode a box
// takes the oldest queued answer, or the default button of its style when the queue is empty, and
// is added to a list of records; in console mode it takes the default button and prints a line on
// standard error. Queue, records and mode are shared state, so the fixture clears them around each
// test and ends in console mode.
class WindowsMessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        winplatform::SetInteractionMode(InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
    }
    void TearDown() override {
        winplatform::ClearMessageBoxRecords();
        winplatform::SetInteractionMode(InteractionMode::Console);
    }
};

TEST_F(WindowsMessageBox, ScriptedBoxesTakeQueuedAnswersAndAreRecorded) {
    winplatform::QueueMessageBoxAnswer(IDNO);
    winplatform::QueueMessageBoxAnswer(IDYES);
    const auto owner = reinterpret_cast<HWND>(0x10);

    EXPECT_EQ(MessageBoxW(owner, L"Recognise the part?", L"Korvath", MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Again?", L"Korvath", MB_YESNO), IDYES);
    // Both queued answers are used up, so the style decides: the second button of an OK/Cancel box
    // is Cancel.
    EXPECT_EQ(MessageBoxW(nullptr, L"Queue is empty", nullptr, MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);

    const auto records = winplatform::MessageBoxRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].owner, owner);
    EXPECT_EQ(records[0].text, L"Recognise the part?");
    EXPECT_EQ(records[0].caption, L"Korvath");
    // The style is recorded unchanged: 0x2000 for task modal, 0x20 for the question icon and 0x4
    // for Yes/No add up to 0x2024.
    EXPECT_EQ(records[0].style, 0x2024u);
    EXPECT_EQ(records[0].answer, IDNO);
    EXPECT_EQ(records[2].caption, L"Error") << "a null caption shows as on Windows";
    EXPECT_EQ(records[2].answer, IDCANCEL);

    winplatform::QueueMessageBoxAnswer(IDYES);
    winplatform::ClearMessageBoxRecords();
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    // The default here is No, so a surviving queued Yes would show up as a different answer.
    EXPECT_EQ(MessageBoxW(nullptr, L"x", L"y", MB_YESNO | MB_DEFBUTTON2), IDNO) << "clearing drops queued answers";
}

TEST_F(WindowsMessageBox, DefaultButtonFollowsTheStyle) {
    struct Case {
        UINT style;
        int answer;
    };
    // A default button beyond the last one falls back to the first: OK/Cancel has two buttons, so
    // asking for the third gives OK. The last two styles carry button values that name no set of
    // buttons, so no button can be the answer and the result is 0.
    const std::vector<Case> cases = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING | MB_TASKMODAL, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        {0x7, 0},
        {0xF | MB_ICONHAND, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(winplatform::DefaultMessageBoxAnswer(c.style), c.answer) << std::hex << c.style;
        // Nothing is queued, so the box itself must reach the same default as the direct query.
        EXPECT_EQ(MessageBoxW(nullptr, L"t", L"c", c.style), c.answer) << std::hex << c.style;
    }
    // Of the 11 cases, the two without a valid button set leave no record, hence 9.
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 9u) << "a box with no valid buttons is not shown";
}

TEST_F(WindowsMessageBox, SeverityComesFromTheIcon) {
    struct Case {
        UINT style;
        const wchar_t* severity;
    };
    // 0x2030 and 0x2034 differ only in their button bits and must give the same severity.
    for (const Case& c : {Case{0x2030, L"warning"}, Case{0x2034, L"warning"}, Case{0x2040, L"information"},
                          Case{0x2024, L"question"}, Case{MB_ICONERROR, L"error"}, Case{MB_OK, L"message"}}) {
        EXPECT_STREQ(winplatform::MessageBoxSeverityName(c.style), c.severity) << std::hex << c.style;
    }
}

TEST_F(WindowsMessageBox, ConsoleBoxesPrintAndTakeTheDefaultButton) {
    winplatform::SetInteractionMode(InteractionMode::Console);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, L"Delete the features?", L"Korvath", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, L"Done \u00e9", L"Korvath", MB_OK | MB_ICONINFORMATION), IDOK);
    const std::string output = testing::internal::GetCapturedStderr();
    // The answer is printed only for the box that offers a choice; the plain OK box ends after its
    // text. The accented letter comes out as its two UTF-8 bytes.
    EXPECT_EQ(output, "Korvath (warning): Delete the features? [answered No]\n"
                      "Korvath (information): Done \xc3\xa9\n");
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
}

} // namespace
