// The chamfer and fillet calls: recognition through the blend rules (detail/BlendRecogniser.h),
// chains of blends of one size, suppression (detail/BlendSuppression.h) and the merge of chains
// for re-creation.
#include "platform/engine/CflEngine.h"

#include "platform/engine/FRFaceDiagnosisInfo.h"
#include "platform/engine/detail/BlendSuppression.h"
#include "platform/engine/detail/CflAccess.h"
#include "platform/host/IBody2.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace {

using enginestandin::detail::BlendKind;
using enginestandin::detail::BlendRecord;
using enginestandin::detail::BlendRules;
using enginestandin::detail::CflAccess;
using enginestandin::detail::FeatureState;

// Each key travels with one outcome code: 1 for a body that can't be worked on (kNoBody,
// kPartBody), 2 for kNothingFound, 3 for kNotSuppressed and 4 for kPartlySuppressed. Code 9, a
// kernel failure, has its key written out in Guarded.
constexpr const char* kNoBody = "CFL_NOT_A_SOLID";
constexpr const char* kNothingFound = "CFL_NO_BLEND_FOUND";
constexpr const char* kNotSuppressed = "CFL_SUPPRESSION_FAILED";
constexpr const char* kPartlySuppressed = "CFL_SUPPRESSION_PARTIAL";
constexpr const char* kPartBody = "CFL_BODY_OF_A_PART";

// Pairs a non-zero outcome code with its key as error data. Successful calls return FROutcome(0)
// directly and carry no key.
FROutcome Failure(int code, const char* key) {
    FROutcome outcome(code);
    outcome.SetErrorData(key);
    return outcome;
}

// Accepts a solid itself or a shape that holds exactly one. A null shape, no solid or a second
// solid all give a null shape, which callers turn into kNoBody; a compound of two solids is thus
// refused rather than half treated.
kernel::Shape OnlySolid(const kernel::Shape& shape) {
    if (shape.isNull()) return {};
    if (shape.type() == kernel::ShapeType::Solid) return shape;
    TopExp_Explorer it(shape.occ(), TopAbs_SOLID);
    if (!it.More()) return {};
    // Taken as a copy because Next moves the explorer on, and the solid is still needed after the
    // look for a second one.
    const TopoDS_Shape solid = it.Current();
    it.Next();
    return it.More() ? kernel::Shape() : kernel::Shape::fromOcc(solid);
}

// Flattens both sets of controls into the one rule set FindBlends takes. A null pointer falls back
// to a default-built object, so the defaults live only in the control classes. The limits of a
// family are filled in even when its flag is false; the flags say which family is wanted.
BlendRules RulesOf(const CflFilletControls* fillet, const CflChamferControls* chamfer, bool fillets, bool chamfers) {
    const CflFilletControls filletDefaults;
    const CflChamferControls chamferDefaults;
    const CflFilletControls& f = fillet != nullptr ? *fillet : filletDefaults;
    const CflChamferControls& c = chamfer != nullptr ? *chamfer : chamferDefaults;
    BlendRules rules;
    rules.fillets = fillets;
    rules.chamfers = chamfers;
    rules.maxAngleIsolated = f.GetMaxAngleIsolated();
    rules.maxAngleChain = f.GetMaxAngleChain();
    rules.diffCurvature = f.GetDiffCurvature();
    rules.minCurvature = f.GetMinCurvature();
    rules.filletTolerance = f.GetFilletTol();
    // A count of 0 or less becomes 1, so the rules ask for at least one sample between the two
    // ends.
    rules.interiorSamples = std::max(1, f.GetNumSamples());
    rules.minEdgeAngle = c.GetMinEdgeAngle();
    rules.maxEdgeAngle = c.GetMaxEdgeAngle();
    rules.maxWidth = c.GetMaxWidth();
    rules.widthRatio = c.GetWidthRatio();
    rules.maxSupportAngle = c.GetMaxAngle();
    rules.maxChamferCurvature = c.GetMaxCurvature();
    return rules;
}

// Sorts the kinds into two families: whatever is neither an edge fillet nor a vertex blend counts
// as a chamfer.
bool FilletFamily(BlendKind kind) { return kind == BlendKind::EdgeFillet || kind == BlendKind::VertexBlend; }
bool VertexKind(BlendKind kind) { return kind == BlendKind::VertexBlend || kind == BlendKind::VertexChamfer; }

// The allowance has an absolute and a relative part. For radii about 0.005 it is 1e-7 + 5e-9 =
// 1.05e-7, so the absolute part rules; the two are equal at 0.1, and above that the relative part
// leads.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-7 + 1e-6 * std::max(std::fabs(a), std::fabs(b)); }

/// The set-backs of a chamfer on its two supports, smaller first.
std::pair<double, double> SetBacks(const BlendRecord& chamfer) {
    // Law of sines in the triangle cut off the corner: the width is its base and angle1 and angle2
    // lie at the base's ends, so each set-back is opposite the other support's angle. The third
    // angle has the same sine as angle1 + angle2. Width 0.002 with 30 and 60 degrees gives 0.002 *
    // 0.866 / 1 = 0.00173 and 0.002 * 0.5 / 1 = 0.001, returned as {0.001, 0.00173}. Sorting makes
    // the result independent of which support is called first.
    const double s = std::sin(chamfer.angle1 + chamfer.angle2);
    // With the angles adding up to 0 or pi the supports are parallel and have no corner to measure
    // from; zeros are returned instead of dividing by almost nothing.
    if (std::fabs(s) < 1e-12) return {0.0, 0.0};
    const double d1 = chamfer.width * std::sin(chamfer.angle2) / s;
    const double d2 = chamfer.width * std::sin(chamfer.angle1) / s;
    return {std::min(d1, d2), std::max(d1, d2)};
}

