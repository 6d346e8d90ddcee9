// Conversions between the wide strings of the add-in code (wchar_t, UTF-32 here) and the
// UTF-8 that file names, files and terminal output use on this platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace winplatform {

/// Decodes UTF-8; every malformed byte becomes U+FFFD, so the result is always usable.
std::wstring Utf8ToWide(std::string_view utf8);

/// Decodes UTF-8, or answers nothing when the text is not valid UTF-8 (for stored data).
std::optional<std::wstring> Utf8ToWideStrict(std::string_view utf8);

/// Encodes as UTF-8; a character that is no Unicode scalar value becomes U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

/// True when every character is a Unicode scalar value (no surrogate, nothing above U+10FFFF).
bool IsValidUnicode(std::wstring_view wide);

/// Number of UTF-16 code units the text takes (characters above U+FFFF take two).
std::size_t Utf16Length(std::wstring_view wide);

} // namespace winplatform
