// IChamferFeatureData: the definition of a chamfer ("Chamfer"). Types (hostapi::kChamfer...):
// a distance and an angle, two distances, or three distances at a vertex. A chamfer of an edge
// measures its distance (and angle) on the edge's first face, or on its second face when it is
// flipped (IEdge::GetChamferFlip tells which a face is). Faces stand for their edges.
// Entities with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IChamferFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IChamferFeatureData, IDispatch, "{8427D092-A1FC-49C9-B1ED-EC52D2389E9A}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetType(LONG* type) = 0;
    virtual HRESULT SetType(LONG type) = 0;
    /// Two distances, both the first.
    virtual HRESULT GetEqualDistance(SHORT* equal) = 0;
    virtual HRESULT SetEqualDistance(SHORT equal) = 0;
    virtual HRESULT GetKeepFeatures(SHORT* keep) = 0;
    virtual HRESULT GetPropagateToTangentFaces(SHORT* propagate) = 0;
    /// Radians.
    virtual HRESULT GetAngle(double* angle) = 0;
    virtual HRESULT SetAngle(double angle) = 0;
    /// index 0 the distance, 1 the other distance.
    virtual HRESULT GetDistance(LONG index, double* distance) = 0;
    virtual HRESULT SetDistance(LONG index, double distance) = 0;
    /// index 0 to 2, along the vertex's edges in the body's order.
    virtual HRESULT GetVertexDistance(LONG index, double* distance) = 0;
    virtual HRESULT SetVertexDistance(LONG index, double distance) = 0;
    /// Whether the chamfer is flipped (for any of its edges and faces: one flag serves all).
    virtual HRESULT IsFlippedFor(IDispatch* entity, SHORT* flipped) = 0;
    virtual HRESULT SetFlipped(SHORT flipped) = 0;
    virtual HRESULT GetEdgeCount(LONG* count) = 0;
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    virtual HRESULT GetFaceCount(LONG* count) = 0;
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    /// The vertex of a vertex chamfer as an IVertex; S_FALSE and null for the other types.
    virtual HRESULT GetVertex(IDispatch** vertex) = 0;
};
