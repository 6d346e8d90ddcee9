// CSketch: the entities made from edges, coedges and curve pieces (analytic curves as they
// are, other curves fitted or kept as splines and point sequences), fitted curves, and the
// copy of a sketch.
#include "features/CSketch.h"

#include "core/CKVFeatureControls.h"
#include "features/CSketchEntity.h"
#include "modeler/CurveClassification.h"
#include "modeler/SimGeomCurve.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Turns modeler edges, coedges and curve pieces into sketch entities; nothing here draws in the
// host. AddEdge leads to AddCoedge and AddCurveSegment to AddCurveEntity, which picks the entity
// by curve type. Lines, circles and ellipses come from the curve's own data; other kinds become a
// fitted shape, a point sequence or a spline, depending on whether the coedge is closed and a loft
// profile is running. Entities are built without a sketch and handed to AddEntity, which takes
// ownership. Clone passes copies of existing entities along the same way.
constexpr int kUnknownSamples = 9;
// Counted in doubles, three per point: 27 values are nine points and still lead to edge sampling,
// while 30 values, ten points, are kept as they are.
constexpr std::size_t kLargestSampledPointList = 27;
constexpr int kEllipseAxisSamples = 72;

// Leaves centre unchanged on failure. Of the seven values the first three are read; the arc's size
// follows from its end points.
bool CircleCentre(const MOD_CURVE& curve, FRPosition& centre) {
    double values[7] = {};
    if (curve.isNULL() || curve.data()->GetCircleParameters(values) != S_OK) return false;
    centre = FRPosition(values[0], values[1], values[2]);
    return true;
}

// The centre and the two axis points of the curve's ellipse: the host gives the centre, the
// normal and the two radii; the major axis runs to the curve's point farthest from the centre.
bool EllipseAxisPoints(const MOD_CURVE& curve, FRPosition& centre, FRPosition& first, FRPosition& second) {
    double values[8] = {};
    if (curve.isNULL() || curve.data()->GetEllipseParameters(values) != S_OK) return false;
    centre = FRPosition(values[0], values[1], values[2]);
    const FRVector normal(values[3], values[4], values[5]);
    const double major = values[6];
    const double minor = values[7];
    double t0 = 0.0;
    double t1 = 0.0;
    SHORT closed = 0, periodic = 0, reversed = 0;
    if (curve.data()->GetEndParams(&t0, &t1, &closed, &periodic, &reversed) != S_OK) return false;
    // A periodic curve is searched over one full turn from t0, whatever end the host reported, so
    // the major axis direction is inside the range.
    if (periodic != 0) t1 = t0 + 2.0 * 3.14159265358979;
    FRPosition farthest = centre;
    double reach = -1.0;
    for (int i = 0; i < kEllipseAxisSamples; ++i) {
        FRPosition p;
        // Dividing by the sample count rather than count - 1 leaves out t1, which on a full turn
        // is the same point as t0. A parameter that cannot be evaluated is skipped.
        if (curve.eval_position(t0 + (t1 - t0) * i / kEllipseAxisSamples, p) == 0) continue;
        const double d = p.distance(centre);
        if (d > reach) {
            reach = d;
            farthest = p;
        }
    }
    // The samples settle just the direction of the major axis; both lengths come from the host's
    // radii. The minor direction is normal × u, so it lies in the ellipse's plane.
    const FRUnitVector u = normalise(farthest - centre);
    const FRUnitVector v = normalise(normal * FRVector(u));
    // reach is still -1 when no sample could be evaluated, and 0 when the farthest one falls on
    // the centre; neither gives an axis.
    if (reach <= 0.0 || v == FRUnitVector(0.0, 0.0, 0.0)) return false;
    first = centre + FRVector(u) * major;
    second = centre + FRVector(v) * minor;
    return true;
}

}  // namespace

int IsCoedgeClosed(const CSketch&, const MOD_COEDGE& coedge) {
    if (coedge.isNULL()) return 0;
    return coedge.start_pos() == coedge.end_pos() ? 1 : 0;
}

CSimGeomCurve* ClassifyCoedgeCurve(const CSketch&, const MOD_COEDGE& coedge) {
    CSimGeomCurve* fitted = nullptr;
    if (coedge.isNULL()) return nullptr;
    // The status is not looked at: the pointer, null unless a fit was stored, is the result.
    RecognizeCurveGeometry(coedge, 1, fitted);
    return fitted;
}

