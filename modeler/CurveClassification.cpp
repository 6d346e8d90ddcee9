// The curve classifier and its line, circle, ellipse and parabola fits.
#include "modeler/CurveClassification.h"

#include "geometry/FRConstants.h"
#include "geometry/FRInterval.h"
#include "geometry/FRTransf.h"
#include "modeler/SimGeomCurve.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SimGeomTolerance.h"
#include "platform/classlib/CWinApp.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <new>

// Finds the analytic shape behind an edge or host curve from evaluated points alone. Both entry
// functions take the start, end, middle and 20 samples from the host and pass them to one shared
// routine, which tries the fits in turn and builds a description on request. The line and circle
// fits work directly in space. The ellipse and parabola fits share a step that turns the samples
// into a horizontal plane and builds a conic through five of them; results go back through the
// inverse turn. A fit writes its outputs just before returning true, so a refused one leaves them
// alone.
int FitEllipses = 1;
// The stage runs when this is exactly 1. Switching it on also brings up the message box of
// ShowParabola for each parabola that is accepted.
int FitParabolas = 0;

namespace {

// Has to stay above 5, because the conic fits refuse five points or fewer.
constexpr int kSampleCount = 20;
// Bounds both the circle radius and the length of the ellipse's axis vector. Beyond it the samples
// are so nearly straight that a centre is poorly determined.
constexpr double kLargestRadius = 1e6;

// A gap of exactly FR_RESABS still counts as the same point.
bool Distinct(const FRPosition& a, const FRPosition& b) { return (a - b).len() > FR_RESABS; }

// The first index from `from` on whose point is distinct from every point of `others`;
// n when there is none.
template <class... Others>
int FirstDistinct(const FRPosition* points, int n, int from, const Others&... others) {
    // When from is already n or more the loop does not run and n comes back, so callers can pass
    // "one past the last pick" without checking it.
    for (int i = from; i < n; ++i)
        if ((Distinct(points[i], others) && ...)) return i;
    return n;
}

// The preferred index when its point is distinct from the others, else the first distinct one
// from `from` on; n when there is none.
template <class... Others>
int PickDistinct(const FRPosition* points, int n, int preferred, int from, const Others&... others) {
    // The preferred index may lie before from; from limits just the fallback search. The range
    // check comes first so that the point is not read out of bounds.
    if (preferred >= 0 && preferred < n && (Distinct(points[preferred], others) && ...)) return preferred;
    return FirstDistinct(points, n, from, others...);
}

// A x + B y + C = 0 through two points of the x-y plane.
struct PlaneLine {
    // A and B are not scaled to unit length, so the value of operator() is proportional to the
    // distance from the line, not equal to it.
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    double operator()(const FRPosition& p) const { return A * p.x() + B * p.y() + C; }
};

// Makes the coefficient of y equal to 1 for ordinary lines and that of x equal to 1 for steep
// ones, which avoids dividing by a vanishing dx. Through (1, 1) and (3, 5): dx = 2 and dy = 4 give
// A = -2, B = 1 and C = 1, and the second point checks as -6 + 5 + 1 = 0.
bool LineThrough(const FRPosition& a, const FRPosition& b, PlaneLine& line) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (std::fabs(dx) > FR_RESABS) {
        line.B = 1.0;
        line.A = -(dy / dx);
    } else {
        // With dx within tolerance and dy exactly zero there is no direction to take, and the
        // division below would fail.
        if (dy == 0.0) return false;
        line.A = 1.0;
        line.B = -dx / dy;
    }
    line.C = -(line.A * a.x() + line.B * a.y());
    return true;
}

// Q(x, y) = a x² + b y² + c + 2h xy + 2g x + 2f y.
struct Conic {
    // h, g and f hold half of the xy, x and y coefficients. Code that fills or reads them has to
    // keep that factor of two.
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double h = 0.0;
    double g = 0.0;
    double f = 0.0;
    double operator()(double x, double y) const {
        return a * x * x + b * y * y + c + 2.0 * h * x * y + 2.0 * g * x + 2.0 * f * y;
    }
    // Flips all six coefficients together, which leaves the curve Q = 0 unchanged. Flipping some
    // of them would describe another curve.
    void Negate() {
        a = -a;
        b = -b;
        c = -c;
        h = -h;
        g = -g;
        f = -f;
    }
};

