// Outcome and KVStuffString: the message box of each severity with its exact text and caption,
// and string-table texts formatted safely (checked conversions, bounded length).
#include "environment/Outcome.h"

#include "platform/classlib/tests/ResourceFixture.h"
#include "platform/classlib/tests/TestPrinting.h"
#include "platform/windows/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Puts a small string table in place as the current module's resources, then runs Outcome::Display
// and KVStuffString against it while scripted message boxes record what would have been shown. The
// tests read those records back and compare text, caption, style and the returned button. Texts
// are found by the ids below, so an id, its row in Table() and the expected strings must change
// together.
constexpr UINT kCaption = 26000;
constexpr UINT kPlainText = 100;
constexpr UINT kFormatText = 101;
constexpr UINT kStrayPercentText = 102;
constexpr UINT kDoubledPercentText = 103;
constexpr UINT kNameText = 104;
// Has no row in Table(), so a lookup of it finds nothing.
constexpr UINT kMissing = 999;

/// A resource library of our own as the current module, and scripted message boxes.
class MessageTexts : public ::testing::Test {
protected:
    // A row is the id, a tab, the text and a newline. The stream copies percent signs as they are,
    // so "50%% of %d faces" reaches the formatter with both of them.
    static std::string Table() {
        std::ostringstream table;
        table << kCaption << "\tKorvath\n"
              << kPlainText << "\tThe part has no solid body.\n"
              << kFormatText << "\tFeature %d of %s could not be created.\n"
              << kStrayPercentText << "\t%s is 100% done\n"
              << kDoubledPercentText << "\t50%% of %d faces\n"
              << kNameText << "\tName: %s\n";
        return table.str();
    }
    void SetUp() override { ASSERT_NE(m_texts.Module(), nullptr); }

    // Uses EXPECT_EQ because gtest's ASSERT macros need a function that returns void. With no
    // record the test is marked failed and gets an empty record, so front() is not called on an
    // empty vector.
    static winplatform::MessageBoxRecord OnlyBox() {
        const auto records = winplatform::MessageBoxRecords();
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? winplatform::MessageBoxRecord{} : records.front();
    }

    // gtest builds a new fixture for each test: both members exist before SetUp runs, and they are
    // destroyed in reverse order after the test.
    ScriptedMessageBoxes m_boxes;
    ScopedResourceModule m_texts{Table()};
};

struct SeverityCase {
    const char* name;
    SeverityIndex severity;
    UINT style;
    int queuedAnswer;  // 0: none queued, the default button answers
    UINT result;
};

class SeverityTable : public MessageTexts, public ::testing::WithParamInterface<SeverityCase> {};

TEST_P(SeverityTable, DisplayShowsTheTextWithTheStyleOfTheSeverity) {
    const SeverityCase& c = GetParam();
    // The answer has to be waiting before Display opens the box. A zero must not be queued, since
    // here it means that the default button answers.
    if (c.queuedAnswer != 0) winplatform::QueueMessageBoxAnswer(c.queuedAnswer);
    EXPECT_EQ(Outcome(0, c.severity).Display(kPlainText, kCaption), c.result);
    const auto box = OnlyBox();
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, L"The part has no solid body.");
    EXPECT_EQ(box.caption, L"Korvath");
    EXPECT_EQ(box.style, c.style);
}

// Each yes/no severity runs twice, once for each button, to show that the answer comes back
// unchanged. Its style has the 4 bit set where the warning has none: 0x2030 against 0x2034. gtest
// builds the test names from the name field, which must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Severities, SeverityTable,
                         ::testing::Values(SeverityCase{"Warning", SeverityWarning, 0x2030, 0, IDOK},
                                           SeverityCase{"WarningYes", SeverityWarningYesNo, 0x2034, IDYES, IDYES},
                                           SeverityCase{"WarningNo", SeverityWarningYesNo, 0x2034, IDNO, IDNO},
                                           SeverityCase{"Information", SeverityInformation, 0x2040, 0, IDOK},
                                           SeverityCase{"QuestionYes", SeverityQuestion, 0x2024, IDYES, IDYES},
                                           SeverityCase{"QuestionNo", SeverityQuestion, 0x2024, IDNO, IDNO}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageTexts, DefaultOutcomeIsASuccessShownAsInformation) {
    const Outcome outcome;
    EXPECT_EQ(outcome.Ok(), 1);
    EXPECT_EQ(outcome.Display(kPlainText, kCaption), static_cast<UINT>(IDOK));
    EXPECT_EQ(OnlyBox().style, 0x2040u);
}

