// The message modules and their codes.
#include "platform/engine/FROutcome.h"

namespace {
/// Codes of one module lie in [base, base + kModuleSpan).
constexpr int kModuleSpan = 1000;
}  // namespace

int FRMessageModule::MessageNumber(int code) const {
    return code >= m_base && code < m_base + kModuleSpan ? code - m_base : -1;
}

const FRMessageModule FRAFRCallBack(1000);
const FRMessageModule FRCommonCallBack(2000);
const FRMessageModule FRRibCallBack(3000);
const FRMessageModule FRZPKCallBack(4000);
const FRMessageModule FRCFLCallBack(5000);
const FRMessageModule FRHoleCallBack(6000);
