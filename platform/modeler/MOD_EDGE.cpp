// MOD_EDGE: the edge wrapper.
#include "platform/modeler/MOD_EDGE.h"

#include "platform/host/ICurve.h"
#include "platform/host/IVertex.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_ENT.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/detail/Values.h"

// Reads an edge's end points, parameters, length and curve from the host on each call, keeping
// nothing but the edge pointer. The start, middle and end points are found by evaluating the edge
// at parameters from its range, not by asking its vertices. A null edge or a failed host call
// shows as a zero, a default position or a null wrapper.
MOD_EDGE::MOD_EDGE(IEdge* edge) : m_edge(edge) {}

MOD_EDGE::MOD_EDGE(IUnknown* object) {
    if (object != nullptr) object->QueryInterface(&m_edge);
}

bool MOD_EDGE::operator==(const MOD_EDGE& other) const { return mil::detail::SameEntity(m_edge, other.m_edge); }

// The cast picks the MOD_ENT constructor that queries the object for its entity interface.
MOD_ENT MOD_EDGE::entity() const { return MOD_ENT(static_cast<IUnknown*>(m_edge.p)); }

MOD_COEDGE MOD_EDGE::coedge() const {
    if (!m_edge) return {};
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_edge->GetCoEdges(&array))) return {};
    const auto coedges = mil::detail::TakeArray<ICoEdge>(array);
    return coedges.empty() ? MOD_COEDGE() : MOD_COEDGE(coedges.front().p);
}

MOD_CURVE MOD_EDGE::curve() const {
    CComPtr<ICurve> curve;
    if (!m_edge || FAILED(m_edge->GetCurve(&curve))) return {};
    // The edge goes along with the curve because getBCurveParams has no spline data to give
    // without it.
    return MOD_CURVE(curve.p, m_edge.p);
}

namespace {

FRPosition PointAt(IEdge* edge, double parameter) {
    double point[3] = {};
    double tangent[3] = {};
    if (edge == nullptr || FAILED(edge->Evaluate(parameter, point, tangent))) return {};
    return mil::detail::Position(point);
}

}  // namespace

FRPosition MOD_EDGE::start_pos() const { return PointAt(m_edge, start_param()); }
FRPosition MOD_EDGE::end_pos() const { return PointAt(m_edge, end_param()); }
// The middle is taken in parameter, not in length: a range of 1 to 5 is evaluated at 3, which need
// not halve the length of the edge.
FRPosition MOD_EDGE::mid_pos() const { return PointAt(m_edge, 0.5 * (start_param() + end_param())); }

double MOD_EDGE::start_param() const {
    double start = 0.0;
    double end = 0.0;
    if (!m_edge || FAILED(m_edge->GetParameterRange(&start, &end))) return 0.0;
    return start;
}

double MOD_EDGE::end_param() const {
    double start = 0.0;
    double end = 0.0;
    if (!m_edge || FAILED(m_edge->GetParameterRange(&start, &end))) return 0.0;
    return end;
}

double MOD_EDGE::length() const {
    double value = 0.0;
    if (!m_edge || FAILED(m_edge->GetLength(&value))) return 0.0;
    return value;
}

int MOD_EDGE::getClosestPointOn(const FRPosition& p, FRPosition& closest) const {
    double point[3] = {};
    double parameter = 0.0;
    if (!m_edge || FAILED(m_edge->GetClosestPoint(p.x(), p.y(), p.z(), point, &parameter))) return 0;
    closest = mil::detail::Position(point);
    return 1;
}

int MOD_EDGE::is_on_edge(const FRPosition& p) const {
    FRPosition closest;
    // The distance is measured only when a closest point was found; a failed search gives 0.
    return getClosestPointOn(p, closest) && mil::detail::Distance(closest, p) <= FR_KERN_RESABS ? 1 : 0;
}

int MOD_EDGE::analytic_type() const {
    const int kind = curve().type();
    return kind == MIL_NO_CURVE ? MIL_OTHER_CURVE : kind;
}
