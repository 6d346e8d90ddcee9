// The recogniser's passes: the body's faces are merged, the rules run on its face graph, the
// features found are taken out, nested ones first (depressions filled by one fuse, protrusions
// taken off by one cut, per level of nesting), and every step is checked for validity and for
// the volume it must give. A feature whose step fails stays in the body. Passes repeat on the body left until
// one takes nothing out.
#include "platform/engine/FeatureRecogniser.h"

#include "platform/engine/FROutcome.h"
#include "platform/engine/detail/FaceGraph.h"
#include "platform/engine/detail/FeatureRules.h"
#include "platform/kernel/FaceIntegrals.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationCheck.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Unify.h"
#include "platform/kernel/Validity.h"
#include "platform/kernel/VolumeBeside.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Message_ProgressRange.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace enginestandin {

namespace {

using detail::Candidate;
using detail::FaceGraph;
using detail::FeatureSolid;

/// Passes at most: each takes at least one feature out, nested features need one pass a level.
constexpr int kMaximumPasses = 32;
/// The volume of every result against what its features give, relative to the body's.
constexpr double kVolumeTolerance = 1e-9;
// The texts of Common 12 for a body the recogniser refuses.
constexpr const char* kNotOneSolid = "the body is not one solid: no feature is recognised";
constexpr const char* kInvalidSolid = "the body is not a valid solid: no feature is recognised";

/// A feature taken out of the body.
struct Taken {
    Candidate candidate;
    FeatureSolid solid;
    int pass = 0;
    /// The faces of the original body each solid face lies on (null for none).
    std::vector<kernel::Shape> models;
    /// Original faces the feature's openings lie on, and those it made.
    std::vector<int> supportOrigins;
    std::vector<int> claimedOrigins;
    std::vector<int> parents;
};

int SolidCount(const kernel::Shape& shape) {
    int count = 0;
    for (TopExp_Explorer it(shape.occ(), TopAbs_SOLID); it.More(); it.Next()) ++count;
    return count;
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

/// shapes[0] fused with, or cut by, the others in one operation. A feature solid only
/// touches the body it comes from (its walls lie on the body's), which the boolean's gluing
/// option handles much faster; without it the operation makes no such assumption. positive:
/// every shape is a valid solid of positive volume, which cannot be turned inside out, so the
/// boolean need not classify a point at infinity against each to find out.
std::optional<kernel::Shape> Boolean(bool fuse, const std::vector<kernel::Shape>& shapes, bool glue,
                                     kernel::ShapeHistory& history, bool positive = false) {
    auto result = kernel::detail::bounded<kernel::Shape>(
        fuse ? "fuse" : "cut", [&](const Message_ProgressRange& range) -> kernel::Result<kernel::Shape> {
            std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
            if (fuse) operation = std::make_unique<BRepAlgoAPI_Fuse>();
            else operation = std::make_unique<BRepAlgoAPI_Cut>();
            TopTools_ListOfShape arguments;
            TopTools_ListOfShape tools;
            arguments.Append(shapes.front().occ());
            for (std::size_t i = 1; i < shapes.size(); ++i) tools.Append(shapes[i].occ());
            operation->SetArguments(arguments);
            operation->SetTools(tools);
            if (glue) operation->SetGlue(BOPAlgo_GlueShift);
            if (positive) operation->SetCheckInverted(Standard_False);
            operation->SetRunParallel(Standard_False);
            operation->Build(range);
            if (operation->HasErrors() || !operation->IsDone())
                return kernel::Error{kernel::ErrorCode::OperationFailed, "the boolean failed"};
            history = kernel::ShapeHistory::fromOcc(operation->History());
            return kernel::Shape::fromOcc(operation->Shape());
        });
    if (!result) return std::nullopt;
    return *result;
}

/// The body being taken apart: the original solid, what is left of it, and the history
/// from the one to the other.
class Decomposition {
public:
    explicit Decomposition(const kernel::Shape& original) : m_original(original), m_originalTopology(original) {}

    bool Start() {
        kernel::ShapeHistory merging;
        auto merged = kernel::unifySameDomain(m_original, &merging);
        if (!merged || SolidCount(*merged) != 1) return false;
        m_current = OnlySolid(*merged);
        m_history.append(merging);
        auto volume = kernel::volume(m_original);
        if (!volume || !(*volume > 0.0)) return false;
        m_originalVolume = *volume;
        m_currentVolume = kernel::volume(m_current).valueOr(0.0);
        return !m_current.isNull();
    }

    const kernel::Shape& Current() const { return m_current; }
    double OriginalVolume() const { return m_originalVolume; }
    double CurrentVolume() const { return m_currentVolume; }
    /// What the steps taken so far were to change the volume by: the features' solids, or
    /// their unions where they overlap.
    double AccountedVolume() const { return m_accountedVolume; }
    const kernel::ShapeHistory& History() const { return m_history; }
    const std::vector<kernel::Shape>& OriginalFaces() const { return m_originalTopology.faces(); }

    /// For each face of the current body, the original faces it came from (by index).
    std::unordered_map<kernel::Shape, std::vector<int>> Origins(const FaceGraph& graph) const {
        std::unordered_map<kernel::Shape, std::vector<int>> origins;
        const std::vector<kernel::Shape>& faces = m_originalTopology.faces();
        for (std::size_t i = 0; i < faces.size(); ++i)
            for (const kernel::Shape& image : m_history.images(faces[i]))
                if (graph.indexOf(image) >= 0) origins[image].push_back(static_cast<int>(i));
        return origins;
    }

    /// Fills the depressions and takes the protrusions off the current body in one step, by
    /// glued booleans (the feature solids share their faces with the body) and, where that
    /// fails and unglued, once more by plain ones; false, and the body unchanged, when a step
    /// fails or its volume is not what the features give.
    bool Apply(const std::vector<const FeatureSolid*>& depressions, const std::vector<const FeatureSolid*>& protrusions,
               bool unglued) {
        return Step(depressions, protrusions, true) || (unglued && Step(depressions, protrusions, false));
    }

private:
    bool Step(const std::vector<const FeatureSolid*>& depressions, const std::vector<const FeatureSolid*>& protrusions,
              bool glue) {
        double expected = m_currentVolume;
        kernel::Shape shape = m_current;
        kernel::ShapeHistory step;
        double sums[2] = {0.0, 0.0};  // the volumes of the depressions' and the protrusions' solids
        for (const bool fuse : {true, false}) {
            const std::vector<const FeatureSolid*>& solids = fuse ? depressions : protrusions;
            if (solids.empty()) continue;
            std::vector<kernel::Shape> shapes{shape};
            for (const FeatureSolid* solid : solids) {
                shapes.push_back(solid->fill);
                sums[fuse ? 0 : 1] += solid->fillVolume;
            }
            expected += fuse ? sums[0] : -sums[1];
            kernel::ShapeHistory history;
            // The body before the step and the feature solids were checked and measured: none is
            // turned inside out. A boolean's result is not measured until the step's end.
            const bool measured = shape.isSame(m_current) && m_currentVolume > 0.0 &&
                                  std::all_of(solids.begin(), solids.end(),
                                              [](const FeatureSolid* solid) { return solid->fillVolume > 0.0; });
            auto made = Boolean(fuse, shapes, glue, history, measured);
            if (!made) return false;
            step.append(history);
            shape = *made;
        }
        kernel::ShapeHistory merging;
        // The body before the step was found valid when it was made (the original by the
        // recogniser, every step's result in full); other checks since may have pushed it out
        // of those the kernel keeps.
        kernel::detail::rememberValid(m_current);
        // The merging checks its result over the faces it does not share with the body before
        // the step only: a fault there ends the step; the whole is checked once the volume
        // has passed. On a curved body most steps miss their volume, and the check of the
        // whole body each would cost more than the step's boolean.
        auto merged = kernel::unifySameDomainCheckedBeside(shape, m_current, &merging);
        if (!merged || SolidCount(*merged) != 1) return false;
        step.append(merging);
        const kernel::Shape result = OnlySolid(*merged);
        if (result.isNull()) return false;
        // The volume compared is integrated over the whole result, as every step's always is.
        std::optional<double> volume = WholeVolume(result);
        if (!volume) return false;
        kernel::detail::rememberVolume(result, *volume);
        if (std::fabs(*volume - expected) > kVolumeTolerance * m_originalVolume) {
            const double bySum = expected;
            // The body's volume changes by the sum of the solids only where they do not
            // overlap (passages that cross share the air where they meet); solids that do
            // must change it by the volume of their union, which it does exactly when each
            // lies wholly in air (a fill) or in material (a cut).
            expected = m_currentVolume;
            bool overlapping = false;
            for (const bool fuse : {true, false}) {
                const std::vector<const FeatureSolid*>& solids = fuse ? depressions : protrusions;
                const int kind = fuse ? 0 : 1;
                const std::optional<double> together = solids.size() > 1 ? UnionVolume(solids) : std::nullopt;
                const double filled = together ? *together : sums[kind];
                overlapping = overlapping || filled < sums[kind] - kVolumeTolerance * m_originalVolume;
                expected += fuse ? filled : -filled;
            }
            if (!overlapping || std::fabs(*volume - expected) > kVolumeTolerance * m_originalVolume) {
                // The whole integration takes each solid's volume about the centre of its own
                // vertices, which moves with every step; where the body's faces meet only
                // within their tolerance (an imported part's do), the volume taken depends on
                // that point by far more than the tolerance. The step is balanced on the
                // volume taken about the point the body's was, through the faces it changed. A
                // fill cut off by the stock's leaning sides is balanced by volumes integrated
                // to a fixed precision instead. Either way the step then adds what the body shows.
                const std::optional<double> changed = VolumeOverChanges(result);
                const auto balances = [&](double target) {
                    return changed && std::fabs(*changed - target) <= kVolumeTolerance * m_originalVolume;
                };
                if (!balances(bySum) && !(overlapping && balances(expected)) &&
                    (!HoldsTrimmedFill(depressions, protrusions) ||
                     !PreciselyBalanced(m_current, result, depressions, protrusions)))
                    return false;
                expected = *volume;
            }
        }
        if (!WholeValid(result)) return false;
        m_accountedVolume += expected - m_currentVolume;
        m_current = result;
        m_currentVolume = *volume;
        m_history.append(step);
        return true;
    }

    /// The volume of the solid integrated over all its faces; none when it cannot be measured.
    static std::optional<double> WholeVolume(const kernel::Shape& solid) {
        auto integrated = kernel::detail::guarded<double>("volume", [&]() -> kernel::Result<double> {
            GProp_GProps props;
            kernel::detail::volumeProperties(solid.occ(), props);
            return props.Mass();
        });
        if (!integrated) return std::nullopt;
        return *integrated;
    }

    /// The volume of the solid, a step's result, taken about the point the body's volume before
    /// the step was: that volume, less the shares of the faces the step took away and plus those
    /// of the faces it made, each integrated as the whole integration integrates it, so that
    /// the faces the step left alone count the same on both sides. None where the two solids
    /// are placed apart.
    std::optional<double> VolumeOverChanges(const kernel::Shape& solid) const {
        return kernel::detail::volumeOverChanges(solid.occ(), m_current.occ(), m_currentVolume, false);
    }

    /// Whether the whole solid passes the full validity check, whatever a check of its changed
    /// faces found before.
    static bool WholeValid(const kernel::Shape& solid) {
        auto valid = kernel::detail::guarded<bool>("validity check", [&]() -> kernel::Result<bool> {
            return (kernel::detail::validByParts(solid) || BRepCheck_Analyzer(solid.occ()).IsValid()) &&
                   kernel::detail::shellsManifold(solid);
        });
        if (!valid || !*valid) return false;
        kernel::detail::rememberValid(solid);
        return true;
    }

    /// The volume the solids fill together; none when their union cannot be made.
    static std::optional<double> UnionVolume(const std::vector<const FeatureSolid*>& solids) {
        std::vector<kernel::Shape> shapes;
        for (const FeatureSolid* solid : solids) shapes.push_back(solid->fill);
        kernel::ShapeHistory ignored;
        const bool measured = std::all_of(solids.begin(), solids.end(),
                                          [](const FeatureSolid* solid) { return solid->fillVolume > 0.0; });
        auto fused = Boolean(true, shapes, false, ignored, measured);
        if (!fused) return std::nullopt;
        auto volume = kernel::volume(*fused);
        if (!volume) return std::nullopt;
        return *volume;
    }

public:
    /// Whether a solid of the step takes out other than its prism (a cut across the stock's
    /// cone): only such a step has its volumes integrated again, which costs tens of times
    /// the quick integration.
    static bool HoldsTrimmedFill(const std::vector<const FeatureSolid*>& depressions,
                                 const std::vector<const FeatureSolid*>& protrusions) {
        for (const bool fuse : {true, false})
            for (const FeatureSolid* solid : fuse ? depressions : protrusions)
                if (!solid->fill.isSame(solid->solid)) return true;
        return false;
    }

    /// Whether the body after the step holds the body before with the depressions added and
    /// the protrusions taken off, by volumes integrated to a fixed precision: the quick
    /// integration can miss by more than the tolerance on a cone cut off by planes. A solid
    /// that stops at sides of the stock meets the body's faces within their tolerance, which
    /// over its faces' areas may leave more than the volume tolerance.
    bool PreciselyBalanced(const kernel::Shape& before, const kernel::Shape& after,
                           const std::vector<const FeatureSolid*>& depressions,
                           const std::vector<const FeatureSolid*>& protrusions) const {
        auto expected = kernel::preciseVolume(before);
        auto actual = kernel::preciseVolume(after);
        if (!expected || !actual) return false;
        double change = 0.0;
        double slack = kVolumeTolerance * m_originalVolume;
        for (const bool fuse : {true, false})
            for (const FeatureSolid* solid : fuse ? depressions : protrusions) {
                auto volume = kernel::preciseVolume(solid->fill);
                if (!volume) return false;
                change += fuse ? *volume : -*volume;
                if (solid->fill.isSame(solid->solid)) continue;
                for (TopExp_Explorer it(solid->fill.occ(), TopAbs_FACE); it.More(); it.Next()) {
                    GProp_GProps area;
                    BRepGProp::SurfaceProperties(it.Current(), area);
                    slack += std::fabs(area.Mass()) * BRep_Tool::Tolerance(TopoDS::Face(it.Current()));
                }
            }
        return std::fabs(*actual - (*expected + change)) <= slack;
    }

private:
    kernel::Shape m_original;
    kernel::Topology m_originalTopology;
    kernel::Shape m_current;
    kernel::ShapeHistory m_history;
    double m_originalVolume = 0.0;
    double m_currentVolume = 0.0;
    double m_accountedVolume = 0.0;
};


/// What one pass found, before it is taken out.
struct Pending {
    Candidate candidate;
    FeatureSolid solid;
    std::vector<int> support;  ///< graph faces the openings lie on
    std::vector<int> claimed;  ///< graph faces the feature made
    std::vector<int> children;
    std::vector<int> parents;
    bool done = false;
    bool taken = false;
    int index = -1;  ///< in the list of features taken
    /// The original faces the feature's faces lie on or came from, sorted; empty where one of
    /// its faces has none.
    std::vector<int> origins;
};

/// The share of a feature's size by which a feature taken after it may miss it and still lie
/// near it.
constexpr double kNearShare = 0.1;

/// The features whose step failed alone, each with how many features had been taken then: a
/// pass finds again, on the body left, the features an earlier pass could not take out, and a
/// feature's step changes the body only round the feature. Such a feature, found again alike
/// (on the same original faces, of the same kind and with a solid of the very same volume),
/// stays in the body at once, unless a feature taken since (into taken) lies near it.
class Refusals {
public:
    explicit Refusals(const std::vector<Taken>& taken) : m_taken(taken) {}

    void Refuse(const Pending& entry) {
        if (entry.origins.empty()) return;
        const auto box = kernel::boundingBox(entry.solid.fill);
        if (!box || box->empty) return;
        m_refused.push_back({Key(entry), *box, m_taken.size()});
    }

    bool StillRefused(const Pending& entry) const {
        if (entry.origins.empty()) return false;
        const std::tuple<std::vector<int>, int, std::uint64_t> key = Key(entry);
        for (const Refused& refused : m_refused) {
            if (refused.key != key) continue;
            bool apart = true;
            for (std::size_t j = refused.takenSoFar; j < m_taken.size() && apart; ++j)
                apart = Apart(refused.box, m_taken[j].solid.fill);
            if (apart) return true;
        }
        return false;
    }

private:
    struct Refused {
        std::tuple<std::vector<int>, int, std::uint64_t> key;
        kernel::BoundingBox box;
        std::size_t takenSoFar = 0;
    };

    static std::tuple<std::vector<int>, int, std::uint64_t> Key(const Pending& entry) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &entry.solid.fillVolume, sizeof bits);
        return {entry.origins, static_cast<int>(entry.candidate.volume), bits};
    }

