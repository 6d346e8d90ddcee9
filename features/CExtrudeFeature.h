// CBossExtrudeFeature and CCutExtrudeFeature: the volume features the automatic pipeline
// builds for each boss or cut extrusion the engine reports. Each finds its start face (where
// the profile is sketched) and end face among the atomic feature's end faces, keeps the depth
// and the angle a draft comes from, and creates itself in the host from a sketch of the start
// face; the parallel feature tree can make one a combined extrude over several profiles.
#pragma once

#include "features/CFeature.h"
#include "platform/modeler/MOD_FACE.h"

class KVDocument;

class KORVAXFUNC_API CBossExtrudeFeature : public CVolumeFeature {
public:
    /// Null faces, zero values (used by Clone).
    CBossExtrudeFeature();
    /// Faces, depth, draft angle and end condition from the atomic feature (not owned).
    explicit CBossExtrudeFeature(AFS* afs);
    ~CBossExtrudeFeature() override;

    int IsGenericHoleChain() override;
    int ReservedQuery() override;
    /// Sketches the start face and extrudes it; 0 when the sketch or the host extrusion
    /// fails (the host's failure also sets the document error code).
    int CreateInModeller() override;
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetFeatureSolids(MODENT_LIST& solids) override;
    int GetAtomicFeature(AFS*& afs) override;
    int GetSketchPlane(FRPosition& point, FRUnitVector& normal) override;
    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    /// Exchanges two opposed planar faces; 1 when exchanged.
    int SwapStartAndEndFaces() override;
    int CreateModifiedInModeller() override;
    int SetDepth(double depth) override;
    /// The same kind with this feature's data, except the combined fields.
    int Clone(CFeature*& clone) override;

    int SetStartFace(const MOD_FACE& face);
    int SetEndFace(const MOD_FACE& face);
    int SetDraftAngle(double angle);
    int GetDraftAngle(double& angle);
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
    AFS* m_pAtomicFeature = nullptr;
    MOD_FACE m_EndFace;
    MOD_FACE m_StartFace;
    int m_bFacesSwapped = 0;
    double m_dDepth = 0.0;
    double m_dDraftAngle = 0.0;
    int m_iEndCondition = 0;

private:
    int FindStartAndEndFaces();
    int CreateFromStartFace();
    int CreateCombinedInModeller();
};

class KORVAXFUNC_API CCutExtrudeFeature : public CVolumeFeature {
public:
    CCutExtrudeFeature();
    /// Faces, sweep, depth, face angle and end condition from the atomic feature (not owned).
    CCutExtrudeFeature(AFS* afs, KVDocument* document);
    ~CCutExtrudeFeature() override;

    int IsGenericHoleChain() override;
    int ReservedQuery() override;
    /// Sketches the start face and cuts; the result of the cut's creation.
    int CreateInModeller() override;
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetFeatureSolids(MODENT_LIST& solids) override;
    int GetAtomicFeature(AFS*& afs) override;
    int GetSketchPlane(FRPosition& point, FRUnitVector& normal) override;
    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    int SwapStartAndEndFaces() override;
    int CreateModifiedInModeller() override;
    int SetDepth(double depth) override;
    int Clone(CFeature*& clone) override;

    int SetStartFace(const MOD_FACE& face);
    int SetEndFace(const MOD_FACE& face);
    int SetFaceAngle(double angle);
    int GetFaceAngle(double& angle);
    int SetEndCondition(int endCondition);
    int GetEndCondition(int& endCondition);
    int GetDepth(double& depth);
    int GetFacesSwapped() const { return m_bFacesSwapped; }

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
    AFS* m_pAtomicFeature = nullptr;
    int m_bSwept = 0;
    double m_dSweepAngle = 0.0;
    double m_dFaceAngle = 0.0;
    double m_dDepth = 0.0;
    MOD_FACE m_StartFace;
    MOD_FACE m_EndFace;
    int m_iEndCondition = 0;
    KVDocument* m_pDocument = nullptr;
    int m_bFacesSwapped = 0;

private:
    int FindStartAndEndFaces();
    int CreateCombinedInModeller();
};
