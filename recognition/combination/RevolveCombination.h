// The steps of the revolve combination: the profiles of full revolves on one axis aligned to a
// working frame (the axis along X, the profiles in the XZ plane on one side), and joined there.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRTransf.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"

class KVFeature;

/// The profile sheets of the seed and the members, moved so that the seed's axis is the X axis
/// (forward; back undoes it) and turned into the XZ plane on the first one's side; angle is the
/// first profile's turn.
KORVAXFUNC_API int AlignRevolveProfiles(KVFeature* seed, CObList& members, MODENT_LIST& sheets, FRTransf& forward,
                                        FRTransf& back, double& angle);
/// Turns every sheet into the XZ plane, those that land on the other side of the axis than the
/// first by a further half turn; angle is the first sheet's turn.
KORVAXFUNC_API int RotateProfilesToOneSide(MODENT_LIST& sheets, const FRUnitVector& xDirection, const FRPosition& point,
                                           double& angle);
/// Turns the sheet about X (the wrapper then holds the turned sheet) into the XZ plane; side 1 when it lies
/// above the axis (+Z), 0 below. 0 for a sheet that does not leave the axis.
KORVAXFUNC_API int RotateProfileIntoAxisPlane(MOD_BODY& sheet, const FRUnitVector& xDirection, const FRPosition& point,
                                              double& angle, int& side);
/// The aligned sheets joined in axis order: overlapping ones united, gaps bridged.
KORVAXFUNC_API int MergeRevolveProfiles(KVFeature* seed, MODENT_LIST& sheets, MOD_BODY& merged);
/// The straight edge of the sheet's outer loop square to the axis at position along it.
KORVAXFUNC_API int FindProfileEndEdge(const MOD_BODY& sheet, const FRUnitVector& xDirection, const FRPosition& point,
                                      double position, MOD_COEDGE& edge);
/// The four-sided sheet between a's end edge and b's start edge.
KORVAXFUNC_API int BuildBridgeSheet(const MOD_BODY& a, const MOD_COEDGE& aEnd, const MOD_BODY& b,
                                    const MOD_COEDGE& bStart, MOD_BODY& bridge, const FRUnitVector& xDirection,
                                    const FRPosition& point);
/// merged becomes merged, the bridge and b as one sheet.
KORVAXFUNC_API int JoinProfileSheets(const MOD_BODY& bridge, const MOD_BODY& b, MOD_BODY& merged);