    /// Whether the solid's box stays clear of the box, grown by the share of its size.
    static bool Apart(const kernel::BoundingBox& box, const kernel::Shape& solid) {
        const auto other = kernel::boundingBox(solid);
        if (!other || other->empty) return false;
        const double margin = kNearShare * box.diagonal();
        return other->min.x > box.max.x + margin || other->max.x < box.min.x - margin ||
               other->min.y > box.max.y + margin || other->max.y < box.min.y - margin ||
               other->min.z > box.max.z + margin || other->max.z < box.min.z - margin;
    }

    const std::vector<Taken>& m_taken;
    std::vector<Refused> m_refused;
};

/// Takes the features out of the body in one step; when that fails, each half on its own, so
/// that what fails stays in the body and the rest still goes in few steps. Only a feature by
/// itself is tried again with plain booleans where the glued ones fail: a group split in halves
/// comes to that for each of its features anyway, and on real parts (nist ftc_10's pockets and
/// bosses) the plain booleans of a group that failed glued never went through, at half a second
/// to a second each.
template <class Take>
void TakeOut(Decomposition& body, const std::vector<Pending*>& group, Take& take, Refusals& refusals) {
    std::vector<const FeatureSolid*> depressions;
    std::vector<const FeatureSolid*> protrusions;
    for (Pending* entry : group)
        (entry->candidate.volume == VOLUME_DEPRESSION ? depressions : protrusions).push_back(&entry->solid);
    if (body.Apply(depressions, protrusions, group.size() == 1)) {
        for (Pending* entry : group) take(*entry);
        return;
    }
    if (group.size() == 1) {
        refusals.Refuse(*group.front());
        return;
    }
    const auto middle = group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2);
    TakeOut(body, std::vector<Pending*>(group.begin(), middle), take, refusals);
    TakeOut(body, std::vector<Pending*>(middle, group.end()), take, refusals);
}

