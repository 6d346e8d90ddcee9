// CPatternMgr: the automatic road (every pattern of a kind among tree nodes, grouped by feature
// type) with the engine's optimal linear, circular and rectangular fits.
#include "recognition/patterns/CPatternMgr.h"

#include "core/KVAPP.h"
#include "core/KVPerformanceRecords.h"
#include "document/KVDocument.h"
#include "feature_tree/CCombinedFeature.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "modeler/CxFeatList.h"
#include "platform/engine/FRPatternRecognition.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CCircularPatternFeature.h"
#include "recognition/patterns/CLinearPatternFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/CRectangularPatternFeature.h"
#include "recognition/patterns/detail/PatternFitSupport.h"

using namespace patterndetail;

namespace {

// The local starts as null, so a null node, or one whose call sets nothing, yields null and
// callers need one check.
KVFeature* ResultFeatureOf(CPFTreeFeat* node) {
    KVFeature* feature = nullptr;
    if (node != nullptr) node->GetResultFeature(feature);
    return feature;
}

// A hole that hole combination merged others into: it stands at several places at once and is
// no instance of a pattern.
bool IsCombinedHole(KVFeature* feature) {
    // The hole sits two levels down: the feature must be an interactive entry and its first
    // feature a wizard hole. Both casts pass null on, so a null feature or one of another class
    // simply answers false.
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    auto* hole = interactive != nullptr ? dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature()) : nullptr;
    return hole != nullptr && hole->m_bCombined == 1;
}

// Null both without a document and when the document hands back no tree; the result goes straight
// into the new pattern nodes, so they may be built with a null tree.
CPFTreeMgr* TreeManager(KVDocument* document) {
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    return tree;
}

// One template serves the three list types of the engine's fits. It deletes the fit objects, so
// callers run it only after they have read axis, pitch and traits from them; the traits themselves
// belong to AutoRecognizeAndAdd.
template <class List>
void DeletePatterns(List& patterns) {
    for (int i = 0; i < patterns.num_entry(); ++i) delete patterns[i];
    patterns.clear();
}

}  // namespace

// The mirror fit asks this with the seed features it has already used, to make one pattern per
// type. Entries that are not features are passed over.
int CPatternMgr::featureTypeProcessed(const CObList& features, int type) {
    for (POSITION position = features.GetHeadPosition(); position != nullptr;) {
        auto* feature = dynamic_cast<KVFeature*>(features.GetNext(position));
        if (feature != nullptr && feature->GetType() == type) return 1;
    }
    return 0;
}

// Trims a copy of the nodes, groups it by type and fits each group on its own. Pass an empty
// resultNodes: the group results count whatever the list already holds, so older entries would
// read as something found.
int CPatternMgr::AutoRecognizePattern(int kind, const CObList& nodes, int& found, CObList& resultNodes) {
    found = 0;
    CObList working;
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) working.AddTail(nodes.GetNext(position));
    TrimTreeFeatListForAuto(working);
    if (working.IsEmpty()) return 0;
    std::vector<CxFeatList*> groups;
    GetSortedPatternList(working, groups, kind);
    int sum = 0;
    CObList unused;
    // Each call returns the running length of resultNodes, not what it added, so the sum serves
    // just as a test for zero. Two groups that add 2 and 1 patterns return 2 and 3: the sum is 5,
    // but the method returns 3.
    for (CxFeatList* group : groups) sum += AutoRecognizeAndAdd(kind, *group->m_pFeatures, unused, resultNodes);
    for (CxFeatList* group : groups) delete group;
    if (sum == 0) return 0;
    found = 1;
    return static_cast<int>(resultNodes.GetCount());
}

