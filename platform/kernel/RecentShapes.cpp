// Letting go of the shapes the kernel keeps from one call to the next.
#include "platform/kernel/RecentShapes.h"

#include "platform/kernel/FaceBoxes.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>

#include <mutex>
#include <vector>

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
  // A value of its own, so that the entry's hold on the shape counts apart from its owner's.
  m_entries[m_next] = {Shape::fromOcc(shape.occ()), value};
  m_next = (m_next + 1) % m_entries.size();
}

void RecentVolumes::clear() {
  m_entries = {};
  m_next = 0;
}

void RecentVolumes::countHolds(RecentHolds& holds) const {
  for (const auto& entry : m_entries)
    if (!entry.first.isNull()) countHold(entry.first.occ(), holds);
}

bool RecentVolumes::forgetUnheld(const RecentHolds& holds) {
  bool went = false;
  for (auto& entry : m_entries) {
    if (entry.first.isNull() || !heldNowhereElse(entry.first.occ(), holds)) continue;
    entry = {};
    went = true;
  }
  return went;
}

void countHold(const TopoDS_Shape& shape, RecentHolds& holds) { ++holds[shape.TShape().get()]; }

bool heldNowhereElse(const TopoDS_Shape& shape, const RecentHolds& holds) {
  const auto counted = holds.find(shape.TShape().get());
  return counted != holds.end() && shape.TShape()->GetRefCount() <= counted->second;
}

}  // namespace detail

namespace {

/// The caches of other layers that go with the kernel's.
struct Keepers {
  std::mutex mutex;
  std::vector<void (*)()> forgets;
};

Keepers& keepers() {
  static Keepers kept;
  return kept;
}

void forgetOthers() {
  std::vector<void (*)()> forgets;
  {
    const std::lock_guard<std::mutex> lock(keepers().mutex);
    forgets = keepers().forgets;
  }
  for (void (*forget)() : forgets) forget();
}

}  // namespace

void forgetWithRecentShapes(void (*forget)()) {
  if (forget == nullptr) return;
  const std::lock_guard<std::mutex> lock(keepers().mutex);
  keepers().forgets.push_back(forget);
}

void forgetRecentShapes() {
  forgetOthers();
  detail::forgetRecentVolumes();
  detail::forgetRecentCompounds();
  detail::forgetRecentValidShapes();
  detail::forgetLoadedRayCast();
  detail::forgetLoadedSolids();
  detail::forgetCachedBoxes();
}

void forgetRecentShapesHeldNowhereElse() {
  forgetOthers();
  detail::forgetLoadedRayCast();
  detail::forgetLoadedSolids();
  detail::forgetCachedBoxes();
  // A shape the caches alone hold has as many holds as they have entries of it. An entry let go
  // may have been the other holder of another entry's shape (a compound of the solids
  // remembered beside it): the caches are looked at again until none lets go.
  for (bool went = true; went;) {
    detail::RecentHolds holds;
    detail::countRecentVolumeHolds(holds);
    detail::countRecentCompoundHolds(holds);
    detail::countRecentValidShapeHolds(holds);
    const bool volumes = detail::forgetUnheldRecentVolumes(holds);
    const bool compounds = detail::forgetUnheldRecentCompounds(holds);
    const bool valid = detail::forgetUnheldRecentValidShapes(holds);
    went = volumes || compounds || valid;
  }
}

}  // namespace kernel
