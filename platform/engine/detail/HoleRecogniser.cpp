// The hole recogniser. Every cylindrical and conical face is read once: its axis, radius or
// cone, its extent along the axis (from its edges) and the angles it covers round the axis.
// Neighbouring faces on one surface make one hole feature; so do pieces of one surface that
// close on the same floor or step. A partial feature whose sides run smoothly into their
// neighbours is a blend, not a hole. Planar faces square to an axis whose every edge lies on
// coaxial features are the floors and steps of holes.
#include "platform/engine/detail/HoleRecogniser.h"

#include "platform/modeler/detail/HostBridge.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>

namespace enginestandin::detail {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
/// Directions whose cross product is below this are parallel.
constexpr double kParallel = 1e-7;
/// Angles (radians) below this count as nought when the walls' coverage is added up.
constexpr double kAngleTolerance = 1e-5;
/// Points sampled along an edge that is no circle square to the axis.
constexpr int kEdgeSamples = 16;

kernel::Point PointOf(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
kernel::Vector VectorOf(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

bool Parallel(const kernel::Vector& a, const kernel::Vector& b) {
    return kernel::cross(a, b).length() < kParallel;
}

double DistanceToLine(const kernel::Point& p, const kernel::Point& origin, const kernel::Vector& direction) {
    const kernel::Vector d = p - origin;
    return (d - direction * kernel::dot(d, direction)).length();
}

/// One cylindrical or conical face as the recogniser reads it.
struct WallFace {
    int face = -1;
    int type = kHoleFeatureCylinder;
    bool boss = false;
    kernel::Point axisPoint;
    kernel::Vector axis;
    kernel::Vector reference;  ///< square to axis: where its angles start
    double radius = 0.0;
    double apexT = 0.0;
    double halfAngle = 0.0;
    double tMin = 0.0;
    double tMax = 0.0;
    /// Angles covered round the axis, in the frame of axisPoint, axis and reference.
    double angleStart = 0.0;
    double angleLength = 0.0;
};

/// The extent along the axis of one edge: exact for a circle square to the axis, else sampled.
void ExtentOfEdge(const TopoDS_Edge& edge, const kernel::Point& origin, const kernel::Vector& axis, double& low,
                  double& high) {
    low = std::numeric_limits<double>::max();
    high = -low;
    if (BRep_Tool::Degenerated(edge)) {
        TopExp_Explorer vertex(edge, TopAbs_VERTEX);
        if (vertex.More()) {
            const double t = kernel::dot(PointOf(BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current()))) - origin, axis);
            low = high = t;
        }
        return;
    }
    BRepAdaptor_Curve curve(edge);
    if (curve.GetType() == GeomAbs_Circle && Parallel(VectorOf(curve.Circle().Axis().Direction()), axis)) {
        low = high = kernel::dot(PointOf(curve.Circle().Location()) - origin, axis);
        return;
    }
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    for (int i = 0; i <= kEdgeSamples; ++i) {
        const double t = kernel::dot(PointOf(curve.Value(first + (last - first) * i / kEdgeSamples)) - origin, axis);
        low = std::min(low, t);
        high = std::max(high, t);
    }
}

/// Whether the edge is a straight line along the wall (a side of a partial wall).
bool RunsAlongWall(const TopoDS_Edge& edge, const WallFace& wall) {
    if (BRep_Tool::Degenerated(edge)) return false;
    BRepAdaptor_Curve curve(edge);
    if (curve.GetType() != GeomAbs_Line) return false;
    const kernel::Vector direction = VectorOf(curve.Line().Direction());
    if (wall.type == kHoleFeatureCylinder) return Parallel(direction, wall.axis);
    const kernel::Point apex = wall.axisPoint + wall.axis * wall.apexT;
    const kernel::Vector towardApex = (PointOf(curve.Line().Location()) - apex).normalized();
    return towardApex.length() == 0.0 || Parallel(direction, towardApex);
}

/// Reads a cylindrical or conical face; false for any other face.
bool ReadWall(const FaceGraph& graph, int index, WallFace& wall) {
    const FaceNode& node = graph.node(index);
    if (!node.known) return false;
    if (node.surface.kind != kernel::SurfaceKind::Cylinder && node.surface.kind != kernel::SurfaceKind::Cone)
        return false;
    const TopoDS_Face& face = TopoDS::Face(node.face.occ());
    BRepAdaptor_Surface surface(face, Standard_False);
    gp_Ax3 position;
    wall.face = index;
    wall.boss = node.surface.outward;
    if (surface.GetType() == GeomAbs_Cylinder) {
        const gp_Cylinder cylinder = surface.Cylinder();
        position = cylinder.Position();
        wall.type = kHoleFeatureCylinder;
        wall.radius = cylinder.Radius();
    } else if (surface.GetType() == GeomAbs_Cone) {
        const gp_Cone cone = surface.Cone();
        position = cone.Position();
        wall.type = kHoleFeatureCone;
        wall.halfAngle = std::fabs(cone.SemiAngle());
        if (!(wall.halfAngle > kAngleTolerance)) return false;
    } else {
        return false;
    }
    wall.axisPoint = PointOf(position.Location());
    wall.axis = VectorOf(position.Direction());
    wall.reference = VectorOf(position.XDirection());
    if (wall.type == kHoleFeatureCone)
        wall.apexT = kernel::dot(PointOf(surface.Cone().Apex()) - wall.axisPoint, wall.axis);

    wall.tMin = std::numeric_limits<double>::max();
    wall.tMax = -wall.tMin;
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
        double low = 0.0;
        double high = 0.0;
        ExtentOfEdge(TopoDS::Edge(it.Current()), wall.axisPoint, wall.axis, low, high);
        wall.tMin = std::min(wall.tMin, low);
        wall.tMax = std::max(wall.tMax, high);
    }
    if (!(wall.tMax - wall.tMin > kHoleTolerance)) return false;

