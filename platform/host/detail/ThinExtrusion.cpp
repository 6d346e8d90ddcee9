// Thin extrusions: the boundary of each region of the sketch grown into a wall outside,
// inside or about it, swept as the region is, and closed by plates at both ends when asked;
// the document's thin boss and thin cut calls.
#include "platform/host/HostConstants.h"
#include "platform/host/detail/Extrusion.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Extrude.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/FaceMove.h"
#include "platform/kernel/ShellSolid.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"
#include "platform/kernel/Unify.h"

#include <algorithm>
#include <cmath>

namespace hoststandin::detail {

namespace {

kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

bool Positive(double value) { return std::isfinite(value) && value > 0.0; }

/// The faces of the swept solid that close it across the sweep: planar, square to d.
std::vector<kernel::Shape> EndFaces(const kernel::Shape& swept, const kernel::Vector& d) {
    std::vector<kernel::Shape> ends;
    for (const kernel::Shape& face : kernel::Topology(swept).faces()) {
        auto info = kernel::surfaceInfo(face);
        if (!info || info->kind != kernel::SurfaceKind::Plane) continue;
        if (std::abs(std::abs(kernel::dot(info->faceNormal, d)) - 1.0) < 1e-9) ends.push_back(face);
    }
    return ends;
}

/// The swept solid hollowed to a wall of thickness on one side of its sides, open at its ends;
/// each wall is made from a copy of its own, so that one shell leaves nothing on the next.
kernel::Result<kernel::Shape> Wall(const kernel::Shape& swept, const kernel::Vector& d, double thickness,
                                   kernel::ShellSide side) {
    kernel::ShapeHistory history;
    auto copy = kernel::copyShape(swept, &history);
    if (!copy) return copy.error();
    std::vector<kernel::Shape> ends = EndFaces(*copy, d);
    if (ends.size() != 2) return Refused("a thin extrusion needs a sweep closed by two flat ends");
    return kernel::shellSolid(*copy, ends, thickness, side);
}

}  // namespace

std::string RefusalOf(const ThinWall& wall) {
    if (!wall.thin) return {};
    if (!Positive(wall.thickness1)) return "a thin extrusion's wall must be thicker than nothing";
    if (wall.type < hostapi::kThinWallOutside || wall.type > hostapi::kThinWallTwoSides)
        return "a thin extrusion's wall lies outside, inside, about or on both sides of its profile";
    if (wall.type == hostapi::kThinWallTwoSides && !Positive(wall.thickness2))
        return "a thin extrusion's second wall must be thicker than nothing";
    if (wall.capEnds && (!Positive(wall.capStart) || !Positive(wall.capEnd)))
        return "a thin extrusion's end caps must be thicker than nothing";
    return {};
}

kernel::Result<kernel::Shape> ThinWallOf(const kernel::Shape& swept, const kernel::Shape& region, const kernel::Vector& d,
                                         double depth, const ThinWall& wall) {
    if (const std::string refusal = RefusalOf(wall); !refusal.empty()) return Refused(refusal);
    // A sweep both ways comes in two pieces: their sides are made one face each first.
    auto whole = kernel::unifySameDomain(swept);
    if (!whole) return whole.error();
    const kernel::Shape& sweep = *whole;
    kernel::Result<kernel::Shape> walls = kernel::makeError(kernel::ErrorCode::OperationFailed, "no wall");
    switch (wall.type) {
        case hostapi::kThinWallOutside: walls = Wall(sweep, d, wall.thickness1, kernel::ShellSide::Outward); break;
        case hostapi::kThinWallInside: walls = Wall(sweep, d, wall.thickness1, kernel::ShellSide::Inward); break;
        default: {
            // The sweep grown outward by the outside thickness, hollowed inward by both together.
            const bool mid = wall.type == hostapi::kThinWallMidPlane;
            const double out = mid ? wall.thickness1 / 2 : wall.thickness1;
            const double in = mid ? wall.thickness1 / 2 : wall.thickness2;
            const std::vector<kernel::Shape> ends = EndFaces(sweep, d);
            std::vector<kernel::Shape> sides;
            for (const kernel::Shape& face : kernel::Topology(sweep).faces())
                if (std::find(ends.begin(), ends.end(), face) == ends.end()) sides.push_back(face);
            auto grown = kernel::offsetFacesOfSolid(sweep, sides, std::vector<double>(sides.size(), out));
            if (!grown) return grown.error();
            walls = Wall(*grown, d, out + in, kernel::ShellSide::Inward);
        }
    }
    if (!walls) return walls.error();
    if (!wall.capEnds) return walls;
    if (wall.capStart + wall.capEnd > depth * (1.0 + 1e-12)) return Refused("a thin extrusion's end caps are deeper than it");
    // Plates of the region at the start and at the far end close the walls.
    auto start = kernel::extrudeBlind(region, d, wall.capStart);
    if (!start) return start.error();
    auto moved = kernel::transformShape(region, kernel::Transform::translation(d.normalized() * (depth - wall.capEnd)));
    if (!moved) return moved.error();
    auto end = kernel::extrudeBlind(*moved, d, wall.capEnd);
    if (!end) return end.error();
    return kernel::fuseAll({*walls, *start, *end});
}

// ---- the document's thin extrusion calls -------------------------------------------------------------

namespace {

ThinWall ReadThinWall(double thickness1, double thickness2, double capStart, LONG type, LONG option, SHORT capEnds,
                      double capEnd) {
    ThinWall wall;
    wall.thin = true;
    wall.thickness1 = thickness1;
    wall.thickness2 = thickness2;
    wall.capStart = capStart;
    wall.type = type;
    wall.option = option;
    wall.capEnds = capEnds != 0;
    wall.capEnd = capEnd;
    return wall;
}

}  // namespace

HRESULT HostDocument::InsertBossExtrusionThin(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                              LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                              SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                              double draftAngle1, double draftAngle2, SHORT, SHORT, double thickness1,
                                              double thickness2, double capStart, LONG type, LONG option,
                                              SHORT capEnds, double capEnd) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::InsertBossExtrusionThin");
    ExtrusionArguments arguments =
        ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1, endCondition2, depth1, depth2,
                               draft1, draft2, draftOutward1, draftOutward2, draftAngle1, draftAngle2);
    arguments.thinWall = ReadThinWall(thickness1, thickness2, capStart, type, option, capEnds, capEnd);
    return CreateExtrusion(ExtrusionKind::Boss, arguments, true, nullptr);
}

