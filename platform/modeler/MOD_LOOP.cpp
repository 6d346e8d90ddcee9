// MOD_LOOP: the loop wrapper.
#include "platform/modeler/MOD_LOOP.h"

#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/detail/BodyOps.h"
#include "platform/modeler/detail/HostBridge.h"

// Leads from a loop to its coedges, its face and the face's next loop, and sweeps the loop's edges
// into a body. all_coedges supplies the list that all_adjacent_faces and sweep work through. A
// null loop or a failed host call shows as a null wrapper or a count of 0.
MOD_LOOP::MOD_LOOP(ILoop2* loop) : m_loop(loop) {}

MOD_LOOP::MOD_LOOP(IUnknown* object) {
    if (object != nullptr) object->QueryInterface(&m_loop);
}

bool MOD_LOOP::operator==(const MOD_LOOP& other) const { return mil::detail::SameEntity(m_loop, other.m_loop); }

MOD_LOOP MOD_LOOP::next() const {
    CComPtr<ILoop2> next;
    if (!m_loop || FAILED(m_loop->GetNext(&next))) return {};
    return MOD_LOOP(next.p);
}

MOD_COEDGE MOD_LOOP::start() const {
    CComPtr<ICoEdge> first;
    if (!m_loop || FAILED(m_loop->GetFirstCoEdge(&first))) return {};
    return MOD_COEDGE(first.p);
}

MOD_FACE MOD_LOOP::face() const {
    CComPtr<IFace2> face;
    if (!m_loop || FAILED(m_loop->GetFace(&face))) return {};
    return MOD_FACE(face.p);
}

int MOD_LOOP::is_external() const {
    SHORT outer = 0;
    if (!m_loop || FAILED(m_loop->IsOuter(&outer))) return 0;
    return outer != 0 ? 1 : 0;
}

int MOD_LOOP::num_coedges() const {
    LONG count = 0;
    if (!m_loop || FAILED(m_loop->GetCoEdgeCount(&count))) return 0;
    return count;
}

int MOD_LOOP::all_coedges(MODENT_LIST& coedges) const {
    coedges.clear();
    if (!m_loop) return 0;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_loop->GetCoEdges(&array))) return 0;
    for (const auto& coedge : mil::detail::TakeArray<ICoEdge>(array)) coedges.push(coedge.p);
    return coedges.num_ents();
}

int MOD_LOOP::all_adjacent_faces(MODENT_LIST& faces) const {
    MODENT_LIST coedges;
    all_coedges(coedges);
    const MOD_FACE own = face();
    // Counts what this call adds; faces is not cleared, unlike the list in all_coedges, so results
    // of several loops can be gathered in one list.
    int added = 0;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_FACE across = MOD_COEDGE(coedges[i]).owner_face_partner();
        // Free edges have no face across, and an edge used twice by this face leads back to it;
        // both are skipped.
        if (across.notNULL() && across != own) added += faces.add(across);
    }
    return added;
}

MOD_BODY MOD_LOOP::sweep(const FRVector& direction, double draft, const MOD_FACE*) const {
    MODENT_LIST coedges;
    if (all_coedges(coedges) == 0) return {};
    // Holds a reference to each edge while edges carries bare pointers. Without it the temporary
    // edge wrapper would let go of its reference before SweepLoop reads the pointer.
    std::vector<MOD_EDGE> held;
    std::vector<IEdge*> edges;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        held.push_back(MOD_COEDGE(coedges[i]).edge());
        // One coedge without an edge abandons the sweep, so a partial outline is never swept.
        if (held.back().isNULL()) return {};
        edges.push_back(held.back().data());
    }
    const MOD_FACE own = face();
    return MOD_BODY(
        mil::detail::SweepLoop(own.data(), edges, kernel::Vector{direction.x(), direction.y(), direction.z()}, draft).p);
}
