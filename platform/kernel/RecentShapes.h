// The shapes the kernel keeps from one call to the next on each thread (the volumes measured
// last, the compounds the booleans measured solid by solid, the shapes found valid last, the faces cast at last by rays, the solids classified
// against last, the boxes of faces met last), and letting them go.
#pragma once

namespace kernel {

/// Empties this thread's caches of recent shapes, so that none of them keeps alive a shape its
/// owner has let go (the solids of a closed document and everything made from them).
void forgetRecentShapes();

namespace detail {

void forgetRecentVolumes();
void forgetRecentCompounds();
void forgetRecentValidShapes();
void forgetLoadedRayCast();
void forgetLoadedSolids();

}  // namespace detail

}  // namespace kernel
