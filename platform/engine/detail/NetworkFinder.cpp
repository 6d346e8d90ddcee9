// Rib networks from the rib rules: ribs grouped by what joins them, the top face and the
// wall lines, and the removal that finds the network's ribs again after each one comes off.
#include "platform/engine/detail/NetworkFinder.h"

#include "platform/engine/detail/FormGeometry.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/PointQueries.h"
#include "platform/kernel/Topology.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

namespace enginestandin::detail {

namespace {

// Compares with Shape's own equality in a linear search, so the lists stay plain vectors in the
// order faces were found.
bool Holds(const std::vector<kernel::Shape>& list, const kernel::Shape& face) {
    return std::find(list.begin(), list.end(), face) != list.end();
}

void AddOnce(std::vector<kernel::Shape>& list, const kernel::Shape& face) {
    if (!Holds(list, face)) list.push_back(face);
}

// Two ribs are joined when a face that one stands on is a wall of the other, tried both ways
// round, or when they have an end face in common. Ribs that merely stand on the same base face are
// not joined, since a support is never compared with a support.
bool Joined(const FoundRib& a, const FoundRib& b) {
    for (const kernel::Shape& s : a.faces.support)
        if (Holds(b.faces.shell, s)) return true;
    for (const kernel::Shape& s : b.faces.support)
        if (Holds(a.faces.shell, s)) return true;
    for (const kernel::Shape& e : a.faces.ends)
        if (Holds(b.faces.ends, e)) return true;
    return false;
}

kernel::Point InsidePoint(const kernel::Shape& face) {
    auto inside = kernel::pointInsideFace(face);
    return inside ? inside->point : kernel::Point{};
}

// The box is widened by the tolerance on all sides, so a point lying on its boundary counts as
// inside. An empty box holds no point.
bool InBox(const kernel::BoundingBox& box, const kernel::Point& p, double tolerance) {
    return !box.empty && p.x > box.min.x - tolerance && p.x < box.max.x + tolerance && p.y > box.min.y - tolerance &&
           p.y < box.max.y + tolerance && p.z > box.min.z - tolerance && p.z < box.max.z + tolerance;
}

// The distance is measured along the stored plane's normal, so the origin may lie anywhere on the
// plane. This matches a wall to a network by position even when the face itself is a different
// one.
bool OnAPlane(const std::vector<std::pair<kernel::Point, kernel::Vector>>& planes, const kernel::Point& origin,
              const kernel::Vector& normal, double tolerance) {
    for (const auto& [o, n] : planes)
        if (Parallel(n, normal) && std::fabs(kernel::dot(origin - o, n)) < tolerance) return true;
    return false;
}

// Needs at least one rib, because the thickness and draft are taken from the first. Faces are
// sorted into the lists first, and the wall lines are worked out last, since they need a top face.
NetworkShape Describe(const kernel::Shape& solid, const std::vector<FoundRib>& ribs, double tolerance) {
    NetworkShape network;
    network.source = solid;
    std::vector<kernel::Shape> shells;
    for (const FoundRib& rib : ribs)
        for (const kernel::Shape& s : rib.faces.shell) AddOnce(shells, s);
    // What the walls stand on across their direction: the largest planar support of them all.
    kernel::Shape base;
    double baseArea = 0.0;
    for (const FoundRib& rib : ribs)
        for (const kernel::Shape& s : rib.faces.support) {
            kernel::Point o;
            kernel::Vector n;
            // A support that is itself a wall of this group is only a junction between ribs, so it
            // can't be the base.
            if (Holds(shells, s) || !PlaneOfFace(s, o, n)) continue;
            const double area = kernel::faceArea(s).valueOr(0.0);
            // Strictly greater, so the first of two equal faces stays the base, and a face whose
            // area can't be measured counts as 0 and is never chosen.
            if (area > baseArea) {
                baseArea = area;
                base = s;
            }
        }
    kernel::Point baseOrigin;
    kernel::Vector baseNormal;
    const bool hasBase = !base.isNull() && PlaneOfFace(base, baseOrigin, baseNormal);
    // The names bind to the array by position, so their order must match the order given in the
    // header. The side shell, offset shell and bottom support lists are left empty here.
    auto& [shell, sideShell, offsetShell, end, topEnd, support, bottomSupport, sideSupport, feature, created] =
        network.lists;
    shell = shells;
    for (const FoundRib& rib : ribs) {
        for (const kernel::Shape& e : rib.faces.ends) {
            kernel::Point o;
            kernel::Vector n;
            // The sign matters: an end facing the same way as the base is a top end, while one
            // facing the opposite way stays a plain end. The limit allows about 4.5e-5 radians
            // between the normals. Without a planar base every end is a plain one, and the network
            // then gets no wall lines.
            const bool top = hasBase && PlaneOfFace(e, o, n) && kernel::dot(n, baseNormal) > 1.0 - 1e-9;
            AddOnce(top ? topEnd : end, e);
        }
        for (const kernel::Shape& s : rib.faces.support) {
            // Walls of the group are already in the shell list; listing them as supports too would
            // count a junction as something outside the network.
            if (Holds(shells, s)) continue;
            kernel::Point o;
            kernel::Vector n;
            const bool across = hasBase && PlaneOfFace(s, o, n) && kernel::dot(n, baseNormal) > 1.0 - 1e-9;
            AddOnce(across ? support : sideSupport, s);
        }
    }
    // The feature list takes in what the ribs stand on, while the created list below holds just
    // the walls and ends.
    for (const auto* list : {&shell, &end, &topEnd, &support, &sideSupport})
        for (const kernel::Shape& f : *list) AddOnce(feature, f);
    for (const auto* list : {&shell, &end, &topEnd})
        for (const kernel::Shape& f : *list) AddOnce(created, f);

    network.uniform = true;
    network.thickness = ribs.front().thickness;
    network.draftAngle = ribs.front().draftAngle;
    // Every rib is compared with the first, not with its neighbour, so small differences can't add
    // up along the network.
    for (const FoundRib& rib : ribs)
        network.uniform = network.uniform && std::fabs(rib.thickness - network.thickness) < tolerance &&
                          std::fabs(rib.draftAngle - network.draftAngle) < 1e-9;
    for (const kernel::Shape& s : shells) {
        kernel::Point o;
        kernel::Vector n;
        if (PlaneOfFace(s, o, n)) network.wallPlanes.emplace_back(o, n);
        if (auto box = kernel::boundingBox(s); box && !box->empty) {
            for (const kernel::Point& corner : {box->min, box->max}) {
                // The first corner sets both limits; after that the box can only grow.
                if (network.box.empty) {
                    network.box.min = network.box.max = corner;
                    network.box.empty = false;
                }
                network.box.min = {std::min(network.box.min.x, corner.x), std::min(network.box.min.y, corner.y),
                                   std::min(network.box.min.z, corner.z)};
                network.box.max = {std::max(network.box.max.x, corner.x), std::max(network.box.max.y, corner.y),
                                   std::max(network.box.max.z, corner.z)};
            }
        }
    }

    // The walls as lines in the plane of the top, each run on at a junction to the middle of
    // the wall it meets.
    kernel::Point topOrigin;
    kernel::Vector topNormal;
    // With no planar top there is no plane to draw the lines in, so the network goes back with its
    // lists, planes and box but without reference, direction or walls.
    if (topEnd.empty() || !PlaneOfFace(topEnd.front(), topOrigin, topNormal)) return network;
    network.reference = topEnd.front();
    // Points from the top face into the walls, against the face's normal.
    network.direction = -topNormal;
    for (const FoundRib& rib : ribs) {
        const kernel::Vector along = kernel::cross(rib.midNormal, topNormal).normalized();
        // A mid-plane parallel to the top has no line in it, so that rib is left out; the walls
        // therefore need not match the ribs one for one.
        if (along.length() == 0.0) continue;
        // A point of the line: on the top plane and the mid-plane.
        const kernel::Vector across = kernel::cross(topNormal, along);
        const kernel::Point onTop = rib.midPoint - topNormal * kernel::dot(rib.midPoint - topOrigin, topNormal);
        // Slides the point within the top plane until it meets the mid-plane. With the top at z =
        // 4, its normal (0, 0, 1), a mid-normal (0.8, 0, 0.6) and a mid-point at the origin, the
        // shift is 2.4 / 0.8 = 3 along (1, 0, 0), giving (-3, 0, 4), where 0.8 * -3 + 0.6 * 4 = 0.
        // For an undrafted upright wall the shift is 0.
        const double shift = kernel::dot(onTop - rib.midPoint, rib.midNormal) / kernel::dot(across, rib.midNormal);
        const kernel::Point onLine = onTop - across * shift;
        // The wall's extent comes from the vertices of its side faces, measured along the line
        // from that point; the limits start crossed so that the first vertex sets both.
        double low = std::numeric_limits<double>::max();
        double high = -low;
        for (const kernel::Shape& s : rib.faces.shell)
            for (const kernel::Shape& v : kernel::Topology(s).vertices())
                if (auto p = kernel::vertexPoint(v)) {
                    low = std::min(low, kernel::dot(*p - onLine, along));
                    high = std::max(high, kernel::dot(*p - onLine, along));
                }
        kernel::Point ends[2] = {onLine + along * low, onLine + along * high};
        for (kernel::Point& p : ends)
            for (const FoundRib& other : ribs) {
                if (&other == &rib) continue;
                bool meets = false;
                // An end meets another rib only if this rib stands on one of that rib's walls and
                // the end lies in that wall's plane. This keeps the far end of the same rib where
                // it is.
                for (const kernel::Shape& s : rib.faces.support)
                    if (Holds(other.faces.shell, s)) {
                        kernel::Point o;
                        kernel::Vector n;
                        meets = meets || (PlaneOfFace(s, o, n) && std::fabs(kernel::dot(p - o, n)) < tolerance);
                    }
                const double run = kernel::dot(along, other.midNormal);
                // Runs the end on to the other rib's mid-plane. A wall along x that stops at x = 9
                // on the side of a wall 2 thick centred on x = 10 moves by 1 and ends at 10. A
                // near-zero run means the line is parallel to that mid-plane and never reaches it.
                if (meets && std::fabs(run) > 1e-9) p = p + along * (kernel::dot(other.midPoint - p, other.midNormal) / run);
            }
        network.walls.emplace_back(ends[0], ends[1]);
    }
    return network;
}

}  // namespace

// Each network is grown from a rib with a selected wall or end face. Selecting several faces of
// one network still gives one result, as its ribs are already grouped when the later ones are
// reached.
std::vector<NetworkShape> FindNetworks(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                       const FRRibNetworkControls& controls) {
    std::vector<NetworkShape> networks;
    try {
        FRRibControls ribControls = controls.GetRibControls();
        ribControls.SetAllowAsymmetricSides(controls.GetAllowAsymmetricSides());
        // The walls are proved when the network comes off, one by one as it stands then.
        const std::vector<FoundRib> ribs = FindRibs(solid, ribControls, {}, false, false);
        const double tolerance = ToleranceOf(solid);
        std::vector<int> group(ribs.size(), -1);
        int groups = 0;
        for (std::size_t i = 0; i < ribs.size(); ++i) {
            bool selected = false;
            for (const kernel::Shape& face : faces)
                selected = selected || Holds(ribs[i].faces.shell, face) || Holds(ribs[i].faces.ends, face);
            if (!selected || group[i] >= 0) continue;
            // The ribs joined to it, through each other.
            std::vector<std::size_t> members{i};
            group[i] = groups;
            // The list grows while it is walked, so ribs joined only indirectly are reached too:
            // if A joins B and B joins C, starting from A gives A, then A and B, then all three.
            // Indexing keeps this valid when the vector reallocates.
            for (std::size_t k = 0; k < members.size(); ++k)
                for (std::size_t j = 0; j < ribs.size(); ++j)
                    if (group[j] < 0 && Joined(ribs[members[k]], ribs[j])) {
                        group[j] = groups;
                        members.push_back(j);
                    }
            std::vector<FoundRib> chosen;
            for (std::size_t m : members) chosen.push_back(ribs[m]);
            networks.push_back(Describe(solid, chosen, tolerance));
            ++groups;
        }
    } catch (const Standard_Failure&) {
        // A kernel failure drops the networks already described as well, so the caller never gets
        // a partial answer.
        networks.clear();
    }
    return networks;
}

// Tries a single removal of all the network's faces first, then falls back to taking ribs off one
// at a time. Gives none if nothing comes off or if some of the walls remain.
std::optional<Edit> TakeNetworkOff(const kernel::Shape& solid, const NetworkShape& network,
                                   const FRRibNetworkControls& controls) {
    if (solid.isNull() || network.wallPlanes.empty()) return std::nullopt;
    try {
        const double tolerance = ToleranceOf(solid);
        // All at once where the faces around close the gap, bounded by the network's own faces
        // and what it stands on; else wall by wall.
        if (solid.isSame(network.source)) {
            // The stored faces belong to the solid the network was read from, so this way is open
            // only for that same solid. The lists taken are the walls, the ends and the top ends.
            std::vector<kernel::Shape> removed = network.lists[0];
            for (const kernel::Shape& f : network.lists[3]) removed.push_back(f);
            for (const kernel::Shape& f : network.lists[4]) removed.push_back(f);
            if (auto whole = RemoveFaces(solid, removed)) {
                bool bounded = true;
                // Each face of the removed piece must lie on one of the feature faces, tested at
                // one point inside it: against the plane for a planar face, by closest distance
                // for a curved one. A piece bounded by anything else is given up and the removal
                // goes on rib by rib.
                for (const kernel::Shape& face : kernel::Topology(whole->piece).faces()) {
                    const kernel::Point p = InsidePoint(face);
                    bool known = false;
                    for (const kernel::Shape& own : network.lists[8]) {
                        kernel::Point o;
                        kernel::Vector n;
                        if (PlaneOfFace(own, o, n)) known = known || std::fabs(kernel::dot(p - o, n)) < tolerance;
                        else if (auto near = kernel::closestPointOnFace(own, p)) known = known || near->distance < tolerance;
                    }
                    bounded = bounded && known;
                }
                if (bounded) return whole;
            }
        }
        FRRibControls ribControls = controls.GetRibControls();
        ribControls.SetAllowAsymmetricSides(controls.GetAllowAsymmetricSides());
        kernel::Shape current = solid;
        kernel::ShapeHistory history;
        // A cap that ends the loop even if ribs keep being found: two ribs with two planar walls
        // each give 4 planes and at most 20 steps.
        const std::size_t limit = 4 * network.wallPlanes.size() + 4;
        for (std::size_t step = 0; step < limit; ++step) {
            // A rib of the network as the body now stands: both its walls on the network's planes.
            auto ours = [&](const RibShape& rib) {
                for (const kernel::Shape& wall : rib.shell) {
                    kernel::Point o;
                    kernel::Vector n;
                    // The planes alone would also accept a wall elsewhere on the body that happens
                    // to be in line with one of these, so its inside point must fall in the
                    // network's box too.
                    if (!PlaneOfFace(wall, o, n) || !OnAPlane(network.wallPlanes, o, n, tolerance) ||
                        !InBox(network.box, InsidePoint(wall), tolerance))
                        return false;
                }
                return true;
            };
            // The ribs are searched for afresh on each pass, because taking one off changes the
            // body and the faces of those that remain.
            const std::vector<FoundRib> ribs = FindRibs(current, ribControls, ours, true);
            const FoundRib* next = ribs.empty() || ribs.front().faces.proof == nullptr ? nullptr : &ribs.front();
            if (next == nullptr) break;
            current = next->faces.proof->result;
            // Appended in the order of removal, so the history leads from the given solid through
            // each step to the last result.
            history.append(next->faces.proof->history);
        }
        // Nothing of the walls is left.
        if (current.isSame(solid)) return std::nullopt;
        // A planar face still on one of the wall planes within the box means part of a wall stayed
        // behind, and a half-removed network is refused.
        for (const kernel::Shape& face : kernel::Topology(current).faces()) {
            kernel::Point o;
            kernel::Vector n;
            if (PlaneOfFace(face, o, n) && OnAPlane(network.wallPlanes, o, n, tolerance) &&
                InBox(network.box, InsidePoint(face), tolerance))
                return std::nullopt;
        }
        auto before = kernel::volume(solid);
        auto after = kernel::volume(current);
        auto piece = kernel::cut(solid, current);
        if (!before || !after || !piece) return std::nullopt;
        Edit edit;
        edit.result = current;
        edit.resultVolume = *after;
        edit.piece = *piece;
        // The piece's volume is the difference of the two bodies' volumes, not a measurement of
        // the cut shape.
        edit.pieceVolume = *before - *after;
        edit.history = std::move(history);
        return edit;
    } catch (const Standard_Failure&) {
        return std::nullopt;
    }
}

}  // namespace enginestandin::detail
