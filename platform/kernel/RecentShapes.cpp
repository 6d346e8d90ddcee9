// Letting go of the shapes the kernel keeps from one call to the next.
#include "platform/kernel/RecentShapes.h"

#include "platform/kernel/FaceBoxes.h"

namespace kernel {

void forgetRecentShapes() {
  detail::forgetRecentVolumes();
  detail::forgetRecentValidShapes();
  detail::forgetLoadedRayCast();
  detail::forgetLoadedSolids();
  detail::forgetCachedBoxes();
}

void forgetRecentShapesHeldNowhereElse() {
  detail::forgetLoadedRayCast();
  detail::forgetLoadedSolids();
  detail::forgetCachedBoxes();
  // A shape the caches alone hold has as many holds as they have entries of it. An entry let go
  // may have been the other holder of another entry's shape (a compound of the solids
  // remembered beside it): the caches are looked at again until none lets go.
  for (bool went = true; went;) {
    detail::RecentHolds holds;
    detail::countRecentVolumeHolds(holds);
    detail::countRecentValidShapeHolds(holds);
    const bool volumes = detail::forgetUnheldRecentVolumes(holds);
    const bool valid = detail::forgetUnheldRecentValidShapes(holds);
    went = volumes || valid;
  }
}

}  // namespace kernel
