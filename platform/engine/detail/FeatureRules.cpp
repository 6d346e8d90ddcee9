// The feature rules over the face graph and the feature solids they build.
//
// Two seeds find every feature. An inner loop of a planar face whose walls are square to
// the face opens a depression (a hole, a pocket, a cut-out: the rim is convex) or stands a
// boss on it (the foot is concave); the walls end at one floor square to them, or leave the
// part through faces parallel to the seed face. Walls that all lean by one angle from the
// seed face's normal (planes, with cones at rounded corners) make the same features, drafted;
// a boss may stand on a cone alone (a round boss drafted all round).
// A planar face whose outer loop meets walls square to it along concave edges, and faces
// square to it (or cones of the stock that lean from it) along convex ones, is the floor of a
// depression open at the sides: a step, a
// slot, a pocket that breaks out. Cones on the axis of a hole are features of their own: a
// countersink that narrows from a planar face into a bore, a taper, and the drill point at the
// bottom of a bore; the bore they meet stops where it meets them. A passage that another one
// crosses runs from its inner loop to the same loop on the face where it leaves the part. A
// groove of walls alone (a V through the part) is seen from the face it leaves through, where
// its walls make a notch in the outer loop. A notch cut across the side of a turned stock,
// that ends at a wall of its own, is seen from that wall: its walls carried on past the part
// close its profile.
#include "platform/engine/detail/FeatureRules.h"

#include "platform/engine/detail/RoundGroove.h"

#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepBndLib.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace enginestandin::detail {

