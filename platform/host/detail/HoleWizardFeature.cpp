// Hole-wizard holes: the half-section of the hole built from its values (sinks, bores, the
// main hole, a flat bottom or a drill point, and for holes that come out a far-side sink),
// revolved a full turn at every point of the placement sketch and cut from the part in one
// operation; how deep a hole through all or up to next runs, from rays along its axis; the
// hole's data object; and the feature manager's hole-wizard calls.
#include "platform/host/detail/HoleWizardFeature.h"

#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/ISimpleHoleFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/CosmeticThreadFeature.h"
#include "platform/host/detail/HoleStandardNames.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/RayCast.h"
#include "platform/kernel/Revolve.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/TransformShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace hoststandin::detail {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFullTurn = 6.283185307179586;
/// Hits closer together than this along a ray are one crossing of the boundary.
constexpr double kRayStep = 1e-7;
/// Lengths below this are none (metres).
constexpr double kLength = 1e-9;

kernel::Error Refused(const std::string& message) { return kernel::makeError(kernel::ErrorCode::InvalidArgument, message); }

/// A point of the hole's wall: how deep along the axis from the placement, how far from the axis.
struct Station {
    double depth;
    double radius;
    // The comparison is exact, without a tolerance: HoleTools reuses an earlier solid only when
    // the stations of both walls hold equal numbers.
    bool operator==(const Station&) const = default;
};

// A widening counts only when it is larger than what it widens. In a 10 mm hole a 10 mm bore is
// treated as no bore. The NaN that At gives for a missing value fails here too, as do zero and
// negative diameters.
bool Given(double diameter, double wider) { return std::isfinite(diameter) && diameter > wider + kLength; }
// Both ends are left out because ConeLength divides by tan(angle / 2): near 0 the cone would run
// on without limit, and near pi it would have no length. Angles are in radians.
bool Angle(double angle) { return std::isfinite(angle) && angle > 1e-9 && angle < kPi - 1e-9; }

/// How far a cone of the included angle runs along the axis between the two radii.
double ConeLength(double from, double to, double angle) { return std::abs(from - to) / std::tan(angle / 2); }

/// The named values of a hole's kind, by their places among the fourteen values; -1 for none.
struct Layout {
    // Diameter and depth keep these places in each kind of hole, so LayoutOf never sets them. The
    // other places start at -1 and mean something only after LayoutOf has filled them for the kind
    // at hand.
    int diameter = 0;
    int depth = 1;
    int entryDiameter = -1;  ///< a tapered hole's
    int drillAngle = -1;
    int boreDiameter = -1;
    int boreDepth = -1;
    int sinkDiameter = -1;
    int sinkAngle = -1;
    int drillConeAngle = -1;  ///< the cone under a counterdrill
    int nearSinkDiameter = -1;
    int nearSinkAngle = -1;
    int underSinkDiameter = -1;
    int underSinkAngle = -1;
    int farSinkDiameter = -1;
    int farSinkAngle = -1;
    int threadDepth = -1;
    int headClearance = -1;
    int fit = -1;
    // A counterdrill shares the bore's two places with a counterbore. This flag tells them apart,
    // for the cone in WallOf and for the data object's getters.
    bool counterDrill = false;
};

// The same place holds different things in different families: place 3 is the bore's depth in a
// counterbore but the sink's angle in a countersink. Code that wants a named value goes through
// this table, and a change here moves the wall and the data object's answers together.
Layout LayoutOf(const HoleArguments& arguments) {
    Layout l;
    const auto& v = arguments.values;
    switch (arguments.genericType) {
        case hostapi::kHoleLegacy:
            // A legacy hole keeps its kind as a number in place 2. Kind 0 matches no case and
            // leaves just diameter and depth. RefusalOf admits only whole numbers from 0 to 9, so
            // rounding does not change an accepted kind.
            switch (static_cast<int>(std::lround(v[2]))) {
                case 1: l.entryDiameter = 3; break;
                case 2: l.boreDiameter = 3, l.boreDepth = 4; break;
                case 3: l.sinkAngle = 3, l.sinkDiameter = 4; break;
                case 4: l.boreDiameter = 3, l.boreDepth = 4, l.drillConeAngle = 5, l.counterDrill = true; break;
                case 5: l.drillAngle = 3; break;
                case 6: l.entryDiameter = 3, l.drillAngle = 4; break;
                case 7: l.boreDiameter = 3, l.boreDepth = 4, l.drillAngle = 5; break;
                case 8: l.sinkDiameter = 3, l.sinkAngle = 4, l.drillAngle = 5; break;
                case 9:
                    l.boreDiameter = 3, l.boreDepth = 4, l.drillAngle = 5, l.drillConeAngle = 6, l.counterDrill = true;
                    break;
                default: break;
            }
            break;
        case hostapi::kHolePlain:
            l.fit = 2, l.drillAngle = 3, l.nearSinkDiameter = 4, l.nearSinkAngle = 5, l.farSinkDiameter = 6,
            l.farSinkAngle = 7;
            break;
        case hostapi::kHoleCounterBore:
            l.boreDiameter = 2, l.boreDepth = 3, l.headClearance = 4, l.fit = 5, l.drillAngle = 6,
            l.nearSinkDiameter = 7, l.nearSinkAngle = 8, l.underSinkDiameter = 9, l.underSinkAngle = 10,
            l.farSinkDiameter = 11, l.farSinkAngle = 12;
            break;
        case hostapi::kHoleCounterSink:
            l.sinkDiameter = 2, l.sinkAngle = 3, l.headClearance = 4, l.fit = 5, l.drillAngle = 6,
            l.farSinkDiameter = 7, l.farSinkAngle = 8;
            break;
        case hostapi::kHolePipeTap:
        case hostapi::kHoleTap:
            // Both taps share this layout. Places 8 and 9 have no name in it; AddHoleThread reads
            // them directly, and GetThreadEndCondition reads place 9.
            l.threadDepth = 2, l.nearSinkDiameter = 3, l.nearSinkAngle = 4, l.farSinkDiameter = 5, l.farSinkAngle = 6,
            l.drillAngle = 7;
            break;
        default: break;
    }
    return l;
}

// A value the kind does not have comes back as NaN, which fails the isfinite tests in Given and
// Angle. A missing feature and an unusable number therefore take the same path in WallOf.
double At(const HoleArguments& arguments, int index) {
    return index >= 0 ? arguments.values[static_cast<std::size_t>(index)] : std::numeric_limits<double>::quiet_NaN();
}

/// Where a hole that comes out leaves the material, along its axis from the placement, and how
/// far it may run on beyond without meeting material again.
struct Exit {
    // Depth is measured from the origin of the ray. Room is infinite when nothing lies beyond the
    // exit.
    double depth = 0.0;
    double room = 0.0;
};

