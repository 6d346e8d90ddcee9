// Extrusions and revolutions from given faces or edges, read from the face graph and proved
// against the solid with the form's own volume.
#include "platform/engine/detail/ExtrusionForm.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/FaceGraph.h"
#include "platform/engine/detail/FormGeometry.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace enginestandin::detail {

namespace {

// Recovers the extruded or revolved volume behind chosen faces or edges of a solid. Each extrusion
// entry point builds its own FaceGraph, collects wall faces as indices into it, settles the sweep
// direction and hands over to Sweep, which builds candidate volumes and keeps the first that
// passes Placed and WallsMatch. The revolution works the other way round: RemoveFaces yields the
// volume, and the profile is cut from it afterwards. RevolvedChain builds nothing and only gathers
// faces. Face indices hold only within the graph of the same call, and a Standard_Failure from the
// kernel comes back as an empty result.
constexpr double kTwoPi = 6.283185307179586;

// Gives the default point when no inside point is found, so the caller gets no sign of the
// failure.
kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

// A plane is tested as unbounded, so a point beyond the face's own edges still counts. Other
// surfaces go by the distance that closestPointOnFace reports.
bool OnSurfaceOf(const kernel::Shape& face, const kernel::Point& p, double tolerance) {
    kernel::Point origin;
    kernel::Vector normal;
    // The dot product is the signed distance from the plane; fabs accepts either side of it.
    if (PlaneOfFace(face, origin, normal)) return std::fabs(kernel::dot(p - origin, normal)) < tolerance;
    auto near = kernel::closestPointOnFace(face, p);
    return near && near->distance < tolerance;
}

/// The one angle every wall leans by from the sweep (0 for walls along it); none when they differ.
std::optional<double> CommonDraft(const FaceGraph& graph, const std::vector<int>& walls, const kernel::Vector& sweep) {
    // Stays empty when there are no walls, so an empty list gives none rather than a draft of 0.
    std::optional<double> angle;
    for (int wall : walls) {
        double lean = 0.0;
        // A wall along the sweep has its normal square to it, so the dot product is the sine of
        // the lean: 0 gives 0, 0.5 gives about 0.524 rad (30 degrees). fabs drops the sign, so
        // inward and outward lean look alike here and Sweep has to try both. The min keeps
        // rounding just above 1 from turning asin into NaN.
        if (graph.isPlane(wall)) lean = std::asin(std::min(1.0, std::fabs(kernel::dot(graph.planeNormal(wall), sweep))));
        else if (!RunsAlong(graph, wall, sweep)) return std::nullopt;
        // A curved wall that runs along the sweep counts as lean 0, so mixing one with tilted
        // planes gives none.
        if (angle && std::fabs(*angle - lean) > 1e-9) return std::nullopt;
        angle = lean;
    }
    return angle;
}

/// The faces of the solid on the form's boundary, less those on the plane where it starts.
std::vector<kernel::Shape> CreatedFaces(const FaceGraph& graph, const kernel::Shape& form, double tolerance) {
    std::vector<kernel::Shape> created;
    for (int f = 0; f < graph.size(); ++f) {
        // One inside point decides for the whole face, so a face is taken or left as a unit. A
        // point inside or outside the form, or one that cannot be classified, leaves its face out.
        auto where = kernel::classifyPointInSolid(form, InsidePoint(graph.node(f).face), tolerance);
        if (where && *where == kernel::PointState::OnBoundary) created.push_back(graph.node(f).face);
    }
    return created;
}

/// Every side face of the form lies on a wall or on the profile's plane or the end face.
bool WallsMatch(const kernel::Shape& form, const std::vector<kernel::Shape>& walls, const kernel::Shape& profile,
                const kernel::Vector& sweep, const kernel::Shape& endFace, double tolerance) {
    for (const kernel::Shape& face : kernel::Topology(form).faces()) {
        kernel::Point origin;
        kernel::Vector normal;
        // Only a blind extrusion skips its caps. With an end face given, the far cap has to lie on
        // that face, so it goes through the test below like any side face.
        if (PlaneOfFace(face, origin, normal) && Parallel(normal, sweep) && endFace.isNull()) continue;  // a cap
        const kernel::Point p = InsidePoint(face);
        // Faces are matched by the surface they lie on, not by extent: this shows that the form
        // has no stray side, not that it covers each wall fully.
        bool known = OnSurfaceOf(profile, p, tolerance) || (!endFace.isNull() && OnSurfaceOf(endFace, p, tolerance));
        for (const kernel::Shape& wall : walls) known = known || OnSurfaceOf(wall, p, tolerance);
        if (!known) return false;
    }
    return true;
}

/// The profile swept along sweep by depth (or up to the end face), drafted by angle either way
/// as the walls need; the first that is placed as the volume type asks and lies on the walls.
std::optional<ExtrusionForm> Sweep(const kernel::Shape& solid, const FaceGraph& graph, const kernel::Shape& profile,
                                   const std::vector<int>& walls, const kernel::Vector& sweep, double depth,
                                   const kernel::Shape& endFace, bool boss, double tolerance) {
    auto draft = CommonDraft(graph, walls, sweep);
    // 1.4 rad is about 80 degrees; walls leaning further lie almost flat across the sweep and are
    // turned down.
    if (!draft || *draft > 1.4) return std::nullopt;
    // Snaps rounding noise to an exact 0, which the == 0.0 test in the loop relies on.
    if (*draft < 1e-9) draft = 0.0;
    std::vector<kernel::Shape> wallFaces;
    for (int wall : walls) wallFaces.push_back(graph.node(wall).face);
    // Inward is tried first, so it wins if both leans would pass. Without draft the two are the
    // same volume, and the second pass is skipped.
    for (const bool outward : {false, true}) {
        if (*draft == 0.0 && outward) break;
        const kernel::Draft lean{*draft, outward};
        auto made = endFace.isNull() ? kernel::extrudeBlind(profile, sweep, depth, lean)
                                     : kernel::extrudeUpToFace(profile, sweep, endFace, lean);
        // A candidate that cannot be built or is badly placed only moves on to the other lean;
        // none is returned once both have failed.
        if (!made || !Placed(solid, *made, boss)) continue;
        if (!WallsMatch(*made, wallFaces, profile, sweep, endFace, tolerance)) continue;
        ExtrusionForm form;
        form.profile = profile;
        form.solid = *made;
        form.sweep = sweep;
        // For a sweep up to an end face this is the 0 passed in; the callers set the real depth
        // afterwards when the end face is a plane square to the sweep.
        form.depth = depth;
        form.draftAngle = *draft;
        form.walls = wallFaces;
        form.created = CreatedFaces(graph, form.solid, tolerance);
        return form;
    }
    return std::nullopt;
}

/// How far the walls reach along sweep from the plane through origin.
double Reach(const FaceGraph& graph, const std::vector<int>& walls, const kernel::Point& origin,
             const kernel::Vector& sweep) {
    // Starting at 0 means walls lying wholly behind the origin give 0, never a negative reach.
    // ExtrusionFromEdges depends on this to tell on which side the walls lie. extentAlong measures
    // vertices, so a wall without any adds nothing.
    double reach = 0.0;
    for (int wall : walls) reach = std::max(reach, graph.extentAlong(wall, origin, sweep).last);
    return reach;
}

/// The faces across the face's outer loop, which must all meet it along edges of one convexity.
bool WallsRound(const FaceGraph& graph, int face, kernel::Convexity wanted, std::vector<int>& walls) {
    // A face with a hole has more than one loop and is refused.
    if (graph.node(face).loops.size() != 1) return false;
    for (const LoopEdge& edge : graph.node(face).loops.front().edges) {
        // A single edge with no other face across it, or of another convexity (smooth included),
        // fails the whole face. The walls gathered so far stay in the output, so use it only when
        // this returns true.
        if (edge.across < 0 || edge.convexity != wanted) return false;
        // A wall that meets the face along several edges is listed once.
        if (std::find(walls.begin(), walls.end(), edge.across) == walls.end()) walls.push_back(edge.across);
    }
    return !walls.empty();
}

}  // namespace

