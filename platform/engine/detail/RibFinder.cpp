// The rib rules: pairs of planar walls, their supports and ends read from the face graph,
// the widths between the walls, and the proof by removal that yields volume and profile.
#include "platform/engine/detail/RibFinder.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/FaceGraph.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace enginestandin::detail {

namespace {

/// Distances below this count as touching, relative to the part's size (plus an absolute floor).
constexpr double kRelativeTolerance = 1e-6;

// A face met across the border of another, summed up over all the edges the two share. The
// convexity is that of the first shared edge found, and mixed notes that a later one differed, in
// which case FindRibs gives up the pair of walls.
struct Neighbour {
    int face = -1;
    kernel::Convexity convexity = kernel::Convexity::Smooth;
    bool mixed = false;  ///< meets the face along edges of different convexity
};

std::vector<Neighbour> NeighboursOf(const FaceGraph& graph, int face) {
    std::vector<Neighbour> out;
    for (const FaceLoop& loop : graph.node(face).loops)
        for (const LoopEdge& edge : loop.edges) {
            // Skips edges with no face across, and edges where the face meets itself.
            if (edge.across < 0 || edge.across == face) continue;
            auto known = std::find_if(out.begin(), out.end(), [&](const Neighbour& n) { return n.face == edge.across; });
            if (known == out.end()) out.push_back({edge.across, edge.convexity, false});
            else if (known->convexity != edge.convexity) known->mixed = true;
        }
    return out;
}

// The pointer leads into the list, so it holds only while that list lives and is not changed.
const Neighbour* Find(const std::vector<Neighbour>& list, int face) {
    for (const Neighbour& n : list)
        if (n.face == face) return &n;
    return nullptr;
}

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// A vertex whose point can't be read is left out, so the result may be shorter than the face's
// vertex list, or empty.
std::vector<kernel::Point> VerticesOf(const FaceGraph& graph, int face) {
    std::vector<kernel::Point> points;
    for (const kernel::Shape& vertex : graph.topology().verticesOfFace(graph.node(face).face))
        if (auto p = kernel::vertexPoint(vertex)) points.push_back(*p);
    return points;
}

// Falls back to a default point when no inside point is found; callers can't tell the two apart.
kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

// The normal must have unit length, or the point would not land on the plane.
kernel::Point ProjectOnPlane(const kernel::Point& p, const kernel::Point& origin, const kernel::Vector& normal) {
    return p - normal * kernel::dot(p - origin, normal);
}

// Projects the points on the direction and returns the spread, so the choice of zero point cancels
// out. It is a true length only for a unit direction. No points give 0.
double Extent(const std::vector<kernel::Point>& points, const kernel::Vector& direction) {
    double low = std::numeric_limits<double>::max();
    double high = -std::numeric_limits<double>::max();
    for (const kernel::Point& p : points) {
        const double along = kernel::dot(p - kernel::Point{}, direction);
        low = std::min(low, along);
        high = std::max(high, along);
    }
    return points.empty() ? 0.0 : high - low;
}

/// The wall's unit vector along which it stands out of its support, in the wall's plane.
kernel::Vector HeightDirection(const kernel::Vector& wallNormal, const kernel::Vector& supportNormal,
                               const kernel::SurfaceInfo& wall) {
    // Removes from the support's normal its part across the wall. Nothing remains when the support
    // is parallel to the wall or when FindRibs passes a zero vector for want of a planar support;
    // the wall's reference direction then supplies a vector in its plane.
    kernel::Vector v = (supportNormal - wallNormal * kernel::dot(supportNormal, wallNormal)).normalized();
    if (v.length() == 0.0) v = kernel::cross(wallNormal, wall.refDirection).normalized();
    return v;
}

// A part with a diagonal of 99 gets 1e-6 * (1 + 99) = 1e-4. Without a bounding box the floor of
// 1e-6 remains.
double ToleranceFor(const kernel::Shape& solid) {
    auto box = kernel::boundingBox(solid);
    return kRelativeTolerance * (1.0 + (box ? box->diagonal() : 0.0));
}

/// Whether p lies on the surface of the face: on its plane, or on the face itself.
bool OnSurfaceOf(const kernel::Shape& face, const kernel::Point& p, double tolerance) {
    kernel::Point origin;
    kernel::Vector normal;
    // For a planar face the whole unbounded plane counts, so a point beyond the face's border
    // still passes. Other faces are measured by the distance to the face itself.
    if (PlaneOfFace(face, origin, normal)) return std::fabs(kernel::dot(p - origin, normal)) < tolerance;
    auto near = kernel::closestPointOnFace(face, p);
    return near && near->distance < tolerance;
}

}  // namespace

