// Suppression of blend chains by defeaturing, with its checks.
#include "platform/engine/detail/BlendSuppression.h"

#include "platform/engine/detail/ChamferFill.h"

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"

#include <Message_ProgressRange.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_set>

namespace enginestandin::detail {

namespace {

/// The part of the expected volume change by which a result may differ from it, and the
/// part of the solid's volume that counts as no change at all.
constexpr double kVolumeShare = 0.25;
constexpr double kVolumeFloor = 1e-9;
/// Edges continue one another without a turn within this angle (radians).
constexpr double kTangentAngle = 1e-3;
/// A step of several chains stops once it has run as long as its chains took one by one (the
/// mean time of the one-chain steps so far, for each of its chains), and never before this
/// many seconds: a step that fails is followed by its chains one by one anyway, and on real
/// parts a step that runs far longer than they would is one where the kernel, after long face
/// filling, takes out none of them.
constexpr double kStepFloorSeconds = 1.0;
/// Before any one-chain step has been timed, a chain is taken to cost at most this many
/// seconds for each face of the solid, and never less than half a second: on real parts one
/// chain costs a millisecond or two for each face (some 50 ms on a planar part of forty faces,
/// 0.15 to 0.5 s on a machined part of one or two hundred), and a step of several chains that
/// goes through costs less than a fifth of a second for each of its chains, while a step of
/// several chains that the kernel cannot take may run until the operations' own time limit.
constexpr double kChainSecondsPerFace = 2.5e-3;
constexpr double kChainSecondsAtLeast = 0.5;

/// What a StepTimeLimitWithin in force sets: seconds per chain (0: the mean so far) and the floor.
thread_local double t_perChain = 0.0;
thread_local double t_floor = kStepFloorSeconds;

/// What the suppressions of one body found out, for the next suppression of that body: the
/// chamfer and fillet stage runs again on a copy of the same body, without the chains whose
/// features could not be made. It holds the chains that could not be taken out by themselves,
/// each by the indices of its blend faces among the body's faces (which a copy keeps). On
/// real parts a step of several chains that holds such a chain fails, after costing about
/// what its chains cost one by one, so such a step goes chain by chain at once.
///
/// Apart from those it holds the chains whose step itself failed alone (no solid came out with
/// the volume change the chain accounts for), each with the chains taken out before it that lie
/// near it (a chain lies near another when one of its blend faces is a few steps, from face to
/// face across an edge, from one of the other's). The defeaturing of a chain extends and trims
/// only the faces around it, so such a chain is not tried alone again where the same chains
/// near it are gone: on real parts a later run of the stage would try it, at the same cost, to
/// the same end.
struct Findings {
    std::size_t faces = 0;
    std::uint64_t volume = 0;  ///< the bits of the body's volume
    std::set<std::vector<int>> failedAlone;
    std::set<std::pair<std::vector<int>, std::vector<std::vector<int>>>> stepFailedAmong;
};
/// How many steps from face to face across an edge a chain reaches from its own blend faces.
constexpr int kNearSteps = 3;
thread_local Findings t_findings;

std::uint64_t BitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

kernel::Shape OnlySolid(const kernel::Shape& shape) {
    if (shape.isNull()) return {};
    if (shape.type() == kernel::ShapeType::Solid) return shape;
    TopExp_Explorer it(shape.occ(), TopAbs_SOLID);
    if (!it.More()) return {};
    const TopoDS_Shape solid = it.Current();
    it.Next();
    return it.More() ? kernel::Shape() : kernel::Shape::fromOcc(solid);
}

/// Whether a blend of chain a has a support that is a blend face of chain b.
bool StandsOn(const ChainToSuppress& a, const ChainToSuppress& b) {
    for (const BlendToSuppress& blend : a.blends)
        for (const BlendToSuppress& other : b.blends)
            if (blend.support1 == other.face || blend.support2 == other.face) return true;
    return false;
}

struct Step {
    kernel::Shape solid;
    kernel::ShapeHistory history;
};

/// The solid without the faces, its supports extended; none when the defeaturing fails or
/// its result is not accepted. The check of the result goes with the operation, so that a
/// result the caller would refuse anyway ends a rehearsal in its child process already and
/// the operation does not run here again.
std::optional<Step> Defeature(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                              const std::function<bool(const kernel::Shape&)>& accept) {
    // Defeaturing fillet-heavy bodies can run without end inside the kernel's face merging.
    kernel::ShapeHistory history;
    auto step = kernel::detail::rehearsedHandingBackUnlessPlanar(
        "blend suppression", solid, history, [&](const Message_ProgressRange& range) -> kernel::Result<kernel::Shape> {
            BRepAlgoAPI_Defeaturing defeaturing;
            defeaturing.SetShape(solid.occ());
            TopTools_ListOfShape list;
            for (const kernel::Shape& face : faces) list.Append(face.occ());
            defeaturing.AddFacesToRemove(list);
            defeaturing.SetRunParallel(Standard_False);
            defeaturing.SetToFillHistory(Standard_True);
            defeaturing.Build(range);
            const kernel::Error failed{kernel::ErrorCode::OperationFailed, "the blends cannot be taken out"};
            if (!defeaturing.IsDone() || defeaturing.HasErrors()) return failed;
            const kernel::Shape result = OnlySolid(kernel::Shape::fromOcc(defeaturing.Shape()));
            if (result.isNull() || !accept(result)) return failed;
            history = kernel::ShapeHistory::fromOcc(defeaturing.History());
            return result;
        });
    if (!step) return std::nullopt;
    return Step{*step, history};
}

/// What a face of the original became in solid, the one that holds the most of it.
kernel::Shape ImageOf(const kernel::Shape& face, const kernel::Shape& solid, const kernel::ShapeHistory& history) {
    auto found = kernel::findCorrespondingEntity(face, solid, &history);
    return found ? *found : kernel::Shape();
}

double DistanceToPoints(const TopoDS_Edge& edge, const std::vector<kernel::Point>& points) {
    double best = 1e300;
    for (const kernel::Point& p : points) {
        BRepExtrema_DistShapeShape distance(edge, BRepBuilderAPI_MakeVertex(gp_Pnt(p.x, p.y, p.z)).Vertex());
        if (distance.IsDone()) best = std::min(best, distance.Value());
    }
    return best;
}

/// The edges of the step's solid where the blend's supports now meet, near its sharp points.
bool SharpEdgesOf(const BlendToSuppress& blend, const kernel::Shape& solid, const kernel::Topology& topology,
                  const kernel::ShapeHistory& history, std::vector<SharpEdge>& out) {
    out.clear();
    if (!blend.edgeTopology) return true;
    const kernel::Shape face1 = ImageOf(blend.support1, solid, history);
    const kernel::Shape face2 = ImageOf(blend.support2, solid, history);
    if (face1.isNull() || face2.isNull() || face1.isSame(face2)) return false;
    for (const kernel::Shape& edge : topology.edgesOfFace(face1)) {
        const std::vector<kernel::Shape> faces = topology.facesOfEdge(edge);
        if (std::find(faces.begin(), faces.end(), face2) == faces.end()) continue;
        const TopoDS_Edge& occEdge = TopoDS::Edge(edge.occ());
        if (DistanceToPoints(occEdge, blend.sharpPoints) > blend.tolerance) continue;
        const BRepAdaptor_Curve curve(occEdge);
        const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        out.push_back({edge, face1, face2, {middle.X(), middle.Y(), middle.Z()}, GCPnts_AbscissaPoint::Length(curve)});
    }
    return !out.empty();
}

class Suppressor {
public:
    Suppressor(const kernel::Shape& solid, const std::vector<ChainToSuppress>& chains, const SuppressionProgress& progress)
        : m_chains(chains), m_progress(progress) {
        m_result.solid = solid;
        m_result.suppressed.assign(chains.size(), false);
        m_result.sharpEdges.resize(chains.size());
        m_originalVolume = kernel::volume(solid).valueOr(0.0);
        const kernel::Topology topology(solid);
        for (const ChainToSuppress& chain : chains) {
            std::vector<int> key;
            for (const BlendToSuppress& blend : chain.blends) key.push_back(topology.indexOf(blend.face));
            std::sort(key.begin(), key.end());
            if (!key.empty() && key.front() < 0) key.clear();
            m_keys.push_back(std::move(key));
        }
        const std::size_t faces = topology.faces().size();
        m_faces = faces;
        if (t_findings.faces != faces || t_findings.volume != BitsOf(m_originalVolume))
            t_findings = Findings{faces, BitsOf(m_originalVolume), {}, {}};
        // The faces near each chain, by their indices.
        std::vector<std::vector<int>> across(faces);
        for (std::size_t f = 0; f < faces; ++f)
            for (const kernel::Shape& edge : topology.edgesOfFace(topology.faces()[f]))
                for (const kernel::Shape& other : topology.facesOfEdge(edge)) {
                    const int index = topology.indexOf(other);
                    if (index >= 0 && static_cast<std::size_t>(index) != f) across[f].push_back(index);
                }
        for (const std::vector<int>& key : m_keys) {
            std::vector<char> near(faces, 0);
            std::vector<int> front;
            for (int f : key) {
                near[static_cast<std::size_t>(f)] = 1;
                front.push_back(f);
            }
            for (int step = 0; step < kNearSteps; ++step) {
                std::vector<int> next;
                for (int f : front)
                    for (int g : across[static_cast<std::size_t>(f)])
                        if (!near[static_cast<std::size_t>(g)]) {
                            near[static_cast<std::size_t>(g)] = 1;
                            next.push_back(g);
                        }
                front = std::move(next);
            }
            m_near.push_back(std::move(near));
        }
    }

