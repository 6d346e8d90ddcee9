// ILoop2: a loop (closed chain of coedges) of a face; a face's outer loop comes first.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICoEdge;
struct IFace2;

struct ILoop2 : IDispatch {
    KORVATH_DECLARE_IID(ILoop2, IDispatch, "{9350CA6E-0ADB-485A-8941-9407DD7B3B8E}");

    /// 1 for the face's outer loop, else 0.
    virtual HRESULT IsOuter(SHORT* outer) = 0;
    /// The next loop of the face; S_FALSE and null after the last.
    virtual HRESULT GetNext(ILoop2** next) = 0;
    virtual HRESULT GetFace(IFace2** face) = 0;
    virtual HRESULT GetCoEdgeCount(LONG* count) = 0;
    virtual HRESULT GetFirstCoEdge(ICoEdge** coedge) = 0;
    /// VT_ARRAY | VT_DISPATCH, in the order the loop runs.
    virtual HRESULT GetCoEdges(VARIANT* coedges) = 0;
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
};
