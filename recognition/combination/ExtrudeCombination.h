// The combination of recognised boss and cut extrudes (and revolves) into one feature: the face
// queries that hide how a recognised extrude keeps its profiles, the coplanar combination that
// merges extrudes sketched in one plane into one multi-profile extrude, the stacked combination
// that merges extrudes lying one behind the other along one axis, and the dispatcher through
// which the parallel feature tree reaches them.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CCombinedCoplanarExtrFeatData;
class KVFeature;

// ---- extrude face queries: any object; 0 for what is no recognised boss or cut extrude ----

/// The start (profile) faces, one per profile; a single start face is added unchecked. The
/// list is emptied first.
KORVAXFUNC_API int GetExtrudeStartFaces(KVFeature* feature, MODENT_LIST& faces);
/// The end faces, one per profile; 0 for a single null end face. A description that keeps no
/// end face of a blind extrude answers the face of its solid opposed to the start face.
KORVAXFUNC_API int GetExtrudeEndFaces(KVFeature* feature, MODENT_LIST& faces);
/// flag 1 when the extrude does not end at a plain depth (up to a vertex).
KORVAXFUNC_API int IsNonBlindExtrude(KVFeature* feature, int& flag);
/// The number of profiles: above 1 for a multi-profile extrude, else 1; 0 for no extrude.
KORVAXFUNC_API int GetExtrudeProfileCount(KVFeature* feature);
/// The tool body of each profile (the feature solid of a single-profile extrude), appended.
KORVAXFUNC_API int GetExtrudeToolBodies(KVFeature* feature, MODENT_LIST& bodies);

// ---- coplanar extrude combination ----

/// Start-plane codes, one per feature (seed first): 0 start face in the seed's start plane, 1
/// not (taken reversed), 3 and 4 the same for extrudes that end up to a vertex. The codes are
/// allocated (new[]) here and released by the caller, also when the answer is 0. 1 when every
/// member's first start face lies in the seed's start plane, startFaces then holding all start
/// faces.
KORVAXFUNC_API int ClassifyExtrudeStartPlanes(KVFeature* seed, CObList& members, MODENT_LIST& startFaces, int*& codes,
                                             int& count);
/// 1 when the codes all belong to one group (0 to 2, or 3 and 4).
KORVAXFUNC_API int AreStartPlaneCodesConsistent(int count, const int* codes);
/// The profile faces by code when not all start faces lie in the seed's plane: reversed
/// members give their end faces, up-to-vertex ones their opposite faces, which must lie there.
KORVAXFUNC_API int CollectProfileFacesInStartPlane(KVFeature* seed, CObList& members, MODENT_LIST& profileFaces,
                                                  const int* codes);
/// 1 when the profile faces all face the first one's way and, where any has a hole, do not
/// overlap.
KORVAXFUNC_API int ValidateCombinedProfileFaces(KVFeature* seed, CObList& members, MODENT_LIST& profileFaces);
/// For each profile, the planar face of its tool body opposed to its start face.
KORVAXFUNC_API int GetExtrudeOppositeFaces(KVFeature* feature, MODENT_LIST& faces);
/// The first planar face of the body whose normal is opposite to the face's.
KORVAXFUNC_API int FindOpposedPlanarFace(const MOD_BODY& body, const MOD_FACE& face, MOD_FACE& opposed);
/// The merged record of the seed and the members (one depth, one draft); data gets a new
/// record the caller owns, and is left untouched on 0.
KORVAXFUNC_API int MergeCoplanarExtrudes(KVFeature* seed, CObList& members, CCombinedCoplanarExtrFeatData*& data,
                                        const int* codes);

// ---- stacked extrude combination ----

/// 1 when the first start face of every member lies in the seed's start plane.
KORVAXFUNC_API int AreStartFacesCoplanar(KVFeature* seed, CObList& members);
/// The feature lowest along the seed's axis becomes the new seed (the seed on a tie); ordered
/// receives the members without it and the old seed last.
KORVAXFUNC_API int OrderStackedExtrudes(KVFeature* seed, CObList& members, KVFeature*& newSeed, CObList& ordered);
/// The stack's length along the new seed's axis, and stackFlag 1 when neither end of the stack
/// lies at the new seed's start face. 0 for coplanar start faces.
KORVAXFUNC_API int CombineStackedExtrudes(KVFeature* seed, CObList& members, int& stackFlag, double& stackSpan,
                                         KVFeature*& resultSeed);

// ---- revolves and the dispatcher ----

/// 1 when the seed and every member are full revolves on one axis of one sense, each member's
/// axis point on the seed's axis ahead of the seed's.
KORVAXFUNC_API int ValidateRevolveCombination(KVFeature* seed, CObList& members);
/// One profile sheet (and its face) for full revolves on one axis whose profiles, turned into
/// the seed's half-plane, follow each other along the axis without a gap; 0 otherwise.
KORVAXFUNC_API int CombineRevolveFeatures(KVFeature* seed, CObList& members, MOD_FACE& profileFace,
                                         MOD_BODY& profileSheet);
/// Merges extrudes (coplanar first, else stacked) or revolves. With 1: coplanarDone 1 and data
/// set for coplanar extrudes (the caller owns data), else the stack outputs and resultSeed
/// (extrudes) or the profile face and sheet (revolves).
KORVAXFUNC_API int CombineExtrudeOrRevolveFeatures(KVFeature* seed, CObList& members, int& stackFlag, double& stackSpan,
                                                  MOD_FACE& profileFace, MOD_BODY& profileSheet, int& coplanarDone,
                                                  CCombinedCoplanarExtrFeatData*& data, KVFeature*& resultSeed);
