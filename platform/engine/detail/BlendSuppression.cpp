// Suppression of blend chains by defeaturing, with its checks.
#include "platform/engine/detail/BlendSuppression.h"

#include "platform/engine/detail/ChamferFill.h"
#include "platform/engine/detail/DefeaturingsAhead.h"
#include "platform/engine/detail/StayedBlends.h"

#include "platform/kernel/BlendVariants.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/OperationCheck.h"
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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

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
/// A step's rounds made again on its solid must give the solid before it back within this part
/// of the solid's volume (as the chamfer and fillet stage's rehearsal of its entries asks), and
/// may take twice as long as the step's own operation, and never less than this many seconds.
constexpr double kRoundBackShare = 1e-7;
constexpr double kRoundBackSecondsAtLeast = 1.0;
/// Rounds whose radii lie this close (relative) round with one radius.
constexpr double kSameRadius = 1e-9;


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
/// Apart from those it holds the chains whose step itself failed alone (no valid solid came out
/// with the volume change the chain accounts for, with the chain's supports meeting in it and
/// its rounds made again giving the solid back), each with the chains taken out before it that lie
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
    /// Why each chain (by its key) failed when it last went alone.
    std::map<std::vector<int>, std::string> why;
};
/// How often the steps of the suppressions of one body failed so far: the one-chain steps and
/// the steps of several chains tried, and how many of each failed. Nothing of the outcome hangs
/// on them; they only tell how much to run ahead, a step's own time on the processors being
/// lost wherever the step before it goes through.
struct Odds {
    std::size_t faces = 0;
    std::uint64_t volume = 0;
    std::size_t aloneTried = 0;
    std::size_t aloneFailed = 0;
    std::size_t layersTried = 0;
    std::size_t layersFailed = 0;
};
thread_local Odds t_odds;

/// The chance that the next of such steps fails, from how many failed of those tried.
double Failing(std::size_t failed, std::size_t tried) {
    return (static_cast<double>(failed) + 1.0) / (static_cast<double>(tried) + 2.0);
}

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

/// The defeaturing that takes the faces out of the solid, their supports extended. Where the
/// solid has faces other than planes it is rehearsed in a child process of its own, which
/// Start() sets going ahead of its turn, so that the defeaturings of several steps on one solid
/// run at once; Take() gives the solid, none when the defeaturing fails or its result is not
/// accepted. The check of the result goes with the operation, so that a result the caller
/// would refuse anyway ends a rehearsal in its child process already and the operation does
/// not run here again.
class DefeatureRun {
public:
    DefeatureRun(kernel::Shape solid, std::vector<kernel::Shape> faces, std::function<bool(const kernel::Shape&)> accept,
                 double limit)
        : m_solid(std::move(solid)), m_faces(std::move(faces)), m_accept(std::move(accept)), m_limit(limit) {
        m_back = kernel::detail::HandBack{m_solid, [this] { return std::make_pair(m_out->value(), m_history); },
                                          [this](kernel::Shape shape, kernel::ShapeHistory made) {
                                              m_out.emplace(std::move(shape));
                                              m_history = std::move(made);
                                          }};
    }
    DefeatureRun(const DefeatureRun&) = delete;
    DefeatureRun& operator=(const DefeatureRun&) = delete;

    /// Sets the rehearsal going now; a solid of planar faces only runs when taken.
    void Start() {
        if (m_started || kernel::detail::onlyPlanarFaces(m_solid)) return;
        // A step of several chains is given up, on purpose and without telling, at its limit.
        std::optional<kernel::OperationTimeLimitWithin> limit;
        if (m_limit > 0.0) limit.emplace(m_limit, false);
        m_started = std::make_unique<kernel::detail::StartedRehearsal>(
            "blend suppression",
            [this](const Message_ProgressRange& range) {
                m_out.emplace(Body(range));
                if (!m_out->ok()) throw kernel::detail::RehearsalFailed{m_out->error()};
            },
            &m_back);
    }

