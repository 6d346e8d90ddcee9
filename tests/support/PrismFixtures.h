// Parts that are no stock block: prisms of any outline with features from several sides, and
// stacks of extrudes, as brackets, plates and shafts are modelled. Sizes in metres; each part's
// faces are merged as a modelling history leaves them (no face split where two solids met).
#pragma once

#include "platform/kernel/Shape.h"

#include <utility>
#include <vector>

namespace testsupport {

/// An L bracket extruded width along y: a base leg [0, length] x [0, thickness] in x and z and an
/// upright leg [0, thickness] x [0, height]. A hole of holeRadius runs down through the base leg
/// (along z) and one across the upright (along x), each in the middle of its leg's free part.
kernel::Shape lBracketWithHoles(double length, double width, double height, double thickness, double holeRadius);

/// A plate of thickness whose outline is no rectangle: straight sides along y = 0 and y = width
/// from x = 0 to x = length, a half circle of radius width / 2 closing it at x = length, and at
/// x = 0 an arc of biteRadius bitten into it. Two pockets of pocketDepth in its top: a rectangle
/// and a slot with round ends.
kernel::Shape plateWithCurvedOutlineAndPockets(double length, double width, double thickness, double biteRadius,
                                               double pocketDepth);

/// A shaft-like prism along x: square sections centred on the x axis, one after the other from
/// x = 0, each of its side sides[i] and sectionLengths[i] long (the vectors of one size).
kernel::Shape steppedSquareShaft(const std::vector<double>& sectionLengths, const std::vector<double>& sides);

/// Three extrudes stacked along z: a plate length x width x thickness from the origin; on it a
/// block of middleLength x middleWidth x middleHeight flush with the plate's side y = 0 and
/// starting at x = inset, its far end rounded in a half circle; on that a cylinder of topRadius and
/// topHeight whose axis stands on the middle block's straight end edge at y = middleWidth / 2, so
/// that it overhangs the block's end at x = inset.
kernel::Shape threeStackedExtrudes(double length, double width, double thickness, double inset, double middleLength,
                                   double middleWidth, double middleHeight, double topRadius, double topHeight);

/// A block [0, length] x [0, width] x [0, height] with spherical dimples of radius in its top,
/// centred on the top face at the given (x, y): faces no extrude makes.
kernel::Shape blockWithSphericalDimples(double length, double width, double height, double radius,
                                        const std::vector<std::pair<double, double>>& centres);

}  // namespace testsupport