// Tries two ways in turn. If walls and supports are all planar, the solid is split by their planes
// and the part holding the rib is cut away; if that does not work out, the rib's faces are removed
// instead. Exactly two walls are required.
std::optional<Edit> TakeRibOff(const kernel::Shape& solid, const RibShape& rib) {
    if (solid.isNull() || rib.shell.size() != 2) return std::nullopt;
    const double tolerance = ToleranceFor(solid);
    std::vector<HalfSpace> planes;
    bool planar = true;
    for (const kernel::Shape& wall : rib.shell) {
        HalfSpace plane;
        // Once one face turns out not to be planar, the rest are no longer read and their entries
        // keep default values. That does no harm, as planes is used only while planar holds.
        planar = planar && PlaneOfFace(wall, plane.origin, plane.normal);
        planes.push_back(plane);
    }
    for (const kernel::Shape& support : rib.support) {
        HalfSpace plane;
        planar = planar && PlaneOfFace(support, plane.origin, plane.normal);
        // The rib lies behind its walls but in front of its supports, so the supports' normals are
        // reversed to put it behind every plane.
        plane.normal = -plane.normal;
        planes.push_back(plane);
    }
    if (planar) {
        // A point in the middle of the first wall tells the rib's part from others that the same
        // planes enclose.
        const kernel::Point onWall = InsidePoint(rib.shell.front());
        for (const kernel::Shape& part : PartsBehindPlanes(solid, planes)) {
            auto where = kernel::classifyPointInSolid(part, onWall, tolerance);
            if (!where || *where != kernel::PointState::OnBoundary) continue;
            // Only the rib's own faces and those it stands on bound it: nothing else is taken.
            bool bounded = true;
            for (const kernel::Shape& face : kernel::Topology(part).faces()) {
                const kernel::Point p = InsidePoint(face);
                bool known = false;
                for (const auto* list : {&rib.shell, &rib.ends, &rib.other, &rib.support})
                    for (const kernel::Shape& own : *list) known = known || OnSurfaceOf(own, p, tolerance);
                // One face of the part that lies on none of the rib's surfaces shows that the
                // planes took in something else.
                bounded = bounded && known;
            }
            // The part with the wall has been found, so no other is tried; control drops to the
            // removal of faces below, as it does when CutAway fails.
            if (!bounded) break;
            if (auto edit = CutAway(solid, part, true)) return edit;
            break;
        }
    }
    return RemoveFaces(solid, rib.removed());
}

// The walls, the ends that belong to the rib alone, and the other faces. Shared ends stay because
// they also bound material outside the rib, and supports are not listed since the body keeps them.
std::vector<kernel::Shape> RibShape::removed() const {
    std::vector<kernel::Shape> faces = shell;
    for (const kernel::Shape& end : ends)
        if (std::find(shared.begin(), shared.end(), end) == shared.end()) faces.push_back(end);
    faces.insert(faces.end(), other.begin(), other.end());
    return faces;
}

// Follows the line through p along direction to each plane and takes the difference of the two
// parameters, a distance if direction is a unit vector. For planes x = 0 and x = 4, p at x = 1 and
// direction +x, the parameters are -1 and 3, so the width is 4.
double WidthAcross(const kernel::Point& p, const kernel::Vector& direction, const kernel::Point& originA,
                   const kernel::Vector& normalA, const kernel::Point& originB, const kernel::Vector& normalB) {
    const double da = kernel::dot(direction, normalA);
    const double db = kernel::dot(direction, normalB);
    // A line parallel to either plane does not cross it, and 0 is returned in place of a division
    // by nearly nothing.
    if (std::fabs(da) < 1e-12 || std::fabs(db) < 1e-12) return 0.0;
    const double sa = kernel::dot(originA - p, normalA) / da;
    const double sb = kernel::dot(originB - p, normalB) / db;
    return std::fabs(sa - sb);
}

