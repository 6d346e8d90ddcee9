// The surface descriptions: type codes, axes and data getters.
#include "modeler/SimGeomSurface.h"

// Each constructor copies fitted values into members, and the data getter of the same class copies
// them out again through reference parameters. A caller that holds a base pointer asks GetType or
// IsType first, casts to the matching subclass and then calls its data getter, since those getters
// are not virtual. The subclass getters return true whatever the members hold, so the result says
// nothing about the quality of the values. The values are not checked here either: an object made
// by a default constructor hands out its initial members in the same way.
int CSimGeomSurface::GetType() const { return 0; }

// Goes through the virtual GetType, so a subclass gets the right answer without overriding this.
// The match is exact, with no notion of a base type: IsType(0) is false on a plane.
bool CSimGeomSurface::IsType(int code) const { return code == GetType(); }

// Subclasses without an override land here, so the caller's direction and point keep their earlier
// values and must not be read after false.
bool CSimGeomSurface::GetAxis(FRUnitVector&, FRPosition&) const { return false; }

// Being virtual, it lets a delete through a CSimGeomSurface pointer run the subclass destructor as
// well.
CSimGeomSurface::~CSimGeomSurface() = default;

// ---- plane ----

CSimGeomPlanarSurface::CSimGeomPlanarSurface(const FRPosition& point, const FRUnitVector& normal)
    : m_point(point), m_normal(normal) {}

int CSimGeomPlanarSurface::GetType() const { return 1; }

bool CSimGeomPlanarSurface::GetPlaneData(FRPosition& point, FRUnitVector& normal) const {
    point = m_point;
    normal = m_normal;
    return true;
}

// ---- cylinder ----

CSimGeomCylindricalSurface::CSimGeomCylindricalSurface(const FRPosition& axisPoint, const FRVector& radiusVector,
                                                       const FRUnitVector& axisDirection, unsigned char outward)
    : m_axisPoint(axisPoint), m_radiusVector(radiusVector), m_axisDirection(axisDirection), m_bOutward(outward) {}

int CSimGeomCylindricalSurface::GetType() const { return 2; }

// The direction comes first and the point second, the reverse of GetCylinderData.
bool CSimGeomCylindricalSurface::GetAxis(FRUnitVector& direction, FRPosition& point) const {
    direction = m_axisDirection;
    point = m_axisPoint;
    return true;
}

// There is no separate radius: it is the length of radiusVector, so a vector (0, 3, 0) means a
// radius of 3.
bool CSimGeomCylindricalSurface::GetCylinderData(FRPosition& axisPoint, FRVector& radiusVector,
                                                 FRUnitVector& axisDirection, unsigned char& outward) const {
    axisPoint = m_axisPoint;
    radiusVector = m_radiusVector;
    axisDirection = m_axisDirection;
    outward = m_bOutward;
    return true;
}

// ---- cone ----

CSimGeomConicalSurface::CSimGeomConicalSurface(const FRPosition& axisPoint, const FRVector& radiusVector,
                                               const FRUnitVector& axisDirection, double firstAngle, double secondAngle,
                                               unsigned char outward)
    : m_axisPoint(axisPoint),
      m_radiusVector(radiusVector),
      m_axisDirection(axisDirection),
      m_dFirstAngle(firstAngle),
      m_dSecondAngle(secondAngle),
      m_bOutward(outward) {}

int CSimGeomConicalSurface::GetType() const { return 3; }

bool CSimGeomConicalSurface::GetAxis(FRUnitVector& direction, FRPosition& point) const {
    direction = m_axisDirection;
    point = m_axisPoint;
    return true;
}

// The two angle values pass through unconverted. They are a sine and a cosine, not radians: a
// half-angle of 30 degrees is held as 0.5 and about 0.866, up to sign.
bool CSimGeomConicalSurface::GetConeData(FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection,
                                         double& firstAngle, double& secondAngle, unsigned char& outward) const {
    axisPoint = m_axisPoint;
    radiusVector = m_radiusVector;
    axisDirection = m_axisDirection;
    firstAngle = m_dFirstAngle;
    secondAngle = m_dSecondAngle;
    outward = m_bOutward;
    return true;
}

// ---- torus ----

CSimGeomToroidalSurface::CSimGeomToroidalSurface(const FRPosition& centre, const FRUnitVector& axisDirection,
                                                 double majorRadius, double minorRadius, unsigned char outward)
    : m_centre(centre),
      m_axisDirection(axisDirection),
      m_dMajorRadius(majorRadius),
      m_dMinorRadius(minorRadius),
      m_bOutward(outward) {}

// GetSurfaceAxis compares this number with 4 under its own case 5, so the two must change
// together.
int CSimGeomToroidalSurface::GetType() const { return 4; }

// The centre lies on the axis and serves as the axis point.
bool CSimGeomToroidalSurface::GetAxis(FRUnitVector& direction, FRPosition& point) const {
    direction = m_axisDirection;
    point = m_centre;
    return true;
}

bool CSimGeomToroidalSurface::GetTorusData(FRPosition& centre, FRUnitVector& axisDirection, double& majorRadius,
                                           double& minorRadius, unsigned char& outward) const {
    centre = m_centre;
    axisDirection = m_axisDirection;
    majorRadius = m_dMajorRadius;
    minorRadius = m_dMinorRadius;
    outward = m_bOutward;
    return true;
}

// ---- sphere ----

CSimGeomSphericalSurface::CSimGeomSphericalSurface(const FRPosition& centre, double radius, unsigned char outward)
    : m_centre(centre), m_dRadius(radius), m_bOutward(outward) {}

// GetSurfaceAxis expects this 5 under its case 4.
int CSimGeomSphericalSurface::GetType() const { return 5; }

bool CSimGeomSphericalSurface::GetSphereData(FRPosition& centre, double& radius, unsigned char& outward) const {
    centre = m_centre;
    radius = m_dRadius;
    outward = m_bOutward;
    return true;
}

// ---- extrusion ----

CSimGeomExtrudeSurface::CSimGeomExtrudeSurface(const FRUnitVector& direction, double rulingAngle)
    : m_direction(direction), m_dRulingAngle(rulingAngle) {}

int CSimGeomExtrudeSurface::GetType() const { return 6; }

bool CSimGeomExtrudeSurface::GetExtrudeData(FRUnitVector& direction, double& rulingAngle) const {
    direction = m_direction;
    rulingAngle = m_dRulingAngle;
    return true;
}

// ---- revolution ----

CSimGeomRevolvedSurface::CSimGeomRevolvedSurface(const FRUnitVector& axisDirection, const FRPosition& axisPoint)
    : m_axisDirection(axisDirection), m_axisPoint(axisPoint) {}

int CSimGeomRevolvedSurface::GetType() const { return 7; }

// The inherited GetAxis returns false for this class, so code that handles axes through the base
// class has to treat a revolution separately.
bool CSimGeomRevolvedSurface::GetRevolvedData(FRUnitVector& axisDirection, FRPosition& axisPoint) const {
    axisDirection = m_axisDirection;
    axisPoint = m_axisPoint;
    return true;
}
