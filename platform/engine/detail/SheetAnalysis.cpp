// The sheet reading: wall and bend pairs found by offset, the side of the given face walked
// along tangent edges, the flanges at the free ends of that walk, and their cut.
#include "platform/engine/detail/SheetAnalysis.h"

#include "platform/engine/detail/FaceGraph.h"
#include "platform/engine/detail/FormGeometry.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace enginestandin::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A face for which no inside point is found yields a default-constructed Point.
kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

/// The face behind a planar face at the thickness (facing the other way, material between,
/// overlapping it); -1 for none.
int PlaneBehind(const FaceGraph& graph, int f, double thickness, double tolerance, double* found = nullptr) {
    // The distance is measured from g up to f along f's normal, so it is positive only when g lies
    // behind f. With f at height 2 facing up and g at height 0 facing down, d is 2. A thickness of
    // 0 accepts a partner at whatever distance, and the nearest one wins; on a tie the lower face
    // index stays.
    if (!graph.isPlane(f)) return -1;
    const kernel::Vector n = graph.planeNormal(f);
    const kernel::Point o = graph.node(f).surface.origin;
    int best = -1;
    double nearest = std::numeric_limits<double>::max();
    for (int g = 0; g < graph.size(); ++g) {
        if (g == f || !graph.isPlane(g) || kernel::dot(n, graph.planeNormal(g)) > -1.0 + 1e-9) continue;
        const double d = kernel::dot(o - graph.node(g).surface.origin, n);
        if (!(d > tolerance)) continue;
        if (thickness > 0.0 && std::fabs(d - thickness) > tolerance) continue;
        // Overlap is tested by dropping an inside point of g square onto f's plane and asking
        // whether it lands on f.
        const kernel::Point p = InsidePoint(graph.node(g).face);
        auto state = kernel::classifyPointOnFace(graph.node(f).face, p + n * kernel::dot(o - p, n), tolerance);
        if (!state || *state == kernel::PointState::Outside) {
            // The test is repeated the other way round because the faces may differ much in size:
            // the inside point of a large g can miss a small f, while the point of f still lands
            // on g.
            const kernel::Point q = InsidePoint(graph.node(f).face);
            const kernel::Vector m = graph.planeNormal(g);
            auto back = kernel::classifyPointOnFace(graph.node(g).face, q - m * kernel::dot(q - graph.node(g).surface.origin, m), tolerance);
            if (!back || *back == kernel::PointState::Outside) continue;
        }
        if (d < nearest) {
            nearest = d;
            best = g;
        }
    }
    // Without a partner this hands out the largest double, so a caller must look at the returned
    // index before using the distance.
    if (found != nullptr) *found = nearest;
    return best;
}

/// The coaxial cylinder the thickness away across the material; -1 for none.
int CylinderBehind(const FaceGraph& graph, int f, double thickness, double tolerance) {
    if (!graph.isCylinder(f)) return -1;
    const kernel::SurfaceInfo& a = graph.node(f).surface;
    const kernel::Axis axis{a.origin, a.axis.normalized()};
    for (int g = 0; g < graph.size(); ++g) {
        if (g == f || !graph.isCylinder(g)) continue;
        const kernel::SurfaceInfo& b = graph.node(g).surface;
        if (!Parallel(a.axis, b.axis) || kernel::distance(Foot(b.origin, axis), b.origin) > tolerance) continue;
        // Two walls facing the same way cannot bound one layer of material, so the partner must
        // have the opposite sense.
        if (a.outward == b.outward) continue;
        // An outward face has its material towards the axis, so its partner is the smaller
        // cylinder; an inward face has the larger one behind it. An outward radius of 3 and an
        // inward radius of 2 give 1, and so does the same pair asked from the inner face. A pair
        // with air between them gives a negative distance and fails the comparison with a positive
        // thickness.
        const double d = a.outward ? a.radius - b.radius : b.radius - a.radius;
        if (std::fabs(d - thickness) < tolerance) return g;
    }
    return -1;
}

