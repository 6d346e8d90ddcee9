// The checked formatter: resource texts whose conversions do not match the typed arguments
// are refused, so a stray '%' never reads an argument that was not passed.
#include <gtest/gtest.h>

#include "platform/classlib/tests/TestPrinting.h"

#include <string>

#include "platform/classlib/CheckedFormat.h"
#include "platform/classlib/tests/ResourceFixture.h"

namespace {

// Runs typed arguments through FormatChecked and FormatResourceChecked, checking both the returned
// flag and the text left in the output. The tests go from accepted conversions to refused ones,
// then integer narrowing, then texts loaded by id from a scoped resource module. A text refused
// for its conversions comes back raw in the output, while an unknown resource id leaves the output
// empty.
TEST(ClasslibCheckedFormat, MatchingArgumentsFormatAsFormatDoes) {
    CString out;
    CString name(L"hole");
    EXPECT_TRUE(FormatChecked(out, L"%s <%d>", name, 7));
    EXPECT_EQ(out, L"hole <7>");
    EXPECT_TRUE(FormatChecked(out, L"%ls %hs %.1f %x %c", std::wstring(L"w"), "n", 2.25, 255u, L'!'));
    EXPECT_EQ(out, L"w n 2.2 ff !");
    // The star takes 4 as the width and d takes 5; the double percent takes no argument.
    EXPECT_TRUE(FormatChecked(out, L"%*d|%%", 4, 5));
    EXPECT_EQ(out, L"   5|%");
    EXPECT_TRUE(FormatChecked(out, L"no conversions"));
    EXPECT_EQ(out, L"no conversions");
    EXPECT_TRUE(FormatChecked(out, L"%lld", 9000000000LL));
    EXPECT_EQ(out, L"9000000000");
}

struct Refusal {
    const wchar_t* text;
    const char* why;
};

TEST(ClasslibCheckedFormat, MismatchesAreRefusedAndLeaveTheTextUnformatted) {
    // Each text meets the single integer 42. In "%d%%%d" the first %d takes it, so the last one
    // finds nothing left.
    const Refusal refusals[] = {
        {L"%d of %d files", "too few arguments"},
        {L"%s and %s", "second string missing"},
        {L"%d%%%d", "a second integer after a literal percent"},
        {L"%f", "integer for a floating conversion"},
        {L"%s", "integer for a string conversion"},
        {L"%n", "%n is never accepted"},
        {L"%1$d", "positional conversion"},
        {L"%*d", "the width consumes the integer"},
        {L"%k", "unknown conversion"},
    };
    for (const Refusal& refusal : refusals) {
        // Seeded so that a refusal which left the output untouched would fail the comparison
        // below.
        CString out(L"previous");
        EXPECT_FALSE(FormatChecked(out, refusal.text, 42)) << refusal.why;
        EXPECT_EQ(out, refusal.text) << refusal.why;
    }
    CString out;
    EXPECT_FALSE(FormatChecked(out, L"50% done")) << "a stray percent reads as \"% d\"";
    EXPECT_EQ(out, L"50% done");
    EXPECT_FALSE(FormatChecked(out, L"%d", 1, 2)) << "an argument left over";
    EXPECT_FALSE(FormatChecked(out, L"%s", static_cast<void*>(&out))) << "a pointer is no string";
    EXPECT_FALSE(FormatChecked(out, L"%d", L"text")) << "a string is no integer";
    EXPECT_TRUE(FormatChecked(out, L"%p", static_cast<void*>(nullptr)));
    EXPECT_EQ(out, L"0000000000000000");
}

TEST(ClasslibCheckedFormat, IntegersTakeTheWidthTheConversionNames) {
    CString out;
    // Only the low bits are kept: 0x100000005 becomes 5, -1 becomes 4294967295, and 70000 becomes
    // 70000 - 65536 = 4464.
    EXPECT_TRUE(FormatChecked(out, L"%d %u %hd", 0x1'0000'0005LL, -1, 70000));
    EXPECT_EQ(out, L"5 4294967295 4464");
}

TEST(ClasslibCheckedFormat, ResourceTextsAreLoadedThenChecked) {
    ScopedResourceModule resources("32000\t%d of %d faces\n32001\tBroken %s text\n");
    CString out;
    EXPECT_TRUE(FormatResourceChecked(out, 32000, 3, 10));
    EXPECT_EQ(out, L"3 of 10 faces");
    EXPECT_FALSE(FormatResourceChecked(out, 32001, 5));
    EXPECT_EQ(out, L"Broken %s text");
    // The output still holds the text of 32001 here, so the empty result shows that a missing id
    // clears it.
    EXPECT_FALSE(FormatResourceChecked(out, 39999, 1));
    EXPECT_TRUE(out.IsEmpty());
}

} // namespace
