// IShellFeatureData: the definition of a shell ("Shell"): the faces it removes and the wall
// thickness, the walls grown inward from the faces or, with the outward direction, out of them.
// Entities with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IShellFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IShellFeatureData, IDispatch, "{4136121C-12C0-41C4-9BFD-0D8F98E350FF}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetThickness(double* thickness) = 0;
    virtual HRESULT SetThickness(double thickness) = 0;
    /// 1 when the walls grow outward.
    virtual HRESULT GetDirection(LONG* outward) = 0;
    virtual HRESULT SetDirection(LONG outward) = 0;
    virtual HRESULT GetRemovedFaceCount(LONG* count) = 0;
    virtual HRESULT GetRemovedFaces(VARIANT* faces) = 0;
    /// Faces of a thickness of their own are not offered: none.
    virtual HRESULT GetMultiThicknessFaceCount(LONG* count) = 0;
};
