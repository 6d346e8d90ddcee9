// Formatting of texts that are data (string-table entries) with typed arguments: a text
// whose conversions do not match the arguments given is refused instead of reading an
// argument that was never passed.
#pragma once

#include "platform/classlib/CString.h"
#include "platform/classlib/detail/FormatEngine.h"

/// Formats `format` with the arguments under the printf rules of CString::Format. Answers
/// FALSE, leaving the text unformatted in `result`, when a conversion is not accepted (%n,
/// positional or unknown ones) or the conversions do not match the arguments in number or
/// kind (integer, floating point, string, pointer). Integers are taken at the width the
/// conversion names, as a C cast would.
template <class... Args>
BOOL FormatChecked(CString& result, LPCTSTR format, const Args&... args) {
    std::wstring_view text = format != nullptr ? std::wstring_view(format) : std::wstring_view();
    std::wstring formatted;
    bool ok;
    if constexpr (sizeof...(Args) == 0) {
        ok = classlib::detail::AppendFormatChecked(formatted, text, nullptr, 0);
    } else {
        const classlib::detail::FormatArg converted[] = {classlib::detail::MakeFormatArg(args)...};
        ok = classlib::detail::AppendFormatChecked(formatted, text, converted, sizeof...(Args));
    }
    result = ok ? CString(std::wstring_view(formatted)) : CString(text);
    return ok ? TRUE : FALSE;
}

/// Loads string `id` from the current resource module and formats it as FormatChecked does.
/// FALSE with an empty result when the module has no such string.
template <class... Args>
BOOL FormatResourceChecked(CString& result, UINT id, const Args&... args) {
    CString text;
    if (!text.LoadString(id)) {
        result.Empty();
        return FALSE;
    }
    return FormatChecked(result, text, args...);
}
