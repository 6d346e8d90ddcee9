// The numeric toolkit of the analytic classification.
#include "modeler/SimGeomNumerics.h"

#include "geometry/FRConstants.h"
#include "modeler/SimGeomTolerance.h"

#include <cmath>
#include <memory>
#include <new>

// Finds real roots of quadratics and cubics, and fits planes, intersects lines and drops
// duplicates among points. Each solver returns how many roots it wrote and leaves the remaining
// array slots untouched; all divide by the leading coefficient, which must not be zero. The cubic
// solvers share one reduction and then pick a trigonometric or a Cardano formula by the sign of
// the discriminant. The point functions report failure by returning false: the plane fit and the
// intersection then write nothing, while the duplicate filters have set the count to 0.
double SimGeomCubeRoot(double x) {
    // The C library's own: exact for perfect cubes, and right for signed zeros, infinities and
    // NaN, which pow(x, 0.3333333333333333) is not.
    return std::cbrt(x);
}

double Determinant2x2(const double m[4]) { return m[0] * m[3] - m[1] * m[2]; }

double Determinant3x3(const double m[9]) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[6] * m[5]) + m[2] * (m[3] * m[7] - m[6] * m[4]);
}

// These three limits are absolute, so what passes depends on the scale of the values tested.
bool IsNegligible(double x) { return std::fabs(x) < 1e-30; }
bool IsNearZeroLoose(double x) { return std::fabs(x) < 1e-3; }
bool IsNearZero(double x) { return std::fabs(x) < 1e-6; }

int SolveQuadratic(const SimGeomQuadratic& q, double roots[2]) {
    // Dividing by c2 gives x² + 2a·x + c0/c2, with roots -a ± √d. For x² - 3x + 2, a is -1.5 and d
    // 0.25, giving 2 and then 1; the larger root comes first.
    const double a = q.c1 / (2.0 * q.c2);
    const double d = a * a - q.c0 / q.c2;
    // Two roots this close merge into their mean: 1 and 1.001 give d = 2.5e-7 and the single root
    // 1.0005.
    if (std::fabs(d) < 1e-6) {
        roots[0] = -a;
        return 1;
    }
    if (d <= 0.0) return 0;
    roots[0] = std::sqrt(d) - a;
    roots[1] = -std::sqrt(d) - a;
    return 2;
}

int SolveQuadraticTolerant(const SimGeomQuadratic& q, double roots[2]) {
    const double a = q.c1 / (2.0 * q.c2);
    const double d = a * a - q.c0 / q.c2;
    // Only the non-positive side is widened: d = -0.0005 gives one root here and none in
    // SolveQuadratic, while a tiny positive d still gives two.
    if (d <= 0.0 && std::fabs(d) < 0.001) {
        roots[0] = -a;
        return 1;
    }
    if (d > 0.0) {
        roots[0] = std::sqrt(d) - a;
        roots[1] = -std::sqrt(d) - a;
        return 2;
    }
    return 0;
}

namespace {

// The reduced cubic y³ + 3p·y + 2e = 0 of t = y − k.
struct ReducedCubic {
    double k;
    double e;
    double p;
    // e² + p³: negative means three distinct real roots, positive one, zero a repeated root.
    double discriminant;
};

// For t³ - 6t² + 11t - 6 this gives k = -2, e = 0 and p = -1/3, so the discriminant is -1/27 and
// TrigonometricRoots returns 3, 2, 1.
ReducedCubic Reduce(const SimGeomCubic& cubic) {
    ReducedCubic r;
    const double c = cubic.a2 / cubic.a3;
    r.k = c / 3.0;
    r.e = 0.5 * (0.07407407407407407 * c * c * c - r.k * cubic.a1 / cubic.a3 + cubic.a0 / cubic.a3);
    r.p = (1.0 / 3.0) * (-c * c / 3.0 + cubic.a1 / cubic.a3);
    r.discriminant = r.e * r.e + r.p * r.p * r.p;
    return r;
}

// π/3 as the classifier has always written it, to 13 decimals.
constexpr double kThirdOfPi = 1.0471975511966;

// Needs a negative discriminant: it makes p negative, so the square roots are real, and keeps the
// acos argument between -1 and 1.
int TrigonometricRoots(const ReducedCubic& r, double* roots) {
    const double phi = std::acos(-r.e / std::sqrt(-(r.p * r.p * r.p)));
    const double radius = std::sqrt(-r.p);
    roots[0] = 2.0 * radius * std::cos(phi / 3.0) - r.k;
    roots[1] = -2.0 * radius * std::cos(phi / 3.0 + kThirdOfPi) - r.k;
    roots[2] = -2.0 * radius * std::cos(phi / 3.0 - kThirdOfPi) - r.k;
    return 3;
}

int CardanoRoot(const ReducedCubic& r, double* roots) {
    const double s = std::sqrt(r.discriminant);
    roots[0] = SimGeomCubeRoot(s - r.e) - SimGeomCubeRoot(s + r.e) - r.k;
    return 1;
}

}  // namespace

