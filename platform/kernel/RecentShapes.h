// The shapes the kernel keeps from one call to the next on each thread (the volumes measured
// last, the compounds the booleans measured solid by solid, the shapes found valid last, the
// faces cast at last by rays, the solids classified against last, the boxes of faces met last),
// and letting them go.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/kernel/Shape.h"

class TopoDS_Shape;

namespace kernel {

/// Empties this thread's caches of recent shapes, so that none of them keeps alive a shape its
/// owner has let go (the solids of a closed document and everything made from them).
void forgetRecentShapes();

/// Empties this thread's caches of the shapes that nothing but the caches holds any more (the
/// solids of a document let go, and what was made from them): what was measured and checked of
/// a shape still held elsewhere (the body another document works on) stays known, so that it is
/// not measured or checked again. The ray cast, the solids classified against and the boxes
/// of faces loaded last go whatever holds their shapes.
void forgetRecentShapesHeldNowhereElse();

/// Has forget run whenever this thread's caches are emptied by either of the two above, so that
/// a cache of shapes another layer keeps on each thread lets them go with the kernel's: forget
/// empties that cache on the calling thread.
void forgetWithRecentShapes(void (*forget)());

namespace detail {

/// How many holds the caches have on each shape (by its TShape): each adds its own.
using RecentHolds = std::unordered_map<const void*, long>;
/// Adds a cache entry's hold on shape.
void countHold(const TopoDS_Shape& shape, RecentHolds& holds);
/// Whether nothing holds shape but the holds counted.
bool heldNowhereElse(const TopoDS_Shape& shape, const RecentHolds& holds);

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
  /// Adds a hold for each entry's shape, by its TShape.
  void countHolds(RecentHolds& holds) const;
  /// Forgets the entries whose shapes nothing holds but the holds counted; true when one went.
  bool forgetUnheld(const RecentHolds& holds);

private:
  std::array<std::pair<Shape, double>, 4> m_entries{};
  std::size_t m_next = 0;
};

void forgetRecentVolumes();
void forgetRecentCompounds();
void forgetRecentValidShapes();
void countRecentVolumeHolds(RecentHolds& holds);
void countRecentCompoundHolds(RecentHolds& holds);
void countRecentValidShapeHolds(RecentHolds& holds);
/// Each forgets the entries whose shapes nothing holds but the caches' holds counted; true when
/// one went.
bool forgetUnheldRecentVolumes(const RecentHolds& holds);
bool forgetUnheldRecentCompounds(const RecentHolds& holds);
bool forgetUnheldRecentValidShapes(const RecentHolds& holds);
void forgetLoadedRayCast();
void forgetLoadedSolids();

}  // namespace detail

}  // namespace kernel
