// The revolve rules: common axes, coaxial chains, and the angle and half-section of a revolve,
// the half-section cut by a half-plane through the axis.
#include "platform/engine/detail/RevolveRecogniser.h"

#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace enginestandin::detail {

namespace {

// Reads faces of a solid's B-rep to learn which axis they share, which neighbouring faces belong
// with them, and what planar profile turned through what angle gives the feature. The local
// helpers take an axis from a surface or from its bounding circles, and CommonAxis reduces these
// to one line. RevolvesAbout and FlatAbout then test single faces against that line, and both
// ChainOfSeeds, which walks the adjacency, and FindRevolve, which cuts the faces with a
// half-plane, rest on them. Nothing is kept between calls. An empty result stands for failure, and
// the two larger searches also turn a Standard_Failure into one.
constexpr double kPi = 3.14159265358979323846;
/// Lines closer than this (and directions within this angle) are one axis.
constexpr double kAxisTolerance = 1e-6;
/// Points closer than this are one point.
constexpr double kPointTolerance = 1e-7;

gp_Pnt Occ(const kernel::Point& p) { return gp_Pnt(p.x, p.y, p.z); }
gp_Vec Occ(const kernel::Vector& v) { return gp_Vec(v.x, v.y, v.z); }
kernel::Point Point(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
kernel::Vector Vec(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }

/// The direction with its largest component positive, so that one axis has one direction.
gp_Vec Canonical(gp_Vec v) {
    v.Normalize();
    // Equal components go to X first and then to Y, so (-1, 1, 0) is judged by its X, which is
    // negative, and comes back as (1, -1, 0) scaled to unit length. The opposite vector gives the
    // same answer.
    const double ax = std::fabs(v.X()), ay = std::fabs(v.Y()), az = std::fabs(v.Z());
    const double dominant = ax >= ay && ax >= az ? v.X() : ay >= az ? v.Y() : v.Z();
    return dominant < 0.0 ? -v : v;
}

// The cross product's length is the distance only because axis.direction has unit length; a longer
// vector would scale the result.
double DistanceToLine(const gp_Pnt& p, const RevolveAxis& axis) {
    const gp_Vec d = Occ(axis.direction);
    const gp_Vec v(Occ(axis.point), p);
    return v.Crossed(d).Magnitude();
}

// The cross product measures the sine of the angle between the lines, so opposite directions count
// as the same axis. A zero direction is refused before it could be normalised.
bool SameLine(const RevolveAxis& a, const gp_Pnt& point, const gp_Vec& direction) {
    const gp_Vec d = Occ(a.direction);
    if (direction.Magnitude() <= 0.0 || d.Crossed(direction.Normalized()).Magnitude() > kAxisTolerance) return false;
    return DistanceToLine(point, a) <= kAxisTolerance;
}

/// The line a face revolves about, and the centre of a sphere.
struct FaceAxis {
    // False for a sphere: only the point counts then, and the direction stays a zero vector.
    bool line = false;
    gp_Pnt point;
    gp_Vec direction;
};

// The flag matters only for general surfaces of revolution. Cylinders, cones, tori and spheres
// answer either way, while planes and other kinds have no axis here.
std::optional<FaceAxis> AxisOfFace(const kernel::Shape& face, bool withRevolution) {
    auto info = kernel::surfaceInfo(face);
    if (!info) return std::nullopt;
    switch (info->kind) {
        case kernel::SurfaceKind::Cylinder:
        case kernel::SurfaceKind::Cone:
        case kernel::SurfaceKind::Torus: return FaceAxis{true, Occ(info->origin), Occ(info->axis)};
        case kernel::SurfaceKind::Revolution:
            if (withRevolution) return FaceAxis{true, Occ(info->origin), Occ(info->axis)};
            return std::nullopt;
        case kernel::SurfaceKind::Sphere: return FaceAxis{false, Occ(info->origin), gp_Vec()};
        default: return std::nullopt;
    }
}

/// The circles among the face's edges: their centres and normals.
std::vector<FaceAxis> CirclesOfFace(const kernel::Shape& face) {
    std::vector<FaceAxis> circles;
    // Whether the circle is closed is not asked, so an arc gives its centre and normal just as a
    // full circle does.
    for (const kernel::Shape& edge : kernel::Topology(face).edges()) {
        auto info = kernel::curveInfo(edge);
        if (info && info->kind == kernel::CurveKind::Circle)
            circles.push_back({true, Occ(info->origin), Occ(info->direction)});
    }
    return circles;
}

/// Sample points of the face's edges.
std::vector<gp_Pnt> EdgeSamples(const kernel::Shape& face, int perEdge) {
    std::vector<gp_Pnt> points;
    for (TopExp_Explorer it(face.occ(), TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        // A degenerated edge, such as the pole of a sphere, has no 3D curve to evaluate.
        if (BRep_Tool::Degenerated(edge)) continue;
        const BRepAdaptor_Curve curve(edge);
        // Both ends are included, so perEdge = 32 gives 33 points on each edge.
        for (int k = 0; k <= perEdge; ++k)
            points.push_back(curve.Value(curve.FirstParameter() +
                                         (curve.LastParameter() - curve.FirstParameter()) * k / perEdge));
    }
    return points;
}

// A seam is an edge the face borders on twice, once from each side, so it turns up in two of the
// face's coedges.
bool HasSeam(const kernel::Shape& face) {
    const kernel::Topology topology(face);
    for (const kernel::Shape& edge : topology.edges()) {
        int uses = 0;
        for (const kernel::Coedge& coedge : topology.coedgesOfFace(face)) uses += coedge.edge.isSame(edge) ? 1 : 0;
        if (uses > 1) return true;
    }
    return false;
}

bool HasClosedCircle(const kernel::Shape& face) {
    for (const kernel::Shape& edge : kernel::Topology(face).edges()) {
        auto info = kernel::curveInfo(edge);
        if (info && info->kind == kernel::CurveKind::Circle && info->closed) return true;
    }
    return false;
}

/// Angles about the axis in the frame (e, f), f = axis x e.
struct Frame {
    gp_Pnt origin;
    gp_Vec axis;
    gp_Vec e;
    gp_Vec f;
    // The result lies between -pi and pi. On the axis an angle has no meaning, so callers filter
    // such points out by Radius first.
    double Angle(const gp_Pnt& p) const {
        const gp_Vec v(origin, p);
        return std::atan2(v.Dot(f), v.Dot(e));
    }
    // Takes away the part of the vector that runs along the axis, which needs a unit axis; what
    // remains is the distance from it.
    double Radius(const gp_Pnt& p) const {
        const gp_Vec v(origin, p);
        return (v - axis * v.Dot(axis)).Magnitude();
    }
    double Along(const gp_Pnt& p) const { return gp_Vec(origin, p).Dot(axis); }
    // The reverse of Angle: for a point off the axis, Radial(Angle(p)) is the unit vector from the
    // axis towards p.
    gp_Vec Radial(double angle) const { return e * std::cos(angle) + f * std::sin(angle); }
};

Frame FrameOf(const RevolveAxis& axis) {
    Frame frame;
    frame.origin = Occ(axis.point);
    frame.axis = Occ(axis.direction).Normalized();
    // The trial vector must not be nearly parallel to the axis, or the projection below would
    // leave almost nothing to normalise. For the axis (1, 0, 0) the trial is Y, giving e = (0, 1,
    // 0) and f = (0, 0, 1).
    gp_Vec trial = std::fabs(frame.axis.X()) < 0.9 ? gp_Vec(1, 0, 0) : gp_Vec(0, 1, 0);
    frame.e = (trial - frame.axis * trial.Dot(frame.axis)).Normalized();
    frame.f = frame.axis.Crossed(frame.e);
    return frame;
}

/// The largest gap between the angles (sorted, about the circle): its start and its size.
std::pair<double, double> LargestGap(std::vector<double> angles) {
    std::sort(angles.begin(), angles.end());
    // The list must not be empty. The search starts with the gap that wraps from the last angle to
    // the first: for 0, 1 and 2 that is 0 + 6.283 - 2 = 4.283, starting at 2, and it wins over the
    // two gaps of 1. A single angle gives a gap of the whole circle.
    double bestStart = angles.back();
    double bestGap = angles.front() + 2.0 * kPi - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const double gap = angles[i] - angles[i - 1];
        if (gap > bestGap) {
            bestGap = gap;
            bestStart = angles[i - 1];
        }
    }
    return {bestStart, bestGap};
}

/// The faces of solid that meet the point (on their boundary), the given ones left out.
std::vector<kernel::Shape> FacesAt(const kernel::Topology& topology, const gp_Pnt& point,
                                   const std::vector<kernel::Shape>& leaveOut) {
    std::vector<kernel::Shape> found;
    for (const kernel::Shape& face : topology.faces()) {
        if (std::find(leaveOut.begin(), leaveOut.end(), face) != leaveOut.end()) continue;
        // A point within the face counts as well as one on its border. A classification that fails
        // counts as not meeting the face.
        auto state = kernel::classifyPointOnFace(face, Point(point), 1e-6);
        if (state && *state != kernel::PointState::Outside) found.push_back(face);
    }
    return found;
}

}  // namespace

// The first line found is the candidate, and the other lines and the sphere centres must agree
// with it within kAxisTolerance. One face that disagrees voids the result; there is no majority
// vote.
std::optional<RevolveAxis> CommonAxis(const std::vector<kernel::Shape>& faces, bool fromEdges) {
    std::vector<FaceAxis> lines;
    std::vector<gp_Pnt> centres;
    for (const kernel::Shape& face : faces) {
        auto axis = AxisOfFace(face, fromEdges);
        // A sphere fixes a point but no direction, so it can only confirm an axis. Circles are
        // consulted just for faces whose surface gives no axis of its own.
        if (axis && axis->line) lines.push_back(*axis);
        else if (axis) centres.push_back(axis->point);
        else if (fromEdges)
            for (const FaceAxis& circle : CirclesOfFace(face)) lines.push_back(circle);
    }
    // Spheres alone end here, since any line through a centre would do.
    if (lines.empty()) return std::nullopt;
    RevolveAxis axis{Point(lines.front().point), Vec(Canonical(lines.front().direction))};
    for (const FaceAxis& line : lines)
        if (!SameLine(axis, line.point, line.direction)) return std::nullopt;
    for (const gp_Pnt& centre : centres)
        if (DistanceToLine(centre, axis) > kAxisTolerance) return std::nullopt;
    return axis;
}

// A sphere revolves about any line through its centre, so the distance of the centre from the axis
// decides. General surfaces of revolution are accepted here whichever way the axis was found.
bool RevolvesAbout(const kernel::Shape& face, const RevolveAxis& axis) {
    auto own = AxisOfFace(face, true);
    if (!own) return false;
    return own->line ? SameLine(axis, own->point, own->direction) : DistanceToLine(own->point, axis) <= kAxisTolerance;
}

bool FlatAbout(const kernel::Shape& face, const RevolveAxis& axis, const kernel::Shape&) {
    auto info = kernel::surfaceInfo(face);
    if (!info || info->kind != kernel::SurfaceKind::Plane) return false;
    // Scaling the tolerance by the normal's length makes this a test of the angle alone.
    if (Occ(info->axis).Crossed(Occ(axis.direction)).Magnitude() > kAxisTolerance * Occ(info->axis).Magnitude())
        return false;
    bool any = false;
    for (const kernel::Shape& edge : kernel::Topology(face).edges()) {
        auto curve = kernel::curveInfo(edge);
        // One edge of another kind is enough to refuse the face, so a half disc with its straight
        // edge is not flat in this sense.
        if (!curve || curve->kind != kernel::CurveKind::Circle) return false;
        if (!SameLine(axis, Occ(curve->origin), Occ(curve->direction))) return false;
        any = true;
    }
    // A face without edges has proved nothing and is refused.
    return any;
}

std::optional<RevolvedChain> ChainOfSeeds(const kernel::Shape& solid, const std::vector<kernel::Shape>& seeds,
                                          const std::vector<kernel::Shape>& stops) {
    try {
        // The surfaces' own axes are tried first. Seeds that are only planes bounded by circles,
        // or general surfaces of revolution, give an axis on the second try.
        auto axis = CommonAxis(seeds, false);
        if (!axis) axis = CommonAxis(seeds, true);
        if (!axis) return std::nullopt;
        const kernel::Topology topology(solid);
        RevolvedChain chain;
        chain.axis = *axis;
        // Faces are marked before they are sorted, so a face reached from several neighbours lands
        // in one list, once.
        std::unordered_set<kernel::Shape> seen;
        std::vector<kernel::Shape> queue;
        for (const kernel::Shape& seed : seeds) {
            // Seeds that are not in the solid, or are given twice, are skipped. A seed that
            // neither revolves nor is flat is dropped too, and being marked already it does not
            // come back as an end. The stops are not consulted for seeds.
            if (topology.indexOf(seed) < 0 || !seen.insert(seed).second) continue;
            if (RevolvesAbout(seed, *axis)) chain.revolved.push_back(seed);
            else if (FlatAbout(seed, *axis, solid)) chain.flats.push_back(seed);
            else continue;
            queue.push_back(seed);
        }
        // Flats alone make no chain, even if their circles gave an axis.
        if (chain.revolved.empty()) return std::nullopt;
        while (!queue.empty()) {
            // Taking from the back walks the faces depth first. This affects the order within the
            // lists, not which faces are reached.
            const kernel::Shape face = queue.back();
            queue.pop_back();
            for (const kernel::Shape& next : topology.adjacentFaces(face)) {
                if (!seen.insert(next).second) continue;
                const bool stopped = std::find(stops.begin(), stops.end(), next) != stops.end();
                if (!stopped && RevolvesAbout(next, *axis)) {
                    chain.revolved.push_back(next);
                    queue.push_back(next);
                } else if (!stopped && FlatAbout(next, *axis, solid)) {
                    chain.flats.push_back(next);
                    queue.push_back(next);
                } else {
                    // Ends are recorded but not queued, so the walk does not go past them. A stop
                    // lands here even if it revolves about the axis.
                    chain.ends.push_back(next);
                }
            }
        }
        return chain;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

std::optional<RevolveFound> FindRevolve(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                        bool axisFromEdges) {
    try {
        // Without axisFromEdges, faces that give no axis are left out quietly. With it all faces
        // are kept, and one that neither revolves nor is flat about the axis makes the search fail
        // below.
        std::vector<kernel::Shape> revolved;
        for (const kernel::Shape& face : faces)
            if (AxisOfFace(face, axisFromEdges) || axisFromEdges) revolved.push_back(face);
        if (revolved.empty()) return std::nullopt;
        auto axis = CommonAxis(revolved, axisFromEdges);
        if (!axis) return std::nullopt;
        for (const kernel::Shape& face : revolved)
            if (!RevolvesAbout(face, *axis) && !(axisFromEdges && FlatAbout(face, *axis, solid))) return std::nullopt;

        // The feature's faces: the revolved ones and the flats between and after them.
        const kernel::Topology topology(solid);
        std::vector<kernel::Shape> feature = revolved;
        // The loop runs over revolved while feature grows, so appending does not disturb the
        // iteration, and flats are added only one step away from a revolved face.
        for (const kernel::Shape& face : revolved) {
            if (topology.indexOf(face) < 0) return std::nullopt;
            for (const kernel::Shape& next : topology.adjacentFaces(face))
                if (std::find(feature.begin(), feature.end(), next) == feature.end() && FlatAbout(next, *axis, solid))
                    feature.push_back(next);
        }

        // How far round the axis the faces reach.
        const Frame frame = FrameOf(*axis);
        // Decides both how the cutting angle is chosen and whether the profile is turned back at
        // the end.
        bool full = false;
        for (const kernel::Shape& face : revolved) full = full || HasSeam(face) || HasClosedCircle(face);
        std::vector<double> angles;
        std::vector<gp_Pnt> samples;
        for (const kernel::Shape& face : feature)
            for (const gp_Pnt& p : EdgeSamples(face, 32)) {
                // Points on the axis still count for the extent of the half-plane, though they
                // have no usable angle.
                samples.push_back(p);
                if (frame.Radius(p) > kPointTolerance) angles.push_back(frame.Angle(p));
            }
        if (angles.empty()) return std::nullopt;
        double start = 0.0, span = 2.0 * kPi, section = 0.0;
        if (full) {
            // A half-plane clear of every vertex and seam.
            std::vector<double> vertexAngles;
            for (const kernel::Shape& face : feature)
                for (const kernel::Shape& vertex : kernel::Topology(face).vertices()) {
                    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
                    if (frame.Radius(p) > kPointTolerance) vertexAngles.push_back(frame.Angle(p));
                }
            // With no vertex off the axis any angle will do: a single 0 gives a gap of 2 pi and a
            // section at pi.
            if (vertexAngles.empty()) vertexAngles.push_back(0.0);
            const auto gap = LargestGap(vertexAngles);
            section = gap.first + 0.5 * gap.second;
        } else {
            // The largest empty stretch is what the faces leave open. For faces from 0 to pi/2 it
            // starts at pi/2 and measures 3 pi/2, so span is pi/2, start is 2 pi (the same
            // direction as 0) and section lies pi/4 further on, in the middle of the faces.
            const auto gap = LargestGap(angles);
            span = 2.0 * kPi - gap.second;
            start = gap.first + gap.second;
            section = start + 0.5 * span;
            if (!(span > 1e-6)) return std::nullopt;
        }

        // The half-plane: from the axis outwards, beyond the faces along the axis.
        double low = 1e300, high = -1e300, reach = 0.0;
        for (const gp_Pnt& p : samples) {
            low = std::min(low, frame.Along(p));
            high = std::max(high, frame.Along(p));
            reach = std::max(reach, frame.Radius(p));
        }
        // The margin keeps the rectangle's outer sides off the faces' own borders. A feature 10
        // long with a reach of 3 gets 1.000001 on each of these sides.
        const double margin = 0.1 * std::max(high - low, reach) + 1e-6;
        const gp_Vec radial = frame.Radial(section);
        const auto at = [&](double along, double out) {
            return frame.origin.Translated(frame.axis * along + radial * out);
        };
        // One side of the rectangle lies on the axis itself, so each face is cut on one side of
        // the axis only and its mirror image does not appear.
        BRepBuilderAPI_MakePolygon polygon(at(low - margin, 0.0), at(high + margin, 0.0),
                                           at(high + margin, reach + margin), at(low - margin, reach + margin), true);
        const TopoDS_Face halfPlane = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();

        const auto meridians = [&](const std::vector<kernel::Shape>& faces) -> Handle(TopTools_HSequenceOfShape) {
            Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape();
            for (const kernel::Shape& face : faces) {
                // The cut is created without being run, because approximation has to be switched
                // on before Build.
                BRepAlgoAPI_Section cut(face.occ(), halfPlane, Standard_False);
                cut.Approximation(Standard_True);
                cut.Build();
                // A null handle means a failed cut, while an empty sequence means nothing was hit;
                // the caller treats both as no result.
                if (!cut.IsDone()) return nullptr;
                for (TopExp_Explorer it(cut.Shape(), TopAbs_EDGE); it.More(); it.Next()) edges->Append(it.Current());
            }
            Handle(TopTools_HSequenceOfShape) wires = new TopTools_HSequenceOfShape();
            // The edges come from separate cuts and share no vertices, so they are joined by
            // position within 1e-6 rather than by common vertices.
            if (!edges->IsEmpty()) ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-6, Standard_False, wires);
            return wires;
        };
        Handle(TopTools_HSequenceOfShape) wires = meridians(feature);
        if (!wires.IsNull() && wires->Length() > 1 && axisFromEdges) {
            // The second method fills the chain in: faces of revolution between two of its faces.
            std::vector<kernel::Shape> filled = feature;
            for (const kernel::Shape& face : topology.faces()) {
                if (std::find(filled.begin(), filled.end(), face) != filled.end() || !RevolvesAbout(face, *axis)) continue;
                // Neighbours are counted in feature, not in filled, so a face just added does not
                // help the next one in and the order of the faces does not matter.
                int touching = 0;
                for (const kernel::Shape& next : topology.adjacentFaces(face))
                    touching += std::find(feature.begin(), feature.end(), next) != feature.end() ? 1 : 0;
                if (touching >= 2) filled.push_back(face);
            }
            feature = filled;
            wires = meridians(feature);
        }
        // The meridian must be one connected wire; several pieces would leave it open how to close
        // them.
        if (wires.IsNull() || wires->Length() != 1) return std::nullopt;
        TopoDS_Wire meridian = TopoDS::Wire(wires->Value(1));

        BRepBuilderAPI_MakeWire loop(meridian);
        TopoDS_Vertex first, last;
        TopExp::Vertices(meridian, first, last);
        // An open meridian has to be closed before it can bound a face. One whose ends already
        // meet is used as it is.
        if (!first.IsSame(last) && BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) > kPointTolerance) {
            const gp_Pnt e1 = BRep_Tool::Pnt(first);
            const gp_Pnt e2 = BRep_Tool::Pnt(last);
            const bool onAxis1 = frame.Radius(e1) <= 1e-6;
            const bool onAxis2 = frame.Radius(e2) <= 1e-6;
            // Cut into (or raised from) a surface of revolution: closed along it.
            const auto revolvingNeighbour = [&](const gp_Pnt& end) {
                for (const kernel::Shape& face : FacesAt(topology, end, feature))
                    if (RevolvesAbout(face, *axis)) return true;
                return false;
            };
            std::vector<gp_Pnt> closing;
            if (!onAxis1 && !onAxis2 && revolvingNeighbour(e1) && revolvingNeighbour(e2)) {
                // A single straight edge joins the two ends, without going to the axis.
                closing = {e2, e1};
            } else {
                // Otherwise the outline runs down to the axis, along it and back. Ends at radius 5
                // and heights 0 and 10 are closed through (10, radius 0) and (0, radius 0), making
                // a 5 by 10 rectangle. An end already on the axis needs no foot.
                const gp_Pnt foot2 = frame.origin.Translated(frame.axis * frame.Along(e2));
                const gp_Pnt foot1 = frame.origin.Translated(frame.axis * frame.Along(e1));
                closing.push_back(e2);
                if (!onAxis2) closing.push_back(foot2);
                if (!onAxis1) closing.push_back(foot1);
                closing.push_back(e1);
            }
            for (std::size_t i = 1; i < closing.size(); ++i) {
                // Two feet at the same height coincide, and no edge can be made between equal
                // points.
                if (closing[i - 1].Distance(closing[i]) <= kPointTolerance) continue;
                // Each edge has to touch the wire built so far, which is why closing starts at e2,
                // the end of the meridian, and finishes at e1.
                loop.Add(BRepBuilderAPI_MakeEdge(closing[i - 1], closing[i]).Edge());
                if (!loop.IsDone()) return std::nullopt;
            }
        }
        if (!loop.IsDone()) return std::nullopt;
        ShapeFix_Wire fix;
        fix.Load(loop.Wire());
        // The edges are put in order before their ends are connected, since connecting works on
        // neighbours in the wire.
        fix.FixReorder();
        fix.FixConnected(1e-6);
        // Only a planar face is accepted; a wire that does not lie in one plane fails here.
        BRepBuilderAPI_MakeFace made(fix.Wire(), Standard_True);
        if (!made.IsDone()) return std::nullopt;
        TopoDS_Shape profile = made.Face();
        GProp_GProps area;
        BRepGProp::SurfaceProperties(profile, area);
        // Written as a negated comparison so that an area that is not a number is refused along
        // with a tiny one.
        if (!(area.Mass() > 1e-12) || !BRepCheck_Analyzer(profile).IsValid()) return std::nullopt;
        if (!full) {
            // The sweep starts where the faces start.
            gp_Trsf turn;
            // The cut was made in the middle of the sweep, so the profile is turned back by half
            // the span: for a quarter turn start - section is -pi/4.
            turn.SetRotation(gp_Ax1(frame.origin, gp_Dir(frame.axis)), start - section);
            profile = BRepBuilderAPI_Transform(profile, turn, Standard_True).Shape();
        }

        RevolveFound found;
        found.axis = *axis;
        found.angle = full ? kFullRevolve : span;
        double lowest = 1e300, highest = -1e300;
        // The centres come from the heights of the profile's vertices. The turn about the axis
        // above leaves those heights unchanged.
        for (TopExp_Explorer it(profile, TopAbs_VERTEX); it.More(); it.Next()) {
            const double along = frame.Along(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())));
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
        }
        found.centre1 = Point(frame.origin.Translated(frame.axis * lowest));
        found.centre2 = Point(frame.origin.Translated(frame.axis * highest));
        // Moves the axis point from wherever the first surface had its origin to centre1. As
        // lowest is not above highest, the direction runs from centre1 to centre2.
        found.axis.point = found.centre1;
        found.axis.direction = Vec(frame.axis);
        found.profile = kernel::Shape::fromOcc(profile);
        return found;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace enginestandin::detail
