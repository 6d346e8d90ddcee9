// The engine's hole calls. Recognition reads the body once (detail/HoleRecogniser); chaining
// joins coaxial features that meet directly or across a floor or step, and gathers chains whose
// faces meet into layers; suppression changes a temporary body in place, so that the host
// wrappers of its faces find their faces again in the new solid.
#include "platform/engine/FRHoleRecognition.h"

#include "platform/engine/FRFaceDiagnosisInfo.h"

#include "platform/engine/detail/HoleRecogniser.h"
#include "platform/engine/detail/HoleSolids.h"
#include "platform/host/detail/Entities.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using enginestandin::detail::HoleFeatureRecord;
using enginestandin::detail::HoleModel;

namespace {

/// Why a chosen face that belongs to no hole is none, by the face's surface; null when its
/// surface alone does not say.
const char* WhyNoHole(const MOD_FACE& face, const FRHoleRecognizerControls& controls) {
    // A face without readable surface information gives no reason, and Diagnosis then leaves it
    // out.
    const auto surface = kernel::surfaceInfo(mil::detail::ShapeOf(face.data()));
    if (!surface) return nullptr;
    switch (surface->kind) {
        case kernel::SurfaceKind::Plane: return "ZPK_PLANE_FACE";
        case kernel::SurfaceKind::BSpline:
        case kernel::SurfaceKind::Bezier: return "ZPK_SPLINE_FACE";
        case kernel::SurfaceKind::Sphere:
            return controls.GetRecognizeSphericalHolesFlag() == 0 ? "ZPK_SPHERICAL_HOLE" : nullptr;
        case kernel::SurfaceKind::Cylinder:
        case kernel::SurfaceKind::Cone:
            // The limit is a diameter while the surface holds a radius: with a limit of 10, a
            // radius of 6 gives 12 and is reported, a radius of 5 gives 10 and is not. A limit of
            // 0 switches the test off.
            return controls.GetUpperLimitDiameter() > 0.0 && 2.0 * surface->radius > controls.GetUpperLimitDiameter()
                       ? "ZPK_HOLE_DIAMETER_IS_MORE"
                       : nullptr;
        default: return nullptr;
    }
}

/// The reasons the chosen faces gave no hole, one entry a reason, in the order of the faces.
std::shared_ptr<FRFaceDiagnosisInfo> Diagnosis(const std::vector<MOD_FACE>& faces,
                                               const FRHoleRecognizerControls& controls) {
    // A vector and not a map, so that the reasons stay in the order in which the faces first gave
    // them.
    std::vector<std::pair<std::string, std::vector<MOD_FACE>>> reasons;
    for (const MOD_FACE& face : faces) {
        const char* why = WhyNoHole(face, controls);
        if (why == nullptr) continue;
        // The key is a std::string, so this compares the text and not the address of the literal.
        auto known = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == why; });
        if (known == reasons.end()) known = reasons.insert(reasons.end(), {why, {}});
        known->second.push_back(face);
    }
    auto info = std::make_shared<FRFaceDiagnosisInfo>();
    for (auto& [why, listed] : reasons) info->Add(std::move(listed), why);
    return info;
}

// Looks the address up without touching the object, so a pointer to a deleted object can be asked
// about too.
bool Live(const void* object) {
    return object != nullptr && enginestandin::detail::LiveHoleObjects().count(object) != 0;
}

// Disjoint sets over the indices 0 to size - 1. The root of a set is its smallest index, and the
// chaining relies on this for the order of its chains.
class Groups {
public:
    explicit Groups(std::size_t size) : m_parent(size) { std::iota(m_parent.begin(), m_parent.end(), std::size_t{0}); }
    // Each step hangs an index on its grandparent, which shortens later searches. With parents 3
    // to 2 to 1 to 0, Find(3) moves 3 onto 1, goes on from there and returns 0.
    std::size_t Find(std::size_t i) {
        while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a);
        b = Find(b);
        // The larger root goes under the smaller one, which keeps the smallest index as root:
        // after Join(1, 2), Join(0, 2) finds root 1 for 2 and puts it under 0.
        if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> m_parent;
};