namespace {

using kernel::Convexity;

/// Distances below this (metres) are nought: the rules compare exact geometry.
constexpr double kDistance = 1e-7;

/// The leans (radians from the seed face's normal) that count as a draft of the walls: below
/// the smaller the walls are square, and from the larger on they run along the seed face.
constexpr double kMinimumDraft = 1e-6;
constexpr double kMaximumDraft = 1.4;

bool Parallel(const kernel::Vector& a, const kernel::Vector& b) {
    return std::fabs(std::fabs(kernel::dot(a.normalized(), b.normalized())) - 1.0) < kAngularTolerance;
}

bool SameSense(const kernel::Vector& a, const kernel::Vector& b) {
    return kernel::dot(a.normalized(), b.normalized()) > 1.0 - kAngularTolerance;
}

void AddUnique(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

/// The loops of a wall that bound it: the outer one of a plane (an inner loop is another
/// feature in the wall), every loop of a cylinder (a seamless tube has two).
std::vector<const FaceLoop*> BoundingLoops(const FaceGraph& graph, int wall) {
    std::vector<const FaceLoop*> loops;
    const FaceNode& node = graph.node(wall);
    if (node.loops.empty()) return loops;
    if (graph.isPlane(wall)) {
        loops.push_back(&node.loops.front());
    } else {
        for (const FaceLoop& loop : node.loops) loops.push_back(&loop);
    }
    return loops;
}

bool IsCone(const FaceGraph& graph, int face) {
    return face >= 0 && graph.node(face).known && graph.node(face).surface.kind == kernel::SurfaceKind::Cone;
}

kernel::Point PointOfVertex(const kernel::Shape& vertex) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
    return {p.X(), p.Y(), p.Z()};
}

/// The foot of p on the line through origin along axis (unit).
kernel::Point FootOnAxis(const kernel::Point& p, const kernel::Point& origin, const kernel::Vector& axis) {
    return origin + axis * kernel::dot(p - origin, axis);
}

/// A point of the edge: a circle about an axis has its one vertex on it.
bool PointOfEdge(const FaceGraph& graph, const kernel::Shape& edge, kernel::Point& point) {
    const std::vector<kernel::Shape> vertices = graph.topology().verticesOfEdge(edge);
    if (vertices.empty()) return false;
    point = PointOfVertex(vertices.front());
    return true;
}

/// Whether the cylinder (or cone) face lies about the cone's axis.
bool Coaxial(const FaceGraph& graph, int cone, int other) {
    const kernel::SurfaceInfo& a = graph.node(cone).surface;
    const kernel::SurfaceInfo& b = graph.node(other).surface;
    if (!graph.node(other).known || !Parallel(a.axis, b.axis)) return false;
    const kernel::Vector axis = a.axis.normalized();
    return kernel::distance(FootOnAxis(b.origin, a.apex, axis), b.origin) < kDistance;
}

/// Whether the cone's apex is a vertex of its face: the cone closes there.
bool EndsInApex(const FaceGraph& graph, int cone) {
    const kernel::Point apex = graph.node(cone).surface.apex;
    for (const kernel::Shape& vertex : graph.topology().verticesOfFace(graph.node(cone).face))
        if (kernel::distance(PointOfVertex(vertex), apex) < kDistance) return true;
    return false;
}

/// The faces across the wall's bounding loops other than skip and the wall itself, and
/// whether every such edge is convex, or concave; the first edge to each face.
struct Beyond {
    std::vector<int> faces;
    std::vector<kernel::Shape> edges;
    bool convex = true;
    bool concave = true;
};

Beyond FacesBeyond(const FaceGraph& graph, int wall, int skip) {
    Beyond beyond;
    for (const FaceLoop& loop : graph.node(wall).loops)
        for (const LoopEdge& edge : loop.edges) {
            if (edge.across < 0 || edge.across == skip || edge.across == wall) continue;
            if (!Contains(beyond.faces, edge.across)) {
                beyond.faces.push_back(edge.across);
                beyond.edges.push_back(edge.edge);
            }
            beyond.convex = beyond.convex && edge.convexity == Convexity::Convex;
            beyond.concave = beyond.concave && edge.convexity == Convexity::Concave;
        }
    return beyond;
}

/// A cone narrowing into the part from an inner loop of the planar face seed: a countersink
/// into the bore below it, or a taper that leaves the part through a parallel face or ends on
/// a floor.
bool ConeLoopCandidate(const FaceGraph& graph, int seed, int loopIndex, const std::vector<char>& claimed,
                       Candidate& out) {
    const FaceLoop& loop = graph.node(seed).loops[static_cast<std::size_t>(loopIndex)];
    if (loop.edges.empty()) return false;
    const int cone = loop.edges.front().across;
    if (!IsCone(graph, cone) || claimed[static_cast<std::size_t>(cone)]) return false;
    for (const LoopEdge& edge : loop.edges)
        if (edge.across != cone || edge.convexity != Convexity::Convex) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::SurfaceInfo& surface = graph.node(cone).surface;
    if (!Parallel(surface.axis, n) || EndsInApex(graph, cone)) return false;

    const Beyond beyond = FacesBeyond(graph, cone, seed);
    if (beyond.faces.size() != 1) return false;
    const int far = beyond.faces.front();
    kernel::Point start, end;
    if (!PointOfEdge(graph, loop.edges.front().edge, start) || !PointOfEdge(graph, beyond.edges.front(), end))
        return false;
    const kernel::Vector axis = surface.axis.normalized();
    const kernel::Point startCentre = FootOnAxis(start, surface.apex, axis);
    const kernel::Point endCentre = FootOnAxis(end, surface.apex, axis);

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.type = FEA_HOLE;
    candidate.identity = 2;
    candidate.revolved = true;
    candidate.startCentre = startCentre;
    candidate.startRadius = kernel::distance(start, startCentre);
    candidate.endRadius = kernel::distance(end, endCentre);
    candidate.radius = candidate.startRadius;
    candidate.profileFace = seed;
    candidate.profileLoop = loopIndex;
    candidate.direction = -n;
    candidate.length = kernel::dot(endCentre - startCentre, -n);
    candidate.walls = {cone};
    candidate.startFaces = {seed};
    candidate.startCreated = false;
    if (!(candidate.length > kDistance) || !(candidate.startRadius > candidate.endRadius + kDistance)) return false;
    if (graph.isCylinder(far) && beyond.convex && Coaxial(graph, cone, far)) {
        // Open at both ends: into the part and into the bore, which is nested in it.
        candidate.subType = FEA_THROUGH;
        candidate.endCreated = false;
    } else if (graph.isPlane(far) && beyond.convex && SameSense(graph.planeNormal(far), -n)) {
        candidate.subType = FEA_THROUGH;
        candidate.endFaces = {far};
        candidate.endCreated = false;
    } else if (graph.isPlane(far) && beyond.concave && SameSense(graph.planeNormal(far), n) &&
               !claimed[static_cast<std::size_t>(far)]) {
        candidate.subType = FEA_BLIND;
        candidate.endFaces = {far};
        candidate.endCreated = true;
    } else {
        return false;
    }
    out = std::move(candidate);
    return true;
}

/// The drill point at the bottom of a bore: a cone that closes in its apex and meets the
/// bore's cylinder along a concave circle. It opens into the bore, on no face of the body.
bool ApexConeCandidate(const FaceGraph& graph, int cone, const std::vector<char>& claimed, Candidate& out) {
    if (!IsCone(graph, cone) || claimed[static_cast<std::size_t>(cone)] || !EndsInApex(graph, cone)) return false;
    const Beyond beyond = FacesBeyond(graph, cone, -1);
    if (beyond.faces.size() != 1 || !beyond.concave) return false;
    const int bore = beyond.faces.front();
    if (!graph.isCylinder(bore) || !Coaxial(graph, cone, bore)) return false;
    const kernel::SurfaceInfo& surface = graph.node(cone).surface;
    kernel::Point rim;
    if (!PointOfEdge(graph, beyond.edges.front(), rim)) return false;
    const kernel::Point centre = FootOnAxis(rim, surface.apex, surface.axis.normalized());
    const double length = kernel::distance(surface.apex, centre);
    if (!(length > kDistance)) return false;

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.type = FEA_HOLE;
    candidate.subType = FEA_BLIND;
    candidate.identity = 2;
    candidate.revolved = true;
    candidate.startCentre = centre;
    candidate.startRadius = kernel::distance(rim, centre);
    candidate.endRadius = 0.0;
    candidate.radius = candidate.startRadius;
    candidate.direction = (surface.apex - centre).normalized();
    candidate.length = length;
    candidate.walls = {cone};
    candidate.startCreated = false;
    candidate.endCreated = true;
    candidate.openingFaces = {bore};
    out = std::move(candidate);
    return true;
}

void SetCircular(const FaceGraph& graph, Candidate& candidate) {
    if (candidate.walls.size() == 1 && graph.isCylinder(candidate.walls.front())) {
        candidate.identity = 2;
        candidate.radius = graph.node(candidate.walls.front()).surface.radius;
    }
}

/// Whether the walls are square to n, or lean from it by one angle that counts as a draft
/// (into lean; 0 for square walls): planes, and cones about axes along n at the rounded
/// corners between them. Walls of cones alone are a countersink's or a taper's, unless they
/// stand on the face (coneBoss): a round boss drafted all round, a frustum on the stock.
bool WallsLeanAlike(const FaceGraph& graph, const std::vector<int>& walls, const kernel::Vector& n, double& lean,
                    bool coneBoss = false) {
    lean = 0.0;
    bool square = true;
    for (int wall : walls) square = square && graph.isSquareTo(wall, n);
    if (square) return true;
    std::optional<double> common;
    bool planar = false;
    for (int wall : walls) {
        double angle = 0.0;
        if (graph.isPlane(wall)) {
            angle = std::asin(std::min(1.0, std::fabs(kernel::dot(graph.planeNormal(wall), n.normalized()))));
            planar = true;
        } else if (IsCone(graph, wall) && Parallel(graph.node(wall).surface.axis, n)) {
            angle = std::fabs(graph.node(wall).surface.halfAngle);
        } else {
            return false;
        }
        if (common && std::fabs(*common - angle) > kAngularTolerance * 100.0) return false;
        common = angle;
    }
    if ((!planar && !coneBoss) || !common || !(*common > kMinimumDraft) || !(*common < kMaximumDraft)) return false;
    lean = *common;
    return true;
}

bool IsLeaningSide(const FaceGraph& graph, int face, const kernel::Vector& n);
double TopAlong(const FaceGraph& graph, int face, const kernel::Point& origin, const kernel::Vector& n);

/// The faces the walls meet at their far end, away from the face seed, when the feature opens
/// through each of them with its end cut off by it: a plane that slants from d (facing along
/// it, not square to it) or a cylinder or cone with the material inside it, met along convex
/// edges. Empty when the walls meet anything else there.
std::vector<int> SlantedOpening(const FaceGraph& graph, int seed, const std::vector<int>& walls, const kernel::Vector& d) {
    std::vector<int> faces;
    for (int wall : walls)
        for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
            for (const LoopEdge& edge : wallLoop->edges) {
                if (edge.across == seed || Contains(walls, edge.across)) continue;
                // The seam of a wall of revolution joins it to itself.
                if (edge.across < 0 && BRep_Tool::IsClosed(TopoDS::Edge(edge.edge.occ()),
                                                           TopoDS::Face(graph.node(wall).face.occ())))
                    continue;
                if (edge.across < 0 || edge.convexity != Convexity::Convex) return {};
                const int face = edge.across;
                const FaceNode& node = graph.node(face);
                if (!node.known) return {};
                if (graph.isPlane(face)) {
                    const double along = kernel::dot(graph.planeNormal(face).normalized(), d.normalized());
                    if (!(along > kAngularTolerance) || along > 1.0 - kAngularTolerance) return {};
                } else if (node.surface.kind == kernel::SurfaceKind::Cylinder ||
                           node.surface.kind == kernel::SurfaceKind::Cone) {
                    if (!node.surface.outward) return {};
                } else {
                    return {};
                }
                AddUnique(faces, face);
            }
    return faces;
}

bool BuildPrism(const FaceGraph& graph, const Candidate& candidate, kernel::Shape& solid, bool trial = false);
std::optional<TopoDS_Shape> FillAcrossSides(const FaceGraph& graph, const Candidate& candidate);
bool HoldsAll(const kernel::Shape& prism, const TopoDS_Shape& fill, double filled);
bool CoversWalls(const FaceGraph& graph, const Candidate& candidate, const TopoDS_Shape& fill);

/// Whether what a candidate that opens through faces that slant away took off can be told: its
/// prism holds all of it, and it takes all of the walls. A candidate that fails claims no face.
bool TrimmedFillHolds(const FaceGraph& graph, const Candidate& candidate) {
    try {
        kernel::Shape prism;
        if (!BuildPrism(graph, candidate, prism, true)) return false;
        const std::optional<TopoDS_Shape> fill = FillAcrossSides(graph, candidate);
        if (!fill) return false;
        const auto filled = kernel::volume(kernel::Shape::fromOcc(*fill));
        return filled && *filled > 0.0 && HoldsAll(prism, *fill, *filled) && CoversWalls(graph, candidate, *fill);
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool SameSurface(const kernel::SurfaceInfo& a, const kernel::SurfaceInfo& b);

/// Whether a face other than the walls lies on a wall's surface: the passage goes on past the
/// slanted planes it meets, which are the walls of another passage crossing it, not faces it
/// leaves the part through.
bool WallsGoOnPast(const FaceGraph& graph, const std::vector<int>& walls) {
    for (int face = 0; face < graph.size(); ++face) {
        if (Contains(walls, face) || !graph.node(face).known) continue;
        for (int wall : walls)
            if (graph.node(wall).known && SameSurface(graph.node(face).surface, graph.node(wall).surface)) return true;
    }
    return false;
}

/// A feature seeded by an inner loop of the planar face seed.
bool InnerLoopCandidate(const FaceGraph& graph, int seed, int loopIndex, const std::vector<char>& claimed,
                        Candidate& out) {
    const FaceNode& node = graph.node(seed);
    const FaceLoop& loop = node.loops[static_cast<std::size_t>(loopIndex)];
    if (loop.edges.empty()) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::Point origin = node.surface.origin;

    bool convex = true;
    bool concave = true;
    std::vector<int> walls;
    for (const LoopEdge& edge : loop.edges) {
        if (edge.across < 0 || edge.across == seed) return false;
        convex = convex && edge.convexity == Convexity::Convex;
        concave = concave && edge.convexity == Convexity::Concave;
        AddUnique(walls, edge.across);
    }
    if (!convex && !concave) return false;
    for (int wall : walls)
        if (claimed[static_cast<std::size_t>(wall)]) return false;
    double lean = 0.0;
    if (!WallsLeanAlike(graph, walls, n, lean, concave && !convex)) return false;

    // What the walls meet away from the seed face.
    std::vector<int> far;
    bool farConvex = true;
    bool farConcave = true;
    for (int wall : walls)
        for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
            for (const LoopEdge& edge : wallLoop->edges) {
                if (edge.across < 0 || edge.across == seed || Contains(walls, edge.across)) continue;
                AddUnique(far, edge.across);
                farConvex = farConvex && edge.convexity == Convexity::Convex;
                farConcave = farConcave && edge.convexity == Convexity::Concave;
            }
    if (far.empty()) return false;
    // A bore that runs into a coaxial cone stops where it meets it: the cone is a feature of
    // its own (a countersink seen from the bore's other end, or a drill point).
    const bool intoCone = lean == 0.0 && far.size() == 1 && IsCone(graph, far.front()) && walls.size() == 1 &&
                          graph.isCylinder(walls.front()) && convex &&
                          Parallel(graph.node(far.front()).surface.axis, n) && Coaxial(graph, far.front(), walls.front());
    // A passage may leave the part through the stock's cone alone (a frustum's side), which
    // closes in on it: it runs up to the highest of its walls.
    const bool throughCone = lean == 0.0 && convex && farConvex && !far.empty() &&
                             std::all_of(far.begin(), far.end(), [&](int face) { return face == far.front(); }) &&
                             IsLeaningSide(graph, far.front(), -n);
    // A passage that leaves the part through faces that curve or slant away from it (the round
    // of a shaft, a slanted step's face) runs up to the highest point of its walls.
    const std::vector<int> slanted = lean == 0.0 && convex && farConvex && !intoCone && !throughCone
                                         ? SlantedOpening(graph, seed, walls, -n)
                                         : std::vector<int>();
    const bool throughSlant = !slanted.empty() && slanted.size() == far.size() &&
                              (std::any_of(slanted.begin(), slanted.end(), [&](int face) { return !graph.isPlane(face); }) ||
                               !WallsGoOnPast(graph, walls));
    if (!intoCone && !throughCone && !throughSlant)
        for (int face : far)
            if (!graph.isPlane(face)) return false;

    Candidate candidate;
    candidate.profileFace = seed;
    candidate.profileLoop = loopIndex;
    candidate.walls = walls;
    candidate.draft = lean;
    candidate.startFaces = {seed};
    candidate.startCreated = false;
    if (throughSlant) {
        candidate.volume = VOLUME_DEPRESSION;
        candidate.direction = -n;
        for (int wall : walls) candidate.length = std::max(candidate.length, TopAlong(graph, wall, origin, -n));
        candidate.subType = FEA_THROUGH;
        candidate.endCreated = false;
        candidate.openingFaces = slanted;
        candidate.openingTrimmed = true;
        SetCircular(graph, candidate);
        candidate.type = FEA_HOLE;
        if (!TrimmedFillHolds(graph, candidate)) return false;
    } else if (throughCone) {
        candidate.volume = VOLUME_DEPRESSION;
        candidate.direction = -n;
        for (int wall : walls) candidate.length = std::max(candidate.length, TopAlong(graph, wall, origin, -n));
        candidate.subType = FEA_THROUGH;
        candidate.endCreated = false;
        candidate.sideFaces = {far.front()};
        SetCircular(graph, candidate);
        candidate.type = FEA_HOLE;
    } else if (intoCone) {
        kernel::Point rim;
        const Beyond beyond = FacesBeyond(graph, walls.front(), seed);
        if (beyond.faces.size() != 1 || !PointOfEdge(graph, beyond.edges.front(), rim)) return false;
        candidate.volume = VOLUME_DEPRESSION;
        candidate.direction = -n;
        candidate.length = kernel::dot(rim - origin, -n);
        // Into a countersink the bore is open at both ends; above a drill point it is blind,
        // its floor the opening of the point.
        candidate.subType = farConvex ? FEA_THROUGH : FEA_BLIND;
        candidate.endCreated = false;
        if (farConvex) candidate.openingFaces = {far.front()};
        SetCircular(graph, candidate);
        candidate.type = FEA_HOLE;
    } else if (convex) {
        candidate.volume = VOLUME_DEPRESSION;
        candidate.direction = -n;
        if (farConcave && far.size() == 1) {
            const int floor = far.front();
            if (claimed[static_cast<std::size_t>(floor)] || !SameSense(graph.planeNormal(floor), n)) return false;
            candidate.length = -graph.planeOffset(floor, origin, n);
            candidate.subType = FEA_BLIND;
            candidate.endFaces = {floor};
            candidate.endCreated = true;
        } else if (farConvex) {
            const double offset = graph.planeOffset(far.front(), origin, n);
            for (int face : far)
                if (!SameSense(graph.planeNormal(face), -n) ||
                    std::fabs(graph.planeOffset(face, origin, n) - offset) > kDistance)
                    return false;
            candidate.length = -offset;
            candidate.subType = FEA_THROUGH;
            candidate.endFaces = far;
            candidate.endCreated = false;
        } else {
            return false;
        }
        SetCircular(graph, candidate);
        if (candidate.subType == FEA_THROUGH) candidate.type = FEA_HOLE;
        else if (candidate.identity == 2 && candidate.length >= candidate.radius) candidate.type = FEA_HOLE;
        else candidate.type = FEA_POCKET;
    } else {
        if (!farConvex || far.size() != 1) return false;
        const int top = far.front();
        if (claimed[static_cast<std::size_t>(top)] || !SameSense(graph.planeNormal(top), n)) return false;
        candidate.volume = VOLUME_PROTRUSION;
        candidate.direction = n;
        candidate.length = graph.planeOffset(top, origin, n);
        candidate.subType = FEA_BLIND;
        candidate.endFaces = {top};
        candidate.endCreated = true;
        SetCircular(graph, candidate);
        candidate.type = FEA_HOLE;
    }
    if (!(candidate.length > kDistance)) return false;
    out = std::move(candidate);
    return true;
}

bool SameSurface(const kernel::SurfaceInfo& a, const kernel::SurfaceInfo& b);

/// Points that pin a loop down: its vertices and the middle of each of its edges.
std::vector<kernel::Point> LoopPoints(const FaceGraph& graph, const FaceLoop& loop) {
    std::vector<kernel::Point> points;
    for (const LoopEdge& edge : loop.edges) {
        for (const kernel::Shape& vertex : graph.topology().verticesOfEdge(edge.edge))
            points.push_back(PointOfVertex(vertex));
        BRepAdaptor_Curve curve(TopoDS::Edge(edge.edge.occ()));
        const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        points.push_back({middle.X(), middle.Y(), middle.Z()});
    }
    return points;
}

/// Whether every point of a lies within kDistance of a point of b once moved by shift.
bool PointsCovered(const std::vector<kernel::Point>& a, const std::vector<kernel::Point>& b,
                   const kernel::Vector& shift) {
    for (const kernel::Point& p : a) {
        const kernel::Point moved = p + shift;
        if (std::none_of(b.begin(), b.end(), [&](const kernel::Point& q) { return kernel::distance(moved, q) < kDistance; }))
            return false;
    }
    return true;
}

/// A straight passage that another feature crosses: the walls round the inner loop of the
/// seed face open into the other feature's cavity on their way, so what they meet is no face
/// at the far end alone, but the passage leaves the part through an inner loop of a parallel
/// face that is the seed loop moved along the passage. Its prism runs from loop to loop; where
/// it crosses the other cavity it lies in air, as the volume of its fill shows.
bool CrossedPassageCandidate(const FaceGraph& graph, int seed, int loopIndex, const std::vector<char>& claimed,
                             Candidate& out) {
    const FaceNode& node = graph.node(seed);
    const FaceLoop& loop = node.loops[static_cast<std::size_t>(loopIndex)];
    if (loop.edges.empty()) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::Point origin = node.surface.origin;
    std::vector<int> walls;
    for (const LoopEdge& edge : loop.edges) {
        if (edge.across < 0 || edge.across == seed || edge.convexity != Convexity::Convex) return false;
        if (claimed[static_cast<std::size_t>(edge.across)] || !graph.isSquareTo(edge.across, n)) return false;
        AddUnique(walls, edge.across);
    }
    const std::vector<kernel::Point> points = LoopPoints(graph, loop);
    for (int face = 0; face < graph.size(); ++face) {
        if (face == seed || !graph.isPlane(face) || !SameSense(graph.planeNormal(face), -n)) continue;
        const double length = -graph.planeOffset(face, origin, n);
        if (!(length > kDistance)) continue;
        const FaceNode& exit = graph.node(face);
        for (std::size_t k = 1; k < exit.loops.size(); ++k) {
            const FaceLoop& exitLoop = exit.loops[k];
            if (exitLoop.edges.size() != loop.edges.size()) continue;
            const std::vector<kernel::Point> exitPoints = LoopPoints(graph, exitLoop);
            if (!PointsCovered(points, exitPoints, n * -length) || !PointsCovered(exitPoints, points, n * length))
                continue;
            std::vector<int> all = walls;
            bool fits = true;
            for (const LoopEdge& edge : exitLoop.edges) {
                fits = fits && edge.across >= 0 && edge.across != face && edge.convexity == Convexity::Convex &&
                       !claimed[static_cast<std::size_t>(edge.across)] && graph.isSquareTo(edge.across, n);
                if (fits) AddUnique(all, edge.across);
            }
            if (!fits) continue;
            // The pieces of the walls between the cavities the passage crosses, which neither
            // loop reaches, lie on the walls' planes beside a whole wall.
            for (std::size_t w = 0; w < all.size(); ++w)
                for (const FaceLoop* wallLoop : BoundingLoops(graph, all[w]))
                    for (const LoopEdge& edge : wallLoop->edges) {
                        const int other = edge.across;
                        if (other < 0 || Contains(all, other) || claimed[static_cast<std::size_t>(other)] ||
                            !graph.node(other).known)
                            continue;
                        for (std::size_t v = 0; v < all.size(); ++v)
                            if (graph.node(all[v]).known &&
                                SameSurface(graph.node(other).surface, graph.node(all[v]).surface)) {
                                all.push_back(other);
                                break;
                            }
                    }
            // Where the walls meet a face that is none of theirs they open into another
            // cavity: an edge there that is concave is a floor or a shoulder, and the prism
            // would swallow the material past it.
            for (int wall : all)
                for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
                    for (const LoopEdge& edge : wallLoop->edges)
                        fits = fits && (edge.across < 0 || Contains(all, edge.across) ||
                                        edge.convexity == Convexity::Convex);
            if (!fits) continue;
            Candidate candidate;
            candidate.volume = VOLUME_DEPRESSION;
            candidate.type = FEA_HOLE;
            candidate.subType = FEA_THROUGH;
            candidate.profileFace = seed;
            candidate.profileLoop = loopIndex;
            candidate.direction = -n;
            candidate.length = length;
            candidate.walls = all;
            candidate.startFaces = {seed};
            candidate.startCreated = false;
            candidate.endFaces = {face};
            candidate.endCreated = false;
            SetCircular(graph, candidate);
            out = std::move(candidate);
            return true;
        }
    }
    return false;
}

/// A side of the stock that leans from n, the floor's normal: a cone about n with the
/// material inside it, the side of a frustum. What a cut took off across such a side lies
/// inside the cone carried on, which closes in or spreads out along n. (A slanted plane is
/// as often another feature's face as the stock's side: it is not taken for one.)
bool IsLeaningSide(const FaceGraph& graph, int face, const kernel::Vector& n) {
    if (!IsCone(graph, face)) return false;
    const kernel::SurfaceInfo& cone = graph.node(face).surface;
    const double half = std::fabs(cone.halfAngle);
    return cone.outward && Parallel(cone.axis, n) && half > kMinimumDraft && half < kMaximumDraft;
}

/// The highest point of the edge along n from origin (the edge's end points where it is a line).
/// A curved edge's highest point is searched on a grid of its parameter and then narrowed down
/// to the exact point by golden sections.
double EdgeTopAlong(const TopoDS_Edge& edge, const kernel::Point& origin, const kernel::Vector& n) {
    const BRepAdaptor_Curve curve(edge);
    const kernel::Vector unit = n.normalized();
    const gp_Vec along(unit.x, unit.y, unit.z);
    const gp_Pnt from(origin.x, origin.y, origin.z);
    const auto height = [&](double t) { return gp_Vec(from, curve.Value(t)).Dot(along); };
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    if (curve.GetType() == GeomAbs_Line) return std::max(height(first), height(last));
    constexpr int kSamples = 64;
    int best = 0;
    for (int k = 1; k <= kSamples; ++k)
        if (height(first + (last - first) * k / kSamples) > height(first + (last - first) * best / kSamples)) best = k;
    double a = first + (last - first) * std::max(0, best - 1) / kSamples;
    double b = first + (last - first) * std::min(kSamples, best + 1) / kSamples;
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int step = 0; step < 200 && b - a > 1e-14 * std::max(1.0, std::fabs(b)); ++step) {
        const double c = b - ratio * (b - a);
        const double d = a + ratio * (b - a);
        if (height(c) > height(d)) b = d;
        else a = c;
    }
    return height((a + b) / 2.0);
}

/// How far the face rises along n from origin: its highest vertex, or, where an edge of it is
/// curved (a wall cut off by a cone meets it along a conic whose ends lie lower than its
/// middle), the highest point of its edges.
double TopAlong(const FaceGraph& graph, int face, const kernel::Point& origin, const kernel::Vector& n) {
    const double vertexTop = graph.extentAlong(face, origin, n).last;
    double top = vertexTop;
    for (TopExp_Explorer it(graph.node(face).face.occ(), TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        if (BRepAdaptor_Curve(edge).GetType() == GeomAbs_Line) continue;
        top = std::max(top, EdgeTopAlong(edge, origin, n));
    }
    // A top that only the search's rounding puts above the highest vertex is that vertex's.
    return top - vertexTop < kDistance ? vertexTop : top;
}

/// A depression whose floor is the planar face seed, open where the floor meets faces that
/// go down from it.
bool FloorCandidate(const FaceGraph& graph, int seed, Candidate& out) {
    const FaceNode& node = graph.node(seed);
    if (!graph.isPlane(seed) || node.loops.empty()) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::Point origin = node.surface.origin;
    std::vector<int> walls;
    std::vector<int> sides;
    for (const LoopEdge& edge : node.loops.front().edges) {
        if (edge.across < 0 || edge.across == seed) return false;
        if (edge.convexity == Convexity::Concave) {
            if (!graph.isSquareTo(edge.across, n)) return false;
            AddUnique(walls, edge.across);
        } else if (edge.convexity == Convexity::Convex) {
            // The open side runs up a plane or a cylinder square to the floor, or up a side
            // of the stock that leans (a cone).
            if (!graph.isSquareTo(edge.across, n) && !IsLeaningSide(graph, edge.across, n)) return false;
            AddUnique(sides, edge.across);
        } else {
            return false;
        }
    }
    if (walls.empty()) return false;
    for (int side : sides)
        if (Contains(walls, side)) return false;
    // A pocket at the rim of a frustum: its floor lies inside the cone, but the cone cuts off
    // walls above it, so the cut opens through the cone though the floor meets no side. (Where
    // the floor meets sides, a cone across a wall is another feature's that the wall runs up to.)
    const std::size_t floorSides = sides.size();
    for (int wall : floorSides == 0 ? walls : std::vector<int>())
        for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
            for (const LoopEdge& edge : wallLoop->edges)
                if (edge.across >= 0 && edge.across != seed && edge.convexity == Convexity::Convex &&
                    !Contains(walls, edge.across) && IsLeaningSide(graph, edge.across, n))
                    AddUnique(sides, edge.across);

    // Across sides that lean, the walls end where the sides cut them off.
    const bool leaning = std::any_of(sides.begin(), sides.end(), [&](int side) { return IsLeaningSide(graph, side, n); });
    double height = -1.0;
    double highest = -1.0;
    for (int wall : walls) {
        const double top = leaning ? TopAlong(graph, wall, origin, n) : graph.extentAlong(wall, origin, n).last;
        height = height < 0.0 ? top : std::min(height, top);
        highest = std::max(highest, top);
    }
    if (!(height > kDistance)) return false;
    // A wall the cone cuts off below the top ends lower than the others: the cut reaches up
    // to the face the other walls meet, and none lies where the lowest wall ends.
    const auto faceAtTop = [&](double level) {
        for (int wall : walls)
            for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
                for (const LoopEdge& edge : wallLoop->edges)
                    if (edge.across >= 0 && graph.isPlane(edge.across) && SameSense(graph.planeNormal(edge.across), n) &&
                        std::fabs(graph.planeOffset(edge.across, origin, n) - level) < kDistance)
                        return true;
        return false;
    };
    if (leaning && highest > height + kDistance && !faceAtTop(height) && faceAtTop(highest)) height = highest;
    // A cylinder the open side runs up rises as high as the walls: the cut took it back there.
    // One that ends at the floor is another feature's side, a boss's that the walls stand on.
    // One that ends part of the way up, at a face the walls meet, is the stock's below a boss
    // whose wall runs flush with the walls: the cut took the stock back up to that face.
    double sidesTop = height;
    for (int side : sides)
        if (!graph.isPlane(side))
            sidesTop = std::min(sidesTop, leaning ? TopAlong(graph, side, origin, n) : graph.extentAlong(side, origin, n).last);
    if (sidesTop < height - kDistance) {
        if (!(sidesTop > kDistance) || !faceAtTop(sidesTop)) return false;
        height = sidesTop;
    }
    // A wall of a step runs up from the floor to faces that carry on the sides (square to the
    // floor or leaning from it about its normal) or hold the opening. A wall met at its top by
    // a curved face across it is no wall of this floor: a strip of a higher face left beside a
    // wall, cut off by a curved side of the stock (the top of a frustum standing out past a
    // block on it), seen from the block's wall. Such a wall would make the cut a slab over the
    // whole floor. A curved face across the wall lower down, that never reaches the wall's top
    // (a round boss standing beside the step that passes through the wall), leaves the wall
    // the step's.
    if (floorSides > 0 && !leaning)
        for (int wall : walls) {
            const double wallTop = TopAlong(graph, wall, origin, n);
            for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
                for (const LoopEdge& edge : wallLoop->edges) {
                    const int face = edge.across;
                    if (face < 0 || face == seed || Contains(walls, face) || graph.isPlane(face)) continue;
                    if (graph.isSquareTo(face, n) || IsLeaningSide(graph, face, n)) continue;
                    if (EdgeTopAlong(TopoDS::Edge(edge.edge.occ()), origin, n) > wallTop - kDistance) return false;
                }
        }

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.subType = FEA_BLIND;
    candidate.profileFace = seed;
    candidate.profileLoop = 0;
    candidate.direction = n;
    candidate.length = height;
    candidate.walls = walls;
    candidate.startFaces = {seed};
    candidate.startCreated = true;
    candidate.endCreated = false;
    candidate.sideFaces = sides;
    candidate.firstIsEnd = true;
    // The opening lies on the face the lowest wall meets at its top.
    for (int wall : walls)
        for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
            for (const LoopEdge& edge : wallLoop->edges) {
                const int face = edge.across;
                if (face < 0 || !candidate.endFaces.empty() || !graph.isPlane(face)) continue;
                if (SameSense(graph.planeNormal(face), n) &&
                    std::fabs(graph.planeOffset(face, origin, n) - height) < kDistance)
                    candidate.endFaces = {face};
            }

    // A floor whose walls open through faces that slant or curve away from it (a hole drilled
    // into the round of a shaft): no plane holds the opening, and the cut runs up to the
    // highest point of the walls.
    if (candidate.endFaces.empty() && floorSides == 0 && !leaning) {
        std::vector<int> opening = SlantedOpening(graph, seed, walls, n);
        // Islands that stand on the floor, square to it, and rise to faces the cut opens
        // through: the cut runs round them (the fill shows they reach no further).
        std::vector<int> islands;
        for (std::size_t l = 1; l < node.loops.size() && !opening.empty(); ++l)
            for (const LoopEdge& edge : node.loops[l].edges) {
                if (edge.across < 0 || edge.across == seed || edge.convexity != Convexity::Concave ||
                    !graph.isSquareTo(edge.across, n) || Contains(walls, edge.across)) {
                    opening.clear();
                    break;
                }
                AddUnique(islands, edge.across);
            }
        if (!opening.empty()) {
            // Else the floor stays the feature it was: the prism of its outline.
            Candidate trimmed = candidate;
            if (!islands.empty()) {
                trimmed.walls.insert(trimmed.walls.end(), islands.begin(), islands.end());
                trimmed.wholeFace = true;
            }
            double top = 0.0;
            for (int wall : trimmed.walls) top = std::max(top, TopAlong(graph, wall, origin, n));
            trimmed.length = top;
            trimmed.openingFaces = opening;
            trimmed.openingTrimmed = true;
            if (TrimmedFillHolds(graph, trimmed)) {
                candidate = std::move(trimmed);
                walls = candidate.walls;
            }
        }
    }

    SetCircular(graph, candidate);
    std::vector<int> planar;
    for (int wall : walls)
        if (graph.isPlane(wall)) planar.push_back(wall);
    bool opposite = false;
    for (std::size_t i = 0; i < planar.size(); ++i)
        for (std::size_t j = i + 1; j < planar.size(); ++j)
            opposite = opposite || kernel::dot(graph.planeNormal(planar[i]), graph.planeNormal(planar[j])) <
                                       -1.0 + kAngularTolerance;
    if (floorSides == 0) candidate.type = FEA_POCKET;
    else if (planar.size() <= 1) candidate.type = FEA_STEP;
    else if (planar.size() == 2) candidate.type = opposite ? FEA_SLOT : FEA_CORNER_STEP;
    else candidate.type = FEA_SLOT;
    out = std::move(candidate);
    return true;
}

/// A boss seen from its top, the planar face seed: walls square to the top run down from its
/// outer loop to one plane, where they meet faces on that plane alone: the faces the boss stands
/// on (facing up, along concave edges) and its own underside where it overhangs them (facing
/// down, along convex edges). A block on the top of a frustum or a cylinder that its corners
/// reach beyond stands so; its foot is no loop of any one face.
bool OverhangingBossCandidate(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    const FaceNode& node = graph.node(seed);
    if (!graph.isPlane(seed) || node.loops.empty()) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::Point origin = node.surface.origin;
    std::vector<int> walls;
    for (const LoopEdge& edge : node.loops.front().edges) {
        if (edge.across < 0 || edge.across == seed || edge.convexity != Convexity::Convex) return false;
        if (claimed[static_cast<std::size_t>(edge.across)] || !graph.isSquareTo(edge.across, n)) return false;
        AddUnique(walls, edge.across);
    }
    if (walls.empty()) return false;
    std::optional<double> level;
    std::vector<int> supports;
    std::vector<int> undersides;
    for (int wall : walls)
        for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
            for (const LoopEdge& edge : wallLoop->edges) {
                const int face = edge.across;
                if (face == seed || Contains(walls, face)) continue;
                if (face < 0 || !graph.isPlane(face) || claimed[static_cast<std::size_t>(face)]) return false;
                const double offset = graph.planeOffset(face, origin, n);
                if (level && std::fabs(offset - *level) > kDistance) return false;
                level = offset;
                if (edge.convexity == Convexity::Concave && SameSense(graph.planeNormal(face), n)) AddUnique(supports, face);
                else if (edge.convexity == Convexity::Convex && SameSense(graph.planeNormal(face), -n))
                    AddUnique(undersides, face);
                else
                    return false;
            }
    if (!level || supports.empty() || undersides.empty() || !(-*level > kDistance)) return false;

    Candidate candidate;
    candidate.volume = VOLUME_PROTRUSION;
    candidate.type = FEA_HOLE;
    candidate.subType = FEA_BLIND;
    candidate.profileFace = seed;
    candidate.profileLoop = 0;
    candidate.direction = -n;
    candidate.length = -*level;
    candidate.walls = walls;
    candidate.startFaces = {seed};
    candidate.startCreated = true;
    candidate.endFaces = supports;
    candidate.endCreated = false;
    candidate.firstIsEnd = true;
    candidate.madeFaces = undersides;
    SetCircular(graph, candidate);
    out = std::move(candidate);
    return true;
}

void Claim(std::vector<char>& claimed, const Candidate& candidate) {
    for (int face : candidate.madeFaces) claimed[static_cast<std::size_t>(face)] = 1;
    for (int wall : candidate.walls) claimed[static_cast<std::size_t>(wall)] = 1;
    if (candidate.startCreated)
        for (int face : candidate.startFaces) claimed[static_cast<std::size_t>(face)] = 1;
    if (candidate.endCreated)
        for (int face : candidate.endFaces) claimed[static_cast<std::size_t>(face)] = 1;
}

bool IsClaimed(const std::vector<char>& claimed, const Candidate& candidate) {
    for (int wall : candidate.walls)
        if (claimed[static_cast<std::size_t>(wall)]) return true;
    return claimed[static_cast<std::size_t>(candidate.profileFace)] != 0;
}

bool SameSurface(const kernel::SurfaceInfo& a, const kernel::SurfaceInfo& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == kernel::SurfaceKind::Plane)
        return Parallel(a.axis, b.axis) && std::fabs(kernel::dot(b.origin - a.origin, a.axis.normalized())) < kDistance;
    if (a.kind == kernel::SurfaceKind::Cone)
        return Parallel(a.axis, b.axis) && kernel::distance(a.apex, b.apex) < kDistance &&
               std::fabs(std::fabs(a.halfAngle) - std::fabs(b.halfAngle)) < kAngularTolerance;
    if (a.kind == kernel::SurfaceKind::Cylinder) {
        if (!Parallel(a.axis, b.axis) || std::fabs(a.radius - b.radius) > kDistance) return false;
        const kernel::Vector d = b.origin - a.origin;
        const kernel::Vector along = a.axis.normalized();
        return (d - along * kernel::dot(d, along)).length() < kDistance;
    }
    return false;
}

/// The convexity of the edge the two faces share; Smooth when they share none.
Convexity EdgeBetween(const FaceGraph& graph, int a, int b) {
    for (const FaceLoop& loop : graph.node(a).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across == b) return edge.convexity;
    return Convexity::Smooth;
}

/// The vertex the two edges share; false when they share none.
bool SharedVertex(const FaceGraph& graph, const kernel::Shape& a, const kernel::Shape& b, kernel::Point& point) {
    for (const kernel::Shape& v : graph.topology().verticesOfEdge(a))
        for (const kernel::Shape& w : graph.topology().verticesOfEdge(b))
            if (v.isSame(w)) {
                point = PointOfVertex(v);
                return true;
            }
    return false;
}

/// A groove right through the part with no floor: planar walls square to the planar face
/// seed, each meeting the next along a concave edge (a V, or any polygon), that open on one
/// plane square to the seed at both sides of the run and leave the part through a face
/// parallel to the seed. The seed's outer loop holds the walls' edges; the profile is closed
/// across the opening on that plane.
bool GrooveCandidate(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    const FaceNode& node = graph.node(seed);
    if (!graph.isPlane(seed) || node.loops.empty()) return false;
    const std::vector<LoopEdge>& edges = node.loops.front().edges;
    const int count = static_cast<int>(edges.size());
    if (count < 3) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::Point origin = node.surface.origin;
    auto across = [&](int k) { return edges[static_cast<std::size_t>(((k % count) + count) % count)].across; };
    auto edgeAt = [&](int k) -> const LoopEdge& { return edges[static_cast<std::size_t>(((k % count) + count) % count)]; };
    auto wallLike = [&](int k) {
        const LoopEdge& edge = edgeAt(k);
        return edge.across >= 0 && edge.across != seed && edge.convexity == Convexity::Convex &&
               graph.isPlane(edge.across) && graph.isSquareTo(edge.across, n) &&
               !claimed[static_cast<std::size_t>(edge.across)];
    };
    for (int first = 0; first < count; ++first) {
        // A run of walls, each meeting the next along a concave edge, between two faces on
        // one plane that meet its ends along convex edges.
        // A wall may hold several edges of the loop in a row, split where a face once met it.
        const auto follows = [&](int k) {
            return across(k) == across(k + 1) || EdgeBetween(graph, across(k), across(k + 1)) == Convexity::Concave;
        };
        int last = first;
        while (last + 1 < first + count && wallLike(last + 1) && follows(last)) ++last;
        if (!wallLike(first) || across(last) == across(first) || last - first + 1 >= count) continue;
        if (wallLike(first - 1) && follows(first - 1)) continue;
        const int before = across(first - 1);
        const int after = across(last + 1);
        // The run opens on one plane square to the seed, or on the stock's cone: a groove
        // through the side of a frustum, whose walls end where the cone closes in on them.
        const bool onCone = before >= 0 && IsLeaningSide(graph, before, -n);
        // On a plane the run opens between two edges; on the cone one arc may close it.
        if (!onCone && (count < 4 || last - first + 2 >= count)) continue;
        if (before < 0 || after < 0 || !(onCone || (graph.isPlane(before) && graph.isSquareTo(before, n))) ||
            !graph.node(after).known || !SameSurface(graph.node(before).surface, graph.node(after).surface) ||
            EdgeBetween(graph, before, across(first)) != Convexity::Convex ||
            EdgeBetween(graph, after, across(last)) != Convexity::Convex)
            continue;
        std::vector<int> walls;
        int runs = 0;
        for (int k = first; k <= last; ++k) {
            if (k == first || across(k) != across(k - 1)) ++runs;
            AddUnique(walls, across(k));
        }
        if (static_cast<int>(walls.size()) != runs) continue;
        // Every wall runs from the seed to one depth, where the groove leaves the part; across
        // the cone, as far as the highest of them.
        double length = -1.0;
        bool even = true;
        for (int wall : walls) {
            const kernel::Interval extent = graph.extentAlong(wall, origin, -n);
            even = even && std::fabs(extent.first) < kDistance && (length < 0.0 || std::fabs(extent.last - length) < kDistance);
            length = onCone ? std::max(length, TopAlong(graph, wall, origin, -n)) : extent.last;
        }
        if (!(even || onCone) || !(length > kDistance)) continue;
        std::vector<int> exits;
        bool onlyCone = true;
        for (int wall : walls)
            for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
                for (const LoopEdge& edge : wallLoop->edges) {
                    if (edge.across < 0 || edge.across == seed || Contains(walls, edge.across)) continue;
                    onlyCone = onlyCone && edge.across == before;
                    if (graph.isPlane(edge.across) && SameSense(graph.planeNormal(edge.across), -n) &&
                        std::fabs(-graph.planeOffset(edge.across, origin, n) - length) < kDistance)
                        AddUnique(exits, edge.across);
                }
        if (onCone ? !(onlyCone || (even && !exits.empty())) : exits.empty()) continue;
        // The corners: where the run starts, where each wall meets the next, where it ends.
        std::vector<kernel::Point> corners;
        kernel::Point corner;
        if (!SharedVertex(graph, edgeAt(first - 1).edge, edgeAt(first).edge, corner)) continue;
        corners.push_back(corner);
        bool chained = true;
        for (int k = first; k <= last && chained; ++k) {
            chained = SharedVertex(graph, edgeAt(k).edge, edgeAt(k + 1).edge, corner);
            if (k == last || across(k) != across(k + 1)) corners.push_back(corner);
        }
        if (!chained) continue;

        Candidate candidate;
        candidate.volume = VOLUME_DEPRESSION;
        candidate.type = FEA_SLOT;
        candidate.subType = FEA_THROUGH;
        candidate.profileFace = seed;
        candidate.profileCorners = std::move(corners);
        candidate.direction = -n;
        candidate.length = length;
        candidate.walls = walls;
        candidate.startFaces = {seed};
        candidate.startCreated = false;
        candidate.endFaces = exits;
        candidate.endCreated = false;
        candidate.sideFaces = {before};
        if (after != before) candidate.sideFaces.push_back(after);
        out = std::move(candidate);
        return true;
    }
    return false;
}

std::optional<TopoDS_Shape> FillAcrossSides(const FaceGraph& graph, const Candidate& candidate);

bool OverhangsMaterial(const FaceGraph& graph, const kernel::Shape& prism);
bool CoversWalls(const FaceGraph& graph, const Candidate& candidate, const TopoDS_Shape& fill);
kernel::Point CentreOf(const TopoDS_Shape& face);

/// Whether the prism holds all of the fill (of volume filled): nothing of it is left outside.
bool HoldsAll(const kernel::Shape& prism, const TopoDS_Shape& fill, double filled) {
    // The prism's profile may be a loop of the body: the boolean must leave its edges as they are.
    BRepAlgoAPI_Cut outside;
    {
        TopTools_ListOfShape arguments;
        arguments.Append(fill);
        TopTools_ListOfShape tools;
        tools.Append(prism.occ());
        outside.SetArguments(arguments);
        outside.SetTools(tools);
        outside.SetNonDestructive(Standard_True);
        outside.SetRunParallel(Standard_False);
        outside.Build();
    }
    if (!outside.IsDone() || outside.HasErrors()) return false;
    if (!TopExp_Explorer(outside.Shape(), TopAbs_SOLID).More()) return true;
    const auto left = kernel::volume(kernel::Shape::fromOcc(outside.Shape()));
    return left && *left < 1e-9 * filled;
}

/// The profile's two open ends carried on along their end walls, 1, 2, 4 and 8 times as far,
/// until the prism holds all of the fill (of volume filled) without reaching into material:
/// then the candidate goes to out. False when the prism cannot be built or overhangs material
/// first, or still leaves some of the fill at 8 times.
bool WidenUntilItHoldsTheFill(const FaceGraph& graph, Candidate& candidate, const TopoDS_Shape& fill, double filled,
                              Candidate& out) {
    const std::vector<kernel::Point> nearest = candidate.profileCorners;
    const std::size_t ends = nearest.size() - 2;
    for (const double scale : {1.0, 2.0, 4.0, 8.0}) {
        std::vector<kernel::Point>& corners = candidate.profileCorners;
        corners.front() = nearest[1] + (nearest.front() - nearest[1]) * scale;
        corners.back() = nearest[ends] + (nearest.back() - nearest[ends]) * scale;
        kernel::Shape prism;
        if (!BuildPrism(graph, candidate, prism) || OverhangsMaterial(graph, prism)) return false;
        if (!HoldsAll(prism, fill, filled)) continue;
        out = std::move(candidate);
        return true;
    }
    return false;
}

/// Fills what a candidate cut across the sides it opens through took off and, where the fill
/// has volume and covers the walls, widens the candidate until it holds that fill (into out).
bool FillAcrossSidesAndWiden(const FaceGraph& graph, Candidate& candidate, Candidate& out) {
    const std::optional<TopoDS_Shape> fill = FillAcrossSides(graph, candidate);
    if (!fill) return false;
    const auto filled = kernel::volume(kernel::Shape::fromOcc(*fill));
    if (!filled || !(*filled > 0.0) || !CoversWalls(graph, candidate, *fill)) return false;
    return WidenUntilItHoldsTheFill(graph, candidate, *fill, *filled, out);
}

/// A cylinder or a cone of the stock, the material inside it, whose axis is square to n: the
/// side a cut along n runs across.
bool IsCrossedSide(const FaceGraph& graph, int face, const kernel::Vector& n) {
    if (face < 0 || !graph.node(face).known) return false;
    const kernel::SurfaceInfo& surface = graph.node(face).surface;
    if (surface.kind != kernel::SurfaceKind::Cylinder && surface.kind != kernel::SurfaceKind::Cone) return false;
    return surface.outward && std::fabs(kernel::dot(surface.axis.normalized(), n.normalized())) < kAngularTolerance;
}

/// A notch cut into the side of a turned stock across its axis, that ends at a wall of its
/// own, the planar face seed: planar walls square to the seed, each meeting the next along a
/// concave edge (a V, or any polygon), run from the seed out through the stock's side (a
/// cylinder or a cone whose axis is square to the seed, and planes square to it). The seed's
/// outer loop meets the walls along concave edges and the side along convex ones. The side
/// curves across the notch, so no face holds its section: the profile is the walls' run on
/// the seed's plane carried on along its end walls past the part and closed there, and the
/// prism runs from the seed past the part.
bool SideNotchCandidate(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    const FaceNode& node = graph.node(seed);
    if (!graph.isPlane(seed) || node.loops.size() != 1) return false;
    const std::vector<LoopEdge>& edges = node.loops.front().edges;
    const int count = static_cast<int>(edges.size());
    if (count < 3) return false;
    const kernel::Vector n = graph.planeNormal(seed);
    const kernel::Point origin = node.surface.origin;
    auto edgeAt = [&](int k) -> const LoopEdge& { return edges[static_cast<std::size_t>(((k % count) + count) % count)]; };
    auto isWall = [&](int k) {
        const LoopEdge& edge = edgeAt(k);
        return edge.across >= 0 && edge.across != seed && edge.convexity == Convexity::Concave &&
               graph.isPlane(edge.across) && graph.isSquareTo(edge.across, n) &&
               !claimed[static_cast<std::size_t>(edge.across)];
    };
    // A face the notch opens onto: the side it crosses, or a cap of the stock (a plane square
    // to the side's axis). A slanted plane is another feature's face.
    std::vector<kernel::Vector> axes;
    for (const LoopEdge& edge : edges)
        if (edge.convexity == Convexity::Convex && IsCrossedSide(graph, edge.across, n))
            axes.push_back(graph.node(edge.across).surface.axis);
    if (axes.empty()) return false;
    auto isOpening = [&](int face, Convexity convexity) {
        if (face < 0 || face == seed || convexity != Convexity::Convex) return false;
        if (IsCrossedSide(graph, face, n)) return true;
        return graph.isPlane(face) && std::any_of(axes.begin(), axes.end(), [&](const kernel::Vector& axis) {
                   return Parallel(graph.planeNormal(face), axis);
               });
    };
    int first = -1;
    for (int k = 0; k < count; ++k) {
        if (isWall(k)) {
            if (!isWall(k - 1)) {
                if (first >= 0) return false;  // two runs of walls
                first = k;
            }
        } else if (!isOpening(edgeAt(k).across, edgeAt(k).convexity)) {
            return false;
        }
    }
    if (first < 0) return false;
    int last = first;
    while (isWall(last + 1)) ++last;
    // The walls in order, each once; the corners where each meets the next.
    std::vector<int> walls;
    std::vector<kernel::Point> inner;
    for (int k = first; k <= last; ++k) {
        if (k > first && edgeAt(k).across == edgeAt(k - 1).across) continue;
        if (Contains(walls, edgeAt(k).across)) return false;
        walls.push_back(edgeAt(k).across);
        if (k == first) continue;
        kernel::Point corner;
        if (!SharedVertex(graph, edgeAt(k - 1).edge, edgeAt(k).edge, corner)) return false;
        inner.push_back(corner);
    }
    if (walls.size() < 2) return false;
    kernel::Point start;
    kernel::Point end;
    if (!SharedVertex(graph, edgeAt(first - 1).edge, edgeAt(first).edge, start) ||
        !SharedVertex(graph, edgeAt(last).edge, edgeAt(last + 1).edge, end))
        return false;
    // Each wall runs from the seed out through the side: what it meets besides the seed and
    // the other walls is a face the notch opens onto.
    std::vector<int> sides;
    for (int wall : walls)
        for (const FaceLoop* wallLoop : BoundingLoops(graph, wall))
            for (const LoopEdge& edge : wallLoop->edges) {
                if (edge.across == seed || Contains(walls, edge.across)) continue;
                if (!isOpening(edge.across, edge.convexity)) return false;
                AddUnique(sides, edge.across);
            }
    for (const LoopEdge& edge : edges)
        if (!Contains(walls, edge.across)) AddUnique(sides, edge.across);

    // What the cut took off is looked for over the part's whole extent along n.
    Bnd_Box box;
    BRepBndLib::Add(graph.topology().root().occ(), box);
    if (box.IsVoid()) return false;
    double length = 0.0;
    {
        double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
        box.Get(x0, y0, z0, x1, y1, z1);
        for (const double x : {x0, x1})
            for (const double y : {y0, y1})
                for (const double z : {z0, z1})
                    length = std::max(length, kernel::dot(kernel::Point{x, y, z} - origin, n));
    }
    if (!(length > kDistance)) return false;
    const kernel::Vector outFirst = start - inner.front();
    const kernel::Vector outLast = end - inner.back();
    if (!(outFirst.length() > kDistance) || !(outLast.length() > kDistance)) return false;
    const auto beyond = [&](int wall, const kernel::Point& from, const kernel::Vector& direction) {
        const kernel::Vector d = direction.normalized();
        return from + d * (1.1 * TopAlong(graph, wall, from, d));
    };
    const kernel::Point farFirst = beyond(walls.front(), inner.front(), outFirst);
    const kernel::Point farLast = beyond(walls.back(), inner.back(), outLast);
    // The carried-on walls must not cross (a dovetail closes in past its opening).
    if (inner.size() > 1) {
        const kernel::Vector a = farFirst - inner.front();
        const kernel::Vector b = farLast - inner.back();
        const kernel::Vector gap = inner.back() - inner.front();
        const double denominator = kernel::dot(kernel::cross(a, b), n);
        if (std::fabs(denominator) > kDistance * kDistance) {
            const double s = kernel::dot(kernel::cross(gap, b), n) / denominator;
            const double t = kernel::dot(kernel::cross(gap, a), n) / denominator;
            if (s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0) return false;
        }
    }
    std::vector<kernel::Point> corners{farFirst};
    corners.insert(corners.end(), inner.begin(), inner.end());
    corners.push_back(farLast);

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.type = FEA_SLOT;
    candidate.subType = FEA_BLIND;
    candidate.profileFace = seed;
    candidate.profileCorners = std::move(corners);
    candidate.acrossSide = true;
    candidate.direction = n;
    candidate.length = length;
    candidate.walls = walls;
    candidate.startFaces = {seed};
    candidate.startCreated = true;
    candidate.endCreated = false;
    candidate.sideFaces = sides;
    // The prism's caps and its closing side lie in air: the notch opens onto the side it
    // crosses and the caps it reaches, and comes after the features that made them.
    candidate.openingFaces = sides;
    candidate.firstIsEnd = true;

    // The prism runs a tenth past what the cut took off, and out from the inner corners a
    // tenth past the end walls, further where the side bulges beyond them (a notch that opens
    // through a cap as well): it holds all of what the cut took off and nothing of the body,
    // and, kept near the notch, nothing of what a later feature adds beside it.
    const std::optional<TopoDS_Shape> fill = FillAcrossSides(graph, candidate);
    if (!fill) return false;
    const auto filled = kernel::volume(kernel::Shape::fromOcc(*fill));
    if (!filled || !(*filled > 0.0)) return false;
    Bnd_Box fillBox;
    BRepBndLib::Add(*fill, fillBox);
    if (fillBox.IsVoid()) return false;
    double reach = 0.0;
    {
        double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
        fillBox.Get(x0, y0, z0, x1, y1, z1);
        for (const double x : {x0, x1})
            for (const double y : {y0, y1})
                for (const double z : {z0, z1}) reach = std::max(reach, kernel::dot(kernel::Point{x, y, z} - origin, n));
    }
    candidate.length = std::min(length, 1.1 * reach);
    return WidenUntilItHoldsTheFill(graph, candidate, *fill, *filled, out);
}

/// A cylinder or a cone of the stock, the material inside it, that a cut along n runs across:
/// its axis square to n or leaning from square by less than 30 degrees (a groove cut at an
/// angle across a round). An axis closer to n is a cut along the round, not across it.
bool IsSideCrossedAtAnAngle(const FaceGraph& graph, int face, const kernel::Vector& n) {
    if (face < 0 || !graph.node(face).known) return false;
    const kernel::SurfaceInfo& surface = graph.node(face).surface;
    if (surface.kind != kernel::SurfaceKind::Cylinder && surface.kind != kernel::SurfaceKind::Cone) return false;
    return surface.outward && std::fabs(kernel::dot(surface.axis.normalized(), n.normalized())) < 0.5;
}

/// A groove cut right across the side of a turned stock (a V, a notch of several walls) that no
/// wall of its own ends: its walls, planes square to one direction, run in a chain from one side
/// of the stock out through the other, meeting only each other (along concave edges) and the
/// faces they open onto (the sides they cross, the stock's caps). No face holds its section: it
/// is seen along its run from a plane beyond the part, its end walls carried on past the part
/// close its profile. The seed is the chain's first wall.
/// One slanted wall alone that runs down to the face a boss stands on (a cut that trims the
/// boss's round across its top) is such a notch too: the face it stands on is no wall, and the
/// profile closes along its plane carried on away from the boss.
bool ThroughNotchCandidateOf(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out);
bool BuildCone(const Candidate& candidate, kernel::Shape& solid);
bool ThroughNotchCandidate(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    try {
        return ThroughNotchCandidateOf(graph, seed, claimed, out);
    } catch (const Standard_Failure&) {
        return false;
    }
}

/// The part's extent along d (a unit vector), from the corners of its bounding box: false for
/// a part with no box.
bool ExtentAlong(const FaceGraph& graph, const kernel::Vector& d, double& low, double& high) {
    Bnd_Box box;
    BRepBndLib::Add(graph.topology().root().occ(), box);
    if (box.IsVoid()) return false;
    low = std::numeric_limits<double>::max();
    high = -std::numeric_limits<double>::max();
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
    box.Get(x0, y0, z0, x1, y1, z1);
    for (const double x : {x0, x1})
        for (const double y : {y0, y1})
            for (const double z : {z0, z1}) {
                const double along = kernel::dot(kernel::Point{x, y, z} - kernel::Point{}, d);
                low = std::min(low, along);
                high = std::max(high, along);
            }
    return true;
}
bool ThroughNotchCandidateOf(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    if (!graph.isPlane(seed) || claimed[static_cast<std::size_t>(seed)] || graph.node(seed).loops.size() != 1)
        return false;
    // The walls next to a wall: planes across its concave edges.
    const auto concaveNeighbours = [&](int wall, std::vector<int>& next) {
        for (const FaceLoop& loop : graph.node(wall).loops)
            for (const LoopEdge& edge : loop.edges)
                if (edge.convexity == Convexity::Concave) {
                    if (edge.across < 0 || !graph.isPlane(edge.across)) return false;
                    AddUnique(next, edge.across);
                }
        return true;
    };
    std::vector<int> next;
    if (!concaveNeighbours(seed, next) || next.size() != 1) return false;
    kernel::Vector d = kernel::cross(graph.planeNormal(seed), graph.planeNormal(next.front()));
    if (!(d.length() > kAngularTolerance)) return false;
    d = d.normalized();

    std::vector<int> walls{seed};
    // The face a boss stands on holds the boss's foot in an inner loop; the seed leans over
    // it, closing in as the boss rises.
    int foot = -1;
    {
        const int face = next.front();
        const FaceNode& below = graph.node(face);
        bool onInner = false;
        for (std::size_t l = 1; l < below.loops.size() && !onInner; ++l)
            for (const LoopEdge& edge : below.loops[l].edges) onInner = onInner || edge.across == seed;
        const double lean = kernel::dot(graph.planeNormal(seed), graph.planeNormal(face));
        if (onInner && lean > kAngularTolerance && lean < 1.0 - kAngularTolerance) foot = face;
    }
    for (int previous = seed, current = next.front(); foot < 0;) {
        if (Contains(walls, current) || claimed[static_cast<std::size_t>(current)] ||
            graph.node(current).loops.size() != 1 || !graph.isSquareTo(current, d))
            return false;
        walls.push_back(current);
        std::vector<int> around;
        if (!concaveNeighbours(current, around)) return false;
        std::vector<int> onward;
        for (int face : around)
            if (face != previous) onward.push_back(face);
        if (onward.empty()) break;
        if (onward.size() != 1) return false;
        previous = current;
        current = onward.front();
    }
    // Each groove is found once, from the end of lower index.
    if (foot < 0 && (walls.size() < 2 || walls.back() < seed)) return false;

    // What the walls open onto: the sides the groove crosses, and caps square to their axes.
    std::vector<int> sides;
    std::vector<kernel::Vector> axes;
    for (int wall : walls)
        for (const LoopEdge& edge : graph.node(wall).loops.front().edges) {
            if (Contains(walls, edge.across) || (foot >= 0 && edge.across == foot)) continue;
            if (edge.across < 0 || edge.convexity != Convexity::Convex) return false;
            AddUnique(sides, edge.across);
            if (IsSideCrossedAtAnAngle(graph, edge.across, d)) axes.push_back(graph.node(edge.across).surface.axis);
        }
    if (axes.empty()) return false;
    for (int side : sides)
        if (!IsSideCrossedAtAnAngle(graph, side, d) &&
            !(graph.isPlane(side) && std::any_of(axes.begin(), axes.end(), [&](const kernel::Vector& axis) {
                  return Parallel(graph.planeNormal(side), axis);
              })))
            return false;

    // The profile lies on a plane square to d a little before the part.
    Bnd_Box box;
    BRepBndLib::Add(graph.topology().root().occ(), box);
    if (box.IsVoid()) return false;
    double low = 0.0, high = 0.0;
    if (!ExtentAlong(graph, d, low, high)) return false;
    const double margin = 0.05 * (high - low);
    const kernel::Point start = kernel::Point{} + d * (low - margin);
    const auto onStart = [&](const kernel::Point& p) { return p - d * kernel::dot(p - start, d); };

    // The inner corners, where each wall meets the next (or the wall meets the foot).
    std::vector<kernel::Point> inner;
    std::vector<int> chain = walls;
    if (foot >= 0) chain.push_back(foot);
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        const kernel::Shape* shared = nullptr;
        for (const LoopEdge& edge : graph.node(chain[k]).loops.front().edges)
            if (edge.across == chain[k + 1]) shared = &edge.edge;
        if (shared == nullptr) return false;
        const std::vector<kernel::Shape> vertices = graph.topology().verticesOfEdge(*shared);
        if (vertices.size() != 2) return false;
        inner.push_back(onStart(PointOfVertex(vertices.front())));
    }
    // Along each end wall away from its inner corner.
    const auto outward = [&](int wall, const kernel::Point& corner) {
        const kernel::Point centre = CentreOf(graph.node(wall).face.occ());
        const kernel::Vector t = onStart(centre) - corner;
        return t.length() > kDistance ? t.normalized() : kernel::Vector{};
    };
    const kernel::Vector outFirst = outward(walls.front(), inner.front());
    kernel::Vector outLast = outward(walls.back(), inner.back());
    if (foot >= 0) {
        // Along the foot's plane, to the side the wall faces, past the part.
        const kernel::Vector up = graph.planeNormal(foot).normalized();
        const kernel::Vector facing = graph.planeNormal(seed).normalized();
        outLast = facing - up * kernel::dot(facing, up);
        if (!(outLast.length() > kAngularTolerance)) return false;
        outLast = outLast.normalized();
    }
    if (!(outFirst.length() > 0.5) || !(outLast.length() > 0.5)) return false;
    const kernel::Point farFirst = inner.front() + outFirst * (1.1 * TopAlong(graph, walls.front(), inner.front(), outFirst));
    double lastReach = 0.0;
    if (foot >= 0) {
        double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
        box.Get(x0, y0, z0, x1, y1, z1);
        for (const double x : {x0, x1})
            for (const double y : {y0, y1})
                for (const double z : {z0, z1})
                    lastReach = std::max(lastReach, kernel::dot(kernel::Point{x, y, z} - inner.back(), outLast));
        if (!(lastReach > kDistance)) return false;
    } else {
        lastReach = TopAlong(graph, walls.back(), inner.back(), outLast);
    }
    const kernel::Point farLast = inner.back() + outLast * (1.1 * lastReach);
    // The carried-on walls must not cross (a dovetail closes in past its opening).
    if (inner.size() > 1) {
        const kernel::Vector a = farFirst - inner.front();
        const kernel::Vector b = farLast - inner.back();
        const kernel::Vector gap = inner.back() - inner.front();
        const double denominator = kernel::dot(kernel::cross(a, b), d);
        if (std::fabs(denominator) > kDistance * kDistance) {
            const double s = kernel::dot(kernel::cross(gap, b), d) / denominator;
            const double t = kernel::dot(kernel::cross(gap, a), d) / denominator;
            if (s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0) return false;
        }
    }

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.type = foot >= 0 ? FEA_STEP : FEA_SLOT;
    candidate.subType = FEA_THROUGH;
    candidate.profileFace = seed;
    candidate.profileCorners = {farFirst};
    candidate.profileCorners.insert(candidate.profileCorners.end(), inner.begin(), inner.end());
    candidate.profileCorners.push_back(farLast);
    candidate.acrossSide = true;
    candidate.startBeyond = true;
    candidate.startPoint = start;
    candidate.direction = d;
    candidate.length = high - low + 2.0 * margin;
    candidate.walls = walls;
    candidate.startCreated = false;
    candidate.endCreated = false;
    candidate.sideFaces = sides;
    // The prism's caps and its closing side lie in air: the groove opens onto the sides it
    // crosses and the caps it reaches, and comes after the features that made them.
    candidate.openingFaces = sides;
    // What a trim took off stands on the boss's foot.
    if (foot >= 0) candidate.openingFaces.push_back(foot);

    return FillAcrossSidesAndWiden(graph, candidate, out);
}

/// A flat cut right across the side of a turned stock, at a slant (a flat taken off the rim
/// of a frustum or a shaft): one planar face, the seed, that slants from the axis of the side
/// it crosses (a cylinder or a cone) and meets only that side and caps square to its axis,
/// along convex edges. It is seen along its run, square to the axis, from a plane beyond the
/// part; its profile is the flat's trace there, carried on past the part and closed in air
/// on the side the flat faces.
bool FlatAcrossSideCandidateOf(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    if (!graph.isPlane(seed) || claimed[static_cast<std::size_t>(seed)] || graph.node(seed).loops.size() != 1)
        return false;
    const kernel::Vector w = graph.planeNormal(seed).normalized();
    const std::vector<LoopEdge>& edges = graph.node(seed).loops.front().edges;
    kernel::Vector axis;
    for (const LoopEdge& edge : edges) {
        if (edge.across < 0 || edge.across == seed || edge.convexity != Convexity::Convex) return false;
        const FaceNode& node = graph.node(edge.across);
        if (axis.length() < 0.5 && node.known && node.surface.outward &&
            (node.surface.kind == kernel::SurfaceKind::Cylinder || node.surface.kind == kernel::SurfaceKind::Cone))
            axis = node.surface.axis.normalized();
    }
    if (!(axis.length() > 0.5)) return false;
    // Square to the axis it is a cap or a step's floor; along it, the stock's own outline.
    const double slant = std::fabs(kernel::dot(w, axis));
    if (!(slant > kAngularTolerance) || !(slant < 1.0 - kAngularTolerance)) return false;
    const kernel::Vector d = kernel::cross(w, axis).normalized();
    std::vector<int> sides;
    for (const LoopEdge& edge : edges) {
        const int face = edge.across;
        const bool crossed = IsCrossedSide(graph, face, d) && Parallel(graph.node(face).surface.axis, axis);
        if (!crossed && !(graph.isPlane(face) && Parallel(graph.planeNormal(face), axis))) return false;
        AddUnique(sides, face);
    }

    // The profile lies on a plane square to d a little before the part.
    double low = 0.0, high = 0.0;
    if (!ExtentAlong(graph, d, low, high)) return false;
    const double margin = 0.05 * (high - low);
    const kernel::Point start = kernel::Point{} + d * (low - margin);
    const auto onStart = [&](const kernel::Point& p) { return p - d * kernel::dot(p - start, d); };

    // The flat's trace across the section, a tenth longer at each end, and the profile closed
    // beyond it: the trace's ends carried on away from the flat and outwards, as far as the
    // trace is long (further, until the prism holds what the cut took off).
    const kernel::Point centre = CentreOf(graph.node(seed).face.occ());
    const kernel::Vector t = kernel::cross(d, w).normalized();
    const double back = TopAlong(graph, seed, centre, -t);
    const double ahead = TopAlong(graph, seed, centre, t);
    if (!(back + ahead > kDistance)) return false;
    const kernel::Point first = onStart(centre - t * (1.1 * back));
    const kernel::Point last = onStart(centre + t * (1.1 * ahead));
    const double reach = 1.1 * (back + ahead);

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.type = FEA_STEP;
    candidate.subType = FEA_THROUGH;
    candidate.profileFace = seed;
    candidate.profileCorners = {first + (w - t) * reach, first, last, last + (w + t) * reach};
    candidate.acrossSide = true;
    candidate.startBeyond = true;
    candidate.startPoint = start;
    candidate.direction = d;
    candidate.length = high - low + 2.0 * margin;
    candidate.walls = {seed};
    candidate.startCreated = false;
    candidate.endCreated = false;
    candidate.sideFaces = sides;
    candidate.openingFaces = sides;

    return FillAcrossSidesAndWiden(graph, candidate, out);
}

bool FlatAcrossSideCandidate(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    try {
        return FlatAcrossSideCandidateOf(graph, seed, claimed, out);
    } catch (const Standard_Failure&) {
        return false;
    }
}

/// A round cut right across the part along one of its edges: a cylinder wall, the material
/// outside it, that meets only planes along sharp convex edges: two square to its axis, the faces
/// it leaves the part through, and planes along its axis, the faces it opens through (those that
/// met at the edge). No face holds its section: it is the whole round seen along its axis from a
/// plane beyond the part, and what the cut took off is the piece of it that lies inside all of
/// those planes carried on. The seed is the wall.
bool EdgeRoundCutCandidateOf(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    if (claimed[static_cast<std::size_t>(seed)] || !graph.isCylinder(seed)) return false;
    const FaceNode& node = graph.node(seed);
    if (!node.known || node.surface.outward || node.loops.size() != 1) return false;
    const kernel::Vector d = node.surface.axis.normalized();
    std::vector<int> caps;
    std::vector<int> opened;
    for (const LoopEdge& edge : node.loops.front().edges) {
        // A seam makes the wall a bore all round: a hole's, not a cut along an edge.
        if (edge.across < 0 || edge.across == seed || edge.convexity != Convexity::Convex || !graph.isPlane(edge.across))
            return false;
        if (Parallel(graph.planeNormal(edge.across), d)) AddUnique(caps, edge.across);
        else if (graph.isSquareTo(edge.across, d)) AddUnique(opened, edge.across);
        else return false;
    }
    if (caps.size() != 2 || opened.empty() || SameSense(graph.planeNormal(caps.front()), graph.planeNormal(caps.back())))
        return false;

    // The round starts on a plane square to d a little before the part and runs past it.
    double low = 0.0, high = 0.0;
    if (!ExtentAlong(graph, d, low, high)) return false;
    const double margin = 0.05 * (high - low);
    const kernel::Point& onAxis = node.surface.origin;
    const kernel::Point start = onAxis + d * (low - margin - kernel::dot(onAxis - kernel::Point{}, d));

    Candidate candidate;
    candidate.volume = VOLUME_DEPRESSION;
    candidate.type = FEA_SLOT;
    candidate.subType = FEA_THROUGH;
    candidate.profileFace = seed;
    candidate.acrossSide = true;
    candidate.startBeyond = true;
    candidate.startPoint = start;
    candidate.direction = d;
    candidate.length = high - low + 2.0 * margin;
    candidate.walls = {seed};
    candidate.revolved = true;
    candidate.startCentre = start;
    candidate.startRadius = node.surface.radius;
    candidate.endRadius = node.surface.radius;
    candidate.startCreated = false;
    candidate.endCreated = false;
    // The planes it leaves through bound what it took off along its run, as the planes it opens
    // through do across it.
    candidate.sideFaces = opened;
    candidate.sideFaces.insert(candidate.sideFaces.end(), caps.begin(), caps.end());
    candidate.openingFaces = candidate.sideFaces;

    kernel::Shape round;
    if (!BuildCone(candidate, round) || OverhangsMaterial(graph, round)) return false;
    const std::optional<TopoDS_Shape> fill = FillAcrossSides(graph, candidate);
    if (!fill) return false;
    const auto filled = kernel::volume(kernel::Shape::fromOcc(*fill));
    if (!filled || !(*filled > 0.0) || !CoversWalls(graph, candidate, *fill) || !HoldsAll(round, *fill, *filled))
        return false;
    out = std::move(candidate);
    return true;
}

bool EdgeRoundCutCandidate(const FaceGraph& graph, int seed, const std::vector<char>& claimed, Candidate& out) {
    try {
        return EdgeRoundCutCandidateOf(graph, seed, claimed, out);
    } catch (const Standard_Failure&) {
        return false;
    }
}

kernel::Point CentreOf(const TopoDS_Shape& face) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    const gp_Pnt c = properties.CentreOfMass();
    return {c.X(), c.Y(), c.Z()};
}

