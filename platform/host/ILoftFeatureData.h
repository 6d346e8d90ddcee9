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
};
