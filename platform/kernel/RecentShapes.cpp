// Letting go of the shapes the kernel keeps from one call to the next.
#include "platform/kernel/RecentShapes.h"

#include "platform/kernel/FaceBoxes.h"

namespace kernel {

void forgetRecentShapes() {
  detail::forgetRecentVolumes();
  detail::forgetRecentCompounds();
  detail::forgetRecentValidShapes();
  detail::forgetLoadedRayCast();
  detail::forgetLoadedSolids();
  detail::forgetCachedBoxes();
}

}  // namespace kernel
