// ILinearPatternFeatureData: the definition of a linear (or rectangular) pattern ("LPattern").
// Instances are numbered from 0, the seed, along the first direction first: the instance i
// along direction 1 and j along direction 2 is number j × (instances along direction 1) + i.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ILinearPatternFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ILinearPatternFeatureData, IDispatch, "{F86D1E94-7DE8-11D4-AEB7-00C04FA0AC51}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// Instances along each direction, the seed and skipped ones included (1 or more).
    virtual HRESULT GetD1TotalInstances(LONG* count) = 0;
    virtual HRESULT SetD1TotalInstances(LONG count) = 0;
    virtual HRESULT GetD2TotalInstances(LONG* count) = 0;
    virtual HRESULT SetD2TotalInstances(LONG count) = 0;
    /// The distance between neighbouring instances (metres).
    virtual HRESULT GetD1Spacing(double* spacing) = 0;
    virtual HRESULT SetD1Spacing(double spacing) = 0;
    virtual HRESULT GetD2Spacing(double* spacing) = 0;
    virtual HRESULT SetD2Spacing(double spacing) = 0;
    /// Whether a direction runs against its reference.
    virtual HRESULT GetD1ReverseDirection(VARIANT_BOOL* reverse) = 0;
    virtual HRESULT SetD1ReverseDirection(VARIANT_BOOL reverse) = 0;
    virtual HRESULT GetD2ReverseDirection(VARIANT_BOOL* reverse) = 0;
    virtual HRESULT SetD2ReverseDirection(VARIANT_BOOL reverse) = 0;
    /// The instances left out, by number.
    virtual HRESULT GetSkippedItemCount(LONG* count) = 0;
    /// VT_ARRAY | VT_I4 of the numbers, in the order they were given.
    virtual HRESULT GetSkippedItems(VARIANT* items) = 0;
    /// count numbers (none for 0); E_INVALIDARG for a number of no instance or the seed's (0).
    virtual HRESULT SetSkippedItems(LONG count, const LONG* items) = 0;
    /// A geometry pattern copies the seeds' faces instead of making the seeds again; here both
    /// give the same solid.
    virtual HRESULT GetGeometryPattern(VARIANT_BOOL* geometry) = 0;
    virtual HRESULT SetGeometryPattern(VARIANT_BOOL geometry) = 0;
};
