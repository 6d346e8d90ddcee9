// CCombinedFeature: the members of a combined node, the tree's undo of the combination and the
// hand-over of the members' features at creation.
#include "feature_tree/CCombinedFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

// Keeps a tree node that stands for a seed and its members, and switches between the combination
// and its separate parts. While the combination holds, the node is shown and the parts are hidden;
// once it is dissolved or removed, the parts come back. Activation can start at the node or at a
// member, and each change is reported to the node's own owner, so that nested combinations follow.
// At creation the members' features are merged into the seed's and leave the document's list,
// unless the node is dissolved.
IMPLEMENT_DYNAMIC(CCombinedFeature, CPFTreeFeat)

namespace {

// Null when the feature is null, is not interactive or starts with a description of another kind;
// the Merge methods below rely on that.
template <class Description>
Description* FirstDescriptionOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    return interactive != nullptr ? dynamic_cast<Description*>(interactive->GetFirstFeature()) : nullptr;
}

/// The member's faces become the seed's: the combined feature is created over all of them.
void TakeFaces(KVFeature* seed, KVFeature* member) {
    auto* into = dynamic_cast<CInteractiveFeature*>(seed);
    auto* from = dynamic_cast<CInteractiveFeature*>(member);
    // Only interactive features pass faces on here. For others this does nothing and does not
    // count as a failure.
    if (into == nullptr || from == nullptr) return;
    MODENT_LIST faces = from->GetFeatureFaceList();
    into->AddFeatureFaces(faces);
}

}  // namespace

CCombinedFeature::CCombinedFeature(CPFTreeMgr* manager, KVFeature* baseFeature, int type, CPFTreeFeat* seed)
    : CPFTreeFeat(manager, baseFeature, 0, seed), m_iType(type) {}

CCombinedFeature::~CCombinedFeature() {
    // Member nodes are only referenced, so the list is emptied without deleting them. The retired
    // features belong to this node and are deleted.
    m_Members.RemoveAll();
    while (!m_RetiredFeatures.IsEmpty()) delete m_RetiredFeatures.RemoveTail();
}

void CCombinedFeature::AddMembers(const CObList& members) {
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(members.GetNext(position));
        // The seed may be among the nodes passed in. It is reached through GetRelated(), and
        // listing it as a member too would make it count twice.
        if (member == nullptr || member == GetRelated()) continue;
        m_Members.AddTail(member);
        member->SetState(PFTreeHidden);
        if (OwnsMembers() != 0) member->SetOwner(this);
    }
}

int CCombinedFeature::PrepareFeature() {
    // A dissolved combination stands for its seed alone: the members are created as they are.
    if (GetState() != PFTreeShown || m_bDissolved != 0) return 1;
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
        // A member that shares the seed's feature is skipped, since the seed's feature has to stay
        // in the list to be created.
        if (member->GetFeature(feature) == 0 || feature == seedFeature) continue;
        const POSITION at = list.Find(feature);
        if (at == nullptr) continue;
        if (merge) {
            // Merging comes before the removal, so a member whose merge fails keeps its feature in
            // the document's list.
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
    // An interactive feature is also known to the document's manager and has to leave it as well.
    // Without an active document only the step below is done.
    if (auto* interactive = dynamic_cast<CInteractiveFeature*>(feature))
        if (CInteractiveFeatureManager* manager = document != nullptr ? document->GetInteractiveFeatureManager() : nullptr)
            manager->Remove(interactive);
    // The destructor deletes each entry, so a feature listed twice would be deleted twice.
    if (m_RetiredFeatures.Find(feature) == nullptr) m_RetiredFeatures.AddTail(feature);
}

// Adds to the caller's list. A dissolved node answers with the seed's faces alone, in line with
// PrepareFeature, which then leaves the members to be created by themselves.
int CCombinedFeature::GetFeatureFaces(MODENT_LIST& faces) {
    CPFTreeFeat* seed = GetRelated();
    if (seed == nullptr) return 0;
    seed->GetFeatureFaces(faces);
    if (m_bDissolved != 0) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;)
        static_cast<CPFTreeFeat*>(m_Members.GetNext(position))->GetFeatureFaces(faces);
    return 1;
}

void CCombinedFeature::ShowHidden(bool seed, bool detach) {
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
        // Members in another state, such as activated ones, are left alone and are not detached
        // either.
        if (member->GetState() != PFTreeHidden) continue;
        member->SetState(PFTreeShown);
        if (detach) member->DetachOwner(this);
    }
    if (seed && GetRelated() != nullptr && GetRelated()->GetState() == PFTreeHidden) GetRelated()->SetState(PFTreeShown);
}

int CCombinedFeature::Activate() {
    // A combination the tree's undo removed stays removed whatever the document does.
    if (GetState() == PFTreeRemoved) return 0;
    ShowHidden(true, false);
    if (GetOwner() != nullptr) {
        // The owner may write a state here, but it is dropped: the node was activated itself and
        // becomes PFTreeActivated below.
        int unused = PFTreeActivated;
        GetOwner()->OnChildActivated(this, unused);
    }
    SetState(PFTreeActivated);
    m_bDissolved = 1;
    return 1;
}

