// Solids for tests, one helper per shape, sizes in metres. Each block or plate
// spans [0, length] x [0, width] x [0, height or thickness]; features sit
// centred on the top face (z = height) unless said otherwise. A helper that
// cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// A hole of holeRadius through the plate along z, at the centre of the top face.
kernel::Shape plateWithThroughHole(double length, double width, double thickness, double holeRadius);

/// A flat-bottomed hole of holeRadius and holeDepth down from the centre of the top face.
kernel::Shape plateWithBlindHole(double length, double width, double thickness, double holeRadius, double holeDepth);

/// A rectangular pocket down from the centre of the top face.
kernel::Shape blockWithRectangularPocket(double length, double width, double height, double pocketLength,
                                         double pocketWidth, double pocketDepth);

/// A cylinder of bossRadius standing bossHeight on the centre of the top face.
kernel::Shape blockWithCylindricalBoss(double length, double width, double height, double bossRadius, double bossHeight);

/// A box standing bossHeight on the centre of the top face.
kernel::Shape blockWithRectangularBoss(double length, double width, double height, double bossLength,
                                       double bossWidth, double bossHeight);

/// A slot of slotWidth and slotDepth along x through the whole block, centred in y.
kernel::Shape blockWithSlot(double length, double width, double height, double slotWidth, double slotDepth);

/// The block lowered by stepHeight over its last stepLength along x.
kernel::Shape blockWithStep(double length, double width, double height, double stepLength, double stepHeight);

/// The four edges parallel to z rounded with radius.
kernel::Shape filletedBlock(double length, double width, double height, double radius);

/// The four edges parallel to z bevelled by distance on both faces.
kernel::Shape chamferedBlock(double length, double width, double height, double distance);

/// count x count through holes of holeRadius, pitch apart, centred on the top face.
kernel::Shape plateWithHoleGrid(double length, double width, double thickness, double holeRadius, int count,
                                double pitch);

}  // namespace testsupport
