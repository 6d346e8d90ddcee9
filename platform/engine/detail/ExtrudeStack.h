// The extrudes a solid that is no single extrusion is built from: seen along one direction,
// every face is a cap square to it or a wall that runs along it (planes, cylinders, extruded
// surfaces), so the solid is a stack of prisms, one between each two levels where caps lie.
// A layer walled by a cone about the direction is a drafted extrude of its frustum, with a cut
// for what walls along the direction trimmed off it. Faces of no such kind (a round, a cone
// about another axis, a free-form face the stages before left) are kept in
// imported pieces: the box about each group of them that meet along edges, in the direction's
// frame, cut out of the solid; the rest is the stack. Of the directions of the solid's planar faces the one that leaves
// the smallest imported piece, then the largest base prism, wins.
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

/// One extrude of the stack: a prism of one or more profiles.
struct StackedExtrude {
    kernel::Shape solid;
    /// The outward normal of the cap the profile lies in; the extrusion runs against it.
    kernel::Vector sweep;
    double depth = 0.0;
    /// The walls' lean from the run (radians): positive inward, negative outward.
    double draft = 0.0;
    /// A cut that takes the solid out of what the extrudes before it made, rather than a boss.
    bool cut = false;
};

struct ExtrudeStack {
    /// What the extrudes leave out, one solid about each group of faces they cannot hold,
    /// made first; none when the extrudes make the whole solid.
    std::vector<kernel::Shape> imported;
    /// In the order they are made, each touching what the ones before made; without an
    /// imported piece the first is the base.
    std::vector<StackedExtrude> extrudes;
};

/// The stack of the solid, proved by building it: each step one solid, and the whole the
/// solid to the volume tolerance. None when no direction gives one, or the only one keeps
/// most of the solid imported. The faces and edges of the solid through the points kept
/// (where chamfers and rounds made later on the solid select what they work on) are never cut
/// in two: an imported piece that would cut one takes in all of it. The faces through the
/// points imported whole (those drafts made later work on) lie in imported pieces.
/// A layer whose outer wall is a cone about the direction is a drafted extrude of the whole
/// frustum; with cuts, walls along the direction trimming it come back as a cut through that
/// layer made after it.
/// The directions are ranked by the volume they keep imported before the rest of each is
/// worked out; everyDirection works every one out in full first, which finds the same stack.
std::optional<ExtrudeStack> FindExtrudeStack(const kernel::Shape& solid, const std::vector<kernel::Point>& kept = {},
                                             const std::vector<kernel::Point>& importedWhole = {}, bool cuts = false,
                                             bool everyDirection = false);

}  // namespace enginestandin::detail
