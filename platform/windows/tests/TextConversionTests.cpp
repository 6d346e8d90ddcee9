// UTF-8 <-> wide conversions, including malformed input.
#include "platform/windows/TextConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using winplatform::Utf8ToWide;
using winplatform::Utf8ToWideStrict;
using winplatform::WideToUtf8;

TEST(WindowsTextConversion, ValidTextRoundTrips) {
    const std::wstring text = L"Zanthera 2020 \u00e9\u4e2d\U0001F600";
    EXPECT_EQ(WideToUtf8(text), "Zanthera 2020 \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWideStrict(WideToUtf8(text)), text);
    EXPECT_EQ(winplatform::Utf16Length(text), 18u);
}

TEST(WindowsTextConversion, MalformedUtf8IsReplacedOrRefused) {
    struct Case {
        std::string utf8;
        std::wstring lenient;
    };
    const std::vector<Case> cases = {
        {"a\xff" "b", L"a\uFFFDb"},
        {"\xc0\xaf", L"\uFFFD\uFFFD"},         // overlong slash
        {"\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xf4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"end\xe4\xb8", L"end\uFFFD\uFFFD"},   // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.lenient);
        EXPECT_EQ(Utf8ToWideStrict(c.utf8), std::nullopt);
    }
}

TEST(WindowsTextConversion, InvalidWideCharactersBecomeReplacement) {
    const std::wstring text = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b'};
    EXPECT_FALSE(winplatform::IsValidUnicode(text));
    EXPECT_EQ(WideToUtf8(text), "a\xef\xbf\xbd\xef\xbf\xbd" "b");
    EXPECT_TRUE(winplatform::IsValidUnicode(L"fine \U0001F600"));
}

} // namespace
