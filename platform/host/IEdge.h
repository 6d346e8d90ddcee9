// IEdge: an edge of a body: its curve, vertices, coedges and faces, and the geometric queries
// on it. Parameters are those of the edge's curve. Found again after a rebuild like IFace.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ICurve;
struct IFace2;
struct IVertex;

struct IEdge : IDispatch {
    KORVATH_DECLARE_IID(IEdge, IDispatch, "{83A33D42-27C5-11CE-BFD4-00400513BB57}");

    virtual HRESULT GetCurve(ICurve** curve) = 0;
    virtual HRESULT GetStartVertex(IVertex** vertex) = 0;
    virtual HRESULT GetEndVertex(IVertex** vertex) = 0;
    /// VT_ARRAY | VT_DISPATCH: the coedges (two for a manifold edge).
    virtual HRESULT GetCoEdges(VARIANT* coedges) = 0;
    /// VT_ARRAY | VT_DISPATCH: the faces that use the edge.
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetParameterRange(double* start, double* end) = 0;
    /// The point and the unit tangent (in the edge's direction) at a parameter of the curve.
    virtual HRESULT Evaluate(double parameter, double* point, double* tangent) = 0;
    /// The point of the edge nearest to (x, y, z) and its parameter.
    virtual HRESULT GetClosestPoint(double x, double y, double z, double* point, double* parameter) = 0;
    virtual HRESULT GetLength(double* length) = 0;
    /// Convexity at the middle of the edge (hostapi::kEdge...); E_FAIL for a free edge.
    virtual HRESULT GetConvexity(LONG* convexity) = 0;

    // ---- chamfers ---------------------------------------------------------------------------

    /// 1 when face is the edge's second face: a chamfer of the edge measures its distance on
    /// it only when flipped; 0 for its first face; E_INVALIDARG for a face it does not join.
    virtual HRESULT GetChamferFlip(IFace2* face, SHORT* flip) = 0;
};