CSketchEntity* CreateUnknownFromCurve(const CSketch&, const MOD_CURVE& curve, const MOD_COEDGE& coedge) {
    if (curve.isNULL()) return nullptr;
    int* header = nullptr;
    double* knots = nullptr;
    double* coefficients = nullptr;
    // The three arrays are handed over to this function, which frees them once the points are
    // extracted.
    curve.getBCurveParams(header, knots, coefficients);
    std::vector<double> values;
    if (header != nullptr) MOD_CURVE::getBCurvePoints(header, knots, coefficients, values);
    delete[] header;
    delete[] knots;
    delete[] coefficients;
    if (values.size() > kLargestSampledPointList)
        return new CSketchUnknown(static_cast<int>(values.size() / 3), values.data());
    if (coedge.isNULL()) return nullptr;
    return new CSketchUnknown(coedge.edge(), kUnknownSamples);
}

// Example: a = (0,0,0), b = (10,0,0), p = (9,0,0), q = (20,0,0) give distances 9, 1, 20 and 10, so
// b moves to p and a stays.
int SnapLineEndsToNearestPoint(FRPosition& a, FRPosition& b, const FRPosition& p, const FRPosition& q) {
    const double dA = p.distance(a);
    const double dB = p.distance(b);
    const double dC = q.distance(a);
    const double dD = q.distance(b);
    if (std::fabs(dA) < 1e-6) return 1;
    const double m = std::min(std::min(dA, dB), std::min(dC, dD));
    // The distances were taken before any move, so these tests do not affect each other. On a tie
    // within 1e-6 several ends may move, and for the same end the later assignment, to q, wins.
    if (std::fabs(m - dA) < 1e-6) a = p;
    if (std::fabs(m - dB) < 1e-6) b = p;
    if (std::fabs(m - dC) < 1e-6) a = q;
    if (std::fabs(m - dD) < 1e-6) b = q;
    return 1;
}

int CSketch::AddEdge(const MOD_EDGE& edge) {
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return 0;
    return AddCoedge(coedge);
}

int CSketch::AddCurveSegment(const MOD_CURVE& curve, double t0, double t1) {
    if (curve.isNULL()) return 0;
    const int type = curve.type();
    // These three kinds return from AddCurveEntity before it touches the coedge, which is why a
    // null one can be passed below. Another kind would need the edge behind the coedge.
    if (type != MIL_LINE && type != MIL_CIRCLE && type != MIL_ELLIPSE) return 0;
    FRPosition start;
    FRPosition end;
    FRPosition mid;
    if (curve.eval_position(t0, start) == 0 || curve.eval_position(t1, end) == 0 ||
        curve.eval_position((t0 + t1) / 2.0, mid) == 0)
        return 0;
    return AddCurveEntity(curve, start, end, mid, MOD_COEDGE());
}

int CSketch::AddCurveEntity(const MOD_CURVE& curve, const FRPosition& start, const FRPosition& end,
                            const FRPosition& mid, const MOD_COEDGE& coedge) {
    if (curve.isNULL()) return 0;
    switch (curve.type()) {
    case MIL_LINE:
        return AddEntity(new CSketchLine(start, end, nullptr)) ? 1 : 0;
    case MIL_CIRCLE: {
        FRPosition centre;
        if (!CircleCentre(curve, centre)) return 0;
        return AddEntity(new CSketchCircle(centre, start, end, mid, nullptr)) ? 1 : 0;
    }
    case MIL_ELLIPSE: {
        FRPosition centre;
        FRPosition first;
        FRPosition second;
        if (!EllipseAxisPoints(curve, centre, first, second)) return 0;
        return AddEntity(new CSketchEllipse(centre, first, second, start, end, mid, nullptr)) ? 1 : 0;
    }
    default:
        break;
    }
    // Reached by non-analytic curves. A closed coedge must not become a spline, because
    // CSketchSpline empties itself when both ends have the same parameter.
    const int analyticFit = CKVFeatureControls::GetInstance()->GetOperationControls()->IsLoftProfileRunning();
    const bool closed = IsCoedgeClosed(*this, coedge) == 1;
    if (closed || analyticFit != 0) {
        // The fit is freed here even on success, since AddSimGeomEntity copies its values into a
        // new entity.
        std::unique_ptr<CSimGeomCurve> fitted(ClassifyCoedgeCurve(*this, coedge));
        if (fitted && AddSimGeomEntity(fitted.get()) == 1) return 1;
        if (analyticFit == 1) {
            CSimGeomCurve* hostFit = nullptr;
            // Second attempt during a loft profile, on the host curve itself, for when the coedge
            // gave no usable fit.
            if (RecognizeHostCurveGeometry(curve.data(), 1, hostFit) != 0 && hostFit != nullptr) {
                std::unique_ptr<CSimGeomCurve> owned(hostFit);
                if (AddSimGeomEntity(owned.get()) == 1) return 1;
            }
        }
        CSketchEntity* points = CreateUnknownFromCurve(*this, curve, coedge);
        if (points == nullptr) return 0;
        return AddEntity(points) ? 1 : 0;
    }
    // An open curve outside a loft profile is kept as a spline, which reads its curve and end
    // points from the coedge.
    if (coedge.isNULL()) return 0;
    return AddEntity(new CSketchSpline(coedge)) ? 1 : 0;
}

