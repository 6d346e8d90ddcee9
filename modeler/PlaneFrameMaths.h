// Plain 3-D arithmetic on bare triples of doubles: the local frame of a plane from a point and
// a normal (origin, a point along the frame's x axis, a point along its y axis), the angle of
// two directions, and boxes seen in such a frame. The frame of the last set-up is kept in one
// module-wide matrix that every caller shares.
#pragma once

#include "core/KorvaxFuncExport.h"

struct Point3 {
    double x;
    double y;
    double z;
};

struct Bounds3 {
    Point3 min;
    Point3 max;
};

/// Three columns, the frame's axes X, Y and N, and a fourth, the translation (always zero): a
/// local triple (u, v, w) maps to u·X + v·Y + w·N.
struct FrameMatrix {
    double m[3][4];
};

/// The normal's x and y below this (strictly) count as the world z axis.
inline constexpr double kArbitraryAxisThreshold = 1.0 / 64.0;

/// 0 for a null pointer, else the length.
KORVAXFUNC_API double Point3Length(const Point3* v);
KORVAXFUNC_API double Point3Norm(const Point3& v);
KORVAXFUNC_API void Point3Copy(const Point3& v, Point3& out);
KORVAXFUNC_API void Point3Add(const Point3& a, const Point3& b, Point3& out);
KORVAXFUNC_API void Point3Scale(double s, const Point3& v, Point3& out);
KORVAXFUNC_API void Point3Dot(const Point3& a, const Point3& b, double& out);
/// v divided by its length; a null v gives the null triple.
KORVAXFUNC_API void Point3Normalise(const Point3& v, Point3& out);
/// The angle between a and b in degrees: 180 for opposite (or both near null) vectors, 0 for
/// equal ones (each within 1e-5 per component), -1 for a null pointer or a vector of no length.
KORVAXFUNC_API double Point3AngleDegrees(const Point3* a, const Point3* b);

/// The frame of a unit normal close to the world z axis: X the normalised y × n.
KORVAXFUNC_API void SetFrameAxesNearZ(const Point3& n);
/// The frame of any other unit normal: X the normalised z × n.
KORVAXFUNC_API void SetFrameAxesGeneral(const Point3& n);
/// The frame matrix of the last set-up.
KORVAXFUNC_API const FrameMatrix& GetFrameMatrix();
/// out = u·X + v·Y + w·N for in = (u, v, w); in and out may be the same triple.
KORVAXFUNC_API void ApplyFrameMatrix(const FrameMatrix& frame, const Point3& in, Point3& out);
/// The plane through point with that normal: origin its point nearest the world origin,
/// x_point = origin + X, y_point = origin + Y. A null normal gives the world frame at the
/// origin. 1.
KORVAXFUNC_API int GetPlaneFramePoints(const Point3& point, const Point3& normal, Point3& origin, Point3& x_point,
                                       Point3& y_point);

/// min at the largest single-precision value, max at its negative.
KORVAXFUNC_API void ResetBounds(Bounds3& b);
KORVAXFUNC_API void ExtendBoundsByPoint(const Point3& p, Bounds3& b);
/// Corner i takes x from max for i 4 to 7, y from max for odd i, z from max for i 2, 3, 6, 7.
KORVAXFUNC_API void GetBoundsCorners(const Bounds3& b, Point3 corners[8]);
/// The box of b's corners mapped into the frame of direction (a unit vector). 1.
KORVAXFUNC_API int GetBoundsInPlaneFrame(const Bounds3& b, const Point3& direction, Bounds3& out);