/// Blends that one feature can make again together: one kind and one size. A vertex blend goes
/// with the edge blends it joins.
bool SameSize(const BlendRecord& a, const BlendRecord& b) {
    if (FilletFamily(a.kind) != FilletFamily(b.kind)) return false;
    // A vertex blend matches any blend of its family before sizes are looked at. The relation is
    // therefore not transitive: fillets of radius 0.002 and 0.003 both match the same vertex blend
    // but not each other. LinksOf compares the blends around a vertex pair by pair for that
    // reason.
    if (VertexKind(a.kind) || VertexKind(b.kind)) return true;
    // A variable fillet has no single radius to compare, so it matches every edge fillet, whatever
    // the other one's radius.
    if (a.kind == BlendKind::EdgeFillet) return a.variable || b.variable || Near(a.radius, b.radius);
    const auto first = SetBacks(a);
    const auto second = SetBacks(b);
    return Near(first.first, second.first) && Near(first.second, second.second);
}

/// Disjoint sets of indices.
class Groups {
public:
    // Each index starts as its own parent, a set of one.
    explicit Groups(std::size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    // Walks up to the root and, on the way, points each visited index at its grandparent, which
    // shortens later walks without changing any root.
    std::size_t Find(std::size_t i) {
        while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a);
        b = Find(b);
        // The smaller root wins, so the root of a set is its smallest index. After Join(4, 2),
        // Join(2, 5) and Join(1, 4), Find gives 1 for 1, 2, 4 and 5. ChainOf and the ordered maps
        // in CflChainChamfils rely on this for a result that follows the order of the input.
        if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> m_parent;
};

/// The links between blends that one feature makes again together: tangent (leaf) links and
/// mitres. neighbours(i, tangent) lists the blends i meets; a vertex blend links only when the
/// blends it meets are all of one size.
struct Links {
    // Indices joined tangentially. These links alone form leaves, and RunOrder walks them.
    std::vector<std::vector<std::size_t>> tangent;
    // Indices joined at a mitre. These hold leaves together in one chain but never put two blends
    // in the same leaf.
    std::vector<std::vector<std::size_t>> mitre;
};

// Works in two passes: the first decides which vertex blends may link at all, the second records
// the links that survive. The callback must return indices into records; it lets recognition
// (neighbours as indices) and chaining (neighbours as faces) share this code.
Links LinksOf(const std::vector<const BlendRecord*>& records,
              const std::function<std::vector<std::size_t>(std::size_t, bool)>& neighbours) {
    const std::size_t n = records.size();
    Links links{std::vector<std::vector<std::size_t>>(n), std::vector<std::vector<std::size_t>>(n)};
    // Stays true for edge blends; only vertex blends are tested below.
    std::vector<bool> joins(n, true);
    for (std::size_t i = 0; i < n; ++i) {
        if (!VertexKind(records[i]->kind)) continue;
        std::vector<std::size_t> around = neighbours(i, true);
        for (std::size_t j : neighbours(i, false)) around.push_back(j);
        // One unequal pair is enough to cut the vertex blend off. If it meets fillets of radius
        // 0.002, 0.002 and 0.003, the second pair compared fails, and none of the three is chained
        // through it. Otherwise the vertex blend, which matches each of them, would pull different
        // sizes into one chain.
        for (std::size_t a = 0; a < around.size() && joins[i]; ++a)
            for (std::size_t b = a + 1; b < around.size() && joins[i]; ++b)
                joins[i] = SameSize(*records[around[a]], *records[around[b]]);
    }
    for (std::size_t i = 0; i < n; ++i)
        for (const bool tangent : {true, false})
            for (std::size_t j : neighbours(i, tangent)) {
                // Both ends must be allowed to join, and they must match each other: an edge blend
                // next to a refused vertex blend loses that link but keeps its others.
                if (!joins[i] || !joins[j] || !SameSize(*records[i], *records[j])) continue;
                auto& list = tangent ? links.tangent : links.mitre;
                // The link is entered on both sides and only once, even if just one of the two
                // blends names the other or both do. RunOrder counts these entries to find the end
                // of a run, so a missing or doubled entry would shift its start.
                if (std::find(list[i].begin(), list[i].end(), j) == list[i].end()) list[i].push_back(j);
                if (std::find(list[j].begin(), list[j].end(), i) == list[j].end()) list[j].push_back(i);
            }
    return links;
}

/// The chain of each record (the smallest index in it).
std::vector<std::size_t> ChainOf(const Links& links) {
    // Tangent and mitre links count alike here, so a chain can span several leaves.
    Groups groups(links.tangent.size());
    for (std::size_t i = 0; i < links.tangent.size(); ++i) {
        for (std::size_t j : links.tangent[i]) groups.Join(i, j);
        for (std::size_t j : links.mitre[i]) groups.Join(i, j);
    }
    std::vector<std::size_t> chain(links.tangent.size());
    for (std::size_t i = 0; i < chain.size(); ++i) chain[i] = groups.Find(i);
    return chain;
}

// ---- recognition ----

struct Selection {
    // The three belong together: faces are faces of body, and solid is the one solid of that same
    // body.
    MOD_BODY body;
    kernel::Shape solid;
    std::vector<kernel::Shape> faces;
};

/// The body of the first listed face, and the listed faces of that body.
Selection SelectionOf(const AFRList<IFace*>& faces) {
    // Null faces and faces without a body are passed over. The first usable face fixes the body,
    // and later faces of another body are ignored, so the result depends on the order of the list
    // when bodies are mixed.
    Selection selection;
    for (int i = 0; i < faces.num_entry(); ++i) {
        IFace* face = faces[i];
        if (face == nullptr) continue;
        const MOD_FACE wrapped(face);
        const MOD_BODY body = wrapped.body();
        if (body.isNULL()) continue;
        if (selection.body.isNULL()) {
            selection.body = body;
            // Null when the body doesn't hold exactly one solid. The faces are still collected,
            // and Recognise then answers with kNoBody.
            selection.solid = OnlySolid(mil::detail::ShapeOf(body.data()));
        } else if (!(body == selection.body)) {
            continue;
        }
        const kernel::Shape shape = mil::detail::ShapeOf(face);
        // A face picked twice is kept once, so a diagnosis doesn't list it twice.
        if (!shape.isNull() && std::find(selection.faces.begin(), selection.faces.end(), shape) == selection.faces.end())
            selection.faces.push_back(shape);
    }
    return selection;
}

/// Why each selected face is no blend: the faces grouped by reason, in the order of selection.
std::shared_ptr<FRFaceDiagnosisInfo> Diagnosis(const MOD_BODY& body, const std::vector<kernel::Shape>& selected,
                                               const std::vector<enginestandin::detail::BlendRefusal>& refusals) {
    // A vector of pairs rather than a map, so that reasons keep the order in which they first turn
    // up. Three faces refused for A, B and A give two groups: A with the first and third, then B
    // with the second.
    std::vector<std::pair<std::string, std::vector<MOD_FACE>>> groups;
    for (const kernel::Shape& face : selected) {
        const auto refusal = std::find_if(refusals.begin(), refusals.end(),
                                          [&](const enginestandin::detail::BlendRefusal& r) { return r.face == face; });
        // Faces with no recorded refusal, and those for which no host face is found, are left out,
        // so the groups can hold fewer faces than were selected.
        if (refusal == refusals.end()) continue;
        CComPtr<IFace2> host = mil::detail::FaceOfBody(body.data(), face);
        if (!host) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == refusal->reason; });
        if (group == groups.end()) group = groups.insert(groups.end(), {refusal->reason, {}});
        group->second.emplace_back(static_cast<IFace*>(host.p));
    }
    auto info = std::make_shared<FRFaceDiagnosisInfo>();
    for (auto& [reason, faces] : groups) info->Add(std::move(faces), reason);
    return info;
}