double SignedArea(const TopoDS_Shape& face) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    return properties.Mass();
}

/// The profile swept along the candidate's direction with its walls drafted: closing in or
/// spreading out, whichever puts every wall of the prism on a wall of the feature.
bool BuildDraftedPrism(const FaceGraph& graph, const Candidate& candidate, const kernel::Shape& profile,
                       kernel::Shape& solid) {
    for (const bool outward : {false, true}) {
        auto made = kernel::extrudeBlind(profile, candidate.direction, candidate.length,
                                         kernel::Draft{candidate.draft, outward});
        if (!made) continue;
        auto merged = kernel::unifySameDomain(*made);
        if (!merged) continue;
        bool onWalls = true;
        for (const kernel::Shape& face : kernel::Topology(*merged).faces()) {
            auto info = kernel::surfaceInfo(face);
            if (!info) {
                onWalls = false;
                break;
            }
            if (info->kind == kernel::SurfaceKind::Plane && Parallel(info->faceNormal, candidate.direction)) continue;
            bool onWall = false;
            for (int wall : candidate.walls)
                onWall = onWall || (graph.node(wall).known && SameSurface(*info, graph.node(wall).surface));
            onWalls = onWalls && onWall;
        }
        if (!onWalls) continue;
        solid = *merged;
        return true;
    }
    return false;
}