    /// Chains that other chains stand on (a round along a rounded corner) go after them, so
    /// that each blend still has its supports when it goes: layer by layer, each layer in one
    /// step where that works, else chain by chain.
    SuppressionResult Run() {
        if (!(m_originalVolume > 0.0) || m_chains.empty()) return m_result;
        std::vector<std::size_t> remaining;
        for (std::size_t i = 0; i < m_chains.size(); ++i) remaining.push_back(i);
        while (!remaining.empty()) {
            std::vector<std::size_t> layer;
            for (std::size_t i : remaining) {
                bool stoodOn = false;
                for (std::size_t j : remaining) stoodOn = stoodOn || (j != i && StandsOn(m_chains[j], m_chains[i]));
                if (!stoodOn) layer.push_back(i);
            }
            if (layer.empty()) layer = remaining;  // a cycle
            const bool holdsFailed = layer.size() > 1 && std::any_of(layer.begin(), layer.end(), [&](std::size_t i) {
                                         return !m_keys[i].empty() && t_findings.failedAlone.count(m_keys[i]) != 0;
                                     });
            // The chains that found no sharp edges of their own in a step of the layer that went
            // through: the others go once more in one step, and those few alone after them.
            std::vector<std::size_t> unchecked;
            if (!holdsFailed && !(layer.size() == 1 && StepFailedBefore(layer.front())) && Try(layer, &unchecked)) {
                Settled(layer.size());
            } else if (layer.size() > 1) {
                std::vector<std::size_t> alone = layer;
                if (!unchecked.empty() && unchecked.size() < layer.size()) {
                    std::vector<std::size_t> rest;
                    for (std::size_t i : layer)
                        if (std::find(unchecked.begin(), unchecked.end(), i) == unchecked.end()) rest.push_back(i);
                    if (rest.size() == 1 ? !StepFailedBefore(rest.front()) && Try(rest) : Try(rest)) {
                        Settled(rest.size());
                        alone = unchecked;
                    } else if (rest.size() == 1) {
                        FailedAlone(rest.front());
                        Settled(1);
                        alone = unchecked;
                    }
                }
                for (std::size_t i : alone) {
                    if (StepFailedBefore(i) || !Try({i})) FailedAlone(i);
                    Settled(1);
                }
            } else {
                FailedAlone(layer.front());
                Settled(1);
            }
            std::vector<std::size_t> next;
            for (std::size_t i : remaining)
                if (std::find(layer.begin(), layer.end(), i) == layer.end()) next.push_back(i);
            remaining = std::move(next);
        }
        return m_result;
    }

private:
    /// The chains taken out so far that lie near the chain, by their keys; none when the chain
    /// or one taken has no key.
    std::optional<std::vector<std::vector<int>>> TakenNear(std::size_t chain) const {
        if (m_keys[chain].empty()) return std::nullopt;
        std::vector<std::vector<int>> near;
        for (std::size_t j = 0; j < m_chains.size(); ++j) {
            if (j == chain || !m_result.suppressed[j]) continue;
            if (m_keys[j].empty()) return std::nullopt;
            if (std::any_of(m_keys[j].begin(), m_keys[j].end(),
                            [&](int f) { return m_near[chain][static_cast<std::size_t>(f)] != 0; }))
                near.push_back(m_keys[j]);
        }
        std::sort(near.begin(), near.end());
        return near;
    }

