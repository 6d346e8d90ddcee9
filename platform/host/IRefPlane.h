// IRefPlane: the plane behind a reference-plane feature.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IRefPlane : IDispatch {
    KORVATH_DECLARE_IID(IRefPlane, IDispatch, "{83A33D84-27C5-11CE-BFD4-00400513BB57}");

    /// Nine values: the origin, the unit x direction in the plane, then the unit normal.
    virtual HRESULT GetParameters(double* values) = 0;
};
