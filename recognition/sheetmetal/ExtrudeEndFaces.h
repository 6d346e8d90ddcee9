// The two end faces of an extrusion-shaped solid, found by the three rules the extrude
// recognisers use, and the test that every other face of a body runs between two end faces.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// A solid of five faces: its two planar faces of three edges each (a triangular prism).
KORVAXFUNC_API int FindTriangularPrismEndFaces(const MOD_BODY& solid, MOD_FACE& first, MOD_FACE& second);
/// A solid of at most six faces whose planar faces each have one loop: the first pair of them
/// that face opposite ways along one line (a block, a cylinder).
KORVAXFUNC_API int FindBlockEndFaces(const MOD_BODY& solid, MOD_FACE& first, MOD_FACE& second);
/// The two faces around whose boundary the neighbouring face changes most often, when they
/// have as many edges.
KORVAXFUNC_API int FindExtrudeEndFacesByNeighbourCount(const MOD_BODY& solid, MOD_FACE& first, MOD_FACE& second);
/// 1 when every face of the body but the two shares an edge with both of them (with one of
/// them when either is enough).
KORVAXFUNC_API int AreSideFacesBetweenEndFaces(const MOD_BODY& body, const MOD_FACE& first, const MOD_FACE& second,
                                               int either);
