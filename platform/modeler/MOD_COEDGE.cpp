// MOD_COEDGE: the coedge wrapper, with the convexity angle across its edge.
#include "platform/modeler/MOD_COEDGE.h"

#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/ILoop2.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/detail/Values.h"

#include <algorithm>
#include <cmath>

namespace {

// Wraps a host coedge and reaches its neighbours by asking the host for one step at a time, giving
// a null wrapper when a step fails. Points come either from the coedge itself, by a fraction from
// 0 at its start to 1 at its end, or from its edge, by the edge's own parameter. Tangents taken
// from the edge are turned to the coedge's direction. The convexity queries combine the partner,
// both face normals and the coedge's tangent at one fraction.
constexpr double kTwoPi = 6.283185307179586;
/// Normals closer than this (radians) meet smoothly.
constexpr double kSmoothAngle = 1e-6;

}  // namespace

MOD_COEDGE::MOD_COEDGE(ICoEdge* coedge) : m_coedge(coedge) {}

MOD_COEDGE::MOD_COEDGE(IUnknown* object) {
    if (object != nullptr) object->QueryInterface(&m_coedge);
}

bool MOD_COEDGE::operator==(const MOD_COEDGE& other) const {
    return mil::detail::SameEntity(m_coedge, other.m_coedge);
}

MOD_COEDGE MOD_COEDGE::next() const {
    CComPtr<ICoEdge> next;
    if (!m_coedge || FAILED(m_coedge->GetNext(&next))) return {};
    return MOD_COEDGE(next.p);
}

MOD_COEDGE MOD_COEDGE::partner() const {
    CComPtr<ICoEdge> partner;
    if (!m_coedge || FAILED(m_coedge->GetPartner(&partner))) return {};
    return MOD_COEDGE(partner.p);
}

MOD_LOOP MOD_COEDGE::loop() const {
    CComPtr<ILoop2> loop;
    if (!m_coedge || FAILED(m_coedge->GetLoop(&loop))) return {};
    return MOD_LOOP(loop.p);
}

MOD_EDGE MOD_COEDGE::edge() const {
    CComPtr<IEdge> edge;
    if (!m_coedge || FAILED(m_coedge->GetEdge(&edge))) return {};
    return MOD_EDGE(edge.p);
}

// A coedge has no direct call for its face here, so the way leads through the loop.
MOD_FACE MOD_COEDGE::face() const { return loop().face(); }

MOD_FACE MOD_COEDGE::owner_face_partner() const { return partner().face(); }

int MOD_COEDGE::sense() const {
    SHORT reversed = 0;
    // A null coedge or a failing call also answers 1, so 1 alone does not prove that the coedge
    // runs along its edge.
    if (!m_coedge || FAILED(m_coedge->IsReversed(&reversed))) return 1;
    return reversed != 0 ? 0 : 1;
}

FRPosition MOD_COEDGE::start_pos() const {
    double point[3] = {};
    double tangent[3] = {};
    if (!m_coedge || FAILED(m_coedge->Evaluate(0.0, point, tangent))) return {};
    return mil::detail::Position(point);
}

FRPosition MOD_COEDGE::end_pos() const {
    double point[3] = {};
    double tangent[3] = {};
    if (!m_coedge || FAILED(m_coedge->Evaluate(1.0, point, tangent))) return {};
    return mil::detail::Position(point);
}

FRPosition MOD_COEDGE::mid_pos() const {
    double point[3] = {};
    double tangent[3] = {};
    if (!m_coedge || FAILED(m_coedge->Evaluate(0.5, point, tangent))) return {};
    return mil::detail::Position(point);
}

double MOD_COEDGE::mid_param() const {
    const MOD_EDGE e = edge();
    // This is a parameter of the edge, fit for param_pos but not a fraction for the coedge's
    // Evaluate: an edge running from 2 to 6 gives 4.
    return 0.5 * (e.start_param() + e.end_param());
}