/// The crossings of the ray with the part in order, and whether the ray starts in material.
kernel::Result<std::optional<Exit>> ExitAlong(const std::vector<kernel::Shape>& solids, const kernel::Shape& root,
                                             const kernel::Point& origin, const kernel::Vector& direction,
                                             bool throughAll) {
    // The ray is cast against all solids at once, so crossings of separate bodies come back in one
    // list. The merging below compares each hit with the last one kept and so relies on hits in
    // rising distance.
    auto hits = kernel::castRay(root, origin, direction);
    if (!hits) return hits.error();
    std::vector<double> crossings;
    for (const kernel::RayHit& hit : *hits) {
        // A placement on the part's own face is hit at distance zero. Counting that hit would swap
        // inside and outside for each crossing after it.
        if (hit.distance <= kRayStep) continue;
        // A ray through an edge can hit both adjoining faces at the same distance. Counted twice,
        // that one crossing would cancel itself in the alternation below.
        if (!crossings.empty() && hit.distance - crossings.back() <= kRayStep) continue;
        crossings.push_back(hit.distance);
    }
    // Meeting nothing is no error here. HoleTools casts several rays and refuses only when none of
    // them finds an exit.
    if (crossings.empty()) return std::optional<Exit>();
    // Whether the hole starts in material is read halfway to the first crossing: a placement on
    // the part's own face is on its boundary.
    bool inMaterial = false;
    // For a 10 mm plate drilled from its top face the only crossing is at 10 mm, so the point
    // tested lies at 5 mm, inside the plate, and the walk starts in material.
    const kernel::Point probe = origin + direction * (crossings.front() / 2);
    for (const kernel::Shape& solid : solids) {
        auto where = kernel::classifyPointInSolid(solid, probe);
        if (where && *where == kernel::PointState::Inside) inMaterial = true;
    }
    std::optional<Exit> exit;
    // Each crossing swaps inside and outside, and an exit is a crossing reached from inside.
    // Starting in material with crossings at 10, 30 and 35 mm, a hole up to next takes the exit at
    // 10 with 20 of room, while a hole through all goes on to 35 with infinite room.
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        if (inMaterial) {
            const double room = i + 1 < crossings.size() ? crossings[i + 1] - crossings[i]
                                                         : std::numeric_limits<double>::infinity();
            exit = Exit{crossings[i], room};
            if (!throughAll) return exit;
        }
        inMaterial = !inMaterial;
    }
    return exit;
}

/// The wall of the hole from its entry to its bottom, and the drill point's angle (0: a flat
/// bottom). exit is where a hole that comes out leaves the material.
kernel::Result<std::vector<Station>> WallOf(const HoleArguments& arguments, const std::optional<Exit>& exit,
                                            double& drillAngle) {
    // The stations are laid down in order from the entry to the bottom: first the head, which is a
    // taper, bore, sink or nothing, then a near-side sink worked into its start, then the end.
    // Depths must not fall along the list, because HoleSolid joins the stations in this order into
    // the outline it revolves.
    const Layout l = LayoutOf(arguments);
    const double radius = At(arguments, l.diameter) / 2;
    const double depth = At(arguments, l.depth);
    if (!(std::isfinite(radius) && radius > kLength)) return Refused("the hole's diameter must be positive");
    // With an exit the depth value is not used at all, so it is checked only for a blind hole.
    if (!exit && !(std::isfinite(depth) && depth > kLength)) return Refused("a blind hole's depth must be positive");
    std::vector<Station> wall;
    double entryRadius = radius;
    // Head cones push this further down. The checks near the end compare it with the exit or the
    // depth, so that the main hole still has some length left below the head.
    double below = 0.0;  // where the part above the main hole ends
    if (l.entryDiameter >= 0) {
        // A tapered hole narrows from its entry to its diameter at the bottom.
        const double entry = At(arguments, l.entryDiameter) / 2;
        if (!(std::isfinite(entry) && entry > kLength)) return Refused("the tapered hole's entry diameter must be positive");
        // Only the entry is laid down here. The last station, added at the end with the hole's own
        // radius, makes the straight taper between the two; when the hole comes out, that taper
        // runs on to the end of the run past the exit.
        entryRadius = entry;
        wall.push_back({0.0, entry});
    } else if (l.boreDiameter >= 0 && Given(At(arguments, l.boreDiameter), 2 * radius)) {
        const double bore = At(arguments, l.boreDiameter) / 2;
        const double boreDepth = At(arguments, l.boreDepth);
        if (!(std::isfinite(boreDepth) && boreDepth > kLength)) return Refused("the bore's depth must be positive");
        entryRadius = bore;
        wall.push_back({0.0, bore});
        // Two stations with one radius make the bore's straight wall. Another station at the same
        // depth with a smaller radius, added below, makes the flat shoulder.
        wall.push_back({boreDepth, bore});
        below = boreDepth;
        if (l.counterDrill && Angle(At(arguments, l.drillConeAngle))) {
            // The cone under a counterdrill narrows from the drill to the hole.
            below += ConeLength(bore, radius, At(arguments, l.drillConeAngle));
            wall.push_back({below, radius});
        } else if (l.underSinkDiameter >= 0 && Given(At(arguments, l.underSinkDiameter), 2 * radius) &&
                   Angle(At(arguments, l.underSinkAngle))) {
            // The sink under the head cannot be wider than the bore it starts in, so its radius is
            // capped there. At the cap this station repeats the previous one, and HoleSolid drops
            // the side of no length between them.
            const double under = std::min(bore, At(arguments, l.underSinkDiameter) / 2);
            wall.push_back({boreDepth, under});
            below += ConeLength(under, radius, At(arguments, l.underSinkAngle));
            wall.push_back({below, radius});
        } else {
            wall.push_back({boreDepth, radius});
        }
    } else if (l.sinkDiameter >= 0 && Given(At(arguments, l.sinkDiameter), 2 * radius)) {
        // A countersink with a usable diameter but no usable angle is refused. The near-side,
        // under-head and far-side sinks are instead left out when their angle is unusable.
        if (!Angle(At(arguments, l.sinkAngle))) return Refused("the countersink's angle lies between 0 and pi");
        const double sink = At(arguments, l.sinkDiameter) / 2;
        entryRadius = sink;
        wall.push_back({0.0, sink});
        // Head clearance sinks the cone deeper below a straight wall of the sink's diameter. A
        // negative clearance counts as none.
        const double clearance = l.headClearance >= 0 && std::isfinite(At(arguments, l.headClearance))
                                     ? std::max(0.0, At(arguments, l.headClearance))
                                     : 0.0;
        if (clearance > kLength) wall.push_back({clearance, sink});
        // A 20 mm sink of 90 degrees over a 10 mm hole is 5 mm long. With 1 mm of head clearance
        // the main hole begins at 6 mm.
        below = clearance + ConeLength(sink, radius, At(arguments, l.sinkAngle));
        wall.push_back({below, radius});
    } else {
        wall.push_back({0.0, radius});
    }
    // A near-side sink opens the entry wider.
    if (l.nearSinkDiameter >= 0 && Given(At(arguments, l.nearSinkDiameter), 2 * entryRadius) &&
        Angle(At(arguments, l.nearSinkAngle))) {
        // The near-side sink opens whatever the entry is by now, so in a counterbore it is
        // measured against the bore's radius and not the hole's.
        const double near = At(arguments, l.nearSinkDiameter) / 2;
        const double length = ConeLength(near, entryRadius, At(arguments, l.nearSinkAngle));
        // Past the next station the sink's cone would end deeper than the bore's floor and the
        // depths in the list would run backwards. A plain hole has just one station at this point
        // and cannot fail here.
        if (wall.size() > 1 && wall[1].depth < length) return Refused("the near-side sink reaches past the bore");
        // The old entry station is replaced, and the cone's lower end goes in directly after it,
        // so the stations stay in order of depth. A plain 10 mm hole with a 12 mm sink of 90
        // degrees then starts with radius 6 at 0 and radius 5 at 1 mm.
        wall.front() = {0.0, near};
        wall.insert(wall.begin() + 1, Station{length, entryRadius});
        below = std::max(below, length);
    }
    drillAngle = 0.0;
    // The run past the exit is at most half the free gap, so the tool stops before the next
    // material. With a radius of 5 mm and a gap of 4 mm it runs on 2 mm; with nothing beyond it
    // runs on 5 mm.
    if (exit) {
        // The hole comes out: the main hole runs past the exit, a far-side sink opens it there.
        const double room = std::min(exit->room / 2, std::max(radius, 1e-3));
        if (below >= exit->depth) return Refused("the hole's head reaches past where it comes out");
        const double farSink = l.farSinkDiameter >= 0 ? At(arguments, l.farSinkDiameter) / 2 : 0.0;
        if (l.farSinkDiameter >= 0 && Given(2 * farSink, 2 * radius) && Angle(At(arguments, l.farSinkAngle))) {
            // With the exit at 20 mm, a 10 mm hole and a 16 mm far sink of 90 degrees, the cone is
            // 3 mm long and opens from 17 to 20 mm. If the head already reaches deeper than 17,
            // the cone starts where the head ends, which keeps the depths in order.
            const double length = ConeLength(farSink, radius, At(arguments, l.farSinkAngle));
            wall.push_back({std::max(below, exit->depth - length), radius});
            wall.push_back({exit->depth, farSink});
            // The far sink keeps its full width past the exit, so the tool does not end level with
            // the face it opens.
            wall.push_back({exit->depth + room, farSink});
        } else {
            wall.push_back({exit->depth + room, radius});
        }
        // The drill angle is still 0 here: a hole that comes out gets a flat end in the open,
        // whatever drill angle its values hold.
        return wall;
    }
    if (below >= depth) return Refused("the hole's head reaches past its depth");
    wall.push_back({depth, radius});
    // An angle outside the usable range leaves 0, which gives the blind hole a flat bottom and not
    // an error.
    if (l.drillAngle >= 0 && Angle(At(arguments, l.drillAngle))) drillAngle = At(arguments, l.drillAngle);
    return wall;
}