/// The blends of the solid, those of the selected faces only when a selection is given, grown
/// to their whole chains with propagation.
FROutcome Recognise(const MOD_BODY& body, const kernel::Shape& solid, const BlendRules& rules,
                    const std::vector<kernel::Shape>* selected, bool propagate, bool diagnose,
                    AFRList<CflFeature*>& features) {
    // Refused before any search, so FindBlends gets only a non-null solid that passed the validity
    // check.
    if (body.isNULL() || solid.isNull() || !kernel::checkValidity(solid)) return Failure(1, kNoBody);
    std::vector<enginestandin::detail::BlendRefusal> refusals;
    // The whole solid is searched even for a local call; the selection is applied to the result.
    // That is what lets propagation reach blends that were not picked.
    std::vector<BlendRecord> blends = enginestandin::detail::FindBlends(solid, rules, &refusals);
    if (selected != nullptr) {
        std::vector<const BlendRecord*> records;
        for (const BlendRecord& blend : blends) records.push_back(&blend);
        const Links links = LinksOf(records, [&](std::size_t i, bool tangent) {
            const std::vector<int>& list = tangent ? blends[i].tangentNeighbours : blends[i].mitreNeighbours;
            return std::vector<std::size_t>(list.begin(), list.end());
        });
        // Chains are worked out over all the blends, before any is dropped, because a chain may
        // run from a selected face through unselected ones.
        const std::vector<std::size_t> chain = ChainOf(links);
        std::unordered_set<std::size_t> wantedChains;
        std::vector<bool> keep(blends.size(), false);
        for (std::size_t i = 0; i < blends.size(); ++i) {
            // A selected face that is no blend simply matches nothing here; it matters only for
            // the diagnosis, if no blend is left.
            if (std::find(selected->begin(), selected->end(), blends[i].face) == selected->end()) continue;
            keep[i] = true;
            wantedChains.insert(chain[i]);
        }
        if (propagate)
            for (std::size_t i = 0; i < blends.size(); ++i) keep[i] = keep[i] || wantedChains.count(chain[i]) != 0;
        // Neighbour indices are kept only among the blends that stay.
        std::vector<int> position(blends.size(), -1);
        std::vector<BlendRecord> kept;
        for (std::size_t i = 0; i < blends.size(); ++i)
            if (keep[i]) {
                // Old index to new one, with -1 for dropped blends. If blends 1 and 3 of four
                // stay, position is {-1, 0, -1, 1}, and a neighbour list {1, 2} of blend 3 becomes
                // {0}.
                position[i] = static_cast<int>(kept.size());
                kept.push_back(blends[i]);
            }
        // Has to run before the features are made: the lists still hold indices into the full set,
        // which would point at the wrong blend or past the end of the shorter one.
        for (BlendRecord& blend : kept)
            for (std::vector<int>* list : {&blend.tangentNeighbours, &blend.mitreNeighbours}) {
                std::vector<int> mapped;
                for (int neighbour : *list)
                    if (position[static_cast<std::size_t>(neighbour)] >= 0) mapped.push_back(position[static_cast<std::size_t>(neighbour)]);
                *list = mapped;
            }
        blends = std::move(kept);
    }
    if (blends.empty()) {
        // Reasons are given only when nothing at all was found. If one selected face is a blend,
        // the others go without an explanation even with the diagnosis flag set.
        FROutcome outcome = Failure(2, kNothingFound);
        if (diagnose && selected != nullptr) outcome.SetErrorInfo(Diagnosis(body, *selected, refusals));
        return outcome;
    }
    // The new features are appended to the caller's list as plain pointers, and nothing is added
    // on the failing returns above. CflDeleteFeatures is the call that deletes them.
    for (CflFeature* feature : CflAccess::MakeFeatures(blends, solid, body)) features.add(feature);
    return FROutcome(0);
}

