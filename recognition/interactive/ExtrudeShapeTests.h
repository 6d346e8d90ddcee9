// Shape tests of the extrude recognisers: which two faces of a body are an extrude's end faces,
// whether the other faces run between them, whether the end faces meet the walls square or at
// one draft angle, and a few facts about faces (inner loops, coplanar faces, short edges,
// neighbour changes round a loop). Plain functions without state; 1 for yes, 0 for no.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// The plane of a planar face: a point of it and its normal.
struct FacePlane {
    FRPosition point;
    FRUnitVector normal;
};

// ---- end-face searches: (body, first end face out, second end face out) --------------------

/// The two planar faces round which the neighbouring face changes most often, when they are
/// opposed and have as many edges (or as many neighbour changes round their first loops).
KORVAXFUNC_API int FindEndFacesByNeighbourCount(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second);
/// A body of three to six faces whose planar faces each have one loop: the opposed pair whose
/// faces meet their walls square or at one draft angle within the extrude limits, of largest
/// area (in a sheet-metal part: the last whose face has no edge of the sheet's thickness).
/// Without a draft answer for that pair, the prism search decides.
KORVAXFUNC_API int FindOpposedEndFaces(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second);
/// As the opposed search, among the two faces that are no rectangles when there are exactly
/// two such, else among the planar faces; no draft answer is asked for.
KORVAXFUNC_API int FindPrismEndFaces(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second);
/// The last opposed pair of the opposed search whose normal lies along the direction (either
/// sense).
KORVAXFUNC_API int FindEndFacesAlongDirection(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second,
                                              const FRUnitVector& direction);
/// The two planar faces with holes: opposed, with as many holes and as many edges.
KORVAXFUNC_API int FindHoledEndFaces(const MOD_BODY& body, MOD_FACE& first, MOD_FACE& second);
/// The first planar face of the body in the plane of the planar face (either sense; the face
/// itself counts).
KORVAXFUNC_API int FindCoplanarFace(const MOD_BODY& body, const MOD_FACE& face, MOD_FACE& coplanar);

// ---- face and body tests --------------------------------------------------------------------

/// 1 when every coedge of every loop of the face meets its neighbour at a right angle, convex
/// or concave.
KORVAXFUNC_API int IsSquareFace(const MOD_FACE& face);
/// 1 when some face of the body has a hole.
KORVAXFUNC_API int HasFaceWithInnerLoop(const MOD_BODY& body);
/// 0 when some edge of the face is as long as the length.
KORVAXFUNC_API int HasNoEdgeOfLength(const MOD_FACE& face, double length);
/// The coedges of the face (all loops) where the face across differs from the face across
/// the next coedge.
KORVAXFUNC_API int CountFaceNeighbourChanges(const MOD_FACE& face);
/// The number of places round the first loop of the face where the face across one coedge
/// differs from the face across the one before.
KORVAXFUNC_API int CountLoopNeighbourChanges(const MOD_FACE& face);
/// The start of the start coedge of the face's first loop; 0 without one.
KORVAXFUNC_API int GetFirstLoopStartPoint(const MOD_FACE& face, FRPosition& point);
/// 1 for two planes with the same normal through one another.
KORVAXFUNC_API int ArePlanesCoincident(const FacePlane& p, const FacePlane& q);
/// The plane through the same point with the normal reversed.
KORVAXFUNC_API FacePlane GetReversedPlane(const FacePlane& plane);
/// The length of the face's shortest straight edges; 1 when exactly two edges have it (the two
/// caps of a plate's side, a sheet's thickness).
KORVAXFUNC_API int HasTwoShortestLineEdges(const MOD_FACE& face, double& shortest);
/// The first face of the body facing the given face (antiparallel normals at points of each),
/// into end; 1 when the two have the same number of edges or of neighbour changes.
KORVAXFUNC_API int FindOppositeEndFace(const MOD_BODY& body, MOD_FACE face, MOD_FACE& end);
/// No cylinder or cone next to the planar face has its axis in the face's plane: such a
/// neighbour crosses the extrude direction instead of running along it.
KORVAXFUNC_API int HasNoCrossingCylinderNeighbour(const MOD_FACE& face);
