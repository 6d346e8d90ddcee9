// printf-style formatting over wide strings with the run-time library rules the system's
// texts were written for: %s and %c are wide in a wide format, %hs/%S narrow; "l" is a
// 32-bit integer as in Windows, "ll"/"I64" 64-bit. The engine formats one conversion at a
// time into a growing string, so no result is ever cut or written past a buffer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace classlib::detail {

/// What an argument is (or what a conversion consumes).
enum class ArgKind : unsigned char { SignedInt, UnsignedInt, Char, Float, WideString, NarrowString, Pointer };

/// One argument of a formatting call, already taken from its typed or variadic source.
struct FormatArg {
    ArgKind kind = ArgKind::SignedInt;
    long long integer = 0;  ///< SignedInt, UnsignedInt (bit pattern) and Char
    long double real = 0;
    const wchar_t* wide = nullptr;
    const char* narrow = nullptr;
    std::size_t length = std::wstring_view::npos;  ///< npos: the string ends at its terminator
    const void* pointer = nullptr;
};

/// Appends the format with arguments read from a C variadic list. A conversion the engine
/// does not accept (such as %n) is copied literally and consumes nothing.
void AppendFormatV(std::wstring& out, const wchar_t* format, va_list args);

/// Appends the format with typed arguments. Refuses (returns false, out untouched) when a
/// conversion is invalid or the arguments do not match the conversions in number or kind.
bool AppendFormatChecked(std::wstring& out, std::wstring_view format, const FormatArg* args,
                         std::size_t argCount);

template <class T>
inline constexpr bool kUnsupportedFormatArg = false;

/// Describes a typed argument for the checked formatter.
template <class T>
FormatArg MakeFormatArg(const T& value) {
    using U = std::remove_cvref_t<T>;
    FormatArg arg;
    if constexpr (std::is_same_v<U, bool>) {
        arg.kind = ArgKind::UnsignedInt;
        arg.integer = value ? 1 : 0;
    } else if constexpr (std::is_same_v<U, wchar_t> || std::is_same_v<U, char> ||
                         std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
        arg.kind = ArgKind::Char;
        arg.integer = static_cast<long long>(value);
    } else if constexpr (std::is_enum_v<U>) {
        arg.kind = std::is_signed_v<std::underlying_type_t<U>> ? ArgKind::SignedInt : ArgKind::UnsignedInt;
        arg.integer = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<U>) {
        arg.kind = std::is_signed_v<U> ? ArgKind::SignedInt : ArgKind::UnsignedInt;
        arg.integer = static_cast<long long>(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        arg.kind = ArgKind::Float;
        arg.real = static_cast<long double>(value);
    } else if constexpr (std::is_same_v<U, std::wstring> || std::is_same_v<U, std::wstring_view>) {
        arg.kind = ArgKind::WideString;
        arg.wide = value.data();
        arg.length = value.size();
    } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
        arg.kind = ArgKind::NarrowString;
        arg.narrow = value.data();
        arg.length = value.size();
    } else if constexpr (std::is_convertible_v<const U&, const wchar_t*>) {
        arg.kind = ArgKind::WideString;
        arg.wide = static_cast<const wchar_t*>(value);
    } else if constexpr (std::is_convertible_v<const U&, const char*>) {
        arg.kind = ArgKind::NarrowString;
        arg.narrow = static_cast<const char*>(value);
    } else if constexpr (std::is_pointer_v<U>) {
        arg.kind = ArgKind::Pointer;
        arg.pointer = static_cast<const void*>(value);
    } else {
        static_assert(kUnsupportedFormatArg<U>, "this argument type cannot be formatted");
    }
    return arg;
}

} // namespace classlib::detail
