// CAutomaticRecogMgr: the automatic combination of the common feature list after the chamfer
// and fillet stage and after the hole stage: fillets of one radius, chamfers of the same
// distances and kind, and hole-wizard holes that may share one hole feature become one entry
// each, which takes over the edges or positions and the faces of those it absorbs.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/KVProgressHook.h"
#include "document/KVDocument.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/combination/HoleCombination.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace automaticdetail;

namespace {

// The entries of the list by position index (0 for the head, every entry counted).
std::vector<CObject*> IndexedEntries(CObList& list) {
    std::vector<CObject*> entries;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) entries.push_back(list.GetNext(p));
    return entries;
}

// An automatic entry holding a description; null for anything else.
CInteractiveFeature* AutomaticEntry(CObject* entry) {
    auto* feature = dynamic_cast<CInteractiveFeature*>(entry);
    if (feature == nullptr || feature->m_bInteractivePass != 0 || feature->GetFeatureList().IsEmpty()) return nullptr;
    return feature;
}

template <class Description>
Description* DescriptionOf(CInteractiveFeature* feature) {
    return feature != nullptr ? dynamic_cast<Description*>(feature->GetFeatureList().GetHead()) : nullptr;
}

void TakeFaces(CInteractiveFeature& into, CInteractiveFeature& from) {
    MODENT_LIST faces = from.GetFeatureFaceList();
    into.AddFeatureFaces(faces);
}

// What an entry can be combined with: entries of one kind (the fields that must agree
// exactly) whose sizes lie within the modelling tolerance of each other. An entry without a
// key neither starts a group nor joins one.
struct GroupKey {
    std::wstring kind;
    double size = 0.0;
};

// The walk shared by the combination steps: each entry not yet absorbed may start a group,
// whose members absorb(first, other) takes over; absorbed entries then leave the list. Only
// they leave it: pass separators and the older path's objects keep their places, which the
// creation passes and the undo counts rely on. Entries are bucketed by kind and sorted by
// size first, so that each group looks only at the entries that could join it; they are
// still visited in list order. A long walk tells the progress hook how far it got, as the
// combinations of stage ("hole combinations").
template <class KeyOf, class StartsGroup, class Absorbs>
void CombineGroups(KVDocument& document, const char* stage, KeyOf&& keyOf, StartsGroup&& startsGroup,
                   Absorbs&& absorbs) {
    CObList& list = CommonFeatureList(document);
    const std::vector<CObject*> entries = IndexedEntries(list);
    // Only automatic entries are considered: an interactive result belongs to its own pass
    // and its own undo.
    std::map<std::wstring, std::vector<std::pair<double, std::size_t>>> buckets;
    std::vector<std::optional<GroupKey>> keys(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CInteractiveFeature* entry = AutomaticEntry(entries[i]);
        if (entry == nullptr) continue;
        keys[i] = keyOf(*entry);
        if (keys[i]) buckets[keys[i]->kind].emplace_back(keys[i]->size, i);
    }
    for (auto& bucket : buckets) std::sort(bucket.second.begin(), bucket.second.end());

    // Twice the tolerance that absorbs applies: the window may hold too many, never too few.
    const double window = 2 * FR_KERN_RESABS;
    std::vector<char> visited(entries.size(), 0);
    std::vector<char> removed(entries.size(), 0);
    bool anyRemoved = false;
    std::vector<std::size_t> candidates;
    const int keyed =
        static_cast<int>(std::count_if(keys.begin(), keys.end(), [](const auto& key) { return key.has_value(); }));
    // An entry is looked at once it starts a group or joins one: one group may take nearly all
    // (the holes of a plate), so the walk also tells how far it got within a group.
    KVStageProgress progress(stage, keyed);
    int looked = 0;
    int taken = 0;
    for (std::size_t a = 0; a < entries.size(); ++a) {
        if (keys[a] && removed[a] == 0) progress.Step(looked++, taken);
        CInteractiveFeature* first = removed[a] != 0 || !keys[a] ? nullptr : AutomaticEntry(entries[a]);
        if (first != nullptr && startsGroup(*first)) {
            const auto& bucket = buckets[keys[a]->kind];
            const double size = keys[a]->size;
            candidates.clear();
            for (auto it = std::lower_bound(bucket.begin(), bucket.end(), std::make_pair(size - window, std::size_t{0}));
                 it != bucket.end() && it->first <= size + window; ++it)
                candidates.push_back(it->second);
            std::sort(candidates.begin(), candidates.end());
            for (std::size_t j : candidates) {
                if (j == a || visited[j] != 0 || removed[j] != 0) continue;
                CInteractiveFeature* other = AutomaticEntry(entries[j]);
                if (other == nullptr) continue;
                progress.Step(looked, taken);
                if (absorbs(*first, *other)) {
                    TakeFaces(*first, *other);
                    removed[j] = 1;
                    anyRemoved = true;
                    ++looked;
                    ++taken;
                }
            }
        }
        visited[a] = 1;
    }
    if (!anyRemoved) return;
    std::set<CObject*> leaving;
    for (std::size_t j = 0; j < entries.size(); ++j)
        if (removed[j] != 0) leaving.insert(entries[j]);
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
        const POSITION at = p;
        CObject* entry = list.GetNext(p);
        if (leaving.erase(entry) == 0) continue;
        list.RemoveAt(at);
        // The absorbed entry gave its edges or position to the group's first entry; once
        // the interactive feature manager no longer lists it, nothing refers to it.
        if (CInteractiveFeatureManager* manager = document.GetInteractiveFeatureManager())
            manager->Remove(static_cast<CInteractiveFeature*>(entry));
        delete entry;
    }
    ClearUndoTail(document);
}

