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

    /// The features the pattern repeats, its seeds.
    virtual HRESULT GetPatternFeatureCount(LONG* count) = 0;
    /// VT_ARRAY | VT_DISPATCH of the seeds (IFeature), in order; S_FALSE without access.
    virtual HRESULT GetPatternFeatureArray(VARIANT* features) = 0;
    /// The entity of a direction and its type: 0 a reference axis (its IFeature, whose specific
    /// feature is the IRefAxis), 1 a straight edge (IEdge, found in the part now), 2 anything
    /// else with a line (a sketch line, a cylinder's axis), handed as null. S_FALSE and null
    /// without access or when the edge is gone.
    virtual HRESULT GetD1Axis(IDispatch** entity) = 0;
    virtual HRESULT GetD1AxisType(LONG* type) = 0;
    virtual HRESULT GetD2Axis(IDispatch** entity) = 0;
    /// -1 when the pattern has no second direction.
    virtual HRESULT GetD2AxisType(LONG* type) = 0;
    /// VARIANT_TRUE when a second direction was given.
    virtual HRESULT GetD2IsSpecified(VARIANT_BOOL* specified) = 0;
    /// Only the seed is repeated along the second direction (not the instances of the first).
    virtual HRESULT GetD2PatternSeedOnly(VARIANT_BOOL* seedOnly) = 0;
    virtual HRESULT SetD2PatternSeedOnly(VARIANT_BOOL seedOnly) = 0;
    /// The instances' sketches follow the dimensions they are driven by; kept, and here the
    /// instances are the seed moved either way.
    virtual HRESULT GetVarySketch(VARIANT_BOOL* vary) = 0;
    virtual HRESULT SetVarySketch(VARIANT_BOOL vary) = 0;
};
