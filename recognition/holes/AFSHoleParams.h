// Hole parameters from the engine's atomic form features: the hole faces of the feature
// solids, the hole profile built from them and its revolved volume, the measures of simple,
// counterbored and tapered holes, the entry point and direction (a planar shared face square
// to the axis at one of the profile's axis points, next to a face of the hole), and the test
// that a blind member ends in a floor the hole kinds allow. Face kinds: 2 cylinder, 3 cone.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

class AFS;
class CHoleProfile;
class FEA_FACE;
class MOD_BODY;
class MOD_FACE;
class MODENT_LIST;

/// Appends the faces of the feature's solid of a listed kind whose axis lies along axis
/// (either sense); 1.
KORVAXFUNC_API int CollectAFSFacesOfKinds(AFS* afs, const int* kinds, int count, MODENT_LIST& faces,
                                          const FRUnitVector& axis);
/// The hole profile of the listed kinds' faces of every member, and its sheet; the caller owns
/// the profile.
KORVAXFUNC_API int BuildHoleProfileFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, const int* kinds,
                                               int count, CHoleProfile*& profile, MOD_BODY& sheet);
KORVAXFUNC_API int GetSimpleHoleParamsFromAFS(AFS* afs, const FRUnitVector& axis, double& diameter, double& depth,
                                              FRPosition& entry, FRUnitVector& direction, MOD_BODY& hole);
/// Diameters and counterbore depth as seen from the entry.
KORVAXFUNC_API int GetCounterboreHoleParamsFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                       double& holeDiameter, double& depth, double& boreDepth,
                                                       double& boreDiameter, FRPosition& entry,
                                                       FRUnitVector& direction, MOD_BODY& hole);
KORVAXFUNC_API int GetTaperedHoleParamsFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                   double& farDiameter, double& entryDiameter, double& depth,
                                                   FRPosition& entry, FRUnitVector& direction, MOD_BODY& hole);

KORVAXFUNC_API int FindHoleEntryFromAFSList(AFR_Lin_List& members, const int* kinds, int count, const FRPosition& p1,
                                            const FRPosition& p2, FRPosition& entry, FRUnitVector& direction);
KORVAXFUNC_API int FindHoleEntryFromAFS(AFS* afs, const int* kinds, int count, const FRPosition& p1,
                                        const FRPosition& p2, FRPosition& entry, FRUnitVector& direction);
KORVAXFUNC_API int TestHoleEntryFace(FEA_FACE* face, const FRUnitVector& axis, const int* kinds, int count,
                                     const FRPosition& p1, const FRPosition& p2, FRPosition& entry,
                                     FRUnitVector& direction);
/// flag 1 for the roles a hole can be entered through (1, 2, 4, 5, 6, 7, 11); 0 for a null face.
KORVAXFUNC_API int IsHoleEntryFaceRole(const FEA_FACE* face, int& flag);
KORVAXFUNC_API int IsFaceNextToCoaxialHoleFace(const MOD_FACE& face, const FRPosition& axisPoint,
                                               const FRUnitVector& axis, const int* kinds, int count);
/// 1 when the blind feature's bottom is a plane square to the axis.
KORVAXFUNC_API int CheckBlindAFSEndFace(AFS* afs, const FRUnitVector& axis);
/// 1 when every blind member ends in a plane square to the axis or a cone on it.
KORVAXFUNC_API int CheckBlindHoleEndFaces(AFR_Lin_List& members, FRUnitVector axis, FRPosition axisPoint);

/// The values of a compound hole of kind 3 to 9 measured from its members, from the entry, in
/// the order of the kind's profile reader (the counterdrill's re-expressed from the entry),
/// with the entry, its direction and the revolved hole volume; 1 when the members have the
/// kind's shape, an entry and allowed blind ends. values holds six.
KORVAXFUNC_API int MeasureCompoundHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis, int kind,
                                                  double (&values)[6], FRPosition& entry, FRUnitVector& direction,
                                                  MOD_BODY& hole);
class KVDocument;
/// 1 when the members form a hole of the validator's kind; 0 without a document.
KORVAXFUNC_API int ValidateCountersunkHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                      KVDocument* document);
KORVAXFUNC_API int ValidateCounterDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                         KVDocument* document);
KORVAXFUNC_API int ValidateSimpleDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                        KVDocument* document);
KORVAXFUNC_API int ValidateTaperDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                       KVDocument* document);
KORVAXFUNC_API int ValidateCboreDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                       KVDocument* document);
KORVAXFUNC_API int ValidateCsinkDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                       KVDocument* document);
KORVAXFUNC_API int ValidateCtrDrillDrilledHoleFromAFSList(AFR_Lin_List& members, const FRUnitVector& axis,
                                                          KVDocument* document);