// The conic w·L2·L4 − L1·L3 of the pencil through the four lines' corners.
Conic PencilConic(double w, const PlaneLine& l1, const PlaneLine& l2, const PlaneLine& l3, const PlaneLine& l4) {
    // At a corner shared by neighbouring lines one factor of each product is zero, so the conic
    // passes through all four corners whatever w is. The weight is therefore free to bring in a
    // fifth point.
    Conic q;
    q.a = w * l2.A * l4.A - l1.A * l3.A;
    q.b = w * l2.B * l4.B - l1.B * l3.B;
    q.c = w * l2.C * l4.C - l1.C * l3.C;
    q.h = (w * (l2.A * l4.B + l2.B * l4.A) - (l1.A * l3.B + l1.B * l3.A)) / 2.0;
    q.g = (w * (l2.A * l4.C + l2.C * l4.A) - (l1.A * l3.C + l1.C * l3.A)) / 2.0;
    q.f = (w * (l2.B * l4.C + l2.C * l4.B) - (l1.B * l3.C + l1.C * l3.B)) / 2.0;
    return q;
}

// The rotation that turns the normal onto +z (or −z when it points downwards).
FRTransf HorizontalTurn(const FRUnitVector& normal) {
    // The cross product with z gives the turning axis, and its length is the sine of the tilt. For
    // the normal (0, 0.6, 0.8) it is (0.6, 0, 0), so the turn is asin 0.6, about 36.9 degrees
    // about x, and the normal lands on (0, 0, 1).
    const FRVector t = normal * FRZAxis;
    const double length = t.len();
    // Rounding can push the length slightly above 1, where asin would return NaN.
    const double alpha = length >= 1.0 ? FR_PI_by_2 : std::asin(length);
    return GetRotateTransf((normal % FRZAxis) > 0.0 ? alpha : -alpha, t);
}

// The five distinct samples the conic fits work from: indices 0, n/3, n/2, 2n/3 and n − 1 where
// they are distinct, in the order P0, P1, P4, P2, P3 of choosing.
bool ChooseConicSamples(const FRPosition* points, int n, int index[5]) {
    // For 20 samples on an open curve the picks are P0 = 0, P1 = 6, P4 = 10, P2 = 13 and P3 = 19,
    // so P4 lies between P1 and P2 along the curve. On a closed curve sample 19 repeats sample 0,
    // and P3 becomes the first distinct sample from 14 on.
    index[0] = 0;
    const FRPosition& p0 = points[0];
    index[1] = PickDistinct(points, n, n / 3, 1, p0);
    if (index[1] >= n) return false;
    const FRPosition& p1 = points[index[1]];
    // P4 is chosen before P2 and P3 because their fallback searches start after the previous pick.
    // Changing the order would change which samples they find.
    index[4] = PickDistinct(points, n, n / 2, index[1] + 1, p0, p1);
    if (index[4] >= n) return false;
    const FRPosition& p4 = points[index[4]];
    index[2] = PickDistinct(points, n, 2 * n / 3, index[4] + 1, p0, p1, p4);
    if (index[2] >= n) return false;
    const FRPosition& p2 = points[index[2]];
    index[3] = PickDistinct(points, n, n - 1, index[2] + 1, p0, p1, p4, p2);
    return index[3] < n;
}

// The samples turned by the transform, into working storage.
bool TurnSamples(const FRPosition* points, int n, const FRTransf& turn, std::unique_ptr<FRPosition[]>& turned) {
    // A failed allocation makes the fit fail instead of throwing.
    turned.reset(new (std::nothrow) FRPosition[n]);
    if (!turned) return false;
    for (int i = 0; i < n; ++i) turned[i] = points[i] * turn;
    return true;
}

void ShowParabola(const FRPosition& apex, const FRPosition& focus) {
    wchar_t text[512];
    // The size argument counts wide characters, not bytes, hence the division.
    std::swprintf(text, sizeof text / sizeof text[0], L"Parabola \n Apex = {%lf %lf %lf} \n Focus = {%lf %lf %lf}",
                  apex.x(), apex.y(), apex.z(), focus.x(), focus.y(), focus.z());
    AfxMessageBox(text, MB_OK);
}