/// The open side's surface, the very surface the body has, as a face through all of the box:
/// a plane, or a cylinder or cone all round its axis (a cone up to its apex). Null for any
/// other side.
std::optional<TopoDS_Shape> ExtendedSide(const FaceGraph& graph, int side, const Bnd_Box& box) {
    if (box.IsVoid()) return std::nullopt;
    const TopoDS_Face face = TopoDS::Face(graph.node(side).face.occ());
    TopLoc_Location location;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
    if (surface.IsNull()) return std::nullopt;
    // A face merged from pieces may lie on a trimmed copy of its surface.
    while (const Handle(Geom_RectangularTrimmedSurface) trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    const double size = std::sqrt(box.SquareExtent());
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
    box.Get(x0, y0, z0, x1, y1, z1);
    const gp_Trsf toSurface = location.Transformation().Inverted();
    std::vector<gp_Pnt> corners;
    for (const double x : {x0, x1})
        for (const double y : {y0, y1})
            for (const double z : {z0, z1}) corners.push_back(gp_Pnt(x, y, z).Transformed(toSurface));
    const gp_Pnt centre = gp_Pnt((x0 + x1) / 2.0, (y0 + y1) / 2.0, (z0 + z1) / 2.0).Transformed(toSurface);
    // The heights of the box's corners along an axis placed at origin.
    const auto span = [&](const gp_Ax3& frame, double& low, double& high) {
        low = std::numeric_limits<double>::max();
        high = -std::numeric_limits<double>::max();
        for (const gp_Pnt& corner : corners) {
            const double along = gp_Vec(frame.Location(), corner).Dot(gp_Vec(frame.Direction()));
            low = std::min(low, along);
            high = std::max(high, along);
        }
        low -= size;
        high += size;
    };
    double u0 = 0.0, u1 = 2.0 * M_PI, v0 = 0.0, v1 = 0.0;
    if (const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface); !plane.IsNull()) {
        double u = 0.0, v = 0.0;
        ElSLib::Parameters(plane->Pln(), centre, u, v);
        u0 = u - 4.0 * size;
        u1 = u + 4.0 * size;
        v0 = v - 4.0 * size;
        v1 = v + 4.0 * size;
    } else if (const Handle(Geom_CylindricalSurface) cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface);
               !cylinder.IsNull()) {
        span(cylinder->Position(), v0, v1);
    } else if (const Handle(Geom_ConicalSurface) cone = Handle(Geom_ConicalSurface)::DownCast(surface);
               !cone.IsNull()) {
        // v runs along the cone's lines: v cos(angle) along its axis, radius + v sin(angle) from it.
        const double angle = cone->SemiAngle();
        double low = 0.0, high = 0.0;
        span(cone->Position(), low, high);
        v0 = low / std::cos(angle);
        v1 = high / std::cos(angle);
        const double apex = -cone->RefRadius() / std::sin(angle);
        if (angle > 0.0) v0 = std::max(v0, apex);
        else v1 = std::min(v1, apex);
    } else {
        return std::nullopt;
    }
    if (!(v1 > v0)) return std::nullopt;
    BRepBuilderAPI_MakeFace made(surface, u0, u1, v0, v1, Precision::Confusion());
    if (!made.IsDone()) return std::nullopt;
    return made.Face().Moved(location);
}

