// Hole parameters from a hole profile, one reader per hole kind (0 simple to 9 counterdrilled
// drilled): 1 when the profile has exactly that kind's shape, with its values (model units,
// radians) measured from the first axis point and the two axis points; 0 for any other
// shape or a missing profile. Readers may re-order the profile's segments to start at its axis
// segment. The two orient helpers re-express counterbore and counterdrill values from the
// entry once it is known.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"

class CHoleProfile;
class CHoleProfileSegment;

KORVAXFUNC_API int GetSimpleHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameter, FRPosition& p1,
                                                  FRPosition& p2);
KORVAXFUNC_API int GetTaperedHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameterAtP2,
                                                   double& diameterAtP1, FRPosition& p1, FRPosition& p2);
KORVAXFUNC_API int GetCounterBoredHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameterAtP2,
                                                        double& stepFromP1, double& diameterAtP1, FRPosition& p1,
                                                        FRPosition& p2);
KORVAXFUNC_API int GetCounterSunkHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& SA,
                                                       double& SD, FRPosition& p1, FRPosition& p2);
KORVAXFUNC_API int GetCounterDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& diameterAtP2,
                                                          double& wallAtP1, double& diameterAtP1, double& USA,
                                                          FRPosition& p1, FRPosition& p2);
KORVAXFUNC_API int GetSimpleDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD, double& AA,
                                                         FRPosition& p1, FRPosition& p2);
KORVAXFUNC_API int GetTaperedDrilledHoleParamsFromProfile(CHoleProfile* profile, double& CT, double& CD, double& HD,
                                                          double& AA, FRPosition& p1, FRPosition& p2);
KORVAXFUNC_API int GetCounterBoredDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD,
                                                               double& BT, double& BD, double& AA, FRPosition& p1,
                                                               FRPosition& p2);
KORVAXFUNC_API int GetCounterSunkDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD,
                                                              double& SA, double& SD, double& AA, FRPosition& p1,
                                                              FRPosition& p2);
KORVAXFUNC_API int GetCounterDrilledDrilledHoleParamsFromProfile(CHoleProfile* profile, double& depth, double& HD,
                                                                 double& BT, double& BD, double& AA, double& USA,
                                                                 FRPosition& p1, FRPosition& p2);

/// Where other touches segment: 0 nowhere, 1 at its start, 2 at its end. 0 when either is missing.
KORVAXFUNC_API int GetSegmentContact(const CHoleProfileSegment* segment, const CHoleProfileSegment* other,
                                     int& contact);
/// The segments touching segment index at its end and at its start (-1 for none); 1 when one
/// was found.
KORVAXFUNC_API int FindSegmentNeighbours(const AFR_Lin_List& segments, int index, int& atEnd, int& atStart);

/// With the entry at the second axis point, the diameters change places and the step is
/// measured from there; with it at the first, nothing changes. 1.
KORVAXFUNC_API int OrientCounterBoredParams(const FRPosition& p1, const FRPosition& p2, const FRPosition& entry,
                                            double& diameterAtP2, double& diameterAtP1, double depth,
                                            double& stepFromP1);
/// The same for a counterdrill: the diameters change places, the counterdrill's wall is the
/// one at the entry's end and the cone angle stays. 1.
KORVAXFUNC_API int OrientCounterDrilledParams(const FRPosition& p1, const FRPosition& p2, const FRPosition& entry,
                                              double& HD, double& BD, double depth, double& BT, double& USA);
