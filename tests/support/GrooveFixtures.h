// Blocks with a round boss on the top and a round-bottomed groove cut right across the top,
// through the boss too: the groove's wall is one cylinder along x. Turned stocks with a round
// groove across the top. Blocks with a shallow step across the top and square grooves under its
// floor. Sizes in metres. A helper
// that cannot build its solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

#include <vector>

namespace testsupport {

struct RoundGrooveBlock {
    double length = 0.0;  ///< along x, the groove's run
    double width = 0.0;   ///< along y
    double height = 0.0;  ///< of the block, up to its top at z = height
    /// The boss stands on the top about (bossX, bossY): its radius at its foot, its height and
    /// the angle (degrees) its side leans in by (0 for a cylinder).
    double bossX = 0.0;
    double bossY = 0.0;
    double bossRadius = 0.0;
    double bossHeight = 0.0;
    double bossDraft = 0.0;
    /// The groove's axis runs along x at (grooveY, grooveZ); it may lie above the top.
    double grooveY = 0.0;
    double grooveZ = 0.0;
    double grooveRadius = 0.0;
};

kernel::Shape blockWithRoundGroove(const RoundGrooveBlock& block);

/// A turned stock about z from z = 0 (bottomRadius) to height (topRadius; a cylinder where the
/// two are equal) with a round groove right across its top along y: its axis at x = 0 and
/// z = grooveZ, so that it runs out through the stock's side at both ends.
kernel::Shape turnedStockWithRoundGroove(double bottomRadius, double topRadius, double height, double grooveZ,
                                         double grooveRadius);

/// A block from the origin (length along x, width along y, height) with a shallow step right
/// across its top along y, from x = stepFrom to stepTo and stepDepth deep, and square grooves
/// right across under the step's floor, each grooveWidth wide and grooveDepth deep, their near
/// sides at the x given. A groove whose side lies at stepFrom or stepTo has that wall in the plane
/// of the step's wall, facing the other way: the two meet in one line.
struct SteppedGrooveBlock {
    double length = 0.0;
    double width = 0.0;
    double height = 0.0;
    double stepFrom = 0.0;
    double stepTo = 0.0;
    double stepDepth = 0.0;
    double grooveWidth = 0.0;
    double grooveDepth = 0.0;
    std::vector<double> grooves;
};

kernel::Shape blockWithStepOverGrooves(const SteppedGrooveBlock& block);

}  // namespace testsupport
