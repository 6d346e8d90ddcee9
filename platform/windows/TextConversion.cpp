// UTF-8 <-> wide text conversions.
#include "platform/windows/TextConversion.h"

#include <cstdint>

namespace winplatform {
namespace {

// Converts between UTF-8 bytes and wide strings that hold one code point per character. DecodeOne
// and AppendUtf8 do the work for a single character, and the public functions loop over them,
// differing in what they do with malformed input: replace it, refuse it, or escape it so that a
// file name can be restored byte for byte.
constexpr char32_t kReplacement = 0xFFFD;
/// U+F780..U+F7FF (private use) stand for the bytes 0x80..0xFF of a file name that are no part
/// of valid UTF-8 (ASCII bytes always are). Unlike lone surrogates they survive UTF-16 and BSTRs.
constexpr char32_t kEscapedByteBase = 0xF700;

bool IsEscapedByte(char32_t c) { return c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF; }

// A negative wchar_t becomes a huge value in the cast to char32_t, so the upper limit rejects it
// too.
bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

/// Decodes one character at `pos`; on a malformed sequence answers nothing and consumes one byte.
std::optional<char32_t> DecodeOne(std::string_view s, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // The lead byte tells how many bytes follow and gives the top bits. For C3 A9, c starts as 3
    // and the loop makes it (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a character.
        ++pos;
        return std::nullopt;
    }
    // pos + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // text is malformed.
    if (pos + extra >= s.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Consumes only the lead, so the byte that broke the sequence is decoded afresh: C3 41
            // gives one failure and then 'A'.
            ++pos;
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and values above
    // U+10FFFF.
    if (c < minimum || !IsScalarValue(c)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Also bounds c for the branches below, so four bytes are enough. U+20AC, for example, takes
    // the three-byte branch and gives E2 82 AC.
    if (!IsScalarValue(c)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = DecodeOne(utf8, pos);
        // DecodeOne moves pos by at least one byte even on failure, so the loop ends.
        out.push_back(static_cast<wchar_t>(c ? *c : kReplacement));
    }
    return out;
}

std::optional<std::wstring> Utf8ToWideStrict(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = DecodeOne(utf8, pos);
        // Tests for a failed decode, not for U+FFFD, so a text that properly contains that
        // character is accepted.
        if (!c) return std::nullopt;
        out.push_back(static_cast<wchar_t>(*c));
    }
    return out;
}

std::string WideToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t w : wide) AppendUtf8(out, static_cast<char32_t>(w));
    return out;
}

std::wstring FileNameToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        const auto c = DecodeOne(bytes, pos);
        if (c && !IsEscapedByte(*c)) {
            out.push_back(static_cast<wchar_t>(*c));
        } else {
            // A name that holds an escape character itself is escaped byte by byte, so that
            // WideToFileName gives every name back as it was.
            pos = start + 1;
            // Only bytes from 0x80 up get here, so the result stays within U+F780..U+F7FF. A lone
            // E9 becomes U+F7E9. The name's own U+F780 (EF 9E 80) becomes U+F7EF, U+F79E, U+F780,
            // as its second and third bytes fail to decode by themselves.
            out.push_back(static_cast<wchar_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[start])));
        }
    }
    return out;
}

std::string WideToFileName(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (const wchar_t w : wide) {
        const auto c = static_cast<char32_t>(w);
        // Must be tested before AppendUtf8, which would write the escape character as three bytes
        // instead of the one it stands for.
        if (IsEscapedByte(c))
            out.push_back(static_cast<char>(c - kEscapedByteBase));
        else
            AppendUtf8(out, c);
    }
    return out;
}

bool IsValidUnicode(std::wstring_view wide) {
    for (const wchar_t w : wide) {
        if (!IsScalarValue(static_cast<char32_t>(w))) return false;
    }
    return true;
}

std::size_t Utf16Length(std::wstring_view wide) {
    std::size_t units = 0;
    // Does not check validity: a lone surrogate counts as one unit.
    for (const wchar_t w : wide) units += static_cast<char32_t>(w) > 0xFFFF ? 2 : 1;
    return units;
}

} // namespace winplatform