// Rewrites the list in place and keeps the order of the survivors, which matters because
// AutoRecognizeAndAdd takes the last node of a group as its seed.
int CPatternMgr::TrimTreeFeatListForAuto(CObList& nodes) {
    CObList kept;
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        // The feature-list search runs this again each round over the same nodes. Instances of a
        // pattern it has kept are no longer shown, so this test stops them from being taken a
        // second time.
        if (node == nullptr || node->GetState() != PFTreeShown) continue;
        if (dynamic_cast<CPatternTreeFeat*>(node) != nullptr) continue;
        // A combined node stands for several features already; its members are hidden.
        if (dynamic_cast<CCombinedFeature*>(node) != nullptr) continue;
        if (!IsPatternableType(node->GetType())) continue;
        KVFeature* feature = ResultFeatureOf(node);
        if (feature == nullptr) continue;
        // A combined hole is left out only while its node's feature status is 0; with another
        // status it stays a candidate.
        if (node->GetType() == KVFeatureHole && IsCombinedHole(feature) && node->GetFeatureStatus() == 0) continue;
        if (feature->IsSuperseded() == 1) continue;
        kept.AddTail(node);
    }
    nodes.RemoveAll();
    for (POSITION position = kept.GetHeadPosition(); position != nullptr;) nodes.AddTail(kept.GetNext(position));
    return 1;
}

// Groups come in the order in which their types first appear, and nodes keep their order within a
// group. Types A, B, A give the groups {A, A} and {B}. Groups already in the vector are reused
// when their type matches.
int CPatternMgr::GetSortedPatternList(const CObList& nodes, std::vector<CxFeatList*>& groups, int kind) {
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        if (node == nullptr) continue;
        const int type = node->GetType();
        CxFeatList* group = nullptr;
        // For a mirror the first group accepts each later node whatever its type, because one
        // plane is shared by features of several types. That group's m_iType is then just the type
        // of its first node.
        for (CxFeatList* existing : groups)
            if (kind == PatternMirror || existing->m_iType == type) {
                group = existing;
                break;
            }
        if (group == nullptr) {
            group = new CxFeatList();
            group->m_iType = type;
            groups.push_back(group);
        }
        group->m_pFeatures->AddTail(node);
    }
    return 1;
}

// Builds the traits of one group, hands them to the fit of the kind and deletes them afterwards.
// The traits must outlive the fits, whose entries point at them; the finished patterns are given
// features, not traits.
int CPatternMgr::AutoRecognizeAndAdd(int kind, const CObList& group, CObList& unused, CObList& resultNodes) {
    (void)unused;
    if (group.IsEmpty()) return 0;
    // A group smaller than the fewest instances that count cannot give a pattern: no traits.
    if (kind != PatternMirror && group.GetCount() < MinimumInstances()) return 0;
    // The static cast holds because GetSortedPatternList puts nothing but CPFTreeFeat nodes into a
    // group.
    auto* seed = static_cast<CPFTreeFeat*>(group.GetTail());
    PatternTraitList traits;
    CPatternInstanceTrait* seedTrait = nullptr;
    const int built = CreatePatternTraitList(seed, group, traits, seedTrait, false);
    // The seed's trait comes back separately; pushing it lets the engine fit the whole group and
    // puts it under the same clean-up as the others.
    if (seedTrait != nullptr) traits.push(seedTrait);
    // A mirror goes on even with fewer than three traits, since two features are enough to mirror
    // each other.
    if (kind != PatternMirror && (built == 0 || traits.num_entry() < 3)) {
        DeleteTraits(traits);
        return 0;
    }
    if (kind == PatternMirror) {
        AutoRecognitionForMirrorPattern(traits, group, resultNodes);
    } else {
        // Features that differ in what no motion changes never match: each class is fitted on its own.
        for (PatternTraitList& alike : SplitByInvariantValues(traits)) {
            // The group passed this test as a whole, but its classes can be smaller: with a
            // minimum of 4, a group of 7 that splits into 4 and 3 has only its first class fitted.
            if (alike.num_entry() < MinimumInstances()) continue;
            switch (kind) {
            case PatternLinear: AutoRecognitionForLinearPattern(alike, group, resultNodes); break;
            case PatternRectangular: AutoRecognitionForRectangularPattern(alike, group, resultNodes); break;
            case PatternCircular: AutoRecognitionForCircularPattern(alike, group, resultNodes); break;
            default: break;
            }
        }
    }
    DeleteTraits(traits);
    // One record is logged per group that got as far as the fits, whether or not a pattern came
    // out. The sketch kind has no automatic fit and logs none.
    if (g_pKVApp != nullptr && kind >= PatternLinear && kind <= PatternMirror && kind != PatternSketch) {
        CString record = MakeAutomaticPatternRecord(static_cast<KVPatternKind>(kind));
        g_pKVApp->LogPerformance(record);
    }
    return static_cast<int>(resultNodes.GetCount());
}

