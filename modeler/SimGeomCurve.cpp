// The curve descriptions: type codes, axes and data getters.
#include "modeler/SimGeomCurve.h"

// Answers type, axis and data queries on analytic curve descriptions. The base class supplies the
// defaults, code 0 and no axis; every subclass replaces the code, and all but the line replace the
// axis query. The data getters are not virtual and exist only on their own subclass, so a caller
// holding a base pointer first establishes the type and then casts. They copy out what the
// constructor was given, unchecked, so agreement between points, normal and sizes rests with the
// code that builds the object.
int CSimGeomCurve::GetType() const { return 0; }

// Goes through the virtual GetType, so subclasses need not override it. The match is exact and
// ignores inheritance: a circle answers true to 2 but false to 0.
bool CSimGeomCurve::IsType(int code) const { return code == GetType(); }

// Lines also end up here, as their class has no override; a line's direction comes from
// GetLineData instead.
bool CSimGeomCurve::GetAxis(FRUnitVector&, FRPosition&) const { return false; }

CSimGeomCurve::~CSimGeomCurve() = default;

// ---- line ----

CSimGeomLinearCurve::CSimGeomLinearCurve(const FRPosition& point, const FRUnitVector& direction,
                                         const FRPosition& startPoint, const FRPosition& endPoint,
                                         const FRPosition& midPoint)
    : m_point(point), m_direction(direction), m_startPoint(startPoint), m_endPoint(endPoint), m_midPoint(midPoint) {}

int CSimGeomLinearCurve::GetType() const { return 1; }

// The true result is unconditional and does not show that the values were ever set: a
// default-constructed line returns it too.
bool CSimGeomLinearCurve::GetLineData(FRPosition& point, FRUnitVector& direction, FRPosition& startPoint,
                                      FRPosition& endPoint, FRPosition& midPoint) const {
    point = m_point;
    direction = m_direction;
    startPoint = m_startPoint;
    endPoint = m_endPoint;
    midPoint = m_midPoint;
    return true;
}

// ---- circle ----

CSimGeomCircularCurve::CSimGeomCircularCurve(const FRPosition& centre, const FRVector& radiusVector,
                                             const FRUnitVector& normal, const FRPosition& startPoint,
                                             const FRPosition& endPoint, const FRPosition& midPoint)
    : m_centre(centre),
      m_radiusVector(radiusVector),
      m_normal(normal),
      m_startPoint(startPoint),
      m_endPoint(endPoint),
      m_midPoint(midPoint) {}

int CSimGeomCircularCurve::GetType() const { return 2; }

// The axis is the line through the centre at right angles to the circle's plane. The direction
// comes first here, whereas GetCircleData hands out the centre first.
bool CSimGeomCircularCurve::GetAxis(FRUnitVector& direction, FRPosition& point) const {
    direction = m_normal;
    point = m_centre;
    return true;
}

bool CSimGeomCircularCurve::GetCircleData(FRPosition& centre, FRVector& radiusVector, FRUnitVector& normal,
                                          FRPosition& startPoint, FRPosition& endPoint, FRPosition& midPoint) const {
    centre = m_centre;
    // The radius is not stored separately; the caller takes this vector's length, so (3,4,0) means
    // radius 5.
    radiusVector = m_radiusVector;
    normal = m_normal;
    startPoint = m_startPoint;
    endPoint = m_endPoint;
    midPoint = m_midPoint;
    return true;
}

// ---- ellipse ----

CSimGeomEllipticalCurve::CSimGeomEllipticalCurve(const FRPosition& centre, const FRVector& axisVector,
                                                 const FRUnitVector& normal, double ratio, const FRPosition& startPoint,
                                                 const FRPosition& endPoint, const FRPosition& midPoint)
    : m_centre(centre),
      m_axisVector(axisVector),
      m_normal(normal),
      m_dRatio(ratio),
      m_startPoint(startPoint),
      m_endPoint(endPoint),
      m_midPoint(midPoint) {}

int CSimGeomEllipticalCurve::GetType() const { return 3; }

bool CSimGeomEllipticalCurve::GetAxis(FRUnitVector& direction, FRPosition& point) const {
    direction = m_normal;
    point = m_centre;
    return true;
}

bool CSimGeomEllipticalCurve::GetEllipseData(FRPosition& centre, FRVector& axisVector, FRUnitVector& normal,
                                             double& ratio, FRPosition& startPoint, FRPosition& endPoint,
                                             FRPosition& midPoint) const {
    centre = m_centre;
    axisVector = m_axisVector;
    normal = m_normal;
    // The ratio has meaning only together with axisVector: a vector of length 10 with ratio 0.5
    // and one of length 5 with ratio 2 both describe semi-axes 10 and 5. It is 0 in a
    // default-constructed ellipse.
    ratio = m_dRatio;
    startPoint = m_startPoint;
    endPoint = m_endPoint;
    midPoint = m_midPoint;
    return true;
}

// ---- parabola ----

CSimGeomParabolicCurve::CSimGeomParabolicCurve(const FRPosition& focus, const FRPosition& apex,
                                               const FRUnitVector& normal, const FRPosition& startPoint,
                                               const FRPosition& endPoint)
    : m_focus(focus), m_apex(apex), m_normal(normal), m_startPoint(startPoint), m_endPoint(endPoint) {}

int CSimGeomParabolicCurve::GetType() const { return 4; }

// This axis is perpendicular to the curve's plane, as for the circle and ellipse; it is not the
// parabola's axis of symmetry, which runs through the apex and the focus.
bool CSimGeomParabolicCurve::GetAxis(FRUnitVector& direction, FRPosition& point) const {
    direction = m_normal;
    point = m_focus;
    return true;
}

// The distance from apex to focus is the focal length, so shape and opening direction both follow
// from these two points. Unlike the other curves, a parabola carries no middle point.
bool CSimGeomParabolicCurve::GetParabolaData(FRPosition& focus, FRPosition& apex, FRUnitVector& normal,
                                             FRPosition& startPoint, FRPosition& endPoint) const {
    focus = m_focus;
    apex = m_apex;
    normal = m_normal;
    startPoint = m_startPoint;
    endPoint = m_endPoint;
    return true;
}
