// CLinearPatternFeature: instances at a spacing along one direction.
#pragma once

#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/patterns/CPatternFeature.h"

class KORVAXFUNC_API CLinearPatternFeature : public CPatternFeature {
public:
    /// count instances (skipped ones included) spacing apart along direction; type code 17.
    CLinearPatternFeature(const CObList& seeds, const FRUnitVector& direction, int count, double spacing);
    ~CLinearPatternFeature() override;

    /// Direction along a straight body edge (else a reference axis through the body's centroid),
    /// seeds with mark 4, the host's linear pattern and the rewrite of its skipped instances.
    /// On failure 0, with what it made in the host taken out again.
    int CreateInModeller() override;

    int GetCount() const { return m_nCount; }
    double GetSpacing() const { return m_dSpacing; }
    const FRUnitVector& GetDirection() const { return m_Direction; }

private:
    int m_nCount = 0;
    double m_dSpacing = 0.0;
    FRUnitVector m_Direction;
    MOD_EDGE m_DirectionEdge;
    unsigned char m_bEdgeFound = 0;
};
