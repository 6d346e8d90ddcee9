// IExtrudeFeatureData: the definition of a boss, cut or base extrusion as IFeature::GetDefinition
// hands it out: the values of the extrusion call, read and changed here and given back to the
// feature through IFeature::ModifyDefinition. forward 1 is the first direction, 0 the second.
// A value that cannot be one (a depth that is not finite) is refused with E_INVALIDARG; a
// value that cannot make the extrusion shows when the feature is modified.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IExtrudeFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IExtrudeFeatureData, IDispatch, "{ED5115AB-AEC0-4D0A-B6CE-7D38C82125C2}");

    /// Access to the selections (none an extrusion keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// hostapi::kEnd... of a direction.
    virtual HRESULT GetEndCondition(SHORT forward, LONG* endCondition) = 0;
    virtual HRESULT SetEndCondition(SHORT forward, LONG endCondition) = 0;
    virtual HRESULT GetDepth(SHORT forward, double* depth) = 0;
    virtual HRESULT SetDepth(SHORT forward, double depth) = 0;
    /// 1 when the extrusion runs in both directions.
    virtual HRESULT GetBothDirections(SHORT* both) = 0;
    virtual HRESULT SetBothDirections(SHORT both) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    virtual HRESULT SetReverseDirection(SHORT reverse) = 0;
    virtual HRESULT GetDraftWhileExtruding(SHORT forward, SHORT* draft) = 0;
    virtual HRESULT SetDraftWhileExtruding(SHORT forward, SHORT draft) = 0;
    /// Radians.
    virtual HRESULT GetDraftAngle(SHORT forward, double* angle) = 0;
    virtual HRESULT SetDraftAngle(SHORT forward, double angle) = 0;
    virtual HRESULT GetDraftOutward(SHORT forward, SHORT* outward) = 0;
    virtual HRESULT SetDraftOutward(SHORT forward, SHORT outward) = 0;
    /// 1 when a boss is united with the part's body (0 keeps it a body of its own).
    virtual HRESULT GetMerge(SHORT* merge) = 0;
    virtual HRESULT SetMerge(SHORT merge) = 0;
};
