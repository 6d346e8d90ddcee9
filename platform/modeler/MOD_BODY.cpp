// MOD_BODY: the body wrapper, its copies and booleans.
#include "platform/modeler/MOD_BODY.h"

#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/detail/BodyOps.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/detail/Values.h"

#include <limits>

// Wraps one counted pointer to a host body and answers questions about it by calling the host,
// with QueryInterface leaving the wrapper null when the object is no body. The booleans that
// change the body have a new one computed first and swap it in through Replace, so another wrapper
// of the old body keeps the old one. Plane cuts and crossing edges leave this body as it is and
// return their results in lists. Those lists are cleared first, so a failure does not leave old
// content in them.
MOD_BODY::MOD_BODY(IBody* body) {
    if (body != nullptr) body->QueryInterface(&m_body);
}

MOD_BODY::MOD_BODY(IUnknown* object) {
    if (object != nullptr) object->QueryInterface(&m_body);
}

bool MOD_BODY::operator==(const MOD_BODY& other) const { return mil::detail::SameEntity(m_body, other.m_body); }

MOD_BODY MOD_BODY::copy() const {
    if (!m_body) return {};
    // The new wrapper takes its own reference before the temporary pointer from CopyBody releases
    // its one at the end of the statement. A null result gives a null wrapper.
    return MOD_BODY(mil::detail::CopyBody(m_body).p);
}

int MOD_BODY::delete_body() {
    // Attribute associations stay: other wrappers of the same body may still read them, and
    // they go when their attribute objects are destroyed.
    m_body.Release();
    return 1;
}

int MOD_BODY::all_faces(MODENT_LIST& faces) const { return GetAllFaces(faces); }

int MOD_BODY::all_edges(MODENT_LIST& edges) const {
    edges.clear();
    if (!m_body) return 0;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_body->GetEdges(&array))) return 0;
    // push does no search for duplicates, unlike add, which would compare each edge with all those
    // before it.
    for (const auto& edge : mil::detail::TakeArray<IEdge>(array)) edges.push(edge.p);
    return edges.num_ents();
}

int MOD_BODY::num_faces() const {
    LONG count = 0;
    if (!m_body || FAILED(m_body->GetFaceCount(&count))) return 0;
    return count;
}

MOD_FACE MOD_BODY::face() const {
    if (!m_body) return {};
    CComPtr<IFace2> first;
    if (FAILED(m_body->GetFirstFace(&first))) return {};
    return MOD_FACE(first.p);
}

double MOD_BODY::volume() const {
    FRPosition centre;
    double volume = 0.0;
    return get_mass_properties(centre, volume) ? volume : 0.0;
}

int MOD_BODY::get_mass_properties(FRPosition& centre, double& volume) const {
    double values[12] = {};
    // The first argument is the density. Values 0 to 2 are the centre of mass and value 3 is the
    // volume; the others are not used. On failure both outputs keep what the caller had in them.
    if (!m_body || FAILED(m_body->GetMassProperties(1.0, values))) return 0;
    centre = mil::detail::Position(values);
    volume = values[3];
    return 1;
}

FRBox MOD_BODY::get_box() const {
    double values[6] = {};
    if (!m_body || FAILED(m_body->GetBox(values))) return FRBox();
    // Values 0 to 2 are one corner of the box and 3 to 5 the opposite one.
    return FRBox(mil::detail::Position(values), mil::detail::Position(values + 3));
}

int MOD_BODY::check() const {
    if (!m_body) return 0;
    if (mil_get_control_state(MIL_RELAXED_BODY_CHECK) == 1) return num_faces() > 0 ? 1 : 0;
    // Starting at 1 means that a count the host does not write reads as a fault, not as a valid
    // body.
    LONG faults = 1;
    if (FAILED(m_body->Check(&faults))) return 0;
    return faults == 0 ? 1 : 0;
}