    // The parameter u of both surfaces is the angle round the axis from XDirection, turning
    // about XDirection x YDirection, which is the axis for a right-handed frame.
    double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;
    BRepTools::UVBounds(face, uMin, uMax, vMin, vMax);
    wall.angleLength = std::min(kTwoPi, std::max(0.0, uMax - uMin));
    const bool direct = position.Direct();
    wall.angleStart = direct ? uMin : -uMax;
    return true;
}

bool SameSurface(const WallFace& a, const WallFace& b) {
    if (a.type != b.type || a.boss != b.boss) return false;
    if (!Parallel(a.axis, b.axis) || DistanceToLine(b.axisPoint, a.axisPoint, a.axis) > kHoleTolerance) return false;
    if (a.type == kHoleFeatureCylinder) return std::fabs(a.radius - b.radius) < kHoleTolerance;
    const kernel::Point apexA = a.axisPoint + a.axis * a.apexT;
    const kernel::Point apexB = b.axisPoint + b.axis * b.apexT;
    return kernel::distance(apexA, apexB) < kHoleTolerance && std::fabs(a.halfAngle - b.halfAngle) < kAngleTolerance;
}

/// Union-find over indices.
class Groups {
public:
    explicit Groups(int size) : m_parent(static_cast<std::size_t>(size)) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    int Find(int i) {
        while (m_parent[static_cast<std::size_t>(i)] != i) {
            m_parent[static_cast<std::size_t>(i)] = m_parent[static_cast<std::size_t>(m_parent[static_cast<std::size_t>(i)])];
            i = m_parent[static_cast<std::size_t>(i)];
        }
        return i;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a != b) m_parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> m_parent;
};

/// The angle of wall's start in the frame of the first wall of its feature.
double StartInFrame(const WallFace& wall, const WallFace& frame) {
    const kernel::Vector y = kernel::cross(frame.axis, frame.reference);
    const bool sameSense = kernel::dot(wall.axis, frame.axis) > 0.0;
    // The point at angle a of the wall lies at angle start + a (same sense) or start - a.
    const double zero = std::atan2(kernel::dot(wall.reference, y), kernel::dot(wall.reference, frame.reference));
    return sameSense ? zero + wall.angleStart : zero - wall.angleStart - wall.angleLength;
}

