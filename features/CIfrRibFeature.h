// CIfrRibFeature, one rib (a wall grown from an open profile sketched on the rib's mid plane),
// and CIfrRibNetworkFeature, a network of walls grown from one sketch along its normal: the
// descriptions that rib recognition builds and that create the rib in the host.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

class CSketch;

class KORVAXFUNC_API CIfrRibFeature : public CIfrFeature {
public:
    CIfrRibFeature(const MOD_BODY& ribBody, const MOD_FACE& ribFace, double thickness, double draftAngle,
                   int draftOutward, int ribFeatureId, const MODENT_LIST& profileCoedges, const FRUnitVector& direction,
                   const MODENT_LIST& openCoedges, int referenceFlag, long referenceIndex);
    ~CIfrRibFeature() override;

    /// Sketches the profile, selects the sketch and asks the host for the rib. 0 when the
    /// sketch cannot be drawn or the host refuses the rib (its sketch is deleted again; error
    /// 1004 unless failed creations are allowed).
    int CreateInModeller() override;
    /// A rib description with every value of this one.
    int Clone(CIfrFeature*& clone) override;

    int GetRibFeatureID(int& id) const;
    int GetReferenceFlag(int& flag) const;
    int SetRibBody(const MOD_BODY& body);
    int SetProfileFace(const MOD_FACE& face);
    int SetThickness(double thickness);
    int SetProfileCoedges(const MODENT_LIST& coedges);
    int SetOpenCoedges(const MODENT_LIST& coedges);
    /// The body of the rib (its volume).
    int SetFeatureBody(const MOD_BODY& body);
    /// 1 when the wall goes to the left of the profile seen along the sketch normal N (the
    /// plane of the last rib sketch), probed beside the first open coedge that decides.
    int ComputeFlipSide(const FRUnitVector& sketchNormal) const;

    const MOD_FACE& GetRibFace() const { return m_RibFace; }
    double GetThickness() const { return m_dThickness; }
    double GetDraftAngle() const { return m_dRibDraftAngle; }
    int GetDraftOutward() const { return m_bDraftOutward; }
    const MODENT_LIST& GetProfileCoedges() const { return m_ProfileCoedges; }
    const MODENT_LIST& GetOpenCoedges() const { return m_OpenCoedges; }
    const FRUnitVector& GetDirection() const { return m_RibDirection; }
    long GetReferenceIndex() const { return m_iReferenceIndex; }
    const MOD_BODY& GetFeatureBody() const { return m_FeatureBody; }

    /// Written directly by the rib manager's reference-index computation.
    long m_iReferenceIndex = 0;
    int m_bDraftOutward = 0;

private:
    MOD_BODY m_FeatureBody;
    MOD_BODY m_RibBody;
    MOD_FACE m_RibFace;
    double m_dThickness = 0.0;
    double m_dRibDraftAngle = 0.0;
    int m_iRibFeatureId = -1;
    MODENT_LIST m_ProfileCoedges;
    FRUnitVector m_RibDirection;
    FRUnitVector m_NegatedDirection;
    MODENT_LIST m_OpenCoedges;
    int m_iReferenceFlag = 0;
};

class KORVAXFUNC_API CIfrRibNetworkFeature : public CIfrFeature {
public:
    /// Thickness 0, no draft, draft outward 1, no sketch.
    CIfrRibNetworkFeature();
    /// Deletes the profile sketch.
    ~CIfrRibNetworkFeature() override;
    CIfrRibNetworkFeature(const CIfrRibNetworkFeature&) = delete;
    CIfrRibNetworkFeature& operator=(const CIfrRibNetworkFeature&) = delete;

    /// Creates the profile sketch and asks the host for walls along its normal. 0 when the
    /// sketch cannot be made or the host refuses (the sketch is deleted again; error 1004
    /// unless failed creations are allowed).
    int CreateInModeller() override;
    /// A network description with the same values and a copy of the sketch's entities.
    int Clone(CIfrFeature*& clone) override;

    int SetThickness(double thickness);
    /// A draft beyond FR_RESABS either way marks the network drafted; a later 0 does not unmark it.
    int SetDraftAngle(double angle);
    /// Takes ownership of the sketch (an earlier one is deleted).
    int SetProfileSketch(CSketch* sketch);
    int SetDirection(const FRUnitVector& direction);
    int SetDraftOutward(int outward);
    /// The side flag of the recogniser: the draft direction.
    int SetSideFlag(int side);
    int SetBody(const MOD_BODY& body);
    /// 1 when the walls grow along the host sketch's z axis (or across it) rather than against it.
    int ComputeFlip() const;

    double GetThickness() const { return m_dThickness; }
    int IsDrafted() const { return m_bDrafted; }
    int GetDraftOutward() const { return m_bDraftOutward; }
    double GetDraftAngle() const { return m_dRibDraftAngle; }
    CSketch* GetProfileSketch() const { return m_pProfileSketch; }
    const FRUnitVector& GetDirection() const { return m_RibDirection; }
    const MOD_BODY& GetBody() const { return m_Body; }

private:
    MOD_BODY m_Body;
    double m_dThickness = 0.0;
    int m_bDrafted = 0;
    int m_bDraftOutward = 1;
    double m_dRibDraftAngle = 0.0;
    CSketch* m_pProfileSketch = nullptr;
    FRUnitVector m_RibDirection;
};