/// The face of the solids a point of a 3-D position sketch lies on, and the direction into the
/// material there (against the face's normal at the point).
struct FaceUnder {
    kernel::Shape face;
    kernel::Vector inward;
};
kernel::Result<FaceUnder> FaceUnderPoint(const std::vector<kernel::Shape>& solids, const kernel::Point& position) {
    constexpr double kOnFace = 1e-7;
    std::optional<FaceUnder> best;
    // Starting at the tolerance makes it the limit for the first face as well. After that only a
    // face at least as near replaces the best one, so at an edge where two faces are equally near
    // the later one in the walk is taken.
    double nearest = kOnFace;
    for (const kernel::Shape& solid : solids) {
        for (const kernel::Shape& face : kernel::facesOf(solid)) {
            auto near = kernel::closestPointOnFace(face, position);
            if (!near || near->distance > nearest) continue;
            auto there = kernel::evaluateFace(face, near->u, near->v);
            // Where the surface has no usable normal, the face cannot give the hole a direction
            // and is passed over, even if it is the nearest.
            if (!there || !(there->normal.length() > 0.5)) continue;
            nearest = near->distance;
            best = FaceUnder{face, -there->normal.normalized()};
        }
    }
    if (!best)
        return kernel::makeError(kernel::ErrorCode::InvalidArgument,
                                 "a point of the hole's 3-D sketch lies on no face of the part");
    return *best;
}

/// How far behind the plane through position square to axis (unit) a curved placement face
/// reaches within radius of the axis: a hole in a face that curves away behind its placement
/// (the wall of a bore it is drilled from) starts that much earlier, or it leaves a crescent
/// of material uncut at its rim. 0 for a planar face or none. A face that curves no tighter
/// than the hole is not wider reaches back less than the hole's radius, which bounds the look
/// past the rim: so the far side of a bore is never taken for it.
double SagBehind(const kernel::Shape& face, const kernel::Point& position, const kernel::Vector& axis, double radius) {
    // No face, a face whose surface cannot be read and a planar face all give 0, so only the
    // ordinary lead of HoleSolid applies to them.
    if (face.isNull()) return 0.0;
    auto info = kernel::surfaceInfo(face);
    if (!info || info->kind == kernel::SurfaceKind::Plane) return 0.0;
    // The seed must not run along the axis, or nothing would be left after its share along the
    // axis is taken away. For an axis along x the seed is y; for an axis along z it is x.
    const kernel::Vector seed = std::abs(axis.x) < 0.9 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
    const kernel::Vector u = (seed - axis * kernel::dot(seed, axis)).normalized();
    const kernel::Vector v = kernel::cross(axis, u);
    constexpr int kRing = 16;
    double sag = 0.0;
    // Sixteen points round the rim each look straight back, no further than the radius, and the
    // deepest answer counts. For a 6 mm radius hole drilled outward from the wall of a bore of
    // radius 10, the wall lies 10 - sqrt(100 - 36) = 2 mm behind the placement at the widest rim
    // points.
    for (int i = 0; i < kRing; ++i) {
        const double t = 2 * std::acos(-1.0) * i / kRing;
        const kernel::Point at = position + u * (radius * std::cos(t)) + v * (radius * std::sin(t));
        auto hits = kernel::castRay(face, at, -axis, radius);
        // A rim point with no face behind it adds nothing, as happens where the face ends or
        // curves the other way.
        if (!hits || hits->empty()) continue;
        sag = std::max(sag, hits->front().distance);
    }
    return sag;
}

/// The solid of one hole at position, running along axis (unit).
kernel::Result<kernel::Shape> HoleSolid(const std::vector<Station>& wall, double drillAngle, const kernel::Point& position,
                                        const kernel::Vector& axis, double sag) {
    // Which radial direction is taken does not matter for a full turn, but it has to be square to
    // the axis. The seed is swapped when the axis runs close to x.
    const kernel::Vector seed = std::abs(axis.x) < 0.9 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
    const kernel::Vector radial = (seed - axis * kernel::dot(seed, axis)).normalized();
    // Each point of the section lies in the one plane spanned by the axis and this radial
    // direction, as the half-section to revolve must.
    const auto at = [&](double depth, double radius) { return position + axis * depth + radial * radius; };
    // The section begins a little before the placement so that the cut opens the entry cleanly.
    const double lead = std::max(1e-4, 0.1 * wall.front().radius) + sag;
    std::vector<kernel::Point> outline{at(-lead, 0.0), at(-lead, wall.front().radius)};
    for (const Station& station : wall) outline.push_back(at(station.depth, station.radius));
    const Station& last = wall.back();
    if (drillAngle > 0.0) {
        // The depth of a blind hole is where its full width ends, and the drill point lies beyond
        // it. A 5 mm radius with a 118 degree point adds 5 / tan(59 degrees), about 3 mm.
        outline.push_back(at(last.depth + last.radius / std::tan(drillAngle / 2), 0.0));
    } else {
        outline.push_back(at(last.depth, 0.0));
    }
    kernel::ProfileLoop loop;
    // The last point joins back to the first along the axis and closes the loop. Sides of no
    // length are left out, because equal neighbouring stations are possible, for example a cone
    // that starts exactly where the head ends.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const kernel::Point& a = outline[i];
        const kernel::Point& b = outline[(i + 1) % outline.size()];
        if (kernel::distance(a, b) > kLength) loop.push_back(kernel::LineSegment{a, b});
    }
    auto section = kernel::makeProfileFace(loop);
    if (!section) return section.error();
    return kernel::revolve(*section, kernel::Axis{position, axis}, kFullTurn);
}

// ---- data object -------------------------------------------------------------------------------------

class HoleWizardData final : public FeatureData<IHoleWizardFeatureData, HoleWizardDefinition> {
public:
    // The object owns a definition of its own. Its setters change that copy's values, and most of
    // its getters look up places through LayoutOf on each call, so they follow a changed value at
    // once.
    HoleWizardData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<HoleWizardDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IHoleWizardFeatureData") {}

