// CSimGeomCurve and its four subclasses: the analytic description of an edge (line, circle,
// ellipse, parabola) that the curve classifier hands out. Plain value holders.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"

/// The root of the curve descriptions; type code 0. Objects are owned by whoever asked the
/// classifier for them and are deleted through this class.
class CSimGeomCurve {
public:
    CSimGeomCurve() = default;

    /// The type code: 0 here, 1 line, 2 circle, 3 ellipse, 4 parabola.
    virtual int GetType() const;
    /// True when code is this class's own type code.
    virtual bool IsType(int code) const;
    /// The axis direction and a point on the axis; false, writing nothing, for a curve
    /// without an axis.
    virtual bool GetAxis(FRUnitVector& direction, FRPosition& point) const;
    // Declared last so that the three operations above keep their slots.
    virtual ~CSimGeomCurve();
};

class CSimGeomLinearCurve : public CSimGeomCurve {
public:
    CSimGeomLinearCurve() = default;
    CSimGeomLinearCurve(const FRPosition& point, const FRUnitVector& direction, const FRPosition& startPoint,
                        const FRPosition& endPoint, const FRPosition& midPoint);

    int GetType() const override;
    bool GetLineData(FRPosition& point, FRUnitVector& direction, FRPosition& startPoint, FRPosition& endPoint,
                     FRPosition& midPoint) const;

private:
    FRPosition m_point;
    FRUnitVector m_direction;
    FRPosition m_startPoint;
    FRPosition m_endPoint;
    FRPosition m_midPoint;
};

class CSimGeomCircularCurve : public CSimGeomCurve {
public:
    CSimGeomCircularCurve() = default;
    /// radiusVector runs from the centre to the first sample; its length is the radius.
    CSimGeomCircularCurve(const FRPosition& centre, const FRVector& radiusVector, const FRUnitVector& normal,
                          const FRPosition& startPoint, const FRPosition& endPoint, const FRPosition& midPoint);

    int GetType() const override;
    /// The normal and the centre.
    bool GetAxis(FRUnitVector& direction, FRPosition& point) const override;
    bool GetCircleData(FRPosition& centre, FRVector& radiusVector, FRUnitVector& normal, FRPosition& startPoint,
                       FRPosition& endPoint, FRPosition& midPoint) const;

private:
    FRPosition m_centre;
    FRVector m_radiusVector;
    FRUnitVector m_normal;
    FRPosition m_startPoint;
    FRPosition m_endPoint;
    FRPosition m_midPoint;
};

class CSimGeomEllipticalCurve : public CSimGeomCurve {
public:
    CSimGeomEllipticalCurve() = default;
    /// axisVector runs along one principal axis with the length of that semi-axis; ratio is the
    /// other semi-axis over this one (above 1 when the stored axis is the minor one).
    CSimGeomEllipticalCurve(const FRPosition& centre, const FRVector& axisVector, const FRUnitVector& normal,
                            double ratio, const FRPosition& startPoint, const FRPosition& endPoint,
                            const FRPosition& midPoint);

    int GetType() const override;
    /// The normal and the centre.
    bool GetAxis(FRUnitVector& direction, FRPosition& point) const override;
    bool GetEllipseData(FRPosition& centre, FRVector& axisVector, FRUnitVector& normal, double& ratio,
                        FRPosition& startPoint, FRPosition& endPoint, FRPosition& midPoint) const;

private:
    FRPosition m_centre;
    FRVector m_axisVector;
    FRUnitVector m_normal;
    double m_dRatio = 0.0;
    FRPosition m_startPoint;
    FRPosition m_endPoint;
    FRPosition m_midPoint;
};

class CSimGeomParabolicCurve : public CSimGeomCurve {
public:
    CSimGeomParabolicCurve() = default;
    CSimGeomParabolicCurve(const FRPosition& focus, const FRPosition& apex, const FRUnitVector& normal,
                           const FRPosition& startPoint, const FRPosition& endPoint);

    int GetType() const override;
    /// The normal of the curve's plane and the focus.
    bool GetAxis(FRUnitVector& direction, FRPosition& point) const override;
    bool GetParabolaData(FRPosition& focus, FRPosition& apex, FRUnitVector& normal, FRPosition& startPoint,
                         FRPosition& endPoint) const;

private:
    FRPosition m_focus;
    FRPosition m_apex;
    FRUnitVector m_normal;
    FRPosition m_startPoint;
    FRPosition m_endPoint;
};