// Returns the section only if it is a single face. No face, several faces, a zero normal or a
// failed operation all give a null shape.
kernel::Shape SectionInPlane(const kernel::Shape& solid, const kernel::Point& origin, const kernel::Vector& normal) {
    const kernel::Vector n = normal.normalized();
    if (solid.isNull() || n.length() == 0.0) return {};
    try {
        auto box = kernel::boundingBox(solid);
        if (!box || box->empty) return {};
        // Half the side of the cutting square, large enough to cover the solid even when origin
        // lies far from its centre: a diagonal of 10 and a distance of 5 give 2 * 15 + 1 = 31.
        const double size = 2.0 * (box->diagonal() + kernel::distance(box->centre(), origin)) + 1.0;
        const gp_Pln plane(gp_Pnt(origin.x, origin.y, origin.z), gp_Dir(n.x, n.y, n.z));
        BRepBuilderAPI_MakeFace face(plane, -size, size, -size, size);
        if (!face.IsDone()) return {};
        BRepAlgoAPI_Common common(solid.occ(), face.Face());
        if (!common.IsDone() || common.HasErrors()) return {};
        TopExp_Explorer it(common.Shape(), TopAbs_FACE);
        if (!it.More()) return {};
        const TopoDS_Shape section = it.Current();
        // Looks for a second face, which would make the section ambiguous.
        it.Next();
        return it.More() ? kernel::Shape() : kernel::Shape::fromOcc(section);
    } catch (const Standard_Failure&) {
        return {};
    }
}

