// Straight and arc sweeps and ruled lofts between two planar end faces, read from the face
// graph and proved against the solid with the form's own volume.
#include "platform/engine/detail/SweptForms.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/FaceGraph.h"
#include "platform/engine/detail/FormGeometry.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Loft.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Revolve.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>

namespace enginestandin::detail {

namespace {

// Recovers the volume that carries one planar face of a solid into another. Side faces are picked
// from the solid's shared face graph by the convexity of the edges they share with the ends;
// checks on areas, directions and vertices come next, and only then is a volume built and passed
// to Placed with the solid. SweepAlongSides works out the two ends from the sides and hands over
// to SweepBetween, which passes a boss with both ends facing the same way to StandingSweep. A
// failed check and a Standard_Failure thrown by OpenCASCADE both end in an empty optional.
constexpr double kTwoPi = 6.283185307179586;

// Takes the sine part from the cross product's component along the axis and the cosine part from
// the dot product, so axis must have unit length. A negative atan2 result gains a full turn, which
// keeps the sense of rotation: from +x to -y about +z gives -pi/2, returned as 3 pi/2.
double AngleAbout(const kernel::Vector& from, const kernel::Vector& to, const kernel::Vector& axis) {
    double angle = std::atan2(kernel::dot(kernel::cross(from, to), axis), kernel::dot(from, to));
    if (angle < 0.0) angle += kTwoPi;
    return angle;
}

// Rodrigues' rotation formula, right-handed about the axis. The axis is normalized here, so its
// length does not matter but its sense does: (1,0,0) turned by pi/2 about +z keeps only the cross
// product term and becomes (0,1,0).
kernel::Vector Turned(const kernel::Vector& v, const kernel::Vector& axis, double angle) {
    const kernel::Vector k = axis.normalized();
    return v * std::cos(angle) + kernel::cross(k, v) * std::sin(angle) + k * (kernel::dot(k, v) * (1.0 - std::cos(angle)));
}

// Turns the offset from the axis origin and adds the origin back, so it makes no difference which
// point of the line serves as origin.
kernel::Point TurnedPoint(const kernel::Point& p, const kernel::Axis& axis, double angle) {
    return axis.origin + Turned(p - axis.origin, axis.direction, angle);
}



/// The faces that meet the start face along edges of the wanted convexity and the end face along
/// edges of the convexity wanted there; otherAtStart: the start meets another face so.
std::vector<int> SidesOf(const FaceGraph& graph, int start, int end, kernel::Convexity wanted,
                         kernel::Convexity wantedAtEnd, bool& otherAtStart) {
    // Lists one entry per edge over all the loops of the face, so a neighbour that shares several
    // edges appears several times, perhaps with different convexities. Edges with no face across
    // them have a negative index and are skipped.
    auto around = [&](int face) {
        std::vector<std::pair<int, kernel::Convexity>> out;
        for (const FaceLoop& loop : graph.node(face).loops)
            for (const LoopEdge& edge : loop.edges)
                if (edge.across >= 0) out.emplace_back(edge.across, edge.convexity);
        return out;
    };
    const auto atStart = around(start);
    const auto atEnd = around(end);
    std::vector<int> sides;
    otherAtStart = false;
    for (const auto& [face, convexity] : atStart) {
        const bool both = std::any_of(atEnd.begin(), atEnd.end(), [&](const auto& e) {
            return e.first == face && e.second == wantedAtEnd;
        });
        if (convexity == wanted && both) {
            // A side may touch the start along more than one edge; it is kept once, because
            // callers compare the number of sides with other counts.
            if (std::find(sides.begin(), sides.end(), face) == sides.end()) sides.push_back(face);
        } else if (convexity == wanted) {
            // The face leaves the start as a side would but does not reach the end with the
            // convexity wanted there, such as a wall that stops at a step halfway.
            otherAtStart = true;
        }
    }
    return sides;
}

// For forms whose sides meet both ends in the same way: convex edges for a free boss, concave ones
// for a void between two walls.
std::vector<int> SidesOf(const FaceGraph& graph, int start, int end, kernel::Convexity wanted, bool& otherAtStart) {
    return SidesOf(graph, start, end, wanted, wanted, otherAtStart);
}

/// The vertices of the face, moved, all lie on the other face.
template <class Move>
bool MovesOnto(const FaceGraph& graph, int from, const kernel::Shape& onto, Move move, double tolerance) {
    // Looks at vertices only, which makes it a quick filter to run before a volume is built. A
    // vertex that lands on the boundary passes; one that lands outside, or cannot be read or
    // classified, fails the whole face.
    for (const kernel::Shape& vertex : graph.topology().verticesOfFace(graph.node(from).face)) {
        auto p = kernel::vertexPoint(vertex);
        if (!p) return false;
        auto state = kernel::classifyPointOnFace(onto, move(*p), tolerance);
        if (!state || *state == kernel::PointState::Outside) return false;
    }
    return true;
}


/// An edge of the sides that runs from the start face to the end face.
kernel::Shape RailOf(const FaceGraph& graph, const std::vector<int>& sides, const kernel::Shape& start,
                     const kernel::Shape& end, double tolerance) {
    // The boundary counts as on the face, which matters here because the ends of a rail lie on the
    // edges of the end faces.
    auto on = [&](const kernel::Shape& face, const kernel::Point& p) {
        auto state = kernel::classifyPointOnFace(face, p, tolerance);
        return state && *state != kernel::PointState::Outside;
    };
    for (int side : sides)
        for (const kernel::Shape& edge : graph.topology().edgesOfFace(graph.node(side).face)) {
            const std::vector<kernel::Shape> ends = graph.topology().verticesOfEdge(edge);
            if (ends.size() != 2) continue;
            auto a = kernel::vertexPoint(ends[0]);
            auto b = kernel::vertexPoint(ends[1]);
            if (!a || !b) continue;
            // The edge may run either way between the faces and is returned as it is, so a caller
            // that needs its direction must find out which vertex lies on which face.
            if ((on(start, *a) && on(end, *b)) || (on(start, *b) && on(end, *a))) return edge;
        }
    return {};
}



/// A boss standing on a face: the free end's sides run straight down to the plane of the other
/// end face, which they meet along concave edges, so the form's far profile is no face of the
/// solid but the free end moved onto that plane. The free end is either of the two faces.
std::optional<SweptForm> StandingSweep(const FaceGraph& graph, const kernel::Shape& solid, int f1, int f2,
                                       double tolerance) {
    // Tries f1 as the free end first, then f2. The result keeps the caller's order of start and
    // end whichever of them turns out to be free.
    for (const bool startIsFree : {true, false}) {
        const int freeEnd = startIsFree ? f1 : f2;
        const int baseEnd = startIsFree ? f2 : f1;
        bool loose = false;
        // The sides leave the free end over convex edges and run into the base over concave ones.
        // If loose is set, some wall of the free end never reaches this base, and the pairing is
        // dropped.
        const std::vector<int> sides =
            SidesOf(graph, freeEnd, baseEnd, kernel::Convexity::Convex, kernel::Convexity::Concave, loose);
        if (sides.empty() || loose) continue;
        const kernel::Shape& freeFace = graph.node(freeEnd).face;
        const kernel::Shape& baseFace = graph.node(baseEnd).face;
        const kernel::Shape rail = RailOf(graph, sides, freeFace, baseFace, tolerance);
        if (rail.isNull()) continue;
        const std::vector<kernel::Shape> ends = graph.topology().verticesOfEdge(rail);
        auto a = kernel::vertexPoint(ends[0]);
        auto b = kernel::vertexPoint(ends[1]);
        if (!a || !b) continue;
        auto onFree = kernel::classifyPointOnFace(freeFace, *a, tolerance);
        // RailOf does not tell the edge's direction, so the ends are swapped if needed to make a
        // the vertex on the free end; down would otherwise point out of the material.
        if (!onFree || *onFree == kernel::PointState::Outside) std::swap(a, b);
        // From the free end into the material, down to the base's plane.
        const kernel::Vector down = *b - *a;
        // The rail must run against the free end's normal by more than the tolerance. The negated
        // comparison also turns away a NaN.
        if (!(kernel::dot(down, graph.planeNormal(freeEnd)) < -tolerance)) continue;
        const double gap = kernel::dot(graph.node(baseEnd).surface.origin - (*a + down), graph.planeNormal(baseEnd));
        if (std::fabs(gap) > tolerance) continue;
        bool along = true;
        for (int side : sides) along = along && RunsAlong(graph, side, down);
        if (!along) continue;
        // Landing on the base's plane is not enough: each moved vertex must fall on the base face
        // itself or its boundary, so a boss that overhangs the base is passed over.
        if (!MovesOnto(graph, freeEnd, baseFace, [&](const kernel::Point& p) { return p + down; }, tolerance)) continue;
        BRepPrimAPI_MakePrism prism(freeFace.occ(), gp_Vec(down.x, down.y, down.z));
        if (!prism.IsDone()) continue;
        const kernel::Shape volume = kernel::Shape::fromOcc(prism.Shape());
        if (!Placed(solid, volume, true)) continue;
        gp_Trsf move;
        move.SetTranslation(gp_Vec(down.x, down.y, down.z));
        // The last argument makes OpenCASCADE copy the geometry, so the foot does not share its
        // surface and curves with the free face.
        const kernel::Shape foot = kernel::Shape::fromOcc(BRepBuilderAPI_Transform(freeFace.occ(), move, true).Shape());
        kernel::Point freeCentre;
        double area = 0.0;
        if (!AreaCentre(freeFace, freeCentre, area)) continue;
        SweptForm form;
        form.path = SweptPath::Line;
        form.start = startIsFree ? freeFace : foot;
        form.end = startIsFree ? foot : freeFace;
        // Only the free face has its centre measured; the other centre is that one moved by down.
        // If the free end is the caller's end, start is the foot and along comes out as the
        // reverse of down.
        form.startCentre = startIsFree ? freeCentre : freeCentre + down;
        form.endCentre = startIsFree ? freeCentre + down : freeCentre;
        form.along = form.endCentre - form.startCentre;
        for (int side : sides) form.sides.push_back(graph.node(side).face);
        form.solid = volume;
        form.rail = rail;
        return form;
    }
    return std::nullopt;
}

}  // namespace

// The two plane normals choose the form: the same direction leads a boss to StandingSweep,
// opposite directions to a straight sweep, and anything between to an arc. Both faces must be
// planar faces found in the graph of this solid.
std::optional<SweptForm> SweepBetween(const kernel::Shape& solid, const kernel::Shape& start, const kernel::Shape& end,
                                      bool boss) {
    if (solid.isNull() || start.isNull() || end.isNull() || start.isSame(end)) return std::nullopt;
    try {
        const std::shared_ptr<const FaceGraph> shared = SharedGraph(solid);
        const FaceGraph& graph = *shared;
        const int f1 = graph.indexOf(start);
        const int f2 = graph.indexOf(end);
        if (f1 < 0 || f2 < 0 || !graph.isPlane(f1) || !graph.isPlane(f2)) return std::nullopt;
        const double tolerance = ToleranceOf(solid);
        const kernel::Vector n1 = graph.planeNormal(f1);
        const kernel::Vector n2 = graph.planeNormal(f2);
        SweptForm form;
        form.start = start;
        form.end = end;
        // Two ends facing the same way: a boss that stands on the face of the other end.
        if (boss && kernel::dot(n1, n2) > 1.0 - 1e-9) return StandingSweep(graph, solid, f1, f2, tolerance);
        double a1 = 0.0, a2 = 0.0;
        if (!AreaCentre(start, form.startCentre, a1) || !AreaCentre(end, form.endCentre, a2)) return std::nullopt;
        // Neither a translation nor a turn changes the profile's area, so unequal ends are ruled
        // out early. The limit is relative: areas of 1e-4 may differ by 1e-13.
        if (std::fabs(a1 - a2) > 1e-9 * std::max(a1, a2)) return std::nullopt;
        bool loose = false;
        const std::vector<int> sides =
            SidesOf(graph, f1, f2, boss ? kernel::Convexity::Convex : kernel::Convexity::Concave, loose);
        // A boss stands free at both ends: each end meets nothing but its sides.
        if (sides.empty() || (boss && loose)) return std::nullopt;
        for (int side : sides) form.sides.push_back(graph.node(side).face);

        if (kernel::dot(n1, n2) < -1.0 + 1e-9) {
            form.path = SweptPath::Line;
            form.along = form.endCentre - form.startCentre;
            const double depth = kernel::dot(form.along, n1);
            // A boss runs from its start into the material, against the start's normal, while a
            // void runs away from the wall, along it. With a start normal of +x and the end 0.01
            // further towards -x, depth is -0.01, which fits a boss and rules out a cut.
            if (boss ? !(depth < -tolerance) : !(depth > tolerance)) return std::nullopt;
            for (int side : sides)
                if (!RunsAlong(graph, side, form.along)) return std::nullopt;
            if (!MovesOnto(graph, f1, end, [&](const kernel::Point& p) { return p + form.along; }, tolerance))
                return std::nullopt;
            const kernel::Vector& v = form.along;
            BRepPrimAPI_MakePrism prism(start.occ(), gp_Vec(v.x, v.y, v.z));
            if (!prism.IsDone()) return std::nullopt;
            form.solid = kernel::Shape::fromOcc(prism.Shape());
            if (!Placed(solid, form.solid, boss)) return std::nullopt;
            // The rail is extra here: the sweep is already established, so a null rail is passed
            // on, whereas StandingSweep needs one to get its direction.
            form.rail = RailOf(graph, sides, start, end, tolerance);
            return form;
        }

        // Round an arc: the two planes meet in the axis.
        form.path = SweptPath::Arc;
        // The cross product points along the line where the planes meet, and for unit normals its
        // length is the sine of the angle between them.
        const kernel::Vector a = kernel::cross(n1, n2);
        const double a2n = kernel::dot(a, a);
        // Parallel planes share no line and would make the division below blow up. A cut whose
        // ends face exactly the same way also stops here.
        if (!(a2n > 1e-18)) return std::nullopt;
        const double d1 = kernel::dot(graph.node(f1).surface.origin - kernel::Point{}, n1);
        const double d2 = kernel::dot(graph.node(f2).surface.origin - kernel::Point{}, n2);
        // The point on both planes that lies nearest the coordinate origin. For the planes x = 1
        // and y = 2 with normals +x and +y, a is +z, the first term gives (0,2,0), the second
        // (1,0,0), and their sum (1,2,0) satisfies both.
        const kernel::Vector onAxis = (kernel::cross(a, n1) * d2 + kernel::cross(n2, a) * d1) * (1.0 / a2n);
        // Reversing the axis turns an angle of 90 degrees into 270, and both turns bring the start
        // to the same place on the end. The checks on that final position therefore cannot
        // separate them; the revolved volume has to, since it fills the short way round in one
        // case and the long way in the other.
        for (const double sense : {1.0, -1.0}) {
            const kernel::Axis axis{kernel::Point{} + onAxis, a.normalized() * sense};
            const kernel::Vector r1 = form.startCentre - Foot(form.startCentre, axis);
            const kernel::Vector r2 = form.endCentre - Foot(form.endCentre, axis);
            // A centre on the axis has no direction to measure an angle from, and a turn cannot
            // change the distance to the axis, so the radii must agree.
            if (!(r1.length() > tolerance) || std::fabs(r1.length() - r2.length()) > tolerance) continue;
            const double angle = AngleAbout(r1, r2, axis.direction);
            // The product is the length of the arc that the centre travels, which makes it
            // comparable with a length tolerance.
            if (!(angle * r1.length() > tolerance)) continue;
            // The end face is the start turned: its normal faces the other way.
            if ((Turned(n1, axis.direction, angle) + n2).length() > 1e-7) continue;
            // Equal radii and the right angle still allow the end to be shifted along the axis;
            // comparing the full positions rules that out.
            if (kernel::distance(TurnedPoint(form.startCentre, axis, angle), form.endCentre) > tolerance) continue;
            bool turns = true;
            for (int side : sides) turns = turns && TurnsAbout(graph, side, axis, tolerance);
            if (!turns) continue;
            if (!MovesOnto(graph, f1, end, [&](const kernel::Point& p) { return TurnedPoint(p, axis, angle); },
                           tolerance))
                continue;
            auto revolved = kernel::revolve(start, axis, angle);
            if (!revolved || !Placed(solid, *revolved, boss)) continue;
            form.axis = axis;
            form.angle = angle;
            form.solid = *revolved;
            form.rail = RailOf(graph, sides, start, end, tolerance);
            return form;
        }
    } catch (const Standard_Failure&) {
    }
    return std::nullopt;
}

// Works out a direction and two end faces from the sides, then leaves the proof to SweepBetween.
// The sign of the direction does not matter, because only parallelism is tested with it and the
// sweep's own vector is computed from the end faces.
std::optional<SweptForm> SweepAlongSides(const kernel::Shape& solid, const std::vector<kernel::Shape>& sides,
                                         bool boss) {
    if (solid.isNull() || sides.empty()) return std::nullopt;
    try {
        const std::shared_ptr<const FaceGraph> shared = SharedGraph(solid);
        const FaceGraph& graph = *shared;
        std::vector<int> indices;
        for (const kernel::Shape& side : sides) {
            const int i = graph.indexOf(side);
            if (i < 0) return std::nullopt;
            indices.push_back(i);
        }
        // The one direction every side runs along.
        kernel::Vector direction;
        // A cylinder or an extrusion gives the direction by itself. If several do, the last one
        // stands, and the RunsAlong check on every side refuses the set when they disagree.
        for (int i : indices) {
            const FaceNode& node = graph.node(i);
            if (node.known && (node.surface.kind == kernel::SurfaceKind::Cylinder ||
                               node.surface.kind == kernel::SurfaceKind::Extrusion))
                direction = node.surface.axis.normalized();
        }
        // With no such surface, two planes that are not parallel give it: walls facing +x and +y
        // must both run along z. The loops stop at the first pair that works.
        for (std::size_t i = 0; i < indices.size() && direction.length() == 0.0; ++i)
            for (std::size_t j = i + 1; j < indices.size() && direction.length() == 0.0; ++j) {
                const kernel::Vector c = kernel::cross(graph.planeNormal(indices[i]), graph.planeNormal(indices[j]));
                if (c.length() > 1e-6) direction = c.normalized();
            }
        // Parallel planes alone, such as the two long walls of a slot, leave the direction
        // undetermined.
        if (direction.length() == 0.0) return std::nullopt;
        for (int i : indices)
            if (!RunsAlong(graph, i, direction)) return std::nullopt;
        // The two end faces: planes across the direction that every side meets.
        const kernel::Convexity wanted = boss ? kernel::Convexity::Convex : kernel::Convexity::Concave;
        std::vector<int> ends;
        for (int f = 0; f < graph.size(); ++f) {
            if (!graph.isPlane(f) || !Parallel(graph.planeNormal(f), direction)) continue;
            bool meetsAll = true;
            for (int i : indices) {
                bool meets = false;
                for (const FaceLoop& loop : graph.node(i).loops)
                    for (const LoopEdge& edge : loop.edges) meets = meets || (edge.across == f && edge.convexity == wanted);
                meetsAll = meetsAll && meets;
            }
            if (meetsAll) ends.push_back(f);
        }
        // With a third candidate it would be unclear which two faces bound the sweep, so exactly
        // two are required.
        if (ends.size() != 2) return std::nullopt;
        auto form = SweepBetween(solid, graph.node(ends[0]).face, graph.node(ends[1]).face, boss);
        // SweepBetween collects the sides again from the two ends. Finding four where the caller
        // gave three means the given faces are not the whole set, and the sweep is refused.
        if (!form || form->sides.size() != sides.size()) return std::nullopt;
        return form;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<RuledLoft> RuledLoftBetween(const kernel::Shape& solid, const kernel::Shape& start,
                                          const kernel::Shape& end, bool whole) {
    if (solid.isNull() || start.isNull() || end.isNull() || start.isSame(end)) return std::nullopt;
    try {
        const std::shared_ptr<const FaceGraph> shared = SharedGraph(solid);
        const FaceGraph& graph = *shared;
        const int f1 = graph.indexOf(start);
        const int f2 = graph.indexOf(end);
        if (f1 < 0 || f2 < 0 || !graph.isPlane(f1) || !graph.isPlane(f2)) return std::nullopt;
        // The loft is made from outer loops alone, so a profile with a hole could not be
        // represented.
        if (graph.node(f1).loops.size() != 1 || graph.node(f2).loops.size() != 1) return std::nullopt;
        const double tolerance = ToleranceOf(solid);
        bool loose = false;
        const std::vector<int> sides = SidesOf(graph, f1, f2, kernel::Convexity::Convex, loose);
        const std::vector<LoopEdge>& startLoop = graph.node(f1).loops.front().edges;
        const std::vector<LoopEdge>& endLoop = graph.node(f2).loops.front().edges;
        // Since sides holds no duplicates, equal counts mean that each start edge has a side face
        // of its own. Two four-sided profiles need exactly four sides.
        if (loose || sides.size() != startLoop.size() || startLoop.size() != endLoop.size()) return std::nullopt;

        RuledLoft loft;
        loft.start = start;
        loft.end = end;
        // Each side joins one edge of the start to one edge of the end: the matching edges.
        for (const LoopEdge& edge : startLoop) {
            // The face across the edge is the link between the profiles. Sides, start edges and
            // end edges are filled in step, so the same index in all three refers to one wall.
            auto match = std::find_if(endLoop.begin(), endLoop.end(), [&](const LoopEdge& e) { return e.across == edge.across; });
            if (match == endLoop.end()) return std::nullopt;
            loft.sides.push_back(graph.node(edge.across).face);
            loft.startEdges.push_back(edge.edge);
            loft.endEdges.push_back(match->edge);
        }
        auto made = kernel::loft({graph.topology().outerLoop(start), graph.topology().outerLoop(end)}, true);
        if (!made) return std::nullopt;
        loft.solid = *made;
        // Its walls lie on the sides, and it is the solid's material (all of it when whole).
        const kernel::Topology walls(loft.solid);
        for (const kernel::Shape& wall : walls.faces()) {
            // One interior point stands for each wall, which is enough to notice a side that
            // curves away from the straight rulings there by the tolerance or more.
            auto inside = kernel::pointInsideFace(wall);
            if (!inside) return std::nullopt;
            bool onSide = false;
            // The faces of the loft include its two caps, and those lie on the start and end
            // rather than on a side.
            for (const kernel::Shape& face : {start, end})
                if (auto near = kernel::closestPointOnFace(face, inside->point); near && near->distance < tolerance) onSide = true;
            for (const kernel::Shape& side : loft.sides)
                if (auto near = kernel::closestPointOnFace(side, inside->point); near && near->distance < tolerance) onSide = true;
            if (!onSide) return std::nullopt;
        }
        if (!Placed(solid, loft.solid, true)) return std::nullopt;
        if (whole) {
            auto a = kernel::volume(loft.solid);
            auto b = kernel::volume(solid);
            // The loft has already been accepted as material of the solid, so equal volumes leave
            // nothing over. The limit is relative: a solid of 1e-5 may differ by 1e-12.
            if (!a || !b || std::fabs(*a - *b) > 1e-7 * *b) return std::nullopt;
        }
        // One ruling: a side edge from a start vertex to the end face.
        const std::vector<kernel::Shape> corners = graph.topology().verticesOfFace(start);
        // A face without vertices is turned into an error result, so the single test below covers
        // both that case and a vertex that cannot be read.
        auto startPoint = corners.empty() ? kernel::Result<kernel::Point>(kernel::Error{}) : kernel::vertexPoint(corners.front());
        if (!startPoint) return std::nullopt;
        loft.startPoint = *startPoint;
        bool joined = false;
        // The edges at this corner include those of the start profile itself; their far ends do
        // not lie on the end face, so the classification below leaves only the edge that crosses
        // over.
        for (const kernel::Shape& edge : graph.topology().edgesOfVertex(corners.front())) {
            const std::vector<kernel::Shape> ends = graph.topology().verticesOfEdge(edge);
            for (const kernel::Shape& v : ends) {
                if (v.isSame(corners.front())) continue;
                auto p = kernel::vertexPoint(v);
                auto state = p ? kernel::classifyPointOnFace(end, *p, tolerance) : kernel::Result<kernel::PointState>(kernel::Error{});
                if (state && *state != kernel::PointState::Outside) {
                    loft.endPoint = *p;
                    joined = true;
                }
            }
        }
        if (!joined) return std::nullopt;
        return loft;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace enginestandin::detail