    HRESULT GetType(LONG* holeType) override { return Long("GetType", HoleTypeOf(Arguments()), holeType); }
    HRESULT GetGenericHoleType(LONG* genericType) override {
        return Long("GetGenericHoleType", Arguments().genericType, genericType);
    }
    HRESULT GetEndCondition(LONG* endCondition) override {
        return Long("GetEndCondition", Arguments().endCondition, endCondition);
    }
    // Any number is stored here. RefusalOf turns down an end condition that is not offered when
    // the hole is next applied.
    HRESULT SetEndCondition(LONG endCondition) override {
        HOSTSTANDIN_DATA_ENTER("SetEndCondition");
        Arguments().endCondition = endCondition;
        return S_OK;
    }
    // Only a tap keeps a thread end condition, in place 9. For other families that place may hold
    // something else or nothing, so they answer 0.
    HRESULT GetThreadEndCondition(LONG* endCondition) override {
        const LONG value = Arguments().genericType == hostapi::kHoleTap ? std::lround(Arguments().values[9]) : 0;
        return Long("GetThreadEndCondition", value, endCondition);
    }
    HRESULT GetStandard(LONG* standard) override { return Long("GetStandard", Arguments().standard, standard); }
    HRESULT GetFastenerType(LONG* fastenerType) override {
        return Long("GetFastenerType", Arguments().fastenerType, fastenerType);
    }
    HRESULT GetFastenerSize(BSTR* size) override {
        if (size == nullptr) return E_POINTER;
        *size = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetFastenerSize");
        return StoreString(Arguments().size, size);
    }
    HRESULT GetStandardName(BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetStandardName");
        const std::wstring text = HoleStandardName(Arguments().standard);
        // An unknown name gives S_FALSE with the string still null, so the caller can tell it from
        // an empty string.
        return text.empty() ? S_FALSE : StoreString(text, name);
    }
    HRESULT GetFastenerTypeName(BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        HOSTSTANDIN_DATA_ENTER("GetFastenerTypeName");
        const std::wstring text =
            HoleFastenerTypeName(Arguments().genericType, Arguments().standard, Arguments().fastenerType);
        return text.empty() ? S_FALSE : StoreString(text, name);
    }
    HRESULT GetReverseDirection(SHORT* reverse) override {
        HOSTSTANDIN_DATA_ENTER("GetReverseDirection");
        if (reverse == nullptr) return E_POINTER;
        *reverse = Arguments().reverse ? 1 : 0;
        return S_OK;
    }
    HRESULT SetReverseDirection(SHORT reverse) override {
        HOSTSTANDIN_DATA_ENTER("SetReverseDirection");
        Arguments().reverse = reverse != 0;
        return S_OK;
    }
    HRESULT GetValue(LONG index, double* value) override {
        HOSTSTANDIN_DATA_ENTER("GetValue");
        if (value == nullptr) return E_POINTER;
        // The fourteen values take places 0 to 13. What a place means depends on the hole's
        // family, which this call does not look at.
        if (index < 0 || index > 13) return E_INVALIDARG;
        *value = Arguments().values[static_cast<std::size_t>(index)];
        return S_OK;
    }
    HRESULT SetValue(LONG index, double value) override {
        HOSTSTANDIN_DATA_ENTER("SetValue");
        // Only the place and finiteness are checked. Ranges and combinations are judged by
        // RefusalOf and WallOf when the hole is built, so a value that fits only together with a
        // later one can be set first.
        if (index < 0 || index > 13 || !std::isfinite(value)) return E_INVALIDARG;
        Arguments().values[static_cast<std::size_t>(index)] = value;
        return S_OK;
    }
    HRESULT GetDiameter(double* value) override { return Named("GetDiameter", &Layout::diameter, value); }
    HRESULT SetDiameter(double value) override { return SetNamed("SetDiameter", &Layout::diameter, value); }
    HRESULT GetDepth(double* value) override { return Named("GetDepth", &Layout::depth, value); }
    HRESULT SetDepth(double value) override { return SetNamed("SetDepth", &Layout::depth, value); }
    // A tapered hole keeps its bottom diameter as its plain diameter, so that is the minor one and
    // the entry is the major one. Other holes pass no place, and Named then answers S_FALSE.
    HRESULT GetMinorDiameter(double* value) override {
        return LayoutOf(Arguments()).entryDiameter >= 0 ? Named("GetMinorDiameter", &Layout::diameter, value)
                                                        : Named("GetMinorDiameter", nullptr, value);
    }
    HRESULT GetMajorDiameter(double* value) override { return Named("GetMajorDiameter", &Layout::entryDiameter, value); }
    HRESULT GetDrillAngle(double* value) override { return Named("GetDrillAngle", &Layout::drillAngle, value); }
    // The bore's places answer here only for a true counterbore. For a counterdrill this call
    // gives S_FALSE and the counterdrill getters give the values.
    HRESULT GetCounterBoreDiameter(double* value) override {
        return LayoutOf(Arguments()).counterDrill ? Named("GetCounterBoreDiameter", nullptr, value)
                                                  : Named("GetCounterBoreDiameter", &Layout::boreDiameter, value);
    }
    HRESULT GetCounterBoreDepth(double* value) override {
        return LayoutOf(Arguments()).counterDrill ? Named("GetCounterBoreDepth", nullptr, value)
                                                  : Named("GetCounterBoreDepth", &Layout::boreDepth, value);
    }
    HRESULT GetCounterSinkDiameter(double* value) override { return Named("GetCounterSinkDiameter", &Layout::sinkDiameter, value); }
    HRESULT GetCounterSinkAngle(double* value) override { return Named("GetCounterSinkAngle", &Layout::sinkAngle, value); }
    HRESULT GetCounterDrillDiameter(double* value) override {
        return LayoutOf(Arguments()).counterDrill ? Named("GetCounterDrillDiameter", &Layout::boreDiameter, value)
                                                  : Named("GetCounterDrillDiameter", nullptr, value);
    }
    HRESULT GetCounterDrillDepth(double* value) override {
        return LayoutOf(Arguments()).counterDrill ? Named("GetCounterDrillDepth", &Layout::boreDepth, value)
                                                  : Named("GetCounterDrillDepth", nullptr, value);
    }
    HRESULT GetCounterDrillAngle(double* value) override {
        return Named("GetCounterDrillAngle", &Layout::drillConeAngle, value);
    }
    HRESULT GetNearSideCounterSinkDiameter(double* value) override {
        return Named("GetNearSideCounterSinkDiameter", &Layout::nearSinkDiameter, value);
    }
    HRESULT GetNearSideCounterSinkAngle(double* value) override {
        return Named("GetNearSideCounterSinkAngle", &Layout::nearSinkAngle, value);
    }
    HRESULT GetUnderHeadCounterSinkDiameter(double* value) override {
        return Named("GetUnderHeadCounterSinkDiameter", &Layout::underSinkDiameter, value);
    }
    HRESULT GetUnderHeadCounterSinkAngle(double* value) override {
        return Named("GetUnderHeadCounterSinkAngle", &Layout::underSinkAngle, value);
    }
    HRESULT GetFarSideCounterSinkDiameter(double* value) override {
        return Named("GetFarSideCounterSinkDiameter", &Layout::farSinkDiameter, value);
    }
    HRESULT GetFarSideCounterSinkAngle(double* value) override {
        return Named("GetFarSideCounterSinkAngle", &Layout::farSinkAngle, value);
    }
    HRESULT GetThreadDepth(double* value) override { return Named("GetThreadDepth", &Layout::threadDepth, value); }
    HRESULT GetHeadClearance(double* value) override { return Named("GetHeadClearance", &Layout::headClearance, value); }
    HRESULT GetFit(LONG* value) override {
        HOSTSTANDIN_DATA_ENTER("GetFit");
        if (value == nullptr) return E_POINTER;
        // The fit has its own reading because it is a whole number kept among doubles; it is
        // rounded on the way out. Families without a fit give S_FALSE and leave the caller's
        // number alone.
        const int index = LayoutOf(Arguments()).fit;
        if (index < 0) return S_FALSE;
        *value = std::lround(Arguments().values[static_cast<std::size_t>(index)]);
        return S_OK;
    }
    HRESULT GetSketchPointCount(LONG* count) override {
        HOSTSTANDIN_DATA_ENTER("GetSketchPointCount");
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(m_definition->Positions().size());
        return S_OK;
    }
    HRESULT GetSketchPoints(VARIANT* points) override {
        if (points == nullptr) return E_POINTER;
        // The variant is initialised before anything can fail, so a caller may clear it after an
        // error.
        VariantInit(points);
        HOSTSTANDIN_DATA_ENTER("GetSketchPoints");
        return GuardedCall([&]() -> HRESULT {
            const HostFeature* sketch = m_definition->Sketch();
            if (sketch == nullptr || sketch->Sketch() == nullptr) return E_FAIL;
            std::vector<double> values;
            // Positions are in the part's space and are turned into the sketch's own coordinates,
            // one run of numbers for each point. The order is that of Positions, so it agrees with
            // GetSketchPointCount.
            for (const kernel::Point& position : m_definition->Positions()) {
                const auto local = sketch->Sketch()->Frame().ToSketch(position);
                values.insert(values.end(), local.begin(), local.end());
            }
            return StoreDoubleArray(values, points);
        });
    }

private:
    HoleArguments& Arguments() { return m_definition->Arguments(); }
    HRESULT Long(const char* method, LONG value, LONG* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    // A null place, or a place the present kind does not have, gives S_FALSE and leaves the
    // caller's value untouched. This lets one getter serve each kind without a check of its own.
    HRESULT Named(const char* method, int Layout::*place, double* value) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (value == nullptr) return E_POINTER;
        const int index = place != nullptr ? LayoutOf(Arguments()).*place : -1;
        if (index < 0) return S_FALSE;
        *value = Arguments().values[static_cast<std::size_t>(index)];
        return S_OK;
    }
    // Setting a value the kind does not have is an error, while reading one through Named is only
    // S_FALSE. Diameter and depth, the two places set this way, exist in each layout.
    HRESULT SetNamed(const char* method, int Layout::*place, double value) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (!std::isfinite(value)) return E_INVALIDARG;
        const int index = LayoutOf(Arguments()).*place;
        if (index < 0) return E_INVALIDARG;
        Arguments().values[static_cast<std::size_t>(index)] = value;
        return S_OK;
    }
};