    /// Whether Take() would not wait for the rehearsal.
    bool Ready() const { return m_taken || !m_started || m_started->ready(); }

    /// The outcome, and how long the defeaturing took (in its child where it was rehearsed);
    /// taken again, the same.
    std::optional<Step> Take(double& seconds) {
        if (!m_taken) {
            m_outcome = Run(m_seconds);
            m_taken = true;
        }
        seconds = m_seconds;
        return m_outcome;
    }

    /// True the first time only: the outcome is counted among the odds once.
    bool CountOnce() { return !std::exchange(m_counted, true); }

    const std::vector<kernel::Shape>& Faces() const { return m_faces; }
    bool Accepts(const kernel::Shape& result) const { return m_accept(result); }
    /// After Take(): why the defeaturing gave no solid; empty when it gave one.
    const std::string& Failure() const { return m_failure; }

private:
    std::optional<Step> Run(double& seconds) {
        const auto from = std::chrono::steady_clock::now();
        std::optional<Step> out;
        if (m_started) {
            const auto failure = m_started->finish();
            seconds = m_started->seconds();
            if (!failure && m_out && m_out->ok()) out = Step{m_out->value(), m_history};
            else if (failure) m_failure = failure->message;
            else if (m_out) m_failure = m_out->error().message;
            return out;
        }
        std::optional<kernel::OperationTimeLimitWithin> limit;
        if (m_limit > 0.0) limit.emplace(m_limit, false);
        // Defeaturing fillet-heavy bodies can run without end inside the kernel's face merging.
        auto step = kernel::detail::rehearsedHandingBackUnlessPlanar(
            "blend suppression", m_solid, m_history, [this](const Message_ProgressRange& range) { return Body(range); });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        if (step) out = Step{*step, m_history};
        else m_failure = step.error().message;
        return out;
    }

    kernel::Result<kernel::Shape> Body(const Message_ProgressRange& range) {
        BRepAlgoAPI_Defeaturing defeaturing;
        defeaturing.SetShape(m_solid.occ());
        TopTools_ListOfShape list;
        for (const kernel::Shape& face : m_faces) list.Append(face.occ());
        defeaturing.AddFacesToRemove(list);
        // In a rehearsal's child the defeaturing runs alone, and its loops take the kernel's
        // threads; in the program itself it keeps to one, so that the children forked from it
        // later can take them.
        const bool parallel = kernel::detail::poolFreeInRehearsal();
        if (parallel) kernel::detail::kernelPoolRuns();
        defeaturing.SetRunParallel(parallel);
        defeaturing.SetToFillHistory(Standard_True);
        defeaturing.Build(range);
        const auto failed = [](const char* why) { return kernel::Error{kernel::ErrorCode::OperationFailed, why}; };
        if (!defeaturing.IsDone() || defeaturing.HasErrors()) return failed("the kernel's defeaturing fails");
        const kernel::Shape result = OnlySolid(kernel::Shape::fromOcc(defeaturing.Shape()));
        if (result.isNull()) return failed("the kernel's defeaturing gives no single solid");
        if (!m_accept(result))
            return failed(result.isSame(m_solid) ? "the kernel's defeaturing gives the solid back unchanged"
                                                 : "the kernel's defeaturing changes the volume otherwise than the blends "
                                                   "account for");
        m_history = kernel::ShapeHistory::fromOcc(defeaturing.History());
        return result;
    }

    kernel::Shape m_solid;
    std::vector<kernel::Shape> m_faces;
    std::function<bool(const kernel::Shape&)> m_accept;
    double m_limit;  ///< seconds; 0 for the operations' own limit
    std::optional<kernel::Result<kernel::Shape>> m_out;
    kernel::ShapeHistory m_history;
    kernel::detail::HandBack m_back;
    std::unique_ptr<kernel::detail::StartedRehearsal> m_started;
    bool m_taken = false;
    bool m_counted = false;
    std::optional<Step> m_outcome;
    double m_seconds = 0.0;
    std::string m_failure;
};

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

