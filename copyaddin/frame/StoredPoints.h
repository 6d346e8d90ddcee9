// Stored points: a record keeps every face, edge, vertex and body a feature refers to as a
// point in the source part's model coordinates that lies on it, so that the target's geometry
// at that point decides what is meant when the record is re-created. These helpers compute
// those points when a feature is captured.
#pragma once

#include "geometry/FRPosition.h"

#include <vector>

struct IBody2;
struct ICurve;
struct IEdge;
struct IFace;
struct IFace2;
struct IFeature;

/// The point of the edge halfway between its end parameters; the origin when the edge gives none.
FRPosition GetEdgeMidPoint(IEdge* edge);
/// The point at the curve's middle parameter; 0 when the curve gives none.
int GetCurveMidPoint(ICurve* curve, FRPosition& point);
/// A point on the face and on none of its edges; error 1 and the origin when none is found.
FRPosition GetPointOnFace(IFace2* face, int& error);
/// A point on the face off its edges, sampled along the diagonal of its parameter box first.
FRPosition GetInteriorPointOnFace(IFace* face);
/// 1 when the face's closest point to the point is the point (within FR_RESABS).
int IsPointOnFace(const FRPosition& point, IFace2* face);
/// 1 when the point lies on one of the face's edges (within FR_RESABS).
int IsPointOnFaceEdge(IFace* face, const FRPosition& point);
/// A point on the body's middle face; 1 when found.
int GetPointOnBody(IBody2* body, FRPosition& point);
/// Points on the body's middle, first and last face; 1 when all three were found.
int GetBodyPointTriple(IBody2* body, FRPosition points[3]);
/// The body of the feature's first face; 1 when the host gave it.
int GetFeatureBody(IFeature* feature, IBody2** body);
/// Three points per body of the feature's base parents; 1 when there is at least one.
int GetBaseBodyPointTriples(IFeature* feature, std::vector<FRPosition>& points);
/// 1 when every coordinate differs by less than the tolerance.
int PointsWithinTolerance(const FRPosition& p, const FRPosition& q, double tolerance);
