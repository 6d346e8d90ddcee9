// IRefAxis: the axis behind a reference-axis feature.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IRefAxis : IDispatch {
    KORVATH_DECLARE_IID(IRefAxis, IDispatch, "{E069C1D9-221F-4928-8A79-C744332E86AB}");

    /// Six values: the axis's first point, then its second; the axis runs from the first to the second.
    virtual HRESULT GetRefAxisParams(double* values) = 0;
};
