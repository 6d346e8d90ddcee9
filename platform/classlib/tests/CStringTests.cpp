// CString: editing and searching, buffers, printf-style formatting over wide strings and
// loading texts from the current resource module.
#include <gtest/gtest.h>

#include "platform/classlib/tests/TestPrinting.h"

#include <climits>
#include <string>

#include "platform/classlib/CException.h"
#include "platform/classlib/CString.h"
#include "platform/classlib/tests/ResourceFixture.h"

namespace {

// Checks the string class by comparing both the text left behind and the value each call answers.
// Most editing calls change the string in place, so the lines within a test build on each other
// and cannot be reordered freely. The formatting tests go through this helper, which passes its
// variable arguments to FormatV and returns a fresh string; va_end has to follow before the
// return. As the arguments are untyped, each one must fit its conversion in the format. The
// loading tests depend on the current resource module, which they set up first.
CString Formatted(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    CString result;
    result.FormatV(format, args);
    va_end(args);
    return result;
}

TEST(ClasslibString, ComparisonIsOrdinalOrCaseFolded) {
    CString a(L"Alpha");
    EXPECT_EQ(a.Compare(L"Alpha"), 0);
    // The order is that of the character codes: A is 0x41 and a is 0x61.
    EXPECT_LT(a.Compare(L"alpha"), 0) << "upper case sorts before lower case";
    EXPECT_EQ(a.CompareNoCase(L"aLPHA"), 0);
    EXPECT_GT(a.CompareNoCase(L"Alp"), 0);
    EXPECT_TRUE(a == L"Alpha");
    EXPECT_TRUE(L"Alpha" == a);
    EXPECT_TRUE(a != CString(L"Beta"));
    EXPECT_TRUE(a < L"Beta");
    // A null pointer makes an empty string; the cast picks the wide-text constructor.
    EXPECT_EQ(CString(static_cast<LPCTSTR>(nullptr)).GetLength(), 0);
}

TEST(ClasslibString, ExtractionClampsCountsAndPositions) {
    CString s(L"abcdef");
    EXPECT_EQ(s.Left(2), L"ab");
    EXPECT_EQ(s.Left(10), L"abcdef");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Right(2), L"ef");
    EXPECT_EQ(s.Right(99), L"abcdef");
    EXPECT_EQ(s.Mid(2), L"cdef");
    EXPECT_EQ(s.Mid(2, 2), L"cd");
    EXPECT_EQ(s.Mid(5, 10), L"f");
    EXPECT_EQ(s.Mid(9), L"");
    // A negative start is raised to 0 and the count stays whole, so two characters are returned
    // rather than none.
    EXPECT_EQ(s.Mid(-3, 2), L"ab");
}

TEST(ClasslibString, SearchesAnswerMinusOneWhenNothingIsFound) {
    CString s(L"one,two,three");
    EXPECT_EQ(s.Find(L','), 3);
    // The search starts at index 4, but the answer still counts from the beginning of the string.
    EXPECT_EQ(s.Find(L',', 4), 7);
    EXPECT_EQ(s.Find(L"two"), 4);
    EXPECT_EQ(s.Find(L"four"), -1);
    EXPECT_EQ(s.Find(L'o', 100), -1);
    EXPECT_EQ(s.ReverseFind(L','), 7);
    EXPECT_EQ(s.ReverseFind(L'x'), -1);
    // The earliest position of any listed character wins: w stands at 5, h only at 9.
    EXPECT_EQ(s.FindOneOf(L"wh"), 5);
    EXPECT_EQ(s.FindOneOf(L""), -1);
}

TEST(ClasslibString, ReplaceAndRemoveAnswerHowManyChanged) {
    CString s(L"a-b-c-d");
    EXPECT_EQ(s.Replace(L'-', L'+'), 3);
    EXPECT_EQ(s, L"a+b+c+d");
    EXPECT_EQ(s.Replace(L"+", L"--"), 3);
    EXPECT_EQ(s, L"a--b--c--d");
    EXPECT_EQ(s.Replace(L"--", L""), 3);
    EXPECT_EQ(s, L"abcd");
    EXPECT_EQ(s.Replace(L"", L"x"), 0) << "an empty pattern replaces nothing";
    EXPECT_EQ(s.Replace(L"zz", L"y"), 0);

    CString overlapping(L"aaaa");
    // Matches do not overlap and the inserted text is not searched again: the pairs at 0 and 2
    // each become one a. A rescan would shrink the result to a single a.
    EXPECT_EQ(overlapping.Replace(L"aa", L"a"), 2);
    EXPECT_EQ(overlapping, L"aa");

    CString spaced(L" a b c ");
    EXPECT_EQ(spaced.Remove(L' '), 4);
    EXPECT_EQ(spaced, L"abc");
}

