// CHolesManager: the conversion of matched compound holes into hole objects and hole feature
// entries, each hole filled in the working body as it goes, and a hole that gives no object
// cut back so that the body loses none of its holes.
#include "recognition/holes/CHolesManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "core/KVProgressHook.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleChain.h"
#include "platform/engine/FRHoleFeature.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/compound_holes/CCompHolesMgr.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kStageHoleEntry = 8;

/// The first member feature of compound hole number (from 1) of the handle, and its chain.
FRHoleChain* ChainOfCompoundHole(void* handle, int number) {
    auto* list = static_cast<AFR_Lin_List*>(handle);
    if (list == nullptr || number < 1 || number > list->num_entry()) return nullptr;
    FRHoleFeature* feature = nullptr;
    if (afr_get_comphole_feature((*list)[number - 1], 0, feature) == 0 || feature == nullptr) return nullptr;
    return feature->GetChain();
}

/// The stage's hole entries in the order their holes can be made again. A hole that runs into
/// another hole (an end of it lies on that hole's faces, as a drilling ends in a cross bore)
/// needs that hole's void to be there when it is made: up to next, it would otherwise run on
/// through the material the other hole takes away. Creation walks the list from its end, so
/// such a hole is listed before every hole it runs into; the others keep their order.
void OrderHolesRunningIntoOthers(std::vector<std::unique_ptr<CInteractiveFeature>>& entries,
                                 const std::unordered_map<const CInteractiveFeature*, FRHoleChain*>& chainOf) {
    const std::size_t n = entries.size();
    if (n < 2) return;
    std::vector<FRHoleChain*> chains(n, nullptr);
    std::unordered_map<const IFace*, std::size_t> ownerOf;
    for (std::size_t i = 0; i < n; ++i) {
        const auto found = chainOf.find(entries[i].get());
        if (found == chainOf.end() || found->second == nullptr) continue;
        chains[i] = found->second;
        AFRList<IFace*> faces;
        chains[i]->GetFeatureFaces(faces, 0);
        for (int f = 0; f < faces.num_entry(); ++f) ownerOf.emplace(faces[f], i);
    }
    std::vector<std::vector<std::size_t>> runsInto(n);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (chains[i] == nullptr) continue;
        AFRList<IFace*> ends;
        chains[i]->GetChainEndFaces1(ends);
        chains[i]->GetChainEndFaces2(ends);
        for (int f = 0; f < ends.num_entry(); ++f) {
            const auto owner = ownerOf.find(ends[f]);
            if (owner == ownerOf.end() || owner->second == i) continue;
            std::vector<std::size_t>& into = runsInto[i];
            if (std::find(into.begin(), into.end(), owner->second) == into.end()) into.push_back(owner->second);
            any = true;
        }
    }
    if (!any) return;
    // How many holes deep each one runs; holes that run into each other in a ring stop
    // growing after n rounds and keep an order among themselves.
    std::vector<std::size_t> depth(n, 0);
    for (std::size_t round = 0; round < n; ++round) {
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j : runsInto[i])
                if (depth[i] < depth[j] + 1 && depth[j] + 1 <= n) {
                    depth[i] = depth[j] + 1;
                    changed = true;
                }
        if (!changed) break;
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
    std::vector<std::unique_ptr<CInteractiveFeature>> sorted;
    sorted.reserve(n);
    for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

}  // namespace

CInteractiveFeature* CHolesManager::MakeHoleEntry(CIfrWizardHole* hole, const FRUnitVector& axis, void* handle,
                                                  int number, MODENT_LIST& faces, MOD_BODY& solid) {
    CInteractiveFeatureManager* manager =
        m_pDocument != nullptr ? m_pDocument->GetInteractiveFeatureManager() : nullptr;
    auto* entry = new CInteractiveFeature(manager);
    entry->SetHoleAxis(axis, CompoundHoleRadius(handle, number - 1));
    entry->SetType(KVFeatureHole);
    entry->AddFeatureFaces(faces);
    if (solid.notNULL()) entry->SetFeatureSolid(solid);
    entry->GetFeatureList().AddTail(hole);
    entry->SetInteractiveType(0);
    entry->m_bInteractivePass = 0;
    KVFeature::SetStageTag(entry, kStageHoleEntry);
    return entry;
}