// Two outcomes with codes 5 and 0 but the same severity differ in Ok() and must still record
// identical boxes. The assigned copy started as information (0x2040), so equal styles also show
// that assignment carries the severity over.
TEST_F(MessageTexts, CodeDecidesOkButNotTheBox) {
    Outcome failed(5, SeverityWarning);
    EXPECT_EQ(failed.Ok(), 0);
    failed.Display(kPlainText, kCaption);
    Outcome copy;
    copy = Outcome(0, SeverityWarning);
    EXPECT_EQ(copy.Ok(), 1);
    copy.Display(kPlainText, kCaption);
    const auto records = winplatform::MessageBoxRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].text, records[1].text);
    EXPECT_EQ(records[0].style, records[1].style);
}

TEST_F(MessageTexts, SeverityOutsideTheTableShowsNoBox) {
    // 9 has no entry among the severities, and the result 0 differs from the IDOK, IDYES and IDNO
    // of a box that was shown.
    EXPECT_EQ(Outcome(0, static_cast<SeverityIndex>(9)).Display(kPlainText, kCaption), 0u);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
}

TEST_F(MessageTexts, MissingTextAndCaptionStillShowABox) {
    EXPECT_EQ(Outcome().Display(kMissing, kMissing), static_cast<UINT>(IDOK));
    const auto box = OnlyBox();
    EXPECT_EQ(box.text, L"");
    EXPECT_EQ(box.caption, L"");
}

TEST_F(MessageTexts, TextsAreFormattedWithTheArgumentsThatFollow) {
    // The arguments fill the conversions from left to right: 3 goes to %d and the wide string to
    // %s.
    Outcome(0, SeverityWarning).Display(kFormatText, kCaption, 3, L"Boss-Extrude2");
    EXPECT_EQ(OnlyBox().text, L"Feature 3 of Boss-Extrude2 could not be created.");
    CString out;
    // The doubled percent sign takes no argument, so 8 goes to %d.
    KVStuffString(out, kDoubledPercentText, 8);
    EXPECT_EQ(out, L"50% of 8 faces");
    KVStuffString(out, kFormatText, 12, CString(L"Cut-Extrude1"));
    EXPECT_EQ(out, L"Feature 12 of Cut-Extrude1 could not be created.");
}

TEST_F(MessageTexts, StrayPercentInATextNeverReadsAMissingArgument) {
    // "% d" is a conversion that wants a second argument; the text is shown as it stands.
    Outcome().Display(kStrayPercentText, kCaption, L"Recognition");
    // One argument arrives for two conversions, so nothing is substituted: even the %s that has
    // its argument stays as written.
    EXPECT_EQ(OnlyBox().text, L"%s is 100% done");
    CString out;
    KVStuffString(out, kFormatText);  // two conversions, no argument
    EXPECT_EQ(out, L"Feature %d of %s could not be created.");
}

TEST_F(MessageTexts, FormattedTextIsCutToTheTextLengthPlus100) {
    const std::wstring longName(500, L'x');
    CString out;
    KVStuffString(out, kNameText, longName.c_str());
    // The limit is 8 + 100 = 108 characters. "Name: " takes 6 of them, which leaves room for 102
    // of the 500 x's.
    const std::wstring expected = L"Name: " + std::wstring(108 - 6, L'x');
    EXPECT_EQ(out.str(), expected);  // "Name: %s" is 8 characters long
    Outcome().Display(kNameText, kCaption, longName.c_str());
    EXPECT_EQ(OnlyBox().text, expected);
}

} // namespace
