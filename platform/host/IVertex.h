// IVertex: a vertex of a body.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IVertex : IDispatch {
    KORVATH_DECLARE_IID(IVertex, IDispatch, "{83A33D63-27C5-11CE-BFD4-00400513BB57}");

    virtual HRESULT GetPoint(double* point) = 0;
    /// VT_ARRAY | VT_DISPATCH: the edges that meet at the vertex.
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
};