template <class Description, class... Values>
void Create(unsigned char create, CSimGeomCurve*& curve, const Values&... values) {
    // The curve pointer was set to null by the entry function. It stays null for any other value
    // of create and when the allocation fails, while the caller still returns the curve code.
    if (create == 1) curve = new (std::nothrow) Description(values...);
}

// The stages on the 20 samples of a curve whose end and mid points are known.
int ClassifySamples(const FRPosition* samples, const FRPosition& startPoint, const FRPosition& endPoint,
                    const FRPosition& midPoint, unsigned char create, CSimGeomCurve*& curve) {
    FRPosition point;
    FRUnitVector direction;
    // The line has to come first, since straight samples give the later fits no plane or centre to
    // work with.
    if (FitLineThroughPoints(samples, kSampleCount, point, direction)) {
        Create<CSimGeomLinearCurve>(create, curve, point, direction, startPoint, endPoint, midPoint);
        return 1;
    }
    FRPosition centre;
    FRVector radiusVector;
    FRUnitVector normal;
    // The circle goes before the ellipse, because a circle also satisfies the ellipse equation and
    // would otherwise be reported as an ellipse with ratio 1.
    if (FitCircleThroughPoints(samples, kSampleCount, centre, radiusVector, normal)) {
        Create<CSimGeomCircularCurve>(create, curve, centre, radiusVector, normal, startPoint, endPoint, midPoint);
        return 2;
    }
    double ratio = 0.0;
    if (FitEllipses == 1 && FitEllipseThroughPoints(samples, kSampleCount, centre, radiusVector, normal, ratio)) {
        Create<CSimGeomEllipticalCurve>(create, curve, centre, radiusVector, normal, ratio, startPoint, endPoint,
                                        midPoint);
        return 3;
    }
    FRPosition focus;
    FRPosition apex;
    if (FitParabolas == 1 && FitParabolaThroughPoints(samples, kSampleCount, focus, apex, normal)) {
        Create<CSimGeomParabolicCurve>(create, curve, focus, apex, normal, startPoint, endPoint);
        ShowParabola(apex, focus);
        return 4;
    }
    return 0;
}

// 20 parameters from the lower to the upper end of the range, by repeated addition.
template <class Evaluate>
bool SampleRange(double t0, double t1, FRPosition* samples, Evaluate&& evaluate) {
    const FRInterval range(t0, t1);
    // 20 samples span 19 steps: a range of length 1.9 gives a step of 0.1. Because t is
    // accumulated, the last sample can miss the range end by rounding, which is why the end point
    // is evaluated separately.
    const double step = (range.end_pt() - range.start_pt()) / (kSampleCount - 1);
    double t = range.start_pt();
    for (int i = 0; i < kSampleCount; ++i) {
        if (!evaluate(t, samples[i])) return false;
        t += step;
    }
    return true;
}

/// The samples of a conic fit turned into a horizontal plane, and the conic of the pencil
/// through five of them.
struct ConicFit {
    // normal is in the original space, while turned, z0 and conic belong to the horizontal plane.
    // Anything computed from those three has to go through back before it leaves the fit.
    FRUnitVector normal;
    FRTransf back;
    std::unique_ptr<FRPosition[]> turned;
    double z0 = 0.0;
    Conic conic;
};

