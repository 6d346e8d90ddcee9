// CCombinedHoleFeature: the members of a combined hole, their placement points and the hand-over
// at creation.
#include "feature_tree/CCombinedHoleFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

namespace {

CIfrWizardHole* HoleOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    return interactive != nullptr ? dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature()) : nullptr;
}

/// The hole's own placement point followed by the further ones it already carries.
void AppendPlacements(CIfrWizardHole& hole, std::vector<FRPosition>& positions) {
    const std::vector<FRPosition>& further = hole.GetPositions();
    if (further.empty()) {
        FRPosition own;
        hole.GetPosition(own);
        positions.push_back(own);
    } else {
        positions.insert(positions.end(), further.begin(), further.end());
    }
}

}  // namespace

CCombinedHoleFeature::CCombinedHoleFeature(CPFTreeMgr* manager, KVFeature* baseFeature, CPFTreeFeat* seed,
                                           const FRUnitVector& axis)
    : CPFTreeFeat(manager, baseFeature, 0, seed), m_Axis(axis) {
    if (CIfrWizardHole* hole = HoleOf(baseFeature)) AppendPlacements(*hole, m_Positions);
}

CCombinedHoleFeature::~CCombinedHoleFeature() {
    m_Members.RemoveAll();
    while (!m_RetiredFeatures.IsEmpty()) delete m_RetiredFeatures.RemoveTail();
}

void CCombinedHoleFeature::AddMembers(const CObList& members, std::vector<FRPosition>& positions) {
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(members.GetNext(position));
        if (member == nullptr) continue;
        m_Members.AddTail(member);
        member->SetState(PFTreeHidden);
        KVFeature* feature = nullptr;
        member->GetFeature(feature);
        if (CIfrWizardHole* hole = HoleOf(feature)) AppendPlacements(*hole, positions);
    }
}

int CCombinedHoleFeature::PrepareFeature() {
    if (GetState() != PFTreeShown) return 1;
    KVFeature* seedFeature = nullptr;
    GetFeature(seedFeature);
    CIfrWizardHole* hole = HoleOf(seedFeature);
    if (hole == nullptr) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document != nullptr) {
        CObList& list = document->GetFeatureList();
        for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
            auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
            KVFeature* feature = nullptr;
            if (member->GetFeature(feature) == 0 || feature == seedFeature) continue;
            const POSITION at = list.Find(feature);
            if (at == nullptr) continue;
            // The tree's nodes still wrap it: the node keeps it and deletes it with itself.
            list.RemoveAt(at);
            m_RetiredFeatures.AddTail(feature);
        }
    }
    hole->SetPositions(m_Positions);
    // One feature placed at every point, or the absorbed holes are lost.
    hole->m_bMultiplePlacement = m_Positions.size() > 1 ? 1 : 0;
    hole->m_bCombined = 1;
    return 1;
}

int CCombinedHoleFeature::Undo() {
    if (GetState() != PFTreeShown) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;)
        static_cast<CPFTreeFeat*>(m_Members.GetNext(position))->SetState(PFTreeShown);
    if (GetRelated() != nullptr) {
        GetRelated()->SetState(PFTreeShown);
        GetRelated()->SetOwner(nullptr);
    }
    SetState(PFTreeRemoved);
    return 1;
}

int CCombinedHoleFeature::Redo() {
    if (GetState() != PFTreeRemoved) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;)
        static_cast<CPFTreeFeat*>(m_Members.GetNext(position))->SetState(PFTreeHidden);
    if (GetRelated() != nullptr) {
        GetRelated()->SetState(PFTreeHidden);
        GetRelated()->SetOwner(this);
    }
    SetState(PFTreeShown);
    return 1;
}