/// The planar face meets a floor facing along n, below it, along a concave edge.
bool IsWallOfLowerFloor(const FaceGraph& graph, int face, const kernel::Vector& n) {
    for (const FaceLoop& loop : graph.node(face).loops)
        for (const LoopEdge& edge : loop.edges)
            if (edge.across >= 0 && edge.convexity == Convexity::Concave && graph.isPlane(edge.across) &&
                SameSense(graph.planeNormal(edge.across), n))
                return true;
    return false;
}

/// What a cut took off over the floor across sides of the stock that lean (see
/// IsLeaningSide): the layer the candidate spans, inside the material behind every open side,
/// less the body; the piece of it over the floor, when every face of that piece lies on the
/// floor, the layer's top, a wall or an open side. Null otherwise.
std::optional<TopoDS_Shape> FillAcrossSides(const FaceGraph& graph, const Candidate& candidate) {
    const kernel::Shape& body = graph.topology().root();
    Bnd_Box box;
    BRepBndLib::Add(body.occ(), box);
    if (box.IsVoid()) return std::nullopt;
    const double size = std::sqrt(box.SquareExtent());
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
    box.Get(x0, y0, z0, x1, y1, z1);
    const FaceNode& floor = graph.node(candidate.profileFace);
    const kernel::Point origin = candidate.startBeyond ? candidate.startPoint : floor.surface.origin;
    const kernel::Vector n = candidate.direction.normalized();
    const gp_Dir dir(n.x, n.y, n.z);
    const gp_Pln plane(gp_Pnt(origin.x, origin.y, origin.z), dir);
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(plane, gp_Pnt((x0 + x1) / 2.0, (y0 + y1) / 2.0, (z0 + z1) / 2.0), u, v);
    BRepBuilderAPI_MakeFace base(gp_Pln(ElSLib::Value(u, v, plane), dir), -2.0 * size, 2.0 * size, -2.0 * size,
                                 2.0 * size);
    if (!base.IsDone()) return std::nullopt;
    // An opening cut off by faces that slant away is looked for in a layer a little deeper
    // than the feature: what the cut took off must end at those faces, not at the layer's top.
    const double thickness = candidate.openingTrimmed ? candidate.length * 1.05 : candidate.length;
    BRepPrimAPI_MakePrism layer(base.Face(), gp_Vec(dir) * thickness, Standard_True);
    if (!layer.IsDone()) return std::nullopt;
    // The layer split by the sides carried on, less the body: the pieces are what lies
    // between the body and the sides, and outside the sides.
    std::vector<kernel::Shape> tools;
    for (int side : candidate.sideFaces) {
        // A wall of a depression below the floor is no side of the stock: the cut took off
        // what lies above that depression too.
        if (graph.isPlane(side) && graph.isSquareTo(side, n) && IsWallOfLowerFloor(graph, side, n)) continue;
        const auto extended = ExtendedSide(graph, side, box);
        if (!extended) return std::nullopt;
        tools.push_back(kernel::Shape::fromOcc(*extended));
    }
    if (candidate.openingTrimmed)
        for (int face : candidate.openingFaces) {
            const auto extended = ExtendedSide(graph, face, box);
            if (!extended) return std::nullopt;
            tools.push_back(kernel::Shape::fromOcc(*extended));
        }
    const auto taken = LayerPiecesOutside(kernel::Shape::fromOcc(layer.Shape()), tools, body);
    if (!taken) return std::nullopt;

    // A groove's profile closed across its opening lies in the cut; a floor lies under it, and
    // so does a notch's own wall (its profile reaches past the part).
    kernel::Shape start = floor.face;
    if (candidate.profileLoop > 0) {
        // An inner loop bounds the cut, not the face.
        const FaceLoop& loop = floor.loops[static_cast<std::size_t>(candidate.profileLoop)];
        BRepBuilderAPI_MakeFace made(TopoDS::Wire(loop.wire.occ()), Standard_True);
        if (!made.IsDone()) return std::nullopt;
        start = kernel::Shape::fromOcc(made.Face());
    } else if (!candidate.profileCorners.empty() && !candidate.acrossSide) {
        BRepBuilderAPI_MakePolygon polygon;
        for (const kernel::Point& p : candidate.profileCorners) polygon.Add(gp_Pnt(p.x, p.y, p.z));
        polygon.Close();
        if (!polygon.IsDone()) return std::nullopt;
        BRepBuilderAPI_MakeFace corners(polygon.Wire(), Standard_True);
        if (!corners.IsDone()) return std::nullopt;
        start = kernel::Shape::fromOcc(corners.Face());
    }
    // Every face of a piece lies on the floor, the layer's far end, a wall or an open side.
    const auto knownFaces = [&](const TopoDS_Shape& piece, bool& onWall) {
        onWall = false;
        for (TopExp_Explorer faces(piece, TopAbs_FACE); faces.More(); faces.Next()) {
            const auto info = kernel::surfaceInfo(kernel::Shape::fromOcc(faces.Current()));
            if (!info) return false;
            if (info->kind == kernel::SurfaceKind::Plane && Parallel(info->faceNormal, n)) {
                const double along = kernel::dot(info->origin - origin, n);
                if (std::fabs(along) < kDistance ||
                    (!candidate.openingTrimmed && std::fabs(along - candidate.length) < kDistance))
                    continue;
            }
            bool known = false;
            for (const std::vector<int>* list : {&candidate.walls, &candidate.sideFaces, &candidate.openingFaces})
                for (int face : *list) {
                    const bool same = graph.node(face).known && SameSurface(*info, graph.node(face).surface);
                    known = known || same;
                    onWall = onWall || (same && list == &candidate.walls);
                }
            if (!known) return false;
        }
        return true;
    };
    if (candidate.startBeyond) {
        // A groove right across the stock: the sides carried on may part what the cut took off
        // (a stock stepped along the groove's walls); it is every piece that lies on a wall.
        TopTools_ListOfShape pieces;
        for (TopExp_Explorer it(taken->occ(), TopAbs_SOLID); it.More(); it.Next()) {
            bool onWall = false;
            const bool known = knownFaces(it.Current(), onWall);
            if (!onWall) continue;
            if (!known) return std::nullopt;
            pieces.Append(it.Current());
        }
        if (pieces.IsEmpty()) return std::nullopt;
        if (pieces.Extent() == 1) return pieces.First();
        TopTools_ListOfShape first;
        first.Append(pieces.First());
        pieces.RemoveFirst();
        BRepAlgoAPI_Fuse fused;
        fused.SetArguments(first);
        fused.SetTools(pieces);
        fused.SetRunParallel(Standard_False);
        fused.Build();
        if (!fused.IsDone() || fused.HasErrors()) return std::nullopt;
        const auto merged = kernel::unifySameDomain(kernel::Shape::fromOcc(fused.Shape()));
        if (!merged) return std::nullopt;
        TopExp_Explorer solids(merged->occ(), TopAbs_SOLID);
        if (!solids.More()) return std::nullopt;
        const TopoDS_Shape solid = solids.Current();
        solids.Next();
        if (solids.More()) return std::nullopt;
        // The merged pieces keep the body's own surfaces, which the step that fills the groove
        // back then fuses into an invalid solid: the take-off gets geometry of its own.
        BRepBuilderAPI_Copy copy(solid);
        if (!copy.IsDone()) return std::nullopt;
        return copy.Shape();
    }
    const auto inside = kernel::pointInsideFace(start);
    if (!inside) return std::nullopt;
    // Just above a groove's opening: the cone closes in on the groove as it rises.
    const double rise = candidate.profileCorners.empty() && candidate.profileLoop == 0 && !candidate.openingTrimmed
                            ? candidate.length / 2.0
                            : candidate.length * 1e-3;
    const kernel::Point above = inside->point + n * rise;
    for (TopExp_Explorer it(taken->occ(), TopAbs_SOLID); it.More(); it.Next()) {
        BRepClass3d_SolidClassifier classifier(it.Current(), gp_Pnt(above.x, above.y, above.z), kDistance);
        if (classifier.State() != TopAbs_IN) continue;
        bool onWall = false;
        if (!knownFaces(it.Current(), onWall)) return std::nullopt;
        return it.Current();
    }
    return std::nullopt;
}

