// BSTR allocation and lengths, UTF-16 conversions, and the CComBSTR wrapper.
#include "platform/com/CComBSTR.h"

#include <gtest/gtest.h>

#include <string>

using korvath::com::BstrToWString;
using korvath::com::Utf16FromWide;
using korvath::com::WideFromUtf16;

namespace {

// Checks the raw BSTR functions first and then the CComBSTR wrapper built around them. The raw
// tests allocate, inspect and free by hand, so each string must be released exactly once, while
// the wrapper tests look at who owns the pointer after a copy, move, detach or attach. Null and
// empty strings, embedded nulls and characters above U+FFFF recur because they are where length,
// termination and conversion differ. The tests share no state and can run in any order.
TEST(Bstr, NullAndEmptyHaveLengthZero) {
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(static_cast<const OLECHAR*>(nullptr)), nullptr);
    SysFreeString(nullptr);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], u'\0');
    EXPECT_EQ(BstrToWString(empty), L"");
    SysFreeString(empty);
}

// The length is a stored count and not a search for a terminator: three units of two bytes make
// six bytes, and a further null follows at index 3.
TEST(Bstr, LengthCountsUnitsAndKeepsEmbeddedNulls) {
    const OLECHAR units[] = {u'a', u'\0', u'b'};
    BSTR text = SysAllocStringLen(units, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 6u);
    EXPECT_EQ(text[3], u'\0');
    // The expected string needs its explicit 3, or it would end at the embedded null.
    EXPECT_EQ(BstrToWString(text), std::wstring(L"a\0b", 3));
    SysFreeString(text);

    // A null source with a length asks for a zero-filled string; the loop runs through index 4 to
    // cover the terminator too.
    BSTR zeroed = SysAllocStringLen(static_cast<const OLECHAR*>(nullptr), 4);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(SysStringLen(zeroed), 4u);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(zeroed[i], u'\0');
    SysFreeString(zeroed);
}

TEST(Bstr, WideTextBecomesSurrogatePairsAndComesBack) {
    // U+1D11E (musical G clef) and U+1F600 lie above the basic plane.
    const std::wstring wide = L"G\U0001D11E-\u00E9-\U0001F600";
    BSTR text = SysAllocString(wide.c_str());
    ASSERT_NE(text, nullptr);
    // Six characters, two of which need a surrogate pair, make eight units.
    EXPECT_EQ(SysStringLen(text), 8u);
    // 0x1D11E less 0x10000 is 0xD11E. Its upper bits, 0x34, give 0xD834 and its lower ten bits,
    // 0x11E, give 0xDD1E.
    EXPECT_EQ(text[1], 0xD834);
    EXPECT_EQ(text[2], 0xDD1E);
    EXPECT_EQ(BstrToWString(text), wide);
    SysFreeString(text);

    // The count is in wide characters, not in UTF-16 units: two go in and three units come out.
    BSTR counted = SysAllocStringLen(wide.c_str(), 2);
    EXPECT_EQ(SysStringLen(counted), 3u);
    EXPECT_EQ(BstrToWString(counted), L"G\U0001D11E");
    SysFreeString(counted);
}

TEST(Bstr, InvalidCodeUnitsBecomeReplacementCharacters) {
    struct Case {
        std::u16string utf16;
        std::wstring wide;
    };
    const Case fromUtf16[] = {
        {std::u16string(1, char16_t(0xD834)), L"\uFFFD"},                      // high alone at the end
        {std::u16string{char16_t(0xD834), u'x'}, L"\uFFFDx"},                  // high before a non-low
        {std::u16string{char16_t(0xDD1E), char16_t(0xD834)}, L"\uFFFD\uFFFD"},  // reversed pair
    };
    for (const Case& c : fromUtf16) EXPECT_EQ(WideFromUtf16(c.utf16), c.wide);

    // A surrogate value, a value just past U+10FFFF and -1 each yield one replacement, and the
    // valid 'k' after them is still converted.
    const std::wstring badWide{wchar_t(0xD800), wchar_t(0x110000), wchar_t(-1), L'k'};
    EXPECT_EQ(Utf16FromWide(badWide), (std::u16string{0xFFFD, 0xFFFD, 0xFFFD, u'k'}));
}