int CCombinedFeature::Deactivate() {
    if (GetState() == PFTreeRemoved) return 0;
    // The combination cannot close again while a member is still active. It stays dissolved until
    // OnChildDeactivated has counted the last one out.
    if (m_nActiveMembers != 0) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
        if (member->GetState() == PFTreeShown) member->SetState(PFTreeHidden);
    }
    m_bDissolved = 0;
    SetState(PFTreeShown);
    if (GetRelated() != nullptr) GetRelated()->SetState(PFTreeHidden);
    if (GetOwner() != nullptr) {
        // The owner may overrule the shown state. If it is a combination whose last active member
        // this was, it answers PFTreeHidden, and this node is hidden again beneath it.
        int proposal = PFTreeShown;
        GetOwner()->OnChildDeactivated(this, proposal);
        SetState(proposal);
    }
    return 1;
}

int CCombinedFeature::OnChildActivated(CPFTreeFeat* member, int& state) {
    if (member == nullptr) return 0;
    // Counted even when the node is removed, so that the matching OnChildDeactivated brings the
    // number back down.
    ++m_nActiveMembers;
    state = PFTreeActivated;
    if (GetState() == PFTreeRemoved) return 1;
    // Shows the other hidden members but not the seed. The activated member gets its own state
    // through the state argument.
    ShowHidden(false, false);
    if (GetOwner() != nullptr) {
        int proposal = GetState();
        GetOwner()->OnChildActivated(this, proposal);
        SetState(proposal);
    }
    m_bDissolved = 1;
    return 1;
}

int CCombinedFeature::OnChildDeactivated(CPFTreeFeat* member, int& state) {
    if (member == nullptr) return 0;
    // With two active members the first call leaves 1 and answers PFTreeShown. The second reaches
    // 0, hides the members again and answers PFTreeHidden. The guard keeps the count from going
    // below zero.
    if (m_nActiveMembers > 0) --m_nActiveMembers;
    state = PFTreeShown;
    if (m_nActiveMembers != 0 || GetState() == PFTreeRemoved) return 1;
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;)
        static_cast<CPFTreeFeat*>(m_Members.GetNext(position))->SetState(PFTreeHidden);
    state = PFTreeHidden;
    m_bDissolved = 0;
    if (GetOwner() != nullptr) {
        int proposal = GetState();
        GetOwner()->OnChildDeactivated(this, proposal);
        SetState(proposal);
    }
    return 1;
}

// The hidden members become visible and lose this node as owner; the seed's state is left to the
// caller.
int CCombinedFeature::ReleaseFromOwner() {
    ShowHidden(false, true);
    return 1;
}

// Taking one member out ends the whole combination. That member leaves the list first, so
// ShowHidden does not touch it; the others are shown and detached before the list is emptied,
// because ShowHidden walks that list. Returns 0 when the node is not a member.
int CCombinedFeature::RemoveMember(CPFTreeFeat* member) {
    const POSITION at = member != nullptr ? m_Members.Find(member) : nullptr;
    if (at == nullptr) return 0;
    m_Members.RemoveAt(at);
    ShowHidden(false, true);
    m_Members.RemoveAll();
    m_bDissolved = 1;
    return 1;
}

int CCombinedFeature::CollectRelated(CObList& nodes) {
    CPFTreeFeat::CollectRelated(nodes);
    for (POSITION position = m_Members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(m_Members.GetNext(position));
        // Whatever a member collects comes before the member itself, and the search keeps a node
        // that was already collected from being added again.
        member->CollectRelated(nodes);
        if (nodes.Find(member) == nullptr) nodes.AddTail(member);
    }
    return 1;
}

// Members and seed become shown nodes, and the seed loses its owner. The members lose theirs only
// if this node had claimed them, by the same test as in AddMembers. The member list is kept,
// because Redo rebuilds the combination from it.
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
    if (GetOwner() != nullptr) {
        int unused = PFTreeRemoved;
        // To the owner, a removed combination counts as an activated child; Redo reports the
        // opposite, which keeps the owner's count of active members balanced.
        GetOwner()->OnChildActivated(this, unused);
    }
    return 1;
}

// Mirrors Undo step by step and acts only on a node that Undo removed; in any other state it
// returns 1 and changes nothing.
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
    if (GetOwner() != nullptr) {
        int unused = PFTreeShown;
        GetOwner()->OnChildDeactivated(this, unused);
    }
    return 1;
}

// Both features must start with a fillet description. Otherwise the 0 makes TakeOverMemberFeatures
// stop and PrepareFeature fail.
int CCombinedFilletFeature::Merge(KVFeature* seed, KVFeature* member) {
    IfrCflFilletFeature* into = FirstDescriptionOf<IfrCflFilletFeature>(seed);
    IfrCflFilletFeature* from = FirstDescriptionOf<IfrCflFilletFeature>(member);
    return into != nullptr && from != nullptr ? into->TakeChainsFrom(*from) : 0;
}

// Works like the fillet merge, but on chamfer descriptions: the seed's description takes over the
// member's chains.
int CCombinedChamferFeature::Merge(KVFeature* seed, KVFeature* member) {
    CIfrCflChamferFeature* into = FirstDescriptionOf<CIfrCflChamferFeature>(seed);
    CIfrCflChamferFeature* from = FirstDescriptionOf<CIfrCflChamferFeature>(member);
    return into != nullptr && from != nullptr ? into->TakeChainsFrom(*from) : 0;
}
