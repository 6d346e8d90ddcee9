// Plane frame, point and box maths on triples of doubles.
#include "modeler/PlaneFrameMaths.h"

#include "geometry/FRConstants.h"

#include <cmath>

namespace {

// Builds perpendicular axes around a plane's normal and carries points and boxes through them. A
// set-up function writes the axes into the columns of this shared matrix, which starts as the
// world axes, and ApplyFrameMatrix then combines the columns. GetPlaneFramePoints and
// GetBoundsInPlaneFrame each do their own set-up first, so either call replaces the frame an
// earlier caller left, also as seen through a reference from GetFrameMatrix. A set-up and the use
// of its result therefore belong together, with no other set-up in between.
FrameMatrix g_frame = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

/// The largest single-precision value, the bound of empty bounds.
constexpr double kEmptyBound = 3.4028234663852886e38;

void SetFrameColumns(const Point3& x, const Point3& y, const Point3& n) {
    const Point3 columns[3] = {x, y, n};
    for (int c = 0; c < 3; ++c) {
        g_frame.m[0][c] = columns[c].x;
        g_frame.m[1][c] = columns[c].y;
        g_frame.m[2][c] = columns[c].z;
    }
    // The translation stays zero, so the local origin maps to the world origin;
    // GetPlaneFramePoints adds the plane's own origin afterwards.
    for (auto& row : g_frame.m) row[3] = 0.0;
}

/// v / |v|, or the null triple for a null v.
Point3 Unit(const Point3& v) {
    const double length = Point3Norm(v);
    if (length == 0.0) return {0.0, 0.0, 0.0};
    return {v.x / length, v.y / length, v.z / length};
}

/// The frame set-up by the arbitrary-axis rule.
void SetFrameAxesFor(const Point3& n) {
    // Near the z axis the cross product z × n almost vanishes, so y × n serves there instead. Both
    // components must be below 1/64 = 0.015625: an x of 0.01 with y 0 takes the first way, an x of
    // 0.02 the second.
    if (std::fabs(n.x) < kArbitraryAxisThreshold && std::fabs(n.y) < kArbitraryAxisThreshold)
        SetFrameAxesNearZ(n);
    else
        SetFrameAxesGeneral(n);
}

} // namespace

double Point3Length(const Point3* v) { return v == nullptr ? 0.0 : Point3Norm(*v); }

