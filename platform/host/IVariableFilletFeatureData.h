// IVariableFilletFeatureData: the definition of a variable-radius fillet ("VarFillet"): its
// edges, and a radius at every vertex of them, the radius running linearly along each edge
// from the radius at its start to the radius at its end, or on a smooth law through the radii
// of the edge's control points. Entities with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IVariableFilletFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IVariableFilletFeatureData, IDispatch, "{FFCDC95C-1BA9-423A-877E-CB7AA60DE9B4}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetOverflowType(LONG* overflow) = 0;
    virtual HRESULT GetPropagateToTangentFaces(SHORT* propagate) = 0;
    /// 1 when the option of a smooth transition was given, else 0 (the radius runs linearly either way).
    virtual HRESULT GetTransitionType(LONG* transition) = 0;
    virtual HRESULT GetEdgeCount(LONG* count) = 0;
    /// The edge at index (from 0) as an IEdge.
    virtual HRESULT GetEdgeAtIndex(LONG index, IDispatch** edge) = 0;
    /// The radius at a vertex (an IVertex of the part) of the fillet's edges; E_INVALIDARG for
    /// another vertex.
    virtual HRESULT GetRadiusAtVertex(IDispatch* vertex, double* radius) = 0;
    virtual HRESULT SetRadiusAtVertex(IDispatch* vertex, double radius) = 0;
    /// The number of control points along all the edges.
    virtual HRESULT GetControlPointCount(LONG* count) = 0;
    /// The control point at index (from 0, edge by edge in the order of the edges): where it
    /// lies along its edge (a fraction of the edge from its start), its edge (an IEdge, with
    /// access only, else null) and its radius. E_INVALIDARG for an index out of range.
    virtual HRESULT GetControlPointAtIndex(LONG index, double* location, IDispatch** edge, double* radius) = 0;
};
