// The blend rules on a solid's B-rep. A fillet is a curved face whose curvature across is
// larger than along, that meets exactly two other faces tangentially along its two spring
// edges (the edges that run along it, not across it) and turns through less than the angle
// the controls allow. A chamfer is a planar face between two planar supports whose planes meet
// in a line parallel to the two spring edges, on the side away from the material's inside. A
// vertex blend is a curved face that meets nothing but edge fillets, all tangentially. Each
// blend is measured across at stations from one end to the other.
#include "platform/engine/detail/BlendRecogniser.h"

#include "platform/kernel/Convexity.h"
#include "platform/kernel/FaceGeometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

namespace enginestandin::detail {

namespace {

constexpr double kPi = 3.14159265358979;
/// Cross-sections measured along a blend for its volume and length.
constexpr int kVolumeStations = 17;
/// An edge runs along a fillet when its tangent is within 60 degrees of the fillet's spine.
constexpr double kAcrossCosine = 0.5;
/// Spring edges of a chamfer are parallel to the line of its supports within this (radians).
constexpr double kParallelTolerance = 1e-3;
/// Points closer than this are one point.
constexpr double kLinearTolerance = 1e-7;
/// The part of a support's extent within which a chamfer's width counts as the same.
constexpr double kWidthTieShare = 1e-6;

gp_Pnt Occ(const kernel::Point& p) { return gp_Pnt(p.x, p.y, p.z); }
kernel::Point Point(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
kernel::Vector Vec(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }
gp_Vec Occ(const kernel::Vector& v) { return gp_Vec(v.x, v.y, v.z); }

double AngleBetween(const gp_Dir& a, const gp_Dir& b) { return a.Angle(b); }

/// A face's surface: points projected onto it and normals out of the material.
class FaceSurface {
public:
    explicit FaceSurface(const TopoDS_Face& face)
        : m_surface(BRep_Tool::Surface(face)),
          m_analysis(new ShapeAnalysis_Surface(m_surface)),
          m_reversed(face.Orientation() == TopAbs_REVERSED) {
        m_type = GeomAdaptor_Surface(m_surface).GetType();
    }

    GeomAbs_SurfaceType Type() const { return m_type; }
    gp_Pnt2d UV(const gp_Pnt& p) const { return m_analysis->ValueOfUV(p, 1e-8); }
    gp_Pnt Value(const gp_Pnt2d& uv) const { return m_surface->Value(uv.X(), uv.Y()); }
    gp_Pnt Project(const gp_Pnt& p) const { return Value(UV(p)); }

    bool Normal(const gp_Pnt2d& uv, gp_Dir& normal) const {
        GeomLProp_SLProps props(m_surface, uv.X(), uv.Y(), 1, 1e-9);
        if (!props.IsNormalDefined()) return false;
        normal = props.Normal();
        if (m_reversed) normal.Reverse();
        return true;
    }
    bool NormalAt(const gp_Pnt& p, gp_Dir& normal) const { return Normal(UV(p), normal); }

    /// The principal curvatures by size (across the larger, along the smaller) and the
    /// direction of the larger; false at an umbilic point, where there is no such direction.
    bool Curvatures(const gp_Pnt2d& uv, double& across, double& along, gp_Dir& acrossDirection) const {
        GeomLProp_SLProps props(m_surface, uv.X(), uv.Y(), 2, 1e-9);
        if (!props.IsCurvatureDefined()) return false;
        const double k1 = std::fabs(props.MaxCurvature());
        const double k2 = std::fabs(props.MinCurvature());
        across = std::max(k1, k2);
        along = std::min(k1, k2);
        if (props.IsUmbilic()) return false;
        gp_Dir maxDirection, minDirection;
        props.CurvatureDirections(maxDirection, minDirection);
        acrossDirection = k1 >= k2 ? maxDirection : minDirection;
        return true;
    }

private:
    Handle(Geom_Surface) m_surface;
    Handle(ShapeAnalysis_Surface) m_analysis;
    bool m_reversed;
    GeomAbs_SurfaceType m_type = GeomAbs_OtherSurface;
};

/// One boundary edge of a face, as the face uses it.
struct BoundaryEdge {
    kernel::Coedge coedge;
    int neighbour = -1;  ///< the face across; -1 for a free edge
    bool smooth = false;
    bool line = false;
    gp_Pnt middle;
    gp_Dir tangent;  ///< along the edge's curve at its middle
    double length = 0.0;
};

/// Arc-length stations along a run of edges laid end to end.
class EdgePath {
public:
    /// The coedges' edges in an order in which they follow one another; false when they do
    /// not make one run.
    bool Build(const std::vector<kernel::Coedge>& coedges) {
        std::vector<TopoDS_Edge> edges;
        for (const kernel::Coedge& coedge : coedges) edges.push_back(TopoDS::Edge(coedge.edge.occ()));
        if (edges.empty()) return false;
        // Lay the edges end to end, each turned to run on from the run so far.
        constexpr double kJoin = 1e-6;
        std::vector<bool> used(edges.size(), false);
        m_pieces.clear();
        AddPiece(edges[0], false, false);
        used[0] = true;
        for (std::size_t placed = 1; placed < edges.size(); ++placed) {
            bool found = false;
            for (std::size_t i = 0; i < edges.size() && !found; ++i) {
                if (used[i]) continue;
                const BRepAdaptor_Curve curve(edges[i]);
                const gp_Pnt a = curve.Value(curve.FirstParameter());
                const gp_Pnt b = curve.Value(curve.LastParameter());
                const gp_Pnt end = m_pieces.back().End();
                const gp_Pnt start = m_pieces.front().Start();
                if (a.Distance(end) < kJoin || b.Distance(end) < kJoin) {
                    AddPiece(edges[i], a.Distance(end) >= kJoin, false);  // to start where the run ends
                } else if (a.Distance(start) < kJoin || b.Distance(start) < kJoin) {
                    AddPiece(edges[i], a.Distance(start) < kJoin, true);  // to end where the run starts
                } else {
                    continue;
                }
                used[i] = true;
                found = true;
            }
            if (!found) return false;
        }
        m_length = 0.0;
        for (const Piece& piece : m_pieces) m_length += piece.length;
        return m_length > 0.0;
    }

    double Length() const { return m_length; }
    bool Closed() const {
        return m_pieces.front().Start().Distance(m_pieces.back().End()) < 1e-6;
    }
    /// The point at arc length s from the start (clamped to the run).
    gp_Pnt At(double s) const {
        s = std::clamp(s, 0.0, m_length);
        for (const Piece& piece : m_pieces) {
            if (s <= piece.length || &piece == &m_pieces.back()) return piece.At(std::min(s, piece.length));
            s -= piece.length;
        }
        return m_pieces.back().End();
    }
    /// The point of the run in the plane through p with the normal, the one nearest guess;
    /// guess itself when the run does not cross the plane.
    gp_Pnt InPlane(const gp_Pnt& p, const gp_Vec& normal, const gp_Pnt& guess) const {
        const auto side = [&](double s) { return gp_Vec(p, At(s)).Dot(normal); };
        if (std::fabs(gp_Vec(p, guess).Dot(normal)) < 1e-10) return guess;
        constexpr int kSteps = 32;
        std::optional<gp_Pnt> best;
        const auto consider = [&](const gp_Pnt& root) {
            if (!best || root.Distance(guess) < best->Distance(guess)) best = root;
        };
        // A run that ends in the plane touches it there without crossing it: where the
        // cross-section at the end of a variable fillet lies.
        constexpr double kOnPlane = 1e-12;
        double previous = side(0.0);
        if (std::fabs(previous) < kOnPlane) consider(At(0.0));
        for (int k = 1; k <= kSteps; ++k) {
            double low = m_length * (k - 1) / kSteps;
            double high = m_length * k / kSteps;
            const double current = side(high);
            if (std::fabs(current) < kOnPlane) {
                consider(At(high));
            } else if (std::fabs(previous) >= kOnPlane && (previous <= 0.0) != (current <= 0.0)) {
                double fLow = previous;
                for (int i = 0; i < 40; ++i) {
                    const double middle = 0.5 * (low + high);
                    const double f = side(middle);
                    if ((f <= 0.0) == (fLow <= 0.0)) {
                        low = middle;
                        fLow = f;
                    } else {
                        high = middle;
                    }
                }
                consider(At(0.5 * (low + high)));
            }
            previous = current;
        }
        return best ? *best : guess;
    }

    /// The point of the run nearest p.
    gp_Pnt Nearest(const gp_Pnt& p) const {
        gp_Pnt best = m_pieces.front().Start();
        double bestDistance = -1.0;
        ShapeAnalysis_Curve analysis;
        for (const Piece& piece : m_pieces) {
            gp_Pnt projection;
            double parameter = 0.0;
            const double distance = analysis.Project(*piece.curve, p, 1e-9, projection, parameter, Standard_False);
            if (bestDistance < 0.0 || distance < bestDistance) {
                bestDistance = distance;
                best = projection;
            }
        }
        return best;
    }

private:
    struct Piece {
        Handle(BRepAdaptor_Curve) curve;
        bool reversed = false;
        double length = 0.0;
        double First() const { return reversed ? curve->LastParameter() : curve->FirstParameter(); }
        double Last() const { return reversed ? curve->FirstParameter() : curve->LastParameter(); }
        gp_Pnt Start() const { return curve->Value(First()); }
        gp_Pnt End() const { return curve->Value(Last()); }
        gp_Pnt At(double s) const {
            // The ends exactly: a measured abscissa can stop a little short of them, and the
            // sections there give the radii at the ends of a variable fillet.
            if (s <= 0.0) return Start();
            if (s >= length) return End();
            GCPnts_AbscissaPoint point(*curve, reversed ? -s : s, First());
            return curve->Value(point.IsDone() ? point.Parameter() : First());
        }
    };

    void AddPiece(const TopoDS_Edge& edge, bool reversed, bool atFront) {
        Piece piece{new BRepAdaptor_Curve(edge), reversed, 0.0};
        piece.length = GCPnts_AbscissaPoint::Length(*piece.curve);
        if (atFront) m_pieces.insert(m_pieces.begin(), piece);
        else m_pieces.push_back(piece);
    }

    std::vector<Piece> m_pieces;
    double m_length = 0.0;
};

/// The point of the three planes (point, normal); false when they do not meet in one point.
bool MeetOfPlanes(const gp_Pnt& p1, const gp_Vec& n1, const gp_Pnt& p2, const gp_Vec& n2, const gp_Pnt& p3,
                  const gp_Vec& n3, gp_Pnt& meet) {
    const double det = n1.Dot(n2.Crossed(n3));
    if (std::fabs(det) < 1e-12) return false;
    const double d1 = n1.Dot(gp_Vec(p1.XYZ()));
    const double d2 = n2.Dot(gp_Vec(p2.XYZ()));
    const double d3 = n3.Dot(gp_Vec(p3.XYZ()));
    const gp_Vec x = (d1 * n2.Crossed(n3) + d2 * n3.Crossed(n1) + d3 * n1.Crossed(n2)) / det;
    meet = gp_Pnt(x.XYZ());
    return true;
}

/// The length of a path through the points; for a closed path (first point repeated last)
/// through points of a circle, corrected from the polygon's length to the circle's.
double PathLength(const std::vector<gp_Pnt>& points, bool closed) {
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) length += points[i - 1].Distance(points[i]);
    if (closed && points.size() > 2) {
        const double n = static_cast<double>(points.size() - 1);
        length *= (kPi / n) / std::sin(kPi / n);
    }
    return length;
}

class Analyser {
public:
    Analyser(const kernel::Shape& solid, const BlendRules& rules) : m_topology(solid), m_rules(rules) {
        const std::vector<kernel::Shape>& faces = m_topology.faces();
        for (const kernel::Shape& face : faces) m_surfaces.push_back(std::make_unique<FaceSurface>(TopoDS::Face(face.occ())));
        m_boundaries.resize(faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) m_boundaries[i] = Boundary(static_cast<int>(i));
    }