/// The radius a blend rounds its edges with: that of its cylinder, or of its torus's tube; none
/// for any other blend (a chamfer, a round of varying radius, a ball at a corner).
std::optional<double> RoundRadius(const BlendToSuppress& blend) {
    const kernel::Result<kernel::SurfaceInfo> surface = kernel::surfaceInfo(blend.face);
    if (!surface) return std::nullopt;
    if (surface->kind == kernel::SurfaceKind::Cylinder) return surface->radius;
    if (surface->kind == kernel::SurfaceKind::Torus) return surface->minorRadius;
    return std::nullopt;
}

/// The radius of a freeform blend of the chain (where a round runs over curved supports, or
/// at a corner where rounds meet): that of the chain's cylinders and tori, where they all have
/// one; none where they differ, or where a blend of the chain is neither such a round nor
/// freeform (a chamfer, a round of varying radius).
std::optional<double> FreeformRadius(const ChainToSuppress& chain) {
    std::optional<double> common;
    for (const BlendToSuppress& blend : chain.blends) {
        if (!blend.edgeTopology) continue;
        const std::optional<double> radius = RoundRadius(blend);
        if (!radius) {
            const kernel::Result<kernel::SurfaceInfo> surface = kernel::surfaceInfo(blend.face);
            if (surface && surface->kind == kernel::SurfaceKind::BSpline) continue;
            return std::nullopt;
        }
        if (common && std::fabs(*common - *radius) > kSameRadius * *common) return std::nullopt;
        if (!common) common = radius;
    }
    return common;
}

/// Whether the sharp edges found for the chains on the step's solid, rounded again with their
/// blends' radii, give the solid before the step back. A chain whose round the kernel cannot
/// make on the solid it leaves is refused when its feature is made, and the chamfer and fillet
/// stage then has to run again without it; found here, it stays in the solid and the chains
/// after it go on as they would in that run. A freeform blend rounds with its chain's radius.
/// The step stands untried where one of its blends is no round of one radius or none has a
/// sharp edge, and where the round runs past its limit.
bool RoundsBack(const std::vector<const ChainToSuppress*>& chains,
                const std::vector<std::vector<std::vector<SharpEdge>>>& found, const kernel::Shape& solid,
                const kernel::Shape& before, double allowed, double seconds) {
    std::vector<kernel::Shape> edges;
    std::vector<kernel::EdgeRadii> radii;
    for (std::size_t k = 0; k < chains.size(); ++k) {
        std::optional<std::optional<double>> freeform;
        for (std::size_t b = 0; b < chains[k]->blends.size(); ++b) {
            const BlendToSuppress& blend = chains[k]->blends[b];
            if (!blend.edgeTopology) continue;
            std::optional<double> radius = RoundRadius(blend);
            if (!radius) {
                if (!freeform) freeform = FreeformRadius(*chains[k]);
                radius = *freeform;
            }
            if (!radius) return true;
            for (const SharpEdge& sharp : found[k][b]) {
                edges.push_back(sharp.edge);
                radii.push_back(kernel::EdgeRadii{*radius, *radius, {}});
            }
        }
    }
    if (edges.empty()) return true;
    const kernel::OperationTimeLimitWithin limit(std::max(kRoundBackSecondsAtLeast, 2.0 * seconds), false);
    const kernel::Result<kernel::Shape> rounded = kernel::filletEdgesWithRadii(solid, edges, radii);
    if (!rounded) return rounded.error().code == kernel::ErrorCode::OperationTimedOut;
    const auto volume = kernel::volume(*rounded);
    const auto wanted = kernel::volume(before);
    return volume && wanted && std::fabs(*volume - *wanted) <= allowed;
}