template <class Call>
FROutcome Guarded(Call&& call) {
    // Runs the call and turns an OCCT failure or a standard exception into outcome 9, so that
    // neither leaves the engine's entry points that use it. Exceptions of other types pass
    // through.
    try {
        return call();
    } catch (const Standard_Failure&) {
        return Failure(9, "CFL_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure(9, "CFL_KERNEL_FAILURE");
    }
}

FROutcome RecogniseLocal(const AFRList<IFace*>& faces, AFRList<CflFeature*>& features, const BlendRules& rules,
                         const CflInteractiveControls* interactive, bool diagnose) {
    // Reduces the picked faces to one body, then hands over to Recognise. An empty selection ends
    // here with kNothingFound, before any search and without a diagnosis.
    const Selection selection = SelectionOf(faces);
    if (selection.faces.empty()) return Failure(2, kNothingFound);
    // Without interactive controls only the selected faces are considered, the same as a
    // propagation of 0.
    const bool propagate = interactive != nullptr && interactive->GetLocalPropagation() != 0;
    return Recognise(selection.body, selection.solid, rules, &selection.faces, propagate, diagnose, features);
}

// ---- chains ----

std::vector<CflFeature*> Distinct(const AFRList<CflFeature*>& list) {
    // Compares pointers, not contents, and keeps the first of each in list order. The order
    // matters because chaining numbers features by it, and the single copy matters because
    // CflDeleteFeatures deletes what it gets back.
    std::vector<CflFeature*> features;
    for (int i = 0; i < list.num_entry(); ++i) {
        CflFeature* feature = list[i];
        if (feature != nullptr && std::find(features.begin(), features.end(), feature) == features.end())
            features.push_back(feature);
    }
    return features;
}

// Same rule for chains. A chain listed twice would otherwise be requested twice in Suppress or
// deleted twice in the merge and delete calls.
std::vector<CflChain*> Distinct(const AFRList<CflChain*>& list) {
    std::vector<CflChain*> chains;
    for (int i = 0; i < list.num_entry(); ++i) {
        CflChain* chain = list[i];
        if (chain != nullptr && std::find(chains.begin(), chains.end(), chain) == chains.end()) chains.push_back(chain);
    }
    return chains;
}

/// The members of one leaf in the order they follow one another, from an end of the run.
std::vector<std::size_t> RunOrder(const std::vector<std::size_t>& members, const Links& links) {
    // Finds a starting member, then walks the tangent links depth first. Only links within the
    // leaf count.
    std::unordered_set<std::size_t> inLeaf(members.begin(), members.end());
    std::size_t start = members.front();
    for (std::size_t m : members) {
        const auto degree = [&](std::size_t i) {
            return std::count_if(links.tangent[i].begin(), links.tangent[i].end(),
                                 [&](std::size_t j) { return inLeaf.count(j) != 0; });
        };
        // An end of an open run has one link and an inner member two, so the fewest links mark an
        // end; ties go to the smaller index. For a run 3-1-2 the counts are 1, 2 and 1, the start
        // is 2 and the order 2, 1, 3. In a closed ring all counts are equal and the smallest index
        // starts.
        if (degree(m) < degree(start) || (degree(m) == degree(start) && m < start)) start = m;
    }
    std::vector<std::size_t> order;
    std::unordered_set<std::size_t> seen;
    std::vector<std::size_t> stack{start};
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        // An index can be on the stack twice, as in a ring, where it is reached from both sides;
        // the second time it is skipped.
        if (!seen.insert(i).second) continue;
        order.push_back(i);
        std::vector<std::size_t> next;
        for (std::size_t j : links.tangent[i])
            if (inLeaf.count(j) != 0 && seen.count(j) == 0) next.push_back(j);
        // Sorted from large to small so that the smallest is pushed last and taken first. A ring
        // 0-1-2-3 pushes 3 then 1 and comes out as 0, 1, 2, 3.
        std::sort(next.rbegin(), next.rend());
        for (std::size_t j : next) stack.push_back(j);
    }
    // Whatever the walk did not reach is added at the end, so the result always holds every
    // member.
    for (std::size_t m : members)
        if (seen.count(m) == 0) order.push_back(m);
    return order;
}

