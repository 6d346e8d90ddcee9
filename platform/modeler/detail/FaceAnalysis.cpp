// Surface analysis of faces: host surface parameters, and a sampling test that finds a plane
// or a cylinder in a surface the host reports without an analytic kind.
#include "platform/modeler/detail/FaceAnalysis.h"

#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/detail/Values.h"

#include <cmath>
#include <vector>

namespace mil::detail {

namespace {

// Finds the kind and defining values of a face's surface. AnalyseFace asks the host first and
// copies the parameters of an analytic surface; for a kind without a case of its own it samples a
// grid of points and normals and tries a plane, then a cylinder. The fits write to the shape only
// when they succeed, so a failed one leaves nothing behind for the next. The native flag tells a
// kind the host named from one that was fitted.
constexpr double kDirectionTolerance = 1e-6;
constexpr int kSamples = 5;

struct Sample {
    FRPosition point;
    FRVector normal;
};

// One failed evaluation discards the whole grid, so the fits get either all 25 samples or are not
// called, and may use samples.front() freely.
std::vector<Sample> SampleFace(IFace2* face) {
    std::vector<Sample> samples;
    double bounds[4] = {};
    if (FAILED(face->GetUVBounds(bounds))) return samples;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            // The samples sit in the middle of their cells: a range of 0 to 1 gives 0.1, 0.3, 0.5,
            // 0.7, 0.9. The borders of the range are never evaluated.
            const double u = bounds[0] + (bounds[1] - bounds[0]) * (i + 0.5) / kSamples;
            const double v = bounds[2] + (bounds[3] - bounds[2]) * (j + 0.5) / kSamples;
            double point[3] = {};
            double normal[3] = {};
            if (FAILED(face->Evaluate(u, v, point, normal))) return {};
            samples.push_back({Position(point), Vector(normal)});
        }
    }
    return samples;
}

bool FitPlane(const std::vector<Sample>& samples, SurfaceShape& shape) {
    const FRVector n0 = samples.front().normal;
    for (const Sample& s : samples) {
        // For unit normals the dot product is the cosine of the angle between them, so this allows
        // about 0.0014 radians.
        if (Dot(s.normal, n0) < 1.0 - kDirectionTolerance) return false;
        // Parallel normals alone do not make a plane; the points must also lie at one height along
        // n0.
        if (std::fabs(Dot(s.point - samples.front().point, n0)) > FR_KERN_RESABS) return false;
    }
    shape.kind = MIL_PLANE;
    shape.point = samples.front().point;
    shape.direction = FRUnitVector(n0.x(), n0.y(), n0.z());
    return true;
}

// Takes the axis from two normals and the centre from two normal lines, then holds every sample
// against the result, so that a surface which matches in only a few points is refused.
bool FitCylinder(const std::vector<Sample>& samples, SurfaceShape& shape) {
    // The axis is square to every normal.
    FRVector axis;
    for (const Sample& s : samples) {
        const FRVector c = Cross(samples.front().normal, s.normal);
        // For unit normals this length is the sine of their angle. Nearly parallel normals would
        // give an axis made mostly of rounding error.
        if (c.len() > 1e-3) {
            axis = c;
            break;
        }
    }
    if (IsNull(axis)) return false;
    const FRUnitVector u(axis.x(), axis.y(), axis.z());
    for (const Sample& s : samples)
        if (std::fabs(Dot(s.normal, u)) > kDirectionTolerance) return false;
    // The centre in the plane square to the axis: where the normal lines of two samples meet.
    const Sample& a = samples.front();
    const Sample* b = nullptr;
    // The loop runs on after a match, so the last sample that qualifies is the one used.
    for (const Sample& s : samples)
        if (Cross(a.normal, s.normal).len() > 1e-3) b = &s;
    if (b == nullptr) return false;
    // a.point + t·a.normal and b.point + s·b.normal, both square to the axis: solve in the plane.
    const FRVector d = b->point - a.point;
    const FRVector cross = Cross(a.normal, b->normal);
    // Crossing t·a.normal - s·b.normal = d with b.normal removes s, and the product with cross
    // drops the part of d along the axis. With a at (1,0), b at (0,1) and normals pointing
    // outward, d is (-1,1), t is -1 and the centre is (0,0).
    const double t = Dot(Cross(d, b->normal), cross) / Dot(cross, cross);
    const FRPosition centre = a.point + a.normal * t;
    // t is negative where the normals point away from the axis and positive where they point
    // towards it, as in a hole.
    const double radius = std::fabs(t);
    for (const Sample& s : samples) {
        const FRVector r = s.point - centre;
        // The centre lies at the height of sample a, so the part of r along the axis is taken out
        // before the length is compared.
        const FRVector radial = r - FRVector(u.x(), u.y(), u.z()) * Dot(r, u);
        if (std::fabs(radial.len() - radius) > FR_KERN_RESABS) return false;
    }
    // value2 keeps its 0, so a fitted cylinder reads as a cone of half-angle zero.
    shape.kind = MIL_CONE_FAMILY;
    shape.point = centre;
    shape.direction = u;
    shape.value1 = radius;
    return true;
}

}  // namespace

