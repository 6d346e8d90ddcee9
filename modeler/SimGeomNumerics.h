// The numeric toolkit of the analytic classification: the cube root, small determinants,
// near-zero tests, real roots of quadratics and cubics, a plane through sample points, the
// meeting point of two lines, the distance of a point from a line, and two ways of thinning a
// sequence of sample points.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"

/// The real cube root, with the C library's values (the main library also exports it as the
/// plain C function cbrt, under a symbol version of its own).
double SimGeomCubeRoot(double x);

/// m0·m3 − m1·m2 of the 2 × 2 matrix stored row by row.
double Determinant2x2(const double m[4]);
/// The cofactor expansion along the first row of the 3 × 3 matrix stored row by row.
double Determinant3x3(const double m[9]);

/// |x| < 1e-30.
bool IsNegligible(double x);
/// |x| < 1e-3.
bool IsNearZeroLoose(double x);
/// |x| < 1e-6.
bool IsNearZero(double x);

/// c0 + c1·t + c2·t²; c2 must not be 0.
struct SimGeomQuadratic {
    double c0;
    double c1;
    double c2;
};

/// a0 + a1·t + a2·t² + a3·t³; a3 must not be 0.
struct SimGeomCubic {
    double a0;
    double a1;
    double a2;
    double a3;
};

/// The real roots written to roots (room for 2); the number written.
int SolveQuadratic(const SimGeomQuadratic& coefficients, double roots[2]);
/// As SolveQuadratic, but a slightly negative discriminant (above −0.001) still gives its
/// double root.
int SolveQuadraticTolerant(const SimGeomQuadratic& coefficients, double roots[2]);
/// The real roots written to roots (room for 3); the number written.
int SolveCubic(const SimGeomCubic& coefficients, double roots[3]);
/// Up to five roots (room for 5), some nearly equal: near a double root both the double-root
/// pair and the ordinary roots are written.
int SolveCubicTolerant(const SimGeomCubic& coefficients, double roots[5]);

/// Whether the n points lie in one plane within the angular tolerance, as seen from the first;
/// point receives the first point and normal the plane's unit normal. The outputs mean
/// something only when the result is true.
bool FitPlaneThroughPoints(const FRPosition* points, int n, FRPosition& point, FRUnitVector& normal);

/// The point of the line p2 + t·d2 nearest the line p1 + s·d1 (their meeting point for lines
/// in one plane); false, with out untouched, for parallel lines.
bool IntersectLines(const FRPosition& p1, const FRPosition& p2, const FRVector& d1, const FRVector& d2,
                    FRPosition& out);

/// The distance of p from the line through c with unit direction d.
double PointLineDistance(const FRPosition& p, const FRPosition& c, const FRUnitVector& d);

/// Copies the points to out (room for n), dropping each point that lies within tolerance of its
/// predecessor in the input, and the closing point when the last lies within tolerance of the
/// first. False, with count 0, for null arrays or n ≤ 1.
bool RemoveDuplicatePoints(const FRPosition* points, int n, FRPosition* out, int& count, double tolerance);
/// Copies the points to out (room for n), dropping every point within tolerance of one kept
/// before it. False, with count 0, for null arrays or n ≤ 1.
bool RemoveAllDuplicatePoints(const FRPosition* points, int n, FRPosition* out, int& count, double tolerance);
