// CPatternTreeFeat: the pattern node's instances, undo and redo, and its part in creation.
#include "feature_tree/CPatternTreeFeat.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "recognition/patterns/CPatternFeature.h"

// Puts one pattern node in the place of its instance nodes and can reverse that. Construction
// hides the instances, takes over their entities, becomes their owner and flags the seeds; Undo
// and Redo switch the states, owners and flags back and forth. At creation PrepareFeatureIn
// inserts the pattern into the document's list and takes the instances' features out. Those
// features then belong to this node until its destructor deletes them, while the pattern belongs
// to the list.
CPatternTreeFeat::CPatternTreeFeat(CPFTreeMgr* manager, CPatternFeature* pattern, const CObList& instanceNodes)
    : CPFTreeFeat(manager, pattern, 0, nullptr), m_pPatternFeature(pattern) {
    for (POSITION position = instanceNodes.GetHeadPosition(); position != nullptr;) {
        CObject* object = instanceNodes.GetNext(position);
        m_InstanceNodes.AddTail(object);
        auto* node = dynamic_cast<CPFTreeFeat*>(object);
        if (node == nullptr) continue;
        node->SetState(PFTreeHidden);
        GetEntities().add(node->GetEntities());
        node->SetOwner(this);
    }
    SetSeedFlags(1);
}

// RemoveAll drops only the pointers, as the instance nodes are not owned. The retired features
// have left the document's list, so this is where they are freed.
CPatternTreeFeat::~CPatternTreeFeat() {
    m_InstanceNodes.RemoveAll();
    while (!m_RetiredFeatures.IsEmpty()) delete m_RetiredFeatures.RemoveTail();
}

// 1 marks the seeds as covered by the pattern, 0 releases them again. Without a pattern feature
// nothing happens.
void CPatternTreeFeat::SetSeedFlags(int value) {
    if (m_pPatternFeature == nullptr) return;
    CObList seeds;
    m_pPatternFeature->GetSeedFeatures(seeds);
    for (POSITION position = seeds.GetHeadPosition(); position != nullptr;) {
        auto* seed = static_cast<KVFeature*>(seeds.GetNext(position));
        if (seed == nullptr) continue;
        seed->SetSuperseded(value);
        seed->SetPatternInstance(value);
    }
}

int CPatternTreeFeat::GetInstanceNodes(CObList& nodes) const {
    nodes.RemoveAll();
    for (POSITION position = m_InstanceNodes.GetHeadPosition(); position != nullptr;) {
        CObject* node = m_InstanceNodes.GetNext(position);
        if (node != nullptr) nodes.AddTail(node);
    }
    return 0;
}

int CPatternTreeFeat::GetFeatureFaces(MODENT_LIST& faces) {
    for (POSITION position = m_InstanceNodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_InstanceNodes.GetNext(position));
        if (node != nullptr) node->GetFeatureFaces(faces);
    }
    return 1;
}

void CPatternTreeFeat::InsertPatternFeature(KVDocument& document) {
    m_pPatternFeature->m_bInteractivePass = 0;
    KVFeature::SetStageTag(m_pPatternFeature, KVStagePatterns);
    CObList& list = document.GetFeatureList();
    // Set before the test below, so a pattern that is already in the list also counts as owned by
    // it.
    m_bHandedOver = true;
    // The list owns what it holds: the pattern goes in once.
    if (list.Find(m_pPatternFeature) != nullptr) return;
    CObList seeds;
    m_pPatternFeature->GetSeedFeatures(seeds);
    KVFeature* anchor = nullptr;
    // For a list X, S1, S2 with the seeds S1, S2, a mirror lands before S1 and gives X, P, S1, S2.
    // Another pattern takes the last seed as its anchor and gives X, S1, P, S2.
    if (m_pPatternFeature->GetType() == KVFeatureMirrorPattern) {
        // The mirror goes before the first entry that stands for one of its seeds.
        for (POSITION position = list.GetHeadPosition(); position != nullptr && anchor == nullptr;) {
            auto* entry = dynamic_cast<KVFeature*>(list.GetNext(position));
            if (entry != nullptr && seeds.Find(entry) != nullptr) anchor = entry;
        }
    } else if (!seeds.IsEmpty()) {
        anchor = static_cast<KVFeature*>(seeds.GetTail());
    }
    // Without seeds, or with an anchor that is not in the list, the pattern goes to the head.
    const POSITION at = anchor != nullptr ? list.Find(anchor) : nullptr;
    if (at != nullptr) list.InsertBefore(at, m_pPatternFeature);
    else list.AddHead(m_pPatternFeature);
}

int CPatternTreeFeat::PrepareFeature() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return PrepareFeatureIn(document);
}

int CPatternTreeFeat::PrepareFeatureIn(KVDocument* document) {
    if (GetState() != PFTreeShown || document == nullptr || m_pPatternFeature == nullptr) return 1;
    // The pattern goes in before the instances leave, so a seed that is also an instance can still
    // serve as anchor.
    InsertPatternFeature(*document);
    CObList& list = document->GetFeatureList();
    for (POSITION position = m_InstanceNodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_InstanceNodes.GetNext(position));
        KVFeature* feature = nullptr;
        if (node == nullptr || node->GetFeature(feature) == 0) continue;
        const POSITION found = list.Find(feature);
        // A feature that is not in the list is left alone, so a second run retires nothing twice.
        if (found == nullptr) continue;
        list.RemoveAt(found);
        // Two nodes may wrap the same feature; a duplicate entry here would be deleted twice by
        // the destructor.
        if (m_RetiredFeatures.Find(feature) == nullptr) m_RetiredFeatures.AddTail(feature);
    }
    m_pPatternFeature->SetFallbackFeatures(m_RetiredFeatures);
    return 1;
}

int CPatternTreeFeat::Undo() {
    if (GetState() != PFTreeShown) return 1;
    for (POSITION position = m_InstanceNodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_InstanceNodes.GetNext(position));
        // Only instances that are still hidden come back; one in another state keeps its state and
        // owner.
        if (node == nullptr || node->GetState() != PFTreeHidden) continue;
        node->SetState(PFTreeShown);
        node->SetOwner(nullptr);
    }
    // The state is set before the owner is told, so the owner already sees the node as removed. It
    // is set again afterwards so that the node ends up removed whatever the callback did, and the
    // state the callback returns is ignored.
    SetState(PFTreeRemoved);
    if (GetOwner() != nullptr) {
        int state = 0;
        GetOwner()->OnChildActivated(this, state);
    }
    SetState(PFTreeRemoved);
    SetSeedFlags(0);
    return 1;
}

int CPatternTreeFeat::Redo() {
    if (GetState() != PFTreeRemoved) return 1;
    for (POSITION position = m_InstanceNodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_InstanceNodes.GetNext(position));
        // Only instances shown at this moment are hidden and owned again, the counterpart of the
        // test in Undo.
        if (node == nullptr || node->GetState() != PFTreeShown) continue;
        node->SetState(PFTreeHidden);
        node->SetOwner(this);
    }
    SetState(PFTreeShown);
    if (GetOwner() != nullptr) {
        int state = 0;
        GetOwner()->OnChildDeactivated(this, state);
    }
    SetState(PFTreeShown);
    SetSeedFlags(1);
    return 1;
}