/// The family of a wizard hole type 10 to 55; -1 for another number.
LONG FamilyOfHoleType(LONG type) {
    // The numbers of the sink and plain families are mixed together from 22 to 30, so they are
    // listed singly. From 10 to 55 each number belongs to exactly one family.
    if (type >= 10 && type <= 21) return hostapi::kHoleCounterBore;
    switch (type) {
        case 24: case 29: case 30: case 43: case 44: case 45: return hostapi::kHoleCounterSink;
        case 22: case 23: case 25: case 26: case 27: case 28: return hostapi::kHolePlain;
        default: break;
    }
    if (type >= 37 && type <= 42) return hostapi::kHolePipeTap;
    if ((type >= 31 && type <= 36) || (type >= 46 && type <= 55)) return hostapi::kHoleTap;
    return -1;
}

// The values come straight from the simple hole's own record and not from the fourteen wizard
// values. The diameter read here is therefore the one at the entry, even when a draft narrows the
// bottom.
class SimpleHoleData final : public FeatureData<ISimpleHoleFeatureData, SimpleHoleDefinition> {
public:
    SimpleHoleData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<SimpleHoleDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "ISimpleHoleFeatureData") {}

    HRESULT GetDiameter(double* v) override { return Real("GetDiameter", m_definition->Values().diameter, v); }
    HRESULT GetDepth(double* v) override { return Real("GetDepth", m_definition->Values().depth, v); }
    HRESULT GetDraftAngle(double* v) override { return Real("GetDraftAngle", m_definition->Values().draftAngle, v); }
    HRESULT GetDraftOutward(SHORT* v) override { return Short("GetDraftOutward", m_definition->Values().draftOutward, v); }
    HRESULT GetReverseDirection(SHORT* v) override {
        return Short("GetReverseDirection", m_definition->Values().reverse, v);
    }
    HRESULT GetType(LONG* v) override {
        HOSTSTANDIN_DATA_ENTER("GetType");
        if (v == nullptr) return E_POINTER;
        *v = m_definition->Values().type;
        return S_OK;
    }

private:
    HRESULT Real(const char* method, double value, double* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = value;
        return S_OK;
    }
    HRESULT Short(const char* method, bool value, SHORT* out) {
        HOSTSTANDIN_DATA_ENTER(method);
        if (out == nullptr) return E_POINTER;
        *out = value ? 1 : 0;
        return S_OK;
    }
};

}  // namespace

// A simple hole is translated into a legacy wizard hole, so it uses the same wall, tool and cut as
// the others. Undrafted it is kind 0; drafted it becomes kind 1, the tapered one.
HoleArguments SimpleHoleArguments(const SimpleHoleValues& values) {
    HoleArguments arguments;
    arguments.genericType = hostapi::kHoleLegacy;
    arguments.endCondition = values.type == 1 ? hostapi::kHoleEndThroughAll : hostapi::kHoleEndBlind;
    arguments.values.fill(-1.0);
    arguments.values[0] = values.diameter;
    arguments.values[1] = values.depth;
    arguments.values[2] = 0.0;
    arguments.reverse = values.reverse;
    // The given diameter moves to the entry, place 3, and the bottom takes place 0. A 10 mm hole
    // 20 mm deep with a 5 degree draft changes by 2 * 20 * tan(5 degrees), about 3.5 mm, so its
    // bottom is 6.5 mm wide, or 13.5 mm when drafted outward.
    if (values.draftAngle > 0.0) {
        // Drafted, the hole is tapered: its diameter at the bottom follows the draft's slope.
        const double change = 2 * values.depth * std::tan(values.draftAngle);
        arguments.values[2] = 1.0;
        arguments.values[3] = values.diameter;
        arguments.values[0] = values.draftOutward ? values.diameter + change : values.diameter - change;
    }
    return arguments;
}

CComPtr<IDispatch> SimpleHoleDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<SimpleHoleData>(feature, *this);
}

// Each circle of the sketch places a hole at its centre. The wizard hole's own rule would skip
// these points, since a segment uses them. A missing or deleted sketch gives an empty list, which
// HoleTools refuses.
std::vector<kernel::Point> SimpleHoleDefinition::Positions() const {
    std::vector<kernel::Point> positions;
    const HostFeature* sketch = Sketch();
    if (sketch == nullptr || sketch->deleted || sketch->Sketch() == nullptr) return positions;
    for (const SketchSegmentData& segment : sketch->Sketch()->Segments()) {
        if (segment.kind != SegmentKind::Circle) continue;
        if (const SketchPointData* centre = sketch->Sketch()->FindPoint(segment.centre)) positions.push_back(centre->position);
    }
    return positions;
}

// An empty string means the values are acceptable. Only what can be judged without the part is
// checked here; whether the head fits the depth or the exit is left to WallOf.
std::string RefusalOf(const HoleArguments& arguments) {
    if (arguments.genericType < hostapi::kHoleCounterBore || arguments.genericType > hostapi::kHoleLegacy)
        return "generic hole type " + std::to_string(arguments.genericType) + " is not offered";
    if (arguments.endCondition != hostapi::kHoleEndBlind && arguments.endCondition != hostapi::kHoleEndThroughAll &&
        arguments.endCondition != hostapi::kHoleEndUpToNext)
        return "hole end condition " + std::to_string(arguments.endCondition) + " is not offered";
    for (double value : arguments.values)
        if (!std::isfinite(value)) return "a hole value is not a number";
    // Place 2 chooses the layout for a legacy hole, so a fraction or a number past 9 must be
    // stopped before LayoutOf rounds it.
    if (arguments.genericType == hostapi::kHoleLegacy) {
        const double kind = arguments.values[2];
        if (kind < 0 || kind > 9 || kind != std::floor(kind)) return "a legacy hole's kind lies from 0 to 9";
    }
    return {};
}

