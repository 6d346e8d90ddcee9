// The extrude descriptions. CIfrBossExtrudeFeature and CIfrCutExtrudeFeature describe one
// recognised boss or cut extrude: its profile face (or faces), end face, end condition, depth
// and draft. When the document creates its features, the description draws its profile sketch
// (or its own sketch) and has the document's automatic recognition manager make the host
// extrude from it; CIfrFaceExtrudeFeature holds what the two twins share.
// CIfrExtrudeFeature, with its kinds CIfrBossExtrudeFeature2 and CIfrCutExtrudeFeature2, is the
// extrude of generic extrude generation: it comes with a ready profile sketch, a depth, a
// signed draft angle and a direction, and creates its boss or cut with one feature-manager call.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

class CAutomaticRecogMgr;
class CSketch;
class KVDocument;

/// The fields, accessors and creation steps the boss and cut extrude descriptions share.
class KORVAXFUNC_API CIfrFaceExtrudeFeature : public CIfrFeature {
public:
    /// Frees the face arrays and deletes the own sketch.
    ~CIfrFaceExtrudeFeature() override;

    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    /// A negative depth is refused with 0.
    int SetExtrudeDepth(double depth) override;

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
    CIfrFaceExtrudeFeature() = default;

    /// The profile, draft, depth and up-to data (and the face arrays of a multi-profile
    /// extrude) into copy: what a clone keeps.
    void CopyDescriptionTo(CIfrFaceExtrudeFeature& copy);
    /// Exchanges two opposed planar faces, taking the draft from the new profile face when the
    /// extrude is drafted; 1 when exchanged.
    int ExchangeOpposedFaces();
    /// The first steps of a creation: for end condition 4 the reference on the end face
    /// (into reference); else for an own sketch, the sketch made and selected with the face
    /// at the up-to point, and the manager's reverse flag from the own-sketch reverse flag.
    /// -1 when neither applies, 0 when a step fails, 1 when done.
    int PrepareReferenceOrOwnSketch(KVDocument* document, CAutomaticRecogMgr* manager,
                                    CComPtr<IFeature>& reference);
    /// Without an own sketch, the profile sketch (reverseArcs for the first attempt);
    /// secondUsed tells that the first attempt failed and the second succeeded. 0 when no
    /// sketch could be drawn.
    int DrawProfileSketch(CAutomaticRecogMgr* manager, int reverseArcs, bool& secondUsed);
    /// For end condition 4, selects the reference made for the end face; 1 otherwise.
    int SelectReferenceForEnd(CAutomaticRecogMgr* manager, CComPtr<IFeature>& reference);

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

class KORVAXFUNC_API CIfrBossExtrudeFeature : public CIfrFaceExtrudeFeature {
public:
    /// Default state: no faces, arrays or sketch, every number 0, up-to point at the origin.
    CIfrBossExtrudeFeature();
    /// From an engine atomic feature (not owned): profile and end faces, draft and end
    /// condition as the engine gives them, or an own profile sketch when it cannot.
    explicit CIfrBossExtrudeFeature(AFS* afs);
    ~CIfrBossExtrudeFeature() override;

    int CreateInModeller() override;
    /// Exchanges two opposed planar faces (recomputing a draft); 1 when exchanged.
    int SwapStartAndEndFaces() override;
    /// The same class with the profile, draft, depth and up-to data (and the face arrays of a
    /// multi-profile extrude), not the end condition or the own sketch.
    int Clone(CIfrFeature*& clone) override;
};

class KORVAXFUNC_API CIfrCutExtrudeFeature : public CIfrFaceExtrudeFeature {
public:
    /// Default state: no faces, arrays or sketch, every number 0, up-to point at the origin.
    CIfrCutExtrudeFeature();
    /// From an engine atomic feature (not owned): profile and end faces, draft and end
    /// condition as the engine gives them, or an own profile sketch when it cannot.
    explicit CIfrCutExtrudeFeature(AFS* afs);
    ~CIfrCutExtrudeFeature() override;

