// IUsageLog: the host's usage log, which takes one-line performance records. The host
// application answers a query for it only when the host grants it.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IUsageLog : IDispatch {
    KORVATH_DECLARE_IID(IUsageLog, IDispatch, "{FB4CE154-577A-4B17-8323-046FA0549089}");

    virtual HRESULT AddRecord(BSTR record) = 0;
};
