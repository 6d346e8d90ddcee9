// The sheet-wall rules on the face graph: for a planar face, the nearest planar face facing
// the other way across material, and the faces around the two.
#include "platform/engine/detail/SheetWallFinder.h"

#include "platform/engine/detail/FaceGraph.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace enginestandin::detail {

namespace {

constexpr double kRelativeTolerance = 1e-6;

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

std::vector<int> NeighboursOf(const FaceGraph& graph, int face) {
    std::vector<int> out;
    for (const FaceLoop& loop : graph.node(face).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across >= 0 && edge.across != face && !Has(out, edge.across)) out.push_back(edge.across);
    return out;
}

/// The least extent of the face's vertices across directions in its plane.
double LeastExtent(const FaceGraph& graph, int face, const kernel::Vector& normal) {
    std::vector<kernel::Point> points;
    for (const kernel::Shape& vertex : graph.topology().verticesOfFace(graph.node(face).face))
        if (auto p = kernel::vertexPoint(vertex)) points.push_back(*p);
    if (points.size() < 2) return 0.0;
    kernel::Vector u = kernel::cross(normal, kernel::Vector{1, 0, 0});
    if (u.length() < 0.1) u = kernel::cross(normal, kernel::Vector{0, 1, 0});
    u = u.normalized();
    const kernel::Vector v = kernel::cross(normal, u).normalized();
    double least = std::numeric_limits<double>::max();
    // The width of the point set across a few directions of the plane: the least of them.
    for (int k = 0; k < 36; ++k) {
        const double a = k * 3.14159265358979 / 36.0;
        const kernel::Vector d = u * std::cos(a) + v * std::sin(a);
        double low = std::numeric_limits<double>::max(), high = -low;
        for (const kernel::Point& p : points) {
            const double t = kernel::dot(p - kernel::Point{}, d);
            low = std::min(low, t);
            high = std::max(high, t);
        }
        least = std::min(least, high - low);
    }
    return least;
}

}  // namespace

std::vector<FoundRib> FindSheetWallRibs(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                        const FRRibControls& controls) {
    std::vector<FoundRib> ribs;
    if (solid.isNull()) return ribs;
    const FaceGraph graph(solid);
    auto box = kernel::boundingBox(solid);
    const double tolerance = kRelativeTolerance * (1.0 + (box ? box->diagonal() : 0.0));
    const double maxDraft = std::max(0.0, controls.GetMaxAllowedDraftAngle());
    std::vector<std::pair<int, int>> taken;
    for (const kernel::Shape& given : faces) {
        const int a = graph.indexOf(given);
        if (a < 0 || !graph.isPlane(a)) continue;
        const kernel::Vector na = graph.planeNormal(a);
        auto insideA = kernel::pointInsideFace(graph.node(a).face);
        if (!insideA) continue;
        const kernel::Point ca = insideA->point;
        const std::vector<int> aroundA = NeighboursOf(graph, a);

        // The face across the sheet: the nearest plane facing the other way whose face lies
        // behind this one's middle, with material all the way between.
        int b = -1;
        double thickness = std::numeric_limits<double>::max();
        for (int f = 0; f < graph.size(); ++f) {
            if (f == a || !graph.isPlane(f) || Has(aroundA, f)) continue;
            const kernel::Vector nf = graph.planeNormal(f);
            if (kernel::dot(na, nf) > -std::cos(2.0 * maxDraft) + 1e-12) continue;
            const kernel::Point of = graph.node(f).surface.origin;
            // The face across lies behind this one: its outward normal points back at it.
            const double across = kernel::dot(of - ca, nf);
            if (!(across > tolerance) || across >= thickness) continue;
            const kernel::Point foot = ca + nf * across;
            auto onFace = kernel::classifyPointOnFace(graph.node(f).face, foot, tolerance);
            if (!onFace || *onFace == kernel::PointState::Outside) continue;
            auto between = kernel::classifyPointInSolid(solid, ca + (foot - ca) * 0.5, tolerance);
            if (!between || *between != kernel::PointState::Inside) continue;
            b = f;
            thickness = across;
        }
        if (b < 0) continue;
        if (std::find(taken.begin(), taken.end(), std::make_pair(std::min(a, b), std::max(a, b))) != taken.end())
            continue;
        const kernel::Vector nb = graph.planeNormal(b);
        const double draft = 0.5 * std::acos(std::max(-1.0, std::min(1.0, -kernel::dot(na, nb))));
        if (draft > maxDraft + 1e-9) continue;
        if (thickness > controls.GetMaxAllowedRibThickness()) continue;
        if (!(thickness < LeastExtent(graph, a, na))) continue;

        // The faces that meet both close the wall's edge; the others lead on.
        const std::vector<int> aroundB = NeighboursOf(graph, b);
        FoundRib rib;
        rib.faces.source = solid;
        rib.faces.ends = {graph.node(a).face, graph.node(b).face};
        for (int n : aroundA) {
            if (Has(aroundB, n)) rib.faces.shell.push_back(graph.node(n).face);
            else rib.faces.support.push_back(graph.node(n).face);
        }
        for (int n : aroundB)
            if (!Has(aroundA, n)) rib.faces.support.push_back(graph.node(n).face);
        rib.thickness = rib.smallest = rib.largest = thickness;
        rib.draftAngle = draft;
        rib.midPoint = ca - na * (0.5 * thickness);
        rib.midNormal = na;
        taken.emplace_back(std::min(a, b), std::max(a, b));
        ribs.push_back(std::move(rib));
    }
    return ribs;
}

}  // namespace enginestandin::detail
