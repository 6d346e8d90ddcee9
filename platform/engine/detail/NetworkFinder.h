// Rib networks: the ribs of a solid joined to each other (one stands on another's wall, or
// they share an end) and topped by a planar face, read as walls drawn from lines in that
// face's plane; and their removal, rib by rib, each proved as a rib's removal is.
#pragma once

#include "platform/engine/FRRibNetworkControls.h"
#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/RibFinder.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

struct NetworkShape {
    kernel::Shape source;
    /// In the order of the record's lists: shell, side shell, offset shell, end, top end,
    /// support, bottom support, side support, feature, created.
    std::vector<kernel::Shape> lists[10];
    kernel::Shape reference;
    std::vector<std::pair<kernel::Point, kernel::Point>> walls;
    double thickness = 0.0;
    double draftAngle = 0.0;
    bool uniform = false;  ///< every wall of one thickness and draft
    kernel::Vector direction;
    /// The planes of the walls' faces, and the box round the walls.
    std::vector<std::pair<kernel::Point, kernel::Vector>> wallPlanes;
    kernel::BoundingBox box;
};

/// The networks that the faces belong to.
std::vector<NetworkShape> FindNetworks(const kernel::Shape& solid, const std::vector<kernel::Shape>& faces,
                                       const FRRibNetworkControls& controls);

/// The solid without the network, or none when it does not come off whole.
std::optional<Edit> TakeNetworkOff(const kernel::Shape& solid, const NetworkShape& network,
                                   const FRRibNetworkControls& controls);

}  // namespace enginestandin::detail
