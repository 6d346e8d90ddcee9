// Coedges along a chain of selected edges, and the curves that run through the chain's points:
// the coedge helpers of the developer tests, the coedges of a chain on the planar face its
// edges share, the chain's points in order, and the lines and arcs the host's geometry object
// makes through them with the two planes of the face.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IPartDoc.h"

// Each helper gives 1 on success and 0 when the host call fails or the input is null.
KORVAXFUNC_API int GetEdgeFirstCoEdge(IEdge* edge, CComPtr<ICoEdge>& coedge);
KORVAXFUNC_API int GetPartnerCoEdge(ICoEdge* coedge, CComPtr<ICoEdge>& partner);
KORVAXFUNC_API int GetCoEdgeLoop(ICoEdge* coedge, CComPtr<ILoop2>& loop);
KORVAXFUNC_API int GetCoEdgeFace(ICoEdge* coedge, CComPtr<IFace2>& face);
/// The first coedge of the edge, its face, its partner and the partner's face.
KORVAXFUNC_API int GetEdgeFaces(IEdge* edge, CComPtr<ICoEdge>& first, CComPtr<IFace2>& firstFace,
                                CComPtr<ICoEdge>& second, CComPtr<IFace2>& secondFace);
/// 1 when the face's surface says it is a plane.
KORVAXFUNC_API int IsPlanarFace(IFace2* face);
KORVAXFUNC_API int GetFaceNormal(IFace2* face, FRUnitVector& normal);
/// The start and end of the coedge as it runs (either may be null), and the tangents there.
KORVAXFUNC_API int GetCoEdgeEndPoints(ICoEdge* coedge, FRPosition* start, FRPosition* end,
                                      FRUnitVector* startTangent = nullptr, FRUnitVector* endTangent = nullptr);
/// The one point; a null coedge gives (0, 0, 0) and 0.
KORVAXFUNC_API int GetCoEdgeStartPoint(ICoEdge* coedge, FRPosition& point);
KORVAXFUNC_API int GetCoEdgeEndPoint(ICoEdge* coedge, FRPosition& point);

/// The coedge of each of the n edges on the planar face they all bound, in the order of the
/// edges, and that face. One edge needs exactly one planar face; more take the first planar
/// face the first two share. 0 when there is no such face.
KORVAXFUNC_API int GetCoEdgesOnCommonFace(int n, IEdge* const* edges, CComPtr<ICoEdge>* coedges,
                                          CComPtr<IFace2>& face);
/// The far end of c1, the point c1 and c2 share and the far end of c2; 0 when they share none.
KORVAXFUNC_API int OrderCoEdgePair(ICoEdge* c1, ICoEdge* c2, FRPosition& farEnd1, FRPosition& shared,
                                   FRPosition& farEnd2);
/// The n + 1 points of the chain of n coedges (of one loop when n > 1), in order.
KORVAXFUNC_API int CollectChainPoints(int n, ICoEdge* const* coedges, FRPosition* points);
/// Through the geometry object of the part: the two planes of the face of coedge 0 through
/// the chain's first point (its normal and the normal reversed), whose handles go into
/// planeHandles[0] and [1]; a line or an arc along each coedge and a line from the last point
/// back to the first (n + 1 curves); the n + 1 points as x, y, z triples into coordinates.
/// 0 for a coedge that is neither line nor arc, or when a point, the face or a curve cannot be had.
KORVAXFUNC_API int BuildChainCurves(int n, ICoEdge* const* coedges, IPartDoc* part, LONGLONG* planeHandles,
                                    CComPtr<ICurve>* curves, double* coordinates);
