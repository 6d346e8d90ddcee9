// Small body and face tests of the extrude recogniser: the distance between two planar faces,
// whether every face of a body is of a basic surface kind, whether a four-face body has two
// opposed planar faces of equal area, and whether a face's surface kind is in a list. Surface
// kinds: 0 none, 1 plane, 2 cylinder, 3 cone, 4 torus, 5 sphere, 6 extrusion, 7 revolution.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRUnitVector.h"

class MOD_BODY;
class MOD_FACE;

/// The separation of the two faces' planes along face 1's normal, measured between the start
/// points of their first loops, and that normal. 0 (outputs unchanged) when a face is null.
KORVAXFUNC_API int GetDistanceBetweenPlanarFaces(const MOD_FACE& face1, const MOD_FACE& face2, double& distance,
                                                 FRUnitVector& normal);
/// 1 when every face of the body is a plane, cylinder, cone, extrusion or of no recognised
/// kind; 0 at the first other face and for a body without faces.
KORVAXFUNC_API int AreAllFacesOfBasicSurfaceKinds(const MOD_BODY& body);
/// 1 when the body has as many planar as other faces and its first two planar faces face
/// opposite ways with areas within 2 percent of each other.
KORVAXFUNC_API int HasTwoOpposedEqualPlanarFaces(const MOD_BODY& body);
/// 1 when the face's surface kind is one of the count kinds; 0 for a null face or one without
/// surface.
KORVAXFUNC_API int IsFaceSurfaceKindInList(const MOD_FACE& face, int count, const int* kinds);