    /// Whether the chain's step failed alone before, with the same chains near it gone.
    bool StepFailedBefore(std::size_t chain) const {
        const auto near = TakenNear(chain);
        if (!near) return false;
        return t_findings.stepFailedAmong.count({m_keys[chain], *near}) != 0;
    }

    void FailedAlone(std::size_t chain) {
        if (!m_keys[chain].empty()) t_findings.failedAlone.insert(m_keys[chain]);
    }

    void Settled(std::size_t count) {
        m_settled += count;
        if (m_progress)
            m_progress(m_settled, static_cast<std::size_t>(
                                      std::count(m_result.suppressed.begin(), m_result.suppressed.end(), true)));
    }

    /// Takes the chains out of the current solid in one step; false, and nothing changed, when
    /// the step fails a check. When the step's solid is valid but chains find no sharp edges
    /// in it, unchecked (when given) receives those chains.
    bool Try(const std::vector<std::size_t>& chains, std::vector<std::size_t>* unchecked = nullptr) {
        std::vector<kernel::Shape> faces;
        double expected = 0.0;
        for (std::size_t chain : chains) {
            expected += m_chains[chain].expectedVolume;
            for (const BlendToSuppress& blend : m_chains[chain].blends) {
                const kernel::Shape face = ImageOf(blend.face, m_result.solid, m_result.history);
                if (face.isNull()) return false;
                faces.push_back(face);
            }
        }
        // The volume, which costs little, goes first: blends the defeaturing cannot take out
        // come back as the solid it was given, which needs no check of its validity to fail.
        const double before = kernel::volume(m_result.solid).valueOr(0.0);
        const double allowed = kVolumeShare * std::fabs(expected) + kVolumeFloor * m_originalVolume;
        const auto changedAsExpected = [&](const kernel::Shape& result) {
            const auto after = kernel::volume(result);
            return after && std::fabs((*after - before) - expected) <= allowed;
        };
        const auto started = std::chrono::steady_clock::now();
        std::optional<Step> step;
        if (chains.size() > 1) {
            const double perChain =
                t_perChain > 0.0 ? t_perChain
                : m_singleSteps > 0
                    ? m_singleSeconds / static_cast<double>(m_singleSteps)
                    : std::max(kChainSecondsAtLeast, kChainSecondsPerFace * static_cast<double>(m_faces));
            // Given up on purpose: not a stop to tell of.
            const kernel::OperationTimeLimitWithin limit(std::max(t_floor, perChain * static_cast<double>(chains.size())),
                                                         false);
            step = Defeature(m_result.solid, faces, changedAsExpected);
        } else {
            step = Defeature(m_result.solid, faces, changedAsExpected);
            if (!step && m_chains[chains.front()].blends.size() == 1) {
                // A lone flat chamfer whose ends must shrink back goes by filling its wedge.
                const BlendToSuppress& blend = m_chains[chains.front()].blends.front();
                const auto filled = FillPlanarChamfer(m_result.solid, faces.front(),
                                                      ImageOf(blend.support1, m_result.solid, m_result.history),
                                                      ImageOf(blend.support2, m_result.solid, m_result.history),
                                                      expected > 0.0);
                if (filled && changedAsExpected(filled->solid)) step = Step{filled->solid, filled->history};
            }
        }
        if (chains.size() == 1) {
            m_singleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            ++m_singleSteps;
        }
        if (!step) {
            if (chains.size() == 1)
                if (const auto near = TakenNear(chains.front()))
                    t_findings.stepFailedAmong.insert({m_keys[chains.front()], *near});
            return false;
        }
        if (!kernel::checkValidity(step->solid)) return false;
        kernel::ShapeHistory history = m_result.history;
        history.append(step->history);
        const kernel::Topology topology(step->solid);
        std::vector<std::vector<std::vector<SharpEdge>>> found(chains.size());
        std::vector<std::size_t> failed;
        for (std::size_t k = 0; k < chains.size(); ++k) {
            const ChainToSuppress& chain = m_chains[chains[k]];
            found[k].resize(chain.blends.size());
            for (std::size_t b = 0; b < chain.blends.size(); ++b)
                if (!SharpEdgesOf(chain.blends[b], step->solid, topology, history, found[k][b])) {
                    if (!unchecked) return false;
                    failed.push_back(chains[k]);
                    break;
                }
        }
        if (!failed.empty()) {
            *unchecked = std::move(failed);
            return false;
        }
        m_result.solid = step->solid;
        m_result.history = history;
        for (std::size_t k = 0; k < chains.size(); ++k) {
            m_result.suppressed[chains[k]] = true;
            m_result.sharpEdges[chains[k]] = std::move(found[k]);
        }
        return true;
    }

