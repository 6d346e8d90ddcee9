// The edge flange taken off the working copy once its bends are suppressed: the cut-outs
// through its wall filled, the two walls drafted square to the base about their sharp edges
// (which gives the flange's bend angle), and the flange's volume scribed by the engine and its
// faces deleted through the host with the gap healed. Every step changes the one body in place.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"

/// Each cut-out behind an inner loop of the wall face filled (FillWallLoopCutout); filled is
/// the body. 0 at the first cut-out refused.
KORVAXFUNC_API int FillWallInnerLoops(MOD_BODY& body, MOD_FACE wall, MOD_BODY& filled);

/// The cut-out behind the loop filled: the engine's swept volume behind its edges, a straight
/// undrafted extrusion whose end can be sketched on, united with the body. 1 when filled.
KORVAXFUNC_API int FillWallLoopCutout(const MOD_LOOP& loop, MOD_BODY& body);

/// The two sides turning through one angle (angle gets it, the outer sharp edge's convexity
/// angle), each wall face drafted by 0 about its sharp edge with the base face's normal as pull
/// direction: the walls stand square to the base. 1 with straightened the body.
KORVAXFUNC_API int StraightenEdgeFlangeWalls(MOD_BODY& body, MOD_BODY& straightened, const MOD_FACE& innerWall,
                                             const MOD_FACE& innerBase, const MOD_EDGE& innerSharp,
                                             const MOD_FACE& outerWall, const MOD_FACE& outerBase,
                                             const MOD_EDGE& outerSharp, double& angle);

/// The flange (rims, the outer wall with its other neighbours and the outer base face, closed
/// by the inner wall) scribed as an engine volume, and the faces of that volume with the inner
/// wall deleted from the body through the host, healed. 1 with remaining the body.
KORVAXFUNC_API int RemoveEdgeFlangeVolume(MOD_BODY& body, MOD_BODY& remaining, const MODENT_LIST& rimFaces,
                                          const MOD_FACE& outerWall, const MOD_FACE& outerBase,
                                          const MOD_FACE& innerWall, const MOD_FACE& innerBase);
