// IOffsetSurfaceFeatureData: the definition of an offset surface ("OffsetRefSurface"): the faces
// it is made from, the distance from them and whether it lies against their normals (flip).
// Entities with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IOffsetSurfaceFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IOffsetSurfaceFeatureData, IDispatch, "{A7F3D2C1-6B84-4E5A-8D19-3C0E5B7A9F42}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetFacesCount(LONG* count) = 0;
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetDistance(double* distance) = 0;
    virtual HRESULT SetDistance(double distance) = 0;
    virtual HRESULT GetFlip(SHORT* flip) = 0;
    virtual HRESULT SetFlip(SHORT flip) = 0;
};
