// The sketched bend's solid: the sheet split at the bend's strip, the strip's section turned
// about the bend's axis, and the free side carried round by the angle.
#include "platform/host/detail/SketchedBendGeometry.h"

#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"

#include <cmath>
#include <string>

namespace hoststandin::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 1e-7;

kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

bool Inside(const kernel::Shape& solid, const kernel::Point& p) {
    auto state = kernel::classifyPointInSolid(solid, p);
    return state && *state == kernel::PointState::Inside;
}

/// The bend's frame: x across the line towards the free side, y towards the side the free
/// side turns to, z along the line so that x, y, z are right-handed; origin on the line.
struct BendFrame {
    kernel::Point origin;
    kernel::Vector x, y, z;

    kernel::Point At(double u, double v, double w) const { return origin + x * u + y * v + z * w; }
    double U(const kernel::Point& p) const { return kernel::dot(p - origin, x); }
    double V(const kernel::Point& p) const { return kernel::dot(p - origin, y); }
    /// The model placement of local coordinates.
    kernel::Result<kernel::Transform> Placement() const {
        return kernel::Transform::fromValues({x.x, y.x, z.x, origin.x, x.y, y.y, z.y, origin.y, x.z, y.z, z.z, origin.z});
    }
};

/// The part of solid between u0 and u1 across the line (a large slab of the frame).
kernel::Result<kernel::Shape> SlabOf(const kernel::Shape& solid, const BendFrame& frame, double u0, double u1,
                                     double reach) {
    auto box = kernel::makeBox(kernel::Point{u0, -reach, -reach}, u1 - u0, 2 * reach, 2 * reach);
    if (!box) return box.error();
    auto placement = frame.Placement();
    if (!placement) return placement.error();
    auto placed = kernel::transformShape(*box, *placement);
    if (!placed) return placed.error();
    return kernel::common(solid, *placed);
}

/// A bend of the part whose axis runs along the line over the sketch plane, of the inner
/// radius or the outer one: the sheet is bent there already.
bool BentAlready(const kernel::Shape& solid, const kernel::Point& start, const kernel::Vector& along,
                 const kernel::Vector& normal, const SketchedBendValues& values) {
    for (const kernel::Shape& face : kernel::Topology(solid).faces()) {
        auto info = kernel::surfaceInfo(face);
        if (!info || info->kind != kernel::SurfaceKind::Cylinder) continue;
        const kernel::Vector axis = info->axis.normalized();
        if (kernel::cross(axis, along).length() > 1e-9) continue;
        if (std::fabs(info->radius - values.radius) > kTolerance &&
            std::fabs(info->radius - values.radius - values.thickness) > kTolerance)
            continue;
        // The axis laid onto the sketch plane passes through the line.
        const kernel::Vector offset = info->origin - start;
        kernel::Vector across = offset - along * kernel::dot(offset, along);
        across = across - normal * kernel::dot(across, normal);
        if (across.length() <= kTolerance) return true;
    }
    return false;
}

}  // namespace

