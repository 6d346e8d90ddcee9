// ISimpleHoleFeatureData: the definition of a simple hole ("SketchHole"): a round hole cut from
// the circle of its placement sketch (its first sub-feature) on a planar face, into the material
// against the face's normal, straight or drafted.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct ISimpleHoleFeatureData : IDispatch {
    KORVATH_DECLARE_IID(ISimpleHoleFeatureData, IDispatch, "{D98E9F26-73DB-4BD2-A967-31BF7EF35B5B}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The diameter at the placement (metres).
    virtual HRESULT GetDiameter(double* diameter) = 0;
    virtual HRESULT GetDepth(double* depth) = 0;
    /// The draft angle (radians, 0 for a straight hole); drafted outward the hole widens with
    /// depth, else it narrows.
    virtual HRESULT GetDraftAngle(double* angle) = 0;
    virtual HRESULT GetDraftOutward(SHORT* outward) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    /// The end condition: 0 blind, 1 through all.
    virtual HRESULT GetType(LONG* type) = 0;
};
