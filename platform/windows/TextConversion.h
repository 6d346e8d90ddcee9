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

/// Decodes a file name (bytes on this platform) without loss: a byte that is no part of valid
/// UTF-8 becomes the private-use character U+F700 + byte, which passes through UTF-16 and
/// BSTRs unchanged and which WideToFileName turns back into that byte. A name that holds one
/// of U+F780..U+F7FF itself has those bytes escaped too, so every name comes back as it was.
std::wstring FileNameToWide(std::string_view bytes);

/// Encodes a wide file name as FileNameToWide made it: U+F780..U+F7FF become the bytes
/// 0x80..0xFF, every other character is UTF-8 (U+FFFD for one that is no Unicode scalar value).
std::string WideToFileName(std::wstring_view wide);

/// True when every character is a Unicode scalar value (no surrogate, nothing above U+10FFFF).
bool IsValidUnicode(std::wstring_view wide);

/// Number of UTF-16 code units the text takes (characters above U+FFFF take two).
std::size_t Utf16Length(std::wstring_view wide);

} // namespace winplatform