// Turns each line the engine finds into a linear pattern feature in a tree node. An entry of a fit
// may be null: a position on the line where no feature stands.
int CPatternMgr::AutoRecognitionForLinearPattern(PatternTraitList& traits, const CObList& group,
                                                 CObList& resultNodes) {
    FRLinearPatternDataOptimal data;
    data.SetSeedAsStart(1);
    data.SetFeatureTraits(traits);
    data.SetMinLength(MinimumInstances());
    data.SetOptimalType(1);
    LinearPatternList patterns;
    RecogniseLinearPatternOptimal(data, patterns);
    CPFTreeMgr* tree = TreeManager(m_pDocument);
    for (int p = 0; p < patterns.num_entry(); ++p) {
        FRLinearPattern* fit = patterns[p];
        PatternTraitList entries = fit->GetFRFeatureTraits();
        // Two positions always lie on a line and show no regular spacing.
        if (entries.num_entry() == 2) continue;
        const FRUnitVector direction(fit->GetAxis());
        // The host counts its instances from the first position of the fit.
        auto* start = static_cast<CPatternInstanceTrait*>(fit->GetOrigin());
        int minimum = 0;
        // Finds the entry with the lowest row. The last entry, if filled, sets the first minimum,
        // and lower rows then replace it: rows 0, -1, 1, 2 are read from the back as 2, 1, -1, so
        // the entry with row -1 becomes the start. If the last entry is empty, the fit's origin
        // stays the start unless a row is below 0.
        for (int i = entries.num_entry() - 1; i >= 0; --i) {
            FRPatternInstanceTrait* entry = entries[i];
            if (entry == nullptr) continue;
            if (entry->GetPosRow() < minimum || i == entries.num_entry() - 1) {
                start = static_cast<CPatternInstanceTrait*>(entry);
                minimum = entry->GetPosRow();
            }
        }
        if (start == nullptr) continue;
        CObList seeds;
        seeds.AddTail(start->GetFeature());
        // The count covers empty positions too and is read before TakeEmptyEntries gets the list:
        // five positions with one gap give a pattern of five with one instance skipped.
        auto* pattern = new CLinearPatternFeature(seeds, direction, entries.num_entry(), fit->GetPitch());
        std::vector<int> skipped = TakeEmptyEntries(entries);
        pattern->SetSkippedInstances(static_cast<int>(skipped.size()), skipped.data());
        CObList instanceNodes;
        // A local variable is needed because the parameter is a reference to a CObject pointer.
        CObject* seedFeature = start->GetFeature();
        AssignDependentFeatures(entries, seedFeature, group, instanceNodes);
        resultNodes.AddTail(new CPatternTreeFeat(tree, pattern, instanceNodes));
    }
    // Runs after the loop so that fits passed over by a continue are freed as well.
    DeletePatterns(patterns);
    return static_cast<int>(resultNodes.GetCount());
}

