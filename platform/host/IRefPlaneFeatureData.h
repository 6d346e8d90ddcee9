// IRefPlaneFeatureData: the definition of a reference plane as IFeature::GetDefinition hands it
// out: up to three references (the entities it was made on), each with its constraint
// (hostapi::kPlane...) and the distance or angle of that constraint. A plane made from a point
// and a normal, or through three given points, has none.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IRefPlaneFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IRefPlaneFeatureData, IDispatch, "{0F8101D1-01CC-482E-B3B3-CBC0D46D525A}");

    /// Access to the references for the feature's own document; granted 1 when given.
    /// component is accepted and not needed.
    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// The constraint on reference index (0 to 2), -1 when there is no such reference.
    virtual HRESULT GetConstraint(LONG index, LONG* constraint) = 0;
    /// The distance (metres) or angle (radians) of that constraint; 0 when it takes none.
    virtual HRESULT GetConstraintValue(LONG index, double* value) = 0;
    /// The entity of reference index and its selection type (hostapi::kSelectEdge, kSelectFace,
    /// kSelectVertex, kSelectReferencePlane and kSelectReferenceAxis (the feature),
    /// kSelectSketchSegment, kSelectSketchPoint), found in the part now; S_FALSE with type 0
    /// and null when there is none or it is gone. Only while access is granted.
    virtual HRESULT GetReference(LONG index, LONG* type, IDispatch** entity) = 0;
};