/// The records a record chains with: coaxial walls of the same kind that it meets at one of
/// its ends, and those it shares a step with.
std::vector<int> LinkedRecords(const HoleModel& model, int record) {
    std::vector<int> linked;
    const HoleFeatureRecord& own = model.records[static_cast<std::size_t>(record)];
    // A negative index means that the face belongs to no record. Hole walls never link to boss
    // walls, and a record reached over several edges is listed once.
    auto add = [&](int other) {
        if (other < 0 || other == record) return;
        const HoleFeatureRecord& r = model.records[static_cast<std::size_t>(other)];
        if (r.boss != own.boss || !r.Coaxial(own)) return;
        if (std::find(linked.begin(), linked.end(), other) == linked.end()) linked.push_back(other);
    };
    for (const auto* edges : {&own.lowerEdges, &own.upperEdges})
        for (const auto& edge : *edges) {
            add(model.recordOfFace[static_cast<std::size_t>(edge.across)]);
            // The neighbour may be a step or floor instead of a wall. Every feature that borders
            // this cap is then a candidate, which is how the wide and the narrow part of a stepped
            // hole link although their walls share no edge.
            const auto cap = model.capOfFace.find(edge.across);
            if (cap != model.capOfFace.end())
                for (int other : model.caps[static_cast<std::size_t>(cap->second)].features) add(other);
        }
    return linked;
}

/// The host solid behind a temporary body the engine may change, and its entity; null when the
/// body is none or belongs to a part.
hoststandin::detail::EntityBase* OwnBody(IBody* body) {
    // The entity has to resolve before its context is asked whether it is temporary; a body that
    // fails either test is refused, so that Suppress changes no body of a part.
    hoststandin::detail::EntityBase* entity = hoststandin::detail::EntityOf(body);
    if (entity == nullptr || entity->GetKind() != hoststandin::detail::EntityBase::kBody) return nullptr;
    if (FAILED(entity->Resolve()) || !entity->Context()->IsTemporary()) return nullptr;
    return entity;
}

// Both public overloads end here. It filters the chains, resets their last result, checks the
// body, builds missing feature solids, and only then changes the body, so each earlier return
// leaves the body as it was.
FROutcome Suppress(IBody* body, const std::vector<FRHoleChain*>& all, const FRHoleSuppressorControls& controls) {
    std::vector<FRHoleChain*> chains;
    for (FRHoleChain* chain : all) {
        if (!Live(chain)) continue;
        const bool boss = chain->GetVolumeType() == 2;
        if (boss ? !controls.GetSuppressBossFlag() : !controls.GetSuppressHoleFlag()) continue;
        // A chain listed twice is taken once, in the place where it first appears.
        if (std::find(chains.begin(), chains.end(), chain) == chains.end()) chains.push_back(chain);
    }
    // Reset before the first return, so that a call that fails does not leave the marks and
    // volumes of an earlier suppression on the chains it took.
    for (FRHoleChain* chain : chains) {
        chain->SetSuppressed(false);
        chain->SetFilledVolume(-1.0);
    }
    if (body == nullptr) return FROutcome(FR_HOLE_NO_BODY);
    hoststandin::detail::EntityBase* entity = OwnBody(body);
    // Tells an object that is no host entity at all from one that exists but may not be changed.
    if (entity == nullptr) return FROutcome(hoststandin::detail::EntityOf(body) == nullptr ? FR_HOLE_NO_BODY : FR_HOLE_BODY_NOT_OWN);
    // Nothing to suppress counts as success, but only after the body was found usable.
    if (chains.empty()) return FROutcome(0);
    // The result is put back as a single solid, so the body must hold exactly one.
    if (entity->Context()->Solids().size() != 1) return FROutcome(FR_HOLE_NO_BODY);
    // The shape before the change is kept, since the attributes are carried over from its faces
    // once the result is there.
    const kernel::Shape current = entity->Shape();

    std::vector<const FRHoleChain*> taken;
    for (FRHoleChain* chain : chains) {
        // Callers need not generate profiles first; a chain without a feature solid gets it here,
        // through a list of one.
        if (chain->FeatureShape().isNull()) {
            AFRList<FRHoleChain*> one;
            one.push(chain);
            FRHoleChainGenerateProfiles(one);
        }
        // The chain goes in even when its solid could not be built. This keeps taken and chains
        // index for index the same, which the loop over suppression.done needs.
        taken.push_back(chain);
    }
    enginestandin::detail::Suppression suppression;
    bool any = false;
    try {
        any = enginestandin::detail::SuppressChains(current, taken, suppression);
    } catch (const Standard_Failure&) {
        // A kernel failure counts as nothing done. The body is still untouched, because Replace
        // comes after this.
        any = false;
    }
    if (!any) return FROutcome(FR_HOLE_NOT_FILLED);
    // The attributes of the faces (their links to the part) go to what the faces became.
    mil::detail::CarryAttributes(current, suppression.history);
    entity->Context()->Replace({suppression.result});
    // Success is kept chain by chain. If two of three chains were filled, the body holds the
    // result with those two, the third stays unmarked with volume -1, and the outcome is
    // FR_HOLE_NOT_FILLED.
    bool all_done = true;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        chains[i]->SetSuppressed(suppression.done[i]);
        chains[i]->SetFilledVolume(suppression.done[i] ? suppression.added[i] : -1.0);
        all_done = all_done && suppression.done[i];
    }
    return FROutcome(all_done ? 0 : FR_HOLE_NOT_FILLED);
}

}  // namespace

