// IFace: a face of a body: its neighbours in the body, loops, edges, surface and the
// geometric queries on it. Normals honour the face's sense (they point out of the material).
// A face whose body was rebuilt is found again; when it is gone the face answers E_FAIL.
// Lengths in metres, angles in radians; points and vectors are three doubles.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IBody2;
struct IFace2;
struct IFeature;
struct ILoop2;
struct ISurface;

struct IFace : IDispatch {
    KORVATH_DECLARE_IID(IFace, IDispatch, "{83A33D3E-27C5-11CE-BFD4-00400513BB57}");

    /// The next face of the body; S_FALSE and null after the last.
    virtual HRESULT GetNextFace(IFace2** next) = 0;
    virtual HRESULT GetBody(IBody2** body) = 0;
    /// The feature that made the face; S_FALSE and null for a temporary body.
    virtual HRESULT GetFeature(IFeature** feature) = 0;
    virtual HRESULT GetSurface(ISurface** surface) = 0;

    virtual HRESULT GetLoopCount(LONG* count) = 0;
    /// The outer loop; the others follow it through ILoop2::GetNext.
    virtual HRESULT GetFirstLoop(ILoop2** loop) = 0;
    /// VT_ARRAY | VT_DISPATCH, the outer loop first.
    virtual HRESULT GetLoops(VARIANT* loops) = 0;
    virtual HRESULT GetEdgeCount(LONG* count) = 0;
    /// The face's distinct edges in loop order.
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    /// The faces that share an edge with this one.
    virtual HRESULT GetAdjacentFaces(VARIANT* faces) = 0;

    /// The normal of a planar face; E_FAIL for a face of another kind.
    virtual HRESULT GetNormal(double* normal) = 0;
    /// The normal at the point of the face nearest to (x, y, z).
    virtual HRESULT GetNormalAtPoint(double x, double y, double z, double* normal) = 0;
    /// The point of the face nearest to (x, y, z), boundary included.
    virtual HRESULT GetClosestPoint(double x, double y, double z, double* point) = 0;
    /// Four values: u minimum, u maximum, v minimum, v maximum of the face on its surface.
    virtual HRESULT GetUVBounds(double* values) = 0;
    /// The point and the face's normal at (u, v) of its surface.
    virtual HRESULT Evaluate(double u, double v, double* point, double* normal) = 0;
    /// A point strictly inside the face.
    virtual HRESULT GetInteriorPoint(double* point) = 0;
    virtual HRESULT GetArea(double* area) = 0;
    /// Six values: the minimum corner, then the maximum corner.
    virtual HRESULT GetBox(double* values) = 0;
    /// 1 when the face runs against its surface's parametric normal, else 0.
    virtual HRESULT IsReversed(SHORT* reversed) = 0;
    /// Where a point lies: hostapi::kPointInside the face, kPointOnBoundary (on an edge) or
    /// kPointOutside (which includes every point off the face's surface).
    virtual HRESULT ClassifyPoint(double x, double y, double z, LONG* state) = 0;

    /// The face's nine material values (red, green, blue in [0, 1], then six more); S_FALSE,
    /// with values untouched, for a face that has none of its own (it shows the part's).
    virtual HRESULT GetMaterialPropertyValues(double* values) = 0;
    /// Gives the face nine material values of its own.
    virtual HRESULT SetMaterialPropertyValues(const double* values) = 0;
    /// The integer identifier the host keeps on the face; S_FALSE, with id untouched, for a face
    /// that was given none. Copies of a body do not take their faces' identifiers along.
    virtual HRESULT GetFaceId(LONG* id) = 0;
    /// Gives the face the identifier.
    virtual HRESULT SetFaceId(LONG id) = 0;
    /// Switches the face's highlight in the graphics area on or off; the selection is not
    /// touched.
    virtual HRESULT Highlight(VARIANT_BOOL on) = 0;
};
