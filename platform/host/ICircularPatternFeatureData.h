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

    /// The features the pattern repeats, its seeds.
    virtual HRESULT GetPatternFeatureCount(LONG* count) = 0;
    /// VT_ARRAY | VT_DISPATCH of the seeds (IFeature), in order; S_FALSE without access.
    virtual HRESULT GetPatternFeatureArray(VARIANT* features) = 0;
    /// The entity of the axis and its type: 0 a reference axis (its IFeature, whose specific
    /// feature is the IRefAxis), 1 a straight edge (IEdge, found in the part now), 2 anything
    /// else with a line (a sketch line, a cylinder's axis), handed as null. S_FALSE and null
    /// without access or when the edge is gone.
    virtual HRESULT GetAxis(IDispatch** entity) = 0;
    virtual HRESULT GetAxisType(LONG* type) = 0;
    /// With equal spacing the spacing is the whole angle, shared out between the instances.
    virtual HRESULT GetEqualSpacing(VARIANT_BOOL* equal) = 0;
    virtual HRESULT SetEqualSpacing(VARIANT_BOOL equal) = 0;
    virtual HRESULT GetVarySketch(VARIANT_BOOL* vary) = 0;
    virtual HRESULT SetVarySketch(VARIANT_BOOL vary) = 0;
};
