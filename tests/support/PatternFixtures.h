// Plates with repeated pockets for the pattern recognition tests, one helper per shape, sizes in
// metres. Plates span [0, length] x [0, width] x [0, thickness]; pockets are blind, cut down
// from the top face. A helper that cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <utility>
#include <vector>

namespace testsupport {

/// rows x columns square pockets of side pocketSize and depth pocketDepth, pitch apart along x
/// (columns) and y (rows), the grid centred on the plate; the (row, column) cells in missing
/// are left out.
kernel::Shape plateWithPocketGrid(double length, double width, double thickness, int rows, int columns, double pitch,
                                  double pocketSize, double pocketDepth,
                                  const std::vector<std::pair<int, int>>& missing = {});

/// count rectangular pockets (pocketLength along the radius, pocketWidth across it) whose
/// centres lie on a circle of circleRadius about the plate's centre, the first on +x, one every
/// 2 pi / count counter-clockwise seen from +z; the positions in missing are left out.
kernel::Shape plateWithPocketCircle(double length, double width, double thickness, int count, double circleRadius,
                                    double pocketLength, double pocketWidth, double pocketDepth,
                                    const std::vector<int>& missing = {});

/// Two rectangular pockets, mirror images in the plane x = length / 2: one centred at
/// (length / 4, width / 2) turned by angle (radians) about z, the other its mirror image, so
/// that no translation carries one onto the other unless angle is a multiple of pi / 2.
kernel::Shape plateWithMirroredPockets(double length, double width, double thickness, double pocketLength,
                                       double pocketWidth, double pocketDepth, double angle);

/// Three rectangular pockets turned by angle about z: one centred at (length / 4, width / 4),
/// its mirror image in the plane x = length / 2 and its mirror image in the plane y = width / 2.
/// Each of the two images mirrors the first pocket, each in its own plane.
kernel::Shape plateWithPocketMirroredTwice(double length, double width, double thickness, double pocketLength,
                                           double pocketWidth, double pocketDepth, double angle);

/// Two mirrored pairs of square pockets (depth pocketDepth) side by side, each pair mirrored in
/// its own plane square to x, the planes 0.003 apart: small ones (side 0.006) centred at
/// x = 0.039 and 0.050 on the line y = 0.015 (the plane x = 0.0445), large ones (side 0.008) at
/// x = 0.0375 and 0.0575 on y = 0.045 (the plane x = 0.0475), on a 0.1 x 0.06 plate of the
/// thickness. Each pair lies either side of the other pair's plane.
kernel::Shape plateWithPocketPairsMirroredApart(double thickness, double pocketDepth);

/// A 0.2 x 0.12 x 0.01 plate with three sets of repeated blind features cut from the top: a
/// 4 x 3 grid of round holes (radius 0.003, depth 0.005, pitch 0.015, lower left centre at
/// (0.02, 0.02)) without the cell (row 1, column 2); a bolt circle of six round holes (radius
/// 0.002, depth 0.004) on a circle of radius 0.022 about (0.14, 0.045), the first on +x; and a
/// mirrored pair of rectangular pockets (0.016 x 0.006, depth 0.003) turned by pi / 6, centred
/// at (0.08, 0.1) and at its mirror image in the plane x = 0.1.
kernel::Shape plateWithHoleGridBoltCircleAndMirroredPockets();

}  // namespace testsupport

namespace testsupport {

/// One place of plateWithBossedPockets: the centre of the pocket and its turn about z (radians).
struct BossedPocketPlace {
  double x;
  double y;
  double angle;
};

/// Rectangular pockets (pocketLength x pocketWidth, depth pocketDepth) cut from the top, each
/// with a square boss (side bossSide) standing on its floor, the boss's centre off the pocket's
/// by bossOffset along the pocket's length and bossAcross across it, and its top bossHeight
/// above the floor (at most up to the plate's top). A boss as high as the pocket is deep and
/// against its wall (bossAcross = (pocketWidth - bossSide) / 2) leaves the pocket a notched
/// outline. One pocket per place, turned by the place's angle about its centre.
kernel::Shape plateWithBossedPockets(double length, double width, double thickness, double pocketLength,
                                     double pocketWidth, double pocketDepth, double bossSide, double bossOffset,
                                     double bossAcross, double bossHeight, const std::vector<BossedPocketPlace>& places);

/// Forms standing on the top face of a length x width x thickness plate, one at each place
/// (x, y and a turn about z, radians): with pinRadius 0 a block (blockLength along the turned
/// x, blockWidth across, height high), else a round pin of pinRadius, height high.
kernel::Shape plateWithStandingForms(double length, double width, double thickness, double blockLength,
                                     double blockWidth, double pinRadius, double height,
                                     const std::vector<BossedPocketPlace>& places);

/// Bars standing on the top face of a length x width x thickness plate: at each place (x, y) a
/// barWidth x barDepth rectangle (its corner at the place, on the top face) swept straight by
/// (dx, dy, height), so that no bar is square to the plate unless dx and dy are 0.
kernel::Shape plateWithSlantedBars(double length, double width, double thickness, double barWidth, double barDepth,
                                   double dx, double dy, double height, const std::vector<std::pair<double, double>>& places);

}  // namespace testsupport