    int CreateInModeller() override;
    /// Exchanges two opposed planar faces (recomputing a draft); 1 when exchanged.
    int SwapStartAndEndFaces() override;
    /// The same class with the profile, draft, depth and up-to data (and the face arrays of a
    /// multi-profile extrude), not the end condition or the own sketch.
    int Clone(CIfrFeature*& clone) override;

    /// Handed to the host for the second direction after a successful re-evaluation.
    int m_iSecondEndCondition = 0;
    /// End faces of a cut combined from several cuts; the parallel feature tree fills it.
    MODENT_LIST m_CombinedEndFaces;
    /// Set by the parallel feature tree after it sets the depth of a cut it rebuilds.
    int m_bFixedDepth = 0;
    /// 1 when the end-condition test is to check the opposite side of the profile as well.
    int m_bCheckOppositeEnd = 0;

    /// Chooses end condition 0, 1 or 2 by probing the current part; 1 when it decided.
    int ReevaluateEndCondition();
    /// 1 when rays cast from the planar face along its normal meet more of the part than the
    /// face itself.
    int FaceHasMaterialBeyond(const MOD_FACE& face);
};

/// An extrude from a sketch the description owns: depth along the direction, a signed draft
/// (negative: outward). Its clone is the plain description.
class KORVAXFUNC_API CIfrExtrudeFeature : public CIfrFeature {
public:
    /// Takes ownership of the sketch.
    CIfrExtrudeFeature(CSketch* sketch, const double& depth, const double& draftAngle, const FRUnitVector& direction);
    /// Deletes the sketch.
    ~CIfrExtrudeFeature() override;
    CIfrExtrudeFeature(const CIfrExtrudeFeature&) = delete;
    CIfrExtrudeFeature& operator=(const CIfrExtrudeFeature&) = delete;

    /// Creates the profile sketch in the host and selects it; 0 when either step fails.
    int CreateAndSelectSketch();
    /// 0 when the direction runs along the host sketch's z axis (against the sketch normal
    /// before the sketch is created), 1 when against it; otherwise the flag is left as the
    /// caller set it.
    int GetSketchDirectionFlag(short& flag);

    CSketch* GetProfileSketch() const { return m_pProfileSketch; }
    double GetDepth() const { return m_dDepth; }
    double GetDraftAngle() const { return m_dDraftAngle; }
    const FRUnitVector& GetDirection() const { return m_ExtrudeDirection; }

protected:
    /// The sketch made and selected, then the feature manager's boss (1) or cut (0) extrusion,
    /// the boss reversed by the direction flag, the cut by the sketch's side flag. 1 when the
    /// host made the feature; otherwise 0, with what was drawn for it taken out of the history
    /// again.
    int CreateExtrusion(int boss);

private:
    double m_dDepth = 0.0;
    double m_dDraftAngle = 0.0;
    CSketch* m_pProfileSketch = nullptr;
    FRUnitVector m_ExtrudeDirection;
};

class KORVAXFUNC_API CIfrBossExtrudeFeature2 : public CIfrExtrudeFeature {
public:
    CIfrBossExtrudeFeature2(CSketch* sketch, const double& depth, const double& draftAngle,
                            const FRUnitVector& direction);
    ~CIfrBossExtrudeFeature2() override;
    /// The boss, reversed when the direction runs against the sketch normal.
    int CreateInModeller() override;
};

class KORVAXFUNC_API CIfrCutExtrudeFeature2 : public CIfrExtrudeFeature {
public:
    CIfrCutExtrudeFeature2(CSketch* sketch, const double& depth, const double& draftAngle,
                           const FRUnitVector& direction);
    ~CIfrCutExtrudeFeature2() override;
    /// The cut, reversed when the sketch's side flag is set.
    int CreateInModeller() override;
};
