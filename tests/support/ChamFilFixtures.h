// Solids with chamfers and fillets on the features under them, one helper per shape, sizes in
// metres, built with OpenCASCADE directly. Blocks span [0, length] x [0, width] x [0, height].
// A helper that cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <vector>

namespace testsupport {

/// The four vertical edges of the block rounded with outerRadius, and a rectangular pocket
/// pocketLength by pocketWidth and pocketDepth deep down from the centre of the top face,
/// the edges of its floor rounded with floorRadius and the edges of its rim bevelled by
/// rimDistance on both faces.
kernel::Shape roundedBlockWithFilletedChamferedPocket(double length, double width, double height, double outerRadius,
                                                      double pocketLength, double pocketWidth, double pocketDepth,
                                                      double floorRadius, double rimDistance);

/// The front top edge (y = 0, z = height) rounded with frontRadius and the vertical edge at
/// x = length, y = width with sideRadius: two fillets of different radii that do not meet.
kernel::Shape blockWithTwoRadiusFillets(double length, double width, double height, double frontRadius,
                                        double sideRadius);

/// The front top edge (y = 0, z = height) bevelled by frontDistance and the back top edge
/// (y = width) by backDistance, on both faces: two separate chamfers of different sizes.
kernel::Shape blockWithTwoBevels(double length, double width, double height, double frontDistance,
                                 double backDistance);

/// The front top edge (y = 0, z = height) bevelled by topDistance on the top face and by
/// frontDistance on the front face, and the vertical edge at x = length, y = width rounded with
/// radius: a chamfer of distance and angle beside a fillet it does not meet.
kernel::Shape blockWithUnequalChamferAndFillet(double length, double width, double height, double topDistance,
                                               double frontDistance, double radius);

/// A rectangular pocket pocketLength by pocketWidth and pocketDepth deep down from the centre of
/// the top face, the edges of its rim bevelled by topDistance on the top face and by
/// wallDistance on the pocket's walls: one chamfer of two distances around a closed rim.
kernel::Shape blockWithUnequalChamferedPocket(double length, double width, double height, double pocketLength,
                                              double pocketWidth, double pocketDepth, double topDistance,
                                              double wallDistance);

/// As blockWithUnequalChamferAndFillet, the front top edge bevelled by distance on the top face
/// at angle (radians) to it: a chamfer given by a distance and an angle.
kernel::Shape blockWithDistanceAngleChamferAndFillet(double length, double width, double height, double distance,
                                                     double angle, double radius);

/// The block as two blocks side by side, fused at y = split and left unmerged: its top, bottom
/// and side faces are each two faces on one plane, as a part built up by booleans can hold.
kernel::Shape blockWithSplitWalls(double length, double width, double height, double split);
/// blockWithSplitWalls with a round boss of the radius standing out of the middle of the back
/// wall, the length out, made of two cylinders end to end: one surface held as two faces along
/// its axis.
kernel::Shape blockWithSplitWallsAndJoinedBoss(double length, double width, double height, double split, double radius,
                                               double bossLength);

/// The front top edge (y = 0, z = height) rounded with a radius that runs on a smooth law
/// through the given radii, at even steps along the edge from x = 0 to x = length: a
/// variable-radius fillet with control points between its ends.
kernel::Shape blockWithCurvedVariableFillet(double length, double width, double height,
                                            const std::vector<double>& radii);

/// The front top edge (y = 0, z = height) and the back upright edge at x = length, y = width
/// blended alike, rounded with radius size or, when rounded is false, bevelled by size on both
/// faces: two blends that do not meet, on a block that is no extrusion.
kernel::Shape blockWithTwoEdgesBlendedApart(double length, double width, double height, double size, bool rounded);

/// The front top edge (y = 0, z = height) cut away along an arc of radius that touches the top
/// face at y = along and runs down into the front face. With along the radius the arc touches
/// the front face as well: a round of that radius. With along shorter it meets the front face at
/// an angle: a cylinder of that radius, but no round of it.
kernel::Shape blockWithTopEdgeCutOnAnArc(double length, double width, double height, double radius, double along);

/// The block with its front top edge rounded with radius, and its back top edge (y = width,
/// z = height) cut away along an arc of that radius that touches the top face at
/// y = width - backAlong, on a B-spline surface: a freeform face that is a round of the radius
/// where backAlong is the radius, and meets the back face at an angle where it is shorter.
kernel::Shape blockWithTopEdgesCutOnArcs(double length, double width, double height, double radius, double backAlong);

}  // namespace testsupport
