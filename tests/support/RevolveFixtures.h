// Fixtures of turned and revolved parts: a shaft with a collar and a groove, a block with a
// revolved boss and a groove cut round it, and a sector of a ring revolved through two angles.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A shaft of shaftRadius along z from the top of a square base plate (side plateSide,
/// 0..plateThickness, centred on the z axis) up to z = length, with a collar of collarRadius
/// over [collarStart, collarStart + collarWidth] and a groove down to grooveRadius over
/// [grooveStart, grooveStart + grooveWidth]; the shaft is turned about the z axis.
kernel::Shape turnedShaftWithCollarAndGroove(double plateSide, double plateThickness, double shaftRadius,
                                             double length, double collarRadius, double collarStart,
                                             double collarWidth, double grooveRadius, double grooveStart,
                                             double grooveWidth);
/// A box (0..length, 0..width, 0..height) with a cylindrical boss of bossRadius and bossHeight
/// on its top face at the centre, a groove of grooveDepth (radially) and grooveWidth cut round
/// the boss, centred grooveOffset above the top face.
kernel::Shape blockWithGroovedBoss(double length, double width, double height, double bossRadius, double bossHeight,
                                   double grooveDepth, double grooveOffset, double grooveWidth);
/// A ring sector between innerRadius and outerRadius, 0..height along z, turned about the z
/// axis from -secondAngle to firstAngle (radians).
kernel::Shape twoWayRevolvedSector(double innerRadius, double outerRadius, double height, double firstAngle,
                                   double secondAngle);

/// A shaft of radius along z over 0..length whose top stepLength is turned down to stepRadius
/// between the angles -secondAngle and firstAngle about the z axis (radians; a full turn when
/// they add up to 2 pi): a turned-down outside diameter, whole or over a sector.
kernel::Shape shaftWithTurnedDownEnd(double radius, double length, double stepRadius, double stepLength,
                                     double firstAngle, double secondAngle);

/// A ball of radius about the origin keeping x <= cutX and y <= cutY (two flat faces).
kernel::Shape ballCutByTwoPlanes(double radius, double cutX, double cutY);

}  // namespace testsupport