FROutcome FRHoleRecognizeFeatures(IBody* body, AFRList<FRHoleFeature*>& features, const FRHoleRecognizerControls& controls) {
    // With the operation budget already used up, the call returns 0 and appends no features, so an
    // empty list does not prove that the body has no holes.
    if (kernel::OperationBudget::spent()) return FROutcome(0);
    std::shared_ptr<HoleModel> model;
    try {
        model = enginestandin::detail::RecogniseHoleFeatures(MOD_BODY(body), controls);
    } catch (const Standard_Failure&) {
        model = nullptr;
    }
    if (!model) return FROutcome(FR_HOLE_NO_BODY);
    // One feature a record, in record order, all sharing the one model. The caller owns them and
    // frees them with FRHoleDeleteFeatures.
    for (std::size_t r = 0; r < model->records.size(); ++r) features.push(new FRHoleFeature(model, static_cast<int>(r)));
    return FROutcome(0);
}

FROutcome FRHoleRecognizeLocalFeatures(AFRList<IFace*> faces, AFRList<FRHoleFeature*>& features,
                                       const FRHoleRecognizerControls& controls,
                                       const FRHoleInteractiveControls& interactive) {
    std::vector<MOD_FACE> selected;
    MOD_BODY body;
    for (int i = 0; i < faces.num_entry(); ++i) {
        if (faces[i] == nullptr) continue;
        const MOD_FACE face(faces[i]);
        const MOD_BODY owner = face.body();
        if (owner.isNULL()) continue;
        // The first face that has an owner decides the body; faces of other bodies are passed over
        // without an error.
        if (body.isNULL()) body = owner;
        if (owner == body) selected.push_back(face);
    }
    if (selected.empty()) return FROutcome(FR_HOLE_NO_FACES);
    std::shared_ptr<HoleModel> model;
    try {
        // The whole body is recognised even for one selected face; the selection only decides
        // which records become features.
        model = enginestandin::detail::RecogniseHoleFeatures(body, controls);
    } catch (const Standard_Failure&) {
        model = nullptr;
    }
    if (!model) return FROutcome(FR_HOLE_NO_BODY);

    // One mark a record, so a feature reached from several selected faces is still created once.
    std::vector<bool> chosen(model->records.size(), false);
    auto choose = [&](int record) {
        if (record >= 0) chosen[static_cast<std::size_t>(record)] = true;
    };
    for (const MOD_FACE& face : selected) {
        const int index = model->graph.indexOf(mil::detail::ShapeOf(face.data()));
        if (index < 0) continue;
        choose(model->recordOfFace[static_cast<std::size_t>(index)]);
        // A selected step or floor stands for all the features that border it.
        const auto cap = model->capOfFace.find(index);
        if (cap != model->capOfFace.end())
            for (int record : model->caps[static_cast<std::size_t>(cap->second)].features) choose(record);
        // Looks one face further: the walls across the edges of the selected face are chosen, but
        // not the features of a neighbouring step or floor.
        if (interactive.GetIncludeNeighbourhoodFlag())
            for (const auto& loop : model->graph.node(index).loops)
                for (const auto& edge : loop.edges)
                    if (edge.across >= 0) choose(model->recordOfFace[static_cast<std::size_t>(edge.across)]);
    }
    // Follows the links from record to record: if A links to B and B to C, selecting A alone
    // brings in all three. A record enters the work list only when it is first marked, so the loop
    // ends even though links run both ways.
    if (interactive.GetLocalPropagation() == ZPK_PROPAGATE_TO_CHAINS) {
        std::vector<int> work;
        for (std::size_t r = 0; r < chosen.size(); ++r)
            if (chosen[r]) work.push_back(static_cast<int>(r));
        while (!work.empty()) {
            const int record = work.back();
            work.pop_back();
            for (int other : LinkedRecords(*model, record))
                if (!chosen[static_cast<std::size_t>(other)]) {
                    chosen[static_cast<std::size_t>(other)] = true;
                    work.push_back(other);
                }
        }
    }
    int found = 0;
    for (std::size_t r = 0; r < chosen.size(); ++r)
        if (chosen[r]) {
            features.push(new FRHoleFeature(model, static_cast<int>(r)));
            ++found;
        }
    if (found > 0) return FROutcome(0);
    // The selection was valid but led to no record. The reasons are worked out only on request,
    // and from the selected faces alone.
    FROutcome outcome(FR_HOLE_NO_HOLE_FACE);
    if (controls.GetGenerateFaceDiagMessMapFlag() != 0) outcome.SetErrorInfo(Diagnosis(selected, controls));
    return outcome;
}

