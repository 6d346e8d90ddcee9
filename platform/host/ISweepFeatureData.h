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

    /// The profile and the path sketch features (IFeature), under selection access; S_FALSE
    /// and null without access or when the sketch is gone.
    virtual HRESULT GetProfile(IDispatch** profile) = 0;
    virtual HRESULT GetPath(IDispatch** path) = 0;
    /// The bodies the sweep was limited to (0: it acts on every body it meets) and its guide
    /// curves (none: guide curves are not offered).
    virtual HRESULT GetFeatureScopeBodiesCount(LONG* count) = 0;
    virtual HRESULT GetGuideCurvesCount(SHORT* count) = 0;
    /// The values the sweep was made with, as given to IFeatureManager::InsertSweep.
    virtual HRESULT GetStartTwistType(SHORT* type) = 0;
    virtual HRESULT GetEndTwistType(SHORT* type) = 0;
    virtual HRESULT GetPathAlignment(LONG* alignment) = 0;
    virtual HRESULT GetTangentPropagation(VARIANT_BOOL* propagate) = 0;
    virtual HRESULT GetAlignEndFaces(VARIANT_BOOL* align) = 0;
    virtual HRESULT GetMaintainTangency(VARIANT_BOOL* keep) = 0;
    virtual HRESULT GetAdvancedSmoothing(VARIANT_BOOL* smoothing) = 0;
    virtual HRESULT GetFeatureScope(VARIANT_BOOL* scope) = 0;
    virtual HRESULT GetAutoSelect(VARIANT_BOOL* autoSelect) = 0;
    virtual HRESULT GetMergeSmoothFaces(VARIANT_BOOL* merge) = 0;
    /// Always false: thin sweeps are not offered.
    virtual HRESULT GetThinFeature(VARIANT_BOOL* thin) = 0;
    virtual HRESULT GetThinWallType(SHORT* type) = 0;
    /// The wall thickness given for the first (forward non-zero) or the second direction.
    virtual HRESULT GetWallThickness(VARIANT_BOOL forward, double* thickness) = 0;
    virtual HRESULT GetTwistAngle(double* angle) = 0;
};
