// Free helpers of the profile sketches: arc sense, end-point snapping, point comparisons,
// the frame of a face's plane, splines copied from host curves, and the sketch check and
// first-point relations of the host's active sketch.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"

class MOD_CURVE;

/// +1 when normalise(normalise(mid - start) × normalise(end - mid)) · normal > 0, else -1.
KORVAXFUNC_API short GetArcSense(const FRPosition& start, const FRPosition& mid, const FRPosition& end,
                                 const FRUnitVector& normal);
/// Moves the nearest end of the segment start–end onto the nearest of the two reference
/// points (unless the first reference is already the start, within 1e-6); 1.
KORVAXFUNC_API int SnapSegmentEnds(FRPosition& start, FRPosition& end, const FRPosition& first,
                                   const FRPosition& second);
/// 1 when every coordinate differs by less than 1e-6.
KORVAXFUNC_API int IsSamePoint(const FRPosition& p, const FRPosition& q);
/// 1 when every coordinate differs by less than 1e-4 (open bounds).
KORVAXFUNC_API int IsNearPoint(const FRPosition& p, const FRPosition& q);
/// 1 when the host face's closest point to the position is the position (IsSamePoint).
KORVAXFUNC_API int IsPointOnHostFace(const FRPosition& point, IFace* face);
/// The origin of the plane through point with that normal and one point along each of its
/// x and y axes; (b - a) × (c - a) runs along the normal.
KORVAXFUNC_API void GetFacePlaneFrame(const FRPosition& point, const FRUnitVector& normal, FRPosition& origin,
                                      FRPosition& xPoint, FRPosition& yPoint);

/// Draws the curve's B-spline into the document's active sketch, its control points moved
/// into the sketch's coordinates by the current document's sketch transform (weights kept).
/// 1 when the curve's B-spline could be read, else 0. The three arrays are freed here and
/// the out pointers end null.
KORVAXFUNC_API int CreateSketchSplineFromCurve(IModelDoc* document, const MOD_CURVE& curve, int*& header,
                                               double*& knots, double*& controls);
/// 1 with the number of spline points of the curve (the curve's points at its distinct
/// knots) and a new[] array of their x, y, z that the caller deletes; 0 otherwise.
KORVAXFUNC_API int GetCurveSplinePoints(const MOD_CURVE& curve, int& count, double*& points);

/// Checks the active sketch for a feature of the kind; when the check reports a problem,
/// makes the host's two repair calls. 1 (also without an active sketch).
KORVAXFUNC_API int CheckActiveSketch(IModelDoc* document, int featureKind);
/// Opens the selected sketch for editing and fixes its first point with "sgFIXED"; 1 at
/// once while automatic dimensioning is on, 0 without an active sketch.
KORVAXFUNC_API int FixFirstSketchPoint(IModelDoc* document);
/// The same for the sketch under the feature; 0 without a feature or a sketch under it.
KORVAXFUNC_API int FixFeatureSketchFirstPoint(IModelDoc* document, IFeature* feature);