FROutcome FRHoleChainFeatures(AFRList<FRHoleFeature*>& features, AFRList<FRHoleLayer*>& layers,
                              const FRHoleChainerControls& controls) {
    // The features of each recognised body, in the list's order.
    std::vector<std::shared_ptr<HoleModel>> models;
    std::map<const HoleModel*, std::vector<FRHoleFeature*>> byModel;
    for (int i = 0; i < features.num_entry(); ++i) {
        FRHoleFeature* feature = features[i];
        if (!Live(feature)) continue;
        // A full wall is always taken. With the default controls a partial wall of 120 degrees is
        // taken and one of 60 is not, as the angle of wrap is 89; with the partial flag at 0
        // neither is.
        const bool takenByWrap = !feature->IsPartial() ||
                                 (controls.GetPartialHoleFlag() && feature->GetWrapAngle() >= controls.GetAngleOfWrap());
        if (!takenByWrap) {
            // A feature left out must not go on pointing to the chain of an earlier chaining.
            feature->SetChain(nullptr, false);
            continue;
        }
        auto& list = byModel[feature->Model().get()];
        // The map is sorted by address, which may differ from run to run, so this vector keeps the
        // bodies in the order of the feature list.
        if (list.empty()) models.push_back(feature->Model());
        list.push_back(feature);
    }
    for (const std::shared_ptr<HoleModel>& model : models) {
        const std::vector<FRHoleFeature*>& own = byModel[model.get()];
        std::unordered_map<int, std::size_t> positionOfRecord;
        // LinkedRecords speaks of record numbers while the groups work on positions in own; this
        // leads from one to the other.
        for (std::size_t p = 0; p < own.size(); ++p) positionOfRecord.emplace(own[p]->Record(), p);
        Groups groups(own.size());
        for (std::size_t p = 0; p < own.size(); ++p)
            for (int other : LinkedRecords(*model, own[p]->Record())) {
                // A linked record whose feature is not in the list, or was left out for its wrap,
                // is not found here. It therefore cannot join its two neighbours into one chain.
                const auto found = positionOfRecord.find(other);
                if (found != positionOfRecord.end()) groups.Join(p, found->second);
            }
        // The key is the smallest position in the group, so the chains come out in the order of
        // their first features in the list.
        std::map<std::size_t, std::vector<FRHoleFeature*>> components;
        for (std::size_t p = 0; p < own.size(); ++p) components[groups.Find(p)].push_back(own[p]);

        std::vector<FRHoleChain*> chains;
        std::unordered_map<int, std::size_t> chainOfRecord;
        for (auto& [root, members] : components) {
            // chains.size() is the index this chain will have, since it is pushed only at the end
            // of the pass. The test for steps below compares with the same number.
            for (FRHoleFeature* member : members) chainOfRecord[member->Record()] = chains.size();
            std::vector<int> steps;
            for (std::size_t c = 0; c < model->caps.size(); ++c) {
                const auto& capFeatures = model->caps[c].features;
                // A step goes to the chain only when every feature that borders it is in this
                // chain. One that also borders another chain, or a feature that was not taken, is
                // not handed over.
                const bool inside = std::all_of(capFeatures.begin(), capFeatures.end(), [&](int record) {
                    const auto found = chainOfRecord.find(record);
                    return found != chainOfRecord.end() && found->second == chains.size();
                });
                if (inside) steps.push_back(static_cast<int>(c));
            }
            chains.push_back(new FRHoleChain(model, members, steps));
        }

        // Chains whose faces meet are one layer.
        std::unordered_map<int, std::size_t> chainOfFace;
        // emplace keeps the first entry, so a face that two chains hold counts as the earlier
        // chain's.
        for (std::size_t c = 0; c < chains.size(); ++c)
            for (int face : chains[c]->HoleFaces()) chainOfFace.emplace(face, c);
        Groups layerGroups(chains.size());
        for (std::size_t c = 0; c < chains.size(); ++c)
            for (int face : chains[c]->HoleFaces())
                for (const auto& loop : model->graph.node(face).loops)
                    for (const auto& edge : loop.edges) {
                        // A negative index means there is no face across the edge.
                        if (edge.across < 0) continue;
                        const auto other = chainOfFace.find(edge.across);
                        // Meeting a face of the same chain, as a wall does at its own step, says
                        // nothing about layers; only another chain's face joins the two.
                        if (other != chainOfFace.end() && other->second != c) layerGroups.Join(c, other->second);
                    }
        std::map<std::size_t, AFRList<FRHoleChain*>> layerChains;
        std::vector<std::size_t> order;
        // Layers follow the order of their first chains. With chains 0 and 2 meeting and 1 apart,
        // the layers are {0, 2} and {1}.
        for (std::size_t c = 0; c < chains.size(); ++c) {
            const std::size_t root = layerGroups.Find(c);
            if (layerChains.find(root) == layerChains.end()) order.push_back(root);
            layerChains[root].push(chains[c]);
        }
        for (std::size_t root : order) {
            AFRList<FRHoleChain*>& members = layerChains[root];
            // The mark depends on the whole layer, so it can be set only now that all its chains
            // are gathered; a chain alone in its layer gets false.
            for (int i = 0; i < members.num_entry(); ++i) members[i]->SetInteracting(members.num_entry() > 1);
            layers.push(new FRHoleLayer(members));
        }
    }
    return FROutcome(0);
}

