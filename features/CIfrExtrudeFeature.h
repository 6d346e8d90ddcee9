// CIfrBossExtrudeFeature and CIfrCutExtrudeFeature: the description of one recognised boss or
// cut extrude: its profile face (or faces), end face, end condition, depth and draft. When the
// document creates its features, the description draws its profile sketch (or its own sketch)
// and has the document's automatic recognition manager make the host extrude from it.
#pragma once

#include "features/CIfrFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

class CSketch;

class KORVAXFUNC_API CIfrBossExtrudeFeature : public CIfrFeature {
public:
    /// Default state: no faces, arrays or sketch, every number 0, up-to point at the origin.
    CIfrBossExtrudeFeature();
    /// From an engine atomic feature (not owned): profile and end faces, draft and end
    /// condition as the engine gives them, or an own profile sketch when it cannot.
    explicit CIfrBossExtrudeFeature(AFS* afs);
    /// Frees the face arrays and deletes the own sketch.
    ~CIfrBossExtrudeFeature() override;

    int CreateInModeller() override;
    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    /// Exchanges two opposed planar faces (recomputing a draft); 1 when exchanged.
    int SwapStartAndEndFaces() override;
    /// A negative depth is refused with 0.
    int SetExtrudeDepth(double depth) override;
    /// The same class with the profile, draft, depth and up-to data (and the face arrays of a
    /// multi-profile extrude), not the end condition or the own sketch.
    int Clone(CIfrFeature*& clone) override;

    using KVFeature::GetEndFaces;
    int SetProfileFace(MOD_FACE face);
    /// A new array of profile-count faces copied from faces; 0 at the first empty face.
    int AllocProfileFaces(MOD_FACE* const& faces);
    int AllocEndFaces(MOD_FACE* const& faces);
    int GetProfileFaces(MOD_FACE*& faces);
    int GetEndFaces(MOD_FACE*& faces);
    int SetDraftFlag(int draftFlag);
    int GetDraftFlag(int& draftFlag);
    int SetFaceAngle(double faceAngle);
    int GetFaceAngle(double& faceAngle);
    int GetDepth(double& depth);
    /// Flag 1 sets end condition 2, any other value 0.
    int SetUpToVertex(int upToVertex);
    int GetUpToVertex(int& upToVertex);
    int SetUpToFace(MOD_FACE face);
    int GetUpToFace(MOD_FACE& face);
    int SetFeatureBody(MOD_BODY body);
    int GetFeatureBody(MOD_BODY& body);
    int SetEndFace(MOD_FACE face);
    /// The description owns the sketch from then on.
    int SetOwnSketch(CSketch* sketch);
    CSketch* GetOwnSketch() const { return m_pOwnSketch; }
    /// Sets the own-sketch flag to 1 whatever the argument.
    int SetOwnSketchFlag(int ignored);
    int HasOwnSketch() const { return m_bOwnSketch; }
    void SetReverseFlag(int reverse) { m_bOwnSketchReverse = reverse; }
    int GetReverseFlag() const { return m_bOwnSketchReverse; }
    int GetEndCondition() const { return m_iEndCondition; }
    void SetEndCondition(int endCondition) { m_iEndCondition = endCondition; }
    const FRPosition& GetUpToPoint() const { return m_UpToPoint; }
    void SetUpToPoint(const FRPosition& point) { m_UpToPoint = point; }
    const MOD_FACE& GetProfileFace() const { return m_ProfileFace; }

    /// Written directly by the recognisers and the parallel feature tree.
    int m_bMultiProfile = 0;
    int m_nProfileCount = 0;

protected:
    MOD_FACE m_ProfileFace;
    MOD_FACE* m_pProfileFaces = nullptr;
    MOD_FACE* m_pEndFaces = nullptr;
    int m_bDraft = 0;
    int m_iEndCondition = 0;
    int m_bOwnSketch = 0;
    double m_dFaceAngle = 0.0;
    double m_dDepth = 0.0;
    int m_bUpToVertex = 0;
    MOD_FACE m_UpToFace;
    MOD_BODY m_FeatureBody;
    MOD_FACE m_EndFace;
    CSketch* m_pOwnSketch = nullptr;
    int m_bOwnSketchReverse = 0;
    FRPosition m_UpToPoint;
};

