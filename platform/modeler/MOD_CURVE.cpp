// MOD_CURVE: the curve wrapper.
#include "platform/modeler/MOD_CURVE.h"

#include "platform/host/HostConstants.h"
#include "platform/modeler/detail/CurveData.h"
#include "platform/modeler/detail/Values.h"

// Answers questions about a host curve: its kind, points and tangents on it, the parameter nearest
// a point, and its B-spline form. Evaluation goes through the curve pointer, while getBCurveParams
// works from the edge alone. The arrays it fills can be handed to the static getBCurvePoints,
// which needs no wrapper.
MOD_CURVE::MOD_CURVE(ICurve* curve) : m_curve(curve) {}

MOD_CURVE::MOD_CURVE(ICurve* curve, IEdge* edge) : m_curve(curve), m_edge(edge) {}

int MOD_CURVE::type() const {
    LONG kind = 0;
    if (!m_curve || FAILED(m_curve->GetKind(&kind))) return MIL_NO_CURVE;
    switch (kind) {
        case hostapi::kCurveLine: return MIL_LINE;
        case hostapi::kCurveCircle: return MIL_CIRCLE;
        case hostapi::kCurveEllipse: return MIL_ELLIPSE;
        case hostapi::kCurveFreeForm: return MIL_SPLINE;
        default: return MIL_OTHER_CURVE;
    }
}

int MOD_CURVE::eval_position(double parameter, FRPosition& point, FRUnitVector* tangent) const {
    double p[3] = {};
    double t[3] = {};
    if (!m_curve || FAILED(m_curve->Evaluate(parameter, p, t))) return 0;
    // The outputs are written only after the host call has succeeded, so on 0 the caller's point
    // and tangent keep their values.
    point = mil::detail::Position(p);
    if (tangent != nullptr) *tangent = mil::detail::Direction(t);
    return 1;
}

double MOD_CURVE::GetParam(const FRPosition& p) const {
    double point[3] = {};
    double parameter = 0.0;
    if (!m_curve || FAILED(m_curve->GetClosestPoint(p.x(), p.y(), p.z(), point, &parameter))) return 0.0;
    return parameter;
}

int MOD_CURVE::getBCurveParams(int*& header, double*& knots, double*& coefficients) const {
    // Cleared before the edge is tested, so a curve without an edge returns 0 with three null
    // pointers, on which delete[] does nothing.
    header = nullptr;
    knots = nullptr;
    coefficients = nullptr;
    return m_edge ? mil::detail::SplineOfEdge(m_edge, header, knots, coefficients) : 0;
}

int MOD_CURVE::getBCurvePoints(const int* header, const double* knots, const double* coefficients,
                               std::vector<double>& values) {
    values.clear();
    if (header == nullptr || knots == nullptr || coefficients == nullptr) return 0;
    return mil::detail::PointsOfSpline(header, knots, coefficients, values);
}
