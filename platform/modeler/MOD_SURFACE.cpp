// MOD_SURFACE: the surface wrapper.
#include "platform/modeler/MOD_SURFACE.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ISurfaceSplineData.h"
#include "platform/modeler/detail/FaceAnalysis.h"
#include "platform/modeler/detail/Values.h"

#include <algorithm>
#include <cmath>

// With no face given, getUVRange answers 0 and get_curvatures falls back on its fixed steps of
// 1e-5.
MOD_SURFACE::MOD_SURFACE(ISurface* surface) : m_surface(surface) {}

MOD_SURFACE::MOD_SURFACE(ISurface* surface, IFace2* face) : m_surface(surface), m_face(face) {}

// A null surface and a failed host call both give MIL_TO_BE_CLASSIFIED, so a caller cannot tell
// them apart by the answer.
mil_surf_type MOD_SURFACE::type() const {
    LONG kind = 0;
    if (!m_surface || FAILED(m_surface->GetKind(&kind))) return MIL_TO_BE_CLASSIFIED;
    return mil::detail::KindOfHostSurface(kind);
}

// The host fills the point into values 0 to 2 and the normal into 3 to 5. On failure point and
// normal keep what the caller had in them.
int MOD_SURFACE::get_plane_params(FRPosition& point, FRUnitVector& normal) const {
    double values[6] = {};
    if (!m_surface || FAILED(m_surface->GetPlaneParameters(values))) return 0;
    point = mil::detail::Position(values);
    normal = mil::detail::Direction(values + 3);
    return 1;
}

int MOD_SURFACE::get_cyl_params(FRPosition& axisPoint, FRUnitVector& axis, double& radius) const {
    double values[8] = {};
    if (!m_surface) return 0;
    // Cones answer too, as the layer's one kind of cylinders and cones.
    if (FAILED(m_surface->GetCylinderParameters(values)) && FAILED(m_surface->GetConeParameters(values))) return 0;
    axisPoint = mil::detail::Position(values);
    axis = mil::detail::Direction(values + 3);
    radius = values[6];
    return 1;
}

int MOD_SURFACE::get_bspline_params(int*& header, double*& uKnots, double*& vKnots, double*& controlPoints) const {
    // All four outputs are nulled before the first check, so a caller may delete[] them after a 0
    // as well.
    header = nullptr;
    uKnots = nullptr;
    vKnots = nullptr;
    controlPoints = nullptr;
    CComQIPtr<ISurfaceSplineData> spline(m_surface.p);
    LONG values[7] = {};
    // The test is for S_OK and not for FAILED: a success code such as S_FALSE also means that
    // there is no definition to read.
    if (!spline || spline->GetBSplineSurfaceHeader(values) != S_OK) return 0;
    constexpr LONG kMostPoints = 1 << 20;
    // The order of the tests matters: values[3] is known to be at least 1 before it divides.
    // Dividing the limit instead of multiplying the counts avoids an overflow of LONG: for 2000 by
    // 1000 points, 1048576 / 1000 is 1048, less than 2000, so the surface is refused.
    if (values[0] < 1 || values[1] < 1 || values[2] < 1 || values[3] < 1 || values[2] > kMostPoints / values[3] ||
        (values[4] != 3 && values[4] != 4))
        return 0;
    // A knot vector has as many knots as the order plus the control points: order 4 with 10 points
    // needs 14.
    const std::size_t uCount = static_cast<std::size_t>(values[0] + values[2]);
    const std::size_t vCount = static_cast<std::size_t>(values[1] + values[3]);
    const std::size_t pointCount = static_cast<std::size_t>(values[2]) * static_cast<std::size_t>(values[3]) *
                                   static_cast<std::size_t>(values[4]);
    // The arrays stay in locals until the host has filled them. A failure frees them here, and
    // only a success hands them to the caller.
    auto* u = new double[uCount];
    auto* v = new double[vCount];
    auto* points = new double[pointCount];
    if (spline->GetBSplineSurfaceData(u, v, points) != S_OK) {
        delete[] u;
        delete[] v;
        delete[] points;
        return 0;
    }
    header = new int[7];
    for (int i = 0; i < 7; ++i) header[i] = static_cast<int>(values[i]);
    uKnots = u;
    vKnots = v;
    controlPoints = points;
    return 1;
}

