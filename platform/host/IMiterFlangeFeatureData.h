// IMiterFlangeFeatureData: the definition of a miter flange ("SMMiteredFlange"), kept as it was given.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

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
};