TEST(Bstr, ReallocationMayCopyFromItself) {
    BSTR text = SysAllocString(u"abcdef");
    // The source lies inside the string being replaced, so its text has to be taken before the old
    // storage is given up.
    ASSERT_TRUE(SysReAllocString(&text, text + 2));
    EXPECT_EQ(BstrToWString(text), L"cdef");
    ASSERT_TRUE(SysReAllocString(&text, L"\U0001F600"));
    EXPECT_EQ(SysStringLen(text), 2u);
    // Null text is a valid request that leaves a null BSTR, whereas a null address for the BSTR
    // itself fails.
    ASSERT_TRUE(SysReAllocString(&text, static_cast<const OLECHAR*>(nullptr)));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

// A copy has its own buffer and a move empties its source. Detach and Attach pass one buffer along
// unchanged, which the pointer comparison shows.
TEST(CComBSTRWrapper, OwnsCopiesAndHandsOver) {
    CComBSTR a(L"feature");
    CComBSTR b = a;
    EXPECT_NE(a.m_str, b.m_str);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == L"feature");

    CComBSTR moved = std::move(b);
    EXPECT_EQ(b.m_str, nullptr);
    EXPECT_TRUE(moved == L"feature");

    BSTR owned = moved.Detach();
    EXPECT_EQ(moved.m_str, nullptr);
    CComBSTR adopted;
    adopted.Attach(owned);
    EXPECT_EQ(adopted.m_str, owned);

    BSTR copy = nullptr;
    // CopyTo allocates a string that the caller must free, apart from the one adopted still owns.
    ASSERT_EQ(adopted.CopyTo(&copy), S_OK);
    EXPECT_NE(copy, owned);
    EXPECT_EQ(BstrToWString(copy), L"feature");
    SysFreeString(copy);
    EXPECT_EQ(adopted.CopyTo(nullptr), E_POINTER);
}

// A callee that fills an out parameter, as host calls do.
void ProduceName(BSTR* name) { *name = SysAllocString(L"Boss-Extrude1"); }

// The callee overwrites the pointer without looking at it, so taking the address has to free the
// held text first. The second call repeats this with text that came from a callee.
TEST(CComBSTRWrapper, AddressForOutParameterFreesWhatWasHeld) {
    CComBSTR name(L"old value that must not leak");
    ProduceName(&name);
    EXPECT_EQ(name.ToWString(), L"Boss-Extrude1");
    ProduceName(&name);
    EXPECT_EQ(name.Length(), 13u);
}

TEST(CComBSTRWrapper, AssignmentFromItsOwnTextAndEquality) {
    CComBSTR text(L"abc");
    // The wrapper is handed its own buffer as the new text and must copy it before freeing it.
    text = static_cast<const OLECHAR*>(text.m_str);
    EXPECT_TRUE(text == L"abc");
    text = text;
    EXPECT_TRUE(text == L"abc");

    CComBSTR none;
    EXPECT_TRUE(!none);
    EXPECT_TRUE(none == nullptr);
    // A null string and an allocated empty one compare equal, in either form.
    EXPECT_TRUE(none == L"");
    EXPECT_TRUE(none == CComBSTR(L""));
    EXPECT_FALSE(text == CComBSTR(L"abd"));
    // A common prefix is not enough: the lengths must match as well.
    EXPECT_FALSE(text == CComBSTR(L"ab"));
    text = std::wstring(L"\U0001D11E");
    EXPECT_EQ(text.Length(), 2u);
    EXPECT_EQ(text.ToWString(), L"\U0001D11E");
}

}  // namespace
