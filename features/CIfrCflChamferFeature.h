// CIfrCflChamferFeature: a recognised chamfer, kept as one point on each of its edges, its
// distance and angle on the primary support face and the face that names; it picks the edges
// again in the host and chamfers them.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"

struct IEdge;

class KORVAXFUNC_API CIfrCflChamferFeature : public CIfrFeature {
public:
    /// edgePoints: FRPosition pointers, one per edge in chain order; the chamfer takes them
    /// over. chamferType: 1 or 2 for the primary support face, 0 when both angles are equal.
    CIfrCflChamferFeature(const AFR_Lin_List& edgePoints, double distance, double angle, int chamferType,
                          const FRPosition& supportPoint, IEdge* firstEdge, int spare);
    /// Deletes the points.
    ~CIfrCflChamferFeature() override;
    CIfrCflChamferFeature(const CIfrCflChamferFeature&) = delete;
    CIfrCflChamferFeature& operator=(const CIfrCflChamferFeature&) = delete;

    /// The point pointers (still the chamfer's).
    AFR_Lin_List GetChains() const { return m_EdgePoints; }
    /// Replaces the points by those of the list, which the chamfer takes over; the earlier
    /// points are deleted.
    void SetChains(const AFR_Lin_List& edgePoints);
    double GetDistance1() const { return m_dDistance; }
    /// The chamfer angle (radians).
    double GetDistance2() const { return m_dChamferAngle; }
    int GetChamferType() const { return m_iChamferType; }
    const FRPosition& GetSupportPoint() const { return m_SupportPoint; }
    int GetSpareValue() const { return m_nSpare; }

    /// Takes over the other chamfer's edge points, appended to its own, and marks this chamfer
    /// combined; the other keeps no points. 1; 0 for the chamfer itself.
    int TakeChainsFrom(CIfrCflChamferFeature& other);
    /// 1 once another chamfer's chains were combined into this one.
    int m_bCombined = 0;
    /// A chamfer with copies of the points and every value; 1.
    int Clone(CIfrFeature*& clone) override;
    /// Picks the edges at their points, takes the host flip from the first edge picked and asks
    /// the host for the chamfer; 0 when the host refuses it or the feature-count check fails.
    int CreateInModeller() override;
    /// The host flip for the edge: 0 for a 45 degree chamfer on a square edge, else 1 when the
    /// face nearer the support point is the one the host measures a flipped chamfer on. Sets
    /// the chamfer type; 1.
    int ComputeFlipFromEdge(IEdge* edge);

private:
    void DeletePoints();

    double m_dDistance = 0.0;
    double m_dChamferAngle = 0.0;
    int m_iChamferType = 0;
    FRPosition m_SupportPoint;
    /// The first chain edge as recognised; not counted, and not used at creation.
    IEdge* m_pFirstEdge = nullptr;
    int m_nSpare = 0;
    AFR_Lin_List m_EdgePoints;
};
