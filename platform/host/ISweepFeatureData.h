// ISweepFeatureData: the definition of a sweep ("Sweep" or "SweepCut").
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ISweepFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ISweepFeatureData, IDispatch, "{2A4985A2-FFD9-47CA-9444-9BEA2A87B25E}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// hostapi::kSweepFollowPath or kSweepKeepNormalConstant.
    virtual HRESULT GetTwistControlType(SHORT* type) = 0;
    virtual HRESULT SetTwistControlType(SHORT type) = 0;
    /// A boss sweep fused with the part (true) or kept as a body of its own; a cut always cuts.
    virtual HRESULT GetMergeResult(VARIANT_BOOL* merge) = 0;
    virtual HRESULT SetMergeResult(VARIANT_BOOL merge) = 0;
    /// The number of path segments whose joints the path sketch smooths with tangent relations.
    virtual HRESULT GetTangentJointCount(LONG* count) = 0;
};
