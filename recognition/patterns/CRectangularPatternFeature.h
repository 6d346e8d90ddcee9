// CRectangularPatternFeature: a grid of instances along two directions.
#pragma once

#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/patterns/CPatternFeature.h"

class KORVAXFUNC_API CRectangularPatternFeature : public CPatternFeature {
public:
    /// count1 instances spacing1 apart along direction1, count2 spacing2 apart along
    /// direction2; type code 17. Instance (i along 1, j along 2) is host instance j·count1 + i.
    CRectangularPatternFeature(const CObList& seeds, int count1, int count2, double spacing1, double spacing2,
                               const FRUnitVector& direction1, const FRUnitVector& direction2);
    ~CRectangularPatternFeature() override;

    /// Each direction along a straight body edge or a reference axis, the seeds with mark 4, the
    /// host's two-direction pattern and the rewrite of its skipped instances. On failure 0, with
    /// what it made in the host taken out again.
    int CreateInModeller() override;

    int GetCount(int direction) const { return direction == 0 ? m_nCount1 : m_nCount2; }
    double GetSpacing(int direction) const { return direction == 0 ? m_dSpacing1 : m_dSpacing2; }
    const FRUnitVector& GetDirection(int direction) const { return direction == 0 ? m_Direction1 : m_Direction2; }

private:
    int SelectDirections();

    int m_nCount1 = 0, m_nCount2 = 0;
    double m_dSpacing1 = 0.0, m_dSpacing2 = 0.0;
    FRUnitVector m_Direction1, m_Direction2;
    CString m_Axes[2];
    MOD_EDGE m_DirectionEdges[2];
    int m_bEdgeFound[2] = {0, 0};
    int m_bReverse[2] = {1, 1};
};
