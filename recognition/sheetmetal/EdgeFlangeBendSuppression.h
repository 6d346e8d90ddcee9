// The bend of one side of an edge flange taken off the working copy: the bend face recognised
// as a constant-radius fillet by the engine and suppressed, so that the wall face and the base
// face meet in a sharp edge; or, on a side without a bend, the edge the wall face already makes
// with its planar neighbour. Each side reports its sharp edge, a point on it, the bend radius
// and how the two faces meet there.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"

class CflChain;

/// One side of the flange: wallFaces its wall face (one), bendFaces its bend face (none or
/// one, emptied once it was suppressed), planarNeighbours its planar neighbour (none or one;
/// the base face on success). body is changed in place and is the body out; edgePoints get
/// heap FRPosition records on the sharp edge (the caller's to delete), edges the sharp edge;
/// convexity and angle are the sharp edge's at its middle (convexity 8 until measured), radius
/// the bend's (0 without a bend face). 1 on success.
KORVAXFUNC_API int AnalyzeEdgeFlangeBendSide(MOD_BODY& body, MOD_BODY& suppressed, MODENT_LIST& wallFaces,
                                             MODENT_LIST& bendFaces, MODENT_LIST& planarNeighbours,
                                             AFR_Lin_List& edgePoints, MODENT_LIST& edges, int& convexity,
                                             double& angle, double& radius);

/// The bend face (the one face of bendFaces) recognised as one constant-radius fillet and
/// suppressed on body in place, its spring lines checked against the wall face first. 1 with the
/// body, the one sharp edge, its point and the radius; bendFaces is emptied then.
KORVAXFUNC_API int SuppressEdgeFlangeBend(MOD_BODY& body, MOD_BODY& suppressed, MODENT_LIST& bendFaces,
                                          AFR_Lin_List& edgePoints, MODENT_LIST& edges, double& radius,
                                          MODENT_LIST wallFaces);

/// 1 when the wall-side spring line lies within the extent of the base-side one (its end
/// points included) and is no longer than it; lines that are not parallel are accepted.
KORVAXFUNC_API int ValidateBendSpringLines(const MOD_COEDGE& baseSide, const MOD_COEDGE& wallSide);

/// 1 when every chain may be suppressed: no empty entry, a lone feature with its geometry and
/// no vertex blend, and no leaf chain of variable radius.
KORVAXFUNC_API int AreBendChainsSuppressible(AFRList<CflChain*> chains);

/// What the suppression of the chains left: the one sharp edge, a record of its point, and the
/// radius of the constant-radius fillet. flag is set to 0 and not otherwise used. 1 with
/// exactly one edge and one point.
KORVAXFUNC_API int GetSuppressedBendEdge(AFRList<CflChain*>& chains, MODENT_LIST& edges, AFR_Lin_List& edgePoints,
                                         double& radius, unsigned char& flag);

/// Deletes the FRPosition records of the list and empties it.
KORVAXFUNC_API void DeleteEdgePoints(AFR_Lin_List& edgePoints);
