// Blocks cut by slanted planes: one whose corner a slanted step cuts off, with a triangular
// passage that rises from the block's bottom and leaves through the slanted face, and one with a
// round boss whose side a slanted cut trims. Sizes in metres. A helper that cannot build its
// solid throws std::runtime_error.
#pragma once

#include "platform/kernel/Shape.h"

namespace testsupport {

/// The block [0, 0.08] x [0, 0.04] x [0, 0.03]. For x from 0.02 on, the slanted step takes off
/// what lies beyond the plane through (y 0.02, z 0.03) and (y 0.04, z 0.01). The passage, the
/// triangle (x, y) (0.04, 0.025), (0.05, 0.025), (0.045, 0.033), runs up from z = 0 through that
/// plane. With pocketAtFoot a pocket 0.005 deep, x in [0.035, 0.043] and y in [0.02, 0.036], is
/// cut into the bottom across a corner of the passage's foot, so that the two open into the
/// bottom as one loop.
kernel::Shape blockWithPassageThroughSlantedStep(bool pocketAtFoot);

/// The block [0, 0.06] x [0, 0.04] x [0, 0.02] with a round boss on its top, radius 0.01 about
/// (x 0.03, y 0.02), 0.015 high. A slanted cut takes off what lies beyond the plane through
/// (y 0.027, z 0.02) and (y 0.025, z 0.035), so the boss closes in as it rises: above the block
/// alone, or, with throughBlock, down through the block too from x = 0.005 on (a slanted step
/// whose face runs on up the boss).
kernel::Shape blockWithTrimmedBoss(bool throughBlock);

}  // namespace testsupport
