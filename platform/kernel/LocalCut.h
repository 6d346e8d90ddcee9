// The cut of a small tool from a large solid, worked out on the faces of the solid near the
// tool alone, so that its cost follows the tool rather than the solid.
#pragma once

#include <optional>

#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"

namespace kernel::detail {

struct LocalCutOutcome {
  Shape result;          ///< the solid left, checked
  ShapeHistory history;  ///< what became of the body, its faces and edges, the tool and its faces
  double removedVolume = 0.0;
};

/// body (one solid of one shell, found valid before) cut by tool (one solid), when the tool's box
/// meets at most a quarter of the body's faces and the result can be told from those faces: the
/// faces away from the tool are kept as they are, the faces near it are split against the tool
/// and the parts of the tool inside the body become the new faces. The result is checked where
/// it changed (see the comment in the source) and its volume is the body's less the volume taken
/// out. nullopt when any of that does not hold or cannot be told: the caller then runs the whole cut.
std::optional<LocalCutOutcome> localCut(const Shape& body, const Shape& tool);

}  // namespace kernel::detail
