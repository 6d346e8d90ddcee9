// Turned stocks about z with notches cut into their sides across the axis: prisms along y of a
// polygon in the xz plane that end at a wall of their own inside the stock. Sizes in metres. A
// helper that cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <utility>
#include <vector>

namespace testsupport {

/// A frustum about z from z = 0 (bottomRadius) to height (topRadius; a cylinder where the two
/// radii are equal) with a notch whose section is the polygon (x, z corners in order, the first
/// and the last outside the stock) cut along y from beyond the stock at -y up to y = endAt.
kernel::Shape turnedStockWithSideNotch(double bottomRadius, double topRadius, double height,
                                       const std::vector<std::pair<double, double>>& section, double endAt);

/// A frustum about z from z = 0 (bottomRadius) to height (topRadius) with a coaxial cylinder
/// of stepRadius standing on its top up to height + stepHeight, and a groove whose section is the
/// polygon (x, z corners in order, the first and the last outside the stock) cut along y right
/// across the part: a groove across a stepped stock, that opens through the frustum's top, the
/// step's side and the step's top.
kernel::Shape steppedStockWithGrooveAcross(double bottomRadius, double topRadius, double height, double stepRadius,
                                           double stepHeight, const std::vector<std::pair<double, double>>& section);

/// A cylinder of radius about z from z = 0 to height with a groove cut right across it along the
/// direction (cos lean, 0, sin lean): x turned about y by lean, so that the groove runs at an
/// angle to the cylinder's axis other than square. The groove's section is the polygon of
/// (y, w) corners, w along (-sin lean, 0, cos lean), through the origin.
kernel::Shape cylinderWithGrooveAtAnAngle(double radius, double height, double lean,
                                          const std::vector<std::pair<double, double>>& section);

/// A block over [0, length] x [0, width] x [0, height] with a round cut right across it along x
/// about an axis through (0, -beside, height + above): a round of radius cut along the edge
/// between the block's side at y = 0 and its top.
kernel::Shape blockWithRoundCutAlongEdge(double length, double width, double height, double radius, double beside,
                                         double above);

}  // namespace testsupport