/// Fits the plane, chooses five samples S0..S4, takes the normal of (S[n1] - S[n0]) ×
/// (S[n2] - S[n1]) for normalSamples {n0, n1, n2}, turns every point into the horizontal plane
/// of that normal and makes the conic of the pencil of the four lines through the sample pairs,
/// weighted so that it passes through sample test as well.
bool FitConicPencil(const FRPosition* points, int n, const int (&normalSamples)[3], const int (&lines)[4][2], int test,
                    ConicFit& fit) {
    // Five points fix a conic, so at least a sixth is needed to test it.
    if (points == nullptr || n <= 5) return false;
    FRPosition planePoint;
    FRUnitVector planeNormal;
    // Serves as a gate for planar samples: its point and normal are not used further, as the
    // normal is taken from three chosen samples below.
    if (!FitPlaneThroughPoints(points, n, planePoint, planeNormal)) return false;
    int index[5];
    if (!ChooseConicSamples(points, n, index)) return false;
    const FRPosition& a = points[index[normalSamples[0]]];
    const FRPosition& b = points[index[normalSamples[1]]];
    const FRPosition& c = points[index[normalSamples[2]]];
    // The sense of the normal follows the order of the samples, so running through the same curve
    // backwards reverses it.
    fit.normal = normalise((b - a) * (c - b));

    const FRTransf turn = HorizontalTurn(fit.normal);
    fit.back = turn.inverse();
    if (!TurnSamples(points, n, turn, fit.turned)) return false;
    FRPosition P[5];
    for (int i = 0; i < 5; ++i) P[i] = fit.turned[index[i]];
    // The height of P0 stands for the whole plane; the fits later compare the other turned points
    // with it.
    fit.z0 = P[0].z();

    PlaneLine l[4];
    for (int i = 0; i < 4; ++i)
        if (!LineThrough(P[lines[i][0]], P[lines[i][1]], l[i])) return false;
    // k1 and k2 are the two line products at the test sample. With w = k2 / k1 the conic there is
    // w * k1 - k2 = 0, so it passes through that sample too.
    const double k1 = l[1](P[test]) * l[3](P[test]);
    const double k2 = l[0](P[test]) * l[2](P[test]);
    // Refuses both degenerate ends of the pencil. k1 = 0 would divide by zero, and a weight below
    // FR_RESABS means the test sample lies practically on the first or third line, leaving little
    // more than that pair of lines.
    if (std::fabs(k1) > std::fabs(k2) / FR_RESABS || k1 == 0.0) return false;
    fit.conic = PencilConic(k2 / k1, l[0], l[1], l[2], l[3]);
    return true;
}

}  // namespace

int RecognizeCurveGeometry(const MOD_COEDGE& coedge, unsigned char create, CSimGeomCurve*& curve) {
    // Set before the first possible return, so the caller never sees a stale pointer with code 0.
    curve = nullptr;
    ICoEdge* hostCoedge = coedge.data();
    if (hostCoedge == nullptr) return 0;
    CComPtr<IEdge> edge;
    if (hostCoedge->GetEdge(&edge) != S_OK || !edge) return 0;
    CComPtr<ICurve> hostCurve;
    // The curve is fetched just to make sure that the edge has one. Points come from the edge
    // itself.
    if (edge->GetCurve(&hostCurve) != S_OK || !hostCurve) return 0;

    // Captures the edge by reference, so it must not be called after edge.Release() below. The
    // tangent is required by the call and then dropped.
    const auto evaluate = [&](double t, FRPosition& point) {
        double values[3] = {};
        double tangent[3] = {};
        if (FAILED(edge->Evaluate(t, values, tangent))) return false;
        point = FRPosition(values);
        return true;
    };
    double t0 = 0.0;
    double t1 = 0.0;
    FRPosition startPoint;
    FRPosition endPoint;
    FRPosition midPoint;
    FRPosition samples[kSampleCount];
    // A failed query leaves nothing sound to fit: no curve rather than a guess from zeros.
    if (FAILED(edge->GetParameterRange(&t0, &t1)) || !evaluate(t0, startPoint) || !evaluate(t1, endPoint) ||
        !evaluate((t0 + t1) / 2.0, midPoint) || !SampleRange(t0, t1, samples, evaluate))
        return 0;
    // The host objects are let go once sampling is done; the fits need nothing but the points.
    hostCurve.Release();
    edge.Release();
    return ClassifySamples(samples, startPoint, endPoint, midPoint, create, curve);
}