mil_surf_type KindOfHostSurface(LONG hostKind) {
    switch (hostKind) {
        case hostapi::kSurfacePlane: return MIL_PLANE;
        case hostapi::kSurfaceCylinder:
        case hostapi::kSurfaceCone: return MIL_CONE_FAMILY;
        case hostapi::kSurfaceSphere: return MIL_SPHERE;
        case hostapi::kSurfaceTorus: return MIL_TORUS;
        default: return MIL_TO_BE_CLASSIFIED;
    }
}

SurfaceShape AnalyseFace(IFace2* face) {
    SurfaceShape shape;
    if (face == nullptr) return shape;
    CComPtr<ISurface> surface;
    if (FAILED(face->GetSurface(&surface)) || !surface) return shape;
    surface->GetKind(&shape.hostKind);
    shape.kind = KindOfHostSurface(shape.hostKind);
    // Eight doubles hold the longest set read below: a point, a direction and two values.
    double values[8] = {};
    switch (shape.hostKind) {
        case hostapi::kSurfacePlane: {
            double normal[3] = {};
            // A failed read leaves the switch for the lines after it, which take back the kind, so
            // no shape claims a kind without its values.
            if (FAILED(surface->GetPlaneParameters(values))) break;
            shape.point = Position(values);
            // The face's own normal, out of the material.
            shape.direction = SUCCEEDED(face->GetNormal(normal)) ? Direction(normal) : Direction(values + 3);
            shape.native = true;
            return shape;
        }
        case hostapi::kSurfaceCylinder:
            if (FAILED(surface->GetCylinderParameters(values))) break;
            shape.point = Position(values);
            shape.direction = Direction(values + 3);
            shape.value1 = values[6];
            shape.native = true;
            return shape;
        case hostapi::kSurfaceCone:
            if (FAILED(surface->GetConeParameters(values))) break;
            shape.point = Position(values);
            shape.direction = Direction(values + 3);
            shape.value1 = values[6];
            shape.value2 = values[7];
            shape.native = true;
            return shape;
        case hostapi::kSurfaceSphere:
            if (FAILED(surface->GetSphereParameters(values))) break;
            shape.point = Position(values);
            shape.value1 = values[3];
            shape.native = true;
            return shape;
        case hostapi::kSurfaceTorus:
            if (FAILED(surface->GetTorusParameters(values))) break;
            shape.point = Position(values);
            shape.direction = Direction(values + 3);
            shape.value1 = values[6];
            shape.value2 = values[7];
            shape.native = true;
            return shape;
        default: {
            const std::vector<Sample> samples = SampleFace(face);
            if (samples.empty()) break;
            if (FitPlane(samples, shape) || FitCylinder(samples, shape)) return shape;
            break;
        }
    }
    shape.kind = MIL_TO_BE_CLASSIFIED;
    shape.native = false;
    // A surface of revolution keeps its axis, by which copies of it are told apart.
    if (shape.hostKind == hostapi::kSurfaceRevolution && SUCCEEDED(surface->GetRevolutionParameters(values))) {
        shape.point = Position(values);
        shape.direction = Direction(values + 3);
    }
    return shape;
}

}  // namespace mil::detail
