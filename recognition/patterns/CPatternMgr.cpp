// CPatternMgr: the interactive road (one pattern from a seed and candidates), the engine's
// linear, rectangular and circular fits of one pattern, and the creation pass.
#include "recognition/patterns/CPatternMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVPerformanceRecords.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "document/KVUnmadeFeatures.h"
#include "environment/Outcome.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "geometry/FRConstants.h"
#include "platform/engine/FRPatternRecognition.h"
#include "platform/windows/WinTypes.h"
#include "recognition/patterns/CCircularPatternFeature.h"
#include "recognition/patterns/CLinearPatternFeature.h"
#include "recognition/patterns/CMirrorPatternFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/CRectangularPatternFeature.h"
#include "recognition/patterns/CSketchPatternFeature.h"
#include "recognition/patterns/detail/PatternFitSupport.h"

#include <cmath>
#include <memory>

using namespace patterndetail;

namespace {

// Finds one pattern for a chosen seed and candidates, and later creates the recognised patterns in
// the host. On the interactive road the candidates are trimmed, wrapped as traits and given to the
// fit of the chosen kind; the resulting pattern feature is joined with the tree nodes of its
// instances in a new pattern node. Traits live only for one recognition, while tree nodes handed
// to AdoptNodes belong to the manager until its destructor. The creation pass is separate and
// works through the document's feature list from a position saved there.
constexpr UINT kFewerInstancesQuestion = 32876;
constexpr UINT kProductCaption = 26000;

// Gives null for a null node, so callers can pass the result of a failed cast and test only the
// feature.
KVFeature* ResultFeatureOf(CPFTreeFeat* node) {
    KVFeature* feature = nullptr;
    if (node != nullptr) node->GetResultFeature(feature);
    return feature;
}

void LogInteractive(int kind) {
    if (g_pKVApp == nullptr || kind < PatternLinear || kind > PatternMirror) return;
    CString record = MakeInteractivePatternRecord(static_cast<KVPatternKind>(kind));
    g_pKVApp->LogPerformance(record);
}

}  // namespace

CPatternMgr::CPatternMgr(KVDocument* document) : m_pDocument(document) {}

CPatternMgr::~CPatternMgr() {
    // Pattern nodes first: they refer to the plain nodes of their instances.
    CObList plain;
    // Pattern nodes are deleted during this walk and the others set aside, so that no plain node
    // goes while a pattern node still refers to it.
    for (POSITION position = m_OwnedNodes.GetHeadPosition(); position != nullptr;) {
        CObject* node = m_OwnedNodes.GetNext(position);
        if (dynamic_cast<CPatternTreeFeat*>(node) != nullptr) delete node;
        else plain.AddTail(node);
    }
    while (!plain.IsEmpty()) delete plain.RemoveHead();
    m_OwnedNodes.RemoveAll();
    m_mirrorTraitList.clear();
    m_mirrorNodeList.RemoveAll();
    m_autoMirrorNodeList.RemoveAll();
}

int CPatternMgr::ReInitPatternMgr() { return 1; }

// Takes ownership of the nodes and empties the caller's list. A node already held is not added
// again, because the destructor deletes every entry and would free it twice.
void CPatternMgr::AdoptNodes(CObList& nodes) {
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        CObject* node = nodes.GetNext(position);
        if (node != nullptr && m_OwnedNodes.Find(node) == nullptr) m_OwnedNodes.AddTail(node);
    }
    nodes.RemoveAll();
}

int CPatternMgr::GetFirstIndexOfNullPointer(const PatternTraitList& traits) {
    for (int i = 0; i < traits.num_entry(); ++i)
        if (traits[i] == nullptr) return i;
    return -1;
}

// ---- interactive road -----------------------------------------------------------------------

