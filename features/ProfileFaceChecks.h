// The test that a set of extrude profile faces do not overlap, and the two body constructions
// it is made of: a sheet of a face's outer boundary and a thin slab swept from it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// 1 when no two of the faces' slabs (each face's outer boundary swept 0.01 along the first
/// face's normal) share volume; 0 when two do, and for an empty list or a first face that is
/// not planar, which give no direction to sweep along. The second argument is not used.
KORVAXFUNC_API int CheckProfileFacesDisjoint(MODENT_LIST faces, int unused);

/// A planar sheet bounded by the edges of the face's outer loop. 1, or 0 when none was made.
KORVAXFUNC_API int MakeProfileSheetFromFace(MOD_FACE face, MOD_BODY& sheet);

/// The outer loop of the body's first face swept along direction × length. 1, or 0 when
/// nothing was swept.
KORVAXFUNC_API int SweepFaceOuterLoop(MOD_BODY body, const FRVector& direction, double length, double parameter,
                                      MOD_BODY& result);
