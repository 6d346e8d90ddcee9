// The classification of edges and host curves as analytic curves: 20 samples evenly spaced in
// parameter, then, in this order, a line, a circle, an ellipse and (when switched on) a
// parabola fit; the first fit that accepts the samples decides. The host's own curve kind is
// not consulted.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"

class CSimGeomCurve;
class MOD_COEDGE;
struct ICurve;

/// 1: the ellipse stage runs. Nothing in the system changes it.
extern int FitEllipses;
/// 0: the parabola stage is skipped. Nothing in the system changes it.
extern int FitParabolas;

/// The curve code of the coedge's edge: 1 line, 2 circle, 3 ellipse, 4 parabola, 0 none (also
/// when the host cannot give the edge, its curve or its points). curve is set to null first;
/// when create is exactly 1 and the code is not 0 it receives a new description of the
/// matching class, owned by the caller (null when it cannot be allocated).
int RecognizeCurveGeometry(const MOD_COEDGE& coedge, unsigned char create, CSimGeomCurve*& curve);
/// The same for a host curve (whose reference stays with the caller); 0 for a null curve.
int RecognizeHostCurveGeometry(ICurve* hostCurve, unsigned char create, CSimGeomCurve*& curve);

/// Whether the points lie on the chord from the first to the last (or to the first point
/// farther than FR_RESABS from the first) within the angular tolerance; point is the first
/// point and direction the chord's.
bool FitLineThroughPoints(const FRPosition* points, int n, FRPosition& point, FRUnitVector& direction);
/// Whether the points lie on one circle: their distances from the centre within 0.1 % of the
/// radius, their plane within the angular tolerance. radiusVector runs from the centre to the
/// first point; radii above 1e6 are refused.
bool FitCircleThroughPoints(const FRPosition* points, int n, FRPosition& centre, FRVector& radiusVector,
                            FRUnitVector& normal);
/// Whether the points (more than 5, in one plane) lie on one ellipse through five of them.
/// axisVector runs along one principal axis with that semi-axis's length; ratio is the other
/// semi-axis over this one.
bool FitEllipseThroughPoints(const FRPosition* points, int n, FRPosition& centre, FRVector& axisVector,
                             FRUnitVector& normal, double& ratio);
/// Whether the points lie on one parabola through five of them.
bool FitParabolaThroughPoints(const FRPosition* points, int n, FRPosition& focus, FRPosition& apex,
                              FRUnitVector& normal);
/// The centre of the circle through the points; false for a null array or points on no circle.
bool FindCircleCentre(const FRPosition* points, int n, FRPosition& centre);
/// n points (n ≥ 2) of the coedge at parameters evenly spaced over its edge's range, ends
/// included; false for a null array, a null coedge or a coedge without an edge.
bool SampleCoedgePoints(const MOD_COEDGE& coedge, FRPosition* points, int n);