CPatternTreeFeat* CPatternMgr::RecognizePattern(int kind, CPFTreeFeat*& seed, const CObList& candidates,
                                                int& result) {
    // The result is 0 when no pattern was found, 1 with a returned node, and -1 when the user
    // declined the pattern; the last lets a caller tell a refusal from a failed fit.
    result = 0;
    // Trimming rewrites its list, so it gets a copy. The untouched candidates are needed below for
    // their full count.
    CObList working;
    for (POSITION position = candidates.GetHeadPosition(); position != nullptr;)
        working.AddTail(candidates.GetNext(position));
    TrimTreeFeatList(seed, working);
    CObList instanceNodes;
    CPatternFeature* pattern = RecognizeAndAdd(kind, seed, working, instanceNodes);
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    if (pattern == nullptr) return nullptr;
    const bool explicitCandidates = tree != nullptr && tree->m_bExplicitPatternCandidates == 1;
    const bool checkWithin =
        CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetPatternCheckWithinSelected() != 0;
    // The question is asked when fewer instances were found than candidates given. Both numbers
    // shown include the seed: with 5 candidates and 3 found, they are 4 and 6.
    if ((explicitCandidates || checkWithin) && instanceNodes.GetCount() < candidates.GetCount()) {
        UINT answer = IDYES;
        {
            CResourceSwitch resources;
            answer = Outcome(0, SeverityQuestion)
                         .Display(kFewerInstancesQuestion, kProductCaption, static_cast<int>(instanceNodes.GetCount()) + 1,
                                  static_cast<int>(candidates.GetCount()) + 1);
        }
        if (answer == IDNO) {
            CKVFeatureControls::GetInstance()->GetOperationControls()->SetPatternDeclined(1);
            // The pattern has no tree node yet, so it is deleted here; the instance nodes are only
            // referred to and stay.
            delete pattern;
            result = -1;
            return nullptr;
        }
    }
    result = 1;
    return new CPatternTreeFeat(tree, pattern, instanceNodes);
}

int CPatternMgr::TrimTreeFeatList(CPFTreeFeat*& seed, CObList& nodes) {
    CObList kept;
    const int seedType = seed != nullptr ? seed->GetType() : KVFeatureGeneric;
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        // The seed is dropped because it goes to the fit on its own and must not count as its own
        // candidate.
        if (node == nullptr || node->GetState() != PFTreeShown || node == seed) continue;
        const int type = node->GetType();
        if (type != seedType || !IsPatternableType(type)) continue;
        // Holes of different hole-wizard kinds never form one pattern; without hole objects
        // no hole has a kind to compare.
        if (type == KVFeatureHole) continue;
        KVFeature* feature = ResultFeatureOf(node);
        if (feature == nullptr || feature->IsSuperseded() == 1) continue;
        kept.AddTail(node);
    }
    // The survivors are put back in their former order.
    nodes.RemoveAll();
    for (POSITION position = kept.GetHeadPosition(); position != nullptr;) nodes.AddTail(kept.GetNext(position));
    return 1;
}

int CPatternMgr::CreatePatternTraitList(CPFTreeFeat*& seed, const CObList& nodes, PatternTraitList& traits,
                                        CPatternInstanceTrait*& seedTrait, bool flag) {
    KVFeature* seedFeature = ResultFeatureOf(seed);
    // Nothing has been allocated at this point, so the caller's seed trait is still null and its
    // delete does nothing.
    if (seedFeature == nullptr) return 0;
    CString name;
    seed->GetNodeName(name);
    // The tree name is copied to the feature because SelectSeedFeatures later finds the seed in
    // the host by that name.
    if (!name.IsEmpty()) seedFeature->SetName(name);
    seedTrait = new CPatternInstanceTrait(seedFeature, flag ? 1 : 0);
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        KVFeature* feature = ResultFeatureOf(node);
        if (feature == nullptr) continue;
        CString nodeName;
        node->GetNodeName(nodeName);
        // Candidates need their names too: the rectangular and circular fits use their first
        // instance as the seed, and that may be one of these.
        if (!nodeName.IsEmpty()) feature->SetName(nodeName);
        // Each trait is allocated here and is freed by RecognizeAndAdd after the fit.
        if (node != seed) traits.push(new CPatternInstanceTrait(feature, flag ? 1 : 0));
    }
    return 1;
}