class Suppressor {
public:
    Suppressor(const kernel::Shape& solid, const std::vector<ChainToSuppress>& chains, const SuppressionProgress& progress)
        : m_chains(chains), m_progress(progress) {
        m_result.solid = solid;
        m_result.suppressed.assign(chains.size(), false);
        m_result.sharpEdges.resize(chains.size());
        m_why.resize(chains.size());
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
            t_findings = Findings{faces, BitsOf(m_originalVolume), {}, {}, {}};
        if (t_odds.faces != faces || t_odds.volume != BitsOf(m_originalVolume))
            t_odds = Odds{faces, BitsOf(m_originalVolume)};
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
            if (!holdsFailed && layer.size() > 1 && SettledAlongsideStep(layer)) {
                // The chains went one by one while the step of them all failed.
            } else if (!holdsFailed && !(layer.size() == 1 && StepFailedBefore(layer.front())) && Try(layer, &unchecked)) {
                if (m_alone) kernel::detail::setAside(m_alone->from, m_alone->to);
                Settled(layer.size());
            } else if (layer.size() > 1) {
                std::vector<std::size_t> alone = layer;
                // On a solid with faces other than planes a step of several chains costs about
                // what its chains cost one by one, so the rest of the layer does not go in one
                // step again: the layer goes chain by chain.
                if (!unchecked.empty() && unchecked.size() < layer.size() && PlanarNow()) {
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
                std::size_t k = 0;
                if (alone == layer) k = ResumeAlone();
                GoAlone(alone, k, {});
            } else {
                FailedAlone(layer.front());
                Settled(1);
            }
            m_ahead.clear();
            m_alone.reset();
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

    /// Where the step was of one chain, that it failed with the chains near it gone as they are,
    /// and why.
    void StepFailed(const std::vector<std::size_t>& chains, std::string why) {
        if (chains.size() != 1) return;
        if (!m_keys[chains.front()].empty()) t_findings.why[m_keys[chains.front()]] = why;
        m_why[chains.front()] = std::move(why);
        if (const auto near = TakenNear(chains.front())) t_findings.stepFailedAmong.insert({m_keys[chains.front()], *near});
    }

    void FailedAlone(std::size_t chain) {
        if (!m_keys[chain].empty()) t_findings.failedAlone.insert(m_keys[chain]);
    }

    void Settled(std::size_t count) {
        m_settled += count;
        const auto suppressed =
            static_cast<std::size_t>(std::count(m_result.suppressed.begin(), m_result.suppressed.end(), true));
        if (m_told) m_told->emplace_back(m_settled, suppressed);
        else if (m_progress) m_progress(m_settled, suppressed);
    }

    /// Takes the chains out one by one from alone[k] on, each in a step of its own, until
    /// stop says so (before a chain) or all are settled; k is where it stopped.
    void GoAlone(const std::vector<std::size_t>& alone, std::size_t& k, const std::function<bool()>& stop) {
        for (; k < alone.size(); ++k) {
            if (stop && stop()) return;
            const std::size_t i = alone[k];
            if (StepFailedBefore(i)) {
                FailedAlone(i);
                Settled(1);
                continue;
            }
            std::vector<std::vector<std::size_t>> next{{i}};
            for (std::size_t j = k + 1; j < alone.size(); ++j)
                if (!StepFailedBefore(alone[j])) next.push_back({alone[j]});
            StartAhead(next);
            ++t_odds.aloneTried;
            if (!Try({i}, nullptr, std::vector<std::size_t>(alone.begin() + static_cast<std::ptrdiff_t>(k) + 1, alone.end()))) {
                ++t_odds.aloneFailed;
                FailedAlone(i);
            }
            Settled(1);
        }
    }

    /// The step of the whole layer runs in a child process of its own while its chains go one
    /// by one here, as they would once the step had failed. Where the step's defeaturing does
    /// fail, that is what happens, and the layer is settled; where it gives a solid, everything
    /// goes back to how it was before the layer, the step's outcome is kept for Try and false
    /// comes back.
    bool SettledAlongsideStep(const std::vector<std::size_t>& layer) {
        // Only where such a step is more likely to fail than not.
        if (PlanarNow() || DefeaturingsAheadRoom() == 0 || Failing(t_odds.layersFailed, t_odds.layersTried) < 0.5) return false;
        std::unique_ptr<DefeatureRun> step = RunFor(layer);
        if (!step) return false;
        step->Start();
        const SuppressionResult result = m_result;
        const Findings findings = t_findings;
        const double singleSeconds = m_singleSeconds;
        const std::size_t singleSteps = m_singleSteps;
        const std::size_t settled = m_settled;
        m_told.emplace();
        const kernel::detail::OperationCounts counts = kernel::detail::operationCounts();
        std::size_t k = 0;
        const DefeatureRun& running = *step;
        GoAlone(layer, k, [&] { return running.Ready(); });
        const kernel::detail::OperationCounts branch = kernel::detail::operationCounts();
        double seconds = 0.0;
        const bool failed = !step->Take(seconds);
        if (step->CountOnce()) {
            ++t_odds.layersTried;
            if (failed) ++t_odds.layersFailed;
        }
        std::vector<std::pair<std::size_t, std::size_t>> told = std::move(*m_told);
        m_told.reset();
        if (failed) {
            if (m_progress)
                for (const auto& [count, suppressed] : told) m_progress(count, suppressed);
            GoAlone(layer, k, {});
            return true;
        }
        // What the chains gone alone came to is kept for the layer going chain by chain after
        // all (ResumeAlone); where the step is taken, their operations count for nothing.
        m_alone = Alone{m_result, t_findings, m_singleSeconds, m_singleSteps, m_settled, std::move(told),
                        std::move(m_ahead), k, counts, branch};
        m_result = result;
        t_findings = findings;
        m_singleSeconds = singleSeconds;
        m_singleSteps = singleSteps;
        m_settled = settled;
        m_ahead.clear();
        m_ahead.emplace(layer, std::move(step));
        return false;
    }

    /// Where the chains of the layer went one by one beside its step and the step is not taken
    /// after all, puts back what they came to and gives how many of them are settled; else 0.
    std::size_t ResumeAlone() {
        if (!m_alone) return 0;
        Alone alone = std::move(*m_alone);
        m_alone.reset();
        m_result = std::move(alone.result);
        t_findings = std::move(alone.findings);
        m_singleSeconds = alone.singleSeconds;
        m_singleSteps = alone.singleSteps;
        m_settled = alone.settled;
        m_ahead = std::move(alone.ahead);
        if (m_progress)
            for (const auto& [count, suppressed] : alone.told) m_progress(count, suppressed);
        return alone.next;
    }

    /// The defeaturing of the chains' step on the current solid, checked for the volume change
    /// they account for; none when a blend face is not in the solid.
    std::unique_ptr<DefeatureRun> RunFor(const std::vector<std::size_t>& chains) const {
        return RunFor(chains, m_result.solid, m_result.history);
    }

    /// RunFor() on a solid made from the one given with its history.
    std::unique_ptr<DefeatureRun> RunFor(const std::vector<std::size_t>& chains, const kernel::Shape& solid,
                                         const kernel::ShapeHistory& solidHistory) const {
        std::vector<kernel::Shape> faces;
        double expected = 0.0;
        for (std::size_t chain : chains) {
            expected += m_chains[chain].expectedVolume;
            for (const BlendToSuppress& blend : m_chains[chain].blends) {
                const kernel::Shape face = ImageOf(blend.face, solid, solidHistory);
                if (face.isNull()) return nullptr;
                faces.push_back(face);
            }
        }
        // The volume, which costs little, goes first: blends the defeaturing cannot take out
        // come back as the solid it was given, which needs no check of its validity to fail.
        const double before = kernel::volume(solid).valueOr(0.0);
        const double allowed = kVolumeShare * std::fabs(expected) + kVolumeFloor * m_originalVolume;
        auto changedAsExpected = [before, expected, allowed](const kernel::Shape& result) {
            const auto after = kernel::volume(result);
            return after && std::fabs((*after - before) - expected) <= allowed;
        };
        double limit = 0.0;
        if (chains.size() > 1) {
            const double perChain =
                t_perChain > 0.0 ? t_perChain
                : m_singleSteps > 0
                    ? m_singleSeconds / static_cast<double>(m_singleSteps)
                    : std::max(kChainSecondsAtLeast, kChainSecondsPerFace * static_cast<double>(m_faces));
            limit = std::max(t_floor, perChain * static_cast<double>(chains.size()));
        }
        return std::make_unique<DefeatureRun>(solid, std::move(faces), std::move(changedAsExpected), limit);
    }

    /// Sets the defeaturings of the steps going on the current solid at once, in their order,
    /// as many as the processors left free take (the first of them always): a step that fails
    /// leaves the solid as it was, so the steps after it would run on this same solid.
    void StartAhead(const std::vector<std::vector<std::size_t>>& steps) {
        if (steps.empty() || PlanarNow()) return;
        const std::size_t room = 1 + Ahead();
        for (const std::vector<std::size_t>& chains : steps) {
            if (m_ahead.size() >= room) break;
            if (m_ahead.count(chains) != 0) continue;
            std::unique_ptr<DefeatureRun> run = RunFor(chains);
            if (!run) continue;
            run->Start();
            m_ahead.emplace(chains, std::move(run));
        }
    }

    /// The defeaturings of the one-chain steps of after that would go next once chain is taken
    /// out and solid is the current solid, started on it, as many as StartAhead would start.
    std::map<std::vector<std::size_t>, std::unique_ptr<DefeatureRun>> StartOn(const kernel::Shape& solid,
                                                                              const kernel::ShapeHistory& solidHistory,
                                                                              std::size_t chain,
                                                                              const std::vector<std::size_t>& after) {
        std::map<std::vector<std::size_t>, std::unique_ptr<DefeatureRun>> started;
        if (DefeaturingsAheadRoom() == 0 || kernel::detail::onlyPlanarFaces(solid)) return started;
        const std::size_t room = 1 + Ahead();
        // Which of them have failed before with the chains near them gone as they would be then.
        m_result.suppressed[chain] = true;
        std::vector<std::size_t> next;
        for (std::size_t i : after)
            if (next.size() < room && !StepFailedBefore(i)) next.push_back(i);
        m_result.suppressed[chain] = false;
        for (std::size_t i : next) {
            std::unique_ptr<DefeatureRun> run = RunFor({i}, solid, solidHistory);
            if (!run) continue;
            run->Start();
            started.emplace(std::vector<std::size_t>{i}, std::move(run));
        }
        return started;
    }

    /// How many one-chain steps go ahead of the one whose turn it is: each only runs to some
    /// use where the ones before it fail, so as many as are more likely than not to be of use,
    /// by how many of the one-chain steps so far failed, within the processors free.
    std::size_t Ahead() const {
        const std::size_t room = DefeaturingsAheadRoom();
        const double failing = Failing(t_odds.aloneFailed, t_odds.aloneTried);
        std::size_t ahead = 0;
        for (double useful = failing; ahead < room && useful >= 0.5; useful *= failing) ++ahead;
        return ahead;
    }

    /// The defeaturing of the step started ahead on the current solid, if there is one.
    std::unique_ptr<DefeatureRun> TakeAhead(const std::vector<std::size_t>& chains) {
        const auto at = m_ahead.find(chains);
        if (at == m_ahead.end()) return nullptr;
        std::unique_ptr<DefeatureRun> run = std::move(at->second);
        m_ahead.erase(at);
        return run;
    }

    /// The chains taken out of the current solid by filling in their wedges one after the
    /// other, and the time that took; none unless each chain is one flat chamfer whose wedge
    /// fills in and the fills together change the volume as the step's defeaturing must.
    std::optional<Step> FilledInTurn(const std::vector<std::size_t>& chains, const DefeatureRun& run,
                                     double& seconds) const {
        const auto started = std::chrono::steady_clock::now();
        const auto took = [&] { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
        kernel::Shape solid = m_result.solid;
        kernel::ShapeHistory history = m_result.history;  // from the solid first given
        Step step;
        for (std::size_t k = 0; k < chains.size(); ++k) {
            const std::size_t chain = chains[k];
            if (m_chains[chain].blends.size() != 1) return std::nullopt;
            const BlendToSuppress& blend = m_chains[chain].blends.front();
            const auto filled =
                FillPlanarChamfer(solid, ImageOf(blend.face, solid, history), ImageOf(blend.support1, solid, history),
                                  ImageOf(blend.support2, solid, history), m_chains[chain].expectedVolume > 0.0);
            if (!filled) {
                took();
                return std::nullopt;
            }
            solid = filled->solid;
            step.history.append(filled->history);
            // The next chain's faces are found through the history so far.
            if (k + 1 < chains.size()) history.append(filled->history);
        }
        const bool accepted = run.Accepts(solid);
        took();
        if (!accepted) return std::nullopt;
        step.solid = solid;
        return step;
    }

    /// Whether the current solid has planar faces only: there nothing is rehearsed, and
    /// nothing goes ahead.
    bool PlanarNow() {
        if (!m_planarOf.isSame(m_result.solid)) {
            m_planarOf = m_result.solid;
            m_planar = kernel::detail::onlyPlanarFaces(m_result.solid);
        }
        return m_planar;
    }

    /// Takes the chains out of the current solid in one step; false, and nothing changed, when
    /// the step fails a check. When the step's solid is valid but chains find no sharp edges
    /// in it, unchecked (when given) receives those chains.
    ///
    /// The one-chain steps of after (when given), which would go next on the step's solid, start
    /// on it at once, while the step's result is checked.
    bool Try(const std::vector<std::size_t>& chains, std::vector<std::size_t>* unchecked = nullptr,
             const std::vector<std::size_t>& after = {}) {
        std::unique_ptr<DefeatureRun> run = TakeAhead(chains);
        if (!run) run = RunFor(chains);
        if (!run) {
            if (chains.size() == 1) m_why[chains.front()] = "a blend face of it is no face of the solid any more";
            return false;
        }
        double seconds = 0.0;
        // On a solid of planes, flat chamfers are filled in first: a fill costs a fraction of
        // a defeaturing.
        const bool filling = PlanarNow();
        std::optional<Step> step;
        if (filling) step = FilledInTurn(chains, *run, seconds);
        if (!step) {
            double defeatured = 0.0;
            step = run->Take(defeatured);
            seconds += defeatured;
        }
        if (chains.size() > 1 && run->CountOnce()) {
            ++t_odds.layersTried;
            if (!step) ++t_odds.layersFailed;
        }
        if (chains.size() == 1) {
            const auto started = std::chrono::steady_clock::now();
            if (!step && !filling) {
                // A lone flat chamfer whose ends must shrink back goes by filling its wedge.
                double filled = 0.0;
                step = FilledInTurn(chains, *run, filled);
            }
            m_singleSeconds += seconds + std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            ++m_singleSteps;
        }
        if (!step) {
            StepFailed(chains, run->Failure().empty() ? "the kernel's defeaturing gives no solid" : run->Failure());
            return false;
        }
        kernel::ShapeHistory history = m_result.history;
        history.append(step->history);
        std::map<std::vector<std::size_t>, std::unique_ptr<DefeatureRun>> following;
        if (!after.empty() && chains.size() == 1) following = StartOn(step->solid, history, chains.front(), after);
        // The solid before the step was found valid: the faces the defeaturing kept need no check.
        // A step whose solid is not valid, or where a chain's supports do not meet, fails so again
        // wherever the same chains near it are gone.
        if (!kernel::detail::checkValidityBeside(step->solid, m_result.solid)) {
            StepFailed(chains, "the solid the kernel's defeaturing gives is not valid");
            return false;
        }
        const kernel::Topology topology(step->solid);
        std::vector<std::vector<std::vector<SharpEdge>>> found(chains.size());
        std::vector<std::size_t> failed;
        for (std::size_t k = 0; k < chains.size(); ++k) {
            const ChainToSuppress& chain = m_chains[chains[k]];
            found[k].resize(chain.blends.size());
            for (std::size_t b = 0; b < chain.blends.size(); ++b)
                if (!SharpEdgesOf(chain.blends[b], step->solid, topology, history, found[k][b])) {
                    if (!unchecked) {
                        StepFailed(chains, "its supports meet in no sharp edge where it was");
                        return false;
                    }
                    failed.push_back(chains[k]);
                    break;
                }
        }
        if (!failed.empty()) {
            *unchecked = std::move(failed);
            return false;
        }
        std::vector<const ChainToSuppress*> taken;
        for (std::size_t chain : chains) taken.push_back(&m_chains[chain]);
        if (!RoundsBack(taken, found, step->solid, m_result.solid, kRoundBackShare * m_originalVolume, seconds)) {
            StepFailed(chains, "rounded again on its sharp edges, the solid does not come back");
            return false;
        }
        m_result.solid = step->solid;
        m_result.history = history;
        // What went ahead on the solid before is of no use on this one.
        m_ahead = std::move(following);
        for (std::size_t k = 0; k < chains.size(); ++k) {
            m_result.suppressed[chains[k]] = true;
            m_result.sharpEdges[chains[k]] = std::move(found[k]);
        }
        return true;
    }

public:
    /// Why the chain stayed in the solid, when it did: why its last step alone failed, in this
    /// suppression or an earlier one of the same body; empty when it went, or never went alone.
    std::string WhyStayed(std::size_t chain) const {
        if (m_result.suppressed[chain]) return {};
        if (!m_why[chain].empty()) return m_why[chain];
        const auto known = m_keys[chain].empty() ? t_findings.why.end() : t_findings.why.find(m_keys[chain]);
        return known != t_findings.why.end() ? known->second : std::string();
    }

private:
    const std::vector<ChainToSuppress>& m_chains;
    const SuppressionProgress& m_progress;
    /// Per chain, why its last step alone failed here.
    std::vector<std::string> m_why;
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
    /// The defeaturings started ahead of their turn on the current solid, by their chains.
    std::map<std::vector<std::size_t>, std::unique_ptr<DefeatureRun>> m_ahead;
    kernel::Shape m_planarOf;
    bool m_planar = false;
    /// While chains go ahead of a step that may yet be taken, what Settled would have told.
    std::optional<std::vector<std::pair<std::size_t, std::size_t>>> m_told;
    /// Where the chains of the current layer went one by one beside its step, and the step went
    /// through: what they came to (the state before the next of them), kept until the layer is
    /// settled, and the operation counts from before they went to after.
    struct Alone {
        SuppressionResult result;
        Findings findings;
        double singleSeconds = 0.0;
        std::size_t singleSteps = 0;
        std::size_t settled = 0;
        std::vector<std::pair<std::size_t, std::size_t>> told;
        std::map<std::vector<std::size_t>, std::unique_ptr<DefeatureRun>> ahead;
        std::size_t next = 0;
        kernel::detail::OperationCounts from;
        kernel::detail::OperationCounts to;
    };
    std::optional<Alone> m_alone;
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
        Suppressor suppressor(solid, chains, progress);
        SuppressionResult result = suppressor.Run();
        if (RecordingStayedBlends())
            for (std::size_t i = 0; i < chains.size(); ++i) {
                std::string why;
                if (!result.suppressed[i]) {
                    why = suppressor.WhyStayed(i);
                    if (why.empty()) why = "the suppression left it in the body without a step of its own";
                }
                for (const BlendToSuppress& blend : chains[i].blends) RecordStayedBlend(blend.face, why);
            }
        return result;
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
