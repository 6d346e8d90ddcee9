// The wall of an edge flange found from its selected face: the wall taken as a rib by the
// engine's rib recogniser (its two end faces the wall faces, its shell faces the rims), each
// wall face's neighbour into the bend or into flat sheet, both bends suppressed on the working
// copy, the inner and outer side told apart and the two radii checked against the thickness;
// and the flange's faces on the parallel feature tree's body.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

class FRRibFeature;

/// What the wall analysis hands on: both bends suppressed on the body, the faces and sharp
/// edge of each side, the points on the inner sharp edge, the inner radius and the thickness.
struct EdgeFlangeWalls {
    MOD_BODY suppressed;
    MOD_FACE innerWall;
    MOD_FACE innerBase;
    MOD_EDGE innerSharp;
    MOD_FACE outerWall;
    MOD_FACE outerBase;
    MOD_EDGE outerSharp;
    /// Heap FRPosition records on the inner sharp edge: the caller's after a success.
    AFR_Lin_List edgePoints;
    double innerRadius = 0.0;
    double thickness = 0.0;
    MODENT_LIST rimFaces;
};

/// The flange of the selected face on the working copy (changed in place): walls, rims and
/// thickness through the rib recogniser, both bends suppressed (the other side first), the
/// inner side the one whose sharp edge is concave, the outer radius the inner one plus the
/// thickness. treeFaces (empty on entry) gets the flange's faces on the parallel tree's body.
/// thickness is written as soon as the rib was read, rimFaces once the walls were found. 1 on
/// success; on failure no edge point is left to the caller.
KORVAXFUNC_API int AnalyzeEdgeFlangeWallsAndBends(MOD_BODY& body, MODENT_LIST& selected, EdgeFlangeWalls& walls,
                                                  MODENT_LIST& treeFaces);

/// The rib of the selected faces, read as a flange wall: the selected wall face, its bend face
/// and its planar neighbour, the other wall face with its two, each list at most one face; the
/// rims (the rib's shell faces) and the thickness. 1 on success.
KORVAXFUNC_API int RecognizeEdgeFlangeWallsAndThickness(MOD_BODY& body, MODENT_LIST& selected,
                                                        MODENT_LIST& selectedWall, MODENT_LIST& selectedBend,
                                                        MODENT_LIST& selectedPlane, MODENT_LIST& otherWall,
                                                        MODENT_LIST& otherBend, MODENT_LIST& otherPlane,
                                                        MODENT_LIST& rimFaces, double& thickness);

/// The rib's identifier, thickness and end, shell and support faces, when it is square (no
/// draft beyond FR_RESABS) with two end faces and one support face. 1 then.
KORVAXFUNC_API int ReadEdgeFlangeRibFaces(FRRibFeature* rib, double& thickness, int& ribId, MODENT_LIST& endFaces,
                                          MODENT_LIST& shellFaces, MODENT_LIST& supportFaces);

/// The one face next to the wall face, leaving out the rims (excluded) and the faces round the
/// wall's inner loops, that leads on from it: a cylinder (cylindrical) or a plane (planar); the
/// other output stays null. 0 when there is none, or more than one.
KORVAXFUNC_API int FindWallEndNeighbour(const MOD_FACE& wall, const MODENT_LIST& excluded, MOD_FACE& cylindrical,
                                        MOD_FACE& planar);

/// Replaces treeFaces (the bend faces on entry) by the faces of the parallel tree's body that
/// stand for the flange: the bends, both wall faces, the rims that do not run on along the
/// first bend, and the faces round the selected wall's inner loops. The number of faces.
KORVAXFUNC_API int CollectEdgeFlangeFeatureFaces(const MOD_FACE& selectedWall, const MOD_FACE& otherWall,
                                                 const MODENT_LIST& rimFaces, MODENT_LIST& treeFaces);

/// 1 when the list holds faces and each is planar: as the host answers for its surface, else
/// as the modeler layer types it. 0 for an empty list or an empty entry.
KORVAXFUNC_API int AreFacesPlanar(const MODENT_LIST& faces);

/// The face's inner loops (every loop after the outer one).
KORVAXFUNC_API MODENT_LIST InnerLoopsOf(const MOD_FACE& face);