/// The total of the angles the walls cover round the axis, each counted once.
double Coverage(const std::vector<std::pair<double, double>>& spans) {
    std::vector<std::pair<double, double>> pieces;
    for (auto [start, length] : spans) {
        if (length >= kTwoPi - kAngleTolerance) return kTwoPi;
        start = std::fmod(start, kTwoPi);
        if (start < 0.0) start += kTwoPi;
        const double end = start + length;
        if (end > kTwoPi) {
            pieces.emplace_back(start, kTwoPi);
            pieces.emplace_back(0.0, end - kTwoPi);
        } else {
            pieces.emplace_back(start, end);
        }
    }
    std::sort(pieces.begin(), pieces.end());
    double total = 0.0;
    double runStart = 0.0;
    double runEnd = -1.0;
    for (const auto& [start, end] : pieces) {
        if (start > runEnd + kAngleTolerance) {
            if (runEnd > runStart) total += runEnd - runStart;
            runStart = start;
            runEnd = end;
        } else {
            runEnd = std::max(runEnd, end);
        }
    }
    if (runEnd > runStart) total += runEnd - runStart;
    return total >= kTwoPi - 10 * kAngleTolerance ? kTwoPi : total;
}

/// A planar face square to an axis whose every edge lies on a wall of the groups: the groups
/// it meets, in order; empty when it is no floor or step.
std::vector<int> CapGroups(const FaceGraph& graph, int face, const std::vector<int>& wallOfFace,
                           const std::vector<WallFace>& walls, Groups& groups) {
    std::vector<int> met;
    if (!graph.isPlane(face)) return met;
    const kernel::Vector normal = graph.planeNormal(face);
    const WallFace* first = nullptr;
    for (const FaceLoop& loop : graph.node(face).loops) {
        for (const LoopEdge& edge : loop.edges) {
            if (edge.across < 0) return {};
            const int wall = wallOfFace[static_cast<std::size_t>(edge.across)];
            if (wall < 0) return {};
            const WallFace& w = walls[static_cast<std::size_t>(wall)];
            if (!Parallel(w.axis, normal)) return {};
            if (first == nullptr) {
                first = &w;
            } else if (w.boss != first->boss || !Parallel(w.axis, first->axis) ||
                       DistanceToLine(w.axisPoint, first->axisPoint, first->axis) > kHoleTolerance) {
                return {};
            }
            const int group = groups.Find(wall);
            if (std::find(met.begin(), met.end(), group) == met.end()) met.push_back(group);
        }
    }
    return met;
}

/// Whether a floor of the hole (a plane square to its axis that the hole's wall bounds all
/// round) carries material inside the hole: a loop of the floor that meets a boss, or any face
/// that is not the wall of another hole. A step down into a narrower hole, or a hole drilled
/// into the floor, leaves the hole a hole.
bool SomethingStandsOnItsFloor(const FaceGraph& graph, const HoleFeatureRecord& record,
                               const std::vector<int>& wallOfFace, const std::vector<WallFace>& walls) {
    auto ownFace = [&](int face) {
        return std::binary_search(record.faces.begin(), record.faces.end(), face);
    };
    for (const auto* ends : {&record.lowerEdges, &record.upperEdges})
        for (const RimEdge& end : *ends) {
            const int floor = end.across;
            if (!graph.isPlane(floor) || !Parallel(graph.planeNormal(floor), record.axis)) continue;
            const std::vector<FaceLoop>& loops = graph.node(floor).loops;
            const bool bounded = std::any_of(loops.front().edges.begin(), loops.front().edges.end(),
                                             [&](const LoopEdge& e) { return e.across >= 0 && ownFace(e.across); });
            if (!bounded) continue;  // the hole opens in the floor's inside: a face the hole passes
            // A boss rising from the floor, even where another cut opens the floor's edge so
            // that the boss meets its outer loop; any other face inside the floor's outline.
            for (std::size_t l = 0; l < loops.size(); ++l)
                for (const LoopEdge& edge : loops[l].edges) {
                    if (edge.across < 0) return l > 0;
                    const FaceNode& other = graph.node(edge.across);
                    const bool round = other.known && (other.surface.kind == kernel::SurfaceKind::Cylinder ||
                                                       other.surface.kind == kernel::SurfaceKind::Cone);
                    if (round && other.surface.outward) return true;
                    const int wall = wallOfFace[static_cast<std::size_t>(edge.across)];
                    if (l > 0 && (wall < 0 || walls[static_cast<std::size_t>(wall)].boss)) return true;
                }
        }
    return false;
}

