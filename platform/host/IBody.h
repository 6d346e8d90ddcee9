// IBody: a solid body, either of a part (found again after the part is rebuilt) or a temporary
// body made by the modeler or by a copy. Enumeration order is stable for a given solid.
// Lengths in metres, angles in radians.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IBody2;
struct IEdge;
struct IFace2;

struct IBody : IDispatch {
    KORVATH_DECLARE_IID(IBody, IDispatch, "{83A33D3C-27C5-11CE-BFD4-00400513BB57}");

    /// S_FALSE and null for a body without faces.
    virtual HRESULT GetFirstFace(IFace2** face) = 0;
    virtual HRESULT GetFaceCount(LONG* count) = 0;
    /// VT_ARRAY | VT_DISPATCH, in the body's stable order.
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetEdgeCount(LONG* count) = 0;
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    virtual HRESULT GetVertexCount(LONG* count) = 0;
    virtual HRESULT GetVertices(VARIANT* vertices) = 0;

    /// Twelve values at unit density: centroid (3), volume, surface area, mass, then the moments
    /// about the centroid Ixx, Iyy, Izz, Ixy, Izx, Iyz. accuracy is accepted and not needed.
    virtual HRESULT GetMassProperties(double accuracy, double* values) = 0;
    /// Six values: the minimum corner, then the maximum corner.
    virtual HRESULT GetBox(double* values) = 0;
    /// The validity check: faults 0 for a valid body, else the number of faults found (1).
    virtual HRESULT Check(LONG* faults) = 0;
    /// An independent temporary copy.
    virtual HRESULT Copy(IBody2** copy) = 0;
    /// 1 for a temporary body, 0 for a body of a part.
    virtual HRESULT IsTemporary(SHORT* temporary) = 0;
    /// The faces a ray meets, nearest first: hitCount, the faces (VT_ARRAY | VT_DISPATCH) and
    /// the points (VT_ARRAY | VT_R8, three per hit).
    virtual HRESULT CastRay(double originX, double originY, double originZ, double directionX, double directionY,
                            double directionZ, LONG* hitCount, VARIANT* faces, VARIANT* points) = 0;
    /// A temporary body: this body united with, minus, or in common with tool
    /// (hostapi::kBoolean...). error 0 on success; S_FALSE with error 1 and no result when the
    /// operation fails or leaves nothing.
    virtual HRESULT Boolean(LONG operation, IBody2* tool, IBody2** result, LONG* error) = 0;
    /// Makes this temporary body itself united with, minus, or in common with other
    /// (hostapi::kBodyOperation...); bodies receives its solids as temporary bodies
    /// (VT_ARRAY | VT_DISPATCH). error 0 on success; S_FALSE with error 1, and the body as it
    /// was, when the operation fails or leaves nothing, or for a body of a part.
    virtual HRESULT Operations(LONG operation, IBody2* other, LONG* error, VARIANT* bodies) = 0;
    /// Where a point lies: hostapi::kPointInside (the material), kPointOnBoundary or kPointOutside.
    virtual HRESULT ClassifyPoint(double x, double y, double z, LONG* state) = 0;
    /// A temporary body with neighbouring faces on one surface (and edges on one curve) merged.
    virtual HRESULT RemoveRedundantTopology(IBody2** result) = 0;

    // ---- face deletion and bodies of faces ------------------------------------------------------

    /// Deletes count faces (IFace2 of this body) from a temporary body, in place, the
    /// neighbouring faces grown over the gap; options 0, 1 and 2 (the forms callers try in
    /// turn) all heal so, and option 2 closes an opening the neighbouring faces cannot close
    /// with a planar patch where the opening is a planar loop. done 1 when the body is a valid
    /// solid again; S_FALSE, done 0 and the body as it was when the faces cannot be healed
    /// over, and for a body of a part (which its features make).
    virtual HRESULT DeleteFaces(LONG count, IFace2* const* faces, LONG option, SHORT* done) = 0;
    /// Deletes the faces without healing: the temporary body becomes the open sheet of the rest.
    virtual HRESULT RemoveFaces(LONG count, IFace2* const* faces, SHORT* done) = 0;
    /// A temporary body of copies of count faces (VT_ARRAY | VT_DISPATCH of IFace2, of any bodies)
    /// sewn together: a solid where they close, else a sheet; S_FALSE and null when they give none.
    virtual HRESULT CreateBodyFromFaces(LONG count, VARIANT faces, IBody2** body) = 0;
    /// Tilts count faces of a temporary body, in place, each about its hinge edge (hinges[i], an
    /// edge of faces[i]) to angle (radians, from 0: parallel to the pull) from the pull direction
    /// (three values), narrowing the body along it for a positive angle. done 1 when drafted;
    /// S_FALSE, done 0 and the body as it was otherwise, and for a body of a part.
    virtual HRESULT DraftFaces(LONG count, IFace2* const* faces, IEdge* const* hinges, double angle, const double* pull,
                               SHORT* done) = 0;
    /// A point of the body farthest along the direction (three values out).
    virtual HRESULT GetExtremePoint(double directionX, double directionY, double directionZ, double* point) = 0;
};
