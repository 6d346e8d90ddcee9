// CPatternTreeFeat: the node of the parallel feature tree that stands for a recognised pattern.
// It hides the nodes of the pattern's other instances under it, flags the seeds, undoes and
// redoes the recognition, and at creation puts the pattern feature into the document's common
// feature list in place of the instances' features.
#pragma once

#include "feature_tree/CPFTreeFeat.h"
#include "platform/classlib/CObList.h"

class CPatternFeature;
class KVDocument;

class KORVAXFUNC_API CPatternTreeFeat : public CPFTreeFeat {
public:
    /// Hides each instance node (state 2, owner this node, its faces added to this node's) and
    /// flags every seed feature as superseded and as a pattern instance.
    CPatternTreeFeat(CPFTreeMgr* manager, CPatternFeature* pattern, const CObList& instanceNodes);
    /// Deletes the instance features it took out of the document's list (see PrepareFeature);
    /// neither the instance nodes nor the pattern feature.
    ~CPatternTreeFeat() override;

    /// Empties nodes, then appends every instance node; 0.
    int GetInstanceNodes(CObList& nodes) const;
    CPatternFeature* GetPatternFeature() const { return m_pPatternFeature; }
    /// True once the pattern feature went into the document's common feature list, which owns
    /// it from then on.
    bool IsPatternFeatureHandedOver() const { return m_bHandedOver; }

    /// The faces of the instances (not of the seed); 1.
    int GetFeatureFaces(MODENT_LIST& faces) override;
    /// For a shown node: the pattern feature goes into the document's common feature list
    /// (stage tag 6, before its anchor seed), and the instances' features leave the list. The
    /// node keeps them, since other nodes and patterns may still refer to them, and deletes
    /// them with itself. Any other state changes nothing. 1.
    int PrepareFeature() override;
    /// From state 0: the instance nodes are shown again without owner, the node is removed and
    /// the seeds lose their flags. Otherwise nothing. 1.
    int Undo() override;
    /// From state 3: the reverse of Undo. Otherwise nothing. 1.
    int Redo() override;

    /// PrepareFeature on an explicit document (the active one in PrepareFeature).
    int PrepareFeatureIn(KVDocument* document);

private:
    void InsertPatternFeature(KVDocument& document);
    void SetSeedFlags(int value);

    CObList m_InstanceNodes{10};
    CPatternFeature* m_pPatternFeature = nullptr;
    CObList m_RetiredFeatures{10};
    bool m_bHandedOver = false;
};
