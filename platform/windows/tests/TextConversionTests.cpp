// UTF-8 <-> wide conversions, including malformed input.
#include "platform/windows/TextConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using winplatform::Utf8ToWide;
using winplatform::Utf8ToWideStrict;
using winplatform::WideToUtf8;

// Checks the conversions between UTF-8 and wide text and the separate pair for file names. The
// lenient text conversion puts U+FFFD in place of what it cannot decode, and the strict one
// returns nullopt. The file-name pair may lose nothing, so it keeps an undecodable byte as 0xF700
// plus its value and turns it back into that byte on the way out.
TEST(WindowsTextConversion, ValidTextRoundTrips) {
    const std::wstring text = L"Zanthera 2020 \u00e9\u4e2d\U0001F600";
    EXPECT_EQ(WideToUtf8(text), "Zanthera 2020 \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWideStrict(WideToUtf8(text)), text);
    // The text has 17 characters, and the last lies above U+FFFF and takes two UTF-16 units, hence
    // 18.
    EXPECT_EQ(winplatform::Utf16Length(text), 18u);
}

TEST(WindowsTextConversion, MalformedUtf8IsReplacedOrRefused) {
    struct Case {
        std::string utf8;
        std::wstring lenient;
    };
    // Each refused byte gives its own U+FFFD, so the three bytes of the encoded surrogate become
    // three.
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
    // A lone surrogate and a value just above U+10FFFF each become the three bytes EF BF BD.
    const std::wstring text = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b'};
    EXPECT_FALSE(winplatform::IsValidUnicode(text));
    EXPECT_EQ(WideToUtf8(text), "a\xef\xbf\xbd\xef\xbf\xbd" "b");
    EXPECT_TRUE(winplatform::IsValidUnicode(L"fine \U0001F600"));
}

TEST(WindowsTextConversion, FileNamesComeBackByteForByte) {
    using winplatform::FileNameToWide;
    using winplatform::WideToFileName;
    struct Case {
        std::string bytes;
        std::wstring wide;
    };
    // EF 9E 80 is valid UTF-8 for U+F780, but kept as that character it would return as the single
    // byte 80. Its three bytes are therefore escaped one by one.
    const std::vector<Case> cases = {
        {"d\xc3\xafr/\xc3\xbcn\xc3\xaf.step", L"d\u00efr/\u00fcn\u00ef.step"},  // valid UTF-8 decodes as text
        {"a\xff" "b", L"a\uF7FFb"},                                            // a stray byte is kept
        {"\xc3(", L"\uF7C3("},                                                // a sequence cut short
        {"\xed\xa0\x80", L"\uF7ED\uF7A0\uF780"},                              // an encoded surrogate
        {"\xef\x9e\x80", L"\uF7EF\uF79E\uF780"},                              // an escape character itself
        {"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileNameToWide(c.bytes), c.wide);
        EXPECT_EQ(WideToFileName(FileNameToWide(c.bytes)), c.bytes);
    }
    // Every byte pair, valid or not, survives the way there and back.
    for (int first = 0; first < 256; ++first) {
        // The step picks five second bytes, 80, 9F, BE, DD and FC, for each of the 256 first
        // bytes.
        for (int second = 0x80; second < 256; second += 0x1F) {
            const std::string bytes = {static_cast<char>(first), static_cast<char>(second), 'x'};
            ASSERT_EQ(WideToFileName(FileNameToWide(bytes)), bytes) << first << " " << second;
        }
    }
}

} // namespace