CPatternFeature* CPatternMgr::RecognizeAndAdd(int kind, CPFTreeFeat*& seed, const CObList& candidates,
                                              CObList& instanceNodes) {
    PatternTraitList traits;
    CPatternInstanceTrait* seedTrait = nullptr;
    // When the seed has no result feature there is nothing to fit, and this return comes before
    // the log record.
    if (CreatePatternTraitList(seed, candidates, traits, seedTrait, true) == 0) {
        delete seedTrait;
        return nullptr;
    }
    PatternTraitList found;
    CPatternFeature* pattern = nullptr;
    switch (kind) {
    case PatternLinear: pattern = RecognitionForLinearPattern(traits, seedTrait, found); break;
    case PatternRectangular: pattern = RecognitionForRectangularPattern(traits, seedTrait, found); break;
    case PatternCircular: pattern = RecognitionForCircularPattern(traits, seedTrait, found); break;
    case PatternSketch: pattern = RecognitionForSketchPattern(traits, seedTrait, found); break;
    case PatternMirror: pattern = RecognitionForMirrorPattern(traits, seedTrait, found); break;
    default: break;
    }
    // The nodes are matched while the traits still exist, since the found list points to traits
    // and each is asked for its feature. For a mirror the nodes come from the manager's own mirror
    // list, not from the candidates.
    if (pattern != nullptr) {
        CObject* seedFeature = seedTrait->GetFeature();
        AssignDependentFeatures(found, seedFeature, kind == PatternMirror ? m_mirrorNodeList : candidates,
                                instanceNodes);
    }
    // The pattern keeps feature pointers and not traits, so the traits can go now. This also runs
    // when no fit was found or the kind is unknown.
    delete seedTrait;
    DeleteTraits(traits);
    LogInteractive(kind);
    return pattern;
}

// Maps the fitted traits back to tree nodes by comparing feature pointers. The outer loop runs
// over the instances, so the nodes are added in pattern order and not in tree order.
int CPatternMgr::AssignDependentFeatures(PatternTraitList& found, CObject*& seedFeature, const CObList& nodes,
                                         CObList& instanceNodes) {
    for (int i = 0; i < found.num_entry(); ++i) {
        auto* trait = static_cast<CPatternInstanceTrait*>(found[i]);
        // A null entry is a place of the pattern where no feature stands, and it has no node.
        if (trait == nullptr) continue;
        for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
            auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
            if (node == nullptr || node->GetState() != PFTreeShown) continue;
            KVFeature* feature = ResultFeatureOf(node);
            // The chosen seed is left out, as the instance list holds only the nodes besides it.
            if (feature != seedFeature && feature == trait->GetFeature()) instanceNodes.AddTail(node);
        }
    }
    return 1;
}

CLinearPatternFeature* CPatternMgr::RecognitionForLinearPattern(PatternTraitList& traits,
                                                                CPatternInstanceTrait*& seedTrait,
                                                                PatternTraitList& found) {
    FRLinearPatternData data;
    data.SetFeatureTraits(traits);
    data.SetSeed(seedTrait);
    FRLinearPattern* raw = nullptr;
    RecogniseLinearPattern(data, raw);
    // The fit arrives as a raw pointer and is owned from here on, so each return below frees it.
    std::unique_ptr<FRLinearPattern> fit(raw);
    if (!fit) return nullptr;
    found = fit->GetFRFeatureTraits();
    CObList seeds;
    seeds.AddTail(seedTrait->GetFeature());
    const FRUnitVector direction(fit->GetAxis());
    // The count is read before the gaps are taken out, because it includes skipped instances: five
    // places with one of them empty give a count of 5 and one skipped number.
    auto* pattern = new CLinearPatternFeature(seeds, direction, found.num_entry(), fit->GetPitch());
    std::vector<int> skipped = TakeEmptyEntries(found);
    pattern->SetSkippedInstances(static_cast<int>(skipped.size()), skipped.data());
    return pattern;
}

