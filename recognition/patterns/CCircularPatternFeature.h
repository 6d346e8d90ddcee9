// CCircularPatternFeature: instances at an angular spacing about an axis.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "recognition/patterns/CPatternFeature.h"

class KORVAXFUNC_API CCircularPatternFeature : public CPatternFeature {
public:
    /// count instances (skipped ones included) angularSpacing radians apart, turning by the
    /// right-hand rule about axis through centre; type code 18.
    CCircularPatternFeature(const CObList& seeds, const FRUnitVector& axis, int count, double angularSpacing,
                            const FRPosition& centre, double radius);
    ~CCircularPatternFeature() override;

    /// A reference axis of its own, the seeds with mark 4, the host's circular pattern and the
    /// rewrite of its skipped instances. On failure 0, with what it made in the host taken out.
    int CreateInModeller() override;

    int GetCount() const { return m_nCount; }
    double GetAngularSpacing() const { return m_dAngularSpacing; }
    const FRUnitVector& GetAxis() const { return m_Axis; }
    const FRPosition& GetCentre() const { return m_Centre; }
    double GetRadius() const { return m_dRadius; }

private:
    int m_nCount = 0;
    double m_dAngularSpacing = 0.0;
    FRUnitVector m_Axis;
    FRPosition m_Centre;
    double m_dRadius = 0.0;
    CString m_AxisName;
};