/// Whether some blend of chain a stands on a blend face of chain b (b must be made first).
bool StandsOn(const CflChain& a, const CflChain& b) {
    // The test has a direction: it collects the blend faces of b and looks for them among the
    // supports of a. Swapping the arguments asks the opposite question, and callers that need both
    // ask twice.
    std::unordered_set<kernel::Shape> faces;
    const AFRList<CflFeature*> mine = b.GetFeatures();
    for (int i = 0; i < mine.num_entry(); ++i) faces.insert(CflAccess::State(*mine[i]).record.face);
    const AFRList<CflFeature*> theirs = a.GetFeatures();
    for (int i = 0; i < theirs.num_entry(); ++i) {
        const BlendRecord& record = CflAccess::State(*theirs[i]).record;
        if (faces.count(record.support1) != 0 || faces.count(record.support2) != 0) return true;
    }
    return false;
}

/// The chains with those that stand on others first: a feature list made from the last chain
/// first creates what the others stand on before them.
std::vector<CflChain*> DependentsFirst(std::vector<CflChain*> chains) {
    // Repeatedly takes out the first chain that no remaining chain stands on. Given A, B, C with B
    // standing on A, A is passed over at first, B is taken, then A, then C. Made from the last,
    // that is C, A, B, with A there before B needs it.
    std::vector<CflChain*> ordered;
    while (!chains.empty()) {
        // The first chain on which no other remaining chain stands goes last.
        std::size_t pick = chains.size();
        for (std::size_t i = 0; i < chains.size() && pick == chains.size(); ++i) {
            bool neededByOther = false;
            for (std::size_t j = 0; j < chains.size() && !neededByOther; ++j)
                neededByOther = j != i && StandsOn(*chains[j], *chains[i]);
            if (!neededByOther) pick = i;
        }
        // Picking something in every round is also what makes the outer loop end.
        if (pick == chains.size()) pick = 0;  // a cycle: keep the given order
        ordered.push_back(chains[pick]);
        chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return ordered;
}

// ---- suppression ----

/// The face of solid that stands for face of the solid it was found on.
kernel::Shape FaceIn(const kernel::Shape& face, const kernel::Shape& foundOn, const kernel::Shape& solid,
                     const kernel::Topology& topology) {
    // Lets features found on an earlier solid still be used after the body has changed. A null
    // result means that the face has no counterpart in the present solid.
    if (face.isNull()) return {};
    // The cheap cases come first: the same solid, or a face that the topology still knows. Only
    // then is a corresponding face searched for.
    if (foundOn.isSame(solid) || topology.indexOf(face) >= 0) return face;
    auto found = kernel::findCorrespondingEntity(face, solid);
    return found ? *found : kernel::Shape();
}

// Translates a chain's records to the faces of the present solid. One entry is made for each
// feature, in the order of GetFeatures, and Suppress uses that order to match the sharp edges to
// the features.
enginestandin::detail::ChainToSuppress ChainToSuppressOf(const CflChain& chain, const kernel::Shape& solid,
                                                          const kernel::Topology& topology, bool& complete) {
    enginestandin::detail::ChainToSuppress out;
    complete = true;
    const AFRList<CflFeature*> features = chain.GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        const FeatureState& state = CflAccess::State(*features[i]);
        const BlendRecord& record = state.record;
        enginestandin::detail::BlendToSuppress blend;
        blend.face = FaceIn(record.face, state.solid, solid, topology);
        // Vertex blends are marked as not standing on two supports along an edge; the check below
        // therefore asks only for their own face.
        blend.edgeTopology = !VertexKind(record.kind);
        blend.support1 = FaceIn(record.support1, state.solid, solid, topology);
        blend.support2 = FaceIn(record.support2, state.solid, solid, topology);
        for (const enginestandin::detail::BlendStation& station : record.stations) blend.sharpPoints.push_back(station.sharp);
        const double size = record.kind == BlendKind::Chamfer ? record.width : record.radius;
        // A quarter of the blend's size, plus a small floor that keeps it above zero for tiny
        // blends. A width or radius of 0.002 gives 1e-6 + 0.0005 = 0.000501.
        blend.tolerance = 1e-6 + 0.25 * size;
        if (blend.face.isNull() || (blend.edgeTopology && (blend.support1.isNull() || blend.support2.isNull())))
            complete = false;
        out.expectedVolume += record.regionVolume;
        // Added even when a face is missing, so that index i keeps meaning feature i. The caller
        // drops the whole chain when complete is false.
        out.blends.push_back(std::move(blend));
    }
    return out;
}