int RecognizeHostCurveGeometry(ICurve* hostCurve, unsigned char create, CSimGeomCurve*& curve) {
    curve = nullptr;
    if (hostCurve == nullptr) return 0;
    double t0 = 0.0;
    double t1 = 0.0;
    SHORT closed = 0;
    SHORT periodic = 0;
    SHORT reversed = 0;
    // The three flags are filled because the call demands them; they play no part in the
    // classification.
    if (FAILED(hostCurve->GetEndParams(&t0, &t1, &closed, &periodic, &reversed))) return 0;
    const auto evaluate = [&](double t, FRPosition& point) {
        double values[3] = {};
        double tangent[3] = {};
        if (FAILED(hostCurve->Evaluate(t, values, tangent))) return false;
        point = FRPosition(values);
        return true;
    };
    FRPosition startPoint;
    FRPosition endPoint;
    FRPosition midPoint;
    FRPosition samples[kSampleCount];
    if (!evaluate(t0, startPoint) || !evaluate(t1, endPoint) || !evaluate((t0 + t1) / 2.0, midPoint) ||
        !SampleRange(t0, t1, samples, evaluate))
        return 0;
    // The curve is not released here, as the reference belongs to the caller.
    return ClassifySamples(samples, startPoint, endPoint, midPoint, create, curve);
}

bool FitLineThroughPoints(const FRPosition* points, int n, FRPosition& point, FRUnitVector& direction) {
    if (points == nullptr || n <= 1) return false;
    const FRPosition& p0 = points[0];
    // The farthest index gives the longest, steadiest chord. If the last point coincides with the
    // first, as on a closed curve, the first distinct point is used instead.
    int far = n - 1;
    if (!Distinct(points[far], p0)) {
        far = FirstDistinct(points, n, 1, p0);
        if (far >= n) return false;
    }
    const FRUnitVector chord = normalise(points[far] - p0);
    // The last point needs no test: it either ends the chord or coincides with the first point.
    for (int i = 0; i < n - 1; ++i) {
        // The length of the cross product is the sine of the angle to the chord, so the permitted
        // sideways offset grows with the distance from the first point. A point lying behind the
        // first one on the same line also passes.
        if ((chord * normalise(points[i] - p0)).len() > SimGeomAngularTolerance) return false;
    }
    point = p0;
    direction = chord;
    return true;
}

bool FitCircleThroughPoints(const FRPosition* points, int n, FRPosition& centre, FRVector& radiusVector,
                            FRUnitVector& normal) {
    if (points == nullptr || n <= 2) return false;
    const FRPosition& p0 = points[0];
    // Taking the first, middle and last points spreads the three widely, which steadies the
    // centre. Where the last repeats the first, the search continues after the middle one.
    const int i1 = PickDistinct(points, n, n / 2, 1, p0);
    if (i1 >= n) return false;
    const FRPosition& p1 = points[i1];
    const int i2 = PickDistinct(points, n, n - 1, i1 + 1, p0, p1);
    if (i2 >= n) return false;
    const FRPosition& p2 = points[i2];

    const FRVector d1 = p1 - p0;
    const FRVector d2 = p2 - p1;
    // Three nearly collinear points have no usable centre, and their cross product would give no
    // reliable normal.
    if ((normalise(d1) * normalise(d2)).len() < FR_RESNOR) return false;
    const FRUnitVector g = normalise(d1 * d2);
    FRPosition c;
    // Intersects the perpendicular bisectors of the two chords. For (1, 0), (0, 1) and (-1, 0)
    // they start at (0.5, 0.5) and (-0.5, 0.5), run along (1, 1) and (-1, 1), and meet at the
    // origin.
    if (!IntersectLines(p0 + d1 / 2.0, p1 + d2 / 2.0, normalise(d1 * g), normalise(d2 * g), c)) return false;
    const FRVector radial = p0 - c;
    const double r = radial.len();
    if (r > kLargestRadius) return false;
    for (int i = 0; i < n; ++i) {
        // The tolerance is relative: a radius of 50 allows a deviation of 0.05.
        if (std::fabs(points[i].distance(c) - r) > 0.001 * r) return false;
        // The dot product is the sine of the angle by which the point leaves the circle's plane,
        // seen from the centre. Without it, points of a sphere around the centre would pass the
        // distance test.
        if (std::fabs(g % normalise(points[i] - c)) > SimGeomAngularTolerance) return false;
    }
    centre = c;
    radiusVector = radial;
    normal = g;
    return true;
}