int SolveCubic(const SimGeomCubic& cubic, double roots[3]) {
    const ReducedCubic r = Reduce(cubic);
    // A repeated root. With e also near zero it is triple, at -k; otherwise the simple root comes
    // first and the double one once: t³ - 3t + 2 has e = 1, u = -1 and gives -2, 1.
    if (std::fabs(r.discriminant) < 1e-6) {
        if (std::fabs(r.e) < 1e-6) {
            roots[0] = -r.k;
            return 1;
        }
        const double u = SimGeomCubeRoot(-r.e);
        roots[0] = 2.0 * u - r.k;
        roots[1] = -u - r.k;
        return 2;
    }
    if (r.discriminant < 0.0) return TrigonometricRoots(r, roots);
    return CardanoRoot(r, roots);
}

int SolveCubicTolerant(const SimGeomCubic& cubic, double roots[5]) {
    const ReducedCubic r = Reduce(cubic);
    int count = 0;
    // The repeated-root pair is added to the regular roots, not put in their place, hence room for
    // five. t³ - 3t + 2 returns -2, 1 and then -2 again, so callers must expect repeats.
    if (std::fabs(r.discriminant) < 0.001 && std::fabs(r.e) >= 1e-30) {
        const double u = SimGeomCubeRoot(-r.e);
        roots[count++] = 2.0 * u - r.k;
        roots[count++] = -u - r.k;
    }
    if (r.discriminant < 0.0) return count + TrigonometricRoots(r, roots + count);
    return count + CardanoRoot(r, roots + count);
}

bool FitPlaneThroughPoints(const FRPosition* points, int n, FRPosition& point, FRUnitVector& normal) {
    if (points == nullptr || n < 3) return false;
    const FRPosition& p0 = points[0];
    // Points i and j are the first that span a plane with p0; those passed over coincide with p0
    // or are collinear with the chord, so only points after j need checking.
    int i = 1;
    while (i < n && (points[i] - p0).len() <= FR_RESABS) ++i;
    if (i >= n) return false;
    const FRUnitVector chord = normalise(points[i] - p0);
    int j = i + 1;
    FRVector cross;
    for (; j < n; ++j) {
        cross = chord * normalise(points[j] - p0);
        if (cross.len() > FR_RESNOR) break;
    }
    if (j >= n) return false;
    const FRUnitVector planeNormal = normalise(cross);
    for (int k = j + 1; k < n; ++k) {
        // The limit applies to the sine of the angle out of the plane as seen from p0, so the
        // permitted distance grows with the distance from p0.
        if (std::fabs(planeNormal % normalise(points[k] - p0)) > SimGeomAngularTolerance) return false;
    }
    point = p0;
    normal = planeNormal;
    return true;
}

bool IntersectLines(const FRPosition& p1, const FRPosition& p2, const FRVector& d1, const FRVector& d2,
                    FRPosition& out) {
    const FRVector c = d1 * d2;
    if (c.len() < FR_RESNOR) return false;
    // Solves d1 × (p2 + t·d2 - p1) = 0 for t. Skew lines are not rejected: they give the point of
    // the second line nearest the first.
    const double t = ((d1 * (p1 - p2)) % c) / (c % c);
    out = p2 + t * d2;
    return true;
}

double PointLineDistance(const FRPosition& p, const FRPosition& c, const FRUnitVector& d) {
    const FRVector v = p - c;
    const FRVector along = (v % d) * d;
    return (v - along).len();
}

bool RemoveDuplicatePoints(const FRPosition* points, int n, FRPosition* out, int& count, double tolerance) {
    count = 0;
    if (points == nullptr || out == nullptr || n <= 1) return false;
    out[count++] = points[0];
    for (int i = 1; i < n; ++i) {
        // Compares with the preceding input point, not the last one kept, so a run of small steps
        // collapses to its first point.
        if (points[i].distance(points[i - 1]) > tolerance) out[count++] = points[i];
    }
    // Treats the points as a closed loop: A, B, C, A leaves A, B, C.
    if (points[n - 1].distance(points[0]) < tolerance) --count;
    return true;
}

bool RemoveAllDuplicatePoints(const FRPosition* points, int n, FRPosition* out, int& count, double tolerance) {
    count = 0;
    if (points == nullptr || out == nullptr || n <= 1) return false;
    std::unique_ptr<bool[]> marked(new (std::nothrow) bool[n]());
    if (!marked) return false;
    for (int i = 0; i < n; ++i) {
        if (marked[i]) continue;
        out[count++] = points[i];
        for (int j = i + 1; j < n; ++j) {
            // Distance is measured from the kept point: with tolerance 1, positions 0, 0.8 and 1.6
            // on a line leave 0 and 1.6, where RemoveDuplicatePoints leaves only 0.
            if (!marked[j] && points[j].distance(points[i]) <= tolerance) marked[j] = true;
        }
    }
    return true;
}
