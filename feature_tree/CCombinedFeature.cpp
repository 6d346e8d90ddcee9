// CCombinedFeature: the members of a combined node, the tree's undo of the combination and the
// hand-over of the members' features at creation.
#include "feature_tree/CCombinedFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

IMPLEMENT_DYNAMIC(CCombinedFeature, CPFTreeFeat)

namespace {

template <class Description>
Description* FirstDescriptionOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    return interactive != nullptr ? dynamic_cast<Description*>(interactive->GetFirstFeature()) : nullptr;
}

/// The member's faces become the seed's: the combined feature is created over all of them.
void TakeFaces(KVFeature* seed, KVFeature* member) {
    auto* into = dynamic_cast<CInteractiveFeature*>(seed);
    auto* from = dynamic_cast<CInteractiveFeature*>(member);
    if (into == nullptr || from == nullptr) return;
    MODENT_LIST faces = from->GetFeatureFaceList();
    into->AddFeatureFaces(faces);
}

}  // namespace

CCombinedFeature::CCombinedFeature(CPFTreeMgr* manager, KVFeature* baseFeature, int type, CPFTreeFeat* seed)
    : CPFTreeFeat(manager, baseFeature, 0, seed), m_iType(type) {}

CCombinedFeature::~CCombinedFeature() {
    m_Members.RemoveAll();
    while (!m_RetiredFeatures.IsEmpty()) delete m_RetiredFeatures.RemoveTail();
}

void CCombinedFeature::AddMembers(const CObList& members) {
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(members.GetNext(position));
        if (member == nullptr || member == GetRelated()) continue;
        m_Members.AddTail(member);
        member->SetState(PFTreeHidden);
        if (OwnsMembers() != 0) member->SetOwner(this);
    }
}

int CCombinedFeature::PrepareFeature() {
    if (GetState() != PFTreeShown) return 1;
    KVFeature* seedFeature = nullptr;
    if (GetFeature(seedFeature) == 0) return 0;
    return TakeOverMemberFeatures(seedFeature, true);
}

int CCombinedFeature::TakeOverMemberFeatures(KVFeature* seedFeature, bool merge) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    CObList& list = document->GetFeatureList();
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
        KVFeature* feature = nullptr;
        if (member->GetFeature(feature) == 0 || feature == seedFeature) continue;
        const POSITION at = list.Find(feature);
        if (at == nullptr) continue;
        if (merge) {
            if (Merge(seedFeature, feature) == 0) return 0;
            TakeFaces(seedFeature, feature);
        }
        list.RemoveAt(at);
        // The member's node still wraps it: it stays with this node, out of every list that
        // would create or undo it.
        RetireFeature(feature);
    }
    return 1;
}

void CCombinedFeature::RetireFeature(KVFeature* feature) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (auto* interactive = dynamic_cast<CInteractiveFeature*>(feature))
        if (CInteractiveFeatureManager* manager = document != nullptr ? document->GetInteractiveFeatureManager() : nullptr)
            manager->Remove(interactive);
    if (m_RetiredFeatures.Find(feature) == nullptr) m_RetiredFeatures.AddTail(feature);
}

int CCombinedFeature::Undo() {
    if (GetState() != PFTreeShown) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
        member->SetState(PFTreeShown);
        if (OwnsMembers() != 0) member->SetOwner(nullptr);
    }
    if (GetRelated() != nullptr) {
        GetRelated()->SetState(PFTreeShown);
        GetRelated()->SetOwner(nullptr);
    }
    SetState(PFTreeRemoved);
    return 1;
}

int CCombinedFeature::Redo() {
    if (GetState() != PFTreeRemoved) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
        member->SetState(PFTreeHidden);
        if (OwnsMembers() != 0) member->SetOwner(this);
    }
    if (GetRelated() != nullptr) {
        GetRelated()->SetState(PFTreeHidden);
        GetRelated()->SetOwner(this);
    }
    SetState(PFTreeShown);
    return 1;
}

int CCombinedFilletFeature::Merge(KVFeature* seed, KVFeature* member) {
    IfrCflFilletFeature* into = FirstDescriptionOf<IfrCflFilletFeature>(seed);
    IfrCflFilletFeature* from = FirstDescriptionOf<IfrCflFilletFeature>(member);
    return into != nullptr && from != nullptr ? into->TakeChainsFrom(*from) : 0;
}

int CCombinedChamferFeature::Merge(KVFeature* seed, KVFeature* member) {
    CIfrCflChamferFeature* into = FirstDescriptionOf<CIfrCflChamferFeature>(seed);
    CIfrCflChamferFeature* from = FirstDescriptionOf<CIfrCflChamferFeature>(member);
    return into != nullptr && from != nullptr ? into->TakeChainsFrom(*from) : 0;
}
