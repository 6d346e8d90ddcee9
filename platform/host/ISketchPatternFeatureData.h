// ISketchPatternFeatureData: the definition of a pattern at the points of a sketch
// ("SketchPattern"). Instances are numbered from 0, the seed, then the sketch's points in order.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ISketchPatternFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ISketchPatternFeatureData, IDispatch, "{AE998464-8050-11D4-AEB7-00C04FA0AC51}");

    /// True: the seeds' centroid is carried to each point; false: the sketch's first point.
    virtual HRESULT GetUseCentroid(VARIANT_BOOL* centroid) = 0;
    virtual HRESULT SetUseCentroid(VARIANT_BOOL centroid) = 0;
    virtual HRESULT GetGeometryPattern(VARIANT_BOOL* geometry) = 0;
    virtual HRESULT SetGeometryPattern(VARIANT_BOOL geometry) = 0;
    /// How many instances the pattern places, the seed included.
    virtual HRESULT GetInstanceCount(LONG* count) = 0;
};