/// Pieces of one surface that lie apart along the axis with no material between them (a hole
/// crossing another, or running through the two lugs of a fork) are one feature.
void CombineDisconnected(const kernel::Shape& solid, const std::vector<WallFace>& walls, Groups& groups,
                         Groups& linked) {
    struct Piece {
        int root;
        double low;
        double high;
    };
    // Walls of one surface fall into one bucket: the axis line (its direction made to point
    // the same way, and its point nearest the origin) and the radius or the apex, coarsely.
    using Key = std::tuple<long, long, long, long, long, long, long, int, bool>;
    std::map<Key, std::vector<Piece>> buckets;
    std::map<int, Piece> pieces;
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const int root = groups.Find(static_cast<int>(w));
        const WallFace& frame = walls[static_cast<std::size_t>(root)];
        const WallFace& wall = walls[w];
        const double a = kernel::dot(wall.axisPoint + wall.axis * wall.tMin - frame.axisPoint, frame.axis);
        const double b = kernel::dot(wall.axisPoint + wall.axis * wall.tMax - frame.axisPoint, frame.axis);
        auto found = pieces.find(root);
        if (found == pieces.end()) pieces.emplace(root, Piece{root, std::min(a, b), std::max(a, b)});
        else {
            found->second.low = std::min({found->second.low, a, b});
            found->second.high = std::max({found->second.high, a, b});
        }
    }
    auto q = [](double value, double step) { return static_cast<long>(std::llround(value / step)); };
    for (const auto& [root, piece] : pieces) {
        const WallFace& frame = walls[static_cast<std::size_t>(root)];
        kernel::Vector d = frame.axis;
        const double components[3] = {d.x, d.y, d.z};
        int largest = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(components[i]) > std::fabs(components[largest])) largest = i;
        if (components[largest] < 0.0) d = -d;
        const kernel::Vector p = frame.axisPoint - kernel::Point{};
        const kernel::Vector nearest = p - d * kernel::dot(p, d);
        const double size = frame.type == kHoleFeatureCylinder ? frame.radius : frame.halfAngle;
        const Key key{q(d.x, 1e-4), q(d.y, 1e-4), q(d.z, 1e-4), q(nearest.x, 1e-4), q(nearest.y, 1e-4),
                      q(nearest.z, 1e-4), q(size, 1e-4), frame.type, frame.boss};
        buckets[key].push_back(piece);
    }
    std::unique_ptr<BRepClass3d_SolidClassifier> classifier;
    for (auto& [key, list] : buckets) {
        if (list.size() < 2) continue;
        const WallFace& axisFrame = walls[static_cast<std::size_t>(list.front().root)];
        // Along one axis, in order.
        for (Piece& piece : list) {
            const WallFace& frame = walls[static_cast<std::size_t>(piece.root)];
            const double a = kernel::dot(frame.axisPoint + frame.axis * piece.low - axisFrame.axisPoint, axisFrame.axis);
            const double b = kernel::dot(frame.axisPoint + frame.axis * piece.high - axisFrame.axisPoint, axisFrame.axis);
            piece.low = std::min(a, b);
            piece.high = std::max(a, b);
        }
        std::sort(list.begin(), list.end(), [](const Piece& x, const Piece& y) { return x.low < y.low; });
        for (std::size_t k = 1; k < list.size(); ++k) {
            const Piece& before = list[k - 1];
            const Piece& after = list[k];
            if (!SameSurface(walls[static_cast<std::size_t>(before.root)], walls[static_cast<std::size_t>(after.root)]))
                continue;
            if (!(after.low > before.high + kHoleTolerance)) continue;
            // Pieces joined by other walls (a groove between them) are already one hole.
            if (linked.Find(before.root) == linked.Find(after.root)) continue;
            if (!classifier) classifier = std::make_unique<BRepClass3d_SolidClassifier>(solid.occ());
            const kernel::Point middle = axisFrame.axisPoint + axisFrame.axis * (0.5 * (before.high + after.low));
            classifier->Perform(gp_Pnt(middle.x, middle.y, middle.z), 1e-7);
            if (classifier->State() == TopAbs_OUT) groups.Join(before.root, after.root);
        }
    }
}

}  // namespace

