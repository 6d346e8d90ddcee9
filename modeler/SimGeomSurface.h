// CSimGeomSurface and its seven subclasses: the analytic description of a face (plane,
// cylinder, cone, torus, sphere, extrusion, surface of revolution) that the face classifier
// hands out. Plain value holders. Their type codes give 4 for a torus and 5 for a sphere;
// the face classifier's own codes give those two the other way round.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"

/// The root of the surface descriptions; type code 0. Objects are owned by whoever asked the
/// classifier for them and are deleted through this class.
class CSimGeomSurface {
public:
    CSimGeomSurface() = default;

    /// The type code: 0 here, 1 plane, 2 cylinder, 3 cone, 4 torus, 5 sphere, 6 extrusion,
    /// 7 revolution.
    virtual int GetType() const;
    /// True when code is this class's own type code.
    virtual bool IsType(int code) const;
    /// The axis direction and a point on the axis; false, writing nothing, for a surface
    /// without an axis of its own (plane, sphere, extrusion, revolution).
    virtual bool GetAxis(FRUnitVector& direction, FRPosition& point) const;
    // Declared last so that the three operations above keep their slots.
    virtual ~CSimGeomSurface();
};

class CSimGeomPlanarSurface : public CSimGeomSurface {
public:
    CSimGeomPlanarSurface() = default;
    CSimGeomPlanarSurface(const FRPosition& point, const FRUnitVector& normal);

    int GetType() const override;
    bool GetPlaneData(FRPosition& point, FRUnitVector& normal) const;

private:
    FRPosition m_point;
    FRUnitVector m_normal;
};

/// The outward flag of the axial surfaces is 1 when the modeler's surface normal at the fit's
/// first sample points away from the axis (from the centre, from the spine circle).
class CSimGeomCylindricalSurface : public CSimGeomSurface {
public:
    CSimGeomCylindricalSurface() = default;
    /// radiusVector runs from axisPoint to the fit's first sample, square to the axis.
    CSimGeomCylindricalSurface(const FRPosition& axisPoint, const FRVector& radiusVector,
                               const FRUnitVector& axisDirection, unsigned char outward);

    int GetType() const override;
    bool GetAxis(FRUnitVector& direction, FRPosition& point) const override;
    bool GetCylinderData(FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection,
                         unsigned char& outward) const;

private:
    FRPosition m_axisPoint;
    FRVector m_radiusVector;
    FRUnitVector m_axisDirection;
    unsigned char m_bOutward = 0;
};

class CSimGeomConicalSurface : public CSimGeomSurface {
public:
    CSimGeomConicalSurface() = default;
    /// firstAngle and secondAngle are the signed sine and cosine of the half-angle.
    CSimGeomConicalSurface(const FRPosition& axisPoint, const FRVector& radiusVector, const FRUnitVector& axisDirection,
                           double firstAngle, double secondAngle, unsigned char outward);

    int GetType() const override;
    bool GetAxis(FRUnitVector& direction, FRPosition& point) const override;
    bool GetConeData(FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection, double& firstAngle,
                     double& secondAngle, unsigned char& outward) const;

private:
    FRPosition m_axisPoint;
    FRVector m_radiusVector;
    FRUnitVector m_axisDirection;
    double m_dFirstAngle = 0.0;
    double m_dSecondAngle = 0.0;
    unsigned char m_bOutward = 0;
};

class CSimGeomToroidalSurface : public CSimGeomSurface {
public:
    CSimGeomToroidalSurface() = default;
    CSimGeomToroidalSurface(const FRPosition& centre, const FRUnitVector& axisDirection, double majorRadius,
                            double minorRadius, unsigned char outward);

    int GetType() const override;
    /// The axis direction and the centre.
    bool GetAxis(FRUnitVector& direction, FRPosition& point) const override;
    bool GetTorusData(FRPosition& centre, FRUnitVector& axisDirection, double& majorRadius, double& minorRadius,
                      unsigned char& outward) const;

private:
    FRPosition m_centre;
    FRUnitVector m_axisDirection;
    double m_dMajorRadius = 0.0;
    double m_dMinorRadius = 0.0;
    unsigned char m_bOutward = 0;
};

class CSimGeomSphericalSurface : public CSimGeomSurface {
public:
    CSimGeomSphericalSurface() = default;
    CSimGeomSphericalSurface(const FRPosition& centre, double radius, unsigned char outward);

    int GetType() const override;
    bool GetSphereData(FRPosition& centre, double& radius, unsigned char& outward) const;

private:
    FRPosition m_centre;
    double m_dRadius = 0.0;
    unsigned char m_bOutward = 0;
};

class CSimGeomExtrudeSurface : public CSimGeomSurface {
public:
    CSimGeomExtrudeSurface() = default;
    /// direction is the normal of the planes of the cross-section curves; rulingAngle (radians)
    /// is the angle of the straight rulings to it, 0 for a right extrusion.
    CSimGeomExtrudeSurface(const FRUnitVector& direction, double rulingAngle);

    int GetType() const override;
    bool GetExtrudeData(FRUnitVector& direction, double& rulingAngle) const;

private:
    FRUnitVector m_direction;
    double m_dRulingAngle = 0.0;
};

/// The axis passes through the centre of the first cross-section circle along its normal; it is
/// read with GetRevolvedData, not GetAxis.
class CSimGeomRevolvedSurface : public CSimGeomSurface {
public:
    CSimGeomRevolvedSurface() = default;
    CSimGeomRevolvedSurface(const FRUnitVector& axisDirection, const FRPosition& axisPoint);

    int GetType() const override;
    bool GetRevolvedData(FRUnitVector& axisDirection, FRPosition& axisPoint) const;

private:
    FRUnitVector m_axisDirection;
    FRPosition m_axisPoint;
};
