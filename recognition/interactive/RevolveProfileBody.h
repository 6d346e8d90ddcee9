// The solid of revolution that fills a selected cylindrical face: a rectangular profile from
// the axis out to the cylinder, spanning the face along the axis, made as a planar sheet in the
// host's modeller and revolved there.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

/// The four corners of the profile of the first face, a cylinder: on the axis where the face
/// starts along it, out to the cylinder, along to where the face ends, back on the axis; and
/// the two ends of the axis stretch. 0 without faces or for a face that is not a cylinder.
KORVAXFUNC_API int GetFaceBoxProfile(void* context, const MODENT_LIST& faces, std::vector<FRPosition>& points,
                                     FRPosition& axisStart, FRPosition& axisEnd);
/// The straight sides of the closed polygon (a start point and a direction each) and its plane
/// twice, with its normal and reversed (a root point and a normal each). 0 for fewer than three
/// points or points that fit no plane.
KORVAXFUNC_API int BuildPolygonCurvesAndPlanes(const FRPosition* points, double* surfaces, double* curves, int count);
/// A two-sided planar sheet bounded by the closed polygon, built by the host's modeller. 1 or 0.
KORVAXFUNC_API int BuildPlanarSheetFromPolygon(const FRPosition* points, int count, MOD_BODY& sheet);
/// The profile of the faces revolved by angle about the axis through axisPoint. 1 with the
/// body, else 0.
KORVAXFUNC_API int BuildRevolvedBodyFromFaceBox(void* context, const MODENT_LIST& faces,
                                                const FRUnitVector& axisDirection, double angle,
                                                const FRPosition& axisPoint, MOD_BODY& body);