double HoleFeatureRecord::RadiusAt(double t) const {
    return type == kHoleFeatureCylinder ? radius : std::fabs(t - apexT) * std::tan(halfAngle);
}

kernel::Point HoleFeatureRecord::PointAt(double t) const { return axisPoint + axis * t; }

bool HoleFeatureRecord::Coaxial(const HoleFeatureRecord& other) const {
    return Parallel(axis, other.axis) && DistanceToLine(other.axisPoint, axisPoint, axis) < kHoleTolerance;
}

bool HoleFeatureRecord::SameSurface(const HoleFeatureRecord& other) const {
    if (type != other.type || boss != other.boss || !Coaxial(other)) return false;
    if (type == kHoleFeatureCylinder) return std::fabs(radius - other.radius) < kHoleTolerance;
    return kernel::distance(PointAt(apexT), other.PointAt(other.apexT)) < kHoleTolerance &&
           std::fabs(halfAngle - other.halfAngle) < kAngleTolerance;
}

MOD_FACE HoleModel::HostFace(int face) {
    if (face < 0 || face >= graph.size()) return {};
    if (hostFaces.size() != static_cast<std::size_t>(graph.size())) hostFaces.resize(static_cast<std::size_t>(graph.size()));
    MOD_FACE& known = hostFaces[static_cast<std::size_t>(face)];
    if (known.isNULL()) {
        CComPtr<IFace2> host = mil::detail::FaceOfBody(body.data(), graph.node(face).face);
        known = MOD_FACE(static_cast<IFace*>(host.p));
    }
    return known;
}