// Can be called again on the same list: chains that already have a solid are skipped. A chain that
// fails does not stop the others, but the outcome then is FR_HOLE_NOT_FILLED.
FROutcome FRHoleChainGenerateProfiles(AFRList<FRHoleChain*>& chains) {
    bool all = true;
    for (int i = 0; i < chains.num_entry(); ++i) {
        FRHoleChain* chain = chains[i];
        if (!Live(chain) || !chain->FeatureShape().isNull()) continue;
        const kernel::Shape solid = enginestandin::detail::BuildChainSolid(*chain);
        if (solid.isNull()) {
            all = false;
            continue;
        }
        const CComPtr<IBody2> host = mil::detail::TemporaryBody(chain->Model()->body.data(), solid);
        if (!host) {
            all = false;
            continue;
        }
        // The solid is kept both as a host body and as a kernel shape; the shape being non-null is
        // what marks the chain as done. A volume that cannot be measured is stored as 0.
        chain->SetFeatureSolid(MOD_BODY(static_cast<IBody*>(host.p)), solid, kernel::volume(solid).valueOr(0.0));
    }
    return FROutcome(all ? 0 : FR_HOLE_NOT_FILLED);
}

FROutcome FRHoleSuppressFeatures(IBody* body, AFRList<FRHoleChain*>& chains, const FRHoleSuppressorControls& controls) {
    std::vector<FRHoleChain*> all;
    // Deleted and repeated chains may go in as they are, since Suppress sorts them out.
    for (int i = 0; i < chains.num_entry(); ++i) all.push_back(chains[i]);
    return Suppress(body, all, controls);
}

FROutcome FRHoleSuppressFeatures(IBody* body, AFRList<FRHoleLayer*>& layers, const FRHoleSuppressorControls& controls) {
    std::vector<FRHoleChain*> all;
    for (int i = 0; i < layers.num_entry(); ++i) {
        // Only the layer has to be checked before its list is read; its chains are checked in
        // Suppress. All layers are flattened into one list and suppressed in one step.
        if (!Live(layers[i])) continue;
        const AFRList<FRHoleChain*>& chains = layers[i]->GetChains();
        for (int j = 0; j < chains.num_entry(); ++j) all.push_back(chains[j]);
    }
    return Suppress(body, all, controls);
}

namespace {

/// Frees the live objects of the list, each once, and empties it.
template <class T>
FROutcome DeleteAll(AFRList<T*>& list) {
    std::unordered_set<const void*>& live = enginestandin::detail::LiveHoleObjects();
    for (int i = 0; i < list.num_entry(); ++i) {
        T* object = list[i];
        // Features and layers leave the set in their destructors, so in a list a, b, a the second
        // a is no longer found and is not deleted twice.
        if (live.count(object) != 0) delete object;
    }
    // The list is emptied even of pointers that were already dead, so none of them stays with the
    // caller.
    list.clear();
    return FROutcome(0);
}

}  // namespace

FROutcome FRHoleDeleteChains(AFRList<FRHoleChain*>& chains) { return DeleteAll(chains); }

FROutcome FRHoleDeleteFeatures(AFRList<FRHoleFeature*>& features) { return DeleteAll(features); }

// Frees the layers only. Their chains have to be freed with FRHoleDeleteChains, and since the
// layers hold the pointers to them, the caller should collect these first.
FROutcome FRHoleDeleteLayers(AFRList<FRHoleLayer*>& layers) { return DeleteAll(layers); }
