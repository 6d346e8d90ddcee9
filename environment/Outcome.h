// Outcome, a result code with a severity whose Display shows a string-table message in a
// message box styled by the severity, and KVStuffString, which formats a string-table text.
//
// String-table texts are data: they are formatted by the class library's checked formatter,
// so a text whose conversions do not match the arguments given is shown as it stands instead
// of reading arguments that were never passed. The formatted text is cut to the loaded text's
// length plus 100 characters, the room the message always had.
#pragma once

#include "environment/KVSHARUExport.h"
#include "platform/classlib/CString.h"
#include "platform/classlib/CheckedFormat.h"

enum SeverityIndex : int {
    SeverityWarning = 0,        ///< warning icon, OK
    SeverityWarningYesNo = 1,   ///< warning icon, Yes and No
    SeverityInformation = 2,    ///< information icon, OK
    SeverityQuestion = 3,       ///< question icon, Yes and No
};

namespace kvsharu::detail {

/// Text `id` of the current resource module formatted with the arguments, cut to the text's
/// length plus 100 characters. A missing text gives an empty result.
template <class... Args>
CString FormatStringTableText(UINT id, const Args&... args) {
    CString format;
    format.LoadString(id);
    CString formatted;
    FormatChecked(formatted, format, args...);
    const int capacity = format.GetLength() + 100;
    if (formatted.GetLength() > capacity) formatted = formatted.Left(capacity);
    return formatted;
}

} // namespace kvsharu::detail

class KVSHARU_API Outcome {
public:
    Outcome(int code = 0, SeverityIndex severity = SeverityInformation);
    Outcome(const Outcome& other) = default;
    ~Outcome();
    Outcome& operator=(const Outcome& other);

    /// 1 when the code is 0 (success), else 0.
    int Ok() const;

    /// Shows text `textId`, formatted with the arguments, under caption `captionId`, both from
    /// the current resource module; answers the message box's result (IDOK, IDYES or IDNO),
    /// or 0 without a box for a severity outside 0 to 3. The code plays no part.
    template <class... Args>
    UINT Display(UINT textId, UINT captionId, const Args&... args) const {
        return DisplayText(kvsharu::detail::FormatStringTableText(textId, args...), captionId);
    }

    /// Shows an already formatted text as Display does.
    UINT DisplayText(const CString& text, UINT captionId) const;

private:
    SeverityIndex m_severity;
    int m_code;
};

/// Loads text `id` and formats the arguments into `out`, under the rules of Outcome::Display.
template <class... Args>
void KVStuffString(CString& out, UINT id, const Args&... args) {
    out = kvsharu::detail::FormatStringTableText(id, args...);
}