kernel::Status BendSheetAlongLine(std::vector<kernel::Shape>& solids, const SketchDefinition& sketch,
                                  const kernel::Point& fixedPoint, const SketchedBendValues& values) {
    if (sketch.Frame().spatial) return Refused("a sketched bend's line is drawn in a planar sketch");
    const kernel::LineSegment* line = nullptr;
    for (const SketchSegmentData& segment : sketch.Segments()) {
        if (segment.construction) continue;
        const auto* candidate = std::get_if<kernel::LineSegment>(&segment.curve);
        if (segment.kind != SegmentKind::Line || candidate == nullptr) continue;
        if (line != nullptr) return Refused("a sketched bend bends along one line of its sketch");
        line = candidate;
    }
    if (line == nullptr) return Refused("a sketched bend bends along a line of its sketch, and there is none");
    const double t = values.thickness, r = values.radius, angle = values.angle;
    if (!(t > kTolerance)) return Refused("a sketched bend needs the sheet's thickness");
    if (!(r >= 0.0) || !std::isfinite(r)) return Refused("a sketched bend's radius cannot be negative");
    if (!(angle > 1e-9) || !(angle <= kPi + 1e-9)) return Refused("a sketched bend turns by more than 0 and up to a half-turn");
    if (!(values.kFactor >= 0.0 && values.kFactor <= 1.0)) return Refused("a bend's k-factor lies from 0 to 1");
    const double position =
        values.position == kSketchedBendCentreLineOfDefinition ? kSketchedBendCentreLine : values.position;
    if (position != kSketchedBendCentreLine && position != kSketchedBendMaterialInside &&
        position != kSketchedBendMaterialOutside && position != kSketchedBendOutside)
        return Refused("a sketched bend lies on its line's centre, with its material inside or outside, or outside it");
    const bool sharpPosition = position == kSketchedBendMaterialInside || position == kSketchedBendMaterialOutside;
    if (sharpPosition && angle > kPi - 1e-6)
        return Refused("a half-turn bend has no virtual sharp to place with its material inside or outside");

    const kernel::Vector lineVector = line->end - line->start;
    if (lineVector.length() <= kTolerance) return Refused("a sketched bend's line has no length");
    const kernel::Vector along = lineVector.normalized();
    const kernel::Vector normal = sketch.Frame().normal.normalized();
    const kernel::Point middle = line->start + lineVector * 0.5;

    // The solid the line lies on, and the side of the sketch plane its material lies on.
    int which = -1;
    kernel::Vector material;
    for (std::size_t i = 0; i < solids.size() && which < 0; ++i) {
        for (double side : {-1.0, 1.0}) {
            if (Inside(solids[i], middle + normal * (side * t / 2))) {
                which = static_cast<int>(i);
                material = normal * side;
                break;
            }
        }
    }
    if (which < 0) {
        for (const kernel::Shape& solid : solids)
            if (BentAlready(solid, line->start, along, normal, values)) return {};
        return Refused("a sketched bend's line lies on no face of the sheet");
    }
    const kernel::Shape& solid = solids[static_cast<std::size_t>(which)];
    if (BentAlready(solid, line->start, along, normal, values)) return {};
    // The sheet is flat there: material on the other side of its thickness is none.
    if (Inside(solid, middle + material * (t + kTolerance * 100)) || !Inside(solid, middle + material * (t * 0.999)))
        return Refused("the sheet under a sketched bend's line is not of the sheet's thickness");

    // Across the line, away from the fixed point.
    kernel::Vector across = kernel::cross(normal, along).normalized();
    const double fixedSide = kernel::dot(fixedPoint - middle, across);
    if (std::fabs(fixedSide) <= kTolerance) return Refused("a sketched bend's fixed point lies on its line");
    if (fixedSide > 0) across = -across;
    // The side the free part turns to: away from the material for a bend towards the sketch's face.
    const kernel::Vector turn = values.direction != 0 ? -material : material;
    BendFrame frame{middle, across, turn, kernel::cross(across, turn).normalized()};

    // In the frame the sheet lies from v = low to low + t; the inner face is the one on the
    // side the bend turns to.
    const double low = values.direction != 0 ? -t : 0.0;
    const double inner = low + t;
    const double allowance = angle * (r + values.kFactor * t);
    double start = 0.0;
    if (position == kSketchedBendCentreLine) start = -allowance / 2;
    else if (position == kSketchedBendMaterialInside) start = -(r + t) * std::tan(angle / 2);
    else if (position == kSketchedBendMaterialOutside) start = -r * std::tan(angle / 2);
    const double end = start + allowance;

    auto bounds = kernel::boundingBox(solid);
    if (!bounds) return bounds.error();
    const double reach = 2 * (bounds->diagonal() + kernel::distance(bounds->centre(), middle)) + allowance + 1.0;
    if (!(kernel::dot(fixedPoint - middle, across) < start))
        return Refused("a sketched bend's fixed point lies in its bend");
    auto fixed = SlabOf(solid, frame, -reach, start, reach);
    if (!fixed) return Refused("nothing of the sheet lies on the fixed side of the sketched bend's line");
    auto strip = SlabOf(solid, frame, start, end, reach);
    if (!strip) return Refused("the sheet does not cross the sketched bend's strip");
    auto free = SlabOf(solid, frame, end, reach, reach);
    if (!free) return Refused("nothing of the sheet lies beyond the sketched bend's strip");

    // The section at the start of the strip, which the bend turns round.
    std::vector<kernel::Shape> sections;
    double sectionArea = 0.0;
    for (const kernel::Shape& face : kernel::Topology(*fixed).faces()) {
        auto info = kernel::surfaceInfo(face);
        if (!info || info->kind != kernel::SurfaceKind::Plane) continue;
        if (kernel::dot(info->faceNormal, across) < 1 - 1e-9) continue;
        if (std::fabs(frame.U(info->origin) - start) > kTolerance) continue;
        for (const kernel::Shape& vertex : kernel::Topology(face).vertices()) {
            auto p = kernel::vertexPoint(vertex);
            if (!p) return p.error();
            const double v = frame.V(*p);
            if (v < low - kTolerance * 10 || v > low + t + kTolerance * 10)
                return Refused("the sheet across a sketched bend's strip stands out of its thickness");
        }
        auto area = kernel::faceArea(face);
        if (!area) return area.error();
        sectionArea += *area;
        sections.push_back(face);
    }
    auto stripVolume = kernel::volume(*strip);
    if (!stripVolume) return stripVolume.error();
    if (sections.empty() || std::fabs(sectionArea * allowance - *stripVolume) > 1e-6 * *stripVolume + 1e-12)
        return Refused("the sheet is not the same all across a sketched bend's strip (a cut-out or a wall lies in it)");

    // The bend: the section turned about the axis the inner radius beyond the inner face.
    const kernel::Axis axis{frame.At(start, inner + r, 0.0), frame.z};
    std::vector<kernel::Shape> pieces{*fixed};
    for (const kernel::Shape& section : sections) {
        auto turned = kernel::revolve(section, axis, angle);
        if (!turned) return turned.error();
        pieces.push_back(*turned);
    }
    // The free side: back over the strip, then round the axis.
    auto rotation = kernel::Transform::rotation(axis, angle);
    if (!rotation) return rotation.error();
    const kernel::Transform carry = kernel::Transform::translation(across * -allowance).then(*rotation);
    auto moved = kernel::transformShape(*free, carry);
    if (!moved) return moved.error();
    pieces.push_back(*moved);
    auto fused = kernel::fuseAll(pieces);
    if (!fused) return fused.error();
    // The faces the cuts split on one surface (the sheet's sides) made one again.
    auto bent = kernel::unifySameDomain(*fused);
    if (!bent) return bent.error();
    const std::vector<kernel::Shape> made = kernel::solidsOf(*bent);
    if (made.empty()) return Refused("the sketched bend leaves no solid");
    std::vector<kernel::Shape> result;
    for (std::size_t i = 0; i < solids.size(); ++i) {
        if (static_cast<int>(i) != which) result.push_back(solids[i]);
        else result.insert(result.end(), made.begin(), made.end());
    }
    solids = std::move(result);
    return {};
}

}  // namespace hoststandin::detail
