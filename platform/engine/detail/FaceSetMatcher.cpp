// Rigid face-set matching: descriptors of faces (kind, size, area centre, direction), motions
// proposed from two anchor faces, and the check of every face of the set under each motion.
#include "platform/engine/detail/FaceSetMatcher.h"

#include "platform/engine/detail/FormGeometry.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

namespace enginestandin::detail {

// Finds where a set of faces recurs on another solid, and which face or edge there a given one
// lands on. MatchFaceSet reduces faces to descriptors, lines up a frame built on two anchor faces
// with the frame of each like pair in the target, and keeps a motion only when every face of the
// set lands on a target face of its own. Target faces taken by one match are barred from later
// ones, so the order of the search decides between overlapping places. ImageOf then takes such a
// motion and looks up single faces or edges by a point carried over with it.
kernel::Point RigidMotion::apply(const kernel::Point& p) const {
    const kernel::Vector v = turn(p - kernel::Point{});
    return kernel::Point{} + v + shift;
}

// Rotation only, without the shift, because directions have no place; apply uses it for the
// rotating part too.
kernel::Vector RigidMotion::turn(const kernel::Vector& v) const {
    return {rotation[0][0] * v.x + rotation[0][1] * v.y + rotation[0][2] * v.z,
            rotation[1][0] * v.x + rotation[1][1] * v.y + rotation[1][2] * v.z,
            rotation[2][0] * v.x + rotation[2][1] * v.y + rotation[2][2] * v.z};
}

namespace {

// What two faces are compared by. Sizes a kind doesn't have stay 0 on both sides, so Alike can
// compare every field without asking the kind.
struct Descriptor {
    kernel::Shape face;
    kernel::SurfaceKind kind = kernel::SurfaceKind::Other;
    double area = 0.0;
    kernel::Point centre;
    kernel::Vector direction;  ///< a plane's normal; an axis (either sense); null for none
    // Set for planes only: their normal has a definite sense, while an axis may be stored pointing
    // either way.
    bool signedDirection = false;
    double radius = 0.0;
    double minor = 0.0;
};

// Gives nothing when the surface can't be read or the area centre can't be found, so a descriptor
// that exists has both.
std::optional<Descriptor> Describe(const kernel::Shape& face) {
    auto surface = kernel::surfaceInfo(face);
    Descriptor d;
    d.face = face;
    if (!surface || !AreaCentre(face, d.centre, d.area)) return std::nullopt;
    d.kind = surface->kind;
    switch (surface->kind) {
        case kernel::SurfaceKind::Plane:
            d.direction = surface->faceNormal;
            d.signedDirection = true;
            break;
        case kernel::SurfaceKind::Cylinder:
        case kernel::SurfaceKind::Cone:
            d.direction = surface->axis.normalized();
            d.radius = surface->radius;
            break;
        case kernel::SurfaceKind::Torus:
            d.direction = surface->axis.normalized();
            // A torus keeps its major radius here and its minor one apart; both must agree in
            // Alike.
            d.radius = surface->majorRadius;
            d.minor = surface->minorRadius;
            break;
        case kernel::SurfaceKind::Sphere:
            d.radius = surface->radius;
            break;
        default:
            break;
    }
    return d;
}

// Faces that can't be described are left out, so the result may be shorter than the input and its
// indices needn't match.
std::vector<Descriptor> DescribeAll(const std::vector<kernel::Shape>& faces) {
    std::vector<Descriptor> out;
    for (const kernel::Shape& face : faces)
        if (auto d = Describe(face)) out.push_back(*d);
    return out;
}

bool Alike(const Descriptor& a, const Descriptor& b, double tolerance) {
    return a.kind == b.kind && std::fabs(a.area - b.area) <= 1e-6 * std::max(a.area, b.area) + tolerance * tolerance &&
           std::fabs(a.radius - b.radius) < tolerance && std::fabs(a.minor - b.minor) < tolerance;
}

/// Whether b is a moved by the motion.
bool Lands(const Descriptor& a, const Descriptor& b, const RigidMotion& motion, double tolerance) {
    if (!Alike(a, b, tolerance) || kernel::distance(motion.apply(a.centre), b.centre) > tolerance) return false;
    // Without a direction, as for a sphere, kind, size and centre are all there is to check.
    if (a.direction.length() == 0.0) return true;
    const double cosine = kernel::dot(motion.turn(a.direction), b.direction);
    // The bound on the cosine allows about 4.5e-5 radians. A plane must face the same way; an axis
    // may come out reversed.
    return a.signedDirection ? cosine > 1.0 - 1e-9 : std::fabs(cosine) > 1.0 - 1e-9;
}

/// A right-handed frame from a first axis and a direction off it; false when they are parallel.
bool Frame(const kernel::Vector& first, const kernel::Vector& off, kernel::Vector frame[3]) {
    frame[0] = first.normalized();
    // Takes off the part of off that runs along the first axis; for a unit off, what remains is as
    // long as the sine of the angle between them.
    const kernel::Vector across = off - frame[0] * kernel::dot(off, frame[0]);
    if (across.length() < 1e-6 * std::max(1.0, off.length())) return false;
    frame[1] = across.normalized();
    frame[2] = kernel::cross(frame[0], frame[1]);
    return true;
}

// The rotation that carries each from axis onto the to axis of the same index, with the shift that
// brings fromOrigin onto toOrigin. Both frames must be orthonormal and of the same hand, as Frame
// makes them, or the result is no rotation.
RigidMotion Between(const kernel::Vector from[3], const kernel::Point& fromOrigin, const kernel::Vector to[3],
                    const kernel::Point& toOrigin) {
    RigidMotion motion;
    // R = [to] [from]^T.
    const double t[3][3] = {{to[0].x, to[1].x, to[2].x}, {to[0].y, to[1].y, to[2].y}, {to[0].z, to[1].z, to[2].z}};
    const double f[3][3] = {{from[0].x, from[0].y, from[0].z}, {from[1].x, from[1].y, from[1].z},
                            {from[2].x, from[2].y, from[2].z}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            motion.rotation[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) motion.rotation[i][j] += t[i][k] * f[k][j];
        }
    // Must come after the rotation is filled and while the shift is still null, so that apply
    // gives the turned origin alone. If (1,0,0) turns to (0,1,0) and must land on (5,1,0), the
    // shift is (5,0,0).
    motion.shift = toOrigin - motion.apply(fromOrigin);
    return motion;
}

// The area centre won't do for this: a ring's lies in its hole and a full cylinder's on its axis,
// off the face.
kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

}  // namespace

std::vector<FaceSetMatch> MatchFaceSet(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                       const kernel::Shape& target) {
    std::vector<FaceSetMatch> matches;
    try {
        std::vector<Descriptor> set = DescribeAll(faces);
        // One face of the set that can't be described rules out all matches, since its landing
        // could not be checked.
        if (set.empty() || set.size() != faces.size() || solid.isNull() || target.isNull()) return matches;
        const std::vector<Descriptor> there = DescribeAll(kernel::Topology(target).faces());
        const double tolerance = ToleranceOf(target);
        // A direction square to d.
        auto square = [](const kernel::Vector& d) {
            const kernel::Vector basis = std::fabs(d.x) < 0.6 ? kernel::Vector{1, 0, 0} : kernel::Vector{0, 1, 0};
            return kernel::cross(d, basis);
        };
        if (set.size() == 1) {
            // One face that turns about its axis: any motion that carries axis onto axis.
            const Descriptor& one = set.front();
            // A lone plane leaves the turn about its normal open, and a face without a direction
            // leaves every turn open, so neither gives a match.
            if (one.kind == kernel::SurfaceKind::Plane || one.direction.length() == 0.0) return matches;
            kernel::Vector from[3];
            if (!Frame(one.direction, square(one.direction), from)) return matches;
            for (const Descriptor& g : there) {
                if (!Alike(one, g, tolerance) || g.direction.length() == 0.0) continue;
                kernel::Vector to[3];
                if (!Frame(g.direction, square(g.direction), to)) continue;
                FaceSetMatch match;
                match.motion = Between(from, one.centre, to, g.centre);
                if (!Lands(one, g, match.motion, tolerance)) continue;
                match.faces.push_back(g.face);
                matches.push_back(std::move(match));
            }
            return matches;
        }
        // Anchors: the largest face and the face farthest from it.
        std::size_t a0 = 0;
        for (std::size_t i = 1; i < set.size(); ++i)
            if (set[i].area > set[a0].area) a0 = i;
        // Starts on an index other than a0, so the anchors are two different faces even if no
        // centre lies farther off.
        std::size_t a1 = a0 == 0 ? 1 : 0;
        for (std::size_t i = 0; i < set.size(); ++i)
            if (i != a0 && kernel::distance(set[i].centre, set[a0].centre) > kernel::distance(set[a1].centre, set[a0].centre))
                a1 = i;
        const double span = kernel::distance(set[a1].centre, set[a0].centre);
        // Anchors with coinciding centres, such as coaxial faces of equal extent, give no line to
        // align.
        if (!(span > tolerance)) return matches;
        const kernel::Vector first = set[a1].centre - set[a0].centre;
        // The direction that fixes the turn about the first axis, from one of the anchors.
        const std::size_t pointer =
            set[a0].direction.length() > 0.0 && !Parallel(set[a0].direction, first) ? a0 : a1;
        kernel::Vector from[3];
        // A set whose every direction runs along the line of its anchors (a pin: its cylinder
        // and its end) turns about that line onto itself: any square direction fixes the turn,
        // and every face is still checked under the motion it gives.
        bool aboutLine = set[pointer].direction.length() == 0.0 || !Frame(first, set[pointer].direction, from);
        if (aboutLine) {
            for (const Descriptor& face : set)
                if (face.direction.length() > 0.0 && !Parallel(face.direction, first)) return matches;
            if (!Frame(first, square(first), from)) return matches;
        }
        // Cosine of the angle between the anchor line and the pointing direction. A rigid motion
        // keeps it, so at 60 degrees it is 0.5 and the target pair must show 0.5 too.
        const double lean = aboutLine ? 0.0 : kernel::dot(first.normalized(), set[pointer].direction);

        std::vector<bool> used(there.size(), false);
        for (std::size_t g0 = 0; g0 < there.size(); ++g0) {
            if (used[g0] || !Alike(set[a0], there[g0], tolerance)) continue;
            for (std::size_t g1 = 0; g1 < there.size(); ++g1) {
                if (g1 == g0 || used[g1] || !Alike(set[a1], there[g1], tolerance)) continue;
                const kernel::Vector firstThere = there[g1].centre - there[g0].centre;
                // A rigid motion keeps distances, so pairs with another spacing are dropped before
                // any motion is built.
                if (std::fabs(firstThere.length() - span) > tolerance) continue;
                const Descriptor& pointed = there[pointer == a0 ? g0 : g1];
                bool found = false;
                for (const double sense : {1.0, -1.0}) {
                    // Only an axis needs a second try with its sense reversed.
                    if (sense < 0.0 && (aboutLine || set[pointer].signedDirection)) break;
                    const kernel::Vector direction = aboutLine ? square(firstThere) : pointed.direction * sense;
                    if (std::fabs(kernel::dot(firstThere.normalized(), direction) - lean) > 1e-6) continue;
                    kernel::Vector to[3];
                    if (!Frame(firstThere, direction, to)) continue;
                    const RigidMotion motion = Between(from, set[a0].centre, to, there[g0].centre);
                    // Every face of the set lands on a face of its own.
                    FaceSetMatch match;
                    match.motion = motion;
                    // Works on a copy, so a motion that fails part of the way leaves no target
                    // face marked as used.
                    std::vector<bool> taken = used;
                    bool all = true;
                    // Each face takes the first free target face it lands on, which also puts the
                    // images in the set's order.
                    for (const Descriptor& face : set) {
                        bool landed = false;
                        for (std::size_t t = 0; t < there.size() && !landed; ++t) {
                            if (taken[t] || !Lands(face, there[t], motion, tolerance)) continue;
                            taken[t] = true;
                            match.faces.push_back(there[t].face);
                            landed = true;
                        }
                        all = all && landed;
                        if (!all) break;
                    }
                    if (!all) continue;
                    used = taken;
                    matches.push_back(std::move(match));
                    found = true;
                    break;
                }
                if (found) break;
            }
        }
    } catch (const Standard_Failure&) {
        // A kernel failure gives an empty result, not the matches found so far.
        matches.clear();
    }
    return matches;
}

kernel::Shape ImageOf(const kernel::Shape& entity, const RigidMotion& motion, const kernel::Shape& target) {
    if (entity.isNull() || target.isNull()) return {};
    try {
        const double tolerance = ToleranceOf(target);
        const kernel::Topology topology(target);
        if (entity.type() == kernel::ShapeType::Face) {
            auto mine = Describe(entity);
            if (!mine) return {};
            const kernel::Point p = motion.apply(InsidePoint(entity));
            for (const kernel::Shape& face : topology.faces()) {
                auto theirs = Describe(face);
                // Only the kind is compared, not the area, so a face trimmed differently in the
                // target can still be the image.
                if (!theirs || theirs->kind != mine->kind) continue;
                auto state = kernel::classifyPointOnFace(face, p, tolerance);
                // A point on the boundary counts as a hit, and the first face that holds the point
                // wins.
                if (state && *state != kernel::PointState::Outside) return face;
            }
            return {};
        }
        if (entity.type() == kernel::ShapeType::Edge) {
            auto range = kernel::edgeParameterRange(entity);
            auto length = kernel::edgeLength(entity);
            if (!range || !length) return {};
            // The middle is used because the ends are shared with neighbouring edges, which would
            // lie just as near.
            auto middle = kernel::evaluateEdge(entity, range->middle());
            if (!middle) return {};
            const kernel::Point p = motion.apply(middle->point);
            for (const kernel::Shape& edge : topology.edges()) {
                auto near = kernel::closestPointOnEdge(edge, p);
                auto theirs = kernel::edgeLength(edge);
                // The length rules out a longer or shorter edge that merely passes through the
                // same point.
                if (near && theirs && near->distance < tolerance && std::fabs(*theirs - *length) < tolerance) return edge;
            }
        }
    } catch (const Standard_Failure&) {
    }
    // Reached when no edge fits, when the entity is neither face nor edge, and after a kernel
    // failure.
    return {};
}

}  // namespace enginestandin::detail
