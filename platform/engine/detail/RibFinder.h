// The rib rules on a solid's face graph: two planar walls facing away from each other with
// material between them, thin against their own extent, meeting common faces along concave
// edges (what the rib stands on) and common faces along convex edges (where it ends). Each
// rib is proved by taking it off the solid: what comes off is its volume, and its section in
// the plane midway between the walls is its profile.
#pragma once

#include "platform/engine/FRRibControls.h"
#include "platform/engine/detail/BodyEdit.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <functional>
#include <memory>
#include <vector>

namespace enginestandin::detail {

/// The kernel faces of a rib, on the solid it was found in.
struct RibShape {
    kernel::Shape source;
    std::vector<kernel::Shape> shell;
    std::vector<kernel::Shape> ends;
    std::vector<kernel::Shape> shared;
    std::vector<kernel::Shape> support;
    std::vector<kernel::Shape> other;
    /// The rib taken off source, as recognition proved it; null when it could not be.
    std::shared_ptr<const Edit> proof;
    /// The faces taking the rib off removes: shell, unshared ends, other.
    std::vector<kernel::Shape> removed() const;
};

/// An edge of a rib's section where it stands free, with the widths at its start, middle, end.
struct RibOpenEdge {
    kernel::Shape edge;
    double widths[3] = {0.0, 0.0, 0.0};
};

struct FoundRib {
    RibShape faces;
    double thickness = 0.0;
    double smallest = 0.0;
    double largest = 0.0;
    double draftAngle = 0.0;
    kernel::Point midPoint;
    kernel::Vector midNormal;
    kernel::Shape solid;    ///< null when the rib cannot be taken off whole
    kernel::Shape section;  ///< a face; null without a solid
    std::vector<RibOpenEdge> open;
};

/// The ribs of the solid, in the order of their first wall in the solid's faces. With wanted,
/// only the ribs it accepts (before they are proved), and with first only the first of them;
/// without prove, none is taken off the solid to prove it (no solid, no section).
std::vector<FoundRib> FindRibs(const kernel::Shape& solid, const FRRibControls& controls,
                               const std::function<bool(const RibShape&)>& wanted = {}, bool first = false,
                               bool prove = true);

/// The rib (its faces given on solid) taken off the solid: with planar supports, the part of
/// the solid between the walls and in front of the supports, proved to be bounded by the rib's
/// own faces and those it stands on; otherwise the rib's faces removed and the gap closed.
std::optional<Edit> TakeRibOff(const kernel::Shape& solid, const RibShape& rib);

/// The width between two planes (each a point and a unit normal out of the material) across
/// the line through p along direction; 0 when the line runs along either plane.
double WidthAcross(const kernel::Point& p, const kernel::Vector& direction, const kernel::Point& originA,
                   const kernel::Vector& normalA, const kernel::Point& originB, const kernel::Vector& normalB);

/// The section of a solid in a plane: one face of the common of the solid and the plane;
/// null when the plane misses it or cuts it in several pieces.
kernel::Shape SectionInPlane(const kernel::Shape& solid, const kernel::Point& origin, const kernel::Vector& normal);

}  // namespace enginestandin::detail
