// The cone and torus fits.
#include "modeler/ConeTorusFit.h"

#include "geometry/FRConstants.h"
#include "modeler/CurveClassification.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SimGeomTolerance.h"
#include "modeler/detail/SurfaceSampling.h"

#include <cmath>
#include <new>

using simgeom::detail::Evaluate;
using simgeom::detail::FaceSurface;
using simgeom::detail::VisitCheckGrid;
using simgeom::detail::VisitGrid;

namespace {

// Tries to read a face's surface as a cone or a torus from a few points and normals, then tests
// the guess on a grid of samples. Both fits take their samples through EvaluateSamples; the torus
// fit then refines its circle with SampleOffsetSurfaceGrid and FitAxisByCircleTriples. The outputs
// are written before the grid test, so they count only when a fit returns true. kLargest bounds
// the offset and the major radius that the torus fit accepts.
constexpr double kLargest = 1e6;

// The sample parameters s0 to s5, off the one line of the parameter plane that a0 to a5 lie on.
void SampleParameters(const FRParBox& box, FRParPosition s[6]) {
    const FRParPosition low = box.low();
    const FRParPosition high = box.high();
    const FRParPosition a0 = low + (high - low) / 7.0;
    // A larger divisor lands nearer a0. For a box from 0 to 7, a0 is 1, a1 about 3.27, a2 about
    // 3.68 and a3 about 5.24, all inside the box.
    const auto towardsHigh = [&](double divisor) { return a0 + (high - a0) / std::sqrt(divisor); };
    const FRParPosition a1 = towardsHigh(7.0);
    const FRParPosition a2 = towardsHigh(5.0);
    const FRParPosition a3 = towardsHigh(2.0);
    // Mixing the u of one point with the v of others leaves the line: in that box s0 is about (1,
    // 3.68) and s2 about (3.68, 2.34). s4 and s5 stay on the line; the cone fit does not use them.
    s[0] = FRParPosition(a0.u, a2.v);
    s[1] = FRParPosition(a1.u, a3.v);
    s[2] = FRParPosition(a2.u, (a0.v + a2.v) / 2.0);
    s[3] = FRParPosition(a3.u, (a1.v + a3.v) / 2.0);
    s[4] = towardsHigh(3.0);
    s[5] = towardsHigh(6.0);
}

// Count is at most 6, and both arrays must have room for it. On false they may be partly filled.
bool EvaluateSamples(const MOD_SURFACE& surface, const FRParBox& box, int count, FRPosition* points,
                     FRUnitVector* normals) {
    FRParPosition s[6];
    SampleParameters(box, s);
    for (int k = 0; k < count; ++k)
        if (!Evaluate(surface, s[k], points[k], normals[k])) return false;
    return true;
}

// The determinant of the 3 × 3 matrix whose column j comes from b when fromB[j], else from a
// (both stored by rows).
double MixedDeterminant(const double a[9], const double b[9], bool b0, bool b1, bool b2) {
    const bool fromB[3] = {b0, b1, b2};
    double m[9];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) m[row * 3 + column] = (fromB[column] ? b : a)[row * 3 + column];
    return Determinant3x3(m);
}

void StoreRow(double* m, int row, const FRVector& v) {
    m[row * 3 + 0] = v.x();
    m[row * 3 + 1] = v.y();
    m[row * 3 + 2] = v.z();
}

}  // namespace