/// Whether the faces of the fill on the walls' surfaces cover the walls whole: what the cut
/// took off reaches every part of them.
bool CoversWalls(const FaceGraph& graph, const Candidate& candidate, const TopoDS_Shape& fill) {
    double walls = 0.0;
    for (int wall : candidate.walls) {
        if (!graph.node(wall).known) return false;
        walls += graph.node(wall).area;
    }
    double covered = 0.0;
    for (TopExp_Explorer it(fill, TopAbs_FACE); it.More(); it.Next()) {
        const auto info = kernel::surfaceInfo(kernel::Shape::fromOcc(it.Current()));
        if (!info) return false;
        bool onWall = false;
        for (int wall : candidate.walls) onWall = onWall || SameSurface(*info, graph.node(wall).surface);
        if (!onWall) continue;
        GProp_GProps area;
        BRepGProp::SurfaceProperties(it.Current(), area);
        covered += std::fabs(area.Mass());
    }
    return std::fabs(covered - walls) <= 1e-6 * walls;
}

/// An open side of the candidate leans from its direction.
bool HasLeaningSide(const FaceGraph& graph, const Candidate& candidate) {
    return std::any_of(candidate.sideFaces.begin(), candidate.sideFaces.end(),
                       [&](int side) { return IsLeaningSide(graph, side, candidate.direction); });
}

