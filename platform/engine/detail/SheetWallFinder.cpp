// The walls of a sheet on the face graph: the wall's second face by a ray through the material
// from the first, the rims as the faces that touch both, and the foot as the faces around the two
// that are no rims; the walls are handed on as ribs of the sheet.
#include "platform/engine/detail/SheetWallFinder.h"

#include "platform/engine/detail/FaceGraph.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/RayCast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace enginestandin::detail {
namespace {

/// One wall of sheet on a solid.
struct SheetWall {
    kernel::Shape walls[2];  ///< the face the wall was found from first
    std::vector<kernel::Shape> rims;
    std::vector<kernel::Shape> support;
    double thickness = 0.0;
    double draftAngle = 0.0;
    kernel::Point midPoint;
    kernel::Vector midNormal;
};

/// A wall is thin against its own extent: no thicker than a quarter of the square root of the
/// face's area.
constexpr double kThinness = 0.25;

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

std::vector<int> Neighbours(const FaceGraph& graph, int face) {
    std::vector<int> around;
    for (const FaceLoop& loop : graph.node(face).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across >= 0 && edge.across != face && !Contains(around, edge.across)) around.push_back(edge.across);
    return around;
}

/// The convexity of the edges between two faces, or smooth when they share none.
bool MeetsConcave(const FaceGraph& graph, int face, int other) {
    for (const FaceLoop& loop : graph.node(face).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across == other && edge.convexity == kernel::Convexity::Concave) return true;
    return false;
}

bool MeetsSmooth(const FaceGraph& graph, int face, int other) {
    for (const FaceLoop& loop : graph.node(face).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across == other && edge.convexity == kernel::Convexity::Smooth) return true;
    return false;
}

/// The wall whose first face is face: the face opposite it across the material, planar and
/// facing the other way, near enough and joined to it by rims.
std::optional<SheetWall> WallFrom(const FaceGraph& graph, const kernel::Shape& solid, int face,
                                  const FRRibControls& controls) {
    if (!graph.isPlane(face)) return std::nullopt;
    const kernel::Shape& shape = graph.node(face).face;
    auto inside = kernel::pointInsideFace(shape);
    auto area = kernel::faceArea(shape);
    if (!inside || !area || !(*area > 0.0)) return std::nullopt;
    const kernel::Vector normal = graph.planeNormal(face);
    auto hits = kernel::castRay(solid, inside->point, -normal);
    if (!hits) return std::nullopt;
    const kernel::RayHit* first = nullptr;
    for (const kernel::RayHit& hit : *hits)
        if (hit.distance > 1e-7 && !hit.face.isSame(shape)) {
            first = &hit;
            break;
        }
    if (first == nullptr) return std::nullopt;
    const int opposite = graph.indexOf(first->face);
    if (opposite < 0 || opposite == face || !graph.isPlane(opposite)) return std::nullopt;
    const kernel::Vector other = graph.planeNormal(opposite);
    const double draft = std::acos(std::clamp(-kernel::dot(normal, other), -1.0, 1.0));
    const double thickness = first->distance;
    if (draft > controls.GetMaxAllowedDraftAngle() + 1e-12 || thickness > controls.GetMaxAllowedRibThickness() ||
        thickness > kThinness * std::sqrt(*area))
        return std::nullopt;

    const std::vector<int> aroundFirst = Neighbours(graph, face);
    const std::vector<int> aroundSecond = Neighbours(graph, opposite);
    SheetWall wall;
    wall.walls[0] = shape;
    wall.walls[1] = graph.node(opposite).face;
    std::vector<int> rims;
    for (int candidate : aroundFirst)
        if (Contains(aroundSecond, candidate)) rims.push_back(candidate);
    if (rims.empty()) return std::nullopt;
    for (int rim : rims) wall.rims.push_back(graph.node(rim).face);
    // The foot: what the two faces run on into besides the rims, at most one face each, along
    // the one edge the wall stands on. A face with more (a plate with a rib on it) is no wall.
    int feet = 0;
    for (const int side : {face, opposite}) {
        int mine = 0;
        for (int foot : Neighbours(graph, side))
            if (!Contains(rims, foot) && foot != face && foot != opposite) ++mine;
        if (mine > 1) return std::nullopt;
        feet += mine;
    }
    if (feet == 0) return std::nullopt;
    // The wall stands on the faces it meets on the concave side: along a concave edge, or a
    // hollow cylinder it runs into.
    for (const int side : {face, opposite})
        for (int foot : Neighbours(graph, side)) {
            if (Contains(rims, foot) || foot == face || foot == opposite) continue;
            const FaceNode& node = graph.node(foot);
            const bool hollow = graph.isCylinder(foot) && node.known && !node.surface.outward &&
                                MeetsSmooth(graph, side, foot);
            if (MeetsConcave(graph, side, foot) || hollow) {
                const kernel::Shape& support = node.face;
                if (std::find(wall.support.begin(), wall.support.end(), support) == wall.support.end())
                    wall.support.push_back(support);
            }
        }
    wall.thickness = thickness;
    wall.draftAngle = draft;
    wall.midPoint = inside->point - normal * (thickness / 2);
    wall.midNormal = normal;
    return wall;
}

bool SamePair(const SheetWall& a, const SheetWall& b) {
    return (a.walls[0].isSame(b.walls[0]) && a.walls[1].isSame(b.walls[1])) ||
           (a.walls[0].isSame(b.walls[1]) && a.walls[1].isSame(b.walls[0]));
}


/// The walls of sheet that the listed faces (of solid) are walls of; a listed face that is no
/// wall stands for the walls it is a rim of. Each wall once, in the order of the listed faces.
std::vector<SheetWall> FindSheetWalls(const kernel::Shape& solid, const std::vector<kernel::Shape>& listed,
                                      const FRRibControls& controls) {
    std::vector<SheetWall> found;
    if (solid.isNull()) return found;
    const FaceGraph graph(solid);
    auto keep = [&](std::optional<SheetWall> wall) {
        if (!wall) return;
        for (const SheetWall& known : found)
            if (SamePair(known, *wall)) return;
        found.push_back(std::move(*wall));
    };
    for (const kernel::Shape& face : listed) {
        const int index = graph.indexOf(face);
        if (index < 0) continue;
        if (auto wall = WallFrom(graph, solid, index, controls)) {
            keep(std::move(wall));
            continue;
        }
        for (int neighbour : Neighbours(graph, index)) {
            auto wall = WallFrom(graph, solid, neighbour, controls);
            if (wall && std::find(wall->rims.begin(), wall->rims.end(), face) != wall->rims.end()) keep(std::move(wall));
        }
    }
    return found;
}

}  // namespace

std::vector<FoundRib> FindSheetWallRibs(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                        const FRRibControls& controls) {
    std::vector<FoundRib> ribs;
    for (SheetWall& wall : FindSheetWalls(solid, faces, controls)) {
        FoundRib rib;
        rib.faces.source = solid;
        rib.faces.ends = {wall.walls[0], wall.walls[1]};
        rib.faces.shell = std::move(wall.rims);
        rib.faces.support = std::move(wall.support);
        rib.thickness = rib.smallest = rib.largest = wall.thickness;
        rib.draftAngle = wall.draftAngle;
        rib.midPoint = wall.midPoint;
        rib.midNormal = wall.midNormal;
        ribs.push_back(std::move(rib));
    }
    return ribs;
}

}  // namespace enginestandin::detail