// The axis comes from the normals, the apex from the straight lines of the cone through the four
// samples, and the axis point and radius from the apex and the first sample.
bool FitConeToFace(const MOD_FACE& face, FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection,
                   double& firstAngle, double& secondAngle, unsigned char& outward) {
    MOD_SURFACE surface;
    FRParBox box;
    if (!FaceSurface(face, surface, box)) return false;
    FRPosition P[4];
    FRUnitVector N[4];
    if (!EvaluateSamples(surface, box, 4, P, N)) return false;

    // On a cone the normal differences all lie square to the axis.
    const FRVector D1 = N[0] - N[1];
    const FRVector D2 = N[1] - N[2];
    const FRVector D3 = N[2] - N[3];
    double m[9];
    StoreRow(m, 0, D1);
    StoreRow(m, 1, D2);
    StoreRow(m, 2, D3);
    // Three differences square to one axis lie in a plane, so their determinant must vanish.
    if (!IsNearZeroLoose(Determinant3x3(m))) return false;
    // The cross product of two of the differences gives the axis. Parallel differences give no
    // direction, and the fit is refused.
    const FRVector c = D1 * D2;
    if (IsNegligible(c.x()) && IsNegligible(c.y()) && IsNegligible(c.z())) return false;
    int dominant = 2;
    if (std::fabs(c.x()) > std::fabs(c.y()) && std::fabs(c.x()) > std::fabs(c.z()))
        dominant = 0;
    else if (std::fabs(c.y()) > std::fabs(c.z()))
        dominant = 1;
    // Scaled so that the dominant component is 1: never too short to normalise.
    const FRUnitVector a = normalise(c / c[dominant]);
    axisDirection = a;

    // The cosine between normal and axis, which is the same all over a cone; the mean evens out
    // the four samples.
    const double mu = ((N[0] % a) + (N[1] % a) + (N[2] % a) + (N[3] % a)) / 4.0;
    if (std::fabs(mu) < 0.01) return false;                   // nearly square to the axis: a cylinder
    if (std::fabs(1.0 - std::fabs(mu)) < 0.01) return false;  // nearly along it: a plane

    FRUnitVector F[4];
    // This is the axis projected into the tangent plane, the direction of the cone's straight line
    // through the sample.
    for (int k = 0; k < 4; ++k) F[k] = normalise((N[k] * a) * N[k]);
    FRPosition sum;
    static constexpr int kPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& pair : kPairs) {
        FRPosition meet;
        // Any two of these lines should meet at the apex. One pair without a meeting point refuses
        // the fit; otherwise the six meeting points are averaged.
        if (!IntersectLines(P[pair[0]], P[pair[1]], F[pair[0]], F[pair[1]], meet)) return false;
        sum += meet;
    }
    const FRPosition apex = sum / 6.0;

    // The part of the way from P[0] to the apex that is square to the axis, so P[0] + Y is the
    // foot of P[0] on the axis.
    const FRVector Y = (a * (apex - P[0])) * a;
    axisPoint = P[0] + Y;
    radiusVector = -Y;
    outward = (Y % N[0]) < 0.0 ? 1 : 0;
    const double s = outward == 1 ? 1.0 : -1.0;
    // Both results are signed ratios, not angles: the cosine and sine of the half-angle. With mu
    // 0.5 (30 degrees) and outward 1, secondAngle is about 0.866 and firstAngle is -0.5 if the
    // apex lies along a from the axis point, 0.5 if against it. With outward 0 both signs turn.
    secondAngle = s * std::sqrt(1.0 - mu * mu);
    firstAngle = (normalise(apex - axisPoint) % a) < 0.0 ? std::fabs(mu) * s : -std::fabs(mu) * s;

    // A sample passes when its normal keeps the same signed cosine to the axis and is square to
    // the line from the apex.
    return VisitGrid(surface, box, 8, 8, 9, 9, 1, [&](int, int, const FRPosition& q, const FRUnitVector& n) {
        return std::fabs((n % a) - mu) <= SimGeomAngularTolerance &&
               std::fabs(normalise(q - apex) % n) <= SimGeomAngularTolerance;
    });
}

