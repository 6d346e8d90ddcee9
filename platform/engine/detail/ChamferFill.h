// Taking a flat chamfer out of a solid by filling (or cutting) the wedge it stands for, where
// face-removal defeaturing cannot: a chamfer whose ends run into faces that must shrink back
// once it is gone (a chamfer of one edge of a polygonal opening, whose ends cut into the walls
// beside it), which defeaturing, extending the neighbours only, hands back unchanged.
#pragma once

#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

#include <optional>

namespace enginestandin::detail {

struct FilledChamfer {
    kernel::Shape solid;
    kernel::ShapeHistory history;
};

/// The solid with the wedge between the planar chamfer face and its two planar supports (faces
/// of the solid across two opposite edges of the face) made solid again, bounded at the ends by
/// the planes of the faces across its other two edges; addsMaterial tells a chamfer of a
/// convex edge (the wedge is fused) from one of a concave edge (the wedge is cut away). None
/// unless the face is a planar quadrilateral with planar faces on all four sides and the
/// boolean gives one solid.
std::optional<FilledChamfer> FillPlanarChamfer(const kernel::Shape& solid, const kernel::Shape& face,
                                               const kernel::Shape& support1, const kernel::Shape& support2,
                                               bool addsMaterial);

}  // namespace enginestandin::detail
