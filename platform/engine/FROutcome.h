// FROutcome, the result record of engine calls, and FRMessageModule, the message modules
// that hand out the codes of the engine's notifications.
#pragma once

#include "platform/engine/AFRDefs.h"

#include <memory>
#include <string>

class FRErrorInfo;

class AFR_API FROutcome {
public:
    /// Code 0 is success.
    explicit FROutcome(int code = 0) : m_code(code) {}

    int GetCode() const { return m_code; }
    bool IsOk() const { return m_code == 0; }
    bool ok() const { return IsOk(); }
    /// Keeps the error key of the outcome (a null key keeps none).
    void SetErrorData(const char* key) { m_errorKey = key != nullptr ? key : ""; }
    /// The error key; empty when none was set.
    const std::string& GetErrorData() const { return m_errorKey; }
    /// The error key as text; empty when none was set.
    const char* GetErrorMessage() const { return m_errorKey.c_str(); }
    /// Further information on the failure (FRFaceDiagnosisInfo.h); null when there is none. It
    /// lives as long as the outcome or a copy of it.
    FRErrorInfo* GetErrorInfo() const { return m_info.get(); }
    void SetErrorInfo(std::shared_ptr<FRErrorInfo> info) { m_info = std::move(info); }

private:
    int m_code;
    std::string m_errorKey;
    std::shared_ptr<FRErrorInfo> m_info;
};

/// One module of engine messages: message n of a module has the code MessageCode(n), and no
/// two modules share a code.
class AFR_API FRMessageModule {
public:
    explicit FRMessageModule(int base) : m_base(base) {}
    int MessageCode(int n) const { return m_base + n; }
    /// The number of a code of this module; -1 for a code of another module.
    int MessageNumber(int code) const;

private:
    int m_base;
};

extern AFR_API const FRMessageModule FRAFRCallBack;
extern AFR_API const FRMessageModule FRCommonCallBack;
extern AFR_API const FRMessageModule FRRibCallBack;
extern AFR_API const FRMessageModule FRZPKCallBack;
extern AFR_API const FRMessageModule FRCFLCallBack;
extern AFR_API const FRMessageModule FRHoleCallBack;
