// Geometry tests of the form recognisers.
#include "platform/engine/detail/FormGeometry.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

namespace enginestandin::detail {

// Measures how faces, axes and solids lie to one another, with the tolerances set here. The
// direction and axis tests read the surface data already held in the face graph, and a face whose
// surface is not known fails them. The volume and area tests ask the kernel instead and answer
// false when a measurement fails. Nothing is kept between calls.
bool Parallel(const kernel::Vector& a, const kernel::Vector& b) {
    // Opposite directions count as parallel. The cosine changes with the square of a small angle,
    // so 1e-9 lets through about 4.5e-5 radians.
    return std::fabs(std::fabs(kernel::dot(a.normalized(), b.normalized())) - 1.0) < 1e-9;
}

kernel::Point Foot(const kernel::Point& p, const kernel::Axis& axis) {
    const kernel::Vector d = axis.direction.normalized();
    return axis.origin + d * kernel::dot(p - axis.origin, d);
}

bool RunsAlong(const FaceGraph& graph, int face, const kernel::Vector& direction) {
    const FaceNode& node = graph.node(face);
    if (!node.known) return false;
    switch (node.surface.kind) {
        case kernel::SurfaceKind::Plane:
            // Near a right angle the cosine changes in step with the angle, so this bound is far
            // tighter than that of Parallel: about 1e-9 radians.
            return std::fabs(kernel::dot(node.surface.faceNormal, direction.normalized())) < 1e-9;
        case kernel::SurfaceKind::Cylinder:
        case kernel::SurfaceKind::Extrusion:
            return Parallel(node.surface.axis, direction);
        default:
            return false;
    }
}

bool TurnsAbout(const FaceGraph& graph, int face, const kernel::Axis& axis, double tolerance) {
    const FaceNode& node = graph.node(face);
    if (!node.known) return false;
    const kernel::SurfaceInfo& s = node.surface;
    auto onAxis = [&](const kernel::Point& p) { return kernel::distance(Foot(p, axis), p) < tolerance; };
    switch (s.kind) {
        case kernel::SurfaceKind::Plane:
            // Where the plane lies along the axis does not matter, so tolerance plays no part.
            return Parallel(s.faceNormal, axis.direction);
        case kernel::SurfaceKind::Sphere:
            // A sphere turns about any line through its centre, so no direction is compared.
            return onAxis(s.origin);
        case kernel::SurfaceKind::Cylinder:
        case kernel::SurfaceKind::Cone:
        case kernel::SurfaceKind::Torus:
        case kernel::SurfaceKind::Revolution:
            return Parallel(s.axis, axis.direction) && onAxis(s.origin);
        default:
            return false;
    }
}

bool Placed(const kernel::Shape& solid, const kernel::Shape& form, bool inside) {
    auto formVolume = kernel::volume(form);
    auto solidVolume = kernel::volume(solid);
    if (!formVolume || !solidVolume || !(*formVolume > 0.0)) return false;
    // The larger volume sets the slack: a form of 2 in a solid of 1000 may miss by 1e-4. Forms
    // that merely touch the solid share no volume and count as outside.
    const double scale = std::max(*formVolume, *solidVolume);
    auto shared = kernel::common(solid, form);
    const double overlap = shared ? kernel::volume(*shared).valueOr(-1.0) : 0.0;
    if (overlap < 0.0) return false;
    return inside ? std::fabs(overlap - *formVolume) < 1e-7 * scale : overlap < 1e-7 * scale;
}

bool AreaCentre(const kernel::Shape& face, kernel::Point& centre, double& area) {
    try {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face.occ(), props);
        // For surface properties the mass is the area.
        const gp_Pnt c = props.CentreOfMass();
        centre = {c.X(), c.Y(), c.Z()};
        area = props.Mass();
        return area > 0.0;
    } catch (const Standard_Failure&) {
        return false;
    }
}

double ToleranceOf(const kernel::Shape& solid) {
    auto box = kernel::boundingBox(solid);
    // The added 1 keeps the result at 1e-6 or more, even without a box; a diagonal of 0.5 gives
    // 1.5e-6.
    return 1e-6 * (1.0 + (box ? box->diagonal() : 0.0));
}

}  // namespace enginestandin::detail
