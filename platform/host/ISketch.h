// ISketch: a sketch of a part; for now the frame it is drawn in.
#pragma once

#include "platform/com/ComInterfaces.h"

struct ISketch : IDispatch {
    KORVATH_DECLARE_IID(ISketch, IDispatch, "{83A33D51-27C5-11CE-BFD4-00400513BB57}");

    virtual HRESULT GetName(BSTR* name) = 0;
    /// Thirteen values: the rotation row by row (nine), the translation (three), the scale.
    virtual HRESULT GetTransform(double* values) = 0;
};
