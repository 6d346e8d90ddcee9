// Thin extrusions: the boundary of each region of the sketch grown into a wall outside,
// inside or about it, swept as the region is, and closed by plates at both ends when asked;
// the document's thin boss and thin cut calls.
#include "platform/host/HostConstants.h"
#include "platform/host/detail/Extrusion.h"
#include "platform/host/detail/RevolveFeature.h"
#include "platform/host/detail/ThinWall.h"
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
#include <functional>

namespace hoststandin::detail {

namespace {

// Turns a swept or revolved solid into a thin wall, and holds the document calls for thin
// extrusions and for revolves. The calls pack their arguments, with a ThinWall where one is
// wanted, and pass them to CreateExtrusion or CreateRevolve. ThinWallOf and RevolvedThinWallOf
// start from the finished solid: they check the wall, merge split faces, then offset and shell the
// solid with its two flat ends left open. What counts as an end differs between a straight sweep
// and a turn, so Walls and Wall receive that test as a function.
kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

// The finite test also turns away infinity, which would pass the comparison alone.
bool Positive(double value) { return std::isfinite(value) && value > 0.0; }

/// The faces of the swept solid that close it across the sweep: planar, square to d.
std::vector<kernel::Shape> EndFaces(const kernel::Shape& swept, const kernel::Vector& d) {
    std::vector<kernel::Shape> ends;
    for (const kernel::Shape& face : kernel::Topology(swept).faces()) {
        auto info = kernel::surfaceInfo(face);
        if (!info || info->kind != kernel::SurfaceKind::Plane) continue;
        // The outer abs accepts normals along d and against it, so both ends are found. d must
        // have unit length: a d of length 2 would give 2 and no face would match. The tolerance of
        // 1e-9 on the cosine allows a tilt of about 4.5e-5 radians.
        if (std::abs(std::abs(kernel::dot(info->faceNormal, d)) - 1.0) < 1e-9) ends.push_back(face);
    }
    return ends;
}

/// The faces a turn about the axis starts and ends with: planar, through the axis.
std::vector<kernel::Shape> TurnEnds(const kernel::Shape& turned, const kernel::Axis& axis) {
    std::vector<kernel::Shape> ends;
    const kernel::Vector along = axis.direction.normalized();
    for (const kernel::Shape& face : kernel::Topology(turned).faces()) {
        auto info = kernel::surfaceInfo(face);
        if (!info || info->kind != kernel::SurfaceKind::Plane) continue;
        // Both tests are needed. The first keeps planes parallel to the axis and drops flat rings
        // square to it; the second keeps those that contain the axis, so a flat side parallel to
        // it but some way off is dropped. A full turn has no such faces.
        if (std::abs(kernel::dot(info->faceNormal, along)) < 1e-9 &&
            std::abs(kernel::dot(axis.origin - info->origin, info->faceNormal)) < 1e-9)
            ends.push_back(face);
    }
    return ends;
}

using EndFinder = std::function<std::vector<kernel::Shape>(const kernel::Shape&)>;

/// The solid hollowed to a wall of thickness on one side of its sides, open at its ends; each
/// wall is made from a copy of its own, so that one shell leaves nothing on the next.
kernel::Result<kernel::Shape> Wall(const kernel::Shape& solid, const EndFinder& endsOf, double thickness,
                                   kernel::ShellSide side) {
    auto copy = kernel::copyShape(solid);
    if (!copy) return copy.error();
    // The ends are looked up on the copy, because the shell has to be given faces of the very
    // solid it works on.
    const std::vector<kernel::Shape> ends = endsOf(*copy);
    // Any count but two is refused, since the wall must be open at the start and at the end.
    if (ends.size() != 2) return Refused("a thin feature needs a sweep with two flat ends to open");
    return kernel::shellSolid(*copy, ends, thickness, side);
}

/// The walls of the type: one shell, or the solid grown outward by the outside thickness and
/// hollowed inward by both together.
kernel::Result<kernel::Shape> Walls(const kernel::Shape& solid, const EndFinder& endsOf, const ThinWall& wall) {
    switch (wall.type) {
        case hostapi::kThinWallOutside: return Wall(solid, endsOf, wall.thickness1, kernel::ShellSide::Outward);
        case hostapi::kThinWallInside: return Wall(solid, endsOf, wall.thickness1, kernel::ShellSide::Inward);
        default: break;
    }
    // Only the mid-plane and two-sided types reach this point. A mid-plane wall of 2 gives 1 out
    // and 1 in; a two-sided wall of 3 and 1 gives 3 out and 1 in.
    const bool mid = wall.type == hostapi::kThinWallMidPlane;
    const double out = mid ? wall.thickness1 / 2 : wall.thickness1;
    const double in = mid ? wall.thickness1 / 2 : wall.thickness2;
    const std::vector<kernel::Shape> ends = endsOf(solid);
    std::vector<kernel::Shape> sides;
    // The ends are left out of the offset so that the solid grows sideways and keeps its length.
    // They come from the same solid as the faces compared with them, which lets the search match
    // them.
    for (const kernel::Shape& face : kernel::Topology(solid).faces())
        if (std::find(ends.begin(), ends.end(), face) == ends.end()) sides.push_back(face);
    auto grown = kernel::offsetFacesOfSolid(solid, sides, std::vector<double>(sides.size(), out));
    if (!grown) return grown.error();
    // The shell is measured from the grown surface. With 3 out and 1 in, the solid grows by 3 and
    // a wall of 4 runs inward, ending 1 inside the original side. Wall finds the ends again, as
    // the grown solid has new faces.
    return Wall(*grown, endsOf, out + in, kernel::ShellSide::Inward);
}

}  // namespace

// An empty text means the wall can be made. Fields are checked only where they count: the second
// thickness for a two-sided wall, the caps when they are asked for, and nothing at all when the
// feature is not thin.
std::string RefusalOf(const ThinWall& wall) {
    if (!wall.thin) return {};
    if (!Positive(wall.thickness1)) return "a thin feature's wall must be thicker than nothing";
    // The range test relies on the wall type constants being consecutive, from outside as the
    // lowest to two sides as the highest.
    if (wall.type < hostapi::kThinWallOutside || wall.type > hostapi::kThinWallTwoSides)
        return "a thin feature's wall lies outside, inside, about or on both sides of its profile";
    if (wall.type == hostapi::kThinWallTwoSides && !Positive(wall.thickness2))
        return "a thin feature's second wall must be thicker than nothing";
    if (wall.capEnds && (!Positive(wall.capStart) || !Positive(wall.capEnd)))
        return "a thin extrusion's end caps must be thicker than nothing";
    return {};
}

// swept is the finished sweep of region along d, and depth its full length, both directions
// together. region is needed again only for the end caps.
kernel::Result<kernel::Shape> ThinWallOf(const kernel::Shape& swept, const kernel::Shape& region, const kernel::Vector& d,
                                         double depth, const ThinWall& wall) {
    if (const std::string refusal = RefusalOf(wall); !refusal.empty()) return Refused(refusal);
    // A sweep both ways comes in two pieces: their sides are made one face each first.
    auto sweep = kernel::unifySameDomain(swept);
    if (!sweep) return sweep.error();
    auto walls = Walls(*sweep, [&](const kernel::Shape& solid) { return EndFaces(solid, d); }, wall);
    if (!walls) return walls.error();
    if (!wall.capEnds) return walls;
    // Caps may fill the depth exactly, and the factor absorbs rounding in their sum. At a depth of
    // 10, caps of 4 and 6 pass, while 4 and 7 are refused.
    if (wall.capStart + wall.capEnd > depth * (1.0 + 1e-12)) return Refused("a thin extrusion's end caps are deeper than it");
    // Plates of the region at the start and at the far end close the walls.
    auto start = kernel::extrudeBlind(region, d, wall.capStart);
    if (!start) return start.error();
    // The far plate is built forward from a moved copy of the region: at depth 10 with an end cap
    // of 2 it starts at 8 and finishes flush at 10.
    auto moved = kernel::transformShape(region, kernel::Transform::translation(d.normalized() * (depth - wall.capEnd)));
    if (!moved) return moved.error();
    auto end = kernel::extrudeBlind(*moved, d, wall.capEnd);
    if (!end) return end.error();
    // The plates have the outline of the region itself, so they fill the opening of an outside
    // wall exactly and overlap a wall that lies inside.
    return kernel::fuseAll({*walls, *start, *end});
}

kernel::Result<kernel::Shape> RevolvedThinWallOf(const kernel::Shape& turned, const kernel::Axis& axis,
                                                 const ThinWall& wall) {
    if (const std::string refusal = RefusalOf(wall); !refusal.empty()) return Refused(refusal);
    if (wall.capEnds) return Refused("a thin revolve has no end caps");
    auto solid = kernel::unifySameDomain(turned);
    if (!solid) return solid.error();
    // Checked before Walls, because its mid-plane and two-sided branch offsets every face that is
    // not an end. A full turn has no ends and would be offset all over before Wall could refuse
    // it.
    if (TurnEnds(*solid, axis).size() != 2) return Refused("a thin revolve needs a turn short of a full one, to open its ends");
    return Walls(*solid, [&](const kernel::Shape& shape) { return TurnEnds(shape, axis); }, wall);
}

// ---- the document's thin extrusion calls -------------------------------------------------------------

namespace {

// Nothing is checked here; the values go on as they came and RefusalOf judges them when the wall
// is made. The cap thicknesses stand apart in the list because the order follows the document
// calls.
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

// The two unnamed arguments are ignored. Apart from the wall, the arguments are read by
// ReadExtrusionArguments, and the wall is attached afterwards.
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

// Differs from the thin boss only in the name it logs under and the extrusion kind, so a change to
// the arguments belongs in both.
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
    // Exactly 1 is accepted, not just any nonzero value. The document must be live before the
    // reason can be written to m_part.
    if (merge != 1) {
        if (FAILED(Live())) return E_FAIL;
        m_part->lastFailure = "a revolve is always merged with the part";
        return S_FALSE;
    }
    return CreateRevolve(RevolveKind::Boss, RevolveArguments{type, reverse != 0, angle, secondAngle}, feature);
}

// The result is nulled first, as in InsertRevolve, so a refusal leaves the caller no stale
// pointer.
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

HRESULT HostDocument::FeatureRevolveThin(double angle, SHORT reverse, double secondAngle, LONG type,
                                         double thickness1, double thickness2, LONG thinType) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::FeatureRevolveThin");
    RevolveArguments arguments{type, reverse != 0, angle, secondAngle};
    // The caps are passed as off because RevolvedThinWallOf refuses a revolve that asks for them.
    // The call has no merge argument and hands no feature back.
    arguments.thinWall = ReadThinWall(thickness1, thickness2, 0.0, thinType, 0, 0, 0.0);
    return CreateRevolve(RevolveKind::Boss, arguments, nullptr);
}

HRESULT HostDocument::FeatureRevolveThinCut(double angle, SHORT reverse, double secondAngle, LONG type,
                                            double thickness1, double thickness2, LONG thinType) {
    HOSTSTANDIN_ENTER(*m_state, "IPartDoc::FeatureRevolveThinCut");
    RevolveArguments arguments{type, reverse != 0, angle, secondAngle};
    // Only the revolve kind differs from FeatureRevolveThin; the wall is read in the same way.
    arguments.thinWall = ReadThinWall(thickness1, thickness2, 0.0, thinType, 0, 0, 0.0);
    return CreateRevolve(RevolveKind::Cut, arguments, nullptr);
}

}  // namespace hoststandin::detail
