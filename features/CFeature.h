// CFeature and its branch: the features the recognition engine found in the body. CFeature
// keeps the engine atomic features the feature stands for, its host faces, a copy of its
// solid and the state the parallel feature tree sets; CVolumeFeature is the base of the
// volume kinds, CBaseFeature the base body left when every feature is taken away, and
// CEdgeFeature a declared edge-feature kind.
#pragma once

#include "features/KVFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class KORVAXFUNC_API CFeature : public KVFeature {
public:
    /// An empty name, type 16, state 0, no solid.
    CFeature();
    ~CFeature() override;

    int IsGenericHoleChain() override;
    int ReservedQuery() override;
    /// Nothing is created: a plain engine record cannot make itself.
    int CreateInModeller() override;
    /// The stored solid; 0 (solid untouched) before one was stored.
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetFeatureSolids(MODENT_LIST& solids) override;
    int GetFeatureFaces(MODENT_LIST& faces) override;
    int AddFeatureFaces(MODENT_LIST& faces) override;
    int SetType(int type) override;
    int GetState() override;
    /// Writes a null pointer; 0.
    int GetAtomicFeature(AFS*& afs) override;
    int CreateModifiedInModeller() override;
    int HasAtomicFeatureList() override;
    int GetAtomicFeatureList(AFR_Lin_List& list) override;
    int SetFeatureSolid(const MOD_BODY& solid) override;

    /// A new CFeature with this feature's common data (behind the 116 operations). The kinds
    /// that keep more data allocate their own kind.
    virtual int Clone(CFeature*& clone);

    /// state 1 (modified by the parallel feature tree) also makes the feature create itself.
    int SetState(int state);
    /// 1 when afs is not null and is one of the feature's atomic features.
    int HasAtomicFeature(AFS* afs);
    /// The atomic features and faces of source into target (whose earlier ones go); 0 when
    /// either is null.
    static int CopyAtomicFeatureData(CFeature* target, CFeature* source);
    /// The common data into target; not the superseded, pattern-instance, stage-tag or
    /// interactive-pass flags. 0 for a null target.
    int CopyTo(CFeature* target);

protected:
    MODENT_LIST m_FaceList;
    /// AFS pointers, not owned.
    AFR_Lin_List m_AtomicFeatureList;
    int m_bHasAtomicFeatureList = 0;
    int m_iState = 0;
    MOD_BODY m_FeatureSolid;
    int m_bFeatureSolidSet = 0;
};

class KORVAXFUNC_API CVolumeFeature : public CFeature {
public:
    /// Stage tag 1: the main map pass creates it.
    CVolumeFeature();
    ~CVolumeFeature() override;
};

class KORVAXFUNC_API CBaseFeature : public CVolumeFeature {
public:
    CBaseFeature();
    /// Takes ownership of afs.
    explicit CBaseFeature(AFS* afs);
    /// Deletes the atomic feature first.
    ~CBaseFeature() override;

protected:
    AFS* m_pAtomicFeature = nullptr;
};

class KORVAXFUNC_API CEdgeFeature : public CFeature {
public:
    CEdgeFeature();
    ~CEdgeFeature() override;

    /// The kind's own operation behind Clone; nothing answers it but 0.
    virtual int ReservedEdgeQuery();
};