std::optional<ExtrusionForm> ExtrusionFromFace(const kernel::Shape& solid, const kernel::Shape& face, bool boss) {
    try {
        const FaceGraph graph(solid);
        const int f = graph.indexOf(face);
        if (f < 0 || !graph.isPlane(f)) return std::nullopt;
        std::vector<int> walls;
        // A boss's top falls away to its walls over convex edges, while a cut's floor meets its
        // walls in concave ones.
        if (!WallsRound(graph, f, boss ? kernel::Convexity::Convex : kernel::Convexity::Concave, walls))
            return std::nullopt;
        const kernel::Vector n = graph.planeNormal(f);
        // The face normal points out of the material. A boss therefore sweeps against it, back
        // into the solid, and a cut sweeps along it, through the void above the floor.
        const kernel::Vector sweep = boss ? -n : n;
        // With a boss's top at z = 10 and walls down to z = 4, the sweep is -z and the depth 6.
        const double depth = Reach(graph, walls, graph.node(f).surface.origin, sweep);
        const double tolerance = ToleranceOf(solid);
        // Written as a negated comparison so that a NaN depth is refused too.
        if (!(depth > tolerance)) return std::nullopt;
        return Sweep(solid, graph, face, walls, sweep, depth, {}, boss, tolerance);
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<ExtrusionForm> ExtrusionBetween(const kernel::Shape& solid, const kernel::Shape& face,
                                              const kernel::Shape& endFace, bool boss) {
    try {
        const FaceGraph graph(solid);
        const int f = graph.indexOf(face);
        const int e = graph.indexOf(endFace);
        if (f < 0 || e < 0 || f == e || !graph.isPlane(f)) return std::nullopt;
        std::vector<int> walls;
        if (!WallsRound(graph, f, boss ? kernel::Convexity::Convex : kernel::Convexity::Concave, walls))
            return std::nullopt;
        const kernel::Vector n = graph.planeNormal(f);
        const kernel::Vector sweep = boss ? -n : n;
        const double tolerance = ToleranceOf(solid);
        // Measured at one inside point of the end face, which may be tilted or curved; that point
        // has to lie ahead of the start face along the sweep.
        const double ahead = kernel::dot(InsidePoint(endFace) - graph.node(f).surface.origin, sweep);
        if (!(ahead > tolerance)) return std::nullopt;
        auto form = Sweep(solid, graph, face, walls, sweep, 0.0, endFace, boss, tolerance);
        // Only a plane square to the sweep has one distance to report: from z = 10 down to an end
        // plane at z = 3 gives 7. Otherwise the depth stays 0.
        if (form && graph.isPlane(e) && Parallel(graph.planeNormal(e), sweep))
            form->depth = graph.planeOffset(e, graph.node(f).surface.origin, sweep);
        return form;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<ExtrusionForm> ExtrusionFromEdges(const kernel::Shape& solid, const std::vector<kernel::Shape>& edges,
                                                bool boss, const kernel::Shape& endFace) {
    if (solid.isNull() || edges.empty()) return std::nullopt;
    try {
        const FaceGraph graph(solid);
        BRepBuilderAPI_MakeWire wire;
        TopTools_ListOfShape list;
        for (const kernel::Shape& edge : edges) list.Append(edge.occ());
        // Adding the edges as one list lets them come in any order; added one at a time, each
        // would have to connect to the wire built so far.
        wire.Add(list);
        if (!wire.IsDone() || !wire.Wire().Closed()) return std::nullopt;
        // Standard_True accepts only a planar wire, so a loop that is not flat fails IsDone below.
        BRepBuilderAPI_MakeFace region(wire.Wire(), Standard_True);
        if (!region.IsDone()) return std::nullopt;
        const kernel::Shape profile = kernel::Shape::fromOcc(region.Face());
        kernel::Point origin;
        kernel::Vector n;
        if (!PlaneOfFace(profile, origin, n)) return std::nullopt;
        const double tolerance = ToleranceOf(solid);
        // The walls: the faces along the edges that leave the region's plane.
        std::vector<int> walls;
        for (const kernel::Shape& edge : edges)
            for (const kernel::Shape& face : graph.topology().facesOfEdge(edge)) {
                const int f = graph.indexOf(face);
                if (f < 0) return std::nullopt;
                // A face lying in the region's own plane is the surface around the loop, not a
                // wall. Counting it would spoil the common lean that Sweep asks for.
                if (graph.isPlane(f) && Parallel(graph.planeNormal(f), n) &&
                    std::fabs(graph.planeOffset(f, origin, n)) < tolerance)
                    continue;
                if (std::find(walls.begin(), walls.end(), f) == walls.end()) walls.push_back(f);
            }
        if (walls.empty()) return std::nullopt;
        const double above = Reach(graph, walls, origin, n);
        const double below = Reach(graph, walls, origin, -n);
        // The region's normal may point either way, so the walls decide the side. They must reach
        // past the plane on exactly one: above 5 and below 0 sweeps 5 along n, while 5 and 3, or 0
        // and 0, give none.
        if ((above > tolerance) == (below > tolerance)) return std::nullopt;
        const kernel::Vector sweep = above > tolerance ? n : -n;
        if (!endFace.isNull()) {
            if (graph.indexOf(endFace) < 0) return std::nullopt;
            auto form = Sweep(solid, graph, profile, walls, sweep, 0.0, endFace, boss, tolerance);
            const int e = graph.indexOf(endFace);
            if (form && graph.isPlane(e) && Parallel(graph.planeNormal(e), sweep))
                form->depth = graph.planeOffset(e, origin, sweep);
            return form;
        }
        // Only one of the two exceeds the tolerance here, so the larger is the reach on the
        // sweep's side.
        return Sweep(solid, graph, profile, walls, sweep, std::max(above, below), {}, boss, tolerance);
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<RevolutionForm> RevolutionFromFaces(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                                  bool boss) {
    if (solid.isNull() || faces.empty()) return std::nullopt;
    try {
        const FaceGraph graph(solid);
        const double tolerance = ToleranceOf(solid);
        std::optional<kernel::Axis> axis;
        std::vector<int> indices;
        for (const kernel::Shape& face : faces) {
            const int f = graph.indexOf(face);
            if (f < 0) return std::nullopt;
            indices.push_back(f);
            const FaceNode& node = graph.node(f);
            // The first face of a kind listed here fixes the axis. Planes and other kinds may be
            // among the faces but cannot supply one, so a list of planes alone gives none.
            if (!axis && node.known &&
                (node.surface.kind == kernel::SurfaceKind::Cylinder || node.surface.kind == kernel::SurfaceKind::Cone ||
                 node.surface.kind == kernel::SurfaceKind::Torus || node.surface.kind == kernel::SurfaceKind::Revolution))
                axis = kernel::Axis{node.surface.origin, node.surface.axis.normalized()};
        }
        if (!axis) return std::nullopt;
        // A separate pass, since faces listed before the one that gave the axis have to be checked
        // against it too.
        for (int f : indices)
            if (!TurnsAbout(graph, f, *axis, tolerance)) return std::nullopt;
        // The volume the faces close round: what comes off (or in) when they are taken out.
        auto edit = RemoveFaces(solid, faces, !boss);
        if (!edit) return std::nullopt;
        // The piece can have faces beyond those given, where it was closed off, and these must
        // turn about the axis as well.
        const FaceGraph piece(edit->piece);
        for (int f = 0; f < piece.size(); ++f)
            if (!TurnsAbout(piece, f, *axis, tolerance)) return std::nullopt;
        // Its section in a half-plane through the axis.
        auto box = kernel::boundingBox(edit->piece);
        if (!box || box->empty) return std::nullopt;
        const double reach = 2.0 * box->diagonal() + 1.0;
        const kernel::Vector d = axis->direction;
        kernel::Vector radial = kernel::cross(d, kernel::Vector{1, 0, 0});
        // An axis along X makes the first cross product vanish; Y is then certain to be far from
        // parallel.
        if (radial.length() < 1e-6) radial = kernel::cross(d, kernel::Vector{0, 1, 0});
        radial = radial.normalized();
        const kernel::Vector across = kernel::cross(d, radial);
        const gp_Ax3 frame(gp_Pnt(axis->origin.x, axis->origin.y, axis->origin.z), gp_Dir(across.x, across.y, across.z),
                           gp_Dir(radial.x, radial.y, radial.z));
        // The plane's u runs along radial from 0 at the axis, so only one half of the section is
        // taken and the profile is not doubled across the axis. Its v runs along the axis, both
        // ways from the origin.
        BRepBuilderAPI_MakeFace half(gp_Pln(frame), 0.0, reach, -reach, reach);
        if (!half.IsDone()) return std::nullopt;
        BRepAlgoAPI_Common section(edit->piece.occ(), half.Face());
        if (!section.IsDone() || section.HasErrors()) return std::nullopt;
        TopExp_Explorer it(section.Shape(), TopAbs_FACE);
        if (!it.More()) return std::nullopt;
        RevolutionForm form;
        form.profile = kernel::Shape::fromOcc(it.Current());
        it.Next();
        // The section must be exactly one face; a second one means no single profile describes the
        // piece.
        if (it.More()) return std::nullopt;
        form.solid = edit->piece;
        form.axis = *axis;
        form.angle = kTwoPi;
        form.created = CreatedFaces(graph, form.solid, tolerance);
        return form;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::vector<kernel::Shape> RevolvedChain(const kernel::Shape& solid, const kernel::Shape& seed) {
    std::vector<kernel::Shape> chain;
    try {
        const FaceGraph graph(solid);
        const int s = graph.indexOf(seed);
        if (s < 0 || !graph.node(s).known) return chain;
        const kernel::SurfaceInfo& surface = graph.node(s).surface;
        const kernel::SurfaceKind kind = surface.kind;
        // Any other kind of seed gives an empty chain.
        if (kind != kernel::SurfaceKind::Cylinder && kind != kernel::SurfaceKind::Cone &&
            kind != kernel::SurfaceKind::Torus && kind != kernel::SurfaceKind::Revolution)
            return chain;
        const kernel::Axis axis{surface.origin, surface.axis.normalized()};
        const double tolerance = ToleranceOf(solid);
        // A planar ring across the axis: every edge a circle about it.
        auto ring = [&](int f) {
            for (const FaceLoop& loop : graph.node(f).loops)
                for (const LoopEdge& edge : loop.edges) {
                    auto info = kernel::curveInfo(edge.edge);
                    if (!info || info->kind != kernel::CurveKind::Circle || !Parallel(info->direction, axis.direction) ||
                        kernel::distance(Foot(info->origin, axis), info->origin) > tolerance)
                        return false;
                }
            return true;
        };
        std::vector<int> found{s};
        // The list grows while it is walked, so faces found later are searched for neighbours in
        // turn. It goes by index because push_back may move the elements.
        for (std::size_t i = 0; i < found.size(); ++i)
            for (const FaceLoop& loop : graph.node(found[i]).loops)
                for (const LoopEdge& edge : loop.edges) {
                    const int n = edge.across;
                    if (n < 0 || std::find(found.begin(), found.end(), n) != found.end()) continue;
                    if (!TurnsAbout(graph, n, axis, tolerance) || (graph.isPlane(n) && !ring(n))) continue;
                    found.push_back(n);
                }
        for (int f : found) chain.push_back(graph.node(f).face);
    } catch (const Standard_Failure&) {
        chain.clear();
    }
    return chain;
}

}  // namespace enginestandin::detail
