// The face classifier, the plane, cylinder and sphere fits and the axis query.
#include "modeler/SurfaceClassification.h"

#include "geometry/FRConstants.h"
#include "modeler/ConeTorusFit.h"
#include "modeler/ExtrusionRevolutionFit.h"
#include "modeler/SimGeomNumerics.h"
#include "modeler/SimGeomSurface.h"
#include "modeler/SimGeomTolerance.h"
#include "modeler/detail/SurfaceSampling.h"
#include "platform/host/ISurface.h"

#include <cmath>
#include <new>

using simgeom::detail::Evaluate;
using simgeom::detail::FaceSurface;
using simgeom::detail::VisitCheckGrid;

namespace {

// The cylinder and sphere fits fail above this radius, and the classifier then goes on to the next
// fit.
constexpr double kLargestRadius = 1e6;

// The non-throwing new leaves surface null when memory runs out, and the classifier still returns
// its code. A caller must therefore test the pointer as well as the code.
template <class Description, class... Values>
void Create(unsigned char create, CSimGeomSurface*& surface, const Values&... values) {
    if (create == 1) surface = new (std::nothrow) Description(values...);
}

// The host's own answer for a plane: 1 exactly, with its point and normal read only when asked.
bool HostSaysPlane(const MOD_FACE& face, unsigned char create, CSimGeomSurface*& surface) {
    const MOD_SURFACE geometry = face.geometry();
    ISurface* host = geometry.data();
    SHORT answer = 0;
    // The answer is looked at only after the call has succeeded. Any value other than 1 leaves the
    // face to the sampled fits.
    if (host == nullptr || FAILED(host->IsPlane(&answer)) || answer != 1) return false;
    // Without a description to build, the host's yes is enough and the parameters are not read.
    if (create != 1) return true;
    double values[6] = {};
    // A plane whose values the host does not give is left to the plane fit.
    if (FAILED(host->GetPlaneParameters(values))) return false;
    // The first three values are the point and the next three the normal.
    Create<CSimGeomPlanarSurface>(create, surface, FRPosition(values), FRUnitVector(values + 3));
    return true;
}

}  // namespace

// The local results are shared between the fits to save repeating them, so each branch may read
// them only after its own fit has returned true.
int RecognizeFaceGeometry(const MOD_FACE& face, unsigned char create, CSimGeomSurface*& surface) {
    surface = nullptr;
    if (face.isNULL()) return 0;
    if (HostSaysPlane(face, create, surface)) return 1;

    FRPosition point;
    FRUnitVector normal;
    if (FitPlaneToFace(face, point, normal)) {
        Create<CSimGeomPlanarSurface>(create, surface, point, normal);
        return 1;
    }
    FRVector radiusVector;
    FRUnitVector axis;
    unsigned char outward = 0;
    if (FitCylinderToFace(face, point, radiusVector, axis, outward)) {
        Create<CSimGeomCylindricalSurface>(create, surface, point, radiusVector, axis, outward);
        return 2;
    }
    double first = 0.0;
    double second = 0.0;
    if (FitConeToFace(face, point, radiusVector, axis, first, second, outward)) {
        Create<CSimGeomConicalSurface>(create, surface, point, radiusVector, axis, first, second, outward);
        return 3;
    }
    double radius = 0.0;
    if (FitSphereToFace(face, point, radius, outward)) {
        Create<CSimGeomSphericalSurface>(create, surface, point, radius, outward);
        // GetSurfaceAxis takes this code, not the 5 that the new description reports from GetType.
        return 4;
    }
    double minorRadius = 0.0;
    if (FitTorusToFace(face, point, axis, radius, minorRadius, outward)) {
        Create<CSimGeomToroidalSurface>(create, surface, point, axis, radius, minorRadius, outward);
        return 5;
    }
    double rulingAngle = 0.0;
    bool extrusion = false;
    // An exception from the extrusion fit ends the classification with 0; the revolution fit is
    // then not tried.
    try {
        extrusion = FitExtrusionToFace(face, axis, rulingAngle);
    } catch (...) {
        return 0;
    }
    if (extrusion) {
        Create<CSimGeomExtrudeSurface>(create, surface, axis, rulingAngle);
        return 6;
    }
    if (FindRevolutionAxis(face, SimGeomGridU, SimGeomGridV, axis, point)) {
        Create<CSimGeomRevolvedSurface>(create, surface, axis, point);
        return 7;
    }
    return 0;
}

