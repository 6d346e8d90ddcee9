// The shell rules on the face graph: offsets between wall faces, the inner side grown from
// the clue along concave and smooth edges, the lip round the opening, and the hollow filled.
#include "platform/engine/detail/ShellFinder.h"

#include "platform/engine/detail/FaceGraph.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace enginestandin::detail {

namespace {

constexpr double kRelativeTolerance = 1e-6;

kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

double LineDistance(const kernel::Point& p, const kernel::Point& origin, const kernel::Vector& direction) {
    const kernel::Vector d = direction.normalized();
    const kernel::Vector v = p - origin;
    return (v - d * kernel::dot(v, d)).length();
}

/// Points inside the faces of one graph, found once each.
class InsidePoints {
public:
    explicit InsidePoints(const FaceGraph& graph) : m_points(static_cast<std::size_t>(graph.size())), m_known(m_points.size(), false) {
        m_graph = &graph;
    }
    const kernel::Point& operator()(int face) {
        const auto i = static_cast<std::size_t>(face);
        if (!m_known[i]) {
            m_points[i] = InsidePoint(m_graph->node(face).face);
            m_known[i] = true;
        }
        return m_points[i];
    }

private:
    const FaceGraph* m_graph = nullptr;
    std::vector<kernel::Point> m_points;
    std::vector<bool> m_known;
};

bool Overlaps(const FaceGraph& graph, int f, int g, InsidePoints& inside, double tolerance) {
    auto onto = [&](int targetIndex, int fromIndex) {
        const FaceNode& target = graph.node(targetIndex);
        const kernel::Point p = inside(fromIndex);
        const kernel::Vector n = target.surface.faceNormal;
        const kernel::Point q = p - n * kernel::dot(p - target.surface.origin, n);
        auto state = kernel::classifyPointOnFace(target.face, q, tolerance);
        return state && *state != kernel::PointState::Outside;
    };
    return onto(f, g) || onto(g, f);
}

/// The thickness of the wall between f and g when g is f offset into the material (a
/// parallel plane facing the other way, or a coaxial cylinder on the other side of the
/// material); -1 when it is not.
double Offset(const FaceGraph& graph, int f, int g, InsidePoints& inside, double tolerance) {
    const FaceNode& a = graph.node(f);
    const FaceNode& b = graph.node(g);
    if (!a.known || !b.known || f == g) return -1.0;
    if (graph.isPlane(f) && graph.isPlane(g)) {
        const kernel::Vector na = a.surface.faceNormal;
        if (kernel::dot(na, b.surface.faceNormal) > -1.0 + 1e-9) return -1.0;
        const double d = kernel::dot(a.surface.origin - b.surface.origin, na);
        return d > tolerance && Overlaps(graph, f, g, inside, tolerance) ? d : -1.0;
    }
    if (graph.isCylinder(f) && graph.isCylinder(g)) {
        const kernel::Vector axis = a.surface.axis.normalized();
        if (std::fabs(std::fabs(kernel::dot(axis, b.surface.axis.normalized())) - 1.0) > 1e-9) return -1.0;
        if (LineDistance(b.surface.origin, a.surface.origin, axis) > tolerance) return -1.0;
        if (a.surface.outward == b.surface.outward) return -1.0;
        const double d = a.surface.outward ? a.surface.radius - b.surface.radius : b.surface.radius - a.surface.radius;
        return d > tolerance ? d : -1.0;
    }
    return -1.0;
}

/// The nearest face that f is the offset of, and the thickness between them.
std::pair<int, double> Partner(const FaceGraph& graph, int f, InsidePoints& inside, double tolerance) {
    std::pair<int, double> best{-1, -1.0};
    for (int g = 0; g < graph.size(); ++g) {
        const double d = Offset(graph, f, g, inside, tolerance);
        if (d > 0.0 && (best.first < 0 || d < best.second)) best = {g, d};
    }
    return best;
}

bool HasPartnerAt(const FaceGraph& graph, int f, double thickness, InsidePoints& inside, double tolerance) {
    for (int g = 0; g < graph.size(); ++g)
        if (std::fabs(Offset(graph, f, g, inside, tolerance) - thickness) < tolerance) return true;
    return false;
}

int ConcaveEdges(const FaceGraph& graph, int f) {
    int count = 0;
    for (const FaceLoop& loop : graph.node(f).loops)
        for (const LoopEdge& edge : loop.edges) count += edge.convexity == kernel::Convexity::Concave ? 1 : 0;
    return count;
}

}  // namespace

std::optional<ShellShape> FindShell(const kernel::Shape& solid, const kernel::Shape& clue) {
    if (solid.isNull() || clue.isNull()) return std::nullopt;
    const FaceGraph graph(solid);
    const int c = graph.indexOf(clue);
    if (c < 0) return std::nullopt;
    auto box = kernel::boundingBox(solid);
    const double tolerance = kRelativeTolerance * (1.0 + (box ? box->diagonal() : 0.0));
    InsidePoints inside(graph);
    const auto [partner, thickness] = Partner(graph, c, inside, tolerance);
    if (partner < 0) return std::nullopt;
    // The inner side of a wall turns round the hollow along concave edges; the outer side does not.
    const bool clueInside = ConcaveEdges(graph, c) > 0;
    const bool partnerInside = ConcaveEdges(graph, partner) > 0;
    if (clueInside == partnerInside) return std::nullopt;
    const int seed = clueInside ? c : partner;

    std::vector<int> inner{seed};
    std::deque<int> queue{seed};
    while (!queue.empty()) {
        const int f = queue.front();
        queue.pop_front();
        for (const FaceLoop& loop : graph.node(f).loops)
            for (const LoopEdge& edge : loop.edges) {
                const int n = edge.across;
                if (n < 0 || edge.convexity == kernel::Convexity::Convex) continue;
                if (std::find(inner.begin(), inner.end(), n) != inner.end()) continue;
                if (!HasPartnerAt(graph, n, thickness, inside, tolerance)) continue;
                inner.push_back(n);
                queue.push_back(n);
            }
    }
    // The hollow is closed round by the inner faces: each turns only into another inner face,
    // and meets the rest of the body only at the lip, along convex edges.
    std::vector<int> lips;
    for (int f : inner)
        for (const FaceLoop& loop : graph.node(f).loops)
            for (const LoopEdge& edge : loop.edges) {
                const int n = edge.across;
                if (n < 0 || std::find(inner.begin(), inner.end(), n) != inner.end()) continue;
                if (edge.convexity != kernel::Convexity::Convex) return std::nullopt;
                if (std::find(lips.begin(), lips.end(), n) == lips.end()) lips.push_back(n);
            }
    if (lips.empty()) return std::nullopt;

    ShellShape shell;
    shell.source = solid;
    shell.thickness = thickness;
    for (int f : inner) shell.inner.push_back(graph.node(f).face);
    for (int f : lips) shell.lips.push_back(graph.node(f).face);
    auto filled = FillShell(solid, shell);
    if (!filled) return std::nullopt;
    shell.proof = std::make_shared<const Edit>(*filled);
    return shell;
}

std::optional<Edit> FillShell(const kernel::Shape& solid, const ShellShape& shell) {
    return RemoveFaces(solid, shell.inner, true);
}

}  // namespace enginestandin::detail
