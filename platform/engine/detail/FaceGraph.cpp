// The face-adjacency graph: faces, loops, the faces across their edges and the convexity
// of each edge, read once from the solid's topology.
#include "platform/engine/detail/FaceGraph.h"

#include "platform/kernel/Measure.h"
#include "platform/kernel/RecentShapes.h"

#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace enginestandin::detail {

namespace {

/// The graph SharedGraph built last on this thread, with its solid.
struct LastGraph {
    kernel::Shape solid;
    std::shared_ptr<const FaceGraph> graph;
};
thread_local LastGraph t_last;

void ForgetSharedGraph() { t_last = {}; }

/// The graph goes with the kernel's recent shapes: those of a closed document are let go.
const bool g_forgotten = (kernel::forgetWithRecentShapes(&ForgetSharedGraph), true);

}  // namespace

std::shared_ptr<const FaceGraph> SharedGraph(const kernel::Shape& solid) {
    if (!t_last.graph || !t_last.solid.isEqual(solid)) {
        t_last = {};
        t_last = {solid, std::make_shared<const FaceGraph>(solid)};
    }
    return t_last.graph;
}

FaceGraph::FaceGraph(const kernel::Shape& solid) : m_topology(solid) {
    const std::vector<kernel::Shape>& faces = m_topology.faces();
    m_nodes.resize(faces.size());
    // Convexity is the same seen from either face of an edge: read it once per edge.
    std::unordered_map<int, kernel::Convexity> convexityOfEdge;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        FaceNode& node = m_nodes[i];
        node.face = faces[i];
        if (auto surface = kernel::surfaceInfo(faces[i])) {
            node.surface = *surface;
            node.known = true;
        }
        node.area = kernel::faceArea(faces[i]).valueOr(0.0);
        for (const kernel::Shape& wire : m_topology.loopsOfFace(faces[i])) {
            FaceLoop loop;
            loop.wire = wire;
            for (const kernel::Coedge& coedge : m_topology.coedgesOfLoop(wire)) {
                LoopEdge edge;
                edge.edge = coedge.edge;
                const auto partner = m_topology.partner(coedge);
                if (partner && !partner->face.isSame(coedge.face)) {
                    edge.across = m_topology.indexOf(partner->face);
                    const int key = m_topology.indexOf(coedge.edge);
                    const auto known = convexityOfEdge.find(key);
                    if (known != convexityOfEdge.end()) {
                        edge.convexity = known->second;
                    } else {
                        auto convexity = kernel::edgeConvexity(m_topology, coedge);
                        // An edge whose convexity cannot be read joins nothing: it reads as smooth,
                        // which no rule accepts between a wall and its neighbours.
                        edge.convexity = convexity ? *convexity : kernel::Convexity::Smooth;
                        convexityOfEdge.emplace(key, edge.convexity);
                    }
                }
                loop.edges.push_back(edge);
            }
            node.loops.push_back(std::move(loop));
        }
    }
}

int FaceGraph::indexOf(const kernel::Shape& face) const {
    if (face.isNull() || face.type() != kernel::ShapeType::Face) return -1;
    return m_topology.indexOf(face);
}

bool FaceGraph::isPlane(int face) const {
    return node(face).known && node(face).surface.kind == kernel::SurfaceKind::Plane;
}

bool FaceGraph::isCylinder(int face) const {
    return node(face).known && node(face).surface.kind == kernel::SurfaceKind::Cylinder;
}

kernel::Vector FaceGraph::planeNormal(int face) const {
    return isPlane(face) ? node(face).surface.faceNormal : kernel::Vector{};
}

double FaceGraph::planeOffset(int face, const kernel::Point& origin, const kernel::Vector& direction) const {
    return kernel::dot(node(face).surface.origin - origin, direction);
}

kernel::Interval FaceGraph::extentAlong(int face, const kernel::Point& origin, const kernel::Vector& direction) const {
    kernel::Interval extent{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    for (const kernel::Shape& vertex : m_topology.verticesOfFace(node(face).face)) {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
        const double along = kernel::dot(kernel::Point{p.X(), p.Y(), p.Z()} - origin, direction);
        extent.first = std::min(extent.first, along);
        extent.last = std::max(extent.last, along);
    }
    return extent;
}

bool FaceGraph::isSquareTo(int face, const kernel::Vector& direction) const {
    if (isPlane(face)) return std::fabs(kernel::dot(planeNormal(face), direction)) < kAngularTolerance;
    if (isCylinder(face))
        return std::fabs(std::fabs(kernel::dot(node(face).surface.axis.normalized(), direction)) - 1.0) <
               kAngularTolerance;
    return false;
}

}  // namespace enginestandin::detail