// The sampled points only decide whether the face is flat. The plane fitted through them is
// dropped, and the outputs come from the surface itself.
bool FitPlaneToFace(const MOD_FACE& face, FRPosition& point, FRUnitVector& normal) {
    MOD_SURFACE surface;
    FRParBox box;
    if (!FaceSurface(face, surface, box)) return false;
    // Room for exactly the 10 × 10 check grid. The callback does not check count, so a larger grid
    // needs a larger array.
    FRPosition grid[100];
    int count = 0;
    const bool sampled = VisitCheckGrid(surface, box, [&](int, int, const FRPosition& p, const FRUnitVector&) {
        grid[count++] = p;
        return true;
    });
    FRPosition planePoint;
    FRUnitVector planeNormal;
    if (!sampled || !FitPlaneThroughPoints(grid, count, planePoint, planeNormal)) return false;
    const FRParPosition low = box.low();
    const FRParPosition high = box.high();
    // Evaluates at the middle of the box, for example u = 2 for a range from 0 to 4. A failed
    // evaluation makes the whole fit fail.
    return Evaluate(surface, (low.u + high.u) / 2.0, (low.v + high.v) / 2.0, point, normal);
}

// Builds a candidate axis from two samples and their normals, then tests it against the check
// grid. The outputs are written only after every test has passed, so a failed fit leaves the
// caller's values alone.
bool FitCylinderToFace(const MOD_FACE& face, FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection,
                       unsigned char& outward) {
    MOD_SURFACE surface;
    FRParBox box;
    if (!FaceSurface(face, surface, box)) return false;
    const FRParPosition low = box.low();
    const FRParPosition high = box.high();
    // On a box from 0 to 1 the samples fall at 0.2 and, a third of the remaining way on, at about
    // 0.467 in both u and v.
    const FRParPosition q1 = low + (high - low) / 5.0;
    const FRParPosition q2 = q1 + (high - q1) / 3.0;
    FRPosition p1, p2;
    FRUnitVector n1, n2;
    if (!Evaluate(surface, q1, p1, n1) || !Evaluate(surface, q2, p2, n2)) return false;

    // Normals of a cylinder are square to its axis, so their cross product runs along the axis.
    // Its length is the sine of the angle between them; nearly parallel normals give no direction
    // and would make the division by e % e below meaningless.
    const FRVector e = n1 * n2;
    if (e.len() < FR_RESNOR) return false;
    // The signed distance from p1 along n1 to the axis. For p1 = (2, 0, 0) and p2 = (0, 2, 0) with
    // normals (1, 0, 0) and (0, 1, 0), e is (0, 0, 1), s is -2 and c is the origin.
    const double s = (-((p1 - p2) * n2) % e) / (e % e);
    const FRPosition c = p1 + s * n1;
    const FRUnitVector axis = normalise(e);
    const FRVector radial = p1 - c;
    const double r = radial.len();
    if (r > kLargestRadius) return false;
    const auto onCylinder = [&](const FRPosition& p) {
        // The allowance grows with the radius: 0.05 for a radius of 50.
        return std::fabs(PointLineDistance(p, c, axis) - r) <= 0.001 * r;
    };
    if (!onCylinder(p1) || !onCylinder(p2)) return false;
    if (!VisitCheckGrid(surface, box,
                        [&](int, int, const FRPosition& p, const FRUnitVector&) { return onCylinder(p); }))
        return false;
    axisPoint = c;
    radiusVector = radial;
    axisDirection = axis;
    // c is p1 + s · n1, so a negative s means that the normal points away from the axis.
    outward = s < 0.0 ? 1 : 0;
    return true;
}

