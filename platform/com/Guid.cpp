// Text form and hashing of GUIDs.
#include "platform/com/Guid.h"

#include <cstdio>

namespace korvath::com {

bool GuidFromString(std::string_view text, GUID& out) { return detail::ParseGuid(text, out); }
bool GuidFromString(std::wstring_view text, GUID& out) { return detail::ParseGuid(text, out); }
bool GuidFromString(std::u16string_view text, GUID& out) { return detail::ParseGuid(text, out); }

std::string GuidToString(REFGUID g) {
    // The text has 38 characters: 32 digits, 4 dashes and 2 braces. The 39th place takes the
    // terminating null that snprintf writes.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                  static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return std::string(text, 38);
}

std::wstring GuidToWString(REFGUID g) {
    const std::string narrow = GuidToString(g);
    // The text is pure ASCII, so widening it character by character is exact.
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace korvath::com

std::size_t std::hash<GUID>::operator()(const GUID& g) const noexcept {
    // FNV-1a over the bytes of the value, field by field so padding never enters.
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Takes the low byte first by shifting, so the hash does not depend on the machine's byte
    // order: 0x1234 over 2 bytes feeds 0x34, then 0x12.
    auto mix = [&h](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            h ^= (value >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ull;
        }
    };
    mix(g.Data1, 4);
    mix(g.Data2, 2);
    mix(g.Data3, 2);
    for (BYTE b : g.Data4) mix(b, 1);
    // Where size_t has 32 bits, only the low half of the hash remains.
    return static_cast<std::size_t>(h);
}
