// IRevolveFeatureData: the definition of a revolve or revolved cut as IFeature::GetDefinition
// hands it out, read and changed here and given back through IFeature::ModifyDefinition.
// The revolve turns the closed contours of its sketch about its axis: a centre line of the
// sketch, or the line or linear edge that was selected with it. Direction 1 turns
// counter-clockwise seen from the axis direction (from the line's start to its end); the
// reverse flag turns it the other way. Types (hostapi::kRevolve...): one direction by the
// first angle; mid-plane, the first angle split evenly to both sides; two directions, the
// first angle in direction 1 and the second angle the other way. Angles are radians, their sum
// at most a full turn; a one-direction revolve by a negative angle turns the other way.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IRevolveFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IRevolveFeatureData, IDispatch, "{AE5BAE42-78E6-4A11-BC7F-F3D5BF27FDC1}");

    /// Access to the selections (the axis) for the feature's own document; granted 1 when given.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// hostapi::kRevolveOneDirection, kRevolveMidPlane or kRevolveTwoDirections.
    virtual HRESULT GetType(LONG* type) = 0;
    virtual HRESULT SetType(LONG type) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    virtual HRESULT SetReverseDirection(SHORT reverse) = 0;
    /// The angle of direction 1 (forward 1) or of the other direction (forward 0).
    virtual HRESULT GetAngle(SHORT forward, double* angle) = 0;
    virtual HRESULT SetAngle(SHORT forward, double angle) = 0;
    /// A boss: 1 when it is united with the part's body.
    virtual HRESULT GetMerge(SHORT* merge) = 0;
    virtual HRESULT SetMerge(SHORT merge) = 0;
    /// The feature-scope flags of the creation call: with the scope on and automatic selection
    /// off the revolve acts on the bodies chosen with the call, else on every body of the part.
    virtual HRESULT GetFeatureScope(SHORT* scope) = 0;
    virtual HRESULT SetFeatureScope(SHORT scope) = 0;
    virtual HRESULT GetAutoSelect(SHORT* automatic) = 0;
    virtual HRESULT SetAutoSelect(SHORT automatic) = 0;
    /// The chosen bodies of the scope (none for every body), as IBody2 in an array; a body no
    /// longer found is a null element.
    virtual HRESULT GetFeatureScopeBodyCount(LONG* count) = 0;
    virtual HRESULT GetFeatureScopeBodies(VARIANT* bodies) = 0;
    /// The contours picked out of the sketch: none, every closed contour is revolved (an empty
    /// VT_ARRAY | VT_DISPATCH).
    virtual HRESULT GetContours(VARIANT* contours) = 0;
    /// The axis: type hostapi::kSelectEdge for an edge of the part, kSelectSketchSegment for a
    /// sketch line; the entity (IEdge or ISketchSegment) only with access, else S_FALSE and null.
    virtual HRESULT GetAxisType(LONG* type) = 0;
    virtual HRESULT GetAxis(IDispatch** axis) = 0;
    /// A new axis (a linear edge of the part or a sketch line), with access; E_INVALIDARG for
    /// anything else.
    virtual HRESULT SetAxis(IDispatch* axis) = 0;
};