int MOD_SURFACE::get_curvatures(const FRParPosition& uv, double& k1, double& k2) const {
    k1 = 0.0;
    k2 = 0.0;
    if (!m_surface) return 0;
    // The first derivatives from the host, the normal's derivatives by central differences
    // over a step small against the face's parameter range.
    double du = 1e-5;
    double dv = 1e-5;
    FRParBox range;
    if (getUVRange(range) == 1) {
        // The step is a hundred-thousandth of the range, 0.002 for a range of 200. The floor of
        // 1e-9 keeps the divisions by 2 du and 2 dv from dividing by zero on an empty range.
        du = std::max(1e-9, 1e-5 * std::abs(range.high().u - range.low().u));
        dv = std::max(1e-9, 1e-5 * std::abs(range.high().v - range.low().v));
    }
    double values[15] = {};
    if (FAILED(m_surface->EvaluateWithDerivatives(uv.u, uv.v, 1, 1, values))) return 0;
    const double* xu = values + 3;
    const double* xv = values + 6;
    double normals[4][3] = {};
    // The differences below rely on this order: plus u, minus u, plus v, minus v. At the border of
    // the range one sample falls just outside it, and if the host refuses it the answer is 0 with
    // both curvatures 0.
    const double steps[4][2] = {{du, 0}, {-du, 0}, {0, dv}, {0, -dv}};
    for (int k = 0; k < 4; ++k) {
        double point[3] = {};
        if (FAILED(m_surface->Evaluate(uv.u + steps[k][0], uv.v + steps[k][1], point, normals[k]))) return 0;
    }
    double nu[3];
    double nv[3];
    for (int i = 0; i < 3; ++i) {
        nu[i] = (normals[0][i] - normals[1][i]) / (2.0 * du);
        nv[i] = (normals[2][i] - normals[3][i]) / (2.0 * dv);
    }
    const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double e = dot(xu, xu);
    const double f = dot(xu, xv);
    const double g = dot(xv, xv);
    // The second fundamental form comes from the normal's derivatives, hence the minus signs: on a
    // sphere of radius 2 with an outward normal, nu is xu / 2 and both curvatures are -0.5. The
    // two estimates of m are equal in exact arithmetic, so their average evens out the
    // differencing error.
    const double l = -dot(nu, xu);
    const double m = -0.5 * (dot(nu, xv) + dot(nv, xu));
    const double n = -dot(nv, xv);
    const double area = e * g - f * f;
    // The area term vanishes where xu and xv are parallel or one is zero, as at a sphere's pole.
    // Written as a negation, the test refuses NaN too.
    if (!(area > 0.0)) return 0;
    const double gauss = (l * n - m * m) / area;
    const double mean = (e * n - 2.0 * f * m + g * l) / (2.0 * area);
    // Where both curvatures are equal, rounding can push this difference slightly below zero; the
    // clamp keeps the root from becoming NaN.
    const double root = std::sqrt(std::max(0.0, mean * mean - gauss));
    const double a = mean + root;
    const double b = mean - root;
    // For a cylinder of radius 5 with an outward normal, mean is -0.1 and root 0.1, so a is 0 and
    // b is -0.2: k1 becomes -0.2 and k2 0. With equal sizes a, the larger value, comes first.
    k1 = std::abs(a) >= std::abs(b) ? a : b;
    k2 = std::abs(a) >= std::abs(b) ? b : a;
    return 1;
}

int MOD_SURFACE::getUVRange(FRParBox& range) const {
    double bounds[4] = {};
    if (!m_face || FAILED(m_face->GetUVBounds(bounds))) return 0;
    // The host lists both u bounds before both v bounds, so the low corner takes entries 0 and 2
    // and the high corner 1 and 3.
    range = FRParBox(FRParPosition(bounds[0], bounds[2]), FRParPosition(bounds[1], bounds[3]));
    return 1;
}

int MOD_SURFACE::getPositionNNormal(const FRParPosition& uv, FRPosition& point, FRUnitVector& normal) const {
    double p[3] = {};
    double n[3] = {};
    if (!m_surface || FAILED(m_surface->Evaluate(uv.u, uv.v, p, n))) return 0;
    point = mil::detail::Position(p);
    normal = mil::detail::Direction(n);
    return 1;
}

int MOD_SURFACE::eval_UVparam(const FRParPosition& uv, FRPosition& point) const {
    FRUnitVector normal;
    return getPositionNNormal(uv, point, normal);
}

int MOD_SURFACE::get_torus_params(FRPosition& centre, FRUnitVector& axis, double& majorRadius,
                                  double& minorRadius) const {
    double values[8] = {};
    if (!m_surface || FAILED(m_surface->GetTorusParameters(values))) return 0;
    centre = mil::detail::Position(values);
    axis = mil::detail::Direction(values + 3);
    majorRadius = values[6];
    minorRadius = values[7];
    return 1;
}

int MOD_SURFACE::get_revolution_params(FRPosition& axisPoint, FRUnitVector& axis) const {
    double values[8] = {};
    if (!m_surface || FAILED(m_surface->GetRevolutionParameters(values))) return 0;
    axisPoint = mil::detail::Position(values);
    axis = mil::detail::Direction(values + 3);
    return 1;
}
