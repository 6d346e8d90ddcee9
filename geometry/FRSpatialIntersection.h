// Intersections of lines, planes and circles in space, and the same-axis test.
// A line is a point and a direction, a plane a point and a normal. Outputs are written
// only when the result is non-zero, except where a function says otherwise.
#pragma once

#include "geometry/FRPosition.h"

/// 1 when the axes (p1, d1) and (p2, d2) are one line: directions parallel or opposite
/// within FR_RESABS, and one point within tol of the other axis.
TRX_API unsigned char IdenticalAxis(FRPosition p1, FRUnitVector d1, FRPosition p2, FRUnitVector d2,
                                    double tol);

/// 1 with the point where the line (lp, ld) meets the plane (pp, pn); 0 when the line
/// runs along the plane.
TRX_API int FRIntersectLinePlane(const FRPosition& lp, const FRUnitVector& ld, const FRPosition& pp,
                                 const FRUnitVector& pn, FRPosition& out);

/// 1 with a point and the unit direction of the line common to the planes (p1, u1) and
/// (p2, u2); 0 for parallel planes or a null normal. Both points come first.
TRX_API int FRIntersectPlanePlane(const FRPosition& p1, const FRPosition& p2, const FRUnitVector& u1,
                                  const FRUnitVector& u2, FRPosition& point, FRUnitVector& dir);

/// The number of points (0, 1 or 2) where the circle (c, r, in the plane with normal cn)
/// meets the plane (pp, pn). out must hold two positions; both are set to the origin first.
TRX_API int FRIntersectCirclePlane(const FRPosition& c, const double& r, const FRUnitVector& cn,
                                   const FRPosition& pp, const FRUnitVector& pn, FRPosition* const out);

/// 1 with the point where the lines (a, da) and (b, db) meet; 0 for parallel or skew
/// lines. Both points come first.
TRX_API unsigned char FRIntersectLineLine(const FRPosition& a, const FRPosition& b,
                                          const FRUnitVector& da, const FRUnitVector& db,
                                          FRPosition& out);