// Takes the meeting point of two surface normals as the centre and tests the check grid against
// it. As in the cylinder fit, a failure leaves the outputs alone.
bool FitSphereToFace(const MOD_FACE& face, FRPosition& centre, double& radius, unsigned char& outward) {
    MOD_SURFACE surface;
    FRParBox box;
    if (!FaceSurface(face, surface, box)) return false;
    const FRParPosition low = box.low();
    const FRParPosition high = box.high();
    // On a box from 0 to 1 the samples fall at about 0.143 and 0.638 in both parameters.
    const FRParPosition q0 = low + (high - low) / 7.0;
    const FRParPosition q1 = q0 + (high - q0) / std::sqrt(3.0);
    FRPosition p0, p1;
    FRUnitVector n0, n1;
    if (!Evaluate(surface, q0, p0, n0) || !Evaluate(surface, q1, p1, n1)) return false;

    // Parallel normals have no single meeting point.
    if ((n0 * n1).len() < FR_RESNOR) return false;
    // The two normal lines must lie in one plane.
    if (std::fabs((normalise(p0 - p1) * n0) % n1) > SimGeomAngularTolerance) return false;
    FRPosition c;
    if (!IntersectLines(p0, p1, n0, n1, c)) return false;
    // Both samples must be equally far from the centre. This test is absolute, unlike the relative
    // one on the grid.
    if (std::fabs(c.distance(p0) - c.distance(p1)) > SimGeomDistanceTolerance) return false;
    const double r = c.distance(p1);
    if (r > kLargestRadius) return false;
    if (!VisitCheckGrid(surface, box, [&](int, int, const FRPosition& p, const FRUnitVector&) {
            return std::fabs(p.distance(c) - r) <= 0.001 * r;
        }))
        return false;
    centre = c;
    radius = r;
    outward = ((p0 - c) % n0) > 0.0 ? 1 : 0;
    return true;
}

// The code chooses the case, and both the object's own type number and the cast must agree before
// its getter runs. Values the caller did not ask for go into locals.
bool GetSurfaceAxis(const CSimGeomSurface* surface, int code, FRUnitVector& direction, FRPosition& point) {
    if (surface == nullptr) return false;
    FRVector radiusVector;
    unsigned char outward = 0;
    double first = 0.0;
    double second = 0.0;
    switch (code) {
        case 2: {
            const auto* cylinder = dynamic_cast<const CSimGeomCylindricalSurface*>(surface);
            return surface->GetType() == 2 && cylinder != nullptr &&
                   cylinder->GetCylinderData(point, radiusVector, direction, outward);
        }
        case 3: {
            const auto* cone = dynamic_cast<const CSimGeomConicalSurface*>(surface);
            return surface->GetType() == 3 && cone != nullptr &&
                   cone->GetConeData(point, radiusVector, direction, first, second, outward);
        }
        case 4: {
            const auto* sphere = dynamic_cast<const CSimGeomSphericalSurface*>(surface);
            double radius = 0.0;
            return surface->GetType() == 5 && sphere != nullptr && sphere->GetSphereData(point, radius, outward);
        }
        // Here first and second merely receive the two radii.
        case 5: {
            const auto* torus = dynamic_cast<const CSimGeomToroidalSurface*>(surface);
            return surface->GetType() == 4 && torus != nullptr &&
                   torus->GetTorusData(point, direction, first, second, outward);
        }
        case 7: {
            const auto* revolved = dynamic_cast<const CSimGeomRevolvedSurface*>(surface);
            return surface->GetType() == 7 && revolved != nullptr && revolved->GetRevolvedData(direction, point);
        }
        // Planes (1) and extrusions (6) end here.
        default:
            return false;
    }
}

// Unlike RecognizeFaceGeometry, this does not clear surface first, so after a 0 the pointer still
// holds what the caller put there.
int RecognizeRevolvedFaceGeometry(const MOD_FACE& face, unsigned char create, CSimGeomSurface*& surface) {
    FRUnitVector axis;
    FRPosition point;
    if (!FindRevolutionAxis(face, 10, 10, axis, point)) return 0;
    if (create == 1) surface = new (std::nothrow) CSimGeomRevolvedSurface(axis, point);
    return 7;
}