HRESULT HostDocument::InsertCutExtrusionThin(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                             LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                             SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                             double draftAngle1, double draftAngle2, SHORT, SHORT, double thickness1,
                                             double thickness2, double capStart, LONG type, LONG option,
                                             SHORT capEnds, double capEnd) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::InsertCutExtrusionThin");
    ExtrusionArguments arguments =
        ReadExtrusionArguments(oneDirection, flipSide, reverseDirection, endCondition1, endCondition2, depth1, depth2,
                               draft1, draft2, draftOutward1, draftOutward2, draftAngle1, draftAngle2);
    arguments.thinWall = ReadThinWall(thickness1, thickness2, capStart, type, option, capEnds, capEnd);
    return CreateExtrusion(ExtrusionKind::Cut, arguments, true, nullptr);
}

HRESULT HostDocument::InsertRevolve(double angle, SHORT reverse, double secondAngle, LONG type, LONG merge,
                                    IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::InsertRevolve");
    if (merge != 1) {
        if (FAILED(Live())) return E_FAIL;
        m_part->lastFailure = "a revolve is always merged with the part";
        return S_FALSE;
    }
    return CreateRevolve(RevolveKind::Boss, RevolveArguments{type, reverse != 0, angle, secondAngle}, feature);
}

HRESULT HostDocument::InsertRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type, LONG merge,
                                       IFeature** feature) {
    if (feature != nullptr) *feature = nullptr;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::InsertRevolveCut");
    if (merge != 1) {
        if (FAILED(Live())) return E_FAIL;
        m_part->lastFailure = "a revolved cut is always made in the part";
        return S_FALSE;
    }
    return CreateRevolve(RevolveKind::Cut, RevolveArguments{type, reverse != 0, angle, secondAngle}, feature);
}

}  // namespace hoststandin::detail