    std::vector<BlendRecord> Run(std::vector<BlendRefusal>* refusals) {
        const std::vector<kernel::Shape>& faces = m_topology.faces();
        std::vector<std::optional<BlendRecord>> found(faces.size());
        std::vector<std::string> reasons(faces.size());
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const int face = static_cast<int>(i);
            const bool planar = m_surfaces[i]->Type() == GeomAbs_Plane;
            try {
                if (planar && m_rules.chamfers) found[i] = Chamfer(face, reasons[i]);
                else if (!planar && m_rules.fillets) found[i] = Fillet(face, reasons[i]);
                else reasons[i] = planar ? "CFL_FILLET_PLANE_FACE" : "CFL_CHAMFER_VARIABLE_ANGLE";
            } catch (const Standard_Failure&) {
                found[i].reset();
                reasons[i] = "CFL_FILLET_NO_SPRING_EDGE";
            }
        }
        // Vertex blends meet nothing but edge blends.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (found[i]) continue;
            const bool planar = m_surfaces[i]->Type() == GeomAbs_Plane;
            if (planar ? !m_rules.chamfers : !m_rules.fillets) continue;
            if (auto corner = VertexBlend(static_cast<int>(i), found, planar)) found[i] = std::move(corner);
        }
        Link(found);
        // A fillet that meets no other blend turns through a smaller angle at most.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (!found[i] || found[i]->kind != BlendKind::EdgeFillet) continue;
            const bool isolated = found[i]->tangentNeighbours.empty() && found[i]->mitreNeighbours.empty();
            if (isolated && found[i]->arcAngle > m_rules.maxAngleIsolated) {
                found[i].reset();
                reasons[i] = "CFL_FILLET_ANGLE_MORE";
            }
        }
        Link(found);