/// Takes out the features not yet done, those nested in others first, in batches; a feature
/// still refused stays in the body without a step.
template <class Take>
void TakeReady(Decomposition& body, std::vector<Pending>& pending, Take& take, Refusals& refusals) {
    while (true) {
        std::vector<Pending*> ready;
        for (Pending& entry : pending) {
            if (entry.done) continue;
            bool childrenDone = true;
            for (int child : entry.children) childrenDone = childrenDone && pending[static_cast<std::size_t>(child)].done;
            if (childrenDone) ready.push_back(&entry);
        }
        if (ready.empty()) break;
        std::vector<Pending*> batch;
        for (Pending* entry : ready) {
            entry->done = true;
            bool childrenTaken = true;
            for (int child : entry->children) childrenTaken = childrenTaken && pending[static_cast<std::size_t>(child)].taken;
            // Filling a feature whose nested one stays would bury that one.
            if (childrenTaken && !refusals.StillRefused(*entry)) batch.push_back(entry);
        }
        if (!batch.empty()) TakeOut(body, batch, take, refusals);
    }
}

/// One pass over the current body: its features taken out, those nested in others first;
/// the number taken.
int RunPass(Decomposition& body, int pass, std::vector<Taken>& taken, Refusals& refusals) {
    const FaceGraph graph(body.Current());
    std::vector<Candidate> candidates = detail::FindCandidates(graph);
    if (candidates.empty()) return 0;
    const auto origins = body.Origins(graph);
    const std::vector<kernel::Shape>& originalFaces = body.OriginalFaces();
    auto originsOf = [&](int face) -> std::vector<int> {
        if (face < 0) return {};
        const auto found = origins.find(graph.node(face).face);
        return found == origins.end() ? std::vector<int>() : found->second;
    };

    std::vector<Pending> pending;
    for (Candidate& candidate : candidates) {
        Pending entry;
        if (!detail::BuildFeatureSolid(graph, candidate, entry.solid)) continue;
        entry.candidate = std::move(candidate);
        for (const detail::SolidFace& face : entry.solid.faces) {
            if (face.model < 0) continue;
            std::vector<int>& list = face.created ? entry.claimed : entry.support;
            if (std::find(list.begin(), list.end(), face.model) == list.end()) list.push_back(face.model);
        }
        for (int face : entry.candidate.openingFaces)
            if (std::find(entry.support.begin(), entry.support.end(), face) == entry.support.end())
                entry.support.push_back(face);
        for (const detail::SolidFace& face : entry.solid.faces) {
            const std::vector<int> from = originsOf(face.model);
            if (from.empty()) {
                entry.origins.clear();
                break;
            }
            entry.origins.insert(entry.origins.end(), from.begin(), from.end());
        }
        std::sort(entry.origins.begin(), entry.origins.end());
        entry.origins.erase(std::unique(entry.origins.begin(), entry.origins.end()), entry.origins.end());
        pending.push_back(std::move(entry));
    }
    // A feature that opens onto a face another made is nested in it.
    std::unordered_map<int, std::vector<int>> makers;
    for (std::size_t j = 0; j < pending.size(); ++j)
        for (int face : pending[j].claimed) makers[face].push_back(static_cast<int>(j));
    for (std::size_t i = 0; i < pending.size(); ++i)
        for (int face : pending[i].support) {
            const auto found = makers.find(face);
            if (found == makers.end()) continue;
            for (int j : found->second) {
                std::vector<int>& children = pending[static_cast<std::size_t>(j)].children;
                if (j == static_cast<int>(i) ||
                    std::find(children.begin(), children.end(), static_cast<int>(i)) != children.end())
                    continue;
                children.push_back(static_cast<int>(i));
                pending[i].parents.push_back(j);
            }
        }

    // A face a feature made that another opening lies in (an inner loop of it) which no
    // feature of this pass made: taking the feature out would bury that opening, whose
    // feature may show once the others of this pass are out. Such a feature waits for a
    // later pass while others are taken.
    std::vector<char> made(static_cast<std::size_t>(graph.size()), 0);
    for (const Pending& entry : pending) {
        const Candidate& candidate = entry.candidate;
        for (const std::vector<int>* faces : {&entry.claimed, &candidate.walls, &candidate.madeFaces})
            for (int face : *faces) made[static_cast<std::size_t>(face)] = 1;
        if (candidate.startCreated)
            for (int face : candidate.startFaces) made[static_cast<std::size_t>(face)] = 1;
        if (candidate.endCreated)
            for (int face : candidate.endFaces) made[static_cast<std::size_t>(face)] = 1;
    }
    std::vector<char> buries(pending.size(), 0);
    for (std::size_t i = 0; i < pending.size(); ++i)
        for (int face : pending[i].claimed) {
            const detail::FaceNode& node = graph.node(face);
            for (std::size_t k = 1; k < node.loops.size() && !buries[i]; ++k)
                for (const detail::LoopEdge& edge : node.loops[k].edges)
                    if (edge.across >= 0 && !made[static_cast<std::size_t>(edge.across)]) {
                        buries[i] = 1;
                        break;
                    }
        }

    const std::size_t before = taken.size();
    auto take = [&](Pending& entry) {
        Taken feature;
        feature.candidate = entry.candidate;
        feature.solid = entry.solid;
        feature.pass = pass;
        for (const detail::SolidFace& face : entry.solid.faces) {
            const std::vector<int> from = originsOf(face.model);
            feature.models.push_back(from.empty() ? kernel::Shape() : originalFaces[static_cast<std::size_t>(from.front())]);
        }
        for (int face : entry.support)
            for (int origin : originsOf(face)) feature.supportOrigins.push_back(origin);
        for (int face : entry.claimed)
            for (int origin : originsOf(face)) feature.claimedOrigins.push_back(origin);
        entry.taken = true;
        entry.index = static_cast<int>(taken.size());
        taken.push_back(std::move(feature));
    };

    const bool anyBuries = std::find(buries.begin(), buries.end(), 1) != buries.end();
    for (int round = anyBuries ? 0 : 1; round < 2 && taken.size() == before; ++round) {
        for (std::size_t i = 0; i < pending.size(); ++i) pending[i].done = round == 0 && buries[i];
        TakeReady(body, pending, take, refusals);
    }
    for (const Pending& entry : pending) {
        if (!entry.taken) continue;
        for (int parent : entry.parents) {
            const Pending& other = pending[static_cast<std::size_t>(parent)];
            if (other.taken) taken[static_cast<std::size_t>(entry.index)].parents.push_back(other.index);
        }
    }
    // Features of earlier passes nested in the ones taken now.
    std::unordered_map<int, std::vector<int>> madeNow;
    for (std::size_t j = before; j < taken.size(); ++j)
        for (int origin : taken[j].claimedOrigins) madeNow[origin].push_back(static_cast<int>(j));
    for (std::size_t i = 0; i < before && !madeNow.empty(); ++i)
        for (int origin : taken[i].supportOrigins) {
            const auto found = madeNow.find(origin);
            if (found == madeNow.end()) continue;
            std::vector<int>& parents = taken[i].parents;
            for (int j : found->second)
                if (std::find(parents.begin(), parents.end(), j) == parents.end()) parents.push_back(j);
        }
    return static_cast<int>(taken.size() - before);
}

