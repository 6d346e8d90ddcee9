// BSTR, the COM string: UTF-16 code units preceded by their byte length (a 32-bit value just
// before the first unit) and followed by a null unit. A null BSTR stands for the empty string.
// Also the conversions between the add-in's wide strings (wchar_t, UTF-32 here) and UTF-16.
#pragma once

#include "platform/com/ComTypes.h"

#include <string>
#include <string_view>

/// A new BSTR holding the null-terminated text; null for a null argument or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);
/// The same from a wide string: code points above U+FFFF become surrogate pairs.
BSTR SysAllocString(const wchar_t* text);
/// A new BSTR of length units copied from text (embedded nulls kept); with a null text the
/// units are zero. Null when memory runs out.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
/// From length wide characters; the result may be longer in UTF-16 units.
BSTR SysAllocStringLen(const wchar_t* text, UINT length);
/// Replaces *target by a copy of text (which may be *target itself). FALSE, with *target kept,
/// for a null target or when memory runs out; a null text leaves a null BSTR.
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocString(BSTR* target, const wchar_t* text);
/// Frees a BSTR; null is allowed.
void SysFreeString(BSTR text);
/// Length in UTF-16 units (0 for null).
UINT SysStringLen(BSTR text);
/// Length in bytes, without the terminating null (0 for null).
UINT SysStringByteLen(BSTR text);

namespace korvath::com {

/// UTF-32 to UTF-16. A value that is no Unicode scalar (a surrogate, above U+10FFFF, negative)
/// becomes U+FFFD.
std::u16string Utf16FromWide(std::wstring_view text);
/// UTF-16 to UTF-32. An unpaired surrogate becomes U+FFFD.
std::wstring WideFromUtf16(std::u16string_view text);
/// The BSTR's whole content (embedded nulls kept) as a wide string; empty for null.
std::wstring BstrToWString(BSTR text);
/// A new BSTR from a wide string view (embedded nulls kept); null when memory runs out.
BSTR AllocBstr(std::wstring_view text);

}  // namespace korvath::com
