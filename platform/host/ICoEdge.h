// ICoEdge: one use of an edge by a loop of a face, running so that the face lies on its left
// seen from the side the face's normal points to.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IEdge;
struct ILoop2;

struct ICoEdge : IDispatch {
    KORVATH_DECLARE_IID(ICoEdge, IDispatch, "{B591B140-ADAE-4B9D-9F43-5055648851BC}");

    virtual HRESULT GetEdge(IEdge** edge) = 0;
    virtual HRESULT GetLoop(ILoop2** loop) = 0;
    /// The next coedge round the loop (cyclic).
    virtual HRESULT GetNext(ICoEdge** next) = 0;
    /// The other use of the edge (in the neighbouring face); S_FALSE and null for a free edge.
    virtual HRESULT GetPartner(ICoEdge** partner) = 0;
    /// 1 when the coedge runs against its edge's curve, else 0.
    virtual HRESULT IsReversed(SHORT* reversed) = 0;
    /// Convexity (hostapi::kEdge...) at fraction 0 (start) to 1 (end) of the coedge, in the
    /// direction it runs; E_FAIL for a free edge.
    virtual HRESULT GetConvexity(double fraction, LONG* convexity) = 0;
    /// The point and unit tangent (in the coedge's direction) at fraction 0 to 1.
    virtual HRESULT Evaluate(double fraction, double* point, double* tangent) = 0;
};