LONG HoleTypeOf(const HoleArguments& arguments) {
    if (arguments.genericType == hostapi::kHoleLegacy) return std::lround(arguments.values[2]);
    // In the tap family a fastener type of 33 is itself a tap's hole type and is given back. A
    // type of 12 belongs to counterbores, so the tap falls through to its family's own number, 31.
    if (FamilyOfHoleType(arguments.fastenerType) == arguments.genericType) return arguments.fastenerType;
    // A fastener type of the standard's table, or a hole type of another family, gives the
    // family's hole type; a number past the wizard's hole types stays as it is.
    if (arguments.fastenerType > 55 &&
        HoleFastenerTypeName(arguments.genericType, arguments.standard, arguments.fastenerType).empty())
        return arguments.fastenerType;
    switch (arguments.genericType) {
        case hostapi::kHoleCounterBore: return 10;
        case hostapi::kHoleCounterSink: return 24;
        case hostapi::kHolePlain: return 22;
        case hostapi::kHolePipeTap: return 37;
        case hostapi::kHoleTap: return 31;
        default: return -1;
    }
}

// The direction is brought to unit length here because the depths along it are lengths. For a hole
// on a 3-D sketch it is not used in building the tool; HoleTools finds a direction at each point.
HoleWizardDefinition::HoleWizardDefinition(HoleArguments arguments, CComPtr<HostFeature> sketch,
                                           kernel::Vector direction, std::optional<EntityReference> face)
    : m_sketch(std::move(sketch)),
      m_direction(direction.normalized()),
      m_face(std::move(face)),
      m_arguments(std::move(arguments)) {}

// The copy refers to the same placement sketch, so editing that sketch moves the holes of both
// definitions.
std::unique_ptr<FeatureDefinition> HoleWizardDefinition::Clone() const {
    return std::make_unique<HoleWizardDefinition>(*this);
}

CComPtr<IDispatch> HoleWizardDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<HoleWizardData>(feature, *this);
}

bool HoleWizardDefinition::OnSpatialSketch() const {
    return m_sketch && m_sketch->Sketch() != nullptr && m_sketch->Sketch()->Frame().spatial;
}

// Only a 3-D sketch is given here. A flat placement sketch is made along with the hole and becomes
// its sub-feature in CreateHoleWizard.
HostFeature* HoleWizardDefinition::ProfileSketch() const { return OnSpatialSketch() ? m_sketch.p : nullptr; }

std::vector<HostFeature*> HoleWizardDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> features;
    if (m_sketch) {
        features.push_back(m_sketch);
        if (const SketchDefinition* sketch = m_sketch->Sketch(); sketch != nullptr && sketch->ReferencePlane())
            features.push_back(sketch->ReferencePlane());
    }
    return features;
}

// This is the face found by the last ApplyTracked, so the list is empty before the first one and
// whenever the face could not be found again.
std::vector<kernel::Shape> HoleWizardDefinition::ReferencedEntities() const {
    if (m_usedFace.isNull()) return {};
    return {m_usedFace};
}

std::vector<kernel::Point> HoleWizardDefinition::Positions() const {
    std::vector<kernel::Point> positions;
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr) return positions;
    const SketchDefinition& sketch = *m_sketch->Sketch();
    // Only free points place holes. A point that starts, ends or centres a segment belongs to that
    // segment's drawing and is skipped, so construction lines can be added without adding holes.
    for (const SketchPointData& point : sketch.Points()) {
        bool single = true;
        for (const SketchSegmentData& segment : sketch.Segments())
            single = single && segment.start != point.id && segment.end != point.id && segment.centre != point.id;
        if (single) positions.push_back(point.position);
    }
    return positions;
}

kernel::Status HoleWizardDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// The checks run first, then all the tools are built from the uncut solids, and only then is the
// part cut. A failure in the first two stages leaves solids as it was passed in.
kernel::Status HoleWizardDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr)
        return Refused("the hole's placement sketch is gone");
    if (solids.empty()) return Refused("a hole needs a body to cut");
    // The face is cleared before it is looked up, so a face from an earlier state of the part is
    // not reused. Not finding it is no error: the hole is still cut, only without an allowance for
    // a curved face.
    m_usedFace = kernel::Shape();
    if (m_face) {
        auto face = m_face->Resolve(solids);
        if (face) m_usedFace = *face;
    }
    // The tools see the part without any of this feature's own holes, so no hole can change how
    // far another one runs.
    auto holes = HoleTools(solids);
    if (!holes) return holes.error();
    return CombineWithPart(*holes, true, true, solids, history);
}

// The same tool as in ApplyTracked is built, but handed out with its effect and not cut. The
// placement face is not looked up again here; HoleTools uses the one already held.
kernel::Result<FeatureTool> HoleWizardDefinition::PatternTool(const std::vector<kernel::Shape>& solids) const {
    if (const std::string refusal = RefusalOf(m_arguments); !refusal.empty()) return Refused(refusal);
    if (!m_sketch || m_sketch->deleted || m_sketch->Sketch() == nullptr)
        return Refused("the hole's placement sketch is gone");
    if (solids.empty()) return Refused("a hole needs a body to cut");
    auto holes = HoleTools(solids);
    if (!holes) return holes.error();
    return FeatureTool{*holes, FeatureTool::Effect::Remove};
}

kernel::Result<kernel::Shape> HoleWizardDefinition::HoleTools(const std::vector<kernel::Shape>& solids) const {
    const std::vector<kernel::Point> positions = Positions();
    if (positions.empty()) return Refused("the hole's placement sketch has no point");
    const bool spatial = OnSpatialSketch();
    // One compound of all solids serves the rays of each position, so a hole can pass through
    // several bodies.
    const kernel::Shape root = CompoundOf(solids);
    std::vector<kernel::Shape> holes;
    // Positions whose holes come out alike (the same wall, drill point, axis and entry) take the
    // solid of the last such hole, moved: a grid of many holes makes one.
    struct Made {
        std::vector<Station> wall;
        double drillAngle;
        kernel::Vector axis;
        double sag;
        kernel::Point position;
        kernel::Shape solid;
    };
    std::vector<Made> made;
    for (const kernel::Point& position : positions) {
        // A flat sketch gives all its holes one axis and the one placement face. Both are replaced
        // below for a 3-D sketch, where each point has its own.
        kernel::Vector axis = Direction();
        kernel::Shape placedOn = m_usedFace;
        if (spatial) {
            // Each point of a 3-D sketch takes the normal of the face it lies on.
            auto under = FaceUnderPoint(solids, position);
            if (!under) return under.error();
            // The reverse flag is applied here because the direction found at the point knows
            // nothing of it.
            axis = m_arguments.reverse ? -under->inward : under->inward;
            placedOn = under->face;
        }
        std::optional<Exit> exit;
        if (m_arguments.endCondition != hostapi::kHoleEndBlind) {
            // The deepest exit and the least room beyond it of rays along the axis and round it:
            // an exit face at a slant is passed everywhere within the hole.
            const double radius = std::max(1e-6, 0.45 * std::abs(m_arguments.values[0]));
            const kernel::Vector seed = std::abs(axis.x) < 0.9 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
            const kernel::Vector u = (seed - axis * kernel::dot(seed, axis)).normalized();
            const kernel::Vector v = kernel::cross(axis, u);
            const bool throughAll = m_arguments.endCondition == hostapi::kHoleEndThroughAll;
            for (const kernel::Vector& offset : {kernel::Vector{}, u * radius, u * -radius, v * radius, v * -radius}) {
                auto found = ExitAlong(solids, root, position + offset, axis, throughAll);
                if (!found) return found.error();
                // A ray that finds no exit is left out, so a hole partly over an edge still takes
                // its depth from the rays that do.
                if (!*found) continue;
                if (!exit) {
                    exit = **found;
                } else {
                    // Taking the deepest exit makes the tool clear a slanted face, and the least
                    // room keeps it short of the nearest material beyond. With exits at 10 and 12
                    // mm the hole runs to 12 plus its run-out.
                    exit->depth = std::max(exit->depth, (*found)->depth);
                    exit->room = std::min(exit->room, (*found)->room);
                }
            }
            if (!exit) return kernel::makeError(kernel::ErrorCode::OperationFailed, "the hole meets nothing of the part");
        }
        double drillAngle = 0.0;
        auto wall = WallOf(m_arguments, exit, drillAngle);
        if (!wall) return wall.error();
        // The sag is measured at the entry radius, including any bore or sink, because that is the
        // widest circle the placement face has to be opened for.
        const double sag = SagBehind(placedOn, position, axis, wall->front().radius);
        // The comparison is exact. A tiny difference in exit depth only means that another solid
        // is built, never that a hole gets the wrong length.
        const auto alike = std::find_if(made.begin(), made.end(), [&](const Made& earlier) {
            return earlier.wall == *wall && earlier.drillAngle == drillAngle && earlier.sag == sag &&
                   earlier.axis.x == axis.x && earlier.axis.y == axis.y && earlier.axis.z == axis.z;
        });
        if (alike != made.end()) {
            auto moved = kernel::transformShape(alike->solid, kernel::Transform::translation(position - alike->position));
            if (!moved) return moved.error();
            holes.push_back(*moved);
            // The next alike hole is moved from this one, which the kernel knows valid still.
            alike->solid = *moved;
            // The position must move along with the solid, as the next shift is measured from it.
            // For holes at 0, 10 and 20 mm the second is the first moved by 10, and the third is
            // the second moved by 10.
            alike->position = position;
            continue;
        }
        auto hole = HoleSolid(*wall, drillAngle, position, axis, sag);
        if (!hole) return hole.error();
        holes.push_back(*hole);
        made.push_back(Made{*wall, drillAngle, axis, sag, position, *hole});
    }
    return CompoundOf(holes);
}

