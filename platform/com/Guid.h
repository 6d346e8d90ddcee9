// 128-bit identifiers of interfaces and classes: the GUID value, its "{XXXXXXXX-XXXX-XXXX-XXXX-
// XXXXXXXXXXXX}" text form, comparison and hashing, and the one place where an interface or a
// class declares its identifier (KORVATH_DECLARE_IID / KORVATH_DECLARE_CLSID) so that uuidof<T>()
// and the smart pointers find it.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
    /// Field-by-field order, so GUIDs can key ordered containers.
    friend constexpr bool operator<(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
        return false;
    }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

inline constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace korvath::com {

namespace detail {

template <class Char>
constexpr int HexDigit(Char c) {
    if (c >= Char('0') && c <= Char('9')) return static_cast<int>(c - Char('0'));
    if (c >= Char('a') && c <= Char('f')) return static_cast<int>(c - Char('a')) + 10;
    if (c >= Char('A') && c <= Char('F')) return static_cast<int>(c - Char('A')) + 10;
    return -1;
}

/// Parses exactly "{8-4-4-4-12}" hex digits; no spaces, no missing braces.
template <class Char>
constexpr bool ParseGuid(std::basic_string_view<Char> text, GUID& out) {
    constexpr std::size_t kLength = 38;
    if (text.size() != kLength || text.front() != Char('{') || text.back() != Char('}'))
        return false;
    // Offsets of the 32 hex digits inside the braces, in the order they fill the value.
    unsigned char nibbles[32] = {};
    std::size_t n = 0;
    for (std::size_t i = 1; i + 1 < kLength; ++i) {
        const bool dashPosition = (i == 9 || i == 14 || i == 19 || i == 24);
        if (dashPosition) {
            if (text[i] != Char('-')) return false;
            continue;
        }
        const int digit = HexDigit(text[i]);
        if (digit < 0) return false;
        nibbles[n++] = static_cast<unsigned char>(digit);
    }
    auto take = [&](std::size_t first, std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value = (value << 4) | nibbles[first + i];
        return value;
    };
    GUID g;
    g.Data1 = take(0, 8);
    g.Data2 = static_cast<WORD>(take(8, 4));
    g.Data3 = static_cast<WORD>(take(12, 4));
    for (std::size_t i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(take(16 + 2 * i, 2));
    out = g;
    return true;
}

/// Compile-time parse of an identifier literal; a malformed literal does not compile.
template <std::size_t N>
consteval GUID GuidLiteral(const char (&text)[N]) {
    GUID g;
    if (!ParseGuid(std::string_view(text, N - 1), g))
        throw "malformed identifier literal: expected {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    return g;
}

template <class T, class = void>
struct HasDeclaredUuid : std::false_type {};
template <class T>
struct HasDeclaredUuid<T, std::void_t<typename T::KorvathUuidOwner>>
    : std::is_same<typename T::KorvathUuidOwner, T> {};

template <class T, class = void>
struct HasDeclaredBase : std::false_type {};
template <class T>
struct HasDeclaredBase<T, std::void_t<typename T::KorvathInterfaceBase>> : std::true_type {};

}  // namespace detail

/// Parses the "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" form (hex digits of either case).
/// Returns false and leaves out unchanged for any other text.
bool GuidFromString(std::string_view text, GUID& out);
bool GuidFromString(std::wstring_view text, GUID& out);
bool GuidFromString(std::u16string_view text, GUID& out);

/// The braced upper-case text form.
std::string GuidToString(REFGUID guid);
std::wstring GuidToWString(REFGUID guid);

/// The identifier an interface or class declared with KORVATH_DECLARE_IID or KORVATH_DECLARE_CLSID.
/// A type that inherits an identifier without declaring its own does not compile here.
template <class T>
constexpr const GUID& uuidof() {
    using Type = std::remove_cv_t<T>;
    static_assert(detail::HasDeclaredUuid<Type>::value,
                  "this type declares no identifier of its own (KORVATH_DECLARE_IID/CLSID)");
    return Type::kKorvathUuid;
}

/// True when an object offering interface T must also answer the identifier iid, because T is
/// that interface or derives from it.
template <class T>
constexpr bool InterfaceChainContains(REFIID iid) {
    if (iid == uuidof<T>()) return true;
    if constexpr (detail::HasDeclaredBase<T>::value) {
        using Base = typename T::KorvathInterfaceBase;
        static_assert(std::is_base_of_v<Base, T>, "the declared base is not a base of the interface");
        if constexpr (!std::is_same_v<Base, T>) return InterfaceChainContains<Base>(iid);
    }
    return false;
}

}  // namespace korvath::com

/// Inside an interface body: declares its identifier and the interface it derives from (the
/// interface itself for the root, IUnknown). Example:
///   struct ITraxel : IUnknown { KORVATH_DECLARE_IID(ITraxel, IUnknown, "{F3934BBB-...}"); ... };
#define KORVATH_DECLARE_IID(Self, Base, text)                                              \
    using KorvathUuidOwner = Self;                                                         \
    using KorvathInterfaceBase = Base;                                                     \
    static constexpr ::GUID kKorvathUuid = ::korvath::com::detail::GuidLiteral(text)

/// Inside a class body (a coclass tag or an implementation class): declares its class identifier.
#define KORVATH_DECLARE_CLSID(Self, text)                                                  \
    using KorvathUuidOwner = Self;                                                         \
    static constexpr ::GUID kKorvathUuid = ::korvath::com::detail::GuidLiteral(text)

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept;
};
