// CPatternMgr: the document's pattern recognition manager. It recognises one pattern from a
// seed tree node and candidate nodes, finds every pattern of a kind among tree nodes, turns the
// engine's fits (and its own sketch-driven and mirror fits) into pattern features wrapped in
// tree nodes, and creates the pattern features in the host in their own creation pass.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/PatternLists.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"

#include <vector>

class CCircularPatternFeature;
class CLinearPatternFeature;
class CMirrorPatternFeature;
class CPatternFeature;
class CPatternInstanceTrait;
class CPatternTreeFeat;
class CPFTreeFeat;
class CRectangularPatternFeature;
class CSketchPatternFeature;
class CxFeatList;
class KVDocument;
class KVFeature;
class MOD_BODY;

/// Pattern kinds.
enum PatternKind {
    PatternLinear = 0,
    PatternRectangular = 1,
    PatternCircular = 2,
    PatternSketch = 3,
    PatternMirror = 4,
};

class KORVAXFUNC_API CPatternMgr : public CObject {
public:
    explicit CPatternMgr(KVDocument* document);
    ~CPatternMgr() override;
    CPatternMgr(const CPatternMgr&) = delete;
    CPatternMgr& operator=(const CPatternMgr&) = delete;

    /// Between automatic runs; the lists stay as their callers left them. 1.
    int ReInitPatternMgr();
    /// The creation pass of stage tag 6 over the document's common feature list, from the saved
    /// position towards the head; the last creation result (1 when none failed).
    int CreateInModeller();

    // ---- interactive road ----

    /// One pattern of the kind from the seed and the candidates: a new tree node (result 1),
    /// or null (result 0 nothing, -1 declined by the user).
    CPatternTreeFeat* RecognizePattern(int kind, CPFTreeFeat*& seed, const CObList& candidates, int& result);
    CPatternFeature* RecognizeAndAdd(int kind, CPFTreeFeat*& seed, const CObList& candidates, CObList& instanceNodes);
    int TrimTreeFeatList(CPFTreeFeat*& seed, CObList& nodes);
    /// One trait per node other than the seed, and the seed's; every feature takes its node's
    /// name. 0 when the seed has no result feature.
    int CreatePatternTraitList(CPFTreeFeat*& seed, const CObList& nodes, PatternTraitList& traits,
                               CPatternInstanceTrait*& seedTrait, bool flag);
    int AssignDependentFeatures(PatternTraitList& found, CObject*& seedFeature, const CObList& nodes,
                                CObList& instanceNodes);
    CLinearPatternFeature* RecognitionForLinearPattern(PatternTraitList& traits, CPatternInstanceTrait*& seedTrait,
                                                       PatternTraitList& found);
    CRectangularPatternFeature* RecognitionForRectangularPattern(PatternTraitList& traits,
                                                                 CPatternInstanceTrait*& seedTrait,
                                                                 PatternTraitList& found);
    CCircularPatternFeature* RecognitionForCircularPattern(PatternTraitList& traits, CPatternInstanceTrait*& seedTrait,
                                                           PatternTraitList& found);
    CSketchPatternFeature* RecognitionForSketchPattern(PatternTraitList& traits, CPatternInstanceTrait*& seedTrait,
                                                       PatternTraitList& found);
    CMirrorPatternFeature* RecognitionForMirrorPattern(PatternTraitList& candidateTraits,
                                                       CPatternInstanceTrait*& seedTrait, PatternTraitList& found);
    /// The index of the first empty entry; -1 when none.
    static int GetFirstIndexOfNullPointer(const PatternTraitList& traits);

    // ---- automatic road ----

    /// Every pattern of the kind among the nodes: 0 when none was found, else the size of
    /// resultNodes (found 1).
    int AutoRecognizePattern(int kind, const CObList& nodes, int& found, CObList& resultNodes);
    int TrimTreeFeatListForAuto(CObList& nodes);
    /// One new group per type code (one in all for kind 4), appended to groups (owned by the
    /// caller).
    int GetSortedPatternList(const CObList& nodes, std::vector<CxFeatList*>& groups, int kind);
    int AutoRecognizeAndAdd(int kind, const CObList& group, CObList& unused, CObList& resultNodes);
    int AutoRecognitionForLinearPattern(PatternTraitList& traits, const CObList& group, CObList& resultNodes);
    int AutoRecognitionForCircularPattern(PatternTraitList& traits, const CObList& group, CObList& resultNodes);
    int AutoRecognitionForRectangularPattern(PatternTraitList& traits, const CObList& group, CObList& resultNodes);
    int AutoRecognitionForMirrorPattern(PatternTraitList& groupTraits, const CObList& group, CObList& resultNodes);
    static int featureTypeProcessed(const CObList& features, int type);
    static int existsInMirrorList(const CPatternInstanceTrait* trait, const PatternTraitList& list);

    // ---- members kept for the callers; they do nothing ----
    int InitAFRPattern() { return 1; }
    int SetCopyBodyFlag(int) { return 1; }
    int SetBody(const MOD_BODY&) { return 1; }
    int GetSuppressedBody(MOD_BODY&) { return 1; }
    int ConstructPatternObjects() { return 1; }
    int ConstructWrapFeatureObjects() { return 1; }
    int GetPatternCount(int&) { return 1; }
    int Suppress() { return 0; }

    /// Traits the callers offer the mirror fits; not owned.
    PatternTraitList m_mirrorTraitList;
    /// Nodes among which the interactive mirror finds its instance nodes.
    CObList m_mirrorNodeList{10};
    /// The two reference nodes of an automatic mirror.
    CObList m_autoMirrorNodeList{10};

    /// Automatic recognition over the recognised features of the document's common feature list,
    /// for a run without a parallel feature tree: one node per eligible feature, then round by
    /// round the single pattern of the given kinds (linear, rectangular, circular) with the most
    /// instances is kept, until none is found; with mirror among the kinds, mirrors of what is
    /// left follow. Each kept pattern feature goes into the list in place of its instances'
    /// features. With holes, the candidates are the single hole-wizard holes of the hole stage
    /// instead of the features of the stages that make no entries of their own kind. The number
    /// of patterns kept.
    int RecognizePatternsOfFeatureList(const std::vector<int>& kinds, bool holes = false);

    /// Keeps the tree nodes (owned from then on, deleted with the manager): the nodes that the
    /// automatic pattern stage of a run without a parallel feature tree makes.
    void AdoptNodes(CObList& nodes);

private:
    /// The fewest instances an automatic fit must take to count (at least 3): a round of the
    /// feature-list search raises it above the best pattern found so far, so that the fits of
    /// the later kinds give up early on sets too small to win.
    int MinimumInstances() const { return m_iMinimumInstances > 3 ? m_iMinimumInstances : 3; }

    KVDocument* m_pDocument = nullptr;
    CObList m_OwnedNodes{10};
    int m_iMinimumInstances = 0;
};
