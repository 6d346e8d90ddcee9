// The shapes the kernel keeps from one call to the next on each thread (the volumes measured
// last, the compounds the booleans measured solid by solid, the shapes found valid last, the
// faces cast at last by rays, the solids classified against last, the boxes of faces met last),
// and letting them go.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/kernel/Shape.h"

namespace kernel {

/// Empties this thread's caches of recent shapes, so that none of them keeps alive a shape its
/// owner has let go (the solids of a closed document and everything made from them).
void forgetRecentShapes();

namespace detail {

/// The volumes of the few shapes measured last. Modelling shapes do not change once made, and
/// each entry holds its shape, so an entry can only ever match that very shape (placed and
/// oriented alike).
class RecentVolumes {
public:
  std::optional<double> find(const Shape& shape) const;
  /// A shape remembered again keeps its one place, so that it does not push out the shapes
  /// before it.
  void remember(const Shape& shape, double value);
  void clear();

private:
  std::array<std::pair<Shape, double>, 4> m_entries{};
  std::size_t m_next = 0;
};

void forgetRecentVolumes();
void forgetRecentCompounds();
void forgetRecentValidShapes();
void forgetLoadedRayCast();
void forgetLoadedSolids();

}  // namespace detail

}  // namespace kernel