// Checks the body, builds the requests, has the chains suppressed on the solid, and only then
// swaps the result into the body and updates the features. Up to the swap, neither the body nor
// the features are changed here, so a failure before it leaves both as they were.
FROutcome Suppress(IBody* hostBody, AFRList<CflChain*>& list, const CflSuppressionControls* controls) {
    CComQIPtr<IBody2> body(hostBody);
    if (!body) return Failure(1, kNoBody);
    // Only a temporary body has its shape replaced here; any other, or one that can't say, is
    // refused with kPartBody.
    SHORT temporary = 0;
    if (FAILED(body->IsTemporary(&temporary)) || temporary == 0) return Failure(1, kPartBody);
    const kernel::Shape solid = OnlySolid(mil::detail::ShapeOf(body.p));
    if (solid.isNull() || !kernel::checkValidity(solid)) return Failure(1, kNoBody);
    const std::vector<CflChain*> chains = Distinct(list);
    if (chains.empty()) return Failure(2, kNothingFound);

    const kernel::Topology topology(solid);
    std::vector<enginestandin::detail::ChainToSuppress> requests;
    // Requests leave out chains that can't be found in the solid, so position r in requests and
    // results isn't position r in chains. With chain 1 of three left out, requested is {0, 2}.
    std::vector<std::size_t> requested;  // index into chains
    for (std::size_t i = 0; i < chains.size(); ++i) {
        bool complete = false;
        auto request = ChainToSuppressOf(*chains[i], solid, topology, complete);
        // One missing face rules out the whole chain, which then stays in the body and counts as
        // not suppressed.
        if (!complete || request.blends.empty()) continue;
        requests.push_back(std::move(request));
        requested.push_back(i);
    }
    // The chains left out of the requests are settled from the start.
    enginestandin::detail::SuppressionProgress progress;
    if (controls != nullptr && controls->GetProgress() != nullptr) {
        const std::size_t skipped = chains.size() - requests.size();
        // skipped is captured by value because it ends with this block while the callback is
        // called after it; the references are to things that live until the function returns. With
        // 5 chains and 2 skipped, the first settled request is reported as 3 of 5.
        progress = [&, skipped](std::size_t settled, std::size_t suppressed) {
            controls->GetProgress()(static_cast<int>(skipped + settled), static_cast<int>(chains.size()),
                                    static_cast<int>(suppressed), controls->GetProgressContext());
        };
    }
    // The volume is checked whatever the intrusion option says: nothing may be invented.
    const enginestandin::detail::SuppressionResult result =
        enginestandin::detail::SuppressChains(solid, requests, progress);
    // Counts chains, not blends. With none taken out, the body isn't touched.
    const std::size_t done = static_cast<std::size_t>(std::count(result.suppressed.begin(), result.suppressed.end(), true));
    if (done == 0) return Failure(3, kNotSuppressed);

    // Has to succeed before any feature is marked, or features would claim to be suppressed in a
    // body that still holds them.
    if (!mil::detail::ReplaceTemporaryBody(body.p, result.solid, result.history)) return Failure(3, kNotSuppressed);
    mil::detail::CarryAttributes(solid, result.history);
    const MOD_BODY wrapped(static_cast<IBody*>(body.p));
    for (std::size_t r = 0; r < requests.size(); ++r) {
        if (!result.suppressed[r]) continue;
        CflChain& chain = *chains[requested[r]];
        // sharpEdges[r] has to be read in the feature order in which ChainToSuppressOf built the
        // request.
        const AFRList<CflFeature*> features = chain.GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i)
            CflAccess::MarkSuppressed(*features[i], wrapped, result.sharpEdges[r][static_cast<std::size_t>(i)]);
        // A leaf whose sharp edges propagate no further is made again by picking them.
        std::size_t position = 0;
        // position is where the leaf starts in the chain's flat feature list, so the leaves must
        // come in the same order as GetFeatures lists their members. With leaves of 3 and 2
        // features, the first reads entries 0 to 2 and the second 3 and 4.
        for (CflLeafChain* leaf : CflAccess::LeafChains(chain)) {
            std::vector<kernel::Shape> edges;
            const std::size_t count = CflAccess::Features(*leaf).size();
            for (std::size_t k = 0; k < count; ++k)
                for (const auto& sharp : result.sharpEdges[r][position + k]) edges.push_back(sharp.edge);
            position += count;
            // Tested on the new solid, where the sharp edges exist. The pick is 1 when propagation
            // from them stays within the leaf's own edges, otherwise 0; Mergeable later compares
            // this value.
            CflAccess::SetPick(*leaf, enginestandin::detail::PropagationStaysWithin(result.solid, edges) ? 1 : 0);
        }
    }
    // Compared with all the distinct chains given, including those left out of the requests. Code
    // 4 still means that the body has changed.
    if (done < chains.size()) return Failure(4, kPartlySuppressed);
    return FROutcome(0);
}

// ---- merge ----

bool AnySuppressed(const CflChain& chain) {
    // One suppressed feature is enough; the merge keeps the whole chain on the strength of it.
    const AFRList<CflFeature*> features = chain.GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i)
        if (features[i]->IsSuppressed()) return true;
    return false;
}