FRUnitVector UnitOf(const kernel::Vector& v) { return FRUnitVector(v.x, v.y, v.z); }
FRPosition PositionOf(const kernel::Point& p) { return FRPosition(p.x, p.y, p.z); }

MOD_FACE FaceOf(const MOD_BODY& body, const kernel::Shape& face) {
    if (body.isNULL() || face.isNull()) return {};
    CComPtr<IFace2> host = mil::detail::FaceOfBody(body.data(), face);
    return MOD_FACE(static_cast<IFace*>(host.p));
}

FoundFeature Describe(const Taken& feature, const MOD_BODY& body) {
    const Candidate& candidate = feature.candidate;
    const FeatureSolid& solid = feature.solid;
    FoundFeature found;
    found.type = candidate.type;
    found.subType = candidate.subType;
    found.volumeType = candidate.volume;
    found.identity = candidate.identity;
    found.radius = candidate.radius;
    found.axis = UnitOf(solid.axis);
    found.depth = solid.depth;
    found.centroidsGiven = true;
    found.centroid1 = PositionOf(solid.centroid1);
    found.centroid2 = PositionOf(solid.centroid2);
    found.solid = MOD_BODY(static_cast<IBody*>(mil::detail::TemporaryBody(body.data(), solid.solid).p));
    for (std::size_t k = 0; k < solid.faces.size(); ++k) {
        const detail::SolidFace& face = solid.faces[k];
        FoundFace described{face.role, FaceOf(found.solid, face.face), FaceOf(body, feature.models[k])};
        const int endKind = face.created ? detail::kEndKindFace : detail::kEndKindOpening;
        if (static_cast<int>(k) == solid.firstEnd) {
            found.hasFirstEnd = true;
            found.firstEnd = {endKind, described.solidFace, described.modelFace};
        } else if (static_cast<int>(k) == solid.secondEnd) {
            found.hasSecondEnd = true;
            found.secondEnd = {endKind, described.solidFace, described.modelFace};
        }
        if (face.created) {
            found.created.push_back(described);
        } else {
            found.shared.push_back(described);
            found.openSide.push_back(described.solidFace);
        }
    }
    found.parents = feature.parents;
    if (candidate.subType == FEA_THROUGH) {
        // A through feature is seen from either end.
        FoundSetup reversed;
        reversed.direction = UnitOf(-solid.axis);
        reversed.axis = reversed.direction;
        reversed.depth = solid.depth;
        reversed.firstEnd = found.secondEnd;
        reversed.secondEnd = found.firstEnd;
        reversed.topFace = found.secondEnd.solidFace;
        reversed.bottomFace = found.firstEnd.solidFace;
        found.setups.push_back(reversed);
    }
    return found;
}