        std::vector<BlendRecord> blends;
        std::vector<int> position(faces.size(), -1);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (found[i]) {
                position[i] = static_cast<int>(blends.size());
                blends.push_back(std::move(*found[i]));
            } else if (refusals != nullptr) {
                refusals->push_back({faces[i], reasons[i].empty() ? "CFL_FILLET_NO_SPRING_EDGE" : reasons[i]});
            }
        }
        for (BlendRecord& blend : blends) {
            for (std::vector<int>* list : {&blend.tangentNeighbours, &blend.mitreNeighbours})
                for (int& neighbour : *list) neighbour = position[static_cast<std::size_t>(neighbour)];
        }
        return blends;
    }

private:
    int IndexOf(const kernel::Shape& face) const { return m_topology.indexOf(face); }

    std::vector<BoundaryEdge> Boundary(int face) const {
        std::vector<BoundaryEdge> boundary;
        const kernel::Shape& shape = m_topology.faces()[static_cast<std::size_t>(face)];
        for (const kernel::Coedge& coedge : m_topology.coedgesOfFace(shape)) {
            const TopoDS_Edge& edge = TopoDS::Edge(coedge.edge.occ());
            if (BRep_Tool::Degenerated(edge)) continue;
            const std::optional<kernel::Coedge> partner = m_topology.partner(coedge);
            BoundaryEdge entry;
            entry.coedge = coedge;
            if (partner) entry.neighbour = IndexOf(partner->face);
            if (entry.neighbour == face) continue;  // a seam
            const BRepAdaptor_Curve curve(edge);
            const double middle = 0.5 * (curve.FirstParameter() + curve.LastParameter());
            gp_Vec d1;
            curve.D1(middle, entry.middle, d1);
            if (d1.Magnitude() < 1e-12) continue;
            entry.tangent = gp_Dir(d1);
            entry.line = curve.GetType() == GeomAbs_Line;
            entry.length = GCPnts_AbscissaPoint::Length(curve);
            if (entry.neighbour >= 0) entry.smooth = Smooth(face, entry.neighbour, curve);
            boundary.push_back(entry);
        }
        return boundary;
    }

    /// Whether the two faces are tangent all along the edge.
    bool Smooth(int a, int b, const BRepAdaptor_Curve& curve) const {
        const double tolerance = std::max(m_rules.filletTolerance, 1e-4);
        for (const double fraction : {0.1, 0.5, 0.9}) {
            const gp_Pnt p = curve.Value(curve.FirstParameter() + fraction * (curve.LastParameter() - curve.FirstParameter()));
            gp_Dir na, nb;
            if (!m_surfaces[static_cast<std::size_t>(a)]->NormalAt(p, na) ||
                !m_surfaces[static_cast<std::size_t>(b)]->NormalAt(p, nb))
                return false;
            if (AngleBetween(na, nb) > tolerance) return false;
        }
        return true;
    }

    bool SameSurface(int a, int b) const {
        auto first = kernel::surfaceInfo(m_topology.faces()[static_cast<std::size_t>(a)]);
        auto second = kernel::surfaceInfo(m_topology.faces()[static_cast<std::size_t>(b)]);
        if (!first || !second || first->kind != second->kind) return false;
        const double tolerance = 1e-7;
        const auto near = [&](double x, double y) { return std::fabs(x - y) <= tolerance; };
        const gp_Vec axisA = Occ(first->axis), axisB = Occ(second->axis);
        const bool parallel = axisA.Magnitude() > 0.0 && axisB.Magnitude() > 0.0 &&
                              axisA.Crossed(axisB).Magnitude() <= 1e-9 * axisA.Magnitude() * axisB.Magnitude();
        const gp_Vec offset(Occ(first->origin), Occ(second->origin));
        const bool onAxis = offset.Crossed(axisA.Normalized()).Magnitude() <= tolerance;
        switch (first->kind) {
            case kernel::SurfaceKind::Cylinder: return parallel && onAxis && near(first->radius, second->radius);
            case kernel::SurfaceKind::Torus:
                return parallel && offset.Magnitude() <= tolerance && near(first->majorRadius, second->majorRadius) &&
                       near(first->minorRadius, second->minorRadius);
            case kernel::SurfaceKind::Sphere: return offset.Magnitude() <= tolerance && near(first->radius, second->radius);
            default: return false;
        }
    }

    // ---- fillets ----

    std::optional<BlendRecord> Fillet(int face, std::string& reason) {
        const FaceSurface& surface = *m_surfaces[static_cast<std::size_t>(face)];
        const kernel::Shape& shape = m_topology.faces()[static_cast<std::size_t>(face)];
        auto inside = kernel::pointInsideFace(shape);
        if (!inside) {
            reason = "CFL_FILLET_NO_SPRING_EDGE";
            return std::nullopt;
        }
        double across = 0.0, along = 0.0;
        gp_Dir acrossDirection;
        const gp_Pnt2d middleUV(inside->u, inside->v);
        const bool directed = surface.Curvatures(middleUV, across, along, acrossDirection);
        if (across < 1e-12) {
            reason = "CFL_FILLET_PLANE_FACE";
            return std::nullopt;
        }
        if (!directed || across - along < m_rules.diffCurvature) {
            reason = "CFL_FILLET_ACROSS_CURV_MORE_THAN_ALONG_CURV";
            return std::nullopt;
        }
        if (across < m_rules.minCurvature) {
            reason = "CFL_FILLET_RADIUS_MORE";
            return std::nullopt;
        }

        // The edges that run along the fillet are its spring edges; they must be tangent to
        // exactly two supports.
        std::map<int, std::vector<kernel::Coedge>> springs;
        bool anySmooth = false;
        double sharpSpringLength = 0.0;
        double springLength = 0.0;
        for (const BoundaryEdge& edge : m_boundaries[static_cast<std::size_t>(face)]) {
            anySmooth = anySmooth || edge.smooth;
            double a = 0.0, b = 0.0;
            gp_Dir localAcross = acrossDirection;
            if (!surface.Curvatures(surface.UV(edge.middle), a, b, localAcross)) localAcross = acrossDirection;
            const bool runsAlong = std::fabs(edge.tangent.Dot(localAcross)) < kAcrossCosine;
            if (!runsAlong) continue;
            if (!edge.smooth || edge.neighbour < 0) {
                sharpSpringLength = std::max(sharpSpringLength, edge.length);
                continue;
            }
            springLength = std::max(springLength, edge.length);
            springs[edge.neighbour].push_back(edge.coedge);
        }
        // A mitre with another fillet may run partly along; an edge as long as half a spring
        // edge that meets its neighbour at an angle makes this a cliff, which is no fillet.
        const bool sharpSpring = sharpSpringLength > 0.5 * springLength;
        if (!anySmooth) {
            reason = "CFL_FILLET_NO_SMOOTH_EDGE";
            return std::nullopt;
        }
        if (springs.size() != 2 || sharpSpring) {
            reason = "CFL_FILLET_NO_SPRING_EDGE";
            return std::nullopt;
        }
        BlendRecord record;
        record.face = shape;
        record.kind = BlendKind::EdgeFillet;
        auto it = springs.begin();
        const int support1 = it->first;
        record.springs1 = it->second;
        ++it;
        const int support2 = it->first;
        record.springs2 = it->second;
        if (SameSurface(face, support1) || SameSurface(face, support2)) {
            reason = "CFL_FILLET_SUPPORT_AND_FILLET_FACE_SAME_RADIUS";
            return std::nullopt;
        }
        record.support1 = m_topology.faces()[static_cast<std::size_t>(support1)];
        record.support2 = m_topology.faces()[static_cast<std::size_t>(support2)];
        if (ArcAngle(support1, support2, record) > m_rules.maxAngleChain) {
            reason = "CFL_FILLET_ANGLE_MORE";
            return std::nullopt;
        }
        if (!MeasureFillet(face, support1, support2, record) && !MeasureHalfTurnFillet(support1, support2, record)) {
            reason = "CFL_FILLET_NO_SPRING_EDGE";
            return std::nullopt;
        }
        if (record.arcAngle > m_rules.maxAngleChain) {
            reason = "CFL_FILLET_ANGLE_MORE";
            return std::nullopt;
        }
        if (record.radius <= 0.0 || 1.0 / record.radius < m_rules.minCurvature) {
            reason = "CFL_FILLET_RADIUS_MORE";
            return std::nullopt;
        }
        return record;
    }

    /// The turn of the normal from one support to the other half-way along the first spring side.
    double ArcAngle(int support1, int support2, const BlendRecord& record) const {
        EdgePath side1, side2;
        if (!side1.Build(record.springs1) || !side2.Build(record.springs2)) return 0.0;
        const gp_Pnt p1 = side1.At(0.5 * side1.Length());
        const gp_Pnt p2 = side2.Nearest(p1);
        gp_Dir n1, n2;
        if (!m_surfaces[static_cast<std::size_t>(support1)]->NormalAt(p1, n1) ||
            !m_surfaces[static_cast<std::size_t>(support2)]->NormalAt(p2, n2))
            return 0.0;
        return AngleBetween(n1, n2);
    }

    /// The stations of a fillet: each point of the first spring side, the point of the second
    /// in the same cross-section, the arc through the face between them, and where the
    /// supports' tangent planes meet (the sharp edge), level with the arc's centre. The radius
    /// samples lie at even steps along the sharp edge, from its start to its end.
    bool MeasureFillet(int face, int support1, int support2, BlendRecord& record) const {
        const FaceSurface& surface = *m_surfaces[static_cast<std::size_t>(face)];
        const FaceSurface& first = *m_surfaces[static_cast<std::size_t>(support1)];
        const FaceSurface& second = *m_surfaces[static_cast<std::size_t>(support2)];
        EdgePath side1, side2;
        if (!side1.Build(record.springs1) || !side2.Build(record.springs2)) return false;
        const bool closed = side1.Closed();

        struct Section {
            BlendStation station;
            gp_Pnt outer;  ///< the farther of the spring points seen along the sharp edge's line
            gp_Pnt inner;
        };
        const auto sectionThrough = [&](const gp_Pnt& p1, Section& out) -> bool {
            gp_Pnt p2 = side2.Nearest(p1);
            gp_Dir n1, n2;
            if (!first.NormalAt(p1, n1) || !second.NormalAt(p2, n2)) return false;
            // The cross-section is square to the supports' common tangent (a radius that
            // changes draws the nearest point off it).
            gp_Vec spine = gp_Vec(n1).Crossed(gp_Vec(n2));
            if (spine.Magnitude() < 1e-9) return false;
            p2 = side2.InPlane(p1, spine.Normalized(), p2);
            if (!second.NormalAt(p2, n2)) return false;
            spine = gp_Vec(n1).Crossed(gp_Vec(n2));
            if (spine.Magnitude() < 1e-9) return false;
            spine.Normalize();
            const gp_Pnt middle = surface.Project(gp_Pnt(0.5 * (p1.XYZ() + p2.XYZ())));
            // The rolling ball touches both supports: its centre lies one radius off each
            // spring point along the support's normal, on the material's side or off it.
            const gp_Vec turn = gp_Vec(n1) - gp_Vec(n2);
            if (turn.Magnitude() < 1e-12) return false;
            const double radius = p1.Distance(p2) / turn.Magnitude();
            const gp_Pnt inside1 = p1.Translated(-radius * gp_Vec(n1));
            const gp_Pnt inside2 = p2.Translated(-radius * gp_Vec(n2));
            const gp_Pnt outside1 = p1.Translated(radius * gp_Vec(n1));
            const gp_Pnt outside2 = p2.Translated(radius * gp_Vec(n2));
            const gp_Pnt centre = inside1.Distance(inside2) <= outside1.Distance(outside2)
                                      ? gp_Pnt(0.5 * (inside1.XYZ() + inside2.XYZ()))
                                      : gp_Pnt(0.5 * (outside1.XYZ() + outside2.XYZ()));
            gp_Pnt sharp, at1, at2;
            if (!MeetOfPlanes(p1, gp_Vec(n1), p2, gp_Vec(n2), centre, spine, sharp) ||
                !MeetOfPlanes(p1, gp_Vec(n1), p2, gp_Vec(n2), p1, spine, at1) ||
                !MeetOfPlanes(p1, gp_Vec(n1), p2, gp_Vec(n2), p2, spine, at2))
                return false;
            out.station.spring1 = Point(p1);
            out.station.spring2 = Point(p2);
            out.station.middle = Point(middle);
            out.station.sharp = Point(sharp);
            out.station.radius = radius;
            out.station.angle = AngleBetween(n1, n2);
            out.outer = at1;
            out.inner = at2;
            return true;
        };
        const auto section = [&](double s, Section& out) { return sectionThrough(side1.At(s), out); };

        std::vector<Section> dense(kVolumeStations);
        for (int k = 0; k < kVolumeStations; ++k)
            if (!section(side1.Length() * k / (kVolumeStations - 1), dense[static_cast<std::size_t>(k)])) return false;

        // The sharp edge as a path: the feet of the arc centres on it, and at an open
        // fillet's two ends the farther foot of a spring end (where the supports stop).
        std::vector<gp_Pnt> path;
        std::vector<double> radii;
        bool extendStart = false;
        bool extendEnd = false;
        if (closed) {
            for (const Section& d : dense) {
                path.push_back(Occ(d.station.sharp));
                radii.push_back(d.station.radius);
            }
        } else {
            const gp_Vec run(Occ(dense.front().station.sharp), Occ(dense.back().station.sharp));
            if (run.Magnitude() <= 0.0) return false;
            const gp_Dir way(run);
            const auto at = [&](const gp_Pnt& p) { return gp_Vec(p.XYZ()).Dot(gp_Vec(way)); };
            const gp_Pnt start = at(dense.front().outer) <= at(dense.front().inner) ? dense.front().outer : dense.front().inner;
            const gp_Pnt end = at(dense.back().outer) >= at(dense.back().inner) ? dense.back().outer : dense.back().inner;
            path.push_back(start);
            radii.push_back(dense.front().station.radius);
            for (const Section& d : dense) {
                const double t = at(Occ(d.station.sharp));
                if (t <= at(start) || t >= at(end)) continue;
                path.push_back(Occ(d.station.sharp));
                radii.push_back(d.station.radius);
            }
            path.push_back(end);
            radii.push_back(dense.back().station.radius);
            if (path.size() < 4) return false;
            // Where the supports run on past the first or last cross-section (a mitre), the
            // radius there is carried on from the two nearest sections.
            extendStart = start.Distance(Occ(dense.front().station.sharp)) > kLinearTolerance;
            extendEnd = end.Distance(Occ(dense.back().station.sharp)) > kLinearTolerance;
        }
        std::vector<double> along{0.0};
        for (std::size_t i = 1; i < path.size(); ++i) along.push_back(along.back() + path[i - 1].Distance(path[i]));
        const double total = along.back();
        if (!(total > 0.0)) return false;
        // The radius at the ends, carried on from the two nearest arcs.
        if (along.size() > 3) {
            const auto extend = [&](std::size_t end, std::size_t a, std::size_t b) {
                const double span = along[b] - along[a];
                if (span > 0.0) radii[end] = radii[a] + (radii[b] - radii[a]) * (along[end] - along[a]) / span;
            };
            if (extendStart) extend(0, 1, 2);
            if (extendEnd) extend(along.size() - 1, along.size() - 2, along.size() - 3);
        }
        const auto pointAt = [&](double a, gp_Pnt& point, double& radius) {
            std::size_t i = 1;
            while (i + 1 < along.size() && along[i] < a) ++i;
            const double span = along[i] - along[i - 1];
            const double t = span > 0.0 ? std::clamp((a - along[i - 1]) / span, 0.0, 1.0) : 0.0;
            point = gp_Pnt(path[i - 1].XYZ() + t * (path[i].XYZ() - path[i - 1].XYZ()));
            radius = radii[i - 1] + t * (radii[i] - radii[i - 1]);
        };

        // One radius, or several: a variable fillet.
        double sum = 0.0, low = radii.front(), high = low;
        for (const Section& d : dense) {
            sum += d.station.radius;
            low = std::min(low, d.station.radius);
            high = std::max(high, d.station.radius);
        }
        const double mean = sum / dense.size();
        record.variable = (high - low) > m_rules.filletTolerance * mean;
        record.radius = mean;
        if (!record.variable) {
            // The exact radius where the surface has one.
            if (auto info = kernel::surfaceInfo(record.face)) {
                if (info->kind == kernel::SurfaceKind::Cylinder) record.radius = info->radius;
                else if (info->kind == kernel::SurfaceKind::Torus) record.radius = info->minorRadius;
            }
        }

        // Radius samples at even steps along the sharp edge, its ends included.
        const int samples = std::max(3, m_rules.interiorSamples + 2);
        for (int k = 0; k < samples; ++k) {
            const double a = total * k / (samples - 1);
            Section nearest = dense.front();
            double best = 1e300;
            gp_Pnt point;
            double radius = 0.0;
            pointAt(a, point, radius);
            for (const Section& d : dense) {
                const double distance = Occ(d.station.sharp).Distance(point);
                if (distance < best) {
                    best = distance;
                    nearest = d;
                }
            }
            BlendStation station = nearest.station;
            station.sharp = Point(point);
            station.radius = record.variable ? radius : record.radius;
            if (record.variable && k > 0 && k + 1 < samples) {
                // Between the ends the radius of a variable fillet is read off its own
                // cross-section there: one between the nearest sections misses the bend of a
                // law through control points.
                std::size_t i = 1;
                while (i + 1 < along.size() && along[i] < a) ++i;
                const gp_Vec tangent(path[i - 1], path[i]);
                Section exact;
                if (tangent.Magnitude() > 0.0) {
                    const gp_Pnt p1 = side1.InPlane(point, tangent.Normalized(), Occ(nearest.station.spring1));
                    if (std::fabs(gp_Vec(point, p1).Dot(tangent.Normalized())) < kLinearTolerance &&
                        sectionThrough(p1, exact))
                        station.radius = exact.station.radius;
                }
            }
            record.stations.push_back(station);
        }

        const BlendStation& middle = dense[kVolumeStations / 2].station;
        record.arcAngle = middle.angle;
        gp_Dir n1, n2;
        first.NormalAt(Occ(middle.spring1), n1);
        second.NormalAt(Occ(middle.spring2), n2);
        const gp_Vec chord(Occ(middle.spring1), Occ(middle.spring2));
        record.convex = chord.Dot(gp_Vec(n2) - gp_Vec(n1)) > 0.0;

        double area = 0.0;
        for (const Section& d : dense) {
            const double r = record.variable ? d.station.radius : record.radius;
            area += r * r * (std::tan(0.5 * d.station.angle) - 0.5 * d.station.angle);
        }
        area /= dense.size();
        std::vector<gp_Pnt> feet;
        for (const Section& d : dense) feet.push_back(Occ(d.station.sharp));
        record.sharpLength = closed ? PathLength(feet, true) : total;
        const double length1 = side1.Length();
        const double length2 = side2.Length();
        // The region's centroid lies near the sharp edge: its path is weighted towards it.
        const double centroidPath = 0.55 * record.sharpLength + 0.225 * (length1 + length2);
        record.regionVolume = (record.convex ? 1.0 : -1.0) * area * centroidPath;
        const gp_Vec direction(Occ(record.stations.front().sharp), Occ(record.stations.back().sharp));
        const gp_Vec local(Occ(dense[kVolumeStations / 2 - 1].station.sharp), Occ(dense[kVolumeStations / 2 + 1].station.sharp));
        gp_Vec d = local.Magnitude() > 0.0 ? local : direction;
        if (d.Magnitude() > 0.0 && direction.Magnitude() > 0.0 && d.Dot(direction) < 0.0) d.Reverse();
        record.direction = d.Magnitude() > 0.0 ? Vec(d.Normalized()) : kernel::Vector{};
        return true;
    }

    /// A cylinder that turns a half turn between supports facing opposite ways (the bend of a
    /// hem): its supports' tangent planes never meet, so it has no sharp edge; the arc's centre
    /// line stands in for it. Constant radius, that of the cylinder.
    bool MeasureHalfTurnFillet(int support1, int support2, BlendRecord& record) const {
        auto info = kernel::surfaceInfo(record.face);
        if (!info || info->kind != kernel::SurfaceKind::Cylinder || !(info->radius > 0.0)) return false;
        EdgePath side1, side2;
        if (!side1.Build(record.springs1) || !side2.Build(record.springs2) || side1.Closed()) return false;
        const FaceSurface& first = *m_surfaces[static_cast<std::size_t>(support1)];
        const FaceSurface& second = *m_surfaces[static_cast<std::size_t>(support2)];
        const gp_Pnt p1 = side1.At(0.5 * side1.Length());
        const gp_Pnt p2 = side2.Nearest(p1);
        gp_Dir n1, n2;
        if (!first.NormalAt(p1, n1) || !second.NormalAt(p2, n2)) return false;
        const double turn = AngleBetween(n1, n2);
        if (turn < kPi - kParallelTolerance) return false;
        const double radius = info->radius;
        // The spring points lie across the arc from each other, one diameter apart.
        if (std::fabs(p1.Distance(p2) - 2.0 * radius) > std::max(m_rules.filletTolerance * radius, kLinearTolerance))
            return false;
        const gp_Vec axis = gp_Vec(Occ(info->axis)).Normalized();
        const gp_Pnt origin = Occ(info->origin);
        const auto onAxis = [&](const gp_Pnt& p) {
            return gp_Pnt(origin.XYZ() + axis.XYZ() * gp_Vec(origin, p).Dot(axis));
        };
        auto inside = kernel::pointInsideFace(record.face);
        if (!inside) return false;
        const gp_Pnt apexPoint = Occ(inside->point);
        gp_Vec outward(onAxis(apexPoint), apexPoint);
        if (outward.Magnitude() < kLinearTolerance) return false;
        outward.Normalize();

        record.variable = false;
        record.radius = radius;
        record.arcAngle = turn;
        const gp_Vec chord(p1, p2);
        record.convex = chord.Dot(gp_Vec(n2) - gp_Vec(n1)) > 0.0;
        const int samples = std::max(3, m_rules.interiorSamples + 2);
        for (int k = 0; k < samples; ++k) {
            const gp_Pnt s1 = side1.At(side1.Length() * k / (samples - 1));
            const gp_Pnt s2 = side2.Nearest(s1);
            const gp_Pnt centre = onAxis(s1);
            BlendStation station;
            station.spring1 = Point(s1);
            station.spring2 = Point(s2);
            station.middle = Point(centre.Translated(radius * outward));
            station.sharp = Point(centre);
            station.radius = radius;
            station.angle = turn;
            record.stations.push_back(station);
        }
        record.sharpLength = side1.Length();
        gp_Vec direction(Occ(record.stations.front().sharp), Occ(record.stations.back().sharp));
        record.direction = direction.Magnitude() > 0.0 ? Vec(direction.Normalized()) : Vec(axis);
        // Nothing meets behind a half turn that taking it off could give back.
        record.regionVolume = 0.0;
        return true;
    }

    // ---- chamfers ----

    std::optional<BlendRecord> Chamfer(int face, std::string& reason) {
        const FaceSurface& surface = *m_surfaces[static_cast<std::size_t>(face)];
        const kernel::Shape& shape = m_topology.faces()[static_cast<std::size_t>(face)];
        auto inside = kernel::pointInsideFace(shape);
        gp_Dir normal;
        if (!inside || !surface.Normal(gp_Pnt2d(inside->u, inside->v), normal)) {
            reason = "CFL_CHAMFER_VARIABLE_ANGLE";
            return std::nullopt;
        }
        // Straight edges to planar neighbours at an angle, by neighbour.
        std::map<int, std::vector<const BoundaryEdge*>> sides;
        for (const BoundaryEdge& edge : m_boundaries[static_cast<std::size_t>(face)]) {
            if (!edge.line || edge.smooth || edge.neighbour < 0) continue;
            if (m_surfaces[static_cast<std::size_t>(edge.neighbour)]->Type() != GeomAbs_Plane) continue;
            sides[edge.neighbour].push_back(&edge);
        }
        reason = "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES";
        std::optional<BlendRecord> best;
        double bestLength = 0.0;
        for (auto a = sides.begin(); a != sides.end(); ++a) {
            for (auto b = std::next(a); b != sides.end(); ++b) {
                std::string why;
                BlendRecord record;
                if (!MeasureChamfer(face, normal, a->first, a->second, b->first, b->second, record, why)) {
                    // The more telling reason wins over the first one.
                    if (why != "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES") reason = why;
                    continue;
                }
                const double length = record.sharpLength;
                if (!best || length > bestLength) {
                    best = std::move(record);
                    bestLength = length;
                }
            }
        }
        if (best && !best->convex && RunsThrough(face, *best) && Crossed(face, *best)) {
            // A concave bevel whose ends all open out of the part may be a side of a
            // polygonal passage or groove (a hexagon is a triangle with its corners cut back).
            // Where nothing crosses the passage, it is the chamfer of the triangle's corner,
            // which gives the part back; where another passage crosses it, the pieces of its
            // sides between would each be taken on their own and leave it unrecognisable.
            reason = "CFL_CHAMFER_WIDTH_MORE";
            return std::nullopt;
        }
        if (best) reason.clear();
        return best;
    }

    /// Whether something crosses the passage whose side the face is: the planar sides that
    /// run along the record's direction and meet the face, one after another, along concave
    /// edges, meet more faces than the two the passage runs between.
    bool Crossed(int face, const BlendRecord& record) const {
        const gp_Vec along = Occ(record.direction);
        if (along.Magnitude() <= 0.0) return true;
        const auto side = [&](int other) {
            if (m_surfaces[static_cast<std::size_t>(other)]->Type() != GeomAbs_Plane) return false;
            auto info = kernel::surfaceInfo(m_topology.faces()[static_cast<std::size_t>(other)]);
            return info && std::fabs(gp_Vec(Occ(info->faceNormal)).Normalized().Dot(along.Normalized())) < 1e-6;
        };
        std::vector<int> ring{face};
        std::vector<int> others;
        for (std::size_t k = 0; k < ring.size(); ++k)
            for (const BoundaryEdge& edge : m_boundaries[static_cast<std::size_t>(ring[k])]) {
                const int other = edge.neighbour;
                if (other < 0 || std::find(ring.begin(), ring.end(), other) != ring.end()) continue;
                auto convexity = kernel::edgeConvexity(m_topology, edge.coedge);
                if (convexity && *convexity == kernel::Convexity::Concave && side(other)) ring.push_back(other);
            }
        for (int member : ring)
            for (const BoundaryEdge& edge : m_boundaries[static_cast<std::size_t>(member)]) {
                const int other = edge.neighbour;
                if (other < 0 || std::find(ring.begin(), ring.end(), other) != ring.end()) continue;
                if (std::find(others.begin(), others.end(), other) == others.end()) others.push_back(other);
            }
        return others.size() > 2;
    }

    /// Whether every edge of the face but its spring edges is convex.
    bool RunsThrough(int face, const BlendRecord& record) const {
        const auto spring = [&](const kernel::Coedge& coedge) {
            for (const auto* list : {&record.springs1, &record.springs2})
                for (const kernel::Coedge& other : *list)
                    if (other.edge.isSame(coedge.edge)) return true;
            return false;
        };
        bool ends = false;
        for (const BoundaryEdge& edge : m_boundaries[static_cast<std::size_t>(face)]) {
            if (spring(edge.coedge)) continue;
            auto convexity = kernel::edgeConvexity(m_topology, edge.coedge);
            if (!convexity || *convexity != kernel::Convexity::Convex) return false;
            ends = true;
        }
        return ends;
    }

    bool MeasureChamfer(int face, const gp_Dir& normal, int support1, const std::vector<const BoundaryEdge*>& edges1,
                        int support2, const std::vector<const BoundaryEdge*>& edges2, BlendRecord& record,
                        std::string& reason) const {
        gp_Dir n1, n2;
        const FaceSurface& first = *m_surfaces[static_cast<std::size_t>(support1)];
        const FaceSurface& second = *m_surfaces[static_cast<std::size_t>(support2)];
        if (!first.NormalAt(edges1.front()->middle, n1) || !second.NormalAt(edges2.front()->middle, n2)) return false;
        const gp_Vec line = gp_Vec(n1).Crossed(gp_Vec(n2));
        if (line.Magnitude() < std::sin(kParallelTolerance)) {
            reason = "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES";
            return false;
        }
        const gp_Dir d(line);
        for (const auto* list : {&edges1, &edges2})
            for (const BoundaryEdge* edge : *list)
                if (std::fabs(std::fabs(edge->tangent.Dot(d)) - 1.0) > kParallelTolerance) {
                    reason = "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES";
                    return false;
                }
        const double edgeAngle1 = AngleBetween(normal, n1);
        const double edgeAngle2 = AngleBetween(normal, n2);
        if (edgeAngle1 < m_rules.minEdgeAngle || edgeAngle1 > m_rules.maxEdgeAngle ||
            edgeAngle2 < m_rules.minEdgeAngle || edgeAngle2 > m_rules.maxEdgeAngle) {
            reason = "CFL_CHAMFER_EDGE_ANGLE_OUT_OF_RANGE";
            return false;
        }
        if (AngleBetween(n1, n2) > m_rules.maxSupportAngle) {
            reason = "CFL_CHAMFER_SUPPORT_ANGLE_OUT_OF_RANGE";
            return false;
        }
        // Both spring edges turn the same way: a chamfer of one convex or one concave edge.
        const auto convexity = [&](const BoundaryEdge& edge, const gp_Dir& support) {
            gp_Vec t(edge.tangent);
            if (edge.coedge.isReversed()) t.Reverse();
            return gp_Vec(normal).Crossed(gp_Vec(support)).Dot(t) > 0.0;
        };
        const bool convex = convexity(*edges1.front(), n1);
        for (const auto* list : {&edges1, &edges2})
            for (const BoundaryEdge* edge : *list)
                if (convexity(*edge, list == &edges1 ? n1 : n2) != convex) {
                    reason = "CFL_CHAMFER_CLIFF_CHAMFER";
                    return false;
                }

        // The extents of the two sides along the line, and the cross-section half-way.
        const auto extent = [&](const std::vector<const BoundaryEdge*>& edges, double& low, double& high) {
            low = 1e300;
            high = -1e300;
            for (const BoundaryEdge* edge : edges) {
                const BRepAdaptor_Curve curve(TopoDS::Edge(edge->coedge.edge.occ()));
                for (const double t : {curve.FirstParameter(), curve.LastParameter()}) {
                    const double s = gp_Vec(curve.Value(t).XYZ()).Dot(gp_Vec(d));
                    low = std::min(low, s);
                    high = std::max(high, s);
                }
            }
        };
        double low1, high1, low2, high2;
        extent(edges1, low1, high1);
        extent(edges2, low2, high2);
        const double length1 = high1 - low1;
        const double length2 = high2 - low2;
        const double middle = 0.25 * (low1 + high1 + low2 + high2);
        const auto onLine = [&](const BoundaryEdge& edge, double s) {
            const double offset = gp_Vec(edge.middle.XYZ()).Dot(gp_Vec(d));
            return edge.middle.Translated(gp_Vec(d) * (s - offset));
        };
        const gp_Pnt p1 = onLine(*edges1.front(), middle);
        const gp_Pnt p2 = onLine(*edges2.front(), middle);
        gp_Pnt sharp;
        if (!MeetOfPlanes(p1, gp_Vec(n1), p2, gp_Vec(n2), p1, gp_Vec(d), sharp)) {
            reason = "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES";
            return false;
        }
        // The supports, continued past their spring edges, meet at the sharp point; a face
        // whose supports turn away from one another is no chamfer.
        const auto intoSupport = [&](const BoundaryEdge& edge, const gp_Dir& support) {
            gp_Vec t(edge.tangent);
            if (edge.coedge.isReversed()) t.Reverse();
            // The support lies on the right of the chamfer face's coedge.
            return gp_Vec(support).Crossed(-t);
        };
        if (gp_Vec(p1, sharp).Dot(intoSupport(*edges1.front(), n1)) > 0.0 ||
            gp_Vec(p2, sharp).Dot(intoSupport(*edges2.front(), n2)) > 0.0) {
            reason = "CFL_CHAMFER_SUPPORT_ANGLE_OUT_OF_RANGE";
            return false;
        }
        const double width = p1.Distance(p2);
        if (width > m_rules.maxWidth) {
            reason = "CFL_CHAMFER_WIDTH_MORE";
            return false;
        }
        // A chamfer is narrower than one of the faces it cuts back (a face between two small
        // bevels, say, is no chamfer of the ridge they would make); as wide as the wider of
        // them up to rounding counts as no narrower (a side of a regular polygonal hole).
        const double widest = std::max(Extent(support1, p1, intoSupport(*edges1.front(), n1)),
                                       Extent(support2, p2, intoSupport(*edges2.front(), n2)));
        if (width >= widest - std::max(kLinearTolerance, kWidthTieShare * widest)) {
            reason = "CFL_CHAMFER_WIDTH_MORE";
            return false;
        }
        const double length = 0.5 * (length1 + length2);
        if (width <= 0.0 || length < m_rules.widthRatio * width) {
            reason = "CFL_CHAMFER_WIDTHRATIO_MORE";
            return false;
        }
        record.face = m_topology.faces()[static_cast<std::size_t>(face)];
        record.kind = BlendKind::Chamfer;
        record.convex = convex;
        record.support1 = m_topology.faces()[static_cast<std::size_t>(support1)];
        record.support2 = m_topology.faces()[static_cast<std::size_t>(support2)];
        for (const BoundaryEdge* edge : edges1) record.springs1.push_back(edge->coedge);
        for (const BoundaryEdge* edge : edges2) record.springs2.push_back(edge->coedge);
        record.width = width;
        record.angle1 = gp_Vec(p1, p2).Angle(gp_Vec(p1, sharp));
        record.angle2 = gp_Vec(p2, p1).Angle(gp_Vec(p2, sharp));
        record.arcAngle = AngleBetween(n1, n2);
        const double sharpLength = std::max(length1, length2);
        record.sharpLength = sharpLength;
        const double area = 0.5 * gp_Vec(p1, sharp).Crossed(gp_Vec(p2, sharp)).Magnitude();
        record.regionVolume = (convex ? 1.0 : -1.0) * area * (length1 + length2 + sharpLength) / 3.0;
        record.direction = Vec(gp_Vec(d));
        const double start = std::min(low1, low2);
        const double end = std::max(high1, high2);
        const int samples = std::max(3, m_rules.interiorSamples + 2);
        for (int k = 0; k < samples; ++k) {
            const double s = start + (end - start) * k / (samples - 1);
            BlendStation station;
            station.spring1 = Point(onLine(*edges1.front(), std::clamp(s, low1, high1)));
            station.spring2 = Point(onLine(*edges2.front(), std::clamp(s, low2, high2)));
            station.middle = Point(gp_Pnt(0.5 * (Occ(station.spring1).XYZ() + Occ(station.spring2).XYZ())));
            station.sharp = Point(sharp.Translated(gp_Vec(d) * (s - middle)));
            station.angle = record.arcAngle;
            record.stations.push_back(station);
        }
        return true;
    }

    /// How far the face reaches from point in the direction.
    double Extent(int face, const gp_Pnt& point, const gp_Vec& direction) const {
        const gp_Vec unit = direction.Magnitude() > 0.0 ? direction.Normalized() : direction;
        double reach = 0.0;
        for (const kernel::Shape& vertex : m_topology.verticesOfFace(m_topology.faces()[static_cast<std::size_t>(face)]))
            reach = std::max(reach, gp_Vec(point, BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()))).Dot(unit));
        return reach;
    }

    // ---- vertex blends ----

    std::optional<BlendRecord> VertexBlend(int face, const std::vector<std::optional<BlendRecord>>& found,
                                           bool planar) const {
        const std::vector<BoundaryEdge>& boundary = m_boundaries[static_cast<std::size_t>(face)];
        if (boundary.size() < 2) return std::nullopt;
        std::vector<int> neighbours;
        bool convex = true;
        for (const BoundaryEdge& edge : boundary) {
            if (edge.neighbour < 0) return std::nullopt;
            const std::optional<BlendRecord>& other = found[static_cast<std::size_t>(edge.neighbour)];
            if (!other) return std::nullopt;
            if (planar ? other->kind != BlendKind::Chamfer : (other->kind != BlendKind::EdgeFillet || !edge.smooth))
                return std::nullopt;
            if (planar && edge.smooth) return std::nullopt;
            // It meets its neighbours across their ends: a face they spring from is a support.
            for (const auto* springs : {&other->springs1, &other->springs2})
                for (const kernel::Coedge& spring : *springs)
                    if (spring.edge.isSame(edge.coedge.edge)) return std::nullopt;
            convex = other->convex;
            if (std::find(neighbours.begin(), neighbours.end(), edge.neighbour) == neighbours.end())
                neighbours.push_back(edge.neighbour);
        }
        if (neighbours.size() < (planar ? 3u : 2u)) return std::nullopt;
        BlendRecord record;
        record.face = m_topology.faces()[static_cast<std::size_t>(face)];
        record.kind = planar ? BlendKind::VertexChamfer : BlendKind::VertexBlend;
        record.convex = convex;
        double radius = 0.0;
        for (int neighbour : neighbours) radius += found[static_cast<std::size_t>(neighbour)]->radius;
        record.radius = radius / neighbours.size();
        // The corner a sphere of the fillets' radius leaves in the corner of three faces.
        if (!planar) record.regionVolume = (convex ? 1.0 : -1.0) * std::pow(record.radius, 3) * (1.0 - kPi / 6.0);
        return record;
    }

    /// Which blends meet which, and how: tangentially or at an angle.
    void Link(std::vector<std::optional<BlendRecord>>& found) const {
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (!found[i]) continue;
            found[i]->tangentNeighbours.clear();
            found[i]->mitreNeighbours.clear();
            for (const BoundaryEdge& edge : m_boundaries[i]) {
                if (edge.neighbour < 0 || !found[static_cast<std::size_t>(edge.neighbour)]) continue;
                // Spring edges lead to supports, which may be blends of their own.
                const auto onSpring = [&](const std::vector<kernel::Coedge>& springs) {
                    for (const kernel::Coedge& spring : springs)
                        if (spring.edge.isSame(edge.coedge.edge)) return true;
                    return false;
                };
                if (onSpring(found[i]->springs1) || onSpring(found[i]->springs2)) continue;
                const BlendRecord& other = *found[static_cast<std::size_t>(edge.neighbour)];
                if (onSpring(other.springs1) || onSpring(other.springs2)) continue;
                std::vector<int>& list = edge.smooth ? found[i]->tangentNeighbours : found[i]->mitreNeighbours;
                if (std::find(list.begin(), list.end(), edge.neighbour) == list.end()) list.push_back(edge.neighbour);
            }
        }
    }

    kernel::Topology m_topology;
    BlendRules m_rules;
    std::vector<std::unique_ptr<FaceSurface>> m_surfaces;
    std::vector<std::vector<BoundaryEdge>> m_boundaries;
};

}  // namespace

std::vector<BlendRecord> FindBlends(const kernel::Shape& solid, const BlendRules& rules,
                                    std::vector<BlendRefusal>* refusals) {
    if (solid.isNull()) return {};
    try {
        Analyser analyser(solid, rules);
        return analyser.Run(refusals);
    } catch (const Standard_Failure&) {
        return {};
    }
}

}  // namespace enginestandin::detail