// The type number picks the class and dynamic_cast confirms it, so a fit whose number and class
// disagree adds nothing.
int CSketch::AddSimGeomEntity(const CSimGeomCurve* fitted) {
    if (fitted == nullptr) return 0;
    switch (fitted->GetType()) {
    case 1: {
        const auto* line = dynamic_cast<const CSimGeomLinearCurve*>(fitted);
        FRPosition point, start, end, mid;
        FRUnitVector direction;
        if (line == nullptr || !line->GetLineData(point, direction, start, end, mid)) return 0;
        return AddEntity(new CSketchLine(start, end, nullptr)) ? 1 : 0;
    }
    case 2: {
        const auto* circle = dynamic_cast<const CSimGeomCircularCurve*>(fitted);
        FRPosition centre, start, end, mid;
        FRVector radius;
        FRUnitVector normal;
        if (circle == nullptr || !circle->GetCircleData(centre, radius, normal, start, end, mid)) return 0;
        return AddEntity(new CSketchCircle(centre, start, end, mid, nullptr)) ? 1 : 0;
    }
    case 3: {
        const auto* ellipse = dynamic_cast<const CSimGeomEllipticalCurve*>(fitted);
        FRPosition centre, start, end, mid;
        FRVector axis;
        FRUnitVector normal;
        double ratio = 0.0;
        if (ellipse == nullptr || !ellipse->GetEllipseData(centre, axis, normal, ratio, start, end, mid)) return 0;
        const FRUnitVector u = normalise(axis);
        const FRUnitVector v = normalise(FRVector(u) * FRVector(normal));
        const FRPosition first = centre + axis;
        // axis has the length of the first half axis and ratio scales the second. With axis
        // (4,0,0), ratio 0.5 and normal (0,0,1), v is (0,-1,0) and the second point lies at centre
        // + (0,-2,0).
        const FRPosition second = centre + FRVector(v) * (axis.len() * ratio);
        // Only an exactly opposite normal turns the arc round.
        if ((GetNormal() % normalise(FRVector(normal))) == -1.0) std::swap(start, end);
        return AddEntity(new CSketchEllipse(centre, first, second, start, end, mid, nullptr)) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Host name, created flag, sketch transform, owner feature and tangency settings are not carried
// over, so the copy starts as a sketch still to be created. The caller owns it.
CSketch* CSketch::Clone() const {
    auto* copy = new CSketch();
    for (int i = 0; i < 3; ++i) copy->m_PlanePoints[i] = m_PlanePoints[i];
    copy->m_RootPoint = m_RootPoint;
    copy->m_Normal = m_Normal;
    copy->m_bSideFlag = m_bSideFlag;
    copy->m_strName = m_strName;
    for (POSITION at = m_Entities.GetHeadPosition(); at != nullptr;) {
        const auto* entity = static_cast<const CSketchEntity*>(m_Entities.GetNext(at));
        if (entity == nullptr) continue;
        // An entity without its own Clone returns null from the base class and is left out of the
        // copy.
        if (CSketchEntity* entityCopy = entity->Clone()) copy->AddEntity(entityCopy);
    }
    return copy;
}