CRectangularPatternFeature* CPatternMgr::RecognitionForRectangularPattern(PatternTraitList& traits,
                                                                          CPatternInstanceTrait*& seedTrait,
                                                                          PatternTraitList& found) {
    FRRectPatternData data;
    data.SetFeatureTraits(traits);
    data.SetSeed(seedTrait);
    FRRectPattern* raw = nullptr;
    RecogniseRectangularPattern(data, raw);
    std::unique_ptr<FRRectPattern> fit(raw);
    if (!fit) return nullptr;
    found = fit->GetFRFeatureTraits();
    const int rows = fit->GetNumRows();
    const int columns = fit->GetNumColumns();
    // A grid needs at least two rows and two columns; a single row is left to the linear kind. The
    // first place must be filled, since its feature becomes the seed.
    if (rows < 2 || columns < 2 || found.num_entry() == 0 || found[0] == nullptr) return nullptr;
    CObList seeds;
    seeds.AddTail(static_cast<CPatternInstanceTrait*>(found[0])->GetFeature());
    // Pitch 1 goes before pitch 0 and axis 2 before axis 1; the two orders belong together, and
    // changing one alone would pair a pitch with the wrong direction.
    auto* pattern = new CRectangularPatternFeature(seeds, rows, columns, fit->GetPitch(1), fit->GetPitch(0),
                                                   FRUnitVector(fit->GetAxis(2)), FRUnitVector(fit->GetAxis(1)));
    // The empty places of a grid are numbered with the help of its rows and columns, unlike the
    // single run of the other fits.
    std::vector<int> skipped = TakeEmptyGridEntries(found, rows, columns);
    pattern->SetSkippedInstances(static_cast<int>(skipped.size()), skipped.data());
    return pattern;
}

CCircularPatternFeature* CPatternMgr::RecognitionForCircularPattern(PatternTraitList& traits,
                                                                    CPatternInstanceTrait*& seedTrait,
                                                                    PatternTraitList& found) {
    FRCircPatternData data;
    data.SetFeatureTraits(traits);
    data.SetSeed(seedTrait);
    FRCircPattern* raw = nullptr;
    RecogniseCircularPattern(data, raw);
    std::unique_ptr<FRCircPattern> fit(raw);
    if (!fit) return nullptr;
    // Empty places at the end are cut off before counting, so the pattern stops at its last real
    // instance. Eight places with the last two empty give a count of 6, while a gap further in
    // stays and is skipped.
    found = fit->GetFRFeatureTraits();
    while (found.num_entry() > 0 && found[found.num_entry() - 1] == nullptr) found.remove(found.num_entry() - 1);
    // The seed is the first instance, which need not be the feature the user chose, so a pattern
    // with an empty first place is refused.
    if (found.num_entry() == 0 || found[0] == nullptr) return nullptr;
    CObList seeds;
    seeds.AddTail(static_cast<CPatternInstanceTrait*>(found[0])->GetFeature());
    auto* pattern = MakeCircularPattern(*fit, seeds, found.num_entry());
    std::vector<int> skipped = TakeEmptyEntries(found);
    pattern->SetSkippedInstances(static_cast<int>(skipped.size()), skipped.data());
    return pattern;
}

// ---- creation pass ----------------------------------------------------------------------------

int CPatternMgr::CreateInModeller() {
    if (m_pDocument == nullptr) return 1;
    KVDocument& document = *m_pDocument;
    CObList& list = document.GetFeatureList();
    // This is a reference, so each assignment moves the document's own position and a later pass
    // goes on from there.
    POSITION& saved = document.m_pSavedListPosition;
    int result = 1;
    POSITION at = saved;
    while (at != nullptr) {
        const POSITION current = at;
        // GetPrev returns the entry at this position and then steps towards the head, so the pass
        // runs backwards through the list.
        auto* feature = dynamic_cast<KVFeature*>(list.GetPrev(at));
        if (feature == nullptr) {
            saved = at;
            continue;
        }
        if (feature->m_iStageTag == KVStagePassSeparator) {
            saved = at;
            continue;
        }
        if (feature->m_iStageTag != KVStagePatterns) {
            // A feature of another stage ends the pass. Its own position is saved, not the one
            // before it, so that it is still waiting for the pass that handles it.
            saved = current;
            break;
        }
        document.SetCurrentFeature(feature);
        // The host features are counted before creation, so that the note below can compare the
        // host before and after.
        const long before = KVHostFeatureCount(document);
        result = feature->CreateInModeller();
        KVNoteIfUnmade(document, *feature, result, before);
        // The position moves on even after a failure, so a resumed pass does not try the same
        // feature again.
        saved = at;
        if (result == 0 && g_bContinueOnError != 1) break;
    }
    // This is the result of the last feature tried, or 1 when the pass had none to create.
    return result;
}
