// Small face, coedge and point tests shared by the recognisers of every feature family:
// planarity, parallel and opposed faces, faces square to an axis, outward and inward cones,
// faces with holes, neighbouring faces, connected coedge chains, the extent of a face along
// a line, and coincident points. Verdicts are 1 (true) for yes; other results come back
// through the reference parameters. Comparisons with a tolerance are strict.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

/// A plane: surface type 0, or 4 with analytic type 0. False for a null face.
KORVAXFUNC_API bool IsPlanarFace(const MOD_FACE& face);
/// 1 when the planar normals' dot product lies within 1e-6 of 1.
KORVAXFUNC_API int AreFacesParallel(const MOD_FACE& a, const MOD_FACE& b);
/// 1 when the planar normals' dot product lies within 1e-6 of -1.
KORVAXFUNC_API int AreFacesOpposed(const MOD_FACE& a, const MOD_FACE& b);
KORVAXFUNC_API int AreFacesParallelOrOpposed(const MOD_FACE& a, const MOD_FACE& b);
/// 1 when |axis . planar normal| lies within 1e-6 of 1.
KORVAXFUNC_API int IsFaceSquareToAxis(const FRUnitVector& axis, const MOD_FACE& face);
/// 1 for a face of one loop whose every neighbour across that loop is planar.
KORVAXFUNC_API int HasOnlyPlanarNeighbours(const MOD_FACE& face);
/// True when the list holds exactly two faces and each has an inner loop.
KORVAXFUNC_API bool BothFacesHaveInnerLoops(const MODENT_LIST& faces);
/// Tells a plane (kind 2, true) from a cone or cylinder whose normal points away from its
/// axis (kind 1, true) or towards it (kind 0, true). Anything else, a failed axis query
/// included, gives kind 3 and false.
KORVAXFUNC_API bool ClassifyPlaneOrConeFace(MOD_FACE face, int& kind);
/// Adds the edge neighbours of each listed face to adjacent; 1.
KORVAXFUNC_API int CollectAdjacentFaces(const MODENT_LIST& faces, MODENT_LIST& adjacent);
/// connected := the edges of the coedges can be ordered into one closed, connected chain.
KORVAXFUNC_API void CheckCoedgeChainConnected(const MODENT_LIST& coedges, bool& connected);
/// The ends first and last of the face's box projected on the line through origin along
/// the unit direction, first lying before last along it. False for a null face or
/// direction, an empty box, a line square to the box's diagonal, and a direction that is
/// not of unit length (first and last are then left as they were).
KORVAXFUNC_API bool GetFaceExtentAlongLine(const MOD_FACE& face, const FRPosition& origin, const FRVector& direction,
                                           FRPosition& first, FRPosition& last);
/// a = start, b = start + 0.05 direction; false for a null direction.
KORVAXFUNC_API bool GetShortSegmentAlong(const FRPosition& start, const FRVector& direction, FRPosition& a,
                                         FRPosition& b);
/// 1 when each coordinate differs by less than 1e-6.
KORVAXFUNC_API int ArePointsCoincident(const FRPosition& p, const FRPosition& q);
/// 1 when each coordinate differs by less than 1e-4.
KORVAXFUNC_API int ArePointsClose(const FRPosition& p, const FRPosition& q);
/// 1 when the host face's closest point to p coincides with p; 0 for a null face or a
/// failed host call.
KORVAXFUNC_API int PointLiesOnHostFace(const FRPosition& p, IFace*& face);