class KORVAXFUNC_API CIfrCutExtrudeFeature : public CIfrFeature {
public:
    /// Default state: no faces, arrays or sketch, every number 0, up-to point at the origin.
    CIfrCutExtrudeFeature();
    /// From an engine atomic feature (not owned): profile and end faces, draft and end
    /// condition as the engine gives them, or an own profile sketch when it cannot.
    explicit CIfrCutExtrudeFeature(AFS* afs);
    /// Frees the face arrays and deletes the own sketch.
    ~CIfrCutExtrudeFeature() override;

    int CreateInModeller() override;
    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    /// Exchanges two opposed planar faces (recomputing a draft); 1 when exchanged.
    int SwapStartAndEndFaces() override;
    /// A negative depth is refused with 0.
    int SetExtrudeDepth(double depth) override;
    /// The same class with the profile, draft, depth and up-to data (and the face arrays of a
    /// multi-profile extrude), not the end condition or the own sketch.
    int Clone(CIfrFeature*& clone) override;

    using KVFeature::GetEndFaces;
    int SetProfileFace(MOD_FACE face);
    /// A new array of profile-count faces copied from faces; 0 at the first empty face.
    int AllocProfileFaces(MOD_FACE* const& faces);
    int AllocEndFaces(MOD_FACE* const& faces);
    int GetProfileFaces(MOD_FACE*& faces);
    int GetEndFaces(MOD_FACE*& faces);
    int SetDraftFlag(int draftFlag);
    int GetDraftFlag(int& draftFlag);
    int SetFaceAngle(double faceAngle);
    int GetFaceAngle(double& faceAngle);
    int GetDepth(double& depth);
    /// Flag 1 sets end condition 2, any other value 0.
    int SetUpToVertex(int upToVertex);
    int GetUpToVertex(int& upToVertex);
    int SetUpToFace(MOD_FACE face);
    int GetUpToFace(MOD_FACE& face);
    int SetFeatureBody(MOD_BODY body);
    int GetFeatureBody(MOD_BODY& body);
    int SetEndFace(MOD_FACE face);
    /// The description owns the sketch from then on.
    int SetOwnSketch(CSketch* sketch);
    CSketch* GetOwnSketch() const { return m_pOwnSketch; }
    /// Sets the own-sketch flag to 1 whatever the argument.
    int SetOwnSketchFlag(int ignored);
    int HasOwnSketch() const { return m_bOwnSketch; }
    void SetReverseFlag(int reverse) { m_bOwnSketchReverse = reverse; }
    int GetReverseFlag() const { return m_bOwnSketchReverse; }
    int GetEndCondition() const { return m_iEndCondition; }
    void SetEndCondition(int endCondition) { m_iEndCondition = endCondition; }
    const FRPosition& GetUpToPoint() const { return m_UpToPoint; }
    void SetUpToPoint(const FRPosition& point) { m_UpToPoint = point; }
    const MOD_FACE& GetProfileFace() const { return m_ProfileFace; }

    /// Written directly by the recognisers and the parallel feature tree.
    int m_bMultiProfile = 0;
    int m_nProfileCount = 0;

    /// Handed to the host for the second direction after a successful re-evaluation.
    int m_iSecondEndCondition = 0;
    /// End faces of a cut combined from several cuts; the parallel feature tree fills it.
    MODENT_LIST m_CombinedEndFaces;
    /// Set by the parallel feature tree after it sets the depth of a cut it rebuilds.
    int m_bFixedDepth = 0;

    /// Chooses end condition 0, 1 or 2 by probing the current part; 1 when it decided.
    int ReevaluateEndCondition();
    /// 1 when rays cast from the planar face along its normal meet more of the part than the
    /// face itself.
    int FaceHasMaterialBeyond(const MOD_FACE& face);

protected:
    MOD_FACE m_ProfileFace;
    MOD_FACE* m_pProfileFaces = nullptr;
    MOD_FACE* m_pEndFaces = nullptr;
    int m_bDraft = 0;
    double m_dFaceAngle = 0.0;
    double m_dDepth = 0.0;
    int m_bUpToVertex = 0;
    int m_iEndCondition = 0;
    MOD_FACE m_UpToFace;
    MOD_BODY m_FeatureBody;
    MOD_FACE m_EndFace;
    int m_bOwnSketch = 0;
    CSketch* m_pOwnSketch = nullptr;
    int m_bOwnSketchReverse = 0;
    FRPosition m_UpToPoint;
};