// Asks each face for its own closest point and keeps the nearest, so the cost grows with the
// number of faces. The outputs are written only when a face improves on the best so far; when 0 is
// returned they are untouched.
int MOD_BODY::GetClosestPoint(const FRPosition& p, FRPosition& closest, MOD_FACE& face) const {
    MODENT_LIST faces;
    if (all_faces(faces) == 0) return 0;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE candidate(faces[i]);
        const MILReturn point = candidate.GetClosestPointOn(p);
        if (!point) continue;
        const double distance = mil::detail::Distance(point.GetPosition(), p);
        // The strict comparison keeps the earlier face on a tie: with distances 5, 3 and 3, the
        // second face is the answer.
        if (distance < best) {
            best = distance;
            closest = point.GetPosition();
            face = candidate;
        }
    }
    // best still has its starting value when no face gave a point, and that counts as failure.
    return best < std::numeric_limits<double>::max() ? 1 : 0;
}

namespace {

// The one place where a boolean's result becomes the body. A null result returns before the
// assignment, which is how a failed operation leaves the body unchanged.
int Replace(CComPtr<IBody2>& body, CComPtr<IBody2> result) {
    if (!result) return 0;
    body = result;
    return 1;
}

}  // namespace

int MOD_BODY::unite(const MOD_BODY& tool) {
    return Replace(m_body, mil::detail::BooleanBodies(m_body, tool.m_body, mil::detail::BodyBoolean::Unite, false));
}

int MOD_BODY::subtract(const MOD_BODY& tool) {
    return Replace(m_body,
                   mil::detail::BooleanBodies(m_body, tool.m_body, mil::detail::BodyBoolean::Subtract, false));
}

int MOD_BODY::subtract_within(const MOD_BODY& tool) {
    return Replace(m_body,
                   mil::detail::BooleanBodies(m_body, tool.m_body, mil::detail::BodyBoolean::SubtractWithin, false));
}

int MOD_BODY::kv_subtract(const MOD_BODY& tool) {
    // The final true is the only difference from subtract, and it asks for a result in several
    // pieces to be refused.
    return Replace(m_body, mil::detail::BooleanBodies(m_body, tool.m_body, mil::detail::BodyBoolean::Subtract, true));
}

int MOD_BODY::intersect(const MOD_BODY& tool) {
    int solids = 0;
    CComPtr<IBody2> common =
        mil::detail::BooleanBodies(m_body, tool.m_body, mil::detail::BodyBoolean::Intersect, false, &solids);
    // The count is passed on only if the body was replaced, so a null result gives 0 whatever
    // solids holds.
    return Replace(m_body, common) ? solids : 0;
}

int MOD_BODY::intersection_edges(const MOD_BODY& tool, MODENT_LIST* edges) const {
    int count = 0;
    CComPtr<IBody2> section = mil::detail::SectionEdges(m_body, tool.m_body, count);
    if (edges != nullptr) {
        edges->clear();
        // The wrapper of the section body ends with this statement; the edges in the list hold
        // references of their own.
        if (section) MOD_BODY(section.p).all_edges(*edges);
    }
    // The count comes from SectionEdges and not from the list, so it is also right for a caller
    // that passes no list.
    return count;
}

int MOD_BODY::section(const FRPosition& point, const FRUnitVector& normal, MODENT_LIST& front,
                      MODENT_LIST& back) const {
    front.clear();
    back.clear();
    if (isNULL()) return 0;
    std::vector<CComPtr<IBody2>> ahead;
    std::vector<CComPtr<IBody2>> behind;
    if (!mil::detail::SplitByPlane(m_body, kernel::Point{point.x(), point.y(), point.z()},
                                   kernel::Vector{normal.x(), normal.y(), normal.z()}, ahead, behind))
        return 0;
    // The lists are filled only after the cut has succeeded, so a failed cut leaves both empty and
    // never one half done.
    for (const CComPtr<IBody2>& body : ahead) front.push(body.p);
    for (const CComPtr<IBody2>& body : behind) back.push(body.p);
    return 1;
}
