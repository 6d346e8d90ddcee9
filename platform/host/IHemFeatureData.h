// IHemFeatureData: the definition of a hem ("Hem"), kept as it was given.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICustomBendAllowance;
struct IModelDoc;

struct IHemFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IHemFeatureData, IDispatch, "{14F69386-EF96-469C-A710-06061B22CE4D}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The kind of hem, the creation call's code (0 to 4): for kind 0 the call gives the radius
    /// before the angle, for the others after it.
    virtual HRESULT GetType(LONG* value) = 0;
    virtual HRESULT SetType(LONG value) = 0;
    virtual HRESULT GetLength(double* value) = 0;
    virtual HRESULT SetLength(double value) = 0;
    virtual HRESULT GetGap(double* value) = 0;
    virtual HRESULT SetGap(double value) = 0;
    virtual HRESULT GetRadius(double* value) = 0;
    virtual HRESULT SetRadius(double value) = 0;
    /// Radians.
    virtual HRESULT GetAngle(double* value) = 0;
    virtual HRESULT SetAngle(double value) = 0;
    virtual HRESULT GetReverse(VARIANT_BOOL* value) = 0;
    virtual HRESULT SetReverse(VARIANT_BOOL value) = 0;
    /// The edges the hem runs along, as VT_ARRAY | VT_DISPATCH of IEdge (null for an edge that
    /// is gone), and their number.
    virtual HRESULT GetHemEdgeCount(LONG* count) = 0;
    virtual HRESULT GetHemEdges(VARIANT* edges) = 0;
    /// The bend position and the miter gap the hem was made with.
    virtual HRESULT GetPosition(LONG* value) = 0;
    virtual HRESULT GetMiterGap(double* value) = 0;
    /// 1 when the feature was given no bend allowance of its own.
    virtual HRESULT GetUseDefaultBendAllowance(SHORT* value) = 0;
    /// A new allowance with the feature's own values; S_FALSE and null when it uses the default.
    virtual HRESULT GetCustomBendAllowance(ICustomBendAllowance** allowance) = 0;
};
