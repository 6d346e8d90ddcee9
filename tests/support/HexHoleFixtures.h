// A block with a hexagonal through hole, one edge of whose opening is bevelled.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A length x width x height block with a regular hexagonal hole of the given side straight
/// down through its middle, the hexagon turned by turn radians about the hole's axis; the
/// opening's edge on the top face nearest the +x side of the hexagon's turn carries an equal
/// chamfer of the given distance, whose ends cut into the two sides beside it. With alongX the
/// hole runs along x instead (through the block's two end faces).
kernel::Shape blockWithHexHoleAndOneBevelledOpeningEdge(double length, double width, double height, double side,
                                                        double distance, double turn, bool alongX);

}  // namespace testsupport