    const std::vector<ChainToSuppress>& m_chains;
    const SuppressionProgress& m_progress;
    std::size_t m_settled = 0;
    SuppressionResult m_result;
    double m_originalVolume = 0.0;
    /// Per chain, the sorted indices of its blend faces among the solid's; empty when one is
    /// not a face of it.
    std::vector<std::vector<int>> m_keys;
    /// Per chain, which faces of the solid given lie near it (by index).
    std::vector<std::vector<char>> m_near;
    std::size_t m_faces = 0;  ///< of the solid given
    /// The time the one-chain steps have taken so far, and how many there were.
    double m_singleSeconds = 0.0;
    std::size_t m_singleSteps = 0;
};

/// The unit tangent of the edge at the vertex, pointing away from it along the edge.
std::optional<gp_Vec> TangentAwayFrom(const TopoDS_Edge& edge, const gp_Pnt& vertex) {
    const BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    const bool atFirst = curve.Value(first).Distance(vertex) <= curve.Value(last).Distance(vertex);
    gp_Pnt p;
    gp_Vec d;
    curve.D1(atFirst ? first : last, p, d);
    if (d.Magnitude() < 1e-12) return std::nullopt;
    d.Normalize();
    return atFirst ? d : -d;
}

}  // namespace

StepTimeLimitWithin::StepTimeLimitWithin(double perChain, double floor) : m_perChain(t_perChain), m_floor(t_floor) {
    if (std::isfinite(perChain) && perChain > 0.0) t_perChain = perChain;
    if (std::isfinite(floor) && floor >= 0.0) t_floor = floor;
}

StepTimeLimitWithin::~StepTimeLimitWithin() {
    t_perChain = m_perChain;
    t_floor = m_floor;
}

SuppressionResult SuppressChains(const kernel::Shape& solid, const std::vector<ChainToSuppress>& chains,
                                 const SuppressionProgress& progress) {
    try {
        return Suppressor(solid, chains, progress).Run();
    } catch (const Standard_Failure&) {
        SuppressionResult none;
        none.solid = solid;
        none.suppressed.assign(chains.size(), false);
        none.sharpEdges.resize(chains.size());
        return none;
    }
}

bool PropagationStaysWithin(const kernel::Shape& solid, const std::vector<kernel::Shape>& edges) {
    try {
        const kernel::Topology topology(solid);
        std::unordered_set<kernel::Shape> inside(edges.begin(), edges.end());
        for (const kernel::Shape& edge : edges) {
            for (const kernel::Shape& vertex : topology.verticesOfEdge(edge)) {
                const gp_Pnt at = BRep_Tool::Pnt(TopoDS::Vertex(vertex.occ()));
                const auto own = TangentAwayFrom(TopoDS::Edge(edge.occ()), at);
                if (!own) continue;
                for (const kernel::Shape& other : topology.edgesOfVertex(vertex)) {
                    if (inside.count(other) != 0) continue;
                    const auto next = TangentAwayFrom(TopoDS::Edge(other.occ()), at);
                    // Continuing on: the other edge leaves the vertex the opposite way.
                    if (next && own->Angle(-*next) < kTangentAngle) return false;
                }
            }
        }
        return true;
    } catch (const Standard_Failure&) {
        return true;
    }
}

}  // namespace enginestandin::detail
