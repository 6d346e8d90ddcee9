// The sketch entities of a document beyond lines, arcs by centre, circles, ellipses and
// splines: arcs through three points, parabolic arcs, and splines given point by point.
#include "platform/host/detail/HostDocument.h"

#include "platform/host/detail/Sketch.h"

namespace hoststandin::detail {

// The points come in the order start, end, point between. With no edited sketch or with unusable
// points the call returns S_FALSE and leaves the segment null.
HRESULT HostDocument::Create3PointArc(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                      double y3, double z3, ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::Create3PointArc");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double first[3] = {x1, y1, z1};
    const double second[3] = {x2, y2, z2};
    const double third[3] = {x3, y3, z3};
    return GuardedCall([&]() -> HRESULT {
        const SketchFrame& frame = sketch->Frame();
        const kernel::Point start = frame.ToModel(first);
        const kernel::Point end = frame.ToModel(second);
        const kernel::Point through = frame.ToModel(third);
        const kernel::Vector u = end - start;
        const kernel::Vector v = through - start;
        const kernel::Vector w = kernel::cross(u, v);
        const double scale = u.length() * v.length();
        // The length of w is scale times the sine of the angle at the start, so the limit applies
        // to the angle and not to the arc's size. A zero scale means the end or the through point
        // coincides with the start; the last test catches end and through point lying too close
        // together.
        if (!(scale > 0.0) || w.length() <= 1e-9 * scale || kernel::distance(end, through) <= kSketchPointTolerance) {
            m_part->lastFailure = "the three points of an arc must not lie on one line";
            return S_FALSE;
        }
        // The circle through the three points; start, through, end run counter-clockwise about
        // (through - start) x (end - start).
        const double ww = kernel::dot(w, w);
        // For start (0,0,0), end (2,0,0) and through point (1,1,0), w is (0,0,2) and ww is 4. The
        // sum is (8,-8,0) + (0,8,0) = (8,0,0), and times 0.5 / 4 it gives the centre (1,0,0).
        const kernel::Point centre =
            start + (kernel::cross(v, w) * kernel::dot(u, u) + kernel::cross(w, u) * kernel::dot(v, v)) * (0.5 / ww);
        kernel::Vector normal = (-w).normalized();
        SHORT direction = 1;
        if (!frame.spatial) {
            // In a plane sketch the normal is replaced by the frame's own, or its reverse, so that
            // no rounding tilts it; direction records which. The arc in the example above runs
            // clockwise about +z, so there it would be -1.
            direction = kernel::dot(normal, frame.normal) > 0 ? 1 : -1;
            normal = direction > 0 ? frame.normal : -frame.normal;
        }
        return AddSegment(SegmentKind::Arc, kernel::ArcSegment{centre, start, end, normal}, direction, {}, false,
                          segment);
    });
}

HRESULT HostDocument::CreateSketchParabola(double focusX, double focusY, double focusZ, double apexX, double apexY,
                                           double apexZ, double startX, double startY, double startZ, double endX,
                                           double endY, double endZ, ISketchSegment** segment) {
    if (segment == nullptr) return E_POINTER;
    *segment = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::CreateSketchParabola");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    if (sketch == nullptr) return S_FALSE;
    const double f[3] = {focusX, focusY, focusZ};
    const double a[3] = {apexX, apexY, apexZ};
    const double s[3] = {startX, startY, startZ};
    const double e[3] = {endX, endY, endZ};
    return GuardedCall([&]() -> HRESULT {
        const SketchFrame& frame = sketch->Frame();
        kernel::ParabolaSegment parabola{frame.ToModel(f), frame.ToModel(a), frame.ToModel(s), frame.ToModel(e),
                                         frame.normal};
        if (frame.spatial) {
            // A spatial sketch has no plane to lend, so the parabola's comes from its axis and one
            // end. The end farther from the apex is used, because the other may be the apex itself
            // and would span no plane.
            const kernel::Point far = kernel::distance(parabola.start, parabola.apex) >
                                              kernel::distance(parabola.end, parabola.apex)
                                          ? parabola.start
                                          : parabola.end;
            parabola.normal = kernel::cross(parabola.focus - parabola.apex, far - parabola.apex).normalized();
            if (parabola.normal.length() == 0.0) {
                m_part->lastFailure = "a parabola's ends must not lie on its axis";
                return S_FALSE;
            }
        }
        return AddSegment(SegmentKind::Parabola, parabola, 1, {}, false, segment);
    });
}

// The points of one spline arrive over several calls, held in members between them. Three points
// are sent with remaining 2, 1 and 0, and the segment is made on the 0.
HRESULT HostDocument::AddSketchSplinePoint(LONG remaining, double x, double y, double z, VARIANT_BOOL* added) {
    if (added != nullptr) *added = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::AddSketchSplinePoint");
    if (FAILED(Live())) return E_FAIL;
    SketchDefinition* sketch = EditedSketch();
    const bool follows = !m_splinePoints.empty() && m_splineSketch == m_part->openSketch &&
                         remaining == m_splinePointsToCome - 1;
    // A break in the count, or a change of sketch midway, discards the points gathered so far and
    // the one just given, so the caller has to begin again.
    if (sketch == nullptr || remaining < 0 || (!m_splinePoints.empty() && !follows)) {
        m_splinePoints.clear();
        m_part->lastFailure = sketch == nullptr ? "no sketch is edited"
                                                : "the points of a spline count down by one to the last";
        return S_OK;
    }
    return GuardedCall([&]() -> HRESULT {
        const double local[3] = {x, y, z};
        m_splineSketch = m_part->openSketch;
        m_splinePoints.push_back(sketch->Frame().ToModel(local));
        m_splinePointsToCome = remaining;
        if (remaining > 0) {
            if (added != nullptr) *added = VARIANT_TRUE;
            return S_OK;
        }
        std::vector<kernel::Point> points = std::move(m_splinePoints);
        // Emptied before the segment is made, so the next call starts a new spline whether or not
        // this one succeeds.
        m_splinePoints.clear();
        CComPtr<ISketchSegment> made;
        const HRESULT hr = AddSegment(SegmentKind::Spline, kernel::InterpolatedSplineSegment{points}, 1, points, false,
                                      &made);
        // A segment that could not be made shows only in this flag; the call itself still returns
        // S_OK.
        if (hr == S_OK && added != nullptr) *added = VARIANT_TRUE;
        return S_OK;
    });
}

}  // namespace hoststandin::detail
