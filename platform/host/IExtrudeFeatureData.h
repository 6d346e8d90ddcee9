// IExtrudeFeatureData: the definition of a boss, cut or base extrusion as IFeature::GetDefinition
// hands it out: the values of the extrusion call, read and changed here and given back to the
// feature through IFeature::ModifyDefinition. forward 1 is the first direction, 0 the second.
// A value that cannot be one (a depth that is not finite) is refused with E_INVALIDARG; a
// value that cannot make the extrusion shows when the feature is modified.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IExtrudeFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IExtrudeFeatureData, IDispatch, "{ED5115AB-AEC0-4D0A-B6CE-7D38C82125C2}");

    /// Access to the selections (none an extrusion keeps) for the feature's own document;
    /// granted 1 when given. component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// hostapi::kEnd... of a direction.
    virtual HRESULT GetEndCondition(SHORT forward, LONG* endCondition) = 0;
    virtual HRESULT SetEndCondition(SHORT forward, LONG endCondition) = 0;
    virtual HRESULT GetDepth(SHORT forward, double* depth) = 0;
    virtual HRESULT SetDepth(SHORT forward, double depth) = 0;
    /// 1 when the extrusion runs in both directions.
    virtual HRESULT GetBothDirections(SHORT* both) = 0;
    virtual HRESULT SetBothDirections(SHORT both) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    virtual HRESULT SetReverseDirection(SHORT reverse) = 0;
    virtual HRESULT GetDraftWhileExtruding(SHORT forward, SHORT* draft) = 0;
    virtual HRESULT SetDraftWhileExtruding(SHORT forward, SHORT draft) = 0;
    /// Radians.
    virtual HRESULT GetDraftAngle(SHORT forward, double* angle) = 0;
    virtual HRESULT SetDraftAngle(SHORT forward, double angle) = 0;
    virtual HRESULT GetDraftOutward(SHORT forward, SHORT* outward) = 0;
    virtual HRESULT SetDraftOutward(SHORT forward, SHORT outward) = 0;
    /// 1 when a boss is united with the part's body (0 keeps it a body of its own).
    virtual HRESULT GetMerge(SHORT* merge) = 0;
    virtual HRESULT SetMerge(SHORT merge) = 0;
    /// 1 when a cut takes away what lies outside its profile in place of what lies inside.
    virtual HRESULT GetFlipSideToCut(SHORT* flip) = 0;
    virtual HRESULT SetFlipSideToCut(SHORT flip) = 0;
    /// Where the first direction starts: hostapi::kStartFrom...; kStartFromSurface only for
    /// an extrusion that has a start surface (E_INVALIDARG otherwise).
    virtual HRESULT GetStartCondition(LONG* condition) = 0;
    virtual HRESULT SetStartCondition(LONG condition) = 0;
    /// The offset of kStartFromOffset, and whether it runs against the extrusion.
    virtual HRESULT GetStartOffset(double* offset) = 0;
    virtual HRESULT SetStartOffset(double offset) = 0;
    virtual HRESULT GetStartOffsetReverse(SHORT* reverse) = 0;
    virtual HRESULT SetStartOffsetReverse(SHORT reverse) = 0;
    /// The face (hostapi::kExtrudeReferenceFace) or reference plane (kExtrudeReferencePlane) a
    /// start from a surface starts on, found in the part now; S_FALSE, kExtrudeReferenceNone
    /// and null for another start.
    virtual HRESULT GetStartEntity(LONG* type, IDispatch** entity) = 0;
    /// What an end up to a vertex or surface runs to: a vertex, a face or a reference plane
    /// (hostapi::kExtrudeReference...), found in the part now; S_FALSE, kExtrudeReferenceNone
    /// and null for an end without one.
    virtual HRESULT GetEndReference(SHORT forward, LONG* type, IDispatch** entity) = 0;
    /// The two surfaces an end offset from a surface runs from, their types and count; an
    /// offset from a surface is not offered, so null, -1, null, -1 and -1.
    virtual HRESULT GetOffsetReferences(IDispatch** first, LONG* firstType, IDispatch** second, LONG* secondType,
                                        LONG* count) = 0;
    /// The sketch contours the extrusion is limited to (VT_ARRAY | VT_DISPATCH); empty: every
    /// region of the sketch, the only choice offered.
    virtual HRESULT GetContours(VARIANT* contours) = 0;
    /// The feature scope: 1 when the extrusion acts on chosen bodies (with automatic selection
    /// 0, those of GetFeatureScopeBodies; with 1, every body it meets), 0 for every body.
    virtual HRESULT GetFeatureScope(SHORT* scope) = 0;
    virtual HRESULT SetFeatureScope(SHORT scope) = 0;
    virtual HRESULT GetAutoSelect(SHORT* autoSelect) = 0;
    virtual HRESULT SetAutoSelect(SHORT autoSelect) = 0;
    /// The chosen bodies, found in the part now (VT_ARRAY | VT_DISPATCH of IBody2, a null entry
    /// for a body that is gone).
    virtual HRESULT GetFeatureScopeBodiesCount(LONG* count) = 0;
    virtual HRESULT GetFeatureScopeBodies(VARIANT* bodies) = 0;
};