TEST(ClasslibString, InsertAndDeleteClampAndAnswerTheNewLength) {
    CString s(L"held");
    EXPECT_EQ(s.Insert(2, L'l'), 5);
    EXPECT_EQ(s, L"helld");
    EXPECT_EQ(s.Insert(100, L"!"), 6);
    EXPECT_EQ(s, L"helld!");
    // The position is raised to 0, giving ">helld!", in which the d to be deleted next is at index
    // 5.
    EXPECT_EQ(s.Insert(-5, L">"), 7);
    EXPECT_EQ(s.Delete(5, 1), 6);
    EXPECT_EQ(s, L">hell!");
    // The count is cut to what remains after index 3, and a start beyond the end, as in the last
    // call, deletes nothing.
    EXPECT_EQ(s.Delete(3, 100), 3);
    EXPECT_EQ(s, L">he");
    EXPECT_EQ(s.Delete(10, 1), 3);
}

TEST(ClasslibString, CaseAndTrimming) {
    CString s(L"  MiXeD\t\n");
    EXPECT_EQ(s.Trim(), L"MiXeD");
    EXPECT_EQ(s.MakeUpper(), L"MIXED");
    EXPECT_EQ(s.MakeLower(), L"mixed");
    CString stars(L"**x**");
    // Trimming changes stars itself, so the next call only has the right-hand side left to do.
    EXPECT_EQ(stars.TrimLeft(L'*'), L"x**");
    EXPECT_EQ(stars.TrimRight(L"*"), L"x");
}

TEST(ClasslibString, TokenizeSkipsEmptyTokensAndEndsWithMinusOne) {
    CString list(L";alpha;;beta ;gamma;");
    std::vector<std::wstring> tokens;
    int position = 0;
    // The position, not an empty token, ends the loop. It turns -1 only on the call that finds no
    // further token, so gamma is still collected. Only the delimiters are dropped, which is why
    // "beta " keeps its space.
    for (CString token = list.Tokenize(L";", position); position != -1; token = list.Tokenize(L";", position)) {
        tokens.push_back(token.GetString());
    }
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"alpha", L"beta ", L"gamma"}));
    int fromEnd = 100;
    EXPECT_TRUE(list.Tokenize(L";", fromEnd).IsEmpty());
    EXPECT_EQ(fromEnd, -1);
}

TEST(ClasslibString, CharacterAccessOutsideTheStringThrows) {
    CString s(L"ab");
    EXPECT_EQ(s.GetAt(1), L'b');
    s.SetAt(0, L'x');
    EXPECT_EQ(s, L"xb");
    // The string has length 2, so index 2 is already outside; the terminator cannot be read this
    // way.
    EXPECT_THROW(s.GetAt(2), CInvalidArgException);
    EXPECT_THROW(s.SetAt(-1, L'y'), CInvalidArgException);
    EXPECT_THROW(s[5], CInvalidArgException);
}

TEST(ClasslibString, BufferWritesBecomeTheStringOnRelease) {
    CString s(L"old");
    // The request must cover what is written: 8 characters fit in the 10 asked for. ReleaseBuffer
    // without an argument then finds the new length from the terminator.
    wchar_t* buffer = s.GetBuffer(10);
    std::wcscpy(buffer, L"new text");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"new text");
    EXPECT_EQ(s.GetLength(), 8);

    buffer = s.GetBufferSetLength(3);
    buffer[0] = L'a';
    // An explicit length needs no terminator, so the string is cut to the one character written.
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, L"a");
}

TEST(ClasslibString, ConcatenationAndNarrowText) {
    // The first operand has to be a CString, as two plain literals cannot be added.
    CString s = CString(L"a") + L"b" + L'c';
    s += CString(L"d");
    s += L'e';
    EXPECT_EQ(s, L"abcde");
    EXPECT_EQ(L"<" + s + L">", L"<abcde>");
    // The two bytes c3 a9 become one character, so the result has four characters, not five.
    EXPECT_EQ(CString("caf\xc3\xa9"), L"caf\u00e9") << "narrow text is read as UTF-8";
    EXPECT_EQ(CString(L'-', 3), L"---");
}

struct FormatCase {
    const wchar_t* format;
    const wchar_t* expected;
};

