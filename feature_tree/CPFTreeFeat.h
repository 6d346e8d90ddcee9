// CPFTreeFeat: a node of the parallel feature tree. It wraps one recognised feature and keeps
// the entities (faces) of the part that the feature stands for, the node's name, its state
// (shown, activated, hidden under a composite node, removed) and the composite node that owns
// it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "features/KVFeature.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CString.h"
#include "geometry/FRBox.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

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
    /// Called for every active node when creation begins: a shown node's hole-wizard hole that
    /// no combined hole took in loses its extra placements; 1.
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

    // ---- geometry of the node (feature_tree/CPFTreeNodeGeometry.cpp) ----

    /// The axis of an extrude (its sketch plane's normal through a point of it) or a revolve;
    /// 0, outputs untouched, for other types.
    int GetAxis(FRUnitVector& direction, FRPosition& point);
    /// The solids of the result feature; 0 without one.
    int GetResultSolids(MODENT_LIST& solids) const;
    /// The solid of the result feature; 0 without one.
    virtual int GetNodeSolid(MOD_BODY& body) const;
    /// 1 when the node's solid (its faces' boxes for fillets and chamfers), aligned to the
    /// axis, overlaps one of the boxes (given in that frame).
    virtual int BoxesIntersect(const std::vector<FRBox>& boxes, const FRPosition& point, const FRUnitVector& direction);
    /// 1 when a solid of the node, aligned to the axis, intersects one of the bodies (given in
    /// that frame); fillets and chamfers test their faces' boxes against the bodies' boxes.
    virtual int BodiesIntersect(const MODENT_LIST& bodies, const FRPosition& point, const FRUnitVector& direction);
    /// 1 when the box of one of the bodies contains the box of a solid of the node aligned to the axis.
    virtual int BoxInsideBodies(MODENT_LIST bodies, const FRPosition& point, const FRUnitVector& direction);
    /// 1 when the box of one of the node's faces, in the frame of the axis, overlaps one of the boxes.
    int FaceBoxesIntersect(const std::vector<FRBox>& boxes, const FRPosition& point, const FRUnitVector& direction);
    /// Adds the node's faces to the host's selection; 1.
    virtual int SelectFaces();
    /// Selects each of the node's faces in the active document by a point on it; 1.
    virtual int SelectFacesByPoint();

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

/// Copies the body and moves the copy so that the axis through point along direction becomes
/// the z axis through the origin; forward and inverse receive the two transform records
/// (MOD_BODY::transform). 0 for a null body or direction.
KORVAXFUNC_API int AlignBodyToAxis(MOD_BODY& body, const FRPosition& point, const FRUnitVector& direction,
                                   double* forward = nullptr, double* inverse = nullptr);
/// The nodes of the list (other entries are skipped) whose BodiesIntersect answers 1, replacing
/// out's content; 1 when there is at least one.
KORVAXFUNC_API int CollectIntersectingNodes(const MODENT_LIST& bodies, const CObList& nodes,
                                            const FRUnitVector& direction, const FRPosition& point, CObList& out);
/// The faces of every node of the list into one entity list; 1.
KORVAXFUNC_API int CollectNodeFaces(const CObList& nodes, MODENT_LIST& faces);
/// 1 when the result features of both nodes have the same hole-wizard generic type (-1 for
/// anything that is no hole).
KORVAXFUNC_API int HaveSameHoleGenericType(CPFTreeFeat* first, CPFTreeFeat* second);