std::shared_ptr<HoleModel> RecogniseHoleFeatures(const MOD_BODY& body, const FRHoleRecognizerControls& controls) {
    if (body.isNULL()) return nullptr;
    const kernel::Shape shape = mil::detail::ShapeOf(body.data());
    if (shape.isNull()) return nullptr;
    kernel::Shape solid;
    int solids = 0;
    for (TopExp_Explorer it(shape.occ(), TopAbs_SOLID); it.More(); it.Next()) {
        solid = kernel::Shape::fromOcc(it.Current());
        ++solids;
    }
    if (solids != 1) return nullptr;

    auto model = std::make_shared<HoleModel>(body, solid);
    const FaceGraph& graph = model->graph;
    const int faceCount = graph.size();

    std::vector<WallFace> walls;
    std::vector<int> wallOfFace(static_cast<std::size_t>(faceCount), -1);
    for (int i = 0; i < faceCount; ++i) {
        WallFace wall;
        if (!ReadWall(graph, i, wall)) continue;
        if (wall.boss && !controls.GetRecognizeBossFlag()) continue;
        wallOfFace[static_cast<std::size_t>(i)] = static_cast<int>(walls.size());
        walls.push_back(wall);
    }

    // Faces of one surface that meet make one feature; so do pieces that close on one floor or step.
    Groups groups(static_cast<int>(walls.size()));
    for (std::size_t w = 0; w < walls.size(); ++w)
        for (const FaceLoop& loop : graph.node(walls[w].face).loops)
            for (const LoopEdge& edge : loop.edges) {
                if (edge.across < 0) continue;
                const int other = wallOfFace[static_cast<std::size_t>(edge.across)];
                if (other >= 0 && SameSurface(walls[w], walls[static_cast<std::size_t>(other)]))
                    groups.Join(static_cast<int>(w), other);
            }
    std::vector<int> capCandidates;
    for (int i = 0; i < faceCount; ++i) {
        if (wallOfFace[static_cast<std::size_t>(i)] >= 0 || !graph.isPlane(i)) continue;
        const std::vector<int> met = CapGroups(graph, i, wallOfFace, walls, groups);
        if (met.empty()) continue;
        capCandidates.push_back(i);
        for (std::size_t a = 0; a < met.size(); ++a)
            for (std::size_t b = a + 1; b < met.size(); ++b)
                if (SameSurface(walls[static_cast<std::size_t>(met[a])], walls[static_cast<std::size_t>(met[b])]))
                    groups.Join(met[a], met[b]);
    }

    if (controls.GetCombineDisconnectedHolesFlag()) {
        // Which walls a hole's chain joins: coaxial walls that meet, and walls on one floor or step.
        Groups linked(static_cast<int>(walls.size()));
        for (std::size_t w = 0; w < walls.size(); ++w) {
            linked.Join(static_cast<int>(w), groups.Find(static_cast<int>(w)));
            for (const FaceLoop& loop : graph.node(walls[w].face).loops)
                for (const LoopEdge& edge : loop.edges) {
                    if (edge.across < 0) continue;
                    const int other = wallOfFace[static_cast<std::size_t>(edge.across)];
                    if (other < 0) continue;
                    const WallFace& a = walls[w];
                    const WallFace& b = walls[static_cast<std::size_t>(other)];
                    if (a.boss == b.boss && Parallel(a.axis, b.axis) &&
                        DistanceToLine(b.axisPoint, a.axisPoint, a.axis) < kHoleTolerance)
                        linked.Join(static_cast<int>(w), other);
                }
        }
        for (int face : capCandidates) {
            const std::vector<int> met = CapGroups(graph, face, wallOfFace, walls, groups);
            for (std::size_t k = 1; k < met.size(); ++k) linked.Join(met[0], met[k]);
        }
        CombineDisconnected(solid, walls, groups, linked);
    }

    // One record per group, in the order of its first face.
    std::vector<int> recordOfGroup(walls.size(), -1);
    std::vector<std::vector<int>> members;
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const int group = groups.Find(static_cast<int>(w));
        if (recordOfGroup[static_cast<std::size_t>(group)] < 0) {
            recordOfGroup[static_cast<std::size_t>(group)] = static_cast<int>(members.size());
            members.emplace_back();
        }
        members[static_cast<std::size_t>(recordOfGroup[static_cast<std::size_t>(group)])].push_back(static_cast<int>(w));
    }

    model->recordOfFace.assign(static_cast<std::size_t>(faceCount), -1);
    std::vector<int> kept(members.size(), -1);
    for (std::size_t r = 0; r < members.size(); ++r) {
        const WallFace& frame = walls[static_cast<std::size_t>(members[r].front())];
        HoleFeatureRecord record;
        record.type = frame.type;
        record.boss = frame.boss;
        record.axisPoint = frame.axisPoint;
        record.axis = frame.axis;
        record.radius = frame.radius;
        record.apexT = frame.apexT;
        record.halfAngle = frame.halfAngle;
        record.tMin = std::numeric_limits<double>::max();
        record.tMax = -record.tMin;
        std::vector<std::pair<double, double>> spans;
        for (int w : members[r]) {
            const WallFace& wall = walls[static_cast<std::size_t>(w)];
            // The extent in the frame's axis coordinate.
            double a = kernel::dot(wall.axisPoint + wall.axis * wall.tMin - frame.axisPoint, frame.axis);
            double b = kernel::dot(wall.axisPoint + wall.axis * wall.tMax - frame.axisPoint, frame.axis);
            record.tMin = std::min({record.tMin, a, b});
            record.tMax = std::max({record.tMax, a, b});
            spans.emplace_back(StartInFrame(wall, frame), wall.angleLength);
            record.faces.push_back(wall.face);
        }
        std::sort(record.faces.begin(), record.faces.end());
        record.wrap = Coverage(spans);
        record.partial = record.wrap < kTwoPi;

        const double widest = std::max(record.RadiusAt(record.tMin), record.RadiusAt(record.tMax));
        if (controls.GetUpperLimitDiameter() > 0.0 && 2.0 * widest > controls.GetUpperLimitDiameter()) continue;
        if (record.partial && !controls.GetRecognizePartialHolesWithInteractionsFlag() && record.wrap <= M_PI) continue;

        // The edges round the feature: at its two ends, and along its sides when partial.
        for (int face : record.faces) {
            for (const FaceLoop& loop : graph.node(face).loops)
                for (const LoopEdge& edge : loop.edges) {
                    if (edge.across < 0) continue;
                    const int otherWall = wallOfFace[static_cast<std::size_t>(edge.across)];
                    if (otherWall >= 0 && groups.Find(otherWall) == groups.Find(members[r].front())) continue;
                    const TopoDS_Edge& occEdge = TopoDS::Edge(edge.edge.occ());
                    const RimEdge rim{edge.across, edge.convexity};
                    if (RunsAlongWall(occEdge, frame)) {
                        record.sideEdges.push_back(rim);
                        continue;
                    }
                    double low = 0.0;
                    double high = 0.0;
                    ExtentOfEdge(occEdge, record.axisPoint, record.axis, low, high);
                    const double belowLow = low - record.tMin;
                    const double belowHigh = record.tMax - high;
                    if (belowLow <= kHoleTolerance && belowLow <= belowHigh) record.lowerEdges.push_back(rim);
                    else if (belowHigh <= kHoleTolerance) record.upperEdges.push_back(rim);
                }
        }
        if (!record.boss && SomethingStandsOnItsFloor(graph, record, wallOfFace, walls))
            continue;  // a ring groove round a pin, or a pocket round a block: no hole's shape
        if (record.partial && !record.sideEdges.empty() &&
            std::all_of(record.sideEdges.begin(), record.sideEdges.end(),
                        [](const RimEdge& e) { return e.convexity == kernel::Convexity::Smooth; }))
            continue;  // a blend between two faces, not a hole

        kept[r] = static_cast<int>(model->records.size());
        for (int face : record.faces) model->recordOfFace[static_cast<std::size_t>(face)] = kept[r];
        model->records.push_back(std::move(record));
    }

    for (int face : capCandidates) {
        const std::vector<int> met = CapGroups(graph, face, wallOfFace, walls, groups);
        CapFace cap;
        cap.face = face;
        for (int group : met) {
            const int record = kept[static_cast<std::size_t>(recordOfGroup[static_cast<std::size_t>(group)])];
            if (record < 0) {
                cap.features.clear();
                break;
            }
            if (std::find(cap.features.begin(), cap.features.end(), record) == cap.features.end())
                cap.features.push_back(record);
        }
        if (cap.features.empty()) continue;
        model->capOfFace[face] = static_cast<int>(model->caps.size());
        model->caps.push_back(std::move(cap));
    }

    // The wrappers of every face the features and their chains may hand out.
    for (const HoleFeatureRecord& record : model->records) {
        for (int face : record.faces) model->HostFace(face);
        for (const auto* edges : {&record.lowerEdges, &record.upperEdges, &record.sideEdges})
            for (const RimEdge& edge : *edges) model->HostFace(edge.across);
    }
    for (const CapFace& cap : model->caps) model->HostFace(cap.face);
    return model;
}

}  // namespace enginestandin::detail