int CHolesManager::CreateAutomaticHoleFeatures(MOD_BODY& body, void*& handle, MOD_BODY& suppressed) {
    const int sharedVertex = CheckIfIntersectionAtVertexPresent(handle);
    const int count = m_nHolesCount;
    if (count == 0 || m_pDocument == nullptr) return 0;

    BeginStage(body);
    // The new entries are the run's until they join the document's list and the interactive
    // feature manager together at its end; a cancelled run deletes them.
    std::vector<std::unique_ptr<CInteractiveFeature>> entries;
    std::unordered_map<const CInteractiveFeature*, FRHoleChain*> chainOf;
    int made = 0;
    int failed = 0;
    // Holes that meet no other are filled together, in one call for a run of them, rather than
    // one at a time: each fill would otherwise pass over the whole body, which grows with the
    // number of holes. A hole whose checks read the body takes the others before it first.
    std::vector<PendingFill> pending;
    const auto fillPending = [&] {
        const std::vector<CInteractiveFeature*> left = FillPendingHoles(body, pending);
        if (left.empty()) return;
        made -= static_cast<int>(left.size());
        failed += static_cast<int>(left.size());
        const std::unordered_set<CInteractiveFeature*> open(left.begin(), left.end());
        std::erase_if(entries, [&](const std::unique_ptr<CInteractiveFeature>& entry) { return open.count(entry.get()) != 0; });
    };
    // A plate of thousands of holes keeps this loop busy for minutes: the program driving the
    // run hears how far it got, at the hook's pace.
    KVStageProgress progress("holes", count);
    for (int k = 0; k < count; ++k) {
        int number = k + 1;
        progress.Step(k, made);
        FRHoleChain* chain = ChainOfCompoundHole(handle, number);
        if (chain == nullptr) continue;
        const CString name = GetCompHoleName(handle, number);
        if (CheckFarSunkHole(chain, name) == 0 || CheckEndCondn(chain, name) == 0) continue;
        FRPosition position;
        FRUnitVector axis;
        if (GetCorrectHolePosition(chain, handle, number, position, axis) == 0) continue;

        MOD_BODY solid;
        MODENT_LIST faces;
        const bool later = CanFillLater(chain);
        CIfrWizardHole* hole = nullptr;
        if (later) {
            int endCondition = 0;
            if (PrepareAutomaticHole(chain, name, body, solid, faces, endCondition))
                hole = MakeAutomaticHoleObject(handle, number, position, axis, endCondition);
        } else {
            fillPending();
            hole = CreateAutomaticHoleFeature(chain, handle, number, name, position, axis, body, solid, faces);
        }
        if (hole == nullptr) {
            ++failed;
            continue;
        }
        ++made;
        entries.emplace_back(MakeHoleEntry(hole, axis, handle, number, faces, solid));
        chainOf[entries.back().get()] = chain;
        if (later) pending.push_back({chain, solid, entries.back().get()});
    }
    fillPending();
    OrderHolesRunningIntoOthers(entries, chainOf);

    if (failed > 0 && failed != count && sharedVertex == 1) m_pDocument->m_bRepeatHoleRecognition = 1;
    automaticdetail::ClearUndoTail(*m_pDocument);
    if (m_pDocument->m_bCancelled == 1) {
        body = MOD_BODY();
        EndStage();
        m_pDocument->UpdateProgress(100);
        return 0;
    }
    if (m_pDocument->IsAFRStopRequested() == 0) m_pDocument->UpdateProgress(100);
    m_nHolesCount = static_cast<int>(entries.size());
    if (entries.empty()) {
        // No hole stays filled when none gave an entry.
        body = m_StageBody;
    } else {
        CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
        std::vector<CInteractiveFeature*> added;
        for (auto& entry : entries) {
            added.push_back(entry.release());
            list.AddTail(added.back());
        }
        // Holes that run into each other become one entry before the entries are registered,
        // so that an entry merged away is deleted and never left behind in the manager.
        CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
        if (controls->GetOperationControls()->IsDoingEditFeature() != 1 &&
            controls->GetPropertyPageControls()->GetRecognitionMode() == 0) {
            findIntersectingHoles();
            connectIntersectingHoles();
            for (CInteractiveFeature* merged : m_MergedEntries) std::erase(added, merged);
            cleanCommonList();
        }
        m_nHolesCount = static_cast<int>(added.size());
        CInteractiveFeatureManager* manager = m_pDocument->GetInteractiveFeatureManager();
        for (CInteractiveFeature* entry : added)
            if (manager != nullptr) manager->Add(entry);
    }
    SetSuppressedBody(body, suppressed);
    body = MOD_BODY();
    EndStage();
    return made > 0 ? 1 : 0;
}

bool CHolesManager::PrepareAutomaticHole(FRHoleChain* chain, const CString& name, MOD_BODY& body, MOD_BODY& solid,
                                         MODENT_LIST& faces, int& endCondition) {
    if (chain == nullptr) return false;
    GetFeatureFaces(chain, faces);
    GetChainFeatureSolid(chain, solid);
    const AFRList<FRHoleFeature*>& members = chain->GetFeatures();
    FRHoleFeature* first = members.num_entry() > 0 ? members[0] : nullptr;
    if (solid.isNULL() && first != nullptr && first->IsPartial() == 1) return false;
    if (s_bSlantedEntry == 1 && isHoleIntersectingBody(solid, body) == 1) return false;
    endCondition = GetHoleChainEndType(chain, name);
    return true;
}

CIfrWizardHole* CHolesManager::MakeAutomaticHoleObject(void*& handle, int& number, const FRPosition& position,
                                                       const FRUnitVector& direction, int endCondition) {
    CIfrWizardHole* hole = m_pCompHolesMgr != nullptr ? m_pCompHolesMgr->CreateHoleFeatureFromCompoundHole(
                                                            &handle, &number, position, direction, endCondition)
                                                      : nullptr;
    if (hole == nullptr) return nullptr;
    hole->m_bNonPlanarEntry = s_bNonPlanarEntry == 1 ? 1 : 0;
    hole->m_bSlantedEntry = s_bSlantedEntry == 1 ? 1 : 0;
    return hole;
}

CIfrWizardHole* CHolesManager::CreateAutomaticHoleFeature(FRHoleChain* chain, void*& handle, int& number, CString name,
                                                          const FRPosition& position, const FRUnitVector& direction,
                                                          MOD_BODY& body, MOD_BODY& solid, MODENT_LIST& faces) {
    int endCondition = 0;
    if (!PrepareAutomaticHole(chain, name, body, solid, faces, endCondition)) return nullptr;
    if (SuppressHoleAutomatic(chain, position, direction, solid, body) == 0) return nullptr;
    CIfrWizardHole* hole = MakeAutomaticHoleObject(handle, number, position, direction, endCondition);
    if (hole == nullptr) {
        // The hole was filled: without an object to cut it again it goes back into the body.
        if (PutBackFS(body, solid) == 1) ForgetStageFill(chain, body);
        else if (m_StageBody.notNULL()) {
            ForgetStageFill(chain, body);
            RestoreStageBody(body);
        }
        return nullptr;
    }
    return hole;
}
