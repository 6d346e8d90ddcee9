// Letting go of the shapes the kernel keeps from one call to the next.
#include "platform/kernel/RecentShapes.h"

#include "platform/kernel/FaceBoxes.h"

namespace kernel {

namespace detail {

std::optional<double> RecentVolumes::find(const Shape& shape) const {
  for (const auto& [known, value] : m_entries)
    if (!known.isNull() && known.isEqual(shape)) return value;
  return std::nullopt;
}

void RecentVolumes::remember(const Shape& shape, double value) {
  for (auto& [known, kept] : m_entries)
    if (!known.isNull() && known.isEqual(shape)) {
      kept = value;
      return;
    }
  m_entries[m_next] = {shape, value};
  m_next = (m_next + 1) % m_entries.size();
}

void RecentVolumes::clear() {
  m_entries = {};
  m_next = 0;
}

}  // namespace detail

void forgetRecentShapes() {
  detail::forgetRecentVolumes();
  detail::forgetRecentCompounds();
  detail::forgetRecentValidShapes();
  detail::forgetLoadedRayCast();
  detail::forgetLoadedSolids();
  detail::forgetCachedBoxes();
}

}  // namespace kernel