// ---- the thread of a tap ---------------------------------------------------------------------------

namespace {

/// The circular edge of the part where the hole enters at its first position: the circle
/// centred there, else none.
std::optional<EntityReference> HoleEntryEdge(const PartModel& part, const HoleWizardDefinition& hole) {
    // Only the first position is looked at, so a feature with many holes has its thread attached
    // to one edge. No position or no part geometry gives no reference, and the thread is made
    // without one.
    const std::vector<kernel::Point> positions = hole.Positions();
    const kernel::Shape root = part.Context() != nullptr ? part.Context()->Root() : kernel::Shape();
    if (positions.empty() || root.isNull()) return std::nullopt;
    const kernel::Point at = positions.front();
    const double tolerance = 1e-6;
    std::optional<EntityReference> found;
    double nearest = std::numeric_limits<double>::infinity();
    for (const kernel::Shape& edge : kernel::Topology(root).edges()) {
        auto info = kernel::curveInfo(edge);
        if (!info || info->kind != kernel::CurveKind::Circle) continue;
        const double off = kernel::distance(info->origin, at);
        // A later circle has to be strictly closer, so of several circles round the same centre,
        // such as the rims of a bore and its sink, the first in the edge order is kept.
        if (off > tolerance || off >= nearest) continue;
        auto reference = EntityReference::Of(edge);
        if (!reference) continue;
        found = *reference;
        nearest = off;
    }
    return found;
}

}  // namespace

HostFeature* AddHoleThread(const std::shared_ptr<HostState>& state, const std::shared_ptr<PartModel>& part,
                           HostFeature& hole, const std::wstring& name) {
    const auto* definition = dynamic_cast<const HoleWizardDefinition*>(&hole.Definition());
    // A simple hole is also a HoleWizardDefinition, so it has to be ruled out by its own type. A
    // null result is the normal answer for holes without a thread.
    if (definition == nullptr || dynamic_cast<const SimpleHoleDefinition*>(definition) != nullptr) return nullptr;
    const HoleArguments& arguments = definition->Arguments();
    if (arguments.genericType != hostapi::kHoleTap && arguments.genericType != hostapi::kHolePipeTap) return nullptr;
    CosmeticThreadValues values;
    values.diameter = arguments.values[0];
    values.length = arguments.values[2];
    values.applyThread = std::max<LONG>(0, std::lround(arguments.values[8]));
    // Only a tap has an end condition for its thread, and just 1 and 2 are passed on. Anything
    // else, and each pipe tap, becomes 0.
    values.endCondition = arguments.genericType == hostapi::kHoleTap && std::lround(arguments.values[9]) > 0 &&
                                  std::lround(arguments.values[9]) <= 2
                              ? std::lround(arguments.values[9])
                              : 0;
    values.standard = HoleStandardName(arguments.standard);
    values.size = arguments.size;
    CComPtr<HostFeature> thread(
        new HostFeature(state, part, std::make_unique<CosmeticThreadDefinition>(values, HoleEntryEdge(*part, *definition)),
                        name.empty() ? part->UniqueName(L"Cosmetic Thread") : name));
    // The link is made in both directions. The hole's list holds the reference that keeps the
    // thread alive, so the plain pointer given back is valid only as long as the hole keeps it.
    thread->owner = &hole;
    hole.subFeatures.push_back(thread);
    return thread;
}

// ---- the feature manager's hole-wizard calls -------------------------------------------------------------

std::string RefusalOf(const SimpleHoleValues& values) {
    // A depth is needed unless the hole goes through all, and the last test catches a draft that
    // closes the hole. At 10 mm wide, 100 mm deep and 5 degrees the bottom would be 10 - 17.5 mm,
    // below zero, so it is refused. That test comes last because it works with values already
    // found finite.
    if (!std::isfinite(values.diameter) || values.diameter <= 0 || !std::isfinite(values.depth) ||
        !(values.depth > 0 || values.type == 1) || !std::isfinite(values.draftAngle) || values.draftAngle < 0 ||
        values.draftAngle >= kPi / 2 || (values.type != 0 && values.type != 1) ||
        (values.draftAngle > 0 && values.type != 0) || SimpleHoleArguments(values).values[0] <= 0)
        return "a simple hole's diameter and depth are positive, its draft less than a right angle, "
               "and only a blind hole is drafted";
    return {};
}

HRESULT HostDocument::CreateSimpleHole(const SimpleHoleValues& values, IFeature** feature) {
    // The reason is kept in the part's lastFailure and the call gives S_FALSE, the same way
    // CreateHoleWizard refuses. The document is tested with Live before the reason is written to
    // it.
    if (const std::string why = RefusalOf(values); !why.empty()) {
        if (feature != nullptr) *feature = nullptr;
        if (FAILED(Live())) return E_FAIL;
        m_part->lastFailure = why;
        return S_FALSE;
    }
    // The original values go along as a pointer. A non-null pointer is what makes the next call
    // draw a circle and create a simple hole definition.
    return CreateHoleWizard(SimpleHoleArguments(values), feature, &values);
}