bool BuildPrism(const FaceGraph& graph, const Candidate& candidate, kernel::Shape& solid, bool trial) {
    // A trial's profile is a copy of the body's loop or face: a face made on the body's own
    // edges gives them curves on its plane and may change their tolerances. The feature's own
    // prism shares them, which lets it be put back on the body quickly and cleanly.
    if (candidate.wholeFace) {
        const TopoDS_Shape whole = graph.node(candidate.profileFace).face.occ().Oriented(TopAbs_FORWARD);
        BRepBuilderAPI_Copy copy(whole);
        if (trial && !copy.IsDone()) return false;
        const TopoDS_Face face = TopoDS::Face(trial ? copy.Shape() : whole);
        const kernel::Vector sweep = candidate.direction * candidate.length;
        BRepPrimAPI_MakePrism prism(face, gp_Vec(sweep.x, sweep.y, sweep.z), Standard_True);
        if (!prism.IsDone()) return false;
        solid = kernel::Shape::fromOcc(prism.Shape());
        return true;
    }
    TopoDS_Wire wire;
    if (!candidate.profileCorners.empty()) {
        BRepBuilderAPI_MakePolygon polygon;
        for (const kernel::Point& p : candidate.profileCorners) polygon.Add(gp_Pnt(p.x, p.y, p.z));
        polygon.Close();
        if (!polygon.IsDone()) return false;
        wire = polygon.Wire();
    } else {
        const FaceLoop& loop =
            graph.node(candidate.profileFace).loops[static_cast<std::size_t>(candidate.profileLoop)];
        wire = TopoDS::Wire(loop.wire.occ());
        if (trial) {
            BRepBuilderAPI_Copy copy(wire);
            if (!copy.IsDone()) return false;
            wire = TopoDS::Wire(copy.Shape());
        }
    }
    BRepBuilderAPI_MakeFace make(wire, Standard_True);
    if (!make.IsDone()) return false;
    TopoDS_Face profile = make.Face();
    // An inner loop runs the other way round: the face it gives is the plane outside it.
    if (SignedArea(profile) < 0.0) {
        BRepBuilderAPI_MakeFace reversed(TopoDS::Wire(wire.Reversed()), Standard_True);
        if (!reversed.IsDone()) return false;
        profile = reversed.Face();
        if (SignedArea(profile) <= 0.0) return false;
    }
    if (candidate.draft > 0.0) return BuildDraftedPrism(graph, candidate, kernel::Shape::fromOcc(profile), solid);
    const kernel::Vector sweep = candidate.direction * candidate.length;
    BRepPrimAPI_MakePrism prism(profile, gp_Vec(sweep.x, sweep.y, sweep.z), Standard_True);
    if (!prism.IsDone()) return false;
    TopoDS_Shape shape = prism.Shape();
    // An open side on a curved face keeps the pieces the prism gives it: merged into one,
    // its seam leaves the body's faces on that surface unmergeable once the prism fills it.
    const bool curvedSide = std::any_of(candidate.sideFaces.begin(), candidate.sideFaces.end(),
                                        [&](int side) { return !graph.isPlane(side); });
    if (curvedSide) {
        solid = kernel::Shape::fromOcc(shape);
        return true;
    }
    auto merged = kernel::unifySameDomain(kernel::Shape::fromOcc(shape));
    if (!merged) return false;
    solid = *merged;
    return true;
}

