// ILoftFeatureData: the definition of a loft ("Blend").
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ILoftFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ILoftFeatureData, IDispatch, "{736B5F89-3477-40AD-AA2F-CAC8281FE635}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// How many profiles the loft runs through.
    virtual HRESULT GetProfileCount(LONG* count) = 0;
    /// True: the loft fused with the part; false: a body of its own.
    virtual HRESULT GetMergeResult(VARIANT_BOOL* merge) = 0;
    virtual HRESULT SetMergeResult(VARIANT_BOOL merge) = 0;
    /// True: straight between consecutive profiles; false: smooth through them all.
    virtual HRESULT GetRuled(VARIANT_BOOL* ruled) = 0;
    virtual HRESULT SetRuled(VARIANT_BOOL ruled) = 0;

    /// The profile sketch features (IFeature) in loft order, as VT_ARRAY | VT_DISPATCH, under
    /// selection access; S_FALSE and an empty variant without access.
    virtual HRESULT GetProfiles(VARIANT* profiles) = 0;
    /// The centre-line sketch; S_FALSE and null: lofts along a centre line are not offered.
    virtual HRESULT GetCenterLine(IDispatch** centreLine) = 0;
    /// The bodies the loft was limited to (0: every body it meets) and its guide curves (0 or
    /// the one it follows).
    virtual HRESULT GetFeatureScopeBodiesCount(LONG* count) = 0;
    virtual HRESULT GetGuideCurvesCount(SHORT* count) = 0;
    /// Always true: a loft adds material.
    virtual HRESULT GetIsBossFeature(VARIANT_BOOL* boss) = 0;
    /// The values the loft was made with, as given to IModelDoc::InsertLoft: the start and end
    /// matching (tangency type), keep tangency, closed.
    virtual HRESULT GetStartTangencyType(SHORT* type) = 0;
    virtual HRESULT GetEndTangencyType(SHORT* type) = 0;
    virtual HRESULT GetMaintainTangency(VARIANT_BOOL* keep) = 0;
    virtual HRESULT GetClose(VARIANT_BOOL* closed) = 0;
    /// The tangent lengths (1.0) and reversal (false) at the ends, the advanced smoothing (false)
    /// and the number of sections (0.0, the kernel's own): values the host does not vary.
    virtual HRESULT GetStartTangentLength(double* length) = 0;
    virtual HRESULT GetEndTangentLength(double* length) = 0;
    virtual HRESULT GetStartTangentReversed(VARIANT_BOOL* reversed) = 0;
    virtual HRESULT GetEndTangentReversed(VARIANT_BOOL* reversed) = 0;
    virtual HRESULT GetAdvancedSmoothing(VARIANT_BOOL* smoothing) = 0;
    virtual HRESULT GetNumberOfSections(double* sections) = 0;
    /// Always false: thin lofts are not offered; the thin-wall type and the wall thickness of
    /// the first (forward non-zero) or second direction as given.
    virtual HRESULT GetThinFeature(VARIANT_BOOL* thin) = 0;
    virtual HRESULT GetThinWallType(SHORT* type) = 0;
    virtual HRESULT GetWallThickness(VARIANT_BOOL forward, double* thickness) = 0;
};
