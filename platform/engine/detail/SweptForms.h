// The swept and lofted forms that can be told from two planar end faces of a solid: a
// straight sweep (the end face is the profile moved along a line, every side face runs along
// it), a sweep round an arc (the end face is the profile turned about the line where the two
// planes meet, every side face turns about it), and a ruled loft (each side face joins an edge
// of the one profile to the matching edge of the other by straight lines). Each form comes
// with its volume, proved to lie inside the solid (a boss) or outside it against its walls
// (a cut).
#pragma once

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Shape.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

enum class SweptPath { Line, Arc };

struct SweptForm {
    SweptPath path = SweptPath::Line;
    kernel::Shape start;  ///< the profile face the form starts from
    kernel::Shape end;
    std::vector<kernel::Shape> sides;
    kernel::Shape solid;  ///< the form's own volume
    kernel::Point startCentre;
    kernel::Point endCentre;
    kernel::Vector along;     ///< a line: from the start centre to the end centre
    kernel::Axis axis;        ///< an arc: the line it turns about (right-hand rule)
    double angle = 0.0;       ///< an arc: the turn from start to end
    kernel::Shape rail;       ///< an edge of the solid that runs from end face to end face
};

/// The straight or arc sweep between the faces; boss: the form is material of the solid,
/// else the void between two end walls of the solid. A boss whose two ends face the same way
/// stands on one of them: its far profile is the free end moved straight onto that face's plane.
std::optional<SweptForm> SweepBetween(const kernel::Shape& solid, const kernel::Shape& start, const kernel::Shape& end,
                                      bool boss);

/// The straight sweep whose side faces are these faces of the solid (a cut when boss is false).
std::optional<SweptForm> SweepAlongSides(const kernel::Shape& solid, const std::vector<kernel::Shape>& sides,
                                         bool boss);

struct RuledLoft {
    kernel::Shape start;
    kernel::Shape end;
    std::vector<kernel::Shape> sides;
    kernel::Shape solid;
    /// The edges of each profile's outer loop, the end's in the order that matches the start's.
    std::vector<kernel::Shape> startEdges;
    std::vector<kernel::Shape> endEdges;
    /// A point of each profile where one ruling joins them.
    kernel::Point startPoint;
    kernel::Point endPoint;
};

/// The ruled loft between the two faces, which must be the whole solid when whole is set.
std::optional<RuledLoft> RuledLoftBetween(const kernel::Shape& solid, const kernel::Shape& start,
                                          const kernel::Shape& end, bool whole);

}  // namespace enginestandin::detail
