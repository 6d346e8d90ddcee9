// CBossExtrudeFeature and CCutExtrudeFeature: the volume features the automatic pipeline
// builds for each boss or cut extrusion the engine reports. Each finds its start face (where
// the profile is sketched) and end face among the atomic feature's end faces, keeps the depth
// and the angle a draft comes from, and creates itself in the host from a sketch of the start
// face; the parallel feature tree can make one a combined extrude over several profiles.
// CExtrudeVolumeFeature holds what the two kinds share.
#pragma once

#include "features/CFeature.h"
#include "platform/modeler/MOD_FACE.h"

class CAutomaticRecogMgr;
class KVDocument;

/// The data and operations the boss and cut extrude volume features share: the combined
/// fields, the atomic feature, the start and end faces, the depth and the end condition.
class KORVAXFUNC_API CExtrudeVolumeFeature : public CVolumeFeature {
public:
    ~CExtrudeVolumeFeature() override;

    int IsGenericHoleChain() override;
    int ReservedQuery() override;
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetFeatureSolids(MODENT_LIST& solids) override;
    int GetAtomicFeature(AFS*& afs) override;
    int GetSketchPlane(FRPosition& point, FRUnitVector& normal) override;
    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    int SetDepth(double depth) override;

    int SetStartFace(const MOD_FACE& face);
    int SetEndFace(const MOD_FACE& face);
    int GetEndCondition(int& endCondition);
    int GetDepth(double& depth);
    int GetFacesSwapped() const { return m_bFacesSwapped; }

    // The combined fields, written by the parallel feature tree.
    int m_bCombined = 0;
    MODENT_LIST m_CombinedBodies;
    MODENT_LIST m_ProfileFaces;
    MODENT_LIST m_CombinedEndFaces;
    double m_dCombinedDepth = 0.0;
    int m_bCombinedDraft = 0;
    double m_dCombinedDraftAngle = 0.0;
    int m_nProfileFaces = 0;
    int m_iCombinedEndKind = 0;

protected:
    CExtrudeVolumeFeature() = default;
    explicit CExtrudeVolumeFeature(AFS* afs) : m_pAtomicFeature(afs) {}

    /// Exchanges the start and end faces when both are planar and face opposite ways; true
    /// when exchanged.
    bool ExchangeOpposedFaces();
    /// The common data and this kind's shared fields, except the combined ones, into copy.
    void CopyExtrudeDataTo(CExtrudeVolumeFeature* copy);
    /// Sketches the first m_nProfileFaces profile faces on the active document's manager (on
    /// their plane when the faces refuse, which marks a plane sketch); the manager, or null
    /// when there is no document or neither sketch could be made.
    CAutomaticRecogMgr* SketchCombinedProfiles(int reverseArcs);

    AFS* m_pAtomicFeature = nullptr;
    MOD_FACE m_StartFace;
    MOD_FACE m_EndFace;
    double m_dDepth = 0.0;
    int m_iEndCondition = 0;
    int m_bFacesSwapped = 0;
};

class KORVAXFUNC_API CBossExtrudeFeature : public CExtrudeVolumeFeature {
public:
    /// Null faces, zero values (used by Clone).
    CBossExtrudeFeature();
    /// Faces, depth, draft angle and end condition from the atomic feature (not owned).
    explicit CBossExtrudeFeature(AFS* afs);
    ~CBossExtrudeFeature() override;

    /// Sketches the start face and extrudes it; 0 when the sketch or the host extrusion
    /// fails (the host's failure also sets the document error code).
    int CreateInModeller() override;
    /// Exchanges two opposed planar faces; 1 when exchanged.
    int SwapStartAndEndFaces() override;
    int CreateModifiedInModeller() override;
    /// The same kind with this feature's data, except the combined fields.
    int Clone(CFeature*& clone) override;

    int SetDraftAngle(double angle);
    int GetDraftAngle(double& angle);

protected:
    double m_dDraftAngle = 0.0;

private:
    int FindStartAndEndFaces();
    int CreateFromStartFace();
    int CreateCombinedInModeller();
};

class KORVAXFUNC_API CCutExtrudeFeature : public CExtrudeVolumeFeature {
public:
    CCutExtrudeFeature();
    /// Faces, sweep, depth, face angle and end condition from the atomic feature (not owned).
    CCutExtrudeFeature(AFS* afs, KVDocument* document);
    ~CCutExtrudeFeature() override;

    /// Sketches the start face and cuts; the result of the cut's creation.
    int CreateInModeller() override;
    int SwapStartAndEndFaces() override;
    int CreateModifiedInModeller() override;
    int Clone(CFeature*& clone) override;

    int SetFaceAngle(double angle);
    int GetFaceAngle(double& angle);
    int SetEndCondition(int endCondition);

protected:
    int m_bSwept = 0;
    double m_dSweepAngle = 0.0;
    double m_dFaceAngle = 0.0;
    KVDocument* m_pDocument = nullptr;

private:
    int FindStartAndEndFaces();
    int CreateCombinedInModeller();
};
