// The kernel's mass properties from OpenCASCADE's integrated properties, for the kernel's own
// measuring code.
#pragma once

#include "platform/kernel/Measure.h"

class GProp_GProps;

namespace kernel::detail {

/// Volume, centre, inertia about the centre and principal moments from volume, the area from
/// surface.
MassProperties massPropertiesOf(const GProp_GProps& volume, const GProp_GProps& surface);

}  // namespace kernel::detail
