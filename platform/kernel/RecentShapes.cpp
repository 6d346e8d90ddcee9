// Letting go of the shapes the kernel keeps from one call to the next.
#include "platform/kernel/RecentShapes.h"

namespace kernel {

void forgetRecentShapes() {
  detail::forgetRecentVolumes();
  detail::forgetRecentValidShapes();
  detail::forgetLoadedRayCast();
}

}  // namespace kernel