double Point3Norm(const Point3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void Point3Copy(const Point3& v, Point3& out) { out = v; }

void Point3Add(const Point3& a, const Point3& b, Point3& out) { out = {a.x + b.x, a.y + b.y, a.z + b.z}; }

void Point3Scale(double s, const Point3& v, Point3& out) { out = {s * v.x, s * v.y, s * v.z}; }

void Point3Dot(const Point3& a, const Point3& b, double& out) { out = a.x * b.x + a.y * b.y + a.z * b.z; }

void Point3Normalise(const Point3& v, Point3& out) { out = Unit(v); }

double Point3AngleDegrees(const Point3* a, const Point3* b) {
    if (a == nullptr || b == nullptr) return -1.0;
    constexpr double close = 1e-5;
    // Tested before equality and length, so two near-null vectors, which would pass all three
    // tests, give 180. Opposite vectors of unequal length, such as (1,0,0) and (-2,0,0), miss this
    // test and get their 180 from acos.
    if (std::fabs(a->x + b->x) < close && std::fabs(a->y + b->y) < close && std::fabs(a->z + b->z) < close)
        return 180.0;
    if (std::fabs(a->x - b->x) < close && std::fabs(a->y - b->y) < close && std::fabs(a->z - b->z) < close)
        return 0.0;
    const double lengthA = Point3Norm(*a);
    const double lengthB = Point3Norm(*b);
    if (std::fabs(lengthA) < FR_RESABS || std::fabs(lengthB) < FR_RESABS) return -1.0;
    double dot = 0.0;
    Point3Dot(*a, *b, dot);
    // Rounding can carry the cosine of (anti)parallel vectors just past 1; acos would give NaN.
    double cosine = dot / (lengthA * lengthB);
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    return std::acos(cosine) * 57.29577951308232;
}

void SetFrameAxesNearZ(const Point3& n) {
    const double a = std::sqrt(n.z * n.z + n.x * n.x);
    // Zero for a normal along y, but also for the null normal, which SetFrameAxesFor sends here; X
    // and Y are then the world axes.
    if (a == 0.0) {
        SetFrameColumns({1, 0, 0}, {0, 1, 0}, n);
        return;
    }
    const Point3 x = {n.z / a, 0.0, -n.x / a};
    // This is n × X, which makes X, Y, N right-handed: n = (0,0,-1) gives X = (-1,0,0) and Y =
    // (0,1,0).
    const Point3 y = Unit({-n.x * n.y, n.x * n.x + n.z * n.z, -n.y * n.z});
    SetFrameColumns(x, y, n);
}

void SetFrameAxesGeneral(const Point3& n) {
    const double a = std::sqrt(n.y * n.y + n.x * n.x);
    // Reached only by direct calls with n along z or null, since SetFrameAxesFor sends those to
    // the other set-up.
    if (a == 0.0) {
        SetFrameColumns({1, 0, 0}, {0, 1, 0}, n);
        return;
    }
    // X has no z component, so it stays horizontal: n = (1,0,0) gives X = (0,1,0) and Y = (0,0,1).
    const Point3 x = {-n.y / a, n.x / a, 0.0};
    const Point3 y = Unit({-n.x * n.z, -n.y * n.z, n.x * n.x + n.y * n.y});
    SetFrameColumns(x, y, n);
}

const FrameMatrix& GetFrameMatrix() { return g_frame; }

void ApplyFrameMatrix(const FrameMatrix& frame, const Point3& in, Point3& out) {
    // All three rows are computed from this copy before out is written, which is what lets in and
    // out be the same triple.
    const double local[3] = {in.x, in.y, in.z};
    double mapped[3];
    for (int r = 0; r < 3; ++r)
        mapped[r] = frame.m[r][0] * local[0] + frame.m[r][1] * local[1] + frame.m[r][2] * local[2] + frame.m[r][3];
    out = {mapped[0], mapped[1], mapped[2]};
}

int GetPlaneFramePoints(const Point3& point, const Point3& normal, Point3& origin, Point3& x_point, Point3& y_point) {
    Point3 n;
    Point3Normalise(normal, n);
    // d is the signed distance of the plane from the world origin along n, and d·n its nearest
    // point. For point (3,4,5) and normal (0,0,2), n is (0,0,1), d is 5, and the results are
    // (0,0,5), (1,0,5) and (0,1,5).
    double d = 0.0;
    Point3Dot(point, n, d);
    Point3 o;
    Point3Scale(d, n, o);
    SetFrameAxesFor(n);
    Point3 mapped;
    ApplyFrameMatrix(g_frame, {0, 0, 0}, mapped);
    Point3Add(o, mapped, origin);
    ApplyFrameMatrix(g_frame, {1, 0, 0}, mapped);
    Point3Add(o, mapped, x_point);
    ApplyFrameMatrix(g_frame, {0, 1, 0}, mapped);
    Point3Add(o, mapped, y_point);
    return 1;
}

// With min above max, the first point added sets both, provided its coordinates lie within the
// single-precision range.
void ResetBounds(Bounds3& b) {
    b.min = {kEmptyBound, kEmptyBound, kEmptyBound};
    b.max = {-kEmptyBound, -kEmptyBound, -kEmptyBound};
}

// The min and max tests are independent, not either-or, because the first point after a reset must
// set both.
void ExtendBoundsByPoint(const Point3& p, Bounds3& b) {
    if (b.min.x > p.x) b.min.x = p.x;
    if (b.min.y > p.y) b.min.y = p.y;
    if (b.min.z > p.z) b.min.z = p.z;
    if (b.max.x < p.x) b.max.x = p.x;
    if (b.max.y < p.y) b.max.y = p.y;
    if (b.max.z < p.z) b.max.z = p.z;
}

void GetBoundsCorners(const Bounds3& b, Point3 corners[8]) {
    for (int i = 0; i < 8; ++i) {
        corners[i].x = i < 4 ? b.min.x : b.max.x;
        corners[i].y = i % 2 == 0 ? b.min.y : b.max.y;
        corners[i].z = (i & 2) == 0 ? b.min.z : b.max.z;
    }
}

int GetBoundsInPlaneFrame(const Bounds3& b, const Point3& direction, Bounds3& out) {
    // Unlike in GetPlaneFramePoints, direction is not normalised here; its length would go
    // straight into the N column.
    SetFrameAxesFor(direction);
    Point3 corners[8];
    GetBoundsCorners(b, corners);
    Bounds3 working;
    ResetBounds(working);
    for (const Point3& corner : corners) {
        Point3 mapped;
        ApplyFrameMatrix(g_frame, corner, mapped);
        ExtendBoundsByPoint(mapped, working);
    }
    out = working;
    return 1;
}