/// Whether one feature makes both chains again: one kind and size, no variable radius, and
/// one pick throughout.
/// Whether the two chains meet: a blend face of one shares a vertex with a blend face of the
/// other, or a blend of each stands on one face. Chains apart are made again each on its own:
/// whether equal ones become one feature is the recognition's choice, not the engine's.
bool Touch(const CflChain& a, const CflChain& b) {
    // Gathers the vertices and supports of a once, then checks the blends of b against them and
    // stops at the first match.
    std::vector<TopoDS_Shape> vertices;
    std::vector<kernel::Shape> supports;
    const AFRList<CflFeature*> mine = a.GetFeatures();
    for (int i = 0; i < mine.num_entry(); ++i) {
        const BlendRecord& record = CflAccess::State(*mine[i]).record;
        for (const kernel::Shape* support : {&record.support1, &record.support2})
            if (!support->isNull()) supports.push_back(*support);
        if (record.face.isNull()) continue;
        // Vertices are compared with IsSame, which ignores orientation: the same vertex can be
        // reached with opposite orientations from two faces.
        for (TopExp_Explorer at(record.face.occ(), TopAbs_VERTEX); at.More(); at.Next()) vertices.push_back(at.Current());
    }
    const AFRList<CflFeature*> theirs = b.GetFeatures();
    for (int i = 0; i < theirs.num_entry(); ++i) {
        const BlendRecord& record = CflAccess::State(*theirs[i]).record;
        for (const kernel::Shape* support : {&record.support1, &record.support2})
            for (const kernel::Shape& known : supports)
                if (!support->isNull() && support->isSame(known)) return true;
        if (record.face.isNull()) continue;
        for (TopExp_Explorer at(record.face.occ(), TopAbs_VERTEX); at.More(); at.Next())
            for (const TopoDS_Shape& vertex : vertices)
                if (vertex.IsSame(at.Current())) return true;
    }
    return false;
}

bool Mergeable(const CflChain& a, const CflChain& b) {
    // Cheap tests first. Chains of different types never merge, nor do two that are both of the
    // type CFL_CHAIN_NOT_REBUILT.
    if (a.GetFeatureType() != b.GetFeatureType() || a.GetFeatureType() == CFL_CHAIN_NOT_REBUILT) return false;
    if (!Touch(a, b)) return false;
    // Sums up a chain as its first edge blend, its pick, and whether it is plain. edgeBlend is
    // only filled when null, so the caller must pass it in as nullptr.
    const auto describe = [](const CflChain& chain, const BlendRecord*& edgeBlend, int& pick, bool& plain) {
        plain = true;
        pick = -1;
        for (CflLeafChain* leaf : CflAccess::LeafChains(chain)) {
            if (leaf->GetLeafType() == CFL_LEAF_VARIABLE_RADIUS) plain = false;
            // Compares with the pick of the leaf before, so it must come ahead of the assignment;
            // -1 means no leaf has been seen yet. Leaves with picks 1 and 0 make the chain not
            // plain.
            if (pick >= 0 && pick != leaf->GetChainPick()) plain = false;
            pick = leaf->GetChainPick();
            for (CflFeature* feature : CflAccess::Features(*leaf)) {
                const BlendRecord& record = CflAccess::State(*feature).record;
                if (!VertexKind(record.kind) && edgeBlend == nullptr) edgeBlend = &record;
            }
        }
    };
    const BlendRecord* first = nullptr;
    const BlendRecord* second = nullptr;
    int pickA = -1, pickB = -1;
    bool plainA = false, plainB = false;
    describe(a, first, pickA, plainA);
    describe(b, second, pickB, plainB);
    // Each chain needs an edge blend, since a vertex blend matches any size and would prove
    // nothing. One edge blend can speak for its chain because links join only blends of matching
    // size, and chains with variable leaves are already ruled out.
    return plainA && plainB && pickA == pickB && first != nullptr && second != nullptr && SameSize(*first, *second);
}

}  // namespace

FROutcome CflRecognizeFilletsAndChamfers(IBody* body, AFRList<CflFeature*>& features,
                                         const CflFilletControls* filletControls,
                                         const CflChamferControls* chamferControls) {
    // A spent budget gives outcome 0 with the list untouched, which differs from the code 2 of a
    // search that found no blend.
    if (kernel::OperationBudget::spent()) return FROutcome(0);
    return Guarded([&] {
        const MOD_BODY wrapped(body);
        // A null body isn't asked for its shape; the null solid makes Recognise answer kNoBody.
        const kernel::Shape solid = body != nullptr ? OnlySolid(mil::detail::ShapeOf(body)) : kernel::Shape();
        return Recognise(wrapped, solid, RulesOf(filletControls, chamferControls, true, true), nullptr, false, false,
                         features);
    });
}

FROutcome CflRecognizeFilletsLocal(const AFRList<IFace*>& faces, AFRList<CflFeature*>& features,
                                   const CflFilletControls* controls, const CflInteractiveControls* interactive) {
    // The flag is read from the caller's own controls, so passing none means no diagnosis.
    const bool diagnose = controls != nullptr && controls->GetGenerateFaceDiagMessMapFlag() != 0;
    return Guarded(
        [&] { return RecogniseLocal(faces, features, RulesOf(controls, nullptr, true, false), interactive, diagnose); });
}

FROutcome CflRecognizeChamfersLocal(const AFRList<IFace*>& faces, AFRList<CflFeature*>& features,
                                    const CflChamferControls* controls, const CflInteractiveControls* interactive) {
    // As for fillets, but with the chamfer controls; the fillet limits then come from the defaults
    // and the fillet family is switched off.
    const bool diagnose = controls != nullptr && controls->GetGenerateFaceDiagMessMapFlag() != 0;
    return Guarded(
        [&] { return RecogniseLocal(faces, features, RulesOf(nullptr, controls, false, true), interactive, diagnose); });
}

