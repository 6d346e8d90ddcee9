// IEdgeFlangeFeatureData: the definition of an edge flange ("EdgeFlange"), kept as it was given.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IEdgeFlangeFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IEdgeFlangeFeatureData, IDispatch, "{6171EEE0-C359-44B0-A24E-5C75AC3FF89B}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// Radians.
    virtual HRESULT GetBendAngle(double* value) = 0;
    virtual HRESULT SetBendAngle(double value) = 0;
    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    /// Where the flange stands against its edge (the creation call's code).
    virtual HRESULT GetPositionType(LONG* value) = 0;
    virtual HRESULT SetPositionType(LONG value) = 0;
    virtual HRESULT GetOffset(double* value) = 0;
    virtual HRESULT SetOffset(double value) = 0;
    /// The edge the flange stands on (an IEdge of the part); S_FALSE and null when it is gone.
    virtual HRESULT GetEdge(IDispatch** edge) = 0;
};
