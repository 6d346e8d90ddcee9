// ICircularPatternFeatureData: the definition of a circular pattern ("CirPattern"). Instances
// are numbered from 0, the seed, in the order they turn.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ICircularPatternFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ICircularPatternFeatureData, IDispatch, "{DBBF39DE-7AB5-11D4-AEB6-00C04FA0AC51}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// Instances, the seed and skipped ones included.
    virtual HRESULT GetTotalInstances(LONG* count) = 0;
    virtual HRESULT SetTotalInstances(LONG count) = 0;
    /// The angle between neighbouring instances (radians).
    virtual HRESULT GetSpacing(double* angle) = 0;
    virtual HRESULT SetSpacing(double angle) = 0;
    /// Whether the instances turn the other way about the axis.
    virtual HRESULT GetReverseDirection(VARIANT_BOOL* reverse) = 0;
    virtual HRESULT SetReverseDirection(VARIANT_BOOL reverse) = 0;
    virtual HRESULT GetSkippedItemCount(LONG* count) = 0;
    /// VT_ARRAY | VT_I4 of the numbers, in the order they were given.
    virtual HRESULT GetSkippedItems(VARIANT* items) = 0;
    /// count numbers (none for 0); E_INVALIDARG for a number of no instance or the seed's (0).
    virtual HRESULT SetSkippedItems(LONG count, const LONG* items) = 0;
    virtual HRESULT GetGeometryPattern(VARIANT_BOOL* geometry) = 0;
    virtual HRESULT SetGeometryPattern(VARIANT_BOOL geometry) = 0;
};