bool FitEllipseThroughPoints(const FRPosition* points, int n, FRPosition& centre, FRVector& axisVector,
                             FRUnitVector& normal, double& ratio) {
    // In the horizontal plane of the turned samples.
    ConicFit fit;
    // The four lines join P0, P1, P2 and P3 in a ring, and P4 fixes the weight.
    if (!FitConicPencil(points, n, {0, 1, 2}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 4, fit)) return false;
    const FRUnitVector& N = fit.normal;
    const FRTransf& back = fit.back;
    const std::unique_ptr<FRPosition[]>& turned = fit.turned;
    const double z0 = fit.z0;
    Conic& q = fit.conic;
    // An ellipse has h² below ab. Equality means a parabola and a greater value a hyperbola, so
    // both are turned away here.
    if (q.h * q.h > q.a * q.b - FR_RESABS) return false;

    // Turn the conic's axes onto x and y; a − b = 0 is the limit of the arctangent.
    const double phi = q.a - q.b != 0.0 ? std::atan(2.0 * q.h / (q.a - q.b)) / 2.0
                                        : (q.h == 0.0 ? 0.0 : std::copysign(FR_PI_by_2 / 2.0, q.h));
    // Rotating by phi removes the xy term. With a = b = 2 and h = 1, phi is 45 degrees, and the
    // new square coefficients are a1 = 3 and b1 = 1.
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    const double a1 = q.a * cs * cs + 2.0 * q.h * cs * sn + q.b * sn * sn;
    const double b1 = q.b * cs * cs - 2.0 * q.h * cs * sn + q.a * sn * sn;
    const double g1 = q.g * cs + q.f * sn;
    const double f1 = q.f * cs - q.g * sn;
    if (a1 == 0.0 || b1 == 0.0) return false;
    // Completing the square gives the centre in the rotated axes. It is then rotated by phi,
    // lifted to z0 and turned back into space.
    const double x1 = -g1 / a1;
    const double y1 = -f1 / b1;
    const FRPosition fittedCentre = FRPosition(x1 * cs - y1 * sn, x1 * sn + y1 * cs, z0) * back;

    const double R = g1 * g1 / a1 + f1 * f1 / b1 - q.c;
    // In centred form a1 x² + b1 y² = R, so both quotients are squared semi-axes and must be
    // positive. Testing quotients makes the overall sign of the conic irrelevant.
    if (R / a1 <= 0.0 || R / b1 <= 0.0) return false;
    // For x² + 4y² = 4 the semi-axes are sa = 2 and sb = 1, giving ratio 0.5. For 4x² + y² = 4
    // they swap and the ratio is 2, so callers must not take axisVector for the longer axis.
    const double sa = std::sqrt(R / a1);
    const double sb = std::sqrt(R / b1);
    // phi stays within 45 degrees either way, so the tangent is finite.
    const FRVector axis = (normalise(FRVector(1.0, std::tan(phi), 0.0)) * sa) * back;
    if (axis.len() > kLargestRadius) return false;

    // Scaling by the largest coefficient makes the residual test below independent of the
    // arbitrary scale the pencil gave the conic.
    const double largest =
        std::max({std::fabs(q.a), std::fabs(q.b), std::fabs(q.c), std::fabs(q.h), std::fabs(q.g), std::fabs(q.f)});
    if (largest == 0.0) return false;
    q.a /= largest;
    q.b /= largest;
    q.c /= largest;
    q.h /= largest;
    q.g /= largest;
    q.f /= largest;
    for (int i = 0; i < n; ++i) {
        const FRPosition& p = turned[i];
        if (std::fabs(p.z() - z0) > SimGeomDistanceTolerance) return false;
        // The negated comparison also refuses a NaN residual, which a plain "greater or equal"
        // test would let through.
        if (!(std::fabs(q(p.x(), p.y())) < FR_RESABS)) return false;
    }
    centre = fittedCentre;
    axisVector = axis;
    normal = N;
    ratio = sb / sa;
    return true;
}