TEST(ClasslibStringFormat, WideRulesForEachConversion) {
    EXPECT_EQ(Formatted(L"%d|%5d|%-4d|%03d", 42, -7, 1, 5), L"42|   -7|1   |005");
    EXPECT_EQ(Formatted(L"%u %x %X %o %#x", 4000000000u, 255, 255, 8, 16), L"4000000000 ff FF 10 0x10");
    EXPECT_EQ(Formatted(L"%ld %lld %I64d", 7, 9000000000LL, -9000000000LL), L"7 9000000000 -9000000000");
    EXPECT_EQ(Formatted(L"%f %.2f %g %e %lf", 1.5, 2.346, 0.0001, 1e10, 3.25),
              L"1.500000 2.35 0.0001 1.000000e+10 3.250000");
    EXPECT_EQ(Formatted(L"%s and %ls", L"wide", L"also wide"), L"wide and also wide") << "%s is wide";
    // %s takes wide text here, while %hs and %S take narrow text; mixing them up would misread the
    // argument.
    EXPECT_EQ(Formatted(L"%hs %S", "narrow", "also"), L"narrow also");
    EXPECT_EQ(Formatted(L"[%6s][%-6s][%.2s]", L"ab", L"ab", L"abcdef"), L"[    ab][ab    ][ab]");
    EXPECT_EQ(Formatted(L"%c%c%hc", L'x', 0x263A, 'z'), L"x\u263Az");
    EXPECT_EQ(Formatted(L"100%% sure"), L"100% sure");
    // Each star takes an int from the arguments before the value itself: width 5 for 42, then
    // precision 1 for 2.25. That value is an exact tie and goes to the even digit, 2.2.
    EXPECT_EQ(Formatted(L"%*d|%.*f", 5, 42, 1, 2.25), L"   42|2.2");
    EXPECT_EQ(Formatted(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
}

TEST(ClasslibStringFormat, ConversionsItDoesNotAcceptStayText) {
    int written = 0;
    EXPECT_EQ(Formatted(L"a%nb", &written), L"a%nb") << "%n never writes through an argument";
    EXPECT_EQ(written, 0);
    // A rejected conversion is copied as it stands, and the 5 passed along is not used.
    EXPECT_EQ(Formatted(L"%1$d and %q", 5), L"%1$d and %q");
    EXPECT_EQ(Formatted(L"trailing %"), L"trailing %");
}

TEST(ClasslibStringFormat, ResultsGrowBeyondAnyFixedBuffer) {
    std::wstring longText(100000, L'w');
    CString s;
    s.Format(L"<%s>|%d", longText.c_str(), 12);
    // The five extra characters are the two angle brackets, the bar and the two digits of 12.
    EXPECT_EQ(s.GetLength(), 100000 + 5);
    EXPECT_EQ(s.Right(4), L">|12");
    s.Format(L"%5000d", 1);
    EXPECT_EQ(s.GetLength(), 5000);
    s.Format(L"%999999999d", 1);
    EXPECT_EQ(s, L"%999999999d") << "an absurd width is refused, not allocated";
}

TEST(ClasslibStringFormat, AppendFormatKeepsWhatWasThereAndArgumentsMayBeTheString) {
    CString s(L"count");
    s.AppendFormat(L"=%d", 3);
    EXPECT_EQ(s, L"count=3");
    // The argument points into the string being replaced, so Format must finish the new text
    // before it gives up the old one.
    s.Format(L"[%s]", s.GetString());
    EXPECT_EQ(s, L"[count=3]");
}

TEST(ClasslibStringLoad, TextsComeFromTheCurrentResourceModule) {
    // Each line of the table holds an id, a tab and the text.
    ScopedResourceModule resources("26000\tKorvath\n32000\t%d files in %s\n");
    ASSERT_NE(resources.Module(), nullptr);
    CString caption;
    EXPECT_TRUE(caption.LoadString(26000));
    EXPECT_EQ(caption, L"Korvath");
    CString missing(L"previous");
    EXPECT_FALSE(missing.LoadString(12345));
    // A failed load clears the string, so callers cannot count on the earlier text as a fallback.
    EXPECT_TRUE(missing.IsEmpty());
}

TEST(ClasslibStringLoad, LongTextsLoadWhole) {
    // The length is well above common fixed buffer sizes, so a truncated load would show in the
    // count.
    std::string text(5000, 'q');
    ScopedResourceModule resources("500\t" + text + "\n");
    CString loaded;
    ASSERT_TRUE(loaded.LoadString(500));
    EXPECT_EQ(loaded.GetLength(), 5000);
}

TEST(ClasslibStringLoad, WithoutResourceModuleNothingLoads) {
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(nullptr);
    CString text;
    EXPECT_FALSE(text.LoadString(26000));
    // The handle is shared by the whole process; leaving it null would make later loads fail.
    AfxSetResourceHandle(previous);
}

} // namespace