// Works as the linear fit does, but takes the first entry as the seed, so a fit whose first
// position is empty is dropped.
int CPatternMgr::AutoRecognitionForCircularPattern(PatternTraitList& traits, const CObList& group,
                                                   CObList& resultNodes) {
    FRCircPatternDataOptimal data;
    data.SetFeatureTraits(traits);
    data.SetMinLength(MinimumInstances());
    data.SetOptimalType(1);
    CircPatternList patterns;
    RecogniseCircPatternOptimal(data, patterns);
    CPFTreeMgr* tree = TreeManager(m_pDocument);
    for (int p = 0; p < patterns.num_entry(); ++p) {
        FRCircPattern* fit = patterns[p];
        PatternTraitList entries = fit->GetFRFeatureTraits();
        // Stricter than the minimum length, which can be 3: any three points that are not in line
        // lie on some circle, so three instances prove little.
        if (fit->GetNumFeat() <= 3) continue;
        if (entries.num_entry() == 0 || entries[0] == nullptr) continue;
        auto* first = static_cast<CPatternInstanceTrait*>(entries[0]);
        CObList seeds;
        seeds.AddTail(first->GetFeature());
        CCircularPatternFeature* pattern = MakeCircularPattern(*fit, seeds, entries.num_entry());
        // The host numbers the instances from the seed (0) the way they turn, as the fit
        // lists them.
        std::vector<int> skipped;
        // The index in the list is the instance number itself: six entries with gaps at 2 and 4
        // give the skipped list 2, 4. Number 0 cannot occur, as the first entry was checked above.
        for (int m = 0; m < entries.num_entry(); ++m)
            if (entries[m] == nullptr) skipped.push_back(m);
        pattern->SetSkippedInstances(static_cast<int>(skipped.size()), skipped.data());
        CObList instanceNodes;
        CObject* seedFeature = first->GetFeature();
        AssignDependentFeatures(entries, seedFeature, group, instanceNodes);
        resultNodes.AddTail(new CPatternTreeFeat(tree, pattern, instanceNodes));
    }
    DeletePatterns(patterns);
    return static_cast<int>(resultNodes.GetCount());
}

// Needs a grid of at least two rows and two columns, which is asked of the engine and tested again
// on each fit; its first entry is the seed.
int CPatternMgr::AutoRecognitionForRectangularPattern(PatternTraitList& traits, const CObList& group,
                                                      CObList& resultNodes) {
    FRRectPatternDataOptimal data;
    data.SetOptimalType(1);
    data.SetMinCols(2);
    data.SetMinRows(2);
    data.SetParallelogram(0);
    data.SetMinLength(MinimumInstances());
    data.SetFeatureTraits(traits);
    RectPatternList patterns;
    RecogniseRectPatternOptimal(data, patterns);
    CPFTreeMgr* tree = TreeManager(m_pDocument);
    for (int p = 0; p < patterns.num_entry(); ++p) {
        FRRectPattern* fit = patterns[p];
        PatternTraitList entries = fit->GetFRFeatureTraits();
        const int rows = fit->GetNumRows();
        const int columns = fit->GetNumColumns();
        if (fit->GetNumFeat() <= 3 || entries.num_entry() == 0 || entries[0] == nullptr || rows < 2 || columns < 2)
            continue;
        auto* first = static_cast<CPatternInstanceTrait*>(entries[0]);
        CObList seeds;
        seeds.AddTail(first->GetFeature());
        // The fit numbers its pitches from 0 and its axes from 1, so pitch 1 goes with axis 2 and
        // pitch 0 with axis 1. Keep the two orders in step, or one direction gets the other's
        // spacing.
        auto* pattern = new CRectangularPatternFeature(seeds, rows, columns, fit->GetPitch(1), fit->GetPitch(0),
                                                       FRUnitVector(fit->GetAxis(2)), FRUnitVector(fit->GetAxis(1)));
        // Rows and columns are passed along because the entries are a flat list, in which a gap's
        // place in the grid depends on the grid's size.
        std::vector<int> skipped = TakeEmptyGridEntries(entries, rows, columns);
        pattern->SetSkippedInstances(static_cast<int>(skipped.size()), skipped.data());
        CObList instanceNodes;
        CObject* seedFeature = first->GetFeature();
        AssignDependentFeatures(entries, seedFeature, group, instanceNodes);
        resultNodes.AddTail(new CPatternTreeFeat(tree, pattern, instanceNodes));
    }
    DeletePatterns(patterns);
    return static_cast<int>(resultNodes.GetCount());
}
