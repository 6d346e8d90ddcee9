// CPFTreeFeat: a node of the parallel feature tree. It wraps one recognised feature and keeps
// the entities (faces) of the part that the feature stands for, the node's name, its state
// (shown, activated, hidden under a composite node, removed) and the composite node that owns
// it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "features/KVFeature.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CString.h"
#include "platform/modeler/MODENT_LIST.h"

class CPFTreeMgr;

/// Node states.
enum CPFTreeFeatState {
    PFTreeShown = 0,
    PFTreeActivated = 1,
    PFTreeHidden = 2,
    PFTreeRemoved = 3,
};

class KORVAXFUNC_API CPFTreeFeat : public KVFeature {
    DECLARE_DYNAMIC(CPFTreeFeat)
public:
    CPFTreeFeat() = default;
    /// A node wrapping feature (not owned), with no faces, no name, state 0 and no owner.
    CPFTreeFeat(CPFTreeMgr* manager, KVFeature* feature, int treeType, CPFTreeFeat* related);
    ~CPFTreeFeat() override = default;

    /// The feature's entities, in the order they were added.
    MODENT_LIST& GetEntities() { return m_Entities; }
    const MODENT_LIST& GetEntities() const { return m_Entities; }

    CPFTreeMgr* GetTreeManager() const { return m_pManager; }
    int GetFeature(KVFeature*& feature) const;
    /// The feature that stands for the node: the wrapped feature here; null when none.
    virtual int GetResultFeature(KVFeature*& feature) const;
    void SetState(int state) { m_iState = state; }
    int GetState() override { return m_iState; }
    void SetNodeName(const CString& name) { m_strNodeName = name; }
    int GetNodeName(CString& name) const;
    /// The wrapped feature's interactive flag (1 for a feature recognised interactively);
    /// -999 when no feature is wrapped.
    virtual int GetFeatureStatus() const;
    /// 0 for a feature node, 1 for the node of the part's unrecognised rest.
    int GetTreeType() const { return m_iTreeType; }
    CPFTreeFeat* GetRelated() const { return m_pRelated; }
    /// The tree prepares for creation only the nodes whose active flag is 1 (from construction).
    int GetActiveFlag() const { return m_bActive; }
    void SetPatternCandidateFlag(int flag) { m_bPatternCandidate = flag; }
    int GetPatternCandidateFlag() const { return m_bPatternCandidate; }
    void SetOwner(CPFTreeFeat* owner) { m_pOwner = owner; }
    CPFTreeFeat* GetOwner() const { return m_pOwner; }

    /// A composite node is told that a member changed; the base answers 1.
    virtual int OnChildActivated(CPFTreeFeat* child, int& state);
    virtual int OnChildDeactivated(CPFTreeFeat* child, int& state);
    /// Called for every active node when creation begins; the base changes nothing and answers 1.
    virtual int PrepareFeature();
    /// The document's undo withdrew the step that recognised the node's feature (Activate) or
    /// its redo brought it back (Deactivate); 0 when the state does not allow the change.
    virtual int Activate();
    virtual int Deactivate();
    /// Tells the owner, when there is one, to let go of this node; 1.
    virtual int ReleaseFromOwner();
    /// A member leaves a composite node; the base answers 1.
    virtual int RemoveMember(CPFTreeFeat* member);
    /// Clears the owner when it is node or none; 0 for a null node or another owner.
    virtual int DetachOwner(CPFTreeFeat* node);
    virtual int Redo();
    virtual int Undo();
    /// Appends the nodes this node stands on (the related node, after the nodes it stands on
    /// itself), each once; 1.
    virtual int CollectRelated(CObList& nodes);

    /// Appends the faces of the wrapped feature; 0 when there is none.
    int GetFeatureFaces(MODENT_LIST& faces) override;
    /// The wrapped feature's type code; 16 without one.
    int GetType() override;

private:
    MODENT_LIST m_Entities;
    CPFTreeMgr* m_pManager = nullptr;
    KVFeature* m_pFeature = nullptr;
    int m_iTreeType = 0;
    CPFTreeFeat* m_pRelated = nullptr;
    CString m_strNodeName;
    int m_bActive = 1;
    int m_iState = PFTreeShown;
    CPFTreeFeat* m_pOwner = nullptr;
    int m_bPatternCandidate = 0;
};