// Moving each point of a torus along its normal by the tube radius brings it onto the spine
// circle. The fit looks for the offset t that does this to the samples.
bool FitTorusToFace(const MOD_FACE& face, FRPosition& centre, FRUnitVector& axisDirection, double& majorRadius,
                    double& minorRadius, unsigned char& outward) {
    MOD_SURFACE surface;
    FRParBox box;
    if (!FaceSurface(face, surface, box)) return false;
    FRPosition P[6];
    FRUnitVector N[6];
    if (!EvaluateSamples(surface, box, 6, P, N)) return false;

    // P0..P3 moved by t along their normals are coplanar where det(A + t·B) = 0.
    double A[9];
    double B[9];
    for (int row = 0; row < 3; ++row) {
        StoreRow(A, row, P[row] - P[row + 1]);
        StoreRow(B, row, N[row] - N[row + 1]);
    }
    const double c0 = Determinant3x3(A);
    // Expanding det(A + t·B) by columns, the factor of t sums the determinants with one column
    // from B, and that of t squared those with two.
    const double c1 = MixedDeterminant(A, B, true, false, false) + MixedDeterminant(A, B, false, true, false) +
                      MixedDeterminant(A, B, false, false, true);
    const double c2 = MixedDeterminant(A, B, true, true, false) + MixedDeterminant(A, B, true, false, true) +
                      MixedDeterminant(A, B, false, true, true);
    const double c3 = Determinant3x3(B);
    double roots[5];
    int rootCount = 0;
    // A negligible cubic term leaves a quadratic; if the squared term is negligible too, there are
    // no roots and the fit fails.
    if (IsNegligible(c3) && !IsNegligible(c2))
        rootCount = SolveQuadraticTolerant({c0, c1, c2}, roots);
    else if (!IsNegligible(c3))
        rootCount = SolveCubicTolerant({c0, c1, c2, c3}, roots);

    double offset = 0.0;
    bool found = false;
    for (int r = 0; r < rootCount && !found; ++r) {
        const double t = roots[r];
        if (std::fabs(t) > kLargest) continue;
        FRPosition Q[6];
        for (int k = 0; k < 6; ++k) Q[k] = P[k] + t * N[k];
        FRPosition circleCentre;
        FRVector radial;
        FRUnitVector normal;
        // Coplanar points need not share a circle, so a root that fails here gives way to the
        // next.
        if (!FitCircleThroughPoints(Q, 6, circleCentre, radial, normal)) continue;
        if (radial.len() > kLargest) return false;

        // The whole grid on the spine gives a steadier circle than six points.
        std::unique_ptr<FRPosition[]> spine;
        int spineCount = 0;
        SampleOffsetSurfaceGrid(surface, box, spine, spineCount, t);
        // The refinement writes its outputs only once every triple has given a centre; until then
        // the six-point circle stands.
        if (spine) FitAxisByCircleTriples(spine.get(), spineCount, circleCentre, radial, normal);

        centre = circleCentre;
        axisDirection = normal;
        majorRadius = radial.len();
        minorRadius = std::fabs(t);
        // A negative t means the spine lies against the normal, so the normal points out of the
        // tube: t = -2 gives minor radius 2 and outward 1.
        outward = t < 0.0 ? 1 : 0;
        offset = t;
        found = true;
    }
    if (!found) return false;
    const double spineRadius = majorRadius;
    const FRPosition spineCentre = centre;
    // Each sample moved by the same offset must lie at the spine radius from the centre, within
    // 0.7 percent: 0.35 for a radius of 50.
    return VisitCheckGrid(surface, box, [&](int, int, const FRPosition& m, const FRUnitVector& n) {
        return std::fabs((m + offset * n).distance(spineCentre) - spineRadius) <= 0.007 * spineRadius;
    });
}

bool SampleOffsetSurfaceGrid(const MOD_SURFACE& surface, const FRParBox& box, std::unique_ptr<FRPosition[]>& points,
                             int& count, double offset) {
    count = 0;
    // A failed allocation gives null instead of throwing; the function then returns false with
    // count 0.
    points.reset(new (std::nothrow) FRPosition[105]);
    if (!points) return false;
    return VisitCheckGrid(surface, box, [&](int, int, const FRPosition& p, const FRUnitVector& n) {
        points[count++] = p + offset * n;
        return true;
    });
}

void FitAxisByCircleTriples(const FRPosition* points, int n, FRPosition& centre, FRVector& radiusVector,
                            FRUnitVector& axisDirection) {
    // The points of a triple are k apart, so they are spread over the array: with n = 105, k is 35
    // and the first triple is 0, 35, 70. Up to two points at the end are left out, and fewer than
    // three points change nothing.
    const int k = n / 3;
    if (points == nullptr || k == 0) return;
    FRVector normalSum;
    FRPosition centreSum;
    for (int i = 0; i < k; ++i) {
        const FRPosition& a = points[i];
        const FRPosition& b = points[i + k];
        const FRPosition& c = points[i + 2 * k];
        const FRUnitVector ab = normalise(a - b);
        const FRUnitVector bc = normalise(b - c);
        const FRUnitVector m = normalise(ab * bc);
        FRPosition meet;
        // The centre of the circle through a, b and c is where the perpendicular bisectors of ab
        // and bc meet in their plane.
        if (!IntersectLines(interpolate(0.5, a, b), interpolate(0.5, b, c), normalise(ab * m), normalise(bc * m), meet))
            return;
        normalSum += m;
        centreSum += meet;
    }
    axisDirection = normalise(normalSum);
    centre = centreSum / static_cast<double>(k);
    const FRVector arm = points[0] - centre;
    // The direction is the arm's part square to the axis; the length is the full distance from the
    // centre to the first point.
    radiusVector = arm.len() * normalise((axisDirection * arm) * axisDirection);
}