FRPosition MOD_COEDGE::param_pos(double parameter) const {
    FRPosition point;
    FRUnitVector tangent;
    // The status is dropped, so on failure the caller gets a default position and cannot tell it
    // from a real one.
    extract_info(parameter, point, tangent);
    return point;
}

int MOD_COEDGE::extract_info(double parameter, FRPosition& point, FRUnitVector& tangent) const {
    const MOD_EDGE e = edge();
    if (e.isNULL()) return 0;
    double p[3] = {};
    double t[3] = {};
    if (FAILED(e.data()->Evaluate(parameter, p, t))) return 0;
    point = mil::detail::Position(p);
    // The edge's tangent follows the edge, so a reversed coedge negates it: (1, 0, 0) becomes (-1,
    // 0, 0).
    tangent = sense() ? mil::detail::Direction(t) : FRUnitVector(-t[0], -t[1], -t[2]);
    return 1;
}

FRUnitVector MOD_COEDGE::mid_norm() const { return face().normal(mid_pos()); }

// Compares the normals of the two faces at the same point of the edge, then uses the coedge's
// tangent to tell convex from concave. The angle is 0 whenever the answer is unknown, as for an
// edge without a partner.
int MOD_COEDGE::ConvexityAt(double fraction, double& angle) const {
    angle = 0.0;
    const MOD_COEDGE other = partner();
    if (!m_coedge || other.isNULL()) return MIL_CONVEXITY_UNKNOWN;
    double p[3] = {};
    double t[3] = {};
    if (FAILED(m_coedge->Evaluate(fraction, p, t))) return MIL_CONVEXITY_UNKNOWN;
    const FRPosition point = mil::detail::Position(p);
    const FRUnitVector n1 = face().normal(point);
    const FRUnitVector n2 = other.face().normal(point);
    if (mil::detail::IsNull(n1) || mil::detail::IsNull(n2)) return MIL_CONVEXITY_UNKNOWN;
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    const double cosine = std::clamp(mil::detail::Dot(n1, n2), -1.0, 1.0);
    const double between = std::acos(cosine);
    if (between < kSmoothAngle) {
        angle = between;
        return MIL_SMOOTH;
    }
    // Seen with the face on the left of the coedge, the turn from n1 to n2 runs along the
    // tangent at a convex edge.
    const double turn = mil::detail::Dot(mil::detail::Cross(n1, n2), mil::detail::Vector(t));
    // On a box, with the top normal (0, 0, 1), the side normal (1, 0, 0) and the tangent (0, 1,
    // 0), the cross product is (0, 1, 0) and the turn is 1: convex, with an angle of pi/2. Exactly
    // opposite normals give a turn of 0 and count as convex, with an angle of pi.
    if (turn >= 0.0) {
        angle = between;
        return MIL_CONVEX;
    }
    // Concave angles lie at pi or above: normals pi/2 apart give 3 pi/2, about 4.712.
    angle = kTwoPi - between;
    return MIL_CONCAVE;
}

int MOD_COEDGE::edge_mid_convexity(double& angle) const { return ConvexityAt(0.5, angle); }

int MOD_COEDGE::edge_start_convexity(double& angle) const { return ConvexityAt(0.0, angle); }

int MOD_COEDGE::curve_type(FRPosition* centre) const {
    const MOD_EDGE e = edge();
    if (e.isNULL()) return MIL_NO_CURVE;
    const MOD_CURVE curve = e.curve();
    const int kind = curve.type();
    // centre is written only for circles and ellipses, so for other kinds the caller's value
    // stays.
    if (centre != nullptr && (kind == MIL_CIRCLE || kind == MIL_ELLIPSE)) {
        double values[8] = {};
        const HRESULT hr = kind == MIL_CIRCLE ? curve.data()->GetCircleParameters(values)
                                              : curve.data()->GetEllipseParameters(values);
        // The first three values are the centre. If the host call fails, the kind is still
        // returned and centre is left alone.
        if (SUCCEEDED(hr)) *centre = mil::detail::Position(values);
    }
    return kind;
}