/// The prism, over the candidate's length, of the larger of the faces the fill has on the
/// floor's plane and on the plane at the far end: it holds all of the fill.
bool PrismOfFloor(const FaceGraph& graph, const Candidate& candidate, const TopoDS_Shape& fill, kernel::Shape& solid) {
    const auto merged = kernel::unifySameDomain(kernel::Shape::fromOcc(fill));
    if (!merged) return false;
    const kernel::Point origin = graph.node(candidate.profileFace).surface.origin;
    const kernel::Vector n = candidate.direction.normalized();
    TopoDS_Face caps[2];
    for (TopExp_Explorer it(merged->occ(), TopAbs_FACE); it.More(); it.Next()) {
        const auto info = kernel::surfaceInfo(kernel::Shape::fromOcc(it.Current()));
        if (!info || info->kind != kernel::SurfaceKind::Plane || !Parallel(info->faceNormal, n)) continue;
        const double along = kernel::dot(info->origin - origin, n);
        const int end = std::fabs(along) < kDistance ? 0 : std::fabs(along - candidate.length) < kDistance ? 1 : -1;
        if (end < 0) continue;
        if (!caps[end].IsNull()) return false;
        caps[end] = TopoDS::Face(it.Current());
    }
    if (caps[0].IsNull()) return false;
    const bool far = !caps[1].IsNull() && std::fabs(SignedArea(caps[1])) > std::fabs(SignedArea(caps[0]));
    BRepBuilderAPI_MakeFace make(BRepTools::OuterWire(caps[far ? 1 : 0]), Standard_True);
    if (!make.IsDone()) return false;
    TopoDS_Face profile = make.Face();
    if (SignedArea(profile) < 0.0) profile.Reverse();
    const kernel::Vector sweep = n * (far ? -candidate.length : candidate.length);
    BRepPrimAPI_MakePrism prism(profile, gp_Vec(sweep.x, sweep.y, sweep.z), Standard_True);
    if (!prism.IsDone()) return false;
    solid = kernel::Shape::fromOcc(prism.Shape());
    return true;
}

/// Whether the prism that stands for a cut across sides of the stock reaches into the body:
/// the cut it makes would take off more than the part lost there (a slanted face that is
/// another feature's, not the stock's side).
bool OverhangsMaterial(const FaceGraph& graph, const kernel::Shape& prism) {
    // The body is an argument: the boolean must leave its tolerances as they are.
    BRepAlgoAPI_Common common;
    {
        TopTools_ListOfShape arguments;
        arguments.Append(prism.occ());
        TopTools_ListOfShape tools;
        tools.Append(graph.topology().root().occ());
        common.SetArguments(arguments);
        common.SetTools(tools);
        common.SetNonDestructive(Standard_True);
        common.SetRunParallel(Standard_False);
        common.Build();
    }
    if (!common.IsDone() || common.HasErrors()) return true;
    if (!TopExp_Explorer(common.Shape(), TopAbs_SOLID).More()) return false;
    const auto inside = kernel::volume(kernel::Shape::fromOcc(common.Shape()));
    const auto whole = kernel::volume(prism);
    return !inside || !whole || *inside > 1e-9 * *whole;
}

bool BuildCone(const Candidate& candidate, kernel::Shape& solid) {
    const kernel::Point& c = candidate.startCentre;
    const kernel::Vector& d = candidate.direction;
    if (std::fabs(candidate.startRadius - candidate.endRadius) < kDistance) {
        // A round of one radius all along: the kernel makes no cone of it.
        BRepPrimAPI_MakeCylinder cylinder(gp_Ax2(gp_Pnt(c.x, c.y, c.z), gp_Dir(d.x, d.y, d.z)), candidate.startRadius,
                                          candidate.length);
        cylinder.Build();
        if (!cylinder.IsDone()) return false;
        solid = kernel::Shape::fromOcc(cylinder.Solid());
        return true;
    }
    BRepPrimAPI_MakeCone make(gp_Ax2(gp_Pnt(c.x, c.y, c.z), gp_Dir(d.x, d.y, d.z)), candidate.startRadius,
                              candidate.endRadius, candidate.length);
    make.Build();
    if (!make.IsDone()) return false;
    solid = kernel::Shape::fromOcc(make.Solid());
    return true;
}

}  // namespace

std::optional<kernel::Shape> LayerPiecesOutside(const kernel::Shape& layer, const std::vector<kernel::Shape>& tools,
                                                const kernel::Shape& body) {
    TopTools_ListOfShape arguments;
    arguments.Append(layer.occ());
    TopTools_ListOfShape cutters;
    for (const kernel::Shape& tool : tools) cutters.Append(tool.occ());
    BRepAlgoAPI_Splitter split;
    split.SetArguments(arguments);
    split.SetTools(cutters);
    split.SetRunParallel(Standard_False);
    split.Build();
    if (!split.IsDone() || split.HasErrors()) return std::nullopt;
    // The body is an argument: the boolean must leave its tolerances as they are.
    BRepAlgoAPI_Cut outside;
    TopTools_ListOfShape pieces;
    pieces.Append(split.Shape());
    TopTools_ListOfShape solid;
    solid.Append(body.occ());
    outside.SetArguments(pieces);
    outside.SetTools(solid);
    outside.SetNonDestructive(Standard_True);
    outside.SetRunParallel(Standard_False);
    outside.Build();
    if (!outside.IsDone() || outside.HasErrors()) return std::nullopt;
    return kernel::Shape::fromOcc(outside.Shape());
}

std::optional<kernel::Shape> ExtendedSideSurface(const FaceGraph& graph, int side) {
    Bnd_Box box;
    BRepBndLib::Add(graph.topology().root().occ(), box);
    const auto extended = ExtendedSide(graph, side, box);
    if (!extended) return std::nullopt;
    return kernel::Shape::fromOcc(*extended);
}

std::vector<Candidate> FindCandidates(const FaceGraph& graph) {
    std::vector<Candidate> found;
    std::vector<char> claimed(static_cast<std::size_t>(graph.size()), 0);
    for (int face = 0; face < graph.size(); ++face) {
        if (!graph.isPlane(face)) continue;
        const FaceNode& node = graph.node(face);
        for (int loop = 1; loop < static_cast<int>(node.loops.size()); ++loop) {
            Candidate candidate;
            if (!InnerLoopCandidate(graph, face, loop, claimed, candidate) &&
                !ConeLoopCandidate(graph, face, loop, claimed, candidate) &&
                !CrossedPassageCandidate(graph, face, loop, claimed, candidate))
                continue;
            Claim(claimed, candidate);
            found.push_back(std::move(candidate));
        }
    }
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (!ApexConeCandidate(graph, face, claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }

    // A boss that overhangs the faces it stands on comes before the steps: seen from a wall
    // of it, a piece of those faces beside the wall would be the wall of a thin step.
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (claimed[static_cast<std::size_t>(face)] || !OverhangingBossCandidate(graph, face, claimed, candidate))
            continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }

    // A step or a slot can be seen from its floor or from a wall: the floor with more walls,
    // then the larger one, wins.
    std::vector<Candidate> floors;
    for (int face = 0; face < graph.size(); ++face) {
        if (claimed[static_cast<std::size_t>(face)]) continue;
        Candidate candidate;
        if (FloorCandidate(graph, face, candidate) || SideNotchCandidate(graph, face, claimed, candidate))
            floors.push_back(std::move(candidate));
    }
    std::stable_sort(floors.begin(), floors.end(), [&](const Candidate& a, const Candidate& b) {
        if (a.walls.size() != b.walls.size()) return a.walls.size() > b.walls.size();
        return graph.node(a.profileFace).area > graph.node(b.profileFace).area + kDistance * kDistance;
    });
    for (Candidate& candidate : floors) {
        if (IsClaimed(claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (claimed[static_cast<std::size_t>(face)] || !ThroughNotchCandidate(graph, face, claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (claimed[static_cast<std::size_t>(face)] || !FlatAcrossSideCandidate(graph, face, claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (claimed[static_cast<std::size_t>(face)] || !EdgeRoundCutCandidate(graph, face, claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (claimed[static_cast<std::size_t>(face)] || !GrooveCandidate(graph, face, claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }
    for (int face = 0; face < graph.size(); ++face) {
        Candidate candidate;
        if (!RoundGrooveCandidate(graph, face, claimed, candidate)) continue;
        Claim(claimed, candidate);
        found.push_back(std::move(candidate));
    }
    return found;
}

bool BuildFeatureSolid(const FaceGraph& graph, const Candidate& candidate, FeatureSolid& out) {
    try {
        kernel::Shape solid;
        std::optional<TopoDS_Shape> fill;
        if (!candidate.takenOff.isNull()) {
            // The rule told what the cut took off: the cylinder holds all of it and no material.
            if (!candidate.revolved || !BuildCone(candidate, solid) || OverhangsMaterial(graph, solid)) return false;
            fill = candidate.takenOff.occ();
            const auto filled = kernel::volume(candidate.takenOff);
            if (!filled || !HoldsAll(solid, *fill, *filled)) return false;
        } else if (candidate.acrossSide) {
            // The prism reaches past the part; what the cut took off is its piece inside the
            // side, over the notch's own wall.
            if (!(candidate.revolved ? BuildCone(candidate, solid) : BuildPrism(graph, candidate, solid)) ||
                OverhangsMaterial(graph, solid))
                return false;
            fill = FillAcrossSides(graph, candidate);
            if (!fill) return false;
            const auto filled = kernel::volume(kernel::Shape::fromOcc(*fill));
            if (!filled || !HoldsAll(solid, *fill, *filled)) return false;
            // A groove right across the stock: what the cut took off reaches all of its walls.
            if (candidate.startBeyond && !CoversWalls(graph, candidate, *fill)) return false;
        } else if (candidate.openingTrimmed) {
            // The prism reaches the walls' highest point; what the cut took off stops at the
            // faces it opens through, and takes all of the walls.
            if (!BuildPrism(graph, candidate, solid)) return false;
            fill = FillAcrossSides(graph, candidate);
            if (!fill) return false;
            const auto filled = kernel::volume(kernel::Shape::fromOcc(*fill));
            if (!filled || !HoldsAll(solid, *fill, *filled) || !CoversWalls(graph, candidate, *fill)) return false;
        } else if (!candidate.revolved && HasLeaningSide(graph, candidate)) {
            // The prism of the floor overhangs sides that close in, and falls short of sides
            // that spread out: the feature is the prism of what the cut took off seen from
            // its wider end.
            fill = FillAcrossSides(graph, candidate);
            if (!fill || !PrismOfFloor(graph, candidate, *fill, solid) || OverhangsMaterial(graph, solid)) return false;
        } else if (!(candidate.revolved ? BuildCone(candidate, solid) : BuildPrism(graph, candidate, solid))) {
            return false;
        }
        if (!kernel::checkValidity(solid)) return false;
        const auto volume = kernel::volume(solid);
        if (!volume || !(*volume > 0.0)) return false;

        FeatureSolid built;
        built.solid = solid;
        built.volume = *volume;
        built.fill = solid;
        built.fillVolume = *volume;
        if (fill) {
            built.fill = kernel::Shape::fromOcc(*fill);
            const auto filled = kernel::volume(built.fill);
            if (!kernel::checkValidity(built.fill) || !filled || !(*filled > 0.0) || !(*filled < *volume)) return false;
            built.fillVolume = *filled;
        }
        const kernel::Point origin = candidate.revolved      ? candidate.startCentre
                                     : candidate.startBeyond ? candidate.startPoint
                                                             : graph.node(candidate.profileFace).surface.origin;
        const kernel::Vector d = candidate.direction;
        int startCap = -1;
        int endCap = -1;
        for (const kernel::Shape& face : kernel::Topology(solid).faces()) {
            auto info = kernel::surfaceInfo(face);
            if (!info) return false;
            SolidFace solidFace;
            solidFace.face = face;
            if (info->kind == kernel::SurfaceKind::Plane && Parallel(info->faceNormal, d)) {
                const double along = kernel::dot(info->origin - origin, d);
                const bool start = std::fabs(along) < kDistance;
                const bool end = std::fabs(along - candidate.length) < kDistance;
                if (start == end) return false;
                const bool created = start ? candidate.startCreated : candidate.endCreated;
                const std::vector<int>& models = start ? candidate.startFaces : candidate.endFaces;
                solidFace.created = created;
                solidFace.role = created ? kRoleEndFace : kRoleOpening;
                solidFace.model = models.empty() ? -1 : models.front();
                (start ? startCap : endCap) = static_cast<int>(built.faces.size());
            } else {
                solidFace.role = kRoleOpenSide;
                for (int wall : candidate.walls)
                    if (graph.node(wall).known && SameSurface(*info, graph.node(wall).surface)) {
                        solidFace.created = true;
                        solidFace.role = kRoleWall;
                        solidFace.model = wall;
                        break;
                    }
                if (!solidFace.created)
                    for (int side : candidate.sideFaces)
                        if (SameSurface(*info, graph.node(side).surface)) {
                            solidFace.model = side;
                            break;
                        }
            }
            built.faces.push_back(solidFace);
        }
        // A cone closing in its apex ends in its wall.
        if (endCap < 0 && candidate.revolved && candidate.endRadius == 0.0)
            for (std::size_t k = 0; k < built.faces.size(); ++k)
                if (built.faces[k].role == kRoleWall) endCap = static_cast<int>(k);
        if (startCap < 0 || endCap < 0) return false;
        built.firstEnd = candidate.firstIsEnd ? endCap : startCap;
        built.secondEnd = candidate.firstIsEnd ? startCap : endCap;
        built.centroid1 = CentreOf(built.faces[static_cast<std::size_t>(built.firstEnd)].face.occ());
        built.centroid2 = CentreOf(built.faces[static_cast<std::size_t>(built.secondEnd)].face.occ());
        built.axis = candidate.firstIsEnd ? -d : d;
        built.depth = candidate.length;
        out = std::move(built);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

}  // namespace enginestandin::detail