bool FitParabolaThroughPoints(const FRPosition* points, int n, FRPosition& focus, FRPosition& apex,
                              FRUnitVector& normal) {
    ConicFit fit;
    // Here the ring of lines is P0, P1, P4, P3, and P2 fixes the weight.
    if (!FitConicPencil(points, n, {0, 1, 4}, {{0, 1}, {1, 4}, {3, 4}, {3, 0}}, 2, fit)) return false;
    const FRUnitVector& N = fit.normal;
    const FRTransf& back = fit.back;
    const std::unique_ptr<FRPosition[]>& turned = fit.turned;
    const double z0 = fit.z0;
    Conic& q = fit.conic;

    // Clears rounding noise so that the exact comparisons with zero below recognise a parabola
    // whose axis is parallel to x or y.
    if (std::fabs(q.a) < SimGeomDistanceTolerance) q.a = 0.0;
    if (std::fabs(q.b) < SimGeomDistanceTolerance) q.b = 0.0;
    if (std::fabs(q.h) < SimGeomDistanceTolerance) q.h = 0.0;
    // Brings the remaining square term to a positive sign: a = 0 with b = -2 becomes b = 2. The
    // negated zero still compares equal to 0.
    if ((q.a == 0.0 && q.b < 0.0) || (q.a < 0.0 && q.b == 0.0)) q.Negate();
    // A parabola has h² equal to ab, here within an absolute 1e-6.
    if (!(std::fabs(q.h * q.h - q.a * q.b) < 1e-6)) return false;
    if (q.a < 0.0 && q.b < 0.0) q.Negate();
    if ((q.a > 0.0 && q.b < 0.0) || (q.a < 0.0 && q.b > 0.0)) return false;
    // From here on a and b are not negative, as the square roots need.
    if (q.a < 0.0 || q.b < 0.0) return false;

    const double sa = std::sqrt(q.a);
    const double sb = std::sqrt(q.b);
    const double S = q.a + q.b;
    // Without square terms the equation describes a line at most, and S is a divisor below.
    if (S == 0.0) return false;
    const double Z = q.g * sa + q.f * sb;
    const double m = Z / S;
    const double qq = -(q.c + Z * Z / (S * S));
    const double den = 2.0 * q.f * sa - 2.0 * q.g * sb;
    // den divides both coordinates below, so zero ends the fit.
    if (den == 0.0) return false;
    const double x = (2.0 * q.f * m - sb * qq) / den;
    const double y = (sa * qq - 2.0 * q.g * m) / den;
    const double theta = sb == 0.0 ? FR_PI_by_2 : std::atan(-sa / sb);
    const double p = (sa * q.f - sb * q.g) / (S * S) / 2.0;

    for (int i = 0; i < n; ++i) {
        const FRPosition& s = turned[i];
        if (std::fabs(s.z() - z0) > SimGeomDistanceTolerance) return false;
        if (!(std::fabs(q(s.x(), s.y())) <= SimGeomDistanceTolerance)) return false;
    }
    apex = FRPosition(x, y, z0) * back;
    focus = FRPosition(x + p * std::cos(theta), y + p * std::sin(theta), z0) * back;
    normal = N;
    return true;
}

bool FindCircleCentre(const FRPosition* points, int n, FRPosition& centre) {
    // A refused fit leaves centre as it was, since the result is gathered in locals first.
    if (points == nullptr) return false;
    FRPosition c;
    FRVector radiusVector;
    FRUnitVector normal;
    if (!FitCircleThroughPoints(points, n, c, radiusVector, normal)) return false;
    centre = c;
    return true;
}

bool SampleCoedgePoints(const MOD_COEDGE& coedge, FRPosition* points, int n) {
    // n of at least 2 keeps the divisor n - 1 from being zero.
    if (points == nullptr || n < 2 || coedge.isNULL()) return false;
    const MOD_EDGE edge = coedge.edge();
    if (edge.isNULL()) return false;
    const FRInterval range(edge.start_param(), edge.end_param());
    const double step = range.length() / (n - 1);
    double t = range.start_pt();
    for (int i = 0; i < n; ++i) {
        // Points come from the modeller's coedge here, not from the host's edge as in the
        // classification.
        points[i] = coedge.param_pos(t);
        t += step;
    }
    return true;
}
