// The generic hole manager's chains: FFeature, a member of a chain with its cross-section
// faces; FAtomicHoleFeature, the member as an atomic hole feature of one kind; FFeatureChain,
// an ordered chain of members with an id; FFeatureCoaxChain, a chain whose members share one
// axis. Each member stands for one hole feature of the engine's hole recognition.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

class FRHoleChain;

/// FAtomicHoleFeature::getFeatureType.
enum FAtomicHoleFeatureType {
    FG_HOLE_MEMBER = 1,  ///< a wall that takes material out
    FG_BOSS_MEMBER = 2,  ///< a wall that adds material
};

class AFR_API FFeature {
public:
    virtual ~FFeature() = default;
    /// The faces that close or step the member (its floors and steps), and its walls of
    /// revolution, appended to the two lists; 1.
    virtual int getCRSOFAInfo(AFRList<IFace*>& ends, AFRList<IFace*>& walls) const = 0;
};

class AFR_API FAtomicHoleFeature : public FFeature {
public:
    FAtomicHoleFeature(const FRHoleChain* chain, int member) : m_chain(chain), m_member(member) {}
    /// FAtomicHoleFeatureType.
    virtual int getFeatureType() const;
    int getCRSOFAInfo(AFRList<IFace*>& ends, AFRList<IFace*>& walls) const override;
    /// The member's faces: walls, then its steps or floor; appended; their number.
    int getFaces(AFRList<IFace*>& faces) const;

private:
    const FRHoleChain* m_chain;
    int m_member;
};

class AFR_API FFeatureChain {
public:
    FFeatureChain(int id, const AFRList<FAtomicHoleFeature*>& members) : m_id(id), m_members(members) {}
    virtual ~FFeatureChain();
    FFeatureChain(const FFeatureChain&) = delete;
    FFeatureChain& operator=(const FFeatureChain&) = delete;

    /// The members from the hole's entry on (the chain owns them).
    const AFRList<FAtomicHoleFeature*>& getFeatureChain() const { return m_members; }
    int getFeatureChainId() const { return m_id; }

private:
    int m_id;
    AFRList<FAtomicHoleFeature*> m_members;
};

class AFR_API FFeatureCoaxChain : public FFeatureChain {
public:
    FFeatureCoaxChain(int id, const AFRList<FAtomicHoleFeature*>& members, FRHoleChain* chain)
        : FFeatureChain(id, members), m_chain(chain) {}
    /// The engine's hole chain it stands for.
    FRHoleChain* HoleChain() const { return m_chain; }

private:
    FRHoleChain* m_chain;
};
