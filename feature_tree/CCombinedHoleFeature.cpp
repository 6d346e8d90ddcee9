// CCombinedHoleFeature: the members of a combined hole, their placement points and the hand-over
// at creation.
#include "feature_tree/CCombinedHoleFeature.h"

#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

namespace {

// Turns several wizard holes into one hole placed at all their points. The constructor starts
// m_Positions with the seed hole's points, while AddMembers appends the members' points to a
// vector of the caller's. That vector enters the node through SetPositions, which replaces the
// whole list, so it must contain the seed's points too and be set before PrepareFeature hands
// m_Positions to the seed's hole. Features that don't wrap a CIfrWizardHole resolve to null and
// add no points.
CIfrWizardHole* HoleOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    return interactive != nullptr ? dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature()) : nullptr;
}

/// The hole's own placement point followed by the further ones it already carries.
void AppendPlacements(CIfrWizardHole& hole, std::vector<FRPosition>& positions) {
    const std::vector<FRPosition>& further = hole.GetPositions();
    // A hole with an empty list adds its own point; one carrying 3 adds just those 3, not a fourth
    // from GetPosition.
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
    : CCombinedFeature(manager, baseFeature, KVFeatureHole, seed), m_Axis(axis) {
    if (CIfrWizardHole* hole = HoleOf(baseFeature)) AppendPlacements(*hole, m_Positions);
}

void CCombinedHoleFeature::AddMembers(const CObList& members, std::vector<FRPosition>& positions) {
    CCombinedFeature::AddMembers(members);
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(members.GetNext(position));
        if (member == nullptr || member == GetRelated()) continue;
        KVFeature* feature = nullptr;
        member->GetFeature(feature);
        if (CIfrWizardHole* hole = HoleOf(feature)) AppendPlacements(*hole, positions);
    }
}

int CCombinedHoleFeature::PrepareFeature() {
    if (GetState() != PFTreeShown || IsDissolved() != 0) return 1;
    KVFeature* seedFeature = nullptr;
    GetFeature(seedFeature);
    CIfrWizardHole* hole = HoleOf(seedFeature);
    // Tested before the takeover, so a seed that is no wizard hole fails while the members'
    // features are still in the document's list.
    if (hole == nullptr) return 0;
    if (TakeOverMemberFeatures(seedFeature, false) == 0) return 0;
    hole->SetPositions(m_Positions);
    // One feature placed at every point, or the absorbed holes are lost.
    hole->m_bMultiplePlacement = m_Positions.size() > 1 ? 1 : 0;
    hole->m_bCombined = 1;
    return 1;
}