// A surface that is neither plane nor cylinder also goes to CylinderBehind, which answers -1, so
// it never gets a partner. The thickness must be above 0 here, since PlaneBehind reads 0 as no
// limit on the distance.
int Behind(const FaceGraph& graph, int f, double thickness, double tolerance) {
    return graph.isPlane(f) ? PlaneBehind(graph, f, thickness, tolerance) : CylinderBehind(graph, f, thickness, tolerance);
}

/// The neighbours across tangent edges.
std::vector<int> Smooth(const FaceGraph& graph, int f) {
    // Each neighbour is listed once even when it shares several edges with f. FindFlanges counts
    // these entries to tell a bend between two walls from other faces, so a repeat would spoil the
    // count.
    std::vector<int> out;
    for (const FaceLoop& loop : graph.node(f).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across >= 0 && edge.convexity == kernel::Convexity::Smooth && !Has(out, edge.across))
                out.push_back(edge.across);
    return out;
}

// Unlike Smooth, this takes edges of whatever convexity, so it also reaches the narrow faces
// across the sheet's thickness.
std::vector<int> Neighbours(const FaceGraph& graph, int f) {
    std::vector<int> out;
    for (const FaceLoop& loop : graph.node(f).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across >= 0 && !Has(out, edge.across)) out.push_back(edge.across);
    return out;
}

// Where the two faces share several edges, the first in the loop order of a is returned; where
// they share none, the shape is null.
kernel::Shape CommonEdge(const FaceGraph& graph, int a, int b) {
    for (const FaceLoop& loop : graph.node(a).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across == b) return edge.edge;
    return {};
}

// Both outputs may have been written even when the result is false, so they are to be read only
// after true.
bool LineOf(const kernel::Shape& edge, kernel::Point& point, kernel::Vector& direction) {
    auto info = kernel::curveInfo(edge);
    if (!info || info->kind != kernel::CurveKind::Line) return false;
    point = info->origin;
    direction = info->direction.normalized();
    return direction.length() > 0.0;
}

std::vector<kernel::Point> Corners(const FaceGraph& graph, int f) {
    std::vector<kernel::Point> points;
    for (const kernel::Shape& v : graph.topology().verticesOfFace(graph.node(f).face))
        if (auto p = kernel::vertexPoint(v)) points.push_back(*p);
    return points;
}

}  // namespace

int SheetFaceBehind(const FaceGraph& graph, int f, double thickness, double tolerance) {
    return Behind(graph, f, thickness, tolerance);
}
std::vector<int> SmoothNeighbours(const FaceGraph& graph, int f) { return Smooth(graph, f); }
std::vector<int> AllNeighbours(const FaceGraph& graph, int f) { return Neighbours(graph, f); }
kernel::Shape SharedEdge(const FaceGraph& graph, int a, int b) { return CommonEdge(graph, a, b); }

