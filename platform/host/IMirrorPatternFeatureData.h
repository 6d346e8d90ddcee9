// IMirrorPatternFeatureData: the definition of a mirror of features ("MirrorPattern").
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IMirrorPatternFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IMirrorPatternFeatureData, IDispatch, "{414F4F1E-30EC-11D4-AEEB-00C04F683CBA}");

    /// How many features are mirrored.
    virtual HRESULT GetMirrorFeatureCount(LONG* count) = 0;
    virtual HRESULT GetGeometryPattern(VARIANT_BOOL* geometry) = 0;
    virtual HRESULT SetGeometryPattern(VARIANT_BOOL geometry) = 0;
};
