// Solids for the classification and attribute tests, built with OpenCASCADE (sizes in metres),
// and a host with one of them open as a part whose body the modeler layer wraps.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/host/HostController.h"
#include "platform/kernel/Shape.h"
#include "platform/modeler/ZRVFRMIL.h"

#include <gtest/gtest.h>

#include <functional>

namespace classifytest {

kernel::Shape Box(double dx, double dy, double dz);
/// The box with its faces turned into B-spline surfaces: planes the host does not call planes.
kernel::Shape SplineBox(double dx, double dy, double dz);
/// Standing on the origin along axis.
kernel::Shape Cylinder(double radius, double height, const FRUnitVector& axis = FRZAxis);
/// The cylinder mirrored in the plane x = 0: the lateral surface's own normals point to the axis.
kernel::Shape MirroredCylinder(double radius, double height);
kernel::Shape Cone(double bottomRadius, double topRadius, double height);
kernel::Shape Sphere(double radius);
kernel::Shape Torus(double majorRadius, double minorRadius);
/// The torus mirrored in the plane x = 0: its surface's own normals point to the spine circle.
kernel::Shape MirroredTorus(double majorRadius, double minorRadius);
/// An ellipse (semi-axes major along x, minor along y, in the plane square to normal through
/// the origin) swept length along normal.
kernel::Shape EllipticCylinder(double major, double minor, double length, const FRUnitVector& normal = FRZAxis);
/// Half an ellipse (y ≥ 0) closed by its major axis, swept height along z.
kernel::Shape HalfEllipticPrism(double major, double minor, double height);
/// A chord of chordLength along x closed by a circular arc of arcRadius bulging to +y, swept
/// height along z.
kernel::Shape ArcSegmentPrism(double chordLength, double arcRadius, double height);
/// The parabola y² = 4·focal·x for |y| ≤ halfWidth closed by its chord, swept height along z.
kernel::Shape ParabolicSegmentPrism(double focal, double halfWidth, double height);
/// Half an ellipse in the x-z plane turned about z: an ellipsoid of revolution.
kernel::Shape Spheroid(double polarRadius, double equatorialRadius);

/// A host with a part opened from a solid, and the part's body.
class PartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Opens the solid as the part (failing the test when the host refuses it).
    void Open(const kernel::Shape& solid);

    MOD_FACE FaceWhere(const std::function<bool(const MOD_FACE&)>& test) const;
    MOD_EDGE EdgeWhere(const std::function<bool(const MOD_EDGE&)>& test) const;
    /// The first face of a surface kind of the layer (mil_surf_type).
    MOD_FACE FaceOfKind(mil_surf_type kind) const;
    /// The first edge of a curve kind of the layer (mil_curve_type).
    MOD_EDGE EdgeOfKind(int kind) const;

    hoststandin::HostController host;
    MOD_BODY body;
};

}  // namespace classifytest
