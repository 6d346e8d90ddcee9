// Intersections of segments, circles and circular arcs in the plane, with a few scalar
// helpers. A point is two doubles (x, y); a segment runs from p1 (t = 0) to p2 (t = 1);
// an arc runs counter-clockwise from its start s to its end e about the centre c, or
// from e to s when its direction argument is 1. n receives the number of points and out
// the points as x, y pairs (at least 4 doubles, 8 for LineLineXn); the return value is
// a classification code, not the count. The tolerance is FR_RESABS.
#pragma once

#include "geometry/FRPosition.h"

/// 0 nothing; 1 crossing inside both segments; 2 one common point (a shared end, or
/// collinear segments meeting in one point); 5 collinear overlap (its two end points);
/// 6 the lines cross outside a segment (that crossing); 7 parallel distinct lines.
TRX_API int LineLineXn(const double* p1, const double* p2, const double* q1, const double* q2, int* n,
                       double* out);
/// 0 no contact; 1 crossing points on the segment; 2 the segment touches the circle with
/// one end only; 3 tangent; 4 the segment lies inside the circle.
TRX_API int LineCircleXn(const double* p1, const double* p2, const double* c, double r, int* n,
                         double* out);
/// The quadratic form of LineCircleXn; a segment touching with one end counts as 1.
TRX_API int LineCircleXnOld(const double* p1, const double* p2, const double* c, double r, int* n,
                            double* out);
/// 0 apart; 1 two crossing points; 3 touching (one point) or the same circle (none);
/// 4 one inside the other without contact. skipInner non-zero skips the inner-touching test.
TRX_API int CircleCircleXn(const double* c1, const double* c2, double r1, double r2, int* n, double* out,
                           int skipInner);
/// The angle-based form of CircleCircleXn, with the same codes.
TRX_API int CircleCircleXnOld(const double* c1, const double* c2, double r1, double r2, int* n,
                              double* out, int skipInner);
/// The code of LineCircleXn for the points on the arc, 2 for a shared end point, or 0.
TRX_API int LineArcXn(const double* p1, const double* p2, const double* s, const double* e,
                      const double* c, int dir, int* n, double* out);
/// The code of CircleCircleXn for the points on the arc, or 0.
TRX_API int ArcCircleXn(const double* s, const double* e, const double* c, const double* cc, double cr,
                        int dir, int* n, double* out);
/// The code of CircleCircleXn for the points on both arcs, 2 for a shared end point, or 0.
TRX_API int ArcArcXn(const double* s1, const double* e1, const double* c1, const double* s2,
                     const double* e2, const double* c2, int dir1, int dir2, int* n, double* out,
                     int skipInner);
/// 1 when pt lies on the arc (s, e, c, dir).
TRX_API int TestPointOnArc(const double* pt, const double* s, const double* e, const double* c, int dir);
/// The angle of (x, y) in [0, 2·pi).
TRX_API double atan3(double y, double x);
/// Real roots of a·t² + b·t + c = 0 into t[0], t[1]: 0 none, 1 two roots (t[0] with +√D),
/// 2 one root (t[0] = t[1]). n receives the number of roots where the short cuts find them.
TRX_API int roots(double a, double b, double c, double* t, int* n);
/// atan2(y1, x1) - atan2(y2, x2), not normalised.
TRX_API double AngleBetweenVectors(double x1, double y1, double x2, double y2);
/// a when a > b + FR_RESABS, else b.
TRX_API double max1(double a, double b);
/// 1 near the segment (x1, y1)-(x2, y2): inside its box widened by 1, and the circle of
/// radius 2 about the point crosses the segment (code 1 of LineCircleXn).
TRX_API int IsOnLine(double x1, double y1, double x2, double y2, double px, double py);
/// Area of the closed polygon, positive when it turns counter-clockwise seen from the
/// tip of the normal; 0 for fewer than three points.
TRX_API double GetSignedAreaOfPolygon(int count, const FRPosition* pts, const FRUnitVector& normal);
/// While non-zero (from load), LineArcXn and ArcArcXn first report a shared end point.
TRX_API void SetInt2dTrivialIntersection(int on);
TRX_API int GetInt2dTrivialIntersection();