bool RecogniseSolid(const MOD_BODY& body, const kernel::Shape& original, std::vector<FoundFeature>& features,
                    MOD_BODY& remaining) {
    if (!kernel::checkValidity(original)) {
        Notify(FRCommonCallBack.MessageCode(12), const_cast<char*>(kInvalidSolid));
        return false;
    }
    Decomposition decomposition(original);
    if (!decomposition.Start()) return false;
    std::vector<Taken> taken;
    Refusals refusals(taken);
    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        if (!Notify(FRAFRCallBack.MessageCode(1))) return false;
        if (RunPass(decomposition, pass, taken, refusals) == 0) break;
    }
    if (taken.empty()) return false;
    const double expected = decomposition.OriginalVolume() + decomposition.AccountedVolume();
    if (std::fabs(decomposition.CurrentVolume() - expected) > kVolumeTolerance * decomposition.OriginalVolume()) {
        std::vector<const FeatureSolid*> depressions;
        std::vector<const FeatureSolid*> protrusions;
        for (const Taken& feature : taken)
            (feature.candidate.volume == VOLUME_DEPRESSION ? depressions : protrusions).push_back(&feature.solid);
        if (!Decomposition::HoldsTrimmedFill(depressions, protrusions) ||
            !decomposition.PreciselyBalanced(original, decomposition.Current(), depressions, protrusions))
            return false;
    }

    remaining = MOD_BODY(static_cast<IBody*>(mil::detail::TemporaryBody(body.data(), decomposition.Current()).p));
    if (remaining.isNULL()) return false;
    for (const Taken& feature : taken) features.push_back(Describe(feature, body));
    for (const FoundFeature& feature : features)
        if (feature.solid.isNULL()) return false;

    // The faces a feature made, and the faces of the body left, keep the attributes (the
    // links to the part, say) of the faces of the body they lie on or came from.
    Handle(BRepTools_History) made = new BRepTools_History();
    for (const Taken& feature : taken)
        for (std::size_t k = 0; k < feature.solid.faces.size(); ++k)
            if (feature.solid.faces[k].created && !feature.models[k].isNull())
                made->AddModified(feature.models[k].occ(), feature.solid.faces[k].face.occ());
    mil::detail::CarryAttributes(original, kernel::ShapeHistory::fromOcc(made));
    mil::detail::CarryAttributes(original, decomposition.History());
    return true;
}

}  // namespace

bool FeatureRecogniser::Recognise(const MOD_BODY& body, std::vector<FoundFeature>& features, MOD_BODY& remaining) {
    features.clear();
    remaining = MOD_BODY();
    if (body.isNULL()) return false;
    bool found = false;
    try {
        const kernel::Shape original = OnlySolid(mil::detail::ShapeOf(body.data()));
        if (original.isNull()) Notify(FRCommonCallBack.MessageCode(12), const_cast<char*>(kNotOneSolid));
        else found = RecogniseSolid(body, original, features, remaining);
    } catch (const Standard_Failure&) {
        found = false;
    } catch (const std::exception&) {
        found = false;
    }
    if (!found) {
        features.clear();
        remaining = MOD_BODY();
    }
    return found;
}

}  // namespace enginestandin
