// IMiterFlangeFeatureData: the definition of a miter flange ("SMMiteredFlange"), kept as it was given.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICustomBendAllowance;
struct IModelDoc;

struct IMiterFlangeFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IMiterFlangeFeatureData, IDispatch, "{7D71287B-890A-4AF3-93A3-005FD78EE3BF}");

    /// Access to the selections the definition keeps, for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetBendRadius(double* value) = 0;
    virtual HRESULT SetBendRadius(double value) = 0;
    virtual HRESULT GetGap(double* value) = 0;
    virtual HRESULT SetGap(double value) = 0;
    virtual HRESULT GetPositionType(LONG* value) = 0;
    virtual HRESULT SetPositionType(LONG value) = 0;
    virtual HRESULT GetStartOffset(double* value) = 0;
    virtual HRESULT SetStartOffset(double value) = 0;
    virtual HRESULT GetEndOffset(double* value) = 0;
    virtual HRESULT SetEndOffset(double value) = 0;
    /// How many edges the flange runs along.
    virtual HRESULT GetEdgeCount(LONG* count) = 0;
    /// The edges, as VT_ARRAY | VT_DISPATCH of IEdge (null for an edge that is gone).
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    /// The values of IFeatureManager::InsertSheetMetalMiterFlange the flange keeps: the sheet's
    /// radius used, the side bends trimmed, and the relief values by their place in the call.
    virtual HRESULT GetUseDefaultBendRadius(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetTrimSideBends(VARIANT_BOOL* value) = 0;
    virtual HRESULT GetUseReliefRatio(SHORT* value) = 0;
    virtual HRESULT GetReliefType(SHORT* value) = 0;
    virtual HRESULT GetReliefRatio(double* value) = 0;
    virtual HRESULT GetReliefWidth(double* value) = 0;
    virtual HRESULT GetReliefDepth(double* value) = 0;
    virtual HRESULT GetReliefKind(LONG* value) = 0;
    /// 1 when the flange was given no bend allowance of its own.
    virtual HRESULT GetUseDefaultBendAllowance(SHORT* value) = 0;
    /// A new allowance with the flange's own values; S_FALSE and null when it uses the default.
    virtual HRESULT GetCustomBendAllowance(ICustomBendAllowance** allowance) = 0;
};
