// ICustomBendAllowance: how the sheet of a sheet-metal feature is allowed for at its bends,
// made by IFeatureManager::CreateCustomBendAllowance and handed to the feature's creation.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICustomBendAllowance : IDispatch {
    KORVATH_DECLARE_IID(ICustomBendAllowance, IDispatch, "{809AF7C7-4D52-4452-82E6-27C4D3DE0872}");

    /// hostapi::kBendAllowanceKFactor (the only kind offered).
    virtual HRESULT GetType(LONG* type) = 0;
    virtual HRESULT SetType(LONG type) = 0;
    /// From 0 to 1; E_INVALIDARG outside.
    virtual HRESULT GetKFactor(double* factor) = 0;
    virtual HRESULT SetKFactor(double factor) = 0;
};
