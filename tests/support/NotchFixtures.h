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

/// A turned stock as above with a flat cut at a slant across its rim (a plane along y through
/// the xz points flatFrom and flatTo, the axis on the side kept), and a notch through that flat.
struct SlantedStockWithNotch {
  kernel::Shape stock;  ///< the stock with its flat, before the notch
  kernel::Shape part;   ///< the stock less the notch
  kernel::Shape piece;  ///< what the notch took off the stock
};
SlantedStockWithNotch turnedStockWithSlantedFlatAndSideNotch(double bottomRadius, double topRadius, double height,
                                                             std::pair<double, double> flatFrom,
                                                             std::pair<double, double> flatTo,
                                                             const std::vector<std::pair<double, double>>& section,
                                                             double endAt);

}  // namespace testsupport