// Groups features twice: into chains by all links and into leaves by tangent links only. The input
// features are used as they are, and a chain is made from pointers to them.
FROutcome CflChainChamfils(const AFRList<CflFeature*>& list, AFRList<CflChain*>& chains, const CflChainControls*) {
    const std::vector<CflFeature*> features = Distinct(list);
    if (features.empty()) return Failure(2, kNothingFound);
    std::unordered_map<kernel::Shape, std::size_t> byFace;
    std::vector<const BlendRecord*> records;
    for (std::size_t i = 0; i < features.size(); ++i) {
        records.push_back(&CflAccess::State(*features[i]).record);
        // If two features have the same face, the first one keeps the entry, and neighbour lookups
        // lead to it.
        byFace.emplace(records.back()->face, i);
    }
    const Links links = LinksOf(records, [&](std::size_t i, bool tangent) {
        const FeatureState& state = CflAccess::State(*features[i]);
        std::vector<std::size_t> out;
        // Neighbours are looked up by face, not by the indices in the record, because the caller
        // may pass a subset or another order. Neighbours that aren't in the list are dropped, and
        // the chain ends there.
        for (const kernel::Shape& face : tangent ? state.tangentFaces : state.mitreFaces) {
            const auto found = byFace.find(face);
            if (found != byFace.end()) out.push_back(found->second);
        }
        return out;
    });
    const std::vector<std::size_t> chainOf = ChainOf(links);
    // Tangent links are a subset of the links that form chains, so a leaf never crosses a chain.
    // If 0-1 and 2-3 are tangent and 1-2 is a mitre, there is one chain, 0, with the leaves 0 and
    // 2.
    Groups leaves(features.size());
    for (std::size_t i = 0; i < features.size(); ++i)
        for (std::size_t j : links.tangent[i]) leaves.Join(i, j);

    // Keys are smallest indices and the maps are ordered, so chains and their leaves come out in
    // the order of their first feature.
    std::map<std::size_t, std::map<std::size_t, std::vector<std::size_t>>> grouped;  // chain -> leaf -> members
    for (std::size_t i = 0; i < features.size(); ++i) grouped[chainOf[i]][leaves.Find(i)].push_back(i);
    std::vector<CflChain*> made;
    for (const auto& [chain, leafGroups] : grouped) {
        std::vector<std::vector<CflFeature*>> members;
        for (const auto& [leaf, indices] : leafGroups) {
            std::vector<CflFeature*> run;
            for (std::size_t i : RunOrder(indices, links)) run.push_back(features[i]);
            members.push_back(std::move(run));
        }
        made.push_back(CflAccess::MakeChain(members));
    }
    // Sorted for re-creation from the last chain to the first; CflMergeChainsForRecreation reasons
    // about this order.
    for (CflChain* chain : DependentsFirst(made)) chains.push(chain);
    return FROutcome(0);
}

FROutcome CflSuppressChamfils(IBody* body, AFRList<CflChain*>& chains, const CflSuppressionControls* controls) {
    return Guarded([&] { return Suppress(body, chains, controls); });
}

FROutcome CflMergeChainsForRecreation(AFRList<CflChain*>& list, const CflMergeControls*) {
    // Duplicates must go first, as chains are deleted below. Chains with nothing suppressed are
    // deleted at once, so a caller's own pointers to them end with this call.
    std::vector<CflChain*> chains = Distinct(list);
    std::vector<CflChain*> kept;
    for (CflChain* chain : chains) {
        if (AnySuppressed(*chain)) kept.push_back(chain);
        else delete chain;
    }
    // Merging b into an earlier a moves it later in the creation order: only when no chain
    // between them stands on b.
    for (std::size_t a = 0; a < kept.size(); ++a) {
        // b moves on only when nothing was merged: erasing shifts the next chain into position b,
        // and it has to be tried as well.
        for (std::size_t b = a + 1; b < kept.size();) {
            bool blocked = false;
            // With [A, C, B] and C standing on B, B is made first, then C, then A. Merged into A,
            // the blends of B would come after C, so the merge is blocked.
            for (std::size_t c = a + 1; c < b && !blocked; ++c) blocked = StandsOn(*kept[c], *kept[b]);
            if (!blocked && !StandsOn(*kept[a], *kept[b]) && !StandsOn(*kept[b], *kept[a]) &&
                Mergeable(*kept[a], *kept[b])) {
                // The leaf chains have to change hands before the emptied chain is deleted.
                CflAccess::MoveLeafChains(*kept[b], *kept[a]);
                delete kept[b];
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(b));
            } else {
                ++b;
            }
        }
    }
    // Rebuilt even when nothing is kept, as the old list still points to chains deleted above.
    list.clear();
    for (CflChain* chain : kept) list.push(chain);
    if (kept.empty()) return Failure(2, kNothingFound);
    return FROutcome(0);
}

FROutcome CflDeleteFeatures(AFRList<CflFeature*>& list) {
    // Goes through Distinct so that a feature listed twice is deleted once; the list is then
    // emptied because its pointers have ended.
    for (CflFeature* feature : Distinct(list)) delete feature;
    list.clear();
    return FROutcome(0);
}

FROutcome CflDeleteChains(AFRList<CflChain*>& list) {
    // Distinct guards against deleting a repeated chain twice, and clearing leaves the caller no
    // dead pointers in the list.
    for (CflChain* chain : Distinct(list)) delete chain;
    list.clear();
    return FROutcome(0);
}
