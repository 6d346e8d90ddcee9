// Free geometry of the host's modeler: a plane is the surface of a round planar sheet of its
// own, a line or an arc the curve of an edge of its own, each made through the kernel; and
// the part document's way to the modeler.
#include "platform/host/detail/ModelerGeometry.h"

#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/kernel/SheetBodies.h"
#include "platform/kernel/SketchRegions.h"
#include "platform/kernel/Topology.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

bool Finite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

kernel::Point PointOf(const double* values) { return {values[0], values[1], values[2]}; }
kernel::Vector VectorOf(const double* values) { return {values[0], values[1], values[2]}; }

/// The curve of the one edge the segment makes.
HRESULT CurveOf(const std::shared_ptr<HostState>& state, const kernel::SketchCurve& segment, ICurve** curve) {
    auto wire = kernel::makeSketchPath({segment});
    if (!wire) return E_INVALIDARG;
    const std::vector<kernel::Shape> edges = kernel::Topology(*wire).edges();
    if (edges.size() != 1) return E_FAIL;
    *curve = MakeFreeCurve(state, edges.front()).Detach();
    return *curve != nullptr ? S_OK : E_FAIL;
}

}  // namespace

HRESULT PlanarSurface(const std::shared_ptr<HostState>& state, const double* point, const double* normal,
                      ISurface** surface) {
    if (surface == nullptr) return E_POINTER;
    *surface = nullptr;
    if (point == nullptr || normal == nullptr || !Finite(point, 3) || !Finite(normal, 3)) return E_INVALIDARG;
    const kernel::Vector n = VectorOf(normal);
    if (n.length() < 1e-12) return E_INVALIDARG;
    return GuardedCall([&]() -> HRESULT {
        // A disc of a metre round the point stands for the plane.
        const kernel::Plane plane{PointOf(point), n.normalized()};
        auto regions = kernel::makeSketchRegions({kernel::CircleSegment{plane.origin, plane.normal, 1.0}}, plane);
        if (!regions || regions->size() != 1) return E_FAIL;
        auto sheet = kernel::sheetOfFaces(*regions);
        if (!sheet) return E_FAIL;
        CComPtr<IBody2> body = MakeTemporaryBody(state, *sheet);
        CComPtr<IFace2> face;
        if (!body || body->GetFirstFace(&face) != S_OK || !face) return E_FAIL;
        return face->GetSurface(surface);
    });
}

HRESULT LineCurve(const std::shared_ptr<HostState>& state, const double* point, const double* direction,
                  ICurve** curve) {
    if (curve == nullptr) return E_POINTER;
    *curve = nullptr;
    if (point == nullptr || direction == nullptr || !Finite(point, 3) || !Finite(direction, 3)) return E_INVALIDARG;
    const kernel::Vector along = VectorOf(direction);
    if (along.length() < 1e-12) return E_INVALIDARG;
    const kernel::Point start = PointOf(point);
    return GuardedCall([&] { return CurveOf(state, kernel::LineSegment{start, start + along}, curve); });
}

HRESULT ArcCurve(const std::shared_ptr<HostState>& state, const double* centre, const double* normal, double radius,
                 const double* start, const double* end, ICurve** curve) {
    if (curve == nullptr) return E_POINTER;
    *curve = nullptr;
    if (centre == nullptr || normal == nullptr || start == nullptr || end == nullptr || !Finite(centre, 3) ||
        !Finite(normal, 3) || !Finite(start, 3) || !Finite(end, 3) || !std::isfinite(radius) || radius <= 0.0)
        return E_INVALIDARG;
    const kernel::Vector n = VectorOf(normal);
    if (n.length() < 1e-12) return E_INVALIDARG;
    const kernel::Point c = PointOf(centre);
    const kernel::Point s = PointOf(start);
    const kernel::Point e = PointOf(end);
    // Both ends on the circle: in its plane and at the radius from the centre.
    constexpr double kOnCircle = 1e-6;
    for (const kernel::Point& p : {s, e}) {
        const kernel::Vector r = p - c;
        if (std::abs(kernel::dot(r, n.normalized())) > kOnCircle || std::abs(r.length() - radius) > kOnCircle)
            return E_INVALIDARG;
    }
    return GuardedCall([&]() -> HRESULT {
        if (kernel::distance(s, e) < 1e-9)
            return CurveOf(state, kernel::CircleSegment{c, n.normalized(), radius}, curve);
        return CurveOf(state, kernel::ArcSegment{c, s, e, n.normalized()}, curve);
    });
}

// ---- the part's way to the modeler ------------------------------------------------------------------

HRESULT HostDocument::GetModeler(IModeler** modeler) {
    if (modeler == nullptr) return E_POINTER;
    *modeler = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::GetModeler");
    if (FAILED(Live())) return E_FAIL;
    *modeler = MakeModeler(m_state).Detach();
    return *modeler != nullptr ? S_OK : E_FAIL;
}

}  // namespace hoststandin::detail
