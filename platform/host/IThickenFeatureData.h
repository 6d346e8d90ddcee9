// IThickenFeatureData: the definition of a thicken ("Thicken") or thickened cut ("ThickenCut")
// of a surface feature ("RefSurface"): the thickness and the side it grows to, or, with the
// fill flag, the volume a closed surface encloses. Entities with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IThickenFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IThickenFeatureData, IDispatch, "{56A13A53-B3CB-459D-A323-B07424AD8B6B}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetThickness(double* thickness) = 0;
    virtual HRESULT SetThickness(double thickness) = 0;
    /// hostapi::kThicken... side.
    virtual HRESULT GetThicknessSide(SHORT* side) = 0;
    virtual HRESULT SetThicknessSide(SHORT side) = 0;
    /// 1 when a closed surface is filled instead of thickened.
    virtual HRESULT GetFillVolume(SHORT* fill) = 0;
    virtual HRESULT SetFillVolume(SHORT fill) = 0;
    virtual HRESULT GetMerge(SHORT* merge) = 0;
    virtual HRESULT GetFeatureScope(SHORT* scope) = 0;
    virtual HRESULT GetAutoSelect(SHORT* automatic) = 0;
    /// The chosen bodies of the scope (none for every body), as IBody2 in an array; a body no
    /// longer found is a null element.
    virtual HRESULT GetFeatureScopeBodyCount(LONG* count) = 0;
    virtual HRESULT GetFeatureScopeBodies(VARIANT* bodies) = 0;
    /// The surface feature thickened, as an IFeature.
    virtual HRESULT GetSurface(IDispatch** surface) = 0;
};