HRESULT HostDocument::CreateHoleWizard(const HoleArguments& arguments, IFeature** feature,
                                       const SimpleHoleValues* simple) {
    if (feature != nullptr) *feature = nullptr;
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        // The old reason is cleared first, so one found after this call cannot be left from an
        // earlier one.
        m_part->lastFailure.clear();
        const auto refuse = [&](const std::string& why) {
            m_part->lastFailure = why;
            return S_FALSE;
        };
        if (const std::string refusal = RefusalOf(arguments); !refusal.empty()) return refuse(refusal);
        // The placement: the first selected planar face or reference plane, where it was picked.
        std::optional<SketchFrame> frame;
        CComPtr<HostFeature> plane;
        CComPtr<HostFeature> spatialSketch;
        kernel::Shape face;
        kernel::Vector direction;
        // The first selected object that can hold a hole decides and ends the search. Other
        // features and entities that are not faces are skipped, so a face picked before a 3-D
        // sketch wins over it.
        for (const SelectedObject& selected : m_part->selection) {
            if (auto* feature = dynamic_cast<HostFeature*>(selected.object.p)) {
                // A selected 3-D sketch of the history places a hole at each of its points.
                if (simple == nullptr && feature->Sketch() != nullptr && feature->Sketch()->Frame().spatial &&
                    feature->owner == nullptr && !feature->deleted) {
                    spatialSketch = feature;
                    break;
                }
                auto* definition = dynamic_cast<ReferencePlaneDefinition*>(&feature->Definition());
                if (definition == nullptr) continue;
                const kernel::Vector normal = definition->Normal();
                // The pick is dropped square onto the plane, since it may lie off it. On the plane
                // z = 0 a pick at (3, 4, 5) gives (3, 4, 0).
                const kernel::Point at =
                    selected.point - normal * kernel::dot(selected.point - definition->Origin(), normal);
                frame = SketchFrame::OfPlane(at, definition->XDirection(), normal);
                plane = feature;
                // Along the normal where material lies on that side, else against it. A plane
                // with material on both sides (one inside the part, or with the part beyond
                // it as well) takes the normal: a caller that wants the other way says so
                // with the reverse flag.
                direction = -normal;
                const kernel::Shape root = m_part->Context()->Root();
                if (!root.isNull()) {
                    auto ahead = kernel::castRay(root, at, normal);
                    if (ahead && !ahead->empty()) direction = normal;
                }
                break;
            }
            const kernel::Shape shape = SelectedEntityShape(selected.object, EntityBase::kFace);
            if (shape.isNull()) continue;
            auto info = kernel::surfaceInfo(shape);
            // A face whose surface cannot be read ends the call. The search does not go on to a
            // later selection, which would place the hole somewhere the user did not pick first.
            if (!info) return refuse("a hole is placed on a face or a reference plane");
            if (info->kind != kernel::SurfaceKind::Plane) {
                // A curved face: the hole runs into the material against the face's normal at
                // the point it was picked, sketched on the plane that touches the face there.
                auto near = kernel::closestPointOnFace(shape, selected.point);
                // The nearest point of the face stands in for the pick, so the sketch plane
                // touches the surface even when the pick was slightly off it.
                if (!near) return refuse(near.error().message);
                auto there = kernel::evaluateFace(shape, near->u, near->v);
                if (!there || !(there->normal.length() > 0.5))
                    return refuse("the face has no normal where the hole is placed");
                const kernel::Vector normal = there->normal.normalized();
                frame = SketchFrame::OfPlane(near->point, there->du, normal);
                face = shape;
                direction = -normal;
                break;
            }
            const kernel::Vector normal = info->faceNormal.normalized();
            // The point is brought onto the face's plane first, because the test that follows asks
            // only whether it lies within the face's borders.
            kernel::Point at = selected.point - normal * kernel::dot(selected.point - info->origin, normal);
            auto where = kernel::classifyPointOnFace(shape, at);
            if (!where || *where == kernel::PointState::Outside) {
                // Picked without a point (through IEntity::Select): a point of the face.
                auto inside = kernel::pointInsideFace(shape);
                if (!inside) return refuse(inside.error().message);
                at = inside->point;
            }
            frame = SketchFrame::OfPlane(at, info->refDirection, normal);
            face = shape;
            direction = -normal;
            break;
        }
        if (spatialSketch) return PlaceOnSpatialSketch(arguments, spatialSketch, feature);
        if (!frame) return refuse("there is nowhere to place the hole: no planar face or reference plane is selected");
        // The placement sketch, the hole's first sub-feature, holding the placement point.
        auto sketchDefinition = std::make_unique<SketchDefinition>(*frame, plane, face);
        // The drawing has to match how the definition finds its positions: SimpleHoleDefinition
        // reads circle centres, while HoleWizardDefinition reads points no segment uses. A circle
        // for a wizard hole would give it no position at all.
        if (simple != nullptr) {
            // A simple hole is cut from the circle of its sketch.
            auto circle = sketchDefinition->AddSegment(
                SegmentKind::Circle, kernel::CircleSegment{frame->origin, frame->normal, simple->diameter / 2});
            if (!circle) return refuse(circle.error().message);
        } else {
            sketchDefinition->PointAt(frame->origin);
        }
        // The sketch is not linked to anything yet. It becomes a sub-feature only after the part
        // has accepted the hole, so a refused hole has no sketch attached to it.
        CComPtr<HostFeature> sketch(
            new HostFeature(m_state, m_part, std::move(sketchDefinition), m_part->UniqueName(L"Sketch")));
        std::optional<EntityReference> faceReference;
        // A face that cannot be referred to does not stop the hole. The definition then has no
        // face, and SagBehind adds nothing for it.
        if (!face.isNull()) {
            auto reference = EntityReference::Of(face);
            if (reference) faceReference = *reference;
        }
        std::unique_ptr<FeatureDefinition> definition;
        if (simple != nullptr)
            definition = std::make_unique<SimpleHoleDefinition>(*simple, sketch, direction, faceReference);
        else
            definition = std::make_unique<HoleWizardDefinition>(arguments, sketch, direction, faceReference);
        HostFeature* made = m_part->AddGeometryFeature(std::move(definition));
        if (made == nullptr) return S_FALSE;
        // The sketch is attached before the thread is added, so it stays first among the
        // sub-features and the thread comes second.
        sketch->owner = made;
        made->subFeatures.push_back(sketch);
        (void)AddHoleThread(m_state, m_part, *made);
        // The selection is used up only on success. After a refusal it stays, and the call can be
        // repeated with other values.
        m_part->selection.clear();
        if (feature != nullptr) {
            *feature = made;
            // The caller receives a counted reference of its own, which it has to release; the
            // part keeps its own separately.
            made->AddRef();
        }
        return S_OK;
    });
}

HRESULT HostDocument::PlaceOnSpatialSketch(const HoleArguments& arguments, HostFeature* sketch, IFeature** feature) {
    // The sketch stays where it is in the history; the hole after it lists it as its first
    // sub-feature. Each point must lie on a face of the part as it stands.
    auto probe = std::make_unique<HoleWizardDefinition>(arguments, CComPtr<HostFeature>(sketch), kernel::Vector{},
                                                        std::nullopt);
    // This definition is made only to ask which points of the sketch place holes, so the check
    // here and the later cut follow the same rule. Its direction is never used.
    const std::vector<kernel::Point> positions = probe->Positions();
    if (positions.empty()) {
        m_part->lastFailure = "the 3-D sketch holds no single point to place a hole at";
        return S_FALSE;
    }
    const kernel::Shape root = m_part->Context()->Root();
    if (root.isNull()) {
        m_part->lastFailure = "a hole needs a body to cut";
        return S_FALSE;
    }
    std::vector<kernel::Vector> inward;
    // All points are checked before anything is added. One point off the part refuses the whole
    // feature, and the history and selection stay unchanged.
    for (const kernel::Point& position : positions) {
        auto under = FaceUnderPoint({root}, position);
        if (!under) {
            m_part->lastFailure = under.error().message;
            return S_FALSE;
        }
        inward.push_back(under->inward);
    }
    // The first point's direction stands for the feature as a whole. HoleTools looks each one up
    // again, so holes on faces that point different ways still run into their own face.
    auto definition = std::make_unique<HoleWizardDefinition>(arguments, CComPtr<HostFeature>(sketch), inward.front(),
                                                             std::nullopt);
    HostFeature* made = m_part->AddGeometryFeature(std::move(definition));
    if (made == nullptr) return S_FALSE;
    // The 3-D sketch stays the hole's first sub-feature; a tap's thread comes after it.
    (void)AddHoleThread(m_state, m_part, *made);
    m_part->selection.clear();
    if (feature != nullptr) {
        *feature = made;
        made->AddRef();
    }
    return S_OK;
}

}  // namespace hoststandin::detail
