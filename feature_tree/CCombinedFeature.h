// CCombinedFeature: the node that the tree's combine command makes of several recognised
// features of one kind. It stands for them all (the seed hidden behind it, the other nodes hidden
// as its members), and at creation the seed's feature takes over the members' features, which
// leave the document's list. CCombinedFilletFeature and CCombinedChamferFeature merge the edge
// chains of equal fillets and of equal chamfers.
#pragma once

#include "feature_tree/CPFTreeFeat.h"
#include "platform/classlib/CObList.h"

class KORVAXFUNC_API CCombinedFeature : public CPFTreeFeat {
    DECLARE_DYNAMIC(CCombinedFeature)
public:
    /// baseFeature is the seed's feature (not owned), type the seed's type.
    CCombinedFeature(CPFTreeMgr* manager, KVFeature* baseFeature, int type, CPFTreeFeat* seed);
    /// Deletes the member features that creation took out of the document's list.
    ~CCombinedFeature() override;

    /// Hides each member (state 2; owned by this node when the kind owns its members).
    void AddMembers(const CObList& members);
    const CObList& GetMembers() const { return m_Members; }

    int GetType() override { return m_iType; }
    /// The seed's faces and, while the combination holds, every member's after them; 0
    /// without a seed.
    int GetFeatureFaces(MODENT_LIST& faces) override;
    /// Members activated by the document's undo; while one is, the combination is dissolved.
    int GetActiveMemberCount() const { return m_nActiveMembers; }
    /// 1 when the combination no longer holds and its members are shown again.
    int IsDissolved() const { return m_bDissolved; }

    /// The document's undo withdraws the node: seed and members are shown again.
    int Activate() override;
    /// The document's redo: the combination holds again, unless a member is still activated.
    int Deactivate() override;
    int OnChildActivated(CPFTreeFeat* member, int& state) override;
    int OnChildDeactivated(CPFTreeFeat* member, int& state) override;
    /// The node's feature leaves with the undo tail: the members are shown and let go.
    int ReleaseFromOwner() override;
    /// A member leaves: the combination dissolves and every other member is let go; 0 for a
    /// node that is no member.
    int RemoveMember(CPFTreeFeat* member) override;
    /// The seed (and what it stands on), then each member after what it stands on, each once.
    int CollectRelated(CObList& nodes) override;
    /// For a shown node each member's feature is merged into the seed's and leaves the
    /// document's list; 0 when a member's feature cannot be merged. Other states: 1.
    int PrepareFeature() override;
    /// The tree's undo of the combination: seed and members shown again, the node removed.
    int Undo() override;
    int Redo() override;

protected:
    /// Merges what the member's feature stands for into the seed's; 0 when it cannot.
    virtual int Merge(KVFeature* seed, KVFeature* member) = 0;
    /// Whether the members have this node as their owner while the combination holds; the
    /// kinds whose members keep no owner answer 0.
    virtual int OwnsMembers() const { return 1; }
    /// Each member's feature still in the document's list (the seed's aside) leaves it and is
    /// retired; with merge, first merged into the seed's, its faces becoming the seed's too.
    /// 0 without a document or when a merge fails.
    int TakeOverMemberFeatures(KVFeature* seedFeature, bool merge);
    /// Takes a feature that creation took out of the document's list (and out of the
    /// interactive results): it ends with this node, since nodes may still wrap it.
    void RetireFeature(KVFeature* feature);

private:
    /// Shows the members hidden behind the node (and the seed with seed true); with detach
    /// they are let go of as well.
    void ShowHidden(bool seed, bool detach);

    int m_iType = KVFeatureGeneric;
    int m_nActiveMembers = 0;
    int m_bDissolved = 0;
    CObList m_Members{10};
    CObList m_RetiredFeatures{10};
};

class KORVAXFUNC_API CCombinedFilletFeature : public CCombinedFeature {
public:
    using CCombinedFeature::CCombinedFeature;

protected:
    int Merge(KVFeature* seed, KVFeature* member) override;
};

class KORVAXFUNC_API CCombinedChamferFeature : public CCombinedFeature {
public:
    using CCombinedFeature::CCombinedFeature;

protected:
    int Merge(KVFeature* seed, KVFeature* member) override;
};
