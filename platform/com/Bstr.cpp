// BSTR allocation and the UTF-16 / UTF-32 conversions.
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

using LengthPrefix = std::uint32_t;

// Keeps the byte count, its prefix and the terminator inside a 32-bit size, as on Windows.
constexpr std::size_t kMaxUnits = (0x7FFFFFFFu - sizeof(LengthPrefix) - sizeof(OLECHAR)) / sizeof(OLECHAR);

// Fits in a single UTF-16 unit, so both conversions can push it with a plain cast.
constexpr char32_t kReplacement = 0xFFFD;

// Valid only for a non-null pointer made by Allocate, since it reads the bytes just before the
// text. Callers test for null first.
LengthPrefix* PrefixOf(BSTR text) {
    return reinterpret_cast<LengthPrefix*>(reinterpret_cast<char*>(text) - sizeof(LengthPrefix));
}

std::size_t UnitLength(const OLECHAR* text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

std::size_t WideLength(const wchar_t* text) {
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Builds prefix, units and terminator in one block and returns the address of the first unit.
// Three units give 6 bytes of text in a block of 4 + 6 + 2 = 12, a prefix of 6 and a pointer 4
// bytes in.
BSTR Allocate(const OLECHAR* units, std::size_t length) {
    // Must come before the multiplication, so that the byte count can't overflow or outgrow the
    // prefix.
    if (length > kMaxUnits) return nullptr;
    const std::size_t bytes = length * sizeof(OLECHAR);
    void* block = std::malloc(sizeof(LengthPrefix) + bytes + sizeof(OLECHAR));
    if (block == nullptr) return nullptr;
    *static_cast<LengthPrefix*>(block) = static_cast<LengthPrefix>(bytes);
    BSTR text = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(LengthPrefix));
    if (units != nullptr)
        std::memcpy(text, units, bytes);
    else
        std::memset(text, 0, bytes);
    // Not counted in the prefix, so lengths leave it out.
    text[length] = 0;
    return text;
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    return Allocate(text, UnitLength(text));
}

BSTR SysAllocString(const wchar_t* text) {
    if (text == nullptr) return nullptr;
    return korvath::com::AllocBstr(std::wstring_view(text, WideLength(text)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) { return Allocate(text, length); }

BSTR SysAllocStringLen(const wchar_t* text, UINT length) {
    // Handled apart because a view can't be built on null with a nonzero length. Here length
    // counts UTF-16 units directly.
    if (text == nullptr) return Allocate(nullptr, length);
    return korvath::com::AllocBstr(std::wstring_view(text, length));
}

INT SysReAllocString(BSTR* target, const OLECHAR* text) {
    if (target == nullptr) return FALSE;
    BSTR replacement = nullptr;
    if (text != nullptr) {
        // Copy before freeing: text may point into *target.
        replacement = SysAllocString(text);
        if (replacement == nullptr) return FALSE;
    }
    SysFreeString(*target);
    *target = replacement;
    return TRUE;
}

INT SysReAllocString(BSTR* target, const wchar_t* text) {
    if (target == nullptr) return FALSE;
    BSTR replacement = nullptr;
    if (text != nullptr) {
        replacement = SysAllocString(text);
        if (replacement == nullptr) return FALSE;
    }
    SysFreeString(*target);
    *target = replacement;
    return TRUE;
}

void SysFreeString(BSTR text) {
    // The block starts at the prefix, so that address, not text, must go to free.
    if (text != nullptr) std::free(PrefixOf(text));
}

UINT SysStringLen(BSTR text) {
    // Reads the stored byte count instead of scanning, so embedded nulls count: a prefix of 6
    // gives 3.
    return text == nullptr ? 0 : static_cast<UINT>(*PrefixOf(text) / sizeof(OLECHAR));
}

UINT SysStringByteLen(BSTR text) { return text == nullptr ? 0 : static_cast<UINT>(*PrefixOf(text)); }

namespace korvath::com {

std::u16string Utf16FromWide(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // wchar_t may be signed: go through its unsigned value so negatives are caught below.
        const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
        if (code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code)) {
            out.push_back(static_cast<char16_t>(kReplacement));
        } else if (code >= 0x10000) {
            // U+1F600 leaves v = 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
            // 0x200, give 0xDE00.
            const std::uint32_t v = code - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::wstring WideFromUtf16(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t u = text[i];
        // The bounds test must precede the look at the next unit, as a high surrogate may end the
        // text.
        if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Advancing i consumes the low half; otherwise the next round would replace it as
            // unpaired.
            const char32_t low = text[++i];
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            // Only this unit is replaced; the one after it is still read normally.
            out.push_back(static_cast<wchar_t>(kReplacement));
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

std::wstring BstrToWString(BSTR text) {
    if (text == nullptr) return {};
    return WideFromUtf16(std::u16string_view(text, SysStringLen(text)));
}

BSTR AllocBstr(std::wstring_view text) {
    const std::u16string units = Utf16FromWide(text);
    // data() is non-null even for an empty string, so an empty view yields an allocated BSTR of
    // length 0, not null.
    return Allocate(units.data(), units.size());
}

}  // namespace korvath::com
