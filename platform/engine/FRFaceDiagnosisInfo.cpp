// FRErrorInfo and FRFaceDiagnosisInfo.
#include "platform/engine/FRFaceDiagnosisInfo.h"

FRErrorInfo::~FRErrorInfo() = default;

void FRFaceDiagnosisInfo::Add(std::vector<MOD_FACE> faces, std::string message) {
    // Both arguments are taken by value and moved, so temporaries are not copied.
    m_entries.push_back({std::move(faces), std::move(message)});
}
