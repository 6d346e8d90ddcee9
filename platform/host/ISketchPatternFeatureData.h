// ISketchPatternFeatureData: the definition of a pattern at the points of a sketch
// ("SketchPattern"). Instances are numbered from 0, the seed, then the sketch's points in order.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ISketchPatternFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ISketchPatternFeatureData, IDispatch, "{AE998464-8050-11D4-AEB7-00C04FA0AC51}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// True: the seeds' centroid is carried to each point; false: the sketch's first point.
    virtual HRESULT GetUseCentroid(VARIANT_BOOL* centroid) = 0;
    virtual HRESULT SetUseCentroid(VARIANT_BOOL centroid) = 0;
    virtual HRESULT GetGeometryPattern(VARIANT_BOOL* geometry) = 0;
    virtual HRESULT SetGeometryPattern(VARIANT_BOOL geometry) = 0;
    /// How many instances the pattern places, the seed included.
    virtual HRESULT GetInstanceCount(LONG* count) = 0;
    /// The features the pattern repeats, its seeds.
    virtual HRESULT GetPatternFeatureCount(LONG* count) = 0;
    /// VT_ARRAY | VT_DISPATCH of the seeds (IFeature), in order; S_FALSE without access.
    virtual HRESULT GetPatternFeatureArray(VARIANT* features) = 0;
    /// The sketch whose points place the instances (its IFeature, which is its ISketch);
    /// S_FALSE and null without access.
    virtual HRESULT GetSketch(IDispatch** sketch) = 0;
};
