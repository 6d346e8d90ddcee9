// CIfrDraftFeature: a draft recognised from a neutral face and the faces drafted about it: the
// angle, the direction flag, and for every face a ray (start point and direction) that hits it,
// by which the creation finds the faces again in the host part. CIfrDeleteFacesFeature: the
// mark of an interactive delete-faces result, which creates nothing.
#pragma once

#include "features/CIfrDeleteFacesFeature.h"
#include "features/CIfrFeature.h"
#include "geometry/FRUnitVector.h"

#include <vector>

class KORVAXFUNC_API CIfrDraftFeature : public CIfrFeature {
public:
    /// Copies n directions and 3 × n point coordinates (neutral face first, then the faces
    /// to draft); the caller keeps its arrays. directionFlag 1: the pull runs against the
    /// neutral face's normal.
    CIfrDraftFeature(double angle, short directionFlag, FRUnitVector* const& directions, double* const& points, int n);
    ~CIfrDraftFeature() override;

    /// Selects each face by its ray, re-selects them with mark 1 (the neutral face) and 2 (the
    /// faces to draft) and asks the host for the draft. 0, with nothing inserted, when a ray
    /// hits nothing, a re-selection is refused or the host refuses the draft; where failed
    /// creations are allowed a draft the host refuses gives 1 with the error clear, and the
    /// host lists it.
    int CreateInModeller() override;
    /// A draft description with the same angle, flag and rays.
    int Clone(CIfrFeature*& clone) override;

    double GetAngle() const { return m_dAngle; }
    short GetDirectionFlag() const { return m_nDirectionFlag; }
    int GetFaceCount() const { return m_nFaceCount; }
    /// Point k of the rays (x, y, z); k below the face count.
    FRPosition GetRayPoint(int k) const;
    FRUnitVector GetRayDirection(int k) const;

private:
    double m_dAngle = 0.0;
    short m_nDirectionFlag = 0;
    short m_nOption3 = 0;
    long m_nOption4 = 0;
    short m_nOption5 = 0;
    int m_nFaceCount = 0;
    std::vector<double> m_Points;
    std::vector<FRUnitVector> m_Directions;
};