// Passing 0 to PlaneBehind asks for the nearest opposite plane at whatever distance, and that
// distance becomes the thickness. A face that is not planar, or not part of the solid, gives no
// value. The partner is appended to behind, which is not cleared first.
std::optional<double> SheetThickness(const kernel::Shape& solid, const kernel::Shape& face,
                                     std::vector<kernel::Shape>& behind) {
    try {
        const FaceGraph graph(solid);
        const int f = graph.indexOf(face);
        if (f < 0) return std::nullopt;
        const double tolerance = ToleranceOf(solid);
        double thickness = 0.0;
        const int g = PlaneBehind(graph, f, 0.0, tolerance, &thickness);
        if (g < 0) return std::nullopt;
        behind.push_back(graph.node(g).face);
        return thickness;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

// Walks out from the given face over tangent walls and bends, then looks at both ends of each bend
// for a wall where the walk stops. The result is empty when the face is not on the solid or has no
// partner at the given thickness.
std::vector<SheetFlange> FindFlanges(const kernel::Shape& solid, const kernel::Shape& face, double thickness) {
    std::vector<SheetFlange> flanges;
    try {
        const FaceGraph graph(solid);
        const int base = graph.indexOf(face);
        const double tolerance = ToleranceOf(solid);
        if (base < 0 || !(thickness > tolerance) || Behind(graph, base, thickness, tolerance) < 0) return flanges;
        // The side of the face: its walls and bends joined along tangent edges, each with a
        // partner the thickness behind it.
        std::vector<int> side{base};
        std::vector<int> partner{Behind(graph, base, thickness, tolerance)};
        // The walk goes by index because side grows inside the loop. A face is added only together
        // with its partner, so the two lists keep matching positions, and a tangent face without a
        // partner ends the walk in that direction.
        for (std::size_t i = 0; i < side.size(); ++i)
            for (int n : Smooth(graph, side[i])) {
                if (Has(side, n)) continue;
                const int behind = Behind(graph, n, thickness, tolerance);
                if (behind < 0) continue;
                side.push_back(n);
                partner.push_back(behind);
            }
        // The face must already be in side; for another one the search would end past the last
        // entry of partner. The callers below pass only the bend and the walls that onSide
        // returned.
        auto partnerOf = [&](int f) { return partner[static_cast<std::size_t>(std::find(side.begin(), side.end(), f) - side.begin())]; };
        auto onSide = [&](int f) {
            std::vector<int> out;
            for (int n : Smooth(graph, f))
                if (Has(side, n)) out.push_back(n);
            return out;
        };
        for (int bend : side) {
            if (!graph.isCylinder(bend)) continue;
            // A bend counts only when exactly two walked faces are tangent to it, so that one can
            // be the free wall and the other the wall it stands on.
            const std::vector<int> ends = onSide(bend);
            if (ends.size() != 2) continue;
            // Either neighbour may be the free one, so both roles are tried.
            for (int k = 0; k < 2; ++k) {
                const int wall = ends[static_cast<std::size_t>(k)];
                const int stand = ends[static_cast<std::size_t>(1 - k)];
                // The free end of the sheet: a planar wall that leads nowhere else, away from the face's wall.
                if (wall == base || !graph.isPlane(wall) || !graph.isPlane(stand) || onSide(wall).size() != 1) continue;
                SheetFlange flange;
                const kernel::Vector nStand = graph.planeNormal(stand);
                const kernel::Vector nWall = graph.planeNormal(wall);
                // The dot product is clamped because rounding can push it just past 1 or -1, where
                // acos gives no number. Normals square to each other give pi/2, and a wall folded
                // right back, with opposed normals, gives pi.
                flange.angle = std::acos(std::max(-1.0, std::min(1.0, kernel::dot(nStand, nWall))));
                const int bendBehind = partnerOf(bend);
                // The smaller of the two radii is the inside of the bend: 2 for a bend with radii
                // 2 and 3 in a sheet of thickness 1.
                flange.bendRadius = std::min(graph.node(bend).surface.radius, graph.node(bendBehind).surface.radius);
                flange.kind = flange.angle > kPi - 1e-6 ? FlangeKind::OpenHem : FlangeKind::Edge;
                if (flange.kind == FlangeKind::OpenHem && !(flange.bendRadius > tolerance)) continue;
                flange.baseEdge = CommonEdge(graph, stand, bend);
                flange.baseFace = graph.node(stand).face;
                flange.baseBehind = graph.node(partnerOf(stand)).face;
                kernel::Point onBase;
                kernel::Vector along;
                if (!LineOf(flange.baseEdge, onBase, along)) continue;
                // The cut: square to the wall it stands on, through where the bend starts.
                kernel::Vector cut = kernel::cross(along, nStand).normalized();
                // The cross product's sign depends on which way the edge happens to run, so the
                // normal is turned to point at the bend. CutFlangeOff relies on this: the part to
                // keep must lie behind the plane and the flange in front.
                if (kernel::dot(InsidePoint(graph.node(bend).face) - onBase, cut) < 0.0) cut = -cut;
                flange.cutPoint = onBase;
                flange.cutNormal = cut;
                // The wall's length from the end of the bend.
                kernel::Point onWall;
                kernel::Vector wallAlong;
                if (!LineOf(CommonEdge(graph, wall, bend), onWall, wallAlong)) continue;
                kernel::Vector away = kernel::cross(wallAlong, nWall).normalized();
                // The direction lies in the wall, square to the bend line, and is turned to point
                // away from the bend. The length is then the farthest corner along it: corners at
                // 0, 0, 18 and 20 give 20.
                if (kernel::dot(InsidePoint(graph.node(wall).face) - onWall, away) < 0.0) away = -away;
                for (const kernel::Point& p : Corners(graph, wall))
                    flange.length = std::max(flange.length, kernel::dot(p - onWall, away));
                const int wallBehind = partnerOf(wall);
                // Top holds the faces on the walked side and bottom their partners, whichever of
                // them is outside the bend.
                flange.top = {graph.node(bend).face, graph.node(wall).face};
                flange.bottom = {graph.node(bendBehind).face, graph.node(wallBehind).face};
                // Across the sheet at the free end: what the wall meets that the wall it stands on does not.
                const std::vector<int> aroundStand = Neighbours(graph, stand);
                // A side face running along both the flange and the wall it stands on is left out
                // by this test. CutFlangeOff still accepts it, because it adds the neighbours of
                // the flange's faces itself.
                const std::vector<int> aroundStandBehind = Neighbours(graph, partnerOf(stand));
                for (int n : Neighbours(graph, wall))
                    if (n != bend && n != wallBehind && !Has(side, n) && !Has(aroundStand, n) && !Has(aroundStandBehind, n))
                        flange.other.push_back(graph.node(n).face);
                // The outer wall face (on the outside of the bend) extended back to the plane of
                // the outer face of the wall it stands on.
                const bool topOutside = graph.node(bend).surface.radius > graph.node(bendBehind).surface.radius;
                // The face with the larger bend radius is outside. With 3 on the walked side and 2
                // behind, the walked faces are used; with the radii exchanged, their partners are.
                const int outer = topOutside ? wall : wallBehind;
                const int outerStand = topOutside ? stand : partnerOf(stand);
                const int outerBend = topOutside ? bend : bendBehind;
                flange.wallNormal = graph.planeNormal(outer);
                const kernel::Shape tangent = CommonEdge(graph, outer, outerBend);
                const std::vector<kernel::Point> corners = Corners(graph, outer);
                kernel::Point tangentPoint;
                kernel::Vector tangentAlong;
                // An outline is made only for an edge flange whose outer wall has four corners and
                // a straight bend line. Otherwise that part is skipped and the flange is still
                // reported.
                if (corners.size() == 4 && LineOf(tangent, tangentPoint, tangentAlong) && flange.kind == FlangeKind::Edge) {
                    const kernel::Point so = graph.node(outerStand).surface.origin;
                    const kernel::Vector sn = graph.planeNormal(outerStand);
                    std::vector<kernel::Point> near, far;
                    for (const kernel::Point& p : corners) {
                        // Taking out the part of v along the bend line leaves the corner's
                        // distance from that line: corners on it are near, the others far.
                        const kernel::Vector v = p - tangentPoint;
                        (std::fabs((v - tangentAlong * kernel::dot(v, tangentAlong)).length()) < tolerance ? near : far)
                            .push_back(p);
                    }
                    // This is how much one unit along the wall moves out of the outer base plane.
                    // It nears 0 when the wall is parallel to that plane, and sliding a corner
                    // back would then divide by nothing.
                    const double run = kernel::dot(away, sn);
                    if (near.size() == 2 && far.size() == 2 && std::fabs(run) > 1e-9) {
                        // Each near corner slides along the wall until it lies in the outer base
                        // plane. For a square bend of outer radius 3, the corner is at -3 along sn
                        // and run is -1, so it moves back by 3 to where the two outer planes meet.
                        for (kernel::Point& p : near) p = p - away * (kernel::dot(p - so, sn) / run);
                        // Corners in order round the outline: each far corner after its own near one.
                        auto closer = [&](const kernel::Point& n, const kernel::Point& f) {
                            // The part along the wall is taken out, so only the sideways offset
                            // counts and flanges of different lengths compare alike.
                            return kernel::distance(n - away * kernel::dot(n - f, away), f);
                        };
                        // Without the swap the outline could join opposite corners and cross
                        // itself.
                        if (closer(near[0], far[0]) > closer(near[0], far[1])) std::swap(far[0], far[1]);
                        flange.outline = {near[0], far[0], far[1], near[1]};
                    }
                }
                flanges.push_back(std::move(flange));
            }
        }
    } catch (const Standard_Failure&) {
        // A kernel failure part way drops the flanges already found, so no partial list is
        // returned.
        flanges.clear();
    }
    return flanges;
}

// Splits the solid at the flange's cut plane, keeps the part that holds the base wall and takes
// the rest off as the flange, then checks the piece face by face. The flange must have been found
// on this same solid, since its faces are looked up there.
std::optional<Edit> CutFlangeOff(const kernel::Shape& solid, const SheetFlange& flange) {
    std::optional<Edit> edit;
    try {
        // What lies behind the cut and holds the wall the flange stands on stays; a hem folded
        // back over that wall lies behind the cut too, but apart from it.
        const double tolerance = ToleranceOf(solid);
        const kernel::Point onBase = InsidePoint(flange.baseFace);
        for (const kernel::Shape& part : PartsBehindPlanes(solid, {HalfSpace{flange.cutPoint, flange.cutNormal}})) {
            auto where = kernel::classifyPointInSolid(part, onBase, tolerance);
            // The point was taken on the base face, so the part to keep has it on its boundary; a
            // part that does not is passed over.
            if (!where || *where != kernel::PointState::OnBoundary) continue;
            auto piece = kernel::cut(solid, part);
            if (!piece) return std::nullopt;
            // What remains after removing the kept part must be exactly one solid. None means
            // nothing stood in front of the cut, and more than one means the cut freed something
            // besides a single flange.
            TopExp_Explorer it(piece->occ(), TopAbs_SOLID);
            if (!it.More()) return std::nullopt;
            const kernel::Shape flangeSolid = kernel::Shape::fromOcc(it.Current());
            it.Next();
            if (it.More()) return std::nullopt;
            edit = CutAway(solid, flangeSolid, true);
            break;
        }
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
    // This is also reached when no part behind the cut has the base face's point on its boundary.
    if (!edit) return std::nullopt;
    try {
        // The piece is the flange alone: every face of it lies on the flange's faces, on the
        // faces beside them (the sheet's edges) or on the cut.
        const FaceGraph graph(solid);
        const double tolerance = ToleranceOf(solid);
        std::vector<kernel::Shape> allowed;
        for (const auto* list : {&flange.top, &flange.bottom, &flange.other})
            for (const kernel::Shape& face : *list) {
                allowed.push_back(face);
                const int f = graph.indexOf(face);
                if (f < 0) return std::nullopt;
                for (int n : Neighbours(graph, f)) allowed.push_back(graph.node(n).face);
            }

        for (const kernel::Shape& face : kernel::Topology(edit->piece).faces()) {
            const kernel::Point p = InsidePoint(face);
            // Faces created by the cut itself lie in its plane and match no face of the flange, so
            // they are accepted first.
            if (std::fabs(kernel::dot(p - flange.cutPoint, flange.cutNormal)) < tolerance) continue;
            bool known = false;
            for (const kernel::Shape& own : allowed) {
                // The base wall and its partner came into the list as neighbours of the bend
                // faces. They are passed over so that they cannot vouch for a face of the piece.
                if (own.isSame(flange.baseFace) || own.isSame(flange.baseBehind)) continue;
                kernel::Point o;
                kernel::Vector n;
                // A planar face is compared as an unbounded plane, by the distance of the point
                // from it; other surfaces are compared by the closest point on the face itself.
                if (PlaneOfFace(own, o, n)) known = known || std::fabs(kernel::dot(p - o, n)) < tolerance;
                else if (auto near = kernel::closestPointOnFace(own, p)) known = known || near->distance < tolerance;
            }
            // One face that matches nothing rejects the whole edit, even though the cut itself
            // succeeded.
            if (!known) return std::nullopt;
        }
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
    return edit;
}

}  // namespace enginestandin::detail
