// IMirrorPatternFeatureData: the definition of a mirror of features ("MirrorPattern").
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IMirrorPatternFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IMirrorPatternFeatureData, IDispatch, "{414F4F1E-30EC-11D4-AEEB-00C04F683CBA}");

    /// Access to the selections (none the definition keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// How many features are mirrored.
    virtual HRESULT GetMirrorFeatureCount(LONG* count) = 0;
    virtual HRESULT GetGeometryPattern(VARIANT_BOOL* geometry) = 0;
    virtual HRESULT SetGeometryPattern(VARIANT_BOOL geometry) = 0;
    /// The features the pattern repeats, its seeds.
    virtual HRESULT GetPatternFeatureCount(LONG* count) = 0;
    /// VT_ARRAY | VT_DISPATCH of the seeds (IFeature), in order; S_FALSE without access.
    virtual HRESULT GetPatternFeatureArray(VARIANT* features) = 0;
    /// The mirror plane: a reference plane (its IFeature, whose specific feature is the
    /// IRefPlane) or a planar face (IFace2, found in the part now); S_FALSE and null without
    /// access or when it is gone.
    virtual HRESULT GetMirrorPlane(IDispatch** plane) = 0;
};
