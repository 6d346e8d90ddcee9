// CPatternMgr: automatic pattern recognition over the document's recognised features when no
// parallel feature tree holds them: the nodes are made here, and among competing fits of one
// set of features the pattern with the most instances wins, so that a grid is not taken for
// the squares of a circle nor a circle for the rectangles of its instances.
#include "recognition/patterns/CPatternMgr.h"

#include "document/KVDocument.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "features/KVFeature.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CPatternFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/KorvathPatternFeatureParameter.h"
#include "recognition/patterns/detail/PatternFitSupport.h"

#include "platform/engine/FRPatternRecognition.h"

#include <algorithm>
#include <memory>

using namespace patterndetail;

namespace {

int InstanceCount(CPatternTreeFeat* node) {
    CObList instances;
    node->GetInstanceNodes(instances);
    CObList seeds;
    if (node->GetPatternFeature() != nullptr) node->GetPatternFeature()->GetSeedFeatures(seeds);
    return static_cast<int>(instances.GetCount() + seeds.GetCount());
}

// Takes a trial pattern back: its instances shown again, its seeds unflagged, node and feature gone.
void Discard(CPatternTreeFeat* node) {
    node->Undo();
    delete node->GetPatternFeature();
    delete node;
}

void DiscardAll(CObList& nodes) {
    while (!nodes.IsEmpty()) Discard(static_cast<CPatternTreeFeat*>(nodes.RemoveTail()));
}

// A single hole-wizard hole of the hole stage (not one merged with others, nor one of an
// interactive pass), which its own creation pass makes.
bool IsAutomaticSingleHole(KVFeature* feature) {
    auto* entry = dynamic_cast<CInteractiveFeature*>(feature);
    if (entry == nullptr || entry->m_bInteractivePass != 0 || entry->GetType() != KVFeatureHole) return false;
    auto* hole = dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature());
    return hole != nullptr && hole->m_bCombined == 0;
}

bool Eligible(KVFeature* feature, bool holes) {
    if (feature == nullptr || feature->IsPatternInstance() == 1) return false;
    if (holes ? !IsAutomaticSingleHole(feature) : feature->m_iStageTag != KVStageNone) return false;
    if (!IsPatternableType(feature->GetType())) return false;
    MOD_BODY solid;
    return feature->GetFeatureSolid(solid) == 1 && solid.notNULL();
}

// Whether the engine pairs the two across a plane.
bool MirrorImages(CPatternInstanceTrait* a, CPatternInstanceTrait* b) {
    PatternTraitList one, other;
    one.push(a);
    other.push(b);
    FRMirrorPatternData data;
    data.SetFeaturelist(one);
    data.SetOtherFeaturelist(other);
    FRMirrorPattern* raw = nullptr;
    const FROutcome outcome = RecogniseMirrorPattern(data, raw);
    std::unique_ptr<FRMirrorPattern> mirror(raw);
    if (!outcome.ok() || !mirror) return false;
    MirrorFeatureList pairs = mirror->GetMirrorFeatureList();
    const bool paired = pairs.num_entry() > 0;
    for (int i = 0; i < pairs.num_entry(); ++i) delete pairs[i];
    return paired;
}

}  // namespace

int CPatternMgr::RecognizePatternsOfFeatureList(const std::vector<int>& kinds, bool holes) {
    if (m_pDocument == nullptr) return 0;
    m_iMinimumInstances = 0;
    CPFTreeMgr* tree = nullptr;
    m_pDocument->GetParallelFeatureTreeMgr(tree);
    CObList nodes;
    CObList& list = m_pDocument->GetFeatureList();
    for (POSITION position = list.GetHeadPosition(); position != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(list.GetNext(position));
        if (Eligible(feature, holes)) nodes.AddTail(new CPFTreeFeat(tree, feature, 0, nullptr));
    }
    CObList kept;
    const auto has = [&](int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    const int order[] = {PatternRectangular, PatternLinear, PatternCircular};
    for (;;) {
        CPatternTreeFeat* best = nullptr;
        int bestKind = -1;
        int bestCount = 0;
        for (int kind : order) {
            if (!has(kind)) continue;
            CObList trial;
            int found = 0;
            // Only a pattern with more instances than the best so far can win the round.
            m_iMinimumInstances = bestCount + 1;
            AutoRecognizePattern(kind, nodes, found, trial);
            m_iMinimumInstances = 0;
            for (POSITION position = trial.GetHeadPosition(); position != nullptr;) {
                auto* node = static_cast<CPatternTreeFeat*>(trial.GetNext(position));
                const int count = InstanceCount(node);
                if (count > bestCount) {
                    bestCount = count;
                    bestKind = kind;
                    best = node;
                }
            }
            // Every trial is taken back; the winner is found again below.
            DiscardAll(trial);
        }
        if (best == nullptr) break;
        CObList again;
        int found = 0;
        AutoRecognizePattern(bestKind, nodes, found, again);
        CPatternTreeFeat* winner = nullptr;
        for (POSITION position = again.GetHeadPosition(); position != nullptr;) {
            auto* node = static_cast<CPatternTreeFeat*>(again.GetNext(position));
            if (winner == nullptr && InstanceCount(node) == bestCount) winner = node;
        }
        if (winner == nullptr) {
            DiscardAll(again);
            break;
        }
        again.RemoveAt(again.Find(winner));
        DiscardAll(again);
        kept.AddTail(winner);
    }

    if (has(PatternMirror)) {
        // Mirrors of what is left: the first two features of one type that mirror each other
        // give the plane, and every feature is paired across it.
        for (bool more = true; more;) {
            more = false;
            CObList left;
            for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
                auto* node = static_cast<CPFTreeFeat*>(nodes.GetNext(position));
                KVFeature* feature = nullptr;
                if (node->GetState() == PFTreeShown && node->GetResultFeature(feature) == 1 &&
                    feature->IsSuperseded() == 0)
                    left.AddTail(node);
            }
            std::vector<CPFTreeFeat*> candidates;
            std::vector<std::unique_ptr<CPatternInstanceTrait>> traits;
            for (POSITION position = left.GetHeadPosition(); position != nullptr;) {
                auto* node = static_cast<CPFTreeFeat*>(left.GetNext(position));
                KVFeature* feature = nullptr;
                node->GetResultFeature(feature);
                candidates.push_back(node);
                traits.push_back(std::make_unique<CPatternInstanceTrait>(feature, 1));
            }
            for (std::size_t i = 0; i < candidates.size() && !more; ++i)
                for (std::size_t j = i + 1; j < candidates.size() && !more; ++j) {
                    if (candidates[i]->GetType() != candidates[j]->GetType()) continue;
                    if (!MirrorImages(traits[i].get(), traits[j].get())) continue;
                    m_mirrorTraitList.clear();
                    m_mirrorTraitList.push(traits[i].get());
                    m_mirrorTraitList.push(traits[j].get());
                    CObList mirrors;
                    int found = 0;
                    AutoRecognizePattern(PatternMirror, left, found, mirrors);
                    m_mirrorTraitList.clear();
                    for (POSITION m = mirrors.GetHeadPosition(); m != nullptr;) kept.AddTail(mirrors.GetNext(m));
                    more = !mirrors.IsEmpty();
                }
        }
    }

    int count = 0;
    for (POSITION position = kept.GetHeadPosition(); position != nullptr;) {
        auto* node = static_cast<CPatternTreeFeat*>(kept.GetNext(position));
        node->PrepareFeatureIn(m_pDocument);
        ++count;
    }
    AdoptNodes(nodes);
    AdoptNodes(kept);
    return count;
}
