// Outcome's message box.
#include "environment/Outcome.h"

#include "platform/windows/MessageBox.h"

namespace {

/// The message-box style of a severity, or 0 for one outside 0 to 3.
UINT StyleOf(SeverityIndex severity) {
    // Every style contains MB_TASKMODAL, which is not 0, so 0 is free to mean that no style
    // exists.
    switch (severity) {
    case SeverityWarning: return MB_TASKMODAL | MB_ICONWARNING;
    case SeverityWarningYesNo: return MB_TASKMODAL | MB_ICONWARNING | MB_YESNO;
    case SeverityInformation: return MB_TASKMODAL | MB_ICONINFORMATION;
    case SeverityQuestion: return MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO;
    }
    // Reached when an integer outside the enumerators was cast to the severity type.
    return 0;
}

} // namespace

Outcome::Outcome(int code, SeverityIndex severity) : m_severity(severity), m_code(code) {}

Outcome::~Outcome() = default;

Outcome& Outcome::operator=(const Outcome& other) = default;

int Outcome::Ok() const { return m_code == 0 ? 1 : 0; }

UINT Outcome::DisplayText(const CString& text, UINT captionId) const {
    const UINT style = StyleOf(m_severity);
    // Leaves before the caption is loaded; 0 is also no button's id, so callers can tell it from
    // an answer.
    if (style == 0) return 0;
    CString caption;
    caption.LoadString(captionId);
    return static_cast<UINT>(MessageBoxW(nullptr, text, caption, style));
}