// Tries pairs of planar faces, with the cheap tests on direction and position before those on
// neighbours, draft and width, and the costly proof by removal last. A face serves as a wall of
// one rib at most. With first set the search ends at the first rib accepted; without prove the
// ribs carry no solid, section or open edges.
std::vector<FoundRib> FindRibs(const kernel::Shape& solid, const FRRibControls& controls,
                               const std::function<bool(const RibShape&)>& wanted, bool first, bool prove) {
    std::vector<FoundRib> ribs;
    if (solid.isNull()) return ribs;
    const FaceGraph graph(solid);
    const double tolerance = ToleranceFor(solid);
    const double maxDraft = std::max(0.0, controls.GetMaxAllowedDraftAngle());
    std::vector<int> taken;
    std::vector<kernel::Point> inside;
    // One entry for each face keeps the list indexable by face number. The entries of curved faces
    // are placeholders, which the loops below do not read because they skip such faces.
    for (int f = 0; f < graph.size(); ++f)
        inside.push_back(graph.isPlane(f) ? InsidePoint(graph.node(f).face) : kernel::Point{});

    for (int a = 0; a < graph.size(); ++a) {
        if (!graph.isPlane(a) || Has(taken, a)) continue;
        const kernel::Vector na = graph.planeNormal(a);
        const kernel::Point oa = graph.node(a).surface.origin;
        const std::vector<Neighbour> aroundA = NeighboursOf(graph, a);
        // Starting after a means each pair is tried once. Walls that share an edge are not a pair.
        for (int b = a + 1; b < graph.size(); ++b) {
            if (!graph.isPlane(b) || Has(taken, b) || Find(aroundA, b) != nullptr) continue;
            const kernel::Vector nb = graph.planeNormal(b);
            // The normals are unit vectors pointing out of the material, so two parallel walls of
            // a rib give -1.
            const double facing = kernel::dot(na, nb);
            // Walls drafted by up to maxDraft each lean together by up to twice that.
            if (facing > -std::cos(2.0 * maxDraft) + 1e-12) continue;
            const kernel::Point ob = graph.node(b).surface.origin;
            const kernel::Point& ca = inside[static_cast<std::size_t>(a)];
            const kernel::Point& cb = inside[static_cast<std::size_t>(b)];
            // Material between: each wall lies behind the other.
            if (!(kernel::dot(cb - oa, na) < -tolerance) || !(kernel::dot(ca - ob, nb) < -tolerance)) continue;
            // The walls face each other: one's middle seen across falls on the other.
            const auto across = kernel::classifyPointOnFace(graph.node(a).face, ProjectOnPlane(cb, oa, na), tolerance);
            const auto back = kernel::classifyPointOnFace(graph.node(b).face, ProjectOnPlane(ca, ob, nb), tolerance);
            // One hit is enough, so a short wall facing part of a long one still passes. The pair
            // is dropped only when neither middle falls on the other wall.
            if ((!across || *across == kernel::PointState::Outside) && (!back || *back == kernel::PointState::Outside))
                continue;

            // It stands on what either wall meets along a concave edge (a rib from wall to wall
            // parts the floor in two), and ends where both walls meet a face along convex edges.
            const std::vector<Neighbour> aroundB = NeighboursOf(graph, b);
            std::vector<int> supports, ends, others;
            bool mixed = false;
            bool standsA = false;
            bool standsB = false;
            for (const auto* around : {&aroundA, &aroundB})
                for (const Neighbour& n : *around) {
                    const bool wallA = around == &aroundA;
                    // The same face as seen from the other wall, or null if that wall does not
                    // touch it.
                    const Neighbour* m = Find(wallA ? aroundB : aroundA, n.face);
                    if (n.mixed || (m != nullptr && m->mixed)) {
                        mixed = true;
                    } else if (n.convexity == kernel::Convexity::Concave && (m == nullptr || m->convexity == n.convexity)) {
                        (wallA ? standsA : standsB) = true;
                        // A face that both walls meet comes up twice in this loop, hence the check
                        // before adding it.
                        if (!Has(supports, n.face)) supports.push_back(n.face);
                    } else if (n.convexity == kernel::Convexity::Convex && m != nullptr &&
                               m->convexity == kernel::Convexity::Convex) {
                        if (!Has(ends, n.face)) ends.push_back(n.face);
                    } else if (!Has(others, n.face)) {
                        // What is left over: faces met by smooth edges, convex ones that touch a
                        // single wall, and those concave to one wall but convex to the other.
                        others.push_back(n.face);
                    }
                }
            // Each wall must stand on something, though not necessarily on the same face, and
            // there must be at least one end.
            if (mixed || !standsA || !standsB || ends.empty()) continue;
            if (!controls.GetConsiderEndFacesWithInternalLoops()) {
                bool holed = false;
                // More than one loop means the end face has a hole or an inner outline in it.
                for (int end : ends) holed = holed || graph.node(end).loops.size() > 1;
                if (holed) continue;
            }

            // The support the rib stands out of: the largest planar one.
            int base = -1;
            // Stays -1 when all supports are curved; draft and height direction then come from the
            // walls alone.
            for (int s : supports)
                if (graph.isPlane(s) && (base < 0 || graph.node(s).area > graph.node(base).area)) base = s;
            double draftA = 0.0;
            double draftB = 0.0;
            if (base >= 0) {
                const kernel::Vector ns = graph.planeNormal(base);
                // A wall square to the support has a normal at right angles to the support's, so
                // the dot product and the draft are 0; a dot product of 0.0872 gives about 5
                // degrees, held in radians. The cap at 1 keeps rounding from pushing asin out of
                // its range.
                draftA = std::asin(std::min(1.0, std::fabs(kernel::dot(na, ns))));
                draftB = std::asin(std::min(1.0, std::fabs(kernel::dot(nb, ns))));
            } else {
                // Without a planar support the angle between the walls is split evenly: walls
                // leaning together by 10 degrees count as 5 each, so such a pair passes the
                // symmetry test.
                draftA = draftB = 0.5 * std::acos(std::max(-1.0, std::min(1.0, -facing)));
            }
            const double draft = 0.5 * (draftA + draftB);
            if (draft > maxDraft + 1e-9) continue;
            if (std::fabs(draftA - draftB) > 1e-7 && !controls.GetAllowAsymmetricSides()) continue;

            // The plane midway between the walls, and the widths across it.
            const bool parallel = 1.0 + facing < 1e-12;
            kernel::Vector mid = parallel ? na : (na - nb).normalized();
            kernel::Point midPoint;
            if (parallel) {
                // Moves from wall a into the material by half the distance. With a at x = 4,
                // facing +x, and b at x = 0 the step is 2 and the mid-plane lies at x = 2.
                midPoint = ca - na * (0.5 * kernel::dot(oa - ob, na));
            } else {
                const kernel::Point c = ca + (cb - ca) * 0.5;
                // The difference between the signed distances to the two walls, which is 0 on the
                // bisecting plane. Along mid it changes by the length of na - nb for each unit, so
                // dividing by that length gives the step that makes it vanish.
                const double f = kernel::dot(c - oa, na) - kernel::dot(c - ob, nb);
                midPoint = c - mid * (f / (na - nb).length());
            }
            double smallest = std::numeric_limits<double>::max();
            double largest = 0.0;
            std::vector<kernel::Point> wallPoints = VerticesOf(graph, a);
            for (const kernel::Point& p : VerticesOf(graph, b)) wallPoints.push_back(p);
            // Both walls are planes, so the width varies linearly over the mid-plane and, for
            // walls with straight borders, its extremes lie at their corners.
            for (const kernel::Point& p : wallPoints) {
                const double width = WidthAcross(ProjectOnPlane(p, midPoint, mid), mid, oa, na, ob, nb);
                smallest = std::min(smallest, width);
                largest = std::max(largest, width);
            }
            // Walls without readable vertices leave largest at 0 and are refused here as well.
            if (!(largest > tolerance) || largest > controls.GetMaxAllowedRibThickness()) continue;
            // Thin: the rib is thinner than its wall is high and long.
            const kernel::Vector height =
                HeightDirection(na, base >= 0 ? graph.planeNormal(base) : kernel::Vector{}, graph.node(a).surface);
            const kernel::Vector length = kernel::cross(na, height).normalized();
            const std::vector<kernel::Point> pointsA = VerticesOf(graph, a);
            // Both extents are measured on wall a alone, and equality fails: a rib 3 thick on a
            // wall 10 high and 3 long is refused.
            if (!(largest < Extent(pointsA, height)) || !(largest < Extent(pointsA, length))) continue;

            FoundRib rib;
            rib.faces.source = solid;
            rib.faces.shell = {graph.node(a).face, graph.node(b).face};
            for (int s : supports) rib.faces.support.push_back(graph.node(s).face);
            for (int e : ends) rib.faces.ends.push_back(graph.node(e).face);
            for (int o : others) rib.faces.other.push_back(graph.node(o).face);
            for (int e : ends) {
                // An end that touches a face outside this rib's own lists runs on past the rib,
                // for example along a body whose side is flush with it. Marking it as shared keeps
                // it out of RibShape::removed.
                bool runsOn = false;
                for (const Neighbour& n : NeighboursOf(graph, e))
                    runsOn = runsOn || !(n.face == a || n.face == b || Has(ends, n.face) || Has(supports, n.face) ||
                                         Has(others, n.face));
                if (runsOn) rib.faces.shared.push_back(graph.node(e).face);
            }
            rib.smallest = smallest;
            rib.largest = largest;
            // On a drafted rib the two widths differ, and the control decides which of them is
            // reported as the thickness.
            rib.thickness = controls.GetComputeMaxThicknessFlag() ? largest : smallest;
            rib.draftAngle = draft;
            rib.midPoint = midPoint;
            rib.midNormal = mid;

            // Asked before the proof to spare its cost. Refused walls are not entered in taken, so
            // they may still form a rib with another face.
            if (wanted && !wanted(rib.faces)) continue;
            if (prove) {
                // The piece taken off becomes the rib's solid, and its cut with the mid-plane the
                // section. If the removal fails, the rib is dropped only when suppressible ones
                // alone are wanted; otherwise it is kept without solid and section.
                if (auto removal = TakeRibOff(solid, rib.faces)) {
                    rib.solid = removal->piece;
                    rib.faces.proof = std::make_shared<const Edit>(*removal);
                    rib.section = SectionInPlane(rib.solid, midPoint, mid);
                } else if (controls.GetSuppressibleOnly()) {
                    continue;
                }
            }
            if (!rib.section.isNull()) {
                const kernel::Topology section(rib.section);
                for (const kernel::Shape& edge : section.edges()) {
                    auto range = kernel::edgeParameterRange(edge);
                    if (!range) continue;
                    // The middle of the edge stands for the whole edge when deciding whether it
                    // lies on a support.
                    auto middle = kernel::evaluateEdge(edge, range->middle());
                    if (!middle) continue;
                    bool onSupport = false;
                    for (const kernel::Shape& s : rib.faces.support)
                        onSupport = onSupport || OnSurfaceOf(s, middle->point, tolerance);
                    if (onSupport) continue;
                    RibOpenEdge open;
                    open.edge = edge;
                    const std::vector<kernel::Shape> ends = section.verticesOfEdge(edge);
                    // Start, middle and end of the edge. A closed edge with a single vertex has no
                    // two ends, so all three stay at the middle and give equal widths.
                    kernel::Point at[3] = {middle->point, middle->point, middle->point};
                    if (ends.size() == 2) {
                        if (auto p = kernel::vertexPoint(ends[0])) at[0] = *p;
                        if (auto p = kernel::vertexPoint(ends[1])) at[2] = *p;
                    }
                    for (int k = 0; k < 3; ++k) open.widths[k] = WidthAcross(at[k], mid, oa, na, ob, nb);
                    rib.open.push_back(open);
                }
            }
            taken.push_back(a);
            taken.push_back(b);
            ribs.push_back(std::move(rib));
            if (first) return ribs;
            // Wall a now has its partner, so the search goes on with the next a.
            break;
        }
    }
    return ribs;
}

}  // namespace enginestandin::detail
