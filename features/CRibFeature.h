// CRibFeature: a rib of the rib manager's older path (type 14, stage tag 5): the profile face
// and edges its sketch is drawn from, its thickness, draft and side, created by its own pass.
#pragma once

#include "features/CFeature.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_FACE.h"

class KORVAXFUNC_API CRibFeature : public CVolumeFeature {
public:
    /// Null body and face, empty lists, zero values, rib id -1.
    CRibFeature();
    CRibFeature(const MOD_BODY& body, const MOD_FACE& face, const double& thickness, const double& draftAngle,
                const int& sideFlag, const int& ribFeatureId, MODENT_LIST edges, const FRUnitVector& direction,
                MODENT_LIST coedges, const int& openEdgeValue, const int& referenceIndex);
    ~CRibFeature() override;

    /// Sketches the profile and asks the host for the rib; 0 when the sketch cannot be drawn
    /// or the host refuses the rib (its sketch is deleted again; error 1004 unless failed
    /// creations are allowed).
    int CreateInModeller() override;
    /// A rib with every value of this one and the common feature data.
    int Clone(CFeature*& clone) override;

    int GetRibFeatureId(int& id) const;
    int GetOpenEdgeValue(int& value) const;
    int SetRibFace(const MOD_FACE& face);
    int SetRibEdges(const MODENT_LIST& edges);
    int SetRibCoedges(const MODENT_LIST& coedges);
    /// 1 when unit(N × d), with N the normal of the rib sketch and d the first coedge's start
    /// minus its end, points away from the negated rib direction by more than a right angle.
    int NeedsFlip(const FRUnitVector& sketchNormal) const;

    const MOD_FACE& GetRibFace() const { return m_RibFace; }
    double GetThickness() const { return m_dThickness; }
    double GetDraftAngle() const { return m_dRibDraftAngle; }
    int GetSideFlag() const { return m_iRibSideFlag; }
    const MODENT_LIST& GetRibEdges() const { return m_RibEdges; }
    const MODENT_LIST& GetRibCoedges() const { return m_RibCoedges; }
    const FRUnitVector& GetDirection() const { return m_RibDirection; }
    int GetReferenceIndex() const { return m_iReferenceIndex; }

private:
    MOD_BODY m_RibBody;
    MOD_FACE m_RibFace;
    double m_dThickness = 0.0;
    double m_dRibDraftAngle = 0.0;
    int m_iRibSideFlag = 0;
    int m_iRibFeatureId = -1;
    MODENT_LIST m_RibEdges;
    FRUnitVector m_RibDirection;
    FRUnitVector m_NegatedDirection;
    MODENT_LIST m_RibCoedges;
    int m_iRibOpenEdgeValue = 0;
    int m_iReferenceIndex = 0;
};
