// The values a rib object needs, read from one engine rib: thickness, draft, id, direction,
// side and separate-shell-faces flags and the rib's faces; its profile face with the coedges
// of its open edges; and the order of those open edges along the profile.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class FRRibFeature;
class FRRibProfileEdge;

/// 0 when the rib has other faces (or no shell faces, or a drafted rib no end faces). The
/// callers set sideFlag and separateShellFaces to 0 and ribId to -1 first; undrafted ribs keep them.
KORVAXFUNC_API int GetRibFeatureData(FRRibFeature* rib, MOD_BODY& body, MOD_FACE& profileFace, double& thickness,
                                     double& draftAngle, int& sideFlag, int& ribId, FRUnitVector& direction,
                                     MODENT_LIST& faces, int& separateShellFaces);
/// The first face of the rib's profile body, and the coedges of its loops that lie on the open
/// edges (into both lists); 0 without a profile, profile body or loop.
KORVAXFUNC_API int GetRibProfileFaceAndCoedges(FRRibFeature* rib, MOD_FACE& profileFace, MODENT_LIST& profileCoedges,
                                               MODENT_LIST& openCoedges);
/// Orders the open edges into a chain from an edge that touches one other; a zero-width edge
/// at an end of the chain is dropped.
KORVAXFUNC_API void OrderRibOpenEdgeList(AFRList<FRRibProfileEdge*>& edges);
/// True when the coedge's middle lies on the edge of one of the profile edges.
KORVAXFUNC_API bool IsCoedgeOnOpenEdges(const class MOD_COEDGE& coedge, AFRList<FRRibProfileEdge*>& edges);
/// flag becomes 1 when the coedges' edges close into one ring (they form no open profile).
KORVAXFUNC_API void CheckProfileEdgesConnected(const MODENT_LIST& coedges, int& flag);
/// The directions in which two touching coedges leave the point they share: each coedge's
/// tangent at its start there, or its tangent at its end reversed. The first pair of end points
/// within the modeler's tolerance decides (start-start, start-end, end-start, end-end); false
/// when the coedges do not touch or a tangent cannot be had.
KORVAXFUNC_API bool DirectionsAtTouch(const MOD_COEDGE& c, const MOD_COEDGE& b, FRVector& dc, FRVector& db);