// One hole feature places one hole: the holes it takes must be of one kind, size, depth and
// end, or the absorbed ones would be rebuilt as the first.
bool SameHole(CIfrWizardHole& first, CIfrWizardHole& other) { return AreSameWizardHoles(first, other) == 1; }

}  // namespace

int CAutomaticRecogMgr::CombineChamfersFilletsAutomatic() {
    if (m_pDocument == nullptr || KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeChamFil == 0)
        return 1;
    const CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const bool fillets = options->GetCombineFilletsAutomatic() != 0;
    const bool chamfers = options->GetCombineChamfersAutomatic() != 0;
    CombineGroups(
        *m_pDocument, "chamfer and fillet combinations",
        [](CInteractiveFeature& entry) -> std::optional<GroupKey> {
            if (IfrCflFilletFeature* f = DescriptionOf<IfrCflFilletFeature>(&entry)) {
                if (f->IsMultiRadius() != 0) return std::nullopt;
                return GroupKey{L"fillet " + std::to_wstring(f->GetPropagationFlag()), f->GetRadius()};
            }
            if (CIfrCflChamferFeature* c = DescriptionOf<CIfrCflChamferFeature>(&entry)) {
                if (c->GetChamferType() != 0) return std::nullopt;
                return GroupKey{L"chamfer", c->GetDistance1()};
            }
            return std::nullopt;
        },
        [&](CInteractiveFeature& first) {
            return (fillets && DescriptionOf<IfrCflFilletFeature>(&first) != nullptr) ||
                   (chamfers && DescriptionOf<CIfrCflChamferFeature>(&first) != nullptr);
        },
        [&](CInteractiveFeature& first, CInteractiveFeature& other) {
            if (IfrCflFilletFeature* f = DescriptionOf<IfrCflFilletFeature>(&first)) {
                if (!fillets) return false;
                IfrCflFilletFeature* j = DescriptionOf<IfrCflFilletFeature>(&other);
                // Sizes must agree to the modelling tolerance: one of a tenth of a millimetre
                // would rebuild a fillet or chamfer of another size and change the part.
                if (j == nullptr || std::fabs(j->GetRadius() - f->GetRadius()) > FR_KERN_RESABS) return false;
                // One host fillet takes one propagation choice and one radius for all its
                // edges: fillets that differ in either would not be rebuilt as recognised.
                if (j->GetPropagationFlag() != f->GetPropagationFlag() || j->IsMultiRadius() != 0 ||
                    f->IsMultiRadius() != 0)
                    return false;
                return f->TakeChainsFrom(*j) == 1;
            }
            CIfrCflChamferFeature* c = DescriptionOf<CIfrCflChamferFeature>(&first);
            CIfrCflChamferFeature* j = DescriptionOf<CIfrCflChamferFeature>(&other);
            if (c == nullptr || j == nullptr) return false;
            if (std::fabs(j->GetDistance2() - c->GetDistance2()) > FR_KERN_RESABS ||
                std::fabs(j->GetDistance1() - c->GetDistance1()) > FR_KERN_RESABS ||
                j->GetChamferType() != c->GetChamferType())
                return false;
            // An unequal chamfer is measured from its own support face, which the host takes
            // from the first edge of a combined chamfer: only equal chamfers may share one.
            if (c->GetChamferType() != 0) return false;
            return c->TakeChainsFrom(*j) == 1;
        });
    return 1;
}

int CAutomaticRecogMgr::CombineHolesAutomatic() {
    if (m_pDocument == nullptr || KVDocument::m_bRecognizeAutomaticFeatures == 0 || KVDocument::m_bRecognizeHoles == 0)
        return 1;
    CombineGroups(
        *m_pDocument, "hole combinations",
        [](CInteractiveFeature& entry) -> std::optional<GroupKey> {
            CIfrWizardHole* h = DescriptionOf<CIfrWizardHole>(&entry);
            // The seed of a pattern stands at its own place only: the pattern repeats it.
            if (h == nullptr || entry.IsPatternInstance() == 1) return std::nullopt;
            double parameters[CIfrWizardHole::kWizardParameterCount] = {};
            int count = 0;
            h->GetWizardParameters(parameters, count);
            double depth = 0.0;
            const int hasDepth = h->GetDepth(depth);
            std::wstring kind = std::to_wstring(h->GetKind()) + L" " + std::to_wstring(h->GetEndCondition()) + L" " +
                                std::to_wstring(count) + L" " + std::to_wstring(hasDepth) + L" " +
                                h->GetTemplateName() + L" " + h->GetSizeText();
            return GroupKey{std::move(kind), depth};
        },
        [](CInteractiveFeature& first) { return DescriptionOf<CIfrWizardHole>(&first) != nullptr; },
        [](CInteractiveFeature& first, CInteractiveFeature& other) {
            CIfrWizardHole* h = DescriptionOf<CIfrWizardHole>(&first);
            CIfrWizardHole* k = DescriptionOf<CIfrWizardHole>(&other);
            if (h == nullptr || k == nullptr || !SameHole(*h, *k)) return false;
            CObList pair;
            pair.AddTail(&first);
            pair.AddTail(&other);
            FRUnitVector axis;
            int reason = 0;
            if (ValidateHoleCombination(pair, axis, reason) == 0) return false;
            std::vector<FRPosition> positions = h->GetPositions();
            FRPosition position;
            if (positions.empty()) {
                h->GetPosition(position);
                positions.push_back(position);
            }
            k->GetPosition(position);
            positions.push_back(position);
            h->SetPositions(positions);
            // The hole feature is placed at every position, or the absorbed holes are lost.
            h->m_bMultiplePlacement = 1;
            h->m_bCombined = 1;
            return true;
        });
    return 1;
}
