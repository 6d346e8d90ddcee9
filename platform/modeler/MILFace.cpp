// MILFace: the face queries that answer a MILReturn, and the adjacency query.
#include "platform/modeler/MILFace.h"

#include "platform/host/HostConstants.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IVertex.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/detail/FaceAnalysis.h"
#include "platform/modeler/detail/HostBridge.h"
#include "platform/modeler/detail/Values.h"

namespace {

// Answers point, axis and neighbour questions about one host face, mostly by passing them to the
// host and wrapping the outcome in a MILReturn, where verdict 0 covers both a failed call and a
// negative answer. The adjacency query combines three sources: the host's own neighbour list, a
// walk round the loops for smooth edges, and the vertices collected here for faces that touch only
// at a point. A vertex shared by two edges of the face is collected once for each.
std::vector<CComPtr<IVertex>> VerticesOf(IFace2* face) {
    std::vector<CComPtr<IVertex>> vertices;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(face->GetEdges(&array))) return vertices;
    for (const auto& edge : mil::detail::TakeArray<IEdge>(array)) {
        for (int end = 0; end < 2; ++end) {
            CComPtr<IVertex> vertex;
            if (end == 0 ? FAILED(edge->GetStartVertex(&vertex)) : FAILED(edge->GetEndVertex(&vertex))) continue;
            if (vertex) vertices.push_back(vertex);
        }
    }
    return vertices;
}

}  // namespace

MILReturn MILFace::IsOnFace(const FRPosition& p, int strict) const {
    if (!m_face) return MILReturn(0);
    double closest[3] = {};
    if (FAILED(m_face->GetClosestPoint(p.x(), p.y(), p.z(), closest))) return MILReturn(0);
    // The distance to the nearest point of the face decides, so boundary points pass. With the
    // tolerance at 1e-6, a point 5e-7 off the face is accepted and one 2e-6 off is not.
    if (mil::detail::Distance(mil::detail::Position(closest), p) > FR_KERN_RESABS) return MILReturn(0);
    if (strict == 0) return MILReturn(1);
    // The strict test comes on top of the distance test and accepts only the inside state; a
    // boundary point that passed above is refused here.
    LONG state = hostapi::kPointOutside;
    if (FAILED(m_face->ClassifyPoint(p.x(), p.y(), p.z(), &state))) return MILReturn(0);
    return MILReturn(state == hostapi::kPointInside ? 1 : 0);
}

MILReturn MILFace::GetPointOnFace() const {
    double point[3] = {};
    if (!m_face || FAILED(m_face->GetInteriorPoint(point))) return MILReturn(0);
    return MILReturn(1, mil::detail::Position(point));
}

MILReturn MILFace::GetClosestPointOn(const FRPosition& p) const {
    double point[3] = {};
    if (!m_face || FAILED(m_face->GetClosestPoint(p.x(), p.y(), p.z(), point))) return MILReturn(0);
    return MILReturn(1, mil::detail::Position(point));
}

MILReturn MILFace::GetSimplifiedConeParams(FRPosition& c, FRUnitVector& axis) const {
    const mil::detail::SurfaceShape shape = mil::detail::AnalyseFace(m_face);
    // For any other surface kind c and axis keep the caller's values.
    if (shape.kind != MIL_CONE_FAMILY) return MILReturn(0);
    c = shape.point;
    axis = shape.direction;
    return MILReturn(1, shape.direction);
}

int MILFace::GetAdjFaces(MODENT_LIST& edgeNeighbours, MODENT_LIST* vertexNeighbours,
                         MODENT_LIST* smoothNeighbours) const {
    if (!m_face) return 0;
    VARIANT array;
    VariantInit(&array);
    if (FAILED(m_face->GetAdjacentFaces(&array))) return 0;
    const auto neighbours = mil::detail::TakeArray<IFace2>(array);
    // The caller's lists are added to, not cleared, so results of several faces can be gathered in
    // one list.
    for (const auto& face : neighbours) edgeNeighbours.add(face.p);
    if (smoothNeighbours != nullptr) {
        const MOD_FACE self(m_face.p);
        MODENT_LIST loops;
        self.all_loops(loops);
        for (int i = 0; i < loops.num_ents(); ++i) {
            const MOD_COEDGE start = MOD_LOOP(loops[i]).start();
            MOD_COEDGE coedge = start;
            do {
                double angle = 0.0;
                if (coedge.edge_mid_convexity(angle) == MIL_SMOOTH) {
                    const MOD_FACE across = coedge.owner_face_partner();
                    // A seam edge has this same face on both sides and must not make the face its
                    // own neighbour.
                    if (across.notNULL() && across != self) smoothNeighbours->add(across);
                }
                // The walk ends on returning to the first coedge, or on a null one if the loop
                // does not close.
                coedge = coedge.next();
            } while (coedge.notNULL() && coedge != start);
        }
    }
    if (vertexNeighbours != nullptr) {
        const auto vertices = VerticesOf(m_face);
        for (const auto& vertex : vertices) {
            VARIANT edges;
            VariantInit(&edges);
            if (FAILED(vertex->GetEdges(&edges))) continue;
            for (const auto& edge : mil::detail::TakeArray<IEdge>(edges)) {
                VARIANT faces;
                VariantInit(&faces);
                if (FAILED(edge->GetFaces(&faces))) continue;
                for (const auto& face : mil::detail::TakeArray<IFace2>(faces)) {
                    if (mil::detail::SameEntity(face, m_face)) continue;
                    bool viaEdge = false;
                    // Faces already reached through an edge are left out. For a side of a square
                    // pyramid, the base and two adjacent sides are edge neighbours, and only the
                    // opposite side, met at the apex, is added here.
                    for (const auto& neighbour : neighbours) viaEdge = viaEdge || mil::detail::SameEntity(face, neighbour);
                    if (!viaEdge) vertexNeighbours->add(face.p);
                }
            }
        }
    }
    // Counts the host's neighbour array, not the list, which may have held faces before the call.
    return static_cast<int>(neighbours.size());
}

MOD_LOOP MILFace::GetFirstNDGExtLoop() const {
    MODENT_LIST loops;
    MOD_FACE(m_face.p).all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(loops[i]);
        const MOD_COEDGE start = loop.start();
        MOD_COEDGE coedge = start;
        do {
            // Start is compared with the middle, not the end, because a closed edge starts and
            // ends at one point. A full circle of radius 0.01 gives 0 from start to end but 0.02
            // from start to middle.
            if (mil::detail::Distance(coedge.start_pos(), coedge.mid_pos()) > FR_KERN_RESABS) return loop;
            coedge = coedge.next();
        } while (coedge.notNULL() && coedge != start);
    }
    return {};
}

